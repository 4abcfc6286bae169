/*
 * Builds the main window, with an object tree beside an area of child windows, and drives the
 * connection they work on. The constructor makes actions, menus and toolbar in that order, then
 * reads the stored settings and prepares the login dialog; the first show posts the connect step.
 * A successful connect fills the tree, switches the interface to connected and opens a query
 * window. Running, refreshing and exporting reach the child windows through the area and a cast to
 * TfBaseMDI. The destructor writes the connection string, the history and the tree's width back to
 * the settings.
 */
#include "dbexplorer/forms/Vexdbview.h"

#include "Common/forms/QorMessageDlg.h"
#include "components/widgets/MdiPlacement.h"
#include "dbexplorer/core/VexdbviewDataModule.h"
#include "dbexplorer/core/VexdbviewExport.h"
#include "Common/forms/FileSaveDialog.h"
#include "dbexplorer/forms/VexdbviewBaseMDI.h"
#include "dbexplorer/forms/VexdbviewLogin.h"
#include "dbexplorer/forms/VexdbviewProcExec.h"
#include "dbexplorer/forms/VexdbviewQuery.h"
#include "dbexplorer/forms/VexdbviewTables.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

#include <type_traits>

namespace vexdbview {

namespace {

const QString kStartup = QStringLiteral("Startup");
const QString kSplitter = QStringLiteral("Splitter");
constexpr int kTreeWidth = 225;

// name, with the extension when it has none.
QAction *makeAction(QObject *owner, const QString &caption, const QString &hint, bool enabled)
{
    auto *action = new QAction(caption, owner);
    // A hint may hold a short and a long part: "Cut|Cuts the selection..." gives the tool tip
    // "Cut" and the rest as status text. Without a bar both calls return the whole hint.
    action->setToolTip(hint.section(u'|', 0, 0));
    action->setStatusTip(hint.section(u'|', -1));
    action->setEnabled(enabled);
    return action;
}

// The focused text control, the target of the edit actions.
template <typename Call>
void onFocusedText(Call call)
{
    // focusWidget() is null when no widget of the program has the focus; the casts then fail and
    // nothing happens, as with a control of another kind. call is compiled for all three types, so
    // it may use just what they share or has to branch by type.
    QWidget *focus = QApplication::focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        call(line);
    else if (auto *text = qobject_cast<QTextEdit *>(focus))
        call(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        call(plain);
}

} // namespace

TfVexdbview::TfVexdbview(const QStringList &arguments, QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Vexdbview"));
    resize(925, 562);
    createActions();
    createMenus();
    createToolBar();
    // The first call creates the bar; without it the actions' status texts would have no place to
    // appear.
    statusBar();

    tvDetails = new QTreeWidget(this);
    tvDetails->setHeaderHidden(true);
    tvDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvDetails->setDragEnabled(true);
    tvDetails->setContextMenuPolicy(Qt::CustomContextMenu);
    mdi = new QMdiArea(this);
    KeepSubWindowsInside(mdi);
    split = new QSplitter(this);
    split->setHandleWidth(4);
    split->setChildrenCollapsible(false);
    split->addWidget(tvDetails);
    split->addWidget(mdi);
    split->setStretchFactor(1, 1);
    tvDetails->setMinimumWidth(100);
    setCentralWidget(split);

    pm = new QMenu(this);
    pm->addAction(actOpen);
    pm->addSeparator();
    pm->addAction(actRefresh);

    connect(tvDetails, &QTreeWidget::itemExpanded, this, &TfVexdbview::expandNode);
    connect(tvDetails, &QTreeWidget::itemSelectionChanged, this, &TfVexdbview::treeSelectionChanged);
    connect(tvDetails, &QTreeWidget::customContextMenuRequested, this, &TfVexdbview::treeContextMenu);
    connect(tvDetails, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (actOpen->isEnabled())
            actOpenExecute();
    });
    // The signal also comes with a null window when none is active any more, so the actions are
    // updated before the check.
    connect(mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
        updateWindowActions();
        if (window != nullptr) {
            if (auto *data = qobject_cast<TfBaseMDI *>(window->widget()))
                data->Activated();
        }
    });
    timerRefresh.setInterval(5000);
    connect(&timerRefresh, &QTimer::timeout, this, &TfVexdbview::timerRefreshTimer);
    // The timer runs only while the box is ticked, and ticking it starts a full interval, so the
    // first refresh comes 5 seconds later.
    connect(chRefresh, &QCheckBox::toggled, this, [this](bool on) { on ? timerRefresh.start() : timerRefresh.stop(); });

    // A failure is kept in m_startError and shown after the first showEvent, just before the login
    // dialog that then lacks its string.
    const QString connectionString = StartConnectionString(arguments, RegIni(), m_startError);
    m_treeWidth = RegIni().ReadInteger(kStartup, kSplitter, kTreeWidth);
    tvDetails->clear();
    // The tree is not visible yet, so this call leaves the width just read in m_treeWidth instead
    // of replacing it with that of a widget not yet laid out.
    SetConnectedState(false);
    fLogin = new TfLogin(this);
    fLogin->SetConnectionString(connectionString);
    CanRun = false;
    FirstActivate = true;
    m_history.Load(RegIni());
    split->setSizes({m_treeWidth, width()});
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfVexdbview::~TfVexdbview()
{
    // The area's windows go with it; nothing of this window may answer them then.
    mdi->disconnect(this);
    SaveConnectionString(RegIni(), fLogin->GetConnectionString());
    m_history.Save(RegIni());
    // For a hidden tree the remembered width is written: the one noted when it was last hidden, or
    // the one read at start.
    RegIni().WriteInteger(kStartup, kSplitter, tvDetails->isVisible() ? tvDetails->width() : m_treeWidth);
}

void TfVexdbview::createActions()
{
    // Actions that depend on a state start disabled: SetConnectedState switches Disconnect and New
    // Query, SetCanRun switches Run Query, and updateWindowActions the two exports.
    actConnect = makeAction(this, QStringLiteral("&Connect..."), QStringLiteral("Connect to an ADO Database"), true);
    actDisconnect = makeAction(this, QStringLiteral("&Disconnect"), QStringLiteral("Disconnect"), false);
    actOpen = makeAction(this, QStringLiteral("&Open"), QStringLiteral("Open table/procedure"), true);
    actNewQuery = makeAction(this, QStringLiteral("New Query"), QStringLiteral("New Query"), false);
    actRunQuery = makeAction(this, QStringLiteral("Run Query"), QStringLiteral("Execute or Refresh"), false);
    actRefresh = makeAction(this, QStringLiteral("&Refresh"), QStringLiteral("Refresh view"), true);
    actExportToExcel = makeAction(this, QStringLiteral("Export To &Excel"), {}, false);
    actExportToCSV = makeAction(this, QStringLiteral("Export To &CSV"), {}, false);
    actConnect->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    actDisconnect->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    actNewQuery->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    actRunQuery->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    connect(actConnect, &QAction::triggered, this, &TfVexdbview::actConnectExecute);
    connect(actDisconnect, &QAction::triggered, this, &TfVexdbview::actDisconnectExecute);
    connect(actOpen, &QAction::triggered, this, &TfVexdbview::actOpenExecute);
    connect(actRunQuery, &QAction::triggered, this, &TfVexdbview::actRunQueryExecute);
    connect(actNewQuery, &QAction::triggered, this, &TfVexdbview::actNewQueryExecute);
    connect(actExportToCSV, &QAction::triggered, this, &TfVexdbview::actExportToCSVExecute);
    connect(actExportToExcel, &QAction::triggered, this, &TfVexdbview::actExportToExcelExecute);
    connect(actRefresh, &QAction::triggered, this, &TfVexdbview::BuildTree);
}

void TfVexdbview::createMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(actConnect);
    file->addAction(actDisconnect);
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    const auto editAction = [this, edit](const QString &caption, const QString &hint, QKeySequence key, auto call) {
        QAction *action = makeAction(this, caption, hint, true);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, [call] { onFocusedText(call); });
        edit->addAction(action);
        return action;
    };
    m_editCut = editAction(QStringLiteral("Cu&t"), QStringLiteral("Cut|Cuts the selection and puts it on the Clipboard"),
                           QKeySequence::Cut, [](auto *box) { box->cut(); });
    m_editCopy = editAction(QStringLiteral("&Copy"), QStringLiteral("Copy|Copies the selection and puts it on the Clipboard"),
                            QKeySequence::Copy, [](auto *box) { box->copy(); });
    m_editPaste = editAction(QStringLiteral("&Paste"), QStringLiteral("Paste|Inserts Clipboard contents"),
                             QKeySequence::Paste, [](auto *box) { box->paste(); });
    m_editSelectAll = editAction(QStringLiteral("Select &All"), QStringLiteral("Select All|Selects the entire document"),
               QKeySequence::SelectAll, [](auto *box) { box->selectAll(); });
    // Taken out of the menu at once but not deleted: createToolBar puts the same action on the
    // toolbar, so the pointer must be kept.
    edit->removeAction(m_editUndo = editAction(QStringLiteral("&Undo"), QStringLiteral("Undo|Reverts the last action"),
                                               QKeySequence::Undo, [](auto *box) { box->undo(); }));
    m_editDelete = editAction(QStringLiteral("&Delete"), QStringLiteral("Delete|Erases the selection"), QKeySequence(),
               [](auto *box) {
                   // QLineEdit has no textCursor() and the text edits have no del(), so the branch
                   // must be chosen at compile time. Without a selection del() removes the
                   // character after the cursor, while removeSelectedText() does nothing.
                   if constexpr (std::is_same_v<decltype(box), QLineEdit *>)
                       box->del();
                   else
                       box->textCursor().removeSelectedText();
               });

    QMenu *exports = menuBar()->addMenu(QStringLiteral("Ex&port"));
    exports->addAction(actExportToExcel);
    exports->addAction(actExportToCSV);

    QMenu *window = menuBar()->addMenu(QStringLiteral("&Window"));
    const auto windowAction = [this, window](const QString &caption, const QString &hint, auto slot) {
        // Starts disabled and is kept in windowActions, the list that updateWindowActions enables
        // once there is a child window.
        QAction *action = makeAction(this, caption, hint, false);
        connect(action, &QAction::triggered, this, slot);
        window->addAction(action);
        windowActions.append(action);
    };
    windowAction(QStringLiteral("&Arrange"), {}, [this] { mdi->tileSubWindows(); });
    windowAction(QStringLiteral("&Cascade"), QStringLiteral("Cascade"), [this] { mdi->cascadeSubWindows(); });
    windowAction(QStringLiteral("C&lose"), QStringLiteral("Close"), [this] { mdi->closeActiveSubWindow(); });
    windowAction(QStringLiteral("&Minimize All"), QStringLiteral("Minimize All"), [this] {
        for (QMdiSubWindow *child : mdi->subWindowList())
            child->showMinimized();
    });
    windowAction(QStringLiteral("Tile &Horizontally"), QStringLiteral("Tile Horizontal"), [this] {
        const QList<QMdiSubWindow *> children = mdi->subWindowList();
        // The test avoids a division by zero when no window is open. The division rounds down: 500
        // pixels for 3 windows give 166 each, at 0, 166 and 332, and 2 pixels stay free at the
        // bottom.
        const int height = children.isEmpty() ? 0 : mdi->viewport()->height() / int(children.size());
        for (int i = 0; i < children.size(); ++i)
            children.at(i)->setGeometry(0, i * height, mdi->viewport()->width(), height);
    });
    windowAction(QStringLiteral("&Tile Vertically"), QStringLiteral("Tile Vertical"), [this] {
        const QList<QMdiSubWindow *> children = mdi->subWindowList();
        const int width = children.isEmpty() ? 0 : mdi->viewport()->width() / int(children.size());
        for (int i = 0; i < children.size(); ++i)
            children.at(i)->setGeometry(i * width, 0, width, mdi->viewport()->height());
    });
}

// Uses actions that createActions and createMenus have made; called earlier, it would add pointers
// not yet set. It also makes chRefresh, which the constructor connects to the timer.
void TfVexdbview::createToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Tools"));
    bar->setMovable(false);
    bar->addAction(actConnect);
    bar->addAction(actDisconnect);
    bar->addSeparator();
    bar->addAction(m_editCut);
    bar->addAction(m_editCopy);
    bar->addAction(m_editPaste);
    bar->addAction(m_editUndo);
    bar->addSeparator();
    bar->addAction(actNewQuery);
    bar->addAction(actRunQuery);
    bar->addSeparator();
    chRefresh = new QCheckBox(QStringLiteral("Auto Refresh every 5 seconds"), bar);
    bar->addWidget(chRefresh);
}

void TfVexdbview::showError(const QString &message)
{
    QorMessageDlg(message, mtError, {mbOK});
}

void TfVexdbview::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // On the first show, not the first activation: without a window manager
    // a window may never be activated. Posted, so the dialog's own loop runs
    // after the show is done.
    if (FirstActivate) {
        // Cleared before posting, so a second show, as after the window was hidden, does not queue
        // another login.
        FirstActivate = false;
        QTimer::singleShot(0, this, [this] {
            if (!m_startError.isEmpty())
                showError(m_startError);
            actConnectExecute();
        });
    }
}

void TfVexdbview::SetConnectedState(bool value)
{
    IsConnected = value;
    // The width has to be read before the next step hides the tree.
    if (!value && tvDetails->isVisible())
        m_treeWidth = tvDetails->width();
    tvDetails->setVisible(value);
    actNewQuery->setEnabled(value);
    actDisconnect->setEnabled(value);
    actRunQuery->setEnabled(false);
}

void TfVexdbview::SetCanRun(bool value)
{
    if (value == CanRun)
        return;
    CanRun = value;
    actRunQuery->setEnabled(value);
}

void TfVexdbview::AddToHistory(const QString &text)
{
    m_history.AddToHistory(text);
}

void TfVexdbview::actConnectExecute()
{
    // Cancelling leaves an existing connection and its windows as they are; the old connection is
    // closed only after the dialog is accepted.
    if (fLogin->exec() != QDialog::Accepted)
        return;
    dm().ado.Close();
    const QString connectionString = fLogin->GetConnectionString();
    if (connectionString.isEmpty()) {
        showError(fLogin->State().MissingStringReason());
        return;
    }
    dm().ado.SetConnectionString(connectionString);
    try {
        dm().ado.Open();
    } catch (const TDatabaseError &error) {
        showError(error.message());
        return;
    }
    // On a first connect the tree is still hidden here, so it appears already filled when
    // SetConnectedState shows it.
    BuildTree();
    SetConnectedState(true);
    actNewQueryExecute();
}

TfMDIQuery *TfVexdbview::actNewQueryExecute()
{
    auto *window = new TfMDIQuery(*this);
    QMdiSubWindow *child = mdi->addSubWindow(window);
    // Closing the child window deletes it together with the query window inside, so the returned
    // pointer is valid only until then.
    child->setAttribute(Qt::WA_DeleteOnClose);
    PlaceSubWindow(child, window->size());
    child->show();
    // The window opens for typing a query.
    window->memSQL->setFocus();
    updateWindowActions();
    return window;
}

TfBaseMDI *TfVexdbview::ActiveDataWindow() const
{
    QMdiSubWindow *active = mdi->activeSubWindow();
    auto *window = active == nullptr ? nullptr : qobject_cast<TfBaseMDI *>(active->widget());
    // The result is null in three cases: no active child window, one whose widget is no TfBaseMDI,
    // and one whose data set is closed. The export actions are enabled for any active window, so
    // callers must check.
    return window != nullptr && window->DataSet->IsOpen() ? window : nullptr;
}

void TfVexdbview::actExportToCSVExecute()
{
    TfBaseMDI *window = ActiveDataWindow();
    if (window == nullptr)
        return;
    TFileSaveDialog dialog(this);
    dialog.Title = QStringLiteral("Export to CSV as...");
    dialog.Filter = QStringLiteral("Comma Separated Variable (*.csv)|*.csv");
    dialog.DefaultExt = QStringLiteral("csv");
    if (!dialog.Execute())
        return;
    ExportToCSV(*window->DataSet, dialog.FileName);
}

void TfVexdbview::actExportToExcelExecute()
{
    TfBaseMDI *window = ActiveDataWindow();
    if (window == nullptr)
        return;
    TFileSaveDialog dialog(this);
    dialog.Title = QStringLiteral("Export to Excel as...");
    dialog.Filter = QStringLiteral("Excel workbook (*.xlsx)|*.xlsx");
    dialog.DefaultExt = QStringLiteral("xlsx");
    if (!dialog.Execute())
        return;
    ExportToExcel(*window->DataSet, dialog.FileName);
}

bool TfVexdbview::ExportToCSV(TDataSet &dataSet, const QString &fileName)
{
    // Override cursors form a stack, so each set needs its restore. The restore comes before
    // showError, so the message box does not appear under the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    // The qualifier picks the free function; without it the name would find this member.
    const bool written = vexdbview::ExportToCSV(dataSet, fileName, true, error);
    QApplication::restoreOverrideCursor();
    if (!written)
        showError(error);
    return written;
}

bool TfVexdbview::ExportToExcel(TDataSet &dataSet, const QString &fileName)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool written = vexdbview::ExportToExcel(dataSet, fileName, true, error);
    QApplication::restoreOverrideCursor();
    if (!written)
        showError(error);
    return written;
}

void TfVexdbview::actDisconnectExecute()
{
    // subWindowList() returns a list of its own, so closing windows does not disturb the loop.
    // close() asks the window, which may refuse; one that does is still in the area's list
    // afterwards.
    for (QMdiSubWindow *child : mdi->subWindowList())
        child->close();
    // A window whose added row could not be stored stays, and so does the connection.
    if (!mdi->subWindowList().isEmpty())
        return;
    dm().ado.Close();
    SetConnectedState(false);
    tvDetails->clear();
}

QList<TfBaseMDI *> TfVexdbview::DataWindows() const
{
    QList<TfBaseMDI *> windows;
    for (QMdiSubWindow *child : mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (auto *data = qobject_cast<TfBaseMDI *>(child->widget()))
            windows.append(data);
    }
    return windows;
}

void TfVexdbview::actRunQueryExecute()
{
    QMdiSubWindow *active = mdi->activeSubWindow();
    if (active == nullptr)
        return;
    if (auto *data = qobject_cast<TfBaseMDI *>(active->widget())) {
        // Qt does not carry exceptions through its event loop, so the error has to end here, in
        // the slot.
        try {
            data->Execute();
        } catch (const TDatabaseError &error) {
            showError(error.message());
        }
    }
}

void TfVexdbview::timerRefreshTimer()
{
    // One wait cursor covers the whole pass. Errors are caught per window inside the loop, so the
    // restore below is still reached after a TDatabaseError.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (TfBaseMDI *window : DataWindows()) {
        try {
            window->RefreshPass();
        } catch (const TDatabaseError &) {
            // A failing window does not stop the others; it shows nothing.
        }
    }
    QApplication::restoreOverrideCursor();
}

void TfVexdbview::updateWindowActions()
{
    // The window actions need any child window, minimized or not, while the exports need an active
    // one. The activation handler calls this, and so does the code that opens a window.
    const bool any = !mdi->subWindowList().isEmpty();
    for (QAction *action : std::as_const(windowActions))
        action->setEnabled(any);
    actExportToCSV->setEnabled(mdi->activeSubWindow() != nullptr);
    actExportToExcel->setEnabled(mdi->activeSubWindow() != nullptr);
}

void TfVexdbview::actOpenExecute()
{
    QTreeWidgetItem *node = tvDetails->currentItem();
    if (node == nullptr)
        return;
    // A procedure gets no child window here; it runs only if EditProcedure returns true. Any other
    // node is opened as a table under its text.
    if (NodeImage(node) == imgProcedure) {
        if (TfProcExec::EditProcedure(node->text(0), this))
            TfProcExec::RunAndReport();
        return;
    }
    auto *window = new TfMDITable(*this);
    QMdiSubWindow *child = mdi->addSubWindow(window);
    child->setAttribute(Qt::WA_DeleteOnClose);
    PlaceSubWindow(child, window->size());
    // The table name is set while the child is still hidden. On failure the child is shown all the
    // same, since a hidden one would stay in the area's list with no way for the user to see or
    // close it.
    try {
        window->SetTableName(node->text(0));
    } catch (const TDatabaseError &error) {
        child->show();
        showError(error.message());
        return;
    }
    child->show();
    updateWindowActions();
}

} // namespace vexdbview

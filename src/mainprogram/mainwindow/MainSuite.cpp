/*
 * Builds the suite's main window and turns its menus, toolbars and status bar into calls on other
 * objects. The constructor creates the MDI area and m_documents first, then menus and status bar,
 * then runs FormCreate, which loads the engine, settings and device library; the first show event
 * finishes the start in FormShow. File actions go to m_documents, project commands through
 * m_router, and tool entries to TToolWindows under the action's object name. m_state holds the
 * settings, engine, timer and port handling, and reports back by signals. Closing lets the
 * document windows refuse first, and only then records them and shuts m_state down.
 */
#include "mainprogram/mainwindow/MainSuite.h"

#include "components/widgets/ElidedText.h"

#include "components/widgets/MdiPlacement.h"
#include "components/widgets/StyleIcon.h"

#include "Common/engine/BarcodeOptions.h"
#include "Common/engine/ZenoScript.h"
#include "Common/forms/FileDialog.h"
#include "Common/forms/FileSaveDialog.h"
#include "Common/forms/QorMessageDlg.h"
#include "Common/UtilsVCL.h"
#include "Common/database/AdoConnection.h"
#include "Common/database/DataModule.h"
#include "mainprogram/VxMDIBase.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/mainwindow/ActionRouting.h"
#include "platform/WebBrowser.h"
#include "components/widgets/WindowPlacement.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/mainwindow/EditCommands.h"
#include "mainprogram/mainwindow/Documents.h"
#include "mainprogram/mainwindow/NewItem.h"
#include "mainprogram/core/Setup.h"
#include "mainprogram/mainwindow/Splash.h"
#include "platform/ComPort.h"
#include "platform/WindowBeacon.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QUrl>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSaveFile>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <cmath>

namespace {

// A screen of exactly this width still counts as narrow, because ApplyScreenWidth compares with
// <=.
constexpr int kNarrowScreen = 1024;
// Minimum widths in pixels, matched by index with sbPanels in buildStatusBar, so both arrays need
// the same length.
constexpr std::array<int, 3> kPanelWidths = {400, 450, 250};

// Where a sibling program is missing, most often a build of the suite that
// made only some of its programs.
QString howToBuild(const QString &program)
{
    // The text opens with a blank line because callers append it to their own error message; %1
    // becomes the build target, so the program name passed in has to be a target name.
    return QStringLiteral("\n\nIn a build of the suite, \"make vextools-demo\" builds every program Vextools "
                          "starts, or \"cmake --build BUILD --target %1\" this one.")
        .arg(program);
}

// A status bar panel holds one line: a message of several lines would make
// the bar taller, and the area's windows above it would be pushed up.
QString statusPanelLine(const QString &text)
{
    // Line breaks and runs of blanks each become one space and the ends are trimmed, so "Reading\n
    // file " gives "Reading file".
    return text.simplified();
}

const QString kOpenTitle = QStringLiteral("Select an Vextron file to Open");

// "name|*.A;*.B|..." as the file dialogs take it: "name (*.A *.B);;...",
// a name that shows its patterns already not given them twice.
QString qtFilter(const QString &filter)
{
    // Two semicolons are the separator Qt's file dialogs expect between name filters.
    return TFileSaveDialog::NameFilters(filter).join(QStringLiteral(";;"));
}

} // namespace

// The order of the steps matters: the menus connect to m_documents and ask it for open windows,
// ApplyScreenWidth needs the toolbars and status bar, and FormCreate can already emit signals of
// m_state that the connections above it should catch.
TfVextron::TfVextron(const QStringList &arguments, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(TVextron::kPlacementName);
    setWindowTitle(QStringLiteral("Vextron Vextools"));
    resize(1072, 484);
    setMinimumSize(640, 480);

    mdiArea = new QMdiArea(this);
    KeepSubWindowsInside(mdiArea);
    setCentralWidget(mdiArea);
    m_documents = new TDocuments(*this, mdiArea, this);
    // Takes the keyboard focus while no document is open; see focusWithoutDocuments.
    btnFocus = new QPushButton(this);
    btnFocus->setObjectName(QStringLiteral("btnFocus"));
    btnFocus->setGeometry(0, 0, 10, 10);
    btnFocus->setFlat(true);
    buildMenus();
    buildStatusBar();
    // One shot, started by FormShow, so the welcome comes about a tenth of a second after the
    // window's start is done.
    timerShowWelcome.setSingleShot(true);
    timerShowWelcome.setInterval(100);
    connect(&timerShowWelcome, &QTimer::timeout, this, &TfVextron::showWelcome);
    connect(&m_state, &TVextron::mruChanged, this, &TfVextron::ShowMRU);
    // The panel number is used as an index without a range check, so whoever emits statusText must
    // keep it within sbPanels.
    connect(&m_state, &TVextron::statusText, this, [this](int panel, const QString &text) {
        // A long line (a path in a script line) is shortened in its middle to
        // the panel, not cut at its end; the whole stays in the tooltip.
        SetElidedText(sbPanels[size_t(panel)], statusPanelLine(text), Qt::ElideMiddle);
    });
    connect(&m_state, &TVextron::engineTicked, this, [this] {
        for (TfVxMDI *window : m_documents->Windows())
            window->EngineTicked();
    });

    // A box's Help button shows the program's help.
    SetMessageHelp([this] { openHelp(); });

    // Without a screen a width of 1280 is assumed, which gives the wide layout.
    const QScreen *screen = QGuiApplication::primaryScreen();
    ApplyScreenWidth(screen ? screen->geometry().width() : 1280);
    FormCreate(arguments);
    // Connected after FormCreate, so a port error signalled during the start load does not open
    // the settings from here. The Showing check keeps a repeated error from displaying a dialog
    // that is already up.
    connect(&m_state, &TVextron::comPortError, this, [this] {
        if (m_setup && !m_setup->Showing())
            m_setup->Display();
    });
    // Comes after the connection above so that an error found by the watch reaches the handler.
    m_state.StartPortWatch();
}

TfVextron::~TfVextron()
{
    // The help callback captured this window, so it has to go before the window does.
    SetMessageHelp({});
    // The toolbars are children of the window and still exist here; the base class destructor
    // deletes them afterwards.
    saveToolBarLayout();
}

// The object name is more than a label: toolAction and showWelcome use it as the key for
// TToolWindows. The action is owned by the window.
QAction *TfVextron::fileAction(const QString &name, const QString &caption, const QString &hint)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    // A hint "short|long" gives the tool tip and the status bar's text.
    action->setToolTip(hint.section(u'|', 0, 0));
    // "Open|Open an Vextron file" gives the tool tip "Open" and the rest as status text; a hint
    // without a bar, such as "Close file", serves as both.
    action->setStatusTip(hint.contains(u'|') ? hint.section(u'|', 1) : hint);
    return action;
}

void TfVextron::buildMenus()
{
    actWelcome = fileAction("actWelcome", "&Welcome Screen...", QString());
    // The menu entry says so when there is no welcome screen to show, while showWelcome, which the
    // start timer calls directly, stays silent in that case.
    connect(actWelcome, &QAction::triggered, this, [this] {
        if (OnShowWelcome || TToolWindows::IsRegistered(actWelcome->objectName()))
            showWelcome();
        else
            ShowNotBuiltYet(QStringLiteral("Welcome Screen"));
    });
    actNew = fileAction("actNew", "&New...", "New|Create a new Vextron file");
    actNew->setIcon(StyleIcon(QStyle::SP_FileIcon, this));
    connect(actNew, &QAction::triggered, this, &TfVextron::actNewExecute);
    actOpen = fileAction("actOpen", "&Open...", "Open|Open an Vextron file");
    actOpen->setIcon(StyleIcon(QStyle::SP_DialogOpenButton, this));
    connect(actOpen, &QAction::triggered, this, &TfVextron::actOpenExecute);
    actSave = fileAction("actSave", "&Save", "Save|Save file");
    actSave->setIcon(StyleIcon(QStyle::SP_DialogSaveButton, this));
    actSave->setShortcut(QKeySequence::Save);
    connect(actSave, &QAction::triggered, m_documents, &TDocuments::actSaveExecute);
    actSaveAll = fileAction("actSaveAll", "Save &All", "Save all");
    connect(actSaveAll, &QAction::triggered, m_documents, &TDocuments::actSaveAllExecute);
    actSaveAs = fileAction("actSaveAs", "Save As...", QString());
    connect(actSaveAs, &QAction::triggered, m_documents, &TDocuments::actSaveAsExecute);
    actClose = fileAction("actClose", "&Close", "Close file");
    connect(actClose, &QAction::triggered, m_documents, &TDocuments::actCloseExecute);
    actCloseAll = fileAction("actCloseAll", "Close all", "Close all");
    connect(actCloseAll, &QAction::triggered, m_documents, &TDocuments::actCloseAllExecute);
    actRunVexupload = fileAction("actRunVexupload", "Vexupload...", "Upload project data to programmer(s)");
    connect(actRunVexupload, &QAction::triggered, this, &TfVextron::actRunVexuploadExecute);
    actRunDownloadWizard =
        fileAction("actRunDownloadWizard", "&Download Wizard...", "Download project data from programmer(s)");
    connect(actRunDownloadWizard, &QAction::triggered, this, &TfVextron::actRunDownloadWizardExecute);
    actExit = fileAction("actExit", "E&xit", "Exit Vextools");
    actExit->setIcon(StyleIcon(QStyle::SP_DialogCloseButton, this));
    // Exit goes through close(), so closeEvent still gives the document windows their chance to
    // refuse.
    connect(actExit, &QAction::triggered, this, &QWidget::close);

    // Has to exist before the Edit menu and the project toolbar are built, since both take their
    // project commands from it.
    m_router = new TActionRouter(mdiArea, this);
    QAction *actPrint = m_router->Action(TProjectCommand::Print);

    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->addAction(actWelcome);
    mnuFile->addSeparator();
    mnuFile->addActions({actNew, actOpen});
    // Left empty here; ShowMRU fills it whenever m_state emits mruChanged.
    btnReopen = mnuFile->addMenu(QStringLiteral("&Reopen"));
    btnReopen->setObjectName(QStringLiteral("btnReopen"));
    // Enabled without a handler of its own, so that the submenu opens.
    actReopen = btnReopen->menuAction();
    actReopen->setEnabled(true);
    mnuFile->addSeparator();
    mnuFile->addActions({actSave, actSaveAll, actSaveAs});
    mnuFile->addSeparator();
    mnuFile->addActions({actClose, actCloseAll});
    mnuFile->addSeparator();
    mnuFile->addActions({actRunVexupload, actRunDownloadWizard});
    mnuFile->addSeparator();
    mnuFile->addAction(actPrint);
    mnuFile->addSeparator();
    mnuFile->addAction(actExit);
    // Qt also emits this with a null window when the last active one is deactivated. The handler
    // takes no argument and asks m_documents instead.
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &TfVextron::enableDocumentActions);
    // No window has been activated yet, so the first state is set by hand.
    enableDocumentActions();

    buildEditMenu();
    // Must run before the main toolbar is filled, as it sets m_programmerToolbarActions.
    buildProgrammerMenu();
    buildWindowMenu();
    buildHelpMenu();

    dxMainToolbar = addToolBar(QStringLiteral("Main Toolbar"));
    // saveState and restoreState recognise a toolbar by its object name; renaming one makes saved
    // layouts lose its position.
    dxMainToolbar->setObjectName(QStringLiteral("dxMainToolbar"));
    dxMainToolbar->addActions({actNew, actOpen});
    dxMainToolbar->addSeparator();
    dxMainToolbar->addActions({actSave, actSaveAll});
    dxMainToolbar->addSeparator();
    dxMainToolbar->addActions(m_programmerToolbarActions);
    dxMainToolbar->addSeparator();
    dxMainToolbar->addActions({actRunDownloadWizard, actRunVexupload, actPrint});
    dxMainToolbar->addSeparator();
    dxMainToolbar->addAction(actExit);
    dxProjectToolbar = addToolBar(QStringLiteral("Project Toolbar"));
    dxProjectToolbar->setObjectName(QStringLiteral("dxProjectToolbar"));
    using C = TProjectCommand;
    // Each inner list becomes one block of buttons on the project toolbar, shown in this order.
    const QList<QList<C>> groups = {{C::Compile, C::TestInVDS, C::Inspect, C::ViewLogFile, C::TestScript},
                                    {C::AddProject, C::EditProject, C::DeleteProject},
                                    {C::MoveUp, C::MoveDown},
                                    {C::Startup, C::Chained}};
    for (const QList<C> &group : groups) {
        // Compares the contents of the lists, not their positions, so a later group equal to the
        // first would get no separator. With the four groups above, three separators result.
        if (group != groups.first())
            dxProjectToolbar->addSeparator();
        for (C command : group)
            dxProjectToolbar->addAction(m_router->Action(command));
    }
}

// Makes an action that opens the tool window registered under the same name. The caption without
// its ampersand and trailing dots is passed along, so "Programmer &Info..." becomes "Programmer
// Info".
QAction *TfVextron::toolAction(const QString &name, const QString &caption, const QString &hint)
{
    QAction *action = fileAction(name, caption, hint);
    QString shown = caption;
    shown.remove(u'&');
    if (shown.endsWith(QStringLiteral("...")))
        shown.chop(3);
    // Name and caption are captured by value because the lambda runs long after this call has
    // returned.
    connect(action, &QAction::triggered, this, [this, name, shown] {
        TToolWindows::Show(name, shown, *this, this);
    });
    return action;
}

void TfVextron::buildEditMenu()
{
    QMenu *menu = menuBar()->addMenu(QStringLiteral("&Edit"));
    // The standard edit actions work on the focused edit control.
    struct Edit {
        const char *name, *caption, *hint;
        QKeySequence::StandardKey key;
        TEditCommand command;
    };
    using E = TEditCommand;
    // The menu below picks these entries by position: 0 to 2 are cut, copy and paste, 3 is select
    // all, 4 undo and 5 delete. A new entry in the middle shifts those indices.
    const Edit edits[] = {
        {"actEditCut", "Cu&t", "Cut|Cuts the selection and puts it on the Clipboard", QKeySequence::Cut, E::Cut},
        {"actEditCopy", "&Copy", "Copy|Copies the selection and puts it on the Clipboard", QKeySequence::Copy, E::Copy},
        {"actEditPaste", "&Paste", "Paste|Inserts Clipboard contents", QKeySequence::Paste, E::Paste},
        {"actEditSelectAll", "Select &All", "Select All|Selects the entire document", QKeySequence::SelectAll,
         E::SelectAll},
        {"actEditUndo", "&Undo", "Undo|Reverts the last action", QKeySequence::Undo, E::Undo},
        {"actEditDelete", "&Delete", "Delete|Erases the selection", QKeySequence::Delete, E::Delete},
    };
    QList<QAction *> actions;
    for (const Edit &edit : edits) {
        QAction *action = fileAction(edit.name, edit.caption, edit.hint);
        action->setShortcut(edit.key);
        // The focused widget is looked up when the action fires, not when the menu is built. The
        // result is not used, so with no suitable edit control in focus nothing happens. The
        // command is copied, as the table is local to this method.
        connect(action, &QAction::triggered, this,
                [command = edit.command] { RunEditCommand(QApplication::focusWidget(), command); });
        actions << action;
    }
    menu->addActions(actions.mid(0, 3));
    menu->addSeparator();
    menu->addAction(actions[3]);
    menu->addSeparator();
    menu->addAction(toolAction("actAnalyseDatabse", "&Analyse Database", QString()));
    QAction *compare = fileAction("actCompareProjects", "Compare Projects", QString());
    // The window is made without a file name and joins the documents in the MDI area.
    connect(compare, &QAction::triggered, this, [this] {
        TDocumentWindows::Make(DocumentKinds::CompareProjects, *this, mdiArea, QString());
    });
    menu->addAction(compare);
    menu->addSeparator();
    menu->addAction(m_router->Action(TProjectCommand::GotoAddress));
    menu->addSeparator();
    menu->addAction(actions[4]);
    menu->addSeparator();
    menu->addAction(actions[5]);
}

void TfVextron::buildProgrammerMenu()
{
    QMenu *menu = menuBar()->addMenu(QStringLiteral("&Programmer"));
    QAction *setup = fileAction("actSetup", "&Setup...", QString());
    setup->setIcon(StyleIcon(QStyle::SP_ComputerIcon, this));
    // What follows Display runs once it has returned: the engine gets the barcode options first,
    // so receivers of setupClosed already find it updated.
    connect(setup, &QAction::triggered, this, [this] {
        if (!m_setup)
            return;
        m_setup->Display(TSetupPage::Comms);
        SetBarcodeOptions(*m_state.ScriptEngine);
        emit m_state.setupClosed();
    });
    menu->addAction(setup);
    menu->addSeparator();
    QAction *info = toolAction("actProgInfo", "Programmer &Info...", QString());
    info->setIcon(StyleIcon(QStyle::SP_MessageBoxInformation, this));
    QAction *detect = toolAction("actDetectProgrammer", "&Detect Programmer(s)...", QString());
    detect->setIcon(StyleIcon(QStyle::SP_BrowserReload, this));
    menu->addActions({info, detect, toolAction("actCreateProgReport", "Create a Programmer &Report...", QString()),
                      toolAction("actCreateDeviceReport", "Create a &Device Report...", QString())});
    menu->addSeparator();
    menu->addAction(toolAction("actIncrementalRepository", "I&ncremental Repository...", QString()));
    menu->addSeparator();
    menu->addAction(toolAction("actTerminalEmulator", "&Run Terminal Emulator...", QString()));
    menu->addSeparator();
    menu->addActions({toolAction("actProgCredits", "&Programming Credits...", QString()),
                      toolAction("actRetryMessage", "Retry &Message...", QString()),
                      toolAction("actAsciiText", "Toggle &ASCII Text Communications Protocol...", QString()),
                      toolAction("actLockKeyPad", "&Lock keypad (TTL Control mode)...", QString()),
                      toolAction("actGlobalOverrides", "&Global Programmer Settings...", QString())});
    // The toolbar shares these action objects with the menu, so icon, hint and enabled state stay
    // the same in both.
    m_programmerToolbarActions = {setup, info, detect};
}

// listWindows keeps the first kWindowCommands entries of this menu and deletes the rest each time
// it opens. That constant has to follow when a command is added or removed here.
void TfVextron::buildWindowMenu()
{
    QMenu *menu = menuBar()->addMenu(QStringLiteral("&Window"));
    // Not QMdiArea's tiling: without scroll bars it widens the main window
    // until every window has its minimum size, off the screen with a few open.
    connect(menu->addAction(QStringLiteral("&Arrange")), &QAction::triggered, this,
            [this] { tileWindows(TTiling::Grid); });
    connect(menu->addAction(QStringLiteral("&Cascade")), &QAction::triggered, mdiArea,
            &QMdiArea::cascadeSubWindows);
    connect(menu->addAction(QStringLiteral("&Minimize All")), &QAction::triggered, this, [this] {
        for (QMdiSubWindow *window : mdiArea->subWindowList())
            window->showMinimized();
    });
    connect(menu->addAction(QStringLiteral("Tile &Horizontally")), &QAction::triggered, this,
            [this] { tileWindows(TTiling::Rows); });
    connect(menu->addAction(QStringLiteral("&Tile Vertically")), &QAction::triggered, this,
            [this] { tileWindows(TTiling::Columns); });
    // Rebuilding the list just before the menu opens spares it from tracking windows that open,
    // close or change their title.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { listWindows(*menu); });
}

void TfVextron::listWindows(QMenu &menu)
{
    // The commands stay; the list of open windows after them is made anew.
    const QList<QAction *> entries = menu.actions();
    // Deleting an action also takes it out of the menu; this covers the separator of the previous
    // list too.
    for (QAction *entry : entries.mid(kWindowCommands))
        delete entry;
    // In creation order a window keeps its number when another one is activated; only closing an
    // earlier window moves it up.
    const QList<QMdiSubWindow *> windows = mdiArea->subWindowList(QMdiArea::CreationOrder);
    // Returning here leaves no separator dangling at the end of the menu.
    if (windows.isEmpty())
        return;
    menu.addSeparator();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *window = windows[i];
        // Only the first nine get a digit as access key. The tenth is plain "10 ", since "&10"
        // would claim the key 1 a second time.
        const QString number = i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QStringLiteral("%1 ").arg(i + 1);
        // The title comes from the document widget; the frame's own title serves only when the
        // frame holds no widget.
        const QString title = window->widget() ? window->widget()->windowTitle() : window->windowTitle();
        QAction *entry = menu.addAction(number + title);
        entry->setCheckable(true);
        entry->setChecked(window == mdiArea->activeSubWindow());
        // The entry outlives the opening of the menu, so its window may be gone by the time it is
        // triggered; the guarded pointer is then null.
        connect(entry, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(window)] {
            if (!window)
                return;
            // Activating alone would leave the window minimized, so it is restored first.
            if (window->isMinimized())
                window->showNormal();
            mdiArea->setActiveSubWindow(window);
        });
    }
}

// Lays the visible windows out in rows and columns, filling each row from the left.
void TfVextron::tileWindows(TTiling tiling)
{
    QList<QMdiSubWindow *> windows;
    // Minimized and hidden windows are left as they are and get no tile.
    for (QMdiSubWindow *window : mdiArea->subWindowList())
        if (!window->isMinimized() && !window->isHidden())
            windows << window;
    // Also guards the divisions below: with no window, columns could be 0.
    if (windows.isEmpty())
        return;
    const int n = int(windows.size());
    // The grid takes the square root rounded up. Five windows give 3 columns and, below, (5 + 2) /
    // 3 = 2 rows, with the last cell left empty; Rows gives 1 column of 5, Columns 5 in a single
    // row.
    const int columns = tiling == TTiling::Rows      ? 1
                        : tiling == TTiling::Columns ? n
                                                     : int(std::ceil(std::sqrt(double(n))));
    const int rows = (n + columns - 1) / columns;
    // The tiles share the area; a window that needs more than its tile
    // overlaps the next one, and the main window keeps its size.
    const QRect area = mdiArea->viewport()->rect();
    for (int i = 0; i < n; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        // A maximized window has to leave that state before it can take the size of its tile.
        windows[i]->showNormal();
        // Multiplying before dividing spreads the leftover pixels without gaps: 1000 pixels in 3
        // columns start at 0, 333 and 666 and are 333, 333 and 334 wide. The 1 is taken off
        // because a QRect made from two points includes its bottom right corner.
        windows[i]->setGeometry(QRect(QPoint(area.width() * column / columns, area.height() * row / rows),
                                      QPoint(area.width() * (column + 1) / columns - 1,
                                             area.height() * (row + 1) / rows - 1)));
    }
}

void TfVextron::buildHelpMenu()
{
    QMenu *menu = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction *contents = fileAction("actContents", "&Contents", "Click here to view on line help contents");
    contents->setShortcut(Qt::Key_F1);
    connect(contents, &QAction::triggered, this, [this] { openHelp(); });
    QAction *index = fileAction("actIndex", "&Index", QString());
    connect(index, &QAction::triggered, this, [this] { openHelp(); });
    menu->addActions({contents, index});
    menu->addSeparator();
    QAction *home = fileAction("actHomePage", "Vextron &Home Page", QString());
    connect(home, &QAction::triggered, this, [this] { showWebPage(TVextron::kHomePageAddress); });
    QAction *download = fileAction("actVextronDownload", "Vextron &Download Page", QString());
    // The address is asked for at each click, so a change in m_state takes effect without
    // rebuilding the menu.
    connect(download, &QAction::triggered, this, [this] { showWebPage(m_state.DownloadPageAddress()); });
    QAction *updates = fileAction("actCheckUpdates", "Check for &Updates...", QString());
    connect(updates, &QAction::triggered, this, &TfVextron::actCheckUpdatesExecute);
    menu->addActions({home, download, updates});
    menu->addSeparator();
    menu->addAction(toolAction("actAbout", "&About...", QString()));
}

// AppFolder has to end with a separator, because the relative path is appended directly. A missing
// file and a browser that does not start get separate messages.
void TfVextron::openHelp()
{
    const QString page = m_state.AppFolder + QStringLiteral("Help/index.html");
    if (!QFileInfo::exists(page))
        QorMessageDlg(QStringLiteral("Help file not found - ") + QDir::toNativeSeparators(page), mtError, {mbOK});
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        QorMessageDlg(QStringLiteral("No web browser could be started to show the help file ")
                          + QDir::toNativeSeparators(page),
                      mtError, {mbOK});
}

// The address is checked before anything is started, so text that is no web address ends in a
// message and never reaches the browser.
void TfVextron::showWebPage(const QString &address)
{
    if (!platform::isWebAddress(address))
        QorMessageDlg(QStringLiteral("\"%1\" is not an http or https address.").arg(address), mtError, {mbOK});
    else if (!platform::openWebPage(address))
        QorMessageDlg(QStringLiteral("No web browser could be started to show ") + address, mtError, {mbOK});
}

// A negative version, also used when there is no data module, is passed on as an empty string; a
// stored 12 becomes "12" and 0 stays "0".
void TfVextron::actCheckUpdatesExecute()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int stored = m_dm ? m_dm->GetDatabaseVersion() : -1;
    const QString version = stored < 0 ? QString() : QString::number(stored);
    const bool update = CheckforUpdates(version);
    QApplication::restoreOverrideCursor();
    // The wait cursor is already gone here, since closing may bring up questions from the
    // documents, which can still refuse.
    if (update)
        close();
}

void TfVextron::buildStatusBar()
{
    for (size_t i = 0; i < sbPanels.size(); ++i) {
        sbPanels[i] = new QLabel;
        sbPanels[i]->setMinimumWidth(kPanelWidths[i]);
        // Only the last panel stretches; it takes the width the other panels leave over.
        statusBar()->addWidget(sbPanels[i], i + 1 == sbPanels.size() ? 1 : 0);
    }
}

// Safe to repeat for another width, as each setting is made afresh. At 1024 the buttons show icons
// only, both toolbars share a row and the status bar is hidden; at 1280 the buttons have text, the
// project toolbar starts its own row and the status bar shows.
void TfVextron::ApplyScreenWidth(int width)
{
    const bool narrow = width <= kNarrowScreen;
    for (QToolBar *bar : {dxMainToolbar, dxProjectToolbar})
        bar->setToolButtonStyle(narrow ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    // Removed first in either case, so that a second call does not add another break.
    removeToolBarBreak(dxProjectToolbar);
    if (!narrow)
        insertToolBarBreak(dxProjectToolbar);
    statusBar()->setVisible(!narrow);
}

// First half of the start, run inside the constructor while the window is still hidden; FormShow
// does the rest.
void TfVextron::FormCreate(const QStringList &arguments)
{
    // Raising the minimum also makes Qt enlarge a smaller window at once, so the initial height of
    // 484 becomes 650.
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && screen->geometry().width() > 640)
        setMinimumSize(800, 650);
    m_state.CreateEngine();
    // The engine has to exist before its callback can be set. The call inside is this window's own
    // method of the same name, which turns the collection into uploader arguments.
    m_state.ScriptEngine->OnRunVexupload = [this](const QString &collection) { OnRunVexupload(collection); };
    // This wait cursor stays up past the end of this method; FormShow takes it off. Qt stacks
    // override cursors, so each one needs exactly one restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_state.ReadCommandLine(arguments);
    // AutoRun is tested only after the command line has been read; such a start gets no splash.
    if (!m_state.AutoRun) {
        fSplash = new TfSplash;
        fSplash->ShowPainted();
        // Made before the library is loaded, so that devices signalled during the load appear on
        // the splash. The connection ends when the splash is deleted.
        connect(&m_state, &TVextron::importDevice, fSplash, &TfSplash::ShowLibrary);
    }
    m_state.ReadStartSettings();
    m_state.LoadDeviceLibrary();
    timerKillSplashTimer();
}

// Deleting a null pointer does nothing, and resetting it makes a second call harmless.
void TfVextron::timerKillSplashTimer()
{
    delete fSplash;
    fSplash = nullptr;
}

void TfVextron::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Later shows, such as the one that ends RunVexupload, must not repeat the start.
    if (m_state.FirstShow)
        FormShow();
}

// Second half of the start. It puts the window in place, opens the requested documents, then ends
// the starting state and decides about the welcome.
void TfVextron::FormShow()
{
    // Cleared before anything else, so that another show event during the steps below does not
    // start this over.
    m_state.FirstShow = false;
    // Without a usable saved placement the window starts maximized.
    if (!WindowPlacement::Restore(*this, m_state.ReadPlacement()))
        WindowPlacement::Maximise(*this);
    // Follows the placement, because whether a saved layout fits is judged by the toolbars' width
    // in the window as it now stands.
    restoreToolBarLayout();
    if (!m_state.CommandLineFile.isEmpty()) {
        OpenWindow(m_state.CommandLineFile);
        m_state.WelcomeShown = true;
    }
    for (const QString &document : m_state.TakeStartupDocuments())
        OpenWindow(document);
    // Stays set until the startup documents have been opened.
    m_state.StartingUp = false;
    m_state.ScriptEngine->ClearPreview();
    // Takes off the wait cursor set in FormCreate.
    QApplication::restoreOverrideCursor();
    // The welcome follows the shown window and what its start said; a
    // document asked for on the command line takes its place.
    if (m_state.ShouldScheduleWelcome()) {
        m_state.WelcomeShown = true;
        timerShowWelcome.start();
    }
    focusWithoutDocuments();
}

// A callback set by the program comes before a registered tool window; with neither, nothing
// happens.
void TfVextron::showWelcome()
{
    if (OnShowWelcome)
        OnShowWelcome();
    else if (TToolWindows::IsRegistered(actWelcome->objectName()))
        TToolWindows::Show(actWelcome->objectName(), QString(), *this, this);
}

// Used for documents opened during the start: m_state can turn a name down, whereas OpenFile opens
// without asking it.
void TfVextron::OpenWindow(const QString &fileName)
{
    if (m_state.ShouldOpenAtStart(fileName))
        OpenFile(fileName);
}

// A null module is allowed. The open filter then leaves out the script types, the update check
// gets an empty version and the database explorer an empty connection string.
void TfVextron::SetDataModule(Tdm *dm)
{
    m_dm = dm;
}

// Follows the number of windows, not the active one. It is called again after OpenFile and NewFile
// as well as on activation.
void TfVextron::enableDocumentActions()
{
    const bool open = m_documents->HasWindows();
    for (QAction *action : {actSave, actSaveAll, actSaveAs, actClose, actCloseAll})
        action->setEnabled(open);
}

TfVxMDI *TfVextron::OpenFile(const QString &fileName)
{
    TfVxMDI *window = m_documents->OpenFile(fileName);
    enableDocumentActions();
    return window;
}

TfVxMDI *TfVextron::FileAlreadyOpen(const QString &fileName)
{
    return m_documents->FileAlreadyOpen(fileName);
}

void TfVextron::OpenBaseProjectOnTimer(const QString &fileName, const QString &message, QObject *window)
{
    m_documents->OpenBaseProjectOnTimer(fileName, message, window);
}

// Lends the programmer port to the separate uploader program. Ticks are stopped, the window hidden
// and the port released before the uploader runs, and the window returns when the scope is left.
void TfVextron::RunVexupload(const QStringList &arguments)
{
    m_state.TimerRunning = false;
    m_state.timerMain.stop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window comes back also when an exception passes.
    const auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        show();
        raise();
        activateWindow();
    });
    // Stopping the timer prevents new ticks but does not end one under way; that has to be over
    // before the port is released.
    m_state.WaitForTick();
    hide();
    m_state.ReleasePort();
    // This message appears while the main window is still hidden, as the guard acts only after it.
    if (!m_state.RunUploader(arguments))
        QorMessageDlg(QStringLiteral("Error - could not find Vexupload! ") + howToBuild(QStringLiteral("Vexupload")),
                      mtError, {mbOK});
}

// Entry for the script engine's callback. Unlike runUploaderFromMenu it leaves the two menu
// actions enabled.
void TfVextron::OnRunVexupload(const QString &file)
{
    RunVexupload(m_state.CollectionUploadArguments(file));
}

void TfVextron::runUploaderFromMenu(const QStringList &arguments)
{
    // The guard enables both actions again however RunVexupload ends, also by an exception.
    // Disabling them keeps a second run from being started out of the first.
    const auto enable = qScopeGuard([this] {
        actRunVexupload->setEnabled(true);
        actRunDownloadWizard->setEnabled(true);
    });
    actRunVexupload->setEnabled(false);
    actRunDownloadWizard->setEnabled(false);
    RunVexupload(arguments);
}

void TfVextron::actRunVexuploadExecute()
{
    // When the router has somewhere to send an upload of the whole collection, that action
    // replaces the general upload.
    if (QAction *collection = m_router->Routed(TProjectCommand::UploadAll)) {
        collection->trigger();
        return;
    }
    runUploaderFromMenu(m_state.UploadArguments());
}

void TfVextron::actRunDownloadWizardExecute()
{
    // With no active document there is nothing to save and the wizard starts at once.
    if (TfVxMDI *active = m_documents->Active())
        active->Save();
    runUploaderFromMenu(m_state.DownloadArguments());
}

void TfVextron::RunDBExplorer()
{
    const QString explorer = m_state.DBExplorerPath();
    // Checked apart from the launch, so that a missing program gets the build hint and a failed
    // start its own message.
    if (!QFileInfo(explorer).isFile()) {
        QorMessageDlg(QStringLiteral("Failed to find Database Explorer.\n") + QDir::toNativeSeparators(explorer)
                          + howToBuild(QStringLiteral("Vexdbview")),
                      mtError, {mbOK});
        return;
    }
    const QString connection = m_dm ? m_dm->ado.ConnectionString() : QString();
    if (!m_state.StartDBExplorer(explorer, connection))
        QorMessageDlg(QStringLiteral("Failed to Launch Database Explorer"), mtError, {mbOK});
}

// Null is accepted and detaches the dialog; methods that use m_setup test it first.
void TfVextron::SetSetupDialog(TSetupDialog *setup)
{
    m_setup = setup;
    if (!m_setup)
        return;
    m_setup->SetRunDBExplorer([this] { RunDBExplorer(); });
    m_setup->SetHost(*this);
}

void TfVextron::ShowSettings(TSetupPage page)
{
    if (!m_setup)
        return;
    m_setup->Display(page);
    // Runs after Display has returned, so a port the settings have used can be given back.
    ReleasePortWhenIdle();
}

void TfVextron::ReleasePortWhenIdle()
{
    m_documents->releasePortWithoutSuite();
}

void TfVextron::NewFile(int kind)
{
    m_documents->NewFile(kind);
    enableDocumentActions();
}

// Builds "name|patterns" pairs joined by bars, with the first pair covering all types. A new
// extension therefore belongs in both strings: in patterns for the combined entry, in entries for
// its own line.
QString TfVextron::OpenFilter() const
{
    QString patterns = QStringLiteral("*.VDS;*.ZNC;*.ZENO;*.PRJ;*.HEX;*.SREC;*.MOT;*.ELF;*.A90;*.BIN;*.ROM;*.EEP;*.DAT");
    QString entries = QStringLiteral(
        "Vextron Development Projects(*.VDS)|*.VDS|Project Collections (*.ZNC)|*.ZNC|Project Source Files "
        "(*.ZENO)|*.ZENO|Vextools Binary Project Files(*.PRJ)|*.PRJ|Intel Hex Files(*.HEX)|*.HEX|Motorola "
        "S-Record Files (*.SREC, *.MOT)|*.SREC;*.MOT|Atmel ELF Files (*.ELF)|*.ELF|All Data "
        "Files|*.HEX;*.SREC;*.MOT;*.A90;*.BIN;*.ROM;*.EEP;*.DAT");
    // Script files are offered only when there is a data module.
    if (m_dm) {
        patterns += QStringLiteral(";*.VSW;*.VSF");
        entries += QStringLiteral("|Vextron Script Wizard Files (*.VSW)|*.VSW|Vextron Script Files (*.VSF)|*.VSF");
    }
    return QStringLiteral("All Vextron File Types|") + patterns + u'|' + entries;
}

// The second argument tells the dialog whether there is a data module. A false result means no
// file is made.
void TfVextron::actNewExecute()
{
    int kind = TfNewItem::kNoKind;
    if (TfNewItem::Display(kind, m_dm != nullptr, this))
        NewFile(kind);
}

void TfVextron::actOpenExecute()
{
    const QString fileName = ChooseFileToOpen(kOpenTitle, OpenFilter(), QString(), QString());
    // An empty name means the dialog was cancelled, which is no error.
    if (fileName.isEmpty())
        return;
    if (QFileInfo::exists(fileName))
        OpenFile(fileName);
    else
        QorMessageDlg(QStringLiteral("Invalid File Type."), mtError, {mbOK});
}

QString TfVextron::ChooseFileToOpen(const QString &title, const QString &filter, const QString &defaultExt,
                                    const QString &initialFolder)
{
    return ChooseFileToOpenAt(title, filter, defaultExt, initialFolder, 0);
}

QString TfVextron::ChooseFileToOpenAt(const QString &title, const QString &filter, const QString &,
                                      const QString &initialFolder, int filterIndex)
{
    const QString chosen = TFileDialog::OpenFileName(this, title, m_documents->DialogStart(initialFolder),
                                                     qtFilter(filter), filterIndex);
    // Also reached after a cancel, then with an empty name, whereas ChooseFilesToOpen returns
    // before this step.
    m_documents->UseFolderOf(chosen);
    return chosen;
}

QStringList TfVextron::ChooseFilesToOpen(const QString &title, const QString &filter, const QString &)
{
    TFileDialog dialog(this, title, m_documents->DialogFolder, qtFilter(filter));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    // The first of the files stands for the folder of the whole choice.
    if (!chosen.isEmpty())
        m_documents->UseFolderOf(chosen.first());
    return chosen;
}

QString TfVextron::ChooseFileToSave(const QString &title, const QString &filter, const QString &defaultExt)
{
    return chooseFileToSave(title, filter, defaultExt, true);
}

// For callers that put the question about replacing an existing file themselves; the dialog then
// does not ask.
QString TfVextron::ChooseFileToSaveCallerAsks(const QString &title, const QString &filter, const QString &defaultExt,
                                              const QString &fileName)
{
    return chooseFileToSave(title, filter, defaultExt, false, fileName);
}

QString TfVextron::ChooseFileToSaveAs(const QString &title, const QString &filter, const QString &defaultExt,
                                      const QString &fileName)
{
    return chooseFileToSave(title, filter, defaultExt, true, fileName);
}

// Common to the three public save choosers, which differ in whether the dialog asks before
// replacing and whether a name is suggested. Returns an empty string on cancel.
QString TfVextron::chooseFileToSave(const QString &title, const QString &filter, const QString &defaultExt,
                                    bool askBeforeReplacing, const QString &fileName)
{
    TFileSaveDialog dialog(this);
    // A folder is where the dialog opens, never a name for its name box.
    const bool folder = QFileInfo(fileName).isDir();
    // An empty name is no folder, so the dialog then opens in DialogFolder with an empty name box.
    // An existing folder such as "C:/Work" becomes the starting place instead.
    dialog.FileName = folder ? QString() : fileName;
    dialog.Title = title;
    dialog.InitialDir = folder ? fileName : m_documents->DialogFolder;
    dialog.Filter = filter;
    dialog.DefaultExt = defaultExt;
    dialog.AskBeforeReplacing = askBeforeReplacing;
    if (!dialog.Execute())
        return {};
    // After Execute, FileName holds what was chosen, no longer the suggestion.
    m_documents->UseFolderOf(dialog.FileName);
    return dialog.FileName;
}

void TfVextron::ShowMRU()
{
    // Clearing also deletes the old entries, as the menu owns the actions it made itself.
    btnReopen->clear();
    for (const QString &path : m_state.MRUList) {
        QAction *item = btnReopen->addAction(path);
        // The entry shows the path as stored; blanks around it are stripped only for opening.
        connect(item, &QAction::triggered, this, [this, path] { OpenFile(path.trimmed()); });
    }
}

// m_state decides what becomes of an exception and supplies the text; this method only acts on the
// answer.
void TfVextron::AppException(const std::exception &e)
{
    QString text;
    switch (m_state.ClassifyException(e, text)) {
    case TVextron::ExceptionAction::Drop:
        return;
    case TVextron::ExceptionAction::Show:
        QorMessageDlg(text, mtError, {mbOK});
        return;
    case TVextron::ExceptionAction::PortProblem:
        QorMessageDlg(text, mtError, {mbOK});
        // The port list is renewed before the settings appear, so that they can offer the ports
        // present now.
        m_state.RefreshPortList();
        if (m_setup && !m_setup->Showing())
            m_setup->Display();
        return;
    }
}

// Announces the window through the platform layer under a fixed class name; a show request brings
// it to the front, maximized. The connection lasts as long as the beacon.
void TfVextron::Announce()
{
    m_beacon = std::make_unique<platform::WindowBeacon>(TVextron::kWindowClass);
    connect(m_beacon.get(), &platform::WindowBeacon::showRequested, this, [this] {
        showMaximized();
        raise();
        activateWindow();
    });
}

// The file names are gathered first, because closing the windows takes them away, but are recorded
// only once every window has agreed to close.
void TfVextron::closeEvent(QCloseEvent *event)
{
    QStringList documents;
    for (QMdiSubWindow *window : mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (const auto *document = qobject_cast<TfVxMDI *>(window->widget()))
            documents << document->FileName;
    mdiArea->closeAllSubWindows();
    // A window still in the list has refused to close, so the program stays open and nothing is
    // recorded. Windows closed before it stay closed.
    if (!mdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    // From here on there is no way back, so further input is blocked.
    setEnabled(false);
    m_state.RecordOpenDocuments(documents);
    sbPanels[0]->setText(QStringLiteral("Now closing...."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Paints the closing message at once; waiting for the event loop would delay it until after
    // the shutdown below.
    repaint();
    m_state.FormClose(WindowPlacement::Save(*this));
    QApplication::restoreOverrideCursor();
    event->accept();
}

void TfVextron::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Qt sends this event both on gaining and on losing activation; only gaining it matters here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        focusWithoutDocuments();
}

// Leaves the focus alone as soon as the area holds a window, minimized ones included.
void TfVextron::focusWithoutDocuments()
{
    if (mdiArea->subWindowList().isEmpty())
        btnFocus->setFocus();
}

// QSaveFile replaces the old file only on commit, so a write that fails leaves the previous layout
// in place. Without a writable file the layout is not saved.
void TfVextron::saveToolBarLayout() const
{
    QSaveFile file(m_state.ToolBarLayoutPath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(saveState());
        file.commit();
    }
}

void TfVextron::restoreToolBarLayout()
{
    QFile file(m_state.ToolBarLayoutPath());
    // With no saved file, as on a first start, the layout from buildMenus stays.
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A layout saved on another screen may not fit this one: commands behind
    // a toolbar's overflow have no menu entry to reach them by.
    const QByteArray fitting = saveState();
    // Data that Qt does not accept makes restoreState return false, and no check follows. A layout
    // that loads but does not fit is replaced by the one taken just before.
    if (restoreState(file.readAll()) && !toolBarsFit())
        restoreState(fitting);
}

bool TfVextron::toolBarsFit()
{
    // The layout is brought up to date first; otherwise the widths could still be those from
    // before restoreState.
    layout()->activate();
    // A bar narrower than its size hint hides buttons: one 700 wide that wants 820 fails the test.
    // Hidden bars do not count, and heights are not compared.
    for (const QToolBar *bar : findChildren<QToolBar *>())
        if (bar->isVisible() && bar->width() < bar->sizeHint().width())
            return false;
    return true;
}

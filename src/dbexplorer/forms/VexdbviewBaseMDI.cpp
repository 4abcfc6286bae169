/*
 * Shows one data set in a grid and keeps the record position, the pop-up menu and an added but not
 * yet posted row in step with it. The constructor builds the widgets and makes the connections;
 * after that, control arrives through grid signals, menu actions and the key filter. Moving off
 * the pending row or closing the window goes through postPending, which stores the row. Actions
 * catch TDatabaseError and hand its message to ShowError, so a failed call does not throw out into
 * Qt's event loop. Subclasses supply Execute, which the Refresh action runs.
 */
#include "dbexplorer/forms/VexdbviewBaseMDI.h"

#include "components/widgets/StatusPanels.h"

#include "Common/forms/QorMessageDlg.h"
#include "dbexplorer/core/DataSet.h"
#include "dbexplorer/core/VexdbviewDataModule.h"
#include "dbexplorer/forms/Vexdbview.h"
#include "dbexplorer/forms/VexdbviewLogin.h"
#include "dbexplorer/forms/VexdbviewViewBlob.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QMenu>
#include <QProgressDialog>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace vexdbview {

namespace {
// Counted in characters; LimitDisplayWidths multiplies it by the width of a '0' to get pixels.
constexpr int kMaxDisplayWidth = 50;

// Characters shown of a column without a size: a whole number, a date and
// time, or the start of a memo.
int unsizedDisplayWidth(TFieldType type)
{
    switch (type) {
    // The longest 32-bit value, -2147483648, takes 11 characters.
    case TFieldType::ftSmallint: case TFieldType::ftInteger: case TFieldType::ftBoolean:
        return 11;
    case TFieldType::ftLargeint: // 19 digits and a sign
        return 20;
    case TFieldType::ftDateTime:
        // A text such as 2024-01-31 12:34:56.789 is 23 characters long.
        return 23;
    default:
        return 30;
    }
}
} // namespace

TfBaseMDI::TfBaseMDI(TfVexdbview &owner, TDataSet *dataSet, QWidget *parent) : QWidget(parent), m_owner(owner)
{
    setWindowTitle(QStringLiteral("Tables"));
    resize(597, 445);
    DataSet = dataSet;
    // A view does not own its model, so a data set without a parent is tied to the window's
    // lifetime here. One that has a parent stays with that owner and is not deleted by this
    // window.
    if (DataSet->parent() == nullptr)
        DataSet->setParent(this);
    grid = new TDataGrid(this);
    // This also gives the grid its selection model, which the currentRowChanged connection further
    // down needs. Setting a model again later would replace the selection model and lose that
    // connection.
    grid->setModel(DataSet);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(true);
    // Rows are one line high: wrapped at a blank or a dot, a cell would show
    // only its first word and the ellipsis.
    grid->setWordWrap(false);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // Lets eventFilter see the grid's keys before the grid handles them.
    grid->installEventFilter(this);

    sb = new QStatusBar(this);
    sb->setSizeGripEnabled(false);
    sbSource = new TStatusPanel(250, sb);
    // Source and user are read from the login boxes once, as they stand when the window is made;
    // nothing here follows later edits to those boxes.
    sbSource->ShowText(owner.fLogin->edSource->text());
    sbUser = new TStatusPanel(120, sb);
    sbUser->ShowText(owner.fLogin->edUserName->text());
    sbPosition = new TStatusPanel(50, sb);
    sbReadOnly = new QLabel(sb);
    sbReadOnly->setVisible(false);
    sb->addWidget(sbSource);
    sb->addWidget(sbUser);
    sb->addWidget(sbPosition);
    sb->addWidget(sbReadOnly, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(grid);
    layout->addWidget(sb);

    actRefresh = new QAction(QStringLiteral("&Refresh"), this);
    actRefresh->setShortcut(Qt::Key_F5);
    // With several data windows open, F5 then reaches just the one that holds the focus. The
    // shortcut works through addAction below, since the action must belong to a widget to have
    // such a context.
    actRefresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(actRefresh);
    actAdd = new QAction(QStringLiteral("&Add"), this);
    actDelete = new QAction(QStringLiteral("&Delete"), this);
    connect(actRefresh, &QAction::triggered, this, [this] {
        try {
            Execute();
        } catch (const TDatabaseError &error) {
            ShowError(error.message());
        }
    });
    connect(actAdd, &QAction::triggered, this, &TfBaseMDI::actAddExecute);
    connect(actDelete, &QAction::triggered, this, &TfBaseMDI::actDeleteExecute);

    pm = new QMenu(this);
    pm->addAction(actRefresh);
    pm->addSeparator();
    pmBinary = pm->addMenu(QStringLiteral("View Binary Data"));
    actHexView = pmBinary->addAction(QStringLiteral("&Hex View"), this, [this] { viewBinary(false); });
    actAsImage = pmBinary->addAction(QStringLiteral("As &Image"), this, [this] { viewBinary(true); });
    pm->addAction(actAdd);
    pm->addAction(actDelete);
    pm->addSeparator();
    QMenu *exports = pm->addMenu(QStringLiteral("&Export"));
    // Both export actions belong to the main window and are merely shown in this menu.
    exports->addAction(owner.actExportToExcel);
    exports->addAction(owner.actExportToCSV);
    connect(grid, &QTableView::customContextMenuRequested, this, &TfBaseMDI::popUp);

    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                currentRowChanged(current.row(), previous.row());
            });
    connect(DataSet, &QAbstractItemModel::modelReset, this, [this] {
        // The model's reset replaced the grid's selection model's rows.
        ShowRecordPosition();
    });
    // Rows read by an export or the grid make the count known.
    connect(DataSet, &QAbstractItemModel::rowsInserted, this, [this] { ShowRecordPosition(); });
    connect(grid->verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] {
        QScrollBar *bar = grid->verticalScrollBar();
        // The bar's maximum covers just the rows read so far, so a slider dropped at the end may
        // still have unread rows behind it. A slider dropped anywhere else reads nothing.
        if (bar->value() < bar->maximum() || DataSet->AllRecordsRead())
            return;
        ReadAllRows();
        // The bottom has moved down by the rows just read, so the grid has to scroll again.
        grid->scrollToBottom();
    });
    // Queued: a block that cannot be read is found while the grid paints.
    connect(DataSet, &TDataSet::databaseError, this, &TfBaseMDI::ShowError, Qt::QueuedConnection);
}

TfBaseMDI::~TfBaseMDI() = default;

void TfBaseMDI::Activated() {}

void TfBaseMDI::ShowError(const QString &message)
{
    QorMessageDlg(message, mtError, {mbOK});
}

int TfBaseMDI::CurrentRecord() const
{
    const QModelIndex current = grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool TfBaseMDI::Editing() const
{
    return grid->IsEditing() || DataSet->HasPendingRow();
}

// Rows count from 0 and CurrentRecord gives -1 for none, so adding 1 shows 0 when no row is
// current. Row index 2 with 200 rows read and more to come reads "Record 3 of 200+".
void TfBaseMDI::ShowRecordPosition()
{
    // Until the last row is read the count is only a floor.
    sbPosition->ShowText(QStringLiteral("Record %1 of %2%3")
                     .arg(CurrentRecord() + 1)
                     .arg(DataSet->RecordCount())
                     .arg(DataSet->AllRecordsRead() ? QString() : QStringLiteral("+")));
}

void TfBaseMDI::ReadAllRows()
{
    // The processEvents call below can deliver input that leads back here; a set m_reading turns
    // such a nested call away.
    if (DataSet->AllRecordsRead() || m_reading != nullptr)
        return;
    // Minimum and maximum of 0 make a busy bar, as the total is not known beforehand.
    QProgressDialog progress(QStringLiteral("Reading rows..."), QStringLiteral("Stop"), 0, 0, this);
    progress.setWindowTitle(QStringLiteral("Reading Rows"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.reset(); // shown only once the reading takes a while
    // Esc closes a dialog: here it stops the reading.
    connect(&progress, &QDialog::rejected, &progress, &QProgressDialog::cancel);
    m_reading = &progress;
    QElapsedTimer started;
    started.start();
    // Stays invalid until the dialog is shown, so it also serves as the "is shown" flag.
    QElapsedTimer sinceShown;
    try {
        DataSet->ReadToEnd([&](int rowsRead) {
            // A read finished within 300 ms shows no dialog. A longer one shows it at the first
            // callback after 300 ms, then updates the count about every 100 ms. Events are
            // processed just in that second step, so Stop takes effect at the next callback after
            // it.
            if (!sinceShown.isValid() && started.elapsed() >= 300) {
                progress.show();
                sinceShown.start();
            }
            if (sinceShown.isValid() && sinceShown.elapsed() >= 100) {
                progress.setLabelText(QStringLiteral("%1 rows read").arg(rowsRead));
                QCoreApplication::processEvents();
                sinceShown.restart();
            }
            return !progress.wasCanceled();
        });
    } catch (const TDatabaseError &error) {
        ShowError(error.message());
    }
    // The dialog is a local object, so the pointer must be cleared before it goes. The catch above
    // makes sure that this line is also reached after a database error.
    m_reading = nullptr;
    ShowRecordPosition();
}

// Takes the widest of the declared size, the name and the measured texts, then caps it. With a '0'
// 8 pixels wide, an integer column "id" wants 11 * 8 = 88 and gets 100 with the padding; a text
// column of size 200 wants 1600, is cut to 50 * 8 = 400 and gets 412.
void TfBaseMDI::LimitDisplayWidths()
{
    constexpr int kRowsMeasured = 256;
    constexpr int kPadding = 12;
    const QFontMetrics metrics = grid->fontMetrics();
    const int charWidth = metrics.horizontalAdvance(u'0');
    const QList<TColumnInfo> &fields = DataSet->Fields();
    // Measuring at most 256 rows bounds the work on a large result.
    const int rows = std::min(DataSet->rowCount(), kRowsMeasured);
    for (int i = 0; i < fields.size(); ++i) {
        const TColumnInfo &field = fields.at(i);
        const int typed = field.size > 0 ? field.size : unsizedDisplayWidth(field.fieldType);
        // Digits are what a character's room is counted in; letters such as
        // upper-case hex are wider, so the first rows' texts are measured too.
        int wanted = std::max<int>(typed, field.name.size()) * charWidth;
        for (int row = 0; row < rows; ++row)
            wanted = std::max(wanted, metrics.horizontalAdvance(DataSet->index(row, i).data().toString()));
        grid->setColumnWidth(i, std::min(wanted, kMaxDisplayWidth * charWidth) + kPadding);
    }
}

void TfBaseMDI::currentRowChanged(int row, int previous)
{
    // Posts just when the row being left is the pending one; a change of column within it does not
    // come here. postPending may itself move the current row and so enter this method again.
    if (DataSet->HasPendingRow() && previous == DataSet->PendingRow() && row != previous)
        postPending();
    ShowRecordPosition();
}

// Returns false after a database error, which it has already shown; closeEvent relies on that to
// keep the window open.
bool TfBaseMDI::postPending()
{
    try {
        // A negative row means there is none to go to, and the cursor stays. The column is raised
        // to at least 0 because an invalid current index reports -1.
        const int row = DataSet->PostPending();
        if (row >= 0)
            grid->setCurrentIndex(DataSet->index(row, std::max(0, grid->currentIndex().column())));
        return true;
    } catch (const TDatabaseError &error) {
        ShowError(error.message());
        return false;
    }
}

void TfBaseMDI::actAddExecute()
{
    try {
        const int row = DataSet->Append();
        grid->setCurrentIndex(DataSet->index(row, 0));
        // Opens the editor on the current cell, so the new row must have been made current first.
        grid->edit(grid->currentIndex());
    } catch (const TDatabaseError &error) {
        ShowError(error.message());
    }
}

// Asks no question itself: the Ctrl+Delete key confirms in eventFilter before calling this, while
// the menu action comes straight here.
void TfBaseMDI::actDeleteExecute()
{
    const int row = CurrentRecord();
    if (row < 0)
        return;
    // Remembered before the delete, which can change the current index.
    const int column = std::max(0, grid->currentIndex().column());
    try {
        DataSet->DeleteRecord(row);
    } catch (const TDatabaseError &error) {
        ShowError(error.message());
        return;
    }
    // The cursor stays at the same position, or goes to the new last row: after deleting row 9 of
    // ten, 9 rows remain and min(9, 8) selects row 8.
    if (DataSet->rowCount() > 0)
        grid->setCurrentIndex(DataSet->index(std::min(row, DataSet->rowCount() - 1), column));
    ShowRecordPosition();
}

void TfBaseMDI::viewBinary(bool asImage)
{
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid())
        return;
    try {
        TfViewBlob::ShowField(*DataSet, current.row(), current.column(),
                              asImage ? TBlobViews{bvImage} : TBlobViews{bvText, bvHex}, this);
    } catch (const TDatabaseError &error) {
        ShowError(error.message());
    }
}

void TfBaseMDI::popUp(const QPoint &position)
{
    // A right click first makes the cell under it current, since the menu's actions work on the
    // current cell. A click on empty space keeps the old one.
    const QModelIndex at = grid->indexAt(position);
    if (at.isValid())
        grid->setCurrentIndex(at);
    const QModelIndex current = grid->currentIndex();
    if (current.isValid())
        pmBinary->menuAction()->setVisible(IsBinaryFieldType(DataSet->Fields().at(current.column()).fieldType));
    actAdd->setEnabled(!DataSet->ReadOnly());
    actDelete->setEnabled(!DataSet->ReadOnly() && current.isValid());
    // For a scroll area the position is relative to the viewport, not to the grid with its
    // headers.
    pm->popup(grid->viewport()->mapToGlobal(position));
}

bool TfBaseMDI::eventFilter(QObject *watched, QEvent *event)
{
    // While a cell editor is open the keys pass through untouched, so Escape and Ctrl+Delete keep
    // their meaning inside the text.
    if (watched == grid && event->type() == QEvent::KeyPress && !grid->IsEditing()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier && CurrentRecord() >= 0) {
            if (QorMessageDlg(QStringLiteral("Delete record?"), mtConfirmation, {mbOK, mbCancel}) == mrOk)
                actDeleteExecute();
            return true;
        }
        // The last row is the result's last, not the last one read so far.
        if (key->key() == Qt::Key_End && key->modifiers().testFlag(Qt::ControlModifier))
            ReadAllRows();
        if (key->key() == Qt::Key_Escape && DataSet->HasPendingRow()) {
            DataSet->CancelPending();
            return true;
        }
    }
    // Ctrl+End also ends up here once the rows are read, so that the grid's own handling moves to
    // the last row now loaded.
    return QWidget::eventFilter(watched, event);
}

void TfBaseMDI::closeEvent(QCloseEvent *event)
{
    // An added row that holds values is stored before the window goes.
    if (DataSet->HasPendingRow() && !postPending()) {
        // The row could not be stored; the window stays open so that its values are not lost.
        event->ignore();
        return;
    }
    m_owner.SetCanRun(false);
    event->accept();
}

} // namespace vexdbview

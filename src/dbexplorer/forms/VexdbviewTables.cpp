/*
 * Shows one table or view in an MDI grid and rereads it on request. SetTableName has to come
 * first, since Execute does nothing while the name is empty. The table model is created here and
 * passed to the base class as its data set; m_table is the same object under its own type.
 */
#include "dbexplorer/forms/VexdbviewTables.h"

#include "dbexplorer/core/TableModel.h"
#include "dbexplorer/core/VexdbviewDataModule.h"
#include "dbexplorer/forms/Vexdbview.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStyle>
#include <QTableView>

namespace vexdbview {

TfMDITable::TfMDITable(TfVexdbview &owner, QWidget *parent)
    : TfBaseMDI(owner, new TTableModel(dm().ado), parent), m_table(static_cast<TTableModel *>(DataSet))
{
    resize(width(), 550);
}

void TfMDITable::SetTableName(const QString &name)
{
    // Naming the open table again does not reread it; Execute does that.
    if (name == m_tableName)
        return;
    m_tableName = name;
    setWindowTitle(QStringLiteral("Open Table - ") + name);
    m_table->Open(name);
    sbReadOnly->setText(DataSet->ReadOnlyReason());
    sbReadOnly->setVisible(DataSet->ReadOnly());
    LimitDisplayWidths();
    if (DataSet->rowCount() > 0)
        grid->setCurrentIndex(DataSet->index(0, 0));
    ShowRecordPosition();
}

void TfMDITable::Execute()
{
    if (m_tableName.isEmpty() || Editing())
        return;
    const int current = CurrentRecord();
    const QModelIndex currentIndex = grid->currentIndex();
    // A bookmark finds the record again even if rows before it came or went. With no current
    // record it stays empty.
    const QVariantList bookmark = current < 0 ? QVariantList() : m_table->Bookmark(current);
    grid->setUpdatesEnabled(false);
    try {
        m_table->Reopen();
    } catch (...) {
        // Painting has to come back on before the error goes to the caller, or the grid would stay
        // frozen.
        grid->setUpdatesEnabled(true);
        throw;
    }
    LimitDisplayWidths();
    const int row = m_table->RowOfBookmark(bookmark);
    const int column = currentIndex.isValid() ? currentIndex.column() : 0;
    // A negative row means the bookmark was not found, and the first row is taken instead.
    if (DataSet->rowCount() > 0)
        grid->setCurrentIndex(DataSet->index(row < 0 ? 0 : row, column));
    grid->setUpdatesEnabled(true);
    ShowRecordPosition();
}

void TfMDITable::Activated()
{
    TfBaseMDI::Activated();
    Owner().SetCanRun(true);
    Owner().actRunQuery->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    Owner().actRunQuery->setText(QStringLiteral("Refresh"));
    Owner().actRunQuery->setToolTip(QStringLiteral("Refresh"));
}

} // namespace vexdbview

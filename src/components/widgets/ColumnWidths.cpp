#include "components/widgets/ColumnWidths.h"

#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

void WidenColumnsToContents(QAbstractItemView *view, TColumnFit fit)
{
    QHeaderView *header = nullptr;
    if (auto *tree = qobject_cast<QTreeView *>(view))
        header = tree->header();
    else if (auto *table = qobject_cast<QTableView *>(view))
        header = table->horizontalHeader();
    if (header == nullptr)
        return;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column) || (header->stretchLastSection() && column == header->count() - 1))
            continue;
        int wanted = header->sectionSizeHint(column);
        if (fit == TColumnFit::HeaderAndCells)
            wanted = qMax(wanted, view->sizeHintForColumn(column));
        if (header->sectionSize(column) < wanted)
            header->resizeSection(column, wanted);
    }
}

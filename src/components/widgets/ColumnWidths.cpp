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
        // A stretched last section is widened too: when the columns overflow
        // the view it keeps the width it was given, not the room left.
        if (header->isSectionHidden(column))
            continue;
        int wanted = header->sectionSizeHint(column);
        if (fit == TColumnFit::HeaderAndCells)
            wanted = qMax(wanted, view->sizeHintForColumn(column));
        if (header->sectionSize(column) < wanted)
            header->resizeSection(column, wanted);
    }
}

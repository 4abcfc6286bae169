/*
 * Creates and fills the project list that the preview page and window share, and reads, applies
 * and fits column widths. columnWidths and applyColumnWidths form a pair: the first yields one
 * width per column in order, the second takes such a list back.
 */
#include "uploader/forms/UploadLists.h"

#include "components/widgets/ColumnWidths.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QTreeWidget>

QTreeWidget *makePreviewList(const QString &objectName)
{
    auto *list = new QTreeWidget;
    list->setObjectName(objectName);
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHeaderLabels({QStringLiteral("No."), QStringLiteral("Name"), QStringLiteral("Version"),
                           QStringLiteral("Build Date"), QStringLiteral("Author")});
    list->setColumnWidth(0, 40);
    list->setColumnWidth(1, 150);
    list->setColumnWidth(3, 120);
    return list;
}

void fillPreviewList(QTreeWidget *list, const QList<TUploadPreviewRow> &rows)
{
    list->clear();
    for (const TUploadPreviewRow &row : rows)
        list->addTopLevelItem(new QTreeWidgetItem({row.number, row.name, row.version, row.buildDate, row.author}));
    WidenColumnsToContents(list, TColumnFit::HeaderAndCells);
}

void applyColumnWidths(QTreeWidget *list, const QList<int> &widths)
{
    // Stops at the shorter of the two, so a width list of another length leaves the remaining
    // columns as they are.
    for (int i = 0; i < widths.size() && i < list->columnCount(); ++i) {
        if (widths[i] != -1)
            list->setColumnWidth(i, widths[i]);
    }
}

QList<int> columnWidths(const QTreeWidget *list)
{
    QList<int> widths;
    for (int i = 0; i < list->columnCount(); ++i)
        widths << list->columnWidth(i);
    return widths;
}

void FitListViewColumn(QTreeWidget *list, int column)
{
    int others = 0;
    // With five columns, the first four 400 pixels wide together, and a viewport of 500, fitting
    // column 4 gives it 100.
    for (int i = 0; i < list->columnCount() - 1; ++i) {
        if (i != column)
            others += list->columnWidth(i);
    }
    list->setColumnWidth(column, qMax(40, list->viewport()->width() - others));
}

void showProgress(QProgressBar *bar, int position, int total)
{
    // A total of 0 becomes 1, because a bar whose minimum and maximum are both 0 shows an endless
    // busy animation.
    bar->setMaximum(qMax(1, total));
    bar->setValue(qBound(0, position, qMax(1, total)));
}

#include "Common/forms/IncrementalListView.h"

#include <QHeaderView>

namespace {

const QStringList kFullHeadings = {
    QStringLiteral("No."),       QStringLiteral("Description"), QStringLiteral("Current Value"),
    QStringLiteral("Preview"),   QStringLiteral("Increment"),   QStringLiteral("Min"),
    QStringLiteral("Max"),       QStringLiteral("Format"),      QStringLiteral("Increment at End"),
};
constexpr int kShortHeadingCount = 4; // No., Description, Current Value, Preview

const QString kYes = QStringLiteral("YES");
constexpr int kColumnPadding = 16; // room between a column's widest text and the next

} // namespace

TIncrementalListView::TIncrementalListView(bool full, QWidget *parent) : QTreeWidget(parent), m_full(full)
{
    QStringList headings = full ? kFullHeadings : kFullHeadings.mid(0, kShortHeadingCount);
    headings << QString(); // the limit flag
    setHeaderLabels(headings);
    setColumnHidden(limitColumn(), true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    fitColumns();
}

void TIncrementalListView::SetItems(const TIncrementalItems &items)
{
    clear();
    QList<QTreeWidgetItem *> rows;
    rows.reserve(items.size());
    for (const TIncrementalItem &item : items) {
        QStringList texts = QStringList{item.Caption} + item.SubItems;
        texts.resize(columnCount());
        rows << new QTreeWidgetItem(texts);
    }
    addTopLevelItems(rows);
    markLimits();
    fitColumns();
}

void TIncrementalListView::markLimits()
{
    QList<int> columns{1 + icCurrent};
    if (m_full)
        columns << 1 + icMax;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = topLevelItem(row);
        const QColor colour = LimitReached(row) ? QColor(Qt::red) : QColor(Qt::black);
        for (int column : std::as_const(columns)) {
            QFont bold = item->font(column);
            bold.setBold(true);
            item->setFont(column, bold);
            item->setForeground(column, colour);
        }
    }
}

int TIncrementalListView::fittedWidth(int column) const
{
    return qMax(header()->sectionSizeHint(column), sizeHintForColumn(column)) + kColumnPadding;
}

void TIncrementalListView::fitColumns()
{
    header()->setStretchLastSection(false);
    m_fittedWidth = 0;
    for (int column = 0; column < limitColumn(); ++column) {
        setColumnWidth(column, fittedWidth(column));
        m_fittedWidth += columnWidth(column);
    }
    stretchWhenRoomy();
}

void TIncrementalListView::stretchWhenRoomy()
{
    // A stretched last column would be squeezed below its text once the
    // columns are wider than the list: then the list scrolls instead.
    const bool roomy = m_fittedWidth <= viewport()->width();
    if (roomy == header()->stretchLastSection())
        return;
    header()->setStretchLastSection(roomy);
    if (!roomy)
        setColumnWidth(limitColumn() - 1, fittedWidth(limitColumn() - 1));
}

void TIncrementalListView::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    stretchWhenRoomy();
}

TIncrementalItems TIncrementalListView::Items() const
{
    TIncrementalItems items;
    items.reserve(topLevelItemCount());
    for (int row = 0; row < topLevelItemCount(); ++row) {
        const QTreeWidgetItem *shown = topLevelItem(row);
        TIncrementalItem item{shown->text(0), {}};
        for (int column = 1; column < columnCount(); ++column)
            item.SubItems << shown->text(column);
        items << item;
    }
    return items;
}

bool TIncrementalListView::LimitReached(int row) const
{
    const QTreeWidgetItem *shown = topLevelItem(row);
    return shown && shown->text(limitColumn()) == kYes;
}

void TIncrementalListView::ReadFromRegistry(const platform::TRegIniFile &registry, bool viewAsHex)
{
    TIncrementalItems items;
    ::ReadFromRegistry(registry, items, viewAsHex, m_full);
    SetItems(items);
}

bool TIncrementalListView::ReadFromDatabase(TADOConnection &connection, bool viewAsHex)
{
    TIncrementalItems items;
    const bool read = ::ReadFromDatabase(connection, items, viewAsHex, m_full);
    SetItems(items);
    return read;
}

bool TIncrementalListView::SaveToRegistry(platform::TRegIniFile &registry)
{
    if (!m_full)
        return false;
    TIncrementalItems items = Items();
    const bool saved = ::SaveToRegistry(registry, items);
    showCaptions(items);
    return saved;
}

bool TIncrementalListView::SaveToDatabase(TADOConnection &connection)
{
    if (!m_full)
        return false;
    TIncrementalItems items = Items();
    const bool saved = ::SaveToDatabase(connection, items);
    showCaptions(items);
    return saved;
}

void TIncrementalListView::showCaptions(const TIncrementalItems &items)
{
    for (int row = 0; row < items.size() && row < topLevelItemCount(); ++row)
        topLevelItem(row)->setText(0, items[row].Caption);
}

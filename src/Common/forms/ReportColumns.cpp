#include "Common/forms/ReportColumns.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Where the text after a line's last tab starts, with tab stops every
// distance; -1 when a cell ends closer than one average character to the
// stop after it, so that columns never touch.
qreal valueColumn(const QString &line, const QFontMetricsF &metrics, qreal distance)
{
    const QStringList cells = line.split(u'\t');
    qreal x = 0;
    for (qsizetype i = 0; i + 1 < cells.size(); ++i) {
        const qreal end = x + metrics.horizontalAdvance(cells[i]);
        x = (std::floor(end / distance) + 1) * distance;
        if (!cells[i].isEmpty() && x - end < metrics.averageCharWidth())
            return -1;
    }
    return x;
}

// A row of a report document: its label (the text before the last run of
// tabs), the tabs of that run and how wide the label is drawn.
struct ReportRow {
    QTextBlock block;
    qsizetype tabs = 0;
    qreal labelWidth = 0;
};

std::optional<ReportRow> reportRow(const QTextBlock &block, const QFont &documentFont)
{
    const QString text = block.text();
    qsizetype end = text.lastIndexOf(u'\t');
    if (end < 0)
        return std::nullopt;
    qsizetype start = end;
    while (start > 0 && text.at(start - 1) == u'\t')
        --start;
    // A label with tabs of its own is a row of cells, laid out as it comes.
    if (text.left(start).contains(u'\t'))
        return std::nullopt;
    QFont font = documentFont;
    if (auto it = block.begin(); !it.atEnd())
        font = it.fragment().charFormat().font().resolve(documentFont);
    return ReportRow{block, end - start + 1, QFontMetricsF(font).horizontalAdvance(text.left(start))};
}

// Each row's last tab goes to one column, a character's room right of the
// table's widest label; the tabs before it stay just after the label.
void lineUpTable(const QList<ReportRow> &rows, qreal room)
{
    qreal column = 0;
    for (const ReportRow &row : rows)
        column = std::max(column, row.labelWidth + room);
    for (const ReportRow &row : rows) {
        QList<QTextOption::Tab> stops;
        for (qsizetype i = 1; i < row.tabs; ++i)
            stops << QTextOption::Tab(row.labelWidth + qreal(i) / 8, QTextOption::LeftTab);
        stops << QTextOption::Tab(column, QTextOption::LeftTab);
        QTextBlockFormat format = row.block.blockFormat();
        format.setTabPositions(stops);
        QTextCursor(row.block).setBlockFormat(format);
    }
}

} // namespace

qreal ReportTabStops(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal average = metrics.averageCharWidth();
    QList<QStringList> tables;
    bool inTable = false;
    for (const QString &line : text.split(u'\n')) {
        const bool row = line.contains(u'\t');
        if (row && !inTable)
            tables.append(QStringList());
        if (row)
            tables.last() << line;
        inTable = row;
    }
    const auto rowsOutOfLine = [&](qreal distance) {
        qsizetype out = 0;
        for (const QStringList &rows : tables) {
            const qreal first = valueColumn(rows.first(), metrics, distance);
            for (const QString &row : rows) {
                const qreal column = valueColumn(row, metrics, distance);
                out += column < 0 || column != first ? 1 : 0;
            }
        }
        return out;
    };
    qreal best = 8 * average;
    qsizetype fewest = rowsOutOfLine(best);
    for (qreal distance = std::ceil(6 * average); distance <= 16 * average && fewest > 0; ++distance) {
        if (const qsizetype out = rowsOutOfLine(distance); out < fewest) {
            fewest = out;
            best = distance;
        }
    }
    return best;
}

void LineUpReportColumns(QTextDocument &document)
{
    // Rows one after the other are a table; any other line ends it.
    const QFont font = document.defaultFont();
    const qreal room = QFontMetricsF(font).averageCharWidth();
    QList<ReportRow> table;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (const std::optional<ReportRow> row = reportRow(block, font)) {
            table << *row;
            continue;
        }
        lineUpTable(table, room);
        table.clear();
    }
    lineUpTable(table, room);
}

void UseReportTabStops(QLabel &label, qreal distance)
{
    if (auto *document = label.findChild<QTextDocument *>()) {
        QTextOption option = document->defaultTextOption();
        option.setTabStopDistance(distance);
        document->setDefaultTextOption(option);
        label.updateGeometry();
    }
}

void LineUpReportColumns(QLabel &label)
{
    label.setTextFormat(Qt::PlainText);
    label.setTextInteractionFlags(Qt::TextSelectableByMouse);
    UseReportTabStops(label, ReportTabStops(label.text(), label.font()));
}

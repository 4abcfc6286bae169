#include "Common/forms/ReportColumns.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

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
    // Measured in the font the rows are drawn in: a run's own size over the
    // document's family.
    QFont font = document.defaultFont();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (auto it = block.begin(); !it.atEnd()) {
            font = it.fragment().charFormat().font().resolve(font);
            break;
        }
    QTextOption option = document.defaultTextOption();
    option.setTabStopDistance(ReportTabStops(document.toPlainText(), font));
    document.setDefaultTextOption(option);
}

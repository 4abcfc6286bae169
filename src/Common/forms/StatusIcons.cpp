/*
 * Paints the 16 by 16 status pictures at run time instead of loading them: a filled, rounded sheet
 * for found and missing, and two rings for chained. A new picture is drawn on each call.
 */
#include "Common/forms/StatusIcons.h"

#include "Common/project/ProjectRows.h"

#include <QPainter>
#include <QPixmap>

namespace StatusIcons {

namespace {

QIcon drawn(const QColor &colour, bool link)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(150), 1));
    painter.setBrush(colour);
    if (link) {
        // Replaces the fill and thin outline set above; the unfilled rings overlap between x 6.5
        // and 9.5 and so look like chain links.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colour, 2));
        painter.drawEllipse(QRectF(1.5, 4.5, 8, 7));
        painter.drawEllipse(QRectF(6.5, 4.5, 8, 7));
    } else {
        painter.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 2, 2);
    }
    return QIcon(pixmap);
}

} // namespace

QIcon Icon(int status)
{
    switch (status) {
    case ProjectRows::StatusFound:
        return drawn(QColor(40, 160, 60), false);
    case ProjectRows::StatusMissing:
        return drawn(QColor(200, 40, 40), false);
    case ProjectRows::StatusChained:
        return drawn(QColor(200, 40, 40), true);
    default:
        return {};
    }
}

} // namespace StatusIcons

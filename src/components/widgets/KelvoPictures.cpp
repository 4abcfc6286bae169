#include "components/widgets/KelvoPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <array>
#include <functional>

namespace {

using Symbol = std::function<void(QPainter &, const QRectF &, const QColor &)>;

QPen thickPen(const QColor &colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A raised open hand: palm, four fingers and the thumb.
void drawHand(QPainter &p, const QRectF &r, const QColor &c)
{
    const qreal u = r.height() / 10;
    const qreal left = r.center().x() - 2.6 * u;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const std::array<qreal, 4> lengths = {4.2, 5.0, 4.8, 4.0};
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(left + i * 1.3 * u, r.top() + (5.0 - lengths[i]) * u + u, 1.1 * u, lengths[i] * u + u),
                          0.55 * u, 0.55 * u);
    p.drawRoundedRect(QRectF(left, r.top() + 5 * u, 5 * u, 4.5 * u), 1.2 * u, 1.2 * u);
    p.save();
    p.translate(left - 0.2 * u, r.top() + 6.5 * u);
    p.rotate(-40);
    p.drawRoundedRect(QRectF(-0.55 * u, -3.2 * u, 1.1 * u, 3.6 * u), 0.55 * u, 0.55 * u);
    p.restore();
}

// A plug on its cable.
void drawConnector(QPainter &p, const QRectF &r, const QColor &c)
{
    const qreal u = r.height() / 10;
    const qreal cx = r.center().x();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRectF(cx - 1.6 * u, r.top() + 0.5 * u, 0.8 * u, 2.5 * u));
    p.drawRect(QRectF(cx + 0.8 * u, r.top() + 0.5 * u, 0.8 * u, 2.5 * u));
    p.drawRoundedRect(QRectF(cx - 2.8 * u, r.top() + 3 * u, 5.6 * u, 3.5 * u), 0.6 * u, 0.6 * u);
    p.setPen(thickPen(c, 1.1 * u));
    p.setBrush(Qt::NoBrush);
    QPainterPath cable(QPointF(cx, r.top() + 6.5 * u));
    cable.cubicTo(QPointF(cx, r.top() + 9 * u), QPointF(cx + 4 * u, r.top() + 8 * u), QPointF(cx + 5 * u, r.bottom()));
    p.drawPath(cable);
}

// A play arrow in a ring.
void drawPlay(QPainter &p, const QRectF &r, const QColor &c)
{
    const qreal u = r.height() / 10;
    const QPointF centre = r.center();
    p.setPen(thickPen(c, 0.8 * u));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 4.4 * u, 4.4 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const QPointF arrow[3] = {centre + QPointF(-1.6 * u, -2.6 * u), centre + QPointF(-1.6 * u, 2.6 * u),
                              centre + QPointF(2.8 * u, 0)};
    p.drawPolygon(arrow, 3);
}

void drawTick(QPainter &p, const QRectF &r, const QColor &c)
{
    const qreal u = r.height() / 10;
    const QPointF o = r.center();
    p.setPen(thickPen(c, 1.6 * u));
    const QPointF tick[3] = {o + QPointF(-3.8 * u, 0), o + QPointF(-1.2 * u, 3 * u), o + QPointF(4 * u, -3.6 * u)};
    p.drawPolyline(tick, 3);
}

void drawCross(QPainter &p, const QRectF &r, const QColor &c)
{
    const qreal u = r.height() / 10;
    const QPointF o = r.center();
    p.setPen(thickPen(c, 1.6 * u));
    p.drawLine(o + QPointF(-3.4 * u, -3.4 * u), o + QPointF(3.4 * u, 3.4 * u));
    p.drawLine(o + QPointF(3.4 * u, -3.4 * u), o + QPointF(-3.4 * u, 3.4 * u));
}

// A programmer with its display, at the given place.
void drawProgrammerBox(QPainter &p, const QRectF &box, const QColor &c)
{
    p.setPen(thickPen(c, box.height() / 10));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, box.height() / 8, box.height() / 8);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRectF(box.left() + box.width() * 0.2, box.top() + box.height() * 0.25, box.width() * 0.6,
                      box.height() * 0.25));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(box.left() + box.width() * (0.3 + 0.2 * i), box.top() + box.height() * 0.72),
                      box.height() / 12, box.height() / 12);
}

// A programmer behind a warning sign.
void drawProgrammerError(QPainter &p, const QRectF &r, const QColor &c)
{
    const qreal u = r.height() / 10;
    const QPointF o = r.center();
    drawProgrammerBox(p, QRectF(o.x() - 5 * u, r.top() + 1.5 * u, 6.5 * u, 5 * u), c);
    const QPointF sign[3] = {o + QPointF(3 * u, -1 * u), o + QPointF(6.2 * u, 4.6 * u), o + QPointF(-0.2 * u, 4.6 * u)};
    p.setPen(thickPen(c, 0.5 * u));
    p.setBrush(c);
    p.drawPolygon(sign, 3);
    p.setPen(thickPen(p.background().color(), 0.6 * u));
    p.drawLine(o + QPointF(3 * u, 1 * u), o + QPointF(3 * u, 2.6 * u));
    p.drawPoint(o + QPointF(3 * u, 3.6 * u));
}

// A PC and a programmer with a broken link between them.
void drawBrokenLink(QPainter &p, const QRectF &r, const QColor &c)
{
    const qreal u = r.height() / 10;
    const qreal cx = r.center().x();
    const qreal top = r.top() + 2 * u;
    p.setPen(thickPen(c, 0.6 * u));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(cx - 8 * u, top, 5 * u, 4 * u));
    p.drawLine(QPointF(cx - 5.5 * u, top + 4 * u), QPointF(cx - 5.5 * u, top + 5.2 * u));
    p.drawLine(QPointF(cx - 7 * u, top + 5.4 * u), QPointF(cx - 4 * u, top + 5.4 * u));
    drawProgrammerBox(p, QRectF(cx + 3 * u, top + 0.4 * u, 5 * u, 3.6 * u), c);
    // Torn cable ends either side of the gap, and a cross beneath it.
    p.setPen(thickPen(c, 0.6 * u));
    const qreal y = top + 2.2 * u;
    p.drawLine(QPointF(cx - 2.4 * u, y), QPointF(cx - 1.2 * u, y));
    p.drawLine(QPointF(cx - 1.2 * u, y), QPointF(cx - 0.6 * u, y - 1 * u));
    p.drawLine(QPointF(cx + 1.2 * u, y), QPointF(cx + 2.4 * u, y));
    p.drawLine(QPointF(cx + 1.2 * u, y), QPointF(cx + 0.6 * u, y + 1 * u));
    p.setPen(thickPen(c, 0.7 * u));
    p.drawLine(QPointF(cx - 1.1 * u, top + 4.4 * u), QPointF(cx + 1.1 * u, top + 6.6 * u));
    p.drawLine(QPointF(cx + 1.1 * u, top + 4.4 * u), QPointF(cx - 1.1 * u, top + 6.6 * u));
}

// A raised hand beside a database cylinder.
void drawDatabaseWait(QPainter &p, const QRectF &r, const QColor &c)
{
    const qreal u = r.height() / 10;
    drawHand(p, QRectF(r.left(), r.top(), r.width() * 0.6, r.height()), c);
    const QRectF drum(r.center().x() + 1.6 * u, r.top() + 2 * u, 4.4 * u, 6.5 * u);
    p.setPen(thickPen(c, 0.5 * u));
    p.setBrush(Qt::NoBrush);
    const qreal rim = 1.2 * u;
    p.drawEllipse(QRectF(drum.left(), drum.top(), drum.width(), rim * 2));
    for (int i = 1; i <= 2; ++i)
        p.drawArc(QRectF(drum.left(), drum.top() + i * 2.2 * u, drum.width(), rim * 2), 180 * 16, 180 * 16);
    p.drawLine(drum.topLeft() + QPointF(0, rim), QPointF(drum.left(), drum.top() + 4.4 * u + rim));
    p.drawLine(drum.topRight() + QPointF(0, rim), QPointF(drum.right(), drum.top() + 4.4 * u + rim));
}

// Bars of a barcode crossed by the scanner's line.
void drawBarcode(QPainter &p, const QRectF &r, const QColor &c)
{
    const qreal u = r.height() / 10;
    const std::array<int, 15> widths = {2, 1, 1, 3, 1, 2, 1, 1, 2, 3, 1, 1, 2, 1, 2};
    qreal x = r.center().x() - 6 * u;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (size_t i = 0; i < widths.size(); ++i) {
        const qreal w = widths[i] * 0.3 * u;
        if (i % 2 == 0)
            p.drawRect(QRectF(x, r.top() + 1 * u, w, 8 * u));
        x += w + 0.25 * u;
    }
    p.setPen(thickPen(QColor(0xE5, 0x39, 0x35), 0.5 * u));
    p.drawLine(QPointF(r.center().x() - 7 * u, r.center().y()), QPointF(r.center().x() + 7 * u, r.center().y()));
}

struct StatePicture {
    QColor colour;
    const char *caption;
    Symbol symbol;
};

const std::array<StatePicture, 9> &statePictures()
{
    static const std::array<StatePicture, 9> pictures = {{
        {QColor(0xC7, 0x7C, 0x02), "WAIT", drawHand},
        {QColor(0x15, 0x65, 0xC0), "CONNECT", drawConnector},
        {QColor(0x00, 0x69, 0x5C), "AUTO PROGRAM", drawPlay},
        {QColor(0x2E, 0x7D, 0x32), "PASS", drawTick},
        {QColor(0xD8, 0x4A, 0x05), "PROGRAMMER\nERROR", drawProgrammerError},
        {QColor(0xC6, 0x28, 0x28), "FAIL", drawCross},
        {QColor(0x6A, 0x1B, 0x9A), "COMMS ERROR", drawBrokenLink},
        {QColor(0x8D, 0x5B, 0x2B), "WAITING FOR\nDATABASE", drawDatabaseWait},
        {QColor(0x37, 0x47, 0x4F), "NOW SCANNING\nBARCODE", drawBarcode},
    }};
    return pictures;
}

// The caption's font, as large as fits the area with every line.
QFont captionFont(const QString &caption, const QSizeF &area)
{
    const QStringList lines = caption.split(u'\n');
    QFont font;
    font.setBold(true);
    for (int pixels = 24; pixels > 8; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetricsF metrics(font);
        bool fits = metrics.height() * lines.size() <= area.height();
        for (const QString &line : lines)
            fits = fits && metrics.horizontalAdvance(line) <= area.width();
        if (fits)
            break;
    }
    return font;
}

} // namespace

QPixmap KelvoPicture(int index, TKelvoPictureSize size)
{
    if (index < 0 || index >= kKelvoPictureCount)
        return {};
    const int scale = size == TKelvoPictureSize::Large ? 2 : 1;
    QPixmap picture(kKelvoPictureWidth * scale, kKelvoPictureHeight * scale);
    const StatePicture &state = statePictures().at(index / 2);
    // The first phase is white on the state's colour, the second the reverse.
    const bool firstPhase = index % 2 == 0;
    const QColor back = firstPhase ? state.colour : QColor(Qt::white);
    const QColor fore = firstPhase ? QColor(Qt::white) : state.colour;
    picture.fill(back);

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.setBackground(back);
    const QRectF canvas(0, 0, kKelvoPictureWidth, kKelvoPictureHeight);
    if (!firstPhase) {
        painter.setPen(thickPen(state.colour, 6));
        painter.drawRect(canvas.adjusted(3, 3, -3, -3));
    }
    state.symbol(painter, QRectF(12, 10, kKelvoPictureWidth - 24, 80), fore);
    const QString caption = QString::fromLatin1(state.caption);
    const QRectF captionArea(10, 92, kKelvoPictureWidth - 20, 42);
    painter.setFont(captionFont(caption, captionArea.size()));
    painter.setPen(fore);
    painter.drawText(captionArea, Qt::AlignCenter, caption);
    return picture;
}

QIcon KelvoButtonGlyph(int glyph, bool large)
{
    const int side = large ? 24 : 16;
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal u = side / 16.0;
    p.setPen(Qt::NoPen);
    switch (glyph) {
    case 0: { // connect: a green start arrow
        p.setBrush(QColor(0x2E, 0x7D, 0x32));
        const QPointF arrow[3] = {{4 * u, 2 * u}, {4 * u, 14 * u}, {13 * u, 8 * u}};
        p.drawPolygon(arrow, 3);
        break;
    }
    case 1: // abort: a red stop square
        p.setBrush(QColor(0xC6, 0x28, 0x28));
        p.drawRoundedRect(QRectF(3 * u, 3 * u, 10 * u, 10 * u), 1.5 * u, 1.5 * u);
        break;
    case 2: { // disconnect: an eject mark
        p.setBrush(QColor(0x15, 0x65, 0xC0));
        const QPointF roof[3] = {{2.5 * u, 9 * u}, {13.5 * u, 9 * u}, {8 * u, 2.5 * u}};
        p.drawPolygon(roof, 3);
        p.drawRect(QRectF(2.5 * u, 11 * u, 11 * u, 2.5 * u));
        break;
    }
    default:
        return {};
    }
    return QIcon(picture);
}

QIcon KelvoRowIcon(int index)
{
    if (index != 0 && index != 1)
        return {};
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const bool pass = index == 0;
    p.setPen(Qt::NoPen);
    p.setBrush(pass ? QColor(0x2E, 0x7D, 0x32) : QColor(0xC6, 0x28, 0x28));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(thickPen(Qt::white, 2));
    if (pass) {
        const QPointF tick[3] = {{4.5, 8}, {7, 10.5}, {11.5, 5.5}};
        p.drawPolyline(tick, 3);
    } else {
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
    }
    return QIcon(picture);
}

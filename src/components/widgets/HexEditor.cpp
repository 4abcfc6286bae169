#include "components/widgets/HexEditor.h"

#include "platform/Ansi.h"
#include "platform/SaveFile.h"

#include <QFontDatabase>
#include <QIODevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Characters between the offset and the bytes, and between bytes and text.
constexpr int OffsetGap = 2;
constexpr int TextGap = 1;
constexpr int MinOffsetDigits = 8;

// The ANSI column shows a byte as its character, or "." where that is no
// printable character; 0xFF, an erased byte, is none.
QChar ansiCharacter(char byte)
{
    if (byte == char(0xFF))
        return QChar(u'.');
    const QString text = platform::ansiToString(&byte, 1);
    const QChar c = text.isEmpty() ? QChar() : text.at(0);
    return c.isPrint() ? c : QChar(u'.');
}

} // namespace

THexEditor::THexEditor(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    updateScrollBars();
}

void THexEditor::LoadFromBuffer(const QByteArray &bytes)
{
    m_data = bytes;
    m_cursor = 0;
    m_anchor = 0;
    m_lowNibble = false;
    m_changed.clear();
    m_modified = false;
    verticalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

bool THexEditor::LoadFromStream(QIODevice &stream, QString &error)
{
    if (!stream.isReadable()) {
        error = tr("The data cannot be read.");
        return false;
    }
    const QByteArray bytes = stream.readAll();
    if (stream.atEnd() || stream.isSequential()) {
        LoadFromBuffer(bytes);
        return true;
    }
    error = stream.errorString();
    return false;
}

void THexEditor::SetByteAt(qint64 position, quint8 value)
{
    if (position < 0 || position >= m_data.size())
        return;
    m_data[position] = char(value);
    m_changed.insert(position);
    m_modified = true;
    viewport()->update();
}

void THexEditor::ClearChangedOffsets()
{
    m_changed.clear();
    viewport()->update();
}

bool THexEditor::typeDigit(const QString &text)
{
    bool ok = false;
    const int digit = text.size() == 1 ? text.toInt(&ok, 16) : -1;
    if (!ok || m_cursor >= m_data.size())
        return false;
    const quint8 old = ByteAt(m_cursor);
    const quint8 value = m_lowNibble ? quint8((old & 0xF0) | digit) : quint8((digit << 4) | (old & 0x0F));
    SetByteAt(m_cursor, value);
    emit OnChange(m_cursor);
    if (m_lowNibble && m_cursor + 1 < m_data.size()) {
        m_lowNibble = false;
        moveCursor(m_cursor + 1, false);
    } else {
        m_lowNibble = !m_lowNibble;
    }
    return true;
}

bool THexEditor::SaveToFile(const QString &path, QString &error) const
{
    return platform::saveWholeFile(path, m_data, error);
}

void THexEditor::SetDisplayOffsetValue(qint64 offset)
{
    m_displayOffset = offset;
    updateScrollBars();
    viewport()->update();
}

qint64 THexEditor::GetSelStart() const
{
    return std::min(m_cursor, m_anchor);
}

qint64 THexEditor::GetSelCount() const
{
    return m_data.isEmpty() ? 0 : std::abs(m_cursor - m_anchor) + 1;
}

void THexEditor::SetSelStart(qint64 position)
{
    moveCursor(position, false);
}

qint64 THexEditor::LineCount() const
{
    return (m_data.size() + BytesPerLine - 1) / BytesPerLine;
}

QString THexEditor::LineText(qint64 line) const
{
    const qint64 first = line * BytesPerLine;
    if (line < 0 || first >= m_data.size())
        return {};
    const int count = int(std::min<qint64>(BytesPerLine, m_data.size() - first));
    QString text = QStringLiteral("%1:").arg(m_displayOffset + first, offsetDigits(), 16, QChar(u'0')).toUpper();
    text.resize(lineLength(), u' ');
    for (int i = 0; i < count; ++i) {
        const quint8 byte = quint8(m_data.at(first + i));
        const QString hex = QStringLiteral("%1").arg(byte, 2, 16, QChar(u'0')).toUpper();
        text.replace(hexColumn(i), 2, hex);
        text[ansiColumn(i)] = ansiCharacter(char(byte));
    }
    return text.left(ansiColumn(count - 1) + 1);
}

QSize THexEditor::sizeHint() const
{
    const int frame = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    return {(lineLength() + 1) * charWidth() + frame, 20 * lineHeight() + 2 * frameWidth()};
}

int THexEditor::offsetDigits() const
{
    const quint64 last = quint64(m_displayOffset) + quint64(std::max<qint64>(m_data.size() - 1, 0));
    int digits = 1;
    for (quint64 rest = last >> 4; rest != 0; rest >>= 4)
        ++digits;
    return std::max(digits, MinOffsetDigits);
}

int THexEditor::hexColumn(int byteInLine) const
{
    return offsetDigits() + 1 + OffsetGap + 3 * byteInLine;
}

int THexEditor::ansiColumn(int byteInLine) const
{
    return hexColumn(BytesPerLine) - 1 + TextGap + byteInLine;
}

int THexEditor::lineLength() const
{
    return ansiColumn(BytesPerLine);
}

int THexEditor::charWidth() const
{
    int widest = 1;
    for (const char c : QByteArrayView("0123456789ABCDEFW"))
        widest = std::max(widest, fontMetrics().horizontalAdvance(QLatin1Char(c)));
    return widest;
}

int THexEditor::lineHeight() const
{
    return std::max(1, fontMetrics().height());
}

int THexEditor::visibleLines() const
{
    return std::max(1, viewport()->height() / lineHeight());
}

qint64 THexEditor::positionAt(const QPoint &point) const
{
    const int column = (point.x() + horizontalScrollBar()->value()) / charWidth();
    int byteInLine = -1;
    if (column >= hexColumn(0) && column < hexColumn(BytesPerLine))
        byteInLine = std::min((column - hexColumn(0)) / 3, BytesPerLine - 1);
    else if (column >= ansiColumn(0) && column < ansiColumn(BytesPerLine))
        byteInLine = column - ansiColumn(0);
    if (byteInLine < 0 || point.y() < 0)
        return -1;
    const qint64 line = verticalScrollBar()->value() + point.y() / lineHeight();
    const qint64 position = line * BytesPerLine + byteInLine;
    return position < m_data.size() ? position : -1;
}

void THexEditor::moveCursor(qint64 position, bool extend)
{
    if (m_data.isEmpty())
        return;
    position = std::clamp<qint64>(position, 0, m_data.size() - 1);
    m_lowNibble = false;
    const bool moved = position != m_cursor;
    m_cursor = position;
    if (!extend)
        m_anchor = position;
    scrollToCursor();
    viewport()->update();
    if (moved || !extend)
        emit OnSelectCell(m_cursor);
}

void THexEditor::scrollToCursor()
{
    const qint64 line = m_cursor / BytesPerLine;
    QScrollBar *bar = verticalScrollBar();
    if (line < bar->value())
        bar->setValue(int(line));
    else if (line >= bar->value() + visibleLines())
        bar->setValue(int(line - visibleLines() + 1));
}

void THexEditor::updateScrollBars()
{
    const qint64 hiddenLines = std::max<qint64>(0, LineCount() - visibleLines());
    verticalScrollBar()->setRange(0, int(std::min<qint64>(hiddenLines, INT_MAX)));
    verticalScrollBar()->setPageStep(visibleLines());
    const int width = (lineLength() + 1) * charWidth();
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void THexEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QPalette &colours = palette();
    painter.fillRect(viewport()->rect(), colours.base());
    const int w = charWidth();
    const int h = lineHeight();
    const int ascent = fontMetrics().ascent();
    const int left = -horizontalScrollBar()->value();
    // Every character in its own cell, so the columns line up also when the
    // font is not of fixed pitch.
    const auto drawCells = [&](int y, int column, QStringView text) {
        for (qsizetype i = 0; i < text.size(); ++i)
            painter.drawText(left + (column + int(i)) * w, y + ascent, text.mid(i, 1).toString());
    };
    const qint64 firstLine = verticalScrollBar()->value();
    const qint64 selFirst = GetSelStart();
    const qint64 selLast = selFirst + GetSelCount() - 1;
    const QBrush &mark = hasFocus() ? colours.highlight() : colours.mid();
    for (qint64 line = firstLine; line < LineCount() && (line - firstLine) * h < viewport()->height(); ++line) {
        const int y = int(line - firstLine) * h;
        const QString text = LineText(line);
        painter.setPen(colours.color(QPalette::Text));
        drawCells(y, 0, QStringView(text).left(offsetDigits() + 1));
        for (int i = 0; i < BytesPerLine; ++i) {
            const qint64 position = line * BytesPerLine + i;
            if (position >= m_data.size())
                break;
            const bool selected = position >= selFirst && position <= selLast;
            if (selected) {
                painter.fillRect(QRect(left + hexColumn(i) * w, y, 2 * w, h), mark);
                painter.fillRect(QRect(left + ansiColumn(i) * w, y, w, h), mark);
            }
            const bool changed = m_changed.contains(position);
            painter.setPen(selected  ? colours.color(QPalette::HighlightedText)
                           : changed ? QColor(Qt::red)
                                     : colours.color(QPalette::Text));
            drawCells(y, hexColumn(i), QStringView(text).mid(hexColumn(i), 2));
            drawCells(y, ansiColumn(i), QStringView(text).mid(ansiColumn(i), 1));
        }
    }
}

void THexEditor::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void THexEditor::keyPressEvent(QKeyEvent *event)
{
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool wholeData = event->modifiers() & Qt::ControlModifier;
    const qint64 page = qint64(visibleLines()) * BytesPerLine;
    const qint64 lineStart = m_cursor - m_cursor % BytesPerLine;
    qint64 target = 0;
    switch (event->key()) {
    case Qt::Key_Left: target = m_cursor - 1; break;
    case Qt::Key_Right: target = m_cursor + 1; break;
    case Qt::Key_Up: target = m_cursor - BytesPerLine; break;
    case Qt::Key_Down: target = m_cursor + BytesPerLine; break;
    case Qt::Key_PageUp: target = m_cursor - page; break;
    case Qt::Key_PageDown: target = m_cursor + page; break;
    case Qt::Key_Home: target = wholeData ? 0 : lineStart; break;
    case Qt::Key_End: target = wholeData ? m_data.size() - 1 : lineStart + BytesPerLine - 1; break;
    default:
        if (!m_readOnly && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            && typeDigit(event->text())) {
            event->accept();
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // A step up or down past either end stays where it is.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && (target < 0 || target >= m_data.size()))
        target = m_cursor;
    moveCursor(target, extend);
    event->accept();
}

void THexEditor::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const qint64 position = positionAt(event->position().toPoint());
    if (position >= 0)
        moveCursor(position, event->modifiers() & Qt::ShiftModifier);
}

void THexEditor::mouseReleaseEvent(QMouseEvent *event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void THexEditor::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const qint64 position = positionAt(event->position().toPoint());
    if (position >= 0)
        moveCursor(position, true);
}

void THexEditor::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateScrollBars();
        viewport()->update();
    }
}

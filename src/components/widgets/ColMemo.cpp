/*
 * Colours the visible text in passes run by Paint, which text changes, scrolling, selection keys,
 * mouse buttons, resizing and showing set off. A pass joins the lines into m_scanned and collects
 * coloured ranges from hot spots, tabs, rules and the selection as inclusive document positions in
 * m_descrs. resolveRuns flattens the overlaps into m_runs, and applyRuns turns those into layout
 * formats line by line. Only lines whose formats changed are marked for drawing. The mouse
 * handlers find hot spots separately, from the text of the line under the pointer.
 */
#include "components/widgets/ColMemo.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

TColorMemo::TColorMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    // wholeLinesFrom relies on this: without wrapping every line has the same height.
    setLineWrapMode(NoWrap);
    // Moves must arrive with no button held, or the hand cursor would not follow the hot spots.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    connect(this, &QPlainTextEdit::textChanged, this, &TColorMemo::change);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit HScroll(); });
    // Every vertical scroll ends here, once the new top line is set: the keys
    // that move the caret scroll without scrollContentsBy.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &, int dy) {
        // A dy of 0 is a repaint without scrolling. The pass asks for such repaints itself by
        // marking lines dirty, so reacting to them would start further passes.
        if (dy == 0)
            return;
        emit VScroll();
        Paint(false);
    });
}

void TColorMemo::SetColorLimMax(int n)
{
    // A new size replaces every entry; setting the same size again leaves the buffer's contents
    // alone.
    if (n != ColorLimMax())
        m_drawBuffer.assign(size_t(std::max(n, 0)), TKeyDescr());
}

int TColorMemo::CurrentLine() const
{
    return textCursor().blockNumber();
}

void TColorMemo::SetCurrentLine(int line)
{
    const QTextBlock block = document()->findBlockByNumber(std::clamp(line, 0, document()->blockCount() - 1));
    QTextCursor cursor(block);
    setTextCursor(cursor);
}

int TColorMemo::CurrentPosition() const
{
    return textCursor().positionInBlock();
}

void TColorMemo::SetCurrentPosition(int column)
{
    const QTextBlock block = textCursor().block();
    QTextCursor cursor(block);
    // The block length counts the line break, so length - 1 is the column after the last
    // character: in "abc" (length 4) column 9 becomes 3.
    cursor.setPosition(block.position() + std::clamp(column, 0, block.length() - 1));
    setTextCursor(cursor);
}

int TColorMemo::TopLine() const
{
    return firstVisibleBlock().blockNumber();
}

int TColorMemo::LinesVisible() const
{
    if (fontMetrics().height() <= 0 || document()->isEmpty())
        return 0;
    const QTextBlock top = firstVisibleBlock();
    // wholeLinesFrom measures room, not text, so the count is cut to the lines that remain from
    // the top one to the end of the document.
    return std::min(wholeLinesFrom(top), document()->blockCount() - top.blockNumber());
}

int TColorMemo::MaxLinesVisible() const
{
    if (!isVisible())
        return 0;
    const int lineHeight = fontMetrics().lineSpacing();
    return lineHeight > 0 ? viewport()->height() / lineHeight : 0;
}

void TColorMemo::ScrollBy(int /*x*/, int y)
{
    // The scroll bar of a plain text edit counts in lines and holds the value within its range, so
    // scrolling past either end stops there.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + y);
}

int TColorMemo::wholeLinesFrom(const QTextBlock &first) const
{
    // Lines do not wrap and share one font, so every line is as high as the
    // first: lines below it need no layout to be measured.
    const QRectF geometry = blockBoundingGeometry(first).translated(contentOffset());
    if (geometry.height() <= 0 || geometry.bottom() > viewport()->height())
        return 0;
    // The first line is counted by itself, then the whole lines that fit below it. With a viewport
    // 100 high and a first line from 0 to 16 that is 1 + int(84 / 16) = 6; the seventh, cut line
    // is left out.
    return 1 + int((viewport()->height() - geometry.bottom()) / geometry.height());
}

QColor TColorMemo::ToQColor(TColor color) const
{
    if (color == clWindow)
        return palette().color(QPalette::Base);
    if (color == clWindowText)
        return palette().color(QPalette::Text);
    // The lowest byte is red and the third is blue: 0xFF8000 gives red 0, green 128, blue 255.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// ---------------------------------------------------------------------------
// The colouring pass

void TColorMemo::Paint(bool currentLineOnly)
{
    if (!isEnabled() || !isVisible() || (m_rules.Count() == 0 && !HotSpot.Active))
        return;
    m_rules.UpdRules();

    const QTextBlock first = currentLineOnly ? textCursor().block() : firstVisibleBlock();
    if (!first.isValid())
        return;
    QTextBlock scanStart = first;
    int linesAbove = 0;
    if (m_rules.Count() > 0) {
        // Starting above the first line lets a key that begins there and reaches into view be
        // found whole. The lines above are scanned but not coloured, and the walk ends early at
        // the start of the document.
        for (int above = m_rules.GetRule(0).KeyMaxHeight - 1; above > 0 && scanStart.previous().isValid(); --above) {
            scanStart = scanStart.previous();
            ++linesAbove;
        }
    }

    // The lines to colour: those that show whole, one only for the caret's.
    const int whole = currentLineOnly ? std::min(1, wholeLinesFrom(first)) : wholeLinesFrom(first);
    m_painted.clear();
    // After the loop cut is the line following the last whole one, or invalid at the end of the
    // document.
    QTextBlock cut = first;
    for (int i = 0; i < whole && cut.isValid(); ++i, cut = cut.next())
        m_painted.push_back({cut, 0});
    if (!currentLineOnly && cut.isValid() && setBlockFormats(cut, {}))
        document()->markContentsDirty(cut.position(), cut.length()); // a line cut by the bottom edge shows no colour
    if (m_painted.empty())
        return;

    // Positions follow from the first one and the lengths: looking each up
    // walks the document's tree.
    const int fromPos = scanStart.position();
    m_scanned.clear();
    int position = fromPos;
    QTextBlock block = scanStart;
    for (int line = 0;; ++line, block = block.next()) {
        if (line >= linesAbove)
            m_painted[size_t(line - linesAbove)].position = position;
        m_scanned += block.text();
        if (line - linesAbove == int(m_painted.size()) - 1)
            break;
        // Stands in for the line break that block.length() counts. This keeps the text in step
        // with the document: an index in m_scanned plus fromPos is a document position, so index 5
        // with fromPos 40 is 45.
        m_scanned += u'\n';
        position += block.length();
    }

    // The descriptors are kept from pass to pass. index is the next free slot, handed from step to
    // step, and ends as the count resolveRuns reads.
    m_descrs.MarkAllUnused();
    // -1 stands for no range yet; if MinLeft is still negative after the steps below, no runs are
    // made.
    m_pass.MinLeft = m_pass.MaxRight = -1;
    m_pass.DrawBuffer = &m_drawBuffer;
    m_pass.OnDraw = OnDraw;
    int index = calcHotSpots(0, m_scanned, fromPos);
    if (!tabChangesFocus())
        index = calcTabs(index, m_scanned, fromPos);
    const QTextCursor caret = textCursor();
    if (RedrawAlways)
        addRange(index, caret.block().position(), caret.position(), clWindowText, 0);
    for (int i = 0; i < m_rules.Count(); ++i) {
        TColorRule &rule = m_rules.GetRule(i);
        if (rule.Enabled)
            index = rule.CalcColors(index, m_scanned, fromPos, m_descrs, m_pass);
    }
    // Taken before the selection is added: the selection only takes colour away, so it need not
    // reach left of the first coloured position.
    const int low = std::max(m_pass.MinLeft, fromPos);
    // Range ends are inclusive, hence the - 1 here and on the selection's end: a selection from 10
    // to 15 covers 10 to 14. An empty scan gives an end before fromPos, so nothing is resolved.
    const int scanEnd = fromPos + int(m_scanned.size()) - 1;
    if (caret.hasSelection())
        addRange(index, std::max(caret.selectionStart(), low), std::min(caret.selectionEnd() - 1, scanEnd), 0,
                 kSelection);
    const int high = std::min(m_pass.MaxRight, scanEnd);

    m_runs.clear();
    if (m_pass.MinLeft >= 0 && high >= low)
        resolveRuns(index, low, high);
    size_t firstRun = 0;
    // Changed lines side by side are marked for drawing at once.
    int dirtyFrom = 0;
    int dirtyEnd = -1;
    // Runs even when there are no runs, since that is how lines lose the formats of an earlier
    // pass.
    for (const Line &line : m_painted) {
        if (!applyRuns(line, firstRun))
            continue;
        // A line's end counts its line break and so equals the next line's position: lines at 0
        // (length 6) and 6 (length 4) are marked together as 0 to 10.
        if (line.position != dirtyEnd) {
            if (dirtyEnd >= 0)
                document()->markContentsDirty(dirtyFrom, dirtyEnd - dirtyFrom);
            dirtyFrom = line.position;
        }
        dirtyEnd = line.position + line.block.length();
    }
    if (dirtyEnd >= 0)
        document()->markContentsDirty(dirtyFrom, dirtyEnd - dirtyFrom);
    m_lastPassLines = int(m_painted.size());
    ++m_passCount;
}

void TColorMemo::addRange(int &index, int left, int right, TColor color, quint8 zOrder)
{
    // An empty range takes no slot. Hot-spot markers side by side at 7 and 8 give the text range 8
    // to 7, which is dropped here.
    if (right < left)
        return;
    TKeyDescr &descr = m_descrs.Slot(index);
    descr.Left = left;
    descr.Right = right;
    descr.KeyColor = color;
    descr.ZOrder = zOrder;
    descr.DrawKey = false;
    m_pass.Widen(descr);
    ++index;
}

int TColorMemo::calcHotSpots(int index, QStringView scanned, int fromPos)
{
    if (!HotSpot.Active || HotSpot.BeginChar.isNull())
        return index;
    qsizetype position = 0;
    while (position <= scanned.size()) {
        const qsizetype begin = scanned.indexOf(HotSpot.BeginChar, position);
        if (begin < 0)
            break;
        // Searching from begin + 1 allows both markers to be the same character, and going on
        // after end keeps a closing marker from opening the next hot spot. With { and } as
        // markers, "a{bc}" gives markers at 1 and 4 and text from 2 to 3.
        const qsizetype end = scanned.indexOf(HotSpot.EndChar, begin + 1);
        if (end < 0)
            break; // an unterminated hot spot shows no colour
        addRange(index, fromPos + int(begin), fromPos + int(begin), HotSpot.MarkerColor, kHotSpotMarker);
        addRange(index, fromPos + int(begin) + 1, fromPos + int(end) - 1, HotSpot.Color, kHotSpotText);
        addRange(index, fromPos + int(end), fromPos + int(end), HotSpot.MarkerColor, kHotSpotMarker);
        position = end + 1;
    }
    return index;
}

int TColorMemo::calcTabs(int index, QStringView scanned, int fromPos)
{
    // Tabs have the highest z-order, and applyRuns skips it, so no rule's colour shows on them.
    for (qsizetype at = scanned.indexOf(u'\t'); at >= 0; at = scanned.indexOf(u'\t', at + 1))
        addRange(index, fromPos + int(at), fromPos + int(at), clWindow, kTab);
    return index;
}

void TColorMemo::resolveRuns(int count, int low, int high)
{
    // One cell for each position and a last one that stays unused: it differs from any coloured
    // cell, so the loop below also closes a run that reaches high.
    m_cells.assign(size_t(high - low + 2), Cell());
    for (int i = 0; i < count; ++i) {
        const TKeyDescr &descr = m_descrs[i];
        if (!descr.InUse() || descr.Right < descr.Left)
            continue;
        const int from = std::max(descr.Left, low);
        const int to = std::min(descr.Right, high);
        for (int at = from; at <= to; ++at) {
            Cell &cell = m_cells[size_t(at - low)];
            // With equal z-orders the later range wins, so a later rule covers an earlier one. The
            // equality also lets z-order 0 fill an empty cell.
            if (descr.ZOrder >= cell.zOrder)
                cell = {descr.KeyColor, descr.ZOrder, descr.DrawKey, true};
        }
    }
    // Joins equal neighbours into runs and drops the uncoloured gaps: with low 10, the cells red,
    // red, blue become the runs 10 to 11 and 12 to 12.
    int start = 0;
    for (int at = 1; at < int(m_cells.size()); ++at) {
        if (m_cells[size_t(at)] == m_cells[size_t(start)])
            continue;
        if (m_cells[size_t(at - 1)].used)
            m_runs.push_back({low + start, low + at - 1, m_cells[size_t(start)]});
        start = at;
    }
}

bool TColorMemo::applyRuns(const Line &line, size_t &firstRun)
{
    const int blockStart = line.position;
    const int blockEnd = blockStart + line.block.length() - 1; // the line break is not drawn
    // Runs come in text order: those ending before this line are done with.
    while (firstRun < m_runs.size() && m_runs[firstRun].right < blockStart)
        ++firstRun;
    // firstRun stays where it is, because a run over a line break is needed again by the next
    // line. A run from 3 to 9 gives a line at 0 of length 6 the columns 3 and 4, and the line at 6
    // its first four characters.
    size_t lastRun = firstRun;
    while (lastRun < m_runs.size() && m_runs[lastRun].left < blockEnd)
        ++lastRun;
    QList<QTextLayout::FormatRange> formats;
    formats.reserve(qsizetype(lastRun - firstRun));
    for (size_t i = firstRun; i < lastRun; ++i) {
        const Run &run = m_runs[i];
        // Selection and tab runs have already displaced the other colours in resolveRuns; here
        // they simply get no format.
        if (run.cell.zOrder >= kSelection)
            continue;
        QTextLayout::FormatRange range;
        range.start = std::max(run.left, blockStart) - blockStart;
        range.length = std::min(run.right + 1, blockEnd) - blockStart - range.start;
        range.format = formatOf(run.cell);
        formats.append(range);
    }
    return setBlockFormats(line.block, formats);
}

// The reference points into m_formats, which the next call may grow or clear, so the caller copies
// the format at once.
const QTextCharFormat &TColorMemo::formatOf(const Cell &cell)
{
    const QColor color = ToQColor(cell.color);
    const FormatKind kind = cell.zOrder == kHotSpotMarker                       ? FormatKind::Marker
                            : cell.zOrder == kHotSpotText && HotSpot.Underlined ? FormatKind::Underlined
                                                                                : FormatKind::Plain;
    for (const KnownFormat &known : m_formats) {
        if (known.kind == kind && known.color == color)
            return known.format;
    }
    // Colours a handler makes up are not kept without end.
    if (m_formats.size() >= kKnownFormats)
        m_formats.clear();
    QTextCharFormat format;
    format.setForeground(color);
    // Text and background in one colour make the marker character itself invisible.
    if (kind == FormatKind::Marker)
        format.setBackground(color);
    else if (kind == FormatKind::Underlined)
        format.setFontUnderline(true);
    return m_formats.emplace_back(KnownFormat{color, kind, format}).format;
}

bool TColorMemo::setBlockFormats(const QTextBlock &block, const QList<QTextLayout::FormatRange> &formats)
{
    QTextLayout *layout = block.layout();
    // Comparing first spares unchanged lines a redraw; the callers mark a line dirty only on true.
    if (!layout || layout->formats() == formats)
        return false;
    layout->setFormats(formats);
    return true;
}

// ---------------------------------------------------------------------------
// What runs a pass

void TColorMemo::change()
{
    const QTextBlock last = document()->lastBlock();
    const int lines = document()->blockCount();
    const int chars = last.position() + last.length() - 1;
    // One more character on the same number of lines is taken as typing: "ab" to "abc" colours the
    // caret's line alone, while a new line, a deletion or a longer paste runs a full pass.
    const bool oneTyped = !RedrawAlways && lines == m_lineCount && chars == m_charCount + 1;
    m_lineCount = lines;
    m_charCount = chars;
    Paint(oneTyped);
}

void TColorMemo::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool movesCaret = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_End ||
                            key == Qt::Key_Home || key == Qt::Key_Left || key == Qt::Key_Up ||
                            key == Qt::Key_Right || key == Qt::Key_Down;
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection() && movesCaret &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        // The caret goes to the end of the selection before the base class handles the key, so
        // Left on a selection from 3 to 8 ends at 7. The pass gives the freed characters their
        // colours back.
        cursor.setPosition(cursor.selectionEnd());
        setTextCursor(cursor);
        Paint(false);
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TColorMemo::keyReleaseEvent(QKeyEvent *event)
{
    // Releasing Shift ends a selection made by keyboard, which changes no text and so would not
    // run a pass by itself.
    if (event->key() == Qt::Key_Shift && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        Paint(false);
    QPlainTextEdit::keyReleaseEvent(event);
}

void TColorMemo::mousePressEvent(QMouseEvent *event)
{
    // The base class goes first, so that the pass sees the new caret and selection.
    QPlainTextEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier)
        Paint(false);
}

void TColorMemo::mouseReleaseEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        Paint(false);
    QString text;
    // m_handCursor comes from the last mouse move, so a click counts only where the hand cursor
    // was showing.
    if (m_handCursor && hotSpotAt(event->position().toPoint(), &text))
        emit HotSpotClick(text);
}

void TColorMemo::mouseMoveEvent(QMouseEvent *event)
{
    if (HotSpot.Active) {
        const bool onHotSpot = hotSpotAt(event->position().toPoint(), nullptr);
        if (onHotSpot != m_handCursor) {
            m_handCursor = onHotSpot;
            viewport()->setCursor(onHotSpot ? Qt::PointingHandCursor : Qt::IBeamCursor);
        }
    }
    QPlainTextEdit::mouseMoveEvent(event);
}

bool TColorMemo::hotSpotAt(const QPoint &point, QString *text) const
{
    const QTextCursor cursor = cursorForPosition(point);
    const QString line = cursor.block().text();
    const int at = cursor.positionInBlock();
    const QString rest = line.mid(at);
    const qsizetype end = rest.indexOf(HotSpot.EndChar);
    const qsizetype begin = rest.indexOf(HotSpot.BeginChar);
    // The point is inside when the next end marker comes before any further begin marker. In
    // "a{bc}d" with { and } as markers, column 3 leaves "c}d" and the text is "b" + "c"; column 0
    // meets { first and is outside.
    if (end < 0 || !(begin < 0 || end < begin || HotSpot.BeginChar == HotSpot.EndChar))
        return false;
    if (text) {
        const QString before = line.left(at);
        *text = before.mid(before.lastIndexOf(HotSpot.BeginChar) + 1) + rest.left(end);
    }
    return true;
}

void TColorMemo::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, so that the pass measures the lines against the new size.
    QPlainTextEdit::resizeEvent(event);
    Paint(false);
}

void TColorMemo::showEvent(QShowEvent *event)
{
    // Paint does nothing while the memo is hidden, so changes made in that time are coloured here.
    QPlainTextEdit::showEvent(event);
    Paint(false);
}

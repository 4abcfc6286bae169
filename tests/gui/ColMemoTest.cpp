// The colour memo on the script rules: what its passes colour, when a pass
// covers one line or all, and what it keeps free of colour.
#include "components/widgets/ColMemo.h"
#include "components/ScriptColouring.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// Sets a text in the memo, drives it by keys, mouse, cursor or scrolling, and reads back how
// single characters are coloured. The colours come from the format ranges of a line's layout, not
// from the document's own character formats. The fixture loads the script rules and shows the memo
// before a test body runs. Where a test needs the edge of the view, it works from LinesVisible and
// TopLine, so no line count of a certain font is built in.
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
// Expected for script keywords and also for hot spots, whose test clears the rules so the two
// cannot mix.
const QColor kBlue(0, 0, 255);

class ColMemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetScriptColorRules(memo.ColorRules());
        memo.resize(420, 200);
        vextest::showActive(&memo);
    }

    // The format of the character at column of line, from the line's layout.
    QTextCharFormat formatAt(int line, int column) const
    {
        // Lines count from 0, and the line must exist: an invalid block has no layout to read.
        const QTextBlock block = memo.document()->findBlockByNumber(line);
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            // A range is half open: start 0 with length 4 covers columns 0 to 3, and column 4
            // falls through to the empty format.
            if (column >= range.start && column < range.start + range.length)
                return range.format;
        }
        return {};
    }
    // The colour of a character, invalid when it has none of its own.
    QColor colorAt(int line, int column) const
    {
        const QTextCharFormat format = formatAt(line, column);
        // The property is tested first because foreground() without a brush still gives black,
        // which would pass for a real colour.
        return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : QColor();
    }

    TColorMemo memo;
};

TEST_F(ColMemoTest, ScriptLinesTakeTheirColoursWithoutChangingTheDocument)
{
    memo.setPlainText(QStringLiteral("wait 100 ;WAIT here\n:label WAIT\nSETDB Field=1\nWAITDB\ttab"));
    const struct {
        int line, column;
        QColor color;
    } cases[] = {
        {0, 0, kBlue},   {0, 3, kBlue}, {0, 4, QColor()}, {0, 9, kGreen}, {0, 10, kGreen}, // keyword in comment
        {1, 0, kRed},    {1, 7, kRed},                                                     // keyword after a label mark
        {2, 0, kBlue},   {2, 6, QColor()},                                                 // SETDB, then plain text
        {3, 0, kBlue},   {3, 5, kBlue}, {3, 6, QColor()},                                  // WAITDB whole, the tab bare
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("line %1 column %2").arg(c.line).arg(c.column).toStdString());
        EXPECT_EQ(colorAt(c.line, c.column), c.color);
    }
    // Formatting through a text cursor would mark the document modified and add an undo step;
    // layout formats do neither.
    EXPECT_FALSE(memo.document()->isModified());
    EXPECT_FALSE(memo.document()->isUndoAvailable());
    vextest::saveSnapshot(&memo, QStringLiteral("ColMemo-script"));
}

TEST_F(ColMemoTest, ATypedCharacterColoursItsLineAloneAndEnterAllLines)
{
    QString text;
    for (int i = 0; i < 30; ++i)
        text += QStringLiteral("WAIT %1\n").arg(i);
    memo.setPlainText(text);
    const int visible = memo.LinesVisible();
    // With more than three lines in view, a pass over one line can be told from a pass over the
    // whole view.
    ASSERT_GT(visible, 3);
    memo.SetCurrentLine(2);
    memo.moveCursor(QTextCursor::EndOfBlock);

    QTest::keyClicks(&memo, QStringLiteral(";"));
    EXPECT_EQ(memo.LastPassLines(), 1);
    EXPECT_EQ(colorAt(2, 6), kGreen);

    QTest::keyClick(&memo, Qt::Key_Return);
    EXPECT_EQ(memo.LastPassLines(), visible);

    memo.insertPlainText(QStringLiteral("ab"));
    EXPECT_EQ(memo.LastPassLines(), visible) << "pasting two characters colours every line";
}

TEST_F(ColMemoTest, SelectionAndTabsStayFreeOfColour)
{
    memo.setPlainText(QStringLiteral("WAIT 1\nDELAY 2"));
    QTextCursor cursor(memo.document());
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
    memo.Paint(false);
    EXPECT_EQ(colorAt(0, 0), kBlue);
    EXPECT_EQ(colorAt(0, 1), QColor());
    EXPECT_EQ(colorAt(0, 2), QColor());
    EXPECT_EQ(colorAt(0, 3), kBlue);

    // Left drops the selection at its end, then moves one character left.
    QTest::keyClick(&memo, Qt::Key_Left);
    EXPECT_FALSE(memo.textCursor().hasSelection());
    EXPECT_EQ(memo.textCursor().position(), 2);
    EXPECT_EQ(colorAt(0, 1), kBlue);

    // With a selection the same key with Shift held extends it instead.
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
    QTest::keyClick(&memo, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(memo.textCursor().selectionEnd(), 4);
}

TEST_F(ColMemoTest, ALineCutByTheBottomEdgeIsNotColoured)
{
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("WAIT %1\n").arg(i);
    memo.setPlainText(text);
    const int whole = memo.LinesVisible();
    EXPECT_EQ(colorAt(whole - 1, 0), kBlue);
    EXPECT_EQ(colorAt(whole, 0), QColor());

    memo.ScrollBy(0, 5);
    EXPECT_EQ(memo.TopLine(), 5);
    EXPECT_EQ(colorAt(whole + 4, 0), kBlue);
}

TEST_F(ColMemoTest, LinesBroughtInByTheKeyboardAreColoured)
{
    for (const int count : {200, 100000}) {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << QStringLiteral("WAIT %1").arg(i);
        memo.setPlainText(lines.join(u'\n'));
        memo.setFocus();
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char *name;
        } keys[] = {{Qt::Key_PageDown, {}, "Page Down"},
                    {Qt::Key_PageDown, {}, "Page Down again"},
                    {Qt::Key_End, Qt::ControlModifier, "Ctrl+End"},
                    {Qt::Key_PageUp, {}, "Page Up"},
                    {Qt::Key_Home, Qt::ControlModifier, "Ctrl+Home"}};
        for (const auto &k : keys) {
            QTest::keyClick(&memo, k.key, k.modifiers);
            const int top = memo.TopLine();
            const int shown = memo.LinesVisible();
            // Without this a view of no lines would skip the loop below and pass.
            ASSERT_GT(shown, 3);
            for (int line = top; line < top + shown; ++line)
                ASSERT_EQ(colorAt(line, 0), kBlue) << count << " lines, after " << k.name << ", line " << line;
        }
    }
}

TEST_F(ColMemoTest, HotSpotsShowUnderlinedAndAClickGivesTheirText)
{
    memo.ColorRules().Clear();
    memo.HotSpot.Active = true;
    // The literal is split after \x1e because a hex escape takes in the hex digits that follow,
    // and a and b are such digits. The start marker is at column 3, ab at 4 and 5.
    memo.setPlainText(QStringLiteral("go \x1e" "ab\x1f end \x1e" "open"));
    EXPECT_EQ(colorAt(0, 4), kBlue);
    EXPECT_TRUE(formatAt(0, 4).fontUnderline());
    EXPECT_EQ(formatAt(0, 3).background().color(), memo.palette().color(QPalette::Base));
    EXPECT_EQ(colorAt(0, 11), QColor()) << "a hot spot without its end marker is not coloured";

    QSignalSpy clicks(&memo, &TColorMemo::HotSpotClick);
    QTextCursor onA(memo.document());
    onA.setPosition(4);
    // cursorRect gives the left edge of the a; two pixels to the right lies inside the letter.
    const QPoint point = memo.cursorRect(onA).center() + QPoint(2, 0);
    QTest::mouseMove(memo.viewport(), point);
    EXPECT_EQ(memo.viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, point);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toString(), QStringLiteral("ab"));
}

} // namespace

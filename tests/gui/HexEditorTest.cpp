#include "components/widgets/HexEditor.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray countingBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i);
    return bytes;
}

class HexEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.resize(grid.sizeHint());
        vextest::showActive(&grid);
    }

    // The centre of the character cell at column `column` of line `line`,
    // the cells being as wide as the widest hex digit.
    QPoint pointOfColumn(int line, int column) const
    {
        int w = 0;
        for (const char c : QByteArrayView("0123456789ABCDEFW"))
            w = std::max(w, grid.fontMetrics().horizontalAdvance(QLatin1Char(c)));
        return {column * w + w / 2, line * grid.fontMetrics().height() + grid.fontMetrics().height() / 2};
    }

    void click(const QPoint &point, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, point);
    }

    THexEditor grid;
};

TEST_F(HexEditorTest, LinesShowOffsetBytesAndAnsiText)
{
    QByteArray bytes = QByteArray("AB\x00\x7f\x80\x81\xe9z", 8) + countingBytes(16);
    grid.LoadFromBuffer(bytes);
    EXPECT_EQ(grid.LineCount(), 2);
    EXPECT_EQ(grid.LineText(0), "00000000:  41 42 00 7F 80 81 E9 7A 00 01 02 03 04 05 06 07 AB..\u20AC.\u00E9z........");
    EXPECT_EQ(grid.LineText(1), "00000010:  08 09 0A 0B 0C 0D 0E 0F                         ........")
        << "a short last line keeps the text column in place";
    EXPECT_EQ(grid.LineText(2), "");
    grid.LoadFromBuffer(QByteArray::fromHex("FFFF41"));
    EXPECT_TRUE(grid.LineText(0).startsWith("00000000:  FF FF 41")) << grid.LineText(0).toStdString();
    EXPECT_TRUE(grid.LineText(0).contains(" ..A")) << grid.LineText(0).toStdString() << ": an erased byte is no character";
    grid.LoadFromBuffer(bytes);

    grid.SetDisplayOffsetValue(0xFFFFFFF8);
    EXPECT_EQ(grid.LineText(1).left(12), "100000008:  ") << "offsets widen past 32 bits";
}

TEST_F(HexEditorTest, ClicksAndKeysMoveTheCursorAndSelection)
{
    grid.LoadFromBuffer(countingBytes(100));
    QSignalSpy selected(&grid, &THexEditor::OnSelectCell);
    const QString line1 = grid.LineText(1);

    click(pointOfColumn(1, int(line1.indexOf(QStringLiteral(" 13 "))) + 1));
    EXPECT_EQ(grid.GetPosAtCursor(), 0x13) << "a click on a hex byte";
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.at(0).at(0).toLongLong(), 0x13);

    click(pointOfColumn(0, int(grid.LineText(0).size()) - 2));
    EXPECT_EQ(grid.GetPosAtCursor(), 14) << "a click on the text column";
    click(pointOfColumn(0, 3));
    EXPECT_EQ(grid.GetPosAtCursor(), 14) << "the offset column holds no byte";

    click(pointOfColumn(1, int(line1.indexOf(QStringLiteral(" 12 "))) + 1), Qt::ShiftModifier);
    EXPECT_EQ(grid.GetSelStart(), 14);
    EXPECT_EQ(grid.GetSelCount(), 5);

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        qint64 cursor;
        qint64 selStart, selCount;
    };
    const Step steps[] = {
        {Qt::Key_Right, {}, 0x13, 0x13, 1},
        {Qt::Key_Down, Qt::ShiftModifier, 0x23, 0x13, 17},
        {Qt::Key_Home, {}, 0x20, 0x20, 1},
        {Qt::Key_End, {}, 0x2F, 0x2F, 1},
        {Qt::Key_End, Qt::ControlModifier, 99, 99, 1},
        {Qt::Key_Down, {}, 99, 99, 1},          // no line below
        {Qt::Key_Right, {}, 99, 99, 1},
        {Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, 0, 0, 100},
        {Qt::Key_Up, {}, 0, 0, 1},
        {Qt::Key_Left, {}, 0, 0, 1},
    };
    for (const Step &s : steps) {
        QTest::keyClick(&grid, s.key, s.modifiers);
        EXPECT_EQ(grid.GetPosAtCursor(), s.cursor) << "key " << s.key;
        EXPECT_EQ(grid.GetSelStart(), s.selStart) << "key " << s.key;
        EXPECT_EQ(grid.GetSelCount(), s.selCount) << "key " << s.key;
    }
}

TEST_F(HexEditorTest, SetSelStartKeepsInsideTheDataAndScrollsToIt)
{
    grid.LoadFromBuffer(countingBytes(16 * 500));
    QSignalSpy selected(&grid, &THexEditor::OnSelectCell);
    grid.SetSelStart(16 * 400 + 3);
    EXPECT_EQ(grid.GetPosAtCursor(), 16 * 400 + 3);
    EXPECT_EQ(selected.size(), 1);
    const int top = grid.verticalScrollBar()->value();
    EXPECT_LE(top, 400);
    EXPECT_GT(top + grid.viewport()->height() / grid.fontMetrics().height(), 400);

    grid.SetSelStart(1 << 20);
    EXPECT_EQ(grid.GetPosAtCursor(), 16 * 500 - 1);
    grid.SetSelStart(-5);
    EXPECT_EQ(grid.GetPosAtCursor(), 0);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 0);

    grid.LoadFromBuffer({});
    EXPECT_EQ(grid.GetSelCount(), 0);
    EXPECT_EQ(grid.LineCount(), 0);
    click(pointOfColumn(0, 12));
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.GetPosAtCursor(), 0) << "no data, no cursor to move";
}

TEST_F(HexEditorTest, LoadsFromAStreamAndSavesTheBytes)
{
    QTemporaryDir folder;
    const QByteArray bytes = countingBytes(300);
    QBuffer source;
    source.setData(bytes);
    QString error;
    EXPECT_FALSE(grid.LoadFromStream(source, error)) << "a closed stream cannot be read";
    EXPECT_FALSE(error.isEmpty());

    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    source.seek(44);
    ASSERT_TRUE(grid.LoadFromStream(source, error)) << error.toStdString();
    EXPECT_EQ(grid.Data(), bytes.mid(44)) << "what is left of the stream";

    const QString path = folder.filePath(QStringLiteral("blob.bin"));
    ASSERT_TRUE(grid.SaveToFile(path, error)) << error.toStdString();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes.mid(44));

    EXPECT_FALSE(grid.SaveToFile(folder.filePath(QStringLiteral("no/such/folder/blob.bin")), error));
    EXPECT_FALSE(error.isEmpty());

    grid.SetSelStart(20);
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    vextest::saveSnapshot(&grid, QStringLiteral("HexEditor"));
}

} // namespace

TEST(HexEditorEditTest, HexDigitsTypedOverTheCursorChangeTheBytesOnlyWhenEditable)
{
    THexEditor grid;
    grid.resize(grid.sizeHint());
    grid.LoadFromBuffer(QByteArray(0x40, '\xFF'));
    vextest::showActive(&grid);
    QTest::keyClicks(grid.viewport(), QStringLiteral("12"));
    EXPECT_EQ(grid.ByteAt(0), 0xFF);
    EXPECT_FALSE(grid.Modified());

    grid.SetReadOnlyView(false);
    QSignalSpy changes(&grid, &THexEditor::OnChange);
    QTest::keyClicks(grid.viewport(), QStringLiteral("a5x3"));
    EXPECT_EQ(grid.ByteAt(0), 0xA5);
    EXPECT_EQ(grid.ByteAt(1), 0x3F); // the high nibble typed, the cursor still on it
    EXPECT_EQ(grid.GetPosAtCursor(), 1);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_TRUE(grid.Modified());
    EXPECT_EQ(grid.ChangedOffsets(), (QSet<qint64>{0, 1}));
    // Moving the cursor starts the next byte afresh.
    QTest::keyClick(grid.viewport(), Qt::Key_Right);
    QTest::keyClicks(grid.viewport(), QStringLiteral("0"));
    EXPECT_EQ(grid.ByteAt(2), 0x0F);
    vextest::saveSnapshot(&grid, QStringLiteral("HexEditor-Changed"));

    grid.LoadFromBuffer(QByteArray(4, '\0'));
    EXPECT_FALSE(grid.Modified());
    EXPECT_TRUE(grid.ChangedOffsets().isEmpty());
}

#include "components/widgets/HexEdit.h"

#include "GuiInput.h"
#include "NumberEditFixture.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

using HexEditTest = vextest::NumberEditFixture<THexEdit>;

TEST_F(HexEditTest, ShowsHexOrDecimalWithHint)
{
    edit->SetIntValue(255);
    EXPECT_EQ(edit->text(), "255");
    EXPECT_EQ(edit->toolTip(), "255");
    edit->SetViewAsHex(true);
    EXPECT_EQ(edit->text(), "0x0000FF");
    edit->SetDigits(2);
    EXPECT_EQ(edit->text(), "0xFF");
    edit->SetMaxValue(-1);
    edit->SetIntValue(0x12345678);
    EXPECT_EQ(edit->text(), "0x12345678") << "Digits is a minimum width";
    edit->SetShowIntegerHint(false);
    edit->SetIntValue(7);
    EXPECT_EQ(edit->toolTip(), "305419896") << "without the integer hint the hint stays";
}

TEST_F(HexEditTest, TypedTextIsParsedClampedOrReverted)
{
    struct Case {
        const char *typed;
        qint64 value;
    };
    const Case cases[] = {
        {"0x1f", 31},  {"$1F", 31},  {" 42 ", 42},  {"abc", 7},   // abc is no decimal number
        {"20000", 10000},            // the default Max
        {"-5", -5},    {"", 7},      {"0x", 7},     {"99999999999999999999", 7},
    };
    for (const Case &c : cases) {
        edit->SetIntValue(7);
        enter(QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->IntValue(), c.value) << c.typed;
        EXPECT_EQ(edit->text(), QString::number(c.value)) << c.typed;
    }
}

TEST_F(HexEditTest, KeyFilterSwallowsLettersBeyondHex)
{
    vextest::typeInto(edit, "g1h$+-zXx:F ~");
    EXPECT_EQ(edit->text(), "1$+-XxF ~");
}

TEST_F(HexEditTest, BoundsAreAppliedWhenSet)
{
    edit->SetIntValue(500);
    edit->SetMaxValue(100);
    EXPECT_EQ(edit->IntValue(), 100);
    edit->SetMinValue(200);
    EXPECT_EQ(edit->IntValue(), 200);
    edit->SetMinValue(-1);
    edit->SetIntValue(150);
    EXPECT_EQ(edit->IntValue(), 100) << "Max still applies";

    // A bound is compared as a plain number: Max -1 drags the value to -1.
    edit->SetMaxValue(10000);
    edit->SetIntValue(5);
    edit->SetViewAsHex(true);
    edit->SetMaxValue(-1);
    EXPECT_EQ(edit->IntValue(), -1);
    EXPECT_EQ(edit->text(), "0xFFFFFFFFFFFFFFFF");
}

TEST_F(HexEditTest, PageAlignRoundsToStartOrEndOfAnyPageSize)
{
    struct Case {
        int page;
        bool start;
        qint64 in, out;
    };
    const Case cases[] = {
        {256, false, 0x1234, 0x12FF}, {256, true, 0x1234, 0x1200}, {264, false, 300, 527},
        {264, true, 300, 264},        {264, false, 264, 527},      {1, false, 0x1234, 0x1234},
    };
    edit->SetMaxValue(-1);
    for (const Case &c : cases) {
        edit->SetPageAlign(c.page);
        edit->SetStartValue(c.start);
        edit->SetIntValue(0);
        edit->SetIntValue(c.in);
        EXPECT_EQ(edit->IntValue(), c.out) << c.page << (c.start ? " start" : " end") << ' ' << c.in;
    }
    edit->SetPageAlign(0x10000);
    edit->SetStartValue(false);
    edit->SetIntValue(0x7FFFFFFFFFFF1234);
    EXPECT_EQ(edit->IntValue(), 0x7FFFFFFFFFFFFFFF) << "the last page of the range";
}

TEST_F(HexEditTest, AllowBlankTakesAnEmptyBoxAsZero)
{
    edit->SetIntValue(9);
    enter("");
    EXPECT_EQ(edit->text(), "9");
    edit->SetAllowBlank(true);
    enter("");
    EXPECT_EQ(edit->IntValue(), 0);
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(edit->toolTip(), "");
}

TEST_F(HexEditTest, ValueChangeFiresOnlyForTheUsersChanges)
{
    QSignalSpy changes(edit, &THexEdit::OnValueChange);
    QSignalSpy exits(edit, &THexEdit::OnExit);
    edit->SetIntValue(3);
    EXPECT_EQ(changes.size(), 0) << "values set in code";
    enter("3");
    EXPECT_EQ(changes.size(), 0) << "the same value typed again";
    EXPECT_EQ(exits.size(), 1);
    enter("12");
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(exits.size(), 2);

    vextest::typeInto(edit, "0x20");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(changes.size(), 2) << "Enter reports the change";
    EXPECT_EQ(edit->IntValue(), 32);
    vextest::tabOut(edit);
    EXPECT_EQ(changes.size(), 2) << "leaving after Enter reports nothing new";
}

TEST_F(HexEditTest, Snapshot)
{
    edit->SetViewAsHex(true);
    edit->SetMaxValue(-1);
    edit->SetIntValue(0x1234);
    vextest::saveSnapshot(&window, "HexEdit");
}

} // namespace

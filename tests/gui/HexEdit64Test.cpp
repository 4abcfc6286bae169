/*
 * Exercises an unsigned 64-bit number edit over its whole range, up to values a signed type could
 * not hold. Values arrive in two ways: SetIntValue as a program sets them, and enter() from the
 * fixture as a user types them. Page alignment is tested on the first way, bounds and unreadable
 * text on the second.
 */
#include "components/widgets/HexEdit64.h"

#include "NumberEditFixture.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

constexpr quint64 allOnes = ~quint64(0);

using HexEdit64Test = vextest::NumberEditFixture<THexEdit64>;

TEST_F(HexEdit64Test, ShowsFullUnsignedValuesWithDecimalHintInHex)
{
    EXPECT_EQ(edit->toolTip(), "");
    edit->SetIntValue(allOnes);
    EXPECT_EQ(edit->text(), "18446744073709551615");
    EXPECT_EQ(edit->toolTip(), "");
    edit->SetViewAsHex(true);
    EXPECT_EQ(edit->text(), "0xFFFFFFFFFFFFFFFF");
    EXPECT_EQ(edit->toolTip(), "18446744073709551615");
}

// Later assignments of the same value leave the text alone, so the second "junk" stays.
TEST_F(HexEdit64Test, FirstAssignmentRewritesTheTextEvenWhenUnchanged)
{
    edit->setText("junk");
    edit->SetIntValue(0);
    EXPECT_EQ(edit->text(), "0");
    edit->setText("junk");
    edit->SetIntValue(0);
    EXPECT_EQ(edit->text(), "junk");
}

// Equal zero bounds mean no limit. Unreadable text restores the 7 set beforehand, and numbers
// outside the bounds are clamped.
TEST_F(HexEdit64Test, TypedTextAndBounds)
{
    struct Case {
        quint64 min, max;
        const char *typed;
        quint64 value;
    };
    const Case cases[] = {
        {0, 0, "0x1f", 31},
        {0, 0, "$FFFFFFFFFFFFFFFF", allOnes},
        {0, 0, "18446744073709551616", 7}, // too large: the old value returns
        {0, 0, "-1", 7},
        {0, 0, "", 7},
        {allOnes, allOnes, "0x123456789", 0x123456789}, // all ones is no bound
        {10, 100, "500", 100},
        {10, 100, "2", 10},
    };
    for (const Case &c : cases) {
        // Lifts the previous row's bounds first, as 7 would not fit into 10 to 100.
        edit->SetMinValue(0);
        edit->SetMaxValue(0);
        edit->SetIntValue(7);
        edit->SetMinValue(c.min);
        edit->SetMaxValue(c.max);
        enter(QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->IntValue(), c.value) << c.typed;
    }
    QSignalSpy exits(edit, &THexEdit64::OnExit);
    enter("1");
    EXPECT_EQ(exits.size(), 1);
}

// With 264, value 300 lies in page 1: it starts at 264 and ends at 2 * 264 - 1 = 527.
TEST_F(HexEdit64Test, PageAlignKeepsTheUpperHalfAndRoundsAnyPageSize)
{
    struct Case {
        int page;
        bool start;
        quint64 in, out;
    };
    const Case cases[] = {
        {256, false, 0x1234, 0x12FF},
        {256, true, 0x1234, 0x1200},
        {4096, false, 0x123456789, 0x123456FFF},
        {4096, true, 0x123456789, 0x123456000},
        {4096, false, allOnes - 5, allOnes},
        // Not a power of two: no mask, plain page arithmetic.
        {264, false, 300, 527},
        {264, true, 300, 264},
        {264, true, 0x100000000, 0x100000000 - 0x100000000 % 264},
        {1000, false, 1000, 1999},
    };
    for (const Case &c : cases) {
        edit->SetPageAlign(c.page);
        edit->SetStartValue(c.start);
        // Sets another value first, so that the next assignment counts as a change.
        edit->SetIntValue(1);
        edit->SetIntValue(c.in);
        EXPECT_EQ(edit->IntValue(), c.out) << c.page << (c.start ? " start" : " end") << ' ' << c.in;
    }
}

} // namespace

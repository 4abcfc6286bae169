// The states of the development suite's small dialogs: the goto address's
// bounds and grid positions, the multiplexer channel's limits.
#include "Common/devsuite/GotoAddress.h"
#include "Common/devsuite/SetMUXChannel.h"

#include <gtest/gtest.h>

TEST(GotoAddressTest, AnAddressOutsideTheBoundsTakesTheNearerBound)
{
    struct Case { qint64 in; qint32 out; };
    for (const Case c : {Case{0x0FFF, 0x1000}, Case{0x1000, 0x1000}, Case{0x1234, 0x1234},
                         Case{0x1FFF, 0x1FFF}, Case{0x2000, 0x1FFF}, Case{-5, 0x1000}}) {
        TGotoAddress state(0x1000, 0x1FFF, 0);
        state.SetAddress(c.in);
        EXPECT_EQ(state.Address, c.out) << c.in;
    }
    EXPECT_EQ(TGotoAddress(0x1000, 0x1FFF, 0x5000).Address, 0x1FFF);
}

TEST(GotoAddressTest, AGridShowsItsRangeAndTakesTheAnswerBack)
{
    // 0x100 bytes shown from 0x1000000, cursor on byte 0x10.
    TGotoAddress state = TGotoAddress::ForGrid(0x1000000, 0x100, 0x10);
    EXPECT_EQ(state.Minimum, 0x1000000);
    EXPECT_EQ(state.Maximum, 0x10000FF);
    EXPECT_EQ(state.Address, 0x1000010);
    state.SetAddress(0x2000000);
    EXPECT_EQ(state.GridPosition(0x1000000), 0xFF);

    // An empty grid still has one address to go to.
    const TGotoAddress empty = TGotoAddress::ForGrid(0, 0, 0);
    EXPECT_EQ(empty.Minimum, 0);
    EXPECT_EQ(empty.Maximum, 0);
}

TEST(SetMUXChannelTest, TheNewChannelStartsAtTheCurrentOneWithinTheMultiplexer)
{
    TSetMUXChannel state(3, 8);
    EXPECT_EQ(state.CurrentChannel, 3);
    EXPECT_EQ(state.NewChannel, 3);
    EXPECT_EQ(state.Chosen(), 3);
    state.SetNewChannel(9);
    EXPECT_EQ(state.Chosen(), 8);
    state.SetNewChannel(0);
    EXPECT_EQ(state.Chosen(), 1);
    // A current channel beyond the multiplexer proposes its last channel.
    EXPECT_EQ(TSetMUXChannel(12, 8).NewChannel, 8);
}

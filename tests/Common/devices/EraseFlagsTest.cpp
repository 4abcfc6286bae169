#include "Common/devices/EraseFlags.h"

#include <gtest/gtest.h>

TEST(EraseFlags, AddingTheSameBitOfTheSameByteUpdatesInPlace)
{
    TEraseFlags flags;
    EXPECT_EQ(flags.GetCount(), 0);
    EXPECT_EQ(flags.FindEraseFlag(quint8(1)), -1);
    EXPECT_EQ(flags.FindEraseFlag(QString("CHIP")), -1);

    flags.AddEraseFlag(1, "CHIP", "Chip erase", 0, true, false);
    flags.AddEraseFlag(2, "PAGE", "Page erase", 0, true, true);
    TEraseFlag *updated = flags.AddEraseFlag(1, "FULL", "Full erase", 0, false, true);

    ASSERT_EQ(flags.GetCount(), 2);
    EXPECT_EQ(updated, flags.GetEraseFlag(0));
    EXPECT_EQ(*flags.GetEraseFlag(0), (TEraseFlag{1, "FULL", "Full erase", 0, false, true}));
    EXPECT_EQ(flags.GetEraseFlag(2), nullptr);
    EXPECT_EQ(flags.FindEraseFlag(QString("full")), -1);
    EXPECT_EQ(flags.FindEraseFlag(QString("PAGE")), 1);
}

TEST(EraseFlags, EqualBitsOfDifferentBytesAreSeparateOptions)
{
    TEraseFlags flags;
    flags.AddEraseFlag(1, "APP", "Application", 0, true, true);
    flags.AddEraseFlag(1, "BOOT", "Boot section", 1, true, false);

    ASSERT_EQ(flags.GetCount(), 2);
    EXPECT_EQ(flags.FindEraseFlag(quint8(1)), 0);
    EXPECT_EQ(flags.FindEraseFlag(1, 1), 1);
    EXPECT_EQ(flags.GetEraseFlag(1)->Name, "BOOT");

    flags.DeleteEraseFlag(0);
    flags.DeleteEraseFlag(3);
    EXPECT_EQ(flags.GetCount(), 1);
    flags.Clear();
    EXPECT_EQ(flags.GetCount(), 0);
}

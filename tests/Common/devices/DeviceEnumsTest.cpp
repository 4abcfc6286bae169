#include "Common/devices/DeviceEnums.h"

#include <gtest/gtest.h>

TEST(EnumBits, AddingAKnownValueUpdatesItInPlace)
{
    TEnumBits bits;
    bits.AddEnumBit("A", "first", 10, 1);
    bits.AddEnumBit("B", "second", 20, 1);
    bits.AddEnumBit("C", "third", 10, 2);

    ASSERT_EQ(bits.GetCount(), 2);
    EXPECT_EQ(*bits.GetEnumBit(0), (TEnumBit{"C", "third", 10, 2}));
    EXPECT_EQ(bits.GetEnumBit(1)->Name, "B");
    EXPECT_EQ(bits.GetEnumBit(2), nullptr);
    EXPECT_EQ(bits.GetEnumBit(-1), nullptr);
    EXPECT_EQ(bits.FindEnumBit(QString("c")), -1);
    EXPECT_EQ(bits.FindEnumTextBit("second"), 1);

    bits.DeleteEnumBit(0);
    EXPECT_EQ(bits.FindEnumBit(quint16(10)), -1);
    bits.DeleteEnumBit(5);
    EXPECT_EQ(bits.GetCount(), 1);
}

TEST(EnumBits, NearestEntryPrefersTheFirstAndIgnoresFarOnes)
{
    TEnumBits bits;
    EXPECT_EQ(bits.FindNerestEnumBit(0), -1);
    bits.AddEnumBit("ten", "", 10, 1);
    bits.AddEnumBit("twenty", "", 20, 1);
    EXPECT_EQ(bits.FindNerestEnumBit(15), 0);
    EXPECT_EQ(bits.FindNerestEnumBit(16), 1);
    EXPECT_EQ(bits.FindNerestEnumBit(264), 1);  // 244 away
    EXPECT_EQ(bits.FindNerestEnumBit(275), -1); // 255 away is never near
}

TEST(DeviceEnum, LooksUpEntriesOrFallsBackToHex)
{
    TDeviceEnum unused("CKSEL", "Clock");
    EXPECT_EQ(unused.GetEnumText(5), "0x05");
    EXPECT_EQ(unused.GetEnumValue("x"), 0);

    TDeviceEnum clock("CKSEL", "Clock");
    clock.GetEnumBits()->AddEnumBit("EXT", "External clock", 0, 1);
    clock.GetEnumBits()->AddEnumBit("RC8", "Internal 8 MHz", 2, 1);

    EXPECT_EQ(clock.GetEnumText(2), "Internal 8 MHz");
    EXPECT_EQ(clock.GetEnumName(2), "RC8");
    EXPECT_EQ(clock.GetEnumValue("RC8"), 2);
    EXPECT_EQ(clock.GetEnumText(31), "0x1F");
    EXPECT_EQ(clock.GetEnumName(300), "0x12C");
    EXPECT_EQ(clock.GetNearestEnumText(1), "External clock");
    EXPECT_EQ(clock.GetNearestEnumText(300), "0x12C");

    struct Case { const char *text; int value; };
    for (const Case &c : {Case{"Internal 8 MHz", 2}, Case{"0x1F", 31}, Case{"$10", 16}, Case{" -3", -3},
                          Case{"x1f", 31}, Case{"word", 0}, Case{"", 0}}) {
        EXPECT_EQ(clock.GetEnumTextValue(c.text), c.value) << c.text;
    }
}

TEST(DeviceEnumList, AddingAKnownNameReturnsTheSameEnumeration)
{
    TDeviceEnumList list;
    TDeviceEnum *first = list.AddEnum("BOD", "old");
    first->GetEnumBits()->AddEnumBit("OFF", "Disabled", 7, 1);
    TDeviceEnum *second = list.AddEnum("BOD", "Brown-out");

    EXPECT_EQ(first, second);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetEnum(0)->Text, "Brown-out");
    EXPECT_EQ(list.GetEnum("BOD")->GetEnumText(7), "Disabled");
    EXPECT_EQ(list.GetEnum("bod"), nullptr);
    EXPECT_EQ(list.GetEnum(1), nullptr);

    list.AddEnum("WDT", "Watchdog");
    list.DeleteEnum("BOD");
    EXPECT_EQ(list.FindEnum("WDT"), 0);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

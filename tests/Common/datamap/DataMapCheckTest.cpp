// The overlap and duplicate check: areas that start above 0, automatic
// starts, rows past the end, the first shared byte of a later row in short
// and long lists, names that differ in case (beyond ASCII too) or hold a
// percent sign, and a database field that stops the check.
#include "Common/datamap/DataMapCheck.h"

#include "DataMapFixture.h"
#include "platform/Notifier.h"

#include <gtest/gtest.h>

using datamaptest::FrameOnIni;
using datamaptest::row;

namespace {

const QString kOverlaps = QStringLiteral("Warning the folllowing overlaps have been found:\n\n");

TEST(DataMapCheck, ReportsTheFirstSharedByteOfTheLaterRow)
{
    TDataMapCheck check(0, 0x800);
    ASSERT_TRUE(check.Place(0, "A", "0x000000", "32"));
    ASSERT_TRUE(check.Place(1, "B", "16", "32"));
    ASSERT_TRUE(check.Place(2, "C", "0x000030", "16"));
    ASSERT_TRUE(check.Place(3, "D", "0x000008", "0x40"));
    EXPECT_EQ(check.Report(), kOverlaps + "B is overlapping A at location 16 (0x0010).\n"
                                          "D is overlapping A at location 8 (0x0008).\n");
}

TEST(DataMapCheck, ARowKeepsOnlyItsBytesBeforeTheOverlap)
{
    TDataMapCheck check(0, 0x800);
    ASSERT_TRUE(check.Place(0, "A", "0x10", "16"));
    ASSERT_TRUE(check.Place(1, "B", "0x00", "0x40")); // holds 0x00 to 0x0F only
    ASSERT_TRUE(check.Place(2, "C", "0x30", "4"));
    ASSERT_TRUE(check.Place(3, "D", "0x08", "1"));
    EXPECT_EQ(check.Report(), kOverlaps + "B is overlapping A at location 16 (0x0010).\n"
                                          "D is overlapping B at location 8 (0x0008).\n");
}

TEST(DataMapCheck, AFlashAboveZeroAutomaticStartsAndRowsPastTheEnd)
{
    TDataMapCheck check(0x08000000, 0x10000);
    ASSERT_TRUE(check.Place(0, "Boot", "0x08000000", "256"));
    ASSERT_TRUE(check.Place(1, "Auto", "-1", "4"));
    ASSERT_TRUE(check.Place(2, "Auto2", "-1", "4"));
    ASSERT_TRUE(check.Place(3, "Tail", "0x0800FFF0", "32"));
    ASSERT_TRUE(check.Place(4, "Low", "0x100", "4"));
    ASSERT_TRUE(check.Place(5, "Last", "0x0800FFF8", "1"));
    EXPECT_EQ(check.Report(), kOverlaps + "Last is overlapping Tail at location 134283256 (0x800FFF8).\n"
                                          "The following items lie outside the memory area (0x8000000 to 0x800FFFF):\n\n"
                                          "Tail from 0x800FFF0 to 0x801000F.\n"
                                          "Low from 0x0100 to 0x0103.\n");
}

TEST(DataMapCheck, NamesThatDifferInCaseAreDuplicates)
{
    TDataMapCheck check(0, 16384);
    for (const char *name : {"Serial", "Mac", "SERIAL", "serial"})
        check.AddName(name);
    EXPECT_EQ(check.Report(), "The following duplicate item names have been found:\n\nSERIAL\nserial\n");
}

TEST(DataMapCheck, ALongListFindsEachRowsOwnerWhereverItWasPlaced)
{
    constexpr int kCount = 1000;
    TDataMapCheck check(0, 4 * kCount);
    int owner[kCount];
    for (int i = 0; i < kCount; ++i) {
        const int slot = i * 7919 % kCount; // every slot once, out of order
        owner[slot] = i;
        ASSERT_TRUE(check.Place(i, QStringLiteral("R%1").arg(i), QString::number(4 * slot), "4"));
    }
    QString expected = kOverlaps;
    for (int slot = 0; slot < kCount; ++slot) {
        const int at = 4 * slot + 2;
        ASSERT_TRUE(check.Place(kCount + slot, QStringLiteral("S%1").arg(slot), QString::number(at), "1"));
        expected += QStringLiteral("S%1 is overlapping R%2 at location %3 (0x%4).\n")
                        .arg(slot)
                        .arg(owner[slot])
                        .arg(at)
                        .arg(QString::number(at, 16).toUpper().rightJustified(4, u'0'));
    }
    ASSERT_TRUE(check.Place(2 * kCount, "T", "1", "3999"));
    expected += QStringLiteral("T is overlapping R%1 at location 1 (0x0001).\n").arg(owner[0]);
    EXPECT_EQ(check.Report(), expected);
}

TEST(DataMapCheck, NamesAreReportedAsWrittenAndComparedByTheirFullUpperCase)
{
    TDataMapCheck check(0, 16);
    ASSERT_TRUE(check.Place(0, "Cal%1", "0", "8"));
    ASSERT_TRUE(check.Place(1, "Serial%2", "4", "8"));
    for (const char *name : {"Straße", "STRASSE", "Ünit", "üNIT", "Serial", "ſerial", "i", "ı"})
        check.AddName(QString::fromUtf8(name));
    EXPECT_EQ(check.Report(), kOverlaps + "Serial%2 is overlapping Cal%1 at location 4 (0x0004).\n"
                                          "The following duplicate item names have been found:\n\n"
                                          "STRASSE\n\u00fcNIT\n\u017ferial\n\u0131\n");
}

TEST(DataMapCheck, TheFrameShowsTheResultOrStopsAtADatabaseField)
{
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped(notifier);
    FrameOnIni read(true, QStringLiteral("Flash Read"));
    read.device.FlashStartAddress = 0x08000000;
    read.frame.Rows = {row({"A", "0x08000000", "BLOCK", "16"}), row({"B", "0x08000010", "BLOCK", "16"})};
    read.frame.Check();
    read.frame.Rows << row({"a", "0x08000008", "BYTE", "1"}) << row({"C", "Test.Start", "BYTE", "1"})
                    << row({"D", "0x0", "BYTE", "Test.Size"});
    read.frame.Check();
    read.frame.Rows.removeAt(3);
    read.frame.Check();
    ASSERT_EQ(notifier.messages().size(), 3);
    EXPECT_EQ(notifier.messages().at(0).text, "No overlaps or duplicate names have been found!");
    EXPECT_EQ(notifier.messages().at(0).type, mtInformation);
    EXPECT_EQ(notifier.messages().at(1).text, "'Test.Start' is not a valid integer value");
    EXPECT_EQ(notifier.messages().at(1).type, mtError);
    EXPECT_EQ(notifier.messages().at(2).text, "'Test.Size' is not a valid integer value");
    read.frame.Rows.removeLast();
    read.frame.Check();
    EXPECT_EQ(notifier.messages().last().type, mtWarning);
    EXPECT_EQ(notifier.messages().last().text,
              kOverlaps + "a is overlapping A at location 134217736 (0x8000008).\n"
                          "The following duplicate item names have been found:\n\na\n");
}

TEST(DataMapCheck, AnEmptyListCannotBeChecked)
{
    FrameOnIni read(true, QStringLiteral("Flash Read"));
    EXPECT_FALSE(read.frame.CanCheck());
    read.frame.Rows << row({"A"});
    EXPECT_TRUE(read.frame.CanCheck());
}

} // namespace

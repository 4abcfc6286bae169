// The buffer range dialog's state: the options of each mode, the proposed
// range, start/count/end kept consistent, the file-range and split choices,
// the fill value and the outputs of OK.
#include "Common/devsuite/BlockFill.h"

#include <gtest/gtest.h>

namespace {

// A 64 KiB device from 0; a file loaded at 0x100..0x2FF whose used bytes run
// from 0x180 to 0x27F.
TBlockFillRequest request(int mode, bool loaded = true, bool modified = false)
{
    TBlockFillRequest r;
    r.Caption = QStringLiteral("Write Block");
    r.EraseCaption = QStringLiteral("Electronic Chip Erase");
    r.EraseEnabled = true;
    r.Mode = mode;
    r.MaxAddress = 0x10000;
    r.MinAddress = 0;
    r.Start = 0;
    r.Count = 0x10000;
    if (loaded) {
        r.Buffer.lowOffset = 0x100;
        r.Buffer.highOffset = 0x300;
        r.Buffer.bytesLoaded = 0x200;
        r.Buffer.startAddress = 0x180;
        r.Buffer.endAddress = 0x27F;
    }
    r.Buffer.modified = modified;
    return r;
}

} // namespace

TEST(BlockFillTest, EachModeShowsItsOptionsAndProposesItsRange)
{
    struct Case {
        int mode;
        bool fill, offset, fileRange, split, erase, skip, verify;
        qint64 from, end; // the range proposed for a loaded, unmodified file
    };
    const Case cases[] = {
        {0, false, false, false, false, false, false, false, 0, 0xFFFF},
        {1, false, false, false, false, false, false, false, 0, 0xFFFF},
        {2, true, false, false, false, false, false, false, 0, 0xFFFF},
        {3, false, true, true, true, false, false, false, 0x100, 0x2FF},
        {4, false, false, true, false, true, true, false, 0x100, 0x2FF},
        {5, false, false, true, false, true, false, true, 0, 0xFFFF},
        {6, false, false, true, false, false, true, false, 0x100, 0x2FF},
        {7, false, false, false, false, true, true, false, 0, 0xFFFF},
        {8, false, false, true, false, false, false, false, 0x100, 0x2FF},
        {9, false, false, true, false, false, true, false, 0x100, 0x2FF},
        {10, false, false, false, false, false, false, false, 0, 0xFFFF},
    };
    for (const Case &c : cases) {
        const TBlockFill state(request(c.mode));
        const TBlockFillOptions &o = state.Options;
        EXPECT_EQ(o.Fill, c.fill) << c.mode;
        EXPECT_EQ(o.Offset, c.offset) << c.mode;
        EXPECT_EQ(o.FileRange, c.fileRange) << c.mode;
        EXPECT_EQ(o.Split, c.split) << c.mode;
        EXPECT_EQ(o.Erase, c.erase) << c.mode;
        EXPECT_EQ(o.SkipBlank, c.skip) << c.mode;
        EXPECT_EQ(o.VerifyAndCRC, c.verify) << c.mode;
        EXPECT_EQ(state.From, c.from) << c.mode;
        EXPECT_EQ(state.End, c.end) << c.mode;
        EXPECT_EQ(state.No, c.end - c.from + 1) << c.mode;
        // The file range locks the edits.
        EXPECT_EQ(state.RangeLocked, c.fileRange && c.mode != 5) << c.mode;
    }
    EXPECT_EQ(TBlockFillOptions::OfMode(9).SkipBlankCaption, QStringLiteral("Skip Blank Pages"));
    EXPECT_EQ(TBlockFillOptions::OfMode(4).SkipBlankCaption, QStringLiteral("Skip Blank Pages Writes"));
}

TEST(BlockFillTest, AModifiedBufferProposesItsUsedBytesAndNothingLoadedItsStart)
{
    const TBlockFill modified(request(4, true, true));
    EXPECT_FALSE(modified.AutoRangeEnabled);
    EXPECT_FALSE(modified.AutoRange);
    EXPECT_EQ(modified.AutoRangeCaption, TBlockFill::kModifiedCaption);
    EXPECT_EQ(modified.From, 0x180);
    EXPECT_EQ(modified.End, 0x27F);
    EXPECT_EQ(modified.No, 0x100);

    TBlockFillRequest empty = request(3, false);
    empty.Start = 0x40;
    const TBlockFill nothing(empty);
    EXPECT_FALSE(nothing.AutoRangeEnabled);
    EXPECT_EQ(nothing.Offset, 0x40);
    EXPECT_EQ(nothing.From, 0x40);
}

TEST(BlockFillTest, Mode5CheckingCRCLocksTheFileRangeAndUncheckingVerifies)
{
    TBlockFill state(request(5));
    EXPECT_TRUE(state.CheckCRC);
    EXPECT_FALSE(state.AutoRangeEnabled);
    state.ClickCheckCRC(false);
    EXPECT_TRUE(state.VerifyData);
    EXPECT_TRUE(state.AutoRangeEnabled);
    state.ClickAutoRange(true);
    EXPECT_EQ(state.From, 0x100);
    state.ClickCheckCRC(true);
    EXPECT_FALSE(state.AutoRange);
    EXPECT_FALSE(state.AutoRangeEnabled);
    const TBlockFillResult result = *state.Result();
    EXPECT_TRUE(result.Verify);
    EXPECT_TRUE(result.CheckCRC);
    EXPECT_EQ(result.OffsetOrErase, 1);
}

TEST(BlockFillTest, SplitAndFileRangeExcludeEachOther)
{
    TBlockFill state(request(3));
    ASSERT_TRUE(state.AutoRange);
    state.ClickSplit(true);
    EXPECT_FALSE(state.AutoRange);
    EXPECT_TRUE(state.RangeLocked);
    EXPECT_EQ(state.From, 0);
    EXPECT_EQ(state.End, 0xFFFF);
    state.ClickAutoRange(true);
    EXPECT_FALSE(state.Split);
    EXPECT_EQ(state.From, 0x100);
    EXPECT_EQ(state.End, 0x2FF);
    state.Entire();
    EXPECT_FALSE(state.AutoRange);
    EXPECT_FALSE(state.RangeLocked);
    EXPECT_EQ(state.No, 0x10000);
}

TEST(BlockFillTest, StartCountAndEndStayConsistentAndAligned)
{
    TBlockFillRequest r = request(0);
    r.PageAlign = 0x100;
    r.Start = 0x1234;
    r.Count = 0x10;
    TBlockFill state(r);
    EXPECT_EQ(state.From, 0x1200);
    EXPECT_EQ(state.End, 0x12FF); // the end rounds up to its page's last byte
    EXPECT_EQ(state.No, 0x100);

    state.NoChange(0x20000); // beyond the device
    EXPECT_EQ(state.End, 0xFFFF);
    EXPECT_EQ(state.No, 0xFFFF - 0x1200 + 1);
    state.FromExit(0xF050);
    EXPECT_EQ(state.From, 0xF000);
    EXPECT_EQ(state.NoMax, 0x1000);
    EXPECT_EQ(state.End, 0xFFFF);
    state.EndAddressChange(0xF010);
    EXPECT_EQ(state.End, 0xF0FF);
    EXPECT_EQ(state.No, 0x100);
}

TEST(BlockFillTest, TheFillValueMustBeAByte)
{
    struct Case { const char *typed; const char *shown; int value; };
    for (const Case c : {Case{"255", "0xFF", 0xFF}, Case{"0x12", "0x12", 0x12}, Case{"$A", "0x0A", 0x0A},
                         Case{"0x1FF", "0x1FF", -1}, Case{"300", "300", -1}, Case{"abc", "abc", -1}}) {
        TBlockFill state(request(2));
        state.FillExit(QString::fromLatin1(c.typed));
        EXPECT_EQ(state.FillText, QString::fromLatin1(c.shown)) << c.typed;
        const auto result = state.Result();
        EXPECT_EQ(result.has_value(), c.value >= 0) << c.typed;
        if (result) {
            EXPECT_EQ(result->FillValue, c.value) << c.typed;
        }
    }
}

TEST(BlockFillTest, TheEraseChoiceTakesTheOffsetsPlace)
{
    TBlockFill write(request(4));
    write.EraseFlash = false;
    EXPECT_EQ(write.Result()->OffsetOrErase, 0);
    write.EraseFlash = true;
    EXPECT_EQ(write.Result()->OffsetOrErase, 1);

    TBlockFillRequest disabled = request(7);
    disabled.EraseEnabled = false;
    disabled.Count = 0x10;
    disabled.Start = 0x30;
    const TBlockFill noErase(disabled);
    EXPECT_FALSE(noErase.EraseFlash);
    EXPECT_EQ(noErase.Result()->OffsetOrErase, 0x30);

    TBlockFillRequest blank = request(10);
    blank.ShowEraseValue = true;
    blank.ErasesTo00 = true;
    const TBlockFill check(blank);
    EXPECT_TRUE(check.FillShown);
    EXPECT_FALSE(check.FillEnabled);
    EXPECT_EQ(check.FillText, QStringLiteral("0x00"));
    EXPECT_EQ(check.FillCaption, QStringLiteral("Erase Value"));
}

// An operation covers what the dialog shows: whichever way the start moves,
// the count is the end minus the start plus one, in every mode with a range.
TEST(BlockFillTest, TheCountFollowsTheStartEntireDeviceAndSplitInEveryMode)
{
    for (int mode : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
        TBlockFillRequest r = request(mode);
        r.Start = 0x100;
        r.Count = 0x100;
        TBlockFill state(r);
        const auto covers = [&](qint64 from, qint64 end) {
            EXPECT_EQ(state.From, from) << mode;
            EXPECT_EQ(state.End, end) << mode;
            const TBlockFillResult result = *state.Result();
            EXPECT_EQ(result.Start, from) << mode;
            EXPECT_EQ(result.Count, end - from + 1) << mode;
        };
        state.Entire();
        covers(0, 0xFFFF);
        state.FromExit(0x8000);
        covers(0x8000, 0xFFFF);
        state.EndAddressChange(0x80FF);
        state.FromExit(0x40);
        covers(0x40, 0x40 + 0x100 - 1);
        state.Entire();
        covers(0, 0xFFFF);
        state.FromExit(0xFF00);
        state.RemovePreceding();
        covers(0x180, 0xFFFF);
    }
    TBlockFillRequest r = request(3);
    r.Start = 0x100;
    r.Count = 0x100;
    TBlockFill save(r);
    save.ClickSplit(true);
    EXPECT_EQ(save.Result()->Start, 0);
    EXPECT_EQ(save.Result()->Count, 0x10000);
}

// The offset is the file address of the range's first byte: the start, until
// the user types another; a split save keeps every part at its own address.
TEST(BlockFillTest, TheOffsetIsTheStartUnlessTypedAndSplitTakesNoOffset)
{
    TBlockFillRequest r = request(3);
    r.MinAddress = 0x08000000;
    r.MaxAddress = 0x08010000;
    r.Start = 0x08000100;
    r.Count = 0x100;
    TBlockFill state(r);
    EXPECT_EQ(state.Result()->OffsetOrErase, 0x08000100);
    state.FromExit(0x08000200);
    EXPECT_EQ(state.Result()->OffsetOrErase, 0x08000200);
    state.OffsetChange(0x10);
    state.FromExit(0x08000300);
    EXPECT_EQ(state.Result()->OffsetOrErase, 0x10);
    state.ClickSplit(true);
    EXPECT_EQ(state.Result()->OffsetOrErase, 0x08000000);
    state.ClickSplit(false);
    EXPECT_EQ(state.Result()->OffsetOrErase, state.Result()->Start);
}

// The result boxes of the memory operations, one row per operation and
// outcome, with the Sigma CRC texts taken from the part's flash size.
#include "Common/devsuite/AtriumMemoryResults.h"

#include <gtest/gtest.h>

namespace {

// Builds a run over 0x100 bytes from 0x1000, so the last address is 0x1000 + 0x100 - 1 = 0x10FF.
// Details, block size note, statistics and area names are filled whatever the operation, so an
// expected text shows which of them a result uses and which it leaves out.
TAtriumMemoryRun run(TAtriumMemoryOp op, TAtriumArea area, bool passed)
{
    TAtriumMemoryRun r;
    r.Op = op;
    r.Area = area;
    r.Passed = passed;
    r.Start = 0x1000;
    r.Length = 0x100;
    r.Details = QStringLiteral("\nDETAILS");
    r.BlockSizeNote = QStringLiteral("\n(VDS Block size set to 64 bytes)");
    r.AdditionalInformation = QStringLiteral("STATS");
    r.EepromAreaName = QStringLiteral("NVR");
    r.UserSigAreaName = QStringLiteral("User Data Page");
    return r;
}

using Op = TAtriumMemoryOp;
using Area = TAtriumArea;
// Matches Start and Length in run(): a change to either must be made here too.
const QString kRange = QStringLiteral("Range:  From 0x1000 to 0x10FF");

TEST(AtriumMemoryResults, EachOperationAndOutcomeHasItsBox)
{
    // The texts are compared in full, so blanks, tabs and line ends count. In these rows the block
    // size note appears on failed reads, writes and verifies, but not on failed blank checks, CRCs
    // or auto programs. A passed write shows the statistics in place of the details.
    const struct {
        Op op;
        Area area;
        bool passed;
        QString text;
    } cases[] = {
        {Op::AutoProgram, Area::Flash, true, "Operation:  Auto Program\n" + kRange + "\nResult:  PASS\n"},
        {Op::AutoProgram, Area::Flash, false, "Operation:  Auto Program\n" + kRange + "\nResult:  FAIL\n\nDETAILS"},
        {Op::Read, Area::Flash, true, "Operation:  FLASH Read\n" + kRange + "\nResult:  PASS\n\nDETAILS"},
        {Op::Read, Area::UserSig, false,
         "Operation:  User Data Page Read\n" + kRange + "\nResult:  FAIL\n\nDETAILS\n(VDS Block size set to 64 bytes)"},
        {Op::Read, Area::Eeprom, true, "Operation:  NVR Read\n" + kRange + "\nResult:  PASS\n\nDETAILS"},
        {Op::Write, Area::Flash, true, "Operation:  FLASH Write\n" + kRange + "\nResult:  PASS\nSTATS"},
        {Op::Write, Area::Eeprom, false,
         "Operation:  NVR Write\n" + kRange + "\nResult:  FAIL\n\nDETAILS\n(VDS Block size set to 64 bytes)"},
        {Op::Write, Area::UserSig, true, "Operation:  User Data Page Write\n" + kRange + "\nResult:  PASS\nSTATS"},
        {Op::Verify, Area::Flash, true, "Operation:  FLASH Verify\n" + kRange + "\nResult:  PASS\n\nDETAILS"},
        {Op::Verify, Area::Eeprom, false,
         "Operation:  NVR Verify\n" + kRange + "\nResult:  FAIL\n\nDETAILS\n(VDS Block size set to 64 bytes)"},
        {Op::BlankCheck, Area::Flash, true,
         "Operation:  FLASH Blank Check\n" + kRange + "\nResult:  PASS\nSelected Device FLASH area is BLANK (0x00)"},
        {Op::BlankCheck, Area::Flash, false,
         "Operation:  FLASH Blank Check\n" + kRange + "\nResult:  FAIL\nTarget device Flash is not blank!\n\nDETAILS"},
        {Op::BlankCheck, Area::UserSig, false,
         "Operation:  User Data Page Blank Check\n" + kRange
             + "\nResult:  FAIL\nTarget device User Data Page is not blank!\n\nDETAILS"},
        {Op::BlankCheck, Area::Eeprom, true,
         "Operation:  NVR Blank Check\n" + kRange + "\nResult:  PASS\nSelected Device NVR area is BLANK (0x00)"},
        {Op::DeviceBlankCheck, Area::Flash, true, "Operation:   Blank Check Device\nResult:  PASS\nDevice is erased!"},
        {Op::DeviceBlankCheck, Area::Flash, false,
         "Operation:   Blank Check Device\nResult:  FAIL\nDevice is not erased!\nDETAILS"},
        {Op::Crc, Area::Flash, true,
         "Operation:\tCalculate CRC of Device Flash Area\nResult:\t\tPASS\n\nStart Address:\t0x1000\nNo. of Bytes:\t"
         "0x0100\nEnd Address:\t0x10FF\n\nCalculated CRC:\t0x0A."},
        {Op::Crc, Area::UserSig, true,
         "Operation:\tCalculate CRC of Device User Data Page Area\nResult:\t\tPASS\n\nStart Address:\t0x1000\n"
         "No. of Bytes:\t0x0100\nEnd Address:\t0x10FF\n\nCalculated CRC:\t0x000A."},
        {Op::Crc, Area::Eeprom, true,
         "Operation:\tCalculate CRC of Device NVR Area\nResult:\t\tPASS\n\nStart Address:\t0x1000\n"
         "No. of Bytes:\t0x0100\nEnd Address:\t0x10FF\n\nCalculated CRC:\t0xBEEF."},
        {Op::Crc, Area::Eeprom, false,
         "Operation:\tCalculate CRC of Device NVR Area\nResult:\t\tFAIL\n" + kRange + "\n\nDETAILS"},
    };
    for (const auto &c : cases) {
        TAtriumMemoryRun r = run(c.op, c.area, c.passed);
        // Printed in the passed blank checks as "BLANK (0x00)".
        r.BlankValue = 0x00;
        // The same value 10 is expected as 0x0A for the flash and as 0x000A for the user data
        // page, so the width depends on the area. The EEPROM row has a value of its own, which
        // shows that the two CRC fields are not mixed up.
        r.FlashCRC = 10;
        r.EepromCRC = 0xBEEF;
        const std::optional<TAtriumResultBox> box = AtriumMemoryResult(r);
        // Stops the test here, because the lines below dereference the box and an empty optional
        // must not be dereferenced.
        ASSERT_TRUE(box) << c.text.toStdString();
        EXPECT_EQ(box->Text, c.text);
        EXPECT_EQ(box->Error, !c.passed) << c.text.toStdString();
    }
}

// The first argument adds the verify to the name and the second adds the CRC check. The run at the
// end shows that the same name reaches the box text.
TEST(AtriumMemoryResults, FlashWriteIsNamedByItsOptions)
{
    EXPECT_EQ(AtriumFlashWriteName(true, true), QStringLiteral("FLASH Write, Verify and CRC Check"));
    EXPECT_EQ(AtriumFlashWriteName(true, false), QStringLiteral("FLASH Write and Verify"));
    EXPECT_EQ(AtriumFlashWriteName(false, true), QStringLiteral("FLASH Write and CRC Check"));
    EXPECT_EQ(AtriumFlashWriteName(false, false), QStringLiteral("FLASH Write"));
    TAtriumMemoryRun r = run(Op::Write, Area::Flash, false);
    // The CRC option is left as run() gives it, so the expected name has the verify alone.
    r.VerifyAfterWrite = true;
    EXPECT_TRUE(AtriumMemoryResult(r)->Text.startsWith("Operation:  FLASH Write and Verify\n" + kRange));
}

// An aborted verify is told by its details text together with the failed outcome: the same details
// on a passed verify still give a box.
TEST(AtriumMemoryResults, AnAbortedVerifyShowsNoBoxAndAMissingReadFileFails)
{
    TAtriumMemoryRun verify = run(Op::Verify, Area::Flash, false);
    verify.Details = QStringLiteral("\nOperator ABORT");
    EXPECT_FALSE(AtriumMemoryResult(verify));
    verify.Passed = true;
    EXPECT_TRUE(AtriumMemoryResult(verify)) << "only a failed verify is left without a box";

    TAtriumMemoryRun read = run(Op::Read, Area::Eeprom, true);
    // The run itself is marked as passed, yet a named missing file turns the box into an error.
    // Its text then names the file in place of the details.
    read.MissingReadFile = QStringLiteral("/data/eeprom.tmp");
    const std::optional<TAtriumResultBox> box = AtriumMemoryResult(read);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->Error);
    EXPECT_EQ(box->Text, "Operation:  NVR Read\n" + kRange
                             + "\nResult:  FAIL\nThe data read could not be found in /data/eeprom.tmp");
}

TEST(AtriumMemoryResults, SigmaCrcTextsTakeTheirAddressesFromTheFlashSize)
{
    const QString title = "Operation:\tValidate device FLASH contents using CRC32 checksum\n";
    TAtriumMemoryRun r = run(Op::Crc, Area::Flash, true);
    r.Sigma = true;
    r.Start = 0;
    // 128 * 1024 is 0x20000. The CRC takes the last four bytes, 0x1FFFC to 0x1FFFF, so the
    // checksummed range ends one byte before it at 0x1FFFB. Range addresses are padded to six
    // digits, while the CRC's own address is not padded.
    r.FlashSize = 128 * 1024;
    r.FlashCRC = 0x1234ABCD;
    EXPECT_EQ(AtriumMemoryResult(r)->Text, title + "Result:\t\tPASS\n\nChecksum Range:\t\t\t0x000000 - 0x01FFFB\n"
                                                   "CRC32 Value stored at 0x1FFFC:\t0x1234ABCD");
    r.Passed = false;
    const QString failed = AtriumMemoryResult(r)->Text;
    EXPECT_TRUE(failed.startsWith(title + "Result:\t\tFAIL\n\nChecksum range: 0x000000 - 0x01FFFB\n"
                                          "The CRC32 checksum operation has failed.\n\nThe CRC32 checksum value stored "
                                          "at FLASH address 0x1FFFC - 0x1FFFF does not match"))
        << failed.toStdString();
    EXPECT_FALSE(failed.contains("DETAILS")) << "the failure text is fixed";

    // 64 * 1024 is 0x10000, which moves the CRC to 0xFFFC and the end of the range to 0xFFFB. This
    // shows that the addresses are worked out from the size and are not fixed text.
    r.FlashSize = 64 * 1024;
    EXPECT_TRUE(AtriumMemoryResult(r)->Text.contains("0x000000 - 0x00FFFB\n"));
    EXPECT_TRUE(AtriumMemoryResult(r)->Text.contains("address 0xFFFC - 0xFFFF does"));
}

TEST(AtriumMemoryResults, ASigmaRangeWriteClaimsACrcCheckOnlyWhenItHoldsTheImageCrc)
{
    TAtriumMemoryRun r = run(Op::Write, Area::Flash, true);
    r.Sigma = true;
    // Stays set for both cases, so the range alone decides whether the name claims a CRC check.
    r.CheckCrc = true;
    r.FlashSize = 128 * 1024;
    // The first range ends at 0x20000 - 1 = 0x1FFFF and so holds the CRC at 0x1FFFC. The second
    // ends at 0x10FF, far below it, so the claim is dropped and a sentence about the CRC follows
    // the statistics.
    const struct {
        qint64 start, length;
        const char *text;
    } cases[] = {
        {0, 128 * 1024, "Operation:  FLASH Write and CRC Check\nRange:  From 0x0000 to 0x1FFFF\nResult:  PASS\nSTATS"},
        {0x1000, 0x100,
         "Operation:  FLASH Write\nRange:  From 0x1000 to 0x10FF\nResult:  PASS\nSTATS\nThe image CRC at 0x1FFFC "
         "lies outside the range written: it was not written or checked."},
    };
    for (const auto &c : cases) {
        r.Start = c.start;
        r.Length = c.length;
        EXPECT_EQ(AtriumMemoryResult(r)->Text.toStdString(), c.text);
    }
}

} // namespace

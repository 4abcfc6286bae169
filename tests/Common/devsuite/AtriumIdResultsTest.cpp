// The identification check's boxes (signature, JTAG ID, both, and the
// check without details) and the simple special operations' boxes.
#include "Common/devsuite/AtriumIdResults.h"

#include <gtest/gtest.h>

namespace {

TAtriumCheckIdFacts facts()
{
    TAtriumCheckIdFacts f;
    f.Passed = true;
    f.ReadSignature = true;
    f.Signature = 0x1E950F;
    f.SignatureMatch = true;
    f.Expected = {0x1E950F, 0, 0};
    f.ExpectedDevice = "ATmega328P";
    f.DeviceName = "ATmega328P";
    f.TargetPod = "ISP";
    f.Details = "\nD";
    return f;
}

const QString kTarget = "Target device:\tATmega328P\nProg. Interface:\tISP\n";

TEST(AtriumIdResults, SignatureCheck)
{
    TAtriumCheckIdFacts f = facts();
    EXPECT_EQ(AtriumCheckIdResult(f), (TAtriumResultBox{"Operation:\tSignature Check\nResult:\t\tPASS\n\n"
                                                        "Signature Read:\t0x1E950F\n" + kTarget, false}));
    // A mismatch names the matching library part and what was expected; only
    // the second expected signature set gives a list without a leading comma.
    f.Signature = 0x1E9514;
    f.SignatureMatch = false;
    f.MatchingDevice = "ATmega328PB";
    f.Expected = {0, 0x1E950F, 0};
    EXPECT_EQ(AtriumCheckIdResult(f).Text, "Operation:\tSignature Check\nResult:\t\tFAIL\n\nSignature Read:\t\t"
                                           "0x1E9514\nSignature Matches:\tATmega328PB\n\nExpected Signature:\t"
                                           "0x1E950F\nExpected Device:   \tATmega328P\n\nD");
    // A failed run (not error 41) has no details of its own.
    f.Passed = false;
    f.SystemError = 12;
    f.Signature = 0;
    f.MatchingDevice.clear();
    EXPECT_EQ(AtriumCheckIdResult(f).Text, "Operation:\tSignature Check\nResult:\t\tFAIL\n\nSignature Read:\t\t"
                                           "Failed to read back signature\nExpected Signature:\t0x1E950F\n"
                                           "Expected Device:   \tATmega328P\n\nD");
    // Error 41 still shows the identification details.
    f.SystemError = 41;
    f.Signature = 0x1E950F;
    f.SignatureMatch = true;
    EXPECT_TRUE(AtriumCheckIdResult(f).Text.startsWith("Operation:\tSignature Check\nResult:\t\tPASS\n"));
}

TEST(AtriumIdResults, JtagIdsCompareByPartAndMakerAndRevisionUnlessItIsZero)
{
    TAtriumCheckIdFacts f = facts();
    f.ReadSignature = false;
    f.Signature = 0;
    f.ReadJTAGID = true;
    f.JTAGReadID = 0x4BA00477;
    const struct {
        quint32 expected;
        bool good;
    } cases[] = {{0x4BA00477, true}, {0x0BA00477, true}, {0x3BA00477, false}, {0x4BA01477, false}, {0x4BA00479, false}};
    for (const auto &c : cases) {
        f.ExpectedJTAGID = c.expected;
        EXPECT_EQ(!AtriumCheckIdResult(f).Error, c.good) << std::hex << c.expected;
    }
    f.ExpectedJTAGID = 0x0BA00477;
    EXPECT_EQ(AtriumCheckIdResult(f).Text, "Operation:\tJTAG ID Check\nResult:\t\tPASS\n\nJTAG ID:  \t0x4BA00477\n"
                                           "Revision: \t4\nPart Number:\t0xBA00\nManufacturer:\t0x023B\n" + kTarget);
    f.ExpectedJTAGID = 0x5BA01477;
    EXPECT_EQ(AtriumCheckIdResult(f).Text,
              "Operation:\tJTAG ID Check\nResult:\t\tFAIL\n\nRead JTAG ID:\t0x4BA00477\nExpected JTAG ID:\t0x5BA01477\n"
              "\n\t\tRead\t\tExpected\nRevision\t\t4\t\t5\nPart Number\t0xBA00\t\t0xBA01\nManufacturer\t0x023B\t\t0x023B");

    // Both read, the signature good and no JTAG ID at all, in a chain, on a Corvane part.
    f.ReadSignature = true;
    f.Signature = 0x1E950F;
    f.JTAGReadID = 0;
    f.JtagChain = true;
    f.DevicesBefore = 1;
    f.InstructionsBefore = 4;
    f.IRLength = 0x104;
    f.ReadJTAGIDOpcode = 0x10002;
    f.Corvane = true;
    f.Record = QByteArray(43, 0);
    f.Record[39] = 1;
    f.Record[40] = 2;
    f.Record[41] = 1;
    f.Record[42] = 9;
    EXPECT_EQ(AtriumCheckIdResult(f).Text,
              "Operation:\tSignature and JTAG ID Check\nResult:\t\tJTAG ID FAIL\n\nSignature Read:\t0x1E950F\n"
              "\nFailed to read JTAG ID\nPart of a chain project with 1 Devices before and 4 Instruction bits before."
              "\n0 Devices after and 0 Instruction bits after.\nIR Length:\t\t0x04\nRead JTAG ID OPCODE:\t0x0002\n"
              "\nFunction: 9\nItem: 1 (Password failed)\nLine: 258\n\nD");
}

TEST(AtriumIdResults, SpecialOperations)
{
    using Op = TAtriumSpecialOp;
    EXPECT_EQ(AtriumSpecialResult(Op::HomeIdRead, true, {}, -1)->Text,
              "Operation:  Read Home ID\nResult:  PASS\nRead\t0xFFFFFFFF");
    EXPECT_EQ(*AtriumSpecialResult(Op::StopTarget, false, "\nD"),
              (TAtriumResultBox{"Operation:  Stop Target\nResult:  FAIL\nD", true}));
    EXPECT_EQ(AtriumSpecialResult(Op::PageLockRead, true, {}, 0, "FF00")->Text,
              "Operation:\tRead AT91SAM7 FLASH Page Lock Bits\nResult:\t\tPASS\n\nLock Bits Read:\tFF00");
    EXPECT_FALSE(AtriumSpecialResult(Op::PowerUp, true, {})) << "the supply monitor opens instead";
    EXPECT_EQ(AtriumSpecialResult(Op::PowerUpExternal, false, "\nD")->Text,
              "Operation:  Power Up External Target\nResult:  FAIL\nD");
}

} // namespace

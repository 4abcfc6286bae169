// The fuse, lock and erase results: the read-back list, the compare, the
// count the programmer reports checked before it indexes anything, each
// operation's box and the follow-on it offers.
#include "Common/devsuite/AtriumFuseResults.h"

#include "Common/project/FuseFrameFixture.h"

using namespace fusetest;

namespace {

class AtriumFuseResultsTest : public FuseFrameFixture {};

TEST(AtriumFuseResults, HexListKeepsOneClosingBlank)
{
    EXPECT_EQ(AtriumFuseHexList({}, QByteArray::fromHex("E2D9FF")), QStringLiteral("0xE2, 0xD9, 0xFF "));
    EXPECT_EQ(AtriumFuseHexList({}, {}), QString());
    EXPECT_EQ(AtriumFuseHexList(QStringLiteral("Fuses Values Read Back:  "), {}),
              QStringLiteral("Fuses Values Read Back: "));
    EXPECT_EQ(AtriumFuseHexList(QStringLiteral("Fuse Values Read:  "), QByteArray(1, char(0x0A))),
              QStringLiteral("Fuse Values Read:  0x0A "));
}

TEST(AtriumFuseResults, DifferencesListChangedFusesButNeverReadOnlyOnes)
{
    const QList<TAtriumFuseRowText> rows = {
        {"CKDIV8", "0 - PROGRAMMED", "1 - UNPROGRAMMED"},
        {"CKOUT", "1 - UNPROGRAMMED", "1 - UNPROGRAMMED"},
        {"SPIEN", "Read Only", "1 - UNPROGRAMMED"},
        {"NAME", "it's", "its"},
    };
    EXPECT_EQ(AtriumFuseDifferences(rows),
              QStringLiteral("CKDIV8 was read as '1 - UNPROGRAMMED' expected '0 - PROGRAMMED'\n"
                             "NAME was read as 'its' expected 'it''s'\n"));
    EXPECT_EQ(AtriumFuseDifferences(rows.mid(1, 2)), QString());
}

TEST_F(AtriumFuseResultsTest, ReadBackFillsTheEditorOnlyWhenTheCountFits)
{
    open(shippedDevice("ATmega328P"), 0);
    const QByteArray read = QByteArray::fromHex("E2D9FF") + QByteArray(7, 0);
    const TAtriumReadBack back = AtriumShowReadBack(*frame, device->FuseBytes, false, read, 3, {});
    EXPECT_TRUE(back.Problem.isEmpty());
    EXPECT_EQ(back.HexList, QStringLiteral("0xE2, 0xD9, 0xFF "));
    EXPECT_EQ(back.Description, frame->GetVDSFuseDescription(back.HexList));
    EXPECT_EQ(frame->TargetText(rowOf("CKDIV8")), "1 - UNPROGRAMMED");
    const QString differences = AtriumFuseDifferences(AtriumFuseRows(*frame));
    EXPECT_TRUE(differences.startsWith("CKDIV8 was read as '1 - UNPROGRAMMED' expected '0 - PROGRAMMED'\n"))
        << differences.toStdString();

    // A count beyond the twelve records or the reply: the editor stays as it was.
    frame->ClearTargetFuses();
    const struct {
        int count;
        int replyBytes;
        const char *problem;
    } cases[] = {
        {13, 20, "\nThe programmer reported 13 bytes read, but the device describes only 12."},
        {5, 4, "\nThe programmer reported 5 bytes read, but returned only 4."},
    };
    for (const auto &c : cases) {
        const TAtriumReadBack bad = AtriumShowReadBack(*frame, device->FuseBytes, false, QByteArray(c.replyBytes, 0),
                                                       c.count, {});
        EXPECT_EQ(bad.Problem, QString::fromLatin1(c.problem));
        EXPECT_EQ(frame->TargetText(rowOf("CKDIV8")), "?");
        TAtriumFuseRun run{TAtriumFuseOp::FuseWrite, true, QStringLiteral("\nDETAILS"), true, false, bad, {}};
        const TAtriumFuseOutcome outcome = AtriumFuseResult(run);
        EXPECT_EQ(outcome.Box, (TAtriumResultBox{"Operation:  FUSE Write\nResult:  FAIL\n" + QString::fromLatin1(c.problem)
                                                     + "\nDETAILS",
                                                 true}));
        EXPECT_FALSE(outcome.ClearTargets);
        EXPECT_FALSE(outcome.VerifyFollows);
    }

    // One lock record describes every lock byte of a Sigma part: only the reply bounds the count.
    open(shippedDevice("ATmega328P"), 3);
    const TAtriumReadBack locks = AtriumShowReadBack(*frame, device->LockBytes, true, QByteArray(6, char(0x3C)), 6, {});
    EXPECT_TRUE(locks.Problem.isEmpty()) << locks.Problem.toStdString();
    EXPECT_EQ(locks.HexList, QStringLiteral("0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C "));
}

TEST(AtriumFuseResults, StepsOfEachOperation)
{
    using Op = TAtriumFuseOp;
    EXPECT_EQ(AtriumFuseStepsFor(Op::FuseWrite, true).Prefix, QStringLiteral("Fuses Values Read Back:  "));
    EXPECT_TRUE(AtriumFuseStepsFor(Op::FuseWrite, true).Compare);
    EXPECT_FALSE(AtriumFuseStepsFor(Op::FuseWrite, false).Compare);
    EXPECT_FALSE(AtriumFuseStepsFor(Op::SecurityWrite, false).ShowReadBack) << "the editor is left alone";
    EXPECT_TRUE(AtriumFuseStepsFor(Op::SecurityVerify, false).Compare);
    EXPECT_EQ(AtriumFuseStepsFor(Op::FuseErase, false).Prefix, QStringLiteral("Fuse Values Read:  "));
    EXPECT_EQ(AtriumFuseStepsFor(Op::SecurityErase, false).Prefix, QStringLiteral("Security Fuse Values Read:  "));
}

TEST(AtriumFuseResults, EachOperationAndOutcomeHasItsBox)
{
    using Op = TAtriumFuseOp;
    const QString diff = "X was read as '1' expected '0'\n";
    const QString differ =
        "\n\nThe following fuses differ between the 'Target Device' value and the 'PC Project' value:\n\n" + diff;
    const struct {
        Op op;
        bool passed;
        bool verify;
        QString differences;
        QString details;
        TAtriumFuseOutcome outcome;
    } cases[] = {
        {Op::FuseRead, true, true, {}, {}, {{"Operation:  FUSE Read\nResult:  PASS\nFuses Values Read:  LIST", false}}},
        {Op::FuseRead, false, true, {}, "\nD", {{"Operation:  FUSE Read\nResult:  FAIL\n\nD", true}}},
        {Op::FuseVerify, true, true, {}, {}, {{"Operation:  FUSE Verify\nResult:  PASS", false}}},
        {Op::FuseVerify, true, true, diff, {}, {{"Operation:  FUSE Verify\nResult:  FAIL" + differ, true}}},
        {Op::FuseWrite, true, true, {}, {},
         {{"Operation:  FUSE Write\nResult:\tPASS\nFuse Bits have been programmed/verified OK\nLIST", false}}},
        {Op::FuseWrite, true, true, diff, {}, {{"Operation:  FUSE Write\nResult:\tFAIL\nLIST" + differ, true}}},
        {Op::FuseWrite, true, false, {}, {},
         {{"Operation:  FUSE Write\nResult:\tPASS\nFuse Bits have been programmed, but not verified\nLIST\nDevice "
           "does not support Fuse Bit Verify.",
           false}}},
        {Op::FuseWrite, false, true, {}, "\nError executing Command 3036\n",
         {{"Operation:  FUSE Write\nResult:  FAIL\n\nError executing Command 3036\n\nNow performing a 'Verify' to "
           "determine which fuses have failed to program.",
           true},
          true, false}},
        {Op::FuseWrite, false, false, {}, "\nError executing Command 3036\n",
         {{"Operation:  FUSE Write\nResult:  FAIL\n\nError executing Command 3036\n", true}, false, true}},
        {Op::FuseErase, true, true, {}, {}, {{"Operation:  TARGET Erase\nResult:  PASS\nLIST", false}}},
        {Op::SecurityRead, true, true, {}, {},
         {{"Operation:  SECURITY Read\nResult:  PASS\nSecurity Fuse Values Read:  LIST", false}}},
        {Op::SecurityRead, false, true, {}, "\nD", {{"Operation:  SECURITY Read\nResult:  FAIL\nD", true}}},
        {Op::SecurityVerify, true, true, {}, {}, {{"Operation:  SECURITY Verify\nResult:  PASS\n", false}}},
        {Op::SecurityVerify, true, true, diff, {}, {{"Operation:  SECURITY Verify\nResult:  FAIL\n" + diff, true}}},
        {Op::SecurityWrite, true, true, {}, {},
         {{"Operation:  SECURITY Write\nResult:\tPASS\nLock Bits have been programmed/verified OK\nSecurity Fuses "
           "Read Back: LIST",
           false}}},
        {Op::SecurityWrite, true, true, diff, {},
         {{"Operation:  SECURITY Write\nResult:\tFAIL\nSecurity Fuses Read Back: LIST" + differ, true}}},
        {Op::SecurityWrite, true, false, {}, {},
         {{"Operation:  SECURITY Write\nResult:\tPASS\nLock Bits have been programmed BUT not verified.\nDevice does "
           "not support Lock Bit Verify.",
           false}}},
        {Op::SecurityWrite, false, true, {}, "\nD", {{"Operation:  SECURITY Write\nResult:  FAIL\n\nD", true}, false, true}},
        {Op::SecurityErase, false, true, {}, "\nD", {{"Operation:  TARGET Erase\nResult:  FAIL\n\nD", true}}},
    };
    for (const auto &c : cases) {
        TAtriumFuseRun run;
        run.Op = c.op;
        run.Passed = c.passed;
        run.VerifyEnabled = c.verify;
        run.Details = c.details;
        run.ReadBack.HexList = QStringLiteral("LIST");
        run.Differences = c.differences;
        const TAtriumFuseOutcome got = AtriumFuseResult(run);
        EXPECT_EQ(got.Box.Text, c.outcome.Box.Text);
        EXPECT_EQ(got.Box.Error, c.outcome.Box.Error) << c.outcome.Box.Text.toStdString();
        EXPECT_EQ(got.VerifyFollows, c.outcome.VerifyFollows) << c.outcome.Box.Text.toStdString();
        EXPECT_EQ(got.ClearTargets, c.outcome.ClearTargets) << c.outcome.Box.Text.toStdString();
    }
    TAtriumFuseRun tiny;
    tiny.Op = Op::FuseErase;
    tiny.Passed = true;
    tiny.ATtiny = true;
    EXPECT_TRUE(AtriumFuseResult(tiny).Box.Text.startsWith("Operation: Erase Config Section (Fuses)\nResult:  PASS\n"));
}

TEST(AtriumFuseResults, EraseResultsAndTheBlankCheckTheyOffer)
{
    using Dev = TAtriumEraseDevice;
    using Check = TAtriumBlankCheck;
    const auto erase = [](Dev device, bool passed, TAtriumArea area = TAtriumArea::Flash, bool frame = false) {
        TAtriumEraseRun r;
        r.Device = device;
        r.Passed = passed;
        r.Area = area;
        r.ProjectFrameButton = frame;
        r.Details = QStringLiteral("\nD");
        r.EepromAreaName = QStringLiteral("NVR");
        r.UserSigAreaName = QStringLiteral("SRAM");
        r.SectorStart = 4096;
        r.SectorEnd = 0x1FFFF;
        return r;
    };
    struct Case {
        TAtriumEraseRun run;
        QString text;
        bool error;
        bool question;
        Check onYes;
    };
    TAtriumEraseRun sector = erase(Dev::SerialFlash, true);
    sector.SectorErase = true;
    TAtriumEraseRun restored = erase(Dev::Sigma, true);
    restored.RestoreNvr = true;
    const Case cases[] = {
        {erase(Dev::Xmega, true), "Operation:  TARGET Chip Erase\nResult:  PASS\n\nPlease perform a Flash blank check "
                                  "to confirm the device is definitely erased.\nWould you like to blank check the Flash now?",
         false, true, Check::Flash},
        {erase(Dev::Xmega, true, TAtriumArea::Eeprom),
         "Operation:  TARGET NVR Erase\nResult:  PASS\n\nPlease perform a EEPROM blank check to confirm the device is "
         "definitely erased.\nWould you like to blank check the NVR now?",
         false, true, Check::Eeprom},
        {erase(Dev::Xmega, true, TAtriumArea::UserSig),
         "Operation:  TARGET SRAM \nResult:  PASS\n\nPlease perform a SRAM blank check to confirm the device is "
         "definitely erased.\nWould you like to blank check the SRAM now?",
         false, true, Check::UserSig},
        {erase(Dev::Xmega, false), "Operation:  TARGET Device Erase\nResult:  FAIL\n\nD", true, false, Check::None},
        {erase(Dev::Xmega, true, TAtriumArea::Flash, true),
         "Operation:  TARGET Device Erase\nResult:  PASS\n\nPlease perform a device blank check to confirm the device "
         "is definitely erased.\nWould you like to blank check now?",
         false, true, Check::Device},
        {erase(Dev::Sigma, true), "Operation: Chip Erase\nResult:  PASS\n\n- FLASH is now erased\n- NVR Area is now erased \n",
         false, false, Check::None},
        {restored, "Operation: Chip Erase\nResult:  PASS\n\n- FLASH is now erased\n- NVR Area has been restored\n", false,
         false, Check::None},
        {erase(Dev::Sigma, false), "Operation:  Chip Erase\nResult:  FAIL\n\nD", true, false, Check::None},
        {sector, "Operation:  Sector Erase\nResult:  PASS\n\nThe following address range has been erased:  0x001000 to "
                 "0x01FFFF",
         false, false, Check::None},
        {erase(Dev::SerialFlash, true), "Operation:  Chip Erase\nResult:  PASS\n\nThe device is now erased.", false,
         false, Check::None},
        {erase(Dev::Stm32, true), "Operation:  TARGET Device Erase\nResult:  PASS", false, false, Check::None},
        {erase(Dev::Other, false), "Operation:  TARGET Device Erase\nResult:  FAIL\n\nD", true, false, Check::None},
    };
    for (const Case &c : cases) {
        const TAtriumEraseOutcome got = AtriumEraseResult(c.run);
        EXPECT_EQ(got.Box.Text, c.text);
        EXPECT_EQ(got.Box.Error, c.error) << c.text.toStdString();
        EXPECT_EQ(got.Question, c.question) << c.text.toStdString();
        EXPECT_EQ(got.OnYes, c.onYes) << c.text.toStdString();
    }
}

} // namespace

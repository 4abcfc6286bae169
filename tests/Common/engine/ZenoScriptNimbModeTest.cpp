// Programming-mode entry and the signature and JTAG id checks over a
// pseudo-terminal against the simulated programmer's target: both entry
// sequences, the retries that travel in spliced lines, counted in frames,
// and the decoding and comparison tables.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "Common/engine/PatchedProject.h"

#include <gtest/gtest.h>

namespace {

using vextest::SimPartState;

// The project the entry lines load; the cycle start empties the override.
const QString kOverride = QStringLiteral("SETCONFIGOVERRIDE #BASE.PRJ");

// Drives programming-mode entry on channel 0 with a generated project, the full entry sequence and
// three attempts. Tests either load a script and run it to the end, where entry and retry lines
// are spliced into the channel's lines, or run single lines; frame counts then show how often each
// step was really sent.
class NimbModeTest : public enginetest::EngineRecordOnSim {
protected:
    void SetUp() override
    {
        EngineRecordOnSim::SetUp();
        engine.UseAutoInit = false;
        // This 3 is the number behind the "tried 3 times" messages and the frame counts below.
        engine.Coms().SetAttempts(3);
        projectFor(0);
    }

    // The channel's base project, of the family given.
    void projectFor(quint8 family, quint16 flags = 0, quint8 subFamily = 0)
    {
        // The patches are keyed by byte offset. The flags take two bytes, high byte first, so
        // 0x0008 is stored as 00 08.
        enginetest::ProjectPatches patches;
        patches.configuration = {{52, QByteArray(1, char(family))},
                                 {76, QByteArray() + char(flags >> 8) + char(flags & 0xFF)},
                                 {105, QByteArray(1, char(subFamily))}};
        enginetest::writeProject(scriptFolder() + QStringLiteral("/BASE.PRJ"), vextest::ProjectSpec{}, patches);
        kelvo.BaseProject = QStringLiteral("BASE.PRJ");
    }

    QString failure() const { return kelvo.GetCurrentErrorMessage(); }
};

TEST_F(NimbModeTest, PutInNimbModeSplicesTheFullEntryAndTheCheckPassesOverCycles)
{
    const QStringList script = {QStringLiteral(";VSFHeader"), kOverride, QStringLiteral("PUTINNIMBMODE"),
                                QStringLiteral("CHECKSIGNATURE 0X00000001E950F 0 0 #NO_RETRY#Entry")};
    for (int cycle = 1; cycle <= 3; ++cycle) {
        // Entry lines are spliced into the channel's lines during a run, so the script is loaded
        // afresh for the next cycle.
        load(script);
        runToEnd(40);
        ASSERT_TRUE(finished()) << cycle;
        EXPECT_FALSE(kelvo.FailDisconnected) << failure().toStdString();
        // The script writes the signature with extra leading zeros, which must not affect the
        // comparison.
        EXPECT_EQ(kelvo.Signature, 0x1E950F);
        EXPECT_TRUE(kelvo.BeenInNIMBMode);
        // The simulator's counts add up over the cycles, so a count equal to the cycle number
        // means one entry per cycle and no hidden retry.
        for (const quint8 command : {LOAD_CONFIG, GO_NIMBO_MODE, TARGET_ON, NIMB_PRE_PROGRAMING_MODE, NIMB_ISP_INIT})
            EXPECT_EQ(sim.framesReceived(0, command), cycle) << int(command);
        sim.setStatus(0, 0, 0, 1, 0); // the next cycle finds it out of Nimbo mode
    }

    // Already in Nimbo mode: nothing is spliced.
    ASSERT_EQ(sim.target(0).powered(), true);
    sim.setStatus(0, 0, 0, 33, 0);
    load(script);
    // The script is stepped directly instead of run to the end, because the line count is what
    // matters: still the four that were loaded.
    engine.ProcessScriptFile(0);
    EXPECT_EQ(engine.ChannelLines(0).size(), 4);
}

TEST_F(NimbModeTest, TheAutoInitEntryIsThreeLines)
{
    engine.UseAutoInit = true;
    load({QStringLiteral(";VSFHeader"), kOverride, QStringLiteral("PUTINNIMBMODE"), QStringLiteral("CHECKSIGNATURE 0X1E950F")});
    // run() handles a line outside the script, so the index is set to the PUTINNIMBMODE line by
    // hand. The entry then lands at index 3, just ahead of CHECKSIGNATURE.
    engine.SetChannelLineIndex(0, 2);
    // The override has to run first, since the spliced GoAutoInit line carries its project name.
    ASSERT_TRUE(run(kOverride));
    ASSERT_TRUE(run(QStringLiteral("PUTINNIMBMODE")));
    EXPECT_EQ(engine.ChannelLines(0).mid(3, 3),
              (QStringList{QStringLiteral("GoAutoInit #BASE.PRJ"), QStringLiteral("Wait State=NIMBO_MODE"),
                           QStringLiteral("ReadDiagnostics")}));

    load({QStringLiteral(";VSFHeader"), kOverride, QStringLiteral("PUTINNIMBMODE"), QStringLiteral("NIMBSIGNATUREREAD"),
          QStringLiteral("CHECKSIGNATURE 0X1E950F")});
    runToEnd(40);
    EXPECT_FALSE(kelvo.FailDisconnected) << failure().toStdString();
    // One auto-init frame and no separate init frame show that the short entry replaced the full
    // one.
    EXPECT_EQ(sim.framesReceived(0, GO_AUTO_INIT), 1);
    EXPECT_EQ(sim.framesReceived(0, NIMB_ISP_INIT), 0);
    EXPECT_EQ(kelvo.Signature, 0x1E950F);
}

TEST_F(NimbModeTest, ASilentTargetIsTriedAsOftenAsTheLinkTriesThenReported)
{
    sim.setTargetPart(0, 0x1E950F, 0, SimPartState::Silent);
    // TARGETPROG stands after the init line to show that the script stops before it; its frame
    // count must stay 0.
    load({QStringLiteral(";VSFHeader"), kOverride, QStringLiteral("NIMBISPINIT"), QStringLiteral("TARGETPROG")});
    runToEnd(60);
    EXPECT_TRUE(kelvo.FailDisconnected);
    EXPECT_EQ(sim.framesReceived(0, NIMB_ISP_INIT), 3);
    EXPECT_EQ(sim.framesReceived(0, TARGET_PROG), 0);
    EXPECT_TRUE(failure().contains(QStringLiteral("Failed to Enter Programming Mode, tried 3 times!\n\nDebug Info - "
                                                  "0x5A, 0x00")))
        << failure().toStdString();
    // The retries must leave the link's own attempt setting as it was, or later commands would try
    // more or less often.
    EXPECT_EQ(engine.Coms().Attempts(), 3);

    // An attempt number past the count fails at once.
    sim.clearCounters();
    // The number is the attempt being made. 5 is beyond the 3 allowed, so the line fails without
    // sending a frame.
    EXPECT_FALSE(run(QStringLiteral("NIMBISPINIT 5")));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Failed to Enter Programming Mode, tried 3 times!")));
    EXPECT_EQ(sim.framesReceived(0), 0);
}

TEST_F(NimbModeTest, AWrongPartIsResetFourTimesThenReported)
{
    // The part matches neither the signature nor the alternative 0x1E9516 given below, so retrying
    // cannot help.
    sim.setTargetPart(0, 0x1E9514);
    load({QStringLiteral(";VSFHeader"), kOverride, QStringLiteral("PUTINNIMBMODE"),
          QStringLiteral("CHECKSIGNATURE 0X1E950F 0 0X1E9516 #0#Fuse Write")});
    runToEnd(120);
    EXPECT_TRUE(kelvo.FailDisconnected);
    // The first entry and one per retry n = 0 to 3.
    EXPECT_EQ(sim.framesReceived(0, NIMB_ISP_INIT), 5);
    // Both accepted signatures are named; the 0 between them on the script line is not.
    EXPECT_TRUE(failure().contains(QStringLiteral("Signature Failure: read back 0x1E9514, Expected: 0x1E950F or "
                                                  "0x1E9516")))
        << failure().toStdString();
    EXPECT_FALSE(failure().contains(QStringLiteral("Signature Read Failed at"))) << "retry lines carry no section";
}

TEST_F(NimbModeTest, ALockedPartIsNamed)
{
    sim.setTargetPart(0, 0x1E950F, 0, SimPartState::Locked);
    ASSERT_TRUE(run(QStringLiteral("TARGETON")));
    ASSERT_TRUE(run(QStringLiteral("NIMBSIGNATUREREAD")));
    // A locked part gives this value in place of a signature. The message pads it to six digits,
    // 0x000102.
    EXPECT_EQ(kelvo.Signature, 0x102);
    // NO_RETRY reports the mismatch at once, so no reset is sent, and the section name is quoted
    // with its apostrophe doubled.
    EXPECT_FALSE(engine.ProcessLine(0, QStringLiteral("CHECKSIGNATURE 0X1E950F #NO_RETRY#Boot's"), message, stay));
    EXPECT_EQ(message, QStringLiteral("Signature Read Failed at 'Boot''s' Section\nSignature Failure: read back "
                                      "0x000102, Expected: 0x1E950F.\nDevice is LOCKED or NOT RESPONDING\n"));
    EXPECT_EQ(sim.framesReceived(0, RESET_ZENO), 0);

    // A first signature of 0 is refused even though a usable alternative follows it.
    EXPECT_FALSE(run(QStringLiteral("CHECKSIGNATURE 0 0X1E950F")));
    EXPECT_EQ(message, QStringLiteral("No Signature to check was set"));
}

// Bits set in the mask are ignored. With 0xFF, 0x1E9501 and 0x1E95FF both come down to 0x1E9500
// and match; with -1 no bit is left to differ. A read of 0 does not match even an accepted 0.
TEST_F(NimbModeTest, SignatureComparisonUnderTheMask)
{
    const struct {
        quint64 read;
        quint64 accepted;
        qint32 mask;
        bool matches;
    } cases[] = {
        {0x1E950F, 0x1E950F, 0, true},   {0x1E9501, 0x1E95FF, 0xFF, true}, {0x1E9501, 0x1E95FF, 0, false},
        {0, 0, 0, false},                {0x1E950F, 0x1E9514, 0, false},   {0x1E950F, 0x1F950F, -1, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TZenoScript::SignatureMatches(c.read, c.accepted, c.mask), c.matches) << std::hex << c.read;

    // Both 0X and $ introduce hexadecimal, so $10 is 16. Negative or unreadable masks are stored
    // as 0, which means an exact comparison.
    for (const auto &[text, stored] : {std::pair{"SIGNATUREMASK 0XFF", 0xFF}, std::pair{"SIGNATUREMASK -4", 0},
                                      std::pair{"SIGNATUREMASK ABC", 0}, std::pair{"SIGNATUREMASK $10", 16}}) {
        ASSERT_TRUE(run(QString::fromLatin1(text)));
        EXPECT_EQ(kelvo.SignatureMask, stored) << text;
    }
}

TEST_F(NimbModeTest, JTAGRepliesAreDecodedByWhatTheProjectAsks)
{
    // Family 9 with READ_DEVICE_ID: 4 signature bytes, then the JTAG id.
    projectFor(9, 0x0008, 3);
    sim.setTargetPart(0, 0x1E950F, 0x4BA00477);
    // The changed project has to be loaded before the init, because it decides how the reply bytes
    // are split.
    ASSERT_TRUE(run(QStringLiteral("LOADCONFIG #BASE.PRJ")));
    ASSERT_TRUE(run(QStringLiteral("TARGETON")));
    ASSERT_TRUE(run(QStringLiteral("NIMBISPINIT"))) << message.toStdString();
    EXPECT_EQ(kelvo.Signature, 0x1E950F);
    EXPECT_EQ(kelvo.JTAGReadID, 0x4BA00477u);

    // IGNORE_SIGNATURE without READ_DEVICE_ID: no signature, the id kept.
    projectFor(9, 0x0004, 3);
    ASSERT_TRUE(run(QStringLiteral("LOADCONFIG #BASE.PRJ")));
    ASSERT_TRUE(run(QStringLiteral("NIMBSIGNATUREREAD")));
    // Signature and id were both non-zero after the first half, so the zeros here show that this
    // read replaced them.
    EXPECT_EQ(kelvo.Signature, 0);
    EXPECT_EQ(kelvo.JTAGReadID, 0u) << "the read clears it first";
}

TEST_F(NimbModeTest, TheAutoInitEntryTakesAJTAGPartsSignatureAndIdFromTheDiagnosticBlock)
{
    engine.UseAutoInit = true;
    // An AVR's 3 signature bytes; an STM32 row's 4.
    const struct {
        quint8 family, subFamily;
        quint64 signature;
    } cases[] = {{9, 3, 0x1E9801}, {18, 5, 0x06414041}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.family));
        // BASE.PRJ keeps its name between the rounds, so a cached copy could give the second round
        // the first one's family.
        TZenoScript::ClearCache(); // the project changes within the second
        projectFor(c.family, 0x0008, c.subFamily);
        sim.setTargetPart(0, c.signature, 0x2980103F);
        kelvo.Signature = 0;
        // Both rounds expect the same id. Without clearing it, the second would pass on the value
        // left by the first.
        kelvo.JTAGReadID = 0;
        sim.setStatus(0, 0, 0, 1, 0); // out of Nimbo mode, so the entry runs again
        load({QStringLiteral(";VSFHeader"), kOverride, QStringLiteral("PUTINNIMBMODE")});
        runToEnd(40);
        EXPECT_FALSE(kelvo.FailDisconnected) << failure().toStdString();
        EXPECT_EQ(kelvo.Signature, c.signature);
        EXPECT_EQ(kelvo.JTAGReadID, 0x2980103Fu);
    }
}

// The id is compared by part number and manufacturer. 0x4BA00477 differs from the expected value
// in its revision and 0x0BA00476 in its lowest bit, and both pass. 0x0BA01477 has part 0xBA01
// instead of 0xBA00, and 0x0BA00479 has manufacturer 0x23C instead of 0x23B, so both fail.
TEST_F(NimbModeTest, JTAGIdsCompareFieldByField)
{
    const struct {
        quint32 read;
        bool matches;
    } cases[] = {{0x4BA00477, true}, {0x0BA00476, true}, {0x0BA01477, false}, {0x0BA00479, false}};
    for (const auto &c : cases) {
        kelvo.JTAGReadID = c.read;
        EXPECT_EQ(run(QStringLiteral("CHECKJTAGID 0X0BA00477")), c.matches) << std::hex << c.read;
    }
    kelvo.JTAGReadID = 0x0BA01477;
    engine.ConsoleRun = false;
    EXPECT_FALSE(run(QStringLiteral("CHECKJTAGID 0X0BA00477")));
    EXPECT_EQ(message, QStringLiteral("Invalid JTAG ID!\nRead JTAG ID: 0x0BA01477, expected JTAG ID: 0x0BA00477\n"
                                      "Revision Read: 0, expected: 0\nPart Number Read: 0xBA01, expected: 0xBA00\n"
                                      "Manufacturer Read: 0x023B, expected: 0x023B\n"));
    // An id of 0 means that nothing was read, and it gets its own message instead of a
    // field-by-field comparison.
    kelvo.JTAGReadID = 0;
    EXPECT_FALSE(run(QStringLiteral("CHECKJTAGID 0X0BA00477")));
    EXPECT_EQ(message, QStringLiteral("\nFailed to read JTAG ID\n"));

    // The marker text shows that the command passes without touching the message.
    message = QStringLiteral("kept");
    ASSERT_TRUE(run(QStringLiteral("DISPLAYSIGNATURE")));
    EXPECT_EQ(message, QStringLiteral("kept"));
}

TEST_F(NimbModeTest, ModeCommandsAndTheirFailures)
{
    ASSERT_TRUE(run(QStringLiteral("GONIMBOMODE")));
    EXPECT_EQ(message, QStringLiteral("Set NIMB Mode OK"));
    ASSERT_TRUE(run(QStringLiteral("NIMBPREPROGRAMINGMODE")));
    EXPECT_EQ(message, QStringLiteral("Set NIMB Pre-Programming OK"));
    // The same command has just passed, so the one-byte 0x15 reply alone accounts for the failure.
    sim.setReply(0, NIMB_PRE_PROGRAMING_MODE, QByteArray(1, 0x15));
    EXPECT_FALSE(run(QStringLiteral("NIMBPREPROGRAMINGMODE")));
    EXPECT_EQ(message, QStringLiteral("Failed to Set NIMB Pre-Programming!"));
}

TEST_F(NimbModeTest, RetriesThatNeverSpliceStillEndWithTheAttemptCount)
{
    // Broadcast mode: a failed attempt whose repeat answers keeps the number.
    engine.DoBroadcastIfPossible = true;
    int requests = 0;
    // Odd requests are refused and even ones answered: fail, good repeat, fail, good repeat, fail.
    // That makes three failed attempts in five frames, so the loop ends by its count although the
    // repeats succeed.
    sim.setHandler(0, NIMB_ISP_INIT, [&requests](const vextest::SimRequest &) {
        // The lengths are given because the replies contain zero bytes, at which a plain C string
        // would end.
        return ++requests % 2 ? QByteArray("\x15\xAA\x00", 3) : QByteArray("\x06\x00\x00\x00\x00\x00\x1E\x95\x0F", 9);
    });
    EXPECT_FALSE(run(QStringLiteral("NIMBISPINIT")));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Failed to Enter Programming Mode, tried 3 times!")));
    EXPECT_EQ(sim.framesReceived(0, NIMB_ISP_INIT), 5);
    EXPECT_EQ(engine.Coms().Attempts(), 3);

    // A reset that keeps failing: CHECKSIGNATURE gives up after as many.
    engine.DoBroadcastIfPossible = false;
    // The wrong signature is put in directly, so the check can run without a programming-mode
    // entry.
    kelvo.Signature = 0x1E9514;
    sim.setReply(0, RESET_ZENO, QByteArray(1, 0x15));
    EXPECT_FALSE(run(QStringLiteral("CHECKSIGNATURE 0X1E950F")));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Signature Failure: read back 0x1E9514")));
    // Three refused resets, one for each allowed attempt, and then the signature mismatch is
    // reported, not the reset.
    EXPECT_EQ(sim.framesReceived(0, RESET_ZENO), 3);
    EXPECT_EQ(engine.ChannelLines(0).size(), 0) << "nothing spliced";
    EXPECT_EQ(engine.Coms().Attempts(), 3);
}

} // namespace

// The programmer's own commands over a pseudo-terminal against the simulated
// programmer: resets by firmware version, the replies of the information
// commands and their texts, failures, and the commands refused outright.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <QtEndian>


namespace {

// Each case arranges the simulator's replies, passes script lines to run(), then compares the text
// left in message, the frames recorded by the simulator under the command and, in some cases, the
// console output. The fixture adds console capture to EngineCommandsOnSim and empties the script
// cache before a test. Recorded frames pile up until sim.clearCounters(), so a test either clears
// them before counting or looks at the last one. The kelvo object keeps a firmware version and a
// failed flag between lines, and both change how a reset behaves.
class ProgrammerCommandsTest : public enginetest::EngineCommandsOnSim {
protected:
    void SetUp() override
    {
        EngineCommandsOnSim::SetUp();
        TZenoScript::ClearCache();
        engine.ConsoleRun = true;
        // Keeps the text and drops the number and the two flags. With ConsoleRun on, this list
        // shows which command name the engine echoed.
        engine.OnConsoleWrite = [this](const QString &text, int, bool, bool) { console << text; };
    }

    QStringList console;
};

TEST_F(ProgrammerCommandsTest, ForcedResetNeedsFirmware533)
{
    // The limit lies between 532F and 533F. At 533F and 602k a forced reset sends AA AA and is
    // echoed as FORCE_RESET; at 532F and 498k it falls back to the ordinary AA 55. Plain RESETZENO
    // sends AA 55 even on 533F.
    const struct {
        const char *line;
        const char *version;
        const char *echo;
        QByteArray data;
    } cases[] = {
        {"RESETZENO FORCE", "532F", "RESET_ZENO", QByteArray("\xAA\x55", 2)},
        {"RESETZENO FORCE", "533F", "FORCE_RESET", QByteArray("\xAA\xAA", 2)},
        {"FORCERESET", "602k", "FORCE_RESET", QByteArray("\xAA\xAA", 2)},
        {"FORCERESET", "498k", "RESET_ZENO", QByteArray("\xAA\x55", 2)},
        {"RESETZENO", "533F", "RESET_ZENO", QByteArray("\xAA\x55", 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line + std::string(" on ") + c.version);
        sim.setVersion(0, c.version);
        // Forgets the version the previous row stored. Otherwise the next row would decide by the
        // old firmware and its count of VERSION requests would be 0.
        kelvo.SetVersionNumber(QString());
        sim.clearCounters();
        console.clear();
        EXPECT_TRUE(run(QString::fromLatin1(c.line)));
        EXPECT_EQ(message, QStringLiteral("Reset Programmer successfully."));
        ASSERT_EQ(sent(RESET_ZENO).size(), 1);
        EXPECT_EQ(sent(RESET_ZENO)[0].data, c.data);
        EXPECT_TRUE(console.contains(QString::fromLatin1(c.echo)));
        // A forced reset has to know the firmware to choose its data bytes, so it asks once. Plain
        // RESETZENO has nothing to choose and asks nothing.
        EXPECT_EQ(sent(VERSION).size(), QString::fromLatin1(c.line) == QLatin1String("RESETZENO") ? 0 : 1);
    }
    // A version already known is not read again.
    EXPECT_TRUE(run(QStringLiteral("FORCERESET")));
    // The run above has just read and stored the version, since the table's last row left it
    // empty. Clearing here leaves only the second run's frames to be counted.
    sim.clearCounters();
    EXPECT_TRUE(run(QStringLiteral("FORCERESET")));
    EXPECT_EQ(sent(VERSION).size(), 0);
}

TEST_F(ProgrammerCommandsTest, SilentProgrammerFailsTheResetUnlessErrorsAreIgnored)
{
    platform::TestClock clock(1000); // the silent programmer's time-outs in no time
    platform::ScopedClock useClock(clock);
    sim.setSilentAfter(0, 0);

    // The version cannot be read: nothing is sent, the message is kept.
    message = QStringLiteral("kept");
    EXPECT_FALSE(run(QStringLiteral("FORCERESET")));
    EXPECT_EQ(message, QStringLiteral("kept"));
    EXPECT_EQ(sent(RESET_ZENO).size(), 0);

    // With a version on hand the forced reset skips the VERSION request, so the rows below fail on
    // the reset exchange itself. The stored form is the display text, not the four characters 533F
    // of the wire.
    kelvo.SetVersionNumber(QStringLiteral("Version 5.33F"));
    // A lost reset passes when the line carries IGNORE_ERROR together with a force, or when the
    // channel is already marked as failed. IGNORE_ERROR on a plain RESETZENO does not help. The
    // third row shows that the word is found in lower case and behind another argument.
    const struct {
        const char *line;
        bool consoleFailing;
        bool passes;
    } cases[] = {
        {"RESETZENO FORCE IGNORE_ERROR", false, true},
        {"RESETZENO IGNORE_ERROR", false, false},
        {"ForceReset x ignore_error", false, true},
        {"RESETZENO", false, false},
        {"RESETZENO", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        kelvo.FailDisconnected = c.consoleFailing;
        EXPECT_EQ(run(QString::fromLatin1(c.line)), c.passes);
        // Ignoring the error changes the result alone: the failure text is set in the passing rows
        // too.
        EXPECT_EQ(message, QStringLiteral("Failed to Reset programmer!"));
    }
}

TEST_F(ProgrammerCommandsTest, InformationCommandsTellWhatTheProgrammerAnswered)
{
    // Fourteen bytes, high byte first: 00 00 30 39 is 12345, 00 00 10 00 is 4096, then the single
    // byte 42, FF FF FF FE read as a signed -2, and the single byte 7.
    const char elapsed[] = {0, 0, 0x30, 0x39, 0, 0, 0x10, 0, 42, char(0xFF), char(0xFF), char(0xFF), char(0xFE), 7};
    sim.setReply(0, TIME_ELAPSED, QByteArray(elapsed, sizeof elapsed));
    // Two 16-bit values, high byte first: 00 0C is 12 and 00 1E is 30. The length is given because
    // the data starts with a zero byte, where a plain C string would end.
    sim.setReply(0, SUPPLY_CURRENT, QByteArray("\x00\x0C\x00\x1E", 4));
    sim.setVersion(0, "533F");
    vextest::SimInfoBlock block;
    block.serial = 777;
    sim.setInfoBlock(0, block);

    EXPECT_TRUE(run(QStringLiteral("TIMEELAPSED")));
    EXPECT_EQ(message, QStringLiteral("Total Programming time is 12345 ms\nTotal Flash Programming time is 4096 ms\n"
                                      "Worst case successful flash page write time is 42 ms\n"
                                      "Total Eeprom Programming time is -2ms\n"
                                      "Worst case successful Eeprom byte write time is 7ms\n"));
    EXPECT_TRUE(run(QStringLiteral("SUPPLYCURRENT")));
    EXPECT_EQ(message, QStringLiteral("Pre-programming current was 12mA, Supply current was 30mA."));
    // VERSION adds its answer to the text already in message, while the commands before it replace
    // that text.
    message = QStringLiteral("Firmware: ");
    EXPECT_TRUE(run(QStringLiteral("VERSION")));
    EXPECT_EQ(message, QStringLiteral("Firmware: Version 5.33F"));
    EXPECT_TRUE(run(QStringLiteral("READTOPFLASH")));
    EXPECT_EQ(message, QStringLiteral("Read back 32 bytes OK"));
    // The serial sits at offset 4 with its low byte first, so 777 arrives as 09 03 00 00, the
    // opposite order to the time and current replies.
    EXPECT_EQ(qFromLittleEndian<quint32>(engine.ChannelReadBuffer(0).data() + 4), 777u);
    EXPECT_TRUE(console.contains(QStringLiteral("READ_TOP_FLASH")));

    // REBOOTME is the one row with data, the same AA 55 an ordinary reset carries; the other three
    // go out empty.
    const struct {
        const char *line;
        quint8 command;
        QByteArray data;
        const char *message;
    } acked[] = {
        {"CLEARCOMMSERRORS", CLEAR_COMMS_ERRORS, {}, "Cleared all Zeno/ HH ISP Comms Errors Successfully."},
        {"RESETERRORS", RESET_ERRORS, {}, "Reset All Errors Successfully."},
        {"TIMERESET", TIME_RESET, {}, "Reset Time OK"},
        {"REBOOTME", REBOOT_ME, QByteArray("\xAA\x55", 2), "Performed REBOOT command successfully."},
    };
    for (const auto &c : acked) {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(run(QString::fromLatin1(c.line)));
        EXPECT_EQ(message, QString::fromLatin1(c.message));
        // Stops the test before last() is called on an empty list, which Qt does not allow.
        ASSERT_FALSE(sent(c.command).isEmpty());
        EXPECT_EQ(sent(c.command).last().data, c.data);
    }
}

TEST_F(ProgrammerCommandsTest, FailedExchangesGiveEachCommandsOwnText)
{
    const struct {
        const char *line;
        quint8 command;
        const char *message;
    } cases[] = {
        {"CLEARCOMMSERRORS", CLEAR_COMMS_ERRORS, "Failed to clear Errors!"},
        {"RESETERRORS", RESET_ERRORS, "Failed to Reset all Errors!"},
        {"TIMEELAPSED", TIME_ELAPSED, "Failed to Get Time Elapsed!"},
        {"TIMERESET", TIME_RESET, "Failed to Reset time!"},
        {"SUPPLYCURRENT", SUPPLY_CURRENT, "Failed to Get Supply current!"},
        {"VERSION", VERSION, "Failed to Get Zeno Version!"},
        {"READTOPFLASH", READ_TOP_FLASH, "Failed to read Top 32 Flash Bytes"},
        {"REBOOTME", REBOOT_ME, "Failed to Reboot programmer"},
        {"BROADCASTCONTROL ON", BROADCAST_CONTROL, "Failed to change BROADCAST CONTROL"},
        {"SETPROGRAMMERPAGEMODE", SET_PROGRAMMER_PAGE_MODE, "Failed to SET_PROGRAMMER_PAGE_MODE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // One and the same byte serves both kinds of command: those waiting for an acknowledgement
        // get something else, and those waiting for data, such as the fourteen bytes of
        // TIMEELAPSED, get too few.
        sim.setReply(0, c.command, QByteArray(1, '\x15')); // a refusal, or a reply too short
        EXPECT_FALSE(run(QString::fromLatin1(c.line)));
        EXPECT_EQ(message, QString::fromLatin1(c.message));
    }
    // The attempt count still stands at 2 after ten failures. A command that changes it for its
    // own exchange has to put it back on the failing path as well.
    EXPECT_EQ(engine.Coms().Attempts(), 2);
}

TEST_F(ProgrammerCommandsTest, StatusCommandReportsTheStatusCaptionEitherWay)
{
    // State 1 with error 0, a programmer that is waiting and has nothing to report.
    sim.setStatus(0, 0, 0, 1, 0);
    EXPECT_TRUE(run(QStringLiteral("GETSYSTEMSTATUS")));
    EXPECT_EQ(message, kelvo.GetCurrentStatusCaption());
    EXPECT_FALSE(message.isEmpty());

    platform::TestClock clock(1000);
    platform::ScopedClock useClock(clock);
    sim.setSilentAfter(0, 0);
    EXPECT_FALSE(run(QStringLiteral("GETSYSTEMSTATUS")));
    // Without an answer the command fails, yet message still holds the caption and not a failure
    // text of its own.
    EXPECT_EQ(message, kelvo.GetCurrentStatusCaption());
}

TEST_F(ProgrammerCommandsTest, BroadcastControlAndPageModeSwitches)
{
    EXPECT_TRUE(run(QStringLiteral("BROADCASTCONTROL ON")));
    EXPECT_EQ(message, QStringLiteral("Switched ON Broadcast Message Control successfully."));
    // Without an argument the command switches off.
    EXPECT_TRUE(run(QStringLiteral("BROADCASTCONTROL")));
    EXPECT_EQ(message, QStringLiteral("Switched OFF Broadcast Message Control successfully."));
    ASSERT_EQ(sent(BROADCAST_CONTROL).size(), 2);
    EXPECT_EQ(sent(BROADCAST_CONTROL)[0].data, QByteArray("\xAA;", 2));
    // The literal is split because a hex escape takes in all hex digits that follow: written in
    // one piece, the 0 would become part of the escape. The semicolon above is no hex digit and
    // needs no split.
    EXPECT_EQ(sent(BROADCAST_CONTROL)[1].data, QByteArray("\xAA" "0", 2)) << "the channel's own address";

    // The programmer confirms the switch with the mode it took.
    EXPECT_TRUE(run(QStringLiteral("SETPROGRAMMERPAGEMODE")));
    EXPECT_EQ(message, QStringLiteral("Performed SET_PROGRAMMER_PAGE_MODE command successfully."));
    EXPECT_EQ(sent(SET_PROGRAMMER_PAGE_MODE).last().data, QByteArray("\xAA\x55", 2));
    // Looks at the simulator's own mode as well as the reply, so a confirmation without a real
    // switch would not pass.
    EXPECT_TRUE(sim.pageMode264(0));
    EXPECT_EQ(engine.Coms().Attempts(), 2);
}

TEST_F(ProgrammerCommandsTest, RefusedCommandsSendNothing)
{
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"PAGEWRITE 1", "This Command is not supported in Terminal Emulation.\nPlease Run ZenoManager to change device "
                        "Flash!"},
        {"PAGEREAD 1", "This Command is not supported in Terminal Emulation.\nPlease Run ZenoManager to change device "
                       "Flash!"},
        {"EEPROMWRITE 0 1", "This Command is not supported."},
        {"EEPROMREAD 0 1", "This Command is not supported."},
        {"READA2DVALUE", "Read A2D Value not supported"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_FALSE(run(QString::fromLatin1(c.line)));
        EXPECT_EQ(message, QString::fromLatin1(c.message));
    }
    // The counter has not been cleared in this test, so zero also means that the fixture's own
    // set-up sent no frame.
    EXPECT_EQ(sim.framesReceived(), 0);
    EXPECT_TRUE(console.isEmpty());
}

} // namespace

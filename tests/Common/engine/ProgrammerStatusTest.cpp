// The status poll over a pseudo-terminal against the simulated programmer.
#include "Common/engine/ProgrammerOnSim.h"
#include "platform/ComPort.h"

#include <QElapsedTimer>

using namespace programmertest;

namespace {

// Each test sets what the simulated programmer will answer, polls with GetSystemStatus, and then
// compares the result with the values stored in the channel, the traced messages or captions, and
// the frames the simulator counted. The tests share one link, so baud rate, attempts and open
// state are checked or set where a poll could change them. Setting FastBaudRate is what brings the
// port check into play; without it a failed poll ends after its own frame.
class ProgrammerStatusTest : public ProgrammerOnSim {
protected:
    QStringList traced;

    void traceMessages()
    {
        // The handler writes into this fixture, so traced stays empty in tests that never call
        // traceMessages.
        engine.OnScriptMessage = [this](QObject *, int, const QString &text) { traced << text; };
    }
};

} // namespace

TEST_F(ProgrammerStatusTest, StatusBytesReachTheChannelAndTheLinkKeepsItsAttempts)
{
    // After the node come comms error, system error, status and flags, as the four channel checks
    // below show.
    sim.setStatus(0, 0, 0, 1, 4);
    traceMessages();
    ASSERT_TRUE(engine.GetSystemStatus(0, 1, false, false));
    EXPECT_EQ(kelvo[0].GetCommsErrorStatus(), 0);
    EXPECT_EQ(kelvo[0].GetSystemErrorStatus(), 0);
    EXPECT_EQ(kelvo[0].GetSystemStatus(), 1);
    EXPECT_EQ(kelvo[0].GetSystemFlags(), 4);
    // A changed count would stay on the shared link and alter how later commands retry.
    EXPECT_EQ(engine.Coms().Attempts(), 2);
    // Comparing the whole list also catches a surplus or misplaced message, not just a wrong text.
    EXPECT_EQ(traced, QStringList({QStringLiteral("SYSTEM_STATUS"),
                                   QStringLiteral("SYSTEM_STATUS PASS - CommsErrStatus = NONE, SystemErrStatus = "
                                                  "NONE, SystemStatus = Programmer is waiting")}));
}

TEST_F(ProgrammerStatusTest, ChannelsOutOfRangeAndDisabledChannelsAreNotPolled)
{
    EXPECT_FALSE(engine.GetSystemStatus(32, 1, false, false));
    EXPECT_FALSE(engine.GetSystemStatus(-1, 1, false, false));
    EXPECT_FALSE(engine.GetSystemStatus(1, 1, false, false)); // no panel
    // A disabled channel is skipped as a success, unlike the three refusals above, and the frame
    // count below covers all four calls.
    kelvo[0].setProperty("Enabled", false);
    EXPECT_TRUE(engine.GetSystemStatus(0, 1, false, false));
    EXPECT_EQ(sim.framesReceived(), 0);
}

TEST_F(ProgrammerStatusTest, ProgrammersOwnLinkErrorIsClearedBeforeTheStatusCounts)
{
    struct Case {
        bool failOnCommsError;
        bool result;
        int storedCommsError;
    };
    // With failOnCommsError off, the poll succeeds and keeps the 14 it read; with it on, the poll
    // fails and stores nothing.
    for (const Case &c : {Case{false, true, 14}, Case{true, false, -1}}) {
        SCOPED_TRACE(c.failOnCommsError);
        // The -1 is a marker: finding it again in the second case proves that the failing poll
        // left the channel alone.
        kelvo[0].SetCommsErrorStatus(-1);
        sim.clearCounters();
        // The error must be set again on each pass, because the poll of the pass before cleared it
        // in the simulator.
        sim.setStatus(0, 14, 0, 1, 0);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(engine.GetSystemStatus(0, 1, c.failOnCommsError, true), c.result);
        EXPECT_GE(timer.elapsed(), 295); // 100 ms before the clearing, 200 ms after (to the clock tick)
        const QList<vextest::SimRequest> sent = sim.requests(0);
        // Exactly two frames, the poll and then the clearing: the status is not asked for again
        // afterwards.
        ASSERT_EQ(sent.size(), 2);
        EXPECT_EQ(sent[1].command, CLEAR_COMMS_ERRORS);
        // The programmer's own error is now zero even where the channel still holds the 14 from
        // before the clearing.
        EXPECT_EQ(sim.status(0)[0], 0);
        EXPECT_EQ(kelvo[0].GetCommsErrorStatus(), c.storedCommsError);
    }
}

TEST_F(ProgrammerStatusTest, ManualConnectTakesTheFlagsFromTheAbortButton)
{
    sim.setStatus(0, 0, 0, 1, 0x04);
    kelvo[0].SetManualConnect(true);
    kelvo[0].SetConnectionState(csAbort);
    // An override other than oeNone is needed here to show that the poll resets it.
    kelvo[0].SetOverrideError(oeTargetSense);
    ASSERT_TRUE(engine.GetSystemStatus(0, 1, false, false));
    EXPECT_EQ(kelvo[0].GetSystemFlags(), 0x40);
    EXPECT_EQ(kelvo[0].GetOverrideError(), oeNone);

    kelvo[0].SetConnectionState(csConnect);
    ASSERT_TRUE(engine.GetSystemStatus(0, 1, false, false));
    // Zero is neither the 0x04 the programmer reports nor the 0x40 left by the abort, so the flags
    // are worked out anew at each poll.
    EXPECT_EQ(kelvo[0].GetSystemFlags(), 0);
}

TEST_F(ProgrammerStatusTest, SilentAddressShowsTheTimeoutWithoutAPortCheck)
{
    attach(1, 5); // nothing answers at 5
    traceMessages();
    EXPECT_FALSE(engine.GetSystemStatus(1, 1, false, false));
    EXPECT_EQ(kelvo[1].GetCommsErrorStatus(), TZenoComs::ceTimeout);
    // Without a reply both status values read -1, which cannot be mistaken for a reported zero.
    EXPECT_EQ(kelvo[1].GetSystemErrorStatus(), -1);
    EXPECT_EQ(kelvo[1].GetSystemStatus(), -1);
    EXPECT_EQ(sim.framesReceived(), 1); // no port check: no fast rate configured
    EXPECT_EQ(traced.last(), QStringLiteral("SYSTEM_STATUS FAIL - ") + kelvo[1].GetCurrentStatusCaption());
}

TEST_F(ProgrammerStatusTest, PortThatCannotBeWrittenNamesPortRateAndReason)
{
    // An ordinary file exists and can be opened but is no terminal, so the failure comes from
    // using it as a port.
    const QString notATerminal = vextest::sandboxRoot() + QStringLiteral("/plain-file");
    vextest::writeFile(notATerminal, "x");
    mapComPort(kCom, notATerminal);
    // Closing the link makes the next poll open the port again, this time through the new mapping.
    engine.Coms().SetOpen(false);
    EXPECT_FALSE(engine.GetSystemStatus(0, 1, false, false));
    EXPECT_EQ(kelvo[0].GetCommsErrorStatus(), TZenoComs::ceInvalidPort + kCom);
    const QString caption = kelvo[0].GetCurrentStatusCaption();
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Communication Error - Unable to use COM%1 at baudrate 38400\n")
                                       .arg(kCom)))
        << caption.toStdString();
    EXPECT_TRUE(caption.endsWith(platform::portErrorText(engine.Coms().CommPortErrorMessage())));
    // An endsWith test passes for an empty text, so this line makes sure there was a reason to
    // show.
    EXPECT_FALSE(engine.Coms().CommPortErrorMessage().isEmpty());
    EXPECT_FALSE(caption.contains("ie_")) << caption.toStdString() << ": the link's own marker is not the user's";
}

// Poll -> port check -> poll: the inner poll never starts a second check.
TEST_F(ProgrammerStatusTest, FailedPollWithAFastRateFindsTheProgrammerThereAndStops)
{
    // The programmer listens at the fast rate while the link starts at 38400, so the first poll
    // must fail.
    sim.setBaudRate(0, 115200);
    sim.setVersion(0, "516n");
    engine.FastBaudRate = 115200;
    ASSERT_TRUE(engine.GetSystemStatus(0, 1, false, false));
    // The link stays at the rate where the programmer was found.
    EXPECT_EQ(engine.Coms().Baud(), 115200);
    EXPECT_EQ(kelvo[0].GetVersionNumber(), QStringLiteral("Version 5.16n"));
    // two polls at 38400 (unheard), one at 115200, the version
    EXPECT_EQ(sim.framesReceived(), 4);
}

TEST_F(ProgrammerStatusTest, FailedPollWithAFastRateAndNoProgrammerGivesUpAt38400)
{
    attach(1, 5);
    engine.FastBaudRate = 115200;
    EXPECT_FALSE(engine.GetSystemStatus(1, 1, false, false));
    // The check has tried 115200 by now, so the link must have been set back.
    EXPECT_EQ(engine.Coms().Baud(), 38400);
    EXPECT_EQ(sim.framesReceived(), 3); // the first poll and one at each rate by the check
    EXPECT_TRUE(notifier.messages().isEmpty());
}

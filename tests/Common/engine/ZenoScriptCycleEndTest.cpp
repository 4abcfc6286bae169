// The end of a cycle over a pseudo-terminal against the simulated
// programmer: the PASS or FAIL row and the record, the wait command sent or
// the hand-connected target released, multiplexer sub-channels stepped in
// turn, and a programmer that does not take the wait.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "components/channel/MUXChannelList.h"
#include "platform/Notifier.h"

#include <gtest/gtest.h>


namespace {

// Runs the lines that end a cycle and checks the result in the places where it must agree: the
// channel's row, the record, the programmer and the operator's controls. Set-up gives the engine a
// clean status, and a test that needs a programmer error changes the simulated status and polls
// again, because the engine judges by the status it last read. GOWAITDISCONNECT first settles PASS
// or FAIL and then releases the target, either with a command to the programmer or, for a target
// connected by hand, with a reset and the operator's help. The tests change one condition at a
// time, mostly by fields of kelvo set before the line runs.
class CycleEndTest : public enginetest::EngineRecordOnSim {
protected:
    void SetUp() override
    {
        EngineRecordOnSim::SetUp();
        // With no sub-channels, row 0 stands for the channel itself.
        TMUXChannelList::Of(kelvo).SetMUXCount(0);
        // A success message left in the settings would otherwise find its way into these tests.
        platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools")).EraseSection(QStringLiteral("Global Options"));
        sim.setStatus(0, 0, 0, 1, 0);
        // The status set on the simulator reaches the engine only through this poll.
        poll();
    }

    void poll() { ASSERT_TRUE(engine.GetSystemStatus(0, 1, false, false)); }

    // The row is dereferenced without a test, so the index must be one that the list has.
    const TMUXListItem &row(int index) { return *TMUXChannelList::Of(kelvo).GetMUXListItem(index); }

    // Declared ahead of the scope that refers to it: members are destroyed in reverse order, so
    // the scope ends while the notifier still exists.
    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope{notifier};
};

TEST_F(CycleEndTest, PassingCycleShowsItsSuccessTextAndTellsTheProgrammerToWait)
{
    const bool withRecord = useDatabase();
    // APPEND_SIGMA adds a line break and the cycle's calibration summary.
    QString sigma;
    if (withRecord) {
        // The Sigma row carries the id of the cycle's record, which is how the summary finds it;
        // the 7 stored here is shown as 0x07.
        database.dm.ado.Execute(
            QStringLiteral("INSERT INTO Sigma (id, XTAL_CALIBRATION2_STATUS, NVR2_CCAL) VALUES (?, 'PASS', 7)"), {id});
        sigma = QStringLiteral("\nFinal CCAL calibration result: PASS, values - CCAL: 0x07");
    }
    // The backslash-n of the success message turns into a line break, and the #APPEND_SIGMA word
    // is replaced by a break and the summary. Without a database the summary is empty but the
    // break remains.
    const QString shown = QStringLiteral("Programmed\nNext one please\n") + sigma;
    kelvo.SuccessMessage = QStringLiteral("Programmed\\nNext one please #APPEND_SIGMA");
    EXPECT_TRUE(run(QStringLiteral("GOWAITDISCONNECT")));
    EXPECT_EQ(message, QStringLiteral("Set Wait Disconnect OK"));
    EXPECT_EQ(requestsOf(GO_WAIT_DISCONNECT), 1);
    EXPECT_EQ(row(0).Status, QStringLiteral("PASS"));
    EXPECT_EQ(row(0).ImageIndex, 0);
    EXPECT_EQ(kelvo.GetCurrentStatusCaption().toStdString(), shown.toStdString());
    if (withRecord) {
        EXPECT_EQ(row(0).ID, QString::number(id));
        EXPECT_EQ(database.field(id, QStringLiteral("System_Message")).toString(), shown);
        // The end of the cycle empties the line on record, as no script line is current any more.
        EXPECT_EQ(database.field(id, QStringLiteral("Current_Line")).toString(), QString());
    }

    // The global success message stands in for GLOBAL.
    platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools"))
        .WriteString(QStringLiteral("Global Options"), QStringLiteral("Success Message"), QStringLiteral("Well done"));
    // Emptied so that the text read below can only come from the second run.
    TMUXChannelList::Of(kelvo).ClearMUXStatus();
    kelvo.SuccessMessage = QStringLiteral("GLOBAL");
    EXPECT_TRUE(run(QStringLiteral("GOWAITDISCONNECT")));
    EXPECT_EQ(row(0).Message, QStringLiteral("Well done"));
}

TEST_F(CycleEndTest, FailureOfTheCycleIsShownOnItsRow)
{
    kelvo.FailureDescription = QStringLiteral("Label not printed");
    EXPECT_TRUE(run(QStringLiteral("GOWAITDISCONNECT")));
    EXPECT_EQ(row(0).Status, QStringLiteral("FAIL"));
    EXPECT_EQ(row(0).Message, QStringLiteral("Label not printed"));
    // A failed cycle sends the wait just as a passed one does, for the target has to be removed
    // either way.
    EXPECT_EQ(requestsOf(GO_WAIT_DISCONNECT), 1);

    // A programmer error overwrites what the row showed.
    kelvo.FailureDescription.clear();
    // Cleared first, so the FAIL below has only the programmer's error 45 as its cause.
    sim.setStatus(0, 0, 45, 1, 0);
    poll();
    EXPECT_TRUE(run(QStringLiteral("GOWAITDISCONNECT")));
    EXPECT_EQ(row(0).Status, QStringLiteral("FAIL"));
    EXPECT_EQ(row(0).Message, kelvo.GetCurrentErrorMessage());
}

TEST_F(CycleEndTest, TestResultsSummaryReplacesTheRowText)
{
    if (!useDatabase())
        GTEST_SKIP() << database.file.skipReason().toStdString();
    // One result of each kind, which gives the summary its counts of 1 passed and 1 failed.
    ASSERT_TRUE(engine.StartTestResults(0, QStringLiteral("Flash"), 0, QStringLiteral("PASS")));
    ASSERT_TRUE(engine.StartTestResults(0, QStringLiteral("Radio"), 1, QStringLiteral("FAIL")));
    kelvo.FailureDescription = QStringLiteral("Radio out of range");
    EXPECT_TRUE(run(QStringLiteral("GOWAITDISCONNECT")));
    // The summary takes the place of the failure text set above, which would otherwise be the
    // row's message.
    EXPECT_TRUE(row(0).Message.startsWith(QLatin1String("Test Summary:  Passed:1, Failed:1, Skipped:0")))
        << row(0).Message.toStdString();
}

TEST_F(CycleEndTest, WithoutTheWaitTheResultIsStillRecorded)
{
    kelvo.CanGoWaitDisconnect = false;
    EXPECT_TRUE(run(QStringLiteral("GOWAITDISCONNECT")));
    EXPECT_EQ(row(0).Status, QStringLiteral("PASS"));
    EXPECT_TRUE(run(QStringLiteral("FORCEGOWAITDISCONNECT")));
    // Neither line sent anything: CanGoWaitDisconnect holds back the forced command as well.
    EXPECT_EQ(sim.framesReceived(0), 1) << "only the status poll of the set-up";

    // A cycle that failed already records nothing more, but is released.
    kelvo.CanGoWaitDisconnect = true;
    kelvo.FailDisconnected = true;
    // The PASS of the first part has to go, or an empty status could not show that nothing was
    // recorded.
    TMUXChannelList::Of(kelvo).ClearMUXStatus();
    EXPECT_TRUE(run(QStringLiteral("GOWAITDISCONNECT")));
    EXPECT_TRUE(row(0).Status.isEmpty());
    EXPECT_EQ(requestsOf(GO_WAIT_DISCONNECT), 1);
}

TEST_F(CycleEndTest, WaitNotAcknowledgedLeavesTheLinePassedAndSaysSo)
{
    // 0x15 is the negative acknowledge: the programmer answers but refuses.
    sim.setReply(0, GO_WAIT_DISCONNECT, QByteArray(1, '\x15'));
    sim.setReply(0, FORCE_GO_WAIT_DISCONNECT, QByteArray(1, '\x15'));
    // The refusal does not fail the line or the cycle's PASS; only the message tells of it.
    EXPECT_TRUE(run(QStringLiteral("GOWAITDISCONNECT")));
    EXPECT_EQ(message, QStringLiteral("Failed to Set Wait Disconnect"));
    EXPECT_EQ(row(0).Status, QStringLiteral("PASS"));
    EXPECT_TRUE(run(QStringLiteral("FORCEGOWAITDISCONNECT")));
    EXPECT_EQ(message, QStringLiteral("Failed to Set Wait Disconnect"));
}

TEST_F(CycleEndTest, HandConnectedTargetIsResetAndReleasedByTheOperator)
{
    kelvo.SetManualConnect(true);
    kelvo.FailureDescription = QStringLiteral("Visual check failed");
    EXPECT_FALSE(run(QStringLiteral("GOWAITDISCONNECT")));
    EXPECT_EQ(message, QStringLiteral("Visual check failed"));
    // The description is used up by this failure, which is what lets the same line pass when it is
    // run again below.
    EXPECT_TRUE(kelvo.FailureDescription.isEmpty()) << "the line fails once";

    EXPECT_TRUE(run(QStringLiteral("GOWAITDISCONNECT")));
    EXPECT_EQ(message, QStringLiteral("Set Wait Disconnect OK"));
    // A target connected by hand is reset and gets no wait command, since the operator removes it
    // and then presses Connect for the next.
    EXPECT_EQ(requestsOf(RESET_ZENO), 1);
    EXPECT_EQ(requestsOf(GO_WAIT_DISCONNECT), 0);
    EXPECT_EQ(kelvo.ConnectionState(), csDisconnect);
    EXPECT_TRUE(kelvo.Button(TKelvoButtonId::Connect).enabled);

    // The console program asks for the removal at the terminal, or not at all.
    engine.ConsoleRun = true;
    QStringList console;
    engine.OnConsoleWrite = [&](const QString &text, int, bool, bool) { console << text; };
    // With this set the program goes on without a prompt and leaves the state at csDisconnecting.
    engine.NoWaitKey = true;
    EXPECT_TRUE(run(QStringLiteral("GOWAITDISCONNECT")));
    EXPECT_TRUE(console.contains(QStringLiteral("Disconnected - No wait")));
    EXPECT_EQ(kelvo.ConnectionState(), csDisconnecting);
    EXPECT_TRUE(notifier.messages().isEmpty());

    engine.NoWaitKey = false;
    EXPECT_TRUE(run(QStringLiteral("GOWAITDISCONNECT")));
    // The prompt goes through the notifier, where the test double answers at once, so the test
    // does not stop for a key.
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text,
              QStringLiteral("WAITING....  Disconnect target now then press <ANY KEY> to finish"));
    EXPECT_EQ(console.last(), QStringLiteral("Disconnected"));

    EXPECT_TRUE(run(QStringLiteral("FORCEGOWAITDISCONNECT")));
    // The forced line sends nothing for a hand-connected target either; it only moves the state on
    // to csDisconnect.
    EXPECT_EQ(requestsOf(FORCE_GO_WAIT_DISCONNECT), 0);
    EXPECT_EQ(kelvo.ConnectionState(), csDisconnect);
}

TEST_F(CycleEndTest, SubChannelsPassInTurnAndOnlyTheLastReleasesTheTargets)
{
    kelvo.MUXCount = 2;
    TMUXChannelList &rows = TMUXChannelList::Of(kelvo);
    rows.SetMUXCount(2);
    rows.SetMUXChannelEnabled(0, true);
    rows.SetMUXChannelEnabled(1, true);
    rows.SetCurrentMUXChannel(0);
    kelvo.AutoMUX = true;
    load({QStringLiteral(";VSFHeader"), QStringLiteral("TARGETAUTOPROG 2"), QStringLiteral("GOWAITDISCONNECT")});
    engine.SetChannelLineIndex(0, 2);

    EXPECT_TRUE(run(QStringLiteral("GOWAITDISCONNECT")));
    EXPECT_EQ(rows.Row(0).Status, QStringLiteral("PASS"));
    EXPECT_EQ(engine.ChannelLineIndex(0), 1) << "the next sub-channel runs the script again";
    // The other sub-channel has not run yet, and the wait would release its target too.
    EXPECT_EQ(requestsOf(GO_WAIT_DISCONNECT), 0);

    // The last sub-channel's turn.
    rows.SetCurrentMUXChannel(1);
    EXPECT_TRUE(run(QStringLiteral("GOWAITDISCONNECT")));
    EXPECT_EQ(rows.Row(1).Status, QStringLiteral("PASS"));
    EXPECT_EQ(requestsOf(GO_WAIT_DISCONNECT), 1);
    // The summary over the sub-channels is there once the last of them has its result.
    EXPECT_FALSE(rows.SummaryText().isEmpty());
}

} // namespace

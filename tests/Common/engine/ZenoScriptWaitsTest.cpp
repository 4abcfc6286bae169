// Waits tick by tick over a pseudo-terminal against the simulated
// programmer, on a test clock that moves only when the test says: delays,
// programmer states and the errors that end a wait, a target that connects
// and leaves, the fixture's lid switch and push button with their debounce
// kept in the line, the MISO level, and a production record that appears.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "components/channel/MUXChannelList.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

using enginetest::EngineOnSim;
using vextest::SimRequest;

namespace {

// start() makes one line the running line of a small script, and tick() processes whatever text
// that line holds at the moment. The engine keeps part of a wait's progress by rewriting the line,
// so the tests check runningLine() as well as the result, stay and message. Between ticks a test
// moves the clock or changes the simulated target, switch or status. A true result with stay set
// means the wait goes on; with stay clear it is over.
constexpr qint64 kStartMs = 100000;
constexpr int kDebounceMs = 200;

class WaitsTest : public EngineOnSim {
protected:
    void SetUp() override
    {
        EngineOnSim::SetUp();
        // Must follow the base's SetUp, which knows nothing of the clock.
        clock.setAdvanceOnSleep(false); // replies come in real time; waits end when the test moves the clock
        setting(QStringLiteral("Jig Debounce"), kDebounceMs);
        // With a delay set here, a disconnect wait would turn itself into a DELAY line; one test
        // sets it to 300 for that.
        setting(QStringLiteral("Disconnect Delay"), 0);
    }

    // Tests also call this partway through, and the waits started afterwards go by the new value.
    static void setting(const QString &name, int value)
    {
        ASSERT_TRUE(platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools"))
                        .WriteInteger(QStringLiteral("Global Connection"), name, value));
    }

    // The script's line 1 becomes the running line of a cycle already begun.
    void start(const QString &line, int connectionType = int(TConnectionType::MANUALDISCONNECTONERROR))
    {
        // The wait sits between two other lines, so it is neither the first nor the last of the
        // script.
        load({QStringLiteral(";VSFHeader"), line, QStringLiteral(";end")});
        // load() has just put the index at 0, so this has to come after it.
        engine.SetChannelLineIndex(0, 1);
        kelvo.ConnectionType = connectionType;
    }
    // One tick of the running line, as the run loop runs it.
    bool tick()
    {
        // Cleared so that a true value afterwards comes from this tick. message is not cleared and
        // may still hold an earlier tick's text.
        stay = false;
        // The text is fetched anew for each tick; passing the line given to start() would lose the
        // stamp or stage the engine has written into it.
        return engine.ProcessLine(0, runningLine(), message, stay);
    }
    QString runningLine() { return engine.ChannelLines(0).at(engine.ChannelLineIndex(0)); }

    int requestsFor(quint8 command) const
    {
        // Counts from the start of the test, over all waits run so far.
        int count = 0;
        for (const SimRequest &request : sim.requests(0))
            count += request.command == command;
        return count;
    }

    // clock stands before useClock because useClock is built on it, and members are destroyed in
    // reverse, so the scope ends while the clock still exists.
    platform::TestClock clock{kStartMs};
    platform::ScopedClock useClock{clock};
    QString message;
    bool stay = false;
};

// The first tick replaces the DELAY line with "Wait Delay", which carries no time, so the deadline
// is held outside the line. Reaching the deadline is enough: DELAY 500 still waits at 499 ms and
// ends at 500.
TEST_F(WaitsTest, DelayWaitsItsFullTimeInTheLineItLeaves)
{
    const struct {
        const char *line;
        qint64 delayMs;
    } cases[] = {{"DELAY 500", 500}, {"DELAY 70000", 70000}, {"Delay 0", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        start(QString::fromLatin1(c.line));
        EXPECT_TRUE(tick());
        EXPECT_TRUE(stay);
        EXPECT_EQ(message, QStringLiteral("Now Waiting!"));
        EXPECT_EQ(runningLine(), QStringLiteral("Wait Delay"));
        if (c.delayMs > 0) {
            clock.advance(c.delayMs - 1);
            EXPECT_TRUE(tick());
            EXPECT_TRUE(stay);
            clock.advance(1);
        }
        // A delay of 0 also takes this second tick, since the first one does no more than start
        // the wait.
        EXPECT_TRUE(tick());
        EXPECT_FALSE(stay);
    }
    // A missing, a non-numeric and a negative time are refused alike, with one message.
    for (const char *line : {"DELAY", "DELAY soon", "DELAY -5"}) {
        start(QString::fromLatin1(line));
        EXPECT_FALSE(tick()) << line;
        EXPECT_EQ(message, QStringLiteral("No delay passed"));
    }
}

TEST_F(WaitsTest, ConditionsWithoutAWait)
{
    start(QStringLiteral("WAIT"));
    EXPECT_TRUE(tick());
    EXPECT_FALSE(stay);
    // A bare WAIT passes without talking to the programmer at all.
    EXPECT_EQ(requestsFor(SYSTEM_STATUS), 0);

    start(QStringLiteral("WAIT FOO"));
    EXPECT_FALSE(tick());
    EXPECT_EQ(message, QStringLiteral("Invalid Wait paarmeter - FOO"));
    EXPECT_EQ(requestsFor(SYSTEM_STATUS), 1) << "the status is read first";
}

// An error in the programmer's status ends the wait whatever state it waits for. The _IGNORE_ERROR
// form builds the same FAIL message but returns true, so the script can go on.
TEST_F(WaitsTest, ProgrammerErrorEndsTheWaitWithItsText)
{
    const struct {
        const char *previous;
        const char *line;
        quint8 error;
        bool passes;
        const char *lead;
    } cases[] = {
        {"TARGETAUTOPROG $ALPHA", "WAIT STATE=AUTO_PROG_FINISH", 45, false, "AUTOPROGRAM project: 'ALPHA' - Result: FAIL -"},
        {"TARGETAUTOPROG $ALPHA", "WAIT STATE=AUTO_PROG_FINISH_IGNORE_ERROR", 45, true,
         "AUTOPROGRAM project: 'ALPHA' - Result: FAIL -"},
        {"GoAutoInit #C:\\P\\BASE.ZNC#RAMBASE", "WAIT STATE=NIMBO_MODE", 41, false, "RAM BASE project: 'RAMBASE' - Result: FAIL -"},
        {";", "WAIT STATE=WAITING", 41, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        sim.setStatus(0, 0, c.error, 1, 0);
        // Both lines are loaded because the message can depend on the one before the wait:
        // 'RAMBASE' occurs in that GoAutoInit line alone, while the channel's own project is
        // ALPHA.
        load({QString::fromLatin1(c.previous), QString::fromLatin1(c.line)});
        engine.SetChannelLineIndex(0, 1);
        kelvo.SetAutoProgramProject(QStringLiteral("ALPHA"));
        EXPECT_EQ(tick(), c.passes);
        EXPECT_TRUE(message.startsWith(QString::fromLatin1(c.lead)));
        EXPECT_TRUE(message.contains(kelvo.GetCurrentErrorMessage()));
        // Checked in both directions: error 41 gets the placeholder at its end, and error 45 must
        // not.
        EXPECT_EQ(message.endsWith(QLatin1String(", %SIG_READ%")), c.error == 41);
    }

    // No line before this wait names a project, so BETA can come from the channel alone. The
    // failure also clears the channel's project.
    sim.setStatus(0, 0, 59, 1, 0);
    start(QStringLiteral("WAIT STATE=AUTO_PROG_FINISH"));
    kelvo.SetAutoProgramProject(QStringLiteral("BETA"));
    EXPECT_FALSE(tick());
    EXPECT_EQ(message, QStringLiteral("AUTOPROGRAM project: 'BETA' - Result: FAIL -\nTarget device - CRC32 Checksum "
                                      "Error during standalone programming project: BETA\nDevice FLASH area is either "
                                      "blank or contains corrupt data."));
    EXPECT_TRUE(kelvo.AutoProgramProject().isEmpty());

    // A wait that reads no status is not ended by an error seen earlier.
    start(QStringLiteral("Wait ConnectionState 2"));
    kelvo.SetConnectionState(csAbort);
    EXPECT_TRUE(tick());
    EXPECT_FALSE(stay);
}

TEST_F(WaitsTest, SilentProgrammerKeepsTheWaitFailing)
{
    clock.setAdvanceOnSleep(true); // its time-outs in no time
    sim.setSilentAfter(0, 0);
    start(QStringLiteral("WAIT STATE=WAITING"));
    EXPECT_FALSE(tick());
    // Failed and stay together: the tick reports an error, yet the line remains the running one.
    EXPECT_TRUE(stay);
    // The first line of the message is fixed. The rest names the port and the time-out, so it is
    // compared in pieces.
    EXPECT_EQ(message.section(u'\n', 0, 0), QStringLiteral("Failed to get SYSTEM_STATUS"));
    EXPECT_TRUE(message.section(u'\n', 1).startsWith(QStringLiteral("The programmer at address 0 on COM")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("stopped answering: no reply within"))) << message.toStdString();
}

// Covers both halves of a cycle: the wait for a target to appear, and the wait for it to be taken
// away.
TEST_F(WaitsTest, TargetConnectsThenLeavesAfterTheDisconnectWait)
{
    start(QStringLiteral("WAIT STATE=CONNECTED"));
    EXPECT_TRUE(tick());
    EXPECT_TRUE(stay);
    EXPECT_EQ(kelvo.ConnectionState(), csConnect);
    sim.setTargetConnected(0, true);
    EXPECT_TRUE(tick());
    EXPECT_FALSE(stay);
    // csAbort is also the state after a wait that ended well; it does not mean failure here.
    EXPECT_EQ(kelvo.ConnectionState(), csAbort);

    // Puts the programmer itself into its disconnect wait. Without it there would be no status 37
    // for the next line to wait on.
    EXPECT_TRUE(engine.ProcessLine(0, QStringLiteral("GOWAITDISCONNECT"), message, stay));
    start(QStringLiteral("WAIT STATE=WAITDISCONNECTION"));
    EXPECT_TRUE(tick());
    EXPECT_TRUE(stay) << "the programmer waits for the target to go";
    // The status the programmer reports for as long as the target is still attached.
    EXPECT_EQ(kelvo.GetSystemStatus(), 37);
    sim.setTargetConnected(0, false);
    EXPECT_TRUE(tick());
    EXPECT_FALSE(stay);
}

// The line passes through three forms: the disconnect wait, then DELAY 300, then "Wait Delay".
// Once rewritten it no longer asks about the target, so the end of the delay ends the wait.
TEST_F(WaitsTest, DisconnectDelayRunsAsADelayLine)
{
    setting(QStringLiteral("Disconnect Delay"), 300);
    start(QStringLiteral("WAIT STATE=WAITDISCONNECTION"));
    EXPECT_TRUE(tick());
    EXPECT_TRUE(stay);
    EXPECT_EQ(runningLine(), QStringLiteral("DELAY 300"));
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Disconnect Delay..."));
    // The delay is counted from this tick, which runs the DELAY line, not from the one that wrote
    // it.
    EXPECT_TRUE(tick());
    EXPECT_EQ(runningLine(), QStringLiteral("Wait Delay"));
    clock.advance(120);
    EXPECT_TRUE(tick());
    // 300 - 120 = 180 ms are left; the caption is brought up to date by the tick, not by the
    // clock.
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Disconnect Delay in 180ms"));
    clock.advance(180);
    EXPECT_TRUE(tick());
    EXPECT_FALSE(stay);
}

TEST_F(WaitsTest, HandConnectedTargetLeavesWhenTheOperatorSaysSo)
{
    kelvo.SetManualConnect(true);
    start(QStringLiteral("WAIT STATE=WAITDISCONNECTION"));
    EXPECT_TRUE(tick());
    EXPECT_TRUE(stay);
    // With a hand connection the wait shows csDisconnect and enables the Connect button, and the
    // click below is what ends it.
    EXPECT_EQ(kelvo.ConnectionState(), csDisconnect);
    EXPECT_TRUE(kelvo.Button(TKelvoButtonId::Connect).enabled);
    kelvo.sbtnConnectClick(TKelvoButtonId::Connect);
    EXPECT_TRUE(tick());
    EXPECT_FALSE(stay);

    kelvo.SetManualConnect(false);
    // Status 37 alone does not hold the wait: with this flag false the tick passes, although the
    // simulator reports 37.
    kelvo.CanGoWaitDisconnect = false;
    sim.setStatus(0, 0, 0, 37, 0);
    EXPECT_TRUE(tick());
    EXPECT_FALSE(stay) << "a programmer not told to wait is not waited for";
}

TEST_F(WaitsTest, TargetSenseIsTheMeanOfTheReadingsThatSucceeded)
{
    // Counts requests, so a repeated attempt counts as well.
    int reading = 0;
    sim.setHandler(0, READ_A2D_VALUE, [&](const SimRequest &request) -> std::optional<QByteArray> {
        EXPECT_EQ(request.data, QByteArray(1, '\x02'));
        ++reading;
        // The third reading's two attempts answer with a byte too few.
        if (reading == 3 || reading == 4)
            return QByteArray(1, '\x01');
        // The two failed requests are taken out of the count, so requests 1, 2, 5 and 6 give 400,
        // 500, 600 and 700, hundredths of a volt.
        const int raw = 300 + 100 * (reading - (reading > 4 ? 2 : 0));
        // High byte first: 400 is 0x0190 and goes out as 01 90.
        const char bytes[] = {char(raw >> 8), char(raw & 0xFF)};
        return QByteArray(bytes, 2);
    });
    kelvo.ReadTargetSenseVoltage = true;
    kelvo.ProgrammerType = 0;
    sim.setTargetConnected(0, true);
    start(QStringLiteral("WAIT STATE=CONNECTED"));
    EXPECT_TRUE(tick());
    EXPECT_FALSE(stay);
    // Five readings in six requests, because the third used both of the attempts SetUp allows.
    // Counting it as 0 V would give 22 / 5 = 4.4 instead of 22 / 4 = 5.5.
    EXPECT_EQ(reading, 6);
    // 4.0, 5.0, 6.0 and 7.0 V: the lost reading does not count as 0 V.
    EXPECT_FLOAT_EQ(kelvo.TargetSenseOn, 5.5f);
}

// The lid has to be seen open, then closed, and then stay closed for longer than the debounce
// time. The moment it closed is appended to the line, so a later tick can work out the time left
// from the line's own text.
TEST_F(WaitsTest, LidSwitchSettlesForTheDebounceTimeKeptInTheLine)
{
    const int jig = int(TConnectionType::JIGSWITCH);
    // Closed before the wait: no target was put in.
    sim.setJigSwitch(0, true);
    start(QStringLiteral("Wait State=Connected"), jig);
    EXPECT_FALSE(tick());
    EXPECT_TRUE(message.startsWith(QLatin1String("Fixture lid switch is already closed\n")));
    // The refused cycle also clears this flag, which a later disconnect wait looks at.
    EXPECT_FALSE(kelvo.CanGoWaitDisconnect);
    EXPECT_TRUE(kelvo.OnErrorNote.startsWith(QLatin1String("Fixture lid is already closed")));

    sim.setJigSwitch(0, false);
    start(QStringLiteral("Wait State=Connected"), jig);
    EXPECT_TRUE(tick());
    EXPECT_TRUE(stay);
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Waiting for programmer Lid Switch to close"));
    // The override is shown while the wait lasts and is back to oeNone once the lid has settled.
    EXPECT_EQ(kelvo.GetOverrideError(), oeTargetSense);

    sim.setJigSwitch(0, true);
    EXPECT_TRUE(tick());
    EXPECT_TRUE(stay);
    // The stamp is the clock's time at the first closed reading, here 100000.
    EXPECT_EQ(runningLine(), QStringLiteral("Wait State=Connected %1").arg(kStartMs));
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Waiting for lid switch to close (debouncing) - 200ms"));
    clock.advance(150);
    EXPECT_TRUE(tick());
    // 200 - 150 = 50 ms left, counted from the stamp.
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Waiting for lid switch to close (debouncing) - 50ms"));

    // A bounce starts the period again.
    sim.setJigSwitch(0, false);
    EXPECT_TRUE(tick());
    // The open reading removes the stamp, so the 150 ms already gathered are lost.
    EXPECT_EQ(runningLine(), QStringLiteral("Wait State=Connected"));
    sim.setJigSwitch(0, true);
    EXPECT_TRUE(tick());
    // The new stamp is 100150, so the clock now stands at 100350, exactly 200 ms later; the lid
    // counts as settled at 100351.
    clock.advance(kDebounceMs);
    EXPECT_TRUE(tick());
    EXPECT_TRUE(stay) << "exactly the debounce time is not more than it";
    clock.advance(1);
    EXPECT_TRUE(tick());
    EXPECT_FALSE(stay);
    EXPECT_EQ(kelvo.ConnectionState(), csAbort);
    EXPECT_EQ(kelvo.GetOverrideError(), oeNone);

    // Opening the lid ends the cycle; without a debounce time at once.
    setting(QStringLiteral("Jig Debounce"), 0);
    // The lid is still closed from the part above, which is what this wait needs to begin with.
    start(QStringLiteral("WAIT STATE=WAITDISCONNECTION"), jig);
    EXPECT_TRUE(tick());
    EXPECT_TRUE(stay);
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Waiting for programmer Lid Switch to open"));
    EXPECT_EQ(kelvo.GetOverrideError(), oeWaitDisconnect);
    sim.setJigSwitch(0, false);
    EXPECT_TRUE(tick());
    EXPECT_FALSE(stay);
}

// A closed lid is refused when the first wait of a cycle starts, but here the second sub-channel
// (index 1) is current and the lid is already known to have been open. The wait then passes on its
// first tick, with no stamp and no debounce, although SetUp's 200 ms still apply.
TEST_F(WaitsTest, LaterSubChannelsTakeTheLidAsItIs)
{
    kelvo.MUXCount = 2;
    TMUXChannelList &rows = TMUXChannelList::Of(kelvo);
    rows.SetMUXCount(2);
    rows.SetMUXChannelEnabled(0, true);
    rows.SetMUXChannelEnabled(1, true);
    kelvo.CurrentMUXChannel = 1;
    kelvo.JigSwitchHasBeenOpen = true;
    sim.setJigSwitch(0, true);
    start(QStringLiteral("WAIT STATE=CONNECTED"), int(TConnectionType::JIGSWITCH));
    EXPECT_TRUE(tick());
    EXPECT_FALSE(stay);
}

// Three stages follow one another: wait for the press, let it settle, wait for the release. The
// first tick must find the button up, or the line fails.
TEST_F(WaitsTest, PushButtonIsPressedSettledAndLetGo)
{
    const int button = int(TConnectionType::MOMENTARY);
    sim.setJigSwitch(0, true);
    start(QStringLiteral("WAIT STATE=CONNECTED"), button);
    EXPECT_FALSE(tick());
    EXPECT_EQ(message, QStringLiteral("Push Button Switch is already closed\nPlease start the programming sequence "
                                      "again without the switch pressed."));

    sim.setJigSwitch(0, false);
    start(QStringLiteral("WAIT STATE=CONNECTED"), button);
    EXPECT_TRUE(tick());
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(),
              QStringLiteral("Waiting for programmer push-button Jig Switch to be pressed"));
    sim.setJigSwitch(0, true);
    EXPECT_TRUE(tick());
    EXPECT_TRUE(stay);
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Waiting the push button debounce period - 200ms"));
    // One more than the debounce time, since exactly 200 ms would still be waiting.
    clock.advance(kDebounceMs + 1);
    EXPECT_TRUE(tick());
    EXPECT_TRUE(stay);
    // The settled press does not end the wait. LETGO takes the stamp's place in the line and tells
    // the following ticks to look for the release.
    EXPECT_EQ(runningLine(), QStringLiteral("WAIT STATE=CONNECTED LETGO"));
    EXPECT_TRUE(tick());
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(),
              QStringLiteral("Waiting for programmer push-button Jig Switch to be released"));
    // The release is not debounced: the first tick that sees it ends the wait.
    sim.setJigSwitch(0, false);
    EXPECT_TRUE(tick());
    EXPECT_FALSE(stay);
    EXPECT_EQ(kelvo.ConnectionState(), csAbort);
}

TEST_F(WaitsTest, MisoLevelWaitsUntilItsOwnDeadline)
{
    start(QStringLiteral("WAIT MISO 1 HIGH 5000"));
    EXPECT_TRUE(tick());
    EXPECT_TRUE(stay);
    // The time-out is taken out of the line on the first tick, so later ticks do not start it
    // afresh.
    EXPECT_EQ(runningLine(), QStringLiteral("Wait MISO 1 HIGH"));
    clock.advance(4999);
    EXPECT_TRUE(tick());
    EXPECT_TRUE(stay) << "the later ticks keep the deadline";
    // The deadline counts as passed when it is reached, at exactly 5000 ms, unlike the debounce
    // time, which has to be exceeded.
    clock.advance(1);
    EXPECT_FALSE(tick());
    EXPECT_EQ(message, QStringLiteral("MIS0 Timeout waiting!"));
    EXPECT_EQ(kelvo.CurrentCommand, 4035);

    start(QStringLiteral("WAIT MISO 1 HIGH 5000"));
    EXPECT_TRUE(tick());
    // Sets the level before the deadline, so the next tick ends the wait at once.
    sim.setTargetInputs(0, 0x01);
    EXPECT_TRUE(tick());
    EXPECT_FALSE(stay);

    // Without a time-out of its own one reading decides, whatever deadline
    // a delay left behind.
    start(QStringLiteral("DELAY 10000"));
    EXPECT_TRUE(tick());
    const struct {
        const char *line;
        quint8 levels;
        bool passes;
    } cases[] = {{"WAIT MISO 2 HIGH", 0x01, false}, {"WAIT MISO 2 LOW", 0x01, true}, {"WAIT MISO", 0x01, false},
                 {"WAIT MISO 3 HIGH", 0x03, true}};
    // The number works as a bit mask over the levels, not as an input's position: 3 HIGH passes
    // with 0x03, where bits 0 and 1 are set. With 0x01, bit 1 is clear, so 2 HIGH fails and 2 LOW
    // passes.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        sim.setTargetInputs(0, c.levels);
        start(QString::fromLatin1(c.line));
        EXPECT_EQ(tick(), c.passes);
        // Holds for the failing rows too: one reading settles it, and the line is not tried again.
        EXPECT_FALSE(stay);
    }
}

// Calls the scan directly, not through tick(). It returns true whether or not it is still
// debouncing, so stay tells the two apart, while switchBit gives the reading itself.
TEST_F(WaitsTest, JigSwitchScanDebouncesFromTheStampInTheLine)
{
    start(QStringLiteral("SCANJIGSWITCH 100"));
    sim.setJigSwitch(0, true);
    bool switchBit = false;
    EXPECT_TRUE(engine.ScanJIGSwitch(0, 100, stay, switchBit, message));
    EXPECT_TRUE(switchBit);
    EXPECT_TRUE(stay);
    EXPECT_EQ(message, QStringLiteral("Waiting for lid switch to open (debouncing) - 100ms"));
    // The stamp goes after the line's own argument, which is kept.
    EXPECT_EQ(runningLine(), QStringLiteral("SCANJIGSWITCH 100 %1").arg(kStartMs));
    sim.setJigSwitch(0, false);
    // 101 ms is more than the 100 asked for. The bit changes in the same step, and the time still
    // counts from the first stamp, whereas the lid wait drops its stamp on a bounce.
    clock.advance(101);
    EXPECT_TRUE(engine.ScanJIGSwitch(0, 100, stay, switchBit, message));
    EXPECT_FALSE(switchBit);
    EXPECT_FALSE(stay) << "the stamp is kept when the bit changes";
    // A debounce time of 0 asks for no waiting at all.
    EXPECT_TRUE(engine.ScanJIGSwitch(0, 0, stay, switchBit, message));
    EXPECT_FALSE(stay);
}

TEST_F(WaitsTest, NewRecordWaitAdoptsTheRecordOnceItExists)
{
    enginetest::RecordDatabase database;
    SKIP_WITHOUT_DATABASE(database.file);
    engine.SetDataModule(&database.dm);
    start(QStringLiteral("WAIT NEWRECORD @Status=READY"));
    EXPECT_TRUE(tick());
    EXPECT_TRUE(stay);
    // Waiting for a record concerns the database alone, so the programmer is not asked for its
    // status.
    EXPECT_EQ(requestsFor(SYSTEM_STATUS), 0);

    // Created after the first tick, so that tick found no record to match and had to stay.
    const int id = database.create();
    database.set(id, QStringLiteral("Status"), QStringLiteral("READY"));
    // Written as NULL, so the name read back at the end can have come from the wait alone.
    database.set(id, QStringLiteral("ZENO"), QVariant());
    EXPECT_TRUE(tick());
    EXPECT_FALSE(stay);
    EXPECT_EQ(kelvo.ID(), id);
    // The wait marks the record as taken with the machine name up to the @: "Station 1@line" gives
    // "Station 1".
    EXPECT_EQ(database.field(id, QStringLiteral("ZENO")).toString(), QStringLiteral("Station 1"));
}

} // namespace

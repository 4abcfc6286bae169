// Vextools' main tick on a simulated programmer: one status poll a tick,
// the first contact's version and serial number, the run loop only when
// wanted, the timer re-armed only while it is to run, the debugger's mirror,
// and the status texts of the script lines.
#include "mainprogram/core/MainSuite.h"

#include "Common/engine/OperatorPrompts.h"
#include "mainprogram/core/ScriptDebuggerView.h"
#include "mainprogram/core/VextoolsOnSim.h"
#include "Common/UtilsVCL.h"
#include "Common/database/DataModule.h"
#include "platform/Clock.h"
#include "sim/SimDemo.h"
#include "support/ProductionTestDatabase.h"
#include "support/StandInMainWindowHost.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// Codes handed to framesOf, with which the tests count the requests of each kind; one kStatus
// frame a tick is the measure of a single poll.
constexpr quint8 kStatus = 1, kVersion = 29, kTopFlash = 49;

// Stands in for the script debugger's window. It keeps what the tick reports and can run a hook in
// the middle of a tick, which is how the tests change state while the tick is still at work.
class RecordingDebugger : public TScriptDebuggerView {
public:
    bool ReloadScripts(int channel) override
    {
        reloads << channel;
        if (onReload)
            onReload();
        return true;
    }
    void ShowSystemStatus(const QString &caption, const QString &hint) override
    {
        status = caption;
        statusHint = hint;
        // The hook runs after the texts are kept, so it can already look at them; an unset one is
        // skipped.
        if (onStatus)
            onStatus();
    }
    void ShowDiagnostics(const QString &text) override { diagnostics = text; }
    void SetStepOverEnabled(bool enabled) override { stepOver << enabled; }

    QList<int> reloads;
    QList<bool> stepOver;
    QString status, statusHint, diagnostics;
    std::function<void()> onStatus, onReload;
};

class MainTickTest : public vextoolstest::VextoolsOnSim {};

TEST_F(MainTickTest, EachTickPollsOnceAndTheFirstContactReadsVersionAndSerial)
{
    state.timerMainTimer();
    EXPECT_EQ(framesOf(kStatus), 1);
    EXPECT_EQ(framesOf(kVersion), 1);
    EXPECT_EQ(framesOf(kTopFlash), 1);
    // The serial number comes from the simulated programmer, so the first tick must have finished
    // its extra reads and not merely sent them.
    EXPECT_EQ(kelvo().SerialNo, 4711);
    EXPECT_FALSE(kelvo().GetVersionNumber().isEmpty());

    state.timerMainTimer();
    EXPECT_EQ(framesOf(kStatus), 2);
    EXPECT_EQ(framesOf(kVersion), 1);
    // A cleared version label reads both again.
    kelvo().SetVersionNumber(QString());
    state.timerMainTimer();
    EXPECT_EQ(framesOf(kVersion), 2);
    EXPECT_FALSE(state.TickBusy);
}

TEST_F(MainTickTest, AProgrammerThatDoesNotAnswerGetsOneStatusAttemptATick)
{
    sim.setSilentAfter(0, 0);
    state.timerMainTimer();
    state.timerMainTimer();
    // Two ticks give two frames. Three attempts for each poll, the link's default, would give six.
    // Without a status answer the version is not asked for either.
    EXPECT_EQ(framesOf(kStatus), 2);
    EXPECT_EQ(framesOf(kVersion), 0);
    EXPECT_TRUE(kelvo().GetVersionNumber().isEmpty());
}

TEST_F(MainTickTest, TheTimerRunsOnExactlyWhileTimerRunningIsSetAtTheTicksEnd)
{
    state.TimerRunning = true;
    state.timerMainTimer();
    EXPECT_TRUE(state.timerMain.isActive());

    // Cleared in the middle of a tick (a debugger closing inside it): off for good.
    RecordingDebugger debugger;
    // The status is reported from inside the tick, so the flag falls after the tick has begun and
    // before it decides whether to arm the timer again.
    debugger.onStatus = [this] { state.TimerRunning = false; };
    state.ScriptDebugger = &debugger;
    // The timer is running when the tick begins, so finding it inactive afterwards means that the
    // tick itself left it off.
    state.timerMain.start();
    state.timerMainTimer();
    EXPECT_FALSE(state.timerMain.isActive());
    EXPECT_FALSE(state.TickBusy);
}

// An operation of the suite switches the timer on through the main
// window: its first tick comes at once, not an interval later, and every
// tick tells that it has run; one switched off before it came never runs.
TEST_F(MainTickTest, TheTimerSwitchedOnTicksAtOnceAndEachTickIsTold)
{
    struct Host : vextest::StandInMainWindowHost {
        Host(const QString &data, TVextron &main) : StandInMainWindowHost(data), main(main) {}
        // Points the host at the test's own state, so switching the timer through the host acts on
        // the timer that is watched here.
        TVextron &State() override { return main; }
        TVextron &main;
    };
    QTemporaryDir data;
    Host host(data.path(), state);
    // An interval of a minute separates the two cases: a tick that comes soon after switching on
    // cannot be one that waited for the interval.
    state.timerMain.setInterval(60000);
    int ticks = 0;
    QObject::connect(&state, &TVextron::engineTicked, [&ticks] { ++ticks; });

    host.SetTimerRunning(true);
    ASSERT_TRUE(vextest::waitUntil([&ticks] { return ticks == 1; }));
    EXPECT_EQ(framesOf(kStatus), 1);
    EXPECT_TRUE(state.timerMain.isActive());

    // Off, on and off again happen before any event is handled. The tick asked for in between is
    // still pending and must be dropped when its turn comes, so the count stays at 1.
    host.SetTimerRunning(false);
    host.SetTimerRunning(true);
    host.SetTimerRunning(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(state.timerMain.isActive());
}

TEST_F(MainTickTest, AStepRequestRunsTheLoopOnceAndEnablesStepOver)
{
    RecordingDebugger debugger;
    state.ScriptDebugger = &debugger;
    int linesRun = 0;
    // Counts the lines in place of the handler that writes the status texts.
    engine().OnScriptProcess = [&](QObject *, int) { ++linesRun; };
    engine().ChannelLines(0) = QStringList{";first", ";second"};
    engine().SetChannelLineIndex(0, 0);

    state.timerMainTimer();
    // A script that is loaded does not run by itself; this tick polls the programmer and leaves
    // the lines alone.
    EXPECT_EQ(linesRun, 0);
    EXPECT_TRUE(debugger.stepOver.isEmpty());

    state.StepRequest = true;
    state.timerMainTimer();
    // One request is one pass of the loop, not one line: both comment lines go by in it. The tick
    // clears the request, so another pass needs a new one.
    EXPECT_EQ(linesRun, 2);
    EXPECT_FALSE(state.StepRequest);
    EXPECT_EQ(debugger.stepOver, QList<bool>{true});
    EXPECT_FALSE(debugger.status.isEmpty());
}

TEST_F(MainTickTest, AnEndedScriptRestartsWithTheEditorsTextUnlessASuiteIsActive)
{
    RecordingDebugger debugger;
    // Plays the editor, whose text replaces the channel's lines when the tick asks for a reload.
    debugger.onReload = [this] { engine().ChannelLines(0) = QStringList{";reloaded"}; };
    state.ScriptDebugger = &debugger;
    // Traces of a finished run: the restart must set the ID back to -1 and clear the error, while
    // the diagnostic text is still passed on to the debugger.
    kelvo().SetId(42);
    kelvo().SetOverrideError(oeScriptError);
    kelvo().DiagnosticInfo = "Vcc 5.0 V";

    // An empty list counts as ended.
    state.timerMainTimer();
    EXPECT_EQ(debugger.reloads, QList<int>{0});
    EXPECT_EQ(engine().ChannelLineIndex(0), 0);
    EXPECT_EQ(kelvo().ID(), -1);
    EXPECT_EQ(kelvo().GetOverrideError(), oeNone);
    EXPECT_EQ(debugger.diagnostics, "Vcc 5.0 V");

    state.SuiteActive = true;
    // The list has one line, so index 1 is past its end and the script counts as ended again. With
    // a suite active, index and ID stay as they are and no second reload is asked for.
    engine().SetChannelLineIndex(0, 1);
    kelvo().SetId(7);
    state.timerMainTimer();
    EXPECT_EQ(engine().ChannelLineIndex(0), 1);
    EXPECT_EQ(kelvo().ID(), 7);
    EXPECT_EQ(debugger.reloads.size(), 1);
}

// Answers every prompt as the test prompts do, but first lets the main
// timer fire and calls the tick, as an open prompt window's event loop would.
class TickingPrompts final : public TOperatorPrompts {
public:
    TickingPrompts(TVextron &state, std::function<int()> polls) : m_state(state), m_polls(std::move(polls)) {}
    TTestPromptAnswer AskTest(const TTestPromptRequest &request) override
    {
        const int before = m_polls();
        // Calls the tick again while the outer one waits in the prompt. TickBusy is set at this
        // point, and the inner call must return without polling.
        m_state.timerMainTimer();
        // Two intervals, 20 ms with the 10 ms set by the test, give a timer that is still running
        // time to fire. The difference in polls then covers both ways into the tick.
        platform::currentClock().sleepMs(m_state.timerMain.interval() * 2);
        pollsWhileOpen = m_polls() - before;
        ++asked;
        return answers.AskTest(request);
    }
    TModalResult AskPassFail(const TPassFailRequest &r) override { return answers.AskPassFail(r); }
    QString ChooseFile(const TFileRequest &r) override { return answers.ChooseFile(r); }
    QString ChooseNVRFile(const TFileRequest &r) override { return answers.ChooseNVRFile(r); }
    bool ChooseCollection(TCollectionRequest &r) override { return answers.ChooseCollection(r); }
    QString ChooseProject(const QString &c, const QString &f) override { return answers.ChooseProject(c, f); }
    TBarcodeAnswer AskBarcode(const TBarcodeRequest &r) override { return answers.AskBarcode(r); }
    QString ChooseRepository(const TRepositoryRequest &r) override { return answers.ChooseRepository(r); }
    bool Confirm(const QString &text) override { return answers.Confirm(text); }

    TTestOperatorPrompts answers;
    int asked = 0;
    // Starts at -1 so that a prompt that never opened cannot pass for one during which no poll was
    // made.
    int pollsWhileOpen = -1;

private:
    TVextron &m_state;
    std::function<int()> m_polls;
};

TEST_F(MainTickTest, NoTickRunsInsideAnOpenManualTestPrompt)
{
    TickingPrompts prompts(state, [this] { return framesOf(kStatus); });
    ScopedOperatorPrompts scope(prompts);
    state.timerMain.setInterval(10);
    state.TimerRunning = true;
    engine().ChannelLines(0) = QStringList{"MANUALTEST Continuity#Check the cable"};
    engine().SetChannelLineIndex(0, 0);
    state.StepRequest = true;
    state.timerMainTimer();
    EXPECT_EQ(prompts.asked, 1);
    EXPECT_EQ(prompts.pollsWhileOpen, 0);
    // Keeps the timer from being armed again by a later tick once the prompts of this test are
    // gone.
    state.TimerRunning = false;
}

TEST_F(MainTickTest, OnlyTheExactDisconnectingCaptionDropsTheScript)
{
    for (const char *caption : {"Disconnecting ", "disconnecting", "Disconnecting"}) {
        kelvo().ClearScript = false;
        kelvo().DisconnectingString = QString::fromLatin1(caption);
        // Going through csNone makes each round a real change of state, so the button takes the
        // new caption and does not keep that of the round before.
        kelvo().SetConnectionState(csNone);
        kelvo().SetConnectionState(csDisconnecting);
        state.ZenoConnectClick(0);
        EXPECT_EQ(kelvo().ClearScript, QLatin1String(caption) == QLatin1String("Disconnecting")) << caption;
    }
}

TEST(MainStatusTexts, ScriptLinesNameTheirActivityByTheFirstMarkerFound)
{
    // A project name runs from the "$" to the next "_" or "$", and without a "$" it is empty.
    // Addresses are shown as six hex digits: 4096 becomes 0x001000, and "x", being no number,
    // becomes 0. The signature line also contains an erase marker, but its own is found first;
    // 1973766 is 0x1E1E06.
    const struct {
        const char *line, *activity;
    } cases[] = {
        {"TargetAutoProg $MYPROJ_1", "Autoprogram project : MYPROJ"},
        {"GoImmediateProg $BOARD$ 3", "Autoprogram project : BOARD"},
        {"TargetAutoProg 5", "Autoprogram project : "},
        {"NIMBFlashRead 4096 256", "Flash Read - Reading from address 0x001000, 256 bytes"},
        {"NIMBEepromRead x 16", "EEPROM Read - Reading from address 0x000000, 16 bytes"},
        {"TARGETERASE", "TARGETERASE"},
        {"CheckSignature 1973766 TargetErase", "Vexconsole - Checking signature is 0x1E1E06"},
        {"NIMBSignatureRead", ""},
        {"NIMBFuseWrite 1", "Fuse Bytes - Program / Verify"},
        {"VDSEepromVerify", "EEPROM Verify"},
        {"NIMBLockRead", "Reading security fuses"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TVextron::ActivityText(QString::fromLatin1(c.line)), QString::fromLatin1(c.activity)) << c.line;
}

TEST_F(MainTickTest, LinesAndProgressMessagesReachTheStatusBar)
{
    QMap<int, QString> panels;
    QObject::connect(&state, &TVextron::statusText, [&](int panel, const QString &text) { panels[panel] = text; });
    engine().ChannelLines(0) = QStringList{";x", "NIMBFlashWrite"};
    // The text must come from the line the channel stands on, so the index points to the second
    // one and not to the comment before it.
    engine().SetChannelLineIndex(0, 1);
    engine().OnScriptProcess(nullptr, 0);
    EXPECT_EQ(panels[1], "Current Activity: Writing data to Flash");
    kelvo().OnProgressMess(nullptr, 0, "Busy");
    EXPECT_EQ(panels[0], "Programmer Status: Busy");
}

TEST_F(MainTickTest, TheDemoScriptRunsOnTheTickAndShowsWhatItDoes)
{
    QTemporaryDir folder;
    const vextest::SimDemo demo = vextest::writeSimDemo(folder.path());
    sim.setVersion(0, vextest::SimProgrammer::versionOfModel(9));
    vextest::storeSimDemo(sim, 0, demo, 4);
    vextest::ProductionTestDatabase db(vextest::DatabaseEngine::SQLite);
    ASSERT_TRUE(db.skipReason().isEmpty()) << db.skipReason().toStdString();
    // The connection has to be stored before ReadISPSys, which reads it and opens the database on
    // the data module.
    ASSERT_TRUE(tools().WriteString("DB", "Connection", db.connectionString()));
    Tdm dm;
    state.ReadISPSys(setup, &dm);

    QFile file(demo.script);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines = ScriptFileLines(file.readAll());
    // Changes the lines in place, so the channel has to be given them after this call and not as
    // they were read from the file.
    EncodeDecode(lines);
    QStringList activities;
    QObject::connect(&state, &TVextron::statusText, [&](int panel, const QString &text) {
        if (panel == 1)
            activities << text;
    });
    engine().ChannelLines(0) = lines;
    engine().SetChannelLineIndex(0, 0);
    engine().SetAutoProgram(true);
    state.TimerRunning = true;
    state.timerMain.setInterval(20);
    // The first tick is called by hand. The following ones come from the timer every 20 ms,
    // because each tick arms it again while TimerRunning is set.
    state.timerMainTimer();
    EXPECT_TRUE(vextest::waitUntil([&] { return activities.contains("Current Activity: GoWaitDisconnect"); }))
        << activities.join('\n').toStdString();
    state.TimerRunning = false;
    // Clearing the flag does not end a tick that is under way. Waiting for the timer and the tick
    // keeps either from using the database objects while they are destroyed at the end of the
    // test.
    EXPECT_TRUE(vextest::waitUntil([&] { return !state.timerMain.isActive() && !state.TickBusy; }));
    EXPECT_TRUE(activities.contains("Current Activity: Autoprogram project : Demo"));
    EXPECT_TRUE(activities.contains("Current Activity: SetMainTable ProgStatus"));
}

} // namespace

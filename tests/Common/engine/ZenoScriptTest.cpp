// The engine without a programmer: settings, line rules, the dispatcher's
// frame, the run loop's stepping, the error-handler block and the output
// services. Its link points at a device that does not exist, so nothing here
// can reach a real serial port.
#include "Common/engine/OperatorPrompts.h"
#include "Common/engine/ZenoScriptTestSupport.h"

#include "components/channel/MUXChannelList.h"
#include "platform/Clock.h"
#include "platform/ProgramFolders.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

// One engine with one channel panel on channel 0. The tests call the engine directly and read the
// results from the panel's fields, the message and the engine's events.
class ZenoScriptTest : public ::testing::Test {
protected:
    // A COM number mapped to a path that has no device behind it, so a command that needs the port
    // fails or throws and never reaches hardware.
    static constexpr int kDeadCom = 24;

    void SetUp() override
    {
        enginetest::mapComPort(kDeadCom, vextest::sandboxRoot() + QStringLiteral("/no-such-tty"));
        engine.Coms().SetComNumber(kDeadCom);
        engine.DebugFile = vextest::sandboxRoot() + QStringLiteral("/unit-debug.txt");
        // The log is opened for appending, and one test compares the whole file, so lines left by
        // an earlier test would break it.
        QFile::remove(engine.DebugFile);
        kelvo.SetAddressNode(0);
        // The channel is not multiplexed unless a test sets a count itself.
        kelvo.MUXCount = 0;
        engine.SetChannelPanels(0, &kelvo);
    }

    bool runLine(const QString &line)
    {
        // stay is cleared for each line, but message is not. Tests rely on that: they put "kept"
        // in it and check that a line left it alone.
        stay = false;
        return engine.ProcessLine(0, line, message, stay);
    }

    TTestOperatorPrompts prompts; // lines that ask never wait on a terminal
    ScopedOperatorPrompts scopedPrompts{prompts};
    // Declared before kelvo, which takes its address, so it is built first and destroyed last.
    QObject owner;
    TKelvo kelvo{&owner};
    // Holds a pointer to kelvo, so it is declared after it and destroyed before it.
    TZenoScript engine;
    QString message;
    bool stay = false;
};

} // namespace

// ---------------------------------------------------------------------------
// The component

TEST_F(ZenoScriptTest, FreshEngineHasItsDefaults)
{
    // A separate engine is needed because SetUp has already changed the fixture's COM number and
    // debug file.
    TZenoScript fresh;
    EXPECT_EQ(fresh.iNumZeno, 1);
    EXPECT_FALSE(fresh.AutoProgram());
    EXPECT_TRUE(fresh.DefaultAutoMUX);
    EXPECT_EQ(fresh.DatabaseVersion, -1);
    EXPECT_EQ(fresh.ScriptTimeout, 200);
    EXPECT_EQ(fresh.MainTable, QStringLiteral("ProgStatus"));
    EXPECT_EQ(fresh.GlobalConnectionMethod, QStringLiteral("ConnectionType None"));
    EXPECT_EQ(fresh.BarcodeScannerType, -1);
    EXPECT_TRUE(fresh.UseAutoInit);
    EXPECT_TRUE(fresh.ExeceutingScript);
    EXPECT_EQ(fresh.ScriptPath, platform::programFolder() + QStringLiteral("/Scripts"));
    EXPECT_EQ(fresh.DebugFile, platform::programFolder() + QStringLiteral("/debug.txt"));
    EXPECT_FALSE(fresh.IsDatabaseOK());
    EXPECT_EQ(fresh.Coms().ComNumber(), 1);
    EXPECT_EQ(fresh.Coms().Baud(), 38400);
    EXPECT_EQ(fresh.Coms().Timeout(), 1000);
    EXPECT_EQ(fresh.Coms().Attempts(), 3);
    EXPECT_FALSE(fresh.Coms().Open());
}

TEST_F(ZenoScriptTest, IncrementalLocationIsReadFromTheSettingsAtConstruction)
{
    platform::TRegIniFile incremental(QStringLiteral("Software\\Vextron\\Incremental"));
    ASSERT_TRUE(incremental.WriteBool(QStringLiteral("Location"), QStringLiteral("Registry"), false));
    // The setting is read when the engine is built, so each check constructs a new one.
    EXPECT_FALSE(TZenoScript().IncrementalFromRegistry);
    // Erasing the section shows the default, true, and also keeps the stored false from reaching
    // tests that run later.
    ASSERT_TRUE(incremental.EraseSection(QStringLiteral("Location")));
    EXPECT_TRUE(TZenoScript().IncrementalFromRegistry);
}

// Only a real change of the value resets the channel: setting false on a fresh engine, which is
// already false, does nothing. Switching on while StepOver is set changes the value but keeps the
// channel's state, so a step does not lose the connection.
TEST_F(ZenoScriptTest, SwitchingAutoProgramResetsTheChannelsUnlessSteppingOver)
{
    const struct {
        bool stepOver;
        bool value;
        bool resets;
    } cases[] = {{false, false, false}, {false, true, true}, {true, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "stepOver " << c.stepOver << " value " << c.value);
        TZenoScript fresh;
        fresh.SetChannelPanels(0, &kelvo);
        fresh.StepOver = c.stepOver;
        // The panel is shared by the rows, so each row fills these fields again with values that a
        // reset would change.
        kelvo.SetConnectionState(csAbort);
        kelvo.JigSwitchHasBeenOpen = true;
        kelvo.BaseProjectValidated = true;
        kelvo.SetPromptNVRFileName(QStringLiteral("/tmp/x.nef"));
        fresh.SetAutoProgram(c.value);
        EXPECT_EQ(fresh.AutoProgram(), c.value);
        EXPECT_EQ(kelvo.ConnectionState(), c.resets ? csNone : csAbort);
        EXPECT_EQ(kelvo.JigSwitchHasBeenOpen, !c.resets);
        EXPECT_EQ(kelvo.BaseProjectValidated, !c.resets);
        EXPECT_EQ(kelvo.PromptNVRFileName().isEmpty(), c.resets);
    }
}

TEST_F(ZenoScriptTest, TimerShowsMinutesAndSecondsOnlyWhileRunning)
{
    // 65 seconds ago gives 01:05. The "--" placeholder shows that a stopped timer leaves the label
    // as it was.
    kelvo.StartTime = QDateTime::currentDateTime().addSecs(-65);
    kelvo.SetScriptTimeLabel(QStringLiteral("--"));
    engine.UpdateTimer(0);
    EXPECT_EQ(kelvo.GetScriptTimeLabel(), QStringLiteral("--"));
    kelvo.TimerRunning = true;
    engine.UpdateTimer(0);
    EXPECT_EQ(kelvo.GetScriptTimeLabel(), QStringLiteral("01:05"));
}

TEST_F(ZenoScriptTest, ScriptTimerLinesStartAndStopTheCycleTimer)
{
    // A start time one day old makes it visible that the line set a new one; the five seconds
    // below allow for a slow machine.
    kelvo.StartTime = QDateTime::currentDateTime().addDays(-1);
    EXPECT_TRUE(runLine(QStringLiteral("StartScriptTimer")));
    EXPECT_TRUE(kelvo.TimerRunning);
    EXPECT_LT(kelvo.StartTime.secsTo(QDateTime::currentDateTime()), 5);

    // The slack keeps the shown second steady on a loaded machine.
    kelvo.StartTime = QDateTime::currentDateTime().addMSecs(-65200);
    EXPECT_TRUE(runLine(QStringLiteral("STOPSCRIPTTIMER")));
    EXPECT_FALSE(kelvo.TimerRunning);
    // Stopping also writes the final time to the label; no separate UpdateTimer call is needed.
    EXPECT_EQ(kelvo.GetScriptTimeLabel(), QStringLiteral("01:05"));
    EXPECT_FALSE(stay);
    EXPECT_TRUE(message.isEmpty());
}

// A multiplexed channel's cycle runs from its first enabled sub-channel to
// its last: the timer starts on the first and stops after the last.
TEST_F(ZenoScriptTest, ScriptTimerSpansTheSubChannelsOfAMultiplexedChannel)
{
    // Four sub-channels, numbered from 0, with the first one disabled. The cycle therefore starts
    // on sub-channel 1 and ends on 3.
    kelvo.MUXEnabledList = QStringLiteral("0,1,1,1");
    TMUXChannelList::Of(kelvo).SetMUXCount(4); // sub-channel 0 disabled: 1 is the first
    const QDateTime firstStart = QDateTime::currentDateTime().addMSecs(-30200);
    kelvo.StartTime = firstStart;
    // Sub-channel 3 is not the first enabled one, so the start line marks the timer as running but
    // keeps the cycle's start time.
    kelvo.CurrentMUXChannel = 3;
    EXPECT_TRUE(runLine(QStringLiteral("STARTSCRIPTTIMER")));
    EXPECT_TRUE(kelvo.TimerRunning);
    EXPECT_EQ(kelvo.StartTime, firstStart);

    kelvo.SetScriptTimeLabel(QStringLiteral("--"));
    // Sub-channel 2 is not the last enabled one. With AutoMUX on, the stop line is ignored and the
    // label stays as it is.
    kelvo.CurrentMUXChannel = 2;
    kelvo.AutoMUX = true;
    EXPECT_TRUE(runLine(QStringLiteral("STOPSCRIPTTIMER")));
    EXPECT_TRUE(kelvo.TimerRunning) << "sub-channel 3 is still to come";
    EXPECT_EQ(kelvo.GetScriptTimeLabel(), QStringLiteral("--"));
    kelvo.AutoMUX = false; // the operator steps the sub-channels: each one ends here
    EXPECT_TRUE(runLine(QStringLiteral("STOPSCRIPTTIMER")));
    EXPECT_FALSE(kelvo.TimerRunning);
    // 30.2 seconds since firstStart, which shows that neither the start line on sub-channel 3 nor
    // the ignored stop moved the start time.
    EXPECT_EQ(kelvo.GetScriptTimeLabel(), QStringLiteral("00:30"));

    kelvo.CurrentMUXChannel = 1;
    EXPECT_TRUE(runLine(QStringLiteral("STARTSCRIPTTIMER")));
    EXPECT_LT(kelvo.StartTime.secsTo(QDateTime::currentDateTime()), 5) << "the first sub-channel starts it";
}

// An index outside the script, on either side, gives an empty line and no error. With two lines, 2
// is the first index past the end.
TEST_F(ZenoScriptTest, GetLineIsEmptyPastTheLastLine)
{
    engine.LoadScript(0, {QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(engine.GetLine(0, 1), QStringLiteral("B"));
    EXPECT_TRUE(engine.GetLine(0, 2).isEmpty());
    EXPECT_TRUE(engine.GetLine(0, -1).isEmpty());
}

// The sender passed to a Trigger call is not handed on: handlers receive the engine itself,
// whoever raised the event.
TEST_F(ZenoScriptTest, EventsPassTheEngineAsSender)
{
    QObject stranger;
    QList<int> seen;
    engine.OnScriptFail = [&](QObject *sender, int zeno) {
        EXPECT_EQ(sender, &engine);
        seen << zeno;
    };
    engine.OnScriptUsingChange = [&](QObject *sender, int zeno, const QString &text) {
        EXPECT_EQ(sender, &engine);
        EXPECT_EQ(text, QStringLiteral("x.prj"));
        seen << zeno;
    };
    engine.TriggerScriptFailEvent(&stranger, 3);
    engine.TriggerScriptUsingChangeEvent(&stranger, 4, QStringLiteral("x.prj"));
    engine.TriggerScriptPassEvent(&stranger, 5); // not assigned: nothing happens
    // Only the two assigned handlers ran, in call order; the pass event for channel 5 left no
    // trace.
    EXPECT_EQ(seen, (QList<int>{3, 4}));
}

// ---------------------------------------------------------------------------
// Line processing and the dispatcher frame

TEST_F(ZenoScriptTest, ShortAndCommentLinesPassWithoutRunning)
{
    // Lines of up to three characters are skipped whatever they say, so a bare CRC does not run
    // although it is a keyword. Longer lines are skipped only when they begin with a semicolon or
    // a colon.
    for (const char *line : {"", "CRC", "FOO", ";comment that is long", ":label", ";", "ab"}) {
        SCOPED_TRACE(line);
        message = QStringLiteral("kept");
        // A marker value: a line that reached the dispatcher would replace it with its own command
        // code.
        kelvo.CurrentCommand = 1;
        EXPECT_TRUE(runLine(QString::fromLatin1(line)));
        EXPECT_EQ(message, QStringLiteral("kept"));
        EXPECT_EQ(kelvo.CurrentCommand, 1);
    }
}

// The keyword ends at the first blank, and only at a blank. A leading blank therefore leaves an
// empty keyword and also hides the semicolon, so the line is no comment. A tab does not separate,
// so the whole text counts as the keyword.
TEST_F(ZenoScriptTest, UnknownKeywordsFailNamingTheKeyword)
{
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"FLY AWAY", "Unknown command-FLY"},
        {" ;not a comment", "Unknown command-"},
        {"WAIT\tSTATE=WAITING", "Unknown command-WAIT\tSTATE=WAITING"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_FALSE(runLine(QString::fromLatin1(c.line)));
        EXPECT_EQ(message, QString::fromLatin1(c.message));
    }
}

TEST_F(ZenoScriptTest, LinesRunUpperCasedAndRecordTheirCommand)
{
    // Four characters are enough for a line to run, and lower case is accepted.
    EXPECT_TRUE(runLine(QStringLiteral("wait")));
    EXPECT_EQ(kelvo.CurrentCommand, scWAIT);
    EXPECT_FALSE(stay);
    // The reset fails because the port does not exist, yet its code is recorded. CurrentCommand
    // thus names the command that failed.
    EXPECT_FALSE(runLine(QStringLiteral("resetZeno force")));
    EXPECT_EQ(kelvo.CurrentCommand, 3000);
    // Two blanks give WAIT an empty condition, which passes at once.
    EXPECT_TRUE(runLine(QStringLiteral("WAIT  STATE=CONNECTED")));
    // With an argument the line is longer than three characters, so CRC runs here, unlike the bare
    // keyword.
    EXPECT_TRUE(runLine(QStringLiteral("CRC 87")));
    EXPECT_EQ(kelvo.CurrentCommand, scCRC);
}

// The script-command reference lists the commands that are not built yet
// (none when it has no such section); the dispatcher must agree with it
// both ways.
TEST_F(ZenoScriptTest, CommandsNotBuiltYetAreExactlyThoseTheReferenceLists)
{
    const QSet<QString> listed = enginetest::commandsListedAsNotBuilt();
    QSet<QString> known;
    for (const TScriptKeyword &entry : TZenoScript::KeywordTable()) {
        const QString keyword = QString::fromLatin1(entry.keyword);
        // Recorded before the three exceptions below are skipped, so that the reverse check at the
        // end covers them too.
        known << keyword;
        if (entry.code == scWAIT || entry.code == scINSERTSCRIPT || entry.code == scCRC)
            continue;
        SCOPED_TRACE(entry.keyword);
        const QString notBuilt = QStringLiteral("The script command %1 is not supported yet").arg(keyword);
        // Cleared for every keyword, because a "not supported" text left by the previous one could
        // be taken for this one's.
        message.clear();
        stay = false;
        // Stays false when the call throws. The message is then still not the "not supported"
        // text, so a throwing command counts as built.
        bool passed = false;
        try {
            passed = engine.ProcessCommand(0, entry.code, '0', keyword, message, stay);
        } catch (const std::exception &) {
            // Built commands reach for the missing port; that is not our question.
        }
        if (listed.contains(keyword)) {
            EXPECT_FALSE(passed);
            EXPECT_EQ(message, notBuilt);
            EXPECT_FALSE(stay);
        } else {
            EXPECT_NE(message, notBuilt) << "built but not listed in docs/reference/script-commands.md";
        }
    }
    // The other direction: a name in the reference that is missing from the keyword table is an
    // error as well.
    for (const QString &keyword : listed)
        EXPECT_TRUE(known.contains(keyword)) << keyword.toStdString() << " is listed but no keyword";
    // The dispatcher accepts these codes without doing anything visible: they pass and leave the
    // message unchanged.
    for (int code : {50, 61, 66, 72, 74, 75, 76, 77, 79, 80}) {
        message = QStringLiteral("kept");
        EXPECT_TRUE(engine.ProcessCommand(0, code, '0', QStringLiteral("X"), message, stay)) << code;
        EXPECT_EQ(message, QStringLiteral("kept"));
    }
}

// Words and fields are counted from 1, and asking past the end gives an empty string. Every
// accessor returns upper-case text except unchangedField, which keeps the case for texts shown to
// an operator.
TEST_F(ZenoScriptTest, ScriptLineSplitsWordsFieldsAndRest)
{
    const TScriptLine line(QStringLiteral("ShowMessage  #Hello There#file name.rtf"));
    EXPECT_EQ(line.text(), QStringLiteral("SHOWMESSAGE  #HELLO THERE#FILE NAME.RTF"));
    EXPECT_EQ(line.word(1), QStringLiteral("SHOWMESSAGE"));
    // Two blanks in a row enclose an empty word, so the text after them is word 3.
    EXPECT_EQ(line.word(2), QString());
    EXPECT_EQ(line.word(3), QStringLiteral("#HELLO"));
    // Field 1 is everything before the first #, so the message is field 2 and the file name field
    // 3.
    EXPECT_EQ(line.unchangedField(2, u'#'), QStringLiteral("Hello There"));
    EXPECT_EQ(line.field(3, u'#'), QStringLiteral("FILE NAME.RTF"));
    EXPECT_EQ(line.field(4, u'#'), QString());
    // The rest begins right after the first blank, so the second blank is still part of it.
    EXPECT_EQ(line.rest(), QStringLiteral(" #HELLO THERE#FILE NAME.RTF"));
}

TEST_F(ZenoScriptTest, RecordAbortIsCheckedAtMostEveryFiveSeconds)
{
    enginetest::RecordDatabase database;
    SKIP_WITHOUT_DATABASE(database.file);
    // Time moves only through advance(), which makes the five-second limit exact and the test
    // independent of the machine's speed.
    platform::TestClock clock(100000);
    platform::ScopedClock useClock(clock);
    engine.SetDataModule(&database.dm);
    const int id = database.create();
    kelvo.SetId(id);
    // The record asks for an abort from the start, so whether a line fails depends only on whether
    // the record was looked at.
    database.set(id, QStringLiteral("Status"), QStringLiteral("abort"));
    kelvo.LastTickCount = clock.nowMs();

    // Comment lines do nothing themselves, but the abort check still applies to them. No time has
    // passed since LastTickCount, so this one passes despite the status.
    EXPECT_TRUE(runLine(QStringLiteral(";comment")));
    // 5001 ms after the last check the record is read again and the line fails. That moves the
    // last check to 105001.
    clock.advance(5001);
    EXPECT_FALSE(runLine(QStringLiteral(";comment")));
    EXPECT_EQ(message, QStringLiteral("Operation Aborted!"));
    // The clock now shows 109001, only 4000 ms after the last check, so the abort in the record
    // goes unseen.
    clock.advance(4000);
    EXPECT_TRUE(runLine(QStringLiteral(";comment"))) << "checked again before five seconds passed";

    // Without a record nothing is checked, but the time of the check moves on.
    kelvo.SetId(0);
    // The clock reaches 115001, 10000 ms after the last check, and LastTickCount must take that
    // value even though there is no record to read.
    clock.advance(6000);
    EXPECT_TRUE(runLine(QStringLiteral(";comment")));
    EXPECT_EQ(kelvo.LastTickCount, clock.nowMs());
}

// The engine has no data module here. A line that needs a field fails and names the field in upper
// case, while the abort query answers false, so a missing database never stops a script by itself.
TEST_F(ZenoScriptTest, RecordFieldsNeedADatabase)
{
    EXPECT_FALSE(runLine(QStringLiteral("InsertScript @ScriptField")));
    EXPECT_EQ(message, QStringLiteral("Database error retrieving data fromSCRIPTFIELD"));
    kelvo.SetId(3);
    EXPECT_FALSE(engine.Aborted(0));
}

TEST_F(ZenoScriptTest, ConnectOperationsWorkThePanelsButtons)
{
    engine.ResetConnect(0);
    EXPECT_EQ(kelvo.ConnectionState(), csConnect);
    // Set beforehand to show that disconnecting, besides moving the state to csAbort, lets the
    // channel take part in broadcasts again.
    kelvo.SetBroadcastDisabled(true);
    engine.DoDisconnect(0);
    EXPECT_EQ(kelvo.ConnectionState(), csAbort);
    EXPECT_FALSE(kelvo.BroadcastDisabled());
}

// ---------------------------------------------------------------------------
// Run loop stepping

TEST_F(ZenoScriptTest, SingleStepRunsCommentsOnAndTheLastLineWithTheOneBefore)
{
    // AutoProgram is off by default, so each ProcessScriptFile call makes one step and not a whole
    // run.
    int linesRun = 0;
    engine.OnScriptProcess = [&](QObject *, int) { ++linesRun; };
    const struct {
        QStringList script;
        QList<int> indexAfterEachCall;
    } cases[] = {
        {{"WAIT", ";comment", "WAIT", "WAIT"}, {2, 4}},
        {{"WAIT", "WAIT"}, {2}},
        {{"WAIT", "WAIT", "WAIT"}, {1, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script.join(u'|').toStdString());
        engine.LoadScript(0, c.script);
        // The previous row left the index past its last line, so each row starts again from the
        // top.
        engine.SetChannelLineIndex(0, 0);
        for (int expected : c.indexAfterEachCall) {
            engine.ProcessScriptFile(0);
            EXPECT_EQ(engine.ChannelLineIndex(0), expected);
        }
    }
    // The process event fires once for every line, comments included: all nine lines of the three
    // scripts.
    EXPECT_EQ(linesRun, 4 + 2 + 3);
}

TEST_F(ZenoScriptTest, EmptyOrClearedScriptsStartNoCycle)
{
    int restarts = 0;
    // A cycle start announces itself with "Restart Script", so counting these messages shows
    // whether a cycle began.
    engine.OnScriptMessage = [&](QObject *, int, const QString &text) {
        EXPECT_EQ(text, QStringLiteral("Restart Script"));
        ++restarts;
    };
    EXPECT_TRUE(engine.ProcessScriptFile(0));
    engine.LoadScript(0, {QStringLiteral("WAIT")});
    // A request that the next call carries out: it empties the channel's lines, clears the flag
    // again and passes without starting a cycle.
    kelvo.ClearScript = true;
    EXPECT_TRUE(engine.ProcessScriptFile(0));
    EXPECT_FALSE(kelvo.ClearScript);
    EXPECT_TRUE(engine.ChannelLines(0).isEmpty());
    EXPECT_EQ(restarts, 0);
    // A cleared script stays cleared: nothing is restored at the next start.
    engine.SetChannelLineIndex(0, 0);
    engine.ProcessScriptFile(0);
    EXPECT_TRUE(engine.ChannelLines(0).isEmpty());
}

TEST_F(ZenoScriptTest, CycleStartResetsTheChannelsCycleFields)
{
    // This comes before the fields are filled, because switching AutoProgram on resets the channel
    // itself and would hide what the cycle start does.
    engine.SetAutoProgram(true);
    engine.DefaultAutoMUX = false;
    // Chosen with ManualConnect already set: the cycle start must clear ManualConnect but leave
    // the connection type alone, since the default error handler picks its lines by that type.
    kelvo.ConnectionType = int(TConnectionType::MANUALDISCONNECTONERROR);
    kelvo.SetManualConnect(true);
    kelvo.FailDisconnected = true;
    kelvo.OnErrorNote = QStringLiteral("old note");
    kelvo.ProgRetry = 4;
    kelvo.StartRetrySection = 3;
    kelvo.CurrentMUXChannel = 2;
    kelvo.SetAutoProgramProject(QStringLiteral("PROJ"));
    kelvo.StartTime = QDateTime::currentDateTime().addDays(-1);
    // The only line is a comment, so no command can touch the fields, and every change below comes
    // from the cycle start.
    engine.LoadScript(0, {QStringLiteral(";only a comment")});
    engine.ProcessScriptFile(0);
    EXPECT_FALSE(kelvo.ManualConnect());
    EXPECT_EQ(kelvo.ConnectionType, int(TConnectionType::MANUALDISCONNECTONERROR));
    EXPECT_EQ(kelvo.ConnectionState(), csConnect);
    EXPECT_FALSE(kelvo.FailDisconnected);
    EXPECT_TRUE(kelvo.OnErrorNote.isEmpty());
    // -1 means unset for the retry count, the sections and the sub-channel, as 0 would be a valid
    // sub-channel.
    EXPECT_EQ(kelvo.ProgRetry, -1);
    EXPECT_EQ(kelvo.StartRetrySection, -1);
    EXPECT_EQ(kelvo.StartTestSection, -1);
    EXPECT_EQ(kelvo.CurrentMUXChannel, -1);
    EXPECT_FALSE(kelvo.AutoMUX);
    EXPECT_TRUE(kelvo.AutoProgramProject().isEmpty());
    EXPECT_EQ(kelvo.GetScriptTimeLabel(), QStringLiteral("00:00"));
    EXPECT_LT(kelvo.StartTime.secsTo(QDateTime::currentDateTime()), 5);
}

// While FailDisconnected is set, a failing line does not end the run. Each failure raises the fail
// event and adds its text to the error message, and the next line still runs, so the release of
// the target is always attempted.
TEST_F(ZenoScriptTest, FailuresInsideTheErrorHandlerOnlyAddToTheErrorMessage)
{
    engine.SetAutoProgram(true);
    kelvo.FailDisconnected = true;
    // The note holds a backslash and an n as two characters, the way scripts write a line break.
    // It is converted only when it goes into the error message.
    kelvo.OnErrorHandlerErrorNote = QStringLiteral("Check the fixture\\n");
    kelvo.SetCurrentErrorMessage(QStringLiteral("Line failed\nError executing Command 4001\n"));
    engine.ChannelLines(0) = {QStringLiteral(";handler"), QStringLiteral("FIRST"), QStringLiteral("SECOND")};
    // Skips the opening comment, just as AddDefaultErrorHandler leaves the index after building
    // its lines.
    engine.SetChannelLineIndex(0, 1);
    int failEvents = 0;
    engine.OnScriptFail = [&](QObject *, int) { ++failEvents; };
    engine.ProcessScriptFile(0);
    EXPECT_EQ(engine.ChannelLineIndex(0), 3);
    EXPECT_EQ(failEvents, 2);
    // The note goes in after the message's first line, ahead of the command number. The two new
    // failures follow at the end, each on its own line.
    EXPECT_EQ(kelvo.GetCurrentErrorMessage(), QStringLiteral("Line failed\nCheck the fixture\nError executing Command "
                                                             "4001\n\nUnknown command-FIRST\nUnknown command-SECOND"));
    // OnErrorNote takes the note as written, with the backslash and n unconverted.
    EXPECT_EQ(kelvo.OnErrorNote, kelvo.OnErrorHandlerErrorNote);
    EXPECT_EQ(kelvo.GetOverrideError(), oeScriptError);
}

// ---------------------------------------------------------------------------
// Default error handler

TEST_F(ZenoScriptTest, DefaultErrorHandlerReleasesTheTargetAsItWasConnected)
{
    const QString start = QStringLiteral(";Start of Default Error Handler");
    const QString stop = QStringLiteral("StopScriptTimer");
    const QString reset = QStringLiteral("ForceReset FORCE IGNORE_ERROR");
    const QString goWait = QStringLiteral("GOWAITDISCONNECT");
    const QString waitGone = QStringLiteral("Wait State=WAITDISCONNECTION");
    const QString end = QStringLiteral(";Finished Default Error Handler");
    // canGoWaitDisconnect matters for AUTO, where it decides between waiting for the disconnection
    // and only resetting. TESTBUTTON goes to the disconnect wait without it, has no reset, and
    // waits for a connection state number instead.
    const struct {
        TConnectionType type;
        bool canGoWaitDisconnect;
        QStringList block;
        bool manualConnect;
    } cases[] = {
        {TConnectionType::AUTO, true, {start, stop, reset, goWait, waitGone, end}, false},
        {TConnectionType::MANUALDISCONNECTONERROR, true, {start, stop, reset, goWait, waitGone, end}, true},
        {TConnectionType::TESTBUTTON, false, {start, stop, goWait, QStringLiteral("Wait ConnectionState 5"), end}, false},
        {TConnectionType::JIGSWITCH, false, {start, stop, reset, waitGone, end}, false},
        {TConnectionType::MOMENTARY, false, {start, stop, reset, waitGone, end}, false},
        {TConnectionType::REMOTEAPPDEBUG, false, {start, stop, reset, waitGone, end}, true},
        {TConnectionType::AUTO, false, {start, stop, reset, end}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.type));
        // Cleared for each row, because the handler switches it on for MANUALDISCONNECTONERROR and
        // REMOTEAPPDEBUG, and the next row would inherit it.
        kelvo.SetManualConnect(false);
        kelvo.ConnectionType = int(c.type);
        kelvo.CanGoWaitDisconnect = c.canGoWaitDisconnect;
        // The handler replaces the channel's script instead of adding to it, and the odd index 7
        // shows that the position is set anew.
        engine.LoadScript(0, {QStringLiteral("old")});
        engine.SetChannelLineIndex(0, 7);
        engine.AddDefaultErrorHandler(0);
        EXPECT_EQ(engine.ChannelLines(0), c.block);
        // The run continues at the line after the opening comment. Index 0 would be the start of
        // the script.
        EXPECT_EQ(engine.ChannelLineIndex(0), 1);
        EXPECT_EQ(kelvo.ManualConnect(), c.manualConnect);
    }
}

TEST_F(ZenoScriptTest, OnErrorScriptLinesComeBeforeTheRelease)
{
    kelvo.ConnectionType = int(TConnectionType::AUTO);
    // Bars split the text into three parts: script lines, a display note and the handler's note.
    // Within the first part a written backslash-n separates the lines, and the blanks around every
    // piece are trimmed.
    kelvo.OnErrorScript = QStringLiteral(" SetDB @Status=BAD\\n ShowMessage #Oops | Remove the board |Handler note ");
    engine.AddDefaultErrorHandler(0);
    const QStringList lines = engine.ChannelLines(0);
    ASSERT_GE(lines.size(), 6);
    // The display note is shown first although it comes second in the text, then the script lines
    // run in order, then the display switches to OnErrorNote.
    EXPECT_EQ(lines.mid(1, 4), (QStringList{"SetDisplayNote #Remove the board", "SetDB @Status=BAD",
                                            "ShowMessage #Oops", "SetDisplayNote #OnErrorNote"}));
    // Index 0 is the opening comment and 1 to 4 are the lines above, so the usual release begins
    // at 5.
    EXPECT_EQ(lines[5], QStringLiteral("StopScriptTimer"));
    EXPECT_EQ(kelvo.OnErrorHandlerErrorNote, QStringLiteral("Handler note"));
}

// ---------------------------------------------------------------------------
// Output and number texts

TEST_F(ZenoScriptTest, NumberTextsConvertAsScriptsWriteThem)
{
    // Hexadecimal needs a 0X or $ prefix; without one the text is read as decimal, so 1F is an
    // error and 10 is ten. Empty, unreadable or too large texts give -1. Values above 32 bits,
    // such as 0XFFFFFFFFFF, are kept whole.
    const struct {
        const char *text;
        qint64 value;
    } hexStrings[] = {{"0X1F", 31}, {"10", 10}, {"1F", -1}, {"$FF", 255}, {"", -1}, {"-12", -12},
                      {"0XFFFFFFFFFF", 0xFFFFFFFFFFLL}, {"99999999999999999999", -1}};
    for (const auto &c : hexStrings)
        EXPECT_EQ(TZenoScript::HexStringToInt(QString::fromLatin1(c.text)), c.value) << c.text;

    // Here the 0X prefix may stand anywhere in the text and in either case, so ADDR=0X10 gives 16.
    // Text that is no number, such as "4 2" with its blank, gives the caller's default.
    const struct {
        const char *text;
        int defaultValue;
        int value;
    } hexInts[] = {{"ADDR=0X10", 0, 16}, {"XYZ", 7, 7}, {"0x1f", 0, 31}, {"42", 0, 42}, {"4 2", 3, 3}};
    for (const auto &c : hexInts)
        EXPECT_EQ(TZenoScript::HexToInt(QString::fromLatin1(c.text), c.defaultValue), c.value) << c.text;
}

TEST_F(ZenoScriptTest, ConsoleLinesGoOutOnlyInTheConsoleProgram)
{
    QStringList written;
    engine.OnConsoleWrite = [&](const QString &text, int zeno, bool verbose, bool prefix) {
        // Each entry reads text, channel, verbose flag, prefix flag, in that order.
        written << QStringLiteral("%1|%2|%3|%4").arg(text).arg(zeno).arg(int(verbose)).arg(int(prefix));
    };
    // ConsoleRun is still off, so this line is dropped and not kept for later.
    engine.WriteLine(QStringLiteral("hidden"), 0, true, true);
    engine.ConsoleRun = true;
    engine.WriteLine(QStringLiteral("SYSTEM_STATUS"), 2, true, false);
    // An echoed command always goes out with both the verbose and the prefix flag set.
    engine.EchoCommand(1, QStringLiteral("RESET_ZENO"));
    EXPECT_EQ(written, (QStringList{"SYSTEM_STATUS|2|1|0", "RESET_ZENO|1|1|1"}));
}

TEST_F(ZenoScriptTest, DebugLogAppendsAnsiLinesAndLosesThemQuietlyWhenUnwritable)
{
    engine.LogDebugInfo(QStringLiteral("PASS -     Wait"));
    // The accented letter becomes the single byte E9, not the two bytes UTF-8 would use, and every
    // entry ends with a plain line feed.
    engine.LogDebugInfo(QStringLiteral("Caf\u00e9"));
    EXPECT_EQ(vextest::readAll(engine.DebugFile), QByteArray("PASS -     Wait\nCaf\xe9\n"));
    // The missing folders are not created. The line is lost without an exception, so a bad log
    // path cannot stop a script.
    engine.DebugFile = vextest::sandboxRoot() + QStringLiteral("/no/such/folder/debug.txt");
    engine.LogDebugInfo(QStringLiteral("lost"));
    EXPECT_FALSE(QFile::exists(engine.DebugFile));
}

// The part before the @ is trimmed at both ends, which drops the port, and the result is cut to at
// most 30 characters.
TEST_F(ZenoScriptTest, MachineNameForTheRecordStopsAtTheAtSign)
{
    kelvo.SetMachineName(QStringLiteral("  Line 4 programmer @ COM5"));
    EXPECT_EQ(engine.GetSQLMachineName(0), QStringLiteral("Line 4 programmer"));
    kelvo.SetMachineName(QString(40, u'M'));
    EXPECT_EQ(engine.GetSQLMachineName(0), QString(30, u'M'));
}

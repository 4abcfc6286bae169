// Scripts run end to end, tick by tick as the host's timer drives them,
// against a simulated programmer on a pseudo-terminal: a cycle that passes,
// one that fails in the middle, an operator abort, waits that stay and
// resume, script insertion from files, and the failure path's record.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "components/channel/MUXChannelList.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <QDir>

using enginetest::EngineOnSim;
using enginetest::writeScriptFile;

namespace {

// Short scripts are loaded into channel 0 and driven by ProcessScriptFile, one call per tick;
// sim.setStatus decides whether a WAIT passes, stays or fails. Afterwards the cases compare the
// line index, the channel's lines, the flags on kelvo, the database row and the number of requests
// the simulator saw. A failing line normally marks the channel, writes the row and puts the
// default error handler in place of the script, all within the same tick. Line index 0 starts a
// new cycle from the script as loaded. Some cases call FailDisconnect, InsertScript or the wire
// commands directly.
constexpr quint8 kProgramming = 5; // a programmer state other than waiting (1)

// The lines a channel holds after a failure, compared whole, so wording, letter case and order
// must equal what the engine installs. Index 4 is the wait at which a handled failure comes to
// rest; tests that check the line index rely on that position.
const QStringList kDefaultHandler = {
    QStringLiteral(";Start of Default Error Handler"), QStringLiteral("StopScriptTimer"),
    QStringLiteral("ForceReset FORCE IGNORE_ERROR"),   QStringLiteral("GOWAITDISCONNECT"),
    QStringLiteral("Wait State=WAITDISCONNECTION"),     QStringLiteral(";Finished Default Error Handler")};

// Adds a database with one fresh row per test to the simulated engine. The panel is tied to that
// row through its id, and status() and record() read the same row back, so they show what the
// engine really stored.
class ZenoScriptRunTest : public EngineOnSim {
protected:
    void SetUp() override
    {
        EngineOnSim::SetUp();
        // Comes before the data module is attached and the row is created, since both need a
        // usable database.
        SKIP_WITHOUT_DATABASE(database.file);
        engine.SetDataModule(&database.dm);
        engine.OnScriptFail = [this](QObject *, int) { ++failEvents; };
        id = database.create();
        kelvo.SetId(id);
        // Given with its extension; the failure record is expected to hold the bare name
        // PRODUCTION.
        kelvo.SetScriptName(QStringLiteral("PRODUCTION.VSF"));
    }

    QString status() { return record(QStringLiteral("Status")).toString(); }
    QVariant record(const QString &field) { return database.field(id, field); }

    enginetest::RecordDatabase database;
    int id = -1;
    int failEvents = 0;
};

} // namespace

TEST_F(ZenoScriptRunTest, PassingScriptRunsToItsEndInOneTick)
{
    writeScriptFile(scriptFolder() + QStringLiteral("/CHECKS.VSF"),
                    {QStringLiteral(";VSFHeader checks"), QStringLiteral("Wait State=Waiting")});
    engine.LogDebug = true;
    load({QStringLiteral(";VSFHeader main"), QStringLiteral("WAIT STATE=WAITING"), QStringLiteral("InsertScript checks"),
          QStringLiteral("WAIT STATE=WAITING")});
    // One tick is enough because none of the waits has to stay: the engine goes on from line to
    // line until one stays or the script ends.
    EXPECT_EQ(runToEnd(), 1);
    EXPECT_EQ(failEvents, 0);
    // Two waits of the main script and one from the inserted file, each asking for the status
    // once.
    EXPECT_EQ(requestsOf(SYSTEM_STATUS), 3);
    EXPECT_EQ(kelvo.InsertScriptName(), QStringLiteral("checks")) << "named as the line writes it";
    EXPECT_EQ(status(), QStringLiteral("WAITING"));
    // Header, checksum line and the two characters the stored line break turns into.
    EXPECT_EQ(engine.ChannelLines(0).size(), 4 + 4);
    const QByteArray log = vextest::readAll(engine.DebugFile);
    EXPECT_TRUE(log.contains("New script cycle"));
    EXPECT_TRUE(log.contains("PASS -     InsertScript checks\nPASS -     ;VSFHeader checks\nPASS -     Wait State=Waiting"));

    // The next cycle starts from the script as loaded, so the file is inserted once.
    engine.SetChannelLineIndex(0, 0);
    EXPECT_EQ(runToEnd(), 1);
    // Still eight. Had the second cycle started from the lines left by the first, the file would
    // have been inserted again and the count would be 12.
    EXPECT_EQ(engine.ChannelLines(0).size(), 4 + 4);
    EXPECT_EQ(requestsOf(SYSTEM_STATUS), 6);
}

TEST_F(ZenoScriptRunTest, FailingLineRecordsFailAndRunsTheDefaultErrorHandler)
{
    // The third line's keyword is unknown, so the last WAIT is not reached.
    load({QStringLiteral(";VSFHeader"), QStringLiteral("WAIT STATE=WAITING"), QStringLiteral("Program it now"),
          QStringLiteral("WAIT STATE=WAITING")});
    kelvo.TimerRunning = true;
    engine.ProcessScriptFile(0);

    EXPECT_TRUE(kelvo.FailDisconnected);
    EXPECT_FALSE(kelvo.TimerRunning) << "the handler stops the cycle timer";
    EXPECT_EQ(kelvo.GetOverrideError(), oeScriptError);
    EXPECT_EQ(engine.ChannelLines(0), kDefaultHandler);
    // The handler resets the programmer and stays on its wait for the
    // target's removal.
    EXPECT_GE(requestsOf(RESET_ZENO), 1);
    // The handler has started within the same tick and stands on its fifth line. The simulator
    // still reports state 1, so the wait for removal cannot finish.
    EXPECT_EQ(engine.GetLine(0, engine.ChannelLineIndex(0)), kDefaultHandler[4]);
    EXPECT_EQ(failEvents, 1) << "no line of the handler fails";

    // No command ran: the code is not the line before's (4001, WAIT).
    const QString lineError = QStringLiteral("Unknown command-PROGRAM\nError executing Command 0\n");
    EXPECT_EQ(status(), QStringLiteral("FAIL"));
    EXPECT_EQ(record(QStringLiteral("Error_Message")).toString(), lineError);
    EXPECT_EQ(record(QStringLiteral("ZENO")).toString(), QStringLiteral("Station 1"));
    // The row keeps the line that failed, although the channel's lines already belong to the
    // handler.
    EXPECT_EQ(record(QStringLiteral("Current_Line")).toString(), QStringLiteral("Program it now"));
    EXPECT_EQ(record(QStringLiteral("System_Status")).toInt(), 1);
    EXPECT_EQ(record(QStringLiteral("System_Error")).toInt(), 0);
    EXPECT_EQ(record(QStringLiteral("Error_Command")).toInt(), 0);
    EXPECT_EQ(record(QStringLiteral("Script_Name")).toString(), QStringLiteral("PRODUCTION"));
    EXPECT_EQ(kelvo.GetCurrentErrorMessage(), lineError);

    // The next cycle starts clean from the script as loaded, and fails again.
    database.set(id, QStringLiteral("Status"), QStringLiteral("RETRY"));
    engine.SetChannelLineIndex(0, 0);
    engine.ProcessScriptFile(0);
    EXPECT_EQ(engine.ChannelLines(0), kDefaultHandler);
    // The row was set to RETRY just before, so this FAIL was written by the second cycle and is
    // not left over from the first.
    EXPECT_EQ(status(), QStringLiteral("FAIL"));
}

TEST_F(ZenoScriptRunTest, FailureMarksTheChannelListRow)
{
    TMUXChannelList &rows = TMUXChannelList::Of(kelvo);
    // Even with no sub-channels the list keeps a row for the channel itself, and that row takes
    // the FAIL mark.
    rows.SetMUXCount(0);
    load({QStringLiteral(";VSFHeader"), QStringLiteral("NOTACOMMAND")});
    engine.ProcessScriptFile(0);
    // Row(0) is read next, so an empty list has to end the test here.
    ASSERT_GE(rows.RowCount(), 1);
    EXPECT_EQ(rows.Row(0).Status, QStringLiteral("FAIL"));
    EXPECT_EQ(rows.Row(0).ID, QString::number(id));

    // The next cycle starts with the statuses cleared.
    engine.LoadScript(0, {QStringLiteral(";VSFHeader")});
    engine.SetChannelLineIndex(0, 0);
    engine.ProcessScriptFile(0);
    EXPECT_TRUE(rows.Row(0).Status.isEmpty());
}

// Two ways in which a failed sub-channel stops the whole channel: sub-channels are not automatic,
// or they are but the programmer error is 12. Automatic with error 45 behaves differently and has
// its own test.
TEST_F(ZenoScriptRunTest, FailedSubChannelIsMarkedAndNoLongerCurrent)
{
    const struct {
        bool autoMUX;
        quint8 programmerError;
    } cases[] = {{false, 45}, {true, 12}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "autoMUX " << c.autoMUX << " error " << int(c.programmerError));
        sim.setStatus(0, 0, c.programmerError, 1, 0);
        TMUXChannelList &rows = TMUXChannelList::Of(kelvo);
        rows.SetMUXCount(2);
        kelvo.AutoMUX = c.autoMUX;
        kelvo.CurrentMUXChannel = 0;
        // The first row leaves the channel marked as failed, and FailDisconnect does nothing on a
        // channel so marked. Without this line the second row would test nothing.
        kelvo.FailDisconnected = false;
        engine.FailDisconnect(0, false);
        EXPECT_EQ(kelvo.CurrentMUXChannel, -1);
        EXPECT_EQ(rows.Row(0).Status, QStringLiteral("FAIL"));
        EXPECT_TRUE(kelvo.FailDisconnected);
        EXPECT_EQ(engine.ChannelLines(0), kDefaultHandler);
    }
}

// Error 45 on an automatic sub-channel fails that sub-channel alone: the channel is not marked as
// failed and keeps its script for the next one, since SetMUXCount(2) leaves another to run.
TEST_F(ZenoScriptRunTest, TargetErrorOnAnAutomaticSubChannelMovesOnToTheNextOne)
{
    sim.setStatus(0, 0, 45, 1, 0);
    TMUXChannelList::Of(kelvo).SetMUXCount(2);
    kelvo.AutoMUX = true;
    kelvo.CurrentMUXChannel = 0;
    load({QStringLiteral(";VSFHeader"), QStringLiteral("NOTACOMMAND")});
    engine.FailDisconnect(0, false);
    EXPECT_FALSE(kelvo.FailDisconnected);
    EXPECT_NE(engine.ChannelLines(0), kDefaultHandler);
    EXPECT_EQ(status(), QStringLiteral("FAIL")) << "the record is written all the same";
}

TEST_F(ZenoScriptRunTest, ProgrammerErrorInAWaitFailsWithItsMessageAndLineText)
{
    engine.AppendScriptLineError = true;
    // The error counts before the state: a programmer in state 5 without an error would only make
    // this WAIT stay.
    sim.setStatus(0, 0, 45, kProgramming, 0);
    load({QStringLiteral(";VSFHeader"), QStringLiteral("; start"), QStringLiteral(";"), QStringLiteral("Wait"),
          QStringLiteral("Wait State=Waiting")});
    engine.ProcessScriptFile(0);
    EXPECT_EQ(record(QStringLiteral("System_Error")).toInt(), 45);
    const QString errorMessage = record(QStringLiteral("Error_Message")).toString();
    EXPECT_TRUE(errorMessage.contains(QLatin1String("System Error 45\nFailed at script line:5\nWait\n"
                                                    "Wait State=Waiting\n")))
        << errorMessage.toStdString();
}

TEST_F(ZenoScriptRunTest, ProgrammerErrorBringsItsDiagnosticsIntoTheFailure)
{
    sim.setStatus(0, 0, 45, 1, 0);
    sim.setReply(0, READ_DIAGNOSTICS, QByteArray(32, '\0'));
    EXPECT_TRUE(engine.FailDisconnect(0, false));
    // Read for the failure, and again when the record's diagnostics are logged.
    EXPECT_EQ(requestsOf(READ_DIAGNOSTICS), 2);
    // The text starts with the number of bytes received, which matches the 32-byte reply set
    // above.
    EXPECT_TRUE(kelvo.DiagnosticBytes.startsWith(QLatin1String("32 diagnostic bytes returned")));

    // Without a programmer error only the record's log reads them.
    sim.clearCounters();
    sim.setStatus(0, 0, 0, 1, 0);
    // Lifts the mark of the first failure; otherwise the second call would return at once and read
    // no diagnostics.
    kelvo.FailDisconnected = false;
    engine.FailDisconnect(0, false);
    EXPECT_EQ(requestsOf(READ_DIAGNOSTICS), 1);
}

TEST_F(ZenoScriptRunTest, WaitStaysOnItsLineAndResumesOnALaterTick)
{
    sim.setStatus(0, 0, 0, kProgramming, 0);
    load({QStringLiteral(";VSFHeader"), QStringLiteral("WAIT STATE=WAITING"), QStringLiteral(";done")});
    // A WAIT that is not satisfied polls once and gives the tick back. The index stays at 1 and
    // the request count equals the tick number, so the wait does not loop inside a tick.
    for (int tick = 1; tick <= 3; ++tick) {
        engine.ProcessScriptFile(0);
        EXPECT_EQ(engine.ChannelLineIndex(0), 1);
        EXPECT_EQ(requestsOf(SYSTEM_STATUS), tick);
    }
    // Now the awaited state is reported: the fourth tick polls again, passes the line and runs on
    // to the end.
    sim.setStatus(0, 0, 0, 1, 0);
    engine.ProcessScriptFile(0);
    EXPECT_TRUE(finished());
    EXPECT_EQ(failEvents, 0);
}

// A tick that finds the line index at 0 begins a new cycle. A WAIT on the first line leaves the
// index there, so each tick counts as a start: two while it stays and a third when it passes.
// Scripts that open with a header line avoid this, because their wait then stands at index 1.
TEST_F(ZenoScriptRunTest, AFirstLineThatWaitsRestartsTheCycleOnEveryTick)
{
    int restarts = 0;
    engine.OnScriptMessage = [&](QObject *, int, const QString &text) {
        // The comparison adds 1 for the restart text and 0 for other messages.
        restarts += text == QLatin1String("Restart Script");
    };
    sim.setStatus(0, 0, 0, kProgramming, 0);
    load({QStringLiteral("WAIT STATE=WAITING")});
    engine.ProcessScriptFile(0);
    engine.ProcessScriptFile(0);
    EXPECT_EQ(restarts, 2);
    sim.setStatus(0, 0, 0, 1, 0);
    engine.ProcessScriptFile(0);
    EXPECT_TRUE(finished());
    EXPECT_EQ(restarts, 3);
}

TEST_F(ZenoScriptRunTest, OperatorAbortEndsTheCycleAsAborted)
{
    sim.setStatus(0, 0, 0, kProgramming, 0);
    load({QStringLiteral(";VSFHeader"), QStringLiteral("WAIT STATE=WAITING"), QStringLiteral("WAIT")});
    engine.ProcessScriptFile(0);
    // Makes sure the script is held at its wait before the abort; otherwise the button would act
    // on a cycle that is already over.
    ASSERT_EQ(engine.ChannelLineIndex(0), 1);
    // The button just raises the Aborted flag. The engine acts on it in the next tick, clears it
    // and takes the failure path with the status ABORTED.
    kelvo.sbtnConnectClick(TKelvoButtonId::Abort);
    ASSERT_TRUE(kelvo.Aborted);
    kelvo.TimerRunning = true;

    engine.ProcessScriptFile(0);
    EXPECT_FALSE(kelvo.Aborted);
    EXPECT_TRUE(kelvo.FailDisconnected);
    EXPECT_EQ(status(), QStringLiteral("ABORTED"));
    // The blank at the end belongs to the text and is stored with it.
    EXPECT_EQ(record(QStringLiteral("Error_Message")).toString(), QStringLiteral("Operator Aborted "));
    EXPECT_EQ(kelvo.GetCurrentErrorMessage(), QStringLiteral("Operator Aborted "));
    EXPECT_FALSE(kelvo.TimerRunning);
    EXPECT_EQ(engine.GetLine(0, 0), kDefaultHandler[0]);
    EXPECT_EQ(engine.GetLine(0, engine.ChannelLineIndex(0)), kDefaultHandler[4]);
    EXPECT_EQ(failEvents, 1);
    // No WAIT of the script ran after the abort: the last poll is the
    // handler's wait for disconnection.
    EXPECT_EQ(requestsOf(SYSTEM_STATUS), 1 + 1 + 1);
}

TEST_F(ZenoScriptRunTest, RecordAbortedByAnotherProgramFailsTheLine)
{
    // Written in lower case, and still taken as an abort. Unlike the operator's button, an abort
    // found in the row ends as a FAIL of the current line.
    database.set(id, QStringLiteral("Status"), QStringLiteral("abort"));
    // Moves the last tick six seconds into the past, so the look at the row is due at once and the
    // test need not wait.
    kelvo.LastTickCount = platform::currentClock().nowMs() - 6000;
    load({QStringLiteral(";VSFHeader"), QStringLiteral("WAIT")});
    engine.ProcessScriptFile(0);
    EXPECT_EQ(status(), QStringLiteral("FAIL"));
    // The check comes before the line's keyword is read: no command is named.
    const QString lineError = QStringLiteral("Operation Aborted!\nError executing Command 0\n");
    EXPECT_EQ(record(QStringLiteral("Error_Message")).toString(), lineError);
    EXPECT_EQ(kelvo.GetCurrentErrorMessage(), lineError);
    EXPECT_EQ(failEvents, 1);
}

TEST_F(ZenoScriptRunTest, AnExceptionWhileALineRunsFailsThatLine)
{
    // The panel's host throws once, from inside the WAIT's status poll.
    bool armed = false;
    kelvo.OnProgressMess = [&](QObject *, int, const QString &) {
        if (armed) {
            // Disarmed before the throw, so progress messages sent while the failure is being
            // handled do not throw again.
            armed = false;
            throw std::runtime_error("status view gone");
        }
    };
    // Arms the exception when a WAIT of the script is about to run. The handler's own wait is
    // spelled Wait, and startsWith heeds letter case, so it does not arm it again.
    engine.OnScriptProcess = [&](QObject *, int) { armed = engine.CurrentLine(0).startsWith(QLatin1String("WAIT")); };
    load({QStringLiteral(";VSFHeader"), QStringLiteral("WAIT STATE=WAITING")});
    EXPECT_NO_THROW(engine.ProcessScriptFile(0));
    EXPECT_EQ(status(), QStringLiteral("FAIL"));
    // The exception's text comes first in the record, in the place of a command's own failure
    // message.
    EXPECT_TRUE(record(QStringLiteral("Error_Message")).toString().startsWith(QLatin1String("status view gone\n")));
}

TEST_F(ZenoScriptRunTest, AnExceptionOutsideALineNeverReachesTheHost)
{
    engine.OnScriptMessage = [](QObject *, int, const QString &) { throw std::runtime_error("host trace failed"); };
    load({QStringLiteral(";VSFHeader")});
    // Starts as true, so the false checked below must come from the call.
    bool result = true;
    EXPECT_NO_THROW(result = engine.ProcessScriptFile(0));
    EXPECT_FALSE(result);
    // The exception's text becomes the channel's error message, so the cause is not lost although
    // the host sees no more than false.
    EXPECT_EQ(kelvo.GetCurrentErrorMessage(), QStringLiteral("host trace failed"));
}

TEST_F(ZenoScriptRunTest, WithoutADatabaseTheTargetIsStillReleased)
{
    engine.SetDataModule(nullptr);
    load({QStringLiteral(";VSFHeader"), QStringLiteral("NOTACOMMAND")});
    engine.ProcessScriptFile(0);
    EXPECT_TRUE(kelvo.FailDisconnected);
    EXPECT_EQ(engine.ChannelLines(0), kDefaultHandler);
    EXPECT_GT(requestsOf(RESET_ZENO), 0) << "the programmer is reset, which releases the target";
    // The fixture still reads its own database, while the engine no longer has one: the row keeps
    // the status it was created with.
    EXPECT_EQ(status(), QStringLiteral("WAITING"));
}

// After a first failure the lines and the status are replaced by markers. A second FailDisconnect
// must return true and leave both alone, so the first cause stays on record and the running
// handler is not started over.
TEST_F(ZenoScriptRunTest, SecondFailureInACycleChangesNothing)
{
    load({QStringLiteral(";VSFHeader"), QStringLiteral("NOTACOMMAND")});
    engine.ProcessScriptFile(0);
    engine.ChannelLines(0) = {QStringLiteral("kept")};
    database.set(id, QStringLiteral("Status"), QStringLiteral("KEPT"));
    EXPECT_TRUE(engine.FailDisconnect(0, true));
    EXPECT_EQ(engine.ChannelLines(0), QStringList{QStringLiteral("kept")});
    EXPECT_EQ(status(), QStringLiteral("KEPT"));
}

TEST_F(ZenoScriptRunTest, BroadcastFailureResetsTheProgrammerInsteadOfAddingAHandler)
{
    // In this mode the failure path sends the reset itself, with the ordinary AA 55 data, and
    // leaves the lines alone. The FORCE form belongs to the default handler, which is not
    // installed here.
    engine.DoBroadcastIfPossible = true;
    engine.ChannelLines(0) = {QStringLiteral("kept")};
    kelvo.TimerRunning = true;
    EXPECT_TRUE(engine.FailDisconnect(0, false));
    EXPECT_FALSE(kelvo.TimerRunning);
    EXPECT_EQ(failEvents, 0) << "the broadcast loop raises the channel's fail event";
    ASSERT_EQ(requestsOf(RESET_ZENO), 1);
    for (const vextest::SimRequest &request : sim.requests(0)) {
        // The failure path also asks for the status and may send other requests, so the reset is
        // picked out by its command.
        if (request.command == RESET_ZENO) {
            EXPECT_EQ(request.data, QByteArray("\xAA\x55", 2));
        }
    }
    EXPECT_EQ(requestsOf(SYSTEM_STATUS), 2);
    EXPECT_EQ(engine.ChannelLines(0), QStringList{QStringLiteral("kept")});
    EXPECT_TRUE(kelvo.FailDisconnected);
}

TEST_F(ZenoScriptRunTest, SilentProgrammerLeavesTheCommunicationsNote)
{
    // An empty optional means no reply. Silence is limited to the status request, so other
    // commands, such as the handler's reset, are still answered.
    sim.setHandler(0, SYSTEM_STATUS, [](const vextest::SimRequest &) { return std::optional<QByteArray>(); });
    load({QStringLiteral(";VSFHeader"), QStringLiteral("WAIT STATE=WAITING")});
    engine.ProcessScriptFile(0);
    // A missing reply is kept as a time-out, apart from errors the programmer reports itself, and
    // it is what brings in the note checked next.
    EXPECT_EQ(kelvo.GetCommsErrorStatus(), TZenoComs::ceTimeout);
    EXPECT_TRUE(kelvo.OnErrorNote.startsWith(QLatin1String("The sequence has failed due to a communications problem")));
    EXPECT_EQ(status(), QStringLiteral("FAIL"));
}

// ---------------------------------------------------------------------------
// Script insertion

TEST_F(ZenoScriptRunTest, InsertedLinesFollowTheRunningLine)
{
    QStringList ten;
    for (int i = 0; i < 8; ++i)
        ten << QStringLiteral(";inserted %1").arg(i);
    writeScriptFile(scriptFolder() + QStringLiteral("/Ten.vsf"), ten); // 8 lines, CRC, and the tail pair
    QStringList script;
    for (int i = 0; i < 7; ++i)
        script << QStringLiteral(";line %1").arg(i);
    engine.LoadScript(0, script);
    engine.SetChannelLineIndex(0, 4);
    QString errorText;
    // The file is Ten.vsf and the name asked for is TEN: the search does not depend on letter
    // case.
    ASSERT_TRUE(engine.InsertScript(0, QStringLiteral("TEN"), errorText)) << errorText.toStdString();
    const QStringList lines = engine.ChannelLines(0);
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[4], QStringLiteral(";line 4"));
    EXPECT_EQ(lines[5], QStringLiteral(";inserted 0"));
    EXPECT_TRUE(lines[13].startsWith(QLatin1String("CRC ")));
    EXPECT_EQ(lines[15], QStringLiteral(";line 5"));
}

TEST_F(ZenoScriptRunTest, InsertScriptFailuresNameTheFile)
{
    vextest::writeFile(scriptFolder() + QStringLiteral("/BROKEN.VSF"), "not scrambled\r\nCRC 1\r\n");
    const QString folder = scriptFolder();
    // The extension is always .VSF, added to a bare name and put in place of .txt. One blank after
    // the keyword separates; a second becomes part of the name. A name with path parts is refused
    // before the folder is joined to it. A file that exists but fails its check empties the
    // channel's lines, while the other failures leave them as they were.
    const struct {
        const char *line;
        QString message;
        bool clearsScript;
    } cases[] = {
        {"INSERTSCRIPT missing", QStringLiteral("Insert Script file error!  File not found - ") + folder
                                     + QStringLiteral("/missing.VSF. "), false},
        {"INSERTSCRIPT  CHECKS", QStringLiteral("Insert Script file error!  File not found - ") + folder
                                     + QStringLiteral("/ CHECKS.VSF. "), false},
        {"INSERTSCRIPT broken.txt", QStringLiteral("Insert Script file error!  Invalid Script - ") + folder
                                        + QStringLiteral("/broken.VSF. "), true},
        {"INSERTSCRIPT ../../etc/passwd",
         QStringLiteral("Insert Script file error!  Script name is not a plain file name - '../../etc/passwd'. "),
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Loaded afresh for each row, since the broken file clears the lines and the next row
        // expects them to be present.
        load({QStringLiteral(";VSFHeader"), QStringLiteral("WAIT")});
        QString message;
        bool stay = false;
        EXPECT_FALSE(engine.ProcessLine(0, QString::fromLatin1(c.line), message, stay));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(engine.ChannelLines(0).isEmpty(), c.clearsScript);
    }
}

TEST_F(ZenoScriptRunTest, InsertScriptCanTakeItsNameFromTheRecord)
{
    writeScriptFile(scriptFolder() + QStringLiteral("/FROMDB.VSF"), {QStringLiteral(";from the record")});
    // The blanks around the value are removed before the file is looked up, and so is the blank
    // between @ and the field name in the line below.
    database.set(id, QStringLiteral("Barcode1"), QStringLiteral(" FromDB "));
    load({QStringLiteral(";VSFHeader")});
    QString message = QStringLiteral("kept");
    bool stay = false;
    EXPECT_TRUE(engine.ProcessLine(0, QStringLiteral("INSERTSCRIPT @ Barcode1"), message, stay));
    // A successful insertion leaves message untouched, so the earlier text survives.
    EXPECT_EQ(message, QStringLiteral("kept"));
    EXPECT_EQ(engine.GetLine(0, 1), QStringLiteral(";from the record"));
    EXPECT_EQ(kelvo.InsertScriptName(), QStringLiteral("FromDB"));

    EXPECT_FALSE(engine.ProcessLine(0, QStringLiteral("INSERTSCRIPT @Barcode2"), message, stay));
    // An unset field is an error of its own, not an empty file name. The message gives the field
    // in capitals, whatever the spelling in the line.
    EXPECT_EQ(message, QStringLiteral("Value retrieved from database field ProgStatus.BARCODE2 is NULL (no value)!"));
}

// ---------------------------------------------------------------------------
// Wire commands as the handlers issue them

TEST_F(ZenoScriptRunTest, WireCommandsSetTheirTextsAndKeepTheLinkSettings)
{
    QString message = QStringLiteral("before");
    // '0' is the address of channel 0 on the wire.
    EXPECT_TRUE(engine.IssueAck('0', RESET_ERRORS, {}, QStringLiteral("Reset"), QStringLiteral("Failed"), message));
    EXPECT_EQ(message, QStringLiteral("Reset"));

    sim.setReply(0, VERSION, QByteArray("533F"));
    auto buffer = engine.ChannelReadBuffer(0);
    EXPECT_TRUE(engine.IssueData('0', VERSION, {}, buffer, 4, QStringLiteral("Got"), QStringLiteral("No"), message));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(buffer.data()), 4), QByteArray("533F"));
    quint8 linkError = 0;
    // The programmer still answers with four bytes. Two were asked for, so the longer reply counts
    // as a failure and does not pass as its first two bytes.
    EXPECT_FALSE(engine.IssueData('0', VERSION, {}, buffer, 2, QStringLiteral("Got"), QStringLiteral("No"), message,
                                  &linkError));
    EXPECT_EQ(message, QStringLiteral("No"));

    // A broadcast is only sent.
    const int frames = sim.framesReceived();
    const int broadcasts = sim.broadcastsReceived();
    EXPECT_TRUE(engine.IssueAck(';', FLASH_TEST, {}, QStringLiteral("Sent"), QStringLiteral("Not sent"), message));
    EXPECT_EQ(message, QStringLiteral("Sent"));
    // A broadcast brings no reply, so the call can return before the simulator has taken the
    // frame. Counting at once could come too early.
    ASSERT_TRUE(sim.waitForFrames(frames + 1, 20000));
    EXPECT_EQ(sim.broadcastsReceived(), broadcasts + 1);

    {
        // Holds the link's settings for this block. When the guard goes out of scope it puts back
        // 2 attempts and the time-out of 150, whatever the block set in between.
        TZenoScript::LinkSettingsGuard restore(engine.Coms());
        engine.Coms().SetAttempts(1);
        engine.Coms().SetTimeout(5000);
    }
    EXPECT_EQ(engine.Coms().Attempts(), 2);
    EXPECT_EQ(engine.Coms().Timeout(), 150);
}

TEST_F(ZenoScriptRunTest, StartupProjectIsWrittenLowByteFirst)
{
    EXPECT_TRUE(engine.WriteStartupProject(0, 0x0102));
    ASSERT_EQ(requestsOf(EEPROM_WRITE), 1);
    // The value 0x0102 goes out as 02 01 behind the two leading bytes 00 0A. The length of 4 is
    // spelled out because the data starts with a zero byte.
    EXPECT_EQ(sim.requests(0).back().data, QByteArray("\x00\x0A\x02\x01", 4));
}

// Vexconsole's programming run as a child process against the simulated
// programmers: identification, the script run, the wait loop, the result
// table and the exit status.
#include "ConsoleProgramFixture.h"
#include "../Common/project/ProjectImageCheck.h"

#include "Common/UtilsVCL.h"
#include "Common/database/AdoConnection.h"
#include "Common/files/ZNCReader.h"
#include "Common/engine/ScriptEdit.h"
#include "console/Consolemain.h"
#include "platform/Ansi.h"
#include "sim/SimDemo.h"
#include "support/ExternalTools.h"
#include "support/ProductionTestDatabase.h"
#include "support/PtyPair.h"
#include "support/PtyScanner.h"
#include "support/VexsimProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include <chrono>
#include <csignal>
#include <thread>
#include <map>
#include <sys/ioctl.h>
#include <unistd.h>

namespace consoletest {
namespace {

class ConsoleRun : public ConsoleProgram {
protected:
    void SetUp() override
    {
        ConsoleProgram::SetUp();
        demo = vextest::writeSimDemo(workDir.path());
        // A line that does not answer is found out quickly.
        ASSERT_TRUE(settings().WriteString("General", "Timeout", "300"));
        // Project lists and cycle records go into a database of the test's own.
        db.emplace(engine());
        SKIP_WITHOUT_DATABASE((*db));
        ASSERT_TRUE(settings().WriteString("DB", "Connection", db->connectionString()));
    }

    virtual vextest::DatabaseEngine engine() const { return vextest::DatabaseEngine::SQLite; }

    // The demo in the store of each node, its run lasting that many polls.
    void storeDemo(const QList<int> &nodes, int polls = 4)
    {
        for (int node : nodes)
            vextest::storeSimDemo(sim, node, demo, polls);
    }

    void failRun(int node, quint8 error)
    {
        vextest::SimAutoProgRun run = vextest::simRunOfLength(4);
        run.error = error;
        sim.setAutoProgRun(node, demo.page, run);
    }

    QString script() const { return QStringLiteral("/SCRIPT=") + demo.script; }

    // The console's output gathered into shown until it ends with prompt.
    static bool showUntil(QProcess &process, QByteArray &shown, const char *prompt)
    {
        return vextest::waitUntil([&] {
            process.waitForReadyRead(20);
            shown += process.readAllStandardOutput();
            return shown.endsWith(prompt);
        });
    }

    // The vexsim program on COM1 of the console's settings, serving until
    // the test ends.
    void startVexsim(QProcess &vexsim, const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VEXTRON_CONFIG_DIR", configDir.path());
        QString path, error;
        ASSERT_TRUE(vextest::startVexsim(vexsim, QStringLiteral(VEXSIM_PATH), environment,
                                         QStringList{"--com", "1"} + arguments, path, error))
            << error.toStdString();
    }

    // The demo script's file holding these lines, checked and scrambled.
    void writeScript(const QStringList &lines) { writeScriptFile(demo.script, lines); }
    static void writeScriptFile(const QString &path, QStringList lines)
    {
        SetCRC(lines);
        EncodeDecode(lines);
        vextest::writeFile(path, platform::stringToAnsi(ScriptText(lines)));
    }

    static std::string text(const RunResult &result) { return result.lines.join('\n').toStdString(); }

    // The demo script at a terminal: the retry question is answered No, so
    // the failure stands, and the failed cycle's wait for its board's
    // removal is answered OK.
    RunResult runLettingTheRetryFailureStand()
    {
        vextest::PtyPair terminal;
        QProcess process;
        process.setStandardInputFile(terminal.slavePath());
        start(process, {"/TOTALTIMEOUT=60", script()});
        QByteArray shown;
        EXPECT_TRUE(showUntil(process, shown, "Yes/No/Abort [Yes]: ")) << shown.toStdString();
        terminal.write("No\n");
        EXPECT_TRUE(showUntil(process, shown, "OK [OK]: ")) << shown.toStdString();
        terminal.write("\n");
        return finish(process);
    }

    // The demo script run with typed on its input, which then ends.
    RunResult runWithInput(const QByteArray &typed)
    {
        QProcess process;
        start(process, {script()});
        process.write(typed);
        process.closeWriteChannel();
        return finish(process);
    }

    // The rows of a query as the database's own client prints them, fields
    // separated by tabs; none when sqlite3 is not installed.
    std::optional<QByteArray> sqliteRows(const char *query) const
    {
        return vextest::runTool("sqlite3", {"-separator", "\t", db->file(), query});
    }

    vextest::SimDemo demo;
    std::optional<vextest::ProductionTestDatabase> db;
};

class ConsoleRunOnEngines : public ConsoleRun, public ::testing::WithParamInterface<vextest::DatabaseEngine> {
protected:
    vextest::DatabaseEngine engine() const override { return GetParam(); }
};

TEST_P(ConsoleRunOnEngines, DemoRunRecordsItsCycleAndTheProgrammersProjects)
{
    storeDemo({0});
    startSim();
    const RunResult result = run({script()});
    EXPECT_EQ(result.exitCode, 0) << text(result);
    EXPECT_EQ(tableRows(db->connectionString(), "SELECT Project_Name FROM projects"), QStringList{"DEMO"});
    EXPECT_EQ(tableRows(db->connectionString(), "SELECT Status, AutoProgram1 FROM ProgStatus"), QStringList{"PASS\tDEMO"});

    failRun(0, 0x22);
    const RunResult failed = run({script()});
    EXPECT_EQ(failed.exitCode, 0x22) << text(failed);
    const QStringList rows = tableRows(db->connectionString(), "SELECT Status, System_Error FROM ProgStatus ORDER BY ID");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1], "FAIL\t34");
}

// A station login that may not append ProgInfo rows: the write refused
// inside the cycle leaves the cycle's other writes working, so the record
// and its failure reach the database, and no driver warning reaches the
// console.
TEST_P(ConsoleRunOnEngines, ARefusedSideTableWriteKeepsTheCyclesRecordAndFailure)
{
    if (GetParam() != vextest::DatabaseEngine::PostgreSQL)
        GTEST_SKIP() << "rights of a server login";
    vextest::ServerLogin station(*db, QStringLiteral("vx_line"));
    station.Revoke(QStringLiteral("INSERT ON ProgInfo"));
    ASSERT_TRUE(settings().WriteString("DB", "Connection", station.connectionString()));

    storeDemo({0});
    startSim();
    const RunResult result = run({demo.project, "/CREATEDATABASERECORD", "/AUTOPROGRAM=Nope"});
    EXPECT_NE(result.exitCode, 0) << text(result);
    const QString shown = result.lines.join(u'\n') + result.errors;
    EXPECT_FALSE(shown.contains("Unable to free statement")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("current transaction is aborted")) << shown.toStdString();
    const QStringList rows = tableRows(db->connectionString(),
                                       "SELECT Status, System_Error, Error_Message <> '' FROM ProgStatus");
    ASSERT_EQ(rows.size(), 1) << text(result);
    EXPECT_TRUE(rows[0].startsWith("FAIL\t")) << rows[0].toStdString();
    EXPECT_TRUE(rows[0].endsWith("\ttrue")) << rows[0].toStdString();
    EXPECT_TRUE(tableRows(db->connectionString(), "SELECT Id FROM ProgInfo").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ConsoleRunOnEngines,
                         ::testing::Values(vextest::DatabaseEngine::SQLite, vextest::DatabaseEngine::PostgreSQL),
                         vextest::engineName);

TEST_F(ConsoleRun, DemoScriptProgramsTheStoredProjectAndPasses)
{
    storeDemo({0});
    startSim();
    const RunResult result = run({script()});
    EXPECT_EQ(result.exitCode, 0) << text(result);
    for (const QString &line : {QStringLiteral("Vexconsole>'Tindle Series III/IV' programmer at address 0"),
                               QStringLiteral("Vexconsole>Using COM1 at baud rate 38400"),
                               QStringLiteral("Vexconsole>Current Status - Programmer is waiting"),
                               QStringLiteral("Vexconsole>Now running script file '") + demo.script + u'\'',
                               QStringLiteral("Vexconsole>Autoprogram project : Demo"),
                               QStringLiteral("Vexconsole>AutoProgram - Programming flash memory"),
                               QStringLiteral("Vexconsole>Channel\tResult\tError Condition"),
                               QStringLiteral("Vexconsole>CH0\t\tPASS\tNone"), QStringLiteral("Result:\tPASS")})
        EXPECT_TRUE(result.has(line)) << line.toStdString() << "\n" << text(result);
    EXPECT_EQ(sim.framesReceived(0, 21), 1);
}

TEST_F(ConsoleRun, AScriptTheEditorSavedRuns)
{
    storeDemo({0});
    startSim();
    TScriptEdit editor;
    editor.SetFileName(demo.script);
    TScriptEdit::TLoaded loaded = editor.Read();
    ASSERT_TRUE(loaded.exists);
    for (QString &line : loaded.lines)
        line = QStringLiteral("  ") + line.replace(u' ', QStringLiteral("   ")) + QStringLiteral("  ");
    loaded.header.Description = QStringLiteral("Line one");
    QString error;
    ASSERT_TRUE(editor.Write(loaded.lines, loaded.header, &error)) << error.toStdString();
    const RunResult result = run({script()});
    EXPECT_EQ(result.exitCode, 0) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>CH0\t\tPASS\tNone")) << text(result);
}

// The checksum line is the script's last: it holds with or without a line
// break after it, scrambled or plain.
TEST_F(ConsoleRun, TheChecksumLineCountsWithOrWithoutItsLineBreak)
{
    storeDemo({0});
    startSim();
    QStringList lines = {";Last line", "TargetAutoProg $Demo", "Wait STATE=AUTO_PROG_FINISH"};
    SetCRC(lines);
    QString plain = ScriptText(lines);
    plain.chop(2);
    QByteArray scrambled = platform::stringToAnsi(plain);
    for (char &c : scrambled)
        c = char(c ^ 0x15);
    for (const QByteArray &file : {scrambled, scrambled + "\r\n"}) {
        vextest::writeFile(demo.script, file);
        const RunResult result = run({script()});
        EXPECT_EQ(result.exitCode, 0) << text(result);
        EXPECT_TRUE(result.has("Vexconsole>CH0\t\tPASS\tNone")) << text(result);
    }
}

TEST_F(ConsoleRun, ScriptWithAWrongChecksumIsRefusedBeforeAnyLineRuns)
{
    storeDemo({0});
    startSim();
    QStringList lines = ScriptFileLines(vextest::readAll(demo.script));
    EncodeDecode(lines);
    lines[1] = QStringLiteral("TargetAutoProg $Other");
    EncodeDecode(lines);
    vextest::writeFile(demo.script, platform::stringToAnsi(ScriptText(lines)));

    const RunResult result = run({script()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.lines.join('\n').contains(QStringLiteral("Vexconsole>Error! script file '") + demo.script
                                                 + QStringLiteral("' invalid The selected file is an Invalid Vextron Script File.")))
        << text(result);
    EXPECT_EQ(sim.framesReceived(0, 21), 0);

    const RunResult missing = run({"/SCRIPT=" + workDir.filePath("none.vsf")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.has("Vexconsole>Error!!! Failed to find script file '" + workDir.filePath("none.vsf") + "'"));
}

TEST_F(ConsoleRun, TargetErrorFailsTheChannelWithTheErrorsCode)
{
    storeDemo({0});
    failRun(0, 0x22);
    startSim();
    const RunResult result = run({script()});
    EXPECT_EQ(result.exitCode, 0x22) << text(result);
    EXPECT_TRUE(result.has("Error Code:\t34")) << text(result);
    EXPECT_TRUE(std::any_of(result.lines.begin(), result.lines.end(),
                            [](const QString &line) { return line.startsWith("Vexconsole>CH0\t\tFAIL\t"); }))
        << text(result);
}

TEST_F(ConsoleRun, ALineThatFailsBeforeItsCommandRunsStillFailsTheRun)
{
    startSim();
    writeScript({"NOSUCHCOMMAND 1", "ShowMessage #not reached"});
    const RunResult result = run({script()});
    EXPECT_EQ(result.exitCode, 1) << text(result);
    EXPECT_TRUE(result.has("Error Code:\t1"));
    EXPECT_TRUE(std::any_of(result.lines.begin(), result.lines.end(), [](const QString &line) {
        return line.startsWith("Vexconsole>CH0\t\tFAIL\tUnknown command-NOSUCHCOMMAND");
    })) << text(result);
}

TEST_F(ConsoleRun, ChannelThatEndsOnACommsErrorFails)
{
    storeDemo({0});
    // The link reports a checksum error once the run has started.
    sim.linkErrorOn(0, 21, 14);
    startSim();
    const RunResult result = run({script()});
    EXPECT_NE(result.exitCode, 0) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>CH0\t\tFAIL\tBad Check Sum")) << text(result);
}

// Before the run: a slot at its maximum ends the batch; a repository never
// set up says so and how to set one up.
TEST_F(ConsoleRun, SerialNumberSlotThatCannotHandOutEndsTheRunBeforeIt)
{
    storeDemo({0});
    startSim();
    writeScript({"SetHomeId #INC1", "TargetAutoProg $Demo", "Wait STATE=AUTO_PROG_FINISH"});
    const QString batchDone = "Vexconsole>The 'Maximum Value' of Serial Number has been reached.";
    {
        SCOPED_TRACE("never set up");
        const RunResult result = run({script()});
        EXPECT_EQ(result.exitCode, 1) << text(result);
        EXPECT_TRUE(result.has("Vexconsole>The Incremental Repository (registry) has no entries; the script takes "
                               "values from INC1."))
            << text(result);
        EXPECT_TRUE(result.has("Vexconsole>Set it up with /SETINC=1,value,increment,max,format (such as "
                               "/SETINC=1,1000,1,0,%d; max 0 sets no limit) or in Vextools: Programmer > "
                               "Incremental Repository..."));
        EXPECT_FALSE(result.has(batchDone));
    }
    platform::TRegIniFile repository(QStringLiteral("Software\\Vextron\\Incremental"));
    {
        SCOPED_TRACE("another slot set up");
        ASSERT_TRUE(repository.WriteString("INC2", "Current Value", "1"));
        const RunResult result = run({script()});
        EXPECT_TRUE(result.has("Vexconsole>The Incremental Repository (registry) has no entry INC1, which the script "
                               "takes values from."))
            << text(result);
    }
    {
        SCOPED_TRACE("at its maximum");
        ASSERT_TRUE(repository.WriteInteger("Incrementals", "Count", 1));
        ASSERT_TRUE(repository.WriteString("INC1", "Current Value", "11"));
        ASSERT_TRUE(repository.WriteString("INC1", "Increment", "1"));
        ASSERT_TRUE(repository.WriteString("INC1", "Max", "10"));
        ASSERT_TRUE(repository.WriteString("INC1", "Format", "%d"));
        const RunResult result = run({script()});
        EXPECT_EQ(result.exitCode, 1) << text(result);
        EXPECT_TRUE(result.has(batchDone)) << text(result);
        EXPECT_TRUE(result.has("Vexconsole>This batch is now complete!"));
    }
    EXPECT_EQ(sim.framesReceived(0, 21), 0);
}

// A script cut by the total time-out while it waits is recorded as the
// project run's cut cycle is: ABORTED, "Timed out before completion".
TEST_F(ConsoleRun, AScriptCutByTheTimeOutWhileItWaitsIsRecordedAborted)
{
    storeDemo({0});
    startSim();
    sim.setTargetConnected(0, false);
    writeScript({"SetMainTable ProgStatus", "GetUniqueId", "ManualConnect OFF", "TargetSense", "Wait State=CONNECTED",
                 "TargetAutoProg $Demo", "Wait STATE=AUTO_PROG_FINISH", "SetDB @Status=PASS"});
    const RunResult result = run({"/TOTALTIMEOUT=2", script()});
    EXPECT_EQ(result.exitCode, ProcessExitStatus(4051)) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>CH0\t\tABORTED\tTimed out before completion")) << text(result);
    const auto record = vextest::runTool("sqlite3", {"-separator", "\t", db->file(), "SELECT Status FROM ProgStatus"});
    if (!record)
        GTEST_SKIP() << "sqlite3 is not installed";
    EXPECT_EQ(*record, QByteArray("ABORTED\n")) << text(result);
}

// The operator learns at once that the cycle waits for a board, not after
// the run's time-out; seating it goes on with the cycle.
TEST_F(ConsoleRun, CycleWaitingForItsTargetSaysSoUntilTheBoardIsSeated)
{
    storeDemo({0});
    startSim();
    writeScript({"ManualConnect OFF", "TargetSense", "Wait State=CONNECTED", "TargetAutoProg $Demo",
                 "Wait STATE=AUTO_PROG_FINISH"});
    const QString waiting = "Vexconsole>Waiting for the target to be connected to the programmer (the run times "
                            "out after 60 seconds)";
    QProcess process;
    start(process, {script()});
    QString seen;
    ASSERT_TRUE(vextest::waitUntil([&] {
        process.waitForReadyRead(20);
        seen += QString::fromUtf8(process.readAllStandardOutput());
        return seen.contains(waiting) || process.state() == QProcess::NotRunning;
    }, 30000));
    EXPECT_EQ(sim.framesReceived(0, 21), 0) << "programmed before the board was there";
    sim.setTargetConnected(0, true);
    const RunResult result = finish(process);
    const QStringList lines = (seen + result.lines.join('\n')).split('\n');
    EXPECT_EQ(lines.count(waiting), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(result.exitCode, 0) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("Vexconsole>CH0\t\tPASS\tNone"));
}

TEST_F(ConsoleRun, BaseProjectAndActionsAutoProgramAndRecordTheCycle)
{
    storeDemo({0});
    startSim();
    const RunResult result = run({demo.project, "/CREATEDATABASERECORD", "/AUTOPROGRAM=Demo"});
    EXPECT_EQ(result.exitCode, 0) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>Autoprogram project : Demo")) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>AutoProgram - Programming flash memory"));
    EXPECT_TRUE(result.has("Vexconsole>CH0\t\tPASS\tNone"));
    EXPECT_EQ(sim.framesReceived(0, 21), 1);
    const QStringList rows = tableRows(db->connectionString(), "SELECT AutoProgram1 FROM ProgStatus");
    EXPECT_EQ(rows, QStringList{"DEMO"});
}

TEST_F(ConsoleRun, ThreeChannelsEachGetTheirRowAndTheFailingOneSetsTheCode)
{
    sim.addNode(1);
    sim.addNode(2);
    storeDemo({0, 1, 2});
    failRun(1, 0x22);
    startSim();
    const RunResult result = run({"/NODES=3,0,1,2", script()});
    EXPECT_EQ(result.exitCode, 0x22) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>CH0\t\tPASS\tNone")) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>CH2\t\tPASS\tNone"));
    EXPECT_TRUE(std::any_of(result.lines.begin(), result.lines.end(),
                            [](const QString &line) { return line.startsWith("Vexconsole>CH1\t\tFAIL\t"); }));
    for (int node : {0, 1, 2})
        EXPECT_EQ(sim.framesReceived(node, 21), 1) << node;
}

// One production cycle of a line: every channel passes and records its
// cycle, and each programmer gets the same exchanges however many share the
// line. Its store is read once, three pages (the allocation table, then the
// header, which also gives the store's total, and the configuration).
TEST_F(ConsoleRun, ACycleOnALineGivesEveryProgrammerTheSameExchanges)
{
    for (int node = 1; node < 32; ++node)
        sim.addNode(node);
    QList<int> all;
    for (int node = 0; node < 32; ++node)
        all << node;
    storeDemo(all);
    startSim();
    // The status polls follow the states the demo project's run shows.
    const std::map<quint8, int> perProgrammer{
        {RESET_ZENO, 1},    {SYSTEM_STATUS, 7},   {PAGE_READ, 3},      {TARGET_AUTOPROG, 1},
        {VERSION, 1},       {READ_DIAGNOSTICS, 1}, {READ_TOP_FLASH, 1}, {GO_AUTO_INIT, 1}};
    int records = 0;
    for (const int programmers : {1, 3, 32}) {
        sim.clearCounters();
        QStringList nodes{QString::number(programmers)};
        for (int node = 0; node < programmers; ++node)
            nodes << QString::number(node);
        const RunResult result
            = run({demo.project, "/NODES=" + nodes.join(','), "/CREATEDATABASERECORD", "/AUTOPROGRAM=Demo"});
        EXPECT_EQ(result.exitCode, 0) << programmers << "\n" << text(result);
        for (int node = 0; node < 32; ++node) {
            std::map<quint8, int> frames;
            for (int command = 0; command < 128; ++command) {
                if (const int count = sim.framesReceived(node, quint8(command)))
                    frames[quint8(command)] = count;
            }
            const std::map<quint8, int> expected = node < programmers ? perProgrammer : std::map<quint8, int>();
            EXPECT_EQ(frames, expected) << programmers << " programmers, node " << node;
            if (node < programmers) {
                EXPECT_TRUE(result.has(QStringLiteral("Vexconsole>CH%1\t\tPASS\tNone").arg(node))) << node;
            }
        }
        records += programmers;
        const QStringList rows = tableRows(db->connectionString(), "SELECT Status, AutoProgram1 FROM ProgStatus");
        EXPECT_EQ(rows, QStringList(records, "PASS\tDEMO")) << programmers;
    }
}

TEST_F(ConsoleRun, TotalTimeoutEndsALongRunWith4051)
{
    storeDemo({0}, 100000);
    startSim();
    const RunResult result = run({"/TOTALTIMEOUT=2", script()});
    EXPECT_EQ(result.exitCode, ProcessExitStatus(4051)) << text(result);
    for (const char *line : {"Vexconsole>Command Processing Timeout Error",
                             "Vexconsole>The command has not finished within the specified Timeout Period of 2 seconds.",
                             "Vexconsole>Try increasing the Timeout Period using the /TOTALTIMEOUT command.",
                             "Vexconsole>CH0\t\tABORTED\tTimed out before completion", "Error Code:\t4051"})
        EXPECT_TRUE(result.has(line)) << line << "\n" << text(result);
    EXPECT_EQ(tableRows(db->connectionString(), "SELECT Status FROM ProgStatus"), QStringList{"ABORTED"})
        << "the cut cycle's record is not left waiting";
}

// Two programmers on one line take the collection; each store, saved while
// vexsim runs, holds what the upload left there.
TEST_F(ConsoleRun, AnUploadToTwoProgrammersOnVexsimFillsBothStores)
{
    QProcess vexsim;
    startVexsim(vexsim, {"--node", "0", "--node", "1"});
    const RunResult result = run({"/UPLOAD=" + demo.collection + ",ALL,2,0,1"});
    EXPECT_EQ(result.exitCode, 0) << text(result);
    for (int node : {0, 1}) {
        SCOPED_TRACE(node);
        const QString file = workDir.filePath(QStringLiteral("store%1.bin").arg(node));
        vexsim.write(QStringLiteral("save store %1 %2\n").arg(file).arg(node).toUtf8());
        const QString said = QStringLiteral("store of node %1 saved to %2").arg(node).arg(file);
        QString seen;
        ASSERT_TRUE(vextest::waitUntil([&] {
            vexsim.waitForReadyRead(20);
            seen += QString::fromUtf8(vexsim.readAllStandardOutput());
            return seen.contains(said);
        }, 10000)) << seen.toStdString() << vexsim.readAllStandardError().toStdString();
        EXPECT_EQ(vextest::readAll(file), demo.storeImage);
    }
    vexsim.terminate();
    EXPECT_TRUE(vexsim.waitForFinished(10000));
}

// Lines that never wait give the wait loop no turn: the total time-out still
// ends the run at its time, and the cut record is not left waiting.
TEST_F(ConsoleRun, TheTotalTimeOutCutsARunWhoseLinesNeverWait)
{
    storeDemo({0});
    startSim();
    // Each line takes a while, and all of them take far longer than the run may.
    sim.setHandler(0, TIME_RESET, [](const vextest::SimRequest &) -> std::optional<QByteArray> {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return QByteArray(1, char(vextest::SimProgrammer::kAck));
    });
    QStringList lines{"SetMainTable ProgStatus", "GetUniqueId"};
    for (int i = 0; i < 1000; ++i)
        lines += "TimeReset";
    writeScript(lines + QStringList{"SetDB @Status=PASS"});
    const RunResult result = run({"/TOTALTIMEOUT=2", script()});
    EXPECT_EQ(result.exitCode, ProcessExitStatus(4051)) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>CH0\t\tABORTED\tTimed out before completion")) << text(result);
    EXPECT_LT(sim.framesReceived(0, TIME_RESET), 500) << "the lines ran on past the time-out";
    EXPECT_EQ(tableRows(db->connectionString(), "SELECT Status FROM ProgStatus"), QStringList{"ABORTED"});
}

// A script that inserts itself, directly or through another, would never
// end: it fails naming the script, long before the run's time-out.
TEST_F(ConsoleRun, AScriptThatInsertsItselfFailsNamingTheScript)
{
    storeDemo({0});
    startSim();
    const QString folder = QFileInfo(demo.script).absolutePath();
    writeScriptFile(folder + "/Ping.vsf", {"SETDB @Barcode=LOOP", "INSERTSCRIPT Pong"});
    writeScriptFile(folder + "/Pong.vsf", {"INSERTSCRIPT Ping"});
    // The script Self inserts first, and the one that fails, as written.
    const std::pair<QString, QString> cases[] = {{"Self", "Self.VSF"}, {"Ping", "Pong.VSF"}};
    for (const auto &[first, failing] : cases) {
        SCOPED_TRACE(first.toStdString());
        writeScriptFile(folder + "/Self.vsf", {"SETDB @Barcode=LOOP", "INSERTSCRIPT " + first});
        writeScript({"SetMainTable ProgStatus", "GetUniqueId", "INSERTSCRIPT Self", "SetDB @Status=PASS"});
        const RunResult result = run({"/TOTALTIMEOUT=60", script()});
        const QString output = result.lines.join('\n');
        EXPECT_NE(result.exitCode, 0) << text(result);
        EXPECT_FALSE(result.has("Vexconsole>Command Processing Timeout Error")) << text(result);
        EXPECT_TRUE(output.contains("Insert Script file error!  Scripts inserted more than 64 deep at - " + folder
                                    + "/" + failing + ":"))
            << text(result);
        EXPECT_FALSE(output.contains("//")) << text(result);
        const QStringList status = tableRows(db->connectionString(), "SELECT Status FROM ProgStatus");
        ASSERT_FALSE(status.isEmpty());
        EXPECT_EQ(status.last(), "FAIL");
    }
}

// The console reads a serial scanner as the main program does, set up from
// the same settings: the scanner gets its command and the wait its reading.
TEST_F(ConsoleRun, AWaitForABarcodeReadsTheSerialScannerTheSettingsChoose)
{
    storeDemo({0});
    startSim();
    vextest::PtyScanner scanner("<1>", "ABC123\r");
    platform::TRegIniFile tools = settings();
    ASSERT_TRUE(tools.WriteString("Ports", "COM86", scanner.portPath()));
    ASSERT_TRUE(tools.WriteBool("Barcode", "MultiPlexer", false));
    ASSERT_TRUE(tools.WriteString("Barcode", "232 Scanner", "Custom Scanner"));
    ASSERT_TRUE(tools.WriteString("Barcode", "Port 2", "COM86"));
    ASSERT_TRUE(tools.WriteInteger("Barcode", "Timeout 2", 2000));
    platform::TRegIniFile scanners(QStringLiteral("Software\\Vextron\\Barcode"));
    ASSERT_TRUE(scanners.WriteString("Scanner 1", "Name", "Custom Scanner"));
    ASSERT_TRUE(scanners.WriteString("Scanner 1", "Command", "<1>"));
    ASSERT_TRUE(scanners.WriteInteger("Scanner 1", "Ack Char", 13));
    writeScript({"SetMainTable ProgStatus", "GetUniqueId", "Wait BARCODE", "SetDB @Status=PASS"});
    const RunResult result = run({"/TOTALTIMEOUT=20", script()});
    EXPECT_EQ(result.exitCode, 0) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>CH0\t\tPASS\tNone")) << text(result);
    EXPECT_EQ(scanner.received(), "<1>");
    EXPECT_EQ(tableRows(db->connectionString(), "SELECT Status FROM ProgStatus"), QStringList{"PASS"});
}

// A port that never comes: SETCOMPORT counts down on the console, says once
// that it opens the port, and the cut cycle's record says what the console said.
TEST_F(ConsoleRun, AWaitForAMissingPortCountsDownAndItsRecordSaysWhatTheConsoleSaid)
{
    storeDemo({0});
    startSim();
    const RunResult result =
        run({demo.project, "/CREATEDATABASERECORD", "/TOTALTIMEOUT=3", "/VERBOSE", "/INSERT=SETCOMPORT 9 60000"});
    EXPECT_EQ(result.exitCode, ProcessExitStatus(4051)) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>Waiting for COM9 to be connected in 60 s")) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>Waiting for COM9 to be connected in 58 s")) << text(result);
    EXPECT_EQ(result.lines.count("Vexconsole>OPENING COM PORT"), 2) << "COM1 at the start, COM9 once\n" << text(result);
    EXPECT_TRUE(result.has("Vexconsole>CH0\t\tABORTED\tTimed out before completion")) << text(result);
    EXPECT_EQ(tableRows(db->connectionString(), "SELECT Status || '|' || Error_Message FROM ProgStatus"),
              QStringList{"ABORTED|Timed out before completion"});
}

// A run that asks for a record has it from its first line, wherever the
// command line names it: a value drawn for it is stored, not lost.
TEST_F(ConsoleRun, TheRecordComesFirstSoAnInsertedLineBeforeItStoresInIt)
{
    storeDemo({0});
    startSim();
    settings();
    platform::TRegIniFile repository(QStringLiteral("Software\\Vextron\\Incremental"));
    for (const auto &[name, value] : {std::pair{"Current Value", "100"}, {"Increment", "1"}, {"Max", "1000"}, {"Format", "%d"}})
        ASSERT_TRUE(repository.WriteString("INC1", name, value));
    const RunResult result =
        run({demo.project, "/INSERT=GETSERIALNUMBER INC1 @ProgStatus.Barcode", "/CREATEDATABASERECORD"});
    EXPECT_EQ(result.exitCode, 0) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>CH0\t\tPASS\tNone")) << text(result);
    EXPECT_EQ(tableRows(db->connectionString(), "SELECT Status || '|' || Barcode FROM ProgStatus"),
              QStringList{"PASS|100"});

    // Without a record the line says so, not that the write failed.
    const RunResult none = run({demo.project, "/INSERT=GETSERIALNUMBER INC1 @ProgStatus.Barcode"});
    EXPECT_NE(none.exitCode, 0) << text(none);
    EXPECT_TRUE(none.has("Vexconsole>CH0\t\tFAIL\tError no record has been created to store data in field "
                         "PROGSTATUS.BARCODE"))
        << text(none);
}

// Serial numbers at the top of the 64-bit range: the maximum goes out, the
// cycle after it is refused, and nothing past the maximum is recorded.
TEST_F(ConsoleRun, SerialNumbersStopAtAMaximumAtTheTopOfTheRange)
{
    storeDemo({0});
    startSim();
    settings();
    platform::TRegIniFile repository(QStringLiteral("Software\\Vextron\\Incremental"));
    for (const auto &[name, value] : {std::pair{"Description", "Serial"}, {"Current Value", "18446744073709551613"},
                                      {"Increment", "1"}, {"Max", "18446744073709551614"}, {"Format", "%Lu"}})
        ASSERT_TRUE(repository.WriteString("INC1", name, value));
    const QStringList cycle{demo.project, "/INSERT=GETSERIALNUMBER INC1 @ProgStatus.Barcode", "/CREATEDATABASERECORD"};
    for (int passing = 0; passing < 2; ++passing) {
        const RunResult result = run(cycle);
        EXPECT_EQ(result.exitCode, 0) << text(result);
    }
    const QString refused = "'The 'Maximum Value' of Serial (INC1) has been reached '18446744073709551615'. This batch "
                            "is now complete!";
    for (int after = 0; after < 2; ++after) {
        const RunResult result = run(cycle);
        EXPECT_NE(result.exitCode, 0) << text(result);
        EXPECT_TRUE(result.has("Vexconsole>CH0\t\tFAIL\t" + refused)) << text(result);
    }
    EXPECT_EQ(tableRows(db->connectionString(), "SELECT Barcode FROM ProgStatus WHERE Barcode <> '' ORDER BY ID"),
              QStringList({"18446744073709551613", "18446744073709551614"}));
    EXPECT_EQ(repository.ReadString("INC1", "Current Value", QString()), "18446744073709551615");
}

TEST_F(ConsoleRun, WaitForAStatusEndsAtOnceOnTheRecordOfAFailedOrCutRun)
{
    storeDemo({0});
    failRun(0, 0x22);
    startSim();
    const RunResult failed = run({script()});
    EXPECT_EQ(failed.exitCode, 0x22) << text(failed);
    storeDemo({0}, 100000);
    const RunResult cut = run({"/TOTALTIMEOUT=2", script()});
    EXPECT_EQ(cut.exitCode, ProcessExitStatus(4051)) << text(cut);
    ASSERT_EQ(tableRows(db->connectionString(), "SELECT Status FROM ProgStatus ORDER BY ID"),
              QStringList({"FAIL", "ABORTED"}));

    for (const QString &newest : {QStringLiteral("ABORTED"), QStringLiteral("FAIL")}) {
        const RunResult waited = run({"/WAITDBSTATUS=PASS,20"});
        EXPECT_EQ(waited.exitCode, 1) << text(waited);
        const QString shown = waited.lines.join('\n');
        EXPECT_TRUE(shown.contains("Error - programming operation has FAILED'PASS'")) << text(waited);
        EXPECT_TRUE(shown.contains("Current Status:\t" + newest)) << text(waited);
        EXPECT_FALSE(shown.contains("ERROR TIMEOUT")) << text(waited);
        TADOConnection connection;
        connection.SetConnectionString(db->connectionString());
        connection.Execute("DELETE FROM ProgStatus WHERE Status = 'ABORTED'");
    }
}

TEST_F(ConsoleRun, SignalMidCycleEndsTheRunAndWritesTheLog)
{
    storeDemo({0}, 100000);
    startSim();
    ASSERT_TRUE(settings().WriteString("Vexconsole", "LogFile", "run.log"));
    for (const auto &[signalNumber, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        QFile::remove(workDir.filePath("run.log"));
        sim.clearCounters();
        QProcess process;
        start(process, {script()});
        ASSERT_TRUE(vextest::waitUntil([&] { return sim.framesReceived(0, 21) == 1; }, 30000));
        ::kill(pid_t(process.processId()), signalNumber);
        const RunResult result = finish(process);
        EXPECT_EQ(result.exitCode, status) << text(result);
        EXPECT_TRUE(result.has("Vexconsole>Aborted now closing COM Port")) << text(result);
        const QByteArray log = vextest::readAll(workDir.filePath("run.log"));
        EXPECT_TRUE(log.contains("Autoprogram project : Demo\r\n")) << log.toStdString();
        EXPECT_TRUE(log.contains("Aborted now closing COM Port\r\n"));
    }
    // Each cut cycle is one whole row, as the database's own client reads it.
    const auto rows = vextest::runTool("sqlite3", {"-separator", "\t", db->file(),
                                                   "SELECT Status, AutoProgram1, System_Message IS NOT NULL FROM ProgStatus"});
    if (!rows)
        GTEST_SKIP() << "sqlite3 is not installed";
    EXPECT_EQ(*rows, QByteArray("ABORTED\tDEMO\t1\nABORTED\tDEMO\t1\n"));
}

TEST_F(ConsoleRun, ManualTestWithoutACycleRecordSaysWhyItsResultWasNotStored)
{
    startSim();
    writeScript({";A test before any record", "SetMainTable ProgStatus", "MANUALTEST Continuity#Check the cable",
                 "GoWaitDisconnect", "Wait State=WAITDISCONNECTION"});
    const RunResult result = run({script()});
    EXPECT_NE(result.exitCode, 0) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>CH0\t\tFAIL\tFailed to Transferred Manual test results to database: no record "
                           "for this cycle"))
        << text(result);
}

// A serial number from the repository the operator chooses at the terminal,
// advanced only when the cycle passes: each cycle's board gets the next
// value and its record passes.
TEST_F(ConsoleRun, PromptedRepositoryHandsOutTheNextSerialEachCycle)
{
    storeDemo({0});
    startSim();
    platform::TRegIniFile repository(QStringLiteral("Software\\Vextron\\Incremental"));
    ASSERT_TRUE(repository.WriteInteger("Incrementals", "Count", 2));
    for (const char *slot : {"INC1", "INC2"}) {
        ASSERT_TRUE(repository.WriteString(slot, "Description", "Serial"));
        ASSERT_TRUE(repository.WriteString(slot, "Current Value", slot == QLatin1String("INC1") ? "700" : "5"));
        ASSERT_TRUE(repository.WriteString(slot, "Increment", "1"));
        ASSERT_TRUE(repository.WriteString(slot, "Format", "%d"));
        ASSERT_TRUE(repository.WriteBool(slot, "Increment On Success", true));
    }
    writeScript({"SetBaseProject #" + demo.collection + "#Demo", "SetMainTable ProgStatus", "GetUniqueId",
                 "PromptForRepository #Item 0", "PutInNIMBMode",
                 "NIMBFlashWrite 0x000000 4 DWORD NoVerify #INC_PROMPT|Item 0||||", "SetDB @Status=PASS",
                 "IncrementRepository #INC_PROMPT,"});
    for (quint32 serial : {700u, 701u}) {
        SCOPED_TRACE(serial);
        sim.setTargetBytes(0, vextest::SimMemory::Flash, 0, QByteArray(4, char(0xFF))); // a new board
        vextest::PtyPair terminal;
        QProcess process;
        process.setStandardInputFile(terminal.slavePath());
        start(process, {script()});
        QByteArray shown;
        ASSERT_TRUE(showUntil(process, shown, "(or Cancel): ")) << shown.toStdString();
        terminal.write("INC1\n");
        const RunResult result = finish(process);
        const QString all = QString::fromUtf8(shown) + result.lines.join('\n');
        EXPECT_EQ(result.exitCode, 0) << all.toStdString();
        EXPECT_TRUE(result.has("Vexconsole>CH0\t\tPASS\tNone")) << all.toStdString();
        const char stored[] = {char(serial >> 24), char(serial >> 16), char(serial >> 8), char(serial)};
        EXPECT_EQ(sim.targetBytes(0, vextest::SimMemory::Flash, 0, 4), QByteArray(stored, 4)) << all.toStdString();
        EXPECT_EQ(repository.ReadString("INC1", "Current Value", ""), QString::number(serial + 1));
    }
    EXPECT_EQ(repository.ReadString("INC2", "Current Value", ""), "5");
    EXPECT_EQ(tableRows(db->connectionString(), "SELECT Status FROM ProgStatus ORDER BY ID"),
              QStringList({"PASS", "PASS"}));
}

// Every question the console asks at a terminal waits for the operator, yet
// never outlives the run: the total time-out, the control signals and the
// terminal's hang-up end it with their codes, and the cycle's record ends
// ABORTED rather than with the question's own failure.
TEST_F(ConsoleRun, EveryQuestionAtATerminalEndsWithTheRun)
{
    startSim();
    platform::TRegIniFile repository(QStringLiteral("Software\\Vextron\\Incremental"));
    ASSERT_TRUE(repository.WriteInteger("Incrementals", "Count", 1));
    ASSERT_TRUE(repository.WriteString("INC1", "Current Value", "1"));
    ASSERT_TRUE(repository.WriteString("INC1", "Increment", "1"));
    ASSERT_TRUE(repository.WriteString("INC1", "Format", "%d"));
    // An earlier board with the programmer's serial number: the check asks
    // whether to let the duplicate through.
    TADOConnection connection;
    connection.SetConnectionString(db->connectionString());
    connection.Execute("INSERT INTO ProgInfo (Id, Serial) VALUES (9999, 12345)");
    const struct {
        const char *question;
        const char *line;
        // typed in turn, each once its prompt is shown; the last prompt is left waiting
        std::vector<std::pair<const char *, const char *>> answers;
        const char *waiting;
    } questions[] = {
        {"test prompt", "MANUALTEST Continuity#Check the cable", {}, "PASS/FAIL/SKIP/ABORT: "},
        {"message box", "MANUALTEST Continuity#Check the cable",
         {{"PASS/FAIL/SKIP/ABORT: ", "ABORT\n"}, {"Comments: ", "x\n"}}, "OK [OK]: "},
        {"barcode", "PROMPTBARCODE #Serial#Scan the label#ALL#-1#-1#-1#-1#-1#%s", {},
         "Enter Barcode here (or Abort, Cancel): "},
        {"file", "PROMPTFORFILE #Main Firmware", {}, "Select File (or Cancel): "},
        {"repository", "PROMPTFORREPOSITORY #Serial", {}, "Incremental Source (or Cancel): "},
        {"confirmation", "CHECKSERIALNUMBERISUNIQUE PROMPT", {}, "Yes/No [No]: "},
    };
    const struct {
        const char *ending;
        int signalNumber; // 0: the total time-out; SIGHUP: the terminal closed
        int status;
    } endings[] = {
        {"time-out", 0, 211}, {"SIGTERM", SIGTERM, 143}, {"SIGINT", SIGINT, 130}, {"hang-up", SIGHUP, 129}};
    for (const auto &question : questions) {
        writeScript({";A question the operator answers", "SetMainTable ProgStatus", "GetUniqueId",
                     QString::fromLatin1(question.line), "SetDB @Status=PASS", "GoWaitDisconnect",
                     "Wait State=WAITDISCONNECTION"});
        for (const auto &ending : endings) {
            SCOPED_TRACE(std::string(question.question) + ", " + ending.ending);
            vextest::PtyPair terminal;
            QProcess process;
            process.setStandardInputFile(terminal.slavePath());
            // The terminal is the console's own, as in a terminal window.
            process.setChildProcessModifier([] {
                ::setsid();
                ::ioctl(STDIN_FILENO, TIOCSCTTY, 0);
            });
            start(process, {ending.signalNumber ? "/TOTALTIMEOUT=600" : "/TOTALTIMEOUT=3", script()});
            QByteArray shown;
            for (const auto &[prompt, typed] : question.answers) {
                ASSERT_TRUE(showUntil(process, shown, prompt)) << shown.toStdString();
                terminal.write(typed);
            }
            ASSERT_TRUE(showUntil(process, shown, question.waiting)) << shown.toStdString();
            if (ending.signalNumber == SIGHUP)
                terminal.hangUp();
            else if (ending.signalNumber)
                ::kill(pid_t(process.processId()), ending.signalNumber);
            ASSERT_TRUE(process.waitForFinished(30000)) << "the question still waits";
            const RunResult result = finish(process);
            const QString all = QString::fromUtf8(shown) + result.lines.join('\n');
            EXPECT_EQ(result.exitCode, ending.status) << all.toStdString();
            if (!ending.signalNumber) {
                EXPECT_TRUE(all.contains("\nVexconsole>Command Processing Timeout Error")) << all.toStdString();
            }
            const auto record = vextest::runTool(
                "sqlite3", {"-separator", "\t", db->file(), "SELECT Status FROM ProgStatus ORDER BY ID DESC LIMIT 1"});
            if (!record)
                GTEST_SKIP() << "sqlite3 is not installed";
            EXPECT_EQ(*record, QByteArray("ABORTED\n")) << all.toStdString();
            // The record names why the cycle ended, unless the operator's own answer ended it first.
            if (question.answers.empty()) {
                const auto cause = vextest::runTool(
                    "sqlite3", {db->file(), "SELECT Error_Message FROM ProgStatus ORDER BY ID DESC LIMIT 1"});
                ASSERT_TRUE(cause);
                EXPECT_TRUE(cause->startsWith(ending.signalNumber
                                                  ? QStringLiteral("Aborted by signal %1").arg(ending.signalNumber).toUtf8()
                                                  : QByteArray("Timed out before completion")))
                    << cause->toStdString();
            }
        }
    }
    EXPECT_EQ(tableRows(db->connectionString(), "SELECT Result FROM VXTestResults"),
              QStringList(qsizetype(std::size(endings)), "ABORT"))
        << "only the answered tests are stored";
}

// The retry question of a failed test section counts the test that failed.
TEST_F(ConsoleRun, TheRetryQuestionCountsTheTestThatJustFailed)
{
    startSim();
    writeScript({"SetMainTable ProgStatus", "GetUniqueId", "StartTestSection Radio #1#Radio", "CheckSignature 0x1",
                 "EndTestSection"});
    const RunResult result = runLettingTheRetryFailureStand();
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.exitCode, ProcessExitStatus(4051)) << "ended by the operator, not the time-out";
    EXPECT_TRUE(result.errors.contains("Test Summary:  Passed:0, Failed:1, Skipped:0\n")) << result.errors.toStdString();
}

// A retry section inside a test section: the failure the operator lets stand
// fails the test too, and the summary counts what the test's row holds.
TEST_F(ConsoleRun, AFailureLeftStandingInARetrySectionFailsTheTestAroundIt)
{
    startSim();
    writeScript({"SetMainTable ProgStatus", "GetUniqueId", "StartTestSection Radio #1#Radio",
                 "StartRetrySection #1#Signature", "CheckSignature 0x1", "EndRetrySection", "EndTestSection"});
    const RunResult result = runLettingTheRetryFailureStand();
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(tableRows(db->connectionString(), "SELECT TestName, Result FROM VXTestResults"),
              QStringList{"Radio\tFAIL"});
    const QStringList message = tableRows(db->connectionString(), "SELECT Error_Message FROM ProgStatus");
    ASSERT_EQ(message.size(), 1);
    EXPECT_TRUE(message[0].contains("Test Summary:  Passed:0, Failed:1, Skipped:0")) << message[0].toStdString();
}

// A failing line's message names what the line named, as it was written,
// and no other line's command code.
TEST_F(ConsoleRun, FailingLinesNameTheirOwnFilesAndCodes)
{
    startSim();
    const QString folder = QFileInfo(demo.script).absolutePath();
    const struct {
        QString line, message, notShown;
    } cases[] = {
        {"FOOBAR", "Unknown command-FOOBAR\nError executing Command 0", "Error executing Command 4003"},
        {"CheckFileExists /NoSuchFolder/Part.bin", "File '/NoSuchFolder/Part.bin' - not found", "/NOSUCHFOLDER"},
        {"InsertScript Missing", "File not found - " + folder + "/Missing.VSF.", "//"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        writeScript({"SetMainTable ProgStatus", "GetUniqueId", c.line});
        const RunResult result = run({"/TOTALTIMEOUT=20", script()});
        const QString output = result.lines.join('\n');
        EXPECT_NE(result.exitCode, 0) << text(result);
        EXPECT_TRUE(output.contains(c.message)) << text(result);
        EXPECT_FALSE(output.contains(c.notShown)) << text(result);
    }
}

TEST_F(ConsoleRun, RunAfterACycleCutByCtrlCStartsCleanly)
{
    storeDemo({0}, 100000);
    startSim();
    QProcess cut;
    start(cut, {script()});
    ASSERT_TRUE(vextest::waitUntil([&] { return sim.framesReceived(0, 21) == 1; }, 30000));
    ::kill(pid_t(cut.processId()), SIGINT);
    EXPECT_EQ(finish(cut).exitCode, 130);

    // The programmer is still running the stored project when the next run
    // takes it into programming mode.
    constexpr quint8 kGoAutoInit = 60;
    const RunResult next = run({demo.project, "/ERASE", "/TOTALTIMEOUT=30"});
    EXPECT_EQ(next.exitCode, 0) << text(next);
    EXPECT_EQ(sim.framesReceived(0, kGoAutoInit), 1) << text(next);
    EXPECT_TRUE(next.has("Vexconsole>CH0\t\tPASS\tNone")) << text(next);
}

TEST_F(ConsoleRun, MultiplexerProgrammerStartsOnItsOwnFirstSubChannel)
{
    sim.addNode(1);
    sim.setVersion(1, "402N");
    sim.setMux(1, 4);
    sim.setMux(0, 4);
    storeDemo({0, 1});
    startSim();
    const RunResult result = run({"/NODES=2,0,1", script()});
    EXPECT_EQ(result.exitCode, 0) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>CH1: 'Tindle-MUX' programmer at address 1")) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>CH1: Setting MUX Channel to 1"));
    EXPECT_EQ(sim.muxSelection(1), 0);
    EXPECT_EQ(sim.muxSelection(0), 0xFF);
}

// The console enables every sub-channel the multiplexer has, as the main
// program does without a list of its own: the next one follows the current.
TEST_F(ConsoleRun, NextMultiplexerSubChannelFollowsTheCurrentOneUpToTheLast)
{
    sim.setVersion(0, "402N");
    sim.setMux(0, 4);
    vextest::SimInfoBlock block;
    block.hardware = vextest::SimInfoBlock::kMultiplexerHardware;
    block.muxType = 1; // four sub-channels
    sim.setInfoBlock(0, block);
    storeDemo({0});
    startSim();
    struct Case {
        QStringList lines;
        int selected; // on the programmer at the end, from 0
        bool passes;
    };
    const Case cases[] = {
        {{"SETMUXCHANNEL 1", "SETNEXTMUXCHANNEL"}, 1, true},
        {{"SETMUXCHANNEL 2", "SETNEXTMUXCHANNEL", "SETNEXTMUXCHANNEL"}, 3, true},
        {{"SETMUXCHANNEL 4", "SETNEXTMUXCHANNEL"}, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines.join(" / ").toStdString());
        writeScript(QStringList{"AUTOMUX 0"} + c.lines);
        const RunResult result = run({"/TOTALTIMEOUT=20", script()});
        EXPECT_EQ(result.exitCode == 0, c.passes) << text(result);
        EXPECT_EQ(sim.muxSelection(0), c.selected) << text(result);
        EXPECT_EQ(result.lines.join('\n').contains("Invalid MUX channel"), !c.passes) << text(result);
    }
}

TEST_F(ConsoleRun, OldFirmwareAndASilentProgrammerEndTheRunBeforeAnyLine)
{
    storeDemo({0});
    sim.setVersion(0, "399n");
    startSim();
    const RunResult old = run({script()});
    EXPECT_EQ(old.exitCode, 1);
    EXPECT_TRUE(old.has("Vexconsole>Error : Programmer Firmware mismatch. The programmer firmware is not compatible "
                        "with this version of Vexconsole")) << text(old);
    EXPECT_TRUE(old.has("Vexconsole>Programmer Firmware Version: 3.99, requires firmware version 4 or greater."));
    EXPECT_EQ(sim.framesReceived(0, 21), 0);

    const RunResult silent = run({"/NODE=5", "/NORESET", script()});
    EXPECT_EQ(silent.exitCode, 1);
    for (const char *line : {"Vexconsole>Failed to communicate with attached programmer using:", "Vexconsole>Baud Rate:\t38400",
                             "Vexconsole>Node Address:\t5", "Vexconsole>Timeout:\t300ms"})
        EXPECT_TRUE(silent.has(line)) << line << "\n" << text(silent);
}

TEST_F(ConsoleRun, BroadcastStartsTheStoredProjectOnEveryProgrammerAtOnce)
{
    sim.addNode(1);
    storeDemo({0, 1});
    startSim();
    const RunResult result = run({"/NODES=2,0,1", "/AUTOPROGRAMBROADCAST=Demo", "/DELAYBEFOREPOLL=50"});
    EXPECT_EQ(result.exitCode, 0) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>Vexconsole - AUTOPROGRAM BROADCAST of project @ " + QString::number(demo.page)));
    EXPECT_TRUE(result.has("Vexconsole>Now pausing for 50ms."));
    EXPECT_TRUE(result.has("Vexconsole>CH0\t\tPASS\tNone"));
    EXPECT_TRUE(result.has("Vexconsole>CH1\t\tPASS\tNone"));
    EXPECT_EQ(sim.framesReceived(0, 21), 0) << "one frame to the broadcast address, none to a node";
    EXPECT_GE(sim.broadcastsReceived(), 1);

    const RunResult noDelay = run({"/AUTOPROGRAMBROADCAST=Demo", "/DELAYBEFOREPOLL=soon"});
    EXPECT_EQ(noDelay.exitCode, 1);
    EXPECT_TRUE(noDelay.has("Vexconsole>Error no valid delay time entered")) << text(noDelay);
    const RunResult unknown = run({"/AUTOPROGRAMBROADCAST=Other"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.has("Vexconsole>Failed to get project 'Other' in the programmer")) << text(unknown);
}

TEST_F(ConsoleRun, ResetAloneResetsEveryProgrammerAndPasses)
{
    sim.addNode(1);
    startSim();
    const RunResult result = run({"/NODES=2,0,1", "/RESET"});
    EXPECT_EQ(result.exitCode, 0) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>CH0: Reset Programmer successfully at address:0"));
    EXPECT_TRUE(result.has("Vexconsole>CH1: Reset Programmer successfully at address:1"));
    EXPECT_FALSE(result.has("Vexconsole>Resetting programmer on exit "));
}

// Every prompt whose window has a Cancel button is cancelled at the console
// by typing Cancel, as the prompt says; unattended, with its input closed, it
// answers Cancel at once. Either way its line fails with its message.
TEST_F(ConsoleRun, APromptCancelledOrUnansweredFailsItsLine)
{
    storeDemo({0});
    startSim();
    platform::TRegIniFile repository(QStringLiteral("Software\\Vextron\\Incremental"));
    ASSERT_TRUE(repository.WriteInteger("Incrementals", "Count", 1));
    ASSERT_TRUE(repository.WriteString("INC1", "Current Value", "1"));
    const struct {
        const char *line;
        const char *failure;
    } cases[] = {
        {"PROMPTFORNVRFILE #DEFAULT.NEF", "Error - An NVR parameter file has not been selected."},
        {"PROMPTFORFILE #Main Firmware", "Error no file was chosen."},
        {"PROMPTBARCODE #Serial#Scan the label#ALL#-1#-1#-1#-1#-1#%s", "Error Barcode was entered"},
        {"PROMPTFORCOLLECTION |Line|Open an Vextron Project Collection|Project",
         "Error no Project Collection and Project Name was chosen."},
        {"PROMPTFORREPOSITORY #Serial", "ERROR - No Incremental Repository Chosen"},
    };
    // What follows Cancel is never read as an answer.
    for (const QByteArray &typed : {QByteArray(), QByteArray("cancel\nDemo.ZNC\n")}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.line) + " after '" + typed.toStdString() + "'");
            writeScript({QString::fromLatin1(c.line)});
            const RunResult result = runWithInput(typed);
            EXPECT_NE(result.exitCode, 0) << text(result);
            EXPECT_TRUE(result.lines.join('\n').contains(" Cancel): ")) << text(result);
            EXPECT_TRUE(std::any_of(result.lines.begin(), result.lines.end(), [&c](const QString &line) {
                return line.contains("Vexconsole>CH0\t\tFAIL\t") && line.contains(QLatin1String(c.failure));
            })) << text(result);
        }
    }
}

// A line a pipe hands the console answers its question as one typed would,
// and the record holds the answer: a barcode trimmed; a test value the
// window could not validate asked again, and a comment the input never gives
// an empty one, so the PASS entered is the one recorded.
TEST_F(ConsoleRun, PipedAnswersAreRecordedAsTyped)
{
    startSim();
    const struct {
        const char *line;
        const char *typed;
        const char *said;
        const char *query;
        const char *rows;
    } cases[] = {
        {"PROMPTBARCODE #Serial#Scan the label#HEX#6#-1#-1#-1#-1#%s", "  AB12CD  \n", "Prompt for Barcode\n",
         "SELECT Status, Barcode FROM ProgStatus ORDER BY ID DESC LIMIT 1", "PASS\tAB12CD\n"},
        {"MANUALTEST Supply#Measure TP1#Volts:#VCC#4.5#5.5", "abc\n5.0\nPASS\n", "The value abc is no number\n",
         "SELECT TestName, Result, ValueEntered, Comments FROM VXTestResults", "Supply\tPASS\t5.0\t\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        writeScript({"SetMainTable ProgStatus", "GetUniqueId", QString::fromLatin1(c.line), "SetDB @Status=PASS"});
        const RunResult result = runWithInput(c.typed);
        EXPECT_EQ(result.exitCode, 0) << text(result);
        EXPECT_TRUE(result.lines.join('\n').contains(QLatin1String(c.said))) << text(result);
        const auto rows = sqliteRows(c.query);
        if (!rows)
            GTEST_SKIP() << "sqlite3 is not installed";
        EXPECT_EQ(*rows, QByteArray(c.rows));
    }
}

// An operator's ABORT ends the cycle as aborted: the result table says what
// the record says.
TEST_F(ConsoleRun, AnOperatorsAbortIsShownAsTheRecordHoldsIt)
{
    startSim();
    writeScript({"SetMainTable ProgStatus", "GetUniqueId", "MANUALTEST Continuity#Check the cable", "SetDB @Status=PASS"});
    const RunResult result = runWithInput("ABORT\n");
    EXPECT_NE(result.exitCode, 0) << text(result);
    EXPECT_TRUE(result.lines.join('\n').contains("Vexconsole>CH0\t\tABORTED\tOperator Aborted")) << text(result);
    EXPECT_FALSE(result.lines.join('\n').contains("\tFAIL\t")) << text(result);
    EXPECT_EQ(tableRows(db->connectionString(), "SELECT Status FROM ProgStatus"), QStringList{"ABORTED"});
}

// The NVR file and collection prompts keep the windows' rules at the
// console: only a file of the script folder, only a file that is there,
// only a project the collection holds.
TEST_F(ConsoleRun, FileAndCollectionPromptsTakeOnlyWhatTheirWindowsTake)
{
    storeDemo({0});
    startSim();
    const QDir folder = QFileInfo(demo.script).absoluteDir();
    ASSERT_TRUE(folder.mkpath("sub"));
    const QByteArray nef = "[NVR]\r\nCount=1\r\n[NVR Param 0]\r\nName=HomeId\r\nValue=1234\r\nImport=1\r\n";
    vextest::writeFile(folder.filePath("sub/other.NEF"), nef);
    vextest::writeFile(folder.filePath("good.NEF"), nef);
    vextest::writeFile(folder.filePath("firm.hex"), ":00000001FF\r\n");
    vextest::writeFile(folder.filePath("junk.ZNC"), "no collection");
    const struct {
        const char *line;
        const char *typed;
        QStringList said;
    } cases[] = {
        {"PROMPTFORNVRFILE #DEFAULT.NEF", "sub/other.NEF\nmissing.NEF\nGOOD.nef\n\n",
         {"Invalid 'NVR parameter file' selection!", "missing.NEF File not found.",
          "The following NVR parameters will be merged into the NVR Area of the target device", "  HomeId\t1234"}},
        {"PROMPTFORCOLLECTION |Line|Open an Vextron Project Collection|Project",
         "none.ZNC\njunk.ZNC\ndemo.znc\nNOPE\nDEMO\n",
         {"none.ZNC File not found.",
          "Invalid Project Collection '" + folder.filePath("junk.ZNC") + "', the Project Allocation Table is invalid!",
          "1. DEMO", "No project NOPE in the collection"}},
        // The listed number, or the listed name in any case, as the list offers.
        {"PROMPTFORCOLLECTION |Line|Open an Vextron Project Collection|Project", "demo.znc\n1\n", {"1. DEMO"}},
        {"PROMPTFORCOLLECTION |Line|Open an Vextron Project Collection|Project", "demo.znc\ndemo\n", {"1. DEMO"}},
        {"PROMPTFORFILE #Main Firmware", "missing.hex\n/nonexist/x.hex\nFIRM.hex\n",
         {"missing.hex File not found.", "/nonexist/x.hex File not found."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        writeScript({"SetMainTable ProgStatus", "GetUniqueId", QString::fromLatin1(c.line), "SetDB @Status=PASS"});
        const RunResult result = runWithInput(c.typed);
        EXPECT_EQ(result.exitCode, 0) << text(result);
        for (const QString &said : c.said)
            EXPECT_TRUE(result.lines.join('\n').contains(said)) << said.toStdString() << "\n" << text(result);
    }
    EXPECT_EQ(settings().ReadString("Startup", "Startup NVR File demo", ""), "good.NEF");
    platform::TRegIniFile cache(QStringLiteral("Software\\Vextron\\Tools\\CachedCollections"));
    EXPECT_EQ(cache.ReadString("Startup Collection demo", "Line", ""), folder.filePath("Demo.ZNC"));
    EXPECT_EQ(cache.ReadString("Startup Project demo", "Line", ""), "DEMO");
    EXPECT_EQ(cache.ReadString("Startup Project demo", "Main Firmware", ""), folder.filePath("firm.hex"));
}

// The quick start as a new user runs it: vexsim writes and stores the demo,
// Vexconsole runs its script. The demo's image is the one the suite compiles
// from the source it shows, and the collection holds that image.
TEST_F(ConsoleRun, QuickStartOnVexsimsDemo)
{
    const QString folder = workDir.filePath("build/demo");
    QProcess vexsim;
    startVexsim(vexsim, {"--demo", folder});
    const RunResult result = run({"/SCRIPT=" + folder + "/demo.vsf"});
    vexsim.terminate();
    EXPECT_TRUE(vexsim.waitForFinished(10000));
    EXPECT_EQ(result.exitCode, 0) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>CH0\t\tPASS\tNone"));
    EXPECT_EQ(imagecheck::check(folder + "/Demo.PRJ"), "OK");
    TZNCReader collection;
    ASSERT_TRUE(collection.LoadFromFile(folder + "/Demo.ZNC", false));
    ASSERT_EQ(collection.GetNumProjects(), 1);
    const char *name = collection.GetConfigImage(0)->VersionText;
    EXPECT_EQ(QByteArray(name, qstrnlen(name, 32)), "DEMO");

    const QByteArray shipped = vextest::readAll(folder + "/Demo.PRJ");
    ASSERT_TRUE(QFile::remove(folder + "/Demo.PRJ"));
    const RunResult compiled = run({folder + "/Demo.PRJ", "/COMPILE", "/NODB"});
    EXPECT_EQ(compiled.exitCode, 0) << text(compiled);
    EXPECT_EQ(vextest::readAll(folder + "/Demo.PRJ"), shipped) << "the source and its flash file give the demo's image";
}

// A line's station: the collection the suite's compiler just made, uploaded
// to an empty vexsim by Vexconsole /UPLOAD, then a cycle of the script.
TEST_F(ConsoleRun, CollectionTheCompilerMadeIsUploadedToVexsimAndRuns)
{
    QProcess vexsim;
    startVexsim(vexsim, {});
    const RunResult upload = run({"/UPLOAD=" + demo.collection});
    const RunResult cycle = run({script()});
    vexsim.terminate();
    EXPECT_TRUE(vexsim.waitForFinished(10000));
    EXPECT_EQ(upload.exitCode, 0) << text(upload);
    EXPECT_TRUE(upload.has("Result:\t\t\tPASS")) << text(upload);
    EXPECT_EQ(cycle.exitCode, 0) << text(cycle);
    EXPECT_TRUE(cycle.has("Vexconsole>CH0\t\tPASS\tNone")) << text(cycle);
}

} // namespace
} // namespace consoletest


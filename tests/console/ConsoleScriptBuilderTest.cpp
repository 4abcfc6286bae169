// A script the script builder generated, run by Vexconsole /SCRIPT= as a
// child process against the simulated programmer that holds the demo
// collection (in the test, or the vexsim program a user runs): the channel
// passes, the exit status is 0 and the cycle's record says so, read with the
// database's own tool.
#include "ConsoleProgramFixture.h"
#include "../Common/scriptbuilder/GeneratorFixture.h"

#include "dbexplorer/EngineTool.h"
#include "platform/RegIniFile.h"
#include "sim/SimDemo.h"
#include "support/ProductionTestDatabase.h"
#include "support/VexsimProcess.h"

#include <QDeadlineTimer>

namespace consoletest {
namespace {

class ConsoleScriptBuilder : public ConsoleProgram, public ::testing::WithParamInterface<vextest::DatabaseEngine> {
protected:
    void SetUp() override
    {
        ConsoleProgram::SetUp();
        db.emplace(GetParam());
        SKIP_WITHOUT_DATABASE((*db));
        ASSERT_TRUE(settings().WriteString("General", "Timeout", "300"));
        ASSERT_TRUE(settings().WriteString("DB", "Connection", db->connectionString()));
        demo = vextest::writeSimDemo(workDir.path(), QStringLiteral(VEXCONSOLE_PATH));
        ASSERT_TRUE(generatortest::markDemoSource(demo.source));
        vextest::storeSimDemo(sim, 0, demo, 4);
        sim.setTargetPart(0, 0x1E950F);
    }

    QString compile(const QString &settings) { return generatortest::compileOnDemo(workDir.path(), settings); }

    // Runs the script; the target leaves the socket once the cycle waits for that.
    RunResult runScript(const QString &script) { return runUntilBoardLeaves({QStringLiteral("/SCRIPT=") + script}); }

    QString status()
    {
        const QStringList rows = vextest::engineCsv(*db, QStringLiteral("SELECT Status FROM ProgStatus ORDER BY ID"));
        return rows.isEmpty() ? QStringLiteral("<no row>") : rows.last();
    }

    static std::string text(const RunResult &result) { return (result.lines.join('\n') + result.errors).toStdString(); }

    vextest::SimDemo demo;
    std::optional<vextest::ProductionTestDatabase> db;
};

TEST_P(ConsoleScriptBuilder, AutoDetectedCyclePassesAndRecordsIt)
{
    startSim();
    sim.setTargetConnected(0, true);
    const RunResult result = runScript(compile(QStringLiteral("[Connection]\r\nRadio=0\r\nCheck Signature=1\r\n")));
    EXPECT_EQ(result.exitCode, 0) << text(result);
    EXPECT_TRUE(result.has(QStringLiteral("Vexconsole>CH0\t\tPASS\tNone"))) << text(result);
    // The engine writes the value of its upper-cased line.
    EXPECT_EQ(status(), QStringLiteral("PASS - DISCONNECT"));
}

TEST_P(ConsoleScriptBuilder, CycleWithoutConnectionPasses)
{
    startSim();
    const RunResult result = runScript(compile(QStringLiteral("[Connection]\r\nRadio=4\r\nCheck Signature=1\r\n")));
    EXPECT_EQ(result.exitCode, 0) << text(result);
    EXPECT_TRUE(result.has(QStringLiteral("Vexconsole>CH0\t\tPASS\tNone"))) << text(result);
    // Without a connection the cycle makes no record of its own.
    EXPECT_EQ(status(), QStringLiteral("<no row>"));
}

// Without a connection no record is made: the serial number that would go
// into it is not drawn, so the repository gives it to the next board that
// has a record.
TEST_P(ConsoleScriptBuilder, ASerialNumberWithoutARecordIsNotDrawn)
{
    platform::TRegIniFile repository(QStringLiteral("Software\\Vextron\\Incremental"));
    ASSERT_TRUE(repository.WriteInteger("Incrementals", "Count", 1));
    ASSERT_TRUE(repository.WriteString("INC1", "Current Value", "5006"));
    ASSERT_TRUE(repository.WriteString("INC1", "Increment", "1"));
    ASSERT_TRUE(repository.WriteString("INC1", "Max", "100000"));
    ASSERT_TRUE(repository.WriteString("INC1", "Format", "%d"));
    startSim();
    const QString script = compile(QStringLiteral(
        "[Connection]\r\nRadio=4\r\nCheck Signature=1\r\n[tsGetSerialNumber]\r\nEnable=1\r\n[Serial Number]\r\n"
        "Enable=1\r\nRepository=INC1\r\nDatabase=1\r\nDatabase Location=ProgStatus.Barcode1\r\n"));
    const QString rowsBefore = vextest::engineCsv(*db, QStringLiteral("SELECT COUNT(*) FROM ProgStatus")).value(0);
    const RunResult result = runScript(script);
    EXPECT_NE(result.exitCode, 0) << text(result);
    EXPECT_TRUE(QString::fromStdString(text(result))
                    .contains(QStringLiteral("no record has been created to store data in field ProgStatus.Barcode1"),
                              Qt::CaseInsensitive))
        << text(result);
    EXPECT_EQ(platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Incremental"))
                  .ReadString("INC1", "Current Value", QString()),
              "5006")
        << "a number was drawn for no record";
    EXPECT_EQ(vextest::engineCsv(*db, QStringLiteral("SELECT COUNT(*) FROM ProgStatus")).value(0), rowsBefore);
}

// The lock password file of the Access Locked Device page, in a folder with
// a blank, reaches the programmer whole when Vexconsole runs the script.
TEST_P(ConsoleScriptBuilder, APasswordFileInAFolderWithABlankUnlocksTheDevice)
{
    startSim();
    const QString file = workDir.path() + QStringLiteral("/line one/pw.bin");
    vextest::writeFile(file, "12345678");
    const RunResult result = runScript(compile(
        QStringLiteral("[Connection]\r\nRadio=4\r\nCheck Signature=1\r\n[tsAccessLockedDevice]\r\nEnable=1\r\n"
                       "[Lock Device]\r\nOperation=1\r\nPassword Option=2\r\nPassword File=")
        + file + QStringLiteral("\r\n")));
    EXPECT_EQ(result.exitCode, 0) << text(result);
    EXPECT_TRUE(result.has(QStringLiteral("Vexconsole>CH0\t\tPASS\tNone"))) << text(result);
}

// A script runs as written: the record switch beside /SCRIPT is refused
// before anything runs, with the reason, and no record or number is made.
TEST_P(ConsoleScriptBuilder, TheRecordSwitchBesideAScriptIsRefusedWithItsReason)
{
    startSim();
    const QString script = compile(QStringLiteral("[Connection]\r\nRadio=4\r\nCheck Signature=1\r\n"));
    const QString rowsBefore = vextest::engineCsv(*db, QStringLiteral("SELECT COUNT(*) FROM ProgStatus")).value(0);
    for (const QStringList &arguments : {QStringList{QStringLiteral("/SCRIPT=") + script, "/CREATEDATABASERECORD"},
                                         QStringList{"/createdatabaserecord", QStringLiteral("/SCRIPT=") + script}}) {
        const RunResult result = run(arguments);
        EXPECT_NE(result.exitCode, 0) << text(result);
        const QString shown = QString::fromStdString(text(result));
        EXPECT_TRUE(shown.contains(QStringLiteral("/CREATEDATABASERECORD cannot be used with /SCRIPT: a script runs as "
                                                  "written and creates its own database record")))
            << text(result);
        EXPECT_FALSE(shown.contains(QStringLiteral("Now running script file"))) << text(result);
    }
    EXPECT_EQ(vextest::engineCsv(*db, QStringLiteral("SELECT COUNT(*) FROM ProgStatus")).value(0), rowsBefore);
}

TEST_P(ConsoleScriptBuilder, WrongSignatureFailsWithItsCode)
{
    startSim();
    sim.setTargetConnected(0, true);
    sim.setTargetPart(0, 0x1E9514);
    const RunResult result = runScript(compile(QStringLiteral("[Connection]\r\nRadio=0\r\nCheck Signature=1\r\n")));
    EXPECT_TRUE(result.has(QStringLiteral("Error Code:\t4025"))) << text(result);
    EXPECT_EQ(result.exitCode, 4025 & 0xFF) << "the system keeps the low byte of the status";
    EXPECT_EQ(status(), QStringLiteral("FAIL"));
}

// The builder's default connection (Auto-detect) against the vexsim program
// holding the demo collection: the board is seated, the cycle passes, and
// the board is taken out once the record says the cycle is done.
TEST_P(ConsoleScriptBuilder, DefaultConnectionCyclePassesOnVexsim)
{
    QProcess vexsim;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VEXTRON_CONFIG_DIR", configDir.path());
    QString port, error;
    ASSERT_TRUE(vextest::startVexsim(vexsim, QStringLiteral(VEXSIM_PATH), environment,
                                     {"--com", "1", "--store", demo.collection}, port, error))
        << error.toStdString();
    auto tell = [&vexsim](const QByteArray &command, const QByteArray &answer) {
        vexsim.write(command + '\n');
        while (!vexsim.canReadLine())
            ASSERT_TRUE(vexsim.waitForReadyRead(10000)) << "vexsim did not answer " << command.toStdString();
        ASSERT_EQ(vexsim.readLine().trimmed(), answer);
    };
    tell("target in", "target in the socket");

    QProcess console;
    start(console, {QStringLiteral("/SCRIPT=") + compile(QStringLiteral("[Connection]\r\nCheck Signature=1\r\n"))});
    const QDeadlineTimer deadline(60000);
    bool removed = false;
    while (!console.waitForFinished(100) && !deadline.hasExpired())
        if (!removed && status() == QLatin1String("PASS - DISCONNECT")) {
            tell("target out", "target out of the socket");
            removed = true;
        }
    const RunResult result = finish(console);
    vexsim.terminate();
    EXPECT_TRUE(vexsim.waitForFinished(10000));
    EXPECT_TRUE(removed) << text(result);
    EXPECT_EQ(result.exitCode, 0) << text(result);
    EXPECT_TRUE(result.has(QStringLiteral("Vexconsole>CH0\t\tPASS\tNone"))) << text(result);
}

INSTANTIATE_TEST_SUITE_P(Engines, ConsoleScriptBuilder,
                         ::testing::Values(vextest::DatabaseEngine::SQLite, vextest::DatabaseEngine::PostgreSQL),
                         vextest::engineName);

} // namespace
} // namespace consoletest

// Vexconsole scripts on the vexsim program, driven through its standard
// input as a user drives it: the fixture's lid switch, the supply current,
// the supply calibration tables, a locked part, a start with a project's
// configuration image, and the end of a cycle whose wait is not taken.
#include "ConsoleProgramFixture.h"

#include "Common/UtilsVCL.h"
#include "platform/Ansi.h"
#include "sim/SimDemo.h"
#include "support/ProductionTestDatabase.h"
#include "support/VexsimProcess.h"

#include <QDir>
#include <QElapsedTimer>

#include <csignal>
#include <sys/types.h>

namespace consoletest {
namespace {

class ConsoleOnVexsim : public ConsoleProgram {
protected:
    void SetUp() override
    {
        ConsoleProgram::SetUp();
        ASSERT_TRUE(settings().WriteString("General", "Timeout", "300"));
        db.emplace(vextest::DatabaseEngine::SQLite);
        SKIP_WITHOUT_DATABASE((*db));
        ASSERT_TRUE(settings().WriteString("DB", "Connection", db->connectionString()));
        demoDir = workDir.filePath("demo");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VEXTRON_CONFIG_DIR", configDir.path());
        QString path, error;
        ASSERT_TRUE(vextest::startVexsim(vexsim, QStringLiteral(VEXSIM_PATH), environment,
                                         {"--com", "1", "--demo", demoDir, "--save-target-flash", targetFlash()}, path,
                                         error))
            << error.toStdString();
    }
    void TearDown() override
    {
        vexsim.terminate();
        vexsim.waitForFinished(10000);
        ConsoleProgram::TearDown();
    }

    QString targetFlash() const { return workDir.filePath("target-flash.bin"); }

    // A line typed at vexsim, and its answer.
    QString tell(const QByteArray &line)
    {
        vexsim.write(line + '\n');
        if (!vextest::waitUntil([this] { return vexsim.canReadLine() || vexsim.waitForReadyRead(20); }))
            return QStringLiteral("<no answer>");
        return QString::fromUtf8(vexsim.readLine()).trimmed();
    }

    // The script file holding these lines, checked and scrambled.
    QString script(QStringList lines)
    {
        const QString path = workDir.filePath("line.vsf");
        SetCRC(lines);
        EncodeDecode(lines);
        vextest::writeFile(path, platform::stringToAnsi(ScriptText(lines)));
        return QStringLiteral("/SCRIPT=") + path;
    }

    // The last line run's result as the result table shows it.
    static QString resultLine(const RunResult &result)
    {
        for (const QString &line : result.lines)
            if (line.startsWith(QLatin1String("Vexconsole>CH0\t\t")))
                return line.mid(16);
        return {};
    }

    // The cycle records' fields, one row a record.
    QStringList record(const QString &fields)
    {
        return tableRows(db->connectionString(), QStringLiteral("SELECT %1 FROM ProgStatus ORDER BY Id").arg(fields));
    }

    static std::string text(const RunResult &result) { return result.lines.join('\n').toStdString(); }

    std::optional<vextest::ProductionTestDatabase> db;
    QString demoDir;
    QProcess vexsim;
};

TEST_F(ConsoleOnVexsim, TheLidSwitchStartsTheCycleOnceItHasSettled)
{
    constexpr int kDebounceMs = 400;
    ASSERT_TRUE(settings().WriteInteger("Global Connection", "Jig Debounce", kDebounceMs));
    EXPECT_EQ(tell("jig open"), "jig switch open");
    QProcess console;
    start(console, {script({"ConnectionType JIGSWITCH", "SupplyCurrent"})});
    console.closeWriteChannel();
    QString seen;
    ASSERT_TRUE(vextest::waitUntil([&] {
        console.waitForReadyRead(20);
        seen += QString::fromUtf8(console.readAllStandardOutput());
        return seen.contains("Lid Switch to close") || console.state() == QProcess::NotRunning;
    }, 30000)) << seen.toStdString();
    ASSERT_EQ(console.state(), QProcess::Running) << seen.toStdString();

    QElapsedTimer sinceClosed;
    EXPECT_EQ(tell("jig closed"), "jig switch closed");
    sinceClosed.start();
    const RunResult result = finish(console);
    EXPECT_GE(sinceClosed.elapsed(), kDebounceMs) << "the lid counts as closed once it has stayed so";
    EXPECT_EQ(result.exitCode, 0) << (seen + result.lines.join('\n')).toStdString();
}

TEST_F(ConsoleOnVexsim, SupplyCurrentReadsWhatTheProgrammerMeasures)
{
    EXPECT_EQ(tell("current 12 30"), "supply current 12 mA before programming, 30 mA now");
    const RunResult result = run({script({"SupplyCurrent"})});
    EXPECT_EQ(result.exitCode, 0) << text(result);
    EXPECT_EQ(resultLine(result), "PASS\tNone") << text(result);
}

TEST_F(ConsoleOnVexsim, SupplyCalibrationChecksJudgeTheProgrammersTables)
{
    struct Case {
        const char *table;
        const char *kind;
        int exitCode;
        const char *result;
    };
    const Case cases[] = {
        {"tvcc", "valid", 0, "PASS\tNone"},
        {"tvpp", "valid", 0, "PASS\tNone"},
        {"tvcc", "erased", 4098, "FAIL\tInvalid TVCC Calibration data, 0xFF found, probbaly never calibrated"},
        {"tvcc", "unequal", 4098, "FAIL\tInvalid TVCC Calibration data - mismatch first 12 bytes"},
        {"tvpp", "rising", 4099, "FAIL\tInvalid TVPP Calibration data - value greater than previous"},
        {"tvcc", "bad-sum", 4098, "FAIL\tInvalid TVCC Calibration data - invalid CRC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.kind);
        const QByteArray table(c.table);
        EXPECT_EQ(tell("calibration " + table + ' ' + c.kind), table + " calibration table " + c.kind);
        const QString command = table == "tvcc" ? "TVCCPowerSupplyCalibrationCheck" : "TVPPPowerSupplyCalibrationCheck";
        const RunResult result = run({script({command})});
        EXPECT_EQ(result.exitCode, c.exitCode & 0xFF) << text(result);
        EXPECT_TRUE(resultLine(result).startsWith(QString::fromLatin1(c.result))) << text(result);
    }
}

TEST_F(ConsoleOnVexsim, ALockedPartIsNamedAtTheSignatureCheckAndTheLogEndsEveryLineInCrLf)
{
    EXPECT_EQ(tell("target locked"), "target locked");
    const QString log = workDir.filePath("run.log");
    const RunResult result = run({script({"GoAutoInit #" + demoDir + "/Demo.PRJ", "NimbSignatureRead",
                                          "CheckSignature 0X1E950F #NO_RETRY"}),
                                  "/LOG=" + log});
    EXPECT_NE(result.exitCode, 0) << text(result);
    EXPECT_EQ(resultLine(result), "FAIL\tSignature Failure: read back 0x000102, Expected: 0x1E950F.") << text(result);
    EXPECT_TRUE(result.has("Device is LOCKED or NOT RESPONDING")) << text(result);
    const QByteArray written = vextest::readAll(log);
    ASSERT_TRUE(written.contains("Device is LOCKED or NOT RESPONDING\r\n")) << written.toStdString();
    EXPECT_EQ(written.count('\n'), written.count("\r\n")) << "no bare line feed in the log";

    EXPECT_EQ(tell("target unlocked"), "target unlocked");
    const RunResult unlocked = run({script({"GoAutoInit #" + demoDir + "/Demo.PRJ", "NimbSignatureRead",
                                            "CheckSignature 0X1E950F #NO_RETRY"})});
    EXPECT_EQ(unlocked.exitCode, 0) << text(unlocked);
}

// The programmer runs the stored project whose configuration the start
// sends, from the project's file or from its collection.
TEST_F(ConsoleOnVexsim, AStartWithAProjectsImageRunsTheProjectTheStoreHolds)
{
    EXPECT_EQ(tell("target in"), "target in the socket");
    for (const QString &project : {demoDir + "/Demo.PRJ", demoDir + "/Demo.ZNC#DEMO"}) {
        SCOPED_TRACE(project.toStdString());
        QFile::remove(targetFlash());
        const RunResult result = run({script({"SetMainTable ProgStatus", "GetUniqueId", "TargetAutoProg #" + project,
                                              "Wait STATE=AUTO_PROG_FINISH", "SetDB @Status=PASS"})});
        EXPECT_EQ(result.exitCode, 0) << text(result);
        EXPECT_EQ(record("Status").last(), "PASS");
    }
    vexsim.terminate();
    ASSERT_TRUE(vexsim.waitForFinished(10000));
    const QByteArray flash = vextest::readAll(targetFlash());
    const QByteArray image = vextest::simDemoFlash();
    ASSERT_GE(flash.size(), image.size());
    EXPECT_EQ(flash.left(image.size()), image) << "the stored project's flash is in the part";
}

TEST_F(ConsoleOnVexsim, AStartWithAnImageTheStoreDoesNotHoldIsRefused)
{
    const QString other = workDir.filePath("Other.PRJ");
    QByteArray bytes = vextest::readAll(demoDir + "/Demo.PRJ");
    bytes[259 + 40] = char(bytes[259 + 40] ^ 0x01); // another configuration
    vextest::writeFile(other, bytes);
    const RunResult result = run({script({"TargetAutoProg #" + other})});
    EXPECT_NE(result.exitCode, 0) << text(result);
    EXPECT_TRUE(resultLine(result).startsWith("FAIL\tFailed to Start Target AutoProg")) << text(result);
}

// The result is recorded before the wait is asked for: a programmer that
// does not take it leaves the cycle passed, saying so.
TEST_F(ConsoleOnVexsim, AWaitForRemovalThatIsNotTakenLeavesTheCyclePassed)
{
    struct Case {
        const char *silent;
        QStringList lines;
    };
    const QStringList start{"SetMainTable ProgStatus", "GetUniqueId"};
    const Case cases[] = {
        {"silent at 51", start + QStringList{"GoWaitDisconnect", "SetDB @Status=PASS"}},
        {"silent at 56", start + QStringList{"ForceGoWaitDisconnect", "SetDB @Status=PASS"}},
        {"silent at 56", start + QStringList{"TargetRun $DEMO", "GoWaitDisconnect", "SetDB @Status=PASS"}},
    };
    int records = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines.join(" / ").toStdString());
        EXPECT_EQ(tell(c.silent), QStringLiteral("silent at command %1").arg(QString(c.silent).section(' ', 2)));
        const RunResult result = run({script(c.lines)});
        EXPECT_EQ(result.exitCode, 0) << text(result);
        const QStringList rows = record("Status, System_Error");
        ASSERT_EQ(rows.size(), ++records);
        EXPECT_EQ(rows.last(), "PASS\t0");
    }
}

// The programmer falls silent in the middle of a run: the failure says
// which programmer stopped answering.
TEST_F(ConsoleOnVexsim, AProgrammerThatStopsAnsweringIsNamed)
{
    ASSERT_TRUE(settings().WriteString("General", "Timeout", "200"));
    QProcess console;
    start(console, {demoDir + "/Demo.PRJ", "/AUTOPROGRAM=Demo"});
    console.closeWriteChannel();
    QString seen;
    ASSERT_TRUE(vextest::waitUntil([&] {
        console.waitForReadyRead(20);
        seen += QString::fromUtf8(console.readAllStandardOutput());
        return seen.contains("Programming flash memory") || console.state() == QProcess::NotRunning;
    }, 30000)) << seen.toStdString();
    ::kill(pid_t(vexsim.processId()), SIGUSR1); // the line dies; the pseudo-terminal stays
    const RunResult result = finish(console);
    const QString output = seen + result.lines.join('\n');
    EXPECT_NE(result.exitCode, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("The programmer at address 0 on COM1 stopped answering: no reply within 200 ms"))
        << output.toStdString();
}

// A failing comparison is the command's own failure, not its inner read's.
TEST_F(ConsoleOnVexsim, AFailedBootloaderVersionCheckRecordsItsOwnCommand)
{
    const RunResult result = run({script({"SetMainTable ProgStatus", "GetUniqueId", "BootloaderVersionCheck =9.99"})});
    EXPECT_NE(result.exitCode, 0) << text(result);
    const QStringList rows = record("Status, Error_Command");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], "FAIL\t4100") << text(result);
}

} // namespace
} // namespace consoletest

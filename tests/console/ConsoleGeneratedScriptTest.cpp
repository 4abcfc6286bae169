// A script the script builder generates, run by Vexconsole against the
// simulated programmer on both databases: the sections of the ticked tasks
// erase the target, write a serial number from the repository, start the
// stored project, check the flash checksum and end with the success message;
// a false section condition skips its section.
#include "ConsoleProgramFixture.h"
#include "../Common/scriptbuilder/ScriptTaskSectionsFixture.h"

#include "Common/UtilsVCL.h"
#include "Common/datamap/DataFrame.h"
#include "Common/project/FuseFrame.h"
#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptGenerator.h"
#include "components/UtilsText.h"
#include "dbexplorer/EngineTool.h"
#include "sim/SimDemo.h"
#include "support/ExternalTools.h"
#include "support/ProductionTestDatabase.h"

#include <QDeadlineTimer>
#include <QDir>

#include <functional>
#include <memory>
#include <optional>

namespace consoletest {
namespace {

constexpr int kFlashSize = 0x8000;
constexpr int kSerialAddress = 0x1000; // past the demo's program
constexpr int kMarkAddress = 0x4000;
constexpr quint8 kTargetErase = 16;
const QString kRepositoryKey = QStringLiteral("Software\\Vextron\\Incremental");

class GeneratedScript : public ConsoleProgram, public ::testing::WithParamInterface<vextest::DatabaseEngine> {
protected:
    // The demo's collection in the programmer, its project as the builder's
    // base, and the tasks of a cycle ticked: erase, a serial number from the
    // repository into the flash, AutoProgram 1, the flash checksum checked,
    // a success message.
    void SetUp() override
    {
        ConsoleProgram::SetUp();
        demo = vextest::writeSimDemo(workDir.path());
        ASSERT_TRUE(settings().WriteString("General", "Timeout", "300"));
        db.emplace(GetParam());
        SKIP_WITHOUT_DATABASE((*db));
        ASSERT_TRUE(settings().WriteString("DB", "Connection", db->connectionString()));

        host.Folder = workDir.path();
        host.Library = generatortest::testLibrary();
        vextest::writeFile(workDir.filePath(QStringLiteral("Line.VSW")),
                           "[Base Project]\r\nRelative Name=Demo.ZENO\r\n[Project Collection]\r\nRelative Name=Demo.ZNC\r\n");
        builder = std::make_unique<TScriptBuilder>(host);
        builder->Open(workDir.filePath(QStringLiteral("Line.VSW")));
        // The base project as the collection holds it; the line starts each
        // cycle itself, with no target to wait for.
        S(sbctl::edUniqueId).Text = QStringLiteral("DEMO");
        S(sbctl::chValidateDB).Checked = false;
        S(sbctl::coConnectMethod).SelectCode(4);
        tick({sbctl::tsChipErase, sbctl::chChipErase, sbctl::tsAutoProg, sbctl::chAutoProg1, sbctl::radProgByName1,
              sbctl::radFixedProject, sbctl::tsFlashWrite, sbctl::tsFlashChecksum, sbctl::chFlashCRC,
              sbctl::chFlashCRCValidate, sbctl::tsSuccessMessage, sbctl::radScriptMessage});
        for (const TBuilderControl name : {sbctl::radGlobalMessage, sbctl::chLogDiagnostics1, sbctl::chFlashCRCtoDb})
            S(name).Checked = false;
        S(sbctl::edAutoProgProj1).Text = QStringLiteral("DEMO");
        S(sbctl::edAutoProgDesc1).Text = QStringLiteral("Main");
        S(sbctl::heFlashFrom).Number = 0;
        S(sbctl::heFlashTo).Number = kFlashSize - 1;
        S(sbctl::memScriptMessage).Text = QStringLiteral("Board done");
        TDataFrame &writes = *builder->DataFrame(QStringLiteral("dfFlashWrite"));
        writes.Enabled = true;
        TDataRow serial;
        serial.Columns = QStringList{"Serial", QStringLiteral("0x%1").arg(kSerialAddress, 6, 16, QLatin1Char('0')),
                                     "DWORD", "4", "Incremental", "INC1", "", "", "Serial failed", "", ""};
        writes.Rows = {serial};

        platform::TRegIniFile repository(kRepositoryKey);
        ASSERT_TRUE(repository.WriteInteger("Incrementals", "Count", 1));
        ASSERT_TRUE(repository.WriteString("INC1", "Current Value", "4096"));
        ASSERT_TRUE(repository.WriteString("INC1", "Increment", "1"));
        ASSERT_TRUE(repository.WriteString("INC1", "Max", "100000"));
        ASSERT_TRUE(repository.WriteString("INC1", "Format", "%d"));
        vextest::storeSimDemo(sim, 0, demo, 4);
        sim.setTargetMemory(0, vextest::SimMemory::Flash, kFlashSize, 128);
        startSim();
    }

    TSettingEntry &S(TBuilderControl name) { return builder->S(name); }
    void tick(std::initializer_list<TBuilderControl> names) { sectiontest::tickEntries(*builder, names); }

    // python3's CRC-32 of the flash a passed cycle leaves: erased, the demo
    // project's program from 0 and the serial number at its address, high
    // byte first; empty without python3.
    std::optional<quint64> expectedChecksum(quint32 serial)
    {
        const std::optional<QByteArray> text = vextest::python(
            QStringLiteral("import sys, zlib\n"
                           "program = bytes.fromhex(sys.argv[2])\n"
                           "data = bytearray(b'\\xff' * %1)\n"
                           "data[0:len(program)] = program\n"
                           "data[%2:%2 + 4] = int(sys.argv[1]).to_bytes(4, 'big')\n"
                           "print(zlib.crc32(bytes(data)))\n")
                .arg(kFlashSize)
                .arg(kSerialAddress),
            {QString::number(serial), QString::fromLatin1(vextest::simDemoFlash().toHex())});
        if (!text)
            return std::nullopt;
        return text->toULongLong();
    }

    // Generates the script for a cycle that writes serial; empty on failure.
    QString generate(quint32 serial)
    {
        const std::optional<quint64> checksum = expectedChecksum(serial);
        if (!checksum)
            return {};
        S(sbctl::heFlashValidate).Number = qint64(*checksum);
        TScriptGenerator generator(*builder, host);
        QString warning;
        if (!generator.BuildScript(warning))
            return {};
        return generator.ScriptFile();
    }

    static constexpr quint8 kFuseWrite = 36;
    static constexpr quint8 kFuseRead = 35;

    // A cycle with the board sensed in the socket (connection method auto
    // detect); it leaves the socket once the cycle waits for that.
    RunResult sensedCycle(const QString &script)
    {
        sim.setTargetPart(0, 0x1E950F);
        sim.setTargetConnected(0, true);
        return runUntilBoardLeaves({QStringLiteral("/SCRIPT=") + script});
    }

    // A cycle; erases counts the script's own erases of the target.
    RunResult runCycle(const QString &script, int *erases = nullptr)
    {
        const int erasesBefore = sim.framesReceived(0, kTargetErase);
        const RunResult result = run({QStringLiteral("/SCRIPT=") + script});
        if (erases)
            *erases = sim.framesReceived(0, kTargetErase) - erasesBefore;
        return result;
    }

    QByteArray flash(int address, int count) const
    {
        return sim.targetBytes(0, vextest::SimMemory::Flash, address, count);
    }
    // A DWORD as the flash write stores it, high byte first.
    static QByteArray dword(quint32 value)
    {
        QByteArray bytes(4, 0);
        for (int i = 0; i < 4; ++i)
            bytes[3 - i] = char(value >> (8 * i));
        return bytes;
    }
    static QString repositoryValue()
    {
        return platform::TRegIniFile(kRepositoryKey).ReadString("INC1", "Current Value", QString());
    }
    static std::string text(const RunResult &result) { return result.lines.join('\n').toStdString(); }
    static std::string lines(const QString &script)
    {
        QStringList lines = ScriptFileLines(vextest::readAll(script));
        EncodeDecode(lines);
        return lines.join('\n').toStdString();
    }

    vextest::SimDemo demo;
    std::optional<vextest::ProductionTestDatabase> db;
    generatortest::GeneratorHost host;
    std::unique_ptr<TScriptBuilder> builder;
};

TEST_P(GeneratedScript, TwoPassedCyclesWriteTwoSerialNumbersAndCheckTheFlash)
{
    for (quint32 n = 0; n < 2; ++n) {
        const QString script = generate(4096 + n);
        if (script.isEmpty() && host.Messages.isEmpty())
            GTEST_SKIP() << "python3 is not installed";
        ASSERT_FALSE(script.isEmpty()) << host.LastMessage().toStdString();
        int erases = 0;
        const RunResult result = runCycle(script, &erases);
        ASSERT_EQ(result.exitCode, 0) << text(result) << "\n" << lines(script);
        EXPECT_TRUE(result.has(QStringLiteral("Vexconsole>CH0\t\tPASS\tNone"))) << text(result);
        EXPECT_EQ(erases, 1) << "erased in cycle " << n;
        EXPECT_EQ(flash(kSerialAddress, 4), dword(4096 + n)) << n;
    }
    EXPECT_EQ(repositoryValue(), QStringLiteral("4098"));
    EXPECT_EQ(sim.framesReceived(0, 21), 2);
}

TEST_P(GeneratedScript, FailedCycleStopsAtItsSectionAndHandsOutNoSerialNumber)
{
    const QString script = generate(4096);
    if (script.isEmpty() && host.Messages.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    // The programmer's own run fails: the sections after it never run.
    vextest::SimAutoProgRun failing = vextest::simRunOfLength(4);
    failing.error = 0x22;
    sim.setAutoProgRun(0, demo.page, failing);
    const RunResult result = runCycle(script);
    EXPECT_NE(result.exitCode, 0) << text(result);
    EXPECT_FALSE(result.has(QStringLiteral("Vexconsole>CH0\t\tPASS\tNone"))) << text(result);
    EXPECT_EQ(flash(kSerialAddress, 4), QByteArray(4, char(0xFF)));
    EXPECT_EQ(repositoryValue(), QStringLiteral("4096"));
}

TEST_P(GeneratedScript, WrongFlashChecksumFailsTheBoardThatTookASerialNumber)
{
    const QString script = generate(4097);
    if (script.isEmpty() && host.Messages.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const RunResult result = runCycle(script);
    EXPECT_NE(result.exitCode, 0) << text(result);
    EXPECT_TRUE(result.has(QStringLiteral("Vexconsole>CH0\t\tFAIL\tInvalid Flash CRC calculated expected ")
                           + gIntToHex(QStringLiteral("0x"), 8, qint64(*expectedChecksum(4097)))
                           + QStringLiteral(", returned ") + gIntToHex(QStringLiteral("0x"), 8, qint64(*expectedChecksum(4096)))))
        << text(result);
    // The number went onto the failed board, so it is not handed out again.
    EXPECT_EQ(flash(kSerialAddress, 4), dword(4096));
    EXPECT_EQ(repositoryValue(), QStringLiteral("4097"));
}

TEST_P(GeneratedScript, FalseSectionConditionSkipsItsSection)
{
    for (int i = 0; i < builder->lbOptions.size(); ++i)
        if (builder->lbOptions[i].Page == sbctl::tsChipErase)
            builder->lbOptionsClick(i);
    builder->TabConditions.Ticked = true;
    builder->TabConditions.Items = {{"Never", "ProgStatus.Barcode=NOPE"}};
    ASSERT_TRUE(builder->SaveCondition());
    // The script's erase skipped: the project's own erase still clears the board.
    sim.setTargetBytes(0, vextest::SimMemory::Flash, kMarkAddress, QByteArray(1, '\0'));
    const std::optional<quint64> checksum = expectedChecksum(4096);
    if (!checksum)
        GTEST_SKIP() << "python3 is not installed";
    S(sbctl::heFlashValidate).Number = qint64(*checksum);
    TScriptGenerator generator(*builder, host);
    QString warning;
    ASSERT_TRUE(generator.BuildScript(warning)) << host.LastMessage().toStdString();
    int erases = 0;
    const RunResult result = runCycle(generator.ScriptFile(), &erases);
    ASSERT_EQ(result.exitCode, 0) << text(result) << "\n" << lines(generator.ScriptFile());
    EXPECT_EQ(erases, 0) << "the erase section ran";
    EXPECT_EQ(flash(kMarkAddress, 1), QByteArray(1, char(0xFF))) << "the project erases";
    EXPECT_EQ(flash(kSerialAddress, 4), dword(4096));
}

// Run Target in place of AutoProgram 1: the target runs its project, then
// the programming project is reloaded for the serial number and checksum.
TEST_P(GeneratedScript, RunTargetThenTheWritesAfterIt)
{
    S(sbctl::chAutoProg1).Checked = false;
    tick({sbctl::tsRunTarget, sbctl::chRunTarget, sbctl::radRunTargetBaseCollection});
    for (const TBuilderControl name : {sbctl::radProgByDBTargetRun, sbctl::radProgByGlobalTargetRun,
                                       sbctl::chIgnoreError, sbctl::chRunDelay})
        S(name).Checked = false;
    S(sbctl::edAutoProgProjTargetRun).Text = QStringLiteral("DEMO");
    S(sbctl::edAutoProgDescTargetRun).Text = QStringLiteral("Test");
    const QString script = generate(4096);
    if (script.isEmpty() && host.Messages.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const RunResult result = runCycle(script);
    ASSERT_EQ(result.exitCode, 0) << text(result) << "\n" << lines(script);
    EXPECT_EQ(sim.framesReceived(0, 21), 1);
    EXPECT_EQ(flash(kSerialAddress, 4), dword(4096));
    EXPECT_EQ(repositoryValue(), QStringLiteral("4097"));
}

// With the target sensed the cycle has a record: the checksum goes into it.
TEST_P(GeneratedScript, AutoConnectedCycleRecordsTheFlashChecksum)
{
    S(sbctl::coConnectMethod).SelectCode(0);
    tick({sbctl::chFlashCRCtoDb});
    S(sbctl::edFlashCRCField).Text = QStringLiteral("ProgStatus.Flash_CRC");
    const QString script = generate(4096);
    if (script.isEmpty() && host.Messages.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const RunResult result = sensedCycle(script);
    ASSERT_EQ(result.exitCode, 0) << text(result) << "\n" << lines(script);
    EXPECT_EQ(vextest::engineCsv(*db, QStringLiteral("SELECT Flash_CRC FROM ProgStatus")),
              QStringList{gIntToHex(QStringLiteral("0x"), 8, qint64(*expectedChecksum(4096)))});
    EXPECT_EQ(flash(kSerialAddress, 4), dword(4096));
}

// The pre-lock fuses written, then read back into record fields.
TEST_P(GeneratedScript, FuseBytesReadIntoTheRecord)
{
    TFuseFrame &fuses = *builder->fFusePreLock;
    ASSERT_FALSE(fuses.Rows().isEmpty());
    S(sbctl::coConnectMethod).SelectCode(0);
    tick({sbctl::tsPreLock, sbctl::tsFuseRead, sbctl::chReadFuses, sbctl::chFuseRead0, sbctl::chFuseRead1});
    fuses.SetProgramEnabled(true);
    fuses.SetProgramChecked(true);
    fuses.SetSelectedProgramAction(fpaProgramOnly);
    S(sbctl::chPreLockFuseVerify).Checked = false;
    S(sbctl::edFuseReadLoc0).Text = QStringLiteral("ProgStatus.Barcode1");
    S(sbctl::edFuseReadLoc1).Text = QStringLiteral("ProgStatus.Barcode2");
    const QString script = generate(4096);
    if (script.isEmpty() && host.Messages.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const RunResult result = sensedCycle(script);
    ASSERT_EQ(result.exitCode, 0) << text(result) << "\n" << lines(script);
    // The part's fuses as the simulator holds them after the write: the
    // ATmega328P's defaults, low 0x62 and high 0xD9.
    EXPECT_EQ(vextest::engineCsv(*db, QStringLiteral("SELECT Barcode1, Barcode2 FROM ProgStatus")), QStringList{"98|217"});
    EXPECT_EQ(sim.framesReceived(0, kFuseWrite), 3) << "low, high and extended fuse";
}

// The pre-lock fuses written and verified against the masks of the
// device's fuse entries.
TEST_P(GeneratedScript, FuseWriteThenVerify)
{
    TFuseFrame &fuses = *builder->fFusePreLock;
    ASSERT_FALSE(fuses.Rows().isEmpty());
    S(sbctl::coConnectMethod).SelectCode(0);
    tick({sbctl::tsPreLock, sbctl::tsPreLockFuseVerify});
    fuses.SetProgramEnabled(true);
    fuses.SetProgramChecked(true);
    fuses.SetSelectedProgramAction(fpaProgramOnly);
    S(sbctl::chPreLockFuseVerify).Enabled = true;
    S(sbctl::chPreLockFuseVerify).Checked = true;
    const QString script = generate(4096);
    if (script.isEmpty() && host.Messages.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_NE(lines(script).find("NIMBFuseVerify 98 255 217 255"), std::string::npos) << lines(script);
    const RunResult result = sensedCycle(script);
    ASSERT_EQ(result.exitCode, 0) << text(result) << "\n" << lines(script);
    EXPECT_GE(sim.framesReceived(0, kFuseRead), 1) << "the verify reads the fuses back";
}

INSTANTIATE_TEST_SUITE_P(Engines, GeneratedScript,
                         ::testing::Values(vextest::DatabaseEngine::SQLite, vextest::DatabaseEngine::PostgreSQL));

} // namespace
} // namespace consoletest

// A script the script builder generates, run by Vexconsole against the
// simulated programmer on both databases: the sections of the ticked tasks
// erase the target, write a serial number from the repository, start the
// stored project, check the flash checksum and end with the success message;
// a false section condition skips its section.
#include "ConsoleProgramFixture.h"

#include "Common/UtilsVCL.h"
#include "components/UtilsText.h"
#include "Common/datamap/DataFrame.h"
#include "Common/devices/DeviceList.h"
#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptBuilderHost.h"
#include "Common/scriptbuilder/ScriptGenerator.h"
#include "sim/SimDemo.h"
#include "support/ExternalTools.h"
#include "support/ProductionTestDatabase.h"

#include <QDir>

#include <functional>
#include <memory>
#include <optional>

namespace consoletest {
namespace {

constexpr int kFlashSize = 0x8000;
constexpr int kSerialAddress = 0x100;
constexpr int kMarkAddress = 0x4000;
const QString kRepositoryKey = QStringLiteral("Software\\Vextron\\Incremental");

class Host : public TScriptBuilderHost {
public:
    QString Folder;
    const TDeviceList *Library = nullptr;
    QStringList Messages;

    QString DataFolder() const override { return Folder; }
    const TDeviceList *DeviceLibrary() const override { return Library; }
    TModalResult ShowMessage(const QString &text, TMsgDlgType, TMsgDlgButtons) override
    {
        Messages << text;
        return mrOk;
    }
    QString ChooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }
    void AddMRUEntry(const QString &) override {}
    void OpenScriptFile(const QString &, bool) override {}
};

class GeneratedScript : public ConsoleProgram, public ::testing::WithParamInterface<vextest::DatabaseEngine> {
protected:
    static void SetUpTestSuite()
    {
        library = new TDeviceList(nullptr, QDir::cleanPath(vextest::fixturePath(QStringLiteral("../../data/Lib"))), true);
        library->LoadDevices(false);
    }
    static void TearDownTestSuite()
    {
        delete library;
        library = nullptr;
    }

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
        host.Library = library;
        vextest::writeFile(workDir.filePath(QStringLiteral("Line.VSW")),
                           "[Base Project]\r\nRelative Name=Demo.ZENO\r\n[Project Collection]\r\nRelative Name=Demo.ZNC\r\n");
        builder = std::make_unique<TScriptBuilder>(host);
        builder->Open(workDir.filePath(QStringLiteral("Line.VSW")));
        // The base project as the collection holds it; the line starts each
        // cycle itself, with no target to wait for.
        S("edUniqueId").Text = QStringLiteral("DEMO");
        S("chValidateDB").Checked = false;
        S("coConnectMethod").SelectCode(4);
        tick({"tsChipErase", "chChipErase", "tsAutoProg", "chAutoProg1", "radProgByName1", "radFixedProject",
              "tsFlashWrite", "tsFlashChecksum", "chFlashCRC", "chFlashCRCValidate", "tsSuccessMessage",
              "radScriptMessage"});
        for (const char *name : {"radGlobalMessage", "chLogDiagnostics1", "chFlashCRCtoDb"})
            S(name).Checked = false;
        S("edAutoProgProj1").Text = QStringLiteral("DEMO");
        S("edAutoProgDesc1").Text = QStringLiteral("Main");
        S("heFlashFrom").Number = 0;
        S("heFlashTo").Number = kFlashSize - 1;
        S("memScriptMessage").Text = QStringLiteral("Board done");
        TDataFrame &writes = *builder->DataFrame(QStringLiteral("dfFlashWrite"));
        writes.Enabled = true;
        TDataRow serial;
        serial.Columns = QStringList{"Serial", "0x000100", "DWORD", "4", "Incremental", "INC1", "", "", "Serial failed",
                                     "", ""};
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

    TSettingEntry &S(const char *name) { return builder->S(QLatin1String(name)); }
    void tick(std::initializer_list<const char *> names)
    {
        for (const char *name : names) {
            S(name).Checked = true;
            S(name).Shown = true;
            S(name).Enabled = true;
        }
    }

    // python3's CRC-32 of the flash a passed cycle leaves: erased, with the
    // serial number at its address, high byte first; empty without python3.
    std::optional<quint64> expectedChecksum(quint32 serial)
    {
        const std::optional<QByteArray> text = vextest::python(
            QStringLiteral("import sys, zlib\n"
                           "data = bytearray(b'\\xff' * %1)\n"
                           "data[%2:%2 + 4] = int(sys.argv[1]).to_bytes(4, 'big')\n"
                           "print(zlib.crc32(bytes(data)))\n")
                .arg(kFlashSize)
                .arg(kSerialAddress),
            {QString::number(serial)});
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
        S("heFlashValidate").Number = qint64(*checksum);
        TScriptGenerator generator(*builder, host);
        QString warning;
        if (!generator.BuildScript(warning))
            return {};
        return generator.ScriptFile();
    }

    RunResult runCycle(const QString &script)
    {
        // A byte the erase clears, so each cycle shows whether it erased.
        sim.setTargetBytes(0, vextest::SimMemory::Flash, kMarkAddress, QByteArray(1, '\0'));
        return run({QStringLiteral("/SCRIPT=") + script});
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

    static TDeviceList *library;
    vextest::SimDemo demo;
    std::optional<vextest::ProductionTestDatabase> db;
    Host host;
    std::unique_ptr<TScriptBuilder> builder;
};

TDeviceList *GeneratedScript::library = nullptr;

TEST_P(GeneratedScript, TwoPassedCyclesWriteTwoSerialNumbersAndCheckTheFlash)
{
    for (quint32 n = 0; n < 2; ++n) {
        const QString script = generate(4096 + n);
        if (script.isEmpty() && host.Messages.isEmpty())
            GTEST_SKIP() << "python3 is not installed";
        ASSERT_FALSE(script.isEmpty()) << host.Messages.join('\n').toStdString();
        const RunResult result = runCycle(script);
        ASSERT_EQ(result.exitCode, 0) << text(result) << "\n" << lines(script);
        EXPECT_TRUE(result.has(QStringLiteral("Vexconsole>CH0\t\tPASS\tNone"))) << text(result);
        EXPECT_EQ(flash(kMarkAddress, 1), QByteArray(1, char(0xFF))) << "erased in cycle " << n;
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
        if (builder->lbOptions[i].Page == QLatin1String("tsChipErase"))
            builder->lbOptionsClick(i);
    builder->TabConditions.Ticked = true;
    builder->TabConditions.Items = {{"Never", "ProgStatus.Barcode=NOPE"}};
    ASSERT_TRUE(builder->SaveCondition());
    // Not erased, the flash keeps the mark the checksum then covers.
    sim.setTargetBytes(0, vextest::SimMemory::Flash, 0, QByteArray(kFlashSize, char(0xFF)));
    const std::optional<QByteArray> checksum = vextest::python(
        QStringLiteral("import zlib\n"
                       "data = bytearray(b'\\xff' * %1)\n"
                       "data[%2] = 0\n"
                       "data[%3:%3 + 4] = (4096).to_bytes(4, 'big')\n"
                       "print(zlib.crc32(bytes(data)))\n")
            .arg(kFlashSize)
            .arg(kMarkAddress)
            .arg(kSerialAddress));
    if (!checksum)
        GTEST_SKIP() << "python3 is not installed";
    S("heFlashValidate").Number = qint64(checksum->toULongLong());
    TScriptGenerator generator(*builder, host);
    QString warning;
    ASSERT_TRUE(generator.BuildScript(warning)) << host.Messages.join('\n').toStdString();
    const RunResult result = runCycle(generator.ScriptFile());
    ASSERT_EQ(result.exitCode, 0) << text(result) << "\n" << lines(generator.ScriptFile());
    EXPECT_EQ(flash(kMarkAddress, 1), QByteArray(1, '\0')) << "not erased";
    EXPECT_EQ(flash(kSerialAddress, 4), dword(4096));
}

INSTANTIATE_TEST_SUITE_P(Engines, GeneratedScript,
                         ::testing::Values(vextest::DatabaseEngine::SQLite, vextest::DatabaseEngine::PostgreSQL));

} // namespace
} // namespace consoletest

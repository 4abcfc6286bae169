// The production line end to end, as a user sets it up: an ATmega328P blink
// built by avr-gcc, its project compiled by Vexconsole, put into a
// collection and uploaded into the simulated programmer, then cycles of a
// script the script builder generated that program the stored project and
// write serial numbers from the repository into the board's flash and
// EEPROM. After each cycle the board holds avr-objcopy's image, the
// project's fuses and the record's serial number in flash, and its EEPROM
// serial at an odd address inside a page and nothing else; failed boards (taken out, a byte changed during
// the run, a line that died) are FAIL and take no number; no two PASS
// boards share one.
#include "ConsoleProgramFixture.h"
#include "../Common/scriptbuilder/ScriptTaskSectionsFixture.h"

#include "Common/UtilsVCL.h"
#include "Common/datamap/DataFrame.h"
#include "Common/files/PRJReader.h"
#include "Common/files/ZNCReader.h"
#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptGenerator.h"
#include "dbexplorer/EngineTool.h"
#include "sim/SimDemo.h"
#include "support/ElfSamples.h"
#include "support/ExternalTools.h"
#include "support/ProductionTestDatabase.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QtEndian>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace consoletest {
namespace {

using vextest::SimMemory;

constexpr int kFlashSize = 0x8000;
constexpr int kSerialAddress = 0x7F00;
constexpr int kEepromSize = 0x400;
constexpr int kEepromSerialAddress = 0x0011; // inside the part's 4-byte EEPROM pages
constexpr quint32 kFirstSerial = 5000;
constexpr quint32 kFirstEepromSerial = 9000; // a serial of its own, from INC2
constexpr quint8 kProgrammingFlash = 23;
constexpr quint8 kProgrammingEeprom = 24;
const QString kRepositoryKey = QStringLiteral("Software\\Vextron\\Incremental");

const char kBlink[] = "#define F_CPU 16000000UL\n"
                      "#include <avr/io.h>\n"
                      "#include <util/delay.h>\n"
                      "int main(void) {\n"
                      "    DDRB |= _BV(DDB5);\n"
                      "    for (;;) { PORTB ^= _BV(PORTB5); _delay_ms(500); }\n"
                      "}\n";

// The project source as the editor saves one: the blink's flash file, the
// part's signature checked, the post-erase fuses programmed.
const char kSource[] = "[Project Header]\r\n"
                       "Unique Id=BLINK\r\n"
                       "File Name=Blink\r\n"
                       "Project Type=Standalone - Keypad Control\r\n"
                       "[History]\r\n"
                       "Vextools Version=2.0.0.0\r\n"
                       "[Target]\r\n"
                       "Device Name=ATmega328P\r\n"
                       "[Config Structure]\r\n"
                       "SPI Version=1\r\n"
                       "[Signature1]\r\n"
                       "Enabled=1\r\n"
                       "Value=0x1E950F\r\n"
                       "[Post Erase Fuse Bytes]\r\n"
                       "Enabled=1\r\n"
                       "Prog Options=1\r\n"
                       "[Flash]\r\n"
                       "Radio=1\r\n"
                       "Relative Path=blink.hex\r\n";

struct Cycle {
    const char *what;
    // Done to the board once the programmer has programmed its flash.
    std::function<void(vextest::SimProgrammer &)> fault;
};

class ProductionLine : public ConsoleProgram, public ::testing::WithParamInterface<vextest::DatabaseEngine> {
protected:
    void SetUp() override
    {
        ConsoleProgram::SetUp();
        if (!vextest::hasTool(QStringLiteral("avr-gcc")) || !vextest::hasTool(QStringLiteral("avr-objcopy")))
            GTEST_SKIP() << "the AVR toolchain is not installed (make deps)";
        db.emplace(GetParam());
        SKIP_WITHOUT_DATABASE((*db));
        ASSERT_TRUE(settings().WriteString("General", "Timeout", "300"));
        ASSERT_TRUE(settings().WriteString("DB", "Connection", db->connectionString()));
        platform::TRegIniFile repository(kRepositoryKey);
        ASSERT_TRUE(repository.WriteInteger("Incrementals", "Count", 2));
        for (const auto &[slot, first] : {std::pair{"INC1", kFirstSerial}, std::pair{"INC2", kFirstEepromSerial}}) {
            ASSERT_TRUE(repository.WriteString(slot, "Current Value", QString::number(first)));
            ASSERT_TRUE(repository.WriteString(slot, "Increment", "1"));
            ASSERT_TRUE(repository.WriteString(slot, "Max", "100000"));
            ASSERT_TRUE(repository.WriteString(slot, "Format", "%d"));
        }
    }

    QString file(const QString &name) const { return workDir.filePath(name); }

    // The blink, its flash file for the project and avr-objcopy's image of it.
    void buildFirmware()
    {
        const QString elf = vextest::makeAvrExecutable(workDir.path(), QStringLiteral("blink.elf"), kBlink);
        ASSERT_FALSE(elf.isEmpty()) << "avr-gcc failed";
        for (const QString &format : {QStringLiteral("ihex"), QStringLiteral("binary")})
            ASSERT_TRUE(vextest::runTool(QStringLiteral("avr-objcopy"),
                                         {QStringLiteral("-j"), QStringLiteral(".text"), QStringLiteral("-j"),
                                          QStringLiteral(".data"), QStringLiteral("-O"), format, elf,
                                          file(format == QLatin1String("ihex") ? QStringLiteral("blink.hex")
                                                                                : QStringLiteral("blink.bin"))}));
        image = vextest::readAll(file(QStringLiteral("blink.bin")));
        ASSERT_FALSE(image.isEmpty());
    }

    // Compiled by Vexconsole, put into Line1.ZNC and uploaded into the programmer.
    void compileAndUpload()
    {
        vextest::writeFile(file(QStringLiteral("Blink.ZENO")), kSource);
        const RunResult compiled = run({file(QStringLiteral("Blink.PRJ")), QStringLiteral("/COMPILE"), QStringLiteral("/NODB")});
        ASSERT_EQ(compiled.exitCode, 0) << compiled.lines.join('\n').toStdString();
        TZNCReader collection;
        auto *reader = new TPRJReader(&collection);
        ASSERT_TRUE(reader->LoadFromFile(file(QStringLiteral("Blink.PRJ")), true, false));
        fuses = *reader->GetFuseImage();
        ASSERT_GE(collection.AddProjectToList(reader, -1, file(QStringLiteral("Blink.PRJ"))), 0);
        ASSERT_TRUE(collection.SaveToFile(file(QStringLiteral("Line1.ZNC"))));

        const QByteArray version = vextest::SimProgrammer::versionOfModel(qFromLittleEndian(reader->GetHeader()->Programmer));
        if (!version.isEmpty())
            sim.setVersion(0, version);
        // Long enough a run that a board can be changed while it goes on.
        sim.setStoredProjectRun(0, vextest::simRunOfLength(8));
        sim.setTargetPart(0, 0x1E950F);
        startSim();
        const RunResult uploaded = run({QStringLiteral("/UPLOAD=") + file(QStringLiteral("Line1.ZNC"))});
        ASSERT_EQ(uploaded.exitCode, 0) << uploaded.lines.join('\n').toStdString();
    }

    // The builder project of the line: the stored project by name, then a
    // serial number from INC1 into the flash and the record's Barcode1, one
    // from INC2 into the EEPROM.
    QString generateScript()
    {
        generatortest::GeneratorHost host;
        host.Folder = workDir.path();
        host.Library = generatortest::testLibrary();
        vextest::writeFile(file(QStringLiteral("Line.VSW")), "[Base Project]\r\nRelative Name=Blink.ZENO\r\n"
                                                             "[Project Collection]\r\nRelative Name=Line1.ZNC\r\n");
        TScriptBuilder builder(host);
        builder.Open(file(QStringLiteral("Line.VSW")));
        const auto S = [&builder](TBuilderControl name) -> TSettingEntry & { return builder.S(name); };
        S(sbctl::edUniqueId).Text = QStringLiteral("BLINK");
        S(sbctl::chValidateDB).Checked = false;
        S(sbctl::coConnectMethod).SelectCode(0);
        sectiontest::tickEntries(builder, {sbctl::tsAutoProg, sbctl::chAutoProg1, sbctl::radProgByName1,
                                           sbctl::radFixedProject, sbctl::tsFlashWrite, sbctl::tsEEPROMWrite});
        S(sbctl::chLogDiagnostics1).Checked = false;
        S(sbctl::edAutoProgProj1).Text = QStringLiteral("BLINK");
        S(sbctl::edAutoProgDesc1).Text = QStringLiteral("Main");
        TDataFrame &writes = *builder.DataFrame(QStringLiteral("dfFlashWrite"));
        writes.Enabled = true;
        TDataRow serial;
        serial.Columns = QStringList{"Serial", QStringLiteral("0x%1").arg(kSerialAddress, 6, 16, QLatin1Char('0')),
                                     "DWORD", "4", "Incremental", "INC1", "ProgStatus.Barcode1", "", "Serial failed",
                                     "", ""};
        writes.Rows = {serial};
        TDataFrame &eepromWrites = *builder.DataFrame(QStringLiteral("dfEepromWrite"));
        eepromWrites.Enabled = true;
        TDataRow eepromSerial = serial;
        eepromSerial.Columns[1] = QStringLiteral("0x%1").arg(kEepromSerialAddress, 6, 16, QLatin1Char('0'));
        eepromSerial.Columns[5] = QStringLiteral("INC2");
        eepromSerial.Columns[6].clear();
        eepromWrites.Rows = {eepromSerial};
        TScriptGenerator generator(builder, host);
        QString warning;
        EXPECT_TRUE(generator.BuildScript(warning)) << host.LastMessage().toStdString();
        return generator.ScriptFile();
    }

    // One board through the line: seated, the fault done to it at its state,
    // taken out once the cycle waits for that.
    RunResult runCycle(const QString &script, const Cycle &cycle)
    {
        sim.setSilentAfter(0, -1);
        sim.setTargetConnected(0, true);
        const int waitsBefore = sim.framesReceived(0, GO_WAIT_DISCONNECT);
        QProcess process;
        start(process, {QStringLiteral("/SCRIPT=") + script});
        process.closeWriteChannel();
        const QDeadlineTimer deadline(60000);
        bool faulted = !cycle.fault;
        while (!process.waitForFinished(5) && !deadline.hasExpired()) {
            const quint8 state = quint8(sim.status(0)[2]);
            if (!faulted && (state == kProgrammingFlash || state == kProgrammingEeprom)) {
                cycle.fault(sim);
                faulted = true;
            }
            if (sim.framesReceived(0, GO_WAIT_DISCONNECT) > waitsBefore)
                sim.setTargetConnected(0, false);
        }
        EXPECT_TRUE(faulted) << cycle.what << ": the run was never seen programming";
        return finish(process);
    }

    // The flash a passed board holds: the image, the serial number high byte first.
    QByteArray expectedFlash(quint32 serial) const
    {
        QByteArray flash = image + QByteArray(kFlashSize - int(image.size()), char(0xFF));
        for (int i = 0; i < 4; ++i)
            flash[kSerialAddress + i] = char(serial >> (8 * (3 - i)));
        return flash;
    }

    // The EEPROM a passed board holds: erased, the serial number high byte first.
    static QByteArray expectedEeprom(quint32 serial)
    {
        QByteArray eeprom(kEepromSize, char(0xFF));
        for (int i = 0; i < 4; ++i)
            eeprom[kEepromSerialAddress + i] = char(serial >> (8 * (3 - i)));
        return eeprom;
    }

    QStringList records() const
    {
        return vextest::engineCsv(*db, QStringLiteral("SELECT Status, Barcode1 FROM ProgStatus ORDER BY ID"));
    }

    std::optional<vextest::ProductionTestDatabase> db;
    QByteArray image;
    NEW_FUSE_IMAGE fuses{};
};

TEST_P(ProductionLine, EachBoardHoldsTheImageTheFusesAndItsOwnSerialNumber)
{
    buildFirmware();
    compileAndUpload();
    const QString script = generateScript();
    ASSERT_FALSE(script.isEmpty());

    QList<QByteArray> fuseRecords;
    for (const auto &record : fuses.PostEraseFuseBytes)
        if (std::any_of(std::begin(record), std::end(record), [](quint8 b) { return b != 0; }))
            fuseRecords << QByteArray(reinterpret_cast<const char *>(record), 10);
    ASSERT_FALSE(fuseRecords.isEmpty()) << "the project programs no fuses";

    const Cycle cycles[] = {
        {"a board", {}},
        {"a board taken out while it is programmed",
         [](vextest::SimProgrammer &s) { s.setTargetConnected(0, false); }},
        {"a board", {}},
        {"a board whose byte changes after programming",
         [this](vextest::SimProgrammer &s) { s.setTargetBytes(0, SimMemory::Flash, 2, QByteArray(1, char(~image[2]))); }},
        {"a board", {}},
        {"a line that falls silent during the run", [](vextest::SimProgrammer &s) { s.setSilentAfter(0, 0); }},
        {"a board", {}},
    };
    quint32 nextSerial = kFirstSerial;
    std::set<QString> serials;
    for (const Cycle &cycle : cycles) {
        const int recordsBefore = int(records().size());
        const RunResult result = runCycle(script, cycle);
        const std::string output = cycle.what + std::string(":\n") + result.lines.join('\n').toStdString();
        const QStringList rows = records();
        ASSERT_EQ(rows.size(), recordsBefore + 1) << output;
        const QStringList record = rows.last().split(u'|');
        if (cycle.fault) {
            EXPECT_NE(result.exitCode, 0) << output;
            EXPECT_EQ(record.value(0), QStringLiteral("FAIL")) << output;
            EXPECT_TRUE(record.value(1).isEmpty()) << output;
            continue;
        }
        ASSERT_EQ(result.exitCode, 0) << output;
        EXPECT_TRUE(record.value(0).startsWith(QLatin1String("PASS"))) << output;
        EXPECT_EQ(record.value(1), QString::number(nextSerial)) << output;
        EXPECT_TRUE(serials.insert(record.value(1)).second) << "serial " << record.value(1).toStdString() << " twice";
        const vextest::SimTarget board = sim.target(0);
        ASSERT_EQ(board.size(SimMemory::Flash), kFlashSize);
        EXPECT_EQ(board.bytes(SimMemory::Flash, 0, kFlashSize), expectedFlash(nextSerial)) << output;
        ASSERT_EQ(board.size(SimMemory::Second), kEepromSize);
        EXPECT_EQ(board.bytes(SimMemory::Second, 0, kEepromSize).toHex(' '),
                  expectedEeprom(kFirstEepromSerial + (nextSerial - kFirstSerial)).toHex(' ')) << output;
        for (const QByteArray &fuse : fuseRecords)
            EXPECT_EQ(board.storedValue(fuse), fuse.mid(3, 1)) << output;
        ++nextSerial;
    }
    EXPECT_EQ(platform::TRegIniFile(kRepositoryKey).ReadString("INC1", "Current Value", QString()),
              QString::number(nextSerial));
}

// A script written by hand, without alignment lines: a write lands at its
// own address in the part the stored project's device sizes (the console
// learns the programmer's units from it), also a byte inside an EEPROM
// page, and one past that part's end is refused and fails the cycle.
TEST_P(ProductionLine, AScriptWriteLandsAtItsAddressAndOnePastThePartsEndFails)
{
    buildFirmware();
    compileAndUpload();
    const struct {
        QString line;
        SimMemory memory;
        int address;
        QByteArray bytes; // empty: the cycle fails
    } writes[] = {
        {QStringLiteral("NIMBFlashWrite 0x000123 4 DWORD NoVerify 0x11223344|Mark||||"), SimMemory::Flash, 0x123,
         QByteArray::fromHex("11223344")},
        {QStringLiteral("NIMBFlashWrite 0x%1 4 DWORD NoVerify 0x11223344|Mark||||").arg(kFlashSize, 6, 16, QLatin1Char('0')),
         SimMemory::Flash, kFlashSize, {}},
        {QStringLiteral("NIMBEEPROMWRITE 0x10 2 WORD 0x1234"), SimMemory::Second, 0x10, QByteArray::fromHex("3412")},
        {QStringLiteral("NIMBEEPROMWRITE 0xC2 1 BYTE 0xA5"), SimMemory::Second, 0xC2, QByteArray::fromHex("a5")},
        {QStringLiteral("NIMBEEPROMWRITE 1023 1 BYTE 0x5A"), SimMemory::Second, 1023, QByteArray::fromHex("5a")},
        {QStringLiteral("NIMBEEPROMWRITE 1024 1 BYTE 0x5A"), SimMemory::Second, 1024, {}},
    };
    for (const auto &w : writes) {
        SCOPED_TRACE(w.line.toStdString());
        QStringList lines{QStringLiteral(";VSFHeader|Write|1.0|29/12/2026 12:00:00|Line"),
                          QStringLiteral("SetBaseProject #Line1.ZNC#BLINK"), QStringLiteral("PutInNIMBMode"), w.line};
        SetCRC(lines);
        EncodeDecode(lines);
        const QString script = file(QStringLiteral("write.vsf"));
        vextest::writeFile(script, ScriptText(lines).toLatin1());
        const int size = w.memory == SimMemory::Flash ? kFlashSize : kEepromSize;
        sim.setTargetBytes(0, w.memory, 0, QByteArray(size, char(0xFF)));
        sim.setTargetConnected(0, true);
        const RunResult result = runUntilBoardLeaves({QStringLiteral("/SCRIPT=") + script, QStringLiteral("/NODB")});
        const std::string output = result.lines.join('\n').toStdString();
        if (w.bytes.isEmpty()) {
            EXPECT_NE(result.exitCode, 0) << output;
            continue;
        }
        ASSERT_EQ(result.exitCode, 0) << output;
        QByteArray expected(size, char(0xFF));
        expected.replace(w.address, w.bytes.size(), w.bytes);
        EXPECT_EQ(sim.targetBytes(0, w.memory, 0, size).toHex(' '), expected.toHex(' ')) << output;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ProductionLine,
                         ::testing::Values(vextest::DatabaseEngine::SQLite, vextest::DatabaseEngine::PostgreSQL),
                         vextest::engineName);

} // namespace
} // namespace consoletest

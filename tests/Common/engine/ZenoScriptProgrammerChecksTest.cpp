// The commands that check a programmer before programming, over a pty
// against the simulated programmer: supply readings into the record,
// identity and version conditions, calibration tables and their dump, the COM
// port, diagnostics and the serial pass-through.
#include "ZenoScriptTestSupport.h"

#include "platform/Clock.h"
#include "platform/Notifier.h"

#include <QLocale>
#include <QProcess>

namespace {

using enginetest::EngineCommandsOnSim;
using vextest::DatabaseEngine;
using vextest::SimCalibration;
using vextest::SimCalibrationTable;
using vextest::SimSupply;

std::string text(const QString &s)
{
    return s.toStdString();
}

// ---------------------------------------------------------------------------
// Supply readings, stored in the record on both database engines

class MeasureTest : public enginetest::EngineRecordOnEngine {
protected:
    void SetUp() override
    {
        EngineRecordOnEngine::SetUp();
        engine.ConsoleRun = true;
        engine.OnConsoleWrite = [this](const QString &line, int, bool, bool) { console << line; };
    }

    // The stored reading as the database's own tool reads it back.
    QString storedVoltage()
    {
        const QString sql = QStringLiteral("SELECT Target_Voltage FROM ProgInfo WHERE Id = %1").arg(id);
        if (database.engine() == DatabaseEngine::PostgreSQL) {
            QSqlQuery query = dm.ado.Execute(sql);
            return query.next() ? query.value(0).toString() : QStringLiteral("<no row>");
        }
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), database.file(), sql});
        EXPECT_TRUE(sqlite.waitForFinished(30000));
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
    }

    QStringList console;
};

TEST_P(MeasureTest, TargetVoltageIsJudgedAndStoredWithAPoint)
{
    // A comma locale must not reach the record.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    sim.setVersion(0, "402m"); // 9.766 mV a count
    sim.setTargetSupply(0, SimSupply{3.35});
    EXPECT_TRUE(run(QStringLiteral("MEASUREVOLTAGE 2 3.3 100 @ProgInfo.Target_Voltage"))) << text(message);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Target Voltage:\t3.35"))) << text(message);
    const double stored = storedVoltage().toDouble();
    EXPECT_NEAR(stored, 3.35, 0.01) << text(storedVoltage());
    EXPECT_TRUE(storedVoltage().contains(u'.'));

    sim.setTargetSupply(0, SimSupply{3.45});
    console.clear();
    EXPECT_FALSE(run(QStringLiteral("MEASUREVOLTAGE 2 3.3 100 @ProgInfo.Target_Voltage")));
    EXPECT_TRUE(message.contains(QStringLiteral("\nTarget Voltage read out of range, too high.")));
    EXPECT_TRUE(message.endsWith(QStringLiteral("\nExpected Range 3.200V - 3.400V"))) << text(message);
    EXPECT_EQ(console.last(), QStringLiteral("Expected Range 3.200V - 3.400V"));
    EXPECT_NEAR(storedVoltage().toDouble(), 3.45, 0.01);
    QLocale::setDefault(QLocale::c());
}

TEST_P(MeasureTest, ChannelListAndCurrentRange)
{
    sim.setVersion(0, "516n"); // Tindle family: the external inputs read three times over
    sim.setTargetSupply(0, SimSupply{3.3, 12.0, 5.0, 21.32}); // 40 counts
    ASSERT_TRUE(run(QStringLiteral("MEASUREVOLTAGE 2,3,4 3.3 10"))) << text(message);
    EXPECT_TRUE(message.startsWith(QStringLiteral("External Vcc Output Voltage:\t5.0"))) << text(message);
    EXPECT_EQ(sent(READ_A2D_VALUE).size(), 3);
    EXPECT_EQ(console.filter(QStringLiteral("External Vcc Input Voltage:\t12.0")).size(), 1) << text(console.join(u'|'));

    ASSERT_TRUE(run(QStringLiteral("MEASURECURRENT 20 5"))) << text(message);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Target Current:\t21.3 mA"))) << text(message);
    sim.setTargetSupply(0, SimSupply{3.3, 0, 0, 26.0});
    console.clear();
    EXPECT_FALSE(run(QStringLiteral("MEASURECURRENT 20 5")));
    EXPECT_TRUE(message.contains(QStringLiteral("too high.\nExpected Range 15.00mA - 25.00mA"))) << text(message);
    EXPECT_EQ(console.last(), QStringLiteral("Expected Range 15.00mA - 25.00mA"));
    console.clear();
    EXPECT_TRUE(run(QStringLiteral("MEASURECURRENT")));
    EXPECT_TRUE(console.filter(QStringLiteral("Target Current")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, MeasureTest, ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL),
                         vextest::engineName);

TEST_F(EngineCommandsOnSim, MeasurementFailuresAndNoRecord)
{
    // Without a record the reference is left alone.
    kelvo.SetId(-1);
    EXPECT_TRUE(run(QStringLiteral("MEASUREVOLTAGE @ProgInfo.Target_Voltage"))) << text(message);
    sim.setHandler(0, READ_A2D_VALUE, [](const vextest::SimRequest &) { return std::nullopt; });
    EXPECT_FALSE(run(QStringLiteral("MEASUREVOLTAGE")));
    EXPECT_EQ(message, QStringLiteral("Error - Failed to read voltage"));
    EXPECT_FALSE(run(QStringLiteral("MEASURECURRENT 20 5")));
    EXPECT_EQ(message, QStringLiteral("Error - failed to read target current"));
    sim.setSilentAfter(0, 0);
    EXPECT_FALSE(run(QStringLiteral("MEASUREVOLTAGE")));
    EXPECT_EQ(message, QStringLiteral("ERROR - Failed to get version number"));
}

// ---------------------------------------------------------------------------
// Identity and versions

struct VersionCase {
    const char *line;
    bool passes;
    const char *message;
};

TEST_F(EngineCommandsOnSim, FirmwareVersionConditions)
{
    sim.setVersion(0, "504n");
    const VersionCase cases[] = {
        {"GETPROGRAMMERFIRMWAREVERSION", true, "Retrieved Firmware Version Number Successfully"},
        {"GETPROGRAMMERFIRMWAREVERSION >=5.04", true, "Retrieved Firmware Version Number Successfully"},
        {"GETPROGRAMMERFIRMWAREVERSION =5.04", true, "Retrieved Firmware Version Number Successfully"},
        {"GETPROGRAMMERFIRMWAREVERSION <6", true, "Retrieved Firmware Version Number Successfully"},
        {"GETPROGRAMMERFIRMWAREVERSION >5.04", false,
         "Programmer Firmware Version Check Failure, expected version > 5.04, but found version 5.04"},
        {"GETPROGRAMMERFIRMWAREVERSION <=5.03", false,
         "Programmer Firmware Version Check Failure, expected version <= 5.03, but found version 5.04"},
        {"GETPROGRAMMERFIRMWAREVERSION =5.1", false,
         "Programmer Firmware Version Check Failure, expected version 5.10, but found version 5.04"},
        {"GETPROGRAMMERFIRMWAREVERSION 5.04", false,
         "Programmer Firmware Version Check Failure, the condition '5.04' has no comparison (=, >=, >, <= or <)"},
        {"GETPROGRAMMERFIRMWAREVERSION 5", false,
         "Programmer Firmware Version Check Failure, the condition '5' has no comparison (=, >=, >, <= or <)"},
        // An operator without its number is no check against version 0.
        {"GETPROGRAMMERFIRMWAREVERSION =", false,
         "Programmer Firmware Version Check Failure, the condition '=' names no version number"},
        {"GETPROGRAMMERFIRMWAREVERSION >", false,
         "Programmer Firmware Version Check Failure, the condition '>' names no version number"},
        {"GETPROGRAMMERFIRMWAREVERSION <=X", false,
         "Programmer Firmware Version Check Failure, the condition '<=X' names no version number"},
    };
    for (const VersionCase &c : cases) {
        EXPECT_EQ(run(QString::fromLatin1(c.line)), c.passes) << c.line;
        EXPECT_EQ(message, QString::fromLatin1(c.message)) << c.line;
    }
    sim.setSilentAfter(0, 0);
    EXPECT_FALSE(run(QStringLiteral("GETPROGRAMMERFIRMWAREVERSION >=5")));
    EXPECT_EQ(message, QStringLiteral("Failed to get Firmware Version"));
}

TEST_F(EngineCommandsOnSim, BootloaderDigitsAndSerialNumber)
{
    struct BootCase {
        char digits[3];
        const char *condition;
        bool passes;
        const char *found;
    };
    const BootCase cases[] = {
        {{'2', '0', '5'}, "=2.05", true, ""},
        {{'2', '1', ' '}, "=2.1", true, ""},
        {{'2', '1', ' '}, ">2.1", false, "expected version > 2.10, but found version 2.10"},
        {{char(0xFF), '0', '5'}, "=1.04", true, ""},
        {{'\0', '0', '5'}, ">=1.04", true, ""},
        {{'1', '0', '6'}, "<1.06", false, "expected version < 1.06, but found version 1.06"},
    };
    for (const BootCase &c : cases) {
        vextest::SimInfoBlock block;
        std::copy(std::begin(c.digits), std::end(c.digits), block.bootloader);
        sim.setInfoBlock(0, block);
        const QString line = QStringLiteral("BOOTLOADERVERSIONCHECK ") + QLatin1String(c.condition);
        EXPECT_EQ(run(line), c.passes) << c.condition;
        if (!c.passes) {
            EXPECT_TRUE(message.endsWith(QLatin1String(c.found))) << text(message);
        }
    }

    vextest::SimInfoBlock block;
    block.serial = 0xFFFFFFFF; // erased
    sim.setInfoBlock(0, block);
    EXPECT_FALSE(run(QStringLiteral("GETPROGRAMMERSERIALNUMBER")));
    EXPECT_EQ(message, QStringLiteral("Failed to get Serial Number"));
    block.serial = 4711;
    sim.setInfoBlock(0, block);
    EXPECT_TRUE(run(QStringLiteral("GETPROGRAMMERSERIALNUMBER")));
    EXPECT_EQ(message, QStringLiteral("Retrieved Serial Number Successfully"));
    EXPECT_EQ(kelvo.SerialNo, 4711);

    sim.setSilentAfter(0, 0);
    EXPECT_FALSE(run(QStringLiteral("BOOTLOADERVERSIONCHECK >=1.04")));
    EXPECT_EQ(message, QStringLiteral("Error failed to read Bootloader Version from programmer"));
}

// ---------------------------------------------------------------------------
// Supply calibration tables

TEST_F(EngineCommandsOnSim, CalibrationTablesAreJudgedInOrder)
{
    struct CalibrationCase {
        SimCalibrationTable table;
        SimCalibration kind;
        const char *message;
    };
    const CalibrationCase cases[] = {
        {SimCalibrationTable::Tvcc, SimCalibration::Valid, "TVCC Calibration data PASS"},
        {SimCalibrationTable::Tvcc, SimCalibration::Erased,
         "Invalid TVCC Calibration data, 0xFF found, probbaly never calibrated"},
        {SimCalibrationTable::Tvcc, SimCalibration::Rising, "Invalid TVCC Calibration data - value greater than previous"},
        {SimCalibrationTable::Tvcc, SimCalibration::BadSum, "Invalid TVCC Calibration data - invalid CRC"},
        {SimCalibrationTable::Tvpp, SimCalibration::Valid, "TVPP Calibration data PASS"},
        {SimCalibrationTable::Tvpp, SimCalibration::Rising, "Invalid TVPP Calibration data - value greater than previous"},
        {SimCalibrationTable::Tvpp, SimCalibration::BadSum, "Invalid TVPP Calibration data - invalid CRC"},
    };
    for (const CalibrationCase &c : cases) {
        sim.setCalibration(0, c.table, c.kind);
        const bool tvcc = c.table == SimCalibrationTable::Tvcc;
        EXPECT_EQ(run(tvcc ? QStringLiteral("TVCCPOWERSUPPLYCALIBRATIONCHECK")
                           : QStringLiteral("TVPPPOWERSUPPLYCALIBRATIONCHECK")),
                  c.kind == SimCalibration::Valid)
            << c.message;
        EXPECT_EQ(message, QLatin1String(c.message));
    }
    const QList<vextest::SimRequest> reads = sent(EEPROM_READ);
    ASSERT_FALSE(reads.isEmpty());
    EXPECT_EQ(reads.first().data, QByteArray::fromHex("001066"));
    EXPECT_EQ(reads.last().data, QByteArray::fromHex("06008E"));

    // An entry of exactly 1023, and the first twelve words not all equal.
    QByteArray table = sim.setCalibration(0, SimCalibrationTable::Tvcc, SimCalibration::Valid);
    table[10] = char(0xFF), table[11] = char(0x03);
    sim.setEeprom(0, 0x10, table);
    EXPECT_FALSE(run(QStringLiteral("TVCCPOWERSUPPLYCALIBRATIONCHECK")));
    EXPECT_EQ(message, QStringLiteral("Invalid TVCC Calibration data, found value > 1023"));
    table[10] = char(0xE7), table[11] = char(0x03); // 999
    sim.setEeprom(0, 0x10, table);
    EXPECT_FALSE(run(QStringLiteral("TVCCPOWERSUPPLYCALIBRATIONCHECK")));
    EXPECT_EQ(message, QStringLiteral("Invalid TVCC Calibration data - mismatch first 12 bytes"));
}

TEST_F(EngineCommandsOnSim, CalibrationDumpIsTheEepromBytesWithAnIndependentSum)
{
    const QString dump = scriptFolder() + QStringLiteral("/Tvpp Dump.bin");
    QFile::remove(dump);
    sim.setCalibration(0, SimCalibrationTable::Tvpp, SimCalibration::Valid);
    ASSERT_TRUE(run(QStringLiteral("TVPPPOWERSUPPLYCALIBRATIONCHECK #Tvpp Dump.bin#"))) << text(message);

    const QString eeprom = scriptFolder() + QStringLiteral("/eeprom.bin");
    vextest::writeFile(eeprom, sim.eeprom(0, 0x600, 142));
    QProcess cmp;
    cmp.start(QStringLiteral("cmp"), {dump, eeprom});
    ASSERT_TRUE(cmp.waitForFinished(30000));
    EXPECT_EQ(cmp.exitCode(), 0) << cmp.readAllStandardOutput().toStdString();

    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import struct,sys; w=struct.unpack('<71H', open(sys.argv[1],'rb').read()); "
                                 "print(sum(w[:70]) % 65536 == w[70])"),
                  dump});
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.readAllStandardOutput().trimmed(), QByteArray("True"));

    // Written even when the data then fail; a dump that cannot be written fails the line.
    sim.setCalibration(0, SimCalibrationTable::Tvpp, SimCalibration::Erased);
    EXPECT_FALSE(run(QStringLiteral("TVPPPOWERSUPPLYCALIBRATIONCHECK #Tvpp Dump.bin#")));
    EXPECT_EQ(vextest::readAll(dump), QByteArray(142, char(0xFF)));
    EXPECT_FALSE(run(QStringLiteral("TVCCPOWERSUPPLYCALIBRATIONCHECK #/no/such/folder/dump.bin#")));
    EXPECT_TRUE(message.contains(QStringLiteral("\"/no/such/folder/dump.bin\""))) << text(message);
}

// ---------------------------------------------------------------------------
// COM port

class ComPortCommandTest : public EngineCommandsOnSim {
public:
    static constexpr int kLateCom = 41;

protected:
    platform::TestClock clock{1'000'000};
    platform::ScopedClock clockScope{clock};
};

TEST_F(ComPortCommandTest, PortMappedTwoTicksLateOpens)
{
    enginetest::mapComPort(kLateCom, QStringLiteral("/nonexistent/tty"));
    // The test clock runs no reply time-out, so the line stops at the port.
    load({QStringLiteral("SETCOMPORT 41 2000")});
    engine.ProcessScriptFile(0);
    EXPECT_EQ(engine.ChannelLines(0).at(0), QStringLiteral("SetComPort 41 2000 %1").arg(clock.nowMs() + 2000 - 0));
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Waiting for COM41 to be connected in 2 s"));
    clock.advance(600);
    engine.ProcessScriptFile(0);
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Waiting for COM41 to be connected in 1 s"));
    enginetest::mapComPort(kLateCom, sim.portPath());
    clock.advance(600);
    engine.ProcessScriptFile(0);
    EXPECT_TRUE(finished());
    EXPECT_FALSE(kelvo.FailDisconnected) << text(kelvo.GetCurrentErrorMessage());
    EXPECT_EQ(engine.Coms().ComNumber(), kLateCom);
    EXPECT_TRUE(engine.Coms().Open());
    EXPECT_TRUE(engine.ComPortReady);
}

TEST_F(ComPortCommandTest, PortThatNeverComesFailsAtItsTimeout)
{
    enginetest::mapComPort(kLateCom, QStringLiteral("/nonexistent/tty"));
    ASSERT_TRUE(run(QStringLiteral("SETCOMPORT 41"))) << text(message);
    EXPECT_TRUE(stay);
    const QString armed = QStringLiteral("SETCOMPORT 41 10000 %1").arg(clock.nowMs() + 10000);
    clock.advance(10000);
    EXPECT_TRUE(run(armed)); // at the deadline: not passed yet
    clock.advance(1);
    EXPECT_FALSE(run(armed));
    EXPECT_EQ(message, QStringLiteral("ERROR - Timeout waiting for COM41"));
    EXPECT_FALSE(run(QStringLiteral("SETCOMPORT")));
    EXPECT_EQ(message, QStringLiteral("Error - No COM Port specified."));
    EXPECT_FALSE(engine.ComPortReady);
}

class ComPortRecordTest : public enginetest::EngineRecordOnSim {
protected:
    platform::TestClock clock{1'000'000};
    platform::ScopedClock clockScope{clock};
};

TEST_F(ComPortRecordTest, PortThatNeverComesFailsTheCycleWithTheTimeOutText)
{
    if (!useDatabase())
        GTEST_SKIP() << database.file.skipReason().toStdString();
    enginetest::mapComPort(ComPortCommandTest::kLateCom, QStringLiteral("/nonexistent/tty"));
    load({QStringLiteral("SETCOMPORT 41 1000")});
    engine.ProcessScriptFile(0);
    clock.advance(1001);
    engine.ProcessScriptFile(0);
    const QString expected = QStringLiteral("ERROR - Timeout waiting for COM41");
    EXPECT_TRUE(kelvo.GetCurrentErrorMessage().startsWith(expected)) << text(kelvo.GetCurrentErrorMessage());
    EXPECT_EQ(database.field(id, QStringLiteral("Status")).toString(), QStringLiteral("FAIL"));
    const QString stored = database.field(id, QStringLiteral("Error_Message")).toString();
    EXPECT_TRUE(stored.startsWith(expected)) << text(stored);
    EXPECT_EQ(database.field(id, QStringLiteral("System_Error")).toInt(), 4097) << "the failed command, not -1";
}

TEST_F(EngineCommandsOnSim, UsbDriverCheck)
{
    engine.SerialPorts = [this] {
        return QList<SerialPortEntity>{{sim.portPath(), QStringLiteral("Vextron USB programmer"),
                                        QStringLiteral("USB\\VID_10C4&PID_84D7\\0001")}};
    };
    EXPECT_TRUE(run(QStringLiteral("CHECKCOMPORTISVEXTRONUSBDRIVER %1").arg(kCom))) << text(message);
    EXPECT_EQ(message, QStringLiteral("COM port is using the Vextron USB driver - Vextron USB programmer"
                                      "(USB\\VID_10C4&PID_84D7\\0001)"));
    engine.SerialPorts = SerialPortEntities; // the pty is no USB device
    EXPECT_FALSE(run(QStringLiteral("CHECKCOMPORTISVEXTRONUSBDRIVER %1").arg(kCom)));
    EXPECT_TRUE(message.startsWith(QStringLiteral("COM port is not using the Vextron USB driver.\n"))) << text(message);
    EXPECT_FALSE(run(QStringLiteral("CHECKCOMPORTISVEXTRONUSBDRIVER 97")));
    EXPECT_EQ(message, QStringLiteral("COM port is not using the Vextron USB driver.\nInvalid COM port"));
    EXPECT_FALSE(run(QStringLiteral("CHECKCOMPORTISVEXTRONUSBDRIVER x")));
    EXPECT_EQ(message, QStringLiteral("No valid COM port specified"));
}

// ---------------------------------------------------------------------------
// Diagnostics

TEST_F(EngineCommandsOnSim, DiagnosticsCheckAndDisplay)
{
    vextest::SimDiagnostics block;
    block.length = 20;
    block.flashRetry = 2;
    block.bytes = {{3, 0x10}};
    sim.setDiagnostics(0, block);
    const VersionCase cases[] = {
        {"READDIAGNOSTICS", true, "Successfully read diagnostics.\n"},
        {"READDIAGNOSTICS CHECK 3 16", true, "Successfully read diagnostics.\n"},
        {"READDIAGNOSTICS CHECK 3 17", false, "Diagnostics Check Fail, expected 0x11 at byte 3, but found 0x10"},
        {"READDIAGNOSTICS CHECK 0 272", false, "Diagnostics Check Fail, expected 0x110 at byte 0, but found 0x00"},
        {"READDIAGNOSTICS CHECK 56 16", false, "Invalid Check Byte passed"},
        {"READDIAGNOSTICS CHECK -1 16", false, "Invalid Check Byte passed"},
        {"READDIAGNOSTICS CHECK 3", false, "Invalid Check Byte passed"},
        // Past the 20 bytes returned the buffer holds older bytes.
        {"READDIAGNOSTICS CHECK 30 0", false,
         "Diagnostics Check Fail, byte 30 lies beyond the 20 diagnostic bytes returned"},
    };
    for (const VersionCase &c : cases) {
        EXPECT_EQ(run(QString::fromLatin1(c.line)), c.passes) << c.line;
        EXPECT_EQ(message, QString::fromLatin1(c.message)) << c.line;
    }

    QStringList console;
    engine.OnConsoleWrite = [&](const QString &line, int, bool, bool) { console << line; };
    ASSERT_TRUE(run(QStringLiteral("READDIAGNOSTICS DISPLAY"))); // console output off: nothing listed
    EXPECT_TRUE(console.isEmpty());
    engine.ConsoleRun = true;
    ASSERT_TRUE(run(QStringLiteral("READDIAGNOSTICS DISPLAY")));
    EXPECT_EQ(console.mid(0, 3), (QStringList{QStringLiteral("READ_DIAGNOSTICS"), QStringLiteral("Diagnostics:"),
                                              kelvo.DiagnosticBytes}));
    EXPECT_TRUE(console.contains(QStringLiteral("Flash Retry= 2")));
    EXPECT_TRUE(console.filter(QStringLiteral("Target Voltage=")).isEmpty()); // a short block
    block.length = 64;
    sim.setDiagnostics(0, block);
    console.clear();
    ASSERT_TRUE(run(QStringLiteral("READDIAGNOSTICS DISPLAY")));
    EXPECT_EQ(console.filter(QStringLiteral("Target Voltage=")).size(), 1) << text(console.join('|'));

    sim.setSilentAfter(0, 0);
    EXPECT_FALSE(run(QStringLiteral("READDIAGNOSTICS")));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Failed to read Diagnostics\n"))) << text(message);
}

// ---------------------------------------------------------------------------
// Serial pass-through

class PassThroughTest : public enginetest::EngineRecordOnSim {
protected:
    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope{notifier};
};

TEST_F(PassThroughTest, WriteReachesTheUartAndTheAnswerIsStored)
{
    ASSERT_TRUE(useDatabase());
    ASSERT_TRUE(run(QStringLiteral("COMMSPASSTHROUGHINIT 1234"))) << text(message);
    EXPECT_EQ(sent(COMMS_PASSTHROUGH_INIT).last().data, QByteArray::fromHex("04D2"));
    ASSERT_TRUE(run(QStringLiteral("COMMSPASSTHROUGHWRITE hello"))) << text(message);
    EXPECT_EQ(sim.passThroughWritten(0), QByteArray("HELLO\r"));
    ASSERT_TRUE(run(QStringLiteral("COMMSPASSTHROUGHREAD @ProgStatus.Barcode1"))) << text(message);
    EXPECT_EQ(database.field(id, QStringLiteral("Barcode1")).toString(), QStringLiteral("OK"));

    ASSERT_TRUE(run(QStringLiteral("COMMSPASSTHROUGHWRITE <ESC>")));
    EXPECT_EQ(sim.passThroughWritten(0), QByteArray("HELLO\r\x1B"));
    sim.setPassThroughReply(0, QByteArray("SN\r"), QByteArray("A17\r\n"));
    ASSERT_TRUE(run(QStringLiteral("COMMSPASSTHROUGHWRITE sn")));
    ASSERT_TRUE(run(QStringLiteral("COMMSPASSTHROUGHREAD SHOW #Serial number")));
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_EQ(notifier.messages().last().text, QStringLiteral("SERIAL NUMBER A17"));
    EXPECT_EQ(message, QStringLiteral("A17"));
    EXPECT_FALSE(run(QStringLiteral("COMMSPASSTHROUGHREAD"))); // nothing printable
    EXPECT_EQ(message, QStringLiteral("Comms Passthrough Read Fail!"));
    ASSERT_TRUE(run(QStringLiteral("COMMSPASSTHROUGHEND")));
    EXPECT_EQ(message, QStringLiteral("Ended Comms Passthrough"));
}

TEST_F(PassThroughTest, MissingArgumentsSendNothing)
{
    const VersionCase cases[] = {
        {"COMMSPASSTHROUGHINIT", false, "No Data Word format and Baud Rate have been passed."},
        {"COMMSPASSTHROUGHINIT fast", false, "Invalid Pata Word format and Baud Rate has been passed."},
        {"COMMSPASSTHROUGHWRITE", false, "No Data has been sent to write!"},
    };
    for (const VersionCase &c : cases) {
        EXPECT_EQ(run(QString::fromLatin1(c.line)), c.passes) << c.line;
        EXPECT_EQ(message, QString::fromLatin1(c.message)) << c.line;
    }
    EXPECT_TRUE(sent(COMMS_PASSTHROUGH_INIT).isEmpty());
    EXPECT_TRUE(sent(COMMS_PASSTHROUGH_WRITE).isEmpty());
    // A pass-through that was never opened refuses the read.
    EXPECT_FALSE(run(QStringLiteral("COMMSPASSTHROUGHREAD")));
    EXPECT_EQ(message, QStringLiteral("Failed to Read Comms Passthrough!"));
}

} // namespace

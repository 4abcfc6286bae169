#include "Common/project/ProjectRows.h"

#include "Common/UtilsVCL.h"
#include "components/UtilsText.h"
#include "platform/Ansi.h"
#include "platform/DelphiFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ProjectRows {

namespace {

constexpr quint16 kDoNimboMode = 1u << 15;      // flags A
constexpr quint16 kWaitForTargetTest = 1u << 10; // flags B
constexpr quint16 kStartStopHardware = 1u << 11;
constexpr quint16 kAutoStart = 1u << 13;
constexpr quint16 kSfmModule = 1u << 14;

quint16 stored16(quint16 value)
{
    return swapWord(value);
}

quint16 flagsA(const NEW_CONFIG_IMAGE &config)
{
    return stored16(config.ProgramFlags[0]);
}

quint16 flagsB(const NEW_CONFIG_IMAGE &config)
{
    return stored16(config.ProgramFlags[1]);
}

QString fixedText(const char *text, qsizetype size)
{
    return platform::ansiToString(text, qsizetype(qstrnlen(text, size_t(size))));
}

QString decimal(unsigned value)
{
    return QString::number(value);
}

} // namespace

QString UniqueId(const NEW_CONFIG_IMAGE &config)
{
    return fixedText(config.VersionText, sizeof config.VersionText);
}

QDateTime BuildDate(const ZENO_HEADER &header)
{
    BYTE_DATE_TIME packed;
    std::memcpy(packed.data(), header.ProjectBuilt, packed.size());
    const double value = gByteDateTimeToDT(packed);
    // Days from 30 December 1899; beyond the year 9999 is no date.
    if (!std::isfinite(value) || value < 1.0 || value >= 2958466.0)
        return {};
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(std::llround(value * 86400000.0));
}

QString BuildDateText(const ZENO_HEADER &header)
{
    BYTE_DATE_TIME packed;
    std::memcpy(packed.data(), header.ProjectBuilt, packed.size());
    const double value = gByteDateTimeToDT(packed);
    if (std::isfinite(value) && std::trunc(value) == 0.0)
        return QStringLiteral("Not known");
    const QDateTime built = BuildDate(header);
    return built.isValid() ? platform::FormatDateTime(QStringLiteral("ddddd' at 't"), built) : QString();
}

QString VersionText(const ZENO_HEADER &header)
{
    const quint8 *v = header.ProjectVersion;
    return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

QString ProjectTypeText(const NEW_CONFIG_IMAGE &config)
{
    const quint16 b = flagsB(config);
    if (b & kWaitForTargetTest)
        return QStringLiteral("Standalone - Target Run");
    const bool n = flagsA(config) & kDoNimboMode;
    const bool s = b & kAutoStart;
    const bool h = b & kStartStopHardware;
    if (!n && !s && !h)
        return QStringLiteral("Standalone - Keypad Control");
    if (!n && s && h)
        return QStringLiteral("Standalone - Remote TTL Port I/O Control");
    if (!n && s && !h)
        return QStringLiteral("Standalone - Autostart (Target Connect/Disconnect)");
    if (n && !s && !h)
        return QStringLiteral("PC Control - Project ends in Programming Mode"); // the wizard's name of the type
    return {};
}

bool IsChained(const NEW_FUSE_IMAGE &fuses)
{
    return quint16(fuses.NextProject) != 0xFFFF;
}

bool EndsInProgrammingMode(const NEW_CONFIG_IMAGE &config)
{
    return flagsA(config) & kDoNimboMode;
}

bool IsTargetRun(const NEW_CONFIG_IMAGE &config)
{
    return flagsB(config) & kWaitForTargetTest;
}

QStringList DetailsRow(int index, const Project &project, const QString &deviceName)
{
    const ZENO_HEADER &header = project.header;
    qint32 extraId = 0;
    const quint64 signature = GetSignatureFromConfigData(project.config, extraId);
    const QString minFirmware = fixedText(header.MinFirmware, 4);
    return {QString::number(index),
            UniqueId(project.config),
            VersionText(header),
            BuildDateText(header),
            deviceName,
            GetTargetProgrammerInterface(header.TargetPod),
            FormatSignature(qint64(signature)),
            extraId != -1 ? gIntToHex(QStringLiteral("0x"), 8, quint32(extraId)) : QStringLiteral("N/A"),
            ProjectTypeText(project.config),
            (flagsB(project.config) & kSfmModule) ? QStringLiteral("Yes") : QStringLiteral("No"),
            fixedText(header.BuildVersion, sizeof header.BuildVersion),
            minFirmware.isEmpty() ? QStringLiteral("N/A") : minFirmware,
            decimal(quint32(header.ProjectSize)),
            fixedText(header.ProjectName, sizeof header.ProjectName),
            fixedText(header.Author, sizeof header.Author)};
}

namespace {

constexpr quint16 kFastMode = 1u << 9; // flags A

QString hertz(double value, int decimals)
{
    return FloatToSI(float(value), decimals, QStringLiteral("Hz"));
}

// The rate chosen by a code of the table; "-" for a code beyond it.
QString rateText(int code, std::initializer_list<int> rates, int firstCode)
{
    const int index = code - firstCode;
    if (index < 0 || index >= int(rates.size()))
        return QStringLiteral("-");
    return hertz(rates.begin()[index], 1);
}

QStringList bootloaderSpeed(const NEW_CONFIG_IMAGE &config)
{
    static const char *const rates[] = {"230400", "115200", "76800", "57600", "38400", "28800",
                                        "19200",  "14400",  "9600",  "4800",  "2400"};
    const quint8 code = config.Signature[4];
    return {code < std::size(rates) ? QLatin1String(rates[code]) : QStringLiteral("-")};
}

QStringList jtagSpeed(const Project &project)
{
    const int programmer = project.header.Programmer;
    const QString mode = project.header.SWD == 2 ? QStringLiteral("SWD") : QStringLiteral("JTAG");
    if (flagsA(project.config) & kFastMode) {
        QString clock = QStringLiteral("633 kHz");
        if (programmer == 3 || programmer == 4 || programmer == 6 || programmer == 7 || programmer == 14
            || IsRuvuFamily(programmer))
            clock = QStringLiteral("1,266 kHz");
        else if (programmer == 1)
            clock = QStringLiteral("N/A");
        return {QStringLiteral("Fast ") + mode, QStringLiteral("-"), clock};
    }
    const double scale = IsZeno3Family(programmer) ? 0.5 : 1.0;
    const double a = 1.8 * scale;
    const double b = 0.54 * scale;
    const double frequency = 1000000.0 / ((project.config.DataDelay * b + a) * 2);
    return {QStringLiteral("Slow ") + mode, hertz(frequency, 0), QStringLiteral("-")};
}

QStringList spiSpeed(const Project &project)
{
    const int programmer = project.header.Programmer;
    const NEW_CONFIG_IMAGE &config = project.config;
    if (flagsA(config) & kFastMode)
        return {QStringLiteral("Hardware SPI"), GetHardwareSPIDescription(programmer, config.MedDataDelay),
                GetHardwareSPIDescription(programmer, config.MedSpiDelay)};
    return {QStringLiteral("Software SPI"), GetSPIEstimate(programmer, config.DataDelay, config.SpiDelay),
            GetSPIEstimate(programmer, config.MedDataDelay, config.MedSpiDelay)};
}

QStringList interfaceSpeed(const Project &project)
{
    const NEW_CONFIG_IMAGE &config = project.config;
    const quint8 micro = config.MicroType;
    if (micro == 7 || micro == 8)
        return bootloaderSpeed(config);
    if (IsAnAMSDevice(micro))
        return {QStringLiteral("UART (single-wire)"), QStringLiteral("-"),
                rateText(config.SpiDelay, {115200, 76800, 57600, 38400, 28800, 19200, 14400, 9600, 4800, 2400}, 1)};
    if (micro == 20)
        return {QStringLiteral("XMEGA PDI"), QStringLiteral("-"),
                rateText(config.SpiDelay, {57600, 76800, 115200, 230400, 368640, 491520}, 0)};
    if (IsAJTAGDevice(micro))
        return jtagSpeed(project);
    if (IsAnSPIDevice(micro))
        return spiSpeed(project);
    if (IsAnI2CDevice(micro))
        return {QStringLiteral("Variable I2C")};
    return {};
}

// A JTAG device's oscillator: configuration bytes 132 (low) and 133 (high)
// in kHz, when byte 105 says one is set.
QString oscillatorText(const NEW_CONFIG_IMAGE &config)
{
    const auto *bytes = reinterpret_cast<const quint8 *>(&config);
    if (!IsAJTAGDevice(config.MicroType) || bytes[105] == 0)
        return QStringLiteral("-");
    return hertz((bytes[132] | (bytes[133] << 8)) * 1000.0, 1);
}

} // namespace

QStringList SpeedRow(const Project &project, const QString &deviceName)
{
    return QStringList{UniqueId(project.config), deviceName, GetTargetProgrammerInterface(project.header.TargetPod)}
           << interfaceSpeed(project) << oscillatorText(project.config);
}

QStringList RetriesRow(const Project &project)
{
    const quint8 *retries = project.fuses.Retries;
    return {UniqueId(project.config), decimal(retries[0]), decimal(retries[1]), decimal(retries[2])};
}

QStringList StateMachineRow(const Project &project)
{
    const NEW_CONFIG_IMAGE &config = project.config;
    QStringList row{UniqueId(config), decimal(stored16(config.SpiActivateDelay)),
                    gIntToHex(QStringLiteral("0x"), 4, stored16(config.InitialSpiStatus))};
    for (int n = 0; n < 4; ++n) {
        row << decimal(stored16(config.CycleDelay[n]));
        row << gIntToHex(QStringLiteral("0x"), 4, stored16(config.OutputState[n]));
    }
    return row;
}

namespace {

constexpr quint16 kEraseDevice = 1u << 3;
constexpr quint16 kPowerControl = 1u << 2;
constexpr quint16 kFlashVerifyOnly = 1u << 13;
constexpr quint16 kEepromVerifyOnly = 1u << 14;

QString hex(int digits, qint64 value)
{
    return gIntToHex(QStringLiteral("0x"), digits, value);
}

bool isSectorEraseFamily(quint8 microType)
{
    return microType == 26 || microType == 29 || microType == 30 || microType == 31;
}

QString blankCheck(quint16 start, quint16 end, unsigned pageSize)
{
    if (end == 0)
        return QStringLiteral("No");
    return hex(4, qint64(start) * pageSize) + QStringLiteral(" - ") + hex(4, qint64(end) * pageSize - 1);
}

// "a, b, c" of the texts, as the lists join their values.
QString listOf(const QStringList &values)
{
    return values.join(QStringLiteral(", "));
}

bool allZero(const quint8 *bytes, int count)
{
    return std::all_of(bytes, bytes + count, [](quint8 b) { return b == 0; });
}

quint16 headerWord(const ZENO_HEADER &header, int offset)
{
    const auto *bytes = reinterpret_cast<const quint8 *>(&header);
    return quint16(bytes[offset] | (bytes[offset + 1] << 8));
}

// Header fields the record does not name: flash and EEPROM page sizes of the device.
constexpr int kFlashAlignOffset = 222;
constexpr int kEepromPageSizeOffset = 224;

} // namespace

QStringList FilesRow(const Project &project)
{
    const NEW_CONFIG_IMAGE &c = project.config;
    const ZENO_HEADER &header = project.header;
    const quint16 a = flagsA(c);
    const bool chipErase = a & kEraseDevice;
    const quint16 eepromStart = stored16(c.EepromProgStart);
    const quint16 eepromEnd = stored16(c.EepromProgEnd);
    const bool sectorErase = !chipErase && isSectorEraseFamily(c.MicroType) && int(eepromEnd) - int(eepromStart) > 0;
    unsigned eraseTime = stored16(c.ErasePause);
    if (isSectorEraseFamily(c.MicroType))
        eraseTime *= 10;
    const unsigned flashAlign = headerWord(header, kFlashAlignOffset);
    const unsigned eepromPageSize = headerWord(header, kEepromPageSizeOffset);
    const QString flashFile = fixedText(header.FlashFile, sizeof header.FlashFile);
    const QString eepromFile = fixedText(header.EepromFile, sizeof header.EepromFile);
    const bool noFlash = flashFile == QLatin1String("None");
    const bool noEeprom = eepromFile == QLatin1String("None");
    const QString dash = QStringLiteral("-");
    QString flashOperation = QStringLiteral("Program/Verify");
    if (IsAnI2CDevice(c.MicroType) && (a & 1))
        flashOperation = QStringLiteral("Program Only");
    else if (a & kFlashVerifyOnly)
        flashOperation = QStringLiteral("Verify Only");
    QString eepromOperation = QStringLiteral("Program/Verify");
    if (a & 2)
        eepromOperation = QStringLiteral("Program Only");
    else if (a & kEepromVerifyOnly)
        eepromOperation = QStringLiteral("Verify Only");
    return {UniqueId(c),
            chipErase ? QStringLiteral("Yes") : QStringLiteral("No"),
            sectorErase ? QStringLiteral("Yes") : dash,
            chipErase || sectorErase ? decimal(eraseTime) + QStringLiteral("ms") : dash,
            blankCheck(stored16(c.FlashBlankStart), stored16(c.FlashBlankEnd), flashAlign),
            flashFile,
            noFlash ? dash : flashOperation,
            noFlash ? dash : decimal(stored16(c.FlashProgStart)),
            noFlash ? dash : decimal(stored16(c.FlashProgEnd)),
            noFlash ? dash : decimal(c.MaxFlashWriteTime),
            decimal(flashAlign),
            blankCheck(stored16(c.EepromBlankStart), stored16(c.EepromBlankEnd), eepromPageSize),
            eepromFile,
            noEeprom ? dash : eepromOperation,
            noEeprom ? dash : decimal(eepromStart),
            noEeprom ? dash : decimal(eepromEnd),
            noEeprom ? dash : decimal(c.MaxEepromWriteTime),
            decimal(eepromPageSize),
            sectorErase ? decimal(eepromStart) : dash,
            sectorErase ? decimal(eepromEnd) : dash,
            sectorErase ? decimal(c.MaxEepromWriteTime) : dash};
}

QStringList PowerSupplyRow(const Project &project, bool zeno3)
{
    const NEW_CONFIG_IMAGE &c = project.config;
    const bool control = flagsA(c) & kPowerControl;
    const quint16 x = stored16(c.ExtraUint2);
    const QString dash = QStringLiteral("-");
    QString externalSwitch = QStringLiteral("OFF");
    if (x & (1u << 7))
        externalSwitch = (x & (1u << 9)) ? QStringLiteral("ON - leave ON at end") : QStringLiteral("ON - leave OFF at end");
    const quint16 current = stored16(c.CurrentLimit);
    const QString currentText = zeno3 ? platform::Format(QStringLiteral("%2.0f"), {double(current) * 0.5538})
                                      : decimal(current);
    const QString target = zeno3 ? QStringLiteral("Programmer controlled") : QStringLiteral("Verify Target Voltage");
    return {UniqueId(c),
            control ? target : QStringLiteral("None"),
            externalSwitch,
            platform::Format(QStringLiteral("%2.1f"), {double(c.PsuVoltage) * 0.0390625}),
            platform::Format(QStringLiteral("%2.0f"), {double(c.PsuError) * 9.765}),
            decimal(stored16(c.PsuStableTime)),
            control ? currentText : dash,
            control ? decimal(stored16(c.PowerDownTime)) : dash,
            control ? decimal(stored16(c.PsuOutrushTime)) : dash,
            control ? decimal(stored16(c.PsuOutOkDelay)) : dash,
            control ? decimal(stored16(c.PsuChargeTime)) : dash,
            control ? ((x & (1u << 1)) ? QStringLiteral("ON") : QStringLiteral("OFF")) : dash};
}

QStringList FusesRow(const Project &project)
{
    const NEW_CONFIG_IMAGE &c = project.config;
    const quint16 a = flagsA(c);
    const quint16 b = flagsB(c);
    struct Set {
        int program, verify, reset;
        const quint8 (*entries)[10];
    };
    const NEW_FUSE_IMAGE &f = project.fuses;
    const Set sets[] = {{1, 2, 10, f.PreEraseFuseBytes}, {3, 4, 11, f.PostEraseFuseBytes}, {5, 6, 12, f.PreLockFuseBytes}};
    QStringList row{UniqueId(c)};
    for (const Set &set : sets) {
        QStringList operation;
        if (b & (1u << set.program))
            operation << QStringLiteral("Program");
        if (b & (1u << set.verify))
            operation << QStringLiteral("Verify");
        if (a & (1u << set.reset))
            operation << QStringLiteral("Reset Cycle");
        if (operation.isEmpty()) {
            row << QStringLiteral("None") << QStringLiteral("-");
            continue;
        }
        QStringList values;
        for (int e = 0; e < 6; ++e) {
            const quint8 *entry = set.entries[e];
            if (allZero(entry, 10))
                continue;
            if (c.MicroType == 20) {
                if (entry[2] != 0)
                    values << hex(2, entry[1]);
                if (entry[7] != 0)
                    values << hex(2, entry[6]);
            } else {
                values << hex(2, entry[3]);
            }
        }
        row << listOf(operation) << listOf(values);
    }
    return row;
}

QStringList SecurityRow(const Project &project)
{
    const NEW_CONFIG_IMAGE &c = project.config;
    const NEW_FUSE_IMAGE &f = project.fuses;
    const quint16 b = flagsB(c);
    const bool sigma = IsASigmaDevice(c.MicroType);
    QStringList operation;
    const bool unlockedSigma = sigma && std::all_of(f.LockBytes1, f.LockBytes1 + 11, [](quint8 v) { return v == 0xFF; });
    if (!unlockedSigma) {
        if (b & (1u << 7))
            operation << QStringLiteral("Program");
        if (b & (1u << 8))
            operation << QStringLiteral("Verify");
    }
    if (operation.isEmpty())
        return {UniqueId(c), QStringLiteral("None"), QStringLiteral("-")};
    const auto *bytes = reinterpret_cast<const quint8 *>(&f);
    QStringList values;
    if (c.MicroType == 20) {
        const int pairs[][2] = {{2, 1}, {7, 6}, {13, 12}, {18, 17}, {231, 230}, {236, 235}, {241, 240}, {246, 245}};
        for (const auto &pair : pairs)
            if (bytes[pair[0]] != 0)
                values << hex(2, bytes[pair[1]]);
    } else if (sigma) {
        for (int i = 0; i < 9; ++i)
            values << hex(2, f.LockBytes1[i]);
    } else {
        const int v = IsAJTAGDevice(c.MicroType) && c.Signature[9] == 12 ? 1 : 3;
        for (const quint8 *lock : {f.LockBytes1, f.LockBytes2, f.LockBytes3, f.LockBytes4})
            if (!allZero(lock, 10))
                values << hex(2, lock[v]);
    }
    return {UniqueId(c), listOf(operation), listOf(values)};
}

QStringList SigmaRow(const Project &project, const quint8 *flash, int heldPages)
{
    const NEW_CONFIG_IMAGE &c = project.config;
    const QString flashFile = fixedText(project.header.FlashFile, sizeof project.header.FlashFile);
    QStringList row{UniqueId(c), flashFile};
    constexpr int imagePages = 512;
    constexpr int block = 259;
    if (flashFile != QLatin1String("None")
        && int(stored16(c.FlashProgEnd)) - int(stored16(c.FlashProgStart)) == imagePages) {
        // Only pages the collection holds are read.
        if (!flash || heldPages < imagePages)
            return row;
        const quint8 *last = flash + qsizetype(imagePages - 1) * block + 252;
        row << hex(8, qint64(quint32(last[0]) | quint32(last[1]) << 8 | quint32(last[2]) << 16 | quint32(last[3]) << 24));
        const quint8 *power = flash + qsizetype(127) * block + 178;
        for (int i = 0; i < 6; ++i)
            row << hex(2, power[i]);
        return row;
    }
    for (int i = 0; i < 7; ++i)
        row << QStringLiteral("-");
    return row;
}

} // namespace ProjectRows

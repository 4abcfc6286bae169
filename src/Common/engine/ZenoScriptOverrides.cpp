// Configuration overrides: a script's keyword=value list applied to a copy
// of a project's configuration image just before it is loaded into the
// programmer, so ranges, supply settings, flags and the device password can
// change without a new compile. The image's checksum is set again at the end.
#include "Common/engine/ZenoScript.h"

#include "components/CommaText.h"

#include "Common/UtilsVCL.h"
#include "Common/files/ZNCReader.h"
#include "components/U64Utils.h"
#include "platform/FileResolver.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace {

constexpr quint16 kDischargePsu = 1u << 6;
constexpr quint16 kExtTargetVccCtlOn = 1u << 7;
constexpr quint16 kCheckExternalVcc = 1u << 8;
constexpr quint16 kPowerControl = 1u << 2;
constexpr quint16 kPreEraseProgram = 1u << 1;
constexpr quint16 kPreEraseVerify = 1u << 2;
constexpr quint16 kLockProgram = 1u << 7;
constexpr quint16 kLockVerify = 1u << 8;
constexpr int kPasswordLength = 8;
constexpr double kPsuVoltageSteps = 25.6;
constexpr double kPsuErrorSteps = 0.10240655401945724; // 1 / 9.765
constexpr double kMaxPsuError = 2500.0;
constexpr double kZeno3CurrentSteps = 1.8057060310581439; // 1 / 0.5538

// The keyword=value items of an override text; keywords ignore case.
class OverrideValues {
public:
    explicit OverrideValues(QStringList items) : m_items(std::move(items)) {}

    // The value of the first item called keyword; empty when absent.
    QString text(const char *keyword) const
    {
        for (const QString &item : m_items) {
            const qsizetype equals = item.indexOf(u'=');
            if (equals > 0 && item.left(equals).compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
                return item.mid(equals + 1);
        }
        return {};
    }
    bool given(const char *keyword) const { return !text(keyword).isEmpty(); }
    int integer(const char *keyword, int defaultValue) const { return HexToInt(text(keyword), defaultValue); }
    double real(const char *keyword, double defaultValue) const { return gStrToFloat(text(keyword), defaultValue); }
    bool flag(const char *keyword) const
    {
        const QString value = text(keyword).toUpper();
        return value == QLatin1String("ON") || value == QLatin1String("YES");
    }

private:
    QStringList m_items;
};

qint64 int64Value(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u'-'))
        return -qint64(StrToUInt64Def(trimmed.mid(1), 0));
    return qint64(StrToUInt64Def(trimmed, 0));
}

// The image is packed, so its 16-bit fields are read and written by value:
// a reference to one would be misaligned.
quint16 bigEndian16(qint64 value)
{
    return qToBigEndian(quint16(value));
}

quint16 withBits(quint16 bigEndianField, quint16 bits, bool on)
{
    const quint16 value = qFromBigEndian(bigEndianField);
    return bigEndian16(on ? value | bits : value & ~bits);
}

int masked(int value, int alignment)
{
    return value & ~(alignment - 1);
}

void storePassword(NEW_CONFIG_IMAGE &image, quint64 value)
{
    qToBigEndian(value, image.ExtraConfig.Password);
}

// The mode after a write token: "@FUSEBYTESWRITE:1" gives 1; none: nothing.
std::optional<int> tokenMode(const QString &text, const QString &token)
{
    const qsizetype at = text.indexOf(token);
    if (at < 0)
        return std::nullopt;
    const qsizetype next = text.indexOf(u'@', at + 1);
    const QString segment = text.mid(at + 1, next < 0 ? -1 : next - at - 1).trimmed();
    return HexToInt(gGetWord(segment, 2, QStringLiteral(":")).trimmed(), 0);
}

// Mode 0 programs and verifies, 1 only programs, 2 only verifies.
quint16 withWriteMode(quint16 flags, std::optional<int> mode, quint16 programBit, quint16 verifyBit)
{
    if (!mode || *mode < 0 || *mode > 2)
        return flags;
    return withBits(withBits(flags, programBit, *mode != 2), verifyBit, *mode != 1);
}

} // namespace

bool TZenoScript::OverrideConfig(int channel, NEW_CONFIG_IMAGE &configuration, const QString &overrideText,
                                 QString &message)
{
    TKelvo *kelvo = ChannelPanels(channel);
    if (!kelvo) {
        message = QStringLiteral("Channel %1 has no panel registered").arg(channel);
        return false;
    }
    const OverrideValues values(CommaTextItems(overrideText));
    NEW_CONFIG_IMAGE &image = configuration;
    // A zero alignment would divide by zero; the engine sets both to at least 1.
    const int a = std::max(1, kelvo->DeviceFlashAlign);
    const int e = std::max(1, kelvo->DeviceEepromAlign);
    // A byte field gets at most 255; a larger result is pointed out.
    const auto byteValue = [&](const char *keyword, double given, qint64 result) {
        if (result <= 0xFF)
            return quint8(result);
        const QString note = QStringLiteral("%1 %2 gives %3, more than its byte holds; 255 is used")
                                 .arg(QLatin1String(keyword), QString::number(given), QString::number(result));
        WriteLine(note, channel, true, true);
        if (OnScriptMessage)
            OnScriptMessage(this, channel, note);
        return quint8(0xFF);
    };

    if (values.given("EXTENDEDADDRESS")) {
        const qint64 address = quint32(values.integer("EXTENDEDADDRESS", 0));
        image.ExtraConfig.upperAdr = bigEndian16(address >> 16);
        image.ExtraConfig.areaStart = bigEndian16(address);
        kelvo->FlashStartAddress = int(address * 256);
    }
    if (values.given("ERASEFLAG0") && image.ExtraConfig.datatype != 0) {
        const quint8 flags = quint8(values.integer("ERASEFLAG0", 0));
        if (flags != 0)
            image.ExtraConfig.eraseFlags0 = flags;
    }
    if (values.given("TARGETBAUDRATE")) {
        const int rate = values.integer("TARGETBAUDRATE", -1);
        if (rate >= 0) {
            const quint8 code = quint8(GetBaudRateValue(rate, image.MicroType));
            if (image.MicroType == 7 || image.MicroType == 8)
                image.Signature[4] = code;
            else
                image.SpiDelay = code;
            WriteLine(QStringLiteral("Target Baud Rate ") + QString::number(rate), channel, true, true);
        }
    }
    if (values.given("AMSSELECTDEVICE") && AllowSelectAMSDevice(image.MicroType, image.Signature[9])) {
        const int device = values.integer("AMSSELECTDEVICE", -1);
        if (device >= 0)
            image.Signature[8] = quint8(device);
    }
    if (values.given("FLASHPROGSTART"))
        image.FlashProgStart = bigEndian16(masked(values.integer("FLASHPROGSTART", 0), a) / a);
    if (values.given("FLASHPROGEND"))
        image.FlashProgEnd = bigEndian16(masked(values.integer("FLASHPROGEND", 0) + a, a) / a);
    if (values.given("EEPROMPROGSTART"))
        image.EepromProgStart = bigEndian16(masked(values.integer("EEPROMPROGSTART", 0), e) / e);
    if (values.given("EEPROMPROGEND"))
        image.EepromProgEnd = bigEndian16(masked(values.integer("EEPROMPROGEND", 0) + e, e) / e);
    const bool flashBlankFromZero = values.given("FLASHBLANKSTART") && values.integer("FLASHBLANKSTART", 0) == 0;
    if (values.given("FLASHBLANKSTART"))
        image.FlashBlankStart = bigEndian16(masked(values.integer("FLASHBLANKSTART", 0), a) / a);
    if (values.given("FLASHBLANKEND")) {
        const int end = values.integer("FLASHBLANKEND", 0);
        image.FlashBlankEnd = bigEndian16(flashBlankFromZero && end == 0 ? 0 : masked(end + a, a) / a);
    }
    const bool eepromBlankFromZero = values.given("EEPROMBLANKSTART") && values.integer("EEPROMBLANKSTART", 0) == 0;
    if (values.given("EEPROMBLANKSTART"))
        image.EepromBlankStart = bigEndian16(values.integer("EEPROMBLANKSTART", 0) / e);
    if (values.given("EEPROMBLANKEND")) {
        const int end = values.integer("EEPROMBLANKEND", 0);
        image.EepromBlankEnd = bigEndian16(eepromBlankFromZero && end == 0 ? 0 : (end + 1) / e);
    }

    if (const double volts = values.real("PsuVoltage", -1); volts > 0) {
        const double limited = std::clamp(volts, 1.0, 10.0);
        image.PsuVoltage = byteValue("PsuVoltage", volts, qint64(std::trunc(limited * kPsuVoltageSteps)));
    }
    if (const double error = values.real("PsuError", -1); error > 0) {
        const double limited = std::min(error, kMaxPsuError);
        image.PsuError = byteValue("PsuError", error, qint64(std::trunc(limited * kPsuErrorSteps)));
    }
    if (const qint64 stable = qint64(std::trunc(values.real("PsuStableTime", 0))); stable > 0)
        image.PsuStableTime = bigEndian16(stable);
    if (values.given("CHECK_EXTERNAL_VCC"))
        image.ExtraUint2 = withBits(image.ExtraUint2, kCheckExternalVcc, values.flag("CHECK_EXTERNAL_VCC"));
    if (const qint64 limit = qint64(std::trunc(values.real("CurrentLimit", 0))); limit > 0)
        image.CurrentLimit = bigEndian16(
            IsZeno3Family(kelvo->ProgrammerType) ? qint64(std::trunc(double(limit) * kZeno3CurrentSteps)) : limit);
    if (const qint64 outrush = qint64(std::trunc(values.real("PsuOutrushTime", 0))); outrush > 0)
        image.PsuOutrushTime = bigEndian16(outrush);
    if (values.given("POWER_CONTROL"))
        image.ProgramFlags[0] = withBits(image.ProgramFlags[0], kPowerControl, values.flag("POWER_CONTROL"));
    if (values.given("EXT_TARGET_VCC_CTL_ON"))
        image.ExtraUint2 = withBits(image.ExtraUint2, kExtTargetVccCtlOn, values.flag("EXT_TARGET_VCC_CTL_ON"));
    if (values.given("DISCHARGE_PSU"))
        image.ExtraUint2 = withBits(image.ExtraUint2, kDischargePsu, values.flag("DISCHARGE_PSU"));
    if (values.given("ATXM_FLAGS1"))
        image.ExtraConfig.flags1 = quint8(values.integer("ATXM_FLAGS1", 0));

    // Password messages name the source, never the password.
    if (values.given("ATXM_PASS")) {
        storePassword(image, quint64(int64Value(values.text("ATXM_PASS"))));
    } else if (values.given("ATXM_PASSDB")) {
        const QString field = values.text("ATXM_PASSDB");
        QString stored;
        if (!GetWriteData(channel, stored, field, message))
            return false;
        // The field holds hexadecimal digits, with or without their "0x".
        if (!stored.contains(QLatin1String("0x")))
            stored.prepend(QLatin1String("0x"));
        bool isHex = false;
        const quint64 password =
            stored.startsWith(QLatin1String("0x")) ? stored.mid(2).toULongLong(&isHex, 16) : 0;
        if (!isHex) {
            message = QStringLiteral("Value retrieved from database field ") + field
                      + QStringLiteral(" is not a hexadecimal password");
            return false;
        }
        storePassword(image, password);
    } else if (values.given("ATXM_PASSFILE")) {
        const QString fileName = values.text("ATXM_PASSFILE");
        QFile file(platform::resolveFileName(fileName));
        if (!file.exists()) {
            message = QStringLiteral("Failed to find File ") + fileName;
            return false;
        }
        const QByteArray password = file.open(QIODevice::ReadOnly) ? file.read(kPasswordLength) : QByteArray();
        if (password.size() < kPasswordLength) {
            message = QStringLiteral("Failed to read %1 password bytes from File ").arg(kPasswordLength) + fileName;
            return false;
        }
        std::memcpy(image.ExtraConfig.Password, password.constData(), kPasswordLength);
    }

    image.ProgramFlags[1] = withWriteMode(image.ProgramFlags[1],
                                          tokenMode(overrideText, QStringLiteral("@FUSEBYTESWRITE:")),
                                          kPreEraseProgram, kPreEraseVerify);
    image.ProgramFlags[1] = withWriteMode(image.ProgramFlags[1],
                                          tokenMode(overrideText, QStringLiteral("@LOCKBYTESWRITE:")), kLockProgram,
                                          kLockVerify);
    TZNCReader::SetConfigImageCRC(&image);
    return true;
}

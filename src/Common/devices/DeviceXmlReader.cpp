#include "Common/devices/DeviceXmlReader.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceValueTexts.h"
#include "Common/devices/DeviceXmlDocument.h"
#include "components/UtilsText.h"
#include "platform/Errors.h"
#include "platform/FileResolver.h"
#include "platform/Notifier.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>

#include <cmath>
#include <limits>

namespace dvt = DeviceValueTexts;

namespace {

// Summary reads keep the root, its sections and their direct children.
constexpr int kSummaryLevels = 3;

QString quoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// A number fits a member when its bits do, read signed or unsigned: the
// writer stores unsigned masks such as ProgrammerSupport as signed decimals.
template <typename T>
bool fitsMember(qint64 value)
{
    constexpr int bits = int(sizeof(T) * 8);
    if constexpr (bits >= 64)
        return true;
    else
        return value >= -(qint64(1) << (bits - 1)) && value < (qint64(1) << bits);
}

// Checked readings of the number forms. A text that is no number takes the
// form's fallback; a number the member cannot hold, or one that is not
// finite, leaves the member alone and notes the first such value of the file
// in error, as "element Name: reason".
class NumberReader
{
public:
    explicit NumberReader(QString &error) : m_error(error) {}

    template <typename T>
    void integer(QStringView where, const QString &text, T &member) const
    {
        const std::optional<qint64> value = dvt::toInteger(text.trimmed());
        if (value ? !fitsMember<T>(*value) : dvt::isIntegerText(text))
            return outOfRange(where, text);
        member = T(value.value_or(0));
    }

    template <typename T>
    void hex(QStringView where, const QString &text, T &member, T fallback) const
    {
        const std::optional<qint64> value = dvt::toHexFormInteger(text);
        if (value ? !fitsMember<T>(*value)
                  : dvt::isIntegerText(HexToIntText(text.trimmed()), platform::HexMarkers::Dollar))
            return outOfRange(where, text);
        member = value ? T(*value) : fallback;
    }

    // The enum values keep the low 8 bits of what the text says.
    quint16 lowByte(const QString &text) const { return quint16(dvt::toHexFormInteger(text).value_or(0) & 0xFF); }

    template <typename T>
    void real(QStringView where, const QString &text, T &member) const
    {
        const double value = dvt::toFloat(text).value_or(0.0);
        if (!std::isfinite(value))
            return note(where, QStringLiteral("%1 is not a finite number").arg(quoted(text)));
        if (std::fabs(value) > double(std::numeric_limits<T>::max()))
            return outOfRange(where, text);
        member = T(value);
    }

    // A float cut to an integer toward zero.
    template <typename T>
    void truncated(QStringView where, const QString &text, T &member) const
    {
        double value = 0;
        real(where, text, value);
        value = std::trunc(value);
        if (!std::isfinite(value))
            return;
        if (value < double(std::numeric_limits<T>::min()) || value > double(std::numeric_limits<T>::max()))
            return outOfRange(where, text);
        member = T(value);
    }

    void note(QStringView where, const QString &reason) const
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("element %1: %2").arg(where.toString(), reason);
    }

private:
    void outOfRange(QStringView where, const QString &text) const
    {
        note(where, QStringLiteral("%1 is out of range").arg(quoted(text)));
    }

    QString &m_error;
};

// Reads the elements of one section into members; an element that is missing
// or holds no text leaves its member as it is.
class SectionReader
{
public:
    SectionReader(const TDeviceXmlNode &node, QString &error) : m_node(node), m_numbers(error) {}

    template <typename T>
    void integer(QStringView name, T &member) const
    {
        if (const auto text = m_node.childText(name))
            m_numbers.integer(name, *text, member);
    }

    template <typename T>
    void hex(QStringView name, T &member) const
    {
        if (const auto text = m_node.childText(name))
            m_numbers.hex(name, *text, member, T(0));
    }

    template <typename T>
    void real(QStringView name, T &member) const
    {
        if (const auto text = m_node.childText(name))
            m_numbers.real(name, *text, member);
    }

    template <typename T>
    void truncated(QStringView name, T &member) const
    {
        if (const auto text = m_node.childText(name))
            m_numbers.truncated(name, *text, member);
    }

    void flag(QStringView name, bool &member) const
    {
        if (const auto text = m_node.childText(name))
            member = dvt::readBool(*text, false);
    }

    void text(QStringView name, QString &member) const
    {
        if (const auto value = m_node.childText(name))
            member = *value;
    }

    void letter(QStringView name, char &member) const
    {
        if (const auto text = m_node.childText(name))
            member = dvt::readLetter(*text);
    }

    // A list of more bytes than the member holds is as malformed as one
    // that is not hexadecimal.
    template <size_t N>
    void bytes(QStringView name, std::array<quint8, N> &member) const
    {
        const auto text = m_node.childText(name);
        if (!text)
            return;
        try {
            bool cut = false;
            StringToBuffer(text->trimmed(), member, true, &cut);
            if (cut)
                m_numbers.note(name, QStringLiteral("%1 holds more than %2 bytes").arg(quoted(*text)).arg(N));
        } catch (const platform::EConvertError &e) {
            m_numbers.note(name, e.message());
        }
    }

    template <typename T>
    void hexOrDefault(QStringView name, T &member, T whenAbsent) const
    {
        member = whenAbsent;
        hex(name, member);
    }

    void date(QStringView name, QDateTime &member) const
    {
        if (const auto text = m_node.childText(name))
            member = dvt::readDate(*text);
    }

private:
    const TDeviceXmlNode &m_node;
    NumberReader m_numbers;
};

// Where an attribute's value stands, for an error message.
QString attributeOf(const TDeviceXmlNode &node, QStringView attribute)
{
    return QStringLiteral("%1, attribute %2").arg(node.name(), attribute.toString());
}

// A record or bit with elements and an "Enabled" attribute takes the
// attribute; the rest of it is read only when that says true.
bool readEnabled(const TDeviceXmlNode &node, bool &enabled)
{
    const auto attribute = node.attribute(u"Enabled");
    if (!node.hasChildNodes() || !attribute)
        return false;
    enabled = dvt::readBool(*attribute, false);
    return enabled;
}

class DeviceFileReader
{
public:
    DeviceFileReader(const TDeviceXmlNode &root, TDevice &device)
        : m_header(root.child(u"Header")), m_deviceNode(root.child(u"Device")), m_device(device)
    {
    }

    void readSummary();
    void readRest();
    const QString &error() const { return m_error; }

private:
    void readRecords(const TDeviceXmlNode &section, const QString &prefix, TDeviceFuseBytes *records,
                     int count, bool lockBytes);
    void readRecord(const TDeviceXmlNode &node, TDeviceFuseBytes &record, bool lockBytes);
    void readBit(const TDeviceXmlNode &node, TDeviceBit &bit);
    void readLists();
    void readTables();

    const TDeviceXmlNode &m_header;
    const TDeviceXmlNode &m_deviceNode;
    TDevice &m_device;
    QString m_error;
};

void DeviceFileReader::readSummary()
{
    TDevice &d = m_device;
    if (m_header.hasChildNodes()) {
        const SectionReader header(m_header, m_error);
        header.text(u"Description", d.HeaderName);
        header.text(u"Author", d.Author);
    }
    if (!m_deviceNode.hasChildNodes())
        return;
    const SectionReader s(m_deviceNode, m_error);
    s.integer(u"UniqueId", d.UniqueId);
    s.integer(u"SortId", d.SortId);
    s.text(u"Manufacturer", d.Manufacturer);
    s.text(u"Type", d.Type);
    s.text(u"Family", d.Family);
    s.text(u"SiliconReleaseStatus", d.SiliconReleaseStatus);
    s.integer(u"FlashSize", d.FlashSize);
    s.integer(u"EepromSize", d.EepromSize);
    s.integer(u"Signature1", d.Signature1);
    s.integer(u"Signature2", d.Signature2);
    s.integer(u"Signature3", d.Signature3);
    s.integer(u"Signature4", d.Signature4);
    s.integer(u"FlashAlign", d.FlashAlign);
    s.integer(u"EEPROMAlign", d.EEPROMAlign);
    s.integer(u"ProgrammerSupport", d.ProgrammerSupport);
    s.integer(u"MicroType", d.MicroType);
    s.text(u"Version", d.Version);
    s.integer(u"ProgrammingInterface", d.ProgrammingInterface);
    s.integer(u"FlashStartAddress", d.FlashStartAddress);
    s.integer(u"JTAGID", d.JTAGID);
}

// Members whose element is missing keep the value of a new device, which is
// also the stated default of SetUnusedFuseBitAsOne, SwapEepromBytes and
// XMEGADataType.
void DeviceFileReader::readRest()
{
    TDevice &d = m_device;
    const SectionReader s(m_deviceNode, m_error);
    s.flag(u"NXP_LPC_FlashChecksum", d.NXP_LPC_FlashChecksum);
    s.integer(u"SignatureMask", d.SignatureMask);
    s.integer(u"ControlByte", d.ControlByte);
    d.History = m_header.childText(u"History").value_or(QString());

    s.integer(u"FlashAppSectionStart", d.FlashAppSectionStart);
    s.integer(u"FlashAppSectionSize", d.FlashAppSectionSize);
    s.integer(u"FlashAppSectionOffset", d.FlashAppSectionOffset);
    s.integer(u"FlashAppTableSectionStart", d.FlashAppTableSectionStart);
    s.integer(u"FlashAppTableSectionSize", d.FlashAppTableSectionSize);
    s.integer(u"FlashBootSectionStart", d.FlashBootSectionStart);
    s.integer(u"FlashBootSectionSize", d.FlashBootSectionSize);
    s.integer(u"ProductSignatureStart", d.ProductSignatureStart);
    s.integer(u"ProductSignatureSize", d.ProductSignatureSize);
    s.integer(u"ProductSignatureOffset", d.ProductSignatureOffset);
    s.integer(u"UserSignatureStart", d.UserSignatureStart);
    s.integer(u"UserSignatureSize", d.UserSignatureSize);
    s.integer(u"UserSignatureOffset", d.UserSignatureOffset);

    s.flag(u"bAllowSignatureEdit", d.bAllowSignatureEdit);
    s.flag(u"bPreEraseFuseEnabled", d.bPreEraseFuseEnabled);
    s.flag(u"bPostEraseFuseEnabled", d.bPostEraseFuseEnabled);
    s.flag(u"bPreLockFuseEnabled", d.bPreLockFuseEnabled);
    s.flag(u"bReadBackPollingEnabled", d.bReadBackPollingEnabled);
    s.flag(u"bReadBackPollingDefault", d.bReadBackPollingDefault);
    s.integer(u"FusePDIOffset", d.FusePDIOffset);
    s.integer(u"LockPDIOffset", d.LockPDIOffset);
    s.integer(u"SWD", d.SWD);
    s.flag(u"SetUnusedFuseBitAsOne", d.SetUnusedFuseBitAsOne);

    readRecords(m_deviceNode.child(u"LockBytes"), QStringLiteral("LockByte"), d.LockBytes.data(),
                TDevice::kLockByteCount, true);
    const TDeviceXmlNode &fuseBytes = m_deviceNode.child(u"FuseBytes");
    d.FuseReadWritesBytesTemplate = fuseBytes.attribute(u"FuseReadWritesBytesTemplate").value_or(QString());
    readRecords(fuseBytes, QStringLiteral("FuseByte"), d.FuseBytes.data(), TDevice::kFuseByteCount, false);
    readLists();

    s.hex(u"EraseSectorSize", d.EraseSectorSize);
    s.hex(u"EraseSectorAlign", d.EraseSectorAlign);
    s.flag(u"bBadFlashEnabled", d.bBadFlashEnabled);
    s.bytes(u"BadFlash", d.BadFlash);
    s.flag(u"bBadEepromEnabled", d.bBadEepromEnabled);
    s.bytes(u"BadEeprom", d.BadEeprom);
    readTables();
    s.real(u"MinOscFreq", d.MinOscFreq);
    s.real(u"MaxOscFreq", d.MaxOscFreq);
    s.hex(u"OscCalLocation", d.OscCalLocation);
    s.flag(u"SwapFlashBytes", d.SwapFlashBytes);
    s.flag(u"SwapEepromBytes", d.SwapEepromBytes);
    s.real(u"MinVoltage", d.MinVoltage);
    s.real(u"MaxVoltage", d.MaxVoltage);
    s.letter(u"SiliconRevision", d.SiliconRevision);
    s.text(u"InternalNotes", d.InternalNotes);
    s.text(u"CustomerNotes", d.CustomerNotes);
    s.text(u"DataSheetRevision", d.DataSheetRevision);
    s.integer(u"LibIndex", d.LibIndex);
    s.real(u"SPISystemClockRatio", d.SPISystemClockRatio);
    s.integer(u"ResetType", d.ResetType);
    s.letter(u"ReleaseRevision", d.ReleaseRevision);
    s.date(u"UpdateDate", d.UpdateDate);
    s.real(u"SlowDefaultSPIFrequency", d.SlowDefaultSPIFrequency);
    s.real(u"MediumDefaultSPIFrequency", d.MediumDefaultSPIFrequency);
    s.real(u"MaxSPIFrequency", d.MaxSPIFrequency);
    s.real(u"VPPVoltage", d.VPPVoltage);
    s.integer(u"MaxBaudRate", d.MaxBaudRate);
    s.integer(u"PostEraseDelay", d.PostEraseDelay);
    d.FastDefaultHardwareSPI = QStringLiteral("115.2 KHz");
    s.text(u"FastDefaultHardwareSPI", d.FastDefaultHardwareSPI);
    s.real(u"DefaultTargetOsc", d.DefaultTargetOsc);
    s.flag(u"DefaultInternalOscillator", d.DefaultInternalOscillator);
    s.integer(u"DefaultBaudRate", d.DefaultBaudRate);
    s.integer(u"LockFuseDescType", d.LockFuseDescType);
    s.flag(u"SingleByteModeJTAG", d.SingleByteModeJTAG);
    s.flag(u"IgnoreDeviceSignature", d.IgnoreDeviceSignature);
    s.flag(u"ReadJTAGId", d.ReadJTAGId);
    s.integer(u"ReadJTAGCommandID", d.ReadJTAGCommandID);
    s.integer(u"JTAGIRLength", d.JTAGIRLength);
    s.flag(u"ReadyBusy", d.ReadyBusy);
    s.flag(u"EraseWith0x00", d.EraseWith0x00);
    s.integer(u"SubSetAlgorithm", d.SubSetAlgorithm);
    s.integer(u"XMEGADataType", d.XMEGADataType);
    s.integer(u"FuseByteDescType", d.FuseByteDescType);
    s.integer(u"JTAGParameter", d.JTAGParameter);
    s.integer(u"PartID", d.PartID);
    s.flag(u"DefaultSoftwareSPI", d.DefaultSoftwareSPI);
    s.integer(u"FuseUIType", d.FuseUIType);
}

void DeviceFileReader::readRecords(const TDeviceXmlNode &section, const QString &prefix,
                                   TDeviceFuseBytes *records, int count, bool lockBytes)
{
    if (!section.hasChildNodes())
        return;
    for (int n = 0; n < count; ++n)
        readRecord(section.child(prefix + QString::number(n)), records[n], lockBytes);
}

void DeviceFileReader::readRecord(const TDeviceXmlNode &node, TDeviceFuseBytes &record, bool lockBytes)
{
    if (!readEnabled(node, record.Enabled))
        return;
    const SectionReader s(node, m_error);
    s.text(u"Name", record.Name);
    s.text(u"Description", record.Description);
    s.bytes(u"Bytes", record.Bytes);
    // The file's own MicroType is known here: it is a summary member.
    if (lockBytes && m_device.MicroType == 25) {
        for (int i = 0; i < TDeviceFuseBytes::kByteCount; ++i) {
            const TDeviceXmlNode &info = node.child(QStringLiteral("SigmaInfo%1").arg(i));
            TSigmaByteInfo &entry = record.SigmaInfo[size_t(i)];
            if (const auto name = info.attribute(u"EnumName"))
                entry.EnumName = *name;
            const auto mask = info.attribute(u"EnumMask");
            if (!entry.EnumName.isEmpty() && mask)
                NumberReader(m_error).hex(attributeOf(info, u"EnumMask"), *mask, entry.EnumMask, quint8(0xFF));
        }
    }
    for (int j = 0; j < TDeviceFuseBytes::kBitCount; ++j)
        readBit(node.child(QStringLiteral("Bit%1").arg(j)), record.Bits[size_t(j)]);
    s.hex(u"WriteOrByte", record.WriteOrByte);
    s.hexOrDefault(u"DefaultValue", record.DefaultValue, quint8(0xFF));
    s.hexOrDefault(u"FuseMask", record.FuseMask, quint8(0));
}

void DeviceFileReader::readBit(const TDeviceXmlNode &node, TDeviceBit &bit)
{
    if (!readEnabled(node, bit.Enabled))
        return;
    const SectionReader s(node, m_error);
    s.text(u"Name", bit.Name);
    s.text(u"Description", bit.Description);
    s.text(u"Enum", bit.Enum);
    s.hex(u"Flags", bit.Flags);
    s.hex(u"VerifyValue", bit.VerifyValue);
    s.hex(u"OrwrData", bit.OrwrData);
    s.hex(u"OrokMask", bit.OrokMask);
    s.flag(u"Default", bit.Default);
    s.hex(u"DefaultEnum", bit.DefaultEnum);
}

void DeviceFileReader::readLists()
{
    // An entry that omits its name or text takes the one read last, across
    // all three lists.
    const NumberReader numbers(m_error);
    QString name;
    QString text;
    const auto takeAttribute = [](const TDeviceXmlNode &node, QStringView attribute, QString &current) {
        if (const auto value = node.attribute(attribute))
            current = *value;
    };

    TDeviceEnumList *enums = m_device.GetEnumsList();
    enums->Clear();
    for (const TDeviceXmlNode &enumerator : m_deviceNode.child(u"enumerators").children()) {
        if (enumerator.isComment() || enumerator.name() != u"enumerator")
            continue;
        name = enumerator.attribute(u"name").value_or(QString());
        takeAttribute(enumerator, u"text", text);
        if (name.isEmpty())
            continue;
        TEnumBits *entries = enums->AddEnum(name, text)->GetEnumBits();
        for (const TDeviceXmlNode &entry : enumerator.children()) {
            const auto val = entry.attribute(u"val");
            if (entry.isComment() || entry.name() != u"enum" || !val)
                continue;
            takeAttribute(entry, u"name", name);
            takeAttribute(entry, u"text", text);
            entries->AddEnumBit(name, text, numbers.lowByte(*val), 1);
        }
    }

    TEnumBits *signatureRow = m_device.GetSignatureRowEnums();
    signatureRow->Clear();
    for (const TDeviceXmlNode &entry : m_deviceNode.child(u"ProductionSignatureEnums").children()) {
        const auto offset = entry.attribute(u"offset");
        if (entry.isComment() || entry.name() != u"enum" || !offset)
            continue;
        takeAttribute(entry, u"name", name);
        const auto dataSize = entry.attribute(u"datasize");
        quint8 size = 1;
        if (dataSize)
            numbers.hex(attributeOf(entry, u"datasize"), *dataSize, size, quint8(1));
        quint16 at = 0;
        numbers.hex(attributeOf(entry, u"offset"), *offset, at, quint16(0));
        takeAttribute(entry, u"text", text);
        signatureRow->AddEnumBit(name, text, at, size);
    }

    TEraseFlags *eraseFlags = m_device.GetEraseFlags();
    eraseFlags->Clear();
    int eraseByte = 0;
    for (const TDeviceXmlNode &flag : m_deviceNode.child(u"EraseFlags").children()) {
        const auto value = flag.attribute(u"value");
        if (flag.isComment() || flag.name() != u"EraseFlag" || !value)
            continue;
        takeAttribute(flag, u"name", name);
        takeAttribute(flag, u"description", text);
        if (const auto byte = flag.attribute(u"erasebyte"))
            numbers.integer(attributeOf(flag, u"erasebyte"), *byte, eraseByte);
        quint8 bits = 0;
        numbers.hex(attributeOf(flag, u"value"), *value, bits, quint8(0));
        const auto enabled = flag.attribute(u"enabled");
        const auto checked = flag.attribute(u"checked");
        eraseFlags->AddEraseFlag(bits, name, text, eraseByte,
                                 enabled ? dvt::readBool(*enabled, true) : true,
                                 checked ? dvt::readBool(*checked, false) : false);
    }
}

void DeviceFileReader::readTables()
{
    TDevice &d = m_device;
    const TDeviceXmlNode &oscCal = m_deviceNode.child(u"OscCalInfo");
    const TDeviceXmlNode &writeTimings = m_deviceNode.child(u"WriteTimings");
    const TDeviceXmlNode &pollTimings = m_deviceNode.child(u"PollTimings");
    for (int n = 0; n < TDevice::kTableCount; ++n) {
        const TDeviceXmlNode &osc = oscCal.child(QStringLiteral("OscCalInfo%1").arg(n));
        if (osc.hasChildNodes()) {
            TOscCalInfo &entry = d.OscCalInfo[size_t(n)];
            const SectionReader s(osc, m_error);
            s.real(u"Frequency", entry.Frequency);
            s.bytes(u"OscCal", entry.OscCal);
            s.truncated(u"Location", entry.Location);
        }
        const TDeviceXmlNode &write = writeTimings.child(QStringLiteral("WriteTiming%1").arg(n));
        if (write.hasChildNodes()) {
            TWriteTiming &entry = d.WriteTimings[size_t(n)];
            const SectionReader s(write, m_error);
            s.real(u"Voltage", entry.Voltage);
            s.hex(u"FlashTime", entry.FlashTime);
            s.hex(u"EepromTime", entry.EepromTime);
        }
        const TDeviceXmlNode &poll = pollTimings.child(QStringLiteral("PollTiming%1").arg(n));
        if (poll.hasChildNodes()) {
            TPollTiming &entry = d.PollTimings[size_t(n)];
            const SectionReader s(poll, m_error);
            s.integer(u"FlashMaxWriteTime", entry.FlashMaxWriteTime);
            s.integer(u"FlashDelayBeforePoll", entry.FlashDelayBeforePoll);
            s.integer(u"FlashPostPollDelay", entry.FlashPostPollDelay);
            s.integer(u"EepromMaxWriteTime", entry.EepromMaxWriteTime);
            s.integer(u"EepromDelayBeforePoll", entry.EepromDelayBeforePoll);
            s.integer(u"EepromPostPollDelay", entry.EepromPostPollDelay);
        }
    }
}

void reportError(const QString &message)
{
    platform::currentNotifier().showMessage(message, mtError, {mbOK});
}

// Abort or Ignore for a file that is not a device file.
DeviceLoadOutcome askAboutForeignFile(const QString &path)
{
    const QString message = QStringLiteral("Error:  Invalid XML Device Library File\n\nFile name:  ") + path
        + QStringLiteral("\nThe format of this XML file is not recognised.\n\n"
                         "Would you like to ignore this library and carry on or Abort and terminate Vextools?");
    if (platform::currentNotifier().showMessage(message, mtError, {mbAbort, mbIgnore}) == mrAbort) {
        RequestApplicationTermination();
        return DeviceLoadOutcome::Stop;
    }
    return DeviceLoadOutcome::Ignored;
}

} // namespace

void RequestApplicationTermination()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

DeviceLoadOutcome LoadDeviceFile(TDeviceXmlDocument &document, const QString &path, bool summaryOnly,
                                 bool reportErrors, TDevice &device, void (*writeLine)(const QString &message))
{
    const QString fileName = platform::resolveFileName(path);
    const auto fail = [reportErrors, writeLine](const QString &message) {
        if (!reportErrors)
            return DeviceLoadOutcome::Stop;
        if (writeLine)
            writeLine(message + QStringLiteral(" - the file is skipped."));
        else
            reportError(message);
        return DeviceLoadOutcome::Ignored;
    };
    if (!QFileInfo(fileName).isFile())
        return fail(QStringLiteral("File ") + quoted(path) + QStringLiteral(" not found."));

    // A summary needs none of the sections, which make up most of a file.
    static const QList<QByteArrayView> unreadBySummaries = {
        "LockBytes", "FuseBytes", "enumerators", "ProductionSignatureEnums",
        "EraseFlags", "OscCalInfo", "WriteTimings", "PollTimings"};
    QString parseError;
    if (!document.load(fileName, summaryOnly ? kSummaryLevels : TDeviceXmlDocument::kAllLevels, &parseError,
                       summaryOnly ? unreadBySummaries : QList<QByteArrayView>()))
        return fail(QStringLiteral("File ") + quoted(fileName) + QStringLiteral(" is not a readable XML file:\n")
                    + parseError);

    const TDeviceXmlNode &root = document.documentElement();
    if (root.name() != QStringView(kDeviceFileRoot)) {
        if (!reportErrors || !writeLine)
            return reportErrors ? askAboutForeignFile(fileName) : DeviceLoadOutcome::Stop;
        return fail(QStringLiteral("File ") + quoted(fileName) + QStringLiteral(" is no device library file: its root "
                                                                                "element is <%1>, not <%2>")
                                                                     .arg(root.name(),
                                                                          QString::fromUtf16(kDeviceFileRoot)));
    }

    device.ResetToDefaults();
    device.FileName = fileName;
    device.DeviceName = QFileInfo(fileName).completeBaseName();
    if (!root.hasChildNodes())
        return DeviceLoadOutcome::Read;

    DeviceFileReader reader(root, device);
    reader.readSummary();
    if (!summaryOnly)
        reader.readRest();
    if (reader.error().isEmpty())
        return DeviceLoadOutcome::Read;
    device.ResetToDefaults();
    return fail(QStringLiteral("File ") + quoted(fileName) + QStringLiteral(": ") + reader.error());
}

#include "Common/devices/DeviceXmlWriter.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceValueTexts.h"
#include "Common/devices/DeviceXmlDocument.h"
#include "Common/devices/DeviceXmlReader.h"

namespace dvt = DeviceValueTexts;

namespace {

QString decimal(qint64 value)
{
    return QString::number(value);
}

QString hex2(quint64 value)
{
    return dvt::hex(value, 2);
}

void writeBit(TDeviceXmlNode &parent, const QString &name, const TDeviceBit &bit)
{
    TDeviceXmlNode &node = parent.addElement(name);
    node.setAttribute(QStringLiteral("Enabled"), dvt::boolText(bit.Enabled));
    if (!bit.Enabled)
        return;
    node.addElement(QStringLiteral("Name"), bit.Name);
    node.addElement(QStringLiteral("Description"), bit.Description);
    node.addElement(QStringLiteral("Enum"), bit.Enum);
    node.addElement(QStringLiteral("Flags"), hex2(bit.Flags));
    node.addElement(QStringLiteral("VerifyValue"), hex2(bit.VerifyValue));
    node.addElement(QStringLiteral("OrwrData"), hex2(bit.OrwrData));
    node.addElement(QStringLiteral("OrokMask"), hex2(bit.OrokMask));
    node.addElement(QStringLiteral("Default"), dvt::boolText(bit.Default));
    if (!bit.Enum.isEmpty())
        node.addElement(QStringLiteral("DefaultEnum"), hex2(bit.DefaultEnum));
}

void writeRecord(TDeviceXmlNode &parent, const QString &name, const TDeviceFuseBytes &record, bool withSigmaInfo)
{
    TDeviceXmlNode &node = parent.addElement(name);
    node.setAttribute(QStringLiteral("Enabled"), dvt::boolText(record.Enabled));
    if (!record.Enabled)
        return;
    node.addElement(QStringLiteral("Name"), record.Name);
    node.addElement(QStringLiteral("Description"), record.Description);
    node.addElement(QStringLiteral("Bytes"), dvt::bytes(record.Bytes.data(), int(record.Bytes.size())));
    if (withSigmaInfo) {
        for (int i = 0; i < TDeviceFuseBytes::kByteCount; ++i) {
            const TSigmaByteInfo &info = record.SigmaInfo[size_t(i)];
            TDeviceXmlNode &sigma = node.addElement(QStringLiteral("SigmaInfo%1").arg(i));
            sigma.setAttribute(QStringLiteral("EnumName"), info.EnumName);
            if (!info.EnumName.isEmpty())
                sigma.setAttribute(QStringLiteral("EnumMask"), hex2(info.EnumMask));
        }
    }
    for (int j = 0; j < TDeviceFuseBytes::kBitCount; ++j)
        writeBit(node, QStringLiteral("Bit%1").arg(j), record.Bits[size_t(j)]);
    node.addElement(QStringLiteral("WriteOrByte"), hex2(record.WriteOrByte));
    node.addElement(QStringLiteral("DefaultValue"), hex2(record.DefaultValue));
    node.addElement(QStringLiteral("FuseMask"), hex2(record.FuseMask));
}

class DeviceFileWriter
{
public:
    DeviceFileWriter(TDeviceXmlNode &deviceNode, const TDevice &device) : m_node(deviceNode), m_device(device) {}

    void write();

private:
    void add(const char *name, const QString &text) { m_node.addElement(QString::fromLatin1(name), text); }
    void addDecimal(const char *name, qint64 value) { add(name, decimal(value)); }
    void addBool(const char *name, bool value) { add(name, dvt::boolText(value)); }
    void addFloat(const char *name, double value) { add(name, dvt::floatText(value)); }
    void writeRecords();
    void writeLists();
    void writeOscCal();
    void writeWriteTimings();
    void writePollTimings();

    TDeviceXmlNode &m_node;
    const TDevice &m_device;
};

void DeviceFileWriter::write()
{
    const TDevice &d = m_device;
    addDecimal("UniqueId", d.UniqueId);
    addDecimal("SortId", d.SortId);
    add("Manufacturer", d.Manufacturer);
    add("Type", d.Type);
    add("Family", d.Family);
    add("DeviceName", d.DeviceName);
    add("SiliconReleaseStatus", d.SiliconReleaseStatus);
    addDecimal("FlashSize", d.FlashSize);
    if (d.FlashStartAddress != 0)
        addDecimal("FlashStartAddress", d.FlashStartAddress);
    addDecimal("EepromSize", d.EepromSize);
    addDecimal("Signature1", qint64(d.Signature1));
    addDecimal("Signature2", qint64(d.Signature2));
    addDecimal("Signature3", qint64(d.Signature3));
    addDecimal("Signature4", qint64(d.Signature4));
    addDecimal("FlashAlign", d.FlashAlign);
    addDecimal("EEPROMAlign", d.EEPROMAlign);
    addDecimal("FlashAppSectionStart", d.FlashAppSectionStart);
    addDecimal("FlashAppSectionSize", d.FlashAppSectionSize);
    addDecimal("FlashAppSectionOffset", d.FlashAppSectionOffset);
    addDecimal("FlashAppTableSectionStart", d.FlashAppTableSectionStart);
    addDecimal("FlashAppTableSectionSize", d.FlashAppTableSectionSize);
    addDecimal("FlashBootSectionStart", d.FlashBootSectionStart);
    addDecimal("FlashBootSectionSize", d.FlashBootSectionSize);
    addDecimal("ProductSignatureStart", d.ProductSignatureStart);
    addDecimal("ProductSignatureSize", d.ProductSignatureSize);
    addDecimal("ProductSignatureOffset", d.ProductSignatureOffset);
    addDecimal("UserSignatureStart", d.UserSignatureStart);
    addDecimal("UserSignatureSize", d.UserSignatureSize);
    addDecimal("UserSignatureOffset", d.UserSignatureOffset);
    addBool("bAllowSignatureEdit", d.bAllowSignatureEdit);
    addBool("bPreEraseFuseEnabled", d.bPreEraseFuseEnabled);
    addBool("bPostEraseFuseEnabled", d.bPostEraseFuseEnabled);
    addBool("bPreLockFuseEnabled", d.bPreLockFuseEnabled);
    addBool("bReadBackPollingEnabled", d.bReadBackPollingEnabled);
    addBool("bReadBackPollingDefault", d.bReadBackPollingDefault);
    addDecimal("FusePDIOffset", d.FusePDIOffset);
    addDecimal("LockPDIOffset", d.LockPDIOffset);
    addDecimal("SWD", d.SWD);
    addBool("SetUnusedFuseBitAsOne", d.SetUnusedFuseBitAsOne);
    writeRecords();
    writeLists();
    add("EraseSectorSize", dvt::hex(quint32(d.EraseSectorSize), 6));
    add("EraseSectorAlign", dvt::hex(quint32(d.EraseSectorAlign), 4));
    addBool("bBadFlashEnabled", d.bBadFlashEnabled);
    add("BadFlash", dvt::bytes(d.BadFlash.data(), int(d.BadFlash.size())));
    addBool("bBadEepromEnabled", d.bBadEepromEnabled);
    add("BadEeprom", dvt::bytes(d.BadEeprom.data(), int(d.BadEeprom.size())));
    writeOscCal();
    addFloat("MinOscFreq", d.MinOscFreq);
    addFloat("MaxOscFreq", d.MaxOscFreq);
    add("OscCalLocation", hex2(d.OscCalLocation));
    addDecimal("MicroType", d.MicroType);
    addBool("SwapFlashBytes", d.SwapFlashBytes);
    addBool("SwapEepromBytes", d.SwapEepromBytes);
    writeWriteTimings();
    addFloat("MinVoltage", d.MinVoltage);
    addFloat("MaxVoltage", d.MaxVoltage);
    add("SiliconRevision", dvt::letter(d.SiliconRevision));
    add("InternalNotes", d.InternalNotes);
    add("CustomerNotes", d.CustomerNotes);
    add("DataSheetRevision", d.DataSheetRevision);
    addDecimal("LibIndex", d.LibIndex);
    addFloat("SPISystemClockRatio", d.SPISystemClockRatio);
    addDecimal("ResetType", d.ResetType);
    writePollTimings();
    add("Version", d.Version);
    addDecimal("ProgrammerSupport", qint32(d.ProgrammerSupport));
    add("ReleaseRevision", dvt::letter(d.ReleaseRevision));
    add("UpdateDate", dvt::dateText(d.UpdateDate));
    addFloat("SlowDefaultSPIFrequency", d.SlowDefaultSPIFrequency);
    addFloat("MediumDefaultSPIFrequency", d.MediumDefaultSPIFrequency);
    addFloat("MaxSPIFrequency", d.MaxSPIFrequency);
    addFloat("VPPVoltage", d.VPPVoltage);
    addDecimal("MaxBaudRate", d.MaxBaudRate);
    addDecimal("PostEraseDelay", d.PostEraseDelay);
    add("FastDefaultHardwareSPI", d.FastDefaultHardwareSPI);
    addFloat("DefaultTargetOsc", d.DefaultTargetOsc);
    addBool("DefaultInternalOscillator", d.DefaultInternalOscillator);
    addDecimal("ProgrammingInterface", d.ProgrammingInterface);
    addDecimal("SignatureMask", d.SignatureMask);
    if (d.NXP_LPC_FlashChecksum)
        addDecimal("NXP_LPC_FlashChecksum", -1);
    addDecimal("ControlByte", d.ControlByte);
    addDecimal("DefaultBaudRate", d.DefaultBaudRate);
    addDecimal("LockFuseDescType", d.LockFuseDescType);
    addBool("SingleByteModeJTAG", d.SingleByteModeJTAG);
    addBool("IgnoreDeviceSignature", d.IgnoreDeviceSignature);
    addDecimal("JTAGID", d.JTAGID);
    addBool("ReadJTAGId", d.ReadJTAGId);
    addDecimal("ReadJTAGCommandID", d.ReadJTAGCommandID);
    addDecimal("JTAGIRLength", d.JTAGIRLength);
    addBool("ReadyBusy", d.ReadyBusy);
    addBool("EraseWith0x00", d.EraseWith0x00);
    addDecimal("SubSetAlgorithm", d.SubSetAlgorithm);
    addDecimal("XMEGADataType", d.XMEGADataType);
    addDecimal("FuseByteDescType", d.FuseByteDescType);
    addDecimal("JTAGParameter", d.JTAGParameter);
    addDecimal("PartID", qint32(d.PartID));
    addBool("DefaultSoftwareSPI", d.DefaultSoftwareSPI);
    addDecimal("FuseUIType", d.GetFuseUIType());
}

void DeviceFileWriter::writeRecords()
{
    const bool sigmaLocks = m_device.MicroType == 25;
    m_node.addComment(QStringLiteral("Lock Bytes"));
    TDeviceXmlNode &lockBytes = m_node.addElement(QStringLiteral("LockBytes"));
    for (int n = 0; n < TDevice::kLockByteCount; ++n)
        writeRecord(lockBytes, QStringLiteral("LockByte%1").arg(n), m_device.LockBytes[size_t(n)], sigmaLocks);
    m_node.addComment(QStringLiteral("Fuse Bytes"));
    TDeviceXmlNode &fuseBytes = m_node.addElement(QStringLiteral("FuseBytes"));
    fuseBytes.setAttribute(QStringLiteral("FuseReadWritesBytesTemplate"), m_device.FuseReadWritesBytesTemplate);
    for (int n = 0; n < TDevice::kFuseByteCount; ++n)
        writeRecord(fuseBytes, QStringLiteral("FuseByte%1").arg(n), m_device.FuseBytes[size_t(n)], false);
}

void DeviceFileWriter::writeLists()
{
    const TDeviceEnumList *enums = m_device.ExistingEnumsList();
    if (enums && enums->GetCount() > 0) {
        TDeviceXmlNode &section = m_node.addElement(QStringLiteral("enumerators"));
        for (int i = 0; i < enums->GetCount(); ++i) {
            TDeviceEnum *deviceEnum = enums->GetEnum(i);
            TDeviceXmlNode &enumerator = section.addElement(QStringLiteral("enumerator"));
            enumerator.setAttribute(QStringLiteral("name"), deviceEnum->Name);
            enumerator.setAttribute(QStringLiteral("text"), deviceEnum->Text);
            const TEnumBits &entries = *deviceEnum->GetEnumBits();
            for (int j = 0; j < entries.GetCount(); ++j) {
                const TEnumBit &entry = *entries.GetEnumBit(j);
                TDeviceXmlNode &node = enumerator.addElement(QStringLiteral("enum"));
                node.setAttribute(QStringLiteral("val"), hex2(entry.Value));
                node.setAttribute(QStringLiteral("name"), entry.Name);
                node.setAttribute(QStringLiteral("text"), entry.Text);
            }
        }
    }
    const TEnumBits *fields = m_device.ExistingSignatureRowEnums();
    if (fields && fields->GetCount() > 0) {
        TDeviceXmlNode &section = m_node.addElement(QStringLiteral("ProductionSignatureEnums"));
        for (int i = 0; i < fields->GetCount(); ++i) {
            const TEnumBit &field = *fields->GetEnumBit(i);
            TDeviceXmlNode &node = section.addElement(QStringLiteral("enum"));
            node.setAttribute(QStringLiteral("name"), field.Name);
            node.setAttribute(QStringLiteral("offset"), dvt::hex(field.Value, 4));
            node.setAttribute(QStringLiteral("datasize"), hex2(field.Size));
            node.setAttribute(QStringLiteral("text"), field.Text);
        }
    }
    const TEraseFlags *flags = m_device.ExistingEraseFlags();
    if (flags && flags->GetCount() > 0) {
        TDeviceXmlNode &section = m_node.addElement(QStringLiteral("EraseFlags"));
        for (int i = 0; i < flags->GetCount(); ++i) {
            const TEraseFlag &flag = *flags->GetEraseFlag(i);
            TDeviceXmlNode &node = section.addElement(QStringLiteral("EraseFlag"));
            node.setAttribute(QStringLiteral("value"), hex2(flag.Value));
            node.setAttribute(QStringLiteral("name"), flag.Name);
            node.setAttribute(QStringLiteral("description"), flag.Description);
            node.setAttribute(QStringLiteral("erasebyte"), decimal(flag.EraseByte));
            node.setAttribute(QStringLiteral("enabled"), dvt::boolText(flag.Enabled));
            node.setAttribute(QStringLiteral("checked"), dvt::boolText(flag.Checked));
        }
    }
}

void DeviceFileWriter::writeOscCal()
{
    m_node.addComment(QStringLiteral("Oscillator Calibration Stuff"));
    TDeviceXmlNode &section = m_node.addElement(QStringLiteral("OscCalInfo"));
    for (int n = 0; n < TDevice::kTableCount; ++n) {
        const TOscCalInfo &entry = m_device.OscCalInfo[size_t(n)];
        TDeviceXmlNode &node = section.addElement(QStringLiteral("OscCalInfo%1").arg(n));
        node.addElement(QStringLiteral("Frequency"), dvt::floatText(entry.Frequency));
        node.addElement(QStringLiteral("OscCal"), dvt::bytes(entry.OscCal.data(), int(entry.OscCal.size())));
        node.addElement(QStringLiteral("Location"), decimal(entry.Location));
    }
}

void DeviceFileWriter::writeWriteTimings()
{
    m_node.addComment(QStringLiteral("Timings for Writing"));
    TDeviceXmlNode &section = m_node.addElement(QStringLiteral("WriteTimings"));
    for (int n = 0; n < TDevice::kTableCount; ++n) {
        const TWriteTiming &entry = m_device.WriteTimings[size_t(n)];
        TDeviceXmlNode &node = section.addElement(QStringLiteral("WriteTiming%1").arg(n));
        node.addElement(QStringLiteral("Voltage"), dvt::floatText(entry.Voltage));
        node.addElement(QStringLiteral("FlashTime"), hex2(entry.FlashTime));
        node.addElement(QStringLiteral("EepromTime"), hex2(entry.EepromTime));
    }
}

void DeviceFileWriter::writePollTimings()
{
    m_node.addComment(QStringLiteral("Poll Timings"));
    TDeviceXmlNode &section = m_node.addElement(QStringLiteral("PollTimings"));
    for (int n = 0; n < TDevice::kTableCount; ++n) {
        const TPollTiming &entry = m_device.PollTimings[size_t(n)];
        TDeviceXmlNode &node = section.addElement(QStringLiteral("PollTiming%1").arg(n));
        node.addElement(QStringLiteral("FlashMaxWriteTime"), decimal(entry.FlashMaxWriteTime));
        node.addElement(QStringLiteral("FlashDelayBeforePoll"), decimal(entry.FlashDelayBeforePoll));
        node.addElement(QStringLiteral("FlashPostPollDelay"), decimal(entry.FlashPostPollDelay));
        node.addElement(QStringLiteral("EepromMaxWriteTime"), decimal(entry.EepromMaxWriteTime));
        node.addElement(QStringLiteral("EepromDelayBeforePoll"), decimal(entry.EepromDelayBeforePoll));
        node.addElement(QStringLiteral("EepromPostPollDelay"), decimal(entry.EepromPostPollDelay));
    }
}

} // namespace

bool SaveDeviceFile(TDeviceXmlDocument &document, const QString &path, const TDevice &device, QString *error)
{
    TDeviceXmlNode &root = document.reset(QString::fromUtf16(kDeviceFileRoot));
    root.setAttribute(QStringLiteral("DeviceVersion"), QStringLiteral("1.0"));
    root.addComment(QStringLiteral("Header Information"));
    TDeviceXmlNode &header = root.addElement(QStringLiteral("Header"));
    header.addElement(QStringLiteral("Description"), device.HeaderName);
    header.addElement(QStringLiteral("Author"), device.Author);
    header.addElement(QStringLiteral("History"), device.History);
    root.addComment(QStringLiteral("Device Information"));
    DeviceFileWriter(root.addElement(QStringLiteral("Device")), device).write();
    return document.save(path, error);
}

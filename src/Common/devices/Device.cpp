/*
 * Implements the device record: clearing it, deriving texts and settings from it, classifying it
 * and comparing it. Many answers start from MicroType and are refined by SubSetAlgorithm,
 * XMEGADataType or ProgrammingInterface where one code covers several kinds of part, so these
 * members must be filled before the queries are used. The plain data sits in the TDeviceData base
 * and is assigned or compared as one value, while the three lists hang on pointers that may be
 * null and are handled one by one.
 */
#include "Common/devices/Device.h"

#include "Common/ZenoInfo.h"

namespace {

// The width is a minimum: shorter numbers are padded on the left, longer ones are not cut.
// 0x1E9502 with width 8 and "0" gives "001E9502".
QString hexDigits(quint64 value, int width, QChar pad)
{
    return QString::number(value, 16).toUpper().rightJustified(width, pad);
}

// The family tests take a single byte, so just the low eight bits of the code count: 0x109 is
// tested as 9.
quint8 lowByte(TMicroType microType)
{
    return quint8(microType & 0xFF);
}

} // namespace

TDevice::TDevice(QObject *owner)
    : QObject(owner)
{
}

TDevice::~TDevice() = default;

// Empties the records in place. DefaultValue, FuseMask and SigmaInfo are not touched here;
// ResetToDefaults resets them too.
void TDevice::ClearFuses()
{
    const auto clearRecord = [](TDeviceFuseBytes &record) {
        record.Enabled = false;
        record.Name.clear();
        record.Description.clear();
        record.Bytes.fill(0);
        record.WriteOrByte = 0;
        record.Bits.fill(TDeviceBit{});
    };
    for (TDeviceFuseBytes &record : FuseBytes)
        clearRecord(record);
    for (TDeviceFuseBytes &record : LockBytes)
        clearRecord(record);
}

void TDevice::Clear()
{
    ClearFuses();
    // Of the three lists only the enumerations are emptied here; signature-row fields and erase
    // flags stay.
    if (m_enumsList)
        m_enumsList->Clear();
    NXP_LPC_FlashChecksum = false;
    FileName.clear();
    HeaderName.clear();
    Author.clear();
    SiliconReleaseStatus.clear();
    History.clear();
    UniqueId = 0;
    SortId = 0;
    Manufacturer.clear();
    Type.clear();
    Family.clear();
    DeviceName.clear();
    for (quint32 *size : {&FlashSize, &EepromSize, &FlashAppSectionStart, &FlashAppSectionSize,
                          &FlashAppSectionOffset, &FlashAppTableSectionStart, &FlashAppTableSectionSize,
                          &FlashBootSectionStart, &FlashBootSectionSize, &ProductSignatureStart,
                          &ProductSignatureSize, &ProductSignatureOffset, &UserSignatureStart,
                          &UserSignatureSize, &UserSignatureOffset, &FlashStartAddress})
        *size = 0;
    Signature1 = Signature2 = Signature3 = Signature4 = 0;
    FlashAlign = 0;
    EEPROMAlign = 0;
    // Back to 1, the value of a new device, not 0; with 2, GetIsATtinyDevice would answer true for
    // codes 20 and 21.
    XMEGADataType = 1;
    bAllowSignatureEdit = false;
    bPreEraseFuseEnabled = false;
    bPostEraseFuseEnabled = false;
    bPreLockFuseEnabled = false;
    bReadBackPollingEnabled = false;
    bReadBackPollingDefault = false;
    FuseReadWritesBytesTemplate.clear();
}

void TDevice::ResetToDefaults()
{
    // Assigning through the base replaces the plain data alone; the QObject part cannot be copied.
    // The lists are then emptied rather than deleted, so pointers handed out by GetEnumsList and
    // its siblings remain valid.
    static_cast<TDeviceData &>(*this) = TDeviceData{};
    if (m_enumsList)
        m_enumsList->Clear();
    if (m_signatureRowEnums)
        m_signatureRowEnums->Clear();
    if (m_eraseFlags)
        m_eraseFlags->Clear();
}

int TDevice::GetDefaultFuseUIType() const
{
    switch (MicroType) {
    case 7:
    case 8:
        return 2;
    case 20:
    case 21:
        return 3;
    default:
        return 1;
    }
}

int TDevice::GetFuseUIType() const
{
    // Both 0 and 255 stand for no stored style. With MicroType 20, a stored 0 gives 3 from the
    // defaults, while a stored 2 is returned as it is.
    if (FuseUIType != 0 && FuseUIType != 255)
        return FuseUIType;
    return GetDefaultFuseUIType();
}

// The family code chooses the number of digits and the padding. Signature1 0x1E9502 reads
// "0x1E9502" by default and "0x001E9502" for code 7. Codes 23, 26, 29 and 30 pad with spaces
// instead of zeros, and the cases using low32 ignore the upper half of the signature.
QString TDevice::GetSignatureText() const
{
    const quint64 low32 = Signature1 & 0xFFFFFFFFu;
    QString digits;
    switch (MicroType) {
    case 13:
        digits = hexDigits(Signature1, 12, u'0');
        break;
    case 14:
    case 10:
    case 11:
    case 12:
        digits = hexDigits(Signature1, 14, u'0');
        break;
    case 7:
        digits = hexDigits(low32, 8, u'0');
        break;
    case 23:
        digits = hexDigits(Signature1, 2, u' ');
        break;
    case 26:
    case 29:
    case 30:
        digits = hexDigits(Signature1, 4, u' ');
        break;
    default:
        digits = hexDigits(low32, 6, u'0');
        break;
    }
    return QStringLiteral("0x") + digits;
}

QString TDevice::GetFuseDescription(int index, bool lockByte) const
{
    const QString lead = QStringLiteral("Fuse Byte ");
    // The SAM7 test keeps codes 9 and 18 with a nonzero SubSetAlgorithm away from the LOW, HIGH
    // and Extended names below; each path inside this block returns a numbered caption.
    if (GetIsSAM7Family() || !IsAVRMicroType(MicroType)) {
        if (!GetIsATXmegaDevice())
            return lead + QString::number(index);
        // XMEGA bytes are captioned with the number their record carries.
        const int count = lockByte ? kLockByteCount : kFuseByteCount;
        // Guards the array access, as lock and fuse records differ in number: index 4 is valid for
        // a fuse byte but not for a lock byte, which then gets "Fuse Byte 4" from the index
        // itself.
        if (index < 0 || index >= count)
            return lead + QString::number(index);
        const TDeviceFuseBytes &record = lockByte ? LockBytes[size_t(index)] : FuseBytes[size_t(index)];
        return lead + QString::number(record.WriteOrByte);
    }
    switch (index) {
    case 0:
        return lead + QStringLiteral("LOW");
    case 1:
        return lead + QStringLiteral("HIGH");
    case 2:
        return lead + QStringLiteral("Extended");
    default:
        return lead + QString::number(index);
    }
}

int TDevice::GetProgrammerFlashPageSize() const
{
    // For code 23 the three listed alignments share one result: FlashAlign 528 gives 264, while
    // 512 gives 256 like other devices.
    if (MicroType == 23 && (FlashAlign == 264 || FlashAlign == 528 || FlashAlign == 1056))
        return 264;
    return 256;
}

bool TDevice::CanErase() const
{
    switch (MicroType) {
    case 10:
    case 11:
    case 12:
    case 24:
        return false;
    case 23:
        // An erase flag found for 1 decides alone. Without a list or a matching flag, the silicon
        // revision decides, and only 'D' cannot be erased. The list is not created just to ask.
        if (const TEraseFlag *flag = m_eraseFlags ? m_eraseFlags->GetEraseFlag(m_eraseFlags->FindEraseFlag(quint8(1))) : nullptr)
            return flag->Enabled;
        return SiliconRevision != 'D';
    default:
        return true;
    }
}

TDeviceEnumList *TDevice::GetEnumsList()
{
    if (!m_enumsList)
        m_enumsList = std::make_unique<TDeviceEnumList>();
    return m_enumsList.get();
}

TEnumBits *TDevice::GetSignatureRowEnums()
{
    if (!m_signatureRowEnums)
        m_signatureRowEnums = std::make_unique<TEnumBits>();
    return m_signatureRowEnums.get();
}

TEraseFlags *TDevice::GetEraseFlags()
{
    if (!m_eraseFlags)
        m_eraseFlags = std::make_unique<TEraseFlags>();
    return m_eraseFlags.get();
}

bool TDevice::isArmOrJtagAvrFamily() const
{
    return MicroType == 9 || MicroType == 18;
}

bool TDevice::GetIsAVRDevice() const { return IsAVRMicroType(MicroType); }
bool TDevice::GetIsJTAGDevice() const { return IsAJTAGDevice(lowByte(MicroType)); }
bool TDevice::GetIsATXmegaDevice() const { return IsAnXMEGAGDevice(lowByte(MicroType)); }
bool TDevice::GetIsATtinyDevice() const { return (MicroType == 20 || MicroType == 21) && XMEGADataType == 2; }
// Any nonzero SubSetAlgorithm belongs to the family; 1, 2 and 3 also satisfy one of the three
// tests that follow, while 4 satisfies none of them.
bool TDevice::GetIsSAM7Family() const { return isArmOrJtagAvrFamily() && SubSetAlgorithm != 0; }
bool TDevice::GetIsSAM7Device() const { return isArmOrJtagAvrFamily() && SubSetAlgorithm == 1; }
bool TDevice::GetIsLPC2xDevice() const { return isArmOrJtagAvrFamily() && SubSetAlgorithm == 2; }
bool TDevice::GetIsCorvaneDevice() const { return isArmOrJtagAvrFamily() && SubSetAlgorithm == 3; }
bool TDevice::GetIsSDFDevice() const { return IsAnSDFDevice(lowByte(MicroType)); }
bool TDevice::GetIsAMSDevice() const { return IsAnAMSDevice(lowByte(MicroType)); }
bool TDevice::GetCanSelectAMSDevice() const { return AllowSelectAMSDevice(lowByte(MicroType), SubSetAlgorithm); }
bool TDevice::GetIsAMSUARTDevice() const { return IsAnAMSUARTDevice(lowByte(MicroType), SubSetAlgorithm); }
bool TDevice::GetCanReadAMSStatus() const { return MicroType == 24 && (SubSetAlgorithm == 1 || SubSetAlgorithm == 129); }
// For code 24 exactly one of this and GetCanReadAMSStatus is true; for other codes both are false.
bool TDevice::GetCanReadAMSCordic() const { return MicroType == 24 && !GetCanReadAMSStatus(); }
bool TDevice::GetIsSTM32Device() const { return IsASTM32Device(lowByte(MicroType), SubSetAlgorithm); }
bool TDevice::GetIsMicronDevice() const { return IsAMicronDevice(lowByte(MicroType)); }
bool TDevice::GetIsSAM345Device() const { return IsASAM345Device(lowByte(MicroType), SubSetAlgorithm); }
bool TDevice::GetIsSAM4LDevice() const { return IsASAM4LDevice(lowByte(MicroType), SubSetAlgorithm); }
bool TDevice::GetIsSWDOnly() const { return SWD == 2; }
bool TDevice::GetIsEnergyMicroDevice() const { return IsAnEnergyMicroDevice(lowByte(MicroType), SubSetAlgorithm); }
bool TDevice::GetIsSigmaDevice() const { return IsASigmaDevice(lowByte(MicroType)); }
bool TDevice::GetIsSigmaUARTDevice() const { return MicroType == 25 && ProgrammingInterface == 20; }
bool TDevice::GetIsWinbondDevice() const { return IsAWinbondDevice(lowByte(MicroType)); }
bool TDevice::GetIsMacronixOrSpansionDevice() const { return IsAMacronixOrSpansionDevice(lowByte(MicroType)); }
bool TDevice::GetIsMacronixOrSpansionOrMicronDevice() const { return MicroType == 29 || MicroType == 30 || MicroType == 31; }
bool TDevice::GetIsAT25xxDevice() const { return IsAT25xxxDevice(lowByte(MicroType)); }

bool TDevice::sameAs(const TDevice &other) const
{
    // A list never created counts as an empty one, so a device whose list was merely asked for
    // through a getter still equals one without it.
    const auto sameList = [](const auto &mine, const auto &theirs) {
        using List = std::remove_cvref_t<decltype(*mine)>;
        const List none;
        return (mine ? *mine : none) == (theirs ? *theirs : none);
    };
    // The base comparison covers the data members, floating-point ones exactly; QObject state such
    // as the owner plays no part.
    return static_cast<const TDeviceData &>(*this) == static_cast<const TDeviceData &>(other)
        && sameList(m_enumsList, other.m_enumsList)
        && sameList(m_signatureRowEnums, other.m_signatureRowEnums)
        && sameList(m_eraseFlags, other.m_eraseFlags);
}

#pragma once
// One target device as the device library describes it: identity, memories,
// signatures, family, fuse and lock bytes down to single bits, enumerations,
// erase options, oscillator calibration, timings and interface defaults.
// Members are plain public data, named like the elements of the device file.

#include "Common/devices/DeviceEnums.h"
#include "Common/devices/EraseFlags.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <array>
#include <memory>

// The device family code held in MicroType; codes have no names.
using TMicroType = qint32;

struct TDeviceBit
{
    bool Enabled = false;
    QString Name;
    QString Description;
    QString Enum;           // name of an enumeration in EnumsList, or empty
    quint8 Flags = 0;       // 0x01 read only, 0x02 dangerous, 0x04 one-time programmable, 0x08 such a
                            // bit of a UART device still editable, 0x10 program only
    quint8 VerifyValue = 0;
    quint8 OrwrData = 0;
    quint8 OrokMask = 0;    // selects the bit in a byte read from the target
    bool Default = false;
    quint8 DefaultEnum = 0; // meaningful only with an Enum

    bool operator==(const TDeviceBit &) const = default;
};

struct TSigmaByteInfo
{
    QString EnumName;
    quint8 EnumMask = 0;

    bool operator==(const TSigmaByteInfo &) const = default;
};

struct TDeviceFuseBytes
{
    static constexpr int kByteCount = 11;
    static constexpr int kBitCount = 8;

    bool Enabled = false;
    QString Name;
    QString Description;
    std::array<quint8, kByteCount> Bytes{};
    std::array<TDeviceBit, kBitCount> Bits{};
    quint8 WriteOrByte = 0;   // on XMEGA-class devices the number the byte is captioned with
    quint8 DefaultValue = 0;
    quint8 FuseMask = 0;
    std::array<TSigmaByteInfo, kByteCount> SigmaInfo{}; // Z-Wave lock bytes only

    bool operator==(const TDeviceFuseBytes &) const = default;
};

struct TOscCalInfo
{
    double Frequency = 0;
    std::array<quint8, 4> OscCal{}; // 0xFF bytes mean no value
    qint32 Location = 0;            // word address of the calibration byte

    bool operator==(const TOscCalInfo &) const = default;
};

struct TWriteTiming
{
    float Voltage = 0;
    quint8 FlashTime = 0;
    quint8 EepromTime = 0;

    bool operator==(const TWriteTiming &) const = default;
};

struct TPollTiming
{
    quint8 FlashMaxWriteTime = 0;
    quint8 FlashDelayBeforePoll = 0;
    quint8 FlashPostPollDelay = 0;
    quint8 EepromMaxWriteTime = 0;
    quint8 EepromDelayBeforePoll = 0;
    quint8 EepromPostPollDelay = 0;

    bool operator==(const TPollTiming &) const = default;
};

// The plain data of a device, every member at its value for a new device.
// The device's lists (enumerations, signature-row fields, erase options) are
// held by TDevice, since most devices never need them.
struct TDeviceData
{
    static constexpr int kLockByteCount = 4;
    static constexpr int kFuseByteCount = 12;
    static constexpr int kTableCount = 4; // oscillator, write and poll tables

    QString FileName;
    QString HeaderName;
    QString Author;
    QString SiliconReleaseStatus;
    QString History;
    qint32 SWD = 0;                   // 2: programmed over SWD only
    qint32 EraseSectorSize = 0;
    qint32 EraseSectorAlign = 0;
    quint16 UniqueId = 0;
    quint16 SortId = 0;
    QString Manufacturer;
    QString Type;
    QString Family;
    QString DeviceName;
    quint32 FlashSize = 0;
    quint32 EepromSize = 0;
    quint64 Signature1 = 0;
    quint64 Signature2 = 0;
    quint64 Signature3 = 0;
    quint64 Signature4 = 0;
    quint16 FlashAlign = 0;
    quint16 EEPROMAlign = 0;
    quint32 FlashAppSectionStart = 0;
    quint32 FlashAppSectionSize = 0;
    quint32 FlashAppSectionOffset = 0;
    quint32 FlashAppTableSectionStart = 0;
    quint32 FlashAppTableSectionSize = 0;
    quint32 FlashBootSectionStart = 0;
    quint32 FlashBootSectionSize = 0;
    quint32 ProductSignatureStart = 0;
    quint32 ProductSignatureSize = 0;
    quint32 UserSignatureStart = 0;
    quint32 UserSignatureSize = 0;
    quint32 FusePDIOffset = 0;
    quint32 LockPDIOffset = 0;
    quint32 UserSignatureOffset = 0;
    quint32 ProductSignatureOffset = 0;
    quint32 FlashStartAddress = 0;
    qint32 FuseUIType = 0;            // as stored; GetFuseUIType gives the style in force
    bool SetUnusedFuseBitAsOne = true;
    bool bAllowSignatureEdit = false;
    bool bPreEraseFuseEnabled = false;
    bool bPostEraseFuseEnabled = false;
    bool bPreLockFuseEnabled = false;
    bool bReadBackPollingEnabled = false;
    bool bReadBackPollingDefault = false;
    bool NXP_LPC_FlashChecksum = false;
    QString FuseReadWritesBytesTemplate;
    quint8 ControlByte = 0;
    quint8 SignatureMask = 0;
    std::array<TDeviceFuseBytes, kLockByteCount> LockBytes{};
    std::array<TDeviceFuseBytes, kFuseByteCount> FuseBytes{};
    bool bBadFlashEnabled = false;
    std::array<quint8, 2> BadFlash{};
    bool bBadEepromEnabled = false;
    std::array<quint8, 2> BadEeprom{};
    std::array<TOscCalInfo, kTableCount> OscCalInfo{};
    float MinOscFreq = 0;
    float MaxOscFreq = 0;
    quint8 OscCalLocation = 0;
    TMicroType MicroType = 0;
    bool SwapFlashBytes = false;
    bool SwapEepromBytes = false;
    std::array<TWriteTiming, kTableCount> WriteTimings{};
    float MinVoltage = 0;
    float MaxVoltage = 0;
    char SiliconRevision = 0;
    QString InternalNotes;
    QString CustomerNotes;
    QString DataSheetRevision;
    quint8 LibIndex = 0;
    float SPISystemClockRatio = 0;
    quint8 ResetType = 0;
    std::array<TPollTiming, kTableCount> PollTimings{};
    QString Version;
    quint32 ProgrammerSupport = 0;    // bit n: programmer model n supports the device
    char ReleaseRevision = 0;
    QDateTime UpdateDate;             // null until a file gives one
    double SlowDefaultSPIFrequency = 0;
    double MediumDefaultSPIFrequency = 0;
    double MaxSPIFrequency = 0;
    double VPPVoltage = 0;
    QString FastDefaultHardwareSPI;
    quint8 MaxBaudRate = 0;
    quint16 PostEraseDelay = 0;
    double DefaultTargetOsc = 0;
    bool DefaultInternalOscillator = false;
    quint8 ProgrammingInterface = 0;  // 20 on Z-Wave parts: UART with RESET_N
    quint8 DefaultBaudRate = 0;
    quint8 LockFuseDescType = 0;
    bool SingleByteModeJTAG = false;
    bool IgnoreDeviceSignature = false;
    quint32 JTAGID = 0;
    bool ReadJTAGId = false;
    quint16 ReadJTAGCommandID = 0;
    quint8 JTAGIRLength = 0;
    bool ReadyBusy = false;
    bool EraseWith0x00 = false;       // blank memory reads 0x00 instead of 0xFF
    quint8 SubSetAlgorithm = 0;
    quint8 XMEGADataType = 1;         // 2 marks a TPI (ATtiny) part among the XMEGA-class codes
    quint8 FuseByteDescType = 0;
    quint8 JTAGParameter = 0;
    quint32 PartID = 0;
    bool DefaultSoftwareSPI = false;

    bool operator==(const TDeviceData &) const = default;
};

class TDevice : public QObject, public TDeviceData
{
    Q_OBJECT

public:
    explicit TDevice(QObject *owner = nullptr);
    ~TDevice() override;

    // Resets identity, sizes, signatures, sections and fuse records; family,
    // timing, oscillator and interface members and the lists keep their values.
    void Clear();
    void ClearFuses();
    // Every member back to its value for a new device; lists that exist are
    // emptied. A device that is filled again starts from here.
    void ResetToDefaults();

    int GetFuseUIType() const;
    int GetDefaultFuseUIType() const;
    QString GetSignatureText() const;
    QString GetFuseDescription(int index, bool lockByte) const;
    int GetProgrammerFlashPageSize() const;
    bool CanErase() const;

    // Each list is created on the first call and lives as long as the device.
    TDeviceEnumList *GetEnumsList();
    TEnumBits *GetSignatureRowEnums();
    TEraseFlags *GetEraseFlags();
    // The lists as they stand, null when never asked for.
    const TDeviceEnumList *ExistingEnumsList() const { return m_enumsList.get(); }
    const TEnumBits *ExistingSignatureRowEnums() const { return m_signatureRowEnums.get(); }
    const TEraseFlags *ExistingEraseFlags() const { return m_eraseFlags.get(); }

    bool GetIsAVRDevice() const;
    bool GetIsJTAGDevice() const;
    bool GetIsATXmegaDevice() const;
    bool GetIsATtinyDevice() const;
    bool GetIsSAM7Family() const;
    bool GetIsSAM7Device() const;
    bool GetIsLPC2xDevice() const;
    bool GetIsCorvaneDevice() const;
    bool GetIsSDFDevice() const;
    bool GetIsAMSDevice() const;
    bool GetCanSelectAMSDevice() const;
    bool GetIsAMSUARTDevice() const;
    bool GetCanReadAMSStatus() const;
    bool GetCanReadAMSCordic() const;
    bool GetIsSTM32Device() const;
    bool GetIsMicronDevice() const;
    bool GetIsSAM345Device() const;
    bool GetIsSAM4LDevice() const;
    bool GetIsSWDOnly() const;
    bool GetIsEnergyMicroDevice() const;
    bool GetIsSigmaDevice() const;
    bool GetIsSigmaUARTDevice() const;
    bool GetIsWinbondDevice() const;
    bool GetIsMacronixOrSpansionDevice() const;
    bool GetIsMacronixOrSpansionOrMicronDevice() const;
    bool GetIsAT25xxDevice() const;

    // Same data and the same list contents.
    bool sameAs(const TDevice &other) const;

private:
    // MicroType 9 or 18 carry ARM and AVR parts told apart by SubSetAlgorithm.
    bool isArmOrJtagAvrFamily() const;

    std::unique_ptr<TDeviceEnumList> m_enumsList;
    std::unique_ptr<TEnumBits> m_signatureRowEnums;
    std::unique_ptr<TEraseFlags> m_eraseFlags;
};

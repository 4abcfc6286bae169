#pragma once
// What the whole suite knows about programmer models, target device families
// and the small code tables shown and stored by its programs. Every test of a
// model or a device code goes through these functions, so a new family needs
// changes here only. Everything is stateless apart from the maker's ini file,
// which is read afresh on every call.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <cstddef>

// ---------------------------------------------------------------------------
// Programmer models

enum TProgTypes : quint8 {
    ptKodo1A = 0,
    ptZeno3MK1 = 1,
    ptOstrel5 = 2,
    ptKodo3 = 3,
    ptZeno3MK2 = 4,
    ptWendle = 5,
    ptKodo9 = 6,
    ptZeno4MK1 = 7,
    ptOstrel5MK3 = 8,
    ptTindle = 9,
    ptTindle3 = 10,
    ptTindleMUX = 11,
    ptDovra = 12,
    ptDovraNoLCD = 13,
    ptOstrel5MK4 = 14,
    ptZeno = 16,
    ptUnknownProgrammer = 17, // no recognised programmer
    ptAllProgrammers = 255    // every model, in filters
};

// A list entry's text with the code it carries, standing in for the object
// attached to an entry of the original string lists.
struct CodedText {
    QString text;
    int code = 0;

    bool operator==(const CodedText &) const = default;
};
using CodedTextList = QList<CodedText>;

QString GetProgDescription(int model);

// The minimum firmware version of a model, from the maker's ini file
// "Vextron.ini" in the parent folder of the program folder; 0.0 for a code
// that names no model.
double GetMinVersion(int model);
double GetMinVersion(int model, const QString &programFolder);

// Path of the maker's ini file for a program folder.
QString MakerIniFileName(const QString &programFolder);

// Clears the list and adds the models the maker's ini file offers, in the
// order of the project editor's choice list.
void AddSupportedProg(CodedTextList &list, bool includeMultiplexer);
void AddSupportedProg(CodedTextList &list, bool includeMultiplexer, const QString &programFolder);
int ProgTypeToIndex(const CodedTextList &list, int model);

int ProgrammerFlashSize(int model);
bool IsZeno3Family(int model);
bool IsTindleFamily(int model);
bool SupportsRS485(int model);
bool CanPowerUp(int model);
bool IsProjectCompatible(int first, int second);
int GetMUXLimit(quint8 multiplexerType);

// The decimal separator of the suite's number texts, "." unless a program
// sets another; shared by the whole process.
QChar GetDecimalSeparator();
void SetDecimalSeparator(QChar separator);

// The per-user and the shared data folder of the suite, each ending with "/".
QString GetLocalAppDataPath();
QString GetCommonAppDataPath();

// ---------------------------------------------------------------------------
// Device families, by the device's MicroType and SubSetAlgorithm codes

bool IsAVRMicroType(int microType);
bool SupportsELFFile(int microType);
bool IsAJTAGDevice(quint8 microType);
bool IsAnXMEGAGDevice(quint8 microType);
bool IsAnSPIDevice(quint8 microType);
bool IsAnI2CDevice(quint8 microType);
bool IsAnSDFDevice(quint8 microType);
bool IsAnAMSDevice(quint8 microType);
bool IsASigmaDevice(quint8 microType);
bool IsAWinbondDevice(quint8 microType);
bool IsAT25xxxDevice(quint8 microType);
bool IsAMacronixOrSpansionDevice(quint8 microType);
bool IsAMicronDevice(quint8 microType);
bool IsAnAMSUARTDevice(quint8 microType, quint8 subSetAlgorithm);
bool HasCordicDelay(quint8 microType, quint8 subSetAlgorithm);
bool AllowSelectAMSDevice(quint8 microType, quint8 subSetAlgorithm);
bool IsACorvaneDevice(quint8 microType, quint8 subSetAlgorithm);
bool IsASTM32Device(quint8 microType, quint8 subSetAlgorithm);
bool IsAnEnergyMicroDevice(quint8 microType, quint8 subSetAlgorithm);
bool IsASAM345Device(quint8 microType, quint8 subSetAlgorithm);
bool IsASAM4LDevice(quint8 microType, quint8 subSetAlgorithm);
bool LoadExtraConfig(quint8 microType, quint8 subSetAlgorithm);

// ---------------------------------------------------------------------------
// Error codes

// Link errors after which the link stops all chatter before it retries.
bool IsCorruptComms(qint8 linkError);
// Programmer errors that blame the target rather than the programmer.
bool IsTargetError(uint programmerError);

// ---------------------------------------------------------------------------
// Baud rates, SPI clocks, interfaces, fuse labels, connection methods

// The rates a target's serial bootloader of the family accepts, in the order
// the rate choice lists them; empty for a family without a bootloader.
QList<int> BaudRateOptions(quint8 microType);
// The code stored for a rate, -1 when the family does not offer it.
int GetBaudRateValue(int baudRate, quint8 microType);

QString GetHardwareSPIDescription(int model, int clockCode);
// Estimated software SPI clock; empty for a code that names no model.
QString GetSPIEstimate(int model, quint8 dataDelay, quint8 spiDelay);
QString InternalFloatToSI(float value, int decimals, const QString &unit);

// Clears the list and adds the interface names in code order, so that an
// entry's index is its code.
void AddTargetProgrammerInterfaces(QStringList &list, bool includePlaceholders);
QString GetTargetProgrammerInterface(int interfaceCode);

QString GetShortFuseDescription(bool lockBytes, int byteIndex, quint8 microType, bool hasSubFamily);
QString GetAMSCordicParameters(quint8 subSetAlgorithm, const QString &name, bool firstRead, int delay,
                               int value);

// The connection methods of the choice list, in its order.
CodedTextList ConnectionTypeChoices(bool includeGlobal);
// Index of the first choice carrying the code, 0 when none does.
int SetConnectionMethodIndex(const CodedTextList &choices, int code);
QString ConnectionTypeToString(int code);
int StringToConnectionType(const QString &keyword);

// Index of the first line at or after start that begins with the command,
// ignoring case and surrounding blanks; -1 when none does.
int FindCommandInList(int start, const QStringList &lines, const QString &command);

// ---------------------------------------------------------------------------
// Compiled-project fields

// Date and time as a compiled project's header stores them: 0x50, day, month,
// year (little-endian), hour, minute, second; older projects hold the
// date-time value itself as a little-endian double.
using BYTE_DATE_TIME = std::array<quint8, 8>;

// Date-time values count days since 30 December 1899 00:00; the fraction is
// the time of day.
double gByteDateTimeToDT(BYTE_DATE_TIME bytes);
// Raises EConvertError for a value outside the years 1 to 9999.
BYTE_DATE_TIME gDTToByteDateTime(double dateTime);

#pragma pack(push, 1)

// The extra configuration block of XMEGA and ARM parts, at the end of the
// configuration image; 16-bit fields big-endian as stored.
struct EXTRA_CONFIG_BLOCK {
    quint8 datatype;
    quint8 flags0; // bit 0: 512-byte flash pages
    quint8 flags1;
    quint8 eraseFlags0;
    quint8 eraseFlags1;
    quint16 appPages;
    quint16 appTblPages;
    quint16 bootPages;
    quint16 upperAdr;
    quint16 areaStart;
    quint16 areaEnd;
    quint8 Password[8]; // most significant byte first
    quint8 reserved[23];
};

// The configuration image of a compiled project, byte for byte as stored;
// 16-bit fields are big-endian.
struct NEW_CONFIG_IMAGE {
    char VersionText[32];
    quint8 PsuVoltage;
    quint8 PsuError;
    quint16 CurrentLimit;
    quint16 PowerDownTime;
    quint16 PsuStableTime;
    quint16 PsuChargeTime;
    quint16 PsuOutrushTime;
    quint16 PsuOutOkDelay;
    quint16 TargetSenseOn;
    quint16 TargetSenseOff;
    quint16 TargetSenseDelay;
    quint8 MicroType;
    quint8 FreqGenerator;
    quint16 InitialSpiStatus;
    quint16 SpiActivateDelay;
    quint16 CycleDelay[4];
    quint16 ExtraUint1;
    quint16 OutputState[4];
    quint16 ExtraUint2;
    quint8 DeviceBefore;
    quint8 DeviceAfter;
    quint8 BitsBefore;
    quint8 BitsAfter;
    quint8 MedDataDelay;
    quint8 MedSpiDelay;
    quint8 FlashPageSize; // in 16-bit words
    quint8 EepromPageSize;
    quint8 DataDelay;
    quint8 SpiDelay;
    quint16 ErasePause;
    quint8 MaxFlashWriteTime;
    quint8 PreFlashPollDelay;
    quint8 ExtraFlashDelay;
    quint8 MaxEepromWriteTime;
    quint8 PreEepromPollDelay;
    quint8 ExtraEepromDelay;
    quint8 Signature[10];
    quint16 FlashBlankStart;
    quint16 FlashBlankEnd;
    quint16 EepromBlankStart;
    quint16 EepromBlankEnd;
    quint16 FlashProgStart;
    quint16 FlashProgEnd;
    quint16 EepromProgStart;
    quint16 EepromProgEnd;
    quint16 ExtFlashCodeStart;
    quint16 ExtFlashDataStart;
    quint16 ExtFlashImageEnd;
    quint16 ProgramFlags[2];
    quint8 BadFlash[2];
    quint8 BadEeprom[2];
    quint8 BlockConfigured;
    quint8 CheckSum;
    EXTRA_CONFIG_BLOCK ExtraConfig;
};

#pragma pack(pop)

static_assert(sizeof(EXTRA_CONFIG_BLOCK) == 48);
static_assert(offsetof(EXTRA_CONFIG_BLOCK, Password) == 17);
static_assert(sizeof(NEW_CONFIG_IMAGE) == 186);
static_assert(offsetof(NEW_CONFIG_IMAGE, MicroType) == 52);
static_assert(offsetof(NEW_CONFIG_IMAGE, ExtraUint2) == 76);
static_assert(offsetof(NEW_CONFIG_IMAGE, FlashPageSize) == 84);
static_assert(offsetof(NEW_CONFIG_IMAGE, Signature) == 96);
static_assert(offsetof(NEW_CONFIG_IMAGE, ExtFlashCodeStart) == 122);
static_assert(offsetof(NEW_CONFIG_IMAGE, ProgramFlags) == 128);
static_assert(offsetof(NEW_CONFIG_IMAGE, CheckSum) == 137);
static_assert(offsetof(NEW_CONFIG_IMAGE, ExtraConfig) == 138);

int GetSDFFlashPageSizeFromSig(quint8 pageSizeCode);
bool IsFlagPageSize512(EXTRA_CONFIG_BLOCK extraConfig);
int GetFlashPageSizeFromImage(const NEW_CONFIG_IMAGE &image);
bool IsSingleBitFuse(quint8 bitMask);
// The device signature of the image, first signature byte most significant;
// extraId receives the ARM device identifier, -1 where there is none.
quint64 GetSignatureFromConfigData(const NEW_CONFIG_IMAGE &image, qint32 &extraId);

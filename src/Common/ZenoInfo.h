#pragma once
// What the whole suite knows about programmer models, target device families
// and the small code tables shown and stored by its programs. Every test of a
// model or a device code goes through these functions, so a new family needs
// changes here only. Everything is stateless apart from the maker's ini file,
// which is read afresh on every call.

#include <QByteArrayView>
#include <QChar>
#include <QDateTime>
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

// Path of the maker's ini file for a program folder: "Vextron.ini" in its
// parent, in whatever case the file there has.
QString MakerIniFileName(const QString &programFolder);

// Clears the list and adds the models the maker's ini file offers, in the
// order of the project editor's choice list.
void AddSupportedProg(CodedTextList &list, bool includeMultiplexer);
void AddSupportedProg(CodedTextList &list, bool includeMultiplexer, const QString &programFolder);
int ProgTypeToIndex(const CodedTextList &list, int model);

int ProgrammerFlashSize(int model);
// The model a programmer names with the last character of its VERSION reply.
TProgTypes ModelOfVersionLetter(char letter);
bool IsZeno3Family(int model);
bool IsTindleFamily(int model);
// Models 9 to 13, whose line drivers work down to 1.2 V.
bool IsRuvuFamily(int model);
bool SupportsRS485(int model);
// Models 4 and 7, whose keypad can be locked in TTL control mode.
bool SupportsLockKeyPad(int model);
bool CanPowerUp(int model);
bool IsProjectCompatible(int first, int second);
int GetMUXLimit(quint8 multiplexerType);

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
// The same as a date and time; an invalid one when the bytes hold no date.
QDateTime gByteDateTimeToDateTime(BYTE_DATE_TIME bytes);
// Raises EConvertError for a value outside the years 1 to 9999.
BYTE_DATE_TIME gDTToByteDateTime(double dateTime);

// The stored images are packed through the attribute, not #pragma pack, so
// that the compiler refuses a reference to one of their misaligned fields and
// warns of a pointer to one: such fields are read and written by value.

// The header of a compiled project, byte for byte as stored in its first
// block; multi-byte fields are little-endian.
struct [[gnu::packed]] ZENO_HEADER {
    qint32 ProjectSize; // blocks of the whole image, pad blocks included
    char Magic[4];      // "VXTR"
    char ProjectName[32];
    quint8 ProjectVersion[4];
    quint8 reserved44[2];
    quint8 ProjectCreated[8]; // BYTE_DATE_TIME
    char Author[32];
    char Comments[33];
    qint32 Programmer; // TProgTypes
    qint32 TargetPod;  // target programming interface code
    quint32 TargetDeviceId;
    quint8 ProjectBuilt[8]; // BYTE_DATE_TIME
    char FlashFile[32];
    char EepromFile[32];
    char DeviceVersion[11];  // the device library version, first 10 characters
    quint32 FlashSize;
    quint32 EepromSize;
    quint16 FlashAlign;      // flash page size in bytes
    quint16 EepromAlign;     // EEPROM page size in bytes as chosen
    quint8 SwapFlashBytes;
    char MinFirmware[4];     // such as "3.07", no terminator when full
    quint8 reserved231;
    quint8 ProjectIndex; // index among the projects put into a programmer
    quint16 ProgrammerFlashPageSize;
    quint8 SwapEepromBytes;
    quint8 SWD;
    quint8 reserved237[2];
    char BuildVersion[10];
};

// The extra configuration block of XMEGA and ARM parts, at the end of the
// configuration image; 16-bit fields big-endian as stored.
struct [[gnu::packed]] EXTRA_CONFIG_BLOCK {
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
struct [[gnu::packed]] NEW_CONFIG_IMAGE {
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

// The fuse image of a compiled project, byte for byte as stored.
struct [[gnu::packed]] NEW_FUSE_IMAGE {
    quint8 LockBytes1[11];
    quint8 LockBytes2[11];
    quint8 PreEraseFuseBytes[6][10];
    quint8 PostEraseFuseBytes[6][10];
    quint8 OscCal[8];
    // 0xFFFF: not chained; 0x0063 in host order: chained, link not placed
    // yet; otherwise the big-endian page of the next project's configuration.
    quint16 NextProject;
    quint8 Retries[3];
    quint8 PreLockFuseBytes[6][10];
    quint8 EepromSaveConfig[4];
    quint8 FlashSaveConfig[4];
    quint8 WaitTargetRun[6];
    quint8 LockBytes3[10];
    quint8 LockBytes4[10];
    quint8 BootLoader[5];
    quint16 ExtraConfigBlock; // big-endian
};

static_assert(sizeof(ZENO_HEADER) == 249);
static_assert(offsetof(ZENO_HEADER, Magic) == 4);
static_assert(offsetof(ZENO_HEADER, ProjectVersion) == 40);
static_assert(offsetof(ZENO_HEADER, ProjectCreated) == 46);
static_assert(offsetof(ZENO_HEADER, Author) == 54);
static_assert(offsetof(ZENO_HEADER, Comments) == 86);
static_assert(offsetof(ZENO_HEADER, Programmer) == 119);
static_assert(offsetof(ZENO_HEADER, TargetDeviceId) == 127);
static_assert(offsetof(ZENO_HEADER, ProjectBuilt) == 131);
static_assert(offsetof(ZENO_HEADER, FlashFile) == 139);
static_assert(offsetof(ZENO_HEADER, EepromFile) == 171);
static_assert(offsetof(ZENO_HEADER, DeviceVersion) == 203);
static_assert(offsetof(ZENO_HEADER, FlashSize) == 214);
static_assert(offsetof(ZENO_HEADER, EepromSize) == 218);
static_assert(offsetof(ZENO_HEADER, FlashAlign) == 222);
static_assert(offsetof(ZENO_HEADER, EepromAlign) == 224);
static_assert(offsetof(ZENO_HEADER, SwapFlashBytes) == 226);
static_assert(offsetof(ZENO_HEADER, MinFirmware) == 227);
static_assert(offsetof(ZENO_HEADER, ProjectIndex) == 232);
static_assert(offsetof(ZENO_HEADER, ProgrammerFlashPageSize) == 233);
static_assert(offsetof(ZENO_HEADER, SwapEepromBytes) == 235);
static_assert(offsetof(ZENO_HEADER, SWD) == 236);
static_assert(offsetof(ZENO_HEADER, BuildVersion) == 239);

static_assert(sizeof(NEW_FUSE_IMAGE) == 256);
static_assert(offsetof(NEW_FUSE_IMAGE, PreEraseFuseBytes) == 22);
static_assert(offsetof(NEW_FUSE_IMAGE, PostEraseFuseBytes) == 82);
static_assert(offsetof(NEW_FUSE_IMAGE, OscCal) == 142);
static_assert(offsetof(NEW_FUSE_IMAGE, NextProject) == 150);
static_assert(offsetof(NEW_FUSE_IMAGE, Retries) == 152);
static_assert(offsetof(NEW_FUSE_IMAGE, PreLockFuseBytes) == 155);
static_assert(offsetof(NEW_FUSE_IMAGE, EepromSaveConfig) == 215);
static_assert(offsetof(NEW_FUSE_IMAGE, FlashSaveConfig) == 219);
static_assert(offsetof(NEW_FUSE_IMAGE, WaitTargetRun) == 223);
static_assert(offsetof(NEW_FUSE_IMAGE, LockBytes3) == 229);
static_assert(offsetof(NEW_FUSE_IMAGE, LockBytes4) == 239);
static_assert(offsetof(NEW_FUSE_IMAGE, BootLoader) == 249);
static_assert(offsetof(NEW_FUSE_IMAGE, ExtraConfigBlock) == 254);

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

// ---------------------------------------------------------------------------
// Compiled-project text dumps: lines "name=value" appended to the list; with
// titles each section starts with a line ending in ":=". The configuration
// and fuse dumps read 16-bit fields in host order, so callers holding an
// image as stored convert its big-endian fields first; the header is read as
// stored (little-endian).

// "26" or "26 [0x1A]".
QString FormatChar(quint8 value, bool hex);
// "4660" or "4660 [0x1234]".
QString FormatShort(quint16 value, bool hex);

// uniqueIdText holds the project's identifier up to its first zero byte
// (callers pass the configuration image, which begins with it).
void GetHeaderInformation(bool titles, QStringList &lines, const ZENO_HEADER &header,
                          QByteArrayView uniqueIdText);
void GetConfigInformation(bool titles, QStringList &lines, const ZENO_HEADER &header,
                          const NEW_CONFIG_IMAGE &image);
void GetFuseInformation(bool titles, QStringList &lines, const NEW_FUSE_IMAGE &fuses);
void GetProgramFlagsInformation(bool titles, QStringList &lines, const ZENO_HEADER &header,
                                const NEW_CONFIG_IMAGE &image);
void GetXMEGAFlagsInformation(bool titles, QStringList &lines, EXTRA_CONFIG_BLOCK extraConfig);

// ---------------------------------------------------------------------------
// Checksums that target images must carry

// CRC with polynomial 0x1021, most significant bit first, from crc on, no
// final XOR; from 0x1D0F this is CRC-16/SPI-FUJITSU (AUG-CCITT).
quint16 ZW_CheckCrc16(quint16 crc, const quint8 *data, int length);
// Z-Wave NVR block (128 bytes): the CRC of bytes 16 to 125 against the one
// stored big-endian in bytes 126 and 127.
bool CalculateNVRChecksum(const quint8 *nvrBlock, quint16 &storedCrc, quint16 &computedCrc);
// NXP LPC vector table (the first 32 bytes of the image, eight little-endian
// words): word 5 must make the eight words add up to 0. Writes the right word
// 5 into the table whatever the result; true when it was there already.
bool CalculateNXP_LPC_Checksum(quint8 *vectorTable, quint32 &storedChecksum, quint32 &computedChecksum);
// Reverses the bit order of each byte of buffer[start .. start + count - 1].
void reverseBitsInBuf(quint8 *buffer, int start, int count);
// Reflected CRC-32 from 0xFFFFFFFF without final XOR (CRC-32/JAMCRC).
quint32 chksum_crc32(const quint8 *data, int length);
// Sigma 500-series flash image: its last four bytes must hold CRC-32/MPEG-2
// of the bytes before them, most significant byte first. Both values are
// given as the little-endian word of the last whole four-byte group. The
// image is not changed.
bool CalculateSigma500_Checksum(const quint8 *image, int length, quint32 &storedCrc, quint32 &computedCrc);
// Six transmit-power bytes, each valid from 1 to 63.
bool IsSigmaPowerSettingsValid(const quint8 *settings);

/*
 * Answers questions about programmer models and target devices, and turns the packed records of a
 * compiled project into values and readable text. Model questions mostly look up a row of one
 * constant table, while device questions compare a microcontroller type code, sometimes with a
 * sub-set byte, against fixed lists. The dump functions append "name=value" lines to a list that
 * the caller owns, building on the same signature, date and hex helpers that the other functions
 * use. No mutable state is kept here between calls: the minimum versions and the offered models
 * come from the maker's ini file, opened anew for each request. The checksum functions work on raw
 * buffers, so the caller must supply blocks of the expected length.
 */
#include "Common/ZenoInfo.h"

#include "components/UtilsText.h"
#include "platform/VXInifiles.h"
#include "platform/Ansi.h"
#include "platform/DelphiFormat.h"
#include "platform/Errors.h"
#include "platform/FileResolver.h"
#include "platform/ProgramFolders.h"
#include "platform/TextTrim.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace {

constexpr int KiB = 1024;
constexpr int MiB = 1024 * KiB;

// One row per programmer model. The code is a key and not a position: the rows run from 0 to 14
// and then 16, so code 15 has no row and a lookup has to search instead of indexing.
struct ModelInfo {
    int code;
    const char *name;
    // Key in the Versions section of the maker's ini file. Models 10 and 11 name the same key, so
    // one ini entry sets the minimum of both.
    const char *minVersionKey;
    // Used when the ini file has no readable number under the key.
    double defaultMinVersion;
    bool zeno3Family;
    bool tindleFamily;
    bool rs485;
    bool powersTarget;
    // Size in bytes, returned as it is by ProgrammerFlashSize.
    int storeSize;
    bool slowSpiClock; // hardware SPI clocks at half the usual rates
    double spiSlope;   // software SPI: microseconds per delay unit ...
    double spiOffset;  // ... and per delay
};

// clang-format off
constexpr ModelInfo models[] = {
    { 0, "Kodo1A",               "MIN_KODO1_VER",      2.36, false, false, false, false, 512 * KiB, false, 1.02, 1.02 },
    { 1, "Zeno3 MK1",            "MIN_ZENO3_VER",      2.28, true,  false, true,  false, 4 * MiB,   false, 0.34, 0.86 },
    { 2, "Ostrel5",              "MIN_OSTREL5_VER",    2.36, false, false, false, false, 512 * KiB, true,  0.86, 0.86 },
    { 3, "Kodo3",                "MIN_KODO3_VER",      1.0,  true,  false, false, false, 4 * MiB,   false, 0.34, 0.86 },
    { 4, "Zeno3 MK2",            "MIN_ZENO3_MK2_VER",  2.36, true,  false, true,  true,  4 * MiB,   false, 0.34, 0.86 },
    { 5, "Wendle",               "MIN_WENDLE_VER",     1.0,  false, false, false, false, 256 * KiB, true,  0.86, 0.86 },
    { 6, "Kodo9",                "MIN_KODO9_VER",      1.0,  true,  false, false, false, 4 * MiB,   false, 0.34, 0.86 },
    { 7, "Zeno4 MK1",            "MIN_ZENO4_MK1_VER",  1.0,  true,  false, true,  true,  8 * MiB,   false, 0.34, 0.86 },
    { 8, "Ostrel5 MK3",          "MIN_OSTREL5MK3_VER", 2.36, false, false, false, false, 512 * KiB, true,  0.86, 0.86 },
    { 9, "Tindle Series I/II",   "MIN_TINDLE_VER",     1.0,  true,  true,  true,  true,  16 * MiB,  false, 0.34, 0.86 },
    {10, "Tindle Series III/IV", "MIN_TINDLE3_VER",    4.0,  true,  true,  true,  true,  16 * MiB,  false, 0.34, 0.86 },
    {11, "Tindle-MUX",           "MIN_TINDLE3_VER",    4.0,  true,  true,  true,  true,  16 * MiB,  false, 0.34, 0.86 },
    {12, "Dovra",                "MIN_DOVRA_VER",      4.0,  true,  true,  false, false, 16 * MiB,  false, 0.34, 0.86 },
    {13, "Dovra-No LCD",         "MIN_DOVRANOLCD_VER", 4.0,  true,  true,  false, false, 8 * MiB,   false, 0.34, 0.86 },
    {14, "Ostrel5 MK4",          "MIN_OSTREL5MK4_VER", 4.0,  true,  false, false, false, 512 * KiB, false, 0.34, 0.86 },
    {16, "Zeno",                 "MIN_ZENO_VER",       4.0,  false, false, true,  true,  512 * KiB, false, 1.5,  1.5  },
};
// clang-format on

constexpr int unknownStoreSize = 512 * KiB;

// Returns a pointer into the constant table, so it stays valid for the whole run and must not be
// freed. A code without a row, such as 15 or a negative one, gives null, which each caller tests
// before reading a column.
const ModelInfo *findModel(int model)
{
    const auto it = std::find_if(std::begin(models), std::end(models),
                                 [model](const ModelInfo &m) { return m.code == model; });
    return it == std::end(models) ? nullptr : it;
}

// Byte arguments widen to int before the comparison, so the lists can be plain int literals; a
// negative signed code stays negative and matches none of the lists used here.
bool isOneOf(int code, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Position of the first entry with this code, or -1 when the list is empty or lacks it. The two
// public index functions treat that -1 differently: ProgTypeToIndex passes it on,
// SetConnectionMethodIndex turns it into 0.
int indexOfCode(const CodedTextList &list, int code)
{
    const auto it = std::find_if(list.cbegin(), list.cend(), [code](const CodedText &e) { return e.code == code; });
    return it == list.cend() ? -1 : int(it - list.cbegin());
}

// The project editor's choice list: its order and the texts it shows.
struct OfferedModel {
    // Must be a code the other model functions know; it is also what the ini file's list is
    // compared with.
    int code;
    const char *text;
};
// Code 16 has no entry here, so AddSupportedProg cannot offer it even when the ini file lists it.
// The texts are separate from the names in the models table, as "WENDLE" against "Wendle" shows,
// so a choice must be identified by its code and not by its text.
constexpr OfferedModel offeredModels[] = {
    {2, "Ostrel5"},    {8, "Ostrel5 MK3"},        {14, "Ostrel5 MK4"},          {0, "Kodo1A"},
    {3, "Kodo3"},      {6, "Kodo9"},              {5, "WENDLE"},                {1, "Zeno3 MK1"},
    {4, "Zeno3 MK2"},  {7, "Zeno4 MK1"},          {9, "Tindle Series I/II"},    {10, "Tindle Series III/IV"},
    {11, "Tindle-MUX"}, {12, "Dovra"},            {13, "Dovra-No LCD"},
};

// The version keys hold "." whatever decimal separator the program uses; they
// are read without changing the shared one.
double parseVersion(const QString &text, double fallback)
{
    // The string conversion uses the C locale, where "2.36" reads the same under any regional
    // setting. An empty text leaves ok false and so yields the fallback.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // The finite test is needed because the conversion also accepts words such as "inf" and "nan",
    // which would spoil a version comparison.
    return ok && std::isfinite(value) ? value : fallback;
}

} // namespace

// ---------------------------------------------------------------------------
// Programmer models

QString GetProgDescription(int model)
{
    // The name is more than display text: IsProjectCompatible searches it for "Ostrel5", so
    // renaming a row can change which projects count as compatible.
    const ModelInfo *info = findModel(model);
    return info ? QString::fromLatin1(info->name) : QStringLiteral("Unknown Programmer");
}

// The ini file belongs to the folder above the program folder: for /opt/suite/bin the path is
// /opt/suite/Vextron.ini.
QString MakerIniFileName(const QString &programFolder)
{
    // Cleaning removes a trailing slash first. Without that, taking the path of "/opt/suite/bin/"
    // would give the program folder itself and not its parent.
    QString folder = QDir::cleanPath(programFolder);
    // A program in the root folder has no parent; look beside it.
    if (folder != QStringLiteral("/"))
        folder = QFileInfo(folder).path();
    return platform::resolveFileName(QDir(folder).filePath(QStringLiteral("Vextron.ini")));
}

// An unknown model gives 0.0, a minimum that no positive version falls below. For a known model
// the ini file wins over the table, so a minimum can be changed without a new build.
double GetMinVersion(int model, const QString &programFolder)
{
    const ModelInfo *info = findModel(model);
    if (!info)
        return 0.0;
    const TVXIniFile ini(MakerIniFileName(programFolder));
    // The default passed to the read is an empty text, which fails to parse; a missing key and an
    // unreadable value therefore both end at the table's default.
    return parseVersion(ini.ReadString(QStringLiteral("Versions"), QString::fromLatin1(info->minVersionKey), {}),
                        info->defaultMinVersion);
}

// Uses the folder of the running program; the two-argument form lets the caller choose another
// one.
double GetMinVersion(int model)
{
    return GetMinVersion(model, platform::programFolder());
}

void AddSupportedProg(CodedTextList &list, bool includeMultiplexer)
{
    AddSupportedProg(list, includeMultiplexer, platform::programFolder());
}

// Fills the list with the models that are both in offeredModels and allowed by the ini file. The
// order comes from offeredModels, so neither the order nor a duplicate in the ini list has an
// effect.
void AddSupportedProg(CodedTextList &list, bool includeMultiplexer, const QString &programFolder)
{
    const TVXIniFile ini(MakerIniFileName(programFolder));
    // Without an ini entry the codes 0 to 10 are allowed. Codes 11 to 14 therefore show up only
    // when the ini file names them.
    const QStringList allowed =
        ini.ReadString(QStringLiteral("Programmers"), QStringLiteral("List"), QStringLiteral("0,1,2,3,4,5,6,7,8,9,10"))
            .split(u',');
    // Blanks around the commas are tolerated, as in "0, 1, 2"; without trimming, " 1" would not
    // equal "1" in the comparison below.
    QStringList items;
    for (const QString &item : allowed)
        items << item.trimmed();

    // Cleared after the ini file is read and before the first append, so earlier entries do not
    // survive and a repeated call gives no duplicates.
    list.clear();
    for (const OfferedModel &offered : offeredModels) {
        // The multiplexer needs two permissions: the caller's flag here and its code in the ini
        // list below.
        if (offered.code == ptTindleMUX && !includeMultiplexer)
            continue;
        // Codes are compared as text, so an ini entry must be written plainly: "7" allows model 7,
        // "07" does not.
        if (items.contains(QString::number(offered.code)))
            list.append({QString::fromLatin1(offered.text), offered.code});
    }
}

// Returns -1 when the model is not in the list, for example because the ini file left it out; the
// caller must handle that before using the result as a position.
int ProgTypeToIndex(const CodedTextList &list, int model)
{
    return indexOfCode(list, model);
}

// A model without a row gets 512 KiB and not 0, so a caller cannot tell an unknown model from a
// real 512 KiB one by the size alone.
int ProgrammerFlashSize(int model)
{
    const ModelInfo *info = findModel(model);
    return info ? info->storeSize : unknownStoreSize;
}

// Upper and lower case are different letters here: 'M' and 'm' give two models, and so do 'K' and
// 'k'. Several letters can also share a model, as 'B', 'F' and 'H' do, so the mapping cannot be
// reversed.
TProgTypes ModelOfVersionLetter(char letter)
{
    switch (letter) {
    case 'B': case 'F': case 'H': return ptKodo1A;
    case 'M': return ptZeno3MK1;
    case 'E': case 'e': return ptOstrel5;
    case 'f': return ptKodo3;
    case 'm': return ptZeno3MK2;
    case 'K': return ptWendle;
    case 'G': return ptKodo9;
    case 'i': return ptZeno4MK1;
    case 'j': return ptOstrel5MK3;
    case 'k': return ptTindle;
    case 'n': return ptTindle3;
    case 'N': return ptTindleMUX;
    case 'q': return ptDovra;
    case 'Q': return ptDovraNoLCD;
    case 'R': return ptOstrel5MK4;
    case 'P': case 'p': return ptZeno;
    default: return ptUnknownProgrammer;
    }
}

bool IsZeno3Family(int model)
{
    const ModelInfo *info = findModel(model);
    return info && info->zeno3Family;
}

// A range test on the code that does not consult the table. It covers the same codes as the rows
// marked tindleFamily today, but a new row with that mark would not be picked up here.
bool IsRuvuFamily(int model)
{
    return model >= 9 && model <= 13;
}

bool IsTindleFamily(int model)
{
    const ModelInfo *info = findModel(model);
    return info && info->tindleFamily;
}

bool SupportsRS485(int model)
{
    const ModelInfo *info = findModel(model);
    return info && info->rs485;
}

// This ability has no column in the models table; a new model with it must be added to the
// comparison.
bool SupportsLockKeyPad(int model)
{
    return model == ptZeno3MK2 || model == ptZeno4MK1;
}

bool CanPowerUp(int model)
{
    const ModelInfo *info = findModel(model);
    return info && info->powersTarget;
}

// The answer does not depend on the order of the arguments. It splits the models into groups: 3
// with 6, 4 with 7, 2 with 8 and 14, and 9 to 13; any other code, an unknown one included, is
// compatible just with itself.
bool IsProjectCompatible(int first, int second)
{
    // Tests both orders, so each pair needs to be written once below.
    const auto pairIs = [first, second](int a, int b) {
        return (first == a && second == b) || (first == b && second == a);
    };
    // The group is found through the description, which brings in code 14 as well: models 2 and 14
    // are compatible though no pair below names them. An unknown code is described as "Unknown
    // Programmer" and does not match.
    const QString ostrel5 = QStringLiteral("Ostrel5");
    return pairIs(ptKodo3, ptKodo9)
        || (GetProgDescription(first).contains(ostrel5) && GetProgDescription(second).contains(ostrel5))
        || pairIs(ptOstrel5, ptOstrel5MK3) || (IsTindleFamily(first) && IsTindleFamily(second))
        || pairIs(ptZeno3MK2, ptZeno4MK1) || first == second;
}

// Type 0 and every value above 2 fall to the default of 2.
int GetMUXLimit(quint8 multiplexerType)
{
    switch (multiplexerType) {
    case 1:
        return 4;
    case 2:
        return 8;
    default:
        return 2;
    }
}

// ---------------------------------------------------------------------------
// Environment

QString GetLocalAppDataPath()
{
    // The slash is added so that callers can append a file name directly.
    return platform::userDataFolder() + u'/';
}

QString GetCommonAppDataPath()
{
    return platform::sharedDataFolder() + u'/';
}

// ---------------------------------------------------------------------------
// Device families

bool IsAVRMicroType(int microType)
{
    // Code 18 belongs to this list as well as to the JTAG group below. The groups overlap, so
    // these tests are not a partition and the order of a chain of them can matter.
    return isOneOf(microType, {0, 1, 2, 5, 6, 9, 17, 18, 19, 24, 250});
}

// The same codes as IsAVRMicroType plus 20 and 21, the two XMEGA codes. The lists are kept
// separately, so a new code has to be added to each list it belongs to.
bool SupportsELFFile(int microType)
{
    return isOneOf(microType, {0, 1, 2, 5, 6, 9, 17, 18, 19, 20, 21, 24, 250});
}

// Code 18 covers many device families; the sub-set functions further down tell them apart. In a
// configuration image that sub-set byte is Signature[9].
bool IsAJTAGDevice(quint8 microType)
{
    return isOneOf(microType, {9, 18, 21});
}

// Code 21 is also a JTAG device. A chain that tests for JTAG first, as the signature functions do,
// handles it there and does not reach an XMEGA branch.
bool IsAnXMEGAGDevice(quint8 microType)
{
    return isOneOf(microType, {20, 21});
}

// Defined by exclusion: any code not listed counts as SPI, including one that no other test
// recognises, such as 200. A new type that is not programmed over SPI must therefore be added
// here.
bool IsAnSPIDevice(quint8 microType)
{
    return !isOneOf(microType, {7, 8, 9, 10, 11, 12, 18, 20, 21});
}

bool IsAnI2CDevice(quint8 microType)
{
    return isOneOf(microType, {10, 11, 12});
}

bool IsAnSDFDevice(quint8 microType)
{
    return microType == 23;
}

bool IsAnAMSDevice(quint8 microType)
{
    return microType == 24;
}

bool IsASigmaDevice(quint8 microType)
{
    return microType == 25;
}

bool IsAWinbondDevice(quint8 microType)
{
    return microType == 26;
}

bool IsAT25xxxDevice(quint8 microType)
{
    return microType == 27;
}

bool IsAMacronixOrSpansionDevice(quint8 microType)
{
    return isOneOf(microType, {29, 30});
}

bool IsAMicronDevice(quint8 microType)
{
    return microType == 31;
}

// Together with AllowSelectAMSDevice this divides type 24 in two: sub-sets 128 and 129 make this
// function true, and all others make the other one true.
bool IsAnAMSUARTDevice(quint8 microType, quint8 subSetAlgorithm)
{
    return IsAnAMSDevice(microType) && isOneOf(subSetAlgorithm, {128, 129});
}

// A narrower case of IsAnAMSUARTDevice: of its two sub-sets, 129 alone carries the delay that
// GetAMSCordicParameters writes.
bool HasCordicDelay(quint8 microType, quint8 subSetAlgorithm)
{
    return IsAnAMSDevice(microType) && subSetAlgorithm == 129;
}

bool AllowSelectAMSDevice(quint8 microType, quint8 subSetAlgorithm)
{
    return IsAnAMSDevice(microType) && !isOneOf(subSetAlgorithm, {128, 129});
}

bool IsACorvaneDevice(quint8 microType, quint8 subSetAlgorithm)
{
    return microType == 18 && subSetAlgorithm == 3;
}

// The range 4 to 13 takes in the sub-sets of the three tests that follow: 8, 10, 11 and 13. Code
// that needs the narrower answer must ask for it before this one.
bool IsASTM32Device(quint8 microType, quint8 subSetAlgorithm)
{
    return microType == 18 && subSetAlgorithm >= 4 && subSetAlgorithm <= 13;
}

bool IsAnEnergyMicroDevice(quint8 microType, quint8 subSetAlgorithm)
{
    return microType == 18 && subSetAlgorithm == 8;
}

// Sub-set 13 is true both here and in IsASAM4LDevice, so the two tests do not exclude each other.
bool IsASAM345Device(quint8 microType, quint8 subSetAlgorithm)
{
    return microType == 18 && isOneOf(subSetAlgorithm, {10, 13});
}

bool IsASAM4LDevice(quint8 microType, quint8 subSetAlgorithm)
{
    return microType == 18 && isOneOf(subSetAlgorithm, {11, 13});
}

// Sub-set 0 stands for no extra configuration. Type 21 is not in the list although it is a JTAG
// device.
bool LoadExtraConfig(quint8 microType, quint8 subSetAlgorithm)
{
    return isOneOf(microType, {9, 18}) && subSetAlgorithm != 0;
}

// ---------------------------------------------------------------------------
// Error codes

bool IsCorruptComms(qint8 linkError)
{
    // The codes are not a continuous run: 11 is not among them, so a range test would give a
    // different answer.
    return isOneOf(linkError, {10, 12, 13, 14, 15});
}

// Both ends of the range count: 40 and 59 are target errors, 39 and 60 are not.
bool IsTargetError(uint programmerError)
{
    return programmerError >= 40 && programmerError <= 59;
}

// ---------------------------------------------------------------------------
// Baud rates

namespace {

// Has to lie outside the stored codes, and 0 would not do: it is the code of 230400 in the UART
// column and of 57600 in the XMEGA column.
constexpr int noCode = -1;

// The code stored for each rate, by the family of the target's bootloader.
struct BaudRateRow {
    // Bits per second, and the key GetBaudRateValue searches for; each rate has one row.
    int rate;
    int uartCode;   // MicroType 7 or 8
    int amsCode;    // AMS and Sigma devices
    int xmegaCode;  // XMEGA devices
};
// Rows must stay in ascending order of rate, because BaudRateOptions hands them out in this order
// or exactly reversed. UART and AMS codes fall as the rate rises, while XMEGA codes rise with it.
constexpr BaudRateRow baudRates[] = {
    {2400, 10, 10, noCode},    {4800, 9, 9, noCode},     {9600, 8, 8, noCode},  {14400, 7, 7, noCode},
    {19200, 6, 6, noCode},     {28800, 5, 5, noCode},    {38400, 4, 4, noCode}, {57600, 3, 3, 0},
    {76800, 2, 2, 1},          {115200, 1, 1, 2},        {230400, 0, noCode, 3}, {368640, noCode, noCode, 4},
    {491520, noCode, noCode, 5},
};

enum class BootloaderFamily { None, Uart, Ams, Xmega };

// The one place that decides which code column a type uses; both public baud-rate functions go
// through it. The tests do not overlap (7 and 8, 24 and 25, 20 and 21), so their order is free.
BootloaderFamily bootloaderFamily(quint8 microType)
{
    if (microType == 7 || microType == 8)
        return BootloaderFamily::Uart;
    if (IsAnAMSDevice(microType) || IsASigmaDevice(microType))
        return BootloaderFamily::Ams;
    if (IsAnXMEGAGDevice(microType))
        return BootloaderFamily::Xmega;
    return BootloaderFamily::None;
}

// Returns noCode both for a rate the family lacks and for a type without a bootloader family,
// which leaves the switch through its break.
int baudRateCode(const BaudRateRow &row, BootloaderFamily family)
{
    switch (family) {
    case BootloaderFamily::Uart:
        return row.uartCode;
    case BootloaderFamily::Ams:
        return row.amsCode;
    case BootloaderFamily::Xmega:
        return row.xmegaCode;
    case BootloaderFamily::None:
        break;
    }
    return noCode;
}

} // namespace

// Lists the rates that have a code in the family's column. XMEGA types get 57600 up to 491520,
// UART types 230400 down to 2400, and a type outside the three families gets an empty list.
QList<int> BaudRateOptions(quint8 microType)
{
    const BootloaderFamily family = bootloaderFamily(microType);
    QList<int> rates;
    for (const BaudRateRow &row : baudRates) {
        if (baudRateCode(row, family) != noCode)
            rates.append(row.rate);
    }
    // The UART bootloaders list their rates highest first.
    if (family == BootloaderFamily::Uart)
        std::reverse(rates.begin(), rates.end());
    return rates;
}

// The same rate has different codes by family: 115200 is 1 for a UART or AMS type but 2 for an
// XMEGA type. The result is -1 when the rate is not in the table or the family lacks it, as with
// 14400 on XMEGA, so it must be checked before it is stored.
int GetBaudRateValue(int baudRate, quint8 microType)
{
    const auto it = std::find_if(std::begin(baudRates), std::end(baudRates),
                                 [baudRate](const BaudRateRow &row) { return row.rate == baudRate; });
    return it == std::end(baudRates) ? noCode : baudRateCode(*it, bootloaderFamily(microType));
}

// ---------------------------------------------------------------------------
// SPI clocks

QString GetHardwareSPIDescription(int model, int clockCode)
{
    // Each entry is half the one before it, which is what lets a slower model be served by moving
    // one place along.
    static const char *const clocks[] = {"7.3728 MHz", "3.6864 MHz", "1.8432 MHz", "921.6 KHz",
                                         "460.8 KHz",  "230.4 KHz",  "115.2 KHz",  "57.6 KHz"};
    // One less than the number of texts, so that the highest code plus the shift of a slow model
    // still lands on the last entry.
    constexpr int clockCodes = 7;
    const ModelInfo *info = findModel(model);
    if (!info || clockCode < 0 || clockCode >= clockCodes)
        return {};
    // Code 0 gives 7.3728 MHz on most models but 3.6864 MHz on a slow one such as model 2; code 6
    // gives 115.2 KHz and 57.6 KHz.
    return QString::fromLatin1(clocks[clockCode + (info->slowSpiClock ? 1 : 0)]);
}

// Estimates the software SPI clock. Each delay lasts its count times the model's slope plus the
// offset, in microseconds. For model 1 with both delays 0 each part takes 0.86, the period is 3 x
// 0.86 = 2.58 microseconds, and the result is about 387.60 kHz.
QString GetSPIEstimate(int model, quint8 dataDelay, quint8 spiDelay)
{
    const ModelInfo *info = findModel(model);
    if (!info)
        return {};
    const double dataTime = dataDelay * info->spiSlope + info->spiOffset;
    const double spiTime = spiDelay * info->spiSlope + info->spiOffset;
    // One clock period holds two data delays and one SPI delay. The offsets in the table are all
    // positive, so the period cannot be zero and the division below is sound even for zero delays.
    const double period = 2 * dataTime + spiTime;
    // 1000000 divided by a period in microseconds gives hertz.
    return InternalFloatToSI(float(1000000.0 / period), 2, QStringLiteral("Hz"));
}

QString InternalFloatToSI(float value, int decimals, const QString &unit)
{
    // Values below 1000, negative ones included, keep this unscaled value and the empty prefix.
    double scaled = value;
    QString prefix;
    if (value >= 1000000) {
        scaled = value * 0.000001;
        prefix = QStringLiteral("M");
    } else if (value >= 1000) {
        scaled = value * 0.001;
        prefix = QStringLiteral("k");
    }
    // The separator is changed in a local copy of the settings, so other formatting in the program
    // is unaffected.
    platform::FormatSettings settings = platform::defaultFormatSettings();
    settings.decimalSeparator = GetDecimalSeparator();
    // A negative number of decimals is raised to 0 before it is used as the precision of the
    // format.
    return platform::Format(QStringLiteral("%2.*f %s%s"), {std::max(decimals, 0), scaled, prefix, unit}, settings);
}

// ---------------------------------------------------------------------------
// Target programming interfaces and fuse labels

namespace {

// The position in this array is the interface code, so a new name may only go at the end;
// inserting one would rename all the codes after it.
constexpr const char *interfaceNames[] = {
    "None",
    "LV SPI 3-wire + RESET",
    "HV SPI 4-wire + 12V VPP (RESET)",
    "SPI 3-wire + RESET + PROG_N",
    "UART + PSEN + RESET",
    "JTAG (Atmel)",
    "LV SPI 3-WIRE + RESET + PROG_N",
    "I2C (2-wire SDA + SCL)",
    "JTAG (Atmel AT91SAM)",
    "PDI (Atmel 2-wire PDI)",
    "JTAG (Atmel XMEGA AVR)",
    "TPI LV (Atmel ATtiny AVR TPI 2-wire + RESET)",
    "TPI HV (Atmel ATtiny AVR TPI 2-wire + 12V VPP)",
    "JTAG (NXP LPC ARM)",
    "JTAG (ARM standard interface)",
    "SPI (MOSI, MISO,SCK,CS)",
    "Single-wire interface",
    "UART (single-wire)",
    "SWD (ARM Serial Wire Debug)",
    "SPI 3-wire + RESET_N (Z-Wave)",
    "UART + RESET_N (Z-Wave)",
};
constexpr int interfaceCount = int(std::size(interfaceNames));
// Number of extra codes listed after the named ones. With 21 names, codes 0 to 20, they appear as
// "Type 21", "Type 22" and "Type 23".
constexpr int interfacePlaceholders = 3;

QString byteLabel(int byteIndex)
{
    return QStringLiteral("Byte %1").arg(byteIndex);
}

} // namespace

// Entries are added in code order from 0 into a cleared list, so the position of an entry equals
// its interface code.
void AddTargetProgrammerInterfaces(QStringList &list, bool includePlaceholders)
{
    list.clear();
    const int count = interfaceCount + (includePlaceholders ? interfacePlaceholders : 0);
    for (int code = 0; code < count; ++code)
        list.append(GetTargetProgrammerInterface(code));
}

// Accepts any code: one outside the named range, negative ones included, gives "Type" and the
// number. AddTargetProgrammerInterfaces relies on this for its placeholders.
QString GetTargetProgrammerInterface(int interfaceCode)
{
    if (interfaceCode >= 0 && interfaceCode < interfaceCount)
        return QString::fromLatin1(interfaceNames[interfaceCode]);
    return QStringLiteral("Type %1").arg(interfaceCode);
}

// Lock bytes come first because they are numbered alike for all devices. The names LOW, HIGH and
// Extended are used for an AVR type without a sub-family, for indexes 0 to 2; index 3 of the same
// device reads "Byte 3".
QString GetShortFuseDescription(bool lockBytes, int byteIndex, quint8 microType, bool hasSubFamily)
{
    if (lockBytes)
        return byteLabel(byteIndex);
    if (!hasSubFamily && IsAVRMicroType(microType)) {
        static const char *const avrFuses[] = {"LOW", "HIGH", "Extended"};
        if (byteIndex >= 0 && byteIndex < int(std::size(avrFuses)))
            return QString::fromLatin1(avrFuses[byteIndex]);
        return byteLabel(byteIndex);
    }
    // XMEGA types show the bare number, so index 2 reads "2" and not "Byte 2".
    if (IsAnXMEGAGDevice(microType))
        return QString::number(byteIndex);
    return byteLabel(byteIndex);
}

// Builds one parameter text. With name X, value 26 and sub-set 129, a first read with delay 5
// gives "#X#0x001A,00,5"; a later read has 01 in place of 00.
QString GetAMSCordicParameters(quint8 subSetAlgorithm, const QString &name, bool firstRead, int delay, int value)
{
    QString text = QStringLiteral("#") + name + QStringLiteral("#");
    // A negative value means there is none to write, and the number is left out. Upper-casing
    // covers the digits alone, so the prefix stays "0x".
    if (value >= 0)
        text += QStringLiteral("0x") + QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
    // The type is fixed, so here the sub-set alone decides whether the read marker and the delay
    // follow.
    constexpr quint8 amsMicroType = 24;
    if (HasCordicDelay(amsMicroType, subSetAlgorithm))
        text += (firstRead ? QStringLiteral(",00,") : QStringLiteral(",01,")) + QString::number(delay);
    return text;
}

// ---------------------------------------------------------------------------
// Connection methods

namespace {

// The code that reading and writing fall back to when a method or a keyword is unknown.
constexpr int connectionNone = 4;

// Ties a stored code to its text in the choice list and to its keyword in files. Written and read
// keywords are separate columns because for code 9 they differ.
struct ConnectionMethod {
    int code;
    const char *choiceText; // null: not offered in the choice list
    const char *keyword;    // as written; read back upper-cased
    const char *readKeyword;
};
// Code 6 has no row, so the rows must be found by code and not by position.
constexpr ConnectionMethod connectionMethods[] = {
    {0, "Zeno Auto-detect -> Zeno Auto-disconnect", "Auto", "AUTO"},
    {1, "Soft Button - Connect / Disconnect", "Button", "BUTTON"},
    {2, "Database control - Wait for Remote Application", "RemoteApp", "REMOTEAPP"},
    {3, "Wait for RA -> Zeno Auto-detect -> Zeno Auto-disconnect", "RemoteAppAuto", "REMOTEAPPAUTO"},
    {4, "None", "None", "NONE"},
    {5, "Global - user defined", "GlobalDefined", "GLOBALDEFINED"},
    {7, "Programmer Jig Switch", "JigSwitch", "JIGSWITCH"},
    {8, "No Connect/Manual Disconnect On Error", "ManualDisconnectOnError", "MANUALDISCONNECTONERROR"},
    // Readers take only the first word of this keyword.
    {9, "Momentary push-button START / STOP switch", "Momentary push-button START / STOP switch", "MOMENTARY"},
    {10, nullptr, "TestButton", "TESTBUTTON"},
    {11, "Insert Script", "InsertScript", "INSERTSCRIPT"},
    {12, "Database control - Wait for Remote Application (Debug Errors)", "RemoteAppDebug", "REMOTEAPPDEBUG"},
    {13, nullptr, "Disconnect", "DISCONNECT"},
};
constexpr int globalConnection = 5;
// Every code here needs a row with a choice text, since ConnectionTypeChoices uses both without a
// test. Codes 10 and 13 have no choice text and must stay out.
constexpr int connectionChoiceOrder[] = {0, 1, 2, 12, 3, 7, 9, 5, 8, 4, 11};

const ConnectionMethod *findConnectionMethod(int code)
{
    const auto it = std::find_if(std::begin(connectionMethods), std::end(connectionMethods),
                                 [code](const ConnectionMethod &m) { return m.code == code; });
    return it == std::end(connectionMethods) ? nullptr : it;
}

} // namespace

// The global entry is left out on request. Positions after it then move up by one, so a selection
// must be stored as its code and turned back into a position through SetConnectionMethodIndex.
CodedTextList ConnectionTypeChoices(bool includeGlobal)
{
    CodedTextList choices;
    for (int code : connectionChoiceOrder) {
        if (code == globalConnection && !includeGlobal)
            continue;
        choices.append({QString::fromLatin1(findConnectionMethod(code)->choiceText), code});
    }
    return choices;
}

// A code that is not offered, such as the global one in a list built without it, selects the first
// entry instead of none. An empty list also gives 0, so the caller must not index with it
// unchecked.
int SetConnectionMethodIndex(const CodedTextList &choices, int code)
{
    return std::max(indexOfCode(choices, code), 0);
}

// A code without a row, such as 6, is written as "None", so an unknown method does not survive
// being written and read back.
QString ConnectionTypeToString(int code)
{
    const ConnectionMethod *method = findConnectionMethod(code);
    return QString::fromLatin1(method ? method->keyword : findConnectionMethod(connectionNone)->keyword);
}

// Case does not matter, but the rest must match exactly: surrounding blanks or an unknown word
// give the "None" code, 4. For code 9 the caller must pass just the first word, because the whole
// written phrase does not equal "MOMENTARY".
int StringToConnectionType(const QString &keyword)
{
    const QString upper = keyword.toUpper();
    const auto it = std::find_if(std::begin(connectionMethods), std::end(connectionMethods),
                                 [&upper](const ConnectionMethod &m) { return upper == QLatin1String(m.readKeyword); });
    return it == std::end(connectionMethods) ? connectionNone : it->code;
}

// Finds the first line from start on that begins with the command, ignoring case and leading
// blanks. It is a prefix test, so "AUTO" also finds a line starting with "AutoStart". A negative
// start counts as 0, and a start beyond the end gives -1.
int FindCommandInList(int start, const QStringList &lines, const QString &command)
{
    // Every text starts with an empty one, so without this test an empty command would match the
    // first line looked at.
    if (command.isEmpty())
        return -1;
    const QString wanted = command.toUpper();
    for (qsizetype i = std::max(start, 0); i < lines.size(); ++i) {
        if (platform::trimBlanksAndControls(lines[i]).toUpper().startsWith(wanted))
            return int(i);
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Compiled-project fields

namespace {

// Value of the first byte that marks the packed form: marker, day, month, year low, year high,
// hour, minute, second. Any other first byte means the eight bytes are a plain little-endian
// double.
constexpr quint8 packedDateMarker = 0x50;
constexpr qint64 msecsPerDay = 86400000;

// Day zero of the date-time values used here: whole days count from this date and the fraction is
// the time of day.
QDate dateTimeEpoch()
{
    return QDate(1899, 12, 30);
}

// Consecutive signature bytes as one number, the first byte most significant.
quint64 signatureValue(const quint8 *signature, int first, int count)
{
    quint64 value = 0;
    // The bytes 1E 95 0F give 0x1E950F. The longest run taken here is seven bytes, so the 64-bit
    // result cannot overflow; the caller keeps first and count inside the signature array.
    for (int i = first; i < first + count; ++i)
        value = (value << 8) | signature[i];
    return value;
}

} // namespace

QDateTime gByteDateTimeToDateTime(BYTE_DATE_TIME bytes)
{
    // The first day after 31 December 9999, used as an exclusive upper limit.
    constexpr double kDaysTo10000 = 2958466.0;
    const double value = gByteDateTimeToDT(bytes);
    // Zero is what gByteDateTimeToDT returns for an impossible packed date, so it is treated as no
    // date, and so is everything before day zero. The caller gets a null date-time to test for.
    if (!std::isfinite(value) || value <= 0.0 || value >= kDaysTo10000)
        return {};
    // The value is rounded to whole seconds: 1.5 becomes 129600 seconds, which is noon on 31
    // December 1899.
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(std::llround(value * 86400.0));
}

// Accepts both stored forms and returns days since day zero. The plain double is returned
// unchecked and may be infinite or not a number, so callers test it for being finite.
double gByteDateTimeToDT(BYTE_DATE_TIME bytes)
{
    if (bytes[0] != packedDateMarker) {
        return qFromLittleEndian<double>(bytes.data());
    }
    // The year is stored low byte first: E8 07 is 0x07E8, the year 2024.
    const int year = bytes[3] | (bytes[4] << 8);
    const QDate date(year, bytes[2], bytes[1]);
    const QTime time(bytes[5], bytes[6], bytes[7]);
    // The two year bytes can hold up to 65535, and QDate accepts years beyond 9999, so the upper
    // limit needs its own test. The 0.0 returned here is also the value of midnight on day zero.
    if (year > 9999 || !date.isValid() || !time.isValid())
        return 0.0;
    const double days = double(dateTimeEpoch().daysTo(date));
    // Six in the morning is 0.25. On day zero that gives 0.25, and on the day before it -1.25, not
    // -0.75.
    const double dayFraction = time.msecsSinceStartOfDay() / double(msecsPerDay);
    // Before the epoch the time of day counts away from zero, as in every
    // date-time value.
    return days >= 0 ? days + dayFraction : days - dayFraction;
}

// The reverse of gByteDateTimeToDT; it always writes the packed form and raises EConvertError for
// a value outside the years 1 to 9999.
BYTE_DATE_TIME gDTToByteDateTime(double dateTime)
{
    // Builds the exception without throwing it, so that both checks below raise the same text.
    const auto refuse = [dateTime] {
        return platform::EConvertError(QStringLiteral("%1 is not a valid date and time").arg(dateTime));
    };
    constexpr double beyondAnyYear = 3.0e6; // days; the years end at 9999 well before
    // Has to come before the rounding below: a value that is not a number or is far too large
    // cannot be converted to a 64-bit integer meaningfully.
    if (!std::isfinite(dateTime) || std::fabs(dateTime) > beyondAnyYear)
        throw refuse();

    // Works on the absolute value, because the time of day counts away from zero on both sides.
    // For -1.25 this is 108000000 milliseconds: one whole day and 21600000 left over, so 06:00 on
    // the day before day zero.
    const qint64 msecs = std::llround(std::fabs(dateTime) * msecsPerDay);
    const qint64 days = msecs / msecsPerDay;
    // The sign applies to the days alone; the time of day stays positive.
    const QDate date = dateTimeEpoch().addDays(dateTime < 0 ? -days : days);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(msecs % msecsPerDay));
    const int year = date.year();
    // The first check is a rough one that still lets through years beyond 9999, so the exact limit
    // is tested on the finished date.
    if (year < 1 || year > 9999)
        throw refuse();
    // The packed form holds whole seconds; remaining milliseconds are dropped and not rounded up.
    return {packedDateMarker, quint8(date.day()),  quint8(date.month()),  quint8(year & 0xFF),
            quint8(year >> 8), quint8(time.hour()), quint8(time.minute()), quint8(time.second())};
}

// Bits 1 and 2 of the code choose the size, and the mask keeps the index within the four entries.
// Code 4 gives index 2, so 1056 bytes.
int GetSDFFlashPageSizeFromSig(quint8 pageSizeCode)
{
    static const int pageSizes[] = {264, 528, 1056, 256};
    return pageSizes[(pageSizeCode >> 1) & 3];
}

bool IsFlagPageSize512(EXTRA_CONFIG_BLOCK extraConfig)
{
    return extraConfig.flags0 & 1;
}

// Returns the page size in bytes. The order of the tests is the rule: for type 23 it comes from
// the signature bytes, then the 512 flag overrides the page-size field, and the field counts last.
int GetFlashPageSizeFromImage(const NEW_CONFIG_IMAGE &image)
{
    if (IsAnSDFDevice(image.MicroType))
        return GetSDFFlashPageSizeFromSig(image.Signature[9]);
    if (IsFlagPageSize512(image.ExtraConfig))
        return 512;
    // A zero field gives 1 and not 0, so a caller can divide by the result.
    if (image.FlashPageSize == 0)
        return 1;
    // The field holds half the size in bytes: 64 stands for a page of 128.
    return image.FlashPageSize * 2;
}

// A mask of 0 is not a single-bit fuse, and neither is 0x03; 0x10 is.
bool IsSingleBitFuse(quint8 bitMask)
{
    return std::popcount(bitMask) == 1;
}

// Joins as many leading signature bytes as the type uses into one number. appendSignatureLines has
// its own chain of the same kind, so a byte count changed here does not reach the text dump.
quint64 GetSignatureFromConfigData(const NEW_CONFIG_IMAGE &image, qint32 &extraId)
{
    // Set first, so that every early return below leaves "no extra id" behind; the JTAG branch
    // alone replaces it.
    extraId = -1;
    const quint8 microType = image.MicroType;
    if (microType == 13)
        return signatureValue(image.Signature, 0, 6);
    if (microType == 14 || IsASigmaDevice(microType))
        return signatureValue(image.Signature, 0, 7);
    if (microType == 7)
        return signatureValue(image.Signature, 0, 4);
    if (microType == 8)
        return signatureValue(image.Signature, 0, 3);
    if (IsAnAMSDevice(microType))
        return signatureValue(image.Signature, 0, 4);
    if (IsAnSDFDevice(microType))
        return signatureValue(image.Signature, 0, 1);
    if (IsAWinbondDevice(microType) || IsAMacronixOrSpansionDevice(microType))
        return signatureValue(image.Signature, 0, 2);
    if (IsAMicronDevice(microType))
        return signatureValue(image.Signature, 0, 3);
    if (IsAJTAGDevice(microType)) {
        // For JTAG types the last of the ten signature bytes is the sub-set and not part of the
        // signature.
        const quint8 subSet = image.Signature[9];
        // These sub-sets have a signature of four bytes, the other JTAG types one of three. The
        // extra id follows directly, so it starts at byte 4 or byte 3.
        const int signatureLength =
            IsASTM32Device(microType, subSet) || IsAnEnergyMicroDevice(microType, subSet) ? 4 : 3;
        // The four bytes are kept as a signed number, so an id with its top bit set comes out
        // negative; callers should compare the bits and not test for a value below zero.
        extraId = qint32(quint32(signatureValue(image.Signature, signatureLength, 4)));
        return signatureValue(image.Signature, 0, signatureLength);
    }
    return signatureValue(image.Signature, 0, 3);
}

// ---------------------------------------------------------------------------
// Compiled-project text dumps

namespace {

constexpr double firstDelphiDay = -693593.0; // 1 January 0001
constexpr double lastDelphiDay = 2958465.0;  // 31 December 9999

// The zero-ended 8-bit text at offset; a text without its zero byte runs on
// into the following fields, but never past the record.
QString recordText(const void *record, qsizetype recordSize, qsizetype offset)
{
    // The view ends with the record, so the search for the zero byte cannot read beyond it even
    // when no field holds one.
    const QByteArrayView bytes(static_cast<const char *>(record) + offset, recordSize - offset);
    const qsizetype end = bytes.indexOf('\0');
    return platform::ansiToString(end < 0 ? bytes.toByteArray() : bytes.first(end).toByteArray());
}

template <typename Record>
QString recordText(const Record &record, const char &field)
{
    // The offset is the distance between the two addresses, so field must be the first character
    // of a member of this same record object, not of a copy.
    return recordText(&record, sizeof(Record), &field - reinterpret_cast<const char *>(&record));
}

// Pads with zeros to at least width digits and does not cut a longer number.
QString hexDigits(uint value, int width)
{
    return QString::number(value, 16).toUpper().rightJustified(width, u'0');
}

QString hexByte(quint8 value)
{
    return QStringLiteral("[0x") + hexDigits(value, 2) + u']';
}

QString hexWord(quint16 value)
{
    return QStringLiteral("[0x") + hexDigits(value, 4) + u']';
}

// Bytes 1E and 95 read "[0x1E] [0x95]", with no blank at the end. The count is not checked against
// the array, so the caller must pass its real length.
QString byteList(const quint8 *bytes, int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << hexByte(bytes[i]);
    return items.join(u' ');
}

QString wordList(const quint16 *words, int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << hexWord(words[i]);
    return items.join(u' ');
}

QString flagLine(const char *name, bool set)
{
    return QString::fromLatin1(name) + (set ? QStringLiteral("=ENABLED") : QStringLiteral("=DISABLED"));
}

// The packed date-time as the pattern shows it, or nothing when it is no date.
std::optional<QString> packedDateText(const quint8 *packed, const QString &pattern)
{
    BYTE_DATE_TIME bytes;
    // Copies as many bytes as the array type holds, so packed must point to a whole eight-byte
    // field.
    std::copy(packed, packed + bytes.size(), bytes.begin());
    const double value = gByteDateTimeToDT(bytes);
    // Limits the value to the years 1 to 9999 before any date is made, and so keeps the conversion
    // to whole days below within range.
    if (!std::isfinite(value) || value < firstDelphiDay || value >= lastDelphiDay + 1.0)
        return std::nullopt;
    // Before the epoch the time of day counts away from zero.
    const double days = std::trunc(value);
    // Rounding can produce a full 86400000 milliseconds when the fraction lies just under one day.
    // The next lines then carry a day, so 1.9999999999 shows as midnight of day 2 and not as an
    // invalid time.
    const qint64 msecs = std::llround(std::fabs(value - days) * msecsPerDay);
    // The carried day moves away from zero, as the time of day does: forward for positive values,
    // back for negative ones.
    const qint64 carriedDays = value < 0 ? -(msecs / msecsPerDay) : msecs / msecsPerDay;
    const QDate date = dateTimeEpoch().addDays(qint64(days) + carriedDays);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(msecs % msecsPerDay));
    // UTC has no clock changes, so the stored time is shown as it is and cannot fall into an hour
    // that local time skips.
    const QString text = platform::FormatDateTime(pattern, QDateTime(date, time, Qt::UTC));
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

void appendDateLine(QStringList &lines, const char *name, const quint8 *packed, const QString &pattern)
{
    const std::optional<QString> text = packedDateText(packed, pattern);
    // Without a text an empty line is added, so the lines that follow keep their positions in the
    // list.
    lines << (text ? QString::fromLatin1(name) + *text : QString());
}

void appendTitle(bool titles, QStringList &lines, const char *title)
{
    if (titles)
        lines << QString::fromLatin1(title);
}

QString signatureText(quint64 value)
{
    // At least six digits, enough for a three-byte signature: 0x1E reads "0x00001E". Longer
    // signatures keep all their digits.
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(6, u'0');
}

void appendSignatureLines(QStringList &lines, const NEW_CONFIG_IMAGE &image)
{
    const quint8 *s = image.Signature;
    const quint8 microType = image.MicroType;
    // The same bit that GetConfigInformation lists as READ_DEVICE_ID.
    constexpr quint16 readDeviceId = 1u << 3;
    // Types with a single signature leave the second and third at 0, and they are still printed,
    // as "0x000000".
    quint64 signature1 = 0;
    quint64 signature2 = 0;
    quint64 signature3 = 0;
    // Being empty is different from an id of zero: a device whose flag is set still gets its
    // JTAGID line when the bytes are all 0.
    std::optional<quint64> jtagId;

    if (microType == 13) {
        signature1 = signatureValue(s, 0, 6);
    } else if (microType == 14 || IsASigmaDevice(microType)) {
        signature1 = signatureValue(s, 0, 7);
    } else if (microType == 7) {
        signature1 = signatureValue(s, 0, 4);
    } else if (microType == 8) {
        signature1 = signatureValue(s, 0, 3);
    } else if (IsAJTAGDevice(microType)) {
        // One extra signature byte for these sub-sets moves the id along with it: the signature is
        // bytes 0 to 3 and the id bytes 4 to 7, otherwise 0 to 2 and 3 to 6.
        const int k = IsASTM32Device(microType, s[9]) || IsAnEnergyMicroDevice(microType, s[9]) ? 1 : 0;
        signature1 = signatureValue(s, 0, 3 + k);
        if (image.ExtraUint2 & readDeviceId)
            jtagId = signatureValue(s, 3 + k, 4);
    } else if (IsAnI2CDevice(microType) || IsAnSDFDevice(microType)) {
        signature1 = signatureValue(s, 0, 1);
    } else if (IsAnAMSDevice(microType)) {
        signature1 = signatureValue(s, 0, 4);
    } else if (IsAWinbondDevice(microType) || IsAMacronixOrSpansionDevice(microType)) {
        signature1 = signatureValue(s, 0, 2);
    } else if (IsAMicronDevice(microType)) {
        signature1 = signatureValue(s, 0, 3);
    } else {
        // The remaining types hold three signatures of three bytes each, in bytes 0 to 8; byte 9
        // is not part of any.
        signature1 = signatureValue(s, 0, 3);
        signature2 = signatureValue(s, 3, 3);
        signature3 = signatureValue(s, 6, 3);
    }

    lines << QStringLiteral("Signature1=") + signatureText(signature1);
    // Both branches add two lines, so three signature lines come out in either case. With an id,
    // JTAGID takes the place of Signature2 and Signature3 reads NA.
    if (jtagId) {
        lines << QStringLiteral("JTAGID=") + signatureText(*jtagId) << QStringLiteral("Signature3=NA");
    } else {
        lines << QStringLiteral("Signature2=") + signatureText(signature2)
              << QStringLiteral("Signature3=") + signatureText(signature3);
    }
}

// Taking the array by reference with both sizes makes the compiler refuse a field of any other
// shape, so the fixed 6 and 10 in the loop cannot run past it.
void appendFuseFamily(QStringList &lines, const char *name, const quint8 (&sets)[6][10])
{
    for (int n = 0; n < 6; ++n)
        lines << QStringLiteral("%1[%2]=").arg(QString::fromLatin1(name)).arg(n) + byteList(sets[n], 10);
}

// Pairs a printed flag name with its bit number, counted from 0 at the lowest bit.
struct FlagBit {
    const char *name;
    int bit;
};

// Lines come out in the order of the list, not of the bits, so reordering a list changes the dump.
void appendFlagLines(QStringList &lines, quint32 value, std::initializer_list<FlagBit> flags)
{
    for (const FlagBit &flag : flags)
        lines << flagLine(flag.name, value & (1u << flag.bit));
}

} // namespace

// With hex, 10 reads "10 [0x0A]"; without it, "10".
QString FormatChar(quint8 value, bool hex)
{
    return hex ? QStringLiteral("%1 %2").arg(value).arg(hexByte(value)) : QString::number(value);
}

QString FormatShort(quint16 value, bool hex)
{
    return hex ? QStringLiteral("%1 %2").arg(value).arg(hexWord(value)) : QString::number(value);
}

// Appends to lines without clearing it, as the other dump functions do, so a caller can call them
// one after another to build one report. The unique id comes separately because it is passed in as
// its own text.
void GetHeaderInformation(bool titles, QStringList &lines, const ZENO_HEADER &header, QByteArrayView uniqueIdText)
{
    // The id may be a fixed-size buffer: it is cut at the first zero byte, and used whole when it
    // has none.
    const qsizetype idEnd = uniqueIdText.indexOf('\0');
    appendTitle(titles, lines, "Header Information:=");
    lines << QStringLiteral("Project Unique Id=")
                 + platform::ansiToString((idEnd < 0 ? uniqueIdText : uniqueIdText.first(idEnd)).toByteArray());
    lines << QStringLiteral("Project Name=") + recordText(header, header.ProjectName[0]);
    // Numeric header fields wider than a byte are converted from little-endian, so the dump reads
    // the same on any host.
    lines << QStringLiteral("Project Size=") + QString::number(qFromLittleEndian(header.ProjectSize));
    lines << QStringLiteral("Project Version=%1.%2.%3.%4")
                 .arg(header.ProjectVersion[0])
                 .arg(header.ProjectVersion[1])
                 .arg(header.ProjectVersion[2])
                 .arg(header.ProjectVersion[3]);
    appendDateLine(lines, "Project Created=", header.ProjectCreated, QStringLiteral("ddddd'"));
    appendDateLine(lines, "Project Built=", header.ProjectBuilt, QStringLiteral("ddddd' at 't"));
    lines << QStringLiteral("Build Version=") + recordText(header, header.BuildVersion[0]);
    lines << QStringLiteral("Author=") + recordText(header, header.Author[0]);
    lines << QStringLiteral("Comments=") + recordText(header, header.Comments[0]);
    lines << QStringLiteral("Programmer=") + GetProgDescription(qFromLittleEndian(header.Programmer));
    // The blank before "=" here and in the next two names is part of the line; code that looks a
    // line up by name has to include it.
    lines << QStringLiteral("Flash File =") + recordText(header, header.FlashFile[0]);
    lines << QStringLiteral("EEPROM File =") + recordText(header, header.EepromFile[0]);
    lines << QStringLiteral("Device Version =") + recordText(header, header.DeviceVersion[0]);
    lines << QStringLiteral("Target Device Id=") + QString::number(qFromLittleEndian(header.TargetDeviceId));
    lines << QStringLiteral("ProgrammerFlashPageSize=")
                 + FormatShort(qFromLittleEndian(header.ProgrammerFlashPageSize), false);
    lines << (header.SwapFlashBytes ? QStringLiteral("SwapFlashBytes=true") : QStringLiteral("SwapFlashBytes=false"));
    lines << (header.SwapEepromBytes ? QStringLiteral("SwapEepromBytes=true")
                                     : QStringLiteral("SwapEepromBytes=false"));
    lines << QStringLiteral("SWD=") + QString::number(header.SWD);
}

void GetConfigInformation(bool titles, QStringList &lines, const ZENO_HEADER &, const NEW_CONFIG_IMAGE &image)
{
    // The names passed in already end with "=", so the value follows directly.
    const auto add = [&lines](const char *name, const QString &value) {
        lines << QString::fromLatin1(name) + value;
    };
    add("VersionText=", recordText(image, image.VersionText[0]));

    appendTitle(titles, lines, "Power Supply:=");
    add("PsuVoltage=", FormatChar(image.PsuVoltage, false));
    add("PsuError=", FormatChar(image.PsuError, false));
    add("CurrentLimit=", FormatShort(image.CurrentLimit, false));
    add("PowerDownTime=", FormatShort(image.PowerDownTime, false));
    add("PsuStableTime=", FormatShort(image.PsuStableTime, false));
    add("PsuChargeTime=", FormatShort(image.PsuChargeTime, false));
    add("PsuOutrushTime=", FormatShort(image.PsuOutrushTime, false));
    add("PsuOutOkDelay=", FormatShort(image.PsuOutOkDelay, false));
    add("TargetSenseOn=", FormatShort(image.TargetSenseOn, false));
    add("TargetSenseOff=", FormatShort(image.TargetSenseOff, false));
    add("TargetSenseDelay=", FormatShort(image.TargetSenseDelay, false));
    add("MicroType=", FormatChar(image.MicroType, false));
    add("FreqGenerator=", FormatChar(image.FreqGenerator, false));

    appendTitle(titles, lines, "Pre-programming state machine:=");
    add("InitialSpiStatus=", FormatShort(image.InitialSpiStatus, true));
    add("SpiActivateDelay=", FormatShort(image.SpiActivateDelay, false));
    add("CycleDelay[4]=", QStringLiteral("%1,%2,%3,%4")
                              .arg(image.CycleDelay[0])
                              .arg(image.CycleDelay[1])
                              .arg(image.CycleDelay[2])
                              .arg(image.CycleDelay[3]));
    add("ExtraUint1=", hexWord(image.ExtraUint1));
    // wordList needs a pointer to plain 16-bit words, so the four states are copied into a local
    // array first.
    const quint16 outputState[4] = {image.OutputState[0], image.OutputState[1], image.OutputState[2],
                                    image.OutputState[3]};
    add("OutputState[4]=", wordList(outputState, 4));

    appendTitle(titles, lines, "ExtraUint2 Flags:=");
    add("ExtraUint2=", hexWord(image.ExtraUint2));
    // The order here is deliberate output order, with bits 7 and 9 before 6 and 8; it must not be
    // read as bit order.
    appendFlagLines(lines, image.ExtraUint2,
                    {{"READY_BUSY", 0},
                     {"LEAVE_POWER_ON", 1},
                     {"IGNORE_SIGNATURE", 2},
                     {"READ_DEVICE_ID", 3},
                     {"SKIP_IMAGE_CHECK", 4},
                     {"ERASE_TO_0x00", 5},
                     {"EXT_TARGET_VCC_CTL_ON", 7},
                     {"LEAVE_EXT_POWER_ON", 9},
                     {"DISCHARGE_PSU", 6},
                     {"CHECK_EXTERNAL_VCC", 8}});
    add("DeviceBefore=", hexByte(image.DeviceBefore));
    add("DeviceAfter=", hexByte(image.DeviceAfter));
    add("BitsBefore=", hexByte(image.BitsBefore));
    add("BitsAfter=", hexByte(image.BitsAfter));
    add("MedDataDelay=", FormatChar(image.MedDataDelay, true));
    add("MedSpiDelay=", FormatChar(image.MedSpiDelay, true));
    add("FlashPageSize=", FormatChar(image.FlashPageSize, true));
    add("EepromPageSize=", FormatChar(image.EepromPageSize, true));
    add("DataDelay=", FormatChar(image.DataDelay, true));
    add("SpiDelay=", FormatChar(image.SpiDelay, true));
    add("ErasePause=", FormatShort(image.ErasePause, false));
    add("MaxFlashWriteTime=", FormatChar(image.MaxFlashWriteTime, false));
    add("PreFlashPollDelay=", FormatChar(image.PreFlashPollDelay, false));
    add("ExtraFlashDelay=", FormatChar(image.ExtraFlashDelay, false));
    add("MaxEepromWriteTime=", FormatChar(image.MaxEepromWriteTime, false));
    add("PreEepromPollDelay=", FormatChar(image.PreEepromPollDelay, false));
    add("ExtraEepromDelay=", FormatChar(image.ExtraEepromDelay, false));

    appendTitle(titles, lines, "Signatures:=");
    QString signatureBytes;
    for (quint8 byte : image.Signature)
        signatureBytes += hexByte(byte) + u' ';
    // Each byte in this text is followed by a blank, the last one too, unlike the texts byteList
    // makes.
    add("Signature[10]=", signatureBytes);
    appendSignatureLines(lines, image);

    appendTitle(titles, lines, "Flash and EEPROM:=");
    add("FlashBlankStart=", FormatShort(image.FlashBlankStart, true));
    add("FlashBlankEnd=", FormatShort(image.FlashBlankEnd, true));
    add("EepromBlankStart=", FormatShort(image.EepromBlankStart, true));
    add("EepromBlankEnd=", FormatShort(image.EepromBlankEnd, true));
    add("FlashProgStart=", FormatShort(image.FlashProgStart, true));
    add("FlashProgEnd=", FormatShort(image.FlashProgEnd, true));
    add("EepromProgStart=", FormatShort(image.EepromProgStart, true));
    add("EepromProgEnd=", FormatShort(image.EepromProgEnd, true));
    add("ExtFlashCodeStart=", FormatShort(image.ExtFlashCodeStart, true));
    add("ExtFlashDataStart=", FormatShort(image.ExtFlashDataStart, true));
    add("ExtFlashImageEnd=", FormatShort(image.ExtFlashImageEnd, true));
    // This name appears a second time, now with its hex form; a search by name that stops at the
    // first hit finds the plain number printed earlier.
    add("ExtraEepromDelay=", FormatChar(image.ExtraEepromDelay, true));
    add("ProgramFlags[0]=", FormatShort(image.ProgramFlags[0], true));
    add("ProgramFlags[1]=", FormatShort(image.ProgramFlags[1], true));
    add("BadFlash[2]=", byteList(image.BadFlash, 2));
    add("BadEeprom[2]=", byteList(image.BadEeprom, 2));
    add("BlockConfigured=", FormatChar(image.BlockConfigured, true));
    add("CheckSum=", FormatChar(image.CheckSum, true));
}

void GetFuseInformation(bool titles, QStringList &lines, const NEW_FUSE_IMAGE &fuses)
{
    appendTitle(titles, lines, "Fuses:=");
    // The first two lock fields have 11 bytes and the next two 10; the count is in the printed
    // name as well, so both must change together.
    lines << QStringLiteral("LockBytes1[11]=") + byteList(fuses.LockBytes1, 11);
    lines << QStringLiteral("LockBytes2[11]=") + byteList(fuses.LockBytes2, 11) + u' ';
    lines << QStringLiteral("LockBytes3[10]=") + byteList(fuses.LockBytes3, 10);
    lines << QStringLiteral("LockBytes4[10]=") + byteList(fuses.LockBytes4, 10);
    appendFuseFamily(lines, "PreEraseFuseBytes", fuses.PreEraseFuseBytes);
    appendFuseFamily(lines, "PostEraseFuseBytes", fuses.PostEraseFuseBytes);
    lines << QStringLiteral("OscCal[8]=") + byteList(fuses.OscCal, 8);
    lines << QStringLiteral("NextProject=") + FormatShort(fuses.NextProject, true);
    lines << QStringLiteral("Retries[3]=%1,%2,%3").arg(fuses.Retries[0]).arg(fuses.Retries[1]).arg(fuses.Retries[2]);
    appendFuseFamily(lines, "PreLockFuseBytes", fuses.PreLockFuseBytes);
    lines << QStringLiteral("EepromSaveConfig[4]=") + byteList(fuses.EepromSaveConfig, 4);
    lines << QStringLiteral("FlashSaveConfig[4]=") + byteList(fuses.FlashSaveConfig, 4);
    lines << QStringLiteral("WaitTargetRun[6]=") + byteList(fuses.WaitTargetRun, 6);
    lines << QStringLiteral("BootLoader[5]=") + byteList(fuses.BootLoader, 5);
    lines << QStringLiteral("ExtraConfigBlock=") + FormatShort(fuses.ExtraConfigBlock, true);
}

void GetProgramFlagsInformation(bool titles, QStringList &lines, const ZENO_HEADER &, const NEW_CONFIG_IMAGE &image)
{
    appendTitle(titles, lines, "Program Flags:=");
    lines << QStringLiteral("ProgramFlags[0]=") + FormatShort(image.ProgramFlags[0], true);
    lines << QStringLiteral("ProgramFlags[1]=") + FormatShort(image.ProgramFlags[1], true);
    // Each of the two flag words names all of its 16 bits, and bit n of the second word is
    // unrelated to bit n of the first. A renamed flag changes the name in the text.
    appendFlagLines(lines, image.ProgramFlags[0],
                    {{"FLASH_POLL", 0},
                     {"EEPROM_POLL", 1},
                     {"POWER_CONTROL", 2},
                     {"ERASE_DEVICE", 3},
                     {"BAD_FLASH_ENABLE", 4},
                     {"BAD_EEPROM_ENABLE", 5},
                     {"VERIFY_OSC", 6},
                     {"TARGET_CONNECT", 7},
                     {"TARGET_DISCONNECT", 8},
                     {"FASTMODE", 9},
                     {"PRE_ERASE_FUSE_WRITE_RESET_CYCLE", 10},
                     {"POST_ERASE_FUSE_WRITE_RESET_CYCLE", 11},
                     {"PRE_LOCK_FUSE_WRITE_RESET_CYCLE", 12},
                     {"FLASH_VERIFY_ONLY", 13},
                     {"EEPROM_VERIFY_ONLY", 14},
                     {"DO_NIMBO_MODE", 15}});
    appendFlagLines(lines, image.ProgramFlags[1],
                    {{"RETRIES_ENABLED", 0},
                     {"PRE_ERASE_PROGRAM", 1},
                     {"PRE_ERASE_VERIFY", 2},
                     {"POST_ERASE_PROGRAM", 3},
                     {"POST_ERASE_VERIFY", 4},
                     {"PRE_LOCK_PROGRAM", 5},
                     {"PRE_LOCK_VERIFY", 6},
                     {"LOCK_PROGRAM", 7},
                     {"LOCK_VERIFY", 8},
                     {"SingleByteModeJTAG", 9},
                     {"WAIT_FOR_TARGET_TEST", 10},
                     {"PROJECT_START_STOP_HW", 11},
                     {"STORE_OSCAL_IN_EEPROM", 12},
                     {"AUTO_START", 13},
                     {"SFM_MODULE", 14},
                     {"LOCK_KEYPAD", 15}});
}

void GetXMEGAFlagsInformation(bool titles, QStringList &lines, EXTRA_CONFIG_BLOCK extraConfig)
{
    // Value of the datatype byte that selects the layout with its own flags and the password line.
    constexpr quint8 corvaneType = 4;
    appendTitle(titles, lines, "XMEGA Structure Flags:=");
    lines << QStringLiteral("datatype=") + hexByte(extraConfig.datatype);
    lines << QStringLiteral("flags0=") + hexByte(extraConfig.flags0);
    lines << QStringLiteral("flags1=") + hexByte(extraConfig.flags1);
    if (extraConfig.datatype == corvaneType) {
        // This flag has no bit of its own, so it always reads DISABLED.
        lines << flagLine("FLAG1_CORV_FAIL", false);
        appendFlagLines(lines, extraConfig.flags1, {{"FLAG1_CORV_ISSUE_PASSWORD", 0}, {"FLAG1_CORVUNLOCK_PASSWORD", 1}});
    }
    lines << QStringLiteral("eraseFlags0=") + hexByte(extraConfig.eraseFlags0);
    // The same bit means something else for each data type: bit 3 is EFLAG0_FLASHERASE for type 2,
    // EFLAG0_APPERASE for type 3 and EFLAG0_INFO0ERASE for type 4. Other types show just the hex
    // byte above.
    switch (extraConfig.datatype) {
    case 2:
        appendFlagLines(lines, extraConfig.eraseFlags0,
                        {{"EFLAG0_CHIPERASE", 2}, {"EFLAG0_FLASHERASE", 3}, {"EFLAG0_CONFIG", 4}});
        break;
    case 3:
        appendFlagLines(lines, extraConfig.eraseFlags0,
                        {{"EFLAG0_CHIPERASE", 2},
                         {"EFLAG0_APPERASE", 3},
                         {"EFLAG0_BOOTERASE", 4},
                         {"EFLAG0_EERASE", 6},
                         {"EFLAG0_SIGERASE", 5},
                         {"EFLAG0_FERASEWR", 0},
                         {"EFLAG0_EERASEWR", 1}});
        break;
    case corvaneType:
        appendFlagLines(lines, extraConfig.eraseFlags0,
                        {{"EFLAG0_FLASH0ERASE", 2},
                         {"EFLAG0_INFO0ERASE", 3},
                         {"EFLAG0_FLASH1ERASE", 4},
                         {"EFLAG0_INFO1ERASE", 5},
                         {"EFLAG0_EXTERASE", 6}});
        break;
    default:
        break;
    }
    lines << QStringLiteral("eraseFlags1=") + hexByte(extraConfig.eraseFlags1);
    lines << QStringLiteral("appPages=") + FormatShort(extraConfig.appPages, true);
    lines << QStringLiteral("appTblPages=") + FormatShort(extraConfig.appTblPages, true);
    lines << QStringLiteral("bootPages=") + FormatShort(extraConfig.bootPages, true);
    lines << QStringLiteral("upperAdr=") + FormatShort(extraConfig.upperAdr, true);
    lines << QStringLiteral("areaStart=") + FormatShort(extraConfig.areaStart, true);
    lines << QStringLiteral("areaEnd=") + FormatShort(extraConfig.areaEnd, true);
    if (extraConfig.datatype == corvaneType)
        lines << QStringLiteral("Password[8]=") + byteList(extraConfig.Password, 8);
}

// ---------------------------------------------------------------------------
// Checksums that target images must carry

namespace {

// 256-entry tables, one per CRC, built at compile time.
constexpr std::array<quint16, 256> makeCrc16Table()
{
    std::array<quint16, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        // The index goes into the top byte of a 16-bit value, because this CRC takes the highest
        // bit first. Entry 1 is shifted up to bit 15 and then out, which leaves 0x1021.
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        // The working value is wider than 16 bits and gathers bits above bit 15. The loop tests
        // bit 15 alone, so they do no harm and are cut off here.
        table[i] = quint16(crc);
    }
    return table;
}

constexpr std::array<quint32, 256> makeMsbFirstCrc32Table()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        // The same method in 32 bits, where bits shifted out at the top vanish by themselves.
        // Entry 1 is the polynomial, 0x04C11DB7.
        quint32 crc = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        table[i] = crc;
    }
    return table;
}

constexpr std::array<quint32, 256> makeReflectedCrc32Table()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        // Works from the lowest bit, so the index stays in the low byte and the polynomial is
        // written mirrored: 0xEDB88320 is 0x04C11DB7 with its bits reversed. This table must not
        // be mixed with the highest-bit-first update in crc32Mpeg2.
        quint32 crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        table[i] = crc;
    }
    return table;
}

constexpr auto crc16Table = makeCrc16Table();
constexpr auto msbFirstCrc32Table = makeMsbFirstCrc32Table();
constexpr auto reflectedCrc32Table = makeReflectedCrc32Table();

// CRC-32/MPEG-2: polynomial 0x04C11DB7 from 0xFFFFFFFF, no reflection, no final XOR.
quint32 crc32Mpeg2(const quint8 *data, int length)
{
    // With no data this starting value is returned unchanged.
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i)
        crc = (crc << 8) ^ msbFirstCrc32Table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

quint8 reversedBits(quint8 byte)
{
    quint8 result = 0;
    // Bit 0 goes to bit 7, bit 1 to bit 6 and so on: 0x01 becomes 0x80 and 0x16 becomes 0x68.
    for (int bit = 0; bit < 8; ++bit)
        result = quint8(result | (((byte >> bit) & 1) << (7 - bit)));
    return result;
}

} // namespace

// The caller supplies the starting value, so data in several pieces can be checked by passing the
// result of one call to the next. A length of zero returns the value it was given.
quint16 ZW_CheckCrc16(quint16 crc, const quint8 *data, int length)
{
    for (int i = 0; i < length; ++i)
        crc = quint16((crc << 8) ^ crc16Table[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

// Needs a block of at least 128 bytes and does not change it. Both values are handed back, so the
// caller can report them when they differ.
bool CalculateNVRChecksum(const quint8 *nvrBlock, quint16 &storedCrc, quint16 &computedCrc)
{
    constexpr int firstCovered = 16;
    constexpr int crcOffset = 126;
    // The stored value is in bytes 126 and 127, most significant byte first.
    storedCrc = quint16((nvrBlock[crcOffset] << 8) | nvrBlock[crcOffset + 1]);
    // Covers bytes 16 to 125, which is 110 bytes. The first 16 lie outside the checksum, so
    // changing them does not make the block invalid.
    computedCrc = ZW_CheckCrc16(0x1D0F, nvrBlock + firstCovered, crcOffset - firstCovered);
    return storedCrc == computedCrc;
}

// Makes the first eight little-endian words, 32 bytes, add up to zero, with word 5 as the
// balancing word. It changes the table even when it returns false: the result says whether the
// right value was there before, so a second call returns true.
bool CalculateNXP_LPC_Checksum(quint8 *vectorTable, quint32 &storedChecksum, quint32 &computedChecksum)
{
    constexpr int words = 8;
    constexpr int checksumWord = 5;
    storedChecksum = qFromLittleEndian<quint32>(vectorTable + 4 * checksumWord);
    quint32 sum = 0;
    for (int i = 0; i < words; ++i) {
        // The old checksum must not enter its own sum, or the result would depend on what the word
        // held before.
        if (i != checksumWord)
            sum += qFromLittleEndian<quint32>(vectorTable + 4 * i);
    }
    // Unsigned arithmetic wraps at 32 bits, which the rule relies on: a sum of 0x10000200 gives
    // 0xEFFFFE00, and the two add up to zero.
    computedChecksum = 0u - sum;
    qToLittleEndian<quint32>(computedChecksum, vectorTable + 4 * checksumWord);
    return storedChecksum == computedChecksum;
}

// Works in place, and a second call over the same range restores it. The range from start to start
// + count must lie inside the buffer, as nothing checks it.
void reverseBitsInBuf(quint8 *buffer, int start, int count)
{
    for (int i = start; i < start + count; ++i)
        buffer[i] = reversedBits(buffer[i]);
}

// Leaves out the final inversion of the usual CRC-32, so other tools show the complement: for the
// text "123456789" this returns 0x340BC6D9 where they give 0xCBF43926.
quint32 chksum_crc32(const quint8 *data, int length)
{
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i)
        crc = (crc >> 8) ^ reflectedCrc32Table[(crc ^ data[i]) & 0xFF];
    return crc;
}

bool CalculateSigma500_Checksum(const quint8 *image, int length, quint32 &storedCrc, quint32 &computedCrc)
{
    constexpr int crcBytes = 4;
    // Too short to hold a checksum at all; without this test the reads below would start before
    // the image. Both outputs are still set, and the answer is false although they are equal.
    if (length < crcBytes) {
        storedCrc = computedCrc = 0;
        return false;
    }
    // For an image of 100 bytes the stored word is at offset 96, directly after the 96 bytes the
    // checksum covers.
    storedCrc = qFromLittleEndian<quint32>(image + length / crcBytes * crcBytes - crcBytes);
    // Stored most significant byte first, read back as a little-endian word.
    computedCrc = qbswap(crc32Mpeg2(image, length - crcBytes));
    return storedCrc == computedCrc;
}

// All six bytes must lie between 1 and 63, so 0 and 64 both fail. The pointer must lead to at
// least six bytes.
bool IsSigmaPowerSettingsValid(const quint8 *settings)
{
    constexpr int count = 6;
    return std::all_of(settings, settings + count, [](quint8 value) { return value >= 1 && value <= 63; });
}

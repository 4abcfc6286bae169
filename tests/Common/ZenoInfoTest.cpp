#include "Common/ZenoInfo.h"

#include "components/UtilsText.h"
#include "platform/Errors.h"
#include "platform/ProgramFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QTime>
#include <QtEndian>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <set>
#include <tuple>

// Readable failure messages for texts.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// ---------------------------------------------------------------------------
// Programmer models

struct ModelRow {
    int code;
    const char *name;
    int storeSize;
    bool zeno3;
    bool tindle;
    bool rs485;
    bool powers;
};

constexpr int KiB = 1024;
constexpr int MiB = 1024 * KiB;

const ModelRow modelRows[] = {
    {0, "Kodo1A", 512 * KiB, false, false, false, false},
    {1, "Zeno3 MK1", 4 * MiB, true, false, true, false},
    {2, "Ostrel5", 512 * KiB, false, false, false, false},
    {3, "Kodo3", 4 * MiB, true, false, false, false},
    {4, "Zeno3 MK2", 4 * MiB, true, false, true, true},
    {5, "Wendle", 256 * KiB, false, false, false, false},
    {6, "Kodo9", 4 * MiB, true, false, false, false},
    {7, "Zeno4 MK1", 8 * MiB, true, false, true, true},
    {8, "Ostrel5 MK3", 512 * KiB, false, false, false, false},
    {9, "Tindle Series I/II", 16 * MiB, true, true, true, true},
    {10, "Tindle Series III/IV", 16 * MiB, true, true, true, true},
    {11, "Tindle-MUX", 16 * MiB, true, true, true, true},
    {12, "Dovra", 16 * MiB, true, true, false, false},
    {13, "Dovra-No LCD", 8 * MiB, true, true, false, false},
    {14, "Ostrel5 MK4", 512 * KiB, true, false, false, false},
    {15, "Unknown Programmer", 512 * KiB, false, false, false, false},
    {16, "Zeno", 512 * KiB, false, false, true, true},
    {17, "Unknown Programmer", 512 * KiB, false, false, false, false},
    {255, "Unknown Programmer", 512 * KiB, false, false, false, false},
    {-1, "Unknown Programmer", 512 * KiB, false, false, false, false},
};

TEST(ZenoInfoModels, NamesStoresAndFamilies)
{
    for (const ModelRow &row : modelRows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(GetProgDescription(row.code), QString::fromLatin1(row.name));
        EXPECT_EQ(ProgrammerFlashSize(row.code), row.storeSize);
        EXPECT_EQ(IsZeno3Family(row.code), row.zeno3);
        EXPECT_EQ(IsTindleFamily(row.code), row.tindle);
        EXPECT_EQ(SupportsRS485(row.code), row.rs485);
        EXPECT_EQ(CanPowerUp(row.code), row.powers);
    }
}

TEST(ZenoInfoModels, ProjectCompatibility)
{
    const std::set<std::pair<int, int>> compatible = {
        {3, 6},  {2, 8},  {2, 14}, {8, 14}, {4, 7},   {9, 10}, {9, 11},  {9, 12},
        {9, 13}, {10, 11}, {10, 12}, {10, 13}, {11, 12}, {11, 13}, {12, 13},
    };
    for (int a = 0; a <= 17; ++a) {
        for (int b = 0; b <= 17; ++b) {
            const bool expected = a == b || compatible.count({std::min(a, b), std::max(a, b)}) > 0;
            EXPECT_EQ(IsProjectCompatible(a, b), expected) << a << " with " << b;
        }
    }
    EXPECT_TRUE(IsProjectCompatible(255, 255));
}

TEST(ZenoInfoModels, MultiplexerChannels)
{
    EXPECT_EQ(GetMUXLimit(0), 2);
    EXPECT_EQ(GetMUXLimit(1), 4);
    EXPECT_EQ(GetMUXLimit(2), 8);
    EXPECT_EQ(GetMUXLimit(3), 2);
    EXPECT_EQ(GetMUXLimit(255), 2);
}

TEST(ZenoInfoModels, ErrorClassifiers)
{
    const std::set<int> corrupt = {10, 12, 13, 14, 15};
    for (int code = -128; code <= 127; ++code)
        EXPECT_EQ(IsCorruptComms(qint8(code)), corrupt.count(code) > 0) << code;
    for (uint code = 0; code <= 100; ++code)
        EXPECT_EQ(IsTargetError(code), code >= 40 && code <= 59) << code;
    EXPECT_FALSE(IsTargetError(0xFFFFFFFFu));
}

// Sets the process's decimal separator for one test.
class DecimalSeparatorScope {
public:
    explicit DecimalSeparatorScope(QChar separator) : m_saved(GetDecimalSeparator())
    {
        SetDecimalSeparator(separator);
    }
    ~DecimalSeparatorScope() { SetDecimalSeparator(m_saved); }

private:
    QChar m_saved;
};

// ---------------------------------------------------------------------------
// The maker's ini file

// A program folder whose parent holds the maker's ini file (or none).
class ZenoInfoMakerIni : public ::testing::Test {
protected:
    QString programFolder() const { return m_root.filePath(QStringLiteral("bin")); }

    void installFixture()
    {
        vextest::writeFile(m_root.filePath(QStringLiteral("Vextron.ini")),
                           vextest::readAll(vextest::fixturePath(QStringLiteral("zenoinfo/Vextron.ini"))));
    }

    void writeIni(const QByteArray &text) { vextest::writeFile(m_root.filePath(QStringLiteral("Vextron.ini")), text); }

    QList<int> offeredCodes(bool includeMultiplexer) const
    {
        CodedTextList list{{QStringLiteral("stale"), 99}};
        AddSupportedProg(list, includeMultiplexer, programFolder());
        QList<int> codes;
        for (const CodedText &entry : list)
            codes << entry.code;
        return codes;
    }

    QTemporaryDir m_root;
};

TEST_F(ZenoInfoMakerIni, LiesInTheParentOfTheProgramFolder)
{
    EXPECT_EQ(MakerIniFileName(QStringLiteral("/opt/vextron/bin")), QStringLiteral("/opt/vextron/Vextron.ini"));
    EXPECT_EQ(MakerIniFileName(QStringLiteral("/opt/vextron/bin/")), QStringLiteral("/opt/vextron/Vextron.ini"));
    EXPECT_EQ(MakerIniFileName(QStringLiteral("/bin")), QStringLiteral("/Vextron.ini"));
    EXPECT_EQ(MakerIniFileName(QStringLiteral("/")), QStringLiteral("/Vextron.ini"));
    QDir parent(platform::programFolder());
    parent.cdUp();
    EXPECT_EQ(MakerIniFileName(platform::programFolder()), parent.filePath(QStringLiteral("Vextron.ini")));
}

TEST_F(ZenoInfoMakerIni, IsFoundWhateverTheCaseOfItsName)
{
    vextest::writeFile(m_root.filePath(QStringLiteral("VEXTRON.INI")), "[Programmers]\nList=3,1\n");
    EXPECT_EQ(MakerIniFileName(programFolder()), m_root.filePath(QStringLiteral("VEXTRON.INI")));
    EXPECT_EQ(offeredCodes(false), (QList<int>{3, 1}));
}

TEST_F(ZenoInfoMakerIni, MissingFileGivesTheDefaults)
{
    const std::pair<int, double> defaults[] = {
        {0, 2.36}, {1, 2.28}, {2, 2.36}, {3, 1.0}, {4, 2.36},  {5, 1.0},  {6, 1.0},  {7, 1.0},  {8, 2.36},
        {9, 1.0},  {10, 4.0}, {11, 4.0}, {12, 4.0}, {13, 4.0}, {14, 4.0}, {16, 4.0}, {15, 0.0}, {17, 0.0},
        {255, 0.0},
    };
    for (const auto &[model, version] : defaults)
        EXPECT_DOUBLE_EQ(GetMinVersion(model, programFolder()), version) << model;
    EXPECT_EQ(offeredCodes(true), (QList<int>{2, 8, 0, 3, 6, 5, 1, 4, 7, 9, 10}));
}

TEST_F(ZenoInfoMakerIni, VersionsAreReadWithAPointOnly)
{
    installFixture();
    const std::pair<int, double> versions[] = {
        {10, 5.2},  // shared key of models 10 and 11
        {11, 5.2},
        {0, 2.36},  // "2,5": a comma is no separator here
        {1, 2.28},  // letters
        {4, 2.36},  // empty value
        {16, 4.75}, // blanks around the number
        {12, 2.5},
        {3, 1.0},   // "nan" is no number
        {9, 1.0},   // key absent
        {15, 0.0},
    };
    for (const auto &[model, version] : versions)
        EXPECT_DOUBLE_EQ(GetMinVersion(model, programFolder()), version) << model;
}

TEST_F(ZenoInfoMakerIni, VersionsIgnoreTheProgramsDecimalSeparator)
{
    installFixture();
    EXPECT_EQ(GetDecimalSeparator(), QChar(u'.'));
    const DecimalSeparatorScope comma(u',');
    EXPECT_DOUBLE_EQ(GetMinVersion(12, programFolder()), 2.5);
    EXPECT_DOUBLE_EQ(GetMinVersion(0, programFolder()), 2.36);
    EXPECT_EQ(GetDecimalSeparator(), QChar(u','));
}

TEST_F(ZenoInfoMakerIni, ProgrammerListChoosesTheOfferedModels)
{
    installFixture();
    CodedTextList list;
    AddSupportedProg(list, true, programFolder());
    EXPECT_EQ(list, (CodedTextList{{QStringLiteral("Dovra"), 12}, {QStringLiteral("Dovra-No LCD"), 13}}));

    writeIni("[Programmers]\nList=10\n");
    EXPECT_EQ(offeredCodes(true), QList<int>{10});

    writeIni("[Programmers]\nList=16,15,11,5,x,,1 0\n");
    EXPECT_EQ(offeredCodes(true), (QList<int>{5, 11}));
    EXPECT_EQ(offeredCodes(false), QList<int>{5});
    AddSupportedProg(list, false, programFolder());
    EXPECT_EQ(list.value(0).text, QStringLiteral("WENDLE"));
}

TEST(ZenoInfoModels, ProgTypeToIndexFindsTheFirstEntry)
{
    const CodedTextList list{{QStringLiteral("a"), 4}, {QStringLiteral("b"), 9}, {QStringLiteral("c"), 9}};
    EXPECT_EQ(ProgTypeToIndex(list, 9), 1);
    EXPECT_EQ(ProgTypeToIndex(list, 4), 0);
    EXPECT_EQ(ProgTypeToIndex(list, 7), -1);
    EXPECT_EQ(ProgTypeToIndex({}, 0), -1);
}

TEST(ZenoInfoModels, DataFoldersEndWithASeparator)
{
    EXPECT_EQ(GetLocalAppDataPath(), platform::userDataFolder() + '/');
    EXPECT_EQ(GetCommonAppDataPath(), platform::sharedDataFolder() + '/');
}

// ---------------------------------------------------------------------------
// Device families

struct MicroTypePredicate {
    const char *name;
    std::function<bool(int)> test;
    std::set<int> trueFor;
};

TEST(ZenoInfoDevices, MicroTypePredicates)
{
    const std::set<int> notSpi = {7, 8, 9, 10, 11, 12, 18, 20, 21};
    std::set<int> spi;
    for (int mt = 0; mt < 256; ++mt) {
        if (!notSpi.count(mt))
            spi.insert(mt);
    }
    const MicroTypePredicate predicates[] = {
        {"IsAVRMicroType", IsAVRMicroType, {0, 1, 2, 5, 6, 9, 17, 18, 19, 24, 250}},
        {"SupportsELFFile", SupportsELFFile, {0, 1, 2, 5, 6, 9, 17, 18, 19, 20, 21, 24, 250}},
        {"IsAJTAGDevice", IsAJTAGDevice, {9, 18, 21}},
        {"IsAnXMEGAGDevice", IsAnXMEGAGDevice, {20, 21}},
        {"IsAnSPIDevice", IsAnSPIDevice, spi},
        {"IsAnI2CDevice", IsAnI2CDevice, {10, 11, 12}},
        {"IsAnSDFDevice", IsAnSDFDevice, {23}},
        {"IsAnAMSDevice", IsAnAMSDevice, {24}},
        {"IsASigmaDevice", IsASigmaDevice, {25}},
        {"IsAWinbondDevice", IsAWinbondDevice, {26}},
        {"IsAT25xxxDevice", IsAT25xxxDevice, {27}},
        {"IsAMacronixOrSpansionDevice", IsAMacronixOrSpansionDevice, {29, 30}},
        {"IsAMicronDevice", IsAMicronDevice, {31}},
    };
    for (const MicroTypePredicate &p : predicates) {
        for (int mt = 0; mt < 256; ++mt)
            EXPECT_EQ(p.test(mt), p.trueFor.count(mt) > 0) << p.name << "(" << mt << ")";
    }
    EXPECT_FALSE(IsAVRMicroType(250 + 256));
    EXPECT_FALSE(SupportsELFFile(-1));
}

struct SubFamilyPredicate {
    const char *name;
    std::function<bool(quint8, quint8)> test;
    std::set<int> microTypes;
    std::function<bool(int)> trueForSubSet;
};

TEST(ZenoInfoDevices, SubFamilyPredicates)
{
    const auto among = [](std::set<int> codes) { return [codes](int s) { return codes.count(s) > 0; }; };
    const SubFamilyPredicate predicates[] = {
        {"IsAnAMSUARTDevice", IsAnAMSUARTDevice, {24}, among({128, 129})},
        {"HasCordicDelay", HasCordicDelay, {24}, among({129})},
        {"AllowSelectAMSDevice", AllowSelectAMSDevice, {24}, [](int s) { return s != 128 && s != 129; }},
        {"IsACorvaneDevice", IsACorvaneDevice, {18}, among({3})},
        {"IsASTM32Device", IsASTM32Device, {18}, [](int s) { return s >= 4 && s <= 13; }},
        {"IsAnEnergyMicroDevice", IsAnEnergyMicroDevice, {18}, among({8})},
        {"IsASAM345Device", IsASAM345Device, {18}, among({10, 13})},
        {"IsASAM4LDevice", IsASAM4LDevice, {18}, among({11, 13})},
        {"LoadExtraConfig", LoadExtraConfig, {9, 18}, [](int s) { return s != 0; }},
    };
    for (const SubFamilyPredicate &p : predicates) {
        for (int mt : {0, 9, 17, 18, 19, 21, 23, 24, 25, 255}) {
            for (int subSet = 0; subSet < 256; ++subSet) {
                const bool expected = p.microTypes.count(mt) > 0 && p.trueForSubSet(subSet);
                EXPECT_EQ(p.test(quint8(mt), quint8(subSet)), expected)
                    << p.name << "(" << mt << ", " << subSet << ")";
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Baud rates, clocks, interfaces, fuse labels

TEST(ZenoInfoTables, BaudRateCodes)
{
    struct Case {
        int rate;
        quint8 microType;
        int code;
    };
    const Case cases[] = {
        {230400, 24, -1}, {230400, 7, 0},   {57600, 20, 0},  {57600, 7, 3},    {2400, 8, 10},   {2400, 25, 10},
        {2400, 21, -1},   {115200, 25, 1},  {491520, 21, 5}, {368640, 8, -1},  {115200, 0, -1}, {9601, 7, -1},
        {14400, 24, 7},   {76800, 20, 1},   {-1, 7, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetBaudRateValue(c.rate, c.microType), c.code) << c.rate << " for " << int(c.microType);
}

TEST(ZenoInfoTables, BaudRateOptionsPerFamily)
{
    const QList<int> uart{230400, 115200, 76800, 57600, 38400, 28800, 19200, 14400, 9600, 4800, 2400};
    const QList<int> ams{2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 76800, 115200};
    const QList<int> xmega{57600, 76800, 115200, 230400, 368640, 491520};
    EXPECT_EQ(BaudRateOptions(7), uart);
    EXPECT_EQ(BaudRateOptions(8), uart);
    EXPECT_EQ(BaudRateOptions(24), ams);
    EXPECT_EQ(BaudRateOptions(25), ams);
    EXPECT_EQ(BaudRateOptions(20), xmega);
    EXPECT_EQ(BaudRateOptions(21), xmega);
    EXPECT_TRUE(BaudRateOptions(0).isEmpty());
    EXPECT_TRUE(BaudRateOptions(18).isEmpty());
}

TEST(ZenoInfoTables, HardwareSpiClocks)
{
    const QStringList fast{"7.3728 MHz", "3.6864 MHz", "1.8432 MHz", "921.6 KHz",
                           "460.8 KHz",  "230.4 KHz",  "115.2 KHz"};
    const QStringList slow{"3.6864 MHz", "1.8432 MHz", "921.6 KHz", "460.8 KHz",
                           "230.4 KHz",  "115.2 KHz",  "57.6 KHz"};
    for (int model = 0; model <= 17; ++model) {
        const bool known = model != 15 && model != 17;
        const QStringList &texts = (model == 2 || model == 5 || model == 8) ? slow : fast;
        for (int code = -1; code <= 7; ++code) {
            const QString expected = known && code >= 0 && code < 7 ? texts[code] : QString();
            EXPECT_EQ(GetHardwareSPIDescription(model, code), expected) << model << ", " << code;
        }
    }
    EXPECT_EQ(GetHardwareSPIDescription(255, 0), QString());
}

TEST(ZenoInfoTables, SoftwareSpiEstimate)
{
    struct Case {
        int model;
        quint8 dataDelay;
        quint8 spiDelay;
        const char *text;
    };
    const Case cases[] = {
        {4, 0, 0, "387.60 kHz"},   // 2 x 0.86 + 0.86 us
        {0, 0, 0, "326.80 kHz"},   // 3 x 1.02 us
        {5, 1, 1, "193.80 kHz"},   // 3 x 1.72 us
        {16, 0, 0, "222.22 kHz"},  // 3 x 1.5 us
        {14, 255, 255, "3.81 kHz"},  // 3 x 87.56 us
        {15, 0, 0, ""},
        {17, 0, 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetSPIEstimate(c.model, c.dataDelay, c.spiDelay), QString::fromLatin1(c.text)) << c.model;
}

TEST(ZenoInfoTables, FloatsWithSiPrefixes)
{
    struct Case {
        float value;
        int decimals;
        const char *text;
    };
    const Case cases[] = {
        {999.5f, 2, "999.50 Hz"}, {1000.0f, 2, "1.00 kHz"}, {-5.0f, 1, "-5.0 Hz"},     {2500000.0f, 2, "2.50 MHz"},
        {250.5f, 2, "250.50 Hz"}, {3.0f, 0, " 3 Hz"},       {999999.0f, 1, "1000.0 kHz"}, {1000000.0f, 3, "1.000 MHz"},
        {-2000.0f, 0, "-2000 Hz"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InternalFloatToSI(c.value, c.decimals, QStringLiteral("Hz")), QString::fromLatin1(c.text)) << c.value;
}

TEST(ZenoInfoTables, SiTextsUseTheProgramsDecimalSeparator)
{
    const DecimalSeparatorScope comma(u',');
    EXPECT_EQ(InternalFloatToSI(2500000.0f, 2, QStringLiteral("Hz")), QStringLiteral("2,50 MHz"));
    EXPECT_EQ(GetSPIEstimate(4, 0, 0), QStringLiteral("387,60 kHz"));
}

TEST(ZenoInfoTables, TargetProgrammerInterfaces)
{
    QStringList list{QStringLiteral("stale")};
    AddTargetProgrammerInterfaces(list, false);
    ASSERT_EQ(list.size(), 21);
    for (int code = 0; code < list.size(); ++code)
        EXPECT_EQ(list[code], GetTargetProgrammerInterface(code));
    EXPECT_EQ(list[0], QStringLiteral("None"));
    EXPECT_EQ(list[6], QStringLiteral("LV SPI 3-WIRE + RESET + PROG_N"));
    EXPECT_EQ(list[15], QStringLiteral("SPI (MOSI, MISO,SCK,CS)"));
    EXPECT_EQ(list[20], QStringLiteral("UART + RESET_N (Z-Wave)"));

    AddTargetProgrammerInterfaces(list, true);
    ASSERT_EQ(list.size(), 24);
    EXPECT_EQ(list.mid(21), (QStringList{"Type 21", "Type 22", "Type 23"}));
    EXPECT_EQ(GetTargetProgrammerInterface(200), QStringLiteral("Type 200"));
    EXPECT_EQ(GetTargetProgrammerInterface(-3), QStringLiteral("Type -3"));
}

TEST(ZenoInfoTables, ShortFuseLabels)
{
    struct Case {
        bool lockBytes;
        int index;
        quint8 microType;
        bool hasSubFamily;
        const char *text;
    };
    const Case cases[] = {
        {false, 0, 0, false, "LOW"},     {false, 1, 0, false, "HIGH"},  {false, 2, 18, false, "Extended"},
        {false, 3, 24, false, "Byte 3"}, {false, 1, 0, true, "Byte 1"}, {false, 3, 20, false, "3"},
        {false, 0, 21, true, "0"},       {true, 0, 0, false, "Byte 0"}, {true, 4, 20, false, "Byte 4"},
        {false, 1, 10, false, "Byte 1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetShortFuseDescription(c.lockBytes, c.index, c.microType, c.hasSubFamily),
                  QString::fromLatin1(c.text))
            << c.index << " of " << int(c.microType);
}

TEST(ZenoInfoTables, AmsCordicParameters)
{
    EXPECT_EQ(GetAMSCordicParameters(129, {}, true, 5, 0x1A), QStringLiteral("##0x001A,00,5"));
    EXPECT_EQ(GetAMSCordicParameters(128, {}, true, 5, 0x1A), QStringLiteral("##0x001A"));
    EXPECT_EQ(GetAMSCordicParameters(129, QStringLiteral("ANGLE"), false, 120, 0x12abc),
              QStringLiteral("#ANGLE#0x12ABC,01,120"));
    EXPECT_EQ(GetAMSCordicParameters(0, QStringLiteral("MAG"), false, 0, -1), QStringLiteral("#MAG#"));
    EXPECT_EQ(GetAMSCordicParameters(129, {}, true, 7, 0), QStringLiteral("##0x0000,00,7"));
}

// ---------------------------------------------------------------------------
// Connection methods and script lines

TEST(ZenoInfoTables, ConnectionChoices)
{
    const QList<int> withGlobal{0, 1, 2, 12, 3, 7, 9, 5, 8, 4, 11};
    QList<int> withoutGlobal = withGlobal;
    withoutGlobal.removeOne(5);
    const auto codes = [](const CodedTextList &list) {
        QList<int> result;
        for (const CodedText &e : list)
            result << e.code;
        return result;
    };
    const CodedTextList all = ConnectionTypeChoices(true);
    EXPECT_EQ(codes(all), withGlobal);
    EXPECT_EQ(codes(ConnectionTypeChoices(false)), withoutGlobal);
    EXPECT_EQ(all[0].text, QStringLiteral("Zeno Auto-detect -> Zeno Auto-disconnect"));
    EXPECT_EQ(all[3].text, QStringLiteral("Database control - Wait for Remote Application (Debug Errors)"));
    EXPECT_EQ(all[9].text, QStringLiteral("None"));

    EXPECT_EQ(SetConnectionMethodIndex(all, 12), 3);
    EXPECT_EQ(SetConnectionMethodIndex(all, 11), 10);
    EXPECT_EQ(SetConnectionMethodIndex(all, 10), 0);
    EXPECT_EQ(SetConnectionMethodIndex(all, 13), 0);
    EXPECT_EQ(SetConnectionMethodIndex({}, 1), 0);
}

TEST(ZenoInfoTables, ConnectionKeywordsRoundTrip)
{
    const std::pair<int, const char *> keywords[] = {
        {0, "Auto"},
        {1, "Button"},
        {2, "RemoteApp"},
        {3, "RemoteAppAuto"},
        {4, "None"},
        {5, "GlobalDefined"},
        {7, "JigSwitch"},
        {8, "ManualDisconnectOnError"},
        {9, "Momentary push-button START / STOP switch"},
        {10, "TestButton"},
        {11, "InsertScript"},
        {12, "RemoteAppDebug"},
        {13, "Disconnect"},
    };
    for (const auto &[code, keyword] : keywords) {
        const QString written = ConnectionTypeToString(code);
        EXPECT_EQ(written, QString::fromLatin1(keyword));
        // Readers take the first word of the argument.
        EXPECT_EQ(StringToConnectionType(written.section(u' ', 0, 0)), code) << keyword;
    }
    EXPECT_EQ(ConnectionTypeToString(6), QStringLiteral("None"));
    EXPECT_EQ(ConnectionTypeToString(99), QStringLiteral("None"));
    EXPECT_EQ(ConnectionTypeToString(-1), QStringLiteral("None"));
    EXPECT_EQ(StringToConnectionType(QStringLiteral("auto")), 0);
    EXPECT_EQ(StringToConnectionType(QStringLiteral("jigswitch")), 7);
    EXPECT_EQ(StringToConnectionType(QStringLiteral("Auto detect")), 4);
    EXPECT_EQ(StringToConnectionType(QStringLiteral(" Auto")), 4);
    EXPECT_EQ(StringToConnectionType(QString()), 4);
}

TEST(ZenoInfoTables, FindCommandInList)
{
    const QStringList script{
        QStringLiteral("; WAIT here is a comment"), // 0
        QStringLiteral("  wait 2"),                 // 1
        QStringLiteral("\tWAITFOR x\r"),            // 2
        QStringLiteral("DELAY"),                    // 3
        QStringLiteral(""),                         // 4
        QStringLiteral("Wait 3"),                   // 5
    };
    EXPECT_EQ(FindCommandInList(0, script, QStringLiteral("WAIT")), 1);
    EXPECT_EQ(FindCommandInList(2, script, QStringLiteral("wait")), 2);
    EXPECT_EQ(FindCommandInList(3, script, QStringLiteral("WAIT")), 5);
    EXPECT_EQ(FindCommandInList(6, script, QStringLiteral("WAIT")), -1);
    EXPECT_EQ(FindCommandInList(0, script, QStringLiteral("delay")), 3);
    EXPECT_EQ(FindCommandInList(0, script, QStringLiteral("GO")), -1);
    EXPECT_EQ(FindCommandInList(0, script, QString()), -1);
    EXPECT_EQ(FindCommandInList(-5, script, QStringLiteral("wait 2")), 1);
    EXPECT_EQ(FindCommandInList(0, {}, QStringLiteral("WAIT")), -1);
}

// ---------------------------------------------------------------------------
// Compiled-project dates

// The date-time value of a moment from 30 December 1899 on.
double dateTimeValue(QDate date, QTime time)
{
    return QDate(1899, 12, 30).daysTo(date) + time.msecsSinceStartOfDay() / 86400000.0;
}

BYTE_DATE_TIME oldForm(double value)
{
    BYTE_DATE_TIME bytes;
    qToLittleEndian(value, bytes.data());
    return bytes;
}

BYTE_DATE_TIME packed(QDate date, QTime time)
{
    const int year = date.year();
    return {0x50,
            quint8(date.day()),
            quint8(date.month()),
            quint8(year & 0xFF),
            quint8(year >> 8),
            quint8(time.hour()),
            quint8(time.minute()),
            quint8(time.second())};
}

TEST(ZenoInfoDates, PackedBytes)
{
    const BYTE_DATE_TIME newYearsEve{0x50, 0x1F, 0x0C, 0xE0, 0x07, 0x17, 0x3B, 0x3B};
    const double value = gByteDateTimeToDT(newYearsEve);
    EXPECT_DOUBLE_EQ(value, dateTimeValue(QDate(2016, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(gDTToByteDateTime(value), newYearsEve);

    const double withMilliseconds = dateTimeValue(QDate(2020, 3, 1), QTime(12, 0, 0, 750));
    EXPECT_EQ(gDTToByteDateTime(withMilliseconds), (BYTE_DATE_TIME{0x50, 0x01, 0x03, 0xE4, 0x07, 0x0C, 0x00, 0x00}));
}

TEST(ZenoInfoDates, ImpossiblePackedDatesGiveZero)
{
    const BYTE_DATE_TIME impossible[] = {
        {0x50, 0, 1, 0xE4, 0x07, 0, 0, 0},  // day 0
        {0x50, 1, 13, 0xE4, 0x07, 0, 0, 0}, // month 13
        {0x50, 1, 0, 0xE4, 0x07, 0, 0, 0},  // month 0
        {0x50, 30, 2, 0xE4, 0x07, 0, 0, 0}, // 30 February
        {0x50, 29, 2, 0xE5, 0x07, 0, 0, 0}, // 29 February 2021
        {0x50, 1, 1, 0xE4, 0x07, 24, 0, 0}, // hour 24
        {0x50, 1, 1, 0xE4, 0x07, 0, 60, 0}, // minute 60
        {0x50, 1, 1, 0xE4, 0x07, 0, 0, 60}, // second 60
        {0x50, 1, 1, 0x00, 0x00, 0, 0, 0},  // year 0
        {0x50, 1, 1, 0x10, 0x27, 0, 0, 0},  // year 10000
    };
    for (const BYTE_DATE_TIME &bytes : impossible)
        EXPECT_EQ(gByteDateTimeToDT(bytes), 0.0) << int(bytes[1]) << "." << int(bytes[2]) << " " << int(bytes[5]);
    EXPECT_DOUBLE_EQ(gByteDateTimeToDT({0x50, 29, 2, 0xE4, 0x07, 0, 0, 0}),
                     dateTimeValue(QDate(2020, 2, 29), QTime(0, 0)));
}

TEST(ZenoInfoDates, OlderProjectsHoldTheValueItself)
{
    EXPECT_EQ(gByteDateTimeToDT({}), 0.0);
    EXPECT_DOUBLE_EQ(gByteDateTimeToDT(oldForm(42735.5)), 42735.5);
    EXPECT_DOUBLE_EQ(gByteDateTimeToDT(oldForm(-1.25)), -1.25);
}

TEST(ZenoInfoDates, RoundTripAcrossTheRange)
{
    const std::pair<QDate, QTime> moments[] = {
        {QDate(1899, 12, 30), QTime(0, 0)},
        {QDate(1899, 12, 30), QTime(23, 59, 59)},
        {QDate(1970, 1, 1), QTime(0, 0, 1)},
        {QDate(2000, 2, 29), QTime(12, 34, 56)},
        {QDate(2255, 6, 15), QTime(1, 2, 3)},
        {QDate(9999, 12, 31), QTime(23, 59, 59)},
    };
    for (const auto &[date, time] : moments) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        const double value = dateTimeValue(date, time);
        const BYTE_DATE_TIME bytes = gDTToByteDateTime(value);
        EXPECT_EQ(bytes, packed(date, time));
        EXPECT_NEAR(gByteDateTimeToDT(bytes), value, 1e-9);
    }
}

TEST(ZenoInfoDates, BeforeTheEpochTheTimeCountsAwayFromZero)
{
    const std::tuple<double, QDate, QTime> moments[] = {
        {-1.25, QDate(1899, 12, 29), QTime(6, 0)},
        {-693593.0, QDate(1, 1, 1), QTime(0, 0)},
        {-693593.75, QDate(1, 1, 1), QTime(18, 0)},
    };
    for (const auto &[value, date, time] : moments) {
        SCOPED_TRACE(value);
        EXPECT_EQ(gDTToByteDateTime(value), packed(date, time));
        EXPECT_DOUBLE_EQ(gByteDateTimeToDT(packed(date, time)), value);
    }
}

TEST(ZenoInfoDates, ValuesOutsideTheYearsAreRefused)
{
    for (double value : {-693594.5, 2958466.0, 1e300, std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_THROW(gDTToByteDateTime(value), platform::EConvertError) << value;
    EXPECT_NO_THROW(gDTToByteDateTime(2958465.9999));
}

// ---------------------------------------------------------------------------
// Page sizes and signatures

NEW_CONFIG_IMAGE configImage(quint8 microType, std::initializer_list<quint8> signature)
{
    NEW_CONFIG_IMAGE image;
    std::memset(&image, 0, sizeof image);
    image.MicroType = microType;
    std::copy(signature.begin(), signature.end(), image.Signature);
    return image;
}

TEST(ZenoInfoImages, SdfPageSizeCodes)
{
    const std::pair<quint8, int> cases[] = {
        {0x00, 264}, {0x02, 528}, {0x04, 1056}, {0x06, 256}, {0x07, 256}, {0x01, 264}, {0xF8, 264}, {0xFB, 528},
    };
    for (const auto &[code, size] : cases)
        EXPECT_EQ(GetSDFFlashPageSizeFromSig(code), size) << int(code);
}

TEST(ZenoInfoImages, FlashPageSize)
{
    NEW_CONFIG_IMAGE image = configImage(1, {});
    image.FlashPageSize = 64;
    EXPECT_EQ(GetFlashPageSizeFromImage(image), 128);
    image.FlashPageSize = 255;
    EXPECT_EQ(GetFlashPageSizeFromImage(image), 510);
    image.FlashPageSize = 0;
    EXPECT_EQ(GetFlashPageSizeFromImage(image), 1);

    image.ExtraConfig.flags0 = 0x03;
    EXPECT_TRUE(IsFlagPageSize512(image.ExtraConfig));
    EXPECT_EQ(GetFlashPageSizeFromImage(image), 512);
    image.FlashPageSize = 64;
    EXPECT_EQ(GetFlashPageSizeFromImage(image), 512);
    image.ExtraConfig.flags0 = 0xFE;
    EXPECT_FALSE(IsFlagPageSize512(image.ExtraConfig));
    EXPECT_EQ(GetFlashPageSizeFromImage(image), 128);

    // A serial DataFlash takes its size from the last signature byte alone.
    image = configImage(23, {0x1F, 0, 0, 0, 0, 0, 0, 0, 0, 0x04});
    image.FlashPageSize = 64;
    image.ExtraConfig.flags0 = 1;
    EXPECT_EQ(GetFlashPageSizeFromImage(image), 1056);
}

TEST(ZenoInfoImages, SingleBitFuses)
{
    EXPECT_FALSE(IsSingleBitFuse(0));
    EXPECT_FALSE(IsSingleBitFuse(0x81));
    EXPECT_FALSE(IsSingleBitFuse(0xFF));
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_TRUE(IsSingleBitFuse(quint8(1 << bit))) << bit;
}

TEST(ZenoInfoImages, SignaturesPerFamily)
{
    const std::initializer_list<quint8> bytes = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};
    struct Case {
        quint8 microType;
        quint8 subSet;
        quint64 signature;
        qint32 extraId;
    };
    const Case cases[] = {
        {13, 0, 0x112233445566ull, -1},
        {14, 0, 0x11223344556677ull, -1},
        {25, 0, 0x11223344556677ull, -1},
        {7, 0, 0x11223344ull, -1},
        {8, 0, 0x112233ull, -1},
        {24, 129, 0x11223344ull, -1},
        {23, 0x04, 0x11ull, -1},
        {26, 0, 0x1122ull, -1},
        {29, 0, 0x1122ull, -1},
        {30, 0, 0x1122ull, -1},
        {31, 0, 0x112233ull, -1},
        {18, 5, 0x11223344ull, qint32(0x55667788)},  // STM32
        {18, 8, 0x11223344ull, qint32(0x55667788)},  // Energy Micro
        {18, 3, 0x112233ull, qint32(0x44556677)},
        {9, 0, 0x112233ull, qint32(0x44556677)},
        {21, 5, 0x112233ull, qint32(0x44556677)},    // only ARM parts are STM32
        {10, 0, 0x112233ull, -1},                    // I2C
        {0, 0, 0x112233ull, -1},
        {250, 0, 0x112233ull, -1},
    };
    for (const Case &c : cases) {
        NEW_CONFIG_IMAGE image = configImage(c.microType, bytes);
        image.Signature[9] = c.subSet;
        qint32 extraId = 12345;
        EXPECT_EQ(GetSignatureFromConfigData(image, extraId), c.signature) << int(c.microType);
        EXPECT_EQ(extraId, c.extraId) << int(c.microType);
    }

    NEW_CONFIG_IMAGE arm = configImage(18, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 4});
    qint32 extraId = 0;
    EXPECT_EQ(GetSignatureFromConfigData(arm, extraId), 0xFFFFFFFFull);
    EXPECT_EQ(extraId, -1);
}

} // namespace

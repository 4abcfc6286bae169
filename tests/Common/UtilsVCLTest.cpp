#include "Common/UtilsVCL.h"

#include "Common/ZenoInfo.h"
#include "platform/Errors.h"
#include "platform/VersionInfo.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <climits>
#include <limits>
#include <ostream>
#include <vector>

static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Sets the process's decimal separator for one test and restores it.
class DecimalSeparatorScope {
public:
    explicit DecimalSeparatorScope(QChar separator) : saved(GetDecimalSeparator())
    {
        SetDecimalSeparator(separator);
    }
    ~DecimalSeparatorScope() { SetDecimalSeparator(saved); }

private:
    QChar saved;
};

} // namespace

// ---------------------------------------------------------------------------
// Texts

TEST(UtilsVCLTexts, GetWordCutsFields)
{
    struct Case {
        QString text;
        int index;
        QString separator;
        QString field;
    };
    const Case cases[] = {
        {"a,,c", 2, ",", ""},
        {"a,,c", 3, ",", "c"},
        {"a,b", 3, ",", ""},
        {"a,b,", 2, ",", "b"},
        {"a,b,", 3, ",", ""},
        {"abc", 1, "", "abc"},
        {"abc", 2, "", ""},
        {"x|y", 0, "|", ""},
        {"x|y", -1, "|", ""},
        {"CRC 123", 2, " ", "123"},
        {"one<->two<->three", 2, "<->", "two"},
        {"one<->two<-three", 2, "<->", "two<-three"},
        {"", 1, ",", ""},
        {"A,b", 1, "a", "A,b"}, // the separator is matched with its case
    };
    for (const Case &c : cases)
        EXPECT_EQ(gGetWord(c.text, c.index, c.separator), c.field)
            << c.text.toStdString() << " field " << c.index;
}

TEST(UtilsVCLTexts, PadAddsBlanksUpToTheWidth)
{
    EXPECT_EQ(gPad("ab", 5), "ab   ");
    EXPECT_EQ(gPad("abcde", 5), "abcde");
    EXPECT_EQ(gPad("abcdef", 3), "abcdef");
    EXPECT_EQ(gPad("", 0), "");
    EXPECT_EQ(gPad("x", -2), "x");
}

TEST(UtilsVCLTexts, FindSwitchTakesTheValueAsTyped)
{
    const QStringList arguments{"script.scr", "/readprojectsto=C:\\Out\\Mixed", "-quiet",
                                "/READPROJECTSTO=second"};
    QString value = "untouched";
    EXPECT_TRUE(FindSwitch("/READPROJECTSTO", value, arguments));
    EXPECT_EQ(value, "C:\\Out\\Mixed");

    EXPECT_TRUE(FindSwitch("-QUIET", value, arguments));
    EXPECT_EQ(value, "");

    value = "untouched";
    EXPECT_FALSE(FindSwitch("/READPROJECTS", value, arguments));
    EXPECT_FALSE(FindSwitch("-quiet", value, arguments)); // names are upper case
    EXPECT_EQ(value, "untouched");
}

TEST(UtilsVCLTexts, FindSwitchReadsTheProgramsOwnArguments)
{
    // The test program's path is never taken for a switch.
    const QString path = QCoreApplication::arguments().value(0).toUpper();
    QString value = "untouched";
    EXPECT_FALSE(FindSwitch(path, value));
    EXPECT_EQ(value, "untouched");
}

TEST(UtilsVCLTexts, SplitConditionFindsTheFirstOperatorOfTheList)
{
    struct Case {
        QString condition;
        QString left;
        int op;
        QString right;
    };
    const Case cases[] = {
        {"X !< 5", "X ", 4, " 5"},
        {"X = 5 ", "X ", 2, "5"},
        {"A<>B", "A", 1, "B"},
        {"A><B", "A", 5, "B"},
        {"A < B", "A ", 0, " B"},
        {"A > B ", "A ", 3, " B "},
        {"A<B=C", "A", 0, "B=C"},
        {"A=B<>C", "A=B", 1, "C"},
        {"=", "", 2, ""},
    };
    for (const Case &c : cases) {
        QString left, right;
        int op = -1;
        SplitCondition(c.condition, left, op, right);
        EXPECT_EQ(left, c.left) << c.condition.toStdString();
        EXPECT_EQ(op, c.op) << c.condition.toStdString();
        EXPECT_EQ(right, c.right) << c.condition.toStdString();
    }

    QString left = "l", right = "r";
    int op = 9;
    SplitCondition("no operator", left, op, right);
    EXPECT_EQ(left, "l");
    EXPECT_EQ(op, 9);
    EXPECT_EQ(right, "r");
}

// ---------------------------------------------------------------------------
// Numbers

TEST(UtilsVCLNumbers, FloatAndBytesToSIScaleAndPad)
{
    const DecimalSeparatorScope point(u'.');
    struct Case {
        bool bytes;
        float value;
        int decimals;
        QString unit;
        QString text;
    };
    const Case cases[] = {
        {false, 4000, 2, "Hz", "4.00 kHz"},
        {false, 500, 0, "mV", "500 mV"},
        {false, 999.9f, 1, "Hz", "999.9 Hz"},
        {false, 1000, 1, "Hz", "1.0 kHz"},
        {false, 8000000, 0, "Hz", " 8 MHz"},
        {false, -5000, 0, "V", "-5000 V"},
        {false, 5, 0, "V", " 5 V"},
        {false, 0.125f, 2, "V", "0.13 V"},
        {true, 1023, 0, "B", "1023 B"},
        {true, 1024, 0, "B", " 1 KB"},
        {true, 12800, 1, "B", "12.5 KB"},
        {true, 1048576, 2, "B", "1.00 MB"},
    };
    for (const Case &c : cases) {
        const QString text = c.bytes ? BytesToSI(c.value, c.decimals, c.unit)
                                     : FloatToSI(c.value, c.decimals, c.unit);
        EXPECT_EQ(text, c.text) << c.value;
    }
    EXPECT_EQ(FloatToSI(std::numeric_limits<float>::quiet_NaN(), 1, "V"), "NAN V");
}

TEST(UtilsVCLNumbers, FloatToSIWritesTheProcessSeparator)
{
    const DecimalSeparatorScope comma(u',');
    EXPECT_EQ(FloatToSI(4000, 2, "Hz"), "4,00 kHz");
    EXPECT_EQ(BytesToSI(12800, 1, "B"), "12,5 KB");
}

TEST(UtilsVCLNumbers, SIToFloatScalesByTheFirstSuffix)
{
    const DecimalSeparatorScope point(u'.');
    struct Case {
        QString text;
        float value;
    };
    const Case cases[] = {
        {"1.5k", 1500}, {"100 mV", 0.1f}, {"2 km", 2000}, {"-5k", 0},
        {"  5k", 5000}, {"8 MHz", 8e6f}, {"12", 12},     {"", 0},
        {"1,5k", 0},    {"3 V", 3},       {"k", 0},      {"7 mM", 7e6f},
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(SIToFloat(c.text), c.value) << c.text.toStdString();

    const DecimalSeparatorScope comma(u',');
    EXPECT_FLOAT_EQ(SIToFloat("1,5k"), 1500);
    EXPECT_FLOAT_EQ(SIToFloat("1.5k"), 0);
}

TEST(UtilsVCLNumbers, StrToFloatReadsEitherMark)
{
    struct Case {
        QString text;
        double value;
    };
    const Case cases[] = {
        {"1,5", 1.5}, {"1.5", 1.5},  {"", 7},       {"abc", 0}, {"-2.25", -2.25},
        {"1e3", 1000}, {" 4,5 ", 4.5}, {"1.000,5", 0}, {"1e999", 0},
    };
    for (QChar separator : {QChar(u'.'), QChar(u',')}) {
        const DecimalSeparatorScope scope(separator);
        for (const Case &c : cases)
            EXPECT_DOUBLE_EQ(gStrToFloat(c.text, 7), c.value)
                << c.text.toStdString() << " under '" << char(separator.unicode()) << "'";
        EXPECT_EQ(GetDecimalSeparator(), separator);
    }
}

TEST(UtilsVCLNumbers, StrToFloatUnderAnotherSeparatorGivesTheDefault)
{
    const DecimalSeparatorScope other(u'\'');
    EXPECT_DOUBLE_EQ(gStrToFloat("1'5", 7), 1.5);
    EXPECT_DOUBLE_EQ(gStrToFloat("1.5", 7), 7);
    EXPECT_EQ(GetDecimalSeparator(), u'\'');
}

TEST(UtilsVCLNumbers, HexToIntReadsDecimalAndHexadecimal)
{
    struct Case {
        QString text;
        int value;
    };
    const Case cases[] = {
        {"0x1F", 31},          {"$1F", 31},         {"31", 31},
        {"zz", 5},             {"ab0x10", 16},      {"0Xff", 255},
        {"-12", -12},          {" 12", 12},         {"12 ", 5},
        {"", 5},               {"0x", 5},           {"$", 5},
        {"0xFFFFFFFF", -1},    {"0x100000000", 5},  {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN}, {"2147483648", 5}, {"-$10", -16},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HexToInt(c.text, 5), c.value) << c.text.toStdString();
}

TEST(UtilsVCLNumbers, IntToHexPadsToTheDigitCount)
{
    struct Case {
        QString prefix;
        int digits;
        qint64 value;
        QString text;
    };
    const Case cases[] = {
        {"0x", -1, 255, "0xFF"},
        {"0x", -1, 256, "0x0100"},
        {"0x", -1, 0xFFFF, "0xFFFF"},
        {"0x", -1, 0x10000, "0x010000"},
        {"0x", -1, 0x123456789, "0x123456789"},
        {"", 4, 0x12345, "12345"},
        {"", 8, 0xabc, "00000ABC"},
        {"", 16, 0x1E9502FF01, "0000001E9502FF01"},
        {"0x", 2, -1, "0xFFFFFFFFFFFFFFFF"},
        {"0x", -1, -2, "0xFFFFFFFFFFFFFFFE"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gIntToHex(c.prefix, c.digits, c.value), c.text) << c.value;
}

TEST(UtilsVCLNumbers, FormatSignatureChoosesTheWidth)
{
    struct Case {
        qint64 signature;
        QString text;
    };
    const Case cases[] = {
        {0, "0x00"},
        {0x1E, "0x1E"},
        {0xFE, "0xFE"},
        {0xFF, "0x0000FF"},
        {0x1E9502, "0x1E9502"},
        {0xFFFFFF, "0xFFFFFF"},
        {0x1000000, "0x01000000"},
        {0x1E9502FF, "0x1E9502FF"},
        {0xFFFFFFFF, "0xFFFFFFFF"},
        {0x100000000, "0x000100000000"},
        {0x1E9502FF01, "0x001E9502FF01"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatSignature(c.signature), c.text) << c.signature;
}

// ---------------------------------------------------------------------------
// Byte buffers

TEST(UtilsVCLBuffers, BufferToStringWritesTwoDigitsPerByte)
{
    const quint8 bytes[] = {0x00, 0x0A, 0xFF, 0x5c};
    EXPECT_EQ(BufferToString(bytes, 4), "000AFF5C");
    EXPECT_EQ(BufferToString(bytes, 1), "00");
    EXPECT_EQ(BufferToString(bytes, 0), "");
    EXPECT_EQ(BufferToString(bytes, -3), "");
}

TEST(UtilsVCLBuffers, StringToBufferConvertsPairs)
{
    struct Case {
        QString text;
        bool inOrder;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"0x0102", true, QByteArray("\x01\x02", 2)},
        {"0x0102", false, QByteArray("\x02\x01", 2)},
        {"ABC", true, QByteArray("\xAB", 1)},
        {"ABC", false, QByteArray("\xAB", 1)},
        {"id 0X0aFf", true, QByteArray("\x0A\xFF", 2)},
        {"010203", false, QByteArray("\x03\x02\x01", 3)},
        {"", true, QByteArray()},
        {"0x", true, QByteArray()},
    };
    for (const Case &c : cases) {
        std::array<quint8, 8> buffer{};
        const int written = StringToBuffer(c.text, buffer, c.inOrder);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(buffer.data()), written), c.bytes)
            << c.text.toStdString();
    }
}

TEST(UtilsVCLBuffers, StringToBufferStopsAtTheCapacity)
{
    // The span covers four bytes of a larger buffer; the rest must stay untouched.
    std::array<quint8, 6> buffer;
    buffer.fill(0xEE);
    bool cut = false;
    EXPECT_EQ(StringToBuffer("0x0102030405060708", std::span(buffer).first(4), true, &cut), 4);
    EXPECT_EQ(buffer, (std::array<quint8, 6>{1, 2, 3, 4, 0xEE, 0xEE}));
    EXPECT_TRUE(cut);

    // Out of order the least significant bytes are the ones kept.
    buffer.fill(0xEE);
    cut = false;
    EXPECT_EQ(StringToBuffer("0102030405", std::span(buffer).first(2), false, &cut), 2);
    EXPECT_EQ(buffer, (std::array<quint8, 6>{5, 4, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_TRUE(cut);

    buffer.fill(0xEE);
    EXPECT_EQ(StringToBuffer("0102", std::span(buffer).first(0), true, &cut), 0);
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_TRUE(cut);

    // Exactly full, or an odd digit left over: nothing was cut.
    EXPECT_EQ(StringToBuffer("0x01020304", std::span(buffer).first(4), true, &cut), 4);
    EXPECT_FALSE(cut);
    cut = true;
    EXPECT_EQ(StringToBuffer("0102030", std::span(buffer).first(3), false, &cut), 3);
    EXPECT_FALSE(cut);
}

TEST(UtilsVCLBuffers, StringToBufferRefusesAPairThatIsNotHexadecimal)
{
    std::array<quint8, 4> buffer{};
    try {
        StringToBuffer("0x01 02", buffer, true);
        FAIL() << "no error for a blank between pairs";
    } catch (const platform::EConvertError &error) {
        EXPECT_EQ(error.message(), "' 0' at character 5 is not a hexadecimal byte");
    }
    EXPECT_EQ(buffer[0], 0x01); // converted before the bad pair

    buffer.fill(0);
    EXPECT_THROW(StringToBuffer("G1AABB", buffer, false), platform::EConvertError);
    EXPECT_EQ(buffer, (std::array<quint8, 4>{0xBB, 0xAA, 0, 0}));
}

TEST(UtilsVCLBuffers, AlignToPageBoundaries)
{
    struct Case {
        int address;
        int alignment;
        int start;
        int end;
    };
    const Case cases[] = {
        {0xFF, 0x100, 0x00, 0x100},
        {0x100, 0x100, 0x100, 0x200},
        {0x1FF, 0x100, 0x100, 0x200},
        {600, 264, 528, 792},
        {528, 264, 528, 792},
        {0x7F, 0x80, 0x00, 0x80},
        {0x80, 0x80, 0x80, 0x100},
        {1000, 528, 528, 1056},
        {INT_MAX, 0x80, INT_MAX - 0x7F, INT_MIN},
        {INT_MAX, 264, INT_MAX - INT_MAX % 264, INT_MIN + 263 - INT_MAX % 264},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AlignStartAddress(c.address, c.alignment), c.start) << c.address << "/" << c.alignment;
        EXPECT_EQ(AlignEndAddress(c.address, c.alignment), c.end) << c.address << "/" << c.alignment;
    }
}

TEST(UtilsVCLBuffers, SumsWrapAround)
{
    const quint8 bytes[] = {0xFF, 0x02, 0x80, 0x80};
    EXPECT_EQ(chckSum(bytes, 2), 0x01);
    EXPECT_EQ(chckSum(bytes, 4), 0x01);
    EXPECT_EQ(chckSum(bytes, 0), 0);
    EXPECT_EQ(w_chckSum(bytes, 4), 0x0201);
    EXPECT_EQ(w_chckSum(bytes, -1), 0);

    std::array<quint8, 300> full;
    full.fill(0xFF);
    EXPECT_EQ(w_chckSum(full.data(), 300), quint16(300 * 0xFF));
    // 258 bytes of 0xFF overflow 16 bits: 258 * 255 = 65790.
    EXPECT_EQ(w_chckSum(full.data(), 258), quint16(65790 - 65536));

    // Long runs of the largest byte, from odd starts and with odd tails.
    std::vector<quint8> large(5000, 0xFF);
    for (int start : {0, 1, 7})
        for (int count : {7, 8, 1023, 1024, 1025, 2048 + 9, 4993})
            EXPECT_EQ(w_chckSum(large.data() + start, count), quint16(count * 0xFF)) << start << "+" << count;
    large[4999] = 0x01;
    large[0] = 0x00;
    EXPECT_EQ(w_chckSum(large.data(), 5000), quint16(4998 * 0xFF + 1));
}

TEST(UtilsVCLBuffers, ByteOrderSwaps)
{
    EXPECT_EQ(swapWord(quint16(0x1234)), 0x3412);
    EXPECT_EQ(SwapBytes(quint16(0x1234)), 0x3412);
    EXPECT_EQ(SwapBytes(quint16(0x00FF)), 0xFF00);
    quint16 word = 0xABCD;
    swapWord(&word);
    EXPECT_EQ(word, 0xCDAB);
    quint8 byte = 0x1E;
    swapByte(&byte);
    EXPECT_EQ(byte, 0xE1);
}

// ---------------------------------------------------------------------------
// Version texts, read from small programs built with their own version blocks

TEST(UtilsVCLVersion, ReleaseVersionWithoutReleaseNumber)
{
    EXPECT_EQ(qelGetVersion(VERSION_SAMPLE_RELEASE), "Version 4.0 (Build 3913)");
    EXPECT_EQ(qelGetShortVersion(VERSION_SAMPLE_RELEASE), "4.0.0.3913");
    EXPECT_EQ(qelGetBuildNumber(VERSION_SAMPLE_RELEASE), 3913);
}

TEST(UtilsVCLVersion, BetaVersionWithReleaseNumber)
{
    EXPECT_EQ(qelGetVersion(VERSION_SAMPLE_BETA), "Version 4.0 (beta Build 1.3913)");
    EXPECT_EQ(qelGetShortVersion(VERSION_SAMPLE_BETA), "4.0.1.3913");
    EXPECT_EQ(qelGetBuildNumber(VERSION_SAMPLE_BETA), 3913);
}

TEST(UtilsVCLVersion, ProjectVersionByDefault)
{
    QStringList parts = QStringLiteral(VEXTRON_PROJECT_VERSION).split(u'.');
    while (parts.size() < 4)
        parts << "0";
    EXPECT_EQ(qelGetShortVersion(VERSION_SAMPLE_PROJECT), parts.join(u'.'));

    const auto version = platform::readFileVersion(VERSION_SAMPLE_PROJECT);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->description, QString::fromUtf8("Sample \"ü\" \\ 100%"));
    EXPECT_FALSE(version->isPreRelease());
}

TEST(UtilsVCLVersion, FilesWithoutAVersionBlock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray sample = vextest::readAll(VERSION_SAMPLE_RELEASE);
    ASSERT_FALSE(sample.isEmpty());

    // A block of an unknown layout is not taken for a version.
    QByteArray otherLayout = sample;
    const qsizetype block = otherLayout.indexOf(QByteArrayLiteral("VXVB\x01\x00"));
    ASSERT_GE(block, 0);
    otherLayout[block + 4] = 2;
    vextest::writeFile(dir.filePath("other-layout"), otherLayout);

    vextest::writeFile(dir.filePath("truncated"), sample.left(200));
    vextest::writeFile(dir.filePath("text.txt"), QByteArrayLiteral("VXVB\x01\x00\x04\x00 not an executable"));

    const QString files[] = {
        QCoreApplication::applicationFilePath(), // an ELF program without a block
        dir.filePath("other-layout"),
        dir.filePath("truncated"),
        dir.filePath("text.txt"),
        dir.filePath("missing"),
        dir.path(),
        QString(),
    };
    for (const QString &file : files) {
        EXPECT_EQ(qelGetVersion(file), "Unable to determine version") << file.toStdString();
        EXPECT_EQ(qelGetShortVersion(file), "None") << file.toStdString();
        EXPECT_EQ(qelGetBuildNumber(file), 0) << file.toStdString();
    }
}

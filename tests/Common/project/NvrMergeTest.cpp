// The NVR parameter merge on export files written as the development suite
// writes them.
#include "Common/project/NvrMerge.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {

// The raw texts of one parameter section. They stay text so that a case can hold what is no
// number, such as "here" or "seven".
struct TParameter
{
    const char *import, *type, *location, *value;
};

class NvrMergeTest : public ::testing::Test
{
protected:
    bool merge(std::initializer_list<TParameter> parameters)
    {
        // Count is taken from the list and the sections are numbered from 0, so the two agree for
        // any number of parameters.
        QByteArray text = "[NVR]\r\nCount=" + QByteArray::number(int(parameters.size())) + "\r\n";
        int n = 0;
        for (const TParameter &p : parameters) {
            text += "[NVR Param " + QByteArray::number(n++) + "]\r\nName=P\r\nImport=" + p.import
                + "\r\nType=" + p.type + "\r\nLocation=" + p.location + "\r\nValue=" + p.value + "\r\n";
        }
        vextest::writeFile(file, text);
        // 0x55 differs from both presets, 0xFF for data and 0 for mask. A byte the merge fails to
        // preset therefore shows up in written() as -1.
        image.fill(0x55);
        error.clear();
        return MergeNvrParameters(file, image, error);
    }

    // The data bytes and mask bytes written, as location -> value.
    std::map<int, int> written() const
    {
        std::map<int, int> bytes;
        for (int i = 0; i < kNvrDataSize; ++i) {
            // The image holds the data bytes first and the mask bytes kNvrDataSize further on. A
            // mask of 1 marks a written byte, so a written 0xFF is still told from an untouched
            // one.
            if (image[size_t(kNvrDataSize + i)] == 1)
                bytes[i] = image[size_t(i)];
            else if (image[size_t(kNvrDataSize + i)] != 0 || image[size_t(i)] != 0xFF)
                bytes[i] = -1; // not preset
        }
        return bytes;
    }

    // Must stay declared before file, whose initialiser asks it for the path.
    QTemporaryDir folder;
    QString file = folder.filePath(QStringLiteral("Params.NEF"));
    std::array<quint8, kNvrImageSize> image{};
    QString error;
};

} // namespace

TEST_F(NvrMergeTest, ParametersLandAtTheirLocationsMostSignificantFirst)
{
    const struct {
        TParameter parameter;
        // Larger values are cut to the type's size: 0x1AB as BYTE leaves 0xAB. WORD 0x1234 at 0x10
        // puts 0x12 there and 0x34 at 0x11. "seven" is still written, as a 0 with its mask set,
        // while a type in lower case writes nothing and is no error.
        std::map<int, int> bytes;
    } cases[] = {
        {{"1", "BYTE", "0x00FF", "0x1AB"}, {{255, 0xAB}}},
        {{"1", "WORD", "0x0010", "0x1234"}, {{0x10, 0x12}, {0x11, 0x34}}},
        {{"1", "3BYTES", "$20", "0x0A0B0C"}, {{0x20, 0x0A}, {0x21, 0x0B}, {0x22, 0x0C}}},
        {{"1", "HEXSTRING", "0x0030", "0x0102AB"}, {{0x30, 0x01}, {0x31, 0x02}, {0x32, 0xAB}}},
        {{"1", "HEXSTRING", "48", "0102AB"}, {{0x30, 0x01}, {0x31, 0x02}, {0x32, 0xAB}}},
        {{"1", "HEXSTRING", "0", "0102A"}, {{0, 0x01}, {1, 0x02}}},   // a last single digit is ignored
        {{"1", "WORD", "254", "-1"}, {{254, 0xFF}, {255, 0xFF}}},
        {{"1", "byte", "1", "5"}, {}},                                // types are compared exactly
        {{"0", "BYTE", "999", ""}, {}},                               // not imported: not checked
        {{"1", "BYTE", "7", "seven"}, {{7, 0}}},                      // a value that is no integer is 0
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.parameter.type) + " " + c.parameter.value);
        ASSERT_TRUE(merge({c.parameter})) << error.toStdString();
        EXPECT_EQ(written(), c.bytes);
    }
}

TEST_F(NvrMergeTest, ALaterParameterOverwritesAnEarlierOne)
{
    ASSERT_TRUE(merge({{"1", "WORD", "4", "0x1111"}, {"1", "BYTE", "5", "0x22"}}));
    // The word fills 4 and 5 with 0x11, then the byte replaces location 5; file order decides.
    EXPECT_EQ(written(), (std::map<int, int>{{4, 0x11}, {5, 0x22}}));
}

TEST_F(NvrMergeTest, AnEmptyOrMissingCountWritesNothing)
{
    ASSERT_TRUE(merge({}));
    // Empty also proves that the image was preset, since the 0x55 fill would appear as -1 entries.
    EXPECT_TRUE(written().empty());
}

TEST_F(NvrMergeTest, BadParametersStopWithTheirMessage)
{
    const QString location = QStringLiteral("Invalid location specified in NEF file");
    const QString value = QStringLiteral("Invalid Value specified in NEF file");
    const struct {
        TParameter parameter;
        // The last byte counts for the range, not the first: WORD at 255 would reach 256, 3BYTES
        // at 254 also reaches 256, and seven string bytes from 250 end at 256.
        QString message;
    } cases[] = {
        {{"1", "BYTE", "256", "1"}, location},
        {{"1", "BYTE", "-1", "1"}, location},
        {{"1", "BYTE", "here", "1"}, location},
        {{"1", "BYTE", "256", ""}, location}, // the location is checked first
        {{"1", "BYTE", "3", ""}, value},
        {{"1", "WORD", "255", "0x1234"}, location},
        {{"1", "3BYTES", "254", "1"}, location},
        {{"1", "HEXSTRING", "250", "0x01020304050607"}, location},
        {{"1", "HEXSTRING", "0", "0x0102ZZ"}, value},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.parameter.type) + " at " + c.parameter.location);
        EXPECT_FALSE(merge({c.parameter}));
        EXPECT_EQ(error, c.message);
    }
    // A string of 257 bytes runs past location 255 wherever it starts.
    const QByteArray long257 = "0x" + QByteArray(514, 'A');
    EXPECT_FALSE(merge({{"1", "HEXSTRING", "0", long257.constData()}}));
    EXPECT_EQ(error, location);
    const QByteArray full = "0x" + QByteArray(512, 'A');
    EXPECT_TRUE(merge({{"1", "HEXSTRING", "0", full.constData()}}));
    // 512 digits are 256 bytes and fill locations 0 to 255 exactly, the longest string that fits.
    EXPECT_EQ(written().size(), 256u);
}

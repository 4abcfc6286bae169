#include "Common/files/PRJReader.h"

#include "platform/Notifier.h"
#include "support/PrjBuilder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>

using vextest::ProjectSpec;
using vextest::buildProject;

namespace {

const QString headerMessage = QStringLiteral(
    "Invalid Vextron Project - this Project Collection file contains projects which are not formatted "
    "properly.\nIt is therefore not possible to add new projects to this ZNC file.\n\nPlease make a new ZNC "
    "file and then add the projects again manually.");
const QString configMessage = QStringLiteral("Invalid Vextron Project, the Config Image is invalid!");
const QString fuseMessage = QStringLiteral("Invalid Vextron Collection, the Fuse Image is invalid!");

class PRJReaderTest : public ::testing::Test {
protected:
    // Loads the image with messages and returns the one message shown, or
    // an empty text when the load showed none.
    QString loadMessage(const QByteArray &image, bool loadData = true)
    {
        notifier.clear();
        loaded = reader.LoadFromBuffer(image, loadData, true);
        EXPECT_LE(notifier.messages().size(), 1);
        if (notifier.messages().isEmpty())
            return {};
        EXPECT_EQ(notifier.messages().first().type, mtError);
        return notifier.messages().first().text;
    }

    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
    TPRJReader reader;
    bool loaded = false;
};

TEST_F(PRJReaderTest, StartsEmpty)
{
    EXPECT_EQ(reader.TotalProjectByteSize(), 0);
    EXPECT_EQ(reader.ProgrammerFlashBufferPageSize(), 259);
    EXPECT_TRUE(reader.IncludeInUpload());
    EXPECT_EQ(reader.GetFlashBuffer(), nullptr);
    const auto *header = reinterpret_cast<const quint8 *>(reader.GetHeader());
    const auto *fuses = reinterpret_cast<const quint8 *>(reader.GetFuseImage());
    EXPECT_TRUE(std::all_of(header, header + sizeof(ZENO_HEADER), [](quint8 b) { return b == 0xFF; }));
    EXPECT_TRUE(std::all_of(fuses, fuses + sizeof(NEW_FUSE_IMAGE), [](quint8 b) { return b == 0xFF; }));
}

struct CountCase {
    const char *name;
    ProjectSpec spec;
    int flashPages, flashBlock, flashBytes, eepromPages, eepromBytes, crcPages, crcBytes, padPages, total;
};

ProjectSpec spec264(int padPages)
{
    ProjectSpec spec;
    spec.largeFlashPages = true;
    spec.flashPages = 64;
    spec.eepromPages = 4;
    spec.padPages = padPages;
    return spec;
}

ProjectSpec specPages(int flash, int eeprom)
{
    ProjectSpec spec;
    spec.flashPages = flash;
    spec.eepromPages = eeprom;
    return spec;
}

TEST_F(PRJReaderTest, CountsAndSizesFollowThePageWords)
{
    const CountCase cases[] = {
        {"264-byte pages", spec264(0), 64, 267, 17088, 4, 1036, 1, 259, 0, 19160},
        {"with a pad block", spec264(1), 64, 267, 17088, 4, 1036, 1, 259, 1, 19419},
        {"256 flash pages", specPages(256, 0), 256, 259, 66304, 0, 0, 1, 259, 0, 777 + 66304 + 259},
        {"257 flash pages", specPages(257, 0), 257, 259, 66563, 0, 0, 2, 518, 0, 777 + 66563 + 518},
        {"no pages", specPages(0, 0), 0, 259, 0, 0, 0, 0, 0, 0, 777},
        {"EEPROM only", specPages(0, 2), 0, 259, 0, 2, 518, 1, 259, 0, 777 + 518 + 259},
    };
    for (const CountCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray image = buildProject(c.spec);
        for (bool loadData : {true, false}) {
            TPRJReader r;
            ASSERT_TRUE(r.LoadFromBuffer(image, loadData, true)) << loadData;
            EXPECT_EQ(r.FlashPageCount(), c.flashPages);
            EXPECT_EQ(r.ProgrammerFlashBufferPageSize(), c.flashBlock);
            EXPECT_EQ(r.FlashProjectSize(), c.flashBytes);
            EXPECT_EQ(r.EepromPageCount(), c.eepromPages);
            EXPECT_EQ(r.EepromProjectSize(), c.eepromBytes);
            EXPECT_EQ(r.CRCPageCount(), c.crcPages);
            EXPECT_EQ(r.CRCProjetctSize(), c.crcBytes);
            EXPECT_EQ(r.PadPageCount(), c.padPages);
            EXPECT_EQ(r.TotalProjectByteSize(), c.total);
            EXPECT_EQ(r.GetFlashBuffer() != nullptr, loadData && c.flashPages > 0);
            EXPECT_EQ(r.GetEepromBuffer() != nullptr, loadData && c.eepromPages > 0);
            EXPECT_EQ(r.GetCRCBuffer() != nullptr, loadData && c.crcPages > 0);
        }
    }
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(PRJReaderTest, KeepsRecordsAndWholeBlocks)
{
    ProjectSpec spec = spec264(0);
    spec.uniqueId = "WIDGET_V2";
    spec.codeStart = 1000; // only the differences of the page words matter
    spec.nextProject[0] = 0x00;
    spec.nextProject[1] = 0x63;
    const QByteArray image = buildProject(spec) + QByteArray(500, 'x'); // the next project's bytes
    ASSERT_TRUE(reader.LoadFromBuffer(image, true, true));

    EXPECT_EQ(qFromLittleEndian(reader.GetHeader()->ProjectSize), 72);
    EXPECT_EQ(std::memcmp(reader.GetHeader(), image.constData(), 249), 0);
    EXPECT_STREQ(reader.GetConfigImage()->VersionText, "WIDGET_V2");
    EXPECT_EQ(qFromBigEndian(reader.GetConfigImage()->ExtFlashCodeStart), 1000);
    EXPECT_EQ(std::memcmp(reader.GetFuseImage(), image.constData() + 518, 256), 0);
    // The buffers hold the blocks as they lie in the image, number and checksum included.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(reader.GetFlashBuffer()), 17088), image.mid(777, 17088));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(reader.GetEepromBuffer()), 1036), image.mid(777 + 17088, 1036));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(reader.GetCRCBuffer()), 259),
              image.mid(777 + 17088 + 1036, 259));
    EXPECT_EQ(reader.GetFlashBuffer()[267 + 5], vextest::flashByte(1, 5));
    EXPECT_TRUE(reader.HasPageData());
}

TEST_F(PRJReaderTest, ChecksTheLeadingBlocksAndTheMagic)
{
    const QByteArray good = buildProject(specPages(1, 0));
    const auto corrupt = [&good](qsizetype at, char value, bool reseal) {
        QByteArray image = good;
        image[at] = value;
        if (reseal)
            vextest::sealBlock(image.data() + at / 259 * 259, 259);
        return image;
    };
    struct Case {
        const char *name;
        QByteArray image;
        QString message;
    } cases[] = {
        {"header sum", corrupt(100, 'z', false), headerMessage},
        {"magic V", corrupt(4, 'v', true), headerMessage},
        {"magic X", corrupt(5, 'Y', true), headerMessage},
        {"magic T", corrupt(6, 'T' + 1, true), headerMessage},
        {"magic R", corrupt(7, '\0', true), headerMessage},
        {"configuration sum", corrupt(259 + 40, 'z', false), configMessage},
        {"fuse sum", corrupt(518 + 10, 'z', false), fuseMessage},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadMessage(c.image), c.message);
        EXPECT_FALSE(loaded);
        notifier.clear();
        EXPECT_FALSE(TPRJReader().LoadFromBuffer(c.image, true, false));
        EXPECT_TRUE(notifier.messages().isEmpty());
    }
    // The header was taken before the configuration block failed.
    TPRJReader r;
    EXPECT_FALSE(r.LoadFromBuffer(corrupt(259 + 40, 'z', false), true, false));
    EXPECT_EQ(std::memcmp(r.GetHeader(), good.constData(), 249), 0);
    EXPECT_EQ(r.GetConfigImage()->MicroType, 0xFF);
}

TEST_F(PRJReaderTest, BlockNumbersAreNotChecked)
{
    const ProjectSpec spec = specPages(2, 1);
    QByteArray image = buildProject(spec);
    for (int block : {1, 4}) {
        const qsizetype at = vextest::blockOffset(spec, block);
        image[at + 256] = '\x7F';
        vextest::sealBlock(image.data() + at, 259);
    }
    EXPECT_TRUE(reader.LoadFromBuffer(image, true, true));
    EXPECT_TRUE(notifier.messages().isEmpty());
}

// Images that do not hold what they announce are refused with a message that
// says what is wrong and where, and nothing is read past their end.
TEST_F(PRJReaderTest, RefusesMalformedImages)
{
    const ProjectSpec spec = specPages(3, 2); // blocks: 0-2, flash 3-5, EEPROM 6-7, checksums 8
    const QByteArray good = buildProject(spec);
    const auto spoilBlock = [&](int block) {
        QByteArray image = good;
        image[vextest::blockOffset(spec, block) + 17] ^= 0x40;
        return image;
    };
    ProjectSpec backwards = spec;
    backwards.dataStart = 2;
    ProjectSpec eepromBackwards = spec;
    eepromBackwards.imageEnd = 5;
    ProjectSpec tooSmall = spec;
    tooSmall.projectSize = 8;
    ProjectSpec negativeSize = spec;
    negativeSize.projectSize = -1;
    ProjectSpec hugeSize = spec;
    hugeSize.projectSize = 0x7FFFFFFF;
    ProjectSpec lowestSize = spec; // subtracting the blocks held would overflow
    lowestSize.projectSize = -2147483641;

    struct Case {
        const char *name;
        QByteArray image;
        const char *fragment;
    } cases[] = {
        {"empty", QByteArray(), "ends inside block 0"},
        {"inside the header", good.left(100), "ends inside block 0: it needs 259 bytes but holds only 100"},
        {"inside the configuration", good.left(300), "ends inside block 1"},
        {"inside the fuses", good.left(777 - 1), "ends inside block 2"},
        {"inside a flash page", good.left(777 + 259 + 10), "ends inside block 4"},
        {"inside an EEPROM page", good.left(777 + 3 * 259 + 258), "ends inside block 6"},
        {"without its checksum block", good.left(good.size() - 259), "ends inside block 8"},
        {"flash pages backwards", buildProject(backwards), "page numbers run backwards (ExtFlashCodeStart 3, "
                                                           "ExtFlashDataStart 2, ExtFlashImageEnd 8)"},
        {"EEPROM pages backwards", buildProject(eepromBackwards), "page numbers run backwards"},
        {"size below its blocks", buildProject(tooSmall), "Project Size of 8 blocks is out of range: the image "
                                                          "holds 9 blocks"},
        {"negative size", buildProject(negativeSize), "Project Size of -1 blocks"},
        {"size near the lowest", buildProject(lowestSize), "Project Size of -2147483641 blocks"},
        {"size beyond any store", buildProject(hugeSize), "Project Size of 2147483647 blocks"},
        {"flash block sum", spoilBlock(4), "block 4 (flash page 1) fails its checksum"},
        {"EEPROM block sum", spoilBlock(7), "block 7 (EEPROM page 1) fails its checksum"},
        {"checksum block sum", spoilBlock(8), "block 8 (page checksum block 0) fails its checksum"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPRJReader r;
        notifier.clear();
        EXPECT_FALSE(r.LoadFromBuffer(c.image, true, true));
        ASSERT_EQ(notifier.messages().size(), 1);
        EXPECT_TRUE(notifier.messages().first().text.contains(QLatin1String(c.fragment)))
            << notifier.messages().first().text.toStdString();
        EXPECT_EQ(r.GetFlashBuffer(), nullptr);
        EXPECT_EQ(r.TotalProjectByteSize(), 0);
    }
}

TEST_F(PRJReaderTest, HeadersOnlyNeedTheLeadingBlocks)
{
    const QByteArray image = buildProject(specPages(3, 2));
    EXPECT_TRUE(reader.LoadFromBuffer(image.left(777), false, true));
    EXPECT_EQ(reader.FlashPageCount(), 3);
    EXPECT_EQ(reader.TotalProjectByteSize(), image.size());
    EXPECT_FALSE(reader.HasPageData());
}

TEST_F(PRJReaderTest, LoadsFiles)
{
    QTemporaryDir dir;
    const QByteArray image = buildProject(specPages(2, 1));
    vextest::writeFile(dir.filePath("Widget.PRJ"), image);

    // A file that cannot be opened leaves the reader as it was, without a message.
    reader.SetPRJFileName(QStringLiteral("before"));
    EXPECT_FALSE(reader.LoadFromFile(dir.filePath("missing.prj"), true, true));
    EXPECT_EQ(reader.PRJFileName(), QStringLiteral("before"));
    EXPECT_EQ(reader.GetConfigImage()->MicroType, 0xFF);

    // Names match without regard to case, as stored projects name them.
    const QString name = dir.filePath("WIDGET.prj");
    ASSERT_TRUE(reader.LoadFromFile(name, true, true));
    EXPECT_EQ(reader.PRJFileName(), name);
    EXPECT_EQ(reader.TotalProjectByteSize(), image.size());

    vextest::writeFile(dir.filePath("cut.PRJ"), image.left(600));
    EXPECT_FALSE(TPRJReader().LoadFromFile(dir.filePath("cut.PRJ"), true, true));
    EXPECT_TRUE(notifier.messages().size() == 1 && notifier.messages().first().text.contains("block 2"));
}

TEST(PRJReaderBlocks, ValidateDataSetsAndChecksTheLastByte)
{
    quint8 block[5] = {0x10, 0x20, 0x30, 0x40, 0x00};
    EXPECT_FALSE(TPRJReader::ValidateData(block, false, 5));
    EXPECT_TRUE(TPRJReader::ValidateData(block, true, 5));
    EXPECT_EQ(block[4], 0x60); // 0x100 - 0xA0
    EXPECT_TRUE(TPRJReader::ValidateData(block, false, 5));
    EXPECT_TRUE(TPRJReader::IsValidBlock(block, 5));
    block[0] ^= 1;
    EXPECT_FALSE(TPRJReader::ValidateData(block, false, 5));
}

TEST(PRJReaderBlocks, LoadFromProgrammerCopiesTheRecordsOnly)
{
    TPRJReader source;
    ASSERT_TRUE(source.LoadFromBuffer(buildProject(specPages(2, 1)), true, false));
    TPRJReader target;
    target.LoadFromProgrammer(source.GetHeader(), source.GetConfigImage(), nullptr);
    EXPECT_EQ(std::memcmp(target.GetHeader(), source.GetHeader(), sizeof(ZENO_HEADER)), 0);
    EXPECT_EQ(std::memcmp(target.GetConfigImage(), source.GetConfigImage(), sizeof(NEW_CONFIG_IMAGE)), 0);
    EXPECT_EQ(target.GetFuseImage()->NextProject, 0xFFFF);
    EXPECT_EQ(target.FlashPageCount(), 0);

    quint8 *flash = target.AllocateFlashBuffer(2, 2 * 259);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(target.GetFlashBuffer(), flash);
    EXPECT_EQ(target.FlashPageCount(), 2);
}

} // namespace

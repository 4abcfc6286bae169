// The .PRJ writer on hand-made areas: framing, numbering, page checksums and
// the file length, read back through TPRJReader and a collection, and walked
// by an independent checker written from the file's layout alone.
#include "ProjectImageCheck.h"

#include "Common/files/PRJReader.h"
#include "Common/files/ZNCReader.h"
#include "Common/project/ProjectImageWriter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// An area of `pages` pages of `size` bytes, byte i of page p = p + i.
TImageArea pagesOf(int pages, int size, qint64 start = 0)
{
    TImageArea area;
    // The 256 bytes of 0xFF after the last page belong to no page; they let a test move Start a
    // little before a page falls out of the buffer.
    area.Buffer.assign(size_t(start + qint64(pages) * size + 256), 0xFF);
    for (int p = 0; p < pages; ++p)
        for (int i = 0; i < size; ++i)
            area.Buffer[size_t(start + qint64(p) * size + i)] = quint8(p + i);
    area.Start = start;
    area.Bytes = qint64(pages) * size;
    area.Pages = pages;
    return area;
}

// Writes its images to one path in a temporary folder, so a later write replaces the earlier file;
// errors holds the messages of the latest write only.
class ImageWriterTest : public ::testing::Test
{
protected:
    // Blocks as the compiler hands them over: layout words set, stored order.
    bool write(const TImageData &data, bool swapFlash = false, bool swapEeprom = false)
    {
        ZENO_HEADER header{};
        std::memcpy(header.Magic, "VXTR", 4);
        // ProjectSize counts blocks, not bytes: three leading blocks, the data pages and the
        // page-checksum blocks, so 257 pages give 3 + 257 + 2 = 262.
        header.ProjectSize = qint32(TProjectImageWriter::BlockCount(data.TotalPages()));
        header.ProgrammerFlashPageSize = quint16(data.PageSize);
        NEW_CONFIG_IMAGE config{};
        // Blocks count from 0 and the leading ones take 0 to 2, so data starts at 3. The two words
        // below are exclusive ends of what precedes them: 200 flash, 10 signature and 47 EEPROM
        // pages give 213 and 260, and 260 is then the first checksum block.
        config.ExtFlashCodeStart = 3;
        config.ExtFlashDataStart = quint16(3 + data.Flash.Pages + data.UserSig.Pages);
        config.ExtFlashImageEnd = quint16(config.ExtFlashDataStart + data.Eeprom.Pages);
        config.ExtraConfig.flags0 = 0;
        NEW_FUSE_IMAGE fuses{};
        fuses.NextProject = 0xFFFF;
        // Converts the words filled in above to their stored order, so the fields have to be set
        // before this call.
        StoreImageBlocks(config, fuses);
        errors.clear();
        return TProjectImageWriter::Write(path, header, config, fuses, data, swapFlash, swapEeprom,
                                          QStringLiteral("User Signature Row"), errors);
    }

    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("Image.PRJ"));
    QString errors;
};

} // namespace

// A stored block is its data plus 3 bytes of framing, so 256 bytes take 259 and the three leading
// blocks 777. Checksum blocks hold one byte for each page, 256 to a block, so 256 pages need one,
// 257 need two and an empty image none.
TEST_F(ImageWriterTest, LengthsAndPageChecksumBlocksFollowThePageCount)
{
    const struct {
        int flash, userSig, eeprom, pageSize;
        qint64 length;
        int sumBlocks;
    } cases[] = {
        {0, 0, 0, 256, 777, 0},
        {1, 0, 0, 256, 777 + 259 + 259, 1},
        {200, 0, 56, 256, 777 + 256 * 259 + 259, 1},
        {200, 10, 47, 256, 777 + 257 * 259 + 2 * 259, 2},
        {3, 1, 2, 264, 777 + 4 * 267 + 2 * 259 + 259, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flash + c.userSig + c.eeprom);
        TImageData data;
        data.PageSize = c.pageSize;
        data.Flash = pagesOf(c.flash, c.pageSize);
        data.UserSig = pagesOf(c.userSig, c.pageSize);
        // EEPROM pages stay at 256 bytes when flash pages are larger, which is why the 264-byte
        // case adds 4 * 267 for flash and signature but 2 * 259 for EEPROM.
        data.Eeprom = pagesOf(c.eeprom, 256);
        ASSERT_TRUE(write(data)) << errors.toStdString();
        const QByteArray bytes = vextest::readAll(path);
        EXPECT_EQ(bytes.size(), c.length);
        EXPECT_EQ(TProjectImageWriter::FileLength(data), c.length);
        EXPECT_EQ(imagecheck::check(path), "OK");

        TPRJReader reader;
        ASSERT_TRUE(reader.LoadFromFile(path, true, false));
        EXPECT_EQ(reader.FlashPageCount(), c.flash + c.userSig);
        EXPECT_EQ(reader.EepromPageCount(), c.eeprom);
        EXPECT_EQ(reader.CRCPageCount(), c.sumBlocks);
        TZNCReader collection;
        int index = -1;
        EXPECT_TRUE(collection.AddProjectToCollection(path, index, false));
    }
}

TEST_F(ImageWriterTest, LastChecksumBlockIsPaddedWithZeros)
{
    TImageData data;
    data.Flash = pagesOf(257, 256);
    ASSERT_TRUE(write(data));
    const QByteArray bytes = vextest::readAll(path);
    // The image ends with the second checksum block, so that block starts 259 bytes before the end
    // of the file.
    const qsizetype second = bytes.size() - 259;
    // Page 256 starts at byte value 256 & 0xFF = 0: its sum is that of 0..255.
    EXPECT_EQ(quint8(bytes[second]), quint8(0x80));
    for (int i = 1; i < 256; ++i)
        ASSERT_EQ(bytes[second + i], 0) << i;
    EXPECT_EQ(quint8(bytes[second + 256]), 0x01); // block 3 + 257 + 1 = 261
    EXPECT_EQ(quint8(bytes[second + 257]), 0x05);
}

// A page checksum is the byte sum negated modulo 256. For 264 bytes of 0xFF the sum is 67320,
// which leaves 0xF8, and 0x100 - 0xF8 = 0x08.
TEST_F(ImageWriterTest, ChecksumBytesOfErasedPages)
{
    // 256 bytes 0xFF sum to 0 modulo 256; 264 bytes 0xFF to 0xF8.
    for (const auto &[size, expected] : {std::pair{256, 0x00}, std::pair{264, 0x08}}) {
        TImageData data;
        data.PageSize = size;
        data.Flash.Buffer.assign(size_t(size) + 256, 0xFF);
        data.Flash.Pages = 1;
        ASSERT_TRUE(write(data));
        const QByteArray bytes = vextest::readAll(path);
        // Skips the leading blocks and the one framed page to reach the first byte of the checksum
        // block.
        EXPECT_EQ(quint8(bytes[777 + size + 3]), expected) << size;
    }
}

TEST_F(ImageWriterTest, SwappedPagesExchangeWordBytesInTheFileOnly)
{
    TImageData data;
    data.Flash = pagesOf(1, 256);
    data.Flash.Buffer[0] = 0x12;
    data.Flash.Buffer[1] = 0x34;
    data.Eeprom = pagesOf(1, 256);
    // Both writes go to the same path, so the plain image must be read before the second write.
    ASSERT_TRUE(write(data));
    const QByteArray plain = vextest::readAll(path);
    ASSERT_TRUE(write(data, true, true));
    const QByteArray swapped = vextest::readAll(path);
    EXPECT_EQ(quint8(swapped[777]), 0x34);
    EXPECT_EQ(quint8(swapped[778]), 0x12);
    EXPECT_EQ(quint8(swapped[777 + 259 + 0]), 0x01); // EEPROM page: bytes 0, 1 exchanged
    EXPECT_EQ(data.Flash.Buffer[0], 0x12);
    // The page checksums are those of the unswapped pages.
    EXPECT_EQ(plain.right(259), swapped.right(259));
    EXPECT_EQ(imagecheck::check(path), "OK");
}

TEST_F(ImageWriterTest, PagesOutsideTheirBufferAreRefused)
{
    TImageData data;
    data.Flash = pagesOf(2, 256);
    // The buffer holds 2 * 256 + 256 = 768 bytes and the pages now end at 257 + 512 = 769, one
    // byte too far.
    data.Flash.Start = 256 + 1; // the second page would end past the buffer
    EXPECT_FALSE(write(data));
    EXPECT_EQ(errors, QStringLiteral("Failed to Write Flash Data information to disk.\n"));
    EXPECT_FALSE(QFile::exists(path));

    data = TImageData{};
    data.UserSig = pagesOf(1, 256);
    // Three pages need 768 bytes, but the buffer made for one page has 512.
    data.UserSig.Pages = 3;
    EXPECT_FALSE(write(data));
    EXPECT_EQ(errors, QStringLiteral("Failed to Write User Signature Row Data information to disk.\n"));
}

TEST_F(ImageWriterTest, AFailedWriteIsReportedAndLeavesWhatWasThere)
{
    // A folder holds the image's name: the new file cannot take its place.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Image.PRJ")));
    // The file inside shows afterwards that the folder was neither removed nor emptied.
    vextest::writeFile(path + QStringLiteral("/inside"), "kept");
    TImageData data;
    data.Flash = pagesOf(1, 256);
    EXPECT_FALSE(write(data));
    EXPECT_TRUE(errors.startsWith(QStringLiteral("Unable to create PRJ Image file '") + path + QStringLiteral("'\n")))
        << errors.toStdString();
    EXPECT_EQ(vextest::readAll(path + QStringLiteral("/inside")), "kept");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 0) << "no temporary file is left";
}

TEST_F(ImageWriterTest, TheLargestImageIsReadBack)
{
    // 65277 pages and 255 page-checksum blocks fill the 65535 blocks a project holds.
    constexpr int pages = 65277;
    // 65277 / 256 rounds up to 255, and 3 + 65277 + 255 = 65535. One page more still needs 255
    // checksum blocks but makes 65536.
    ASSERT_EQ(TProjectImageWriter::BlockCount(pages), TPRJReader::MaxProjectBlocks);
    ASSERT_GT(TProjectImageWriter::BlockCount(pages + 1), TPRJReader::MaxProjectBlocks);
    TImageData data;
    data.Flash = pagesOf(pages, 256);
    ASSERT_TRUE(write(data));
    EXPECT_EQ(imagecheck::check(path), "OK");
    TPRJReader reader;
    ASSERT_TRUE(reader.LoadFromFile(path, true, false));
    EXPECT_EQ(reader.FlashPageCount(), pages);
    // The reader's buffer keeps the framing, so pages lie 259 bytes apart. Byte 5 of page 65276 is
    // 65281 modulo 256, which is 1.
    EXPECT_EQ(reader.GetFlashBuffer()[qsizetype(pages - 1) * 259 + 5], quint8(pages - 1 + 5));
}

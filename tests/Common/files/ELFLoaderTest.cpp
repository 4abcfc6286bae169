/*
 * Checks how TELFLoader turns ELF headers into display text, first through its static helpers with
 * fixed values, then on an object file assembled on the spot. PreviewFile must succeed before
 * SectionRows is read.
 */
#include "Common/files/ELFLoader.h"

#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <elf.h>

namespace {

TEST(ELFLoaderTest, TextTables)
{
    struct Flags {
        quint64 bits;
        const char *text;
    };
    // Only write, alloc and execute have letters, shown in the order W, A, X; merge and strings
    // add nothing.
    for (const Flags f : {Flags{0, ""}, Flags{SHF_WRITE, "W"}, Flags{SHF_ALLOC | SHF_EXECINSTR, "AX"},
                          Flags{SHF_WRITE | SHF_ALLOC | SHF_EXECINSTR | SHF_MERGE, "WAX"}, Flags{SHF_STRINGS, ""}})
        EXPECT_EQ(TELFLoader::SectionFlags(f.bits), QLatin1String(f.text)) << f.bits;
    EXPECT_EQ(TELFLoader::SectionTypes(SHT_DYNSYM), "DYNSYM");
    EXPECT_EQ(TELFLoader::SectionTypes(SHT_GNU_HASH), "UNKNOWN");
    EXPECT_EQ(TELFLoader::SegmentTypes(PT_PHDR), "PT_PHDR");
    EXPECT_EQ(TELFLoader::SegmentTypes(PT_TLS), "UNKNOWN");
    // Hex is padded to four digits and grows when the number needs more.
    EXPECT_EQ(TELFLoader::SizeText(300), "Size = 300 (0x012C)");
    EXPECT_EQ(TELFLoader::SizeText(0x12345), "Size = 74565 (0x12345)");
    EXPECT_EQ(TELFLoader::PositionText(26), "26 (0x001A)");
    // 300 times 255 is 76500; less 65536 that leaves 10964, or 0x2AD4.
    EXPECT_EQ(TELFLoader::ChecksumText(QByteArray(300, '\xFF')), "CRC: 0x2AD4") << "a 16-bit sum that wraps";
}

TEST(ELFLoaderTest, RowNumbersAreHexWithAtLeastTwoDigits)
{
    if (!vextest::hasTool("as"))
        GTEST_SKIP() << "binutils are not installed";
    QTemporaryDir folder;
    QByteArray source;
    // 300 named sections push the row numbers past 0xFF; the remainder by 256 keeps each value
    // within one byte.
    for (int i = 0; i < 300; ++i)
        source += ".section .s" + QByteArray::number(i) + ",\"a\"\n.byte " + QByteArray::number(i % 256) + "\n";
    vextest::writeFile(folder.filePath("many.s"), source);
    ASSERT_TRUE(vextest::runTool("as", {"--32", "-o", folder.filePath("many.o"), folder.filePath("many.s")}));
    TELFLoader loader;
    ASSERT_TRUE(loader.PreviewFile(folder.filePath("many.o")));
    // Stops the test before row 256 is read from a shorter table.
    ASSERT_GT(loader.SectionRows.size(), 257);
    EXPECT_EQ(loader.SectionRows[0][0], "[00]");
    EXPECT_EQ(loader.SectionRows[26][0], "[1A]");
    EXPECT_EQ(loader.SectionRows[256][0], "[100]");
    EXPECT_FALSE(loader.PreviewFile(folder.filePath("many.s"))) << "no ELF file";
}

} // namespace

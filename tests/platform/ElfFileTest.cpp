#include "platform/ElfFile.h"

#include "support/ElfSamples.h"
#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include <elf.h>

namespace {

using platform::ElfFile;

class ElfFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!vextest::hasTool("as") || !vextest::hasTool("ld") || !vextest::hasTool("objcopy"))
            GTEST_SKIP() << "binutils are not installed";
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    static int indexOf(const ElfFile &file, const QString &name)
    {
        for (const ElfFile::Section &section : file.sections())
            if (section.name == name)
                return section.index;
        return -1;
    }

    // The executable with one 32-bit field of section `index`'s header
    // (little-endian i386) replaced, written as `name`.
    QString patched(const QString &name, int index, int field, quint32 value)
    {
        QByteArray bytes = vextest::readAll(sample);
        const quint32 headers = qFromLittleEndian<quint32>(bytes.constData() + 0x20);
        qToLittleEndian(value, bytes.data() + headers + 40 * index + field);
        vextest::writeFile(path(name), bytes);
        return path(name);
    }

    QTemporaryDir folder;
    QString sample;
};

TEST_F(ElfFileTest, ReadsTheHeaderSectionsSegmentsSymbolsAndNotes)
{
    sample = vextest::makeI386Executable(folder.path());
    ASSERT_FALSE(sample.isEmpty());
    const ElfFile file(sample);
    ASSERT_TRUE(file.isOpen());
    const ElfFile::Header header = *file.header();
    EXPECT_EQ(header.fileClass, ELFCLASS32);
    EXPECT_EQ(header.encoding, ELFDATA2LSB);
    EXPECT_EQ(header.identVersion, 1);
    EXPECT_EQ(header.type, ET_EXEC);
    EXPECT_EQ(header.machine, EM_386);

    QStringList names;
    for (const ElfFile::Section &section : file.sections())
        names << section.name;
    EXPECT_EQ(names, QStringList({"", ".note.vextron", ".text", ".data", ".bss", ".symtab", ".strtab", ".shstrtab"}));
    EXPECT_EQ(file.sectionData(indexOf(file, ".data")), QByteArray("\x78\x56\x34\x12\xf0\xde\xbc\x9a", 8));
    EXPECT_EQ(file.section(".data"), file.sectionData(indexOf(file, ".data")));
    EXPECT_FALSE(file.sectionData(indexOf(file, ".bss"))) << "NOBITS holds no file data";
    EXPECT_FALSE(file.sectionData(0));
    EXPECT_FALSE(file.sectionData(99));

    const QList<ElfFile::Segment> segments = file.segments();
    ASSERT_EQ(segments.size(), 4);
    EXPECT_EQ(segments[2].type, PT_LOAD);
    EXPECT_EQ(segments[2].fileSize, 8u);
    EXPECT_EQ(segments[2].memorySize, 8u + 64u);
    EXPECT_EQ(segments[3].type, PT_NOTE);

    const QList<ElfFile::Symbol> symbols = file.symbols(indexOf(file, ".symtab"));
    const auto start = std::find_if(symbols.begin(), symbols.end(), [](const auto &s) { return s.name == "_start"; });
    ASSERT_NE(start, symbols.end());
    EXPECT_EQ(start->value, header.entry);
    EXPECT_EQ(start->bind, STB_GLOBAL);
    EXPECT_EQ(start->sectionIndex, indexOf(file, ".text"));
    EXPECT_TRUE(file.symbols(indexOf(file, ".data")).isEmpty()) << "no symbol table";

    const QList<ElfFile::Note> notes = file.notes(indexOf(file, ".note.vextron"));
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].type, 0x1234u);
    EXPECT_EQ(notes[0].name, "Vextron");
    EXPECT_EQ(notes[1].type, 7u);
    EXPECT_EQ(notes[1].name, "GNU");
    EXPECT_TRUE(file.notes(indexOf(file, ".text")).isEmpty());
}

TEST_F(ElfFileTest, ReadsBigEndianAnd64BitFilesInHostOrder)
{
    const QByteArray bytes("\x01\x02\x03\x04\x05", 5);
    const ElfFile big(vextest::makeBigEndianElf(folder.path(), bytes));
    ASSERT_TRUE(big.header());
    EXPECT_EQ(big.header()->encoding, ELFDATA2MSB);
    EXPECT_EQ(big.header()->fileClass, ELFCLASS32);
    EXPECT_EQ(big.section(".data"), bytes);
    const QList<ElfFile::Symbol> symbols = big.symbols(indexOf(big, ".symtab"));
    ASSERT_FALSE(symbols.isEmpty());
    EXPECT_TRUE(symbols.last().name.endsWith("_big_elf_raw_size")) << symbols.last().name.toStdString();
    EXPECT_EQ(symbols.last().value, 5u) << "read in host order";

    const ElfFile wide(vextest::makeElf64(folder.path(), bytes));
    ASSERT_TRUE(wide.header());
    EXPECT_EQ(wide.header()->fileClass, ELFCLASS64);
    EXPECT_EQ(wide.section(".data"), bytes);
}

TEST_F(ElfFileTest, DamagedFilesGiveWhatCanBeReadAndNothingPastTheEnd)
{
    sample = vextest::makeI386Executable(folder.path());
    ASSERT_FALSE(sample.isEmpty());
    constexpr int Name = 0, Offset = 16, Size = 20, Link = 24;
    const int text = 2, data = 3, symtab = 5;
    {
        const ElfFile file(patched("far.elf", text, Offset, 0x7ffffff0));
        EXPECT_FALSE(file.sectionData(text)) << "bytes past the end of the file";
        EXPECT_TRUE(file.sectionData(data)) << "the other sections stay readable";
    }
    {
        const ElfFile file(patched("long.elf", data, Size, 0x10000));
        EXPECT_FALSE(file.sectionData(data)) << "a size that runs past the end";
    }
    {
        const ElfFile file(patched("name.elf", data, Name, 0xffffff));
        ASSERT_EQ(file.sections().size(), 8);
        EXPECT_EQ(file.sections()[data].name, "") << "a name index outside the string table";
        EXPECT_EQ(file.sections()[text].name, ".text");
    }
    {
        const ElfFile file(patched("link.elf", symtab, Link, 77));
        const QList<ElfFile::Symbol> symbols = file.symbols(symtab);
        ASSERT_FALSE(symbols.isEmpty());
        for (const ElfFile::Symbol &symbol : symbols)
            EXPECT_EQ(symbol.name, "") << "the names' table does not exist";
    }
    {
        // The second note's name runs past its section's end.
        const ElfFile file(patched("note.elf", 1, Size, 0x24));
        EXPECT_EQ(file.notes(1).size(), 1);
    }
    const QByteArray whole = vextest::readAll(sample);
    for (const qsizetype cut : {qsizetype(whole.size() - 1), whole.size() / 2, qsizetype(0x30), qsizetype(10)}) {
        vextest::writeFile(path("cut.elf"), whole.left(cut));
        const ElfFile file(path("cut.elf"));
        for (const ElfFile::Section &section : file.sections()) {
            const std::optional<QByteArray> bytes = file.sectionData(section.index);
            if (bytes) {
                EXPECT_LE(section.offset + section.size, quint64(cut)) << section.name.toStdString();
            }
            file.symbols(section.index);
            file.notes(section.index);
        }
        file.segments();
    }
}

} // namespace

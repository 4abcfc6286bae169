/*
 * Exercises the hex file reader and writer: Intel HEX and S-records loaded into a caller's area,
 * binary files, file kind detection, saving as Intel HEX and the used range. Most tests write a
 * small file into a temporary folder, load it into an Area and compare the bytes together with the
 * counters, flags and error fields left in its HexFileBuffer. Reading is checked against files
 * made by other tools, and writing by loading the result back and by passing it through objcopy
 * and srec_cat when they are installed. A load that succeeds may still set flags, so the tests
 * look at both.
 */
#include "Common/files/Hexfile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <vector>

namespace {

// A caller's data area, filled with 0xFF as every caller does, and its record.
struct Area {
    // The base comes in as 64 bits and is narrowed by way of quint32, so 0x80000000 can be passed
    // as it stands and ends up as the same bit pattern in the signed field.
    explicit Area(qint32 size, qint64 base = 0) : bytes(size_t(size), 0xFF)
    {
        buffer.bufferSize = size;
        buffer.data = bytes.data();
        buffer.baseAddress = qint32(quint32(base));
    }
    // The buffer points into this object's own vector; a copy would hold a pointer to the bytes of
    // the original.
    Area(const Area &) = delete;
    Area &operator=(const Area &) = delete;

    // The buffer keeps a raw pointer to these bytes, so a test may refill them at the same size
    // but must not make the vector grow.
    std::vector<quint8> bytes;
    HexFileBuffer buffer;
};

// The sequence starts from the same state on each call, so the bytes are repeatable and a shorter
// pattern is the beginning of a longer one. The exact record texts further down depend on this:
// changing the constants changes their data and checksums.
std::vector<quint8> patternBytes(qsizetype count)
{
    std::vector<quint8> bytes(static_cast<size_t>(count));
    quint32 state = 0x12345678;
    for (auto &byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = quint8(state >> 16);
    }
    return bytes;
}

std::vector<quint8> toVector(const QByteArray &bytes)
{
    return {bytes.begin(), bytes.end()};
}

class HexfileTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }

    // Returns the full path, so a test can create the file and name it in one expression. Writing
    // the same name again replaces the contents.
    QString write(const QString &name, const QByteArray &text) const
    {
        vextest::writeFile(path(name), text);
        return path(name);
    }

    QTemporaryDir dir;
};

// ---------------------------------------------------------------------------
// Files made by objcopy and srec_cat (tests/fixtures/hexfile/make-fixtures.sh)

struct Piece {
    quint32 address; // where image byte `from` sits
    int from;
    int to;
};

// The pieces must stand in rising address order, because the test takes the lowest address from
// the first and the highest from the last.
struct ToolFile {
    const char *name;
    int kind;
    std::vector<Piece> pieces;
};

TEST_F(HexfileTest, ReadsFilesMadeByIndependentTools)
{
    const std::vector<quint8> image = toVector(vextest::readAll(vextest::fixturePath("hexfile/image.bin")));
    ASSERT_EQ(image.size(), 1536u);
    // Images at 0x1FC00 end at 0x20200 and those at 0x8FFC00 end at 0x900200, so both cross a 64
    // KB boundary and the reader has to follow a change of base or wider addresses within one
    // file.
    const std::vector<ToolFile> files = {
        {"objcopy-plain.hex", hfkIntelHex, {{0x100, 0, 1536}}},
        {"objcopy-reversed.hex", hfkIntelHex, {{0x100, 0, 1536}}},
        {"objcopy-segment.hex", hfkIntelHex, {{0x1FC00, 0, 1536}}},
        {"objcopy-linear.hex", hfkIntelHex, {{0x8FFC00, 0, 1536}}},
        {"objcopy-s1.srec", hfkSRecord, {{0x100, 0, 1536}}},
        {"objcopy-s2.srec", hfkSRecord, {{0x1FC00, 0, 1536}}},
        {"objcopy-s3.srec", hfkSRecord, {{0x8FFC00, 0, 1536}}},
        {"srec_cat-segment.hex", hfkIntelHex, {{0x1FC00, 0, 1536}}},
        {"srec_cat-linear.hex", hfkIntelHex, {{0x8FFC00, 0, 1536}}},
        {"srec_cat-s1.srec", hfkSRecord, {{0x100, 0, 1536}}},
        {"srec_cat-s2.srec", hfkSRecord, {{0x1FC00, 0, 1536}}},
        {"srec_cat-s3.srec", hfkSRecord, {{0x8FFC00, 0, 1536}}},
        {"srec_cat-gaps.hex", hfkIntelHex, {{0x140, 0x40, 0x200}, {0x600, 0x400, 0x5A0}}},
    };
    for (const ToolFile &file : files) {
        SCOPED_TRACE(file.name);
        const QString name = vextest::fixturePath(QStringLiteral("hexfile/") + file.name);
        const quint32 lowest = file.pieces.front().address;
        const quint32 highest = file.pieces.back().address + quint32(file.pieces.back().to - file.pieces.back().from);
        // The area reaches 0x80 bytes beyond the data on both sides, so a byte stored too low or
        // too high shows up against the 0xFF filling. For the file with gaps the base is 0x140 -
        // 0x80 = 0xC0, the data ends at 0x7A0 and the area has 0x760 bytes.
        const quint32 base = lowest - 0x80;
        Area area(qint32(highest - base + 0x80), base);
        std::vector<quint8> expected(area.bytes.size(), 0xFF);
        int total = 0;
        for (const Piece &piece : file.pieces) {
            // Whatever no piece covers stays 0xFF, which is how a gap in the file must look after
            // loading.
            std::copy(image.begin() + piece.from, image.begin() + piece.to, expected.begin() + (piece.address - base));
            total += piece.to - piece.from;
        }

        EXPECT_EQ(GetHexFileType(name), file.kind);
        ASSERT_TRUE(loadHexFile(name, area.buffer)) << HexFileErrorText(area.buffer, name).toStdString();
        EXPECT_EQ(area.bytes, expected);
        // Only bytes found in records count, not the gap: the two pieces of the gaps file give
        // 0x1C0 + 0x1A0 = 864.
        EXPECT_EQ(area.buffer.bytesLoaded, total);
        EXPECT_EQ(area.buffer.minAddress, qint32(lowest));
        // The highest address is one past the last byte, and so is highOffset below.
        EXPECT_EQ(area.buffer.maxAddress, qint32(highest));
        EXPECT_EQ(area.buffer.lowOffset, 0x80);
        EXPECT_EQ(area.buffer.highOffset, qint32(highest - base));
        EXPECT_EQ(area.buffer.flags, 0);
        EXPECT_EQ(area.buffer.error, 0);
    }
}

// ---------------------------------------------------------------------------
// Broken files

struct BrokenFile {
    const char *what;
    QByteArray text;
    int error;
    int line;
};

TEST_F(HexfileTest, BrokenRecordsGiveTheirCodeAndLine)
{
    // An Intel checksum brings the sum of all bytes to zero: 04 and 01 to 04 add up to 0x0E, so F2
    // is right and F3 is not. An S-record holds the complement instead: 07 + 0A = 0x11 gives EE.
    // An S1 count of 02 is too small, since two address bytes and the checksum already make three.
    const std::vector<BrokenFile> files = {
        {"Intel line cut short", ":0400000001020304F2\n:0400040001020304\n", hfeBadRecord, 2},
        {"Intel header cut short", ":04000000\n", hfeBadRecord, 1},
        {"non-hex digit in data", ":04000000010G0304F2\n", hfeBadRecord, 1},
        {"non-hex first digit of a data byte", ":0400000001G20304F2\n", hfeBadRecord, 1},
        {"byte beyond ASCII in data", ":0400000001020\xB3" "04F2\n", hfeBadRecord, 1},
        {"non-hex digit in S-record data", "S10700000102030GF0\n", hfeBadRecord, 1},
        {"non-hex digit in count", ":G400000001020304F2\n", hfeBadRecord, 1},
        {"non-hex checksum", ":0400000001020304ZZ\n", hfeBadRecord, 1},
        {"segment record of one byte", ":0100000210ED\n", hfeBadRecord, 1},
        {"S-record cut short", "S1070000010203\n", hfeBadRecord, 1},
        {"S-record count below its address", "S1020000FD\n", hfeBadRecord, 1},
        {"S-record type not a digit", "SX070000010203F2\n", hfeBadRecord, 1},
        {"Intel data checksum", "\n:0400000001020304F2\r\n:0400040001020304F3\r\n", hfeBadChecksum, 3},
        {"extended segment checksum", ":020000021000ED\n", hfeBadChecksum, 1},
        {"extended linear checksum", ":020000040010EB\n", hfeBadChecksum, 1},
        {"end record checksum", ":0400000001020304F2\n:00000001FE\n", hfeBadChecksum, 2},
        {"start address record checksum", ":0400000300001000E8\n", hfeBadChecksum, 1},
        {"S1 checksum", "S107000001020304F0\n", hfeBadChecksum, 1},
        {"S9 checksum", "S107000001020304EE\nS9030000FD\n", hfeBadChecksum, 2},
        {"S5 checksum", "S5030001FA\n", hfeBadChecksum, 1},
    };
    for (const BrokenFile &file : files) {
        SCOPED_TRACE(file.what);
        // The S-record texts go under a .hex name as well, because loading judges each line by its
        // own start and not by the file's extension.
        const QString name = write("broken.hex", file.text);
        Area area(64);
        EXPECT_FALSE(loadHexFile(name, area.buffer));
        EXPECT_EQ(area.buffer.error, file.error);
        EXPECT_EQ(area.buffer.errorLine, file.line);
        EXPECT_TRUE(HexFileErrorText(area.buffer, name).contains(QStringLiteral("line %1 ").arg(file.line)))
            << HexFileErrorText(area.buffer, name).toStdString();
    }
}

// Records that srec_cat refuses too; each file is whole but for its bad line.
TEST_F(HexfileTest, RecordsTheToolsRefuseAreRefusedWithTheirLine)
{
    // S5 and S6 must agree with the number of data records read so far. The S0 header is not one
    // of them, so a count of 2 after a header and a single S1 is refused. In the last case the end
    // record comes first, and the overlong line after it is still an error.
    const std::vector<BrokenFile> files = {
        {"Intel type 06", ":0400000001020304F2\n:00000006FA\n:00000001FF\n", hfeBadRecord, 2},
        {"start address record of two bytes", ":020000030000FB\n:00000001FF\n", hfeBadRecord, 1},
        {"linear start record of five bytes", ":050000050000100000E6\n:00000001FF\n", hfeBadRecord, 1},
        {"segment record of four bytes", ":0400000200000000FA\n:00000001FF\n", hfeBadRecord, 1},
        {"linear record of one byte", ":0100000400FB\n:00000001FF\n", hfeBadRecord, 1},
        {"digits after the Intel checksum", ":0400000001020304F200\n:00000001FF\n", hfeBadRecord, 1},
        {"text after blanks after the checksum", ":0400000001020304F2 x\n:00000001FF\n", hfeBadRecord, 1},
        {"digits after the S-record checksum", "S10500000102F7AB\nS9030000FC\n", hfeBadRecord, 1},
        {"S4", "S10500000102F7\nS404000203F6\nS9030000FC\n", hfeBadRecord, 2},
        {"SA", "S10500000102F7\nSA04000203F6\nS9030000FC\n", hfeBadRecord, 2},
        {"S5 counting two of one", "S10500000102F7\nS5030002FA\nS9030000FC\n", hfeBadRecord, 2},
        {"S6 counting three of one", "S10500000102F7\nS604000003F8\nS9030000FC\n", hfeBadRecord, 2},
        {"S5 counting the header", "S004000048B3\nS10500000102F7\nS5030002FA\nS9030000FC\n", hfeBadRecord, 3},
        {"line longer than any record",
         QByteArray(":00000001FF\n:FF000000") + QByteArray(600, '0') + "\n", hfeBadRecord, 2},
    };
    const QString srecCat = QStandardPaths::findExecutable("srec_cat");
    for (const BrokenFile &file : files) {
        SCOPED_TRACE(file.what);
        const QString name = write("refused.txt", file.text);
        Area area(64);
        EXPECT_FALSE(loadHexFile(name, area.buffer));
        EXPECT_EQ(area.buffer.error, file.error);
        EXPECT_EQ(area.buffer.errorLine, file.line);
        // Without srec_cat the loader's own results above still count; only the comparison with
        // the tool is left out.
        if (srecCat.isEmpty())
            continue;
        // The format is named outright, so the tool has to judge the line as the kind of record it
        // begins as.
        const QString format = file.text[0] == ':' ? QStringLiteral("-intel") : QStringLiteral("-motorola");
        QProcess tool;
        tool.start(srecCat, {name, format, "-o", path("refused.bin"), "-binary"});
        ASSERT_TRUE(tool.waitForFinished(60000));
        EXPECT_NE(tool.exitCode(), 0) << "srec_cat took it";
    }
}

TEST_F(HexfileTest, AnOverlongLineFailsAtOnce)
{
    // 8 MiB of digits with no line end.
    QByteArray text = ":0400000001020304F2\n:";
    // The colon and the first ten zeros would already form a complete record without data,
    // checksum included, so it is what follows them that makes the line bad.
    text += QByteArray(8 << 20, '0');
    const QString name = write("overlong.hex", text);
    Area area(16);
    EXPECT_FALSE(loadHexFile(name, area.buffer));
    EXPECT_EQ(area.buffer.error, hfeBadRecord);
    EXPECT_EQ(area.buffer.errorLine, 2);
}

TEST_F(HexfileTest, BlanksAfterARecordAreFine)
{
    // The longest record there is, then a megabyte of blanks and tabs.
    QByteArray longest = ":FF000000" + QByteArray(510, 'A');
    // Address and type are zero and add nothing. 255 + 255 * 170 is 43605, or 0xAA55, so the
    // checksum is 0x100 - 0x55 = 0xAB.
    quint32 sum = 0xFF + 255 * 0xAA;
    longest += QByteArray::number(0x100 - (sum & 0xFF), 16).toUpper().rightJustified(2, '0');
    ASSERT_EQ(longest.size(), 521);
    QByteArray blanks;
    for (int i = 0; i < (1 << 19); ++i)
        blanks += " \t";
    // The second record puts four bytes at 0x100, so the last one lands at 0x103, the end of the
    // area. The end record has blanks after it but no line break, and must still count as the end.
    const QString name = write("blanks.hex", longest + blanks + "\r\n:0401000001020304F1 \t \n:00000001FF  ");
    Area area(0x104);
    ASSERT_TRUE(loadHexFile(name, area.buffer)) << HexFileErrorText(area.buffer, name).toStdString();
    EXPECT_EQ(area.buffer.bytesLoaded, 255 + 4);
    EXPECT_EQ(area.bytes[254], 0xAA);
    EXPECT_EQ(area.bytes[0x103], 0x04);
    EXPECT_EQ(area.buffer.flags, 0);
}

TEST_F(HexfileTest, LineNumbersHoldAcrossAMegabyteOfText)
{
    // A 30-character comment puts the CR LF of record 23301 across the
    // 1 MiB mark; the bad record after it is line 23303.
    QByteArray text = QByteArray(30, ';') + "\r\n";
    const QByteArray record = ":1000000000000000000000000000000000000000F0\r\n";
    for (int i = 0; i < 23301; ++i)
        text += record;
    // A record with its line end is 45 characters, so record 23301 ends at 32 + 45 * 23301 =
    // 1048577. The CR is thus the last byte before the 1 MiB mark and the LF the first one after
    // it; taken as two breaks, they would put the line number one too high.
    ASSERT_EQ(text.mid(1048575, 2), "\r\n");
    text += ":0400000001020304F3\r\n";
    const QString name = write("long.hex", text);
    Area area(16);
    EXPECT_FALSE(loadHexFile(name, area.buffer));
    EXPECT_EQ(area.buffer.error, hfeBadChecksum);
    EXPECT_EQ(area.buffer.errorLine, 23303);
    // Each record writes the same 16 addresses, so the count is of bytes stored, repeats included,
    // and it remains readable after the failure.
    EXPECT_EQ(area.buffer.bytesLoaded, 16 * 23301);
}

TEST_F(HexfileTest, FilesThatCannotBeOpenedOrReadFail)
{
    Area area(16);
    EXPECT_FALSE(loadHexFile(path("missing.hex"), area.buffer));
    EXPECT_EQ(area.buffer.error, hfeOpen);
    EXPECT_EQ(HexFileErrorText(area.buffer, "missing.hex"), "Cannot open \"missing.hex\"");

    // Opens, but every read fails.
    EXPECT_FALSE(loadHexFile("/proc/self/mem", area.buffer));
    EXPECT_EQ(area.buffer.error, hfeRead);
}

// ---------------------------------------------------------------------------
// What a load accepts and skips

TEST_F(HexfileTest, LineEndsCommentsAndCaseDoNotChangeTheImage)
{
    const std::vector<quint8> expected = {0x01, 0x02, 0x03, 0x04, 0xAB, 0xCD};
    // The variants differ in CR LF, LF, CR alone, a missing last line end, lower-case hex digits
    // and S-records in place of Intel ones. In the fifth, an indented colon and a small s do not
    // start a record; if the s1 line were taken for one, its checksum would hold and its FF bytes
    // would replace the image.
    const std::vector<const char *> texts = {
        ":0400000001020304F2\r\n:02000400ABCD82\r\n:00000001FF\r\n",
        ":0400000001020304F2\n:02000400ABCD82\n:00000001FF\n",
        ":0400000001020304F2\r:02000400ABCD82\r:00000001FF\r",
        ":0400000001020304F2\n:02000400ABCD82",
        "; comment\n\n:0400000001020304f2\n  :0400000099999999E4\ns1070000FFFFFFFFFC\n:02000400abcd82\n",
        "S00600004844521B\nS107000001020304EE\nS1050004ABCD7E\nS9030000FC\n",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const QString name = write("variant.hex", text);
        Area area(6);
        ASSERT_TRUE(loadHexFile(name, area.buffer)) << HexFileErrorText(area.buffer, name).toStdString();
        EXPECT_EQ(area.bytes, expected);
        EXPECT_EQ(area.buffer.bytesLoaded, 6);
    }
}

TEST_F(HexfileTest, OnlyDataRecordsStoreBytes)
{
    // Intel 03 and 05 carry start addresses; S0 a header, S5 and S6 record
    // counts, S7 to S9 start addresses that do not end the file.
    const QString name = write("records.txt",
                               ":0400000300001000E9\n"
                               ":0400000500001000E7\n"
                               ":0100000011EE\n"
                               "S00600004844521B\n"
                               "S104000122D8\n"
                               "S5030001FB\n"
                               "S604000001FA\n"
                               "S9030000FC\n"
                               "S804000000FB\n"
                               "S70500000000FA\n"
                               "S104000233C6\n"
                               ":00000001FF\n"
                               ":0100030044B8\n");
    // The S5 and S6 counts of one hold although an Intel data byte came earlier, so only S-records
    // are counted for them. After S9, S8 and S7 the byte 0x33 is still stored at address 2, while
    // 0x44 after the Intel end record is not; it only sets the flag.
    Area area(8);
    ASSERT_TRUE(loadHexFile(name, area.buffer)) << HexFileErrorText(area.buffer, name).toStdString();
    EXPECT_EQ(area.bytes, (std::vector<quint8>{0x11, 0x22, 0x33, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(area.buffer.bytesLoaded, 3);
    EXPECT_EQ(area.buffer.flags, hffDataAfterEnd);
    EXPECT_EQ(area.buffer.maxAddress, 3);
}

TEST_F(HexfileTest, AFileWithoutItsEndLoadsFlagged)
{
    // A tool's file cut after its 40th line (of 16 bytes each): what is there
    // loads, flagged.
    const QList<QByteArray> lines = vextest::readAll(vextest::fixturePath("hexfile/objcopy-plain.hex")).split('\n');
    // Cutting by whole lines leaves each remaining record intact, so the absent end record is the
    // only thing to report. From 0x100 the 640 bytes fit into the area of 0x800.
    const QString cut = write("cut.hex", lines.mid(0, 40).join('\n') + '\n');
    Area area(0x800);
    ASSERT_TRUE(loadHexFile(cut, area.buffer));
    EXPECT_EQ(area.buffer.flags, hffNoEndRecord);
    EXPECT_EQ(area.buffer.bytesLoaded, 40 * 16);

    struct Ending {
        const char *what;
        const char *text;
        qint32 flags;
    };
    // A matching S5 count closes an S-record file as well as a termination record does, but only
    // while no data follows it; another S1 makes the ending missing again.
    const std::vector<Ending> endings = {
        {"Intel end record", ":0100000011EE\n:00000001FF\n", 0},
        {"no Intel end record", ":0100000011EE\n", hffNoEndRecord},
        {"S9 termination", "S104000122D8\nS9030000FC\n", 0},
        {"no S-record termination", "S00600004844521B\nS104000122D8\n", hffNoEndRecord},
        {"S5 count after the last data", "S104000122D8\nS5030001FB\n", 0},
        {"data after the S5 count", "S104000122D8\nS5030001FB\nS104000233C6\n", hffNoEndRecord},
    };
    for (const Ending &ending : endings) {
        SCOPED_TRACE(ending.what);
        const QString name = write("ending.txt", ending.text);
        Area small(8);
        ASSERT_TRUE(loadHexFile(name, small.buffer)) << HexFileErrorText(small.buffer, name).toStdString();
        EXPECT_EQ(small.buffer.flags, ending.flags);
    }
}

TEST_F(HexfileTest, LinesThatAreNoRecordsAreSkippedCountedAndFlagged)
{
    // Blank lines and a byte-order mark are no such lines.
    const QString name = write("notes.hex",
                               "\xEF\xBB\xBF:0100000011EE\n"
                               "\n"
                               "   \t\n"
                               "; made by hand\n"
                               "  :0100010022DC\n"
                               "s104000233C6\n"
                               ":00000001FF\n");
    Area area(4);
    ASSERT_TRUE(loadHexFile(name, area.buffer)) << HexFileErrorText(area.buffer, name).toStdString();
    EXPECT_EQ(area.bytes, (std::vector<quint8>{0x11, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(area.buffer.flags, hffSkippedLines);
    EXPECT_EQ(area.buffer.skippedLines, 3);
    EXPECT_EQ(area.buffer.firstSkippedLine, 4);

    // Text without a single record is no data file: refused at its first text line.
    const QString text = write("text.hex", "\n; empty\nmore\n");
    EXPECT_FALSE(loadHexFile(text, area.buffer));
    EXPECT_EQ(area.buffer.error, hfeBadRecord);
    EXPECT_EQ(area.buffer.errorLine, 2);

    const QString clean = write("clean.hex", "\xEF\xBB\xBF:0100000011EE\n\n:00000001FF\n");
    // The same area has just been through a flagged load and a failed one, so the zeros below show
    // that a load resets these fields instead of adding to them.
    ASSERT_TRUE(loadHexFile(clean, area.buffer));
    EXPECT_EQ(area.buffer.flags, 0);
    EXPECT_EQ(area.buffer.skippedLines, 0);
    EXPECT_EQ(area.buffer.firstSkippedLine, 0);
}

TEST_F(HexfileTest, RecordsOutsideTheAreaAreCutAndCounted)
{
    // Base 0x100 and an area of 0x10 bytes: a record below the base, one that
    // runs past the end, and two that overlap.
    const QString name = write("outside.hex",
                               ":0200F000AAAABA\n"
                               ":0401000001020304F1\n"
                               ":02010200EEEE1F\n"
                               ":08010C00111111111111111163\n"
                               ":00000001FF\n");
    Area area(0x10, 0x100);
    ASSERT_TRUE(loadHexFile(name, area.buffer));
    std::vector<quint8> expected(0x10, 0xFF);
    expected[0] = 0x01;
    expected[1] = 0x02;
    expected[2] = 0xEE;
    expected[3] = 0xEE;
    std::fill(expected.begin() + 0x0C, expected.end(), 0x11);
    EXPECT_EQ(area.bytes, expected);
    // Cutting is not a failure: the load succeeds, and the flag is the only sign that part of the
    // file did not fit.
    EXPECT_EQ(area.buffer.flags, hffBeyondBuffer);
    // Four bytes at 0x100, two written over them at 0x102, and the first four of the eight at
    // 0x10C. Overlapping bytes are counted both times, and of two records the later one wins.
    EXPECT_EQ(area.buffer.bytesLoaded, 4 + 2 + 4);
    EXPECT_EQ(area.buffer.lowOffset, 0);
    EXPECT_EQ(area.buffer.highOffset, 0x10);
    // The address limits describe the file and not the area: they take in the dropped record at
    // 0xF0 and the full length of the last one, 0x10C + 8 = 0x114.
    EXPECT_EQ(area.buffer.minAddress, 0xF0);
    EXPECT_EQ(area.buffer.maxAddress, 0x114);
}

TEST_F(HexfileTest, ExtendedBasesAddUpAndStartAfreshWithEachFile)
{
    // A segment base and a linear base together: 0x20000 + 0x1230 + 0x0004.
    const QString both = write("both.hex", ":020000040002F8\n:020000020123D8\n:0100040055A6\n");
    // The record lands at 0x20000 + 0x1230 + 4 = 0x21234, which is offset 0x34 from this base.
    Area area(0x40, 0x21200);
    ASSERT_TRUE(loadHexFile(both, area.buffer));
    EXPECT_EQ(area.bytes[0x34], 0x55);
    EXPECT_EQ(area.buffer.minAddress, 0x21234);

    const QString plain = write("plain.hex", ":0100040055A6\n");
    // The file before left both bases set; had they carried over, this record would fall far
    // outside the small area instead of at address 4.
    Area second(0x10);
    ASSERT_TRUE(loadHexFile(plain, second.buffer));
    EXPECT_EQ(second.bytes[4], 0x55);
    EXPECT_EQ(second.buffer.minAddress, 4);
}

TEST_F(HexfileTest, AddressesInTheUpperHalfOfTheAddressSpace)
{
    // Base 0x80000000 does not fit a signed field as a positive number; the
    // record above it still lands at its offset and one below it is dropped.
    const QString name = write("high.hex",
                               ":020000047FFF7C\n:01FFF0007799\n"
                               ":0200000480007A\n:010010006689\n");
    Area area(0x20, 0x80000000);
    ASSERT_TRUE(loadHexFile(name, area.buffer));
    EXPECT_EQ(area.bytes[0x10], 0x66);
    EXPECT_EQ(area.buffer.bytesLoaded, 1);
    // Addresses have to be compared without sign. 0x80000011 is negative in a signed field and
    // would otherwise pass for the smallest, although the dropped byte at 0x7FFFFFF0 lies below
    // it.
    EXPECT_EQ(area.buffer.minAddress, 0x7FFFFFF0);
    EXPECT_EQ(area.buffer.maxAddress, qint32(0x80000011u));
}

// ---------------------------------------------------------------------------
// File kinds

TEST_F(HexfileTest, FileKindComesFromTheFirstBytes)
{
    struct Kind {
        const char *name;
        const char *text;
        int kind;
    };
    // A record extension decides in either letter case, even for contents that are no records, and
    // .bin decides for binary even over a valid Intel line. The .dat names leave the choice to the
    // contents; an S-record header with a small s and a colon without digits are binary there.
    const std::vector<Kind> kinds = {
        {"a.hex", ":10000000", hfkIntelHex},
        {"b.hex", ":00000001FF\r\n", hfkIntelHex},
        {"c.s19", "S00600004844521B", hfkSRecord},
        {"d.hex", ":1", hfkIntelHex},
        {"e.dat", ":FFFFFFFF00", hfkBinary},
        {"f.dat", ":0\r\n:0000", hfkBinary},
        {"g.dat", "s00600004844521B", hfkBinary},
        {"h.dat", "Some text", hfkBinary},
        {"i.dat", ":", hfkBinary},
        // Named as records: the reader, not the binary loader, judges them.
        {"e.HeX", ":FFFFFFFF00", hfkIntelHex},
        {"h.hex", "Some text", hfkIntelHex},
        {"g.srec", "s00600004844521B", hfkSRecord},
        {"t.S19", "\x01\x02", hfkSRecord},
        {"j.Bin", ":00000001FF", hfkBinary},
        {"k.dat", "\x7F" "ELF", hfkBinary},
        {"l.hex", "\xEF\xBB\xBF:10000000", hfkIntelHex},
        {"m.hex", "\r\n:10000000", hfkIntelHex},
        {"n.srec", "; made by hand\nS00600004844521B", hfkSRecord},
        {"r.hex", "Source: made by hand\r\n:10000000", hfkIntelHex},
        {"o.hex", "\n \t\n# \xC3\xA9t\xC3\xA9\r\n:00000001FF", hfkIntelHex},
        {"p.dat", "\x01\x02\n:10000000", hfkBinary},
        {"q.dat", "text\n\x00\n:10000000", hfkBinary},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(GetHexFileType(write(kind.name, kind.text)), kind.kind);
    }
    // A file that cannot be opened is reported as binary, not as an error; the load that follows
    // has to notice it.
    EXPECT_EQ(GetHexFileType(path("missing.hex")), hfkBinary);
}

// ---------------------------------------------------------------------------
// Binary files

TEST_F(HexfileTest, BinaryFileFillsTheAreaAndSitsAtItsOffset)
{
    const QString name = write("image.bin", QByteArray("\x01\x02\x03", 3));
    Area area(8);
    // The bytes start as zero instead of the usual 0xFF, so the 0xFF expected around the data can
    // only come from the loader.
    area.bytes.assign(8, 0x00);
    area.buffer.fileOffset = 2;
    ASSERT_TRUE(LoadBinaryFile(name, area.buffer));
    EXPECT_EQ(area.bytes, (std::vector<quint8>{0xFF, 0xFF, 0x01, 0x02, 0x03, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(area.buffer.bytesLoaded, 3);
    // The offsets cover just the file's three bytes, from 2 up to 5, while the address range below
    // still begins at the area's base.
    EXPECT_EQ(area.buffer.lowOffset, 2);
    EXPECT_EQ(area.buffer.highOffset, 5);
    EXPECT_EQ(area.buffer.minAddress, 0);
    EXPECT_EQ(area.buffer.maxAddress, 5);
    EXPECT_EQ(area.buffer.flags, 0);
}

TEST_F(HexfileTest, BinaryFileLargerThanTheAreaIsCut)
{
    const QString name = write("large.bin", QByteArray("\x01\x02\x03\x04\x05\x06", 6));
    Area area(4);
    area.buffer.fileOffset = 1;
    // Only three of the six bytes fit behind offset 1. As with records outside the area, this
    // succeeds and is told only by the flag.
    ASSERT_TRUE(LoadBinaryFile(name, area.buffer));
    EXPECT_EQ(area.bytes, (std::vector<quint8>{0xFF, 0x01, 0x02, 0x03}));
    EXPECT_EQ(area.buffer.flags, hffBeyondBuffer);
    EXPECT_EQ(area.buffer.bytesLoaded, 3);
    EXPECT_EQ(area.buffer.highOffset, 4);
}

TEST_F(HexfileTest, BinaryFileFailuresLeaveTheAreaAlone)
{
    struct Failure {
        const char *what;
        QString name;
        qint32 fileOffset;
        int error;
    };
    // An offset equal to the area size leaves no room for even one byte, so it fails in the same
    // way as a negative offset or an empty file.
    const std::vector<Failure> failures = {
        {"missing file", path("missing.bin"), 0, hfeOpen},
        {"empty file", write("empty.bin", {}), 0, hfeRead},
        {"offset at the area's end", write("one.bin", "x"), 4, hfeRead},
        {"negative offset", write("one.bin", "x"), -1, hfeRead},
    };
    for (const Failure &failure : failures) {
        SCOPED_TRACE(failure.what);
        Area area(4);
        // A filler other than 0xFF shows that a failed load does not even clear the area first.
        area.bytes.assign(4, 0x5A);
        area.buffer.fileOffset = failure.fileOffset;
        EXPECT_FALSE(LoadBinaryFile(failure.name, area.buffer));
        EXPECT_EQ(area.buffer.error, failure.error);
        EXPECT_EQ(area.bytes, std::vector<quint8>(4, 0x5A));
    }
}

// ---------------------------------------------------------------------------
// Writing Intel HEX

TEST_F(HexfileTest, WrittenRecordsHaveTheExactForm)
{
    struct Written {
        quint32 start;
        int length;
        const char *text;
    };
    const std::vector<quint8> data = patternBytes(20);
    // Data comes 16 bytes to a record. Below 1 MB a start such as 0x12345 is split into segment
    // 0x1234 and offset 5; from 1 MB on a linear record carries the upper 16 bits, 0x0020 for
    // 0x200000. Two bytes at 0xFFFFE end exactly at 1 MB, and the linear record for 0x100000 is
    // written although no data follows it. An empty range still gets its base and end records.
    const std::vector<Written> cases = {
        {0x0100, 20,
         ":1001000071471D94EC8993C744BCD8CFCB3CC5A69E\r\n"
         ":040110006819A8E6DC\r\n"
         ":00000001FF\r\n"},
        {0x12345, 3, ":020000021234B6\r\n:0300050071471D23\r\n:00000001FF\r\n"},
        {0x200000, 2, ":020000040020DA\r\n:02000000714746\r\n:00000001FF\r\n"},
        {0, 0, ":00000001FF\r\n"},
        {0x10001, 0, ":020000021000EC\r\n:00000001FF\r\n"},
        {0x300000, 0, ":020000040030CA\r\n:00000001FF\r\n"},
        {0xFFFFE, 2, ":02000002FFFFFE\r\n:02000E00714738\r\n:020000040010EA\r\n:00000001FF\r\n"},
    };
    for (const Written &written : cases) {
        SCOPED_TRACE(written.start);
        const QString name = path("out.hex");
        ASSERT_TRUE(SaveHexFile(name, data.data(), written.length, written.start));
        EXPECT_EQ(vextest::readAll(name), QByteArray(written.text));
    }
}

TEST_F(HexfileTest, LinearFilesCarryOnlyLinearRecords)
{
    // 64 KB either side of the 1 MB boundary from an unaligned start: a
    // linear record at every 64 KB, none for segments.
    const std::vector<quint8> data = patternBytes(0x20000);
    const QString name = path("linear.hex");
    ASSERT_TRUE(SaveHexFile(name, data.data(), qint32(data.size()), 0xF0008));
    QStringList extended;
    for (const QByteArray &line : vextest::readAll(name).split('\n'))
        if (line.mid(7, 2) != "00")
            extended << QString::fromLatin1(line.trimmed());
    EXPECT_EQ(extended, (QStringList{":02000004000FEB", ":020000040010EA", ":020000040011E9", ":00000001FF", ""}));
}

// A range handed to SaveHexFile as start and length; start plus length may reach the end of the
// 32-bit address space but not pass it.
struct Range {
    quint32 start;
    qint32 length;
};

// One list serves the reload test and both tool tests, so a range added here is checked in all
// three ways.
const std::vector<Range> &writtenRanges()
{
    static const std::vector<Range> ranges = {
        {0x0100, 1000},         // plain
        {0xFFF8, 8},            // plain, up to 64 KB
        {0x1FFF0, 0x40},        // segments, across 64 KB
        {0x12345, 0x3000},      // segments, odd start
        {0xF0000, 0x10000},     // segments, up to 1 MB
        {0, 0x120000},          // linear from 0, across 1 MB
        {0x1234567, 0x30000},   // linear, odd start, across 64 KB
        {0xFFFF0, 0x40},        // linear, across 1 MB from below it
        {0xFFFFFF00, 0x100},    // linear, up to the end of the address space
    };
    return ranges;
}

TEST_F(HexfileTest, WrittenFilesLoadBackByteForByte)
{
    for (const Range &range : writtenRanges()) {
        SCOPED_TRACE(range.start);
        const std::vector<quint8> data = patternBytes(range.length);
        const QString name = path("round.hex");
        ASSERT_TRUE(SaveHexFile(name, data.data(), range.length, range.start));
        EXPECT_EQ(GetHexFileType(name), hfkIntelHex);
        Area area(range.length, range.start);
        ASSERT_TRUE(loadHexFile(name, area.buffer)) << HexFileErrorText(area.buffer, name).toStdString();
        EXPECT_EQ(area.bytes, data);
        EXPECT_EQ(area.buffer.bytesLoaded, range.length);
        EXPECT_EQ(area.buffer.minAddress, qint32(range.start));
        // The sum is made without sign so that it can wrap: for the last range 0xFFFFFF00 + 0x100
        // gives 0, and that is the highest address expected.
        EXPECT_EQ(area.buffer.maxAddress, qint32(range.start + quint32(range.length)));
    }
}

// Runs a tool; its binary output, or an empty array with the failure reported.
QByteArray toolOutput(const QString &program, const QStringList &arguments, const QString &output)
{
    QProcess process;
    process.start(program, arguments);
    // The order matters, as exit status and exit code mean something only once the process has
    // finished. The failure is recorded without ending the test, and the empty result then fails
    // the caller's comparison too.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << process.readAllStandardError().toStdString();
        return {};
    }
    return vextest::readAll(output);
}

TEST_F(HexfileTest, WrittenFilesReadBackThroughObjcopy)
{
    const QString objcopy = QStandardPaths::findExecutable("objcopy");
    if (objcopy.isEmpty())
        GTEST_SKIP() << "objcopy is not installed";
    for (const Range &range : writtenRanges()) {
        SCOPED_TRACE(range.start);
        const std::vector<quint8> data = patternBytes(range.length);
        ASSERT_TRUE(SaveHexFile(path("tool.hex"), data.data(), range.length, range.start));
        // Binary output from objcopy begins at the lowest address in the file, so the image can be
        // compared with the data without regard to the start.
        const QByteArray image = toolOutput(objcopy, {"-I", "ihex", "-O", "binary", path("tool.hex"), path("tool.bin")},
                                            path("tool.bin"));
        EXPECT_TRUE(toVector(image) == data);
    }
}

TEST_F(HexfileTest, WrittenFilesReadBackThroughSrecCat)
{
    const QString srecCat = QStandardPaths::findExecutable("srec_cat");
    if (srecCat.isEmpty())
        GTEST_SKIP() << "srec_cat is not installed";
    for (const Range &range : writtenRanges()) {
        SCOPED_TRACE(range.start);
        const std::vector<quint8> data = patternBytes(range.length);
        ASSERT_TRUE(SaveHexFile(path("tool.hex"), data.data(), range.length, range.start));
        // Binary output from srec_cat begins at address 0, so the records are first moved down by
        // the start of the range. Otherwise a range near the end of the address space would give a
        // file of almost 4 GB.
        const QString offset = QStringLiteral("-0x%1").arg(range.start, 0, 16);
        const QByteArray image = toolOutput(
            srecCat, {path("tool.hex"), "-intel", "-offset", offset, "-o", path("tool.bin"), "-binary"},
            path("tool.bin"));
        EXPECT_TRUE(toVector(image) == data);
    }
}

TEST_F(HexfileTest, FailedWriteKeepsTheOldFile)
{
    const std::vector<quint8> data = patternBytes(0x10000);
    const QString name = write("kept.hex", "old contents");

    // The file system refuses to let the file grow past 4 KB.
    bool saved4k = true;
    {
        const vextest::FileSizeLimit limit(4096);
        saved4k = SaveHexFile(name, data.data(), qint32(data.size()), 0);
    }

    EXPECT_FALSE(saved4k);
    // The old contents must survive whole, and the folder listing shows that no partly written
    // file is left beside them.
    EXPECT_EQ(vextest::readAll(name), "old contents");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.hex"});

    EXPECT_FALSE(SaveHexFile(path("kept.hex/inside.hex"), data.data(), 16, 0));
    EXPECT_FALSE(SaveHexFile(path("negative.hex"), data.data(), -1, 0));
    // The range would run past the end of the 32-bit address space, 0xFFFFFF01 + 0x200. Like the
    // negative length it is refused before a file appears, which the listing after it confirms.
    EXPECT_FALSE(SaveHexFile(path("wraps.hex"), data.data(), 0x200, 0xFFFFFF01));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.hex"});
}

// ---------------------------------------------------------------------------
// Used range

TEST(HexfileUsedRange, BoundsArePageAligned)
{
    struct Used {
        const char *what;
        std::vector<int> usedOffsets;
        qint32 highOffset;
        int pageSize;
        qint32 startBefore;
        qint32 endBefore;
        qint32 start;
        qint32 end;
    };
    // The start is rounded down to its page and the end up to the last byte of its page: with
    // pages of 264 bytes, offset 300 gives 264, and 600 lies in the page from 528 to 791. With
    // nothing used, the earlier field values are kept but still aligned, 0x1234 becoming 0x1200
    // and 0x12FF. A used last byte moves only the end, because the upward search stops before it.
    const std::vector<Used> cases = {
        {"power-of-two page", {0x110, 0x2F0}, 0x400, 0x100, 0, 0, 0x100, 0x2FF},
        {"264-byte page", {300, 600}, 0x400, 264, 0, 0, 264, 791},
        {"only offset 0 used", {0}, 0x400, 0x100, 0, 0, 0, 0xFF},
        {"nothing used keeps the fields", {}, 0x400, 0x100, 0x1234, 0x1234, 0x1200, 0x12FF},
        {"last byte is not searched upwards", {0x3FF}, 0x400, 0x100, 0, 0, 0, 0x3FF},
        {"bytes at highOffset are not looked at", {0x200}, 0x200, 0x100, 0, 0, 0, 0xFF},
    };
    for (const Used &used : cases) {
        SCOPED_TRACE(used.what);
        Area area(0x400);
        // The area begins as 0xFF, which counts as unused, so a zero marks a used byte.
        for (int offset : used.usedOffsets)
            area.bytes[size_t(offset)] = 0x00;
        area.buffer.highOffset = used.highOffset;
        // Both fields are set before the call because they are input as well: they stand wherever
        // the search finds nothing.
        area.buffer.startAddress = used.startBefore;
        area.buffer.endAddress = used.endBefore;
        UpdateEndAddress(area.buffer, used.pageSize);
        EXPECT_EQ(area.buffer.startAddress, used.start);
        EXPECT_EQ(area.buffer.endAddress, used.end);
    }
}

} // namespace

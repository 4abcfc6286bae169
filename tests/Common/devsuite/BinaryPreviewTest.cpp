// The data file preview's state: the part of the buffer shown, the checksum
// messages of each target family on files stamped by an independent tool,
// the transmit power bytes, and a binary file moved within the area.
#include "Common/devsuite/BinaryPreview.h"

#include "support/ExternalTools.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A buffer of size bytes of 0xFF standing for a loaded file.
struct TBuffer
{
    explicit TBuffer(int size) : bytes(size, 0xFF)
    {
        buffer.bufferSize = size;
        buffer.data = bytes.data();
    }
    std::vector<quint8> bytes;
    HexFileBuffer buffer;
};

// CRC-32/MPEG-2 written by python3 in the last four bytes, most significant
// byte first (read back as the little-endian word of those bytes).
QByteArray stampedByPython(const QByteArray &image)
{
    const QString program = QStringLiteral(
        "import sys\n"
        "d = bytearray(open(sys.argv[1], 'rb').read())\n"
        "c = 0xFFFFFFFF\n"
        "for b in d[:-4]:\n"
        "    c ^= b << 24\n"
        "    for _ in range(8):\n"
        "        c = ((c << 1) ^ 0x04C11DB7) & 0xFFFFFFFF if c & 0x80000000 else (c << 1) & 0xFFFFFFFF\n"
        "d[-4:] = c.to_bytes(4, 'big')\n"
        "sys.stdout.buffer.write(bytes(d))\n");
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("image.bin")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(image);
    file.close();
    const auto out = vextest::python(program, {file.fileName()});
    EXPECT_TRUE(out) << "python3 failed";
    return out.value_or(QByteArray());
}

} // namespace

TEST(BinaryPreviewTest, TheViewOptionsChooseThePartShown)
{
    TBuffer b(0x1000);
    b.buffer.highOffset = 0x800;
    b.buffer.startAddress = 0x100;
    b.buffer.endAddress = 0x6FF;
    b.buffer.baseAddress = 0x10000;
    TBinaryPreview state(QString(), b.buffer, hfkIntelHex, TBinaryPreview::ckByteSum);
    struct Case { bool entire, leading, trailing; qint64 start, length; };
    for (const Case c : {Case{false, false, false, 0, 0x800}, Case{false, true, false, 0x100, 0x700},
                         Case{false, false, true, 0, 0x700}, Case{false, true, true, 0x100, 0x600},
                         Case{true, true, true, 0, 0x1000}}) {
        state.ViewEntire = c.entire;
        state.DiscardLeading = c.leading;
        state.DiscardTrailing = c.trailing;
        EXPECT_EQ(state.ViewStart(), c.start);
        EXPECT_EQ(state.ViewLength(), c.length);
        EXPECT_EQ(state.DisplayOffset(), 0x10000 + c.start);
    }
    state.SetViewEntire(true);
    EXPECT_FALSE(state.DiscardLeading || state.DiscardTrailing);
    state.SetDiscardTrailing(true);
    EXPECT_FALSE(state.ViewEntire);

    // Used offsets that lie outside the buffer keep the view inside it.
    b.buffer.startAddress = 0x5000;
    b.buffer.endAddress = -1;
    state.ViewEntire = false;
    state.DiscardLeading = state.DiscardTrailing = true;
    EXPECT_EQ(state.ViewStart(), 0x1000);
    EXPECT_EQ(state.ViewLength(), 0);
    EXPECT_TRUE(state.ViewBytes().isEmpty());
}

TEST(BinaryPreviewTest, TheVectorChecksumIsCorrectedOnlyWhenAsked)
{
    TBuffer b(0x100);
    for (int i = 0; i < 32; ++i)
        b.bytes[i] = quint8(i + 1);
    TBinaryPreview state(QString(), b.buffer, hfkBinary, TBinaryPreview::ckNxpLpc);
    const TBinaryPreview::TChecksum bad = state.Checksum();
    EXPECT_FALSE(bad.Good);
    EXPECT_TRUE(bad.Message.startsWith(QStringLiteral("INVALID NXP LPC Checksum: Input file CRC = 0x18171615, "
                                                      "Calculated CRC = 0x")));
    EXPECT_TRUE(bad.Message.endsWith(QStringLiteral("will not execute when programmed into a target LPCxxxx.")));
    EXPECT_EQ(b.bytes[20], 0x15); // untouched until OK
    state.ApplyCorrection();
    quint32 sum = 0;
    for (int w = 0; w < 8; ++w)
        sum += quint32(b.bytes[4 * w]) | quint32(b.bytes[4 * w + 1]) << 8 | quint32(b.bytes[4 * w + 2]) << 16
               | quint32(b.bytes[4 * w + 3]) << 24;
    EXPECT_EQ(sum, 0u);
    EXPECT_TRUE(state.Checksum().Good);
    EXPECT_TRUE(state.Checksum().Message.startsWith(QStringLiteral("NXP LPC Checksum: Input file CRC = ")));
}

TEST(BinaryPreviewTest, ABufferTooShortForItsChecksumChecksNothing)
{
    for (const int kind : {TBinaryPreview::ckNxpLpc, TBinaryPreview::ckSigmaNvr}) {
        TBuffer b(16);
        TBinaryPreview state(QString(), b.buffer, hfkBinary, kind);
        const TBinaryPreview::TChecksum sum = state.Checksum();
        EXPECT_EQ(sum.Message, TBinaryPreview::kTooSmall) << kind;
        EXPECT_FALSE(sum.Good);
        state.ApplyCorrection();
        EXPECT_EQ(b.bytes, std::vector<quint8>(16, 0xFF));
    }
}

TEST(BinaryPreviewTest, ASigmaImageStampedByAnotherToolChecksGoodWithItsPowerBytes)
{
    QByteArray image(0x8000, char(0x5A));
    const char power[6] = {1, 20, 63, 5, 6, 7};
    std::memcpy(image.data() + TBinaryPreview::PowerOffset, power, 6);
    const QByteArray stamped = stampedByPython(image);
    ASSERT_EQ(stamped.size(), image.size());

    TBuffer b(stamped.size());
    std::memcpy(b.bytes.data(), stamped.constData(), size_t(stamped.size()));
    TBinaryPreview state(QString(), b.buffer, hfkBinary, TBinaryPreview::ckSigmaFlash);
    TBinaryPreview::TChecksum sum = state.Checksum();
    EXPECT_TRUE(sum.Good) << sum.Message.toStdString();
    EXPECT_TRUE(sum.Message.startsWith(QStringLiteral("Sigma 500 Checksum: Input file CRC = 0x")));
    EXPECT_EQ(sum.PowerCaption, TBinaryPreview::kPowerCaption);
    ASSERT_TRUE(sum.Power);
    EXPECT_EQ((*sum.Power)[2], 63);
    EXPECT_TRUE(sum.PowerValid);

    b.bytes[TBinaryPreview::PowerOffset + 1] = 64;
    sum = state.Checksum();
    EXPECT_FALSE(sum.PowerValid);
    EXPECT_FALSE(sum.Good);
    EXPECT_TRUE(sum.Message.startsWith(QStringLiteral("Warning! Invalid FLASH CRC32 Checksum\nInput file CRC32 "
                                                      "checksum = 0x")));

    TBuffer small(0x1000);
    const TBinaryPreview::TChecksum out = TBinaryPreview(QString(), small.buffer, hfkBinary,
                                                         TBinaryPreview::ckSigmaFlash).Checksum();
    EXPECT_EQ(out.PowerCaption, TBinaryPreview::kPowerOutOfRange);
    EXPECT_FALSE(out.Power);
}

TEST(BinaryPreviewTest, AMovedBinaryFileIsTheFileShiftedInTheArea)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("data.bin"));
    QByteArray content(0x300, char(0x11));
    content[0] = char(0xFF);
    content[0x2FE] = char(0x22);
    content[0x2FF] = char(0xFF);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    TBuffer b(0x1000);
    TBinaryPreview state(name, b.buffer, hfkBinary, TBinaryPreview::ckByteSum);
    ASSERT_TRUE(state.Relocate(0x400));
    QByteArray expected(0x1000, char(0xFF));
    expected.replace(0x400, content.size(), content);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(b.bytes.data()), 0x1000), expected);
    EXPECT_EQ(b.buffer.fileOffset, 0x400);
    EXPECT_EQ(b.buffer.startAddress, 0x401); // exact bytes, not pages
    EXPECT_EQ(b.buffer.endAddress, 0x6FE);
    EXPECT_EQ(state.StatusTexts().value(2), QStringLiteral("Bytes Loaded = 768 (0x300)"));

    // A file that no longer exists reports its error and leaves the buffer's state shown.
    QFile::remove(name);
    EXPECT_FALSE(state.Relocate(0));
    EXPECT_EQ(b.buffer.error, hfeOpen);
}

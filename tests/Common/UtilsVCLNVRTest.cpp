// Readable lines of Z-Wave NVR blocks.
#include "Common/UtilsVCL.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

QByteArray erasedBlock()
{
    return QByteArray(256, char(0xFF));
}

void put(QByteArray &block, int offset, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        block[offset++] = char(b);
}

// A revision 1 block with every field set; its CRC-16/SPI-FUJITSU over bytes
// 16 to 125 is 0x5C01 (worked out apart from the suite's own CRC code).
QByteArray revisionOneBlock()
{
    QByteArray block = erasedBlock();
    put(block, 0, {0xFE, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0x00});
    put(block, 8, {0xFC});
    put(block, 16, {0x01, 0x9C, 0x01, 0x24, 0x0D, 0x40, 0xC8, 0x02, 0x02, 0x00, 0x80, 0x01, 0x00});
    for (int i = 0; i < 16; ++i)
        block[29 + i] = char(0x10 + i);
    put(block, 45, {0x10, 0xC4, 0x84, 0xD7, 0x3A, 0xFF});
    put(block, 126, {0x5C, 0x01, 0x05});
    return block;
}

QStringList decoded(const QByteArray &block, bool rawDump = false)
{
    QStringList lines = {"left over"};
    DecodeNVRBytes(block, lines, rawDump);
    return lines;
}

// The value of the line that starts with name and "=", or "(none)".
QString valueOf(const QStringList &lines, const QString &name)
{
    for (const QString &line : lines) {
        if (line.startsWith(name + '='))
            return line.mid(name.size() + 1);
    }
    return "(none)";
}

} // namespace

TEST(DecodeNVRBytes, AnErasedBlock)
{
    const QStringList expected = {
        "LOCK BITS=",
        "Protected sectors=None",
        "Auto Programming=Disabled",
        "Read Back Protection=Disabled",
        "",
        "PRODUCT INFO=",
        "NVR layout rev=Unknown",
        "NVR layout revision is not supported by this version of za5",
        "CRC16 Checksum=0xFFFF *mismatch* (Calculated: 0xC13D)",
        "Hardware Version=0xFF",
    };
    EXPECT_EQ(decoded(erasedBlock()), expected);
}

TEST(DecodeNVRBytes, EveryFieldOfLayoutRevisionOne)
{
    const QStringList expected = {
        "LOCK BITS=",
        "Protected sectors= 0 23 56 57 58 59 60 61 62 63 ",
        "Auto Programming=Enabled",
        "Read Back Protection=Enabled",
        "",
        "PRODUCT INFO=",
        "NVR layout rev=0.1",
        "X-Tal Cal=-100 kHz",
        "Pins swap=ZM5202 mode",
        "Ext NVM CS pin=P2.4",
        "SAW Center Frequency=  868552 kHz",
        "SAW Bandwidth=       2 MHz",
        "Ext NVM Type=Serial Flash, M25PE10 or compatible",
        "Ext NVM Size=     128 kB / 1 Mb",
        "Ext NVM Page Size=     256 B\n",
        "UUID=10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F ",
        "USB Vendor ID=10C4h - Vendor Specific ID\n",
        "USB Product ID=84D7h - Vendor Specific ID",
        "Tx Sep Cal @ 868.4MHz=0x3A",
        "Tx Sep Cal @ 924.4MHz=Not calibrated",
        "CRC16 Checksum=0x5C01 OK (PASS)",
        "Hardware Version=0x05",
    };
    EXPECT_EQ(decoded(revisionOneBlock()), expected);
}

TEST(DecodeNVRBytes, FieldValuesWithTextsOfTheirOwn)
{
    struct Case {
        int offset;
        std::initializer_list<int> bytes;
        QString name;
        QString value;
    };
    const Case cases[] = {
        {17, {0x64}, "X-Tal Cal", "100 kHz"},
        {17, {0x00}, "X-Tal Cal", "0 kHz"},
        {17, {0xFF}, "X-Tal Cal", "-1 kHz"},
        {17, {0x80}, "X-Tal Cal", "*Unsuccessful*"},
        {17, {0x65}, "X-Tal Cal", "*Illegal value: 65h*"},
        {17, {0x9B}, "X-Tal Cal", "*Illegal value: 9Bh*"},
        {18, {0x02}, "Pins swap", "SPI0 MISO and SCK moved to resp. P2.0 and P2.1"},
        {18, {0x00}, "Pins swap", "Unknown"},
        {19, {0xFF}, "Ext NVM CS pin", "Unknown"},
        {20, {0x00, 0x00, 0x00}, "SAW Center Frequency", "Direct RF - All freqs possible"},
        {20, {0xFF, 0xFF, 0xFE}, "SAW Center Frequency", "SAW not mounted - No RF"},
        {20, {0xFF, 0xFF, 0xFF}, "SAW Center Frequency", "Unknown"},
        {23, {0xFF}, "SAW Bandwidth", "Unknown"},
        {24, {0x00}, "Ext NVM Type", "Not mounted"},
        {24, {0x01}, "Ext NVM Type", "Eeprom, AT25128B or compatible"},
        {24, {0x03}, "Ext NVM Type", "Eeprom, S25CM01A or compatible"},
        {24, {0x04}, "Ext NVM Type", "Not defined"},
        {24, {0xFF}, "Ext NVM Type", "Unknown"},
        {25, {0xFF, 0xFF}, "Ext NVM Size", "Unknown"},
        {25, {0xFF, 0xFE}, "Ext NVM Size", "   65534 kB / 511 Mb"},
        {27, {0xFF, 0xFF}, "Ext NVM Page Size", "Unknown"},
        {45, {0xFF, 0xFF}, "USB Vendor ID", "0658h - Sigma Designs ID"},
        {45, {0x00, 0xFF}, "USB Vendor ID", "00FFh - Vendor Specific ID\n"},
        {47, {0xFF, 0xFF}, "USB Product ID", "0200h - Sigma Designs ID (UZB)"},
    };
    for (const Case &c : cases) {
        QByteArray block = revisionOneBlock();
        put(block, c.offset, c.bytes);
        EXPECT_EQ(valueOf(decoded(block), c.name), c.value) << c.name.toStdString() << " at " << c.offset;
    }
}

TEST(DecodeNVRBytes, ABandwidthOnlyBesideAFrequency)
{
    for (std::initializer_list<int> frequency : {std::initializer_list<int>{0, 0, 0}, {0xFF, 0xFF, 0xFE},
                                                 {0xFF, 0xFF, 0xFF}}) {
        QByteArray block = revisionOneBlock();
        put(block, 20, frequency);
        EXPECT_EQ(valueOf(decoded(block), "SAW Bandwidth"), "(none)");
    }
}

TEST(DecodeNVRBytes, LockBitsAndFlags)
{
    QByteArray block = erasedBlock();
    put(block, 0, {0xFE});
    put(block, 8, {0xFB}); // bit 2 clear: 0xFB & 6 is 2, not 4
    QStringList lines = decoded(block);
    EXPECT_EQ(valueOf(lines, "Protected sectors"), " 0 ");
    EXPECT_EQ(valueOf(lines, "Auto Programming"), "Disabled");
    EXPECT_EQ(valueOf(lines, "Read Back Protection"), "Disabled");
    put(block, 8, {0xFD});
    lines = decoded(block);
    EXPECT_EQ(valueOf(lines, "Auto Programming"), "Enabled");
    EXPECT_EQ(valueOf(lines, "NVR layout rev"), "Unknown");
    put(block, 16, {0x21});
    EXPECT_EQ(valueOf(decoded(block), "NVR layout rev"), "2.1");
}

TEST(DecodeNVRBytes, AWrongLowByteOfTheStoredCrcIsAMismatch)
{
    QByteArray block = revisionOneBlock();
    put(block, 127, {0x02});
    EXPECT_EQ(valueOf(decoded(block), "CRC16 Checksum"), "0x5C02 *mismatch* (Calculated: 0x5C01)");
    put(block, 126, {0x5C, 0x01});
    put(block, 125, {0x00}); // a covered byte changed
    EXPECT_TRUE(valueOf(decoded(block), "CRC16 Checksum").contains("*mismatch*"));
    put(block, 125, {0xFF});
    put(block, 128, {0x00}); // the hardware version lies beyond the CRC
    EXPECT_EQ(valueOf(decoded(block), "CRC16 Checksum"), "0x5C01 OK (PASS)");
}

TEST(DecodeNVRBytes, RawDumpComesFirst)
{
    QByteArray block = erasedBlock();
    block[0] = 0x00;
    block[255] = 0x5A;
    const QStringList lines = decoded(block, true);
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0].size(), 9 + 4 * 256);
    EXPECT_TRUE(lines[0].startsWith("Raw Data=[00][FF][FF]"));
    EXPECT_TRUE(lines[0].endsWith("[FF][5A]"));
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "LOCK BITS=");
    EXPECT_EQ(decoded(block, false).first(), "LOCK BITS=");
}

TEST(DecodeNVRBytes, ShortBlocksAreRefused)
{
    QStringList lines = {"kept"};
    EXPECT_THROW(DecodeNVRBytes(QByteArray(128, char(0xFF)), lines, false), platform::EConvertError);
    EXPECT_THROW(DecodeNVRBytes(QByteArray(255, char(0xFF)), lines, true), platform::EConvertError);
    EXPECT_EQ(lines, QStringList{"kept"});
    EXPECT_NO_THROW(DecodeNVRBytes(QByteArray(129, char(0xFF)), lines, false));
}

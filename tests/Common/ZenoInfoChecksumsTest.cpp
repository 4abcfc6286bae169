#include "Common/ZenoInfo.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <QtEndian>

#include <vector>

namespace {

const QByteArray checkInput = "123456789";

const quint8 *bytes(const QByteArray &data)
{
    return reinterpret_cast<const quint8 *>(data.constData());
}

// Bit-at-a-time references, to hold the table-driven code against.
quint16 bitwiseCrc16(quint16 crc, const QByteArray &data)
{
    for (char c : data) {
        crc ^= quint16(quint8(c) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

quint32 bitwiseCrc32Mpeg2(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFF;
    for (char c : data) {
        crc ^= quint32(quint8(c)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// An image whose last four bytes hold CRC-32/MPEG-2 of the rest, most significant first.
QByteArray sigmaImage(const QByteArray &body)
{
    QByteArray image = body;
    image.resize(body.size() + 4);
    qToBigEndian(bitwiseCrc32Mpeg2(body), image.data() + body.size());
    return image;
}

QByteArray randomBytes(int size)
{
    QByteArray data(size, '\0');
    for (char &c : data)
        c = char(QRandomGenerator::global()->bounded(256));
    return data;
}

TEST(ZenoInfoChecksums, PublishedCheckValues)
{
    EXPECT_EQ(ZW_CheckCrc16(0x1D0F, bytes(checkInput), 9), 0xE5CC); // CRC-16/SPI-FUJITSU
    EXPECT_EQ(chksum_crc32(bytes(checkInput), 9), 0x340BC6D9u);      // CRC-32/JAMCRC
    quint32 stored = 0;
    quint32 computed = 0;
    CalculateSigma500_Checksum(bytes(checkInput + "????"), 13, stored, computed);
    EXPECT_EQ(qbswap(computed), 0x0376E6E7u); // CRC-32/MPEG-2, laid out as stored

    EXPECT_EQ(ZW_CheckCrc16(0x1234, nullptr, 0), 0x1234);
    EXPECT_EQ(chksum_crc32(nullptr, 0), 0xFFFFFFFFu);
}

TEST(ZenoInfoChecksums, TablesAgreeWithTheBitwiseForms)
{
    for (int size : {1, 2, 31, 256, 1000}) {
        const QByteArray data = randomBytes(size);
        EXPECT_EQ(ZW_CheckCrc16(0x1D0F, bytes(data), size), bitwiseCrc16(0x1D0F, data)) << size;
        EXPECT_EQ(ZW_CheckCrc16(0, bytes(data), size), bitwiseCrc16(0, data)) << size;
        const QByteArray image = sigmaImage(data);
        quint32 stored = 0;
        quint32 computed = 0;
        EXPECT_EQ(CalculateSigma500_Checksum(bytes(image), int(image.size()), stored, computed), size % 4 == 0)
            << size;
        EXPECT_EQ(qbswap(computed), bitwiseCrc32Mpeg2(data)) << size;
    }
}

TEST(ZenoInfoChecksums, NvrBlockCoversBytes16To125)
{
    QByteArray block = randomBytes(130);
    const quint16 crc = bitwiseCrc16(0x1D0F, block.mid(16, 110));
    block[126] = char(crc >> 8);
    block[127] = char(crc & 0xFF);
    quint16 stored = 0;
    quint16 computed = 0;
    EXPECT_TRUE(CalculateNVRChecksum(bytes(block), stored, computed));
    EXPECT_EQ(stored, crc);
    EXPECT_EQ(computed, crc);

    for (int outside : {0, 15, 128, 129}) {
        QByteArray changed = block;
        changed[outside] = char(changed[outside] ^ 0x55);
        EXPECT_TRUE(CalculateNVRChecksum(bytes(changed), stored, computed)) << outside;
    }
    for (int inside : {16, 125, 126}) {
        QByteArray changed = block;
        changed[inside] = char(changed[inside] ^ 0x55);
        EXPECT_FALSE(CalculateNVRChecksum(bytes(changed), stored, computed)) << inside;
    }
}

TEST(ZenoInfoChecksums, LpcVectorTableIsRepairedInPlace)
{
    QByteArray table(32, '\0');
    for (int word = 0; word < 8; ++word)
        qToLittleEndian(quint32(0x10000000u + 0x1111u * word), table.data() + 4 * word);
    auto *vectors = reinterpret_cast<quint8 *>(table.data());

    quint32 stored = 0;
    quint32 computed = 0;
    EXPECT_FALSE(CalculateNXP_LPC_Checksum(vectors, stored, computed));
    EXPECT_EQ(stored, 0x10005555u);
    EXPECT_EQ(qFromLittleEndian<quint32>(vectors + 20), computed);
    quint32 sum = 0;
    for (int word = 0; word < 8; ++word)
        sum += qFromLittleEndian<quint32>(vectors + 4 * word);
    EXPECT_EQ(sum, 0u);

    const QByteArray repaired = table;
    EXPECT_TRUE(CalculateNXP_LPC_Checksum(vectors, stored, computed));
    EXPECT_EQ(stored, computed);
    EXPECT_EQ(table, repaired);
}

TEST(ZenoInfoChecksums, SigmaImageIsLeftUnchanged)
{
    const QByteArray image = sigmaImage("\x01\x02\x03\x04");
    QByteArray copy = image;
    quint32 stored = 0;
    quint32 computed = 0;
    EXPECT_TRUE(CalculateSigma500_Checksum(bytes(copy), 8, stored, computed));
    EXPECT_EQ(copy, image);
    EXPECT_EQ(stored, qFromLittleEndian<quint32>(image.constData() + 4));

    copy[2] = 'x';
    EXPECT_FALSE(CalculateSigma500_Checksum(bytes(copy), 8, stored, computed));

    // A length that is no multiple of 4: the stored value comes from the last
    // whole group, the CRC still covers all but the last four bytes.
    const QByteArray odd = "ABCDEFGHIJ";
    EXPECT_FALSE(CalculateSigma500_Checksum(bytes(odd), 10, stored, computed));
    EXPECT_EQ(stored, qFromLittleEndian<quint32>(odd.constData() + 4));
    EXPECT_EQ(qbswap(computed), bitwiseCrc32Mpeg2(odd.left(6)));

    EXPECT_FALSE(CalculateSigma500_Checksum(bytes(odd), 3, stored, computed));
}

TEST(ZenoInfoChecksums, ReversesBitsOfARange)
{
    quint8 buffer[4] = {0x01, 0xF0, 0x35, 0x01};
    reverseBitsInBuf(buffer, 1, 2);
    EXPECT_EQ(buffer[0], 0x01);
    EXPECT_EQ(buffer[1], 0x0F);
    EXPECT_EQ(buffer[2], 0xAC);
    EXPECT_EQ(buffer[3], 0x01);
}

TEST(ZenoInfoChecksums, SigmaPowerSettingsLieFrom1To63)
{
    const struct {
        std::vector<quint8> settings;
        bool valid;
    } cases[] = {
        {{1, 1, 1, 63, 63, 63}, true},
        {{0, 10, 10, 10, 10, 10}, false},
        {{10, 10, 10, 10, 10, 64}, false},
        {{10, 10, 255, 10, 10, 10}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsSigmaPowerSettingsValid(c.settings.data()), c.valid);
}

} // namespace

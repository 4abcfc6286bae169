// The target-memory checksums and the single-exchange memory commands over a
// pseudo-terminal against the simulated programmer: an objcopy-made HEX file
// written, read back and verified, its flash checksum stored in the record on
// both database engines and checked against python3; checksum replies of
// both lengths, the address pointer, page lock bits, the test-mode write and
// the sector erase.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "support/ExternalTools.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>

using enginetest::EngineCommandsOnSim;
using vextest::DatabaseEngine;
using vextest::SimMemory;

namespace {

constexpr int kFlashSize = 64 * 1024;
constexpr quint8 kSetAddress = 34;
constexpr quint8 kReadAddress = 43;
constexpr quint8 kTestModeWrite = 55;
constexpr quint8 kPageLockBits = 73;
constexpr quint8 kEepromChecksum = 42;

class ChecksumsTest : public EngineCommandsOnSim {
protected:
    void SetUp() override
    {
        EngineCommandsOnSim::SetUp();
        kelvo.MicroType = 5;
        sim.setTargetMemory(0, SimMemory::Flash, kFlashSize, 256);
        sim.setTargetMemory(0, SimMemory::Second, 1024, 1);
        kelvo.DeviceFlashAlign = 256;
    }
    QString path(const QString &name) const { return QDir(engine.ScriptPath).filePath(name); }
};

TEST_F(ChecksumsTest, ReplyLengthDecidesTheChecksumsByteOrder)
{
    struct Case {
        QByteArray reply;
        quint32 checksum;
    };
    const Case cases[] = {{QByteArray::fromHex("1234"), 0x1234}, {QByteArray::fromHex("78563412"), 0x12345678}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.toHex().toStdString());
        sim.setReply(0, kReadAddress, c.reply);
        ASSERT_TRUE(run(QStringLiteral("READFLASHCHECKSUM"))) << message.toStdString();
        EXPECT_EQ(message, QStringLiteral("Read NIMB Address OK.."));
        EXPECT_EQ(kelvo.FlashCRC, c.checksum);
        EXPECT_TRUE(run(QStringLiteral("VALIDATEFLASHCHECKSUM $%1").arg(c.checksum, 0, 16)));
        EXPECT_EQ(message, QStringLiteral("Flash CRC calculated OK"));
    }
    EXPECT_FALSE(run(QStringLiteral("VALIDATEFLASHCHECKSUM")));
    EXPECT_EQ(message, QStringLiteral("Invalid Flash CRC calculated expected 0x0000, returned 0x12345678"));

    sim.setReply(0, kReadAddress, QByteArray::fromHex("1234"));
    ASSERT_TRUE(run(QStringLiteral("READEEPROMCHECKSUM")));
    EXPECT_EQ(kelvo.EepromCRC, 0x1234u);
    EXPECT_FALSE(run(QStringLiteral("VALIDATEEEPROMCHECKSUM")));
    EXPECT_EQ(message, QStringLiteral("Invalid Eeprom CRC calculated expected 0xFFFFFFFFFFFFFFFF, returned 0x1234"));
    EXPECT_TRUE(run(QStringLiteral("VALIDATEEEPROMCHECKSUM 4660")));
    EXPECT_EQ(message, QStringLiteral("Eeprom CRC calculated OK"));

    // A three-byte answer is no checksum: the line fails and keeps the last value.
    sim.setReply(0, kReadAddress, QByteArray::fromHex("010203"));
    message = QStringLiteral("before");
    EXPECT_FALSE(run(QStringLiteral("READEEPROMCHECKSUM")));
    EXPECT_EQ(kelvo.EepromCRC, 0x1234u);
}

TEST_F(ChecksumsTest, SecondMemoryChecksumOfTheModelAndItsFailureText)
{
    QByteArray bytes(1024, '\0');
    QRandomGenerator generator(11);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    sim.setTargetBytes(0, SimMemory::Second, 0, bytes);
    ASSERT_TRUE(run(QStringLiteral("NIMBEEPROMCHECKSUM"))) << message.toStdString();
    EXPECT_EQ(message, QStringLiteral("Initiated NIMB Checksum Check OK"));
    ASSERT_TRUE(run(QStringLiteral("READEEPROMCHECKSUM"))) << message.toStdString();
    quint32 sum = 0;
    for (char byte : bytes)
        sum += quint8(byte);
    EXPECT_EQ(kelvo.EepromCRC, sum & 0xFFFF);

    sim.setReply(0, kEepromChecksum, QByteArray(1, char(0x15)));
    kelvo.MicroType = 25;
    EXPECT_FALSE(run(QStringLiteral("NIMBEEPROMCHECKSUM")));
    EXPECT_EQ(message, QStringLiteral("NIMB NVR Checksum Failure!"));
}

TEST_F(ChecksumsTest, AddressPointerLockBitsAndTestModeWrite)
{
    ASSERT_TRUE(run(QStringLiteral("NIMBSETADDRESS 65537"))) << message.toStdString();
    EXPECT_EQ(message, QStringLiteral("Set new Address Pointer."));
    EXPECT_EQ(sent(kSetAddress).constLast().data, QByteArray::fromHex("0001"));
    ASSERT_TRUE(run(QStringLiteral("NIMBREADADDRESS")));
    EXPECT_EQ(engine.ChannelReadBuffer(0)[1], 1);
    EXPECT_FALSE(run(QStringLiteral("NIMBSETADDRESS")));
    EXPECT_EQ(message, QStringLiteral("No Data Word have been passed."));
    EXPECT_FALSE(run(QStringLiteral("NIMBSETADDRESS TOP")));
    EXPECT_EQ(message, QStringLiteral("Invalid Data Word format has been passed."));

    sim.setReply(0, kPageLockBits, QByteArray::fromHex("06010F00F0FF"));
    ASSERT_TRUE(run(QStringLiteral("NIMBREADPAGELOCKBITS")));
    EXPECT_EQ(kelvo.NIMBPageLockBits, QStringLiteral("[0x0F][0x00][0xF0][0xFF]"));
    sim.setReply(0, kPageLockBits, QByteArray::fromHex("06FF00000000"));
    ASSERT_TRUE(run(QStringLiteral("NIMBREADPAGELOCKBITS")));
    EXPECT_EQ(kelvo.NIMBPageLockBits, QStringLiteral("Not Valid"));
    sim.setReply(0, kPageLockBits, QByteArray::fromHex("15"));
    EXPECT_FALSE(run(QStringLiteral("NIMBREADPAGELOCKBITS")));
    EXPECT_EQ(message, QStringLiteral("Failed to read Page Lock Bytes!"));

    ASSERT_TRUE(run(QStringLiteral("TESTMODEEEPROMWRITE STRING abc"))) << message.toStdString();
    EXPECT_EQ(message, QStringLiteral("Written New Value OK"));
    EXPECT_EQ(sim.target(0).testModeData(), QByteArray("ABC", 4));
    // Only a text has a length on the wire: other kinds send nothing.
    EXPECT_FALSE(run(QStringLiteral("TESTMODEEEPROMWRITE HEXSTRING 0102")));
    EXPECT_EQ(message, QStringLiteral("Invalid Param Type."));
    EXPECT_EQ(sent(kTestModeWrite).size(), 1);
}

TEST_F(ChecksumsTest, EraseFlashSectorErasesFromFirstUpToLast)
{
    kelvo.MicroType = 26; // a serial flash: the second memory holds the sectors
    struct Case {
        const char *line;
        int first, count;
    };
    const Case cases[] = {{"ERASEFLASHSECTOR 10,12", 10, 2}, {"ERASEFLASHSECTOR 5", 5, 1},
                          {"ERASEFLASHSECTOR 1020,", 1020, 3}};
    sim.setTargetMemory(0, SimMemory::Second, 1024, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        sim.setTargetBytes(0, SimMemory::Second, 0, QByteArray(1024, '\0'));
        ASSERT_TRUE(run(QLatin1String(c.line))) << message.toStdString();
        EXPECT_EQ(message, QStringLiteral("Erased device successfully"));
        const QByteArray after = sim.targetBytes(0, SimMemory::Second, 0, 1024);
        EXPECT_EQ(after.mid(c.first, c.count), QByteArray(c.count, char(0xFF)));
        EXPECT_EQ(after.count(char(0xFF)), c.count);
    }
    EXPECT_FALSE(run(QStringLiteral("ERASEFLASHSECTOR 3,3")));
    EXPECT_EQ(message, QStringLiteral("ERROR - EraseFlashSector sector count to erae is 0"));
    EXPECT_FALSE(run(QStringLiteral("ERASEFLASHSECTOR")));
    EXPECT_EQ(message, QStringLiteral("ERROR - EraseFlashSector no parameters passed"));
}

// ---------------------------------------------------------------------------
// A whole flash cycle with the checksum in the record, on both engines

class FlashRecordTest : public enginetest::EngineRecordOnEngine {
protected:
    void SetUp() override
    {
        EngineRecordOnEngine::SetUp();
        kelvo.MicroType = 5;
        sim.setTargetMemory(0, SimMemory::Flash, kFlashSize, 256);
        kelvo.DeviceFlashAlign = 256;
    }
    QString path(const QString &name) const { return QDir(engine.ScriptPath).filePath(name); }
};

TEST_P(FlashRecordTest, HexFileWrittenReadBackVerifiedAndItsChecksumStored)
{
    QByteArray data(9000, '\0');
    QRandomGenerator generator(5);
    for (char &byte : data)
        byte = char(generator.bounded(256));
    vextest::writeFile(path(QStringLiteral("app.bin")), data);
    if (!vextest::runTool(QStringLiteral("objcopy"),
                          {QStringLiteral("-I"), QStringLiteral("binary"), QStringLiteral("-O"), QStringLiteral("ihex"),
                           QStringLiteral("--change-addresses"), QStringLiteral("0x1000"), path(QStringLiteral("app.bin")),
                           path(QStringLiteral("app.hex"))}))
        GTEST_SKIP() << "objcopy is not installed";
    ASSERT_TRUE(run(QStringLiteral("NIMBFLASHWRITE -1 -1 HEXFILE -1 #app.hex"))) << message.toStdString();
    ASSERT_TRUE(run(QStringLiteral("NIMBFLASHREAD 0x1000 9216 FILE #back.bin"))) << message.toStdString();
    ASSERT_TRUE(vextest::runTool(QStringLiteral("objcopy"),
                                 {QStringLiteral("-I"), QStringLiteral("ihex"), QStringLiteral("-O"),
                                  QStringLiteral("binary"), path(QStringLiteral("app.hex")),
                                  path(QStringLiteral("objcopy.bin"))}));
    EXPECT_EQ(vextest::readAll(path(QStringLiteral("back.bin"))).left(data.size()),
              vextest::readAll(path(QStringLiteral("objcopy.bin"))));
    ASSERT_TRUE(run(QStringLiteral("VDSFLASHVERIFY -1 -1 FILE #%1# # #NODIALOG").arg(path(QStringLiteral("app.hex")))))
        << message.toStdString();

    ASSERT_TRUE(run(QStringLiteral("NIMBFLASHCHECKSUM"))) << message.toStdString();
    ASSERT_TRUE(run(QStringLiteral("READFLASHCHECKSUM @ProgStatus.Flash_CRC"))) << message.toStdString();
    const std::optional<QByteArray> expected = vextest::python(
        QStringLiteral("import sys, zlib\n"
                       "data = bytearray(b'\\xff' * %1)\n"
                       "app = open(sys.argv[1], 'rb').read()\n"
                       "data[0x1000:0x1000 + len(app)] = app\n"
                       "print('0x%08X' % zlib.crc32(bytes(data)))\n")
            .arg(kFlashSize),
        {path(QStringLiteral("app.bin"))});
    if (!expected)
        GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(field(QStringLiteral("ProgStatus"), QStringLiteral("Flash_CRC")), QString::fromLatin1(*expected));
    EXPECT_TRUE(run(QStringLiteral("VALIDATEFLASHCHECKSUM ") + QString::fromLatin1(*expected)));
    EXPECT_EQ(message, QStringLiteral("Flash CRC calculated OK"));
}

INSTANTIATE_TEST_SUITE_P(Engines, FlashRecordTest, ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL),
                         vextest::engineName);

} // namespace

// AMS sensors and the oscillator calibration byte over a pseudo-terminal
// against the simulated programmer's register file: writes, masked reads and
// their files (checked with od), CORDIC reads, the gain read, and the
// calibration byte stored into EEPROM, flash and the record on both engines.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "support/ExternalTools.h"

#include <gtest/gtest.h>

#include <QDir>

using enginetest::EngineRecordOnEngine;
using vextest::DatabaseEngine;
using vextest::SimMemory;

namespace {

// Runs script commands for AMS sensors and the calibration byte, then follows the data from the
// script line to the request frame, the simulated target's memory, the engine's transfer buffer
// and the file or record written. The fixture gives the channel and the simulated target the same
// family, and a test that needs another family has to change both. Byte order differs from stage
// to stage, so the same value is often checked in more than one place. The whole suite runs once
// for each database engine.
constexpr quint8 kAms = 24;
// These numbers select frames from the simulator's log through sent() and, for the calibration
// read, the command whose reply is replaced.
constexpr quint8 kFuseWrite = 36;
constexpr quint8 kFuseRead = 35;
constexpr quint8 kOscCalRead = 45;

class AmsTest : public EngineRecordOnEngine {
protected:
    void SetUp() override
    {
        // The base comes first, since the lines after it adjust the channel and simulator it
        // provides.
        EngineRecordOnEngine::SetUp();
        kelvo.MicroType = kAms;
        sim.setTargetFamily(0, kAms);
        // Second memory plays the register file here: writes are checked in it and the gain is
        // placed in it.
        sim.setTargetMemory(0, SimMemory::Second, 256, 1);
    }
    // Dumps with relative names land under the engine's script folder, so expected files are
    // looked for there.
    QString path(const QString &name) const { return QDir(engine.ScriptPath).filePath(name); }
    // The file's bytes as od shows them, or the file read here when od is missing.
    QString od(const QString &name) const
    {
        // The options drop the address column and print single bytes in hex; simplified() then
        // removes the leading blank and line end, giving the same form as the fallback, for
        // example "34 02". Keep dumps short: od may fold repeated rows of sixteen bytes into an
        // asterisk.
        const std::optional<QByteArray> shown =
            vextest::runTool(QStringLiteral("od"), {QStringLiteral("-An"), QStringLiteral("-tx1"), path(name)});
        return shown ? QString::fromLatin1(*shown).simplified()
                     : QString::fromLatin1(vextest::readAll(path(name)).toHex(' '));
    }
    QByteArray transferBytes(int count) const
    {
        // The copy starts at the acknowledge byte, so a two-byte value needs a count of 3. The
        // count is not compared with TransferLength, which tests check for themselves.
        return QByteArray(reinterpret_cast<const char *>(engine.TransferBuffer().data()), count);
    }
};

TEST_P(AmsTest, WriteThenMaskedReadIntoAFile)
{
    // The empty third entry ends the list, so the 7 after it is not sent.
    ASSERT_TRUE(run(QStringLiteral("NIMBAMSWRITE #0x12,0x34,,7"))) << message.toStdString();
    EXPECT_EQ(message, QStringLiteral("AMS Write PASS!"));
    // Two values and fourteen zeros: the write frame has sixteen data bytes however few values are
    // given.
    EXPECT_EQ(sent(kFuseWrite).constLast().data, QByteArray::fromHex("1234") + QByteArray(14, '\0'));
    EXPECT_EQ(sim.targetBytes(0, SimMemory::Second, 0, 2), QByteArray::fromHex("1234"));

    // The arguments are register, byte count, mask and file.
    ASSERT_TRUE(run(QStringLiteral("NIMBAMSREAD #0,2,0x0FFF,ams.bin"))) << message.toStdString();
    // 0x1234 AND 0x0FFF is 0x0234; the message shows the value before and after the mask.
    EXPECT_EQ(message, QStringLiteral("AMS Read Value of 0x1234\nAMS Apply Mask of 0x0FFF gives 0x0234"));
    EXPECT_EQ(sent(kFuseRead).constLast().data, QByteArray::fromHex("0002") + QByteArray(8, '\0'));
    EXPECT_EQ(engine.TransferLength(), 3);
    // The buffer holds the masked value, high byte first, behind the acknowledge 06.
    EXPECT_EQ(transferBytes(3), QByteArray::fromHex("060234"));
    // The file has the low byte first, the reverse of the buffer and of the CORDIC dumps further
    // down.
    EXPECT_EQ(od(QStringLiteral("ams.bin")), QStringLiteral("34 02")) << "a new dump takes the name as written";
    ASSERT_TRUE(QDir(engine.ScriptPath).mkpath(QStringLiteral("dumps")));
    // A file of the same name in the script folder would be overwritten if the dump's subfolder
    // were ignored.
    vextest::writeFile(path(QStringLiteral("Angle.bin")), "kept");
    ASSERT_TRUE(run(QStringLiteral("NIMBAMSREAD #0,2,0x0FFF,dumps/Angle.bin"))) << message.toStdString();
    EXPECT_EQ(od(QStringLiteral("dumps/Angle.bin")), QStringLiteral("34 02"));
    EXPECT_EQ(vextest::readAll(path(QStringLiteral("Angle.bin"))), QByteArray("kept")) << "a new dump is never found elsewhere";

    // A file without a mask writes nothing; a longer reply is shown unmasked.
    ASSERT_TRUE(run(QStringLiteral("NIMBAMSREAD #0,4,,other.bin")));
    // Registers 12 34 00 00 are shown as 0x00003412, low byte first, whereas a two-byte read of
    // the same registers gives 0x1234.
    EXPECT_EQ(message, QStringLiteral("AMS Read Value of 0x00003412"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("other.bin"))));

    // Sixteen times "1," and a final "1" make seventeen values, one over the limit.
    const QString seventeen = QStringLiteral("1,").repeated(16) + QStringLiteral("1");
    EXPECT_FALSE(run(QStringLiteral("NIMBAMSWRITE #") + seventeen));
    EXPECT_EQ(message, QStringLiteral("AMS Write takes at most 16 values"));
    // Still only the first write: the long list is refused before a frame goes out.
    EXPECT_EQ(sent(kFuseWrite).size(), 1);

    // Eighteen bytes in the file, of which the first sixteen are sent; a long file is cut where a
    // long list is refused. The script's lower-case name finds the upper-case file.
    vextest::writeFile(path(QStringLiteral("VALUES.BIN")), QByteArray::fromHex("0102030405060708090a0b0c0d0e0f101112"));
    ASSERT_TRUE(run(QStringLiteral("NIMBAMSWRITE #values.bin"))) << message.toStdString();
    EXPECT_EQ(sent(kFuseWrite).constLast().data, QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10"));
}

TEST_P(AmsTest, CordicReadsWithMaskAndFile)
{
    ASSERT_TRUE(run(QStringLiteral("READAMSCORDIC"))) << message.toStdString();
    // Without arguments the request carries no data.
    EXPECT_EQ(sim.target(0).lastCordicRequest(), QByteArray());
    EXPECT_EQ(message, QStringLiteral("AMS Cordic Read Value of 0x1234"));

    ASSERT_TRUE(run(QStringLiteral("READAMSCORDIC #out.bin,3,4"))) << message.toStdString();
    // The two numbers after the file name travel as single bytes, in the order written.
    EXPECT_EQ(sim.target(0).lastCordicRequest(), QByteArray::fromHex("0304"));
    EXPECT_EQ(od(QStringLiteral("out.bin")), QStringLiteral("12 34"));
    // The mask comes first behind the second '#': 0x1234 becomes 0x0234, and the dump replaces the
    // earlier file of that name.
    ASSERT_TRUE(run(QStringLiteral("READAMSCORDIC #out.bin,3,4#0x0FFF,01,5"))) << message.toStdString();
    EXPECT_EQ(message, QStringLiteral("AMS Cordic Read Value of 0x0234"));
    EXPECT_EQ(od(QStringLiteral("out.bin")), QStringLiteral("02 34"));

    sim.editTarget(0, [](vextest::SimTarget &target) { target.setCordic(QByteArray::fromHex("AABBCC")); });
    ASSERT_TRUE(run(QStringLiteral("READAMSCORDIC #three.bin#0x00FF")));
    // A three-byte reply is shown and dumped whole; the mask 0x00FF has no effect on it.
    EXPECT_EQ(message, QStringLiteral("AMS Cordic Read Value of 0xAABBCC"));
    EXPECT_EQ(od(QStringLiteral("three.bin")), QStringLiteral("aa bb cc"));

    // A folder in the file's place: the dump cannot be written.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("dir.bin"))));
    EXPECT_FALSE(run(QStringLiteral("READAMSCORDIC #dir.bin")));
    EXPECT_TRUE(message.contains(QStringLiteral("Error writing file"))) << message.toStdString();
    sim.setReply(0, READ_AMS_CORDIC, QByteArray::fromHex("15"));
    EXPECT_FALSE(run(QStringLiteral("READAMSCORDIC")));
    EXPECT_EQ(message, QStringLiteral("AMS Cordic Read failure!"));
    // A refused read leaves a length of zero, so bytes from the reads before it do not count as a
    // result.
    EXPECT_EQ(engine.TransferLength(), 0);
}

TEST_P(AmsTest, GainReadRunsItsThreeRegisterLines)
{
    sim.setTargetBytes(0, SimMemory::Second, 0x2C, QByteArray::fromHex("5A01"));
    ASSERT_TRUE(run(QStringLiteral("READAGC"))) << message.toStdString();
    EXPECT_EQ(message, QStringLiteral("Read AGC Value successfully"));
    // Whatever the command does with the register pair at 0x22, it must leave both bytes zero.
    EXPECT_EQ(sim.targetBytes(0, SimMemory::Second, 0x22, 2), QByteArray(2, '\0'));
}

TEST_P(AmsTest, QueuedCordicRepliesAndGainsAreTakenOneARead)
{
    // Three CORDIC replies in turn: a bare acknowledge, a refusal, and an acknowledge with eight
    // data bytes.
    sim.editTarget(0, [](vextest::SimTarget &target) {
        target.queueCordicReply(QByteArray::fromHex("06"));
        target.queueCordicReply(QByteArray::fromHex("15"));
        target.queueCordicReply(QByteArray::fromHex("060102030405060708"));
        target.queueGain(0x0123);
        target.queueGain(0xABCD);
    });
    EXPECT_TRUE(run(QStringLiteral("READAMSCORDIC")));
    // The acknowledge alone counts as success, with a length of 1 and no value.
    EXPECT_EQ(engine.TransferLength(), 1);
    EXPECT_FALSE(run(QStringLiteral("READAMSCORDIC")));
    EXPECT_TRUE(run(QStringLiteral("READAMSCORDIC")));
    EXPECT_EQ(transferBytes(9), QByteArray::fromHex("060102030405060708"));
    EXPECT_TRUE(run(QStringLiteral("READAMSCORDIC")));
    EXPECT_EQ(message, QStringLiteral("AMS Cordic Read Value of 0x1234")) << "the queue used up";

    // Only two gains are queued, yet the third read returns the last one again, unlike the CORDIC
    // queue, which falls back to its standing value. 0x0123 arrives as 23 01, low byte first, at
    // the very start of the read buffer.
    for (const char *gain : {"2301", "cdab", "cdab"}) {
        ASSERT_TRUE(run(QStringLiteral("READAGC"))) << message.toStdString();
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(engine.ChannelReadBuffer(0).data()), 2).toHex(), gain);
    }
}

TEST_P(AmsTest, CalibrationByteGoesToEepromFlashAndRecord)
{
    // Channel and target move to another family together, and the target gets flash as well as a
    // larger second memory for the address 0x1FF.
    kelvo.MicroType = 5;
    sim.setTargetFamily(0, 5);
    sim.setTargetMemory(0, SimMemory::Second, 1024, 1);
    sim.setTargetMemory(0, SimMemory::Flash, 4096, 1);
    sim.editTarget(0, [](vextest::SimTarget &target) { target.setOscCal(0x9A); });
    ASSERT_TRUE(run(QStringLiteral("NIMBOSCALREAD 0x01020304"))) << message.toStdString();
    // The number 0x01020304 is sent low byte first.
    EXPECT_EQ(sent(kOscCalRead).constLast().data, QByteArray::fromHex("04030201"));
    EXPECT_EQ(kelvo.OscCalByte, 0x9A);

    ASSERT_TRUE(run(QStringLiteral("WRITEOSCALBYTE EEPROM 0x1ff"))) << message.toStdString();
    EXPECT_EQ(sim.targetBytes(0, SimMemory::Second, 0x1FF, 1), QByteArray::fromHex("9A"));
    ASSERT_TRUE(run(QStringLiteral("WRITEOSCALBYTE FLASH 0x100"))) << message.toStdString();
    // Flash takes the byte as the first of a pair whose second byte is zero.
    EXPECT_EQ(sim.targetBytes(0, SimMemory::Flash, 0x100, 2), QByteArray::fromHex("9A00"));
    ASSERT_TRUE(run(QStringLiteral("WRITEOSCALBYTE DATABASE @ProgStatus.Barcode3"))) << message.toStdString();
    // The record holds the byte as decimal text: 0x9A is 154.
    EXPECT_EQ(field(QStringLiteral("ProgStatus"), QStringLiteral("Barcode3")), QStringLiteral("154"));
    EXPECT_FALSE(run(QStringLiteral("WRITEOSCALBYTE RAM 0")));
    EXPECT_EQ(message, QStringLiteral("Unknown destination for Calibration byte, can be Database, Flash or Eeprom!"));

    sim.setReply(0, kOscCalRead, QByteArray::fromHex("15"));
    EXPECT_FALSE(run(QStringLiteral("NIMBOSCALREAD 0")));
    EXPECT_EQ(message, QStringLiteral("Failed to Read Oscillator calibration byte!"));
    // A failed read clears the stored byte, so the 0x9A from before cannot be written out as if it
    // were fresh.
    EXPECT_EQ(kelvo.OscCalByte, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, AmsTest, ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL),
                         vextest::engineName);

} // namespace

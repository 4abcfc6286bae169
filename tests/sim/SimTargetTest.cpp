// The simulated target's memory commands and the paced line's timing, on
// their own: the pointer in each memory's unit, halves of large blocks,
// ranges past the end, and when bytes arrive and leave at a given rate.
#include "sim/SimPacedLine.h"
#include "sim/SimTarget.h"
#include "sim/SimZWavePart.h"

#include "Common/ZenoInfo.h"

#include <gtest/gtest.h>

using namespace vextest;

namespace {

QByteArray countOf(int count)
{
    return QByteArray::fromHex(QByteArray::number(count, 16).rightJustified(4, '0'));
}

const QByteArray kAck(1, char(0x06));
const QByteArray kNack(1, char(0x15));

TEST(SimTarget, PointerCountsInTheMemorysUnitAndMovesByTheBytesRead)
{
    SimTarget target;
    target.setMemory(SimMemory::Flash, 2048, 256);
    target.setBytes(SimMemory::Flash, 0x200, QByteArray::fromHex("0102030405"));
    EXPECT_EQ(target.bytes(SimMemory::Flash, 0x1FF, 3), QByteArray::fromHex("FF0102"));

    EXPECT_EQ(target.reply(34, QByteArray::fromHex("0002")), kAck);
    EXPECT_EQ(target.reply(31, countOf(2)), QByteArray::fromHex("0102"));
    EXPECT_EQ(target.reply(31, countOf(3)), QByteArray::fromHex("030405"));
    // Four pointer bytes, high byte first.
    EXPECT_EQ(target.reply(34, QByteArray::fromHex("00000007")), kAck);
    EXPECT_EQ(target.reply(31, countOf(256)).value_or(QByteArray()).size(), 256);
    EXPECT_EQ(target.reply(31, countOf(1)), kNack); // past the end
    EXPECT_EQ(target.reply(34, QByteArray::fromHex("01")), kNack);
    EXPECT_EQ(target.reply(29, {}), std::nullopt); // not a target command
}

TEST(SimTarget, WritesStoreAtThePointerAndFlashBitsOnlyClear)
{
    SimTarget target;
    target.setMemory(SimMemory::Flash, 4096, 1);
    target.setMemory(SimMemory::Second, 256, 1);
    target.setBytes(SimMemory::Flash, 0, QByteArray::fromHex("F0F0"));
    EXPECT_EQ(target.reply(34, QByteArray::fromHex("0000")), kAck);
    EXPECT_EQ(target.reply(30, QByteArray::fromHex("3C3C")), kAck);
    EXPECT_EQ(target.bytes(SimMemory::Flash, 0, 2), QByteArray::fromHex("3030"));
    // The lower half from 74 goes in front of the next flash write.
    EXPECT_EQ(target.reply(74, QByteArray::fromHex("0102")), kAck);
    EXPECT_EQ(target.reply(71, QByteArray::fromHex("0304")), kAck);
    EXPECT_EQ(target.bytes(SimMemory::Flash, 2, 4), QByteArray::fromHex("01020304"));
    // The second memory is overwritten; a write past its end NACKs.
    target.setBytes(SimMemory::Second, 0, QByteArray::fromHex("00"));
    EXPECT_EQ(target.reply(34, QByteArray::fromHex("0000")), kAck);
    EXPECT_EQ(target.reply(32, QByteArray::fromHex("AB")), kAck);
    EXPECT_EQ(target.bytes(SimMemory::Second, 0, 1), QByteArray::fromHex("AB"));
    EXPECT_EQ(target.reply(34, QByteArray::fromHex("00FF")), kAck);
    EXPECT_EQ(target.reply(53, QByteArray::fromHex("0102")), kNack);
}

TEST(SimTarget, ZWaveFlashWritesNeverCrossA2048ByteBoundary)
{
    SimTarget target;
    target.setMemory(SimMemory::Flash, 8192, 1);
    target.setFamily(25);
    EXPECT_EQ(target.reply(34, QByteArray::fromHex("07FF")), kAck);
    EXPECT_EQ(target.reply(30, QByteArray::fromHex("0102")), kNack);
    EXPECT_EQ(target.reply(34, QByteArray::fromHex("07FE")), kAck);
    EXPECT_EQ(target.reply(30, QByteArray::fromHex("0102")), kAck);
}

// The part of the stored device: a 500-series chip with its memories and
// factory NVR, a Zensys chip with its home id only, an AVR part unchanged;
// the store's later pages leave a part that is already the device's alone.
TEST(SimTarget, TheSocketTakesTheStoredDevicesPart)
{
    SimTarget sigma;
    followStoredPart(sigma, 25, 131072, 256);
    EXPECT_EQ(sigma.family(), 25);
    EXPECT_EQ(sigma.size(SimMemory::Flash), 131072);
    EXPECT_EQ(sigma.unit(SimMemory::Flash), 1);
    const QByteArray nvr = sigma.bytes(SimMemory::Second, 0, 1024);
    ASSERT_EQ(nvr.size(), 256);
    quint16 stored = 0, computed = 0;
    EXPECT_TRUE(CalculateNVRChecksum(reinterpret_cast<const quint8 *>(nvr.constData()), stored, computed))
        << std::hex << stored << " " << computed;
    EXPECT_EQ(nvr.mid(0x10, 3).toHex(), "010500");
    EXPECT_EQ(sigma.reply(35, {}), kAck + QByteArray::fromHex("E7A5C3D1"));
    sigma.setBytes(SimMemory::Flash, 0x7FB2, QByteArray::fromHex("3F"));
    followStoredPart(sigma, 25, 131072, 256);
    EXPECT_EQ(sigma.bytes(SimMemory::Flash, 0x7FB2, 1).toHex(), "3f");

    SimTarget zensys;
    followStoredPart(zensys, 14, 131072, 256);
    EXPECT_EQ(zensys.family(), 14);
    EXPECT_EQ(zensys.size(SimMemory::Flash), 64 * 1024);
    EXPECT_EQ(zensys.reply(36, QByteArray::fromHex("12345678")), kAck + QByteArray(1, 0));
    EXPECT_EQ(zensys.reply(35, {}), kAck + QByteArray::fromHex("12345678"));

    SimTarget avr;
    followStoredPart(avr, 0, 32768, 1024);
    EXPECT_EQ(avr.family(), 0);
    EXPECT_TRUE(avr.loadedConfig().isEmpty());
    EXPECT_EQ(avr.size(SimMemory::Second), 4 * 1024);
}

// A configuration whose family byte (configuration byte 52) is family.
QByteArray configuration(quint8 family)
{
    QByteArray bytes(106, 0);
    bytes[20] = char(family);
    return bytes;
}

TEST(SimTarget, SignatureRepliesFollowTheFamilyPowerAndState)
{
    SimTarget target;
    target.setPart(0x1E950F, 0x4BA00477);
    EXPECT_EQ(target.reply(39, {}), QByteArray::fromHex("15AA025A00")) << "unpowered";
    EXPECT_EQ(target.reply(12, {}), kAck);
    EXPECT_EQ(target.reply(39, {}), QByteArray::fromHex("0600000000001E950F"));
    EXPECT_EQ(target.reply(4, configuration(9)), kAck);
    EXPECT_EQ(target.family(), 9);
    EXPECT_EQ(target.reply(40, {}), QByteArray::fromHex("0600001E950F4BA00477"));
    target.setPartState(SimPartState::Locked);
    EXPECT_EQ(target.reply(40, {}), QByteArray::fromHex("0600000001024BA00477"));
    target.setPartState(SimPartState::Silent);
    EXPECT_EQ(target.reply(39, {}), QByteArray::fromHex("15AA025A09"));
    target.powerOff();
    EXPECT_FALSE(target.powered());
}

TEST(SimTarget, FuseAndLockValuesAreKeptByRecord)
{
    SimTarget target;
    const QByteArray low = QByteArray::fromHex("ACA000E200000000FFE2");
    EXPECT_EQ(target.reply(35, low), QByteArray::fromHex("06FF")) << "nothing stored yet";
    EXPECT_EQ(target.reply(36, low), QByteArray::fromHex("06E2"));
    // A read names the fuse by bytes 0-2 whatever its value byte holds.
    EXPECT_EQ(target.reply(35, QByteArray::fromHex("ACA0000000000000FF00")), QByteArray::fromHex("06E2"));
    EXPECT_EQ(target.reply(35, QByteArray::fromHex("ACA8000000000000FF00")), QByteArray::fromHex("06FF"));
    EXPECT_EQ(target.reply(38, QByteArray::fromHex("ACE0003C00000000FF3C00")), QByteArray::fromHex("063C"));

    // XMEGA-class: two values, in bytes 1 and 6, keyed without them.
    EXPECT_EQ(target.reply(4, configuration(20)), kAck);
    EXPECT_EQ(target.reply(36, QByteArray::fromHex("2055FF55000066FF6600")), QByteArray::fromHex("065566"));
    EXPECT_EQ(target.reply(35, QByteArray::fromHex("2000FF00000000FF0000")), QByteArray::fromHex("065566"));
    EXPECT_EQ(target.reply(36, QByteArray::fromHex("ACA0")), kNack);
}

TEST(SimTarget, FusesThatDoNotTakeNackTheirWriteAndKeepTheirValues)
{
    SimTarget target;
    const QByteArray low = QByteArray::fromHex("ACA000E200000000FFE2");
    target.setFuseWritesFail(true);
    EXPECT_EQ(target.reply(36, low), kNack);
    EXPECT_EQ(target.reply(35, low), QByteArray::fromHex("06FF")) << "the verify sees the old value";
    EXPECT_EQ(target.reply(38, QByteArray::fromHex("ACE0003C00000000FF3C00")), QByteArray::fromHex("063C"))
        << "lock bits still take";
}

TEST(SimTarget, EraseLeavesTheMemoriesBlankAndThePartUnlocked)
{
    SimTarget target;
    target.setBytes(SimMemory::Second, 5, QByteArray::fromHex("00"));
    const QByteArray lock = QByteArray::fromHex("ACE000FC00000000FFFC00");
    const QByteArray fuse = QByteArray::fromHex("ACA000E200000000FFE2");
    EXPECT_EQ(target.reply(38, lock), QByteArray::fromHex("06FC"));
    EXPECT_EQ(target.reply(36, fuse), QByteArray::fromHex("06E2"));
    EXPECT_FALSE(target.blank());
    EXPECT_EQ(target.reply(16, {}), kAck);
    EXPECT_TRUE(target.blank());
    EXPECT_EQ(target.reply(37, lock), QByteArray::fromHex("06FF")) << "a chip erase clears the lock bits";
    EXPECT_EQ(target.reply(35, fuse), QByteArray::fromHex("06E2")) << "and keeps the fuses";
}

TEST(SimTarget, LargeBlocksAnswerTheLowerHalfAndKeepTheUpperForItsCommand)
{
    SimTarget target;
    QByteArray page(512, '\0');
    for (int i = 0; i < page.size(); ++i)
        page[i] = char(i);
    target.setBytes(SimMemory::Second, 0, page);
    ASSERT_EQ(target.reply(34, QByteArray::fromHex("0000")), kAck);
    EXPECT_EQ(target.reply(33, countOf(512)), page.left(256));
    EXPECT_EQ(target.reply(75, {}), page.mid(256));
    EXPECT_EQ(target.reply(75, {}), kNack); // taken already
    // RAM has a pointer of the same programmer, in its own unit.
    target.setMemory(SimMemory::Ram, 64, 2);
    target.setBytes(SimMemory::Ram, 8, QByteArray::fromHex("AB"));
    ASSERT_EQ(target.reply(34, QByteArray::fromHex("0004")), kAck);
    EXPECT_EQ(target.reply(84, countOf(1)), QByteArray::fromHex("AB"));
}

TEST(SimPacedLine, BytesTakeTenBitTimesEachWay)
{
    SimPacedLine line;
    line.setBaudRate(38400); // 260416 ns a byte
    const qint64 byte = line.byteTimeNs();
    EXPECT_EQ(byte, 260416);

    const quint8 frame[] = {1, 2, 3};
    line.received(frame, 3, 0);
    EXPECT_EQ(line.arrived(byte - 1), QByteArray());
    EXPECT_EQ(line.arrived(byte), QByteArray::fromHex("01"));
    EXPECT_EQ(line.nextEventNs(), 2 * byte);
    EXPECT_EQ(line.arrived(3 * byte), QByteArray::fromHex("0203"));

    // A reply of 10 bytes queued at 0 leaves one byte per byte time.
    EXPECT_EQ(line.sendable(10, 0), 0);
    EXPECT_EQ(line.sendable(10, byte), 1);
    EXPECT_EQ(line.sendable(9, 4 * byte), 3);
    EXPECT_EQ(line.sendable(6, 100 * byte), 6);
    // The next reply starts once the line is free again.
    EXPECT_EQ(line.sendable(1, 100 * byte), 0);
    EXPECT_EQ(line.sendable(1, 101 * byte), 1);

    line.setBaudRate(0); // unpaced
    line.received(frame, 3, 200 * byte);
    EXPECT_EQ(line.arrived(200 * byte).size(), 3);
}

} // namespace

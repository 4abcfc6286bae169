// The simulated target's memory commands and the paced line's timing, on
// their own: the pointer in each memory's unit, halves of large blocks,
// ranges past the end, and when bytes arrive and leave at a given rate.
#include "sim/SimPacedLine.h"
#include "sim/SimTarget.h"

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

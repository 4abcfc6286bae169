#include "sim/SimTarget.h"

namespace vextest {

namespace {

constexpr quint8 kAck = 0x06;
constexpr quint8 kNack = 0x15;
constexpr int kSplitCount = 512;

namespace Cmd {
constexpr quint8 FlashRead = 31;
constexpr quint8 EepromRead = 33;
constexpr quint8 SetAddress = 34;
constexpr quint8 ReadUpperPage = 75;
constexpr quint8 ReadTargetRam = 84;
} // namespace Cmd

const QByteArray kNackReply(1, char(kNack));

} // namespace

SimTarget::SimTarget()
{
    setMemory(SimMemory::Flash, 64 * 1024, 1);
    setMemory(SimMemory::Second, 4 * 1024, 1);
    setMemory(SimMemory::Ram, 8 * 1024, 1);
}

void SimTarget::setMemory(SimMemory which, int size, int unit)
{
    memory(which).bytes = QByteArray(size, char(0xFF));
    memory(which).unit = std::max(unit, 1);
}

void SimTarget::setBytes(SimMemory which, int address, const QByteArray &bytes)
{
    QByteArray &stored = memory(which).bytes;
    for (qsizetype i = 0; i < bytes.size() && address + i < stored.size(); ++i)
        stored[address + i] = bytes[i];
}

QByteArray SimTarget::bytes(SimMemory which, int address, int count) const
{
    return memory(which).bytes.mid(address, count);
}

int SimTarget::unit(SimMemory which) const
{
    return memory(which).unit;
}

std::optional<QByteArray> SimTarget::reply(quint8 command, const QByteArray &data)
{
    switch (command) {
    case Cmd::SetAddress: {
        if (data.size() != 2 && data.size() != 4)
            return kNackReply;
        qint64 value = 0;
        for (char byte : data)
            value = value << 8 | quint8(byte);
        m_pointerUnits = value;
        m_movedBytes = 0;
        m_upperHalf.reset();
        return QByteArray(1, char(kAck));
    }
    case Cmd::FlashRead:
        return read(SimMemory::Flash, data);
    case Cmd::EepromRead:
        return read(SimMemory::Second, data);
    case Cmd::ReadTargetRam:
        return read(SimMemory::Ram, data);
    case Cmd::ReadUpperPage: {
        if (!m_upperHalf)
            return kNackReply;
        const QByteArray upper = *m_upperHalf;
        m_upperHalf.reset();
        return upper;
    }
    default:
        return std::nullopt;
    }
}

QByteArray SimTarget::read(SimMemory which, const QByteArray &data)
{
    m_upperHalf.reset();
    if (data.size() != 2)
        return kNackReply;
    const int count = quint8(data[0]) << 8 | quint8(data[1]);
    const Memory &source = memory(which);
    const qint64 address = m_pointerUnits * source.unit + m_movedBytes;
    if (count == 0 || address + count > source.bytes.size())
        return kNackReply;
    const QByteArray block = source.bytes.mid(address, count);
    m_movedBytes += count;
    if (count < kSplitCount)
        return block;
    m_upperHalf = block.mid(count / 2);
    return block.left(count / 2);
}

} // namespace vextest

#include "sim/SimTarget.h"
#include "sim/SimZWavePart.h"

#include <algorithm>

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
constexpr quint8 FlashWrite = 30;
constexpr quint8 EepromWrite = 32;
constexpr quint8 PolledEepromWrite = 53;
constexpr quint8 PolledFlashWrite = 54;
constexpr quint8 FastFlashWrite = 71;
constexpr quint8 FastEepromWrite = 72;
constexpr quint8 LoadLowerPage = 74;
constexpr quint8 WriteTargetRam = 83;
constexpr quint8 ReadTargetRam = 84;
constexpr quint8 LoadConfig = 4;
constexpr quint8 TargetIOWrite = 11;
constexpr quint8 TargetOn = 12;
constexpr quint8 TargetErase = 16;
constexpr quint8 FuseRead = 35;
constexpr quint8 FuseWrite = 36;
constexpr quint8 LockRead = 37;
constexpr quint8 LockWrite = 38;
constexpr quint8 IspInit = 39;
constexpr quint8 SignatureRead = 40;
constexpr quint8 DirectSpi = 57;
constexpr quint8 LoadExtraConfig = 76;
constexpr quint8 FlashChecksum = 41;
constexpr quint8 EepromChecksum = 42;
constexpr quint8 ReadAddress = 43;
constexpr quint8 OscCalRead = 45;
constexpr quint8 TestModeEepromWrite = 55;
constexpr quint8 ReadPageLockBits = 73;
constexpr quint8 ReadAmsCordic = 82;
} // namespace Cmd

constexpr quint64 kLockedSignature = 0x102;
constexpr quint8 kAmsFamily = 24;
constexpr quint8 kZWaveFamily = 25;
constexpr int kAmsReadLength = 10;
constexpr int kAmsWriteLength = 16;
constexpr int kZWaveChunkBoundary = 2048;
const QByteArray kAckReply(1, char(kAck));

bool isJTAGFamily(quint8 family)
{
    return family == 9 || family == 18;
}

QByteArray bigEndian(quint64 value, int count)
{
    QByteArray bytes(count, 0);
    for (int i = count - 1; i >= 0; --i, value >>= 8)
        bytes[i] = char(value & 0xFF);
    return bytes;
}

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

void SimTarget::setUnit(SimMemory which, int unit)
{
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
    if (std::optional<QByteArray> fuse = familyFuseReply(command, data))
        return fuse;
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
        m_lowerHalf.clear();
        return QByteArray(1, char(kAck));
    }
    case Cmd::LoadConfig:
        m_config = data;
        return kAckReply;
    case Cmd::LoadExtraConfig:
        m_extraConfig = data;
        return kAckReply;
    case Cmd::TargetOn:
        m_powered = true;
        return kAckReply;
    case Cmd::TargetIOWrite:
        if (data.size() == 2)
            m_ioWord = quint16(quint8(data[0]) << 8 | quint8(data[1]));
        return kAckReply;
    case Cmd::DirectSpi:
        return data.size() == 4 ? data : kNackReply;
    case Cmd::TargetErase:
        erase();
        return kAckReply;
    case Cmd::IspInit:
    case Cmd::SignatureRead:
        return signatureReply();
    case Cmd::FlashChecksum:
        m_checksum = flashChecksum(memory(SimMemory::Flash).bytes);
        return kAckReply;
    case Cmd::EepromChecksum:
        m_checksum = secondChecksum(memory(SimMemory::Second).bytes);
        return kAckReply;
    case Cmd::ReadAddress:
        return readAddress();
    case Cmd::ReadPageLockBits:
        return kAckReply + m_pageLockBits;
    case Cmd::TestModeEepromWrite:
        m_testModeData = data;
        return kAckReply;
    case Cmd::ReadAmsCordic:
        if (!data.isEmpty() && data.size() != 2)
            return kNackReply;
        m_cordicRequest = data;
        if (!m_cordicReplies.empty()) {
            const QByteArray reply = m_cordicReplies.front();
            m_cordicReplies.pop_front();
            return reply;
        }
        return kAckReply + m_cordic;
    case Cmd::OscCalRead:
        return data.size() == 4 ? kAckReply + char(m_oscCal) : kNackReply;
    case Cmd::FuseWrite:
        return m_fuseWritesFail ? kNackReply : writeRecord(data);
    case Cmd::LockWrite:
        return writeLockRecord(data);
    case Cmd::FuseRead:
    case Cmd::LockRead:
        return data.size() >= 10 ? kAckReply + storedValue(data) : kNackReply;
    case Cmd::FlashRead:
        return read(SimMemory::Flash, data);
    case Cmd::EepromRead:
        takeQueuedGain();
        return read(SimMemory::Second, data);
    case Cmd::ReadTargetRam:
        return read(SimMemory::Ram, data);
    case Cmd::FlashWrite:
    case Cmd::FastFlashWrite:
    case Cmd::PolledFlashWrite:
        return write(SimMemory::Flash, data);
    case Cmd::EepromWrite:
    case Cmd::FastEepromWrite:
    case Cmd::PolledEepromWrite:
        return write(SimMemory::Second, data);
    case Cmd::WriteTargetRam:
        return write(SimMemory::Ram, data);
    case Cmd::LoadLowerPage:
        m_lowerHalf = data;
        return kAckReply;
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

// The fuse commands of the families that carry other data through them.
std::optional<QByteArray> SimTarget::familyFuseReply(quint8 command, const QByteArray &data)
{
    if (command != Cmd::FuseRead && command != Cmd::FuseWrite)
        return std::nullopt;
    if (isSimZWaveFamily(family())) {
        if (command == Cmd::FuseRead)
            return data.isEmpty() ? kAckReply + bigEndian(m_homeId, 4) : kNackReply;
        if (data.size() != 4)
            return kNackReply;
        m_homeId = 0;
        for (char byte : data)
            m_homeId = m_homeId << 8 | quint8(byte);
        return kAckReply + char(0);
    }
    if (family() != kAmsFamily)
        return std::nullopt;
    QByteArray &registers = memory(SimMemory::Second).bytes;
    if (command == Cmd::FuseWrite) {
        if (data.size() != kAmsWriteLength)
            return kNackReply;
        registers.replace(0, kAmsWriteLength, data);
        return kAckReply;
    }
    if (data.size() != kAmsReadLength)
        return kNackReply;
    const int address = quint8(data[0]);
    const int count = quint8(data[1]);
    if (count == 0 || address + count > registers.size())
        return kNackReply;
    QByteArray value = registers.mid(address, count);
    std::reverse(value.begin(), value.end()); // low byte first
    return kAckReply + value;
}

QByteArray SimTarget::readAddress()
{
    if (m_checksum) {
        const QByteArray checksum = *m_checksum;
        m_checksum.reset();
        return checksum;
    }
    return bigEndian(quint64(m_pointerUnits), 2);
}

QByteArray SimTarget::flashChecksum(const QByteArray &memory)
{
    // CRC-32 as zlib computes it: reflected polynomial 0xEDB88320.
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : memory) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? crc >> 1 ^ 0xEDB88320u : crc >> 1;
    }
    crc = ~crc;
    QByteArray bytes(4, 0);
    for (int i = 0; i < 4; ++i, crc >>= 8)
        bytes[i] = char(crc & 0xFF);
    return bytes;
}

QByteArray SimTarget::secondChecksum(const QByteArray &memory)
{
    quint32 sum = 0;
    for (char byte : memory)
        sum += quint8(byte);
    return bigEndian(sum & 0xFFFF, 2);
}

bool SimTarget::blank() const
{
    return blank(SimMemory::Flash) && blank(SimMemory::Second);
}

bool SimTarget::blank(SimMemory which) const
{
    const QByteArray &bytes = memory(which).bytes;
    return bytes.count(char(0xFF)) == bytes.size();
}

std::optional<int> SimTarget::firstUnblank(SimMemory which) const
{
    const QByteArray &bytes = memory(which).bytes;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] != char(0xFF))
            return int(i);
    return std::nullopt;
}

QByteArray SimTarget::signatureReply() const
{
    if (m_partState == SimPartState::Silent || !m_powered)
        return QByteArray("\x15\xAA\x02", 3) + char(kDebugByte) + char(family());
    const quint64 signature = m_partState == SimPartState::Locked ? kLockedSignature : m_signature;
    QByteArray reply = QByteArray("\x06\x00", 2);
    if (isJTAGFamily(family()))
        return reply + bigEndian(signature, 4) + bigEndian(m_jtagId, 4);
    return reply + bigEndian(signature, 7);
}

QByteArray SimTarget::recordKey(const QByteArray &record) const
{
    if (!xmega())
        return record.left(3);
    QByteArray key = record.left(8);
    for (int i : {1, 3, 6})
        key[i] = 0;
    return key;
}

QByteArray SimTarget::storedValue(const QByteArray &record) const
{
    const auto stored = m_stored.find(recordKey(record));
    if (stored != m_stored.end())
        return stored->second;
    return xmega() ? QByteArray(2, char(0xFF)) : QByteArray(1, char(0xFF));
}

QByteArray SimTarget::writeRecord(const QByteArray &record)
{
    if (record.size() < 10)
        return kNackReply;
    m_stored[recordKey(record)] = xmega() ? QByteArray() + record[1] + record[6] : QByteArray(1, record[3]);
    return kAckReply + storedValue(record);
}

QByteArray SimTarget::writeLockRecord(const QByteArray &record)
{
    const QByteArray reply = writeRecord(record);
    if (reply.startsWith(kAckReply))
        m_lockKeys.insert(recordKey(record));
    return reply;
}

void SimTarget::clearLockBits()
{
    for (const QByteArray &key : m_lockKeys)
        m_stored.erase(key);
    m_lockKeys.clear();
}

void SimTarget::takeQueuedGain()
{
    constexpr int kAms = 24;
    constexpr qint64 kGainRegister = 0x2C;
    const Memory &registers = memory(SimMemory::Second);
    if (family() != kAms || m_gains.empty() || m_pointerUnits * registers.unit + m_movedBytes != kGainRegister)
        return;
    const quint16 gain = m_gains.front();
    m_gains.pop_front();
    setBytes(SimMemory::Second, int(kGainRegister), QByteArray() + char(gain & 0xFF) + char(gain >> 8));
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

QByteArray SimTarget::write(SimMemory which, const QByteArray &data)
{
    m_upperHalf.reset();
    QByteArray bytes = data;
    if (which == SimMemory::Flash) {
        bytes = m_lowerHalf + data;
        m_lowerHalf.clear();
    }
    const qint64 address = m_pointerUnits * memory(which).unit + m_movedBytes;
    if (which == SimMemory::Flash && family() == kZWaveFamily && !bytes.isEmpty()
        && address / kZWaveChunkBoundary != (address + bytes.size() - 1) / kZWaveChunkBoundary)
        return kNackReply;
    if (!program(which, address, bytes))
        return kNackReply;
    m_movedBytes += bytes.size();
    return kAckReply;
}

bool SimTarget::program(SimMemory which, qint64 address, const QByteArray &bytes)
{
    Memory &target = memory(which);
    if (bytes.isEmpty() || address < 0 || address + bytes.size() > target.bytes.size())
        return false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        char &stored = target.bytes[address + i];
        stored = which == SimMemory::Flash ? char(stored & bytes[i]) : bytes[i];
    }
    return true;
}

void SimTarget::erase()
{
    for (SimMemory which : {SimMemory::Flash, SimMemory::Second, SimMemory::Ram})
        memory(which).bytes.fill(char(0xFF));
    clearLockBits();
}

void SimTarget::setUserSignatureRow(qint64 at, int size)
{
    m_userSignatureAt = at;
    setMemory(SimMemory::UserSignature, size, 1);
}

std::optional<qint64> SimTarget::userSignatureAt() const
{
    if (size(SimMemory::UserSignature) == 0)
        return std::nullopt;
    return m_userSignatureAt;
}

} // namespace vextest

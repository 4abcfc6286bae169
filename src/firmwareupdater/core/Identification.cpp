#include "firmwareupdater/core/Identification.h"

#include "firmwareupdater/core/ProgrammerInfo.h"
#include "firmwareupdater/core/ProgrammerTypes.h"
#include "firmwareupdater/core/UpdaterSettings.h"
#include "platform/Clock.h"
#include "platform/Notifier.h"

#include <QDate>

#include <array>
#include <utility>

namespace {

constexpr char kNodeB = '0';
constexpr int kReplyMs = 200;
constexpr int kHandshakeAttempts = 5;
constexpr int kZeno3Attempts = 3;
constexpr int kParvin = 7;

const std::array<std::pair<quint32, quint32>, 16> kType1Serials = {{
    {29567, 29568}, {29669, 29669}, {29970, 29984}, {30618, 30632}, {32112, 32161}, {32255, 32296},
    {32359, 32386}, {32490, 32506}, {32745, 32800}, {32801, 32826}, {50000, 50049}, {50050, 50099},
    {50100, 50124}, {50125, 50174}, {50175, 50224}, {50225, 50294}}};
const std::array<std::pair<quint32, quint32>, 13> kType2Serials = {{
    {29619, 29663}, {30710, 30719}, {31801, 31820}, {32096, 32111}, {32297, 32328}, {32455, 32489},
    {32507, 32569}, {32590, 32594}, {33964, 33984}, {60000, 60049}, {60050, 60099}, {60100, 60149},
    {60150, 60222}}};

template <size_t N>
bool inRanges(const std::array<std::pair<quint32, quint32>, N> &ranges, quint32 serial)
{
    for (const auto &[low, high] : ranges)
        if (serial >= low && serial <= high)
            return true;
    return false;
}

int timing(const char *key)
{
    return updaterTimings().value(key);
}

quint32 le32(const QByteArray &bytes, int at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

QString versionText(char major, char minor)
{
    return QStringLiteral("%1.%2").arg(QChar::fromLatin1(major), QChar::fromLatin1(minor));
}

QString versionTextB(const QByteArray &reply)
{
    return QStringLiteral("%1.%2%3")
        .arg(QChar::fromLatin1(reply[0]), QChar::fromLatin1(reply[1]), QChar::fromLatin1(reply[2]));
}

void setDate(QByteArray &record, int at, const QDate &date)
{
    record[at] = char(date.day());
    record[at + 1] = char(date.month());
    record[at + 2] = char(date.year() >> 8);
    record[at + 3] = char(date.year() & 0xFF);
}

} // namespace

ProgrammerIdentity::ProgrammerIdentity()
    : record(kProgrammerInfoSize, char(0))
    , block(kConfigBlockSize, char(0))
{
    record[0] = char(0xFF);
}

quint16 ConfigBlockCheck(const QByteArray &block)
{
    quint32 sum = 0;
    for (int i = 2; i <= 21; ++i)
        sum += quint8(block[i]);
    return quint16(~sum);
}

bool configBlockValid(const QByteArray &block)
{
    return quint16(quint8(block[22]) | (quint8(block[23]) << 8)) == ConfigBlockCheck(block);
}

void clearConfigBlock(QByteArray &block)
{
    for (int i = 2; i <= 21; ++i)
        block[i] = 0;
    block[22] = char(0xFF);
    block[23] = char(0xFF);
}

std::optional<int> TypeFromSerial(quint32 serial)
{
    if (inRanges(kType1Serials, serial))
        return 1;
    if (inRanges(kType2Serials, serial))
        return 2;
    return std::nullopt;
}

CIdentification::CIdentification(CSerialLink &link)
    : m_link(link)
{
}

bool CIdentification::cableAndPowerChecks(bool poweredWhenDsr)
{
    platform::Notifier &notifier = platform::currentNotifier();
    while (!m_link.IsCableConnected())
        if (notifier.showMessage(UpdaterText::kCableNotConnected, mtWarning, {mbRetry, mbCancel}) != mrRetry)
            return false;
    if (!poweredWhenDsr)
        DelayMs(timing("kodo1ResetRelease"));
    while (m_link.IsDsrOn() != poweredWhenDsr)
        if (notifier.showMessage(UpdaterText::kNotPowered, mtWarning, {mbRetry, mbCancel}) != mrRetry)
            return false;
    return true;
}

bool CIdentification::OpenAndCheckClassic(int port)
{
    if (!m_link.Open(port)) {
        platform::currentNotifier().showMessage(UpdaterText::kErrorCommunicating, mtError, {mbOK});
        return false;
    }
    return cableAndPowerChecks(true);
}

bool CIdentification::OpenAndCheckKodo1(int port)
{
    if (!m_link.Open(port) || !m_link.SetLine8N1()) {
        m_link.Close();
        platform::currentNotifier().showMessage(UpdaterText::kErrorCommunicating, mtError, {mbOK});
        return false;
    }
    // The reset controller holds DSR low while the programmer has power.
    return cableAndPowerChecks(false);
}

bool CIdentification::OpenZeno3(int port, int type)
{
    if (!m_link.Open(port) || !m_link.SetLine8N1()) {
        m_link.Close();
        platform::currentNotifier().showMessage(UpdaterText::kPortNotAvailable, mtError, {mbOK});
        return false;
    }
    m_link.Flush();
    if (type == 23)
        m_link.ClearDtr();
    else
        m_link.SetDtr();
    DelayMs(timing("Zeno3ResetRelease"));
    return true;
}

bool CIdentification::ConnectClassic(int port, int type)
{
    if (!OpenAndCheckClassic(port))
        return false;
    if (type == kParvin)
        m_link.SetLine7E1(9600);
    m_link.ClearDtr();
    DelayMs(timing("classicResetLow"));
    m_link.SetDtr();
    DelayMs(timing("classicResetHi"));
    if (type == kParvin) {
        m_link.SetRts();
        DelayMs(timing("parvinClkLow"));
    }
    const quint8 handshake = type == kParvin ? 0 : 4;
    for (int attempt = 0; attempt < kHandshakeAttempts; ++attempt) {
        m_link.Flush();
        m_link.ReceiveA(true);
        m_link.SendA(handshake);
        if (m_link.WaitReplyA(handshake))
            return true;
    }
    return false;
}

std::optional<QByteArray> CIdentification::request(quint8 command, QByteArrayView data)
{
    m_link.SendA(command, data);
    return m_link.WaitReplyA(command);
}

bool CIdentification::readScrambled(quint8 keyCommand, quint8 addressCommand, QByteArray address,
                                    quint8 readCommand, int replies, QByteArray &out)
{
    const quint32 tick = quint32(platform::currentClock().nowMs());
    QByteArray key(4, 0);
    for (int i = 0; i < 4; ++i)
        key[i] = char(tick >> (8 * i));
    if (!request(keyCommand, key) || !request(addressCommand, address))
        return false;
    QByteArray bytes;
    for (int r = 0; r < replies; ++r) {
        const std::optional<QByteArray> reply = request(readCommand);
        if (!reply || reply->size() < 4)
            return false;
        for (int j = 0; j < 4; ++j)
            bytes.append(char(quint8((*reply)[j]) ^ quint8(key[j])));
    }
    out = bytes;
    return true;
}

bool CIdentification::ReadConfigCopy(int k, QByteArray &block)
{
    const int address = 24 * k;
    QByteArray lowFirst;
    lowFirst.append(char(address & 0xFF));
    lowFirst.append(char(address >> 8));
    return readScrambled(8, 9, lowFirst, 10, 6, block);
}

bool CIdentification::ReadConfigCopyParvin(int k, QByteArray &block)
{
    return readScrambled(5, 6, QByteArray(1, char((24 * k) % 256)), 7, 6, block);
}

bool CIdentification::ReadLegacyBlock(QByteArray &buffer)
{
    return readScrambled(8, 9, QByteArray(2, 0), 10, kLegacyBlockSize / 4, buffer);
}

bool CIdentification::readRecordParts(quint8 command, int partSize, QByteArray &record)
{
    for (int part = 0; part < kProgrammerInfoSize / partSize; ++part) {
        const std::optional<QByteArray> reply = request(command, QByteArray(1, char(partSize * part)));
        if (!reply || reply->size() != partSize)
            return false;
        record.replace(partSize * part, partSize, *reply);
    }
    return true;
}

bool CIdentification::ReadInfoRecord(QByteArray &record)
{
    return readRecordParts(12, 8, record);
}

bool CIdentification::ReadInfoRecordParvin(QByteArray &record)
{
    return readRecordParts(9, 4, record);
}

bool CIdentification::ReadInfoRecordB(QByteArray &record)
{
    m_link.SendB(kNodeB, 49);
    QByteArray data;
    if (m_link.ReceiveB(kNodeB, data, kProgrammerInfoSize, kReplyMs) != kProgrammerInfoSize)
        return false;
    record = data;
    return true;
}

bool CIdentification::readFirstValidConfigCopy(bool parvin, QByteArray &block)
{
    for (int k = 0; k < kConfigCopies; ++k) {
        QByteArray copy;
        if (!(parvin ? ReadConfigCopyParvin(k, copy) : ReadConfigCopy(k, copy)))
            return false;
        block = copy;
        if (configBlockValid(block))
            return true;
    }
    clearConfigBlock(block);
    return true;
}

bool CIdentification::IdentifyClassic(ProgrammerIdentity &identity, int type)
{
    const std::optional<QByteArray> reply = request(50);
    if (!reply || reply->size() < 6)
        return false;
    const QByteArray &r = *reply;
    if (type == kParvin) {
        if (r[0] != 'P' || r[1] != 'P')
            return false;
        identity.version = versionText(r[2], r[3]);
        return readFirstValidConfigCopy(true, identity.block) && ReadInfoRecordParvin(identity.record);
    }
    identity.version = versionText(r[4], r[5]);
    if (r[4] >= '2' && r[4] <= '9' && isDigit(r[5]))
        return readFirstValidConfigCopy(false, identity.block) && ReadInfoRecord(identity.record);

    // Older firmware keeps its identity in one 132-byte block.
    QByteArray b;
    if (!ReadLegacyBlock(b))
        return false;
    auto byte = [&](int i) { return quint8(b[i]); };
    if (byte(1) < 0x41 || byte(1) > 0x7A || !isDigit(b[2]) || !isDigit(b[3]) || byte(24) > 31 || byte(25) > 12
        || byte(16) > 31 || byte(17) > 12)
        return false;
    const quint32 serial = le32(b, 32);
    const std::optional<int> fromSerial = TypeFromSerial(serial);
    if (!fromSerial)
        return false;
    QByteArray &record = identity.record;
    record.fill(0);
    record[0] = char(*fromSerial);
    record[1] = b[1];
    record[2] = b[2];
    record[3] = b[3];
    record.replace(4, 4, b.mid(32, 4));
    record.replace(14, 2, b.mid(28, 2));
    record.replace(20, 2, b.mid(30, 2));
    record[16] = b[16];
    record[17] = b[17];
    record.replace(22, 10, QByteArray(10, char(0xFF)));
    clearConfigBlock(identity.block);
    return true;
}

bool CIdentification::IdentifyKodo1(ProgrammerIdentity &identity)
{
    m_link.SendB(kNodeB, 29);
    QByteArray reply;
    const int count = m_link.ReceiveB(kNodeB, reply, 10, kReplyMs);
    if (count == 3 && reply[0] == '1') {
        // Firmware without the information command: the record is made here.
        identity.version = QStringLiteral("1.5H");
        QByteArray &record = identity.record;
        record.fill(0);
        record[0] = char(20);
        record[1] = 'Q';
        record[2] = '1';
        record[3] = '0';
        setDate(record, 16, QDate::currentDate());
        record.replace(22, 10, QByteArray(10, char(0xFF)));
        return true;
    }
    if (count != 3 && count != 4)
        return false;
    if (!ReadInfoRecordB(identity.record))
        return false;
    identity.version = versionTextB(reply);
    return true;
}

bool CIdentification::IdentifyZeno3(ProgrammerIdentity &identity)
{
    for (int attempt = 0; attempt < kZeno3Attempts; ++attempt) {
        m_link.SendB(kNodeB, 29);
        QByteArray reply;
        const int count = m_link.ReceiveB(kNodeB, reply, 10, kReplyMs);
        if (count < 0)
            continue;
        if (count != 3 && count != 4)
            return false;
        identity.version = versionTextB(reply);
        return ReadInfoRecordB(identity.record);
    }
    return false;
}

bool CIdentification::ConnectAndIdentify(int port, int type, ProgrammerIdentity &identity)
{
    switch (FamilyForType(type)) {
    case ProgrammerFamily::Kodo1:
        if (!OpenAndCheckKodo1(port))
            return false;
        m_link.Flush();
        return IdentifyKodo1(identity);
    case ProgrammerFamily::Zeno3:
        return OpenZeno3(port, type) && IdentifyZeno3(identity);
    default:
        return ConnectClassic(port, type) && IdentifyClassic(identity, type);
    }
}

#include "sim/SimUpdaterFirmware.h"

#include "sim/SimProgrammer.h"

#include <algorithm>

namespace vextest {

namespace {
constexpr int kRecordSize = 32;
constexpr int kPagedFlash = 128 * 1024;
constexpr int kClassicFlash = 8 * 1024;
constexpr int kParvinArea = 2048;
constexpr int kParvinType = 7;
constexpr int kLegacyBlockSize = 132;
constexpr quint8 kAckByte = 0x06;

bool parvin(SimUpdaterFamily family, int type)
{
    return family == SimUpdaterFamily::Classic && type == kParvinType;
}

// Sum of the 16-bit words before the record: classic entries other than type
// 7 take them little-endian.
quint16 wordSum(const QByteArray &flash, int count, bool bigEndian)
{
    quint16 sum = 0;
    for (int i = 0; i + 1 < count; i += 2) {
        const quint8 first = quint8(flash[i]);
        const quint8 second = quint8(flash[i + 1]);
        sum += bigEndian ? quint16((first << 8) | second) : quint16((second << 8) | first);
    }
    return sum;
}

bool bigEndianSum(SimUpdaterFamily family, int type)
{
    return family != SimUpdaterFamily::Classic || type == kParvinType;
}

// The version characters the firmware sends: the text without its point.
QByteArray wireVersion(SimUpdaterFamily family, const QString &text)
{
    QByteArray characters = text.toLatin1();
    characters.replace('.', QByteArray());
    const int size = family == SimUpdaterFamily::Classic ? 2 : 3;
    characters = characters.left(size);
    return characters + QByteArray(size - characters.size(), '0');
}
} // namespace

SimIspSetup simIspSetupFor(SimUpdaterFamily family, int type)
{
    switch (family) {
    case SimUpdaterFamily::Classic:
        return SimIspSetup{SimResetLine::DtrLow, kClassicFlash, false, {0x1E, 0x00, 0x00}, true};
    case SimUpdaterFamily::Kodo1:
        return SimIspSetup{SimResetLine::WakeFrame, kPagedFlash, true, {0x1E, 0x97, 0x02}, false};
    case SimUpdaterFamily::Zeno3:
        break;
    }
    return SimIspSetup{type == 23 ? SimResetLine::DtrHigh : SimResetLine::DtrLow, kPagedFlash, true,
                       {0x1E, 0x97, 0x02}, false};
}

QByteArray simConfigBlock()
{
    QByteArray block(24, '\0');
    block[0] = char(0x5A);
    block[1] = char(0x01);
    quint32 sum = 0;
    for (int i = 2; i < 22; ++i) {
        block[i] = char(i * 7);
        sum += quint8(block[i]);
    }
    const quint16 check = quint16(~sum);
    block[22] = char(check & 0xFF);
    block[23] = char(check >> 8);
    return block;
}

int simRecordOffset(SimUpdaterFamily family, int type)
{
    if (family != SimUpdaterFamily::Classic)
        return kPagedFlash - kRecordSize;
    return (parvin(family, type) ? kParvinArea : kClassicFlash) - kRecordSize;
}

QByteArray simInstalledFlash(SimUpdaterFamily family, int type, const QByteArray &image, QByteArray record)
{
    const int recordAt = simRecordOffset(family, type);
    QByteArray flash(family == SimUpdaterFamily::Classic ? kClassicFlash : kPagedFlash, char(0xFF));
    flash.replace(0, std::min<qsizetype>(image.size(), recordAt), image.left(recordAt));
    const quint16 checksum = quint16(0 - wordSum(flash, recordAt, bigEndianSum(family, type)));
    record[8] = char(checksum & 0xFF);
    record[9] = char(checksum >> 8);
    flash.replace(recordAt, kRecordSize, record);
    return flash;
}

SimUpdaterFirmware::SimUpdaterFirmware(const SimUpdaterSetup &setup, const SimIspController &controller)
    : m_setup(setup)
    , m_controller(controller)
{
}

QByteArray SimUpdaterFirmware::record() const
{
    return m_controller.flash().mid(simRecordOffset(m_setup.family, m_setup.type), kRecordSize);
}

bool SimUpdaterFirmware::running() const
{
    if (m_controller.inReset() || m_controller.cut())
        return false;
    const QByteArray flash = m_controller.flash();
    const int recordAt = simRecordOffset(m_setup.family, m_setup.type);
    const quint16 checksum = quint16(quint8(flash[recordAt + 8]) | (quint8(flash[recordAt + 9]) << 8));
    return quint16(wordSum(flash, recordAt, bigEndianSum(m_setup.family, m_setup.type)) + checksum) == 0;
}

QString SimUpdaterFirmware::version() const
{
    // The image as the update leaves it: up to the record, which the update fills.
    const QByteArray flash = m_controller.flash();
    const int recordAt = simRecordOffset(m_setup.family, m_setup.type);
    for (const SimFirmwareImage &image : m_setup.images)
        if (!image.image.isEmpty() && flash.startsWith(image.image.left(recordAt)))
            return image.version;
    return m_setup.version;
}

bool SimUpdaterFirmware::older() const
{
    const QByteArray v = wireVersion(m_setup.family, version());
    return v[0] < '2' || v[0] > '9' || v[1] < '0' || v[1] > '9';
}

std::optional<QByteArray> SimUpdaterFirmware::reply(const SimRequest &request)
{
    if (!running())
        return std::nullopt;
    return protocolA() ? replyA(request) : replyB(request);
}

std::optional<QByteArray> SimUpdaterFirmware::replyB(const SimRequest &request)
{
    const QByteArray v = wireVersion(m_setup.family, version());
    switch (request.command) {
    case 29:
        return v;
    case 49:
        if (m_setup.family == SimUpdaterFamily::Kodo1 && v[0] == '1')
            return std::nullopt; // before the record command
        return record();
    default:
        return std::nullopt;
    }
}

QByteArray SimUpdaterFirmware::scrambledNext(const QByteArray &source)
{
    QByteArray four = source.mid(m_at, 4);
    four.append(QByteArray(4 - four.size(), char(0xFF)));
    for (int j = 0; j < 4; ++j)
        four[j] = char(quint8(four[j]) ^ quint8(m_key[j]));
    m_at += 4;
    return four;
}

QByteArray SimUpdaterFirmware::legacyBlock() const
{
    const QByteArray r = record();
    QByteArray block(kLegacyBlockSize, '\0');
    block.replace(1, 3, r.mid(1, 3));  // micro revision, hardware version
    block.replace(16, 2, r.mid(16, 2)); // tested day and month
    block.replace(24, 2, r.mid(10, 2)); // updated day and month
    block.replace(28, 2, r.mid(14, 2)); // supplier
    block.replace(30, 2, r.mid(20, 2)); // update count
    block.replace(32, 4, r.mid(4, 4));  // serial number
    return block;
}

namespace {
// The classic commands of the key, the read address, the scrambled read and
// the record parts; type 7 has commands of its own.
struct ClassicCommands {
    quint8 key;
    quint8 address;
    int addressBytes;
    quint8 read;
    quint8 recordPart;
    int partSize;
};
constexpr ClassicCommands kClassicCommands{8, 9, 2, 10, 12, 8};
constexpr ClassicCommands kParvinCommands{5, 6, 1, 7, 9, 4};
} // namespace

std::optional<QByteArray> SimUpdaterFirmware::replyA(const SimRequest &request)
{
    const QByteArray ack(1, char(kAckByte));
    const QByteArray &data = request.data;
    const bool isParvin = parvin(m_setup.family, m_setup.type);
    const QByteArray v = wireVersion(m_setup.family, version());
    if (request.command == 50)
        return isParvin ? QByteArray("PP") + v + "00" : QByteArray("VXTR") + v;
    const ClassicCommands &c = isParvin ? kParvinCommands : kClassicCommands;
    if (request.command == c.key) {
        if (data.size() != 4)
            return std::nullopt;
        m_key = data;
        return ack;
    }
    if (request.command == c.address) {
        if (data.size() != c.addressBytes)
            return std::nullopt;
        m_at = quint8(data[0]) | (c.addressBytes == 2 ? quint8(data[1]) << 8 : 0);
        return ack;
    }
    // Firmware before 2.0 reads its one block instead, and has no record parts.
    const bool old = !isParvin && older();
    if (request.command == c.read)
        return scrambledNext(old ? legacyBlock() : m_controller.eeprom());
    if (request.command == c.recordPart) {
        if (old || data.size() != 1 || quint8(data[0]) > kRecordSize - c.partSize)
            return std::nullopt;
        return record().mid(quint8(data[0]), c.partSize);
    }
    return ack;
}

} // namespace vextest

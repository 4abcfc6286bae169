/*
 * Rebuilds a project from the pages of a simulated store and carries it out on a simulated target.
 * fromStore wraps the pages as project-file blocks, lets TPRJReader parse them and keeps copies of
 * the images and data, on which all later steps work. programInto then enters the target, writes
 * fuses, erases, writes memories and calibration, and locks last. A step returns 0 or an error
 * code, and the first nonzero code ends the run. verifyIn separately compares the target with the
 * same spans that programming uses.
 */
#include "sim/SimStoredProject.h"

#include "Common/files/PRJReader.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace vextest {

namespace {

constexpr quint8 kFuseWrite = 36;
constexpr quint8 kLockWrite = 38;
constexpr quint8 kOscCalRead = 45;
constexpr int kFuseRecordSize = 10;
constexpr int kFuseRecordsPerSet = 6;
constexpr quint8 kStateFlash = 23;
constexpr quint8 kStateEeprom = 24;
constexpr quint8 kAvrFamily = 0;
// A Sigma chip's NVR, and as many mask bytes behind it in the project.
constexpr int kNvrSize = 256;

namespace Flag0 {
// Bits of flag word 0 as flags() returns it, after the conversion from big-endian.
constexpr quint16 EraseDevice = 1 << 3;
constexpr quint16 FlashVerifyOnly = 1 << 13;
constexpr quint16 EepromVerifyOnly = 1 << 14;
} // namespace Flag0

// The program flag of each fuse set in ProgramFlags[1]: pre-erase, post-erase, pre-lock.
constexpr quint16 kFuseSetProgram[] = {1 << 1, 1 << 3, 1 << 5};
constexpr quint16 kLockProgram = 1 << 7;
constexpr quint16 kStoreOscCalInEeprom = 1 << 12;

// Tells an unused slot from a filled one: records and commands that are all zero count as absent.
bool allZero(const quint8 *bytes, int count)
{
    return std::all_of(bytes, bytes + count, [](quint8 byte) { return byte == 0; });
}

// Copies the bytes, zeros included, so the result outlives the buffer it was taken from.
QByteArray recordOf(const quint8 *bytes, int count)
{
    return QByteArray(reinterpret_cast<const char *>(bytes), count);
}

// The block of a store page as a project file holds it: data, page number, checksum.
QByteArray blockOf(const QByteArray &data, int page)
{
    // The checksum makes all bytes of the block add up to 0 modulo 256. Data that sums to 0x10 on
    // page 0x0102 gives 0x10 + 0x01 + 0x02 = 0x13, so the last byte is 0xED.
    QByteArray block = data;
    block += char(page >> 8);
    block += char(page);
    quint8 sum = 0;
    for (char byte : block)
        sum = quint8(sum + quint8(byte));
    return block + char(quint8(-sum));
}

} // namespace

std::optional<SimStoredProject> SimStoredProject::fromStore(const std::map<int, QByteArray> &pages, int headerPage)
{
    const auto first = pages.find(headerPage);
    // The block count is read from the start of this page, so a missing or short header page has
    // to be ruled out first.
    if (first == pages.end() || first->second.size() < qsizetype(sizeof(ZENO_HEADER)))
        return std::nullopt;
    const qint32 blocks = qFromLittleEndian<qint32>(first->second.constData());
    // Bounds the loop below, since the count comes from stored data and may be anything, even
    // negative.
    if (blocks < 3 || blocks > TPRJReader::MaxProjectBlocks)
        return std::nullopt;
    QByteArray image;
    for (int page = headerPage; page < headerPage + blocks; ++page) {
        // A page that was never stored reads as 0xFF throughout, like erased flash. Page numbers
        // are those of the store, so they start at headerPage, not at 0.
        const auto stored = pages.find(page);
        image += blockOf(stored == pages.end() ? QByteArray(TPRJReader::BlockDataSize, char(0xFF)) : stored->second,
                         page);
    }
    TPRJReader reader;
    if (!reader.LoadFromBuffer(image, true, false))
        return std::nullopt;

    SimStoredProject project;
    // Copied out of the reader, which ends with this function together with its buffers.
    project.m_header = *reader.GetHeader();
    project.m_config = *reader.GetConfigImage();
    project.m_fuses = *reader.GetFuseImage();
    const NEW_CONFIG_IMAGE &c = project.m_config;
    // An alignment of 0 counts as 1; otherwise every address below would collapse to 0.
    const int flashAlign = std::max<int>(qFromLittleEndian(project.m_header.FlashAlign), 1);
    const int eepromAlign = std::max<int>(qFromLittleEndian(project.m_header.EepromAlign), 1);
    // Flash addresses count from the part's flash start, as the target's memory does.
    const qint64 flashBase = qint64(quint32(qFromBigEndian(c.ExtraConfig.upperAdr)) << 16
                                    | qFromBigEndian(c.ExtraConfig.areaStart))
                             * 256;
    // Joins the data of the blocks and drops the last 3 bytes of each, the page number and
    // checksum that blockOf added. A null buffer gives an empty array.
    const auto dataOf = [](const quint8 *buffer, int count, int blockSize) {
        QByteArray bytes;
        for (int i = 0; buffer && i < count; ++i)
            bytes += recordOf(buffer + qsizetype(i) * blockSize, blockSize - 3);
        return bytes;
    };
    // Start and end are in units of the alignment, and the end is exclusive: start 16, end 48 and
    // alignment 64 give 1024 to 3072, so at most 2048 bytes are kept and the padding of the last
    // block is cut off. An upperAdr of 8 with areaStart 0 makes flashBase 0x08000000.
    const qint64 flashFrom = qint64(qFromBigEndian(c.FlashProgStart)) * flashAlign;
    const qint64 flashTo = qint64(qFromBigEndian(c.FlashProgEnd)) * flashAlign;
    project.m_flashStart = int(flashFrom - flashBase);
    project.m_flash = dataOf(reader.GetFlashBuffer(), reader.FlashPageCount(), reader.ProgrammerFlashBufferPageSize())
                          .left(std::max<qint64>(flashTo - flashFrom, 0));
    const qint64 eepromFrom = qint64(qFromBigEndian(c.EepromProgStart)) * eepromAlign;
    const qint64 eepromTo = qint64(qFromBigEndian(c.EepromProgEnd)) * eepromAlign;
    project.m_eepromStart = int(eepromFrom);
    project.m_eeprom = dataOf(reader.GetEepromBuffer(), reader.EepromPageCount(), TPRJReader::BlockSize)
                           .left(std::max<qint64>(eepromTo - eepromFrom, 0));
    return project;
}

quint16 SimStoredProject::flags(int word) const
{
    // The configuration keeps its words big-endian, so they must not be tested without this
    // conversion.
    return qFromBigEndian(m_config.ProgramFlags[word]);
}

QList<QByteArray> SimStoredProject::fuseRecords(int set) const
{
    // Same order as kFuseSetProgram, so that one index picks both the records and their flag.
    const quint8(*const sets[])[kFuseRecordSize] = {m_fuses.PreEraseFuseBytes, m_fuses.PostEraseFuseBytes,
                                                    m_fuses.PreLockFuseBytes};
    QList<QByteArray> records;
    if (!(flags(1) & kFuseSetProgram[set]))
        return records;
    for (int i = 0; i < kFuseRecordsPerSet; ++i)
        if (!allZero(sets[set][i], kFuseRecordSize))
            records << recordOf(sets[set][i], kFuseRecordSize);
    return records;
}

QList<QByteArray> SimStoredProject::lockRecords() const
{
    QList<QByteArray> records;
    if (!(flags(1) & kLockProgram))
        return records;
    // Lock records of only 0xFF are skipped too, unlike fuse records, where only zeros mark an
    // unused slot.
    for (const quint8 *lock : {m_fuses.LockBytes1, m_fuses.LockBytes2})
        if (!allZero(lock, kFuseRecordSize) && !std::all_of(lock, lock + kFuseRecordSize, [](quint8 b) { return b == 0xFF; }))
            records << recordOf(lock, kFuseRecordSize);
    return records;
}

std::optional<SimStoredProject::CalibrationSpot> SimStoredProject::calibrationSpot() const
{
    // The first four bytes are the command that reads the calibration value, the next four the
    // big-endian address where it is to be stored. No command means no calibration.
    if (allZero(m_fuses.OscCal, 4))
        return std::nullopt;
    const SimMemory memory = flags(1) & kStoreOscCalInEeprom ? SimMemory::Second : SimMemory::Flash;
    return CalibrationSpot{memory, qint64(qFromBigEndian<quint32>(m_fuses.OscCal + 4))};
}

quint8 SimStoredProject::writeCalibration(SimTarget &target) const
{
    const std::optional<CalibrationSpot> spot = calibrationSpot();
    if (!spot)
        return 0;
    const quint8 error = spot->memory == SimMemory::Flash ? kFlashProgramFailed : kEepromProgramFailed;
    const std::optional<QByteArray> read = target.reply(kOscCalRead, recordOf(m_fuses.OscCal, 4));
    // The reply must hold the acknowledgement 0x06 and at least one byte after it, the calibration
    // value. A failed read is reported as a failure of the memory it was meant for.
    if (!read || read->size() < 2 || !read->startsWith('\x06'))
        return error;
    return target.program(spot->memory, spot->address, read->mid(1, 1)) ? 0 : error;
}

quint8 SimStoredProject::enter(SimTarget &target) const
{
    // The target gets the configuration without its first 32 bytes.
    target.autoInit(recordOf(reinterpret_cast<const quint8 *>(&m_config) + 32, sizeof m_config - 32));
    const QByteArray reply = target.signatureReply();
    if (!reply.startsWith('\x06'))
        return kEnterFailed;
    // An AVR part's three signature bytes stand first in the configuration.
    if (m_config.MicroType == kAvrFamily && !allZero(m_config.Signature, 3)
        && reply.right(3) != recordOf(m_config.Signature, 3))
        return kWrongSignature;
    return 0;
}

// Sends the records in order and stops at the first failure; those already written stay written.
// Besides the acknowledgement, the value read back must equal the record's fourth byte, except on
// parts that IsAnXMEGAGDevice accepts.
quint8 SimStoredProject::writeRecords(SimTarget &target, const QList<QByteArray> &records, quint8 command,
                                      quint8 error) const
{
    for (const QByteArray &record : records) {
        const std::optional<QByteArray> reply = target.reply(command, record);
        if (!reply || !reply->startsWith('\x06'))
            return error;
        if (target.storedValue(record) != QByteArray(1, record[3]) && !IsAnXMEGAGDevice(m_config.MicroType))
            return error;
    }
    return 0;
}

QList<SimStoredProject::Span> SimStoredProject::flashSpans(const SimTarget &target) const
{
    // A project that starts at or above the user signature row goes there as a whole, with its
    // address counted from the start of the row.
    const std::optional<qint64> row = target.userSignatureAt();
    if (row && m_flashStart >= *row)
        return {{SimMemory::UserSignature, m_flashStart - *row, m_flash}};
    return {{SimMemory::Flash, m_flashStart, m_flash}};
}

QList<SimStoredProject::Span> SimStoredProject::eepromSpans() const
{
    if (!IsASigmaDevice(m_config.MicroType))
        return {{SimMemory::Second, m_eepromStart, m_eeprom}};
    // Each run of NVR bytes that the mask behind the data marks.
    const QByteArray data = m_eeprom.left(kNvrSize);
    const QByteArray mask = m_eeprom.mid(kNvrSize, kNvrSize);
    QList<Span> spans;
    // Marked bytes that follow each other share a span: marks at 4, 5 and 9 give one span of two
    // bytes at 4 and one of a single byte at 9. The mask is empty unless all 256 data bytes are
    // present, so data[at] stays in range.
    for (int at = 0; at < mask.size(); ++at) {
        if (mask[at] == 0)
            continue;
        if (spans.isEmpty() || spans.last().address + spans.last().bytes.size() != at)
            spans.append({SimMemory::Second, at, {}});
        spans.last().bytes += data[at];
    }
    return spans;
}

quint8 SimStoredProject::write(SimTarget &target, const QList<Span> &spans, bool verifyOnly, quint8 error)
{
    // With verifyOnly nothing is written and the result is 0; the comparison is left to verifyIn.
    for (const Span &span : spans)
        if (!span.bytes.isEmpty() && !verifyOnly && !target.program(span.memory, span.address, span.bytes))
            return error;
    return 0;
}

quint8 SimStoredProject::verify(const SimTarget &target, const QList<Span> &spans, quint8 error) const
{
    const std::optional<CalibrationSpot> calibration = calibrationSpot();
    for (const Span &span : spans) {
        QByteArray read = target.bytes(span.memory, int(span.address), int(span.bytes.size()));
        // The calibration byte is the programmer's, not the project's.
        if (calibration && calibration->memory == span.memory) {
            // Puts the expected byte over the one read. With calibration at 0x1FFF and a span of
            // 0x100 bytes from 0x1F00, that is index 0xFF. An address outside the span changes
            // nothing.
            const qint64 at = calibration->address - span.address;
            if (at >= 0 && at < read.size())
                read[at] = span.bytes[at];
        }
        if (read != span.bytes)
            return error;
    }
    return 0;
}

quint8 SimStoredProject::programInto(SimTarget &target) const
{
    const quint16 a = flags(0);
    if (quint8 error = enter(target))
        return error;
    if (quint8 error = writeRecords(target, fuseRecords(0), kFuseWrite, kPreEraseFuseFailed))
        return error;
    // The erase stands between the first two fuse sets and before any data is written, as it would
    // wipe that data.
    if (a & Flag0::EraseDevice)
        target.erase();
    if (quint8 error = writeRecords(target, fuseRecords(1), kFuseWrite, kPostEraseFuseFailed))
        return error;
    if (quint8 error = write(target, flashSpans(target), a & Flag0::FlashVerifyOnly, kFlashProgramFailed))
        return error;
    if (quint8 error = write(target, eepromSpans(), a & Flag0::EepromVerifyOnly, kEepromProgramFailed))
        return error;
    // Comes after both memories, so that project data at the same address does not overwrite the
    // calibration byte.
    if (quint8 error = writeCalibration(target))
        return error;
    if (quint8 error = writeRecords(target, fuseRecords(2), kFuseWrite, kFuseProgramFailed))
        return error;
    // Locks go last because lock bits can bar further programming.
    return writeRecords(target, lockRecords(), kLockWrite, kLockVerifyFailed);
}

quint8 SimStoredProject::verifyIn(const SimTarget &target) const
{
    if (quint8 error = verify(target, flashSpans(target), kFlashVerifyFailed))
        return error;
    return verify(target, eepromSpans(), kEepromVerifyFailed);
}

// Drops the erase state when the project does not erase and the EEPROM state when it has no EEPROM
// data. Other states pass in their given order.
QList<quint8> SimStoredProject::shownStates(const QList<quint8> &states) const
{
    constexpr quint8 kStateErase = 13;
    QList<quint8> shown;
    for (quint8 state : states) {
        if (state == kStateErase && !(flags(0) & Flag0::EraseDevice))
            continue;
        if (state == kStateEeprom && m_eeprom.isEmpty())
            continue;
        shown << state;
    }
    return shown;
}

quint8 SimStoredProject::removalError(quint8 state)
{
    switch (state) {
    case kStateFlash:
        return kFlashProgramFailed;
    case kStateEeprom:
        return kEepromProgramFailed;
    // States without a case of their own, erase among them, count as a failure to enter.
    default:
        return kEnterFailed;
    }
}

} // namespace vextest

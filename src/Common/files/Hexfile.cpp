#include "Common/files/Hexfile.h"

#include "components/UtilsText.h"
#include "platform/FileResolver.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

// Bases set by Intel extended address records, kept from line to line of one
// file (S-record lines add them too, so mixed files read alike).
struct ExtendedBases {
    quint32 segment = 0;
    quint32 linear = 0;
};

constexpr int badRecord = -1;
constexpr int badChecksum = -2;

constexpr quint8 notHex = 0xFF;

constexpr std::array<quint8, 256> makeHexDigits()
{
    std::array<quint8, 256> digits{};
    digits.fill(notHex);
    for (int c = '0'; c <= '9'; ++c)
        digits[c] = quint8(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) {
        digits[c] = quint8(c - 'A' + 10);
        digits[c - 'A' + 'a'] = quint8(c - 'A' + 10);
    }
    return digits;
}
constexpr std::array<quint8, 256> hexDigits = makeHexDigits();

constexpr char upperDigits[] = "0123456789ABCDEF";

template <typename Value>
int parseHex(const char *text, int digits, Value &value)
{
    quint32 result = 0;
    for (int i = 0; i < digits; ++i) {
        const quint8 digit = hexDigits[quint8(text[i])];
        if (digit == notHex)
            return 0;
        result = result << 4 | digit;
    }
    value = Value(result);
    return 1;
}

int getHexValue(const char *text, int digits, quint16 &value)
{
    return parseHex(text, digits, value);
}

int getHexDWORDValue(const char *text, int digits, quint32 &value)
{
    return parseHex(text, digits, value);
}

// The byte that two hex digits give, looked up by the two characters as they
// lie in memory; notPair when either is no hex digit.
constexpr quint16 notPair = 0x100;

const std::array<quint16, 65536> &hexPairs()
{
    static const auto pairs = [] {
        std::array<quint16, 65536> table{};
        for (int first = 0; first < 256; ++first) {
            for (int second = 0; second < 256; ++second) {
                const quint8 high = hexDigits[size_t(first)];
                const quint8 low = hexDigits[size_t(second)];
                const char text[2] = {char(first), char(second)};
                quint16 key = 0;
                std::memcpy(&key, text, sizeof key);
                table[key] = high == notHex || low == notHex ? notPair : quint16(high << 4 | low);
            }
        }
        return table;
    }();
    return pairs;
}

// count bytes of two digits each into out, added to sum; false when a
// character is not a hex digit. The hot loop of every load.
bool decodeBytes(const char *text, int count, quint8 *out, quint32 &sum)
{
    const std::array<quint16, 65536> &pairs = hexPairs();
    quint16 invalid = 0;
    quint32 total = sum;
    for (int i = 0; i < count; ++i) {
        quint16 key = 0;
        std::memcpy(&key, text + 2 * i, sizeof key);
        const quint16 value = pairs[key];
        invalid |= value;
        out[i] = quint8(value);
        total += quint8(value);
    }
    sum = total;
    return (invalid & notPair) == 0;
}

quint32 byteSum(quint32 value)
{
    return (value & 0xFF) + (value >> 8 & 0xFF) + (value >> 16 & 0xFF) + (value >> 24);
}

// The longest valid line: an Intel record of 255 data bytes (an S-record of
// 255 bytes is 514 characters).
constexpr qsizetype longestRecord = 1 + 2 + 4 + 2 + 2 * 255 + 2;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool onlyBlanks(const char *text, qsizetype length)
{
    return std::all_of(text, text + length, isBlank);
}

// A record of recordLength characters fills the line but for trailing blanks.
bool fillsLine(qsizetype recordLength, const char *line, qsizetype length)
{
    return length >= recordLength && onlyBlanks(line + recordLength, length - recordLength);
}

// One Intel HEX line: the record type (0 data), badRecord or badChecksum.
// Every record's checksum is checked, so a damaged extended address or end
// record cannot silently move or cut the image. Types above 05 and address
// records of the wrong length are refused, as srec_cat and objcopy do.
int expandIntelHexLine(const char *line, qsizetype length, ExtendedBases &bases, quint32 &address, quint16 &count,
                       quint8 *bytes)
{
    count = 0;
    quint16 byteCount = 0;
    quint16 field = 0;
    quint16 type = 0;
    if (length < 11 || line[0] != ':' || !getHexValue(line + 1, 2, byteCount)
        || !getHexValue(line + 3, 4, field) || !getHexValue(line + 7, 2, type))
        return badRecord;
    if (!fillsLine(11 + 2 * qsizetype(byteCount), line, length))
        return badRecord;
    quint32 sum = byteCount + byteSum(field) + type;
    quint8 checksum = 0;
    if (!decodeBytes(line + 9, byteCount, bytes, sum)
        || !decodeBytes(line + 9 + 2 * byteCount, 1, &checksum, sum))
        return badRecord;
    if ((sum & 0xFF) != 0)
        return badChecksum;

    switch (type) {
    case 0x00:
        address = bases.linear + bases.segment + field;
        count = byteCount;
        return 0;
    case 0x01:
        return type;
    case 0x02:
    case 0x04: {
        if (byteCount != 2)
            return badRecord;
        const quint32 value = quint32(bytes[0]) << 8 | bytes[1];
        if (type == 0x02)
            bases.segment = value * 16;
        else
            bases.linear = value << 16;
        return type;
    }
    case 0x03:
    case 0x05:
        return byteCount == 4 ? int(type) : badRecord;
    default:
        return badRecord;
    }
}

// S5 and S6 carry record counts, the rest of 0, 7, 8 and 9 headers and start
// addresses: none of them is data. S4 and SA to SF are no records at all.
bool isSkippedSRecord(int type)
{
    return type == 0 || (type >= 5 && type <= 9);
}

bool isCountSRecord(int type)
{
    return type == 5 || type == 6;
}

bool isTerminationSRecord(int type)
{
    return type >= 7 && type <= 9;
}

int sRecordAddressLength(int type)
{
    switch (type) {
    case 2:
    case 6:
    case 8:
        return 3;
    case 3:
    case 7:
        return 4;
    default:
        return 2;
    }
}

// One S-record line: 0 for a data record, the type of a skipped record (the
// count of an S5 or S6 in address), badRecord or badChecksum.
int expandSRECHexLine(const char *line, qsizetype length, const ExtendedBases &bases, quint32 &address,
                      quint16 &count, quint8 *bytes)
{
    count = 0;
    quint16 type = 0;
    quint16 byteCount = 0;
    if (length < 4 || line[0] != 'S' || !getHexValue(line + 1, 1, type)
        || !getHexValue(line + 2, 2, byteCount))
        return badRecord;
    if (type == 4 || type > 9)
        return badRecord;
    const int addressLength = sRecordAddressLength(type);
    if (byteCount < addressLength + 1 || !fillsLine(4 + 2 * qsizetype(byteCount), line, length))
        return badRecord;
    const int dataCount = byteCount - addressLength - 1;
    quint32 field = 0;
    quint8 checksum = 0;
    if (!getHexDWORDValue(line + 4, 2 * addressLength, field))
        return badRecord;
    quint32 sum = byteCount + byteSum(field);
    const char *dataText = line + 4 + 2 * addressLength;
    if (!decodeBytes(dataText, dataCount, bytes, sum) || !decodeBytes(dataText + 2 * dataCount, 1, &checksum, sum))
        return badRecord;
    if ((sum & 0xFF) != 0xFF)
        return badChecksum;
    if (isSkippedSRecord(type)) {
        address = field;
        return type;
    }
    address = bases.linear + bases.segment + field;
    count = quint16(dataCount);
    return 0;
}

// Copies a record to buffer offsets [start, end), cut at the area's end.
void mergeBuffers(const quint8 *record, qint64 start, qint64 end, HexFileBuffer &buffer)
{
    if (start < 0 || end < 0)
        return;
    if (end > buffer.bufferSize) {
        end = buffer.bufferSize;
        buffer.flags |= hffBeyondBuffer;
    }
    buffer.highOffset = qint32(std::max<qint64>(buffer.highOffset, end));
    buffer.lowOffset = qint32(std::min<qint64>(buffer.lowOffset, start));
    if (start >= end)
        return;
    std::memcpy(buffer.data + start, record, size_t(end - start));
    buffer.bytesLoaded = qint32(std::min<qint64>(std::numeric_limits<qint32>::max(),
                                                 qint64(buffer.bytesLoaded) + (end - start)));
}

void resetForLoad(HexFileBuffer &buffer)
{
    buffer.lowOffset = buffer.bufferSize;
    buffer.highOffset = 0;
    buffer.bytesLoaded = 0;
    buffer.error = hfeNone;
    buffer.errorLine = 0;
    buffer.skippedLines = 0;
    buffer.firstSkippedLine = 0;
    buffer.flags = 0;
    buffer.minAddress = -1;
    buffer.maxAddress = -1;
}

bool fail(HexFileBuffer &buffer, HexFileError error, int line = 0)
{
    buffer.error = error;
    buffer.errorLine = line;
    return false;
}

// The lines of a file, read in large blocks. A line ends at LF, CR LF or a
// lone CR, so files from any system split into their records. A line longer
// than maxLength fails as soon as a character other than a blank shows past
// that length; blanks there are dropped.
class LineReader
{
public:
    enum Result { Line, End, Failed, TooLong };

    LineReader(QFile &file, qsizetype maxLength)
        : m_file(file), m_block(blockSize, Qt::Uninitialized), m_maxLength(maxLength)
    {
    }

    Result next(const char *&line, qsizetype &length)
    {
        for (;;) {
            const char *begin = m_block.constData() + m_pos;
            const qsizetype available = m_end - m_pos;
            const auto *lineFeed = static_cast<const char *>(std::memchr(begin, '\n', size_t(available)));
            const qsizetype searched = lineFeed ? lineFeed - begin : available;
            const auto *carriageReturn = static_cast<const char *>(std::memchr(begin, '\r', size_t(searched)));
            const char *stop = carriageReturn ? carriageReturn : lineFeed;
            const qsizetype lineLength = stop ? stop - begin : available;
            if (lineLength > m_maxLength) {
                if (!onlyBlanks(begin + m_maxLength, lineLength - m_maxLength)) {
                    ++m_lineNumber;
                    return TooLong;
                }
                if (!stop) {
                    m_end = m_pos + m_maxLength;
                    continue;
                }
            }
            // A CR that ends the block may be the first half of a CR LF.
            const bool needMore = !stop || (stop == begin + available - 1 && *stop == '\r');
            if (needMore && !m_atEnd) {
                if (!refill())
                    return Failed;
                continue;
            }
            if (!stop && available == 0)
                return End;
            line = begin;
            length = std::min(lineLength, m_maxLength);
            m_pos += stop ? lineLength + 1 : lineLength;
            if (stop && *stop == '\r' && m_pos < m_end && m_block.at(m_pos) == '\n')
                ++m_pos;
            ++m_lineNumber;
            return Line;
        }
    }

    int lineNumber() const { return m_lineNumber; }

private:
    static constexpr qsizetype blockSize = 1 << 20;

    bool refill()
    {
        const qsizetype kept = m_end - m_pos;
        char *block = m_block.data();
        std::memmove(block, block + m_pos, size_t(kept));
        m_pos = 0;
        m_end = kept;
        if (m_end == m_block.size()) {
            m_block.resize(m_block.size() * 2);
            block = m_block.data();
        }
        const qint64 got = m_file.read(block + m_end, m_block.size() - m_end);
        if (got < 0)
            return false;
        m_atEnd = got == 0;
        m_end += got;
        return true;
    }

    QFile &m_file;
    QByteArray m_block;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    bool m_atEnd = false;
    qsizetype m_maxLength;
    int m_lineNumber = 0;
};

// Intel HEX text collected in blocks and handed to the file.
class HexWriter
{
public:
    explicit HexWriter(QSaveFile &file) : m_file(file) { m_text.reserve(flushSize + 600); }

    bool record(int count, quint16 field, quint8 type, const quint8 *bytes)
    {
        const qsizetype start = m_text.size();
        m_text.resize(start + 13 + 2 * count);
        char *out = m_text.data() + start;
        quint32 sum = quint32(count) + byteSum(field) + type;
        *out++ = ':';
        out = putByte(out, quint8(count));
        out = putByte(out, quint8(field >> 8));
        out = putByte(out, quint8(field));
        out = putByte(out, type);
        for (int i = 0; i < count; ++i) {
            out = putByte(out, bytes[i]);
            sum += bytes[i];
        }
        out = putByte(out, quint8(0x100 - (sum & 0xFF)));
        *out++ = '\r';
        *out = '\n';
        return m_text.size() < flushSize || flush();
    }

    bool flush()
    {
        const bool written = m_file.write(m_text) == m_text.size();
        m_text.clear();
        return written;
    }

private:
    static constexpr qsizetype flushSize = 1 << 20;

    static char *putByte(char *out, quint8 byte)
    {
        out[0] = upperDigits[byte >> 4];
        out[1] = upperDigits[byte & 0x0F];
        return out + 2;
    }

    QSaveFile &m_file;
    QByteArray m_text;
};

bool writeSegment(HexWriter &out, quint16 segment)
{
    const quint8 value[2] = {quint8(segment >> 8), quint8(segment)};
    return out.record(2, 0, 0x02, value);
}

bool writeLinearSegment(HexWriter &out, quint16 upperAddress)
{
    const quint8 value[2] = {quint8(upperAddress >> 8), quint8(upperAddress)};
    return out.record(2, 0, 0x04, value);
}

// The records of a whole range; false at the first failing write.
bool writeHexRecords(HexWriter &out, const quint8 *data, qint64 length, quint64 start)
{
    const quint64 end = start + quint64(length);
    const bool linearMode = end > 0x100000;
    const bool segmentMode = !linearMode && end > 0x10000;

    quint32 field = quint32(start);
    quint16 segment = 0;
    quint64 lastLinear = 0;
    quint16 upper = 0;
    if (linearMode) {
        // Start anywhere: the linear record takes the upper half of start and
        // the address field the lower, so byte i lands at start + i.
        upper = quint16(start >> 16);
        field = quint32(start & 0xFFFF);
        lastLinear = start & ~quint64(0xFFFF);
        if (!writeLinearSegment(out, upper))
            return false;
    } else if (segmentMode) {
        segment = quint16(start / 16);
        field = quint32(start % 16);
        if (!writeSegment(out, segment))
            return false;
    }

    qint64 written = 0;
    while (written < length) {
        if (field == 0x10000) {
            field = 0;
            if (linearMode) {
                // Linear files carry only linear records: readers that take
                // the latest extended record as the whole base (srec_cat and
                // most programmer tools) would misplace data after a segment
                // record that follows a linear one.
                const auto next = quint16((start + quint64(written)) >> 16);
                if (next != upper && !writeLinearSegment(out, next))
                    return false;
                upper = next;
            } else {
                segment = quint16(segment + 0x1000);
                if (!writeSegment(out, segment))
                    return false;
            }
        }
        const int take = int(std::min<qint64>({16, length - written, qint64(0x10000 - field)}));
        if (!out.record(take, quint16(field), 0x00, data + written))
            return false;
        written += take;
        field += quint32(take);
        const quint64 reached = start + quint64(written);
        if (reached > lastLinear + 0xFFFFF) {
            lastLinear = reached;
            upper = quint16(reached >> 16);
            if (!writeLinearSegment(out, upper))
                return false;
        }
    }
    return out.record(0, 0, 0x01, nullptr);
}

// The UTF-8 byte-order mark an editor may put before the first record.
constexpr char utf8Bom[] = "\xEF\xBB\xBF";
constexpr qsizetype utf8BomLength = 3;

bool startsWithBom(const char *text, qsizetype length)
{
    return length >= utf8BomLength && std::memcmp(text, utf8Bom, utf8BomLength) == 0;
}

// What one file's records have shown so far.
struct LoadProgress {
    bool endSeen = false;         // Intel end-of-file record: later data is ignored
    bool terminationSeen = false; // any end record, Intel 01 or S7 to S9
    quint32 sRecordDataRecords = 0;
    // An S5 or S6 count matched and no data followed: the file is whole up
    // to there (srec_cat writes no S7 to S9 for an image without a start).
    bool countConfirmed = false;
    bool anyRecord = false;  // a data record
    bool recordSeen = false; // a line read as a record of any type
    quint32 lowestAddress = 0;
    quint64 highestEnd = 0;

    // Counts the data records of an S-record line that expanded to result
    // (value: the count of an S5 or S6); false for a count that differs.
    bool noteSRecord(int result, char typeDigit, quint32 value)
    {
        // An S0 header also gives 0; its type digit tells it apart.
        if (result == 0 && typeDigit != '0') {
            ++sRecordDataRecords;
            countConfirmed = false;
        } else if (isCountSRecord(result)) {
            if (value != sRecordDataRecords)
                return false;
            countConfirmed = true;
        } else if (isTerminationSRecord(result)) {
            terminationSeen = true;
        }
        return true;
    }
};

void noteSkippedLine(HexFileBuffer &buffer, int lineNumber)
{
    if (buffer.skippedLines == 0)
        buffer.firstSkippedLine = lineNumber;
    if (buffer.skippedLines < std::numeric_limits<qint32>::max())
        ++buffer.skippedLines;
    buffer.flags |= hffSkippedLines;
}

// How much of a file the type test looks at for its first record.
constexpr qint64 typeProbeLength = 64 * 1024;

// An "S" that hex digits follow (up to 8 of them, to the end of head) starts
// an S-record; one that a word follows starts a comment such as "Source".
bool startsSRecord(const QByteArray &head, qsizetype pos)
{
    const qsizetype end = std::min(head.size(), pos + 9);
    for (qsizetype at = pos + 1; at < end; ++at) {
        if (hexDigits[uchar(head[at])] == notHex)
            return false;
    }
    return end > pos + 1;
}

// Where the first line that starts with ":" or an S-record begins, after a
// UTF-8 byte-order mark and any lines of text before it (blank lines,
// comments); -1 when there is none or a byte that no text holds comes first.
qsizetype firstRecordStart(const QByteArray &head)
{
    bool lineStart = true;
    for (qsizetype pos = startsWithBom(head.constData(), head.size()) ? utf8BomLength : 0; pos < head.size(); ++pos) {
        const auto c = uchar(head[pos]);
        if (lineStart && (c == ':' || (c == 'S' && startsSRecord(head, pos))))
            return pos;
        lineStart = c == '\n' || c == '\r';
        if ((c < 0x20 && c != '\t' && !lineStart) || c == 0x7F)
            return -1;
    }
    return -1;
}

// The record kind a file's extension names; binary for any other name.
int kindNamedBy(const QString &upperSuffix)
{
    static const QStringList intel = {QStringLiteral("HEX"), QStringLiteral("IHX")};
    static const QStringList sRecord = {QStringLiteral("S19"), QStringLiteral("S28"), QStringLiteral("S37"),
                                        QStringLiteral("SREC"), QStringLiteral("MOT")};
    if (intel.contains(upperSuffix))
        return hfkIntelHex;
    return sRecord.contains(upperSuffix) ? hfkSRecord : hfkBinary;
}

} // namespace

bool loadHexFile(const QString &fileName, HexFileBuffer &buffer)
{
    resetForLoad(buffer);
    QFile file(platform::resolveFileName(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return fail(buffer, hfeOpen);

    LineReader reader(file, longestRecord);
    ExtendedBases bases;
    std::array<quint8, 256> bytes{};
    const qint64 base = quint32(buffer.baseAddress);
    LoadProgress progress;
    for (;;) {
        const char *line = nullptr;
        qsizetype length = 0;
        const LineReader::Result read = reader.next(line, length);
        if (read == LineReader::End) {
            // Text without a single record is no data file at all.
            if (!progress.recordSeen && buffer.skippedLines > 0)
                return fail(buffer, hfeBadRecord, buffer.firstSkippedLine);
            if (!progress.terminationSeen && !progress.countConfirmed)
                buffer.flags |= hffNoEndRecord;
            return true;
        }
        if (read == LineReader::Failed)
            return fail(buffer, hfeRead);
        if (read == LineReader::TooLong)
            return fail(buffer, hfeBadRecord, reader.lineNumber());
        if (reader.lineNumber() == 1 && startsWithBom(line, length)) {
            line += utf8BomLength;
            length -= utf8BomLength;
        }
        if (onlyBlanks(line, length))
            continue;
        const bool intel = line[0] == ':';
        if (!intel && line[0] != 'S') {
            noteSkippedLine(buffer, reader.lineNumber());
            continue;
        }

        progress.recordSeen = true;
        quint32 address = 0;
        quint16 count = 0;
        const int result = intel ? expandIntelHexLine(line, length, bases, address, count, bytes.data())
                                 : expandSRECHexLine(line, length, bases, address, count, bytes.data());
        if (result == badRecord)
            return fail(buffer, hfeBadRecord, reader.lineNumber());
        if (result == badChecksum)
            return fail(buffer, hfeBadChecksum, reader.lineNumber());
        if (!intel) {
            if (!progress.noteSRecord(result, line[1], address))
                return fail(buffer, hfeBadRecord, reader.lineNumber());
        } else if (result == 1) {
            progress.endSeen = true;
            progress.terminationSeen = true;
            continue;
        }
        if (result != 0 || count == 0)
            continue;
        if (progress.endSeen) {
            buffer.flags |= hffDataAfterEnd;
            continue;
        }

        const quint64 recordEnd = quint64(address) + count;
        progress.lowestAddress = progress.anyRecord ? std::min(progress.lowestAddress, address) : address;
        progress.highestEnd = progress.anyRecord ? std::max(progress.highestEnd, recordEnd) : recordEnd;
        progress.anyRecord = true;
        buffer.minAddress = qint32(progress.lowestAddress);
        buffer.maxAddress = qint32(quint32(progress.highestEnd));

        const qint64 offset = qint64(address) - base;
        if (offset >= 0)
            mergeBuffers(bytes.data(), offset, offset + count, buffer);
    }
}

int GetHexFileType(const QString &fileName)
{
    const QString path = platform::resolveFileName(fileName);
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix == QLatin1String("BIN"))
        return hfkBinary;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return hfkBinary;
    // A file named as records is read as records: one that holds none is
    // refused by the reader rather than programmed as raw bytes.
    const int named = kindNamedBy(suffix);
    const QByteArray head = file.read(typeProbeLength);
    const qsizetype start = firstRecordStart(head);
    if (start < 0)
        return named;

    // Characters 1 to 8 of that line must read as a hexadecimal number whose
    // 32-bit pattern is not -1.
    const char *text = head.constData() + start;
    const qsizetype left = head.size() - start;
    int digits = 0;
    while (digits < 8 && 1 + digits < left && text[1 + digits] != 0)
        ++digits;
    quint32 value = 0;
    if (digits == 0 || !getHexDWORDValue(text + 1, digits, value) || value == 0xFFFFFFFFu)
        return named;
    return text[0] == ':' ? hfkIntelHex : hfkSRecord;
}

bool LoadBinaryFile(const QString &fileName, HexFileBuffer &buffer)
{
    resetForLoad(buffer);
    const qint64 offset = buffer.fileOffset;
    QFile file(platform::resolveFileName(fileName));
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return fail(buffer, hfeOpen);
    const qint64 length = file.size();
    // An offset outside the area leaves no room for any byte of the file.
    if (offset < 0 || offset >= buffer.bufferSize) {
        buffer.flags |= hffBeyondBuffer;
        return fail(buffer, hfeRead);
    }

    const bool cut = length + offset > buffer.bufferSize;
    const qint64 wanted = cut ? buffer.bufferSize - offset : length;
    if (cut)
        buffer.flags |= hffBeyondBuffer;
    const std::unique_ptr<char[]> staging(new (std::nothrow) char[size_t(std::max<qint64>(wanted, 1))]);
    if (!staging)
        return fail(buffer, hfeNoMemory);
    qint64 got = 0;
    while (got < wanted) {
        const qint64 read = file.read(staging.get() + got, wanted - got);
        if (read <= 0)
            break;
        got += read;
    }
    if (wanted == 0 || got != wanted)
        return fail(buffer, hfeRead);
    file.close();

    // Only the bytes around the file's are preset.
    std::memset(buffer.data, 0xFF, size_t(offset));
    std::memcpy(buffer.data + offset, staging.get(), size_t(wanted));
    std::memset(buffer.data + offset + wanted, 0xFF, size_t(buffer.bufferSize - offset - wanted));
    buffer.bytesLoaded = qint32(wanted);
    buffer.highOffset = cut ? buffer.bufferSize : qint32(offset + length);
    buffer.lowOffset = qint32(offset);
    buffer.minAddress = 0;
    buffer.maxAddress = buffer.highOffset;
    return true;
}

bool SaveHexFile(const QString &fileName, const quint8 *data, qint32 length, quint32 startAddress)
{
    if (length < 0 || (length > 0 && !data) || quint64(startAddress) + quint64(length) > 0x100000000ull)
        return false;
    QSaveFile file(platform::resolveFileName(fileName));
    // Unbuffered: a buffered save file commits a file cut short by a full
    // disk, while a direct write reports the bytes it could not write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    HexWriter out(file);
    if (writeHexRecords(out, data, length, startAddress) && out.flush() && file.commit())
        return true;
    file.cancelWriting();
    return false;
}

void UpdateEndAddress(HexFileBuffer &buffer, int pageSize)
{
    const qint32 high = std::min(buffer.highOffset, buffer.bufferSize);
    for (qint32 offset = high - 1; offset >= 1; --offset) {
        if (buffer.data[offset] != 0xFF) {
            buffer.endAddress = offset;
            break;
        }
    }
    buffer.endAddress = AlignEndAddress(buffer.endAddress, pageSize) - 1;
    for (qint32 offset = 0; offset <= high - 2; ++offset) {
        if (buffer.data[offset] != 0xFF) {
            buffer.startAddress = offset;
            break;
        }
    }
    buffer.startAddress = AlignStartAddress(buffer.startAddress, pageSize);
}

QString HexFileErrorText(const HexFileBuffer &buffer, const QString &fileName)
{
    switch (buffer.error) {
    case hfeOpen:
        return QStringLiteral("Cannot open \"%1\"").arg(fileName);
    case hfeRead:
        return QStringLiteral("Cannot read \"%1\"").arg(fileName);
    case hfeBadRecord:
        return QStringLiteral("Malformed record in line %1 of \"%2\"").arg(buffer.errorLine).arg(fileName);
    case hfeBadChecksum:
        return QStringLiteral("Checksum error in line %1 of \"%2\"").arg(buffer.errorLine).arg(fileName);
    case hfeNoMemory:
        return QStringLiteral("Not enough memory to load \"%1\"").arg(fileName);
    default:
        return {};
    }
}

QString HexFileErrorLine(const HexFileBuffer &buffer, const QString &fileName)
{
    if (buffer.errorLine <= 0)
        return {};
    return QStringLiteral("Line %1 of '%2'").arg(buffer.errorLine).arg(fileName);
}

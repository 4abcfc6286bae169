// The read commands NIMBFLASHREAD, NIMBEEPROMREAD, READTARGETRAM and
// READDATAFROMFILE: the line's parts, the range, where the bytes come from,
// and where they go (a file, a record field, the channel's read buffer or a
// checked value), then the PASS or FAIL verdict.

#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "Common/files/Hexfile.h"
#include "platform/FileResolver.h"
#include "platform/IntegerText.h"
#include "platform/TextTrim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <limits>

namespace {

constexpr int kCrcRecordData = 256;
constexpr int kCrcRecordSize = 259;
// The largest range one line may read: far beyond any target memory, and
// small enough that the result buffer can always be had.
constexpr int kMaxReadLength = 16 * 1024 * 1024;

QString word(const QString &line, int n, const QString &separator)
{
    return platform::trimBlanksAndControls(gGetWord(line, n, separator));
}

QString cutAtBar(const QString &text)
{
    return platform::trimBlanksAndControls(gGetWord(text, 1, QStringLiteral("|")));
}

QString quoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

std::optional<int> rangeNumber(const QString &text)
{
    const std::optional<int> value = platform::textToInt(text);
    if (!value || *value < 0)
        return std::nullopt;
    return value;
}

} // namespace

TZenoScript::ReadLineParts TZenoScript::ReadLineParts::Parse(const QString &line)
{
    const QString blank = QStringLiteral(" ");
    const QString bar = QStringLiteral("|");
    ReadLineParts parts;
    parts.startWord = word(line, 2, blank);
    parts.lengthWord = word(line, 3, blank);
    parts.destination = word(line, 4, blank);
    parts.checkWord = word(line, 5, blank).toUpper();
    parts.fileName = cutAtBar(gGetWord(line, 2, QStringLiteral("#")));
    parts.mask = word(line, 3, QStringLiteral("#"));
    parts.recordField = cutAtBar(gGetWord(line, 2, QStringLiteral("@")));
    const QString description = word(line, 2, bar);
    if (!description.isEmpty())
        parts.description = quoted(description);
    parts.note = word(line, 4, bar).replace(QLatin1String("\\n"), QLatin1String("\n"));
    if (!parts.note.isEmpty())
        parts.note += u'\n';
    parts.sourceFile = word(line, 5, bar);
    return parts;
}

bool TZenoScript::TransferReadData(int channel, int index, const QString &value, const QString &field,
                                   QString &message)
{
    if (!IsDatabaseOK()) {
        message = QStringLiteral("Database error storing data in ") + field;
        return false;
    }
    return m_record->TransferReadData(channel, index, value, field, message);
}

// A start or length word: a number, else the name of a record field that
// holds one.
bool TZenoScript::readRangeNumber(int channel, const QString &word, const QString &missingText,
                                  const QString &invalidText, int &value, QString &message)
{
    if (word.isEmpty()) {
        message = missingText;
        return false;
    }
    std::optional<int> number = rangeNumber(word);
    if (!number) {
        QString stored;
        if (!GetWriteData(channel, stored, word, message))
            return false;
        number = rangeNumber(platform::trimBlanksAndControls(stored));
    }
    if (!number) {
        message = invalidText;
        return false;
    }
    value = *number;
    return true;
}

bool TZenoScript::ReadData(int command, int channel, const QString &line, QString &message, bool &stay)
{
    const QString memoryName =
        command == NIMB_FLASH_READ ? QStringLiteral("Flash") : GetEeepromDescription(channel);
    const ReadLineParts parts = ReadLineParts::Parse(line);

    int start = 0;
    int length = 0;
    if (!readRangeNumber(channel, parts.startWord, QStringLiteral("No Start Location has been passed."),
                         QStringLiteral("Invalid Start location has been passed."), start, message)
        || !readRangeNumber(channel, parts.lengthWord, QStringLiteral("No data read length has been passed."),
                            QStringLiteral("Invalid Data Length has been passed."), length, message))
        return false;
    // A data file's range is cut to the file; a target's is bounded here.
    if (command != scREADDATAFROMFILE && length > kMaxReadLength) {
        message = QStringLiteral("Invalid Data Length has been passed.\nA read of %1 bytes is over the limit of "
                                 "%2 bytes.")
                      .arg(length)
                      .arg(kMaxReadLength);
        return false;
    }

    if (qint64(start) + length > std::numeric_limits<int>::max()) {
        message = QStringLiteral("Invalid Start location has been passed.\nA read of %1 bytes from %2 runs past the "
                                 "largest address.")
                      .arg(length)
                      .arg(start);
        return false;
    }

    ReadRange range;
    if (command == scREADDATAFROMFILE) {
        if (!readFromFile(channel, parts, start, length, range, message))
            return false;
    } else {
        switch (readTarget(command, channel, parts, start, length, memoryName, range, message)) {
        case ReadOutcome::Read:
            break;
        case ReadOutcome::Failed:
            return false;
        case ReadOutcome::Aborted:
            return true;
        }
    }
    const int offset = start - range.alignedStart;

    const QString check = gGetWord(parts.checkWord, 1, QStringLiteral("&"));
    const QString verdictField = gGetWord(parts.checkWord, 2, QStringLiteral("&"));

    if (parts.destination.isEmpty()) {
        message = QStringLiteral("No destination specified.");
        return false;
    }
    bool checkFailed = false;
    const std::span<const quint8> requested(range.result.data() + offset, size_t(length));
    if (parts.destination == QLatin1String("FILE") || parts.destination == QLatin1String("CRCFILE")
        || parts.destination == QLatin1String("HEXFILE")) {
        if (!deliverToFile(channel, parts, range, offset, start, length, message))
            return false;
    } else if (parts.destination == QLatin1String("BLOCK")) {
        if (!parts.recordField.isEmpty()
            && !TransferReadData(channel, -1, BufferToString(requested.data(), length), parts.recordField, message))
            return false;
    } else if (!deliverValue(channel, parts, check, requested, checkFailed, message)) {
        return false;
    }

    if (!verdictField.isEmpty()) {
        const QString table = gGetWord(verdictField, 1, QStringLiteral(".")).trimmed();
        const QString field = gGetWord(verdictField, 2, QStringLiteral(".")).trimmed();
        const bool stored = m_record->DBData(false, channel, table, field,
                                             checkFailed ? QStringLiteral("FAIL") : QStringLiteral("PASS"), stay,
                                             message);
        if (checkFailed || !stored)
            return false;
    } else if (checkFailed) {
        return false;
    }
    message = QStringLiteral("Read back data successfully");
    return true;
}

bool TZenoScript::readFromFile(int channel, const ReadLineParts &parts, int start, int &length, ReadRange &range,
                               QString &message)
{
    const QString name = GetFileName(ExpandNVRFileName(channel, parts.sourceFile));
    if (!QFileInfo::exists(name)) {
        message = QStringLiteral("Failed to find file ") + quoted(name);
        return false;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("Failed to create file ") + quoted(name);
        return false;
    }
    const QByteArray contents = file.readAll();
    length = std::min<qint64>(length, contents.size());
    if (start >= contents.size()) {
        message = QStringLiteral("Illegal range");
        return false;
    }
    range.alignedStart = start;
    range.byteCount = length;
    range.result.assign(size_t(length) + kCrcRecordData, 0);
    // Bytes past the file's end stay 0.
    const qsizetype available = std::min<qsizetype>(length, contents.size() - start);
    std::copy_n(contents.constData() + start, available, range.result.begin());
    return true;
}

bool TZenoScript::deliverToFile(int channel, const ReadLineParts &parts, const ReadRange &range, int offset,
                                int start, int length, QString &message)
{
    QString name = parts.fileName.isEmpty() ? QStringLiteral("Image.bin") : parts.fileName;
    if (name.contains(QLatin1String("%P")))
        name.replace(QLatin1String("%P"), GetSQLMachineName(channel));
    else
        name = ExpandNVRFileName(channel, name);
    name = CreatedFileName(name);

    if (parts.destination == QLatin1String("HEXFILE")) {
        if (!SaveHexFile(name, range.result.data() + offset, length, quint32(start))) {
            message = QStringLiteral("Failed to save to hexfile.");
            return false;
        }
        return true;
    }

    // Written aside and renamed over the old file, which stays when anything
    // fails. Unbuffered, since a buffered save file commits a file cut short
    // by a full disk.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        message = QStringLiteral("Failed to create file ") + quoted(name);
        return false;
    }
    bool written = true;
    if (parts.destination == QLatin1String("FILE")) {
        written = file.write(reinterpret_cast<const char *>(range.result.data() + offset), length) == length;
    } else {
        // Whole 256-byte records, the last one padded with the zeros past the range.
        const int records = std::max(1, (range.byteCount + kCrcRecordData - 1) / kCrcRecordData);
        const std::span<quint8, kBufferSize> record = ChannelReadBuffer(channel);
        for (int k = 0; k < records && written; ++k) {
            std::copy_n(range.result.begin() + qsizetype(k) * kCrcRecordData, kCrcRecordData, record.begin());
            record[256] = quint8(k >> 8);
            record[257] = quint8(k);
            ValidateData(record.first<kCrcRecordSize>(), true);
            written = file.write(reinterpret_cast<const char *>(record.data()), kCrcRecordSize) == kCrcRecordSize;
        }
    }
    if (!written || !file.commit()) {
        message = QStringLiteral("Failed to write file ") + quoted(name) + QStringLiteral(": ") + file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

// The write commands NIMBFLASHWRITE, NIMBEEPROMWRITE, the polled writes,
// WRITETARGETRAM and WRITEDATATOFILE: the line's parts and the data sources
// that fill the channel's write buffer (data files, NVR parameter files,
// typed values, record fields and repository slots). Every source is checked
// whole before anything goes to the target.

#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "Common/engine/OperatorPrompts.h"
#include "Common/files/Hexfile.h"
#include "Common/files/NvrParameterFile.h"
#include "platform/Ansi.h"
#include "platform/DelphiFormat.h"
#include "platform/IntegerText.h"
#include "platform/RegIniFile.h"
#include "platform/SaveFile.h"
#include "platform/TextTrim.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

constexpr int kCrcRecordData = 256;
constexpr int kCrcRecordSize = 259;
constexpr int kHexImageSize = 16 * 1024 * 1024;
constexpr int kHexImageSpare = 256;
constexpr int kLargestWrite = kHexImageSize;
constexpr int kEraseBuffer = 3000;
constexpr int kNVRBlock = 128;
const QString kCalculateCRC16 = QStringLiteral("CalculateCRC16");
const QString kCachedCollectionsKey = QStringLiteral("Software\\Vextron\\Tools\\CachedCollections");
const QString kToolsKey = QStringLiteral("Software\\Vextron\\Tools");

QString trimmedWord(const QString &line, int n, const QString &separator)
{
    return platform::trimBlanksAndControls(gGetWord(line, n, separator));
}

QString cutAtBar(const QString &text)
{
    return platform::trimBlanksAndControls(gGetWord(text, 1, QStringLiteral("|")));
}

// The text after the first mark up to the next mark or "|".
QString markedArgument(const QString &line, QChar mark)
{
    const qsizetype at = line.indexOf(mark);
    if (at < 0)
        return {};
    QString rest = line.mid(at + 1);
    const qsizetype end = std::min(rest.indexOf(mark) < 0 ? rest.size() : rest.indexOf(mark),
                                   rest.indexOf(u'|') < 0 ? rest.size() : rest.indexOf(u'|'));
    return platform::trimBlanksAndControls(rest.left(end));
}

QString singleQuoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString hexFileError(int code, const QString &fileName)
{
    switch (code) {
    case hfeOpen: return QStringLiteral("Hex file Read - Unable to open file.\n") + singleQuoted(fileName);
    case hfeRead: return QStringLiteral("Hex file Read - error reading file.");
    case hfeBadRecord: return QStringLiteral("Hex file Read - Illegal Intel HEX Format reading.");
    case hfeBadChecksum: return QStringLiteral("Hex file Read - Bad Checksum.");
    default: return QStringLiteral("Hex file Read - Unknown problem.");
    }
}

std::optional<int> scriptNumber(const QString &text)
{
    return platform::textToInt(platform::trimBlanksAndControls(text));
}

qint64 integerValue(const QString &text, qint64 fallback)
{
    return TZenoScript::ScriptNumber64(text).value_or(fallback);
}

// Two decimal digits a byte, the first in the high half; an odd last digit
// gets 0xF beside it. Packing stops at the first character that is no digit.
QByteArray packBCD(const QString &digits)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < digits.size() && digits[i].isDigit(); i += 2) {
        const int high = digits[i].digitValue();
        const bool pair = i + 1 < digits.size() && digits[i + 1].isDigit();
        bytes.append(char(high << 4 | (pair ? digits[i + 1].digitValue() : 0xF)));
        if (!pair)
            break;
    }
    return bytes;
}

std::optional<QDateTime> readDateTime(const QString &text)
{
    const QLocale locale;
    for (const QString &format : {locale.dateTimeFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::ShortFormat),
                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd"),
                                  QStringLiteral("dd/MM/yyyy HH:mm:ss"), QStringLiteral("dd/MM/yyyy")}) {
        QDateTime value = locale.toDateTime(text, format);
        if (value.isValid())
            return value;
    }
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    return iso.isValid() ? std::optional(iso) : std::nullopt;
}

// The Windows GUID structure: the first three fields least significant byte
// first, the last eight in text order.
QByteArray guidBytes(const QUuid &uuid)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char(uuid.data1 >> (8 * i)));
    for (int i = 0; i < 2; ++i)
        bytes.append(char(uuid.data2 >> (8 * i)));
    for (int i = 0; i < 2; ++i)
        bytes.append(char(uuid.data3 >> (8 * i)));
    for (uchar byte : uuid.data4)
        bytes.append(char(byte));
    return bytes;
}

QByteArray bigEndian(quint64 value, int count)
{
    QByteArray bytes(count, 0);
    for (int i = count - 1; i >= 0; --i, value >>= 8)
        bytes[i] = char(value);
    return bytes;
}

QByteArray littleEndian(quint64 value, int count)
{
    QByteArray bytes = bigEndian(value, count);
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

} // namespace

std::optional<qint64> TZenoScript::ScriptNumber64(const QString &text)
{
    return platform::textToInt64(platform::trimBlanksAndControls(text));
}

TZenoScript::WriteLineParts TZenoScript::WriteLineParts::Parse(const QString &line)
{
    const QString blank = QStringLiteral(" ");
    const QString bar = QStringLiteral("|");
    WriteLineParts parts;
    parts.startWord = trimmedWord(line, 2, blank);
    parts.lengthWord = trimmedWord(line, 3, blank);
    parts.source = trimmedWord(line, 4, blank);
    parts.offsetWord = cutAtBar(gGetWord(line, 5, blank));
    // A value is cut at "|", so that the display name never becomes part of it.
    parts.valueWord = parts.offsetWord == QLatin1String("NoVerify") ? cutAtBar(gGetWord(line, 6, blank))
                                                                      : parts.offsetWord;
    parts.hashArgument = markedArgument(line, u'#');
    parts.atArgument = markedArgument(line, u'@');
    const QString display = trimmedWord(line, 2, bar);
    if (!display.isEmpty())
        parts.displayName = singleQuoted(display);
    parts.recordField = trimmedWord(line, 3, bar);
    parts.note = trimmedWord(line, 4, bar).replace(QLatin1String("\\n"), QLatin1String("\n"));
    if (!parts.note.isEmpty())
        parts.note += u'\n';
    parts.append = trimmedWord(line, 6, bar) == QLatin1String("Append");
    return parts;
}

bool TZenoScript::WriteLineParts::IsFileSource() const
{
    return source == QLatin1String("FILE") || source == QLatin1String("CRCFILE") || source == QLatin1String("HEXFILE")
           || source == QLatin1String("PROMPT_FILE");
}

// A start or length word: a number (-1 allowed) up to largest, else a record
// field that holds one.
bool TZenoScript::writeRangeNumber(int channel, const QString &word, const QString &missingText,
                                   const QString &invalidText, int largest, int &value, QString &message)
{
    if (word.isEmpty()) {
        message = missingText;
        return false;
    }
    std::optional<int> number = scriptNumber(word);
    if (!number || *number < -1) {
        QString stored;
        if (!GetWriteData(channel, stored, word, message))
            return false;
        number = scriptNumber(stored);
    }
    if (!number || *number < -1 || *number > largest) {
        message = invalidText;
        return false;
    }
    value = *number;
    return true;
}

bool TZenoScript::WriteData(int command, int channel, const QString &line, QString &message, bool &stay)
{
    const TScriptLine scriptLine(line);
    if ((command == NIMB_POLLED_FLASH_WRITE || command == NIMB_POLLED_EEPROM_WRITE)
        && scriptLine.word(2) == QLatin1String("WAIT"))
        return continuePolledWrite(command, channel, scriptLine, message, stay);

    const WriteLineParts parts = WriteLineParts::Parse(line);
    const bool flash = command == NIMB_FLASH_WRITE || command == NIMB_POLLED_FLASH_WRITE;
    const QString memoryName = flash ? QStringLiteral("Flash") : GetEeepromDescription(channel);
    const int unit = command == scWRITEDATATOFILE ? 1 : AddressUnit(channel, flash);
    // Room past the data for alignment at both ends, whole half-pages and swapping.
    const int margin = 3 * unit + 1024;

    WriteSourceData data;
    if (!writeRangeNumber(channel, parts.startWord, QStringLiteral("No Start Location has been passed."),
                          QStringLiteral("Invalid Start location has been passed."),
                          std::numeric_limits<int>::max(), data.start, message)
        || !writeRangeNumber(channel, parts.lengthWord, QStringLiteral("No data write length has been passed."),
                             QStringLiteral("Invalid Data Length has been passed."), kLargestWrite, data.length,
                             message))
        return false;

    if (parts.IsFileSource()) {
        if (!loadFileSource(channel, flash, parts, memoryName, margin, data, message))
            return false;
    } else if (parts.source == QLatin1String("NVR_FILE") || parts.source == QLatin1String("PROMPT_NVR_FILE")) {
        return loadNVRParameters(channel, scriptLine, parts, message);
    } else if (parts.source == QLatin1String("ERASE")) {
        if (data.length < 0) {
            message = QStringLiteral("Invalid Data Length has been passed.");
            return false;
        }
        data.start = std::max(data.start, 0);
        if (!CreateWriteBuffer(channel, std::max(kEraseBuffer, data.length + margin), message))
            return false;
    } else if (!loadTypedSource(command, channel, scriptLine, parts, margin, data, message)) {
        return false;
    }

    if (command == scWRITEDATATOFILE)
        return writeDataToFile(channel, parts, data, message);
    if (command == NIMB_EEPROM_WRITE && data.valueText == kCalculateCRC16) {
        const NestedLine read = insertNVRChecksum(channel, message);
        if (read != NestedLine::Passed)
            return read == NestedLine::FailurePath;
    }

    WriteTransfer &transfer = FWriteTransfer[size_t(channel)];
    transfer = WriteTransfer();
    transfer.command = command;
    transfer.unit = unit;
    transfer.memoryName = memoryName;
    transfer.note = parts.note;
    return beginTargetWrite(channel, parts, data, transfer, message, stay);
}

// ---------------------------------------------------------------------------
// File sources

bool TZenoScript::loadFileSource(int channel, bool flash, const WriteLineParts &parts, const QString &memoryName,
                                 int margin, WriteSourceData &data, QString &message)
{
    QString name = parts.hashArgument;
    if (parts.source == QLatin1String("PROMPT_FILE")) {
        const QString key = name;
        name = valueNamed(FRunTimeList, key);
        if (name.isEmpty()) {
            const QString scriptName = scriptBaseName(channel);
            platform::TRegIniFile cache(kCachedCollectionsKey);
            const QString section = QStringLiteral("Startup Project ") + scriptName;
            name = currentOperatorPrompts().ChooseFile(
                {QStringLiteral("Select a ") + memoryName + QStringLiteral(" File to Program"), scriptName, key,
                 QStringLiteral("Select ") + memoryName + QStringLiteral(" file"), QStringLiteral("HEX"), ScriptPath,
                 memoryName
                     + QStringLiteral(" Files (*.HEX, *.SREC, *.MOT, *.A90, *.BIN, *.ROM, *.EEP)|"
                                      "*.HEX;*.SREC;*.MOT;*.A90;*.BIN;*.ROM;*.EEP|All files (*.*)|*.*"),
                 cache.ReadString(section, key, QString())});
            if (name.isEmpty()) {
                message = QStringLiteral("Error no ") + memoryName + QStringLiteral(" file was chosen.");
                return false;
            }
            FRunTimeList << key + u'=' + name;
            cache.WriteString(section, key, name);
        }
        if (!parts.recordField.isEmpty()) {
            bool stay = false;
            QString ignored;
            m_record->DBData(false, channel, gGetWord(parts.recordField, 1, QStringLiteral(".")).trimmed(),
                             gGetWord(parts.recordField, 2, QStringLiteral(".")).trimmed(),
                             QFileInfo(QString(name).replace(u'\\', u'/')).fileName(), stay, ignored);
        }
    } else if (!parts.atArgument.isEmpty()) {
        if (!GetWriteData(channel, name, parts.atArgument, message))
            return false;
    } else if (name.contains(QLatin1String("%P"))) {
        name.replace(QLatin1String("%P"), GetSQLMachineName(channel));
    } else {
        name = ExpandNVRFileName(channel, name);
    }
    data.fileName = GetFileName(platform::trimBlanksAndControls(name));
    if (!QFileInfo(data.fileName).isFile()) {
        message = QStringLiteral("Write file not found!");
        return false;
    }

    if (parts.source == QLatin1String("CRCFILE"))
        return loadCrcRecords(channel, parts, data.fileName, margin, data, message);
    if (GetHexFileType(data.fileName) != hfkBinary)
        return loadHexImage(channel, flash, parts, data.fileName, margin, data, message);

    QFile file(data.fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("Failed to open file");
        return false;
    }
    data.start = std::max(data.start, 0);
    if (file.size() < data.length) {
        message = QStringLiteral("Error - Number of bytes specified is bigger than the file.");
        return false;
    }
    if (data.length < 0)
        data.length = int(std::min<qint64>(file.size(), kLargestWrite));
    if (!CreateWriteBuffer(channel, data.length + margin, message))
        return false;
    const qint64 offset = parts.offsetWord == QLatin1String("-1") ? data.start
                                                                   : std::max<qint64>(0, integerValue(parts.offsetWord, 0));
    // Bytes asked for past the file's end stay 0xFF.
    if (offset < file.size() && file.seek(offset)) {
        const qint64 read = file.read(reinterpret_cast<char *>(ChannelWriteBuffer(channel).data()), data.length);
        if (read < 0) {
            message = QStringLiteral("Failed to open file");
            return false;
        }
    }
    return true;
}

void TZenoScript::HexImage::CopyTo(qint64 first, std::span<quint8> out) const
{
    const qint64 from = std::max<qint64>(first, 0);
    const qint64 to = std::min<qint64>(first + qint64(out.size()), kHexImageSize);
    if (from < to)
        std::copy(bytes.begin() + from, bytes.begin() + to, out.begin() + (from - first));
}

bool TZenoScript::readHexImage(int channel, bool flash, const QString &fileName, HexImage &image, QString &message)
{
    try {
        image.bytes.assign(size_t(kHexImageSize) + kHexImageSpare, 0xFF);
    } catch (const std::bad_alloc &) {
        message = QStringLiteral("Failed to create write data buffer.");
        return false;
    }
    image.base = flash ? panel(channel).FlashStartAddress : 0;
    HexFileBuffer &loaded = image.loaded;
    loaded = HexFileBuffer();
    loaded.bufferSize = kHexImageSize;
    loaded.data = image.bytes.data();
    loaded.baseAddress = qint32(image.base);
    if (!loadHexFile(fileName, loaded)) {
        message = hexFileError(loaded.error, fileName);
        return false;
    }
    if (loaded.bytesLoaded == 0) {
        message = QStringLiteral("Error - no data was loaded from the input file.");
        return false;
    }
    return true;
}

bool TZenoScript::loadHexImage(int channel, bool flash, const WriteLineParts &parts, const QString &fileName,
                               int margin, WriteSourceData &data, QString &message)
{
    HexImage image;
    if (!readHexImage(channel, flash, fileName, image, message))
        return false;
    const bool fromData = data.start == -1;
    if (fromData)
        data.start = int(image.FirstAddress());
    // The data for the range is the image's at the start address unless the
    // line names another position in the image.
    qint64 offset = data.start - image.base;
    if (!fromData && parts.offsetWord != QLatin1String("-1")) {
        if (const std::optional<qint64> given = TZenoScript::ScriptNumber64(parts.offsetWord);
            given && *given >= 0)
            offset = *given;
    }
    if (data.length == -1)
        data.length = int(std::max<qint64>(0, image.loaded.highOffset - offset));
    if (!CreateWriteBuffer(channel, data.length + margin, message))
        return false;
    image.CopyTo(offset, ChannelWriteBuffer(channel).first(size_t(data.length)));
    return true;
}

// Records of 256 data bytes, the record number and a checksum byte, as the
// read commands write them; every record is checked, and the range counts
// data bytes.
bool TZenoScript::loadCrcRecords(int channel, const WriteLineParts &parts, const QString &fileName, int margin,
                                 WriteSourceData &data, QString &message)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("Failed to open file");
        return false;
    }
    QByteArray records = file.readAll();
    if (records.isEmpty() || records.size() % kCrcRecordSize != 0) {
        message = QStringLiteral("Write File CRC failure");
        return false;
    }
    QByteArray bytes;
    for (qsizetype at = 0; at < records.size(); at += kCrcRecordSize) {
        std::span<quint8, kCrcRecordSize> record(reinterpret_cast<quint8 *>(records.data() + at), kCrcRecordSize);
        if (!ValidateData(record, false)) {
            message = QStringLiteral("Write File CRC failure");
            return false;
        }
        bytes.append(records.constData() + at, kCrcRecordData);
    }
    data.start = std::max(data.start, 0);
    if (bytes.size() < data.length) {
        message = QStringLiteral("Error - Number of bytes specified is bigger than the file.");
        return false;
    }
    if (data.length < 0)
        data.length = int(bytes.size());
    const qint64 offset = parts.offsetWord == QLatin1String("-1") ? data.start
                                                                   : std::max<qint64>(0, integerValue(parts.offsetWord, 0));
    if (!CreateWriteBuffer(channel, data.length + margin, message))
        return false;
    const qint64 available = std::clamp<qint64>(bytes.size() - offset, 0, data.length);
    if (available > 0)
        std::copy_n(bytes.constData() + offset, available, ChannelWriteBuffer(channel).begin());
    return true;
}

// ---------------------------------------------------------------------------
// NVR parameter files: one write line per imported parameter, run next.

bool TZenoScript::loadNVRParameters(int channel, const TScriptLine &line, const WriteLineParts &parts,
                                    QString &message)
{
    QString name;
    if (parts.hashArgument.isEmpty() && !parts.atArgument.isEmpty()) {
        if (!GetWriteData(channel, name, parts.atArgument, message))
            return false;
        name = GetFileName(platform::trimBlanksAndControls(name));
    } else {
        name = GetFileName(parts.hashArgument);
        const QString stored = platform::TRegIniFile(kToolsKey).ReadString(
            QStringLiteral("Startup"), QStringLiteral("Startup NVR File ") + scriptBaseName(channel), QString());
        if (!stored.isEmpty())
            name = GetFileName(stored);
        if (parts.source == QLatin1String("PROMPT_NVR_FILE") && !panel(channel).PromptNVRFileName().isEmpty())
            name = panel(channel).PromptNVRFileName();
    }
    if (!QFileInfo(name).isFile()) {
        message = QStringLiteral("The 'NVR Parameter File' - ") + QFileInfo(QString(name).replace(u'\\', u'/')).fileName()
                  + QStringLiteral(" specified in the script file cannot be located.")
                  + QStringLiteral("\nPlease copy the missing *.NEF file into the 'scripts folder'");
        return false;
    }

    const QString keyword = line.unchanged().section(u' ', 0, 0);
    const QString field3 = trimmedWord(line.unchanged(), 3, QStringLiteral("|"));
    const QString field4 = trimmedWord(line.unchanged(), 4, QStringLiteral("|"));
    QStringList lines;
    bool valid = true;
    for (const TNvrParameter &parameter : ImportedParameters(LoadParameters(name, 14))) {
        const QString &paramName = parameter.name;
        const QString type = parameter.type.isEmpty() ? QStringLiteral("BYTE") : parameter.type;
        const int location = parameter.location;
        if (location == -1) {
            valid = false;
            break;
        }
        const int size = type == QLatin1String("BYTE")     ? 1
                         : type == QLatin1String("WORD")   ? 2
                         : type == QLatin1String("3BYTES") ? 3
                         : type == QLatin1String("DWORD")  ? 4
                                                           : -1;
        const QString text = parameter.hasValue ? parameter.value : QStringLiteral("0");
        QString value = text;
        if (type != QLatin1String("STRING") && type != QLatin1String("HEXSTRING")) {
            qint64 number = scriptNumber(text).value_or(-1);
            if (type == QLatin1String("WORD"))
                number = SwapBytes(quint16(number));
            value = QString::number(number);
        }
        lines << QStringLiteral("label #Now writing ") + paramName
              << keyword + u' ' + QString::number(location) + u' ' + QString::number(size) + u' ' + type
                     + QStringLiteral(" NoVerify ") + value + u'|' + paramName + u'|' + field3
                     + QStringLiteral("| Error writing ") + field4;
    }

    // A line that runs again in the same cycle (a retry section) finds its
    // lines already there and inserts them no second time.
    const QStringList &script = ChannelLines(channel);
    const int next = ChannelLineIndex(channel) + 1;
    if (script.mid(next, lines.size()) != lines)
        InsertLinesAfterCurrent(channel, lines);
    if (!valid) {
        message = QStringLiteral("Invalid Location in NVR File");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Typed sources

bool TZenoScript::loadTypedSource(int command, int channel, const TScriptLine &line, const WriteLineParts &parts,
                                  int margin, WriteSourceData &data, QString &message)
{
    QString &value = data.valueText;
    if (!parts.atArgument.isEmpty()) {
        if (!GetWriteData(channel, value, parts.atArgument, message))
            return false;
    } else if (!parts.hashArgument.isEmpty()) {
        QString description = parts.displayName;
        if (!GetIncrementalData(channel, true, false, parts.hashArgument, description, value, message)) {
            if (ConsoleRun)
                WriteLine(message, channel, false, true);
            return false;
        }
        panel(channel).SetDisplayParameter(description
                                           + (parts.source == QLatin1String("HEXSTRING") ? QStringLiteral(" = 0x")
                                                                                         : QStringLiteral(" = "))
                                           + value);
        if (ConsoleRun)
            WriteLine(QStringLiteral("Incremental Serial Number Value of ") + value, channel, false, true);
    } else if (command == scWRITEDATATOFILE) {
        // The rest of the line from word 5 on, blanks included.
        value = cutAtBar(line.unchanged().section(u' ', 4));
    } else {
        value = parts.valueWord;
    }

    if (value.startsWith(QLatin1String("FORMATDATETIME"))) {
        const QString pattern = value.mid(14);
        value = pattern.isEmpty() ? QString() : platform::FormatDateTime(pattern, QDateTime::currentDateTime());
        if (value.isEmpty()) {
            message = QStringLiteral("Invalid Date Time Parameter to write");
            return false;
        }
    }

    const QString &source = parts.source;
    const qint64 number = integerValue(value, 0);
    QByteArray bytes;
    int count = 0;
    bool fill = false;
    if (source == QLatin1String("BYTE")) {
        bytes = bigEndian(quint64(number), 1);
    } else if (source == QLatin1String("WORD")) {
        bytes = littleEndian(quint64(number), 2);
    } else if (source == QLatin1String("3BYTES")) {
        bytes = bigEndian(quint64(number), 3);
    } else if (source == QLatin1String("DWORD")) {
        bytes = bigEndian(quint64(number), data.length == 3 ? 3 : 4);
    } else if (source == QLatin1String("DWORD_LITTLE_ENDIAN")) {
        bytes = littleEndian(quint64(number), data.length == 3 ? 3 : 4);
    } else if (source == QLatin1String("DWORD64")) {
        bytes = bigEndian(quint64(number), 8);
    } else if (source == QLatin1String("STRING") || source == QLatin1String("BLOCK")) {
        const QByteArray text = platform::stringToAnsi(value);
        count = data.length > 0 ? data.length : int(text.size());
        // The text and its terminating zero; bytes past them stay 0xFF.
        bytes = (text + '\0').left(count);
    } else if (source == QLatin1String("HEXSTRING")) {
        const QString digits = value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? value.mid(2) : value;
        for (qsizetype i = 0; i < digits.size(); i += 2) {
            const QString pair = digits.mid(i, 2);
            const bool hex = std::all_of(pair.begin(), pair.end(), [](QChar c) { return isxdigit(c.toLatin1()) != 0; });
            const int byte = pair.toInt(nullptr, 16);
            if (!hex) {
                message = QStringLiteral("Invalid HEXSTRING ") + value;
                return false;
            }
            bytes.append(char(byte));
        }
    } else if (source == QLatin1String("BCD")) {
        bytes = packBCD(value) + char(0xFF);
    } else if (source == QLatin1String("BCDDATE")) {
        const std::optional<QDateTime> date = readDateTime(value);
        if (!date) {
            message = QStringLiteral("Invalid BCDDATE ") + value;
            return false;
        }
        bytes = packBCD(date->toString(QStringLiteral("yyyyMMdd")));
    } else if (source == QLatin1String("GUID")) {
        QUuid uuid;
        if (value == QLatin1String("NEW")) {
            uuid = QUuid::createUuid();
            panel(channel).SetDisplayParameter(parts.displayName + u'=' + uuid.toString(QUuid::WithoutBraces).toUpper());
        } else {
            uuid = QUuid::fromString(value);
        }
        if (uuid.isNull()) {
            message = QStringLiteral("Invalid GUID ") + value;
            return false;
        }
        bytes = guidBytes(uuid);
    } else if (source == QLatin1String("FILL")) {
        fill = true;
        count = std::max(data.length, 0);
    } else {
        message = QStringLiteral("Invalid Param Type.");
        return false;
    }
    if (!fill && count == 0)
        count = int(bytes.size());

    data.length = count;
    data.start = std::max(data.start, 0);
    if (!CreateWriteBuffer(channel, count + margin, message))
        return false;
    const std::span<quint8> buffer = ChannelWriteBuffer(channel);
    if (fill)
        std::fill_n(buffer.begin(), count, quint8(integerValue(value, 255)));
    else
        std::copy(bytes.begin(), bytes.end(), buffer.begin());
    return true;
}

// ---------------------------------------------------------------------------
// WRITEDATATOFILE and the NVR block's checksum

bool TZenoScript::writeDataToFile(int channel, const WriteLineParts &parts, const WriteSourceData &data,
                                  QString &message)
{
    const QString name = GetFileName(ExpandNVRFileName(channel, parts.recordField));
    if (!QFileInfo(name).isFile()) {
        message = QStringLiteral("Error Write Data to file - File not found!");
        return false;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("Failed to create file ") + singleQuoted(name);
        return false;
    }
    QByteArray contents = file.readAll();
    file.close();
    const bool checksum = data.valueText == kCalculateCRC16;
    if (data.start >= contents.size() || qint64(data.start) + data.length > contents.size()
        || (checksum && contents.size() < kNVRBlock)) {
        message = QStringLiteral("Illegal range");
        return false;
    }
    if (checksum) {
        quint16 stored = 0;
        quint16 computed = 0;
        CalculateNVRChecksum(reinterpret_cast<const quint8 *>(contents.constData()), stored, computed);
        contents[126] = char(computed >> 8);
        contents[127] = char(computed);
    } else {
        std::copy_n(ChannelWriteBuffer(channel).begin(), data.length, contents.begin() + data.start);
    }
    QString error;
    if (!platform::saveWholeFile(name, contents, error)) {
        message = QStringLiteral("Failed to create file ") + singleQuoted(name) + QStringLiteral(": ") + error;
        return false;
    }
    return true;
}

TZenoScript::NestedLine TZenoScript::insertNVRChecksum(int channel, QString &message)
{
    bool stay = false;
    const NestedLine read = runNestedLine(channel, QStringLiteral("NIMBEepromRead 0 128 BUFFER #"), message, stay);
    if (read != NestedLine::Passed)
        return read;
    quint16 stored = 0;
    quint16 computed = 0;
    CalculateNVRChecksum(ChannelReadBuffer(channel).data(), stored, computed);
    const std::span<quint8> buffer = ChannelWriteBuffer(channel);
    buffer[0] = quint8(computed >> 8);
    buffer[1] = quint8(computed);
    return NestedLine::Passed;
}

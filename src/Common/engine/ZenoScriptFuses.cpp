// Fuse and lock bytes are set through request records that the project
// compiler builds: NIMBFUSEREAD, NIMBFUSEWRITE, NIMBLOCKREAD and
// NIMBLOCKWRITE take them from a project's fuse image or from hexadecimal
// text, patch values in, send them one by one and collect the bytes read back
// in the channel's read buffer, where the verify commands find them.
#include "Common/engine/ZenoScript.h"

#include "Common/files/PRJReader.h"
#include "Common/UtilsVCL.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr quint8 kAck = 0x06;
constexpr int kEntryLength = 10;
constexpr int kEntryCount = 6;
constexpr int kLockRequestLength = 11;
constexpr int kFuseDigits = 120;
constexpr int kLockDigits = 84;
constexpr int kShortLockDigits = 18;
constexpr int kWriteTimeoutMs = 1000;
constexpr int kStartEntrySends = 6;
constexpr int kFuseDumpLength = 6;
constexpr int kLockDumpLength = 4;
constexpr int kClearedFuseBytes = 10;

// Positions in the fuse image.
constexpr int kPreEraseFuses = 22;
constexpr int kPostEraseFuses = 82;
constexpr int kPreLockFuses = 155;
constexpr int kLockFieldCount = 4;
constexpr int kLockOffsets[kLockFieldCount] = {0, 11, 229, 239};
constexpr int kLockLengths[kLockFieldCount] = {11, 11, 10, 10};
constexpr int kShortLockBytes = 9;
constexpr int kFirstLockPairLength = 22;
constexpr int kSecondLockPairLength = 20;
// Positions in the configuration image.
constexpr int kMicroTypeByte = 52;
constexpr int kSubFamilyByte = 105;

bool isEmpty(const quint8 *bytes, int count)
{
    return std::all_of(bytes, bytes + count, [](quint8 b) { return b == 0; });
}

// A UART part's first fuse entry that starts its boot loader.
bool isStartEntry(const quint8 *entry)
{
    static constexpr quint8 start[] = {0x04, 0, 0, 0, 0, 0, 0};
    return std::equal(std::begin(start), std::end(start), entry);
}

bool isUart(int microType)
{
    return microType == 7 || microType == 8;
}

QString storedBytesText(std::span<const quint8> bytes, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += gIntToHex(QStringLiteral("0x"), 2, bytes[size_t(i)]) + u' ';
    return text;
}

} // namespace

bool TZenoScript::ReadFuseProject(const QString &fileName, FuseProject &project, QString &message)
{
    QFile file(fileName);
    QByteArray blocks;
    if (file.open(QIODevice::ReadOnly))
        blocks = file.read(3 * TPRJReader::BlockSize);
    if (blocks.size() < 3 * TPRJReader::BlockSize) {
        message = QStringLiteral("Unable to read the fuse data of the project file ") + fileName;
        return false;
    }
    const char *configuration = blocks.constData() + TPRJReader::BlockSize;
    project.microType = quint8(configuration[kMicroTypeByte]);
    project.subFamily = quint8(configuration[kSubFamilyByte]);
    std::copy_n(blocks.constData() + 2 * TPRJReader::BlockSize, project.fuses.size(), project.fuses.begin());
    return true;
}

bool TZenoScript::fuseArguments(int channel, TScriptCommand code, const TScriptLine &line, FuseArguments &args,
                                QString &message)
{
    const bool lockCommand = code == NIMB_LOCK_READ || code == NIMB_LOCK_WRITE;
    const int channelMicro = panel(channel).MicroType;
    args.uart = isUart(channelMicro);
    bool xmega = IsAnXMEGAGDevice(quint8(channelMicro));
    bool preLock = false;
    // File names keep their case: they name files on a case-sensitive system.
    const QString fileField = line.unchangedField(2, u'#').trimmed();
    const QString fileName = fileField.isEmpty() ? QString() : GetFileName(fileField);
    const bool projectForm = !fileName.isEmpty() && QFileInfo(fileName).isFile();
    if (projectForm) {
        FuseProject project;
        if (!ReadFuseProject(fileName, project, message))
            return false;
        args.fuses = project.fuses;
        if (isUart(project.microType)) {
            args.uart = true;
            preLock = true;
        } else if (IsAJTAGDevice(project.microType)) {
            preLock = project.subFamily != 0;
        } else if (IsAnXMEGAGDevice(project.microType)) {
            xmega = true;
        }
        const QString setField = line.field(4, u'#').trimmed();
        args.values = lockCommand ? QString() : line.field(5, u'#').trimmed();
        args.option = line.unchangedField(3, u'#').trimmed();
        args.entries = preLock || setField == QLatin1String("PRELOCK")                   ? kPreLockFuses
                       : setField == QLatin1String("POSTERASE") || xmega ? kPostEraseFuses
                                                                          : kPreEraseFuses;
    } else {
        const QString data = line.word(2);
        args.option = fileField;
        std::span<quint8> fuses(args.fuses);
        const QString digits = data.contains(QLatin1String("0X")) ? data.mid(data.indexOf(QLatin1String("0X")) + 2)
                                                                  : data;
        if (!lockCommand) {
            if (data.size() != kFuseDigits) {
                message = QStringLiteral("Invalid Fuse Data passed!");
                return false;
            }
            StringToBuffer(digits, fuses.subspan(kPreEraseFuses, kEntryCount * kEntryLength), true);
        } else if (data.size() == kLockDigits) {
            StringToBuffer(digits.left(2 * kFirstLockPairLength), fuses.first(kFirstLockPairLength), true);
            StringToBuffer(digits.mid(2 * kFirstLockPairLength), fuses.subspan(kLockOffsets[2], kSecondLockPairLength),
                           true);
        } else if (data.size() == kShortLockDigits) {
            StringToBuffer(digits, fuses.first(kShortLockBytes), true);
        } else {
            message = QStringLiteral("Invalid Lock Data passed.");
            return false;
        }
        args.entries = kPreEraseFuses;
    }
    if (args.entries == kPreEraseFuses && isEmpty(&args.fuses[kPreEraseFuses], kEntryCount * kEntryLength))
        args.entries = kPostEraseFuses;
    args.programOnly = args.option.toUpper() == QLatin1String("PROGRAMONLY");
    if (code == NIMB_LOCK_WRITE) {
        // Lock writes read their own options in both forms.
        args.uart = isUart(channelMicro);
        args.programOnly = args.programOnly || line.field(3, u'#').trimmed() == QLatin1String("PROGRAMONLY");
        args.values = line.field(4, u'#').trimmed();
    }
    return true;
}

void TZenoScript::storeFuseReply(int channel, const quint8 *request, std::span<const quint8> reply)
{
    TKelvo &kelvo = panel(channel);
    const std::span<quint8> buffer = FReadBuffer[channel];
    auto store = [&](quint8 value) {
        if (kelvo.FuseCount < int(buffer.size()))
            buffer[size_t(kelvo.FuseCount++)] = value;
    };
    const int length = FComs->BytesReturned();
    if (IsAnXMEGAGDevice(quint8(kelvo.MicroType))) {
        if (request[2] != 0 && length > 1)
            store(reply[1]);
        if (request[7] != 0 && length > 2)
            store(reply[2]);
        return;
    }
    for (int i = 1; i < length && i < int(reply.size()); ++i)
        store(reply[size_t(i)]);
}

bool TZenoScript::sendFuseRequest(int channel, char address, quint8 command, const quint8 *request, int length)
{
    std::array<quint8, kBufferSize> reply{};
    quint8 error = TZenoComs::ceNone;
    if (!FComs->WaitForData(command, address, QByteArrayView(request, length), reply, -1, error)
        || reply[0] != kAck)
        return false;
    storeFuseReply(channel, request, reply);
    return true;
}

bool TZenoScript::fuseCommand(int channel, TScriptCommand code, char address, const TScriptLine &line,
                              QString &message)
{
    EchoCommand(channel, TZenoComs::GetCommandName(quint8(code)));
    TKelvo &kelvo = panel(channel);
    kelvo.FuseCount = 0;
    FuseArguments args;
    if (!fuseArguments(channel, code, line, args, message))
        return false;
    switch (code) {
    case NIMB_FUSE_READ:
        return fuseRead(channel, address, args, message);
    case NIMB_FUSE_WRITE:
        return fuseWrite(channel, address, args, message);
    case NIMB_LOCK_READ:
        return lockRead(channel, address, args, message);
    default:
        return lockWrite(channel, address, args, message);
    }
}

bool TZenoScript::writeFuseDump(int channel, const QString &fileName, int length, QString &message)
{
    if (fileName.isEmpty())
        return true;
    const QString path = CreatedFileName(fileName);
    QString error;
    const QByteArray bytes(reinterpret_cast<const char *>(FReadBuffer[channel].data()), length);
    if (platform::saveWholeFile(path, bytes, error))
        return true;
    message = QStringLiteral("Failed to create file ") + path + QStringLiteral(": ") + error;
    return false;
}

bool TZenoScript::fuseRead(int channel, char address, const FuseArguments &args, QString &message)
{
    std::fill_n(FReadBuffer[channel].begin(), kClearedFuseBytes, quint8(0));
    int sent = 0;
    for (int i = 0; i < kEntryCount; ++i) {
        const quint8 *entry = &args.fuses[size_t(args.entries + i * kEntryLength)];
        if ((args.uart && i == 0 && isStartEntry(entry)) || isEmpty(entry, kEntryLength))
            continue;
        if (!sendFuseRequest(channel, address, NIMB_FUSE_READ, entry, kEntryLength)) {
            message = QStringLiteral("Failed to read Fuse Bytes!");
            return false;
        }
        ++sent;
    }
    if (sent == 0) {
        message = QStringLiteral("No fuse data found in base project..");
        return false;
    }
    if (ConsoleRun)
        WriteLine(QStringLiteral("Fuses Read:\t") + storedBytesText(FReadBuffer[channel], panel(channel).FuseCount),
                  channel, true, false);
    if (!writeFuseDump(channel, args.option, kFuseDumpLength, message))
        return false;
    message = QStringLiteral("Read Fuse Bytes OK..");
    return true;
}

// Patches a value list item into bytes 1/3 and 6/8 (XMEGA-class) or 3 and
// 9; false when the first item is missing or invalid.
bool TZenoScript::patchRecord(quint8 *record, const QStringList &items, int index, bool xmega)
{
    auto item = [&](int k) { return k < items.size() ? HexToInt(items[k].trimmed(), -1) : -1; };
    if (xmega) {
        const int first = item(2 * index);
        if (first == -1)
            return false;
        record[1] = quint8(first);
        record[3] = record[1] & record[2];
        if (const int second = item(2 * index + 1); second != -1) {
            record[6] = quint8(second);
            record[8] = record[6] & record[7];
        }
        return true;
    }
    const int value = item(index);
    if (value == -1)
        return false;
    record[3] = quint8(value);
    record[9] = record[8] & quint8(value);
    return true;
}

bool TZenoScript::fuseWrite(int channel, char address, const FuseArguments &args, QString &message)
{
    LinkSettingsGuard restore(*FComs);
    FComs->SetTimeout(std::max(FComs->Timeout(), kWriteTimeoutMs));
    const bool xmega = IsAnXMEGAGDevice(quint8(panel(channel).MicroType));
    const QStringList items = args.values.isEmpty() ? QStringList() : args.values.split(u',');
    for (int i = 0; i < kEntryCount; ++i) {
        std::array<quint8, kEntryLength> entry{};
        std::copy_n(&args.fuses[size_t(args.entries + i * kEntryLength)], kEntryLength, entry.begin());
        if (isEmpty(entry.data(), kEntryLength) || isEmpty(entry.data(), args.uart ? 3 : 4))
            continue;
        if (args.programOnly)
            std::fill_n(entry.begin() + (args.uart ? 3 : 4), args.uart ? 2 : 4, quint8(0));
        if (!items.isEmpty() && !patchRecord(entry.data(), items, i, xmega))
            continue;
        if (args.uart && i == 0 && isStartEntry(entry.data())) {
            for (int k = 0; k < kStartEntrySends; ++k) {
                if (!sendFuseRequest(channel, address, NIMB_FUSE_WRITE, entry.data(), kEntryLength)) {
                    message = QStringLiteral("Failed to Program or Verify the Fuse Bytes!");
                    return false;
                }
            }
        } else if (!sendFuseRequest(channel, address, NIMB_FUSE_WRITE, entry.data(), kEntryLength)) {
            message = QStringLiteral("Failed to write Fuse Byte ") + QString::number(i);
            return false;
        }
    }
    if (ConsoleRun) {
        const int count = panel(channel).FuseCount;
        WriteLine(QString::number(count) + QStringLiteral(" Fuses Byte(s) Written"), channel, true, false);
        WriteLine(QStringLiteral("Fuses Written:\t") + storedBytesText(FReadBuffer[channel], count), channel, true,
                  false);
    }
    message = QStringLiteral("Written new Fuse Bytes OK..");
    return true;
}

bool TZenoScript::lockRead(int channel, char address, const FuseArguments &args, QString &message)
{
    for (int j = 0; j < kLockFieldCount; ++j) {
        const quint8 *field = &args.fuses[size_t(kLockOffsets[j])];
        if (isEmpty(field, kLockLengths[j]))
            continue;
        if (!sendFuseRequest(channel, address, NIMB_LOCK_READ, field, kLockRequestLength)) {
            message = QStringLiteral("Failed to read Lock Bytes %1!").arg(j + 1);
            return false;
        }
    }
    if (ConsoleRun)
        WriteLine(QStringLiteral("Security Fuses Read:\t")
                      + storedBytesText(FReadBuffer[channel], panel(channel).FuseCount),
                  channel, true, false);
    if (!writeFuseDump(channel, args.option, kLockDumpLength, message))
        return false;
    message = QStringLiteral("Read Lock Bytes OK");
    return true;
}

bool TZenoScript::lockWrite(int channel, char address, const FuseArguments &args, QString &message)
{
    std::array<quint8, kFuseImageSize> fuses = args.fuses;
    const bool xmega = IsAnXMEGAGDevice(quint8(panel(channel).MicroType));
    const QStringList items = args.values.isEmpty() ? QStringList() : args.values.split(u',');
    for (int j = 0; j < kLockFieldCount; ++j) {
        quint8 *field = &fuses[size_t(kLockOffsets[j])];
        if (isEmpty(field, kLockLengths[j]) || isEmpty(field, args.uart ? 2 : 4))
            continue;
        if (args.programOnly)
            std::fill_n(field + (args.uart ? 2 : 4), args.uart ? 2 : 4, quint8(0));
        if (!items.isEmpty())
            patchRecord(field, items, j, xmega); // an invalid item leaves the field as it is
        if (!sendFuseRequest(channel, address, NIMB_LOCK_WRITE, field, kLockRequestLength)) {
            message = QStringLiteral("Failed to write Lock Bytes %1!").arg(j + 1);
            return false;
        }
    }
    if (ConsoleRun)
        WriteLine(QString::number(panel(channel).FuseCount) + QStringLiteral(" Security Fuse(s) Written"), channel,
                  true, false);
    message = QStringLiteral("Written new Lock Bytes OK..");
    return true;
}

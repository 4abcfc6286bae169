// VDSFLASHVERIFY and VDSEEPROMVERIFY: the target read back page by page and
// compared with a data file or a hex string, through an optional mask. The
// reference is kept in the channel's write buffer, index 0 at the aligned
// start of the range. On the operator's request the rest of the memory is
// read back and every difference goes to the buffer view.

#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "Common/engine/DataMask.h"
#include "Common/files/Hexfile.h"
#include "components/channel/MUXChannelList.h"
#include "platform/IntegerText.h"
#include "platform/Notifier.h"
#include "platform/TextTrim.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>

namespace {

constexpr int kLeastVerifyTimeoutMs = 1000;
constexpr int kSplitBlockSize = 512;
constexpr int kBlankCheckLeast = 16;

QString field(const QString &line, int n, const QString &separator)
{
    return platform::trimBlanksAndControls(gGetWord(line, n, separator));
}

QString hex(qint64 value, int digits)
{
    return gIntToHex(QString(), digits, value);
}

QString address6(qint64 address)
{
    return gIntToHex(QStringLiteral("0x"), 6, address);
}

// Flash bits only clear: a byte that lacks bits the buffer has, and has no
// bit the buffer lacks, was written over data without an erase.
QString unerasedFlashNote(quint8 target, quint8 expected)
{
    if ((target & expected) != target)
        return {};
    return QStringLiteral("\nThe target lacks bits that the data sets: flash was written over programmed bytes "
                          "without erasing its page first.");
}

} // namespace

bool TZenoScript::VerifyData(int command, int channel, const QString &line, QString &message, bool &stay)
{
    Q_UNUSED(stay);
    TKelvo &kelvo = panel(channel);
    const bool flash = command == scVDSFLASHVERIFY;
    const QString memoryName = flash ? QStringLiteral("Flash") : GetEeepromDescription(channel);
    const QString verifyName = flash ? QStringLiteral("FLASH Verify") : memoryName + QStringLiteral(" Verify");
    const quint8 readCommand = flash ? NIMB_FLASH_READ : NIMB_EEPROM_READ;
    const int unit = AddressUnit(channel, flash);
    const int blockSize = SetBlockSize(readCommand, unit, kelvo.MicroType);

    const QString blank = QStringLiteral(" ");
    const QString hash = QStringLiteral("#");
    const QString startWord = field(line, 2, blank);
    const QString lengthWord = field(line, 3, blank);
    const QString source = field(line, 4, blank);
    const QString dataPart = field(line, 2, hash);
    const int base = platform::textToInt(field(line, 3, hash)).value_or(0);
    const QString maskText = field(line, 4, hash);
    const bool dialog = field(line, 5, hash) == QLatin1String("DIALOG");
    const QString description = field(line, 2, QStringLiteral("|"));
    const QString recordField = field(gGetWord(line, 2, QStringLiteral("@")), 1, QStringLiteral("|"));

    if (startWord.isEmpty()) {
        message = QStringLiteral("No Start Location has been passed.");
        return false;
    }
    std::optional<int> start = platform::textToInt(startWord);
    if (!start || *start < -1) {
        message = QStringLiteral("Invalid Start location has been passed.");
        return false;
    }
    if (lengthWord.isEmpty()) {
        message = QStringLiteral("No data read length has been passed.");
        return false;
    }
    std::optional<int> length = platform::textToInt(lengthWord);
    if (!length || *length < -1) {
        QString stored;
        if (!GetWriteData(channel, stored, lengthWord, message))
            return false;
        length = platform::textToInt(platform::trimBlanksAndControls(stored));
    }
    if (!length || *length < -1 || *length > 16 * 1024 * 1024) {
        message = QStringLiteral("Invalid Data Length has been passed.");
        return false;
    }
    if (source.isEmpty()) {
        message = QStringLiteral("No destination specified.");
        return false;
    }
    const bool fileSource = source == QLatin1String("FILE") || source == QLatin1String("BLOCK");
    if (!fileSource && source != QLatin1String("HEXSTRING")) {
        message = QStringLiteral("Invalid Param Type.");
        return false;
    }

    // The reference: a whole HEX image, a binary file, or the line's bytes.
    QString fileName;
    HexImage image;
    bool fromImage = false;
    QFile binary;
    QByteArray lineBytes;
    if (fileSource) {
        fileName = field(dataPart, 1, QStringLiteral("|"));
        if (!recordField.isEmpty() && !GetWriteData(channel, fileName, recordField, message))
            return false;
        fileName = GetFileName(ExpandNVRFileName(channel, platform::trimBlanksAndControls(fileName)));
        if (!QFileInfo(fileName).isFile()) {
            message = QStringLiteral("File ") + fileName + QStringLiteral(" does not exist.");
            return false;
        }
        if (ConsoleRun) {
            WriteLine(verifyName, channel, false, true);
            WriteLine(QStringLiteral("Verifying file '") + fileName + u'\'', channel, false, true);
        }
        if (GetHexFileType(fileName) != hfkBinary) {
            if (!readHexImage(channel, flash, fileName, image, message))
                return false;
            fromImage = true;
            // The image's byte 0 is on the target at its base plus the line's.
            image.base += base;
            if (*start == -1)
                start = int(image.FirstAddress());
            if (*length == -1)
                length = int(std::max<qint64>(0, image.loaded.highOffset - (*start - image.base)));
        } else {
            binary.setFileName(fileName);
            if (!binary.open(QIODevice::ReadOnly)) {
                message = QStringLiteral("Failed to open file");
                return false;
            }
            if (*length == -1)
                length = int(std::min<qint64>(binary.size(), 16 * 1024 * 1024));
        }
    } else {
        for (qsizetype i = 0; i < dataPart.size(); i += 2) {
            const QString pair = dataPart.mid(i, 2);
            if (!std::all_of(pair.begin(), pair.end(), [](QChar c) { return isxdigit(c.toLatin1()) != 0; })) {
                message = QStringLiteral("Invalid HEXSTRING ") + dataPart;
                return false;
            }
            lineBytes.append(char(pair.toInt(nullptr, 16)));
        }
        if (*length == -1)
            length = int(lineBytes.size());
    }
    start = std::max(*start, 0);

    int alignedStart = *start;
    int count = *length;
    if (unit != 1) {
        alignedStart = AlignStartAddress(*start, unit);
        count = AlignEndAddress(*start + *length - 1, unit) - 1 - alignedStart + 1;
    }

    if (!CreateWriteBuffer(channel, std::max<int>(count, int(lineBytes.size())) + blockSize + 2 * unit + 256, message))
        return false;
    const std::span<quint8> reference = ChannelWriteBuffer(channel);
    if (fromImage) {
        // Index 0 of the reference is the aligned start.
        image.CopyTo(alignedStart - image.base, reference.first(size_t(count)));
    } else if (fileSource) {
        // The file's first byte is at the base, also when the range was
        // widened below it (those bytes stay 0xFF).
        const qint64 offset = kelvo.FlashStartAddress == 0 ? qint64(alignedStart) - base : 0;
        const qint64 skip = std::max<qint64>(0, -offset);
        if (skip < count && std::max<qint64>(offset, 0) < binary.size() && binary.seek(std::max<qint64>(offset, 0)))
            binary.read(reinterpret_cast<char *>(reference.data() + skip), count - skip);
    } else {
        std::copy(lineBytes.begin(), lineBytes.end(), reference.begin());
    }

    TDataMask mask;
    if (!mask.Parse(maskText, message))
        return false;
    if (!maskText.isEmpty() && ConsoleRun)
        WriteLine(QStringLiteral("Verify Mask Set ") + maskText, channel, false, true);

    const QString quotedDescription =
        description.isEmpty() ? QString() : u'\'' + QString(description).replace(u'\'', QStringLiteral("''")) + u'\'';
    kelvo.SetCurrentStatusCaption(QStringLiteral("Operation: Verify ") + memoryName + QStringLiteral(" - ")
                                  + quotedDescription
                                  + (fileSource ? QStringLiteral("\nFile name: ") + ShownFileName(fileName)
                                                : u'\n' + source + QStringLiteral(": ") + dataPart)
                                  + QStringLiteral("\nVerifying from ") + address6(*start) + QStringLiteral(" to ")
                                  + address6(qint64(*start) + *length - 1) + u'\n');

    VerifyRange range;
    range.flash = flash;
    range.memoryName = memoryName;
    range.verifyName = verifyName;
    range.readCommand = readCommand;
    range.unit = unit;
    range.blockSize = blockSize;
    range.start = *start;
    range.length = *length;
    range.alignedStart = alignedStart;
    range.count = count;
    range.base = base;
    range.dialog = dialog;
    return verifyPages(channel, range, mask, message);
}

// The page loop: each page read (one request, or two halves of a large
// page) and compared with the reference, until the first difference or, in
// read-back mode, to the end.
bool TZenoScript::verifyPages(int channel, const VerifyRange &range, const TDataMask &mask, QString &message)
{
    TKelvo &kelvo = panel(channel);
    const std::span<quint8> reference = ChannelWriteBuffer(channel);
    const bool flash = range.flash;
    const QString &memoryName = range.memoryName;
    const QString &verifyName = range.verifyName;
    const quint8 readCommand = range.readCommand;
    const int unit = range.unit;
    const int blockSize = range.blockSize;
    const int alignedStart = range.alignedStart;
    const int count = range.count;
    const int base = range.base;
    const bool dialog = range.dialog;
    const int loopPages = count / blockSize + 1;
    const int pages = (count + blockSize - 1) / blockSize;
    TZenoComs &coms = Coms();
    const LinkSettingsGuard restoreLink(coms);
    ScriptTimeout = coms.Timeout();
    coms.SetTimeout(std::max(coms.Timeout(), kLeastVerifyTimeoutMs));
    const int attempts = std::max(1, coms.Attempts());
    coms.SetAttempts(1);

    // One whole block, whatever its size.
    std::vector<quint8> readBack(size_t(std::max(kBufferSize, blockSize)), 0);
    const bool swap = flash ? kelvo.SwapFlashBytes : kelvo.SwapEepromBytes;
    const bool skipBlank = count > kBlankCheckLeast && kelvo.SkipBlankPageWrite;
    const bool rows = !kelvo.FailDisconnected && count >= 2 * blockSize;
    const int end = range.start + range.length;
    bool readBackMode = false;
    qint64 pointer = -1;
    for (int p = 0; p < loopPages; ++p) {
        const int n = std::min(blockSize, count - p * blockSize);
        if (n <= 0)
            break;
        const int pageAddress = alignedStart + p * blockSize;
        const quint8 *pageReference = reference.data() + size_t(p) * size_t(blockSize);
        if (skipBlank) {
            if (std::all_of(pageReference, pageReference + n, [](quint8 b) { return b == 0xFF; })) {
                TriggerScriptProgressEvent(this, channel, p, loopPages);
                if (rows)
                    TMUXChannelList::Of(kelvo).AppendMUXChannelStatus(
                        kelvo.CurrentMUXChannel,
                        QStringLiteral("Skipping location %1 (Page %2 of %3)").arg(address6(pageAddress)).arg(p + 1).arg(pages));
                UpdateTimer(channel);
                continue;
            }
            if (pointer != pageAddress) {
                if (!NIMBSetAddress(channel, pageAddress, unit)) {
                    message = QStringLiteral("Failed to Set Address Pointer!");
                    return false;
                }
                pointer = pageAddress;
            }
        }

        bool read = false;
        for (int attempt = 0; attempt < attempts && !read; ++attempt) {
            if (pointer != pageAddress) {
                if (!NIMBSetAddress(channel, pageAddress, unit)) {
                    message = QStringLiteral("Failed to Set Address Pointer!");
                    pointer = -1;
                    continue;
                }
                pointer = pageAddress;
            }
            if (rows)
                TMUXChannelList::Of(kelvo).AppendMUXChannelStatus(
                    kelvo.CurrentMUXChannel,
                    QStringLiteral("Verifying location %1 (Page %2 of %3)").arg(address6(pageAddress)).arg(p + 1).arg(pages));
            const char countBytes[] = {char(n >> 8), char(n)};
            quint8 error = TZenoComs::ceNone;
            if (blockSize < kSplitBlockSize) {
                read = sendForData(channel, readCommand, QByteArrayView(countBytes, 2),
                                   std::span(readBack).first(size_t(n)), n, &error);
                if (!read)
                    message = QStringLiteral("Failed to Read back data!");
            } else {
                const int half = blockSize / 2;
                if (!sendForData(channel, readCommand, QByteArrayView(countBytes, 2),
                                 std::span(readBack).first(size_t(half)), half, &error)) {
                    message = flash ? QStringLiteral("Failed to read data from target FLASH memory.")
                                    : QStringLiteral("Failed to read data from target ") + memoryName
                                          + QStringLiteral(" memory.");
                } else {
                    read = sendForData(channel, READ_UPPER_PAGE_POST_FLASH_READ, {},
                                       std::span(readBack).subspan(size_t(half), size_t(half)), half, &error);
                    if (!read)
                        message = QStringLiteral("Failed to read upper 256 bytes from target FLASH memory.");
                }
            }
            if (!read) {
                message += QStringLiteral("\nFailed at Page %1 at address ").arg(alignedStart / unit + p)
                           + address6(pageAddress) + ReadBlockFailureCause(error);
                pointer = -1;
            }
        }
        if (!read)
            return false;
        pointer = pageAddress + n;
        message = QStringLiteral("Read data OK");
        TriggerScriptProgressEvent(this, channel, p, loopPages);
        if (!AutoProgram() && !Debugging) {
            message = QStringLiteral("Verify stopped: automatic running was switched off");
            return false;
        }
        if (kelvo.Aborted) {
            AbortChannel(channel);
            return true;
        }
        if (swap) {
            for (int i = 0; i + 1 < n; i += 2)
                std::swap(readBack[size_t(i)], readBack[size_t(i) + 1]);
        }

        for (int i = 0; i < n; ++i) {
            const int address = pageAddress + i;
            if (address < range.start || address >= end)
                continue;
            const int index = address - alignedStart;
            const quint8 target = readBack[size_t(i)] & mask.At(index);
            const quint8 expected = reference[size_t(index)] & mask.At(index);
            if (target == expected)
                continue;
            if (readBackMode) {
                message.clear();
                if (OnBufferUpdate)
                    OnBufferUpdate(address - base, readBack[size_t(i)], reference[size_t(index)]);
                continue;
            }
            const QString report = QStringLiteral("\nStart Address:\t\t0x") + hex(range.start, 4)
                                   + QStringLiteral("\nEnd Address:\t\t0x") + hex(end - 1, 4)
                                   + QStringLiteral("\n\nVerify Error at byte:\t0x") + hex(address, 4)
                                   + QStringLiteral("\nBuffer = 0x") + hex(reference[size_t(index)], 2)
                                   + QStringLiteral(" and Target = 0x") + hex(readBack[size_t(i)], 2)
                                   + (flash ? unerasedFlashNote(target, expected) : QString());
            if (ConsoleRun) {
                WriteLine(verifyName + QStringLiteral(" FAIL\n") + report, channel, false, true);
                message = verifyName + QStringLiteral(" Failure");
                return false;
            }
            if (dialog) {
                const QString memoryWord = flash ? QStringLiteral("FLASH") : memoryName;
                const TModalResult answer = platform::currentNotifier().showMessage(
                    QStringLiteral("Operation:  ") + verifyName + QStringLiteral("\nResult:\tFAIL\n") + report
                        + QStringLiteral("\n\nWould you like to read back the ") + memoryWord
                        + QStringLiteral(" now and display the differences in the buffer?"),
                    mtError, {mbYes, mbNo});
                if (answer != mrYes) {
                    message = QStringLiteral("ABORT");
                    return false;
                }
                readBackMode = true;
                message.clear();
                if (OnBufferUpdate)
                    OnBufferUpdate(address - base, readBack[size_t(i)], reference[size_t(index)]);
                continue;
            }
            message = (VDS ? QString() : verifyName + QStringLiteral(" FAIL")) + report;
            return false;
        }
    }

    if (readBackMode) {
        message = QStringLiteral("ABORT");
        return false;
    }
    message = QStringLiteral("\nStart Address:\t\t0x") + hex(range.start, 6) + QStringLiteral("\nEnd Address:\t\t0x")
              + hex(end - 1, 6) + u'\n';
    if (ConsoleRun)
        WriteLine(verifyName + QStringLiteral(" PASS"), channel, false, true);
    else
        message = QStringLiteral("Verify PASS");
    return true;
}

// The target writes once the data is in the write buffer: the range widened
// to whole address units (keeping the target's bytes around it), byte
// swapping, then block by block at the programmer's address pointer; Z-Wave
// flash in chunks that never cross a 2048-byte boundary; polled writes one
// block per script step; and the statistics at the end.

#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "components/channel/MUXChannelList.h"
#include "platform/IntegerText.h"

#include <algorithm>

namespace {

constexpr int kLeastWriteTimeoutMs = 1000;
constexpr int kSplitBlockSize = 512;
constexpr int kZWaveChunkBoundary = 2048;
constexpr int kBlankCheckLeast = 16;
constexpr quint8 kStateNimboMode = 33;
constexpr double kFastCommsVersion = 5.04;

QString address6(qint64 address)
{
    return gIntToHex(QStringLiteral("0x"), 6, address);
}

QString finishedText(int command)
{
    switch (command) {
    case NIMB_POLLED_EEPROM_WRITE: return QStringLiteral("NIMB_POLLED_EEPROM_WRITE - FINISHED OK");
    case NIMB_POLLED_FLASH_WRITE: return QStringLiteral("NIMB_POLLED_FLASH_WRITE - FINISHED OK");
    case NIMB_EEPROM_WRITE: return QStringLiteral("NIMB_EEPROM_WRITE - FINISHED OK");
    case NIMB_FLASH_WRITE: return QStringLiteral("NIMB_FLASH_WRITE - FINISHED OK");
    case WRITE_TARGET_RAM: return QStringLiteral("WRITE_TARGET_RAM - FINISHED OK");
    default: return {};
    }
}

bool isFlashWrite(int command)
{
    return command == NIMB_FLASH_WRITE || command == NIMB_POLLED_FLASH_WRITE;
}

} // namespace

bool TZenoScript::fastCommsAllowed(int channel, int command) const
{
    if (!isFlashWrite(command))
        return false;
    const QString version = panel(channel).GetVersionNumber();
    if (version.isEmpty())
        return false;
    QString word = gGetWord(version, 2, QStringLiteral(" ")).trimmed();
    word.chop(1);
    return gStrToFloat(word, 10) >= kFastCommsVersion - 1e-9;
}

TZenoScript::NestedLine TZenoScript::readWriteUnit(const WriteTransfer &transfer, int channel, int address,
                                                   QString &message)
{
    const bool flash = isFlashWrite(transfer.command);
    const QString line = (flash ? QStringLiteral("NIMBFlashRead ") : QStringLiteral("NIMBEepromRead "))
                         + QString::number(address) + u' ' + QString::number(transfer.unit)
                         + QStringLiteral(" BUFFER ");
    bool stay = false;
    QString lineMessage;
    const NestedLine read = runNestedLine(channel, line, lineMessage, stay);
    if (read == NestedLine::Failed)
        message = flash ? QStringLiteral("Failed to read data from flash.")
                        : QStringLiteral("Failed to read data from ") + transfer.memoryName + u'.';
    if (read == NestedLine::FailurePath)
        message = lineMessage;
    return read;
}

TZenoScript::NestedLine TZenoScript::alignTargetWrite(int channel, const WriteLineParts &parts,
                                                      const WriteSourceData &data, WriteTransfer &transfer,
                                                      QString &message)
{
    const int unit = transfer.unit;
    transfer.start = data.start;
    transfer.length = data.length;
    transfer.alignedStart = data.start;
    transfer.alignedLength = data.length;
    if ((transfer.command == NIMB_FLASH_WRITE || transfer.command == NIMB_EEPROM_WRITE) && unit > 1
        && data.length > 0) {
        transfer.alignedStart = AlignStartAddress(data.start, unit);
        transfer.alignedLength = AlignEndAddress(data.start + data.length - 1, unit) - transfer.alignedStart;
    }
    if (transfer.alignedStart % std::max(unit, 1) != 0) {
        // The pointer counts whole units: anywhere else the data would land
        // at the unit's start.
        message = QStringLiteral("%1 cannot be written at %2: the programmer addresses it in units of %3 bytes.")
                      .arg(transfer.memoryName, address6(transfer.alignedStart))
                      .arg(unit);
        return NestedLine::Failed;
    }
    const std::span<quint8> buffer = ChannelWriteBuffer(channel);
    const int head = data.start - transfer.alignedStart;
    const int end = data.start + data.length;
    const int tail = transfer.alignedStart + transfer.alignedLength - end;
    if ((head != 0 || tail != 0) && unit > kBufferSize) {
        message = QStringLiteral("An address unit of %1 bytes is larger than the read buffer (%2 bytes): the rest "
                                 "of a partly written unit cannot be kept.")
                      .arg(unit)
                      .arg(kBufferSize);
        return NestedLine::Failed;
    }
    if (head != 0) {
        const NestedLine read = readWriteUnit(transfer, channel, transfer.alignedStart, message);
        if (read != NestedLine::Passed)
            return read;
        // The unit as read, the new data over it; the scratch covers the
        // range and a unit at each end, so nothing runs past it.
        std::vector<quint8> scratch(size_t(transfer.alignedLength) + 2 * size_t(unit) + 256, 0xFF);
        std::copy_n(ChannelReadBuffer(channel).begin(), unit, scratch.begin());
        std::copy_n(buffer.begin(), data.length, scratch.begin() + head);
        std::copy_n(scratch.begin(), transfer.alignedLength, buffer.begin());
    }
    if (!parts.IsFileSource() && !parts.recordField.isEmpty()) {
        bool stay = false;
        QString ignored;
        m_record->DBData(false, channel, gGetWord(parts.recordField, 1, QStringLiteral(".")).trimmed(),
                         gGetWord(parts.recordField, 2, QStringLiteral(".")).trimmed(), data.valueText, stay, ignored);
    }
    if (tail != 0) {
        const NestedLine read =
            readWriteUnit(transfer, channel, transfer.alignedStart + transfer.alignedLength - unit, message);
        if (read != NestedLine::Passed)
            return read;
        const std::span<quint8, kBufferSize> unitRead = ChannelReadBuffer(channel);
        std::copy_n(unitRead.begin() + (unit - tail), tail,
                    buffer.begin() + (end - transfer.alignedStart));
    }
    return NestedLine::Passed;
}

QString TZenoScript::writeCaption(const QString &lead, const QString &rangeLead, const WriteLineParts &parts,
                                  const WriteSourceData &data, const WriteTransfer &transfer) const
{
    QString caption = lead + transfer.memoryName + (lead.endsWith(QLatin1String("to ")) ? QString() : QStringLiteral(" Programming"))
                      + QStringLiteral(" - ") + parts.displayName;
    if (parts.source == QLatin1String("FILE") || parts.source == QLatin1String("BLOCK"))
        caption += QStringLiteral("\nFile name: ") + (parts.source == QLatin1String("FILE") ? ShownFileName(data.fileName) : QString());
    else
        caption += u'\n' + parts.source + QStringLiteral(": ") + (parts.IsFileSource() ? QString() : data.valueText);
    return caption + rangeLead + address6(data.start) + QStringLiteral(" to ")
           + address6(qint64(data.start) + data.length - 1) + u'\n';
}

bool TZenoScript::beginTargetWrite(int channel, const WriteLineParts &parts, const WriteSourceData &data,
                                   WriteTransfer &transfer, QString &message, bool &stay)
{
    TKelvo &kelvo = panel(channel);
    const int command = transfer.command;
    switch (alignTargetWrite(channel, parts, data, transfer, message)) {
    case NestedLine::Passed: break;
    case NestedLine::Failed: transfer.command = 0; return false;
    case NestedLine::FailurePath: transfer.command = 0; return true;
    }

    TZenoComs &coms = Coms();
    const LinkSettingsGuard restoreLink(coms);
    const int attempts = std::max(1, coms.Attempts());
    ScriptTimeout = coms.Timeout();
    coms.SetTimeout(std::max(coms.Timeout(), kLeastWriteTimeoutMs));

    const bool swap = isFlashWrite(command) ? kelvo.SwapFlashBytes : kelvo.SwapEepromBytes;
    if (swap) {
        const std::span<quint8> buffer = ChannelWriteBuffer(channel);
        const size_t end = std::min(buffer.size(), size_t(transfer.alignedLength) + 256);
        for (size_t i = 0; i + 1 < end; i += 2)
            std::swap(buffer[i], buffer[i + 1]);
    }
    if (!NIMBSetAddress(channel, transfer.alignedStart, transfer.unit)) {
        message = QStringLiteral("Failed to Set Address Pointer!");
        transfer.command = 0;
        return false;
    }
    transfer.pointer = transfer.alignedStart;
    transfer.blocksWritten = 0;

    transfer.caption = writeCaption(QStringLiteral("Operation: Writing to "), QStringLiteral("\nProgramming from "),
                                    parts, data, transfer);
    if (parts.append)
        transfer.summary = writeCaption(QStringLiteral("Operation: "), QStringLiteral("\nProgrammed from "), parts,
                                        data, transfer);
    transfer.fastAllowed = fastCommsAllowed(channel, command);
    if (iNumZeno > 1 && command == NIMB_EEPROM_WRITE)
        transfer.command = NIMB_POLLED_EEPROM_WRITE;
    else if (iNumZeno > 1 && command == NIMB_FLASH_WRITE)
        transfer.command = NIMB_POLLED_FLASH_WRITE;
    return runWriteLoop(channel, transfer, 0, attempts, message, stay);
}

bool TZenoScript::continuePolledWrite(int command, int channel, const TScriptLine &line, QString &message, bool &stay)
{
    WriteTransfer &transfer = FWriteTransfer[size_t(channel)];
    const QString failure = command == NIMB_POLLED_EEPROM_WRITE ? QStringLiteral("NIMB Polled EEPROM Write Fail")
                                                                : QStringLiteral("NIMB Polled FLASH Write Fail");
    if (transfer.command != command) {
        message = failure + QStringLiteral("\nNo polled write is in progress on this channel.");
        return false;
    }
    TKelvo &kelvo = panel(channel);
    if (!GetSystemStatus(channel, 1, false, false)) {
        transfer.command = 0;
        message = failure + u'\n' + GetCommsErrorMessage(channel);
        return false;
    }
    // An error ends the wait: the programmer leaves Nimbo mode when it fails.
    if (kelvo.GetSystemErrorStatus() != 0) {
        transfer.command = 0;
        message = failure;
        return false;
    }
    if (kelvo.GetSystemStatus() != kStateNimboMode) {
        stay = true;
        return true;
    }
    TZenoComs &coms = Coms();
    const LinkSettingsGuard restoreLink(coms);
    const int attempts = std::max(1, coms.Attempts());
    ScriptTimeout = coms.Timeout();
    coms.SetTimeout(std::max(coms.Timeout(), kLeastWriteTimeoutMs));
    transfer.alignedLength = platform::textToInt(line.word(4)).value_or(0);
    return runWriteLoop(channel, transfer, platform::textToInt(line.word(3)).value_or(0), attempts, message, stay);
}

bool TZenoScript::runWriteLoop(int channel, WriteTransfer &transfer, int blockIndex, int attempts, QString &message,
                               bool &stay)
{
    TKelvo &kelvo = panel(channel);
    TZenoComs &coms = Coms();
    kelvo.SetCurrentStatusCaption(transfer.caption);
    coms.SetTimeout(std::max(coms.Timeout(), FWriteLimit));
    coms.SetAttempts(1);

    const int blockSize = SetBlockSize(transfer.command, transfer.unit, kelvo.MicroType);
    const int blockCount = transfer.alignedLength / blockSize + 1;
    const int pageCount = (transfer.alignedLength + blockSize - 1) / blockSize;
    const WriteStep step = isFlashWrite(transfer.command) && IsASigmaDevice(kelvo.MicroType)
                               ? writeChunks(channel, transfer, blockSize, blockCount, pageCount, message)
                               : writePages(channel, transfer, blockSize, blockIndex, blockCount, pageCount, attempts,
                                            message, stay);
    switch (step) {
    case WriteStep::Failed:
        message += partlyProgrammedNote(transfer, pageCount);
        transfer.command = 0;
        return false;
    case WriteStep::Returned:
        if (!stay)
            transfer.command = 0;
        return true;
    case WriteStep::Finished:
        break;
    }
    coms.SetAttempts(attempts);
    coms.SetTimeout(ScriptTimeout);
    message = writeStatistics(channel, transfer, pageCount, blockSize);
    transfer.command = 0;
    return true;
}

QString TZenoScript::partlyProgrammedNote(const WriteTransfer &transfer, int pageCount)
{
    if (transfer.blocksWritten <= 0)
        return {};
    return QStringLiteral("\nThe target is now partly programmed: %1 of %2 pages were written.")
        .arg(transfer.blocksWritten)
        .arg(pageCount);
}

QString TZenoScript::blockFailure(const WriteTransfer &transfer, int sendCommand, bool chunk, quint8 linkError,
                                  int blockIndex, int pageCount) const
{
    QString text = transfer.note;
    if (sendCommand == WRITE_TARGET_RAM)
        text += chunk ? QStringLiteral("Failed to write data to target SRAM memory.")
                      : QStringLiteral("Failed to write data to target RAM memory.");
    else if (isFlashWrite(transfer.command))
        text += QStringLiteral("Failed to write data to target FLASH memory.");
    else
        text += QStringLiteral("Failed to write data to target ") + transfer.memoryName + QStringLiteral(" memory.");
    text += QStringLiteral("%DIAGNOSTICS%");
    if (linkError == TZenoComs::ceTimeout)
        text += QStringLiteral("\nFailed writing page %1 of %2\nCommunications Timeout Error, Timeout is set to be "
                               "%3ms.\nTry increasing the Communications Timeout")
                    .arg(blockIndex)
                    .arg(pageCount)
                    .arg(FComs->Timeout());
    return text;
}

TZenoScript::WriteStep TZenoScript::afterWrittenBlock(int channel, QString &message)
{
    if (ExeceutingScript && !AutoProgram() && !Debugging) {
        message = QStringLiteral("Write stopped: automatic running was switched off");
        return WriteStep::Failed;
    }
    if (panel(channel).Aborted) {
        AbortChannel(channel);
        return WriteStep::Returned;
    }
    return WriteStep::Finished;
}

TZenoScript::WriteStep TZenoScript::writeChunks(int channel, WriteTransfer &transfer, int blockSize, int blockCount,
                                                int pageCount, QString &message)
{
    TKelvo &kelvo = panel(channel);
    const int sendCommand =
        FastWrite && transfer.fastAllowed ? GetFastCommand(transfer.command, 0, blockCount) : transfer.command;
    const std::span<quint8> buffer = ChannelWriteBuffer(channel);
    int blockIndex = 0;
    for (int offset = 0; offset < transfer.alignedLength;) {
        const int address = transfer.alignedStart + offset;
        int chunk = std::min(blockSize, transfer.alignedLength - offset);
        chunk = std::min(chunk, kZWaveChunkBoundary - address % kZWaveChunkBoundary);
        int first = 0;
        int count = chunk;
        if (SkipLeadingAndTrailing0xFF) {
            while (count > 0 && buffer[size_t(offset + first + count - 1)] == 0xFF)
                --count;
            while (count > 0 && buffer[size_t(offset + first)] == 0xFF) {
                ++first;
                --count;
            }
            // The pointer can only stand at a unit's start.
            const int intoUnit = (address + first) % transfer.unit;
            if (count > 0 && intoUnit > 0) {
                first -= intoUnit;
                count += intoUnit;
            }
        }
        if (count > 0 && address + first != transfer.pointer) {
            if (!NIMBSetAddress(channel, address + first, transfer.unit)) {
                message = QStringLiteral("Failed to Set Address Pointer!");
                return WriteStep::Failed;
            }
            transfer.pointer = address + first;
        }
        if (!kelvo.FailDisconnected && blockCount > 2)
            TMUXChannelList::Of(kelvo).AppendMUXChannelStatus(
                kelvo.CurrentMUXChannel,
                QStringLiteral("Writing to location %1 (Page %2 of %3)").arg(address6(transfer.pointer)).arg(blockIndex + 1).arg(pageCount));
        if (count > 0) {
            quint8 linkError = TZenoComs::ceNone;
            if (!sendAck(channel, quint8(sendCommand),
                         QByteArrayView(reinterpret_cast<const char *>(buffer.data()) + offset + first, count),
                         &linkError)) {
                message = blockFailure(transfer, sendCommand, true, linkError, blockIndex, pageCount);
                return WriteStep::Failed;
            }
            transfer.lastWrite = address + first;
            transfer.pointer += count;
            ++transfer.blocksWritten;
        }
        message = QStringLiteral("Written New Value OK");
        TriggerScriptProgressEvent(this, channel, blockIndex, blockCount);
        offset += chunk;
        ++blockIndex;
        UpdateTimer(channel);
        if (const WriteStep next = afterWrittenBlock(channel, message); next != WriteStep::Finished)
            return next;
    }
    return WriteStep::Finished;
}

TZenoScript::WriteStep TZenoScript::writePages(int channel, WriteTransfer &transfer, int blockSize, int blockIndex,
                                               int blockCount, int pageCount, int attempts, QString &message,
                                               bool &stay)
{
    TKelvo &kelvo = panel(channel);
    const std::span<quint8> buffer = ChannelWriteBuffer(channel);
    const bool polled = transfer.command == NIMB_POLLED_FLASH_WRITE || transfer.command == NIMB_POLLED_EEPROM_WRITE;
    while (blockIndex < blockCount) {
        const int offset = blockIndex * blockSize;
        const int bytes = std::min(blockSize, transfer.alignedLength - offset);
        if (bytes <= 0) {
            if (ConsoleRun && blockIndex > 0)
                WriteLine(finishedText(transfer.command), channel, false, true);
            break;
        }
        const int blockAddress = transfer.alignedStart + offset;
        const quint8 *block = buffer.data() + offset;
        if (transfer.alignedLength > kBlankCheckLeast && kelvo.SkipBlankPageWrite
            && std::all_of(block, block + bytes, [](quint8 b) { return b == 0xFF; })) {
            ++transfer.skipped;
            TriggerScriptProgressEvent(this, channel, blockIndex, blockCount);
            if (!kelvo.FailDisconnected && blockCount > 2)
                TMUXChannelList::Of(kelvo).AppendMUXChannelStatus(
                    kelvo.CurrentMUXChannel, QStringLiteral("Skipping location %1 (Page %2 of %3)")
                                                 .arg(address6(blockAddress))
                                                 .arg(blockIndex + 1)
                                                 .arg(pageCount));
            ++blockIndex;
            UpdateTimer(channel);
            continue;
        }

        bool written = false;
        for (int attempt = 0; attempt < attempts && !written; ++attempt) {
            if (blockAddress != transfer.pointer) {
                if (!NIMBSetAddress(channel, blockAddress, transfer.unit)) {
                    message = QStringLiteral("Failed to Set Address Pointer!");
                    transfer.pointer = -1;
                    continue;
                }
                transfer.pointer = blockAddress;
            }
            const int sendCommand = FastWrite && transfer.fastAllowed
                                        ? GetFastCommand(transfer.command, blockIndex, blockCount)
                                        : transfer.command;
            if (!kelvo.FailDisconnected && blockCount > 2)
                TMUXChannelList::Of(kelvo).AppendMUXChannelStatus(
                    kelvo.CurrentMUXChannel, QStringLiteral("Writing to location %1 (Page %2 of %3)")
                                                 .arg(address6(blockAddress))
                                                 .arg(blockIndex + 1)
                                                 .arg(pageCount));
            const char *data = reinterpret_cast<const char *>(block);
            quint8 linkError = TZenoComs::ceNone;
            if (blockSize < kSplitBlockSize) {
                written = sendAck(channel, quint8(sendCommand), QByteArrayView(data, bytes), &linkError);
                if (!written)
                    message = blockFailure(transfer, sendCommand, false, linkError, blockIndex, pageCount);
            } else {
                // Whole halves, also for the last block: the buffer holds 0xFF past the data.
                const int half = blockSize / 2;
                if (!sendAck(channel, LOAD_LOWER_PAGE_PRE_FLASH_WRITE, QByteArrayView(data, half), &linkError)) {
                    message = QStringLiteral("Failed to write lower %1 bytes to target FLASH memory.").arg(half);
                } else {
                    written = sendAck(channel, quint8(sendCommand), QByteArrayView(data + half, half), &linkError);
                    if (!written)
                        message = blockFailure(transfer, sendCommand, false, linkError, blockIndex, pageCount);
                }
            }
            if (written) {
                transfer.lastWrite = blockAddress;
                ++transfer.blocksWritten;
            } else
                transfer.pointer = -1;
        }
        if (!written)
            return WriteStep::Failed;

        message = QStringLiteral("Written New Value OK");
        TriggerScriptProgressEvent(this, channel, blockIndex, blockCount);
        ++blockIndex;
        transfer.pointer += blockSize < kSplitBlockSize ? bytes : blockSize;
        UpdateTimer(channel);
        if (const WriteStep next = afterWrittenBlock(channel, message); next != WriteStep::Finished)
            return next;
        if (polled) {
            replaceRunningLine(channel, (transfer.command == NIMB_POLLED_FLASH_WRITE
                                             ? QStringLiteral("NIMBPOLLEDFLASHWRITE WAIT ")
                                             : QStringLiteral("NIMBPOLLEDEEPROMWRITE WAIT "))
                                            + QString::number(blockIndex) + u' '
                                            + QString::number(transfer.alignedLength));
            stay = true;
            return WriteStep::Returned;
        }
    }
    return WriteStep::Finished;
}

QString TZenoScript::writeStatistics(int channel, const WriteTransfer &transfer, int pageCount, int blockSize)
{
    TKelvo &kelvo = panel(channel);
    QString text = QStringLiteral("\nProgramming Statistics\n");
    if (kelvo.SkipBlankPageWrite) {
        text += QStringLiteral("Total number of pages:\t\t\t%1\nProgrammed pages (non 0xFF data):\t\t%2\n"
                               "Skipped pages (all 0xFF data):\t\t%3\nLast write position:\t\t\t%4\nPage size:\t\t\t\t%5")
                    .arg(pageCount)
                    .arg(pageCount - transfer.skipped)
                    .arg(transfer.skipped)
                    .arg(gIntToHex(QStringLiteral("0x"), 4, transfer.lastWrite))
                    .arg(blockSize);
        if (OnScriptMessage)
            OnScriptMessage(this, channel, text);
    } else {
        text += QStringLiteral("Programmed pages:\t%1\nPage size:\t\t%2").arg(pageCount).arg(blockSize);
    }
    kelvo.AdditionalInformation = text;
    QString diagnostics = text;
    LogDiagnosticInfo(channel, diagnostics);
    if (!transfer.summary.isEmpty())
        kelvo.SuccessMessage += u'\n' + transfer.summary;
    return text;
}

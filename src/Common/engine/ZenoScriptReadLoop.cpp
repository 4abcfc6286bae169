// The read loop of the target reads: the range widened to whole address
// units, read block by block at the programmer's address pointer, each block
// tried up to the link's attempt count; an optional data mask, byte swapping,
// and an early end when the operator aborts or automatic running stops.

#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "Common/engine/DataMask.h"
#include "components/channel/MUXChannelList.h"


namespace {

constexpr int kLeastReadTimeoutMs = 1000;
// Blocks of this size and more come in two replies of half a block.
constexpr int kSplitBlockSize = 512;

QString address6(qint64 address)
{
    return gIntToHex(QStringLiteral("0x"), 6, address);
}

} // namespace

QString TZenoScript::readStatusCaption(const ReadLineParts &parts, int start, int length,
                                       const QString &memoryName) const
{
    QString caption = QStringLiteral("Operation: Reading from ") + memoryName + QStringLiteral(" - ")
                      + parts.description;
    if (parts.destination == QLatin1String("FILE") || parts.destination == QLatin1String("BLOCK"))
        caption += QStringLiteral("\nFile name destination: ") + ShownFileName(GetFileName(parts.fileName));
    else if (!parts.recordField.isEmpty())
        caption += QStringLiteral("\nStoring ") + parts.destination + QStringLiteral(": ") + parts.recordField;
    else
        caption += u'\n' + parts.destination;
    return caption + QStringLiteral("\nReading from ") + address6(start) + QStringLiteral(" to ")
           + address6(qint64(start) + length - 1) + u'\n';
}

TZenoScript::ReadOutcome TZenoScript::readTarget(int command, int channel, const ReadLineParts &parts, int start,
                                                 int length, const QString &memoryName, ReadRange &range,
                                                 QString &message)
{
    TKelvo &kelvo = panel(channel);
    const int unit = AddressUnit(channel, command == NIMB_FLASH_READ);
    const int blockSize = SetBlockSize(command, unit, kelvo.MicroType);
    range.blockSize = blockSize;
    range.alignedStart = start;
    range.byteCount = length;
    if ((command == NIMB_FLASH_READ || command == NIMB_EEPROM_READ) && unit != 1) {
        range.alignedStart = AlignStartAddress(start, unit);
        range.byteCount = AlignEndAddress(start + length - 1, unit) - range.alignedStart;
    }
    const int blocks = (range.byteCount + blockSize - 1) / blockSize;
    const int loopPages = range.byteCount / blockSize + 1;
    const int firstPage = range.alignedStart / unit;
    // Whole blocks fit, whatever a large-page reply holds.
    range.result.assign(size_t(blocks) * size_t(blockSize) + 256, 0);

    TDataMask mask;
    if (!mask.Parse(parts.mask, message))
        return ReadOutcome::Failed;

    TZenoComs &coms = Coms();
    const LinkSettingsGuard restoreLink(coms);
    const int attempts = std::max(1, coms.Attempts());
    coms.SetAttempts(1);
    kelvo.SetCurrentStatusCaption(readStatusCaption(parts, start, length, memoryName));
    ScriptTimeout = coms.Timeout();
    coms.SetTimeout(std::max(coms.Timeout(), kLeastReadTimeoutMs));
    if (!parts.mask.isEmpty())
        WriteLine(QStringLiteral("Data Mask Set ") + parts.mask, channel, false, true);

    qint64 pointer = -1;
    for (int p = 0; p < loopPages; ++p) {
        const int offset = p * blockSize;
        const int count = std::min(blockSize, range.byteCount - offset);
        if (count <= 0)
            break;
        const int blockAddress = range.alignedStart + offset;
        bool read = false;
        for (int attempt = 0; attempt < attempts && !read; ++attempt) {
            if (pointer != blockAddress) {
                if (!NIMBSetAddress(channel, blockAddress, unit)) {
                    message = QStringLiteral("Failed to Set Address Pointer!");
                    pointer = -1;
                    continue;
                }
                pointer = blockAddress;
            }
            if (!kelvo.FailDisconnected && loopPages > 2) {
                TMUXChannelList::Of(kelvo).AppendMUXChannelStatus(
                    kelvo.CurrentMUXChannel, QStringLiteral("Reading location %1 (Page %2 of %3)")
                                                 .arg(address6(blockAddress))
                                                 .arg(p + 1)
                                                 .arg(blocks));
            }
            read = readBlock(command, channel, range, p, count, firstPage, memoryName, message);
            if (!read)
                pointer = -1;
        }
        if (!read)
            return ReadOutcome::Failed;

        mask.ApplyTo(std::span(range.result).subspan(size_t(offset), size_t(count)), offset);
        message = QStringLiteral("Read data OK");
        TriggerScriptProgressEvent(this, channel, p, loopPages);
        pointer = qint64(blockAddress) + blockSize;
        if (ExeceutingScript && !AutoProgram() && !Debugging) {
            message = QStringLiteral("Read stopped: automatic running was switched off");
            return ReadOutcome::Failed;
        }
        if (kelvo.Aborted) {
            AbortChannel(channel);
            return ReadOutcome::Aborted;
        }
    }

    const bool swap = (command == NIMB_FLASH_READ && kelvo.SwapFlashBytes)
                      || (command == NIMB_EEPROM_READ && kelvo.SwapEepromBytes);
    if (swap) {
        for (int i = 0; i + 1 < range.byteCount; i += 2)
            std::swap(range.result[size_t(i)], range.result[size_t(i) + 1]);
    }
    return ReadOutcome::Read;
}

// One block into its place in the result: one request, or two for blocks of
// 512 bytes and more.
bool TZenoScript::readBlock(int command, int channel, ReadRange &range, int page, int count, int firstPage,
                            const QString &memoryName, QString &message)
{
    const int offset = page * range.blockSize;
    const int blockAddress = range.alignedStart + offset;
    const char countBytes[] = {char(count >> 8), char(count)};
    const std::span<quint8> place = std::span(range.result).subspan(size_t(offset));
    const QString pageText = QStringLiteral("\nFailed at Page %1 at address ").arg(firstPage + page);
    const QString flashText = QStringLiteral("Failed to read data from target FLASH memory.");
    const QString memoryText = QStringLiteral("Failed to read data from target ") + memoryName
                               + QStringLiteral(" memory.");
    quint8 error = TZenoComs::ceNone;

    if (range.blockSize < kSplitBlockSize) {
        if (sendForData(channel, quint8(command), QByteArrayView(countBytes, 2), place.first(size_t(count)), count,
                        &error))
            return true;
        const QString lead = command == READ_TARGET_RAM ? QStringLiteral("Failed to read data from target SRAM memory.")
                             : command == NIMB_FLASH_READ ? flashText
                                                          : memoryText;
        message = lead + pageText + QString::number(blockAddress) + ReadBlockFailureCause(error);
        return false;
    }
    const int half = range.blockSize / 2;
    if (!sendForData(channel, quint8(command), QByteArrayView(countBytes, 2), place.first(size_t(half)), half,
                     &error)) {
        message = (command == NIMB_FLASH_READ ? flashText : memoryText) + pageText + address6(blockAddress)
                  + ReadBlockFailureCause(error);
        return false;
    }
    if (!sendForData(channel, READ_UPPER_PAGE_POST_FLASH_READ, {}, place.subspan(size_t(half), size_t(half)), half,
                     &error)) {
        message = QStringLiteral("Failed to read upper 256 bytes from target FLASH memory.") + pageText
                  + QString::number(blockAddress) + ReadBlockFailureCause(error);
        return false;
    }
    return true;
}

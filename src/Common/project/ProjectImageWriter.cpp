/*
 * Builds a project image in memory and saves it in one go. Write lays down three leading blocks,
 * then the flash, user signature and EEPROM pages, while TPageSums collects a checksum byte per
 * page and appends a block of them whenever it fills up. All blocks pass through appendBlock and
 * share one running number, so the order of calls fixes the numbering. Write copies the records as
 * they stand, so a caller that wants stored byte order runs StoreImageBlocks first.
 */
#include "Common/project/ProjectImageWriter.h"

#include "Common/UtilsVCL.h"
#include "Common/files/ProjectDump.h"
#include "Common/files/ZNCReader.h"
#include "platform/SaveFile.h"

#include <QByteArray>

#include <cstring>

namespace {

constexpr int kFrame = 3; // block number (2 bytes) and checksum byte

// Appends one block: data (exchanging the bytes of each word when swap is
// set), its number high byte first and its checksum.
void appendBlock(QByteArray &out, const quint8 *data, int size, quint16 number, bool swap)
{
    // The offset is taken before the resize and the pointer after it, since resizing may move the
    // buffer.
    const qsizetype at = out.size();
    out.resize(at + size + kFrame);
    auto *block = reinterpret_cast<quint8 *>(out.data()) + at;
    std::memcpy(block, data, size_t(size));
    // Bytes 1 2 3 4 become 2 1 4 3; the last byte of an odd size stays put.
    if (swap)
        for (int i = 0; i + 1 < size; i += 2)
            std::swap(block[i], block[i + 1]);
    // Comes after the swap, so the checksum is set over the bytes as stored.
    TZNCReader::SetCheckSum(block, number, size + kFrame);
}

// The page-checksum blocks, filled as the pages are written.
class TPageSums
{
public:
    // Holds the writer's counter by reference, so checksum blocks and page blocks draw from one
    // sequence.
    TPageSums(QByteArray &out, quint16 &number) : m_out(out), m_number(number) {}

    void add(const quint8 *page, int size)
    {
        // Stores the negated sum modulo 256: 0x30 becomes 0xD0.
        m_sums[size_t(m_count++)] = quint8(0u - chckSum(page, size));
        if (m_count == TProjectImageWriter::kBlockData)
            flush();
    }
    void flush()
    {
        if (m_count == 0)
            return;
        // The array still holds the previous block's bytes, so the unused tail is cleared.
        std::fill(m_sums.begin() + m_count, m_sums.end(), quint8(0));
        appendBlock(m_out, m_sums.data(), TProjectImageWriter::kBlockData, m_number++, false);
        m_count = 0;
    }

private:
    QByteArray &m_out;
    quint16 &m_number;
    std::array<quint8, TProjectImageWriter::kBlockData> m_sums{};
    int m_count = 0;
};

} // namespace

qint64 TProjectImageWriter::BlockCount(qint64 pages)
{
    // Rounds the checksum blocks up: no pages need none, and kBlockData + 1 pages need two.
    return kLeadingBlocks + pages + (pages + kBlockData - 1) / kBlockData;
}

qint64 TProjectImageWriter::FileLength(const TImageData &data)
{
    const qint64 pages = data.TotalPages();
    const qint64 sumBlocks = BlockCount(pages) - kLeadingBlocks - pages;
    const qint64 small = kBlockData + kFrame;
    // Flash and user signature blocks carry PageSize bytes, all others kBlockData, each with its
    // kFrame bytes.
    return kLeadingBlocks * small + qint64(data.Flash.Pages + data.UserSig.Pages) * (data.PageSize + kFrame)
        + qint64(data.Eeprom.Pages) * small + sumBlocks * small;
}

bool TProjectImageWriter::Write(const QString &fileName, const ZENO_HEADER &header, const NEW_CONFIG_IMAGE &config,
                                const NEW_FUSE_IMAGE &fuses, const TImageData &data, bool swapFlash,
                                bool swapEeprom, const QString &userSigAreaName, QString &errors)
{
    QByteArray out;
    out.reserve(qsizetype(FileLength(data)));
    quint16 number = 0;

    std::array<quint8, kBlockData> leading{};
    // Pads a record with zeros to a full block. The record must not exceed kBlockData, as the copy
    // has no check of its own.
    const auto writeLeading = [&](const void *record, size_t size) {
        leading.fill(0);
        std::memcpy(leading.data(), record, size);
        appendBlock(out, leading.data(), kBlockData, number++, false);
    };
    writeLeading(&header, sizeof header);
    writeLeading(&config, sizeof config);
    writeLeading(&fuses, sizeof fuses);

    TPageSums sums(out, number);
    // Every page comes from inside its buffer; an area whose pages would
    // reach past it is refused rather than filled from elsewhere.
    const auto writeArea = [&](const TImageArea &area, int size, bool swap, const QString &failure) {
        for (int page = 0; page < area.Pages; ++page) {
            // Widened to 64 bits before multiplying, so a large page number cannot overflow an
            // int.
            const qint64 at = area.Start + qint64(page) * size;
            if (at < 0 || at + size > qint64(area.Buffer.size())) {
                errors += failure;
                return false;
            }
            const quint8 *bytes = area.Buffer.data() + at;
            appendBlock(out, bytes, size, number++, swap);
            // Sums the buffer's own bytes; appendBlock swaps only its copy, so the page checksum
            // covers the unswapped order.
            sums.add(bytes, size);
        }
        return true;
    };
    // Stops at the first area that fails, before anything reaches the disk. The user signature
    // follows the flash's swap setting.
    if (!writeArea(data.Flash, data.PageSize, swapFlash,
                   QStringLiteral("Failed to Write Flash Data information to disk.\n"))
        || !writeArea(data.UserSig, data.PageSize, swapFlash,
                      QStringLiteral("Failed to Write ") + userSigAreaName
                          + QStringLiteral(" Data information to disk.\n"))
        || !writeArea(data.Eeprom, kBlockData, swapEeprom,
                      QStringLiteral("Failed to Write EEPROM Config Data information to disk.\n")))
        return false;
    // Writes the last, partly filled checksum block, which add leaves pending.
    sums.flush();

    QString reason;
    if (!platform::saveWholeFile(fileName, out, reason)) {
        errors += QStringLiteral("Unable to create PRJ Image file '") + fileName + QStringLiteral("'\n") + reason;
        return false;
    }
    return true;
}

// Run once per pair of records: a second call would swap the bytes back.
void StoreImageBlocks(NEW_CONFIG_IMAGE &config, NEW_FUSE_IMAGE &fuses)
{
    // Exchanging a word's bytes is its own inverse: the readers' conversion
    // to host order is the writer's conversion to stored order.
    ProjectDump::ConfigToHostOrder(config, true);
    // Has to follow the conversion so that the CRC is taken over the stored order.
    TZNCReader::SetConfigImageCRC(&config);
    fuses.ExtraConfigBlock = swapWord(quint16(fuses.ExtraConfigBlock));
}

#include "Common/files/PRJReader.h"

#include "components/UtilsText.h"
#include "platform/FileResolver.h"
#include "platform/Notifier.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

namespace {

const char *const headerError =
    "Invalid Vextron Project - this Project Collection file contains projects which are not formatted "
    "properly.\nIt is therefore not possible to add new projects to this ZNC file.\n\nPlease make a new "
    "ZNC file and then add the projects again manually.";
const char *const configError = "Invalid Vextron Project, the Config Image is invalid!";
const char *const fuseError = "Invalid Vextron Collection, the Fuse Image is invalid!";

constexpr char magic[4] = {'V', 'X', 'T', 'R'};
constexpr quint16 largeFlashPageSize = 264;
constexpr int blocksPerCrcBlock = 256;

QString cutShort(int block, qsizetype needed, qsizetype available)
{
    return QStringLiteral("Invalid Vextron Project, the image ends inside block %1: it needs %2 bytes but "
                          "holds only %3!")
        .arg(block)
        .arg(needed)
        .arg(available);
}

bool holds(QByteArrayView image, qsizetype offset, int length)
{
    return image.size() - offset >= length;
}

const quint8 *bytesAt(QByteArrayView image, qsizetype offset)
{
    return reinterpret_cast<const quint8 *>(image.data()) + offset;
}

} // namespace

TPRJReader::TPRJReader(QObject *owner) : QObject(owner)
{
    std::memset(&m_header, 0xFF, sizeof m_header);
    std::memset(&m_configImage, 0xFF, sizeof m_configImage);
    std::memset(&m_fuseImage, 0xFF, sizeof m_fuseImage);
}

bool TPRJReader::LoadFromFile(const QString &fileName, bool loadData, bool showMessages)
{
    QFile file(platform::resolveFileName(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray image = file.readAll();
    file.close();
    m_fileName = fileName;
    return LoadFromBuffer(image, loadData, showMessages);
}

bool TPRJReader::LoadFromBuffer(QByteArrayView image, bool loadData, bool showMessages)
{
    const struct {
        void *record;
        size_t size;
        const char *error;
    } leading[] = {
        {&m_header, sizeof m_header, headerError},
        {&m_configImage, sizeof m_configImage, configError},
        {&m_fuseImage, sizeof m_fuseImage, fuseError},
    };
    for (int block = 0; block < 3; ++block) {
        const qsizetype offset = qsizetype(block) * BlockSize;
        if (!holds(image, offset, BlockSize))
            return failed(cutShort(block, offset + BlockSize, image.size()), showMessages);
        if (!IsValidBlock(bytesAt(image, offset), BlockSize))
            return failed(QString::fromLatin1(leading[block].error), showMessages);
        std::memcpy(leading[block].record, bytesAt(image, offset), leading[block].size);
        if (block == 0 && std::memcmp(m_header.Magic, magic, sizeof magic) != 0)
            return failed(QString::fromLatin1(headerError), showMessages);
    }

    const int codeStart = qFromBigEndian(m_configImage.ExtFlashCodeStart);
    const int dataStart = qFromBigEndian(m_configImage.ExtFlashDataStart);
    const int imageEnd = qFromBigEndian(m_configImage.ExtFlashImageEnd);
    PageCounts counts{dataStart - codeStart, imageEnd - dataStart, 0, 0};
    if (counts.flash < 0 || counts.eeprom < 0) {
        return failed(QStringLiteral("%1 Its page numbers run backwards (ExtFlashCodeStart %2, "
                                     "ExtFlashDataStart %3, ExtFlashImageEnd %4).")
                          .arg(QString::fromLatin1(configError))
                          .arg(codeStart)
                          .arg(dataStart)
                          .arg(imageEnd),
                      showMessages);
    }
    counts.crc = (counts.flash + counts.eeprom + blocksPerCrcBlock - 1) / blocksPerCrcBlock;
    const qint32 projectSize = qFromLittleEndian(m_header.ProjectSize);
    const int blocksHeld = counts.flash + counts.eeprom + counts.crc + 3;
    // Compared before subtracting: a stored size near the lowest 32-bit value
    // would overflow.
    if (projectSize < blocksHeld || projectSize > MaxProjectBlocks) {
        return failed(QStringLiteral("Invalid Vextron Project, its Project Size of %1 blocks is out of range: "
                                     "the image holds %2 blocks and a project has at most %3.")
                          .arg(projectSize)
                          .arg(blocksHeld)
                          .arg(MaxProjectBlocks),
                      showMessages);
    }
    counts.pad = projectSize - blocksHeld;

    int flashBlockSize = m_flashBlockSize;
    if (counts.flash > 0)
        flashBlockSize = qFromLittleEndian(m_header.ProgrammerFlashPageSize) == largeFlashPageSize ? LargeBlockSize
                                                                                                 : BlockSize;
    if (loadData && !checkPageData(image, counts, flashBlockSize, showMessages))
        return false;

    m_flashPageCount = counts.flash;
    m_flashBlockSize = flashBlockSize;
    m_flashProjectSize = counts.flash * flashBlockSize;
    m_eepromPageCount = counts.eeprom;
    m_eepromProjectSize = counts.eeprom * BlockSize;
    m_crcPageCount = counts.crc;
    m_crcProjectSize = counts.crc * BlockSize;
    m_padPageCount = counts.pad;
    m_totalProjectByteSize =
        m_flashProjectSize + m_eepromProjectSize + m_crcProjectSize + counts.pad * BlockSize + LeadingBlocksSize;
    if (loadData)
        takePageData(image, counts);
    return true;
}

bool TPRJReader::checkPageData(QByteArrayView image, const PageCounts &counts, int flashBlockSize,
                               bool showMessages)
{
    const struct {
        int count;
        int blockSize;
        const char *kind;
    } regions[] = {
        {counts.flash, flashBlockSize, "flash page"},
        {counts.eeprom, BlockSize, "EEPROM page"},
        {counts.crc, BlockSize, "page checksum block"},
    };
    qsizetype offset = LeadingBlocksSize;
    int block = 3;
    for (const auto &region : regions) {
        for (int page = 0; page < region.count; ++page, ++block) {
            if (!holds(image, offset, region.blockSize))
                return failed(cutShort(block, offset + region.blockSize, image.size()), showMessages);
            if (!IsValidBlock(bytesAt(image, offset), region.blockSize)) {
                return failed(QStringLiteral("Invalid Vextron Project, block %1 (%2 %3) fails its checksum!")
                                  .arg(block)
                                  .arg(QString::fromLatin1(region.kind))
                                  .arg(page),
                              showMessages);
            }
            offset += region.blockSize;
        }
    }
    return true;
}

void TPRJReader::takePageData(QByteArrayView image, const PageCounts &counts)
{
    qsizetype offset = LeadingBlocksSize;
    const auto take = [&](quint8 *(TPRJReader::*allocate)(int, int), int count, int bytes) {
        if (count <= 0)
            return;
        std::memcpy((this->*allocate)(count, bytes), bytesAt(image, offset), size_t(bytes));
        offset += bytes;
    };
    take(&TPRJReader::AllocateFlashBuffer, counts.flash, m_flashProjectSize);
    take(&TPRJReader::AllocateEepromBuffer, counts.eeprom, m_eepromProjectSize);
    take(&TPRJReader::AllocateCRCBuffer, counts.crc, m_crcProjectSize);
}

bool TPRJReader::ValidateData(quint8 *bytes, bool set, int length)
{
    const quint8 sum = chckSum(bytes, length - 1);
    if (set) {
        bytes[length - 1] = quint8(0u - sum);
        return true;
    }
    return bytes[length - 1] == quint8(0u - sum);
}

bool TPRJReader::IsValidBlock(const quint8 *bytes, int length)
{
    return chckSum(bytes, length) == 0;
}

void TPRJReader::LoadFromProgrammer(const ZENO_HEADER *header, const NEW_CONFIG_IMAGE *configImage,
                                    const NEW_FUSE_IMAGE *fuseImage)
{
    m_header = *header;
    m_configImage = *configImage;
    if (fuseImage)
        m_fuseImage = *fuseImage;
}

quint8 *TPRJReader::AllocateFlashBuffer(int pageCount, int size)
{
    m_flashPageCount = pageCount;
    m_flashBuffer = QByteArray(size, Qt::Uninitialized);
    return GetFlashBuffer();
}

quint8 *TPRJReader::AllocateEepromBuffer(int pageCount, int size)
{
    m_eepromPageCount = pageCount;
    m_eepromBuffer = QByteArray(size, Qt::Uninitialized);
    return GetEepromBuffer();
}

quint8 *TPRJReader::AllocateCRCBuffer(int pageCount, int size)
{
    m_crcPageCount = pageCount;
    m_crcBuffer = QByteArray(size, Qt::Uninitialized);
    return GetCRCBuffer();
}

bool TPRJReader::HasPageData() const
{
    return m_flashBuffer.size() >= qsizetype(m_flashPageCount) * m_flashBlockSize
        && m_eepromBuffer.size() >= qsizetype(m_eepromPageCount) * BlockSize
        && m_crcBuffer.size() >= qsizetype(m_crcPageCount) * BlockSize;
}

quint8 *TPRJReader::bufferData(QByteArray &buffer)
{
    return buffer.isEmpty() ? nullptr : reinterpret_cast<quint8 *>(buffer.data());
}

const quint8 *TPRJReader::bufferData(const QByteArray &buffer)
{
    return buffer.isEmpty() ? nullptr : reinterpret_cast<const quint8 *>(buffer.constData());
}

bool TPRJReader::failed(const QString &message, bool showMessages)
{
    if (showMessages)
        platform::currentNotifier().showMessage(message, mtError, {mbOK});
    return false;
}

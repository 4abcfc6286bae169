#include "Common/devsuite/BinaryPreview.h"

#include "Common/ZenoInfo.h"
#include "components/UtilsText.h"

#include <algorithm>
#include <cstring>

namespace {

QString hex8(quint32 value)
{
    return gIntToHex(QStringLiteral("0x"), 8, value);
}

QString hex4(quint32 value)
{
    return gIntToHex(QStringLiteral("0x"), 4, value);
}

} // namespace

TBinaryPreview::TBinaryPreview(const QString &fileName, HexFileBuffer &buffer, int fileType, int checksumKind)
    : FileName(fileName), FileType(fileType), ChecksumKind(checksumKind), m_buffer(buffer)
{
}

qint64 TBinaryPreview::ViewStart() const
{
    qint64 start = 0;
    if (!ViewEntire && DiscardLeading)
        start = m_buffer.startAddress;
    return std::clamp<qint64>(start, 0, std::max(m_buffer.bufferSize, 0));
}

qint64 TBinaryPreview::ViewLength() const
{
    const qint64 start = ViewStart();
    qint64 length;
    if (ViewEntire)
        length = m_buffer.bufferSize;
    else if (DiscardLeading && DiscardTrailing)
        length = qint64(m_buffer.endAddress) - start + 1;
    else if (DiscardLeading)
        length = qint64(m_buffer.highOffset) - start;
    else if (DiscardTrailing)
        length = qint64(m_buffer.endAddress) + 1;
    else
        length = m_buffer.highOffset;
    // A buffer of only 0xFF carries used offsets of no meaning.
    return std::clamp<qint64>(length, 0, std::max<qint64>(m_buffer.bufferSize - start, 0));
}

QByteArray TBinaryPreview::ViewBytes() const
{
    const qint64 length = ViewLength();
    if (!m_buffer.data)
        return QByteArray(length, char(0xFF));
    // Read in place: an image of many MiB is neither copied for the grid nor
    // for its checksum.
    return QByteArray::fromRawData(reinterpret_cast<const char *>(m_buffer.data) + ViewStart(), length);
}

void TBinaryPreview::SetViewEntire(bool checked)
{
    ViewEntire = checked;
    if (checked)
        DiscardLeading = DiscardTrailing = false;
}

void TBinaryPreview::SetDiscardLeading(bool checked)
{
    DiscardLeading = checked;
    ViewEntire = false;
}

void TBinaryPreview::SetDiscardTrailing(bool checked)
{
    DiscardTrailing = checked;
    ViewEntire = false;
}

TBinaryPreview::TChecksum TBinaryPreview::Checksum() const
{
    switch (ChecksumKind) {
    case ckNxpLpc:
        return nxpChecksum();
    case ckSigmaFlash:
        return sigmaFlashChecksum();
    case ckSigmaNvr:
        return sigmaNvrChecksum();
    default: {
        const QByteArray bytes = ViewBytes();
        TChecksum sum;
        sum.StatusText = QStringLiteral("CRC = ")
                         + hex4(w_chckSum(reinterpret_cast<const quint8 *>(bytes.constData()), int(bytes.size())));
        return sum;
    }
    }
}

TBinaryPreview::TChecksum TBinaryPreview::nxpChecksum() const
{
    TChecksum result;
    if (!m_buffer.data || m_buffer.bufferSize < NxpTableSize) {
        result.Message = kTooSmall;
        result.Good = false;
        return result;
    }
    quint8 table[NxpTableSize];
    std::memcpy(table, m_buffer.data, NxpTableSize);
    quint32 stored = 0, computed = 0;
    result.Good = CalculateNXP_LPC_Checksum(table, stored, computed);
    const QString values = QStringLiteral("Input file CRC = ") + hex8(stored) + QStringLiteral(", Calculated CRC = ")
                           + hex8(computed);
    result.Message = result.Good ? QStringLiteral("NXP LPC Checksum: ") + values
                                 : QStringLiteral("INVALID NXP LPC Checksum: ") + values
                                       + QStringLiteral(".\nThis means that the firmware will not execute when "
                                                        "programmed into a target LPCxxxx.");
    result.StatusText = QStringLiteral("CRC = ") + hex8(stored);
    return result;
}

TBinaryPreview::TChecksum TBinaryPreview::sigmaFlashChecksum() const
{
    TChecksum result;
    result.PowerCaption = kPowerOutOfRange;
    if (m_buffer.data && m_buffer.bufferSize >= PowerEnd) {
        result.PowerCaption = kPowerCaption;
        std::array<quint8, 6> power{};
        std::memcpy(power.data(), m_buffer.data + PowerOffset, power.size());
        result.Power = power;
        result.PowerValid = IsSigmaPowerSettingsValid(power.data());
    }
    if (!m_buffer.data || m_buffer.bufferSize < 4) {
        result.Message = kTooSmall;
        result.Good = false;
        return result;
    }
    quint32 stored = 0, computed = 0;
    result.Good = CalculateSigma500_Checksum(m_buffer.data, m_buffer.bufferSize, stored, computed);
    result.Message = result.Good
                         ? QStringLiteral("Sigma 500 Checksum: Input file CRC = ") + hex8(stored)
                               + QStringLiteral(", Calculated CRC = ") + hex8(computed)
                         : QStringLiteral("Warning! Invalid FLASH CRC32 Checksum\nInput file CRC32 checksum = ")
                               + hex8(stored) + QStringLiteral(", Calculated CRC32 checksum = ") + hex8(computed)
                               + QStringLiteral("\nPlease re-save the input hex file with the correct CRC32 checksum.");
    result.StatusText = QStringLiteral("CRC = ") + hex8(stored);
    return result;
}

TBinaryPreview::TChecksum TBinaryPreview::sigmaNvrChecksum() const
{
    TChecksum result;
    if (!m_buffer.data || m_buffer.bufferSize < NvrBlockSize) {
        result.Message = kTooSmall;
        result.Good = false;
        return result;
    }
    quint16 stored = 0, computed = 0;
    result.Good = CalculateNVRChecksum(m_buffer.data, stored, computed);
    result.Message = result.Good ? QStringLiteral("Sigma NVM Checksum: Input file CRC = ") + hex4(stored)
                                       + QStringLiteral(", Calculated CRC = ") + hex4(computed)
                                 : QStringLiteral("Warning! Invalid NVR CRC16 Checksum: Input file CRC16 = ")
                                       + hex4(stored) + QStringLiteral(", Calculated CRC16 = ") + hex4(computed);
    result.StatusText = QStringLiteral("CRC = ") + hex4(stored);
    return result;
}

QStringList TBinaryPreview::StatusTexts() const
{
    const qint64 base = m_buffer.baseAddress;
    return {QStringLiteral("Buffer Min Addr. = ") + gIntToHex(QStringLiteral("0x"), 4, base + m_buffer.lowOffset),
            QStringLiteral("Buffer Max Addr. = ") + gIntToHex(QStringLiteral("0x"), 4, base + m_buffer.highOffset - 1),
            QStringLiteral("Bytes Loaded = %1 (0x%2)")
                .arg(m_buffer.bytesLoaded)
                .arg(QString::number(m_buffer.bytesLoaded, 16).toUpper())};
}

QString TBinaryPreview::FileTypeText() const
{
    switch (FileType) {
    case hfkIntelHex:
        return QStringLiteral("Intel Hex (Generic) File");
    case hfkSRecord:
        return QStringLiteral("Motorola S Record File");
    default:
        return QStringLiteral("Binary File");
    }
}

bool TBinaryPreview::Relocate(qint64 offset)
{
    m_buffer.fileOffset = qint32(std::clamp<qint64>(offset, 0, m_buffer.bufferSize));
    const bool loaded = LoadBinaryFile(FileName, m_buffer);
    findUsedBytes();
    return loaded;
}

// Exact positions of the first and last byte other than 0xFF; each keeps
// its value when there is none.
void TBinaryPreview::findUsedBytes()
{
    if (!m_buffer.data)
        return;
    for (qint64 i = qint64(m_buffer.highOffset) - 1; i >= 1; --i)
        if (m_buffer.data[i] != 0xFF) {
            m_buffer.endAddress = qint32(i);
            break;
        }
    for (qint64 i = 0; i <= qint64(m_buffer.highOffset) - 2; ++i)
        if (m_buffer.data[i] != 0xFF) {
            m_buffer.startAddress = qint32(i);
            break;
        }
}

void TBinaryPreview::ApplyCorrection()
{
    if (ChecksumKind != ckNxpLpc || !m_buffer.data || m_buffer.bufferSize < NxpTableSize)
        return;
    quint32 stored = 0, computed = 0;
    CalculateNXP_LPC_Checksum(m_buffer.data, stored, computed);
}

#include "Common/devsuite/HexView.h"

#include "Common/files/Hexfile.h"
#include "components/UtilsText.h"

#include <QFileInfo>

#include <new>
#include <vector>

namespace {

QString decimalAndHex(qint64 value)
{
    return QString::number(value) + QStringLiteral(" (") + gIntToHex(QStringLiteral("0x"), 4, value)
           + QStringLiteral(")");
}

// A working area with every byte 0xFF.
struct TWorkingBuffer
{
    TWorkingBuffer() : bytes(size_t(THexView::WorkingSize) + THexView::WorkingSlack, 0xFF)
    {
        buffer.bufferSize = THexView::WorkingSize;
        buffer.data = bytes.data();
    }
    void reset(qint32 baseAddress)
    {
        std::fill(bytes.begin(), bytes.begin() + THexView::WorkingSize, quint8(0xFF));
        buffer = HexFileBuffer{};
        buffer.bufferSize = THexView::WorkingSize;
        buffer.data = bytes.data();
        buffer.baseAddress = baseAddress;
    }
    std::vector<quint8> bytes;
    HexFileBuffer buffer;
};

} // namespace

bool THexView::OpenFile(const QString &fileName, QString &error)
{
    const QFileInfo info(fileName);
    if (!info.isFile()) {
        error = QStringLiteral("Cannot open \"%1\": no such file").arg(fileName);
        return false;
    }
    try {
        TWorkingBuffer work;
        qint64 displayOffset = 0;
        bool loaded;
        if (GetHexFileType(fileName) == hfkBinary) {
            loaded = LoadBinaryFile(fileName, work.buffer);
        } else {
            loaded = loadHexFile(fileName, work.buffer);
            // All the data beyond the first 16 MiB: shown from its lowest address.
            if (loaded && work.buffer.bytesLoaded == 0 && work.buffer.minAddress > 0) {
                const qint32 base = work.buffer.minAddress;
                work.reset(base);
                displayOffset = quint32(base);
                loaded = loadHexFile(fileName, work.buffer) && work.buffer.bytesLoaded > 0;
            }
        }
        if (!loaded) {
            error = work.buffer.error ? HexFileErrorText(work.buffer, fileName)
                                      : QStringLiteral("\"%1\" holds no data").arg(fileName);
            return false;
        }
        Bytes = QByteArray(reinterpret_cast<const char *>(work.bytes.data()), work.buffer.highOffset);
        DisplayOffset = displayOffset;
    } catch (const std::bad_alloc &) {
        error = QStringLiteral("Not enough memory to load \"%1\"").arg(fileName);
        return false;
    }
    FileName = fileName;
    FileTime = info.lastModified();
    return true;
}

bool THexView::FileChanged() const
{
    const QFileInfo info(FileName);
    return !FileName.isEmpty() && info.isFile() && info.lastModified() > FileTime;
}

QString THexView::SizeText() const
{
    return QStringLiteral("Size = ") + decimalAndHex(Bytes.size());
}

QString THexView::ChecksumText() const
{
    const quint16 sum = w_chckSum(reinterpret_cast<const quint8 *>(Bytes.constData()), int(Bytes.size()));
    return QStringLiteral("CRC: ") + gIntToHex(QStringLiteral("0x"), 4, sum);
}

QString THexView::PositionText(qint64 position)
{
    return decimalAndHex(position);
}

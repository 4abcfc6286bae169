#include "firmwareupdater/core/FirmwareContainer.h"

#include "platform/ElfFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include <cstring>

namespace {

void putWord(QByteArray &bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

quint32 word(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

QString containerVersionText(const char (&field)[kContainerVersionSize])
{
    return QString::fromLatin1(field, qsizetype(::strnlen(field, kContainerVersionSize)));
}

QByteArray CONTAINER_HEADER::encode() const
{
    QByteArray bytes(kContainerHeaderSize, '\0');
    putWord(bytes, 0, magic);
    std::memcpy(bytes.data() + 4, version, kContainerVersionSize);
    for (int k = 0; k < kContainerEntries; ++k) {
        const int at = 16 + kContainerEntrySize * k;
        putWord(bytes, at, entries[k].index);
        std::memcpy(bytes.data() + at + 4, entries[k].version, kContainerVersionSize);
        putWord(bytes, at + 16, entries[k].size);
        putWord(bytes, at + 20, entries[k].offset);
    }
    return bytes;
}

CONTAINER_HEADER CONTAINER_HEADER::decode(const QByteArray &bytes)
{
    CONTAINER_HEADER header;
    header.magic = word(bytes, 0);
    std::memcpy(header.version, bytes.constData() + 4, kContainerVersionSize);
    for (int k = 0; k < kContainerEntries; ++k) {
        const int at = 16 + kContainerEntrySize * k;
        header.entries[k].index = word(bytes, at);
        std::memcpy(header.entries[k].version, bytes.constData() + at + 4, kContainerVersionSize);
        header.entries[k].size = word(bytes, at + 16);
        header.entries[k].offset = word(bytes, at + 20);
    }
    return header;
}

CFirmwareContainer::CFirmwareContainer(QString executablePath)
    : m_path(std::move(executablePath))
{
}

bool CFirmwareContainer::LoadContainer()
{
    const QString path = m_path.isEmpty() ? QCoreApplication::applicationFilePath() : m_path;
    const std::optional<platform::ElfFile::Place> place = platform::ElfFile(path).sectionPlace(kContainerSectionName);
    if (!place || place->offset == 0 || place->size < kContainerHeaderSize)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(place->offset))
        return false;
    const QByteArray bytes = file.read(kContainerHeaderSize);
    if (bytes.size() != kContainerHeaderSize || word(bytes, 0) != kContainerMagic)
        return false;
    m_path = path;
    m_header = CONTAINER_HEADER::decode(bytes);
    m_offset = place->offset;
    m_sectionSize = place->size;
    m_loaded = true;
    return true;
}

std::optional<QByteArray> CFirmwareContainer::ReadImage(int k) const
{
    if (!m_loaded || k < 0 || k >= kContainerEntries)
        return std::nullopt;
    const CONTAINER_ENTRY &entry = m_header.entries[k];
    // An entry past the section would hand out other bytes of the program.
    if (entry.size == 0 || qint64(entry.offset) + entry.size > m_sectionSize)
        return std::nullopt;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_offset + entry.offset))
        return std::nullopt;
    QByteArray image = file.read(entry.size);
    if (image.size() != qsizetype(entry.size))
        return std::nullopt;
    return image;
}

QString CFirmwareContainer::ContainerVersion() const
{
    return m_loaded ? containerVersionText(m_header.version) : QString();
}

QString CFirmwareContainer::ImageVersion(int k) const
{
    if (!m_loaded || k < 0 || k >= kContainerEntries)
        return {};
    return containerVersionText(m_header.entries[k].version);
}

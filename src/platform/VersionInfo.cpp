/*
 * Fetches the version section of an ELF file and decodes it: readFileVersion gets the bytes,
 * parseBlock checks size, magic and layout number, then reads the fields at fixed offsets through
 * word16 and word32. A failed check gives nothing.
 */
#include "platform/VersionInfo.h"

#include "platform/ElfFile.h"

#include <QByteArray>

#include <cstring>

namespace platform {

namespace {

constexpr char SectionName[] = ".vextron_version";
constexpr char Magic[] = {'V', 'X', 'V', 'B'};
constexpr quint16 LayoutNumber = 1;
// 4 + 2 + 4 * 2 + 4 = 18, which is also where the description starts.
constexpr qsizetype FixedSize = 18; // magic, layout, four numbers, flags

// Low byte first: 0x34 0x12 gives 0x1234. The caller must have checked the size.
quint16 word16(const QByteArray &bytes, qsizetype offset)
{
    return quint16(quint8(bytes[offset]) | quint8(bytes[offset + 1]) << 8);
}

quint32 word32(const QByteArray &bytes, qsizetype offset)
{
    return quint32(word16(bytes, offset)) | quint32(word16(bytes, offset + 2)) << 16;
}

std::optional<FileVersion> parseBlock(const QByteArray &block)
{
    // The size test stands first so that the comparisons cannot read past a short block.
    if (block.size() < FixedSize || std::memcmp(block.constData(), Magic, sizeof Magic) != 0
        || word16(block, 4) != LayoutNumber)
        return std::nullopt;
    FileVersion version;
    version.major = word16(block, 6);
    version.minor = word16(block, 8);
    version.release = word16(block, 10);
    version.build = word16(block, 12);
    version.flags = word32(block, 14);
    const QByteArray text = block.mid(FixedSize);
    version.description = QString::fromUtf8(text.left(text.indexOf('\0')));
    return version;
}

} // namespace

std::optional<FileVersion> readFileVersion(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const ElfFile elf(path);
    const std::optional<QByteArray> block = elf.section(SectionName);
    if (!block)
        return std::nullopt;
    return parseBlock(*block);
}

} // namespace platform

#include "platform/VersionInfo.h"

#include "platform/FileResolver.h"

#include <QByteArray>
#include <QFile>

#include <gelf.h>
#include <libelf.h>

#include <cstring>
#include <memory>

namespace platform {

namespace {

constexpr char SectionName[] = ".vextron_version";
constexpr char Magic[] = {'V', 'X', 'V', 'B'};
constexpr quint16 LayoutNumber = 1;
constexpr qsizetype FixedSize = 18; // magic, layout, four numbers, flags

struct ElfCloser {
    void operator()(Elf *elf) const { elf_end(elf); }
};
using ElfHandle = std::unique_ptr<Elf, ElfCloser>;

quint16 word16(const QByteArray &bytes, qsizetype offset)
{
    return quint16(quint8(bytes[offset]) | quint8(bytes[offset + 1]) << 8);
}

quint32 word32(const QByteArray &bytes, qsizetype offset)
{
    return quint32(word16(bytes, offset)) | quint32(word16(bytes, offset + 2)) << 16;
}

// Contents of the version section, or an empty array when there is none.
QByteArray versionSection(int fd)
{
    if (elf_version(EV_CURRENT) == EV_NONE)
        return {};
    ElfHandle elf(elf_begin(fd, ELF_C_READ, nullptr));
    if (!elf || elf_kind(elf.get()) != ELF_K_ELF)
        return {};
    size_t namesIndex = 0;
    if (elf_getshdrstrndx(elf.get(), &namesIndex) != 0)
        return {};
    for (Elf_Scn *section = elf_nextscn(elf.get(), nullptr); section;
         section = elf_nextscn(elf.get(), section)) {
        GElf_Shdr header;
        if (!gelf_getshdr(section, &header))
            continue;
        const char *name = elf_strptr(elf.get(), namesIndex, header.sh_name);
        if (!name || std::strcmp(name, SectionName) != 0 || header.sh_type == SHT_NOBITS)
            continue;
        Elf_Data *data = elf_rawdata(section, nullptr);
        if (!data || !data->d_buf)
            return {};
        return QByteArray(static_cast<const char *>(data->d_buf), qsizetype(data->d_size));
    }
    return {};
}

std::optional<FileVersion> parseBlock(const QByteArray &block)
{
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
    QFile file(resolveFileName(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseBlock(versionSection(file.handle()));
}

} // namespace platform

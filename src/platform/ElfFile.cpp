#include "platform/ElfFile.h"

#include "platform/FileResolver.h"

#include <QFile>

#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

#include <cstring>

namespace platform {

ElfFile::ElfFile(const QString &path)
{
    if (path.isEmpty() || elf_version(EV_CURRENT) == EV_NONE)
        return;
    m_fd = ::open(QFile::encodeName(resolveFileName(path)).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    m_elf = elf_begin(m_fd, ELF_C_READ, nullptr);
    if (m_elf && elf_kind(m_elf) != ELF_K_ELF) {
        elf_end(m_elf);
        m_elf = nullptr;
    }
}

ElfFile::~ElfFile()
{
    if (m_elf)
        elf_end(m_elf);
    if (m_fd >= 0)
        ::close(m_fd);
}

Elf_Scn *ElfFile::findSection(const char *name) const
{
    if (!m_elf)
        return nullptr;
    size_t namesIndex = 0;
    if (elf_getshdrstrndx(m_elf, &namesIndex) != 0)
        return nullptr;
    for (Elf_Scn *scn = elf_nextscn(m_elf, nullptr); scn; scn = elf_nextscn(m_elf, scn)) {
        GElf_Shdr header;
        if (!gelf_getshdr(scn, &header))
            continue;
        const char *sectionName = elf_strptr(m_elf, namesIndex, header.sh_name);
        if (sectionName && std::strcmp(sectionName, name) == 0 && header.sh_type != SHT_NOBITS)
            return scn;
    }
    return nullptr;
}

std::optional<QByteArray> ElfFile::section(const char *name) const
{
    Elf_Scn *scn = findSection(name);
    if (!scn)
        return std::nullopt;
    Elf_Data *data = elf_rawdata(scn, nullptr);
    if (!data || !data->d_buf)
        return std::nullopt;
    return QByteArray(static_cast<const char *>(data->d_buf), qsizetype(data->d_size));
}

std::optional<ElfFile::Place> ElfFile::sectionPlace(const char *name) const
{
    GElf_Shdr header;
    Elf_Scn *scn = findSection(name);
    if (!scn || !gelf_getshdr(scn, &header))
        return std::nullopt;
    return Place{qint64(header.sh_offset), qint64(header.sh_size)};
}

} // namespace platform

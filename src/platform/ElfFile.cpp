#include "platform/ElfFile.h"

#include "platform/Ansi.h"
#include "platform/FileResolver.h"

#include <QFile>

#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

ElfFile::ElfFile(const QString &path)
{
    if (path.isEmpty())
        return;
    if (elf_version(EV_CURRENT) == EV_NONE) {
        m_error = QString::fromLocal8Bit(elf_errmsg(-1));
        return;
    }
    m_fd = ::open(QFile::encodeName(resolveFileName(path)).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = QStringLiteral("The file cannot be read: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_elf = elf_begin(m_fd, ELF_C_READ, nullptr);
    if (!m_elf) {
        m_error = QString::fromLocal8Bit(elf_errmsg(-1));
    } else if (elf_kind(m_elf) != ELF_K_ELF) {
        elf_end(m_elf);
        m_elf = nullptr;
        m_error = QStringLiteral("The file is not an ELF file.");
    }
}

ElfFile::~ElfFile()
{
    if (m_elf)
        elf_end(m_elf);
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<ElfFile::Header> ElfFile::header() const
{
    GElf_Ehdr ehdr;
    if (!m_elf || !gelf_getehdr(m_elf, &ehdr))
        return std::nullopt;
    Header header;
    header.fileClass = ehdr.e_ident[EI_CLASS];
    header.encoding = ehdr.e_ident[EI_DATA];
    header.identVersion = ehdr.e_ident[EI_VERSION];
    header.type = ehdr.e_type;
    header.machine = ehdr.e_machine;
    header.version = ehdr.e_version;
    header.entry = ehdr.e_entry;
    header.flags = ehdr.e_flags;
    return header;
}

QString ElfFile::stringAt(size_t table, size_t offset) const
{
    // libelf checks the table and that the text ends inside it.
    const char *text = elf_strptr(m_elf, table, offset);
    return text ? ansiToString(text, qsizetype(std::strlen(text))) : QString();
}

QList<ElfFile::Section> ElfFile::sections() const
{
    QList<Section> list;
    size_t count = 0;
    if (!m_elf || elf_getshdrnum(m_elf, &count) != 0)
        return list;
    size_t namesIndex = 0;
    const bool hasNames = elf_getshdrstrndx(m_elf, &namesIndex) == 0;
    for (size_t i = 0; i < count; ++i) {
        GElf_Shdr shdr;
        Elf_Scn *scn = elf_getscn(m_elf, i);
        if (!scn || !gelf_getshdr(scn, &shdr))
            break;
        Section section;
        section.index = int(i);
        section.name = hasNames ? stringAt(namesIndex, shdr.sh_name) : QString();
        section.type = shdr.sh_type;
        section.flags = shdr.sh_flags;
        section.address = shdr.sh_addr;
        section.offset = shdr.sh_offset;
        section.size = shdr.sh_size;
        section.link = shdr.sh_link;
        section.info = shdr.sh_info;
        section.addressAlign = shdr.sh_addralign;
        section.entrySize = shdr.sh_entsize;
        list.append(section);
    }
    return list;
}

Elf_Scn *ElfFile::sectionAt(int index, quint32 &type, size_t &link) const
{
    GElf_Shdr shdr;
    Elf_Scn *scn = m_elf && index >= 0 ? elf_getscn(m_elf, size_t(index)) : nullptr;
    if (!scn || !gelf_getshdr(scn, &shdr))
        return nullptr;
    type = shdr.sh_type;
    link = shdr.sh_link;
    return scn;
}

std::optional<QByteArray> ElfFile::sectionData(int index) const
{
    quint32 type = 0;
    size_t link = 0;
    Elf_Scn *scn = sectionAt(index, type, link);
    // libelf refuses bytes that would lie past the end of the file.
    Elf_Data *data = scn && type != SHT_NOBITS ? elf_rawdata(scn, nullptr) : nullptr;
    if (!data || !data->d_buf || data->d_size == 0)
        return std::nullopt;
    return QByteArray(static_cast<const char *>(data->d_buf), qsizetype(data->d_size));
}

QList<ElfFile::Segment> ElfFile::segments() const
{
    QList<Segment> list;
    size_t count = 0;
    if (!m_elf || elf_getphdrnum(m_elf, &count) != 0)
        return list;
    for (size_t i = 0; i < count; ++i) {
        GElf_Phdr phdr;
        if (!gelf_getphdr(m_elf, int(i), &phdr))
            break;
        list.append({phdr.p_type, phdr.p_vaddr, phdr.p_paddr, phdr.p_filesz, phdr.p_memsz, phdr.p_flags,
                     phdr.p_align});
    }
    return list;
}

QList<ElfFile::Symbol> ElfFile::symbols(int index) const
{
    QList<Symbol> list;
    quint32 type = 0;
    size_t names = 0;
    Elf_Scn *scn = sectionAt(index, type, names);
    if (!scn || (type != SHT_SYMTAB && type != SHT_DYNSYM))
        return list;
    Elf_Data *data = elf_getdata(scn, nullptr);
    if (!data)
        return list;
    GElf_Sym sym;
    for (int i = 0; gelf_getsym(data, i, &sym); ++i)
        list.append({stringAt(names, sym.st_name), sym.st_value, sym.st_size, GELF_ST_BIND(sym.st_info),
                     GELF_ST_TYPE(sym.st_info), sym.st_shndx});
    return list;
}

QList<ElfFile::Note> ElfFile::notes(int index) const
{
    QList<Note> list;
    quint32 type = 0;
    size_t link = 0;
    Elf_Scn *scn = sectionAt(index, type, link);
    Elf_Data *data = scn && type == SHT_NOTE ? elf_getdata(scn, nullptr) : nullptr;
    if (!data || !data->d_buf)
        return list;
    const char *bytes = static_cast<const char *>(data->d_buf);
    GElf_Nhdr note;
    size_t nameAt = 0;
    size_t descAt = 0;
    // gelf_getnote gives 0 at the end and at a note that does not fit.
    for (size_t at = 0; (at = gelf_getnote(data, at, &note, &nameAt, &descAt)) != 0;) {
        const size_t length = note.n_namesz ? strnlen(bytes + nameAt, note.n_namesz) : 0;
        list.append({note.n_type, ansiToString(bytes + nameAt, qsizetype(length))});
    }
    return list;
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
    return scn ? sectionData(int(elf_ndxscn(scn))) : std::nullopt;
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

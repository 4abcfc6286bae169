#include "platform/ElfWriter.h"

#include "platform/Ansi.h"
#include "platform/FileResolver.h"

#include <QSaveFile>

#include <gelf.h>
#include <libelf.h>

namespace platform {

namespace {

void appendWord(QByteArray &bytes, quint32 word)
{
    for (int i = 0; i < 4; ++i)
        bytes.append(char(quint8(word >> (8 * i))));
}

QString elfError()
{
    return QString::fromLocal8Bit(elf_errmsg(-1));
}

} // namespace

void ElfWriter::addSection(const QString &name, quint32 type, quint32 flags, quint32 address, quint32 align,
                           const QByteArray &data)
{
    m_sections.append({stringToAnsi(name), type, flags, address, align, data});
}

void ElfWriter::addNote(const QString &section, const QString &name, quint32 type)
{
    QByteArray owner = stringToAnsi(name);
    owner.append('\0');
    QByteArray note;
    appendWord(note, quint32(owner.size()));
    appendWord(note, 0);
    appendWord(note, type);
    note.append(owner);
    while (note.size() % 4)
        note.append('\0');
    addSection(section, SHT_NOTE, 0, 0, 1, note);
}

bool ElfWriter::save(const QString &path, QString &error) const
{
    if (elf_version(EV_CURRENT) == EV_NONE) {
        error = elfError();
        return false;
    }
    QSaveFile file(resolveFileName(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    Elf *elf = elf_begin(file.handle(), ELF_C_WRITE, nullptr);
    bool written = elf != nullptr;
    // The section names: the null name, each section's, then the table's own.
    QByteArray names(1, '\0');
    QList<quint32> nameOffsets;
    for (const Section &section : m_sections) {
        nameOffsets << quint32(names.size());
        names.append(section.name).append('\0');
    }
    const quint32 namesName = quint32(names.size());
    names.append(".shstrtab").append('\0');

    Elf32_Ehdr *header = written ? elf32_newehdr(elf) : nullptr;
    written = header != nullptr;
    if (written) {
        header->e_ident[EI_CLASS] = ELFCLASS32;
        header->e_ident[EI_DATA] = ELFDATA2LSB;
        header->e_ident[EI_VERSION] = EV_CURRENT;
        header->e_type = m_type;
        header->e_machine = m_machine;
        header->e_version = EV_CURRENT;
        header->e_flags = 0;
    }
    const auto add = [&](quint32 nameOffset, quint32 type, quint32 flags, quint32 address, quint32 align,
                         const QByteArray &bytes) -> Elf_Scn * {
        Elf_Scn *scn = elf_newscn(elf);
        Elf_Data *data = scn ? elf_newdata(scn) : nullptr;
        Elf32_Shdr *shdr = scn ? elf32_getshdr(scn) : nullptr;
        if (!data || !shdr)
            return nullptr;
        data->d_buf = const_cast<char *>(bytes.constData());
        data->d_size = size_t(bytes.size());
        data->d_type = ELF_T_BYTE;
        data->d_align = align ? align : 1;
        data->d_version = EV_CURRENT;
        shdr->sh_name = nameOffset;
        shdr->sh_type = type;
        shdr->sh_flags = flags;
        shdr->sh_addr = address;
        shdr->sh_addralign = align;
        return scn;
    };
    for (qsizetype i = 0; written && i < m_sections.size(); ++i) {
        const Section &s = m_sections[i];
        written = add(nameOffsets[i], s.type, s.flags, s.address, s.align, s.data) != nullptr;
    }
    Elf_Scn *namesSection = written ? add(namesName, SHT_STRTAB, 0, 0, 1, names) : nullptr;
    written = namesSection != nullptr;
    if (written) {
        header->e_shstrndx = Elf32_Half(elf_ndxscn(namesSection));
        written = elf_update(elf, ELF_C_WRITE) >= 0;
    }
    if (!written)
        error = elfError();
    if (elf)
        elf_end(elf);
    if (written && !file.commit()) {
        error = file.errorString();
        written = false;
    }
    if (!written)
        file.cancelWriting();
    return written;
}

} // namespace platform

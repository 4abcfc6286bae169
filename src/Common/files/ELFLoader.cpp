#include "Common/files/ELFLoader.h"

#include "components/UtilsText.h"
#include "Common/files/Hexfile.h"
#include "platform/DelphiFormat.h"
#include "platform/SaveFile.h"

#include <QFileInfo>

#include <elf.h>

namespace {

using platform::ElfFile;
using platform::Format;

QString hex8(quint64 value)
{
    return Format(QStringLiteral("0x%08X"), {value});
}

// "[" and the number in hex, at least two digits, and "]".
QString rowNumber(qsizetype number)
{
    return Format(QStringLiteral("[%.2X]"), {qint64(number)});
}

} // namespace

bool TELFLoader::PreviewFile(const QString &fileName)
{
    auto file = std::make_unique<ElfFile>(fileName);
    if (!file->isOpen() || !file->header())
        return false;
    m_file = std::move(file);
    m_sections = m_file->sections();
    DisplayHeader();
    DisplaySectionHeaders();
    DisplaySegmentHeaders();
    DisplaySymbolTable();
    DisplayNoteSection();
    return true;
}

QString TELFLoader::LoadErrorText(const QString &fileName)
{
    return QStringLiteral("Error loading file ") + fileName;
}

void TELFLoader::AddItem(const QString &item, const QString &value)
{
    HeaderRows.append({item, value});
}

void TELFLoader::DisplayHeader()
{
    HeaderRows.clear();
    const ElfFile::Header header = *m_file->header();
    AddItem(QStringLiteral("Class"), header.fileClass == ELFCLASS32 ? QStringLiteral("CLASS32") : QStringLiteral("Unknown"));
    AddItem(QStringLiteral("Encoding"), header.encoding == ELFDATA2LSB   ? QStringLiteral("Little endian")
                                        : header.encoding == ELFDATA2MSB ? QStringLiteral("Big endian")
                                                                         : QStringLiteral("Unknown"));
    AddItem(QStringLiteral("ELFVersion"),
            (header.identVersion == EV_CURRENT ? QStringLiteral("Current:") : QStringLiteral("Unknown:"))
                + QString::number(header.identVersion));
    AddItem(QStringLiteral("Type"), Format(QStringLiteral("0x%04X"), {header.type}));
    AddItem(QStringLiteral("Machine"), Format(QStringLiteral("0x%04X"), {header.machine}));
    AddItem(QStringLiteral("Version"), hex8(header.version));
    AddItem(QStringLiteral("Entry"), hex8(header.entry));
    AddItem(QStringLiteral("Flags"), hex8(header.flags));
}

void TELFLoader::DisplaySectionHeaders()
{
    SectionRows.clear();
    for (const ElfFile::Section &s : m_sections)
        SectionRows.append({rowNumber(s.index), s.name, SectionTypes(s.type), hex8(s.address),
                            Format(QStringLiteral("0x%06X"), {s.size}), Format(QStringLiteral("0x%02X"), {s.entrySize}),
                            SectionFlags(s.flags), Format(QStringLiteral("0x%02X"), {s.link}),
                            Format(QStringLiteral("0x%04X"), {s.info}), Format(QStringLiteral("0x%02X"), {s.addressAlign})});
}

void TELFLoader::DisplaySegmentHeaders()
{
    SegmentRows.clear();
    const QList<ElfFile::Segment> segments = m_file->segments();
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const ElfFile::Segment &s = segments[i];
        SegmentRows.append({rowNumber(i), SegmentTypes(s.type), hex8(s.virtualAddress), hex8(s.physicalAddress),
                            hex8(s.fileSize), hex8(s.memorySize), hex8(s.flags), hex8(s.align)});
    }
}

void TELFLoader::DisplaySymbolTable()
{
    SymbolRows.clear();
    for (const ElfFile::Section &section : m_sections) {
        if (section.type != SHT_SYMTAB && section.type != SHT_DYNSYM)
            continue;
        SymbolRows.append({QStringLiteral("Symbol Table - ") + section.name});
        for (const ElfFile::Symbol &symbol : m_file->symbols(section.index))
            SymbolRows.append({symbol.name, hex8(symbol.value), hex8(symbol.size), hex8(quint64(symbol.bind)),
                               hex8(quint64(symbol.type)), hex8(symbol.sectionIndex)});
    }
}

void TELFLoader::DisplayNoteSection()
{
    NoteRows.clear();
    for (const ElfFile::Section &section : m_sections) {
        if (section.type != SHT_NOTE)
            continue;
        const QList<ElfFile::Note> notes = m_file->notes(section.index);
        for (qsizetype j = 0; j < notes.size(); ++j)
            NoteRows.append({rowNumber(j), hex8(notes[j].type), notes[j].name});
    }
}

quint64 TELFLoader::SectionSize(int row) const
{
    return row >= 0 && row < m_sections.size() ? m_sections[row].size : 0;
}

std::optional<QByteArray> TELFLoader::SectionData(int row) const
{
    if (!m_file || row < 0 || row >= m_sections.size())
        return std::nullopt;
    return m_file->sectionData(m_sections[row].index);
}

QString TELFLoader::SectionTypes(quint32 type)
{
    static const char *const names[] = {"NULL", "PROGBITS", "SYMTAB", "STRTAB", "RELA",  "HASH",
                                        "DYNAMIC", "NOTE",   "NOBITS", "REL",    "SHLIB", "DYNSYM"};
    return QLatin1String(type < std::size(names) ? names[type] : "UNKNOWN");
}

QString TELFLoader::SectionFlags(quint64 flags)
{
    QString text;
    if (flags & SHF_WRITE)
        text += u'W';
    if (flags & SHF_ALLOC)
        text += u'A';
    if (flags & SHF_EXECINSTR)
        text += u'X';
    return text;
}

QString TELFLoader::SegmentTypes(quint32 type)
{
    static const char *const names[] = {"NULL", "PT_LOAD", "PT_DYNAMIC", "PT_INTERP", "PT_NOTE", "PT_SHLIB", "PT_PHDR"};
    return QLatin1String(type < std::size(names) ? names[type] : "UNKNOWN");
}

QString TELFLoader::SizeText(quint64 size)
{
    return QStringLiteral("Size = %1 (0x%2)").arg(size).arg(QString::number(size, 16).toUpper().rightJustified(4, u'0'));
}

QString TELFLoader::ChecksumText(const QByteArray &bytes)
{
    const quint16 sum = w_chckSum(reinterpret_cast<const quint8 *>(bytes.constData()), int(bytes.size()));
    return Format(QStringLiteral("CRC: 0x%04X"), {sum});
}

QString TELFLoader::PositionText(qint64 position)
{
    return QStringLiteral("%1 (0x%2)").arg(position).arg(QString::number(position, 16).toUpper().rightJustified(4, u'0'));
}

QString TELFLoader::ExportSection(const QByteArray &bytes, const QString &fileName)
{
    if (QFileInfo(fileName).suffix().compare(QLatin1String("HEX"), Qt::CaseInsensitive) == 0)
        return SaveHexFile(fileName, reinterpret_cast<const quint8 *>(bytes.constData()), qint32(bytes.size()), 0)
                   ? QString()
                   : QStringLiteral("Failed to save Hex file!");
    QString error;
    return platform::saveWholeFile(fileName, bytes, error) ? QString() : QStringLiteral("Failed to save binary file!");
}

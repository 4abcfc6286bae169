#pragma once
// The one reader of ELF files in the suite (libelf): 32 and 64 bits in either
// byte order. It hands out the file header, the section and segment headers,
// the contents of sections, symbol tables and notes, with every value in host
// order. A damaged file gives what can be read of it: a section whose bytes
// lie past the end of the file has no data, a name whose index lies outside
// its string table is empty; nothing is read past the file.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

struct Elf;
struct Elf_Scn;

namespace platform {

class ElfFile {
public:
    // Opens path (found through the file resolver); isOpen() tells whether it
    // is a readable ELF file.
    explicit ElfFile(const QString &path);
    ~ElfFile();
    ElfFile(const ElfFile &) = delete;
    ElfFile &operator=(const ElfFile &) = delete;

    bool isOpen() const { return m_elf != nullptr; }
    // Why the file is not open: it cannot be read, or it is no ELF file.
    QString errorString() const { return m_error; }

    struct Header {
        int fileClass = 0;      // identification byte 4: 1 for 32 bits, 2 for 64
        int encoding = 0;       // byte 5: 1 little endian, 2 big endian
        int identVersion = 0;   // byte 6
        quint16 type = 0;
        quint16 machine = 0;
        quint32 version = 0;
        quint64 entry = 0;
        quint32 flags = 0;
    };
    // Nothing when the file is not open or its header cannot be read.
    std::optional<Header> header() const;

    struct Section {
        int index = 0;
        QString name;
        quint32 type = 0;
        quint64 flags = 0;
        quint64 address = 0;
        quint64 offset = 0;
        quint64 size = 0;
        quint32 link = 0;
        quint32 info = 0;
        quint64 addressAlign = 0;
        quint64 entrySize = 0;
    };
    // Every section in file order, the null section 0 first.
    QList<Section> sections() const;
    // The bytes of section `index` as the file holds them; nothing for a
    // section without file data (NOBITS, empty) or whose data cannot be read.
    std::optional<QByteArray> sectionData(int index) const;

    struct Segment {
        quint32 type = 0;
        quint64 virtualAddress = 0;
        quint64 physicalAddress = 0;
        quint64 fileSize = 0;
        quint64 memorySize = 0;
        quint32 flags = 0;
        quint64 align = 0;
    };
    QList<Segment> segments() const;

    struct Symbol {
        QString name;
        quint64 value = 0;
        quint64 size = 0;
        int bind = 0;
        int type = 0;
        quint16 sectionIndex = 0;
    };
    // The symbols of the symbol table in section `index` (SYMTAB or DYNSYM),
    // the null symbol first; none when it is no readable symbol table.
    QList<Symbol> symbols(int index) const;

    struct Note {
        quint32 type = 0;
        QString name;
    };
    // The notes of the NOTE section `index`; those up to a damaged one.
    QList<Note> notes(int index) const;

    // The bytes of the first section of that name that holds data in the
    // file; nothing when there is none (or it occupies no file space).
    std::optional<QByteArray> section(const char *name) const;

    // Where that section's bytes lie in the file; nothing as for section().
    struct Place {
        qint64 offset = 0;
        qint64 size = 0;
    };
    std::optional<Place> sectionPlace(const char *name) const;

private:
    // The first section of that name that holds file data, or null.
    ::Elf_Scn *findSection(const char *name) const;
    // Section `index` when it exists and its header can be read.
    ::Elf_Scn *sectionAt(int index, quint32 &type, size_t &link) const;
    QString stringAt(size_t table, size_t offset) const;

    int m_fd = -1;
    QString m_error;
    ::Elf *m_elf = nullptr;
};

} // namespace platform

#pragma once
// The one reader of ELF files in the suite (libelf): opens a file and hands
// out the contents of its sections by name.

#include <QByteArray>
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

    int m_fd = -1;
    ::Elf *m_elf = nullptr;
};

} // namespace platform

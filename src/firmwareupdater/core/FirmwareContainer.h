#pragma once
// The firmware images Vexflash carries in its own executable: a container in
// the ELF section ".vexflash_container" (added after linking, so it survives
// strip), whose file offset is the locator. The container is a 280-byte
// header (magic 0xEF012345, container version, 11 directory entries of
// version, size and offset) followed by the raw images; all integers are
// little-endian and image offsets count from the header's first byte.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

constexpr quint32 kContainerMagic = 0xEF012345u;
constexpr int kContainerHeaderSize = 280;
constexpr int kContainerEntries = 11;
constexpr int kContainerEntrySize = 24;
constexpr int kContainerVersionSize = 8;
constexpr char kContainerSectionName[] = ".vexflash_container";

struct CONTAINER_ENTRY {
    quint32 index = 0;
    char version[kContainerVersionSize] = {};
    quint32 size = 0;
    quint32 offset = 0;
};

struct CONTAINER_HEADER {
    quint32 magic = 0;
    char version[kContainerVersionSize] = {};
    std::array<CONTAINER_ENTRY, kContainerEntries> entries{};

    // The 280 bytes as the container holds them, and back.
    QByteArray encode() const;
    static CONTAINER_HEADER decode(const QByteArray &bytes); // bytes: at least 280
};

// A version field as text: up to its NUL, at most 8 characters.
QString containerVersionText(const char (&field)[kContainerVersionSize]);

class CFirmwareContainer {
public:
    // Reads from executablePath; empty: the running program's own file.
    explicit CFirmwareContainer(QString executablePath = QString());

    // Finds the section and reads the header; false (and nothing changed)
    // when the section is missing, the file is unreadable or cut short, or
    // the magic differs.
    bool LoadContainer();
    bool isLoaded() const { return m_loaded; }

    // Entry k's image, read afresh from the file; none when not loaded, the
    // entry is empty, lies (even partly) outside the container's section, or
    // cannot be read whole.
    std::optional<QByteArray> ReadImage(int k) const;

    // Version texts; empty while not loaded.
    QString ContainerVersion() const;
    QString ImageVersion(int k) const;

    const CONTAINER_HEADER &header() const { return m_header; }
    qint64 fileOffset() const { return m_offset; }

private:
    QString m_path;
    CONTAINER_HEADER m_header;
    qint64 m_offset = 0;
    qint64 m_sectionSize = 0;
    bool m_loaded = false;
};

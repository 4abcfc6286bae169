#pragma once
// File version of an executable. Stands in for the version resource of a
// Windows program and the functions that read it: each program of the suite
// carries a version block in its own ELF section (".vextron_version"), made
// at build time by the CMake function vextron_add_version_block from the
// project version. The block is read back from the file, so a program can
// tell the version of a sibling without running it.
//
// Block layout, little-endian: "VXVB", layout number 1 (16 bits), major,
// minor, release and build (16 bits each), file flags (32 bits), then the
// file description in UTF-8 up to a zero byte.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace platform {

struct FileVersion {
    // The file flag that marks a pre-release (beta) build.
    static constexpr quint32 PreReleaseFlag = 0x2;

    quint16 major = 0;
    quint16 minor = 0;
    quint16 release = 0;
    quint16 build = 0;
    quint32 flags = 0;
    QString description;

    bool isPreRelease() const { return (flags & PreReleaseFlag) != 0; }
};

// The version block of the executable at path; nothing when the file cannot
// be read, is no ELF file, or carries no well-formed block.
std::optional<FileVersion> readFileVersion(const QString &path);

} // namespace platform

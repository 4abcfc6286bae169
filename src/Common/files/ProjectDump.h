#pragma once
// Text dumps of one compiled project file for the viewers: the Project
// Inspector's pages and the comparison's single list. A project as stored
// carries most 16-bit configuration fields high byte first; the dumps read
// them in host order, so they are exchanged first.

#include "Common/ZenoInfo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ProjectDump {

// Exchanges the configuration fields the programmer reads high byte first;
// withExtraConfig also the XMEGA words the Inspector shows.
void ConfigToHostOrder(NEW_CONFIG_IMAGE &image, bool withExtraConfig);

// "Password[8]=" lines keep their name and lose their value.
void MaskPasswords(QStringList &lines);

struct InspectorPages {
    QStringList header;
    QStringList config;
    QStringList fuses;
    QStringList flags;
    QStringList extraConfig;
    bool showExtraConfig = false;
};

// The comparison's dump: every section with its heading; "No file selected"
// for an empty path, "File not found" for a missing file, and empty when the
// reader refuses the file (with its message when showMessages).
QStringList CompareDump(const QString &fileName, bool showMessages);

} // namespace ProjectDump

// The Project Inspector's state: the pages of one file, read again on every
// refresh. A file the reader refuses reports once per file version, so a
// refresh on each activation cannot raise the same box again and again.
class TInspector {
public:
    explicit TInspector(const QString &fileName) : m_fileName(fileName) {}

    // False when the file is missing or refused; the pages then stay as they were.
    bool ReadProject();

    const QString &FileName() const { return m_fileName; }
    const ProjectDump::InspectorPages &Pages() const { return m_pages; }

private:
    QString m_fileName;
    ProjectDump::InspectorPages m_pages;
    QDateTime m_reportedVersion;
    bool m_reading = false;
};

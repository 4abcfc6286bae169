#pragma once
// Vexdbview's settings key "Software\Vexdbview" (sections ADO, Query,
// Startup), the query history kept in it, and the connection string the
// program starts with.

#include "platform/RegIniFile.h"

#include <QString>
#include <QStringList>

namespace vexdbview {

// The program's settings key; made on first use and kept to the end.
platform::TRegIniFile &RegIni();

// The history of executed queries, oldest first, no two equal apart from case.
class TQueryHistory {
public:
    const QStringList &Entries() const { return m_entries; }
    void AddToHistory(const QString &text);

    // The 10 newest stored entries, oldest of them first.
    void Load(const platform::TRegIniFile &settings);
    // Every entry as "MRU 0", "MRU 1", ... and their number.
    bool Save(platform::TRegIniFile &settings) const;

    static constexpr int kLoaded = 10;

private:
    QStringList m_entries;
};

// The connection string of the command line: the arguments after the
// program's path, each followed by one blank. Without arguments, the one the
// main program handed over in the environment, else the stored string. The
// environment's is taken in any case (TakeInheritedConnectionString).
QString StartConnectionString(const QStringList &arguments, const platform::TRegIniFile &settings);

// The connection string in kExplorerConnectionVariable, removed from this
// process's environment so that no program started from here inherits it.
QString TakeInheritedConnectionString();

// Stores the connection string, without any password item.
bool SaveConnectionString(platform::TRegIniFile &settings, const QString &connectionString);

} // namespace vexdbview

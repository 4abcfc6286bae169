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

// The connection string the program starts with. "--connection-file FILE"
// reads it from FILE ("-": standard input), its line end dropped; a file
// that cannot be read gives an empty string and error says why. Other
// arguments after the program's path form it, each followed by one blank.
// Without arguments, the stored string.
QString StartConnectionString(const QStringList &arguments, const platform::TRegIniFile &settings, QString &error);

// Replaces with "***", in the arguments' own memory, the value of every
// password item of the connection string the arguments form, so that the
// process list shows neither it nor its length; true when there was one.
// argv's pointers follow the arguments as they move.
bool HidePasswordArguments(int argc, char **argv);

// Stores the connection string, without any password item.
bool SaveConnectionString(platform::TRegIniFile &settings, const QString &connectionString);

} // namespace vexdbview

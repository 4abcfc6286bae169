#pragma once
// TAbout: what the About box lists, without a display: the suite's programs
// found on this computer with their versions and folders, and three rows of
// figures of the production database.

#include <QList>
#include <QString>

class Tdm;

struct TAboutRow {
    QString Name;
    QString Version;
    QString Location;

    bool operator==(const TAboutRow &) const = default;
};

namespace TAbout {

struct Program {
    QString Name;
    QString Path;
};

// Vextools, Vexdesk, Vexupload and Vexconsole where the suite looks for them.
QList<Program> SuitePrograms();
// A row for each program whose file exists: name, version, folder.
QList<TAboutRow> ProgramRows(const QList<Program> &programs);
// The database's version and record count; on a table with records also its
// highest id and when that record was last updated. A query that fails ends
// the rows there; no data module gives none.
QList<TAboutRow> DatabaseRows(Tdm *dm);

} // namespace TAbout

/*
 * Collects the About box's rows in two independent parts. SuitePrograms gives names and paths,
 * from which ProgramRows keeps the files that exist. DatabaseRows asks for one value at a time
 * through readOne, which turns a failed query and an empty result into the same nothing, so it can
 * stop at any step and return the rows gathered so far.
 */
#include "mainprogram/core/About.h"

#include "Common/UtilsVCL.h"
#include "Common/database/AdoConEd.h"
#include "Common/database/DataModule.h"
#include "platform/DelphiFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <optional>

namespace {

// The first field of the first row; nothing when the query fails or finds none.
std::optional<QVariant> readOne(Tdm &dm, const QString &statement, const QVariantList &values = {})
{
    try {
        QSqlQuery query = dm.ado.Execute(statement, values);
        if (!query.next())
            return std::nullopt;
        // A NULL counts as a value here: MAX over an empty table yields one row holding NULL, so
        // the caller has to test isNull() itself.
        return query.value(0);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

namespace TAbout {

QList<Program> SuitePrograms()
{
    return {{QStringLiteral("Vextools"), FindVextools()},
            {QStringLiteral("Vexdesk"), FindVEXDESK()},
            {QStringLiteral("Vexupload"), FindVexupload()},
            {QStringLiteral("Vexconsole"), FindVexconsole()}};
}

QList<TAboutRow> ProgramRows(const QList<Program> &programs)
{
    QList<TAboutRow> rows;
    for (const Program &program : programs) {
        const QFileInfo file(program.Path);
        // False for an empty path, a missing file and a folder alike, so such a program gets no
        // row at all.
        if (file.isFile())
            rows.append({program.Name, qelGetVersion(program.Path), QDir::toNativeSeparators(file.absolutePath())});
    }
    return rows;
}

QList<TAboutRow> DatabaseRows(Tdm *dm)
{
    QList<TAboutRow> rows;
    if (!dm)
        return rows;
    const auto version = readOne(*dm, QStringLiteral("SELECT MAX(VersionID) as VersionID from Version"));
    const auto count = readOne(*dm, QStringLiteral("SELECT COUNT(*) as RecCount from ProgStatus"));
    // Both values are read before the row is made, so it never shows one without the other.
    if (!version || !count)
        return rows;
    TDBInfo info;
    GetDatabaseInfo(dm->ado.ConnectionString(), info);
    const bool fileDatabase = !EmbeddedDatabaseFile(info).isEmpty();
    rows.append({QStringLiteral("Interface Database"),
                 QStringLiteral("Version ") + version->toString() + QStringLiteral(" (RecordCount=")
                     + count->toString() + u')',
                 fileDatabase ? info.DataSource : QString()});
    // An empty table has no highest id to ask about.
    const auto maxId = readOne(*dm, QStringLiteral("SELECT MAX(ID) as MaxID from ProgStatus"));
    if (!maxId || maxId->isNull())
        return rows;
    // The date belongs to the record with the highest ID, which need not be the latest date in the
    // table.
    const auto updated = readOne(*dm, QStringLiteral("SELECT Update_Date from ProgStatus WHERE ID=?"), {*maxId});
    if (!updated)
        return rows;
    // Added only now, so the ID row never stands without its date row. The empty names make both
    // continue the database row above.
    rows.append({QString(), QStringLiteral("(Max ID= ") + maxId->toString() + u')', QString()});
    rows.append({QString(),
                 QStringLiteral("(Last Updated=") + platform::FormatDateTime(QStringLiteral("c"), updated->toDateTime())
                     + u')',
                 QString()});
    return rows;
}

} // namespace TAbout

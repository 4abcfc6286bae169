/*
 * Decodes the connection string for display, tests whether the database can serve a programming
 * cycle, and collects statistics from the Version and ProgStatus tables. The methods share the
 * connection dm.ado. TestConnection opens the string that dm.ado holds, so an edited
 * ConnectionString has to pass through StoreConnection first. Its report combines the details its
 * caller supplies with the figures from RefreshStats. Exceptions raised while decoding, testing or
 * counting are turned into blank details, a result with a report, or the version text "ERROR".
 */
#include "mainprogram/core/Setup.h"

#include "Common/database/AdoConEd.h"
#include "Common/database/CycleWorkCheck.h"
#include "Common/database/DataModule.h"
#include "mainprogram/core/MainSuite.h"
#include "platform/DelphiFormat.h"
#include "platform/RegIniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include <optional>

namespace {

// The first field of the first row; throws when the statement fails.
QVariant firstField(Tdm &dm, const QString &statement, const QVariantList &values = {})
{
    QSqlQuery query = dm.ado.Execute(statement, values);
    // No row gives an invalid QVariant, for which isNull() is true, so callers can treat a missing
    // row and an SQL NULL alike.
    return query.next() ? query.value(0) : QVariant();
}

// The database's own message, or the exception's text.
QString failureText(const std::exception &error)
{
    // The pointer form of dynamic_cast gives null for other exception types, which then fall back
    // to what(), read as local 8-bit text.
    const auto *database = dynamic_cast<const TDatabaseError *>(&error);
    return database != nullptr ? database->message() : QString::fromLocal8Bit(error.what());
}

} // namespace

QString TSetup::ProviderText(const QString &description)
{
    if (description.contains(QLatin1String("Microsoft Jet 4.0")))
        return description + QStringLiteral(" (MS Access 2000)");
    if (description.contains(QLatin1String("Microsoft Jet 3.0")))
        return description + QStringLiteral(" (MS Access 97)");
    // This general test must stay last: the versioned names above also contain "Microsoft Jet" and
    // would otherwise lose their Access year.
    if (description.contains(QLatin1String("Microsoft Jet")))
        return description + QStringLiteral(" (MS Access)");
    return description;
}

TDatabaseDetails TSetup::DecodeConnection(Tdm &dm)
{
    // A string already set, perhaps edited but not yet stored, is kept; the one in dm.ado is a
    // fallback for an empty member.
    if (ConnectionString.isEmpty())
        ConnectionString = dm.ado.ConnectionString();
    TDatabaseDetails details;
    try {
        dm.ado.Open();
    } catch (const std::exception &) {
        // When the database cannot be opened, the caller gets default details and the string is
        // not decoded.
        return details;
    }
    TDBInfo info;
    GetDatabaseInfo(ConnectionString, info);
    details.DataSource = info.DataSource;
    details.Catalogue = info.Catalogue;
    details.SSPI = info.SSPI;
    details.UserName = info.UserName;
    details.Password = info.Password;
    details.Provider = ProviderText(info.ProviderDescription);
    return details;
}

// The queries run in order and fill stats as they go. If one throws, the figures read before it
// remain, later ones keep their former values, and Version becomes "ERROR".
void TSetup::RefreshStats(Tdm &dm, TDatabaseStatistics &stats)
{
    try {
        stats.Version = firstField(dm, QStringLiteral("SELECT MAX(VersionID) as VersionID from Version")).toString();
        stats.RecordCount =
            QString::number(firstField(dm, QStringLiteral("SELECT COUNT(*) as RecCount from ProgStatus")).toLongLong());
        // An empty table has no highest id and so no last update.
        const QVariant maxId = firstField(dm, QStringLiteral("SELECT MAX(ID) as MaxID from ProgStatus"));
        if (maxId.isNull()) {
            stats.MaxID.clear();
            stats.LastUpdateDate.clear();
            return;
        }
        stats.MaxID = QString::number(maxId.toLongLong());
        const QVariant updated =
            firstField(dm, QStringLiteral("SELECT Update_Date from ProgStatus WHERE ID=?"), {maxId.toLongLong()});
        stats.LastUpdateDate = platform::FormatDateTime(QStringLiteral("c"), updated.toDateTime());
    } catch (const std::exception &) {
        stats.Version = QStringLiteral("ERROR");
    }
}

void TSetup::StoreConnection(TVextron &state, Tdm &dm)
{
    state.Settings->WriteString(QStringLiteral("DB"), QStringLiteral("Connection"), ConnectionString);
    dm.ado.SetConnectionString(ConnectionString);
}

TSetup::TConnectionTest TSetup::TestConnection(Tdm &dm, const TDatabaseDetails &details, TDatabaseStatistics &stats,
                                              QString &report)
{
    try {
        // Closing first makes the Open below a real attempt and not a reuse of an open connection.
        // A failed close is ignored because the Open decides the result.
        dm.ado.Close();
    } catch (const std::exception &) {
    }
    try {
        dm.ado.Open();
    } catch (const std::exception &e) {
        report = failureText(e);
        return TConnectionTest::NotOpened;
    }
    try {
        // A database the programs cannot write their records to is no connection for them.
        dm.ado.CheckReadWrite();
        // Both checks report trouble by throwing, which separates a database that opens but cannot
        // take cycle records from one that does not open.
        CheckCycleWork(dm.ado, QStringLiteral("ProgStatus"));
    } catch (const std::exception &e) {
        report = QStringLiteral("Operation: Test connection to database\nResult:\t\tFAIL\n\n"
                                "The connection to the specified database has been opened, but a programming "
                                "cycle cannot write its records:\n\n")
                 + failureText(e);
        return TConnectionTest::CannotServeCycle;
    }
    report = QStringLiteral("Operation: Test connection to database\nResult:\t\tPASS\n\n"
                            "The connection to the specified database has been opened successfully.\n");
    // Used to split the path: "C:/Data/a.mdb" gives the name "a.mdb" and the folder "C:/Data".
    const QFileInfo source(details.DataSource);
    // An Access name stands for the SQLite file beside it.
    if (details.Provider.contains(QLatin1String("Jet")) && QFileInfo::exists(SQLiteDatabaseFile(details.DataSource)))
        report += QStringLiteral("\nDatabase Type:\tMicrosoft Access");
    report += QStringLiteral("\nFile Name:\t") + source.fileName();
    // Without the test for an empty data source, a separator would still be printed as the path.
    report += QStringLiteral("\nFile Path:\t")
              + (details.DataSource.isEmpty() ? QString() : QDir::toNativeSeparators(source.path()) + QDir::separator());
    RefreshStats(dm, stats);
    // A failed statistics query sets Version to "ERROR", which is not empty, so it appears in the
    // report while the result stays Passed.
    if (!stats.Version.isEmpty())
        report += QStringLiteral("\n\nDatabase Statistics") + QStringLiteral("\nVersion:\t\t") + stats.Version
                  + QStringLiteral("\nRecord Count:\t") + stats.RecordCount + QStringLiteral("\nMax ID:\t\t")
                  + stats.MaxID + QStringLiteral("\nLast Updated:\t") + stats.LastUpdateDate;
    return TConnectionTest::Passed;
}

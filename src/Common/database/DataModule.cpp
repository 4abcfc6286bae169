/*
 * Opens the shared connection on request and supplies the schema version for messages. Both jobs
 * catch TDatabaseError, so callers get false or -1 instead of an exception.
 */
#include "Common/database/DataModule.h"

#include "platform/Notifier.h"

bool Tdm::CheckDBConnection(const QString &connectionString, bool noDialogs)
{
    ado.SetConnectionString(connectionString);
    try {
        ado.Open();
        return true;
    } catch (const TDatabaseError &error) {
        if (!noDialogs)
            platform::currentNotifier().showMessage(
                QStringLiteral("Unable to open database connection.\n\n") + error.message(), mtError, {mbOK});
        return false;
    }
}

int Tdm::GetDatabaseVersion()
{
    if (m_databaseVersion != -1)
        return m_databaseVersion;
    try {
        QSqlQuery query = ado.Execute(QStringLiteral("SELECT MAX(VERSIONID) as VersionId from Version"));
        // MAX over an empty table still returns one row, holding null; without the null test that
        // would be taken for version 0.
        if (query.next() && !query.value(0).isNull())
            m_databaseVersion = query.value(0).toInt();
    } catch (const TDatabaseError &) {
        m_databaseVersion = -1;
    }
    return m_databaseVersion;
}

QString Tdm::GetDatabaseVersonString()
{
    const int version = GetDatabaseVersion();
    return version < 0 ? QString() : QStringLiteral("\nDatabase Version ") + QString::number(version);
}

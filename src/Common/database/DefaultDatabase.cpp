#include "Common/database/DefaultDatabase.h"

#include "Common/database/AdoConEd.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kDatabaseFileName = QStringLiteral("ac_vexdesk.mdb");

bool databaseFileExists(const QString &file)
{
    return !file.isEmpty() && QFileInfo::exists(SQLiteDatabaseFile(file));
}

} // namespace

QString DefaultDatabaseFile(const QString &programFolder, const QString &installDir)
{
    if (!installDir.isEmpty()) {
        QString folder = installDir;
        if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
            folder += u'/';
        if (databaseFileExists(folder + kDatabaseFileName))
            return folder + kDatabaseFileName;
    }
    const QString folder = QFileInfo(programFolder).absoluteFilePath();
    const QString beside = QDir::cleanPath(folder + QStringLiteral("/../DB/") + kDatabaseFileName);
    if (databaseFileExists(beside))
        return beside;
    return QDir::cleanPath(folder + QStringLiteral("/DB/") + kDatabaseFileName);
}

QString JetConnectionString(const QString &file)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(file);
}

TDatabaseChoice ChooseDatabaseConnection(const QString &storedConnection, const QString &programFolder,
                                         const QString &installDir)
{
    TDatabaseChoice choice;
    choice.defaultFile = DefaultDatabaseFile(programFolder, installDir);
    choice.connection = storedConnection;
    if (storedConnection.isEmpty()) {
        choice.connection = JetConnectionString(choice.defaultFile);
        return choice;
    }
    TDBInfo info;
    GetDatabaseInfo(storedConnection, info);
    if (info.ProviderName.contains(QLatin1String("Jet"), Qt::CaseInsensitive) && !databaseFileExists(info.DataSource)) {
        choice.missingFile = info.DataSource;
        choice.connection = JetConnectionString(choice.defaultFile);
    }
    return choice;
}

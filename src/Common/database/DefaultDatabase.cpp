/*
 * Decides which database the program connects to and, where needed, puts a copy of the shipped one
 * in the user's data folder. ChooseDatabaseConnection keeps a usable stored connection; otherwise
 * it takes the file from DefaultDatabaseFile, which prefers the installation folder to the user's.
 * File checks and the copy go through SQLiteDatabaseFile, while the connection string carries the
 * .mdb name.
 */
#include "Common/database/DefaultDatabase.h"

#include "Common/database/AdoConEd.h"
#include "platform/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

const QString kDatabaseFileName = QStringLiteral("ac_vexdesk.mdb");

bool databaseFileExists(const QString &file)
{
    return !file.isEmpty() && QFileInfo::exists(SQLiteDatabaseFile(file));
}

// Copies the shipped database to the user's file: whole or not at all, so a
// program starting beside another never opens half a copy; writable whatever
// rights the shipped file has.
void makeUserCopy(const QString &shipped, const QString &user)
{
    const QString target = SQLiteDatabaseFile(user);
    if (QFileInfo::exists(target))
        return;
    QFile source(SQLiteDatabaseFile(shipped));
    if (!source.open(QIODevice::ReadOnly))
        return;
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Made beside the target so that the rename stays within one file system. Until auto-removal
    // is switched off after the rename, each return deletes the partial copy.
    QTemporaryFile copy(target + QStringLiteral(".XXXXXX"));
    if (!copy.open() || copy.write(source.readAll()) != source.size() || !copy.flush())
        return;
    copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A copy another program made meanwhile stays.
    if (!QFileInfo::exists(target) && copy.rename(target))
        copy.setAutoRemove(false);
}

} // namespace

// For a program in /opt/app/bin, /opt/app/DB is tried first; /opt/app/bin/DB is the fallback and
// is returned without a check that the file exists.
QString ShippedDatabaseFile(const QString &programFolder)
{
    const QString folder = QFileInfo(programFolder).absoluteFilePath();
    const QString beside = QDir::cleanPath(folder + QStringLiteral("/../DB/") + kDatabaseFileName);
    if (databaseFileExists(beside))
        return beside;
    return QDir::cleanPath(folder + QStringLiteral("/DB/") + kDatabaseFileName);
}

QString UserDatabaseFile()
{
    return platform::userDataFolder() + QStringLiteral("/DB/") + kDatabaseFileName;
}

QString DefaultDatabaseFile(const QString &installDir)
{
    if (!installDir.isEmpty()) {
        QString folder = installDir;
        if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
            folder += u'/';
        if (databaseFileExists(folder + kDatabaseFileName))
            return folder + kDatabaseFileName;
    }
    return UserDatabaseFile();
}

QString JetConnectionString(const QString &file)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(file);
}

TDatabaseChoice ChooseDatabaseConnection(const QString &storedConnection, const QString &programFolder,
                                         const QString &installDir)
{
    TDatabaseChoice choice;
    choice.defaultFile = DefaultDatabaseFile(installDir);
    choice.connection = storedConnection;
    bool useDefault = storedConnection.isEmpty();
    if (!useDefault) {
        TDBInfo info;
        GetDatabaseInfo(storedConnection, info);
        // Only Jet connections name a file that can be checked here; other providers are kept as
        // stored. The missing file is recorded so that the caller can tell this case from an empty
        // setting.
        if (info.ProviderName.contains(QLatin1String("Jet"), Qt::CaseInsensitive)
            && !databaseFileExists(info.DataSource)) {
            choice.missingFile = info.DataSource;
            useDefault = true;
        }
    }
    if (!useDefault)
        return choice;
    choice.connection = JetConnectionString(choice.defaultFile);
    // A database found in the installation folder is used in place, so only the user's file is
    // ever filled from the shipped one.
    if (choice.defaultFile == UserDatabaseFile())
        makeUserCopy(ShippedDatabaseFile(programFolder), choice.defaultFile);
    return choice;
}

#pragma once
// Which production database a program opens. The settings' connection
// string (Software\Vextron\Tools, DB/Connection) wins, unless it is empty or
// names a Jet file that is not there; then the default database is used:
// "ac_vexdesk.mdb" in the database folder recorded at installation, else the
// user's own copy in the per-user data folder. That copy is made from the
// shipped database (the folder DB beside the program folder, else the DB
// folder that the build lays beside the programs) the first time it is
// used, since the program folder is no place to write records. An Access
// file counts as present when the SQLite file it stands for is.

#include <QString>

// The database the suite ships, the template of each user's copy.
QString ShippedDatabaseFile(const QString &programFolder);
// The user's own copy of the shipped database, whether or not made yet.
QString UserDatabaseFile();
// The default database file; installDir is the database folder recorded at
// installation (GetDatabaseInstallDir), if any.
QString DefaultDatabaseFile(const QString &installDir = {});
// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";".
QString JetConnectionString(const QString &file);

struct TDatabaseChoice {
    QString connection;
    // The stored connection's data source when it was missing and the
    // default took its place; empty otherwise.
    QString missingFile;
    QString defaultFile;
};

// Makes the user's copy when the default is chosen and the copy is not there.
TDatabaseChoice ChooseDatabaseConnection(const QString &storedConnection, const QString &programFolder,
                                         const QString &installDir = {});

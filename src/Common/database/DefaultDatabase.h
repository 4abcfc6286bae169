#pragma once
// Which production database a program opens. The settings' connection
// string (Software\Vextron\Tools, DB/Connection) wins, unless it is empty or
// names a Jet file that is not there; then the default database is used:
// "ac_vexdesk.mdb" in the database folder recorded at installation, else in
// the folder DB beside the program folder, else in the DB folder that the
// build lays beside the programs. An Access file counts as present when the
// SQLite file it stands for is.

#include <QString>

// The default database file for a program in programFolder; installDir is
// the database folder recorded at installation (GetDatabaseInstallDir), if any.
QString DefaultDatabaseFile(const QString &programFolder, const QString &installDir = {});
// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";".
QString JetConnectionString(const QString &file);

struct TDatabaseChoice {
    QString connection;
    // The stored connection's data source when it was missing and the
    // default took its place; empty otherwise.
    QString missingFile;
    QString defaultFile;
};

TDatabaseChoice ChooseDatabaseConnection(const QString &storedConnection, const QString &programFolder,
                                         const QString &installDir = {});

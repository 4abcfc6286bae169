#pragma once
// A new, empty SQLite database file for a benchmark: the programs open only
// files that already hold a database, never making one of an empty file.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

inline void makeSQLiteFile(const QString &file)
{
    const QString name = QStringLiteral("bench-new-sqlite-file");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(file);
        // The first write lays down the file's header.
        if (database.open())
            QSqlQuery(database).exec(QStringLiteral("PRAGMA user_version = 1"));
    }
    QSqlDatabase::removeDatabase(name);
}

#pragma once
// Parts of an ADO connection string ("Provider=...;Data Source=...;...") as
// the settings dialog, the database set-up, the about box and the cycle
// report show them, and the providers this build can open. A provider name
// chooses the Qt SQL driver: the Jet and ACE providers and "SQLite" open a
// SQLite file, "PostgreSQL" and MSDASQL with a PostgreSQL ODBC data source
// open a PostgreSQL server.

#include <QString>
#include <QStringList>

struct TDBInfo {
    QString ProviderName;
    QString ProviderDescription;
    QString DataSource;
    QString Catalogue;
    QString UserName;
    QString Password;
    bool SSPI = false;
};

// A provider this build knows, and the Qt driver that serves it.
struct TDBProvider {
    QString name;
    QString description;
    QString driver; // "QSQLITE" or "QPSQL"
};

// Splits text into its parts; a text that begins with "FILE NAME=" names a
// data-link file whose stored string is split instead.
void GetDatabaseInfo(const QString &text, TDBInfo &info);

// One line per provider whose driver is installed: name, "=", description.
void GetCustomProviderNames(QStringList &list);

// The value after key (upper case, with its "=") in S: the first occurrence,
// case ignored, up to the next ";" within 255 characters, else to the end.
// A raw search that also finds a key inside another item's value: the
// programs read a string's values with ReadProperty.
QString ExtractProperty(const QString &S, const QString &key);

// The value of key (its name with or without the "=") as the connection
// string's items give it (ConnectionItems): the first item of that name, a
// quoted value read whole; text inside a value never reads as an item. Every
// reader of the string's values takes them from here.
QString ReadProperty(const QString &S, const QString &key);

// name without a trailing version part of a point and one character.
QString IgnoreVersion(const QString &name);

// The provider known under name (case ignored), whatever version number the
// name carries ("Microsoft.Jet.OLEDB.3.51", "MSDASQL.1"); null when unknown.
const TDBProvider *FindProvider(const QString &name);

// The connection string text stands for: the string stored in the data-link
// file it names, or text itself. False with the reason in error when the
// data-link file cannot be read.
bool ExpandDataLink(const QString &text, QString &connectionString, QString &error);

// The SQLite file a file data source means: an Access name (.mdb, .accdb)
// stands for the SQLite file beside it with the same stem and the extension
// ".db"; names are matched without regard to case.
QString SQLiteDatabaseFile(const QString &dataSource);

// The SQLite file that a connection's Access provider stands for; empty when
// the connection is another provider's or names no such file.
QString EmbeddedDatabaseFile(const TDBInfo &info);

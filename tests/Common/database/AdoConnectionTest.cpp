/*
 * Runs TADOConnection and TDBTransaction against real SQLite and PostgreSQL databases and checks
 * what a caller sees: when a connection opens, which errors it raises, what is left in the file
 * and which rows survive. Most tests take their connection string from a ProductionTestDatabase
 * and are skipped when that database is not available. Setting a string does not connect; the
 * first statement or an explicit Open does, so SetProductionStore is called before either. Results
 * are often read back through a second connection, which sees committed work alone. Tests that
 * change environment variables, roles or databases put them back at their end.
 */
#include "Common/database/AdoConnection.h"

#include "Common/database/AdoConEd.h"
#include "Common/database/ConnectionItems.h"
#include "support/ProductionTestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using vextest::DatabaseEngine;
using vextest::ProductionTestDatabase;

namespace {

// The message that opening connectionString fails with; empty when it opens.
std::string openFailure(const QString &connectionString)
{
    // The connection is local, so it is gone again when the function returns and one attempt
    // leaves nothing open for the next.
    TADOConnection connection;
    connection.SetConnectionString(connectionString);
    try {
        connection.Open();
        return {};
    } catch (const TDatabaseError &error) {
        return error.message().toStdString();
    }
}

// Reads the highest version over a connection of its own, so uncommitted rows of other connections
// do not count. MAX over an empty table still returns one row holding NULL, which toInt() turns
// into 0; -1 means that no row came back at all.
int versionThrough(const QString &connectionString)
{
    TADOConnection connection;
    connection.SetConnectionString(connectionString);
    // Execute opens the connection by itself. The query is declared after the connection and so is
    // destroyed before it.
    QSqlQuery query = connection.Execute("SELECT MAX(VersionID) FROM Version");
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

QString journalMode(TADOConnection &connection)
{
    QSqlQuery query = connection.Execute("PRAGMA journal_mode");
    return query.next() ? query.value(0).toString() : QString();
}

TEST(AdoConnectionSQLite, OnlyTheProductionStoreSwitchesItsFileToWal)
{
    ProductionTestDatabase database(DatabaseEngine::SQLite);
    SKIP_WITHOUT_DATABASE(database);
    // The tests compare the bytes of the file on disk, so the name in the string is first resolved
    // to the SQLite file that stands for it.
    const QString file = SQLiteDatabaseFile(ExtractProperty(database.connectionString(), "DATA SOURCE="));
    const QByteArray before = vextest::readAll(file);
    {
        TADOConnection reader;
        reader.SetConnectionString(database.connectionString());
        // Setting the string has not opened anything yet; the statement inside journalMode does.
        EXPECT_FALSE(reader.Connected());
        EXPECT_EQ(versionThrough(database.connectionString()), 14);
        EXPECT_EQ(journalMode(reader), "delete");
        EXPECT_TRUE(reader.Connected());
        EXPECT_EQ(reader.Engine(), TDatabaseEngine::SQLite);
    }
    // The reader is already destroyed here, so a write made while closing would show up too.
    EXPECT_EQ(vextest::readAll(file), before) << "a file only read is left as it was";

    TADOConnection store;
    // The role has to be set before the first statement, because the mode is switched when the
    // connection opens.
    store.SetProductionStore();
    store.SetConnectionString(database.connectionString());
    EXPECT_EQ(journalMode(store), "wal");
    store.Close();
    TADOConnection reader;
    reader.SetConnectionString(database.connectionString());
    // SQLite records WAL mode in the database file itself, so an ordinary connection finds it
    // there although it would not have set it.
    EXPECT_EQ(journalMode(reader), "wal") << "the file keeps the mode the store gave it";
}

TEST(AdoConnectionSQLite, ReadAndWriteCheckNamesAFileThatCannotBeUsed)
{
    ProductionTestDatabase database(DatabaseEngine::SQLite);
    SKIP_WITHOUT_DATABASE(database);
    const QString file = SQLiteDatabaseFile(ExtractProperty(database.connectionString(), "DATA SOURCE="));
    {
        // A file in its own journal mode whose journal cannot be made: it reads, it does not write.
        TADOConnection reader;
        reader.SetConnectionString(database.connectionString());
        const QByteArray before = vextest::readAll(file);
        EXPECT_NO_THROW(reader.CheckReadWrite());
        EXPECT_EQ(vextest::readAll(file), before) << "the check writes nothing";
        // A directory with the journal's name stops SQLite from creating its file there. Unlike a
        // read-only permission, this also works for a user whom permissions do not hold back.
        ASSERT_TRUE(QDir().mkdir(file + "-journal"));
        EXPECT_THROW(reader.CheckReadWrite(), TDatabaseError);
        EXPECT_EQ(vextest::readAll(file), before);
        reader.Close();
        // The store below uses the same file and needs the journal's name free again.
        ASSERT_TRUE(QDir().rmdir(file + "-journal"));
    }
    TADOConnection store;
    store.SetProductionStore();
    store.SetConnectionString(database.connectionString());
    EXPECT_NO_THROW(store.CheckReadWrite());
    // When the last connection to a WAL database closes, SQLite removes the "-wal" file, which
    // frees the name for the directory made next. The check after that has to open the file anew.
    store.Close();
    // As in a read-only folder: the log beside the file cannot be made.
    ASSERT_TRUE(QDir().mkdir(file + "-wal"));
    try {
        store.CheckReadWrite();
        // Reached only if the check passes. The try block is used in place of EXPECT_THROW so that
        // the message can be looked at.
        ADD_FAILURE() << "no error";
    } catch (const TDatabaseError &error) {
        EXPECT_TRUE(error.message().contains("unable to open")) << error.message().toStdString();
    }
}

TEST(AdoConnectionSQLite, FaultsOfTheStringAreNamedAndCreateNothing)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath("nothing.mdb");
    // The string names an .mdb file, but the message names nothing.db, because the name is
    // resolved before the file is looked for.
    EXPECT_EQ(openFailure("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + missing),
              "Could not find file '" + folder.filePath("nothing.db").toStdString() + "'.");
    // SQLite's usual way of opening creates a missing file, so a mistyped path could otherwise
    // leave a new, empty database behind.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("nothing.db")));
    const QString empty = folder.filePath("empty.db");
    vextest::writeFile(empty, "");
    // SQLite itself accepts a file of zero bytes as a new database, so this refusal has to come
    // from the connection. The size check after it shows that nothing was written.
    EXPECT_EQ(openFailure("Provider=SQLite;Data Source=" + empty),
              "The file '" + empty.toStdString() + "' is empty: it holds no database.");
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    EXPECT_EQ(openFailure("Provider=SQLite;Data Source="), "Could not find file ''.");
    EXPECT_EQ(openFailure("Data Source=x.db"), "The connection string names no provider.");
    EXPECT_EQ(openFailure("Provider=SQLOLEDB.1;Data Source=server"),
              "Provider 'SQLOLEDB.1' is not supported on this platform.");
    // The driver's name in ODBC braces is read without them.
    EXPECT_EQ(openFailure("Provider=MSDASQL;DRIVER={SQL Server};SERVER=x"),
              "ODBC driver 'SQL Server' is not supported here; only PostgreSQL drivers are.");
    // The highest TCP port is 65535, so 99999 is refused as a fault of the string.
    EXPECT_EQ(openFailure("Provider=PostgreSQL;Data Source=127.0.0.1;Port=99999"),
              "Port '99999' of the connection string is not a port number.");
}

TEST(AdoConnectionSQLite, StatementFailuresCarryTheDatabaseMessage)
{
    ProductionTestDatabase database(DatabaseEngine::SQLite);
    SKIP_WITHOUT_DATABASE(database);
    TADOConnection connection;
    connection.SetConnectionString(database.connectionString());
    try {
        // The table exists but the column does not; the error must carry SQLite's own text, which
        // names the column.
        connection.Execute("SELECT Nothing FROM ProgStatus WHERE Id = ?", {1});
        FAIL() << "no error";
    } catch (const TDatabaseError &error) {
        EXPECT_TRUE(error.message().contains("Nothing")) << error.message().toStdString();
    }
}

TEST(AdoConnectionSQLite, TransactionIsRolledBackUnlessCommitted)
{
    ProductionTestDatabase database(DatabaseEngine::SQLite);
    SKIP_WITHOUT_DATABASE(database);
    TADOConnection connection;
    connection.SetConnectionString(database.connectionString());
    {
        // Leaving the block without Commit rolls the insert back in the destructor.
        TDBTransaction transaction(connection);
        connection.Execute("INSERT INTO Version (VersionID) VALUES (?)", {50});
    }
    {
        TDBTransaction transaction(connection);
        connection.Execute("INSERT INTO Version (VersionID) VALUES (?)", {40});
        transaction.Commit();
    }
    // 50 is larger than 40, so a row left over from the first block would win the MAX and fail the
    // check.
    EXPECT_EQ(versionThrough(database.connectionString()), 40);
}

// A writer's own transaction inside a larger one is a savepoint of it: a
// statement that fails there undoes that level alone, which then refuses
// to commit, and the outer work goes on and commits. The driver is never
// left to free a statement in an aborted transaction, which it warns of.
class NestedTransaction : public ::testing::TestWithParam<DatabaseEngine> {};

// A Qt message handler is a plain function pointer and its lambda can capture nothing, so the
// warnings are collected in a global. Both engines' runs share it, hence the clear() at the start
// of the test.
static QStringList gWarnings;

TEST_P(NestedTransaction, AFailedStatementUndoesOnlyItsOwnLevel)
{
    ProductionTestDatabase database(GetParam());
    SKIP_WITHOUT_DATABASE(database);
    TADOConnection connection;
    connection.SetConnectionString(database.connectionString());
    gWarnings.clear();
    // While this handler is installed Qt's messages go into the list and are not printed. The
    // previous one is kept so that it can be put back.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        gWarnings.append(text);
    });
    {
        TDBTransaction outer(connection);
        connection.Execute("INSERT INTO Version (VersionID) VALUES (?)", {60});
        {
            TDBTransaction inner(connection);
            connection.Execute("INSERT INTO Version (VersionID) VALUES (?)", {70});
            // The failure undoes the inner level at once, and 70 with it. From here to the end of
            // the block the level is dead: even a harmless SELECT is refused, and so is Commit.
            EXPECT_THROW(connection.Execute("INSERT INTO Nowhere (x) VALUES (?)", {1}), TDatabaseError);
            EXPECT_THROW(connection.Execute("SELECT 1"), TDatabaseError);
            EXPECT_THROW(inner.Commit(), TDatabaseError);
        }
        {
            // The outer level is still usable after the failure: a new savepoint opens, and 65
            // joins the outer work when it is committed.
            TDBTransaction committed(connection);
            connection.Execute("INSERT INTO Version (VersionID) VALUES (?)", {65});
            committed.Commit();
        }
        {
            // Never committed, so 80 is undone at the end of the block although the outer
            // transaction commits afterwards.
            TDBTransaction dropped(connection);
            connection.Execute("INSERT INTO Version (VersionID) VALUES (?)", {80});
        }
        outer.Commit();
    }
    // Put back before the checks, so that messages of later tests do not end up in the list.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(gWarnings.isEmpty()) << gWarnings.join(u'\n').toStdString();
    QSqlQuery rows = connection.Execute("SELECT VersionID FROM Version WHERE VersionID >= 60 ORDER BY VersionID");
    QStringList kept;
    while (rows.next())
        kept.append(rows.value(0).toString());
    // 60 comes from the outer level and 65 from the committed inner one; 70 and 80 are gone. The
    // limit in the query leaves out the version 14 that the database starts with.
    EXPECT_EQ(kept, (QStringList{"60", "65"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, NestedTransaction,
                         ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL), vextest::engineName);

TEST(AdoConnectionPostgreSQL, SuiteStringAndOdbcFormsReachTheServer)
{
    ProductionTestDatabase database(DatabaseEngine::PostgreSQL);
    SKIP_WITHOUT_DATABASE(database);
    const QString s = database.connectionString();
    // Takes the suite's string apart, so that the same server and user can be written in other
    // spellings below.
    const auto part = [&s](const char *key) { return ExtractProperty(s, QLatin1String(key)); };
    EXPECT_EQ(versionThrough(s), 14);

    // The values go in through a single arg() call, which replaces the markers in one pass; a "%1"
    // inside a password would stay as it is.
    const QString odbc = QStringLiteral("Provider=MSDASQL.1;DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=%3;"
                                        "UID=%4;PWD=%5")
                             .arg(part("DATA SOURCE="), part("PORT="), part("INITIAL CATALOG="), part("USER ID="),
                                  part("PASSWORD="));
    EXPECT_EQ(versionThrough(odbc), 14);

    // A named data source of the user's ODBC file; the string's password wins.
    QTemporaryDir folder;
    // The file holds a wrong password, so the connection can succeed only if the PWD of the string
    // takes precedence.
    const QString odbcIni = folder.filePath("odbc.ini");
    vextest::writeFile(odbcIni, QStringLiteral("[Production]\nDriver=PostgreSQL Unicode\nServername=%1\nPort=%2\n"
                                               "Database=%3\nUsername=%4\nPassword=wrong\n")
                                    .arg(part("DATA SOURCE="), part("PORT="), part("INITIAL CATALOG="), part("USER ID="))
                                    .toUtf8());
    qputenv("ODBCINI", odbcIni.toLocal8Bit());
    EXPECT_EQ(versionThrough("Provider=MSDASQL;Data Source=Production;PWD=" + part("PASSWORD=")), 14);
    // ODBCINI must still be set here: the file is found, but it has no section of that name.
    EXPECT_EQ(openFailure("Provider=MSDASQL;DSN=Elsewhere"), "ODBC data source 'Elsewhere' not found.");
    qunsetenv("ODBCINI");

    // The added x makes the password wrong. This counts on a server that asks the user for one.
    EXPECT_NE(openFailure(QString(s).replace("Password=", "Password=x")), "");

    // A quoted password is read whole, whatever it holds.
    const QString user = QStringLiteral("quoted_%1").arg(QCoreApplication::applicationPid());
    // Roles belong to the whole server, not to one database, so the process number in the name
    // keeps runs at the same time apart.
    TADOConnection admin;
    admin.SetConnectionString(s);
    // In SQL the doubled quote stands for one, so the password is p;w"x'y. The three strings below
    // spell that same password: in double quotes the " is doubled, in single quotes the '.
    admin.Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'p;w\"x''y'").arg(user));
    const QString asUser = QStringLiteral("Provider=PostgreSQL;Data Source=%1;Port=%2;Initial Catalog=%3;User ID=%4;")
                               .arg(part("DATA SOURCE="), part("PORT="), part("INITIAL CATALOG="), user);
    EXPECT_EQ(openFailure(asUser + "Password=\"p;w\"\"x'y\";"), "");
    EXPECT_EQ(openFailure(asUser + "Password='p;w\"x''y'"), "");
    EXPECT_EQ(openFailure(QStringLiteral("Provider=MSDASQL;DRIVER={PostgreSQL};SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;"
                                            "PWD='p;w\"x''y';")
                                 .arg(part("DATA SOURCE="), part("PORT="), part("INITIAL CATALOG="), user)),
              "");
    admin.Execute(QStringLiteral("DROP ROLE %1").arg(user));

    // Without a password in the string the client library's password file serves.
    const QString passFile = folder.filePath("pgpass");
    vextest::writeFile(passFile, QStringLiteral("%1:%2:*:%3:%4\n")
                                     .arg(part("DATA SOURCE="), part("PORT="), part("USER ID="), part("PASSWORD="))
                                     .toUtf8());
    // On Unix the client library ignores a password file that its group or others can read, so the
    // permissions must be narrowed before connecting.
    QFile::setPermissions(passFile, QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PGPASSFILE", passFile.toLocal8Bit());
    EXPECT_EQ(versionThrough(QString(s).remove("Password=" + part("PASSWORD="))), 14);
    qunsetenv("PGPASSFILE");
}

TEST(AdoConnectionPostgreSQL, EachValueReachesTheClientLibraryAsOneValue)
{
    ProductionTestDatabase database(DatabaseEngine::PostgreSQL);
    SKIP_WITHOUT_DATABASE(database);
    const QString s = database.connectionString();
    const auto part = [&s](const char *key) { return ExtractProperty(s, QLatin1String(key)); };
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // Each holds what the client library's own syntax reads as a separator,
    // a quote, an escape or another keyword.
    const QString user = "vx u'" + pid + "\" port=1 dbname=postgres \\";
    const QString password = "p w='x' \\' port=1 host=nowhere";
    const QString catalog = "vx d=" + pid + " 'port=1' \\x";
    TADOConnection admin;
    admin.SetConnectionString(s);
    // The role name is an identifier and goes through Quoted; the password is a string literal,
    // where a quote is doubled instead.
    admin.Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2")
                      .arg(admin.Quoted(user), "'" + QString(password).replace("'", "''") + "'"));
    // PostgreSQL refuses CREATE DATABASE inside a transaction, so admin must have none open here.
    admin.Execute(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(admin.Quoted(catalog), admin.Quoted(user)));
    // Asks the server whom and what it was reached as, which shows how the values arrived and not
    // just that a connection was made. inet_server_port() is NULL over a Unix socket, so the
    // comparison needs a TCP connection.
    const auto who = [](const QString &connectionString) {
        TADOConnection connection;
        connection.SetConnectionString(connectionString);
        QSqlQuery query = connection.Execute("SELECT current_user, current_database(), inet_server_port()");
        return query.next() ? QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()}
                            : QStringList();
    };
    const QStringList expected{user, catalog, part("PORT=")};
    // User, catalogue and password pass through QuotedValue, the counterpart of reading quoted
    // values; without it their quotes and "=" signs would stand bare in the string.
    const QString suite = QStringLiteral("Provider=PostgreSQL;Data Source=%1;Port=%2;Initial Catalog=%3;User ID=%4;Password=%5;")
                              .arg(part("DATA SOURCE="), part("PORT="), QuotedValue(catalog), QuotedValue(user),
                                   QuotedValue(password));
    EXPECT_EQ(who(suite), expected);
    const QString odbc = QStringLiteral("Provider=MSDASQL;DRIVER={PostgreSQL};SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%5;")
                             .arg(part("DATA SOURCE="), part("PORT="), QuotedValue(catalog), QuotedValue(user),
                                  QuotedValue(password));
    EXPECT_EQ(who(odbc), expected);

    // A value that names another keyword is a name of its own, found nowhere.
    const struct {
        const char *key, *value, *message;
    } cases[] = {
        {"DATA SOURCE=", "127.0.0.1 port=1", "127.0.0.1 port=1"},
        {"INITIAL CATALOG=", "postgres port=1", "\"postgres port=1\" does not exist"},
        {"USER ID=", "vextron dbname=postgres", "vextron dbname=postgres"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        QString changed = s;
        const QString old = QLatin1String(c.key).chopped(1) + "=" + part(c.key);
        // The keys are in upper case and the string is not, so case is ignored. Without this check
        // a missed replacement would go on to test the unchanged string.
        ASSERT_TRUE(changed.contains(old, Qt::CaseInsensitive));
        changed.replace(old, QLatin1String(c.key) + QuotedValue(QLatin1String(c.value)), Qt::CaseInsensitive);
        const std::string failure = openFailure(changed);
        EXPECT_NE(failure.find(c.message), std::string::npos) << failure;
    }
    // The database goes first, because a role that still owns one cannot be dropped. FORCE ends
    // sessions still connected to it; admin itself is connected to the suite's database, not to
    // this one.
    admin.Execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(admin.Quoted(catalog)));
    admin.Execute(QStringLiteral("DROP ROLE %1").arg(admin.Quoted(user)));
}

/*
 * Checks that column declarations, script texts and whole schemas are understood alike on SQLite
 * and PostgreSQL. The DBTableKinds tests need no database and run lists of cases through
 * ColumnKindOf and TDBColumn::FromText. The DBTableShipped tests work on real databases: one asks
 * the sqlite3 tool about the ready file, the others read tables through TDBTable::Read. For the
 * schema comparison, describe() turns each database into a map of plain text, so that two engines
 * can be compared with a single equality.
 */
#include "Common/database/DBTable.h"

#include "support/ProductionTestDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QProcess>

#include <map>

using vextest::DatabaseEngine;
using vextest::ProductionTestDatabase;

namespace {

// The enum value is used directly as an index, without a range check, so the names must stand in
// the order of TColumnKind, and a new kind needs its name at the same place.
const char *kindName(TColumnKind kind)
{
    static const char *names[] = {"Integer", "Float", "Text", "Memo", "DateTime", "Boolean", "Binary", "Other"};
    return names[int(kind)];
}

// Every table of the database with its columns as "name kind size", in order;
// names in lower case, since the server keeps them so.
std::map<std::string, std::string> describe(TADOConnection &connection, const QString &listStatement)
{
    std::map<std::string, std::string> tables;
    QStringList names;
    {
        // The block ends the listing query before TDBTable::Read runs its own statements on the
        // same connection.
        QSqlQuery query = connection.Execute(listStatement);
        while (query.next())
            names.append(query.value(0).toString());
    }
    for (const QString &name : std::as_const(names)) {
        const TDBTable table = TDBTable::Read(connection, name);
        QStringList columns;
        for (const TDBColumn &column : table.columns())
            columns.append(
                QStringLiteral("%1 %2 %3").arg(column.name.toLower(), kindName(column.kind)).arg(column.size));
        // Columns are joined in table order, so two tables with the same columns in a different
        // order do not compare equal. Script_Name, for example, becomes "script_name Text 50".
        tables[name.toLower().toStdString()] = columns.join(u'\n').toStdString();
    }
    return tables;
}

} // namespace

TEST(DBTableKinds, DeclaredTypesOfBothEnginesMapToKinds)
{
    struct Case {
        QString declared;
        TColumnKind kind;
        int size;
    };
    // A length decides between the two text kinds: "character varying(30)" is Text of size 30,
    // while "character varying" without one is Memo of size 0. Upper or lower case and blanks
    // around the length make no difference.
    const Case cases[] = {
        {"INTEGER", TColumnKind::Integer, 0},
        {"smallint", TColumnKind::Integer, 0},
        {"VARCHAR(50)", TColumnKind::Text, 50},
        {"character varying(30)", TColumnKind::Text, 30},
        {"NVARCHAR ( 12 )", TColumnKind::Text, 12},
        {"TEXT", TColumnKind::Memo, 0},
        {"character varying", TColumnKind::Memo, 0},
        {"DATETIME", TColumnKind::DateTime, 0},
        {"timestamp without time zone", TColumnKind::DateTime, 0},
        {"BOOLEAN", TColumnKind::Boolean, 0},
        {"double precision", TColumnKind::Float, 0},
        {"bytea", TColumnKind::Binary, 0},
        {"", TColumnKind::Other, 0},
    };
    for (const Case &c : cases) {
        // Starting at -1 shows up a call that leaves the size unset, since the cases expect 0 or
        // more.
        int size = -1;
        EXPECT_EQ(ColumnKindOf(c.declared, size), c.kind) << c.declared.toStdString();
        EXPECT_EQ(size, c.size) << c.declared.toStdString();
    }
}

TEST(DBTableKinds, ScriptTextsConvertToTheColumnKindOrNotAtAll)
{
    struct Case {
        TColumnKind kind;
        QString text;
        // std::nullopt stands for a text that cannot be converted; an invalid QVariant is a
        // successful conversion to no value.
        std::optional<QVariant> value;
    };
    // An empty text becomes no value for Integer but stays an empty string for Text. Numbers may
    // have blanks around them and a decimal comma, so "2,5" gives 2.5, but hexadecimal such as
    // "0x10" is refused.
    const Case cases[] = {
        {TColumnKind::Integer, " 42 ", QVariant(qlonglong(42))},
        {TColumnKind::Integer, "-7", QVariant(qlonglong(-7))},
        {TColumnKind::Integer, "abc", std::nullopt},
        {TColumnKind::Integer, "0x10", std::nullopt},
        {TColumnKind::Integer, "", QVariant()},
        {TColumnKind::Float, "2,5", QVariant(2.5)},
        {TColumnKind::Boolean, "Yes", QVariant(true)},
        {TColumnKind::Boolean, "0", QVariant(false)},
        {TColumnKind::Boolean, "maybe", std::nullopt},
        {TColumnKind::DateTime, "2024-03-05 10:20:30", QVariant(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)))},
        {TColumnKind::DateTime, "yesterday", std::nullopt},
        {TColumnKind::Text, " kept as written ", QVariant(" kept as written ")},
        {TColumnKind::Text, "", QVariant("")},
    };
    for (const Case &c : cases) {
        TDBColumn column;
        column.kind = c.kind;
        const std::optional<QVariant> value = column.FromText(c.text);
        // This has to be fatal: with only one side filled, the comparison below would read an
        // empty optional.
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.text.toStdString();
        if (value) {
            EXPECT_EQ(*value, *c.value) << c.text.toStdString();
        }
    }
}

TEST(DBTableShipped, ReadyFileOpensWithTheSqliteTool)
{
    QProcess sqlite;
    // Opened read-only, so the check cannot alter the file. An intact database prints "ok" and the
    // query prints the highest version, one per line.
    sqlite.start("sqlite3", {"-readonly", vextest::readyDatabaseFile(), "PRAGMA integrity_check; SELECT MAX(VersionID) FROM Version;"});
    // This also returns false when sqlite3 could not be started, so a machine without the tool
    // fails here and does not skip.
    ASSERT_TRUE(sqlite.waitForFinished(30000));
    EXPECT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    EXPECT_EQ(sqlite.readAllStandardOutput(), "ok\n14\n");
}

TEST(DBTableShipped, SQLiteAndPostgreSQLSchemasMatchColumnForColumn)
{
    ProductionTestDatabase sqlite(DatabaseEngine::SQLite);
    ProductionTestDatabase server(DatabaseEngine::PostgreSQL);
    SKIP_WITHOUT_DATABASE(sqlite);
    SKIP_WITHOUT_DATABASE(server);
    TADOConnection sqliteConnection;
    sqliteConnection.SetConnectionString(sqlite.connectionString());
    TADOConnection serverConnection;
    serverConnection.SetConnectionString(server.connectionString());

    // SQLite keeps tables of its own under names starting with sqlite_, which have no counterpart
    // on the server. The order of either listing does not affect the comparison, as the map sorts
    // by name.
    const auto fromFile = describe(sqliteConnection, "SELECT name FROM sqlite_master WHERE type = 'table' "
                                                     "AND name NOT LIKE 'sqlite_%' ORDER BY name");
    const auto fromServer = describe(serverConnection, "SELECT table_name FROM information_schema.tables "
                                                       "WHERE table_schema = current_schema() ORDER BY table_name");
    // Without a fixed count, two empty maps would pass as equal schemas.
    EXPECT_EQ(fromFile.size(), 8u);
    EXPECT_EQ(fromFile, fromServer);
}

TEST(DBTableShipped, NamesAreFoundWithoutRegardToCase)
{
    for (DatabaseEngine engine : {DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL}) {
        ProductionTestDatabase database(engine);
        // Goes on to the next engine instead of skipping, so that a missing server does not take
        // the SQLite half with it.
        if (!database.skipReason().isEmpty())
            continue;
        TADOConnection connection;
        connection.SetConnectionString(database.connectionString());
        const TDBTable table = TDBTable::Read(connection, "PROGSTATUS");
        ASSERT_NE(table.column("update_DATE"), nullptr) << engine;
        EXPECT_EQ(table.column("Script_Name")->size, 50) << engine;
        EXPECT_EQ(table.column("Nothing"), nullptr);
        // The two lookups differ for an unknown name: column() gives a null pointer,
        // requireColumn() throws.
        EXPECT_THROW(table.requireColumn("Nothing"), TDatabaseError);
        // A table name with a quote and further SQL in it must end in the same error type.
        EXPECT_THROW(TDBTable::Read(connection, "ProgStatus\"; DROP TABLE Version; --"), TDatabaseError);
    }
}

// What the table and field picker reads, on both databases: the user's
// tables in name order without the database's own, a table's fields, and
// names with "." and blanks handed back as they are.
#include "Common/database/DatabaseSelect.h"

#include "support/ProductionTestDatabase.h"

#include <gtest/gtest.h>

using vextest::DatabaseEngine;

namespace {

// Each test gets a database with two extra tables: one whose names need quoting and one that comes
// first in the alphabet.
class DatabaseSelectTest : public ::testing::TestWithParam<DatabaseEngine> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DATABASE(database);
        TADOConnection connection;
        connection.SetConnectionString(database.connectionString());
        // Without quoting, "line.A data" would be read as table A in a schema called line, and
        // PostgreSQL would fold the capitals to lower case.
        connection.Execute(QStringLiteral("CREATE TABLE %1 (%2 INTEGER, %3 TEXT)")
                               .arg(connection.Quoted(QStringLiteral("line.A data")),
                                    connection.Quoted(QStringLiteral("Serial No")), connection.Quoted(QStringLiteral("x.y"))));
        connection.Execute(QStringLiteral("CREATE TABLE aardvark (Id INTEGER)"));
    }

    vextest::ProductionTestDatabase database{GetParam()};
};

TEST_P(DatabaseSelectTest, ListsTheUserTablesInNameOrder)
{
    TDbSelect select(database.connectionString(), true);
    const QStringList tables = select.TableNames();
    for (const QString &table : tables) {
        EXPECT_FALSE(table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) << table.toStdString();
        EXPECT_FALSE(table.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive)) << table.toStdString();
    }
    // The expected order ignores case; a plain comparison would put every capital before
    // "aardvark".
    QStringList sorted = tables;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(tables, sorted);
    EXPECT_EQ(tables.first(), QStringLiteral("aardvark"));
    EXPECT_TRUE(tables.contains(QStringLiteral("line.A data")));
    // PostgreSQL stores unquoted names in lower case, so the same table may appear as
    // "progstatus".
    EXPECT_TRUE(tables.contains(QStringLiteral("ProgStatus"), Qt::CaseInsensitive));
}

TEST_P(DatabaseSelectTest, ListsATablesFieldsInTheirOrder)
{
    TDbSelect select(database.connectionString(), false);
    EXPECT_EQ(select.FieldNames(QStringLiteral("line.A data")), QStringList({"Serial No", "x.y"}));
    // An unknown table gives an empty list, not an exception.
    EXPECT_EQ(select.FieldNames(QStringLiteral("no such table")), QStringList());
    // With false as the second constructor argument the location is table and field joined by a
    // dot; with true, as below, it is the table alone. Dots inside the names are not escaped, so
    // "line.A data.x.y" cannot be split back at its dots.
    EXPECT_EQ(select.Location(QStringLiteral("line.A data"), QStringLiteral("x.y")), QStringLiteral("line.A data.x.y"));
    EXPECT_EQ(TDbSelect(database.connectionString(), true).Location(QStringLiteral("line.A data"), QString()),
              QStringLiteral("line.A data"));
}

TEST(DatabaseSelect, AFileThatCannotBeOpenedRaisesTheDatabaseError)
{
    // The constructor stands outside the expectation because it must not throw; the error is due
    // only when the tables are asked for.
    TDbSelect select(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nonexistent/none.mdb;"), true);
    EXPECT_THROW(select.TableNames(), TDatabaseError);
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseSelectTest,
                         ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL), vextest::engineName);

} // namespace

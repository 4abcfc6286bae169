// The tables that record what programmers hold and report (projects,
// ProgInfo) and the incremental-value repository, on both database engines.
#include "Common/database/ProgInfoTable.h"
#include "Common/database/ProjectsTable.h"
#include "Common/UtilsVCL.h"

#include "support/ProductionTestDatabase.h"
#include "platform/Notifier.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

using vextest::DatabaseEngine;
using vextest::ProductionTestDatabase;

namespace {

// These tests write through the table classes and the repository functions, then mostly read back
// with plain SQL over the same connection, so that an error in a class's own reading cannot hide
// one in its writing. The fixture opens the connection only when the engine is available, and each
// test must start with the skip check before it touches that connection. A test notifier stands in
// for the whole test, which lets the round trip prove that no message was raised.
class ProgrammerTablesTest : public ::testing::TestWithParam<DatabaseEngine> {
protected:
    void SetUp() override
    {
        if (database.skipReason().isEmpty())
            connection.SetConnectionString(database.connectionString());
    }

    // The column name is put into the statement text because SQL cannot bind identifiers; the id
    // is bound. The "<no row>" text tells a missing row from a row whose column is NULL.
    QVariant progInfo(int id, const QString &column)
    {
        // Unquoted names match in either engine.
        QSqlQuery query = connection.Execute(QStringLiteral("SELECT %1 FROM ProgInfo WHERE Id = ?").arg(column), {id});
        return query.next() ? query.value(0) : QVariant(QStringLiteral("<no row>"));
    }

    platform::TestNotifier notifier;
    // Declared after the notifier, so it is destroyed first and never outlives the object it
    // refers to.
    platform::ScopedNotifier notifierScope{notifier};
    ProductionTestDatabase database{GetParam()};
    TADOConnection connection;
};

INSTANTIATE_TEST_SUITE_P(Engines, ProgrammerTablesTest,
                         ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL), vextest::engineName);

TEST_P(ProgrammerTablesTest, ProjectRowsAreReplacedPerStation)
{
    SKIP_WITHOUT_DATABASE(database);
    TProjectsTable table(connection);
    const QDateTime built(QDate(2023, 5, 1), QTime(10, 30, 15));
    // This row must vanish when Station 1 is replaced again below, while the Station 2 row stays.
    table.Replace(QStringLiteral("Station 1"), {{QStringLiteral("OLD"), 1, {}}});
    table.Replace(QStringLiteral("Station 2"), {{QStringLiteral("OTHER"), 1, built}});
    table.Replace(QStringLiteral("Station 1"), {{QStringLiteral("A_1"), 1, built}, {QStringLiteral("B"), 20, {}}});

    EXPECT_EQ(table.Load(QStringLiteral("Station 1")), (QStringList{QStringLiteral("A_1=1"), QStringLiteral("B=20")}));
    QSqlQuery query = connection.Execute(QStringLiteral("SELECT Build_Date FROM projects WHERE Project_Name = ?"),
                                         {QStringLiteral("A_1")});
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toDateTime(), built);

    // A row that names no station. Clearing Station 1 is expected to take it along: of the four
    // rows then present, only OTHER of Station 2 is left, hence the count of 1.
    connection.Execute(QStringLiteral("INSERT INTO projects (Project_Name, Start_Address) VALUES ('NOBODY', 3)"));
    table.ClearStations({QStringLiteral("Station 1")});
    EXPECT_TRUE(table.Load(QStringLiteral("Station 1")).isEmpty());
    EXPECT_EQ(table.Load(QStringLiteral("Station 2")), QStringList{QStringLiteral("OTHER=1")});
    QSqlQuery count = connection.Execute(QStringLiteral("SELECT COUNT(*) FROM projects"));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 1);
}

// The first write for an id creates its row and the second changes only the columns it names, so
// Firmware survives a write that leaves it out.
TEST_P(ProgrammerTablesTest, ProgInfoRowIsAppendedThenUpdated)
{
    SKIP_WITHOUT_DATABASE(database);
    TProgInfoTable table(connection);
    using Need = TProgInfoValue::Need;
    EXPECT_FALSE(table.FirstSetTaken(12));

    table.Write(12, {{QStringLiteral("Firmware"), QStringLiteral("Version 5.16n")},
                     {QStringLiteral("Signature"), QString(30, u'S')},
                     {QStringLiteral("No_Such_Column"), 1, Need::Optional}});
    EXPECT_EQ(progInfo(12, QStringLiteral("Firmware")).toString(), QStringLiteral("Version 5.16n"));
    EXPECT_EQ(progInfo(12, QStringLiteral("Signature")).toString(), QString(20, u'S')); // cut to its column
    // A row alone does not take the first set; it counts as taken once the write below fills the
    // columns ending in _1.
    EXPECT_FALSE(table.FirstSetTaken(12));

    table.Write(12, {{QStringLiteral("Auto_Prog_Retry_1"), 2}, {QStringLiteral("Total_Time_1"), qint64(3600000)}});
    EXPECT_TRUE(table.FirstSetTaken(12));
    EXPECT_EQ(progInfo(12, QStringLiteral("Firmware")).toString(), QStringLiteral("Version 5.16n"));
    EXPECT_EQ(progInfo(12, QStringLiteral("Total_Time_1")).toLongLong(), 3600000LL);

    // A column the row must have is an error, and nothing is written.
    EXPECT_THROW(table.Write(13, {{QStringLiteral("Firmware"), QStringLiteral("x")},
                                  {QStringLiteral("No_Such_Column"), 1}}),
                 TDatabaseError);
    // Firmware comes first in the list and is a valid column, yet its value must not be stored
    // ahead of the failure.
    EXPECT_EQ(progInfo(13, QStringLiteral("Firmware")).toString(), QStringLiteral("<no row>"));
}

// Saving numbers the items by position, so the only item, captioned INC9, becomes INC1. Reading
// back fills the blank third field with the decimal form and shows the current value and limits in
// hexadecimal: 41 is 0x29, 0 is 0x00 and 50 is 0x32.
TEST_P(ProgrammerTablesTest, RepositoryRoundTrip)
{
    SKIP_WITHOUT_DATABASE(database);
    TIncrementalItems items{{QStringLiteral("INC9"),
                             {QStringLiteral("Serial"), QStringLiteral("41"), QString(), QStringLiteral("2"),
                              QStringLiteral("0"), QStringLiteral("50"), QStringLiteral("%u"), QStringLiteral("YES"),
                              QStringLiteral("NO")}}};
    ASSERT_TRUE(SaveToDatabase(connection, items));
    EXPECT_EQ(items[0].Caption, QStringLiteral("INC1"));
    TIncrementalItems read;
    ASSERT_TRUE(ReadFromDatabase(connection, read, true, true));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].SubItems, (QStringList{QStringLiteral("Serial"), QStringLiteral("0x29"), QStringLiteral("41"),
                                             QStringLiteral("2"), QStringLiteral("0x00"), QStringLiteral("0x32"),
                                             QStringLiteral("%u"), QStringLiteral("YES"), QStringLiteral("NO")}));
    EXPECT_TRUE(notifier.messages().isEmpty());
}

} // namespace

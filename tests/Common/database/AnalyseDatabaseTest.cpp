// The analysis window's rows on both databases: the columns of both tables,
// and the error text found literally and whatever its case, as the engines
// must agree.
#include "Common/database/AnalyseDatabase.h"

#include "support/ProductionTestDatabase.h"

#include <gtest/gtest.h>

#include <QSqlRecord>

using vextest::DatabaseEngine;

namespace {

// Every test runs once per engine. The result lists are compared in order, so the order in which
// the rows come back counts too.
class AnalyseDatabaseFilters : public ::testing::TestWithParam<DatabaseEngine> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DATABASE(database);
        connection.SetConnectionString(database.connectionString());
        // The messages come in pairs that only literal matching tells apart. In a LIKE pattern, an
        // unescaped "50%" would also match "50 done", and "a_b" would also match "axb".
        for (const char *message : {"Verify FAILED at 0x0100", "verify failed at 0x0200", "Verify failed at 50% done",
                                    "Verify failed at 50 done", "code a_b", "code axb", "Blank Check failed"})
            connection.Execute(QStringLiteral("INSERT INTO ProgStatus (ZENO, Status, Error_Message) VALUES (?, ?, ?)"),
                               {QStringLiteral("Station 1"), QStringLiteral("FAIL"), QLatin1String(message)});
    }

    QStringList found(const QString &errorText)
    {
        TAnalyseFilters filters;
        filters.ErrorMessage = errorText;
        return found(filters);
    }

    QStringList found(const TAnalyseFilters &filters)
    {
        // The TAnalyseDatabase object is gone after this statement, while the query is read on
        // through the connection, which the fixture keeps.
        QSqlQuery query = TAnalyseDatabase(connection).Run(filters);
        QStringList messages;
        while (query.next()) {
            // PostgreSQL names the column in lower case.
            const QSqlRecord row = query.record();
            for (int i = 0; i < row.count(); ++i)
                if (row.fieldName(i).compare(QLatin1String("Error_Message"), Qt::CaseInsensitive) == 0)
                    messages << row.value(i).toString();
        }
        return messages;
    }

    // Declared before the connection, so that the connection is destroyed first.
    vextest::ProductionTestDatabase database{GetParam()};
    TADOConnection connection;
};

TEST_P(AnalyseDatabaseFilters, ErrorTextIsFoundLiterallyWhateverItsCase)
{
    EXPECT_EQ(found(QStringLiteral("VERIFY failed at 0x")),
              QStringList({"Verify FAILED at 0x0100", "verify failed at 0x0200"}));
    EXPECT_EQ(found(QStringLiteral("blank check")), QStringList{"Blank Check failed"});
    EXPECT_EQ(found(QStringLiteral("AT 50%")), QStringList{"Verify failed at 50% done"}) << "% is no wildcard";
    EXPECT_EQ(found(QStringLiteral("CODE A_B")), QStringList{"code a_b"}) << "_ is no wildcard";
    // A null text filters nothing, so all seven rows of SetUp come back.
    EXPECT_EQ(found(QString()).size(), 7);
}

TEST_P(AnalyseDatabaseFilters, RowsCarryTheColumnsOfBothTables)
{
    // SetUp fills ProgStatus alone, so this also shows that a row without a partner in ProgInfo is
    // still listed with the pi columns.
    QSqlQuery query = TAnalyseDatabase(connection).Run(TAnalyseFilters());
    ASSERT_TRUE(query.next());
    QStringList names;
    const QSqlRecord row = query.record();
    for (int i = 0; i < row.count(); ++i)
        names << row.fieldName(i).toLower();
    for (const char *name : {"ps.id", "pi.id", "ps.update_date", "pi.update_date", "error_message", "firmware"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name << " in " << names.join(u' ').toStdString();
}

// Rows as another program stored them, with and without milliseconds.
TEST_P(AnalyseDatabaseFilters, DateFiltersCompareDatesAsDates)
{
    // Each stamp is stored as message and as date, so the messages found name the dates that
    // matched.
    for (const char *stamp : {"2026-01-31 23:59:59.999", "2026-02-01 00:00:00", "2026-02-01 00:00:00.250",
                              "2026-02-28 23:59:59", "2026-03-01 00:00:00"})
        connection.Execute(QStringLiteral("INSERT INTO ProgStatus (Status, Error_Message, Update_date) "
                                          "VALUES ('PASS', '%1', '%1')").arg(QLatin1String(stamp)));
    TAnalyseFilters february;
    february.ByMonth = true;
    february.Month = 2;
    february.Year = 2026;
    // Compared as text, "2026-02-01 00:00:00" sorts before "2026-02-01 00:00:00.000", so a bound
    // written with milliseconds would lose the first row. Midnight of 1 March must stay out.
    EXPECT_EQ(found(february),
              QStringList({"2026-02-01 00:00:00", "2026-02-01 00:00:00.250", "2026-02-28 23:59:59"}));

    TAnalyseFilters firstDay;
    firstDay.ByDate = true;
    // The same day in From and To means that whole day, from midnight on.
    firstDay.From = firstDay.To = QDate(2026, 2, 1);
    EXPECT_EQ(found(firstDay), QStringList({"2026-02-01 00:00:00", "2026-02-01 00:00:00.250"}));
    // The last millisecond still belongs to 31 January; an upper bound of 23:59:59 would miss it.
    firstDay.From = firstDay.To = QDate(2026, 1, 31);
    EXPECT_EQ(found(firstDay), QStringList{"2026-01-31 23:59:59.999"});
}

INSTANTIATE_TEST_SUITE_P(Engines, AnalyseDatabaseFilters,
                         ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL), vextest::engineName);

} // namespace

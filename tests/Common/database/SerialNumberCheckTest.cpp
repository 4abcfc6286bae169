// Uniqueness of identifying values on both databases: a duplicate in the
// main table or a side table joined to the main table in force, the cycle's
// own row never counted, the value bound in the column's kind, and the
// statement served by the shipped indexes (EXPLAIN through sqlite3 and psql).
#include "Common/database/SerialNumberCheck.h"

#include "Common/database/AdoConEd.h"
#include "support/ExternalTools.h"
#include "support/ProductionTestDatabase.h"

#include <gtest/gtest.h>

#include <QProcess>

using vextest::DatabaseEngine;
using vextest::ProductionTestDatabase;

namespace {

// The tests build a small history with record, which adds a row to a main table and returns its
// id, and progInfo, which adds a side row under the same id. They then ask TSerialNumberCheck
// whether another cycle holds a value, passing the main table, the asking cycle's id, and the
// table and field to search. For the index test, plan hands the text from DuplicateStatement to
// the database's own command-line client and returns the plan as text. SetUp connects the shared
// connection before any of this can work.
class SerialNumberCheckTest : public ::testing::TestWithParam<DatabaseEngine> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DATABASE(database);
        ado.SetConnectionString(database.connectionString());
    }

    // The database assigns the id, and RETURNING brings it back in the same statement; -1 means no
    // row came back. Tests need the id both as the asking cycle's own row and as the expected
    // duplicate.
    int record(const QString &barcode, const QString &date, const QString &table = QStringLiteral("ProgStatus"))
    {
        QSqlQuery query = ado.Execute(
            QStringLiteral("INSERT INTO %1 (ZENO, Barcode, Update_date) VALUES ('Station 1', ?, ?) RETURNING Id").arg(table),
            {barcode, QDateTime::fromString(date, Qt::ISODate)});
        return query.next() ? query.value(0).toInt() : -1;
    }
    // The id must be that of a main table row, since side rows belong to a cycle only through it.
    void progInfo(int id, int serial)
    {
        ado.Execute(QStringLiteral("INSERT INTO ProgInfo (Id, Serial) VALUES (?, ?)"), {id, serial});
    }

    // The plan the database makes for the check's statement.
    QString plan(const QString &statement)
    {
        // SQLite can explain a statement whose ? parameters are unbound, so the text goes to
        // sqlite3 unchanged. If the tool fails, the result is empty and the caller's search for an
        // index name fails.
        if (GetParam() == DatabaseEngine::SQLite) {
            const std::optional<QByteArray> out = vextest::runTool(
                QStringLiteral("sqlite3"), {database.file(), QStringLiteral("EXPLAIN QUERY PLAN ") + statement});
            return out ? QString::fromUtf8(*out) : QString();
        }
        QString numbered = statement;
        // PREPARE in PostgreSQL wants $1, $2 and so on in place of ?. Each turn replaces the
        // leftmost mark left, so "a = ? AND b <> ?" becomes "a = $1 AND b <> $2" and the order of
        // the parameters is kept.
        for (int n = 1; numbered.contains(u'?'); ++n)
            numbered.replace(numbered.indexOf(u'?'), 1, QStringLiteral("$%1").arg(n));
        const QString s = database.connectionString();
        QProcess psql;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // psql has no option for a password and would otherwise prompt for one; it reads this
        // variable instead.
        environment.insert(QStringLiteral("PGPASSWORD"), ExtractProperty(s, QStringLiteral("PASSWORD=")));
        psql.setProcessEnvironment(environment);
        // The -X option skips the user's psqlrc file, whose settings could change the output.
        psql.start(QStringLiteral("psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"),
                    ExtractProperty(s, QStringLiteral("DATA SOURCE=")), QStringLiteral("-p"),
                    ExtractProperty(s, QStringLiteral("PORT=")), QStringLiteral("-U"),
                    ExtractProperty(s, QStringLiteral("USER ID=")), QStringLiteral("-d"),
                    ExtractProperty(s, QStringLiteral("INITIAL CATALOG=")), QStringLiteral("-c"),
                    // A handful of rows would be scanned anyway: ask whether the index can serve.
                    QStringLiteral("SET enable_seqscan = off; PREPARE check_value AS %1; "
                                   "EXPLAIN EXECUTE check_value('1', 1);")
                        .arg(numbered)});
        psql.waitForFinished(30000);
        // Error output is included so that a failed psql call shows its reason in the test's
        // message, where the plan would be.
        return QString::fromUtf8(psql.readAllStandardOutput() + psql.readAllStandardError());
    }

    ProductionTestDatabase database{GetParam()};
    TADOConnection ado;
};

INSTANTIATE_TEST_SUITE_P(Engines, SerialNumberCheckTest,
                         ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL), vextest::engineName);

} // namespace

// Two rows share SN-1 and a third alone holds SN-2. Asking for SN-2 from its own row finds
// nothing, and asking for SN-1 from the second row finds the first. The main table is spelled
// ProgStatus and the searched one PROGSTATUS, so the names have to match whatever their case.
TEST_P(SerialNumberCheckTest, AnotherCycleHoldingTheValueIsFoundButTheOwnRowNever)
{
    TSerialNumberCheck check(ado);
    const int first = record(QStringLiteral("SN-1"), QStringLiteral("2024-03-15T10:20:30"));
    const int second = record(QStringLiteral("SN-1"), QStringLiteral("2024-03-16T08:00:00"));
    const int own = record(QStringLiteral("SN-2"), QStringLiteral("2024-03-17T08:00:00"));

    EXPECT_FALSE(check.FindDuplicate(QStringLiteral("ProgStatus"), own, QStringLiteral("PROGSTATUS"),
                                     QStringLiteral("BARCODE"), QStringLiteral("SN-2")));
    const std::optional<TSerialDuplicate> found =
        check.FindDuplicate(QStringLiteral("ProgStatus"), second, QStringLiteral("PROGSTATUS"), QStringLiteral("BARCODE"),
                            QStringLiteral("SN-1"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, first);
    // The date comes back as text with milliseconds, in the same form on both engines, although it
    // was stored from a date and time without them.
    EXPECT_EQ(found->date, QStringLiteral("2024-03-15 10:20:30.000"));
    // Text compares exactly.
    EXPECT_FALSE(check.FindDuplicate(QStringLiteral("ProgStatus"), own, QStringLiteral("PROGSTATUS"),
                                     QStringLiteral("BARCODE"), QStringLiteral("sn-1")));
}

TEST_P(SerialNumberCheckTest, SideTablesJoinTheMainTableInForce)
{
    TSerialNumberCheck check(ado);
    const int earlier = record(QString(), QStringLiteral("2024-03-15T10:00:00"));
    const int own = record(QString(), QStringLiteral("2024-03-15T11:00:00"));
    // Both cycles carry 4711, so the search has to leave out the asking cycle's side row as well
    // and still report the earlier one.
    progInfo(earlier, 4711);
    progInfo(own, 4711);
    const std::optional<TSerialDuplicate> found = check.FindDuplicate(
        QStringLiteral("ProgStatus"), own, QStringLiteral("PROGINFO"), QStringLiteral("SERIAL"), QStringLiteral("4711"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, earlier);
    EXPECT_FALSE(check.FindDuplicate(QStringLiteral("ProgStatus"), own, QStringLiteral("PROGINFO"),
                                     QStringLiteral("SERIAL"), QStringLiteral("4712")));

    // Under another main table the history is that table's: the ProgStatus
    // row does not count, the Line2 row does.
    ado.Execute(QStringLiteral("CREATE TABLE Line2 (Id INTEGER PRIMARY KEY, ZENO VARCHAR(30), Barcode VARCHAR(255), "
                               "Update_date %1)")
                    .arg(GetParam() == DatabaseEngine::SQLite ? QStringLiteral("DATETIME") : QStringLiteral("timestamp")));
    // Id 900 is given to a Line2 row only. The ProgInfo row added for it below therefore counts as
    // history under Line2 and has no partner in ProgStatus.
    ado.Execute(QStringLiteral("INSERT INTO Line2 (Id, ZENO, Update_date) VALUES (900, 'Station 2', ?)"),
                {QDateTime::fromString(QStringLiteral("2024-04-01T09:00:00"), Qt::ISODate)});
    // The asking cycle on Line2, which has no ProgInfo row yet.
    ado.Execute(QStringLiteral("INSERT INTO Line2 (Id, ZENO) VALUES (901, 'Station 2')"));
    progInfo(900, 5000);
    EXPECT_FALSE(check.FindDuplicate(QStringLiteral("ProgStatus"), own, QStringLiteral("PROGINFO"),
                                     QStringLiteral("SERIAL"), QStringLiteral("5000")));
    const std::optional<TSerialDuplicate> onLine2 = check.FindDuplicate(
        QStringLiteral("Line2"), 901, QStringLiteral("PROGINFO"), QStringLiteral("SERIAL"), QStringLiteral("5000"));
    ASSERT_TRUE(onLine2);
    EXPECT_EQ(onLine2->id, 900);
    EXPECT_EQ(onLine2->date, QStringLiteral("2024-04-01 09:00:00.000"));
}

// Text that is no number for an integer column, a table name with a quote in it and an unknown
// field must each throw. A plain "no duplicate" would let a value pass that was never looked up.
TEST_P(SerialNumberCheckTest, AValueTheColumnCannotHoldOrAnUnknownNameIsAnError)
{
    TSerialNumberCheck check(ado);
    EXPECT_THROW(check.FindDuplicate(QStringLiteral("ProgStatus"), 1, QStringLiteral("PROGINFO"),
                                     QStringLiteral("SERIAL"), QStringLiteral("12; DROP TABLE ProgInfo")),
                 TDatabaseError);
    EXPECT_THROW(check.FindDuplicate(QStringLiteral("ProgStatus"), 1, QStringLiteral("ProgInfo\" --"),
                                     QStringLiteral("SERIAL"), QStringLiteral("1")),
                 TDatabaseError);
    EXPECT_THROW(check.FindDuplicate(QStringLiteral("ProgStatus"), 1, QStringLiteral("PROGSTATUS"),
                                     QStringLiteral("NOSUCHFIELD"), QStringLiteral("1")),
                 TDatabaseError);
    // A valid number straight after the errors still gets an answer, which shows that ProgInfo
    // exists and that the connection remains usable. The table is empty, so no duplicate is found.
    EXPECT_FALSE(check.FindDuplicate(QStringLiteral("ProgStatus"), 1, QStringLiteral("PROGINFO"),
                                     QStringLiteral("SERIAL"), QStringLiteral("12")));
}

TEST_P(SerialNumberCheckTest, TheShippedIndexesServeTheChecks)
{
    // The plan is read through the engine's own client, so without that program the test is
    // skipped and does not fail.
    if (GetParam() == DatabaseEngine::SQLite && !vextest::hasTool(QStringLiteral("sqlite3")))
        GTEST_SKIP() << "sqlite3 is not installed";
    if (GetParam() == DatabaseEngine::PostgreSQL && !vextest::hasTool(QStringLiteral("psql")))
        GTEST_SKIP() << "psql is not installed";
    TSerialNumberCheck check(ado);
    for (const char *field : {"BARCODE", "BARCODE1", "BARCODE2", "BARCODE3"}) {
        const QString text = plan(check.DuplicateStatement(QStringLiteral("ProgStatus"), QStringLiteral("PROGSTATUS"),
                                                           QLatin1String(field)));
        // The index names are the table and field joined by an underscore, as in
        // progstatus_barcode1. A failure prints the whole plan, which shows what the database
        // chose instead.
        EXPECT_TRUE(text.contains(QStringLiteral("progstatus_") + QString::fromLatin1(field).toLower(), Qt::CaseInsensitive))
            << text.toStdString();
    }
    // The side table needs an index of its own on the value, since the search starts from the
    // serial and not from a known id.
    const QString serial = plan(check.DuplicateStatement(QStringLiteral("ProgStatus"), QStringLiteral("PROGINFO"),
                                                         QStringLiteral("SERIAL")));
    EXPECT_TRUE(serial.contains(QLatin1String("proginfo_serial"), Qt::CaseInsensitive)) << serial.toStdString();
}

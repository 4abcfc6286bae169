// The procedure runner on PostgreSQL: functions by SELECT, procedures by
// CALL, inputs bound, outputs and return values reported.
#include "dbexplorer/core/VexdbviewProcExec.h"
#include "EngineTool.h"
#include "gui/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace vexdbview;
using vextest::DatabaseEngine;

namespace {

// The members build on each other: the procedure works through the connection and the runner
// through the procedure. Their order of declaration matters, because members are constructed from
// top to bottom and destroyed in reverse.
class ProcExecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DATABASE(database);
        connection.SetConnectionString(database.connectionString());
        // Each routine covers one shape: a return value, OUT parameters, INOUT, an insert with an
        // OUT value, an array argument and a raised error. They are sent one at a time, as several
        // bodies contain semicolons of their own.
        for (const char *statement : {
                 "CREATE TABLE x (id integer)",
                 "CREATE TABLE notes (id serial PRIMARY KEY, note text)",
                 "CREATE FUNCTION add_one(n integer) RETURNS integer LANGUAGE sql AS 'SELECT n + 1'",
                 "CREATE FUNCTION split_name(full_name text, OUT first text, OUT rest text) LANGUAGE sql "
                 "AS $$SELECT split_part(full_name, ' ', 1), nullif(split_part(full_name, ' ', 2), '')$$",
                 "CREATE PROCEDURE double_it(INOUT v integer) LANGUAGE plpgsql AS $$BEGIN v := v * 2; END$$",
                 "CREATE PROCEDURE take_note(note text, OUT stored integer) LANGUAGE plpgsql "
                 "AS $$BEGIN INSERT INTO notes (note) VALUES (note) RETURNING id INTO stored; END$$",
                 "CREATE FUNCTION total(a int[]) RETURNS integer LANGUAGE sql AS 'SELECT 0'",
                 "CREATE PROCEDURE fail_now() LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'boom %', 42; END$$",
             })
            connection.Execute(QString::fromLatin1(statement));
    }

    // The listed parameter called name.
    int listed(const QString &name)
    {
        // Listed holds positions in Parameters, not the parameters themselves. The position found
        // is what Show and EditValue take.
        for (int index : runner.Listed()) {
            if (procedure.Parameters().at(index).name == name)
                return index;
        }
        // The fatal assertions of GoogleTest can only be used in functions returning void, so the
        // failure is recorded here and -1 is returned.
        ADD_FAILURE() << "not listed: " << name.toStdString();
        return -1;
    }

    vextest::ProductionTestDatabase database{DatabaseEngine::PostgreSQL};
    TADOConnection connection;
    TStoredProc procedure{connection};
    TProcExec runner{procedure};
};

TEST_F(ProcExecTest, FunctionsAndProceduresRunWithBoundInputs)
{
    EXPECT_TRUE(TProcExec::ProcedureNames(connection).contains(QStringLiteral("add_one")));

    runner.ChangeProcedure(QStringLiteral("add_one"));
    // Only the input n is listed. The function's result appears in the report as the return code.
    ASSERT_EQ(runner.Listed().size(), 1);
    const int n = listed(QStringLiteral("n"));
    const TProcExec::TShown shown = runner.Show(n);
    EXPECT_EQ(shown.dataType, QStringLiteral("int"));
    EXPECT_EQ(shown.direction, QStringLiteral("Input"));
    EXPECT_TRUE(shown.isNull);
    // The function runs before any value is set, so n is NULL, and NULL + 1 is NULL. With no OUT
    // parameters the report ends at the heading.
    EXPECT_EQ(procedure.RunReport(), (QStringList{QStringLiteral("Stored Procedure: add_one"),
                                                  QStringLiteral("\tReturn Code = <NULL>"), QString(),
                                                  QStringLiteral("Output Parameter(s):")}));
    runner.EditValue(n, QStringLiteral("41"));
    // A text that is no integer is refused at the edit, and the value before it stays: the next
    // run still computes 41 + 1 = 42.
    EXPECT_THROW(runner.EditValue(n, QStringLiteral("4x")), TDatabaseError);
    EXPECT_EQ(procedure.RunReport().at(1), QStringLiteral("\tReturn Code = 42"));

    runner.ChangeProcedure(QStringLiteral("split_name"));
    // The position is looked up again after each change of procedure, since it belongs to the
    // parameters of the current one. "Ada" has no second word, so split_part gives an empty text,
    // which nullif turns into NULL for rest.
    runner.EditValue(listed(QStringLiteral("full_name")), QStringLiteral("Ada"));
    // The first two lines, the name and the return code, are skipped.
    EXPECT_EQ(procedure.RunReport().mid(2), (QStringList{QStringLiteral("Output Parameter(s):"), QStringLiteral("\tfirst = Ada"),
                                                         QStringLiteral("\trest = <NULL>")}));

    runner.ChangeProcedure(QStringLiteral("double_it"));
    const int v = listed(QStringLiteral("v"));
    EXPECT_EQ(runner.Show(v).direction, QStringLiteral("Input/Output"));
    // An INOUT integer starts at 0, unlike the plain input above, which starts as NULL.
    EXPECT_EQ(runner.Show(v).value, QStringLiteral("0"));
    runner.EditValue(v, QStringLiteral("21"));
    EXPECT_EQ(procedure.RunReport().last(), QStringLiteral("\tv = 42"));

    // A value that reads as SQL is stored as text.
    const QString hostile = QStringLiteral("'); DROP TABLE x; --");
    runner.ChangeProcedure(QStringLiteral("take_note"));
    runner.EditValue(listed(QStringLiteral("note")), hostile);
    // The table is new, so its serial column hands out 1 for the first note.
    EXPECT_EQ(procedure.RunReport().last(), QStringLiteral("\tstored = 1"));
    EXPECT_EQ(vextest::engineCsv(database, QStringLiteral("SELECT note FROM notes")), QStringList{hostile});
    // Had the text been run as SQL, table x would be gone and this count would fail.
    EXPECT_EQ(vextest::engineCsv(database, QStringLiteral("SELECT count(*) FROM x")), QStringList{QStringLiteral("0")});
}

// An error raised by the server comes back as a line of the report, placed before the line with
// the procedure's name. A parameter type that cannot be shown is different: there Show throws.
TEST_F(ProcExecTest, FailuresAreReportedNotRaised)
{
    runner.ChangeProcedure(QStringLiteral("fail_now"));
    EXPECT_TRUE(runner.Listed().isEmpty());
    const QStringList report = procedure.RunReport();
    ASSERT_GE(report.size(), 2);
    EXPECT_EQ(report.at(0), QStringLiteral("Stored Procedure: boom 42"));
    EXPECT_EQ(report.at(1), QStringLiteral("Stored Procedure: fail_now"));

    runner.ChangeProcedure(QStringLiteral("total"));
    // The exception is caught by hand because its message is compared. Reaching the line after
    // Show means that nothing was thrown, which is recorded as a failure.
    try {
        runner.Show(listed(QStringLiteral("a")));
        ADD_FAILURE() << "an array parameter was shown";
    } catch (const TDatabaseError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("No matching ADO data type for Array"));
    }
}

// This test stands outside the fixture, which is tied to PostgreSQL. On SQLite the list of names
// is empty, and running a name set by hand still returns a report whose first line says why
// nothing ran.
TEST(ProcExecOnSQLite, RunsNothing)
{
    vextest::ProductionTestDatabase database{DatabaseEngine::SQLite};
    TADOConnection connection;
    connection.SetConnectionString(database.connectionString());
    EXPECT_TRUE(TProcExec::ProcedureNames(connection).isEmpty());
    TStoredProc procedure{connection};
    procedure.SetProcedureName(QStringLiteral("anything"));
    EXPECT_EQ(procedure.RunReport().first(), QStringLiteral("Stored Procedure: ") + TProcExec::kNoProcedures);
}

} // namespace

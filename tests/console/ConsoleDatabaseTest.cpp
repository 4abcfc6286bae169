// Vexconsole's database commands on a copy of the SQLite database and on the
// private PostgreSQL server.
#include "ConsoleProgramFixture.h"

#include "Common/database/AdoConnection.h"
#include "console/Consolemain.h"
#include "support/ExternalTools.h"
#include "support/ProductionTestDatabase.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QUrl>

namespace {

using consoletest::RunResult;
using vextest::DatabaseEngine;

// Runs each test on both engines. The child process finds the database through the stored
// connection string, while the test changes rows over a connection of its own, as another program
// would during a cycle.
class ConsoleDatabase : public consoletest::ConsoleProgram, public ::testing::WithParamInterface<DatabaseEngine> {
protected:
    void SetUp() override
    {
        ConsoleProgram::SetUp();
        SKIP_WITHOUT_DATABASE(db);
        // The child reads this setting, so it has to be stored before the first run.
        ASSERT_TRUE(settings().WriteString("DB", "Connection", db.connectionString()));
        connection.SetConnectionString(db.connectionString());
    }

    void addRecord(const QString &status, const QString &message)
    {
        connection.Execute("INSERT INTO ProgStatus (ZENO, Status, System_Message) VALUES (?, ?, ?)",
                           {QStringLiteral("Programmer@address:0"), status, message});
    }

    std::optional<QStringList> clientRows(const QString &statement) { return vextest::clientRows(db, statement); }

    // Waits until the child has printed a line that starts with text.
    static bool waitForLine(QProcess &process, QByteArray &seen, const QByteArray &text)
    {
        QDeadlineTimer deadline(30000);
        // The newline in front ties the match to the start of a line, so the same words further
        // along a line do not count. It also means that the very first line of output can never
        // match.
        while (!seen.contains("\n" + text) && !deadline.hasExpired()) {
            process.waitForReadyRead(100);
            // Whatever is read here is gone from the process, so the caller has to join it with
            // what finish() returns later.
            seen += process.readAllStandardOutput();
        }
        // Looked up once more because the loop also ends when the 30 seconds are over.
        return seen.contains("\n" + text);
    }

    // Declared before the connection, so it is made first and destroyed last, after the connection
    // is gone.
    vextest::ProductionTestDatabase db{GetParam()};
    TADOConnection connection;
};

TEST_P(ConsoleDatabase, StatementsRunAsGivenAndResultSetsAreListed)
{
    // One row holds a NULL, which the listing below has to print as an empty field.
    const RunResult insert = run({"/SQL=insert into ProgStatus (ZENO, Status, System_Message) values ('A', 'PASS', "
                                  "'one'), ('B', 'FAIL', NULL), ('C', 'tab', 'x y')"});
    EXPECT_EQ(insert.exitCode, 0) << insert.lines.join('\n').toStdString();
    EXPECT_TRUE(insert.has("Executed Successfully"));
    const RunResult update = run({"/SQL=UPDATE ProgStatus SET Status = 'PASSED' WHERE ZENO = 'A'"});
    EXPECT_EQ(update.exitCode, 0);
    EXPECT_TRUE(update.has("Executed Successfully")) << "a statement without a result set is run as a command";

    const QString select = "SELECT ZENO, Status, System_Message, Id FROM ProgStatus ORDER BY Id";
    const RunResult result = run({"/SQL=" + select});
    EXPECT_EQ(result.exitCode, 0) << result.lines.join('\n').toStdString();
    const qsizetype statement = result.lines.indexOf(select);
    // The echoed statement marks the place in the output; at least one line must stand before it,
    // since the next check reads that line.
    ASSERT_GE(statement, 1);
    EXPECT_EQ(result.lines[statement - 1], "Executing SQL Statement:");
    // Upper-cased because PostgreSQL folds unquoted column names to lower case, while SQLite gives
    // them as written.
    EXPECT_EQ(result.lines[statement + 1].toUpper(), "ZENO\tSTATUS\tSYSTEM_MESSAGE\tID\t");
    QStringList printed;
    // Rows and header end each field with a tab, so the first line without one ends the list. Only
    // that last tab is cut off, which keeps empty fields in place.
    for (qsizetype i = statement + 2; i < result.lines.size() && result.lines[i].endsWith('\t'); ++i)
        printed << result.lines[i].chopped(1);
    ASSERT_EQ(printed.size(), 3);
    EXPECT_TRUE(printed[0].startsWith("A\tPASSED\tone\t"));
    EXPECT_TRUE(printed[1].startsWith("B\tFAIL\t\t")) << "NULL prints as nothing";
    const std::optional<QStringList> client = clientRows(select);
    // The skip comes last, so the checks above still run where the client is missing.
    if (!client)
        GTEST_SKIP() << "the database's command-line client is not installed";
    EXPECT_EQ(printed, *client);
}

TEST_P(ConsoleDatabase, ConnectionIsShownWithoutItsPasswordAndFailuresEndTheRun)
{
    const RunResult empty = run({"/SQL=SELECT * FROM ProgStatus"});
    EXPECT_EQ(empty.exitCode, 0);
    const qsizetype statement = empty.lines.indexOf("SELECT * FROM ProgStatus");
    // The heading starts three lines above the statement, so a smaller index would reach before
    // the list.
    ASSERT_GE(statement, 3);
    EXPECT_EQ(empty.lines[statement + 1], "") << "no header for an empty result";
    if (GetParam() == DatabaseEngine::SQLite) {
        EXPECT_EQ(empty.lines[statement - 3], "Connecting to Microsoft Access Database at location:");
    } else {
        EXPECT_EQ(empty.lines[statement - 3], "Database Connection:");
        const QString password = ExtractProperty(db.connectionString(), "PASSWORD=");
        // Every text contains the empty string, so the search below means something only with a
        // real password.
        ASSERT_FALSE(password.isEmpty());
        EXPECT_FALSE(empty.lines.join('\n').contains(password));
        EXPECT_TRUE(empty.lines[statement - 2].contains("Password=****"));
    }

    const RunResult bad = run({"/SQL=SELECT nothing FROM NoSuchTable"});
    EXPECT_EQ(bad.exitCode, 1);
    const qsizetype error = bad.lines.indexOf("ERROR Executing SQL");
    ASSERT_GE(error, 0);
    // value() gives an empty string past the end of the list, so a missing message fails the check
    // without an index error.
    EXPECT_FALSE(bad.lines.value(error + 1).isEmpty()) << "the database's message follows";
}

TEST_P(ConsoleDatabase, WaitEndsWhenTheNewestRecordReachesTheStatus)
{
    // Two records: the update below touches only the second, and the first stays BUSY. Reaching
    // PASS therefore shows that the newest record is the one watched.
    addRecord("BUSY", "first");
    addRecord("PROGRAMMING", "flash");
    QProcess process;
    start(process, {"/WAITDBSTATUS=PASS,30"});
    QByteArray seen;
    // The child must have seen the old status before the row changes; otherwise it could find PASS
    // at its first look and never have waited.
    ASSERT_TRUE(waitForLine(process, seen, "Current Status:\tPROGRAMMING")) << seen.toStdString();
    connection.Execute("UPDATE ProgStatus SET Status = ? WHERE System_Message = ?", {QStringLiteral("PASS"),
                                                                                     QStringLiteral("flash")});
    const RunResult result = finish(process);
    const QString all = QString::fromUtf8(seen) + result.lines.join('\n');
    EXPECT_EQ(result.exitCode, 0) << all.toStdString();
    // The line is padded to 40 characters: the text has 29, so 11 spaces follow.
    EXPECT_TRUE(all.contains(QString("Database Status is now 'PASS'").leftJustified(40) + '\n'));
    EXPECT_TRUE(all.contains("Waiting for Database Status to be: 'PASS'\nWaiting up to 30 seconds\n"));
}

TEST_P(ConsoleDatabase, WaitFailsOnAFailedCycleATimeOutABadTimeOutAndNoRecord)
{
    // Has to run before any record is added. Each later step then adds a newer record, which takes
    // over from the one before.
    const RunResult noRecord = run({"/WAITDBSTATUS=PASS,30"});
    EXPECT_EQ(noRecord.exitCode, 1);
    EXPECT_TRUE(noRecord.has("No production record to wait for"));

    addRecord("FAIL - DISCONNECT", "target lost");
    const RunResult failed = run({"/WAITDBSTATUS=PASS,30"});
    EXPECT_EQ(failed.exitCode, 1);
    const QString joined = failed.lines.join('\n');
    EXPECT_TRUE(joined.contains("Error - programming operation has FAILED'PASS'")) << joined.toStdString();
    EXPECT_TRUE(joined.contains("System Message:\ttarget lost"));
    // The failed status ends the wait by itself, well before the 30 seconds, and a status longer
    // than plain FAIL is enough.
    EXPECT_FALSE(joined.contains("ERROR TIMEOUT"));

    // BUSY is neither the awaited status nor a failure, so this run can end only by its 2 seconds.
    addRecord("BUSY", QString());
    const RunResult timedOut = run({"/WAITDBSTATUS=PASS,2"});
    EXPECT_EQ(timedOut.exitCode, 1);
    EXPECT_TRUE(timedOut.has("ERROR TIMEOUT, waited longer than the specified 2seconds."));

    // The time-out is checked before the wait begins, so no waiting text may appear.
    const RunResult badTimeout = run({"/WAITDBSTATUS=PASS,abc"});
    EXPECT_EQ(badTimeout.exitCode, 1);
    EXPECT_TRUE(badTimeout.has("Invalid Timeout passed in - abc"));
    EXPECT_FALSE(badTimeout.lines.join('\n').contains("Waiting for Database Status"));
}

TEST_P(ConsoleDatabase, StatementThenWaitShowsTheConnectionOnce)
{
    // The statement inserts the very row that the wait then finds, so the two arguments have to
    // run in this order.
    const RunResult result = run({"/SQL=INSERT INTO ProgStatus (ZENO, Status) VALUES ('A', 'PASS')", "/WAITDBSTATUS=PASS,30"});
    EXPECT_EQ(result.exitCode, 0) << result.lines.join('\n').toStdString();
    EXPECT_EQ(result.lines.count(GetParam() == DatabaseEngine::SQLite ? "Connecting to Microsoft Access Database at location:"
                                                                      : "Database Connection:"),
              1);
    EXPECT_TRUE(result.lines.join('\n').contains("Database Status is now 'PASS'"));

    // With further arguments the run goes on to the programmers.
    startSim();
    // The PASS row from the run above is still there, so the wait ends at once and /NORESET takes
    // the run on to the simulated programmer.
    const RunResult goesOn = run({"/WAITDBSTATUS=PASS,30", "/NORESET"});
    EXPECT_TRUE(goesOn.has("Vexconsole>'Tindle Series III/IV' programmer at address 0"))
        << goesOn.lines.join('\n').toStdString();
}

// Makes every TEST_P above run once for each engine, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, ConsoleDatabase, ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL),
                         vextest::engineName);

// Needs no stored connection or engine parameter, since /SETDATABASE deals with a file name.
class ConsoleDatabaseFile : public consoletest::ConsoleProgram {};

TEST_F(ConsoleDatabaseFile, SetDatabaseStoresAnAccessNameWhoseFileExists)
{
    vextest::ProductionTestDatabase db(DatabaseEngine::SQLite);
    SKIP_WITHOUT_DATABASE(db);
    const QString accessName = QFileInfo(db.file()).path() + "/ac_vexdesk.mdb";
    const RunResult stored = run({"/SETDATABASE=" + accessName});
    EXPECT_EQ(stored.exitCode, 0) << stored.lines.join('\n').toStdString();
    EXPECT_TRUE(stored.has("Setting Access Databse location to:"));
    // Read under the key exactly as the console writes it, spelling included.
    EXPECT_EQ(settings().ReadString("Vexconsole", "Databse", ""), accessName);

    const RunResult missing = run({"/SETDATABASE=" + workDir.filePath("none.mdb")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.has("ERROR - Access Databse location not found:"));
    // The failed run must leave the name from the first run in place.
    EXPECT_EQ(settings().ReadString("Vexconsole", "Databse", ""), accessName) << "nothing stored";

    const RunResult noDatabase = run({"/SQL=SELECT 1", "/NODB"});
    EXPECT_EQ(noDatabase.exitCode, 1);
    EXPECT_TRUE(noDatabase.has("ERROR Executing SQL"));
}

TEST(ConsoleConnectionText, PasswordsAreMaskedWhateverTheirCase)
{
    EXPECT_EQ(MaskConnectionPasswords("Provider=PostgreSQL;User ID=u;Password=s3cret;Port=5432"),
              "Provider=PostgreSQL;User ID=u;Password=****;Port=5432");
    // The short key pwd counts too; the key keeps its own case, and a space does not end the
    // value.
    EXPECT_EQ(MaskConnectionPasswords("DSN=x;pwd=a b;UID=u"), "DSN=x;pwd=****;UID=u");
    EXPECT_EQ(MaskConnectionPasswords("PASSWORD=p"), "PASSWORD=****");
    // The word Password inside a value is left alone, because no "=" follows it.
    EXPECT_EQ(MaskConnectionPasswords("Data Source=NoPasswordHere.db"), "Data Source=NoPasswordHere.db");
    // A quoted password is masked whole, ";" and quotes inside it too.
    EXPECT_EQ(MaskConnectionPasswords("Provider=PostgreSQL;Password=\"se;cr\"\"et\";Port=5432;"),
              "Provider=PostgreSQL;Password=****;Port=5432;");
    // A key that merely ends in Password is masked as well, and single quotes enclose a value just
    // as double ones do.
    EXPECT_EQ(MaskConnectionPasswords("Jet OLEDB:Database Password='a;b';Data Source=x"),
              "Jet OLEDB:Database Password=****;Data Source=x");
}

} // namespace

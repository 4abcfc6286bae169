// The settings dialog's Database page on both databases: the statistics of
// an empty and a filled ProgStatus, the test report, a cancelled Setup that
// keeps the connection string, and the connection shown from start-up on.
#include "Common/database/ConnectionItems.h"
#include "Common/database/DataModule.h"
#include "Common/forms/DataLinkProperties.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/settings/Setup.h"
#include "mainprogram/settings/DatabasePage.h"
#include "platform/DelphiFormat.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "support/ProductionTestDatabase.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

using vextest::DatabaseEngine;

namespace {

// Runs each test against the engine given by the parameter. Member order matters because C++
// destroys members in reverse: setup goes first, while the window state and dm it was built on
// still exist, and notifier outlasts the scope that installs it.
class SetupDatabaseTest : public ::testing::TestWithParam<DatabaseEngine> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DATABASE(database);
        // The current user's registry root is a folder here. It has to be emptied before the
        // connection string is written, since the other order would delete the string together
        // with settings left by an earlier run.
        QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
        ASSERT_TRUE(tools().WriteString("DB", "Connection", database.connectionString()));
        connection.SetConnectionString(database.connectionString());
        // The tests start from a count of 0, so rows left behind must go before the dialog is
        // built; the first test reads the statistics without pressing Refresh.
        connection.Execute(QStringLiteral("DELETE FROM ProgStatus"));
        // Read through the fixture's own connection, so the expected version does not come from
        // the page under test.
        version = readVersion();
        window = std::make_unique<TfVextron>(QStringList{"/AUTORUN"});
        setup = std::make_unique<TfSetup>(window->State(), &dm);
        window->SetSetupDialog(setup.get());
        vextest::showActive(setup.get());
        // The page is brought to the front after the dialog shows, because the simulated mouse
        // clicks need visible buttons.
        setup->pc->setCurrentWidget(setup->tsDB);
    }
    // MAX over an empty table still yields one row, holding NULL, which becomes an empty string
    // just like a missing row. A caller that needs a version must therefore check for empty text.
    QString readVersion()
    {
        QSqlQuery query = connection.Execute(QStringLiteral("SELECT MAX(VersionID) FROM Version"));
        return query.next() ? query.value(0).toString() : QString();
    }
    static platform::TRegIniFile tools() { return platform::TRegIniFile(TVextron::kToolsKey); }
    TDatabasePage &page() { return *setup->tsDB; }
    // With no message yet this gives an empty string, so a report that never came fails the text
    // comparison instead of calling last() on an empty list.
    QString lastMessage() const { return notifier.messages().isEmpty() ? QString() : notifier.messages().last().text; }

    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope{notifier};
    vextest::ProductionTestDatabase database{GetParam()};
    TADOConnection connection;
    QString version;
    // Constructed with the fixture, before SetUp stores the connection string. The window and the
    // dialog are built after that string is in place.
    Tdm dm;
    std::unique_ptr<TfVextron> window;
    std::unique_ptr<TfSetup> setup;
};

TEST_P(SetupDatabaseTest, StatisticsOfAnEmptyAndAFilledStatusTable)
{
    // Without this guard an unreadable Version table would give an empty text on both sides, and
    // the version comparison below would pass for nothing.
    ASSERT_FALSE(version.isEmpty());
    EXPECT_EQ(page().edRecordCount->text(), "0");
    // The count of an empty table is 0, but its highest ID and latest date do not exist, so those
    // two fields are blank instead of showing 0.
    EXPECT_EQ(page().edMaxID->text(), "");
    EXPECT_EQ(page().edLastUpdateDate->text(), "");
    EXPECT_EQ(page().edVersion->text(), version);

    const QDateTime first(QDate(2026, 12, 1), QTime(8, 30, 0));
    const QDateTime last(QDate(2026, 12, 19), QTime(17, 45, 12));
    // Rows go in oldest first, so the row with the highest ID also carries the latest date. The
    // two statistics then describe the same row, the one of 19 December at 17:45:12.
    for (const QDateTime &when : {first, last})
        connection.Execute(QStringLiteral("INSERT INTO ProgStatus (ZENO, Update_Date) VALUES (?, ?)"),
                           {QStringLiteral("Line 1"), connection.DateTimeValue(when)});
    // The inserts name no Id, so the database assigns it. Deleting rows need not restart the
    // numbering, hence the expected maximum is queried and not assumed to be 2.
    QSqlQuery ids = connection.Execute(QStringLiteral("SELECT MAX(Id) FROM ProgStatus"));
    ASSERT_TRUE(ids.next());
    // The rows came in over another connection after the page was filled, so the new figures are
    // expected only after Refresh.
    QTest::mouseClick(page().btnRefreshStats, Qt::LeftButton);
    EXPECT_EQ(page().edRecordCount->text(), "2");
    EXPECT_EQ(page().edMaxID->text(), ids.value(0).toString());
    // The expected text goes through the formatter with the same date, so the check does not
    // depend on one fixed date format.
    EXPECT_EQ(page().edLastUpdateDate->text(), platform::FormatDateTime("c", last));
    EXPECT_EQ(page().edVersion->text(), version);
    // The engine is part of the name so that the second run does not overwrite the picture of the
    // first.
    vextest::saveSnapshot(setup.get(), QStringLiteral("SetupOptions_Database_%1").arg(GetParam() == DatabaseEngine::SQLite ? "SQLite" : "PostgreSQL"));
}

TEST_P(SetupDatabaseTest, TestReportsTheConnectionAndItsStatistics)
{
    QTest::mouseClick(page().btnTestConnection, Qt::LeftButton);
    const QString report = lastMessage();
    // Only the start and the end of the report are compared. The text between them describes the
    // connection and differs by engine.
    EXPECT_TRUE(report.startsWith("Operation: Test connection to database\nResult:\t\tPASS\n\nThe connection to the "
                                  "specified database has been opened successfully.\n"))
        << report.toStdString();
    // SetUp left the table empty, so the count is 0 and nothing follows the tabs after Max ID and
    // Last Updated: the report ends on a tab.
    EXPECT_TRUE(report.endsWith("\n\nDatabase Statistics\nVersion:\t\t" + version
                                + "\nRecord Count:\t0\nMax ID:\t\t\nLast Updated:\t"))
        << report.toStdString();
    // Compares two truth values, so the line must be present on SQLite and must also be absent on
    // PostgreSQL.
    EXPECT_EQ(report.contains("\nDatabase Type:\tMicrosoft Access"), GetParam() == DatabaseEngine::SQLite) << report.toStdString();
    EXPECT_FALSE(page().edProvider->text().isEmpty());
}

TEST_P(SetupDatabaseTest, TestFailsWhenTheDatabaseCannotBeReadAndWritten)
{
    if (GetParam() != DatabaseEngine::SQLite)
        GTEST_SKIP() << "a file in a folder";
    // Both connections held by the fixture have to be closed first: an open one could keep the
    // -wal file in being, and its name must be free for the folder made below.
    connection.Close();
    dm.ado.Close();
    {
        // The inner block ends this connection before the check that follows. SQLite removes the
        // -wal file when the last connection to a database in WAL mode closes cleanly, so none
        // should remain.
        TADOConnection store;
        store.SetProductionStore();
        store.SetConnectionString(database.connectionString());
        store.Execute(QStringLiteral("SELECT count(*) FROM Version"));
    }
    // As in a read-only program folder: the log beside the file cannot be made.
    ASSERT_FALSE(QFile::exists(database.file() + "-wal"));
    // A folder with the log's name stops SQLite from creating the log file. Unlike a
    // write-protected folder, this works whatever rights the account running the test has.
    ASSERT_TRUE(QDir().mkdir(database.file() + "-wal"));
    QTest::mouseClick(page().btnTestConnection, Qt::LeftButton);
    const QString report = lastMessage();
    // Opening succeeds and the failure comes later, at the first real access, which is why the
    // report says the connection was opened and then goes on with "but".
    EXPECT_TRUE(report.startsWith("Operation: Test connection to database\nResult:\t\tFAIL\n\n"
                                  "The connection to the specified database has been opened, but"))
        << report.toStdString();
    EXPECT_TRUE(report.contains("unable to open database file")) << report.toStdString();
    EXPECT_EQ(notifier.messages().last().type, mtError);
}

// A login with every right a cycle uses but one passes no test: the report
// says the connection opened, names the right and the table, and says that
// the table exists; the full login passes and the test leaves no row behind.
TEST_P(SetupDatabaseTest, TestNamesTheRightACycleLacks)
{
    if (GetParam() != DatabaseEngine::PostgreSQL)
        GTEST_SKIP() << "rights of a server login";
    vextest::ServerLogin station(database, QStringLiteral("vx_station"));
    // Each row pairs the right taken away with the one the report must name. Taking ALL on
    // ProgStatus removes several rights, yet just SELECT is expected: the report stops at the
    // first one it misses. The row of null pointers is a real case, the login with every right,
    // and does not end the loop.
    const struct {
        const char *revoke;
        const char *missing;
    } cases[] = {
        {"INSERT ON ProgInfo", "INSERT on table ProgInfo"},
        {"UPDATE ON ProgInfo", "UPDATE on table ProgInfo"},
        {"INSERT ON VXTestResults", "INSERT on table VXTestResults"},
        {"UPDATE ON Repository", "UPDATE on table Repository"},
        {"SELECT ON ProgStatus", "SELECT on table ProgStatus"},
        {"UPDATE ON ProgStatus", "UPDATE on table ProgStatus"},
        {"ALL ON ProgStatus", "SELECT on table ProgStatus"},
        {"SELECT ON Version", "SELECT on table Version"},
        {nullptr, nullptr},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.revoke == nullptr ? "every right" : test.revoke);
        // Restores what the previous round revoked, so a case lacks just its own right. Without it
        // the second case would still lack INSERT on ProgInfo and the report could name that
        // instead of UPDATE.
        station.GrantAll();
        if (test.revoke != nullptr)
            station.Revoke(QLatin1String(test.revoke));
        // The restricted login goes to the data module the page tests. The fixture's connection
        // keeps its own login, so the row counts after the loop do not depend on the rights
        // revoked here.
        dm.ado.SetConnectionString(station.connectionString());
        QTest::mouseClick(page().btnTestConnection, Qt::LeftButton);
        const QString report = lastMessage();
        if (test.missing == nullptr) {
            EXPECT_TRUE(report.contains(QStringLiteral("Result:\t\tPASS"))) << report.toStdString();
            continue;
        }
        // The whole report is compared, so an additional right named by mistake would fail the
        // case too.
        EXPECT_EQ(report, QStringLiteral("Operation: Test connection to database\nResult:\t\tFAIL\n\n"
                                         "The connection to the specified database has been opened, but a programming "
                                         "cycle cannot write its records:\n\n%1 is not granted to this login; "
                                         "the table exists.")
                              .arg(QLatin1String(test.missing)));
        EXPECT_EQ(notifier.messages().last().type, mtError);
    }
    // The last case passed, so its trial writes were carried out; zero rows here show that they
    // were taken back. SetUp empties just ProgStatus, so the other two tables must be empty in the
    // test database from the start.
    for (const char *table : {"ProgStatus", "ProgInfo", "VXTestResults"}) {
        QSqlQuery rows = connection.Execute(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(rows.value(0).toInt(), 0) << table;
    }
    // The login object ends with this function while dm lives on as a member, so the session using
    // that login is closed first.
    dm.ado.Close();
}

TEST_P(SetupDatabaseTest, ACancelledSetupKeepsTheString)
{
    const QString provider = page().edProvider->text();
    bool asked = false;
    // Must be set up before the click, which does not return until the modal dialog has closed.
    vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<TfDataLinkProperties *>(dialog) != nullptr; },
                            [&](QWidget *dialog) {
                                // Proves two things at once: the flag becomes true only if the
                                // dialog opened and the provider field was blank while it was up.
                                asked = page().edProvider->text().isEmpty();
                                qobject_cast<QDialog *>(dialog)->reject();
                            });
    QTest::mouseClick(page().btnSetup, Qt::LeftButton);
    EXPECT_TRUE(asked);
    // Cancelling must leave the string alone in the registry and in the live connection, and must
    // bring back the provider text that was blanked meanwhile.
    EXPECT_EQ(tools().ReadString("DB", "Connection", ""), database.connectionString());
    EXPECT_EQ(dm.ado.ConnectionString(), database.connectionString());
    EXPECT_EQ(page().edProvider->text(), provider);
}

TEST_P(SetupDatabaseTest, StartUpConnectsAndTheDialogShowsTheConnectionBeforeItOpens)
{
    // A second data module and a dialog that is never shown: whatever its fields hold was filled
    // in without a show event. The dialog opened by SetUp, working from the same stored string,
    // supplies the expected texts.
    Tdm startup;
    TfSetup unshown(window->State(), &startup);
    EXPECT_TRUE(startup.ado.Connected());
    EXPECT_FALSE(unshown.tsDB->edProvider->text().isEmpty());
    EXPECT_EQ(unshown.tsDB->edProvider->text(), page().edProvider->text());
    EXPECT_EQ(unshown.tsDB->edSource->toolTip(), page().edSource->toolTip());
    EXPECT_EQ(unshown.tsDB->edUserName->text(), page().edUserName->text());
}

INSTANTIATE_TEST_SUITE_P(Engines, SetupDatabaseTest,
                         ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL), vextest::engineName);

} // namespace

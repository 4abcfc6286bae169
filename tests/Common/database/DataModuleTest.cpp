/*
 * Checks how Tdm opens its connection and how long it holds on to the schema version. The version
 * tests run on both engines and change the Version table behind the module's back to tell a kept
 * value from a fresh read. The connection test goes from failed openings to a good one on a single
 * Tdm, counting the messages a notifier has caught.
 */
#include "Common/database/DataModule.h"

#include "support/ProductionTestDatabase.h"
#include "platform/Notifier.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using vextest::DatabaseEngine;
using vextest::ProductionTestDatabase;

namespace {

class DataModuleTest : public ::testing::TestWithParam<DatabaseEngine> {};

INSTANTIATE_TEST_SUITE_P(Engines, DataModuleTest,
                         ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL), vextest::engineName);

} // namespace

TEST_P(DataModuleTest, VersionIsReadOnceAndFollowsTheVersionTable)
{
    ProductionTestDatabase database(GetParam());
    SKIP_WITHOUT_DATABASE(database);
    Tdm dm;
    ASSERT_TRUE(dm.CheckDBConnection(database.connectionString(), true));
    EXPECT_EQ(dm.GetDatabaseVersion(), 14);
    // The leading line break lets the text be appended to a message as a line of its own.
    EXPECT_EQ(dm.GetDatabaseVersonString(), "\nDatabase Version 14");

    // Kept: a newer row is not seen until a check stores what it read.
    dm.ado.Execute("INSERT INTO Version (VersionID, Description) VALUES (?, ?)", {15, "Next"});
    EXPECT_EQ(dm.GetDatabaseVersion(), 14);
    dm.SetDatabaseVersion(15);
    EXPECT_EQ(dm.GetDatabaseVersonString(), "\nDatabase Version 15");

    // Without a Version table every call tries again and messages carry nothing.
    dm.ado.Execute("DROP TABLE Version");
    // The kept 15 has to be cleared first, or it would still be returned although the table is
    // gone.
    dm.SetDatabaseVersion(-1);
    EXPECT_EQ(dm.GetDatabaseVersion(), -1);
    EXPECT_EQ(dm.GetDatabaseVersion(), -1);
    EXPECT_EQ(dm.GetDatabaseVersonString(), "");
}

TEST(DataModuleConnection, FailedReopenShowsTheReasonUnlessDialogsAreOff)
{
    // Declared before the scope that refers to it, so it outlives that scope.
    platform::TestNotifier notifier;
    platform::ScopedNotifier scope(notifier);
    QTemporaryDir folder;
    const QString missing = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder.filePath("gone.mdb") + ";";
    Tdm dm;
    EXPECT_FALSE(dm.CheckDBConnection(missing, true));
    EXPECT_TRUE(notifier.messages().isEmpty());
    // The string is kept even though the opening failed.
    EXPECT_EQ(dm.ado.ConnectionString(), missing);

    EXPECT_FALSE(dm.CheckDBConnection(missing, false));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages().first().type, mtError);
    // The connection string names gone.mdb, but the file looked for, and reported, is gone.db.
    EXPECT_EQ(notifier.messages().first().text,
              "Unable to open database connection.\n\nCould not find file '" + folder.filePath("gone.db") + "'.");
    EXPECT_EQ(dm.GetDatabaseVersion(), -1);

    ProductionTestDatabase database(DatabaseEngine::SQLite);
    // The checks above need no database, so they have already run when this skips.
    SKIP_WITHOUT_DATABASE(database);
    EXPECT_TRUE(dm.CheckDBConnection(database.connectionString(), false));
    EXPECT_TRUE(dm.ado.Connected());
    // Still the one message from before: a successful opening adds none.
    EXPECT_EQ(notifier.messages().size(), 1);
}

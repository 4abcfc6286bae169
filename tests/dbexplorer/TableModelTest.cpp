// The grid's data set on both engines: what it shows against the engine's
// own tool, blocks read by key and few kept, edits by key, refusals.
#include "dbexplorer/core/TableModel.h"
#include "EngineTool.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace vexdbview;
using vextest::DatabaseEngine;

namespace {

constexpr int kRows = 3000;

class TableModelTest : public ::testing::TestWithParam<DatabaseEngine> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DATABASE(database);
        connection.SetConnectionString(database.connectionString());
        const bool sqlite = GetParam() == DatabaseEngine::SQLite;
        connection.Execute(sqlite ? QStringLiteral("CREATE TABLE bulk (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL, "
                                                   "note TEXT, data BLOB)")
                                  : QStringLiteral("CREATE TABLE bulk (id integer PRIMARY KEY, name varchar(20) NOT NULL, "
                                                   "note text, data bytea)"));
        connection.Execute(
            sqlite ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                    "INSERT INTO bulk SELECT i, 'name ' || i, CASE WHEN i % 7 = 0 THEN NULL ELSE 'note' END, "
                                    "CASE WHEN i = 2 THEN x'00ff10' END FROM n")
                               .arg(kRows)
                   : QStringLiteral("INSERT INTO bulk SELECT i, 'name ' || i, CASE WHEN i % 7 = 0 THEN NULL ELSE 'note' END, "
                                    "CASE WHEN i = 2 THEN '\\x00ff10'::bytea END FROM generate_series(1, %1) AS i")
                               .arg(kRows));
        connection.Execute(QStringLiteral("CREATE VIEW bulk_names AS SELECT name FROM bulk"));
        model.Open(QStringLiteral("bulk"));
    }

    QString cell(int row, int column) { return model.data(model.index(row, column)).toString(); }

    vextest::ProductionTestDatabase database{GetParam()};
    TADOConnection connection;
    TTableModel model{connection};
};

TEST_P(TableModelTest, ShowsWhatTheEngineToolShowsAndKeepsFewBlocks)
{
    const QStringList count = vextest::engineCsv(database, QStringLiteral("SELECT count(*) FROM bulk"));
    ASSERT_EQ(count.size(), 1);
    EXPECT_EQ(model.RecordCount(), count.first().toInt());
    EXPECT_EQ(model.rowCount(), kRows);

    const QStringList lines = vextest::engineCsv(database, QStringLiteral("SELECT id, name, note FROM bulk ORDER BY id LIMIT 40"));
    ASSERT_EQ(lines.size(), 40);
    for (int row = 0; row < lines.size(); ++row)
        EXPECT_EQ(cell(row, 0) + u'|' + cell(row, 1) + u'|' + cell(row, 2), lines.at(row)) << row;
    EXPECT_EQ(cell(1, 3), QStringLiteral("(BLOB)"));
    EXPECT_TRUE(cell(0, 3).isEmpty());
    EXPECT_EQ(model.FieldValue(1, 3).toByteArray(), QByteArray("\x00\xff\x10", 3));

    // To the end and back, as a scrolling grid reads it.
    for (int row = 0; row < kRows; ++row)
        ASSERT_EQ(cell(row, 0).toInt(), row + 1);
    EXPECT_LE(model.BlocksHeld(), TTableModel::kBlocksKept);
    EXPECT_EQ(cell(kRows / 2, 1), QStringLiteral("name %1").arg(kRows / 2 + 1));
    model.Reopen();
    EXPECT_EQ(cell(kRows - 1, 0).toInt(), kRows); // far block by position after a reopen
    EXPECT_EQ(cell(kRows / 3, 0).toInt(), kRows / 3 + 1);
    EXPECT_EQ(model.BlocksHeld(), 2);
}

TEST_P(TableModelTest, RefreshAfterAnotherConnectionDeletedTheRow)
{
    const QVariantList bookmark = model.Bookmark(9);
    ASSERT_EQ(model.RowOfBookmark(bookmark), 9);
    TADOConnection other;
    other.SetConnectionString(database.connectionString());
    other.Execute(QStringLiteral("DELETE FROM bulk WHERE id IN (3, 10)"));
    model.Reopen();
    EXPECT_EQ(model.RecordCount(), kRows - 2);
    EXPECT_EQ(model.RowOfBookmark(bookmark), -1);
    EXPECT_EQ(model.RowOfBookmark(model.Bookmark(20)), 20);
    EXPECT_EQ(cell(2, 0).toInt(), 4);
}

TEST_P(TableModelTest, EditsAreStoredByKeyAndRefusalsChangeNothing)
{
    QSignalSpy errors(&model, &TTableModel::databaseError);
    ASSERT_TRUE(model.setData(model.index(4, 1), QStringLiteral("changed")));
    EXPECT_EQ(vextest::engineCsv(database, QStringLiteral("SELECT name FROM bulk WHERE id = 5")),
              QStringList{QStringLiteral("changed")});
    EXPECT_EQ(cell(4, 1), QStringLiteral("changed"));

    const QByteArray before = vextest::engineDump(database);
    EXPECT_FALSE(model.setData(model.index(5, 1), QString()));
    ASSERT_EQ(errors.size(), 1);
    const QString message = errors.first().first().toString();
    EXPECT_TRUE(message.contains(QLatin1String("NOT NULL"), Qt::CaseInsensitive)
                || message.contains(QLatin1String("not-null"))) << message.toStdString();
    EXPECT_EQ(cell(5, 1), QStringLiteral("name 6"));
    EXPECT_EQ(vextest::engineDump(database), before);

    // A row another connection removed is not taken for stored.
    TADOConnection other;
    other.SetConnectionString(database.connectionString());
    other.Execute(QStringLiteral("DELETE FROM bulk WHERE id = 7"));
    EXPECT_FALSE(model.setData(model.index(6, 2), QStringLiteral("late")));
    EXPECT_EQ(errors.size(), 2);
}

TEST_P(TableModelTest, AddedAndDeletedRows)
{
    const int row = model.Append();
    EXPECT_EQ(row, kRows);
    EXPECT_EQ(model.rowCount(), kRows + 1);
    EXPECT_EQ(model.RecordCount(), kRows);
    ASSERT_TRUE(model.setData(model.index(row, 0), QStringLiteral("0")));
    // Posting without the NOT NULL name is refused and keeps the row to mend.
    EXPECT_THROW(model.PostPending(), TDatabaseError);
    EXPECT_TRUE(model.HasPendingRow());
    ASSERT_TRUE(model.setData(model.index(row, 1), QStringLiteral("first")));
    EXPECT_EQ(model.PostPending(), 0);
    EXPECT_FALSE(model.HasPendingRow());
    EXPECT_EQ(model.RecordCount(), kRows + 1);
    EXPECT_EQ(cell(0, 1), QStringLiteral("first"));

    model.DeleteRecord(1);
    EXPECT_EQ(model.RecordCount(), kRows);
    EXPECT_EQ(vextest::engineCsv(database, QStringLiteral("SELECT count(*) FROM bulk WHERE id = 1")),
              QStringList{QStringLiteral("0")});
}

TEST_P(TableModelTest, AViewOpensReadOnlyAndSaysSo)
{
    TTableModel view(connection);
    view.Open(QStringLiteral("bulk_names"));
    EXPECT_TRUE(view.ReadOnly());
    EXPECT_EQ(view.ReadOnlyReason(), QStringLiteral("View 'bulk_names' is read-only: it has no key."));
    EXPECT_EQ(view.RecordCount(), kRows);
    EXPECT_EQ(view.data(view.index(kRows - 1, 0)).toString(), QStringLiteral("name %1").arg(kRows));
    EXPECT_FALSE(view.flags(view.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(view.setData(view.index(0, 0), QStringLiteral("x")));
    EXPECT_THROW(view.Append(), TDatabaseError);
    EXPECT_FALSE(model.ReadOnly());

    connection.Execute(QStringLiteral("CREATE TABLE loose (name varchar(20))"));
    connection.Execute(QStringLiteral("INSERT INTO loose SELECT name FROM bulk"));
    TTableModel keyless(connection);
    keyless.Open(QStringLiteral("loose"));
    // SQLite keys it by rowid; a server table without a primary key is read-only.
    EXPECT_EQ(keyless.ReadOnly(), GetParam() == DatabaseEngine::PostgreSQL);
    for (int row = 0; row < kRows; ++row)
        ASSERT_EQ(keyless.data(keyless.index(row, 0)).toString(), QStringLiteral("name %1").arg(row + 1));
}

INSTANTIATE_TEST_SUITE_P(Engines, TableModelTest, ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL),
                         vextest::engineName);

} // namespace

// The query window's state on both engines: batches cut at GO and run as
// typed, rows read in blocks, messages, the read-only refresh pass; and the
// history entry format.
#include "dbexplorer/core/VexdbviewQuery.h"
#include "EngineTool.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace vexdbview;
using vextest::DatabaseEngine;

namespace {

// Each case is checked in both directions. Lines with a blank, tab, comma or double quote are
// enclosed in quotes, with inner quotes doubled, while a plain word such as GO stays bare. An
// empty line among others is written as nothing between commas, but a single empty line needs a
// pair of quotes, since an empty entry already means no lines at all.
TEST(QueryHistoryFormat, EntriesRoundTripAndReadAsTheListClassReadsThem)
{
    const struct {
        QStringList lines;
        QString entry;
    } cases[] = {
        {{QStringLiteral("SELECT 1")}, QStringLiteral("\"SELECT 1\"")},
        {{QStringLiteral("GO")}, QStringLiteral("GO")},
        {{QStringLiteral("a,b")}, QStringLiteral("\"a,b\"")},
        {{QStringLiteral("say \"hi\"")}, QStringLiteral("\"say \"\"hi\"\"\"")},
        {{QStringLiteral("x"), QString(), QStringLiteral("y")}, QStringLiteral("x,,y")},
        {{QString()}, QStringLiteral("\"\"")},
        {{QStringLiteral("a"), QString()}, QStringLiteral("a,")},
        {{}, QString()},
        {{QStringLiteral("  lead"), QStringLiteral("tab\there")}, QStringLiteral("\"  lead\",\"tab\there\"")},
        {{QStringLiteral("SELECT *"), QStringLiteral("FROM t WHERE n = 'a, b'"), QStringLiteral("GO")},
         QStringLiteral("\"SELECT *\",\"FROM t WHERE n = 'a, b'\",GO")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HistoryEntryText(c.lines), c.entry) << c.entry.toStdString();
        EXPECT_EQ(HistoryEntryLines(c.entry), c.lines) << c.entry.toStdString();
    }
    // Blanks between items are skipped; an unquoted item ends at a blank.
    EXPECT_EQ(HistoryEntryLines(QStringLiteral("  a , b c")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // A quote that is never closed runs to the end of the entry, and the text read so far is kept.
    EXPECT_EQ(HistoryEntryLines(QStringLiteral("\"open end")), QStringList{QStringLiteral("open end")});

    // A line break ends a line and does not start another, so "a\nb\n" is two lines. In "a\r\n\n"
    // the carriage return goes with its break, and the second break leaves one empty line.
    EXPECT_EQ(EditorLines(QStringLiteral("a\nb\n")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(EditorLines(QStringLiteral("a\r\n\n")), (QStringList{QStringLiteral("a"), QString()}));
    EXPECT_TRUE(EditorLines(QString()).isEmpty());
}

// A caption holds at most 50 characters of the entry before the three dots.
TEST(QueryHistoryFormat, CaptionsAreCutAndLoseEnclosingQuotes)
{
    const QString longEntry = QString(60, u'x');
    EXPECT_EQ(HistoryCaption(longEntry), QString(50, u'x') + QStringLiteral("..."));
    EXPECT_EQ(HistoryCaption(QStringLiteral("\"SELECT 1\"")), QStringLiteral("SELECT 1"));
    // A single quote mark cannot both open and close a text, so it is kept.
    EXPECT_EQ(HistoryCaption(QStringLiteral("\"")), QStringLiteral("\""));
    // The entry is 62 characters long and is cut before the quotes are looked at. The first 50 are
    // the opening quote and 49 letters; the quote is then dropped, which leaves 49 letters and the
    // dots.
    EXPECT_EQ(HistoryCaption(u'"' + QString(60, u'y') + u'"'), u'"' + QString(49, u'y') + QStringLiteral("..."));
}

// A separator is a line holding nothing but GO, in any case, with blanks or tabs around it
// allowed. Two in a row enclose an empty batch, which is kept. Blank lines after a statement stay
// in its batch, but a text of blank lines alone gives no batch.
TEST(QueryBatches, GoLinesSeparateAndAreNotSent)
{
    const auto split = [](const QString &text) { return SplitBatches(EditorLines(text)); };
    EXPECT_EQ(split(QStringLiteral("select 1\n  go \t\nselect 2\n")),
              (QList<QStringList>{{QStringLiteral("select 1")}, {QStringLiteral("select 2")}}));
    EXPECT_EQ(split(QStringLiteral("SELECT 1 GO")), (QList<QStringList>{{QStringLiteral("SELECT 1 GO")}}));
    EXPECT_EQ(split(QStringLiteral("SELECT 1\nGO\nGO\nSELECT 2")),
              (QList<QStringList>{{QStringLiteral("SELECT 1")}, {}, {QStringLiteral("SELECT 2")}}));
    EXPECT_EQ(split(QStringLiteral("SELECT 5\n\n\n")), (QList<QStringList>{{QStringLiteral("SELECT 5"), QString(), QString()}}));
    EXPECT_TRUE(split(QStringLiteral("\n  \n\n")).isEmpty());
}

// The tests of this fixture run once per engine, with the engine as the parameter. The connection
// is declared before the query, which keeps working through it, so it is also destroyed after it.
class QueryTest : public ::testing::TestWithParam<DatabaseEngine> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DATABASE(database);
        connection.SetConnectionString(database.connectionString());
        // The key column is spelled differently on the two engines, but both number the rows
        // themselves, so inserts can name just the name column.
        connection.Execute(sqlite() ? QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)")
                                    : QStringLiteral("CREATE TABLE t (id serial PRIMARY KEY, name text)"));
    }

    bool sqlite() const { return GetParam() == DatabaseEngine::SQLite; }
    int rowsInT()
    {
        QSqlQuery count = connection.Execute(QStringLiteral("SELECT count(*) FROM t"));
        // The fallback of -1 can never equal an expected count, so a query that returns no row
        // fails the comparison.
        return count.next() ? count.value(0).toInt() : -1;
    }
    void run(const QString &text, bool readOnly = false) { query.Execute(EditorLines(text), readOnly); }
    // Reads through the model's own data call, the way a view gets its text.
    QString cell(int row, int column) { return query.DataSet().data(query.DataSet().index(row, column)).toString(); }

    vextest::ProductionTestDatabase database{GetParam()};
    TADOConnection connection;
    TMDIQuery query{connection};
};

// A batch that returns rows adds one count line. A failed batch adds two entries, the database's
// text and an empty one, and the batches after it still run. The data set ends up with the rows of
// the last batch that returned some.
TEST_P(QueryTest, BatchesRunAsTypedAndReportRowsCountsAndErrors)
{
    const QString any = QStringLiteral("<error>");
    const QString insertTwo = QStringLiteral("INSERT INTO t (name) VALUES ('a'); INSERT INTO t (name) VALUES ('b')");
    const struct {
        const char *name;
        QString text;
        QStringList results; // <error>: the database's text, not empty
        QString lastCell;    // of the rows shown; empty: the data set is closed
        int rowsInT;
    } cases[] = {
        {"go in any case", QStringLiteral("select 1\n  gO \t\nselect 2, 3\n"),
         {QStringLiteral("1 row(s) affected"), QStringLiteral("1 row(s) affected")}, QStringLiteral("3"), 0},
        {"GO after text is sent", QStringLiteral("SELECT 1 GO"), {QStringLiteral("1 row(s) affected")}, QStringLiteral("1"), 0},
        {"two GOs run an empty batch", QStringLiteral("SELECT 1\nGO\nGO\nSELECT 4"),
         {QStringLiteral("1 row(s) affected"), any, QString(), QStringLiteral("1 row(s) affected")}, QStringLiteral("4"), 0},
        {"trailing blank lines", QStringLiteral("SELECT 5\n\n  \n"), {QStringLiteral("1 row(s) affected")}, QStringLiteral("5"), 0},
        {"blank lines only, the rows shown stay", QStringLiteral("\n  \n"), {}, QStringLiteral("r"), 0},
        {"bad SQL, the next batch runs", QStringLiteral("SELEC 1\nGO\nSELECT 7"),
         {any, QString(), QStringLiteral("1 row(s) affected")}, QStringLiteral("7"), 0},
        {"colons stay SQL", QStringLiteral("SELECT '1:2'"), {QStringLiteral("1 row(s) affected")}, QStringLiteral("1:2"), 0},
        {"RETURNING inserts once", QStringLiteral("INSERT INTO t (name) VALUES ('r') RETURNING name"),
         {QStringLiteral("1 row(s) affected")}, QStringLiteral("r"), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before each case, so the expected number of rows counts only what that case
        // inserted.
        connection.Execute(QStringLiteral("DELETE FROM t"));
        // A text without batches must leave the rows on show alone, so there have to be some
        // first. This extra run also leaves a count line behind, which the run under test has to
        // clear, since no results are expected.
        if (c.results.isEmpty())
            run(QStringLiteral("SELECT 'r'"));
        run(c.text);
        // Stops the test on a wrong size, because the loop below indexes both lists with the same
        // number.
        ASSERT_EQ(query.Results().size(), c.results.size()) << query.Results().join(u'|').toStdString();
        for (int i = 0; i < c.results.size(); ++i) {
            if (c.results.at(i) == any)
                EXPECT_FALSE(query.Results().at(i).isEmpty());
            else
                EXPECT_EQ(query.Results().at(i), c.results.at(i));
        }
        EXPECT_EQ(query.DataSet().IsOpen(), !c.lastCell.isEmpty());
        if (!c.lastCell.isEmpty()) {
            // The last column is read to tell batches apart: "select 2, 3" shows 3, while the
            // batch before it would show 1.
            EXPECT_EQ(cell(0, query.DataSet().columnCount() - 1), c.lastCell);
        }
        EXPECT_EQ(rowsInT(), c.rowsInT);
    }

    // Data definition: the statement and the provider's count.
    run(QStringLiteral("CREATE TABLE d (x integer)\n"));
    ASSERT_EQ(query.Results().size(), 3);
    EXPECT_EQ(query.Results().at(0), QStringLiteral("Executed query 'CREATE TABLE d (x integer)' successfully"));
    // For a statement that touches no rows, the count reported may be 0 or -1, depending on the
    // driver.
    EXPECT_TRUE(query.Results().at(1) == QStringLiteral("0 row(s) affected")
                || query.Results().at(1) == QStringLiteral("-1 row(s) affected"));
    EXPECT_EQ(query.CurrentPage(), TMDIQuery::TPage::Messages);

    // A quote in the statement is doubled in the message.
    run(QStringLiteral("UPDATE t SET name = 'it''s'"));
    // In the message 'it''s' becomes ''it''''s'', and the third quote at the end closes the
    // message's own quotation.
    EXPECT_EQ(query.Results().at(0), QStringLiteral("Executed query 'UPDATE t SET name = ''it''''s''' successfully"));

    connection.Execute(QStringLiteral("DELETE FROM t"));
    run(insertTwo);
    if (sqlite()) {
        // SQLite's driver takes one statement and refuses the text, running none.
        ASSERT_EQ(query.Results().size(), 2);
        EXPECT_FALSE(query.Results().at(0).startsWith(QStringLiteral("Executed query")));
        EXPECT_EQ(rowsInT(), 0);
    } else {
        EXPECT_EQ(query.Results().at(0), QStringLiteral("Executed query '") + QString(insertTwo).replace(u'\'', QStringLiteral("''"))
                                             + QStringLiteral("' successfully"));
        EXPECT_EQ(rowsInT(), 2);
        run(QStringLiteral("SELECT 5::text || 'x'"));
        // The double colon is a PostgreSQL cast and must reach the server as typed. Taken for a
        // placeholder such as :text, it would break the statement.
        EXPECT_EQ(cell(0, 0), QStringLiteral("5x"));
    }
}

// The number of rows is not known until the end has been met, so the count line is missing at
// first. Rows arrive one block at a time, by fetchMore or by ReadTo, which reads on until the
// wanted row is there.
TEST_P(QueryTest, RowsAreReadInBlocksAndTheCountLineWaitsForTheEnd)
{
    const QString series = sqlite() ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                                     "SELECT i FROM n")
                                    : QStringLiteral("SELECT i FROM generate_series(1, %1) AS i");
    run(series.arg(1000));
    EXPECT_EQ(query.DataSet().RecordCount(), TQueryDataSet::kBlockRows);
    EXPECT_FALSE(query.DataSet().AllRecordsRead());
    EXPECT_TRUE(query.Results().isEmpty());
    EXPECT_TRUE(query.DataSet().canFetchMore({}));
    query.DataSet().fetchMore({});
    EXPECT_EQ(query.DataSet().RecordCount(), 2 * TQueryDataSet::kBlockRows);
    // Rows are numbered from 0, so row 999 is the thousandth and last. Asking for row 1000 returns
    // false, and by then the end is certain and the count line is present.
    ASSERT_TRUE(query.DataSet().ReadTo(999));
    EXPECT_FALSE(query.DataSet().ReadTo(1000));
    EXPECT_EQ(query.Results(), QStringList{QStringLiteral("1000 row(s) affected")});
    EXPECT_EQ(query.DataSet().FieldValue(999, 0).toInt(), 1000);

    // Rows left unread when the next batch runs are counted first.
    run(series.arg(600) + QStringLiteral("\nGO\nSELECT 1"));
    EXPECT_EQ(query.Results(), (QStringList{QStringLiteral("600 row(s) affected"), QStringLiteral("1 row(s) affected")}));
}

// The process's resident memory in kB.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The whole file is read at once because files under /proc report a size of 0, which makes
    // tests for the end of the file unreliable.
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The label "VmRSS:" is six characters long. What follows is padding, the number and the
        // unit, so the first word after trimming is the number.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// A big result is held a few blocks at a time, on either engine: scrolling
// through it to the end and back gives the same rows, random ones included
// (so the statement never runs again), and the program's memory does not
// grow with the result.
TEST_P(QueryTest, ABigResultIsReadAsTheGridNeedsIt)
{
    const int rows = 400000;
    // Both statements give the same wide text: 100 zero bytes are 200 hex digits, and each pair
    // "00" becomes "xx", which makes 200 letters, followed by the row number. The random column is
    // what would give away a second run of the statement.
    const QString text = sqlite()
        ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                         "SELECT i, replace(hex(zeroblob(100)), '00', 'xx') || i AS wide, random() AS r FROM n")
        : QStringLiteral("SELECT i, repeat('x', 200) || i AS wide, random() AS r FROM generate_series(1, %1) AS i");
    // Hashes are kept in place of the texts. At 8 bytes each on a 64-bit system, 400000 of them
    // take about 3 MB and hardly disturb the memory measurement.
    QList<size_t> randoms;
    randoms.reserve(rows);
    // Used only in the block left out under AddressSanitizer, where the variable would otherwise
    // draw a warning.
    [[maybe_unused]] const long before = residentKiB();
    run(text.arg(rows));
    ASSERT_TRUE(query.DataSet().IsOpen()) << query.Results().join(u'|').toStdString();
    EXPECT_FALSE(query.DataSet().AllRecordsRead());
    for (int row = 0; row < rows; ++row) {
        ASSERT_TRUE(query.DataSet().ReadTo(row)) << row;
        // The fixed columns are compared on a sample of rows and on the last one to save time; the
        // random value is recorded for each row.
        if (row % 997 == 0 || row == rows - 1) {
            ASSERT_EQ(cell(row, 0), QString::number(row + 1));
            ASSERT_EQ(cell(row, 1), QString(200, u'x') + QString::number(row + 1));
        }
        randoms.append(qHash(cell(row, 2)));
    }
    EXPECT_FALSE(query.DataSet().ReadTo(rows));
    EXPECT_EQ(query.Results(), QStringList{QStringLiteral("%1 row(s) affected").arg(rows)});
    // Going backwards asks for rows whose blocks were let go on the way down. They have to come
    // back with the same random values, which running the statement again could not deliver.
    for (int row = rows - 1; row >= 0; --row)
        ASSERT_EQ(qHash(cell(row, 2)), randoms.at(row)) << row;
    // A jump from the first row to the middle, not a step to a neighbour. Row 200000 holds 200001,
    // since the series starts at 1.
    EXPECT_EQ(cell(rows / 2, 0), QString::number(rows / 2 + 1));
    EXPECT_EQ(cell(0, 1), QString(200, u'x') + u'1');
    EXPECT_LE(query.DataSet().BlocksHeld(), TQueryDataSet::kBlocksKept);
#ifndef __SANITIZE_ADDRESS__
    // Held whole, the rows would take some 200 MB. (AddressSanitizer keeps
    // freed memory in its quarantine, so there only the blocks held tell.)
    EXPECT_LT(residentKiB() - before, 48 * 1024);
#endif

    // Closed before the end, the rest is counted.
    run(text.arg(rows) + QStringLiteral("\nGO\nSELECT 1"));
    EXPECT_EQ(query.Results(), (QStringList{QStringLiteral("%1 row(s) affected").arg(rows), QStringLiteral("1 row(s) affected")}));
    // The rest needs two statements in one text, which the SQLite driver refuses.
    if (sqlite())
        return;
    // A server's text of two statements runs both and shows the first one's rows, as before.
    run(QStringLiteral("SELECT 1; INSERT INTO t (name) VALUES ('both')"));
    EXPECT_EQ(cell(0, 0), QStringLiteral("1"));
    EXPECT_EQ(rowsInT(), 1);
}

// The insert is tried three times in read-only mode, and each time it must fail with the two
// entries of a failed batch and leave the table empty. Reading still works in that mode. The last
// insert, run normally, shows that read-only mode does not stay on the connection.
TEST_P(QueryTest, ARefreshPassChangesNothing)
{
    const QString insert = QStringLiteral("INSERT INTO t (name) VALUES ('again')");
    for (int pass = 0; pass < 3; ++pass) {
        run(insert, true);
        ASSERT_EQ(query.Results().size(), 2);
        EXPECT_FALSE(query.Results().at(0).isEmpty());
        EXPECT_FALSE(query.Results().at(0).startsWith(QStringLiteral("Executed query")));
    }
    EXPECT_EQ(rowsInT(), 0);
    run(QStringLiteral("SELECT count(*) FROM t"), true);
    EXPECT_EQ(cell(0, 0), QStringLiteral("0"));
    // The connection writes again afterwards.
    run(insert);
    EXPECT_EQ(query.Results().at(0), QStringLiteral("Executed query '") + QString(insert).replace(u'\'', QStringLiteral("''"))
                                         + QStringLiteral("' successfully"));
    EXPECT_EQ(rowsInT(), 1);
}

// Each test of the fixture is created once for SQLite and once for PostgreSQL, and engineName
// supplies the ending of the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, QueryTest, ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL),
                         vextest::engineName);

} // namespace

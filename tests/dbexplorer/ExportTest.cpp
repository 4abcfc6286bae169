// The exports on both engines, read back by independent readers: python's
// csv module against the engine's own CSV of the same rows, openpyxl and
// LibreOffice for the spreadsheet.
#include "dbexplorer/core/QueryDataSet.h"
#include "dbexplorer/core/TableModel.h"
#include "dbexplorer/core/VexdbviewDataModule.h"
#include "dbexplorer/core/VexdbviewExport.h"
#include "dbexplorer/core/VexdbviewQuery.h"
#include "EngineTool.h"
#include "gui/QStringPrinter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QLocale>
#include <iomanip>
#include <cmath>
#include <limits>
#include <random>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

using namespace vexdbview;
using vextest::DatabaseEngine;

namespace {

// Prints the rows of a CSV file, or of the first sheet of an .xlsx file, as
// JSON: one list of texts per row, the explorer's trailing comma dropped.
const char *kReader = R"(
import csv, json, sys
path, kind = sys.argv[1], sys.argv[2]
rows = []
if kind == 'ours':
    with open(path, newline='', encoding='utf-8-sig') as f:
        for row in csv.reader(f):
            assert row[-1] == '', row
            rows.append(row[:-1])
elif kind == 'tool':
    with open(path, newline='', encoding='utf-8') as f:
        rows = [row for row in csv.reader(f)]
elif kind == 'lo':
    with open(path, newline='', encoding='utf-8') as f:
        rows = [row for row in csv.reader(f)]
else:
    import openpyxl
    from openpyxl.utils.escape import unescape  # _x000D_, the file's form of CR
    sheet = openpyxl.load_workbook(path, read_only=True).worksheets[0]
    for row in sheet.iter_rows(values_only=True):
        assert all(v is None or isinstance(v, str) for v in row), row
        rows.append(['' if v is None else unescape(v) for v in row])
print(json.dumps(rows))
)";

// The fixture for the TEST_P cases: GoogleTest builds a new one per test and engine, so a test may
// drop or empty p without touching the next. The tests export through a table model or a query,
// then compare the file with what the engine's command-line tool prints for the same rows.
// toolRows() and sheetTexts() both go through read(), so both sides are parsed by the same script.
class ExportTest : public ::testing::TestWithParam<DatabaseEngine> {
protected:
    // Fills p with the texts that are hard for CSV and XLSX: a null, a comma, quotes, a CR LF
    // inside a field, Greek letters, an empty text, a leading space and a trailing comma. The
    // python reader gives '' for a null as for an empty text, so these rows cannot show that
    // difference; csvCells and its test do.
    void SetUp() override
    {
        SKIP_WITHOUT_DATABASE(database);
        connection.SetConnectionString(database.connectionString());
        connection.Execute(sqlite() ? QStringLiteral("CREATE TABLE p (id INTEGER PRIMARY KEY, name TEXT, note TEXT, data BLOB)")
                                    : QStringLiteral("CREATE TABLE p (id integer PRIMARY KEY, name text, note text, data bytea)"));
        const QString insert = QStringLiteral("INSERT INTO p VALUES (?, ?, ?, ?)");
        // The length is given because the literal starts with a zero byte: without it QByteArray
        // would stop there and the blob would be empty.
        connection.Execute(insert, {1, QStringLiteral("plain"), QVariant(), QByteArray("\x00\xff\x10", 3)});
        connection.Execute(insert, {2, QStringLiteral("a,b"), QStringLiteral("say \"hi\""), QVariant()});
        connection.Execute(insert, {3, QStringLiteral("line\r\nbreak"), QStringLiteral("Ελληνικά"), QVariant()});
        connection.Execute(insert, {4, QString(), QStringLiteral(" lead,"), QByteArray("AB")});
        reader = folder.filePath(QStringLiteral("reader.py"));
        vextest::writeFile(reader, kReader);
    }

    bool sqlite() const { return GetParam() == DatabaseEngine::SQLite; }

    QString read(const QString &path, const char *kind)
    {
        // The system's python, which has the distribution's openpyxl.
        const QString system = QStringLiteral("/usr/bin/python3");
        QProcess python;
        python.start(QFile::exists(system) ? system : QStringLiteral("python3"), {reader, path, QString::fromLatin1(kind)});
        // EXPECT and not ASSERT, here and below: the fatal macros return without a value and so do
        // not compile in a function that returns a QString.
        EXPECT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QString::fromUtf8(python.readAllStandardOutput().trimmed());
    }

    // The rows of a sheet, each its cells' texts joined by "|".
    QStringList sheetTexts(const QString &path)
    {
        // If the script printed nothing, the JSON does not parse and the list comes back empty,
        // without even a header row.
        QStringList rows;
        for (const QJsonValue &row : QJsonDocument::fromJson(read(path, "xlsx").toUtf8()).array()) {
            QStringList cells;
            for (const QJsonValue &cell : row.toArray())
                cells.append(cell.toString());
            rows.append(cells.join(u'|'));
        }
        return rows;
    }

    // The rows as the engine's own tool writes them, the header first.
    QString toolRows()
    {
        // The blob is asked for as upper-case hex because that is the form the exports write, and
        // the alias keeps the column's name equal in the header. ORDER BY fixes the order, as the
        // rows are compared by position.
        const QString select = sqlite() ? QStringLiteral("SELECT id, name, note, upper(hex(data)) AS data FROM p ORDER BY id")
                                        : QStringLiteral("SELECT id, name, note, upper(encode(data, 'hex')) AS data FROM p ORDER BY id");
        // sqlite3 prints a header only when asked with -header; psql's CSV has one unless -t is
        // given.
        const auto out = sqlite() ? vextest::engineTool(database, {QStringLiteral("-csv"), QStringLiteral("-header"), select})
                                  : vextest::engineTool(database, {QStringLiteral("--csv"), QStringLiteral("-c"), select});
        // The tool's output goes through a file so that the script which reads the export reads
        // this too. Should the tool fail, the file is empty and the result is "[]".
        const QString path = folder.filePath(QStringLiteral("tool.csv"));
        vextest::writeFile(path, out.value_or(QByteArray()));
        return read(path, "tool");
    }

    // Members are built in this order and destroyed in reverse, so the database outlives the
    // module and the connection in it.
    vextest::ProductionTestDatabase database{GetParam()};
    // The explorer's own connection, as its windows read through it.
    Tdm module;
    // A reference into module, so it must stay declared after it.
    TADOConnection &connection = module.ado;
    // Removed with its contents when the fixture goes, and with it the script, the exports and the
    // tool's CSV.
    QTemporaryDir folder;
    QString reader;
};

// Checks the CSV twice: parsed, against the engine's rows, and by its bytes, which settle what a
// parser hides, such as the byte order mark, the quoted header and the line ends.
TEST_P(ExportTest, CsvOfATableAndOfAQueryReadsBackAsTheEngineWritesIt)
{
    const QString expected = toolRows();
    // Stops here if the tool gave nothing: two empty results would otherwise be able to agree. The
    // blanks after the commas are those of python's JSON.
    ASSERT_TRUE(expected.startsWith(QStringLiteral("[[\"id\", \"name\", \"note\", \"data\"]"))) << expected.toStdString();

    TTableModel table(connection);
    table.Open(QStringLiteral("p"));
    const QString tablePath = folder.filePath(QStringLiteral("table.csv"));
    QString error;
    ASSERT_TRUE(ExportToCSV(table, tablePath, true, error)) << error.toStdString();
    EXPECT_EQ(read(tablePath, "ours"), expected);
    const QByteArray bytes = vextest::readAll(tablePath);
    // Row 1 shows the layout: the number and the plain text unquoted, the null note as nothing
    // between two commas, then the start of the blob's hex, 00FF10. The comma before CR LF in the
    // header is the trailing one the script drops.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"id\",\"name\",\"note\",\"data\",\r\n1,plain,,0"));

    TMDIQuery query(connection);
    query.Execute({QStringLiteral("SELECT id, name, note, data FROM p ORDER BY id")}, false);
    const QString queryPath = folder.filePath(QStringLiteral("query.csv"));
    ASSERT_TRUE(ExportToCSV(query.DataSet(), queryPath, true, error)) << error.toStdString();
    // The table and the query are read in different ways, yet the files must be equal byte for
    // byte.
    EXPECT_EQ(vextest::readAll(queryPath), bytes);

    // No rows: the header alone.
    connection.Execute(QStringLiteral("DELETE FROM p"));
    // The rows were deleted through the connection and not through the model, so the model has to
    // read the table again. The export then replaces the file written above.
    table.Reopen();
    ASSERT_TRUE(ExportToCSV(table, tablePath, true, error));
    EXPECT_EQ(vextest::readAll(tablePath), QByteArray("\xEF\xBB\xBF\"id\",\"name\",\"note\",\"data\",\r\n"));
}

// A table's rows are read past Qt SQL: the file is the one its reading
// through Qt SQL gives, whatever the types.
TEST_P(ExportTest, EveryTypeOfATableIsWrittenAsAQueryOfItWritesIt)
{
    if (sqlite()) {
        connection.Execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, r REAL, n NUMERIC, i INTEGER, x TEXT, "
                                          "b BLOB, d DATETIME, dc DECIMAL(20,2))"));
        // SQLite types the value and not the column, so cells here disagree with their declared
        // type: 'seven' stays text in a NUMERIC column, a text sits in a BLOB column, and 45 and
        // 1.25 are numbers in a DATETIME one. X'C328' is not valid UTF-8, since C3 must be
        // followed by a continuation byte and 28 is none.
        connection.Execute(QStringLiteral(
            "INSERT INTO t VALUES (1, 1.5, 12.50, 9223372036854775807, 'plain', X'00FF', '2024-02-29 13:45:00.123', 0.10), "
            "(2, 3, 1e300, -1, CAST(X'C328' AS TEXT), 'text in a blob', NULL, 123456789012345678), "
            "(3, -0.1, 'seven', NULL, '', X'', 45, NULL), (4, 2.5e-8, 0.1, 0, 'a\"b', NULL, 1.25, -1.5)"));
    } else {
        connection.Execute(QStringLiteral(
            "CREATE TABLE t (id integer PRIMARY KEY, f boolean, s smallint, b bigint, o oid, r real, d double precision, "
            "n numeric(12,3), dt date, tm time, tz timetz, ts timestamp, tt timestamptz, by bytea, v varchar(20), "
            "j json, u uuid, iv interval, rp regproc, nx numeric, dc decimal(10,2))"));
        // Row 1 holds ordinary and extreme values, such as the smallest smallint and the largest
        // bigint and oid. Row 2 holds the special ones: NaN, Infinity, an empty bytea, and the
        // JSON value null, which is not an SQL null. Row 3 is null but for its id and one double.
        connection.Execute(QStringLiteral(
            "INSERT INTO t VALUES (1, true, -32768, 9223372036854775807, 4294967295, 1.5, 0.1, 12.5, '2024-02-29', "
            "'13:45:00.123', '13:45:00+02', '2024-02-29 13:45:00.123456', '2024-02-29 13:45:00+05:30', '\\x00ff10', "
            "'a,b\\c' || chr(9) || 'd', '{\"k\": [1, 2]}', 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', '1 day 02:00', 'boolin', "
            "12345678901234567890.123456789, 0.10), "
            "(2, false, 0, -1, 0, 'NaN', 'Infinity', 'NaN', '1999-12-31', '00:00', '23:59:59-08', "
            "'1999-12-31 23:59:59', '1999-12-31 23:59:59.5-08', '\\x', '', 'null', NULL, '-3 months', NULL, "
            "-0.000000000000000000001, -1.5), "
            "(3, NULL, NULL, NULL, NULL, NULL, '-Infinity', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
        // The forms whose text is written as the server gives it, and those beside them that are not.
        const char *const doubles[] = {"100000", "123456", "1e15", "1e16", "0.0001", "0.000125", "-0", "1e100",
                                       "1.5e-5", "12345678901234567000", "0.30000000000000004", "-2.5e-300", "7"};
        // Among these are 1e-40, too small for a normal float, 1.17549435e-38, about the smallest
        // normal one, and 16777216, which is 2 to the power 24, where floats stop holding each
        // whole number.
        const char *const reals[] = {"1e6", "123456", "0.1", "3.4e38", "1e-5", "-7.25", "100000", "0.5", "1e-40",
                                     "16777216", "1.17549435e-38", "2", "-0"};
        // Fractions of a second of different lengths, some on either side of half a millisecond.
        // Added to 23:59:59 on 29 February, .9996 rounded to milliseconds would move the value to
        // 1 March, so a reading that rounds shows up in the date as well.
        const char *const times[] = {".1", ".12", ".123", ".1234", ".1235", ".9996", ".999999", ".000001",
                                     ".0005", ".0004", "", ".5", ".00049"};
        // The three arrays hold 13 entries each and are walked together, giving ids 10 to 22. i %
        // 9 + 1 stays one digit, so the month keeps two digits and the bytea an even number of hex
        // digits: i = 12 gives 4, the date 2024-04-14 and a last byte of 04. The byte 5c in the
        // bytea is a backslash.
        for (int i = 0; i < 13; ++i)
            connection.Execute(QStringLiteral("INSERT INTO t (id, r, d, dt, ts, tt, by) VALUES (%1, '%2', '%3', "
                                              "'2024-0%4-1%4', '2024-02-29 23:59:59%5', '2024-02-29 00:00:00%5+00', "
                                              "'\\x5c41ab5c0%4')")
                                   .arg(10 + i)
                                   .arg(QLatin1String(reals[i]), QLatin1String(doubles[i]))
                                   .arg(i % 9 + 1)
                                   .arg(QLatin1String(times[i])));
        // Instants without an ordinary date: both infinities and years before Christ, one with a
        // fraction of a second.
        connection.Execute(QStringLiteral("INSERT INTO t (id, ts, tt, dt) VALUES (30, 'infinity', '-infinity', "
                                          "'0044-03-15 BC'), (31, '0044-03-15 12:00:00.25 BC', "
                                          "'2024-02-29 13:45:00+05:30', 'infinity')"));
    }
    TTableModel table(connection);
    table.Open(QStringLiteral("t"));
    const QString tablePath = folder.filePath(QStringLiteral("table.csv"));
    QString error;
    ASSERT_TRUE(ExportToCSV(table, tablePath, true, error)) << error.toStdString();

    TMDIQuery query(connection);
    query.Execute({QStringLiteral("SELECT * FROM t ORDER BY id")}, false);
    const QString queryPath = folder.filePath(QStringLiteral("query.csv"));
    ASSERT_TRUE(ExportToCSV(query.DataSet(), queryPath, true, error)) << error.toStdString();
    // The query's file is the measure for the table's. Compared as text, so that a failure prints
    // readable lines.
    EXPECT_EQ(QString::fromUtf8(vextest::readAll(tablePath)), QString::fromUtf8(vextest::readAll(queryPath)));
    // One line end per row and one for the header: 4 + 1 for SQLite; for PostgreSQL 3 + 13 + 2
    // rows and the header make 19. No value here holds a CR LF of its own, so the count is exact.
    EXPECT_EQ(vextest::readAll(tablePath).count("\r\n"), sqlite() ? 5 : 19);
    // Equal files could still be wrong together, so the last cells of a row are pinned down. Both
    // numbers have more digits than a double can hold, and PostgreSQL's 0.10 must keep its final
    // zero.
    EXPECT_TRUE(vextest::readAll(tablePath).contains(sqlite() ? ",123456789012345678,\r\n"
                                                              : ",12345678901234567890.123456789,0.10,\r\n"));
    if (!sqlite()) {
        // As the server and psql write them.
        EXPECT_TRUE(vextest::readAll(tablePath).contains(",0,NaN,Infinity,NaN,"));
        // Row 3: five null cells between the id and the double make six commas in a row.
        EXPECT_TRUE(vextest::readAll(tablePath).contains(",,,,,,-Infinity,"));
        // Row index 1 is id 2; columns 5 and 6 are r and d. The grid must use the same words as
        // the file.
        EXPECT_EQ(table.index(1, 5).data().toString(), QStringLiteral("NaN"));
        EXPECT_EQ(table.index(1, 6).data().toString(), QStringLiteral("Infinity"));
    }
}

// The grid's text of a double is Qt's shortest form: the exports write it
// without Qt's formatting, and must not differ from it by a digit.
TEST(ExportDoubles, TheTextOfADoubleIsQtsShortestForm)
{
    // A fixed seed, so that a difference found in one run comes back in the next.
    std::mt19937_64 random(97);
    // Chosen by hand: values near where the text changes between plain digits and an exponent,
    // sums that are not exact in binary, and the ends of the range, down to the smallest
    // subnormal.
    std::vector<double> values{1, -1, 10, 100000, 123456, 1e15, 1e16, 1e17, 0.1, 0.001, 0.0001, 1.5e-5,
                               1e100, 1e-300, 12345678901234567890.0, 0.30000000000000004, 2.5, 1e21, 1e22,
                               std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min(), 4.35, 0.000125, 1234.5e-7};
    for (int i = 0; i < 20000; ++i) {
        const double mantissa = std::uniform_real_distribution<double>(-10, 10)(random);
        const int exponent = std::uniform_int_distribution<int>(-30, 30)(random);
        // Few digits as well as many: a table's values are mostly short.
        const int digits = std::uniform_int_distribution<int>(1, 17)(random);
        // Rounds the mantissa to the drawn number of digits before scaling it: 3.14159 with 3
        // digits becomes 3.14, and with exponent 5 about 314000.
        values.push_back(std::stod(QByteArray::number(mantissa, 'g', digits).toStdString()) * std::pow(10.0, exponent));
        // The shift keeps 53 random bits, as many as a double holds exactly. The largest scale
        // gives less than 2 to the power 1013, so nothing overflows to infinity; the smallest
        // reaches down into the subnormals, where few digits are left.
        values.push_back(std::ldexp(double(random() >> 11), std::uniform_int_distribution<int>(-1100, 960)(random)));
    }
    int differing = 0;
    for (double value : values) {
        // Declared inside the loop because AppendDoubleText adds to the text it is given.
        QByteArray text;
        AppendDoubleText(text, value);
        const QString qt = QString::number(value, 'g', QLocale::FloatingPointShortest);
        // The count goes up only on a mismatch, and only the first nine are printed; the check
        // after the loop still reports the full number.
        if (text != qt.toLatin1() && ++differing < 10)
            ADD_FAILURE() << std::setprecision(17) << value << ": " << text.toStdString() << " against " << qt.toStdString();
    }
    EXPECT_EQ(differing, 0);
    // Kept out of the loop above, as Qt writes these as "nan" and "inf", while the grid and the
    // exports use PostgreSQL's words.
    for (const auto &[value, text] : {std::pair{qQNaN(), "NaN"}, std::pair{qInf(), "Infinity"}, std::pair{-qInf(), "-Infinity"}}) {
        EXPECT_EQ(FieldText(value), QLatin1String(text));
    }
}

// Decimals as the engine's own tool prints them, digits a double would drop
// kept: in the grid, in the CSV of the table and of a query, in the sheet.
TEST_P(ExportTest, DecimalsAreShownAndExportedAsTheDatabaseGivesThem)
{
    if (sqlite()) {
        // SQLite keeps a decimal as an integer where it can, else as a double.
        connection.Execute(QStringLiteral("CREATE TABLE num (id INTEGER PRIMARY KEY, n NUMERIC, d DECIMAL(10,2))"));
        // 123456789012345678 read as a double would become 123456789012345680. The 0.10 is stored
        // as a double, so SQLite itself gives it back as 0.1.
        connection.Execute(QStringLiteral("INSERT INTO num VALUES (1, 123456789012345678, 0.10), (2, 0.10, -1.5)"));
    } else {
        connection.Execute(QStringLiteral("CREATE TABLE num (id int PRIMARY KEY, n numeric, d decimal(10,2))"));
        connection.Execute(QStringLiteral(
            "INSERT INTO num VALUES (1, 12345678901234567890.123456789, 0.10), (2, 0.10, -1.5), (3, 'NaN', NULL)"));
    }
    const QStringList expected = vextest::engineCsv(database, QStringLiteral("SELECT id, n, d FROM num ORDER BY id"));
    // Fatal, because first() below needs a row.
    ASSERT_EQ(expected.size(), sqlite() ? 2 : 3);
    // Pins the tool's own text too, so that the comparisons that follow rest on known digits.
    EXPECT_EQ(expected.first(), sqlite() ? QStringLiteral("1|123456789012345678|0.1")
                                         : QStringLiteral("1|12345678901234567890.123456789|0.10"));

    TTableModel table(connection);
    table.Open(QStringLiteral("num"));
    // Brings the grid into the form of engineCsv, cells joined by "|". A null decimal is an empty
    // text on both sides, so row 3 in PostgreSQL reads "3|NaN|".
    QStringList grid;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column)
            cells.append(table.data(table.index(row, column)).toString());
        grid.append(cells.join(u'|'));
    }
    EXPECT_EQ(grid, expected);

    // Brings an exported CSV into the same form. Splitting at CR LF is enough because no value in
    // num holds a line break.
    const auto exported = [this](const QString &path) {
        QStringList rows = QString::fromUtf8(vextest::readAll(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        rows.removeFirst();
        // Cuts the trailing comma before splitting: "2,0.10,-1.5," would otherwise give a fourth,
        // empty field and no longer match the tool's row.
        for (QString &row : rows)
            row = vextest::csvFields(row.chopped(1)).join(u'|');
        return rows;
    };
    QString error;
    const QString tablePath = folder.filePath(QStringLiteral("table.csv"));
    ASSERT_TRUE(ExportToCSV(table, tablePath, true, error)) << error.toStdString();
    EXPECT_EQ(exported(tablePath), expected);
    TMDIQuery query(connection);
    query.Execute({QStringLiteral("SELECT id, n, d FROM num ORDER BY id")}, false);
    const QString queryPath = folder.filePath(QStringLiteral("query.csv"));
    ASSERT_TRUE(ExportToCSV(query.DataSet(), queryPath, true, error)) << error.toStdString();
    EXPECT_EQ(exported(queryPath), expected);

    const QString sheet = folder.filePath(QStringLiteral("num.xlsx"));
    ASSERT_TRUE(ExportToExcel(table, sheet, true, error)) << error.toStdString();
    QStringList sheetRows = sheetTexts(sheet);
    // The header row, which was asked for in the export; the tool's rows have none.
    sheetRows.removeFirst();
    EXPECT_EQ(sheetRows, expected);
}

// The fields of a CSV line with a null told apart from an empty text: an
// empty field unquoted is "<NULL>".
QStringList csvCells(const QString &line)
{
    // Walks the line field by field, at being the start of the next one. For 1,,"" the first field
    // is 1, the second is empty without quotes and so "<NULL>", the third is empty but quoted and
    // stays an empty text.
    QStringList cells;
    qsizetype at = 0;
    while (true) {
        QString cell;
        bool quoted = false;
        // The bound matters for a line ending in a comma: at then equals the size, and the last
        // field is an unquoted empty one, a null.
        if (at < line.size() && line.at(at) == u'"') {
            quoted = true;
            for (++at; at < line.size(); ++at) {
                // A doubled quote is one quote of the text, so it must be tested before the
                // closing quote. The extra step passes over its second half.
                if (line.at(at) == u'"' && at + 1 < line.size() && line.at(at + 1) == u'"') {
                    cell += u'"';
                    ++at;
                } else if (line.at(at) == u'"') {
                    ++at;
                    break;
                } else {
                    cell += line.at(at);
                }
            }
        }
        // Searched from behind the closing quote, so commas inside the quotes do not end the
        // field. With no comma left, the rest of the line belongs to this field and the walk ends.
        const qsizetype comma = line.indexOf(u',', at);
        cell += line.mid(at, comma < 0 ? -1 : comma - at);
        cells.append(cell.isEmpty() && !quoted ? QStringLiteral("<NULL>") : cell);
        if (comma < 0)
            return cells;
        at = comma + 1;
    }
}

// Every cell as the server holds it, in the grid of a table and of a query,
// in the CSV of both and in the sheet, compared with the engine's own tool:
// the special instants, the zone, full precision, -0, and empty apart from
// null.
TEST_P(ExportTest, TheGridAndTheExportsHoldWhatTheServerHolds)
{
    QString select;
    if (sqlite()) {
        connection.Execute(QStringLiteral("CREATE TABLE w (id INTEGER PRIMARY KEY, ts DATETIME, d REAL, x TEXT, b BLOB)"));
        connection.Execute(QStringLiteral("INSERT INTO w VALUES (1, '2024-02-29 23:59:59.999999', 0.1, '', X''), "
                                          "(2, NULL, 1.5, NULL, NULL), (3, '10000-01-01 00:00:00', 2.5, ' ', X'00')"));
        // hex() of a null is an empty text in SQLite, so without the CASE a null blob would look
        // like an empty one.
        select = QStringLiteral("SELECT id, ts, d, x, CASE WHEN b IS NULL THEN NULL ELSE upper(hex(b)) END FROM w ORDER BY id");
    } else {
        // A zone with a clock change: the two instants an hour apart read apart.
        connection.Execute(QStringLiteral("SET TIME ZONE 'Europe/Berlin'"));
        // psql opens a session of its own, which the SET above does not reach. It takes its zone
        // from PGTZ, and engineTool copies the environment when it is called, so this must come
        // before that call.
        qputenv("PGTZ", "Europe/Berlin");
        connection.Execute(QStringLiteral("CREATE TABLE w (id int PRIMARY KEY, ts timestamp, tt timestamptz, dt date, "
                                          "tm time, tz timetz, d float8, x text, b bytea)"));
        // Includes values that Qt's date and time classes cannot hold as they are: the infinities,
        // 24:00, which lies past QTime's last instant, and microseconds, where QTime stops at
        // milliseconds. Row 1 has an empty text and an empty bytea, row 2 nulls in the same
        // columns.
        connection.Execute(QStringLiteral(
            "INSERT INTO w VALUES (1, 'infinity', 'infinity', 'infinity', '24:00', '24:00+00', '-0', '', '\\x'), "
            "(2, '-infinity', '-infinity', '-infinity', '00:00:00.000001', '00:00:00.000001-05:30', 0, NULL, NULL), "
            "(3, '0044-03-15 12:00:00.25 BC', '0044-03-15 12:00:00.25+00 BC', '0044-03-15 BC', '23:59:59.999999', "
            "'12:00+14', 1e-300, ' ', '\\x00'), "
            "(4, '10000-01-01 00:00:00', '2026-10-25 00:30:00.5+00', '10000-01-01', NULL, NULL, 1.5, 'a', NULL), "
            "(5, '2024-02-29 23:59:59.999999', '2026-10-25 01:30:00.5+00', '2024-02-29', '13:45:00.123456', NULL, "
            "NULL, NULL, NULL)"));
        select = QStringLiteral("SELECT id, ts, tt, dt, tm, tz, d, x, upper(encode(b, 'hex')) FROM w ORDER BY id");
    }
    // COPY is used instead of psql's own CSV because it writes an empty text as "" and a null as
    // nothing, which is what csvCells tells apart. Neither command prints a header.
    const auto out = sqlite() ? vextest::engineTool(database, {QStringLiteral("-csv"), select})
                              : vextest::engineTool(database, {QStringLiteral("-c"), QStringLiteral("COPY (%1) TO STDOUT "
                                                                                                    "WITH (FORMAT csv)")
                                                                                         .arg(select)});
    // Before the assertion, which may leave the test, so that the zone does not carry over to
    // later tests in this process.
    qunsetenv("PGTZ");
    ASSERT_TRUE(out);
    QStringList expected;
    for (const QString &line : QString::fromUtf8(*out).split(u'\n', Qt::SkipEmptyParts))
        expected.append(csvCells(line.trimmed()).join(u'|'));
    ASSERT_EQ(expected.size(), sqlite() ? 3 : 5);
    // Index 3 is id 4. Its instant 00:30 UTC is 02:30 at +02 in Berlin, and that of id 5, 01:30
    // UTC, is 02:30 again at +01 after the clock went back, so the offset alone separates them.
    if (!sqlite())
        EXPECT_TRUE(expected.at(3).contains(QStringLiteral("|2026-10-25 02:30:00.5+02|"))) << expected.at(3).toStdString();
    // The grid cannot tell a null from an empty text, nor show a blob's bytes.
    QStringList shown;
    // Derives the grid's text from the tool's: a null becomes empty, and a last cell that is not
    // null becomes "(BLOB)". The empty blob of row 1 counts as a value and is shown as "(BLOB)"
    // too. Splitting at "|" works because no value in w contains one.
    for (const QString &row : std::as_const(expected)) {
        QStringList cells = row.split(u'|');
        for (QString &cell : cells) {
            if (cell == QStringLiteral("<NULL>"))
                cell.clear();
            else if (&cell == &cells.last())
                cell = QStringLiteral("(BLOB)");
        }
        shown.append(cells.join(u'|'));
    }

    TTableModel table(connection);
    table.Open(QStringLiteral("w"));
    TMDIQuery query(connection);
    query.Execute({QStringLiteral("SELECT * FROM w ORDER BY id")}, false);
    // The casts give both models their common base type, so that one loop checks the table and the
    // query alike. The second pass writes over the files of the first.
    for (TDataSet *dataSet : {static_cast<TDataSet *>(&table), static_cast<TDataSet *>(&query.DataSet())}) {
        QStringList grid;
        for (int row = 0; row < dataSet->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < dataSet->columnCount(); ++column)
                cells.append(dataSet->data(dataSet->index(row, column)).toString());
            grid.append(cells.join(u'|'));
        }
        EXPECT_EQ(grid, shown);

        QString error;
        const QString path = folder.filePath(QStringLiteral("w.csv"));
        ASSERT_TRUE(ExportToCSV(*dataSet, path, true, error)) << error.toStdString();
        QStringList rows = QString::fromUtf8(vextest::readAll(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        rows.removeFirst();
        // The trailing comma goes first, as csvCells would read it as one more null.
        for (QString &row : rows)
            row = csvCells(row.chopped(1)).join(u'|');
        EXPECT_EQ(rows, expected);

        const QString sheet = folder.filePath(QStringLiteral("w.xlsx"));
        // Exported without a header here, so no first row is taken off before the comparison.
        ASSERT_TRUE(ExportToExcel(*dataSet, sheet, false, error)) << error.toStdString();
        const QStringList sheetRows = sheetTexts(sheet);
        // The script gives '' for an empty cell, so the null marks are removed from the expected
        // rows: the sheet is checked for its texts, not for null against empty.
        QStringList texts = expected;
        for (QString &row : texts)
            row.replace(QStringLiteral("<NULL>"), QString());
        EXPECT_EQ(sheetRows, texts);
    }
}

TEST_P(ExportTest, XlsxReadsBackTheSameInOpenpyxlAndLibreOffice)
{
    const QString expected = toolRows();
    TTableModel table(connection);
    table.Open(QStringLiteral("p"));
    const QString path = folder.filePath(QStringLiteral("rows.xlsx"));
    QString error;
    ASSERT_TRUE(ExportToExcel(table, path, true, error)) << error.toStdString();
    EXPECT_EQ(read(path, "xlsx"), expected);

    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // By now openpyxl has read the sheet, so a machine without LibreOffice still gets that half of
    // the check, though the test is listed as skipped.
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QProcess convert;
    // A profile inside the temporary folder keeps the conversion apart from the user's own
    // settings and from an office already running.
    const QString profile = QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString();
    // The converted file takes the name of the workbook, so rows.xlsx becomes lo/rows.csv, which
    // is read below.
    convert.start(office, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                           QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
                           QStringLiteral("--outdir"), folder.filePath(QStringLiteral("lo")), path});
    ASSERT_TRUE(convert.waitForFinished(120000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    // LibreOffice keeps a line break inside a cell as LF alone.
    EXPECT_EQ(read(folder.filePath(QStringLiteral("lo/rows.csv")), "lo"), QString(expected).replace(QStringLiteral("\\r\\n"), QStringLiteral("\\n")));
}

// A failed export has to return false with a message, leave an existing file as it was and leave
// no new file behind.
TEST_P(ExportTest, AFailureKeepsTheOldFile)
{
    const QString path = folder.filePath(QStringLiteral("kept.csv"));
    vextest::writeFile(path, "old");
    TTableModel table(connection);
    table.Open(QStringLiteral("p"));
    // The table is dropped after Open and through a second connection, so the model still has p
    // open and the failure comes during the export.
    TADOConnection other;
    other.SetConnectionString(database.connectionString());
    other.Execute(QStringLiteral("DROP TABLE p"));
    QString error;
    EXPECT_FALSE(ExportToCSV(table, path, true, error));
    EXPECT_FALSE(error.isEmpty());
    // The old bytes show that the target is not emptied before the rows have been read.
    EXPECT_EQ(vextest::readAll(path), QByteArray("old"));
    EXPECT_FALSE(ExportToExcel(table, folder.filePath(QStringLiteral("none.xlsx")), true, error));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("none.xlsx"))));

    // Two things are wrong at once, the folder does not exist and the table is gone; the message
    // must be the one about the file.
    EXPECT_FALSE(ExportToCSV(table, folder.filePath(QStringLiteral("missing/x.csv")), true, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot create file \""))) << error.toStdString();
}

// Runs the fixture's tests once per engine. The plain TEST cases stand outside it and run once.
INSTANTIATE_TEST_SUITE_P(Engines, ExportTest, ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL),
                         vextest::engineName);

// Uses a database of its own instead of the fixture, since the limit belongs to the sheet and one
// engine is enough to reach it.
TEST(ExportLimits, MoreRowsThanASheetHoldsAreRefusedBeforeWriting)
{
    vextest::ProductionTestDatabase database{DatabaseEngine::SQLite};
    TADOConnection connection;
    connection.SetConnectionString(database.connectionString());
    connection.Execute(QStringLiteral("CREATE TABLE big (id INTEGER PRIMARY KEY)"));
    // A sheet holds 1048576 rows: the header and all but one of these.
    connection.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1048576) "
                                      "INSERT INTO big SELECT i FROM n"));
    TTableModel table(connection);
    table.Open(QStringLiteral("big"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.xlsx"));
    vextest::writeFile(path, "old");
    QString error;
    EXPECT_FALSE(ExportToExcel(table, path, true, error));
    // The message must name the limit, and the old file must survive, so the refusal has to come
    // before the target is replaced.
    EXPECT_TRUE(error.contains(QStringLiteral("1048576 rows"))) << error.toStdString();
    EXPECT_EQ(vextest::readAll(path), QByteArray("old"));
}

} // namespace

// Vexdbview's exports of a 1,000,000-row table (an integer key, text and an
// integer), and of a 200,000-row table holding every common column kind
// (timestamp, timestamptz, double, numeric, bytea, text, integer): the CSV
// export beside the engine's own tool writing the same rows as CSV (sqlite3
// -csv -header, psql's \copy ... csv header), measured in the same run,
// each as a whole process (ExportProcess runs the export): the counter
// "ratio" is ours over the tool's (aim: below 1.2), start and connection
// included on both sides; "csv_ms" is the export within this process. The
// spreadsheet export (SQLite) is timed beside libxlsxwriter writing the same
// cells straight from the same rows. "growth_MB" is the growth of the process's peak
// resident memory over the export (aim: flat, far below the data's size).
// The PostgreSQL case runs when VEXTRON_TEST_PG names a server
// (scripts/with-test-postgres make bench), else it is skipped.
#include "Common/database/AdoConEd.h"
#include "Common/database/AdoConnection.h"
#include "dbexplorer/core/TableModel.h"
#include "dbexplorer/core/VexdbviewExport.h"

#include "SQLiteFile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/resource.h>
#include <xlsxwriter.h>

#include <memory>

namespace {

constexpr int kRows = 1000000;
constexpr int kKindRows = 200000;

QString folder()
{
    return QDir::temp().filePath(QStringLiteral("vexdbview-export-bench-%1").arg(QCoreApplication::applicationPid()));
}

QString databaseFile()
{
    return folder() + QStringLiteral("/bulk.db");
}

// Closed by main() while the application and Qt SQL still live.
std::unique_ptr<TADOConnection> g_connections[2];

// The table on one engine, made once; nullptr when the engine is not there.
TADOConnection *connection(TDatabaseEngine engine)
{
    std::unique_ptr<TADOConnection> &c = g_connections[engine == TDatabaseEngine::SQLite ? 0 : 1];
    if (c)
        return c.get();
    QString connectionString;
    if (engine == TDatabaseEngine::SQLite) {
        QDir().mkpath(folder());
        makeSQLiteFile(databaseFile());
        connectionString = QStringLiteral("Provider=SQLite;Data Source=%1;").arg(databaseFile());
    } else {
        connectionString = qEnvironmentVariable("VEXTRON_TEST_PG");
        if (connectionString.isEmpty())
            return nullptr;
    }
    c = std::make_unique<TADOConnection>();
    c->SetConnectionString(connectionString);
    c->Execute(QStringLiteral("DROP TABLE IF EXISTS bench_bulk"));
    c->Execute(QStringLiteral("CREATE TABLE bench_bulk (id integer PRIMARY KEY, name varchar(40), note text, value integer)"));
    c->Execute(engine == TDatabaseEngine::SQLite
                   ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                    "INSERT INTO bench_bulk SELECT i, 'serial ' || i, 'board passed, \"ok\"', i % 97 FROM n")
                         .arg(kRows)
                   : QStringLiteral("INSERT INTO bench_bulk SELECT i, 'serial ' || i, 'board passed, \"ok\"', i % 97 "
                                    "FROM generate_series(1, %1) AS i")
                         .arg(kRows));
    c->Execute(QStringLiteral("DROP TABLE IF EXISTS bench_kinds"));
    if (engine == TDatabaseEngine::SQLite) {
        c->Execute(QStringLiteral("CREATE TABLE bench_kinds (id INTEGER PRIMARY KEY, made TIMESTAMP, stamped TIMESTAMPTZ, "
                                  "reading DOUBLE, amount NUMERIC(12,3), data BLOB, note TEXT, count INTEGER)"));
        c->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO bench_kinds SELECT i, strftime('%Y-%m-%d %H:%M:%f', 1767225600 + i * 1.234567, "
                                  "'unixepoch'), strftime('%Y-%m-%d %H:%M:%S+00:00', 1767225600 + i / 2, 'unixepoch'), "
                                  "i * 0.3125 / 7, i * 1.125, zeroblob(4) || CAST(i AS BLOB), 'board ' || i, i % 97 FROM n")
                       .arg(kKindRows));
    } else {
        c->Execute(QStringLiteral("CREATE TABLE bench_kinds (id integer PRIMARY KEY, made timestamp, stamped timestamptz, "
                                  "reading double precision, amount numeric(12,3), data bytea, note text, count integer)"));
        c->Execute(QStringLiteral("INSERT INTO bench_kinds SELECT i, timestamp '2026-01-01' + i * interval '1.234567 second', "
                                  "timestamptz '2026-01-01 00:00+00' + i * interval '0.5 second', i * 0.3125 / 7, "
                                  "i * 1.125, decode(md5(i::text), 'hex'), 'board ' || i, i % 97 "
                                  "FROM generate_series(1, %1) AS i")
                       .arg(kKindRows));
        c->Execute(QStringLiteral("ANALYZE bench_bulk"));
        c->Execute(QStringLiteral("ANALYZE bench_kinds"));
    }
    return c.get();
}

// The peak resident memory of the process so far, in MB.
double peakResidentMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// program run to its end; milliseconds, or -1 when it failed.
double processMs(QProcess &process, const QString &program, const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

// The explorer's export of the table into output as a whole process, as
// the tool runs; milliseconds, or -1.
double exportProcessMs(TADOConnection &c, const QString &table, const QString &output)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VEXTRON_EXPORT_CONNECTION"), c.ConnectionString());
    process.setProcessEnvironment(environment);
    return processMs(process, QStringLiteral(EXPORT_PROCESS_PATH), {table, output});
}

// The engine's tool writing the table as CSV into output; milliseconds, or -1.
double toolMs(TADOConnection &c, const QString &table, const QString &output)
{
    QProcess process;
    QString tool;
    QStringList arguments;
    if (c.Engine() == TDatabaseEngine::SQLite) {
        tool = QStringLiteral("sqlite3");
        process.setStandardOutputFile(output);
        arguments = {QStringLiteral("-csv"), QStringLiteral("-header"), databaseFile(),
                     QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table)};
    } else {
        const QString s = c.ConnectionString();
        tool = QStringLiteral("psql");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSWORD"), ReadProperty(s, QStringLiteral("PASSWORD=")));
        process.setProcessEnvironment(environment);
        arguments = {QStringLiteral("-h"), ReadProperty(s, QStringLiteral("DATA SOURCE=")), QStringLiteral("-p"),
                     ReadProperty(s, QStringLiteral("PORT=")), QStringLiteral("-U"),
                     ReadProperty(s, QStringLiteral("USER ID=")), QStringLiteral("-d"),
                     ReadProperty(s, QStringLiteral("INITIAL CATALOG=")), QStringLiteral("-c"),
                     QStringLiteral("\\copy (SELECT * FROM %1 ORDER BY id) to '%2' csv header").arg(table, output)};
    }
    return processMs(process, QStandardPaths::findExecutable(tool), arguments);
}

// One export of the whole table into file, timed: its time is added to
// totalMs and the peak heap growth kept; false (benchmark skipped) on a failure.
template <typename Export>
bool timedExport(benchmark::State &state, TADOConnection &c, const QString &table, Export exportTo, const QString &file,
                 double &totalMs, double &growth)
{
    const double before = peakResidentMB();
    QElapsedTimer timer;
    timer.start();
    vexdbview::TTableModel model(c);
    model.Open(table);
    QString error;
    if (!exportTo(model, file, true, error)) {
        state.SkipWithError(error.toStdString().c_str());
        return false;
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    totalMs += ms;
    growth = std::max(growth, peakResidentMB() - before);
    state.SetIterationTime(ms / 1000.0);
    return true;
}

void BM_ExportToCSV(benchmark::State &state, TDatabaseEngine engine, const char *table)
{
    const bool sqlite = engine == TDatabaseEngine::SQLite;
    if (QStandardPaths::findExecutable(sqlite ? QStringLiteral("sqlite3") : QStringLiteral("psql")).isEmpty()) {
        state.SkipWithError("the engine's tool is not installed");
        return;
    }
    TADOConnection *c = connection(engine);
    if (c == nullptr) {
        state.SkipWithError("VEXTRON_TEST_PG is not set: run under scripts/with-test-postgres");
        return;
    }
    QDir().mkpath(folder());
    const QString ours = folder() + QStringLiteral("/ours.csv");
    const QString theirs = folder() + QStringLiteral("/tool.csv");
    double oursMs = 0;
    double processTotal = 0;
    double toolTotal = 0;
    double growth = 0;
    for (auto _ : state) {
        const double tool = toolMs(*c, QLatin1String(table), theirs);
        const double process = exportProcessMs(*c, QLatin1String(table), ours);
        if (tool < 0 || process < 0) {
            state.SkipWithError(tool < 0 ? "the engine's tool failed" : "the export process failed");
            return;
        }
        toolTotal += tool;
        processTotal += process;
        if (!timedExport(state, *c, QLatin1String(table), vexdbview::ExportToCSV, ours, oursMs, growth))
            return;
    }
    const double runs = double(state.iterations());
    // Like for like: the export's process against the tool's, start and connection included.
    state.counters["process_ms"] = processTotal / runs;
    state.counters["tool_ms"] = toolTotal / runs;
    state.counters["ratio"] = toolTotal > 0 ? processTotal / toolTotal : 0;
    state.counters["csv_ms"] = oursMs / runs;
    state.counters["growth_MB"] = growth;
    state.counters["file_MB"] = double(QFileInfo(ours).size()) / (1024.0 * 1024.0);
    QFile::remove(ours);
    QFile::remove(theirs);
}

// The rows alone, read as the CSV export reads them: what is left to the
// export is writing them.
void BM_ReadRows(benchmark::State &state)
{
    TADOConnection &c = *connection(TDatabaseEngine::SQLite);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        vexdbview::TTableModel model(c);
        model.Open(QStringLiteral("bench_bulk"));
        const std::unique_ptr<vexdbview::TExportRows> rows = model.ReadAllRows();
        QByteArray text;
        while (rows->Next()) {
            for (int column = 0; column < rows->ColumnCount(); ++column)
                benchmark::DoNotOptimize(rows->Field(column, text));
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

void BM_ExportToExcel(benchmark::State &state)
{
    TADOConnection &c = *connection(TDatabaseEngine::SQLite);
    const QString ours = folder() + QStringLiteral("/ours.xlsx");
    double growth = 0;
    double total = 0;
    for (auto _ : state) {
        if (!timedExport(state, c, QStringLiteral("bench_bulk"), vexdbview::ExportToExcel, ours, total, growth))
            return;
    }
    state.counters["xlsx_ms"] = total / double(state.iterations());
    state.counters["growth_MB"] = growth;
    state.counters["file_MB"] = double(QFileInfo(ours).size()) / (1024.0 * 1024.0);
    QFile::remove(ours);
}

// The same cells written straight through libxlsxwriter, in constant-memory
// mode as the export writes them, from the rows read as the CSV export reads
// them: the export's work without the explorer's own layers.
void BM_BareXlsx(benchmark::State &state)
{
    TADOConnection &c = *connection(TDatabaseEngine::SQLite);
    const QByteArray file = QFile::encodeName(folder() + QStringLiteral("/bare.xlsx"));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        vexdbview::TTableModel model(c);
        model.Open(QStringLiteral("bench_bulk"));
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        lxw_workbook *workbook = workbook_new_opt(file.constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
        for (int column = 0; column < model.Fields().size(); ++column)
            worksheet_write_string(sheet, 0, lxw_col_t(column), model.Fields().at(column).name.toUtf8().constData(), nullptr);
        const std::unique_ptr<vexdbview::TExportRows> rows = model.ReadAllRows();
        QByteArray text;
        for (lxw_row_t row = 1; rows->Next(); ++row) {
            for (int column = 0; column < rows->ColumnCount(); ++column) {
                if (rows->Field(column, text))
                    worksheet_write_string(sheet, row, lxw_col_t(column), text.constData(), nullptr);
            }
        }
        if (workbook_close(workbook) != LXW_NO_ERROR) {
            state.SkipWithError("libxlsxwriter failed");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    QFile::remove(QFile::decodeName(file));
}

BENCHMARK_CAPTURE(BM_ExportToCSV, SQLite, TDatabaseEngine::SQLite, "bench_bulk")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK_CAPTURE(BM_ExportToCSV, PostgreSQL, TDatabaseEngine::PostgreSQL, "bench_bulk")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK_CAPTURE(BM_ExportToCSV, SQLite_kinds, TDatabaseEngine::SQLite, "bench_kinds")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK_CAPTURE(BM_ExportToCSV, PostgreSQL_kinds, TDatabaseEngine::PostgreSQL, "bench_kinds")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_ReadRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportToExcel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareXlsx)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_connections[1])
        g_connections[1]->Execute(QStringLiteral("DROP TABLE IF EXISTS bench_bulk, bench_kinds"));
    for (std::unique_ptr<TADOConnection> &c : g_connections)
        c.reset();
    QDir(folder()).removeRecursively();
    benchmark::Shutdown();
    return 0;
}

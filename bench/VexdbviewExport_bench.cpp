// Vexdbview's exports of a 1,000,000-row table: the CSV export beside the
// engine's own tool writing the same rows as CSV (sqlite3 -csv -header,
// psql's \copy ... csv header), measured in the same run; the counter
// "ratio" is ours over the tool's (aim: below 1.5). The spreadsheet export
// (SQLite) reports its time. "growth_MB" is the growth of the process's peak
// resident memory over the export (aim: flat, far below the data's size).
// The PostgreSQL case runs when VEXTRON_TEST_PG names a server
// (scripts/with-test-postgres make bench), else it is skipped.
#include "Common/database/AdoConEd.h"
#include "Common/database/AdoConnection.h"
#include "dbexplorer/core/TableModel.h"
#include "dbexplorer/core/VexdbviewExport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/resource.h>

#include <memory>

namespace {

constexpr int kRows = 1000000;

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
        QFile(databaseFile()).open(QIODevice::WriteOnly);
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
    if (engine == TDatabaseEngine::PostgreSQL)
        c->Execute(QStringLiteral("ANALYZE bench_bulk"));
    return c.get();
}

// The peak resident memory of the process so far, in MB.
double peakResidentMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The engine's tool writing the table as CSV into output; milliseconds.
double toolMs(TADOConnection &c, const QString &output)
{
    QProcess process;
    QString tool;
    QStringList arguments;
    if (c.Engine() == TDatabaseEngine::SQLite) {
        tool = QStringLiteral("sqlite3");
        process.setStandardOutputFile(output);
        arguments = {QStringLiteral("-csv"), QStringLiteral("-header"), databaseFile(),
                     QStringLiteral("SELECT * FROM bench_bulk ORDER BY id")};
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
                     QStringLiteral("\\copy (SELECT * FROM bench_bulk ORDER BY id) to '%1' csv header").arg(output)};
    }
    QElapsedTimer timer;
    timer.start();
    process.start(QStandardPaths::findExecutable(tool), arguments);
    process.waitForFinished(600000);
    return double(timer.nsecsElapsed()) / 1e6;
}

// One export of the whole table into file, timed: its time is added to
// totalMs and the peak heap growth kept; false (benchmark skipped) on a failure.
template <typename Export>
bool timedExport(benchmark::State &state, TADOConnection &c, Export exportTo, const QString &file, double &totalMs,
                 double &growth)
{
    const double before = peakResidentMB();
    QElapsedTimer timer;
    timer.start();
    vexdbview::TTableModel model(c);
    model.Open(QStringLiteral("bench_bulk"));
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

void BM_ExportToCSV(benchmark::State &state, TDatabaseEngine engine)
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
    double toolTotal = 0;
    double growth = 0;
    for (auto _ : state) {
        toolTotal += toolMs(*c, theirs);
        if (!timedExport(state, *c, vexdbview::ExportToCSV, ours, oursMs, growth))
            return;
    }
    const double runs = double(state.iterations());
    state.counters["csv_ms"] = oursMs / runs;
    state.counters["tool_ms"] = toolTotal / runs;
    state.counters["ratio"] = toolTotal > 0 ? oursMs / toolTotal : 0;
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
        if (!timedExport(state, c, vexdbview::ExportToExcel, ours, total, growth))
            return;
    }
    state.counters["xlsx_ms"] = total / double(state.iterations());
    state.counters["growth_MB"] = growth;
    state.counters["file_MB"] = double(QFileInfo(ours).size()) / (1024.0 * 1024.0);
    QFile::remove(ours);
}

BENCHMARK_CAPTURE(BM_ExportToCSV, SQLite, TDatabaseEngine::SQLite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK_CAPTURE(BM_ExportToCSV, PostgreSQL, TDatabaseEngine::PostgreSQL)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_ReadRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportToExcel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_connections[1])
        g_connections[1]->Execute(QStringLiteral("DROP TABLE IF EXISTS bench_bulk"));
    for (std::unique_ptr<TADOConnection> &c : g_connections)
        c.reset();
    QDir(folder()).removeRecursively();
    benchmark::Shutdown();
    return 0;
}

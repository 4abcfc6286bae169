// Vexdbview's table window on a 1,000,000-row table: the time to the first
// screen (the table opened, its count known for the status bar, 40 rows
// read) beside the engine's own tool printing the first 100 rows and
// counting them (sqlite3, psql), measured in the same run; the counter
// "ratio" is ours over the tool's (aim: below 2). The scroll benchmark reads
// every row to the end and reports the peak memory growth in "growth_MB"
// (aim: below 32). The PostgreSQL cases run when VEXTRON_TEST_PG names a
// server (scripts/with-test-postgres make bench), else they are skipped.
#include "Common/database/AdoConEd.h"
#include "Common/database/AdoConnection.h"
#include "dbexplorer/core/TableModel.h"

#include "SQLiteFile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <malloc.h>

#include <memory>

namespace {

constexpr int kRows = 1000000;
constexpr int kScreenRows = 40;

// The benchmark's database of one engine, its table made once by one
// INSERT ... SELECT; empty when the engine is not there.
struct BenchDatabase {
    QString connectionString;
    QString file; // SQLite
    std::unique_ptr<TADOConnection> connection;

    void drop()
    {
        if (connection && file.isEmpty())
            connection->Execute(QStringLiteral("DROP TABLE IF EXISTS bench_bulk"));
        connection.reset();
        for (const char *suffix : {"", "-wal", "-shm"}) {
            if (!file.isEmpty())
                QFile::remove(file + QLatin1String(suffix));
        }
    }
};

// Dropped by main() while the application and Qt SQL still live.
BenchDatabase databases[2];

BenchDatabase &benchDatabase(TDatabaseEngine engine)
{
    BenchDatabase &database = databases[engine == TDatabaseEngine::SQLite ? 0 : 1];
    if (database.connection)
        return database;
    if (engine == TDatabaseEngine::SQLite) {
        database.file = QDir::temp().filePath(QStringLiteral("vexdbview-bench-%1.db").arg(QCoreApplication::applicationPid()));
        QFile::remove(database.file);
        makeSQLiteFile(database.file);
        database.connectionString = QStringLiteral("Provider=SQLite;Data Source=%1;").arg(database.file);
    } else {
        database.connectionString = qEnvironmentVariable("VEXTRON_TEST_PG");
        if (database.connectionString.isEmpty())
            return database;
    }
    database.connection = std::make_unique<TADOConnection>();
    database.connection->SetConnectionString(database.connectionString);
    TADOConnection &c = *database.connection;
    c.Execute(QStringLiteral("DROP TABLE IF EXISTS bench_bulk"));
    c.Execute(QStringLiteral("CREATE TABLE bench_bulk (id integer PRIMARY KEY, name varchar(40), note text, value integer)"));
    c.Execute(engine == TDatabaseEngine::SQLite
                  ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                   "INSERT INTO bench_bulk SELECT i, 'serial ' || i, 'board passed', i % 97 FROM n")
                        .arg(kRows)
                  : QStringLiteral("INSERT INTO bench_bulk SELECT i, 'serial ' || i, 'board passed', i % 97 "
                                   "FROM generate_series(1, %1) AS i")
                        .arg(kRows));
    if (engine == TDatabaseEngine::PostgreSQL)
        c.Execute(QStringLiteral("ANALYZE bench_bulk"));
    return database;
}

// The engine's tool printing the first 100 rows and the count; milliseconds.
double toolMs(const BenchDatabase &database, TDatabaseEngine engine)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QStringList arguments;
    QString tool;
    if (engine == TDatabaseEngine::SQLite) {
        tool = QStringLiteral("sqlite3");
        arguments = {QStringLiteral("-csv"), database.file,
                     QStringLiteral("SELECT * FROM bench_bulk LIMIT 100; SELECT count(*) FROM bench_bulk;")};
    } else {
        const QString &s = database.connectionString;
        tool = QStringLiteral("psql");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSWORD"), ReadProperty(s, QStringLiteral("PASSWORD=")));
        process.setProcessEnvironment(environment);
        arguments = {QStringLiteral("--csv"), QStringLiteral("-h"), ReadProperty(s, QStringLiteral("DATA SOURCE=")),
                     QStringLiteral("-p"), ReadProperty(s, QStringLiteral("PORT=")), QStringLiteral("-U"),
                     ReadProperty(s, QStringLiteral("USER ID=")), QStringLiteral("-d"),
                     ReadProperty(s, QStringLiteral("INITIAL CATALOG=")), QStringLiteral("-c"),
                     QStringLiteral("SELECT * FROM bench_bulk LIMIT 100"), QStringLiteral("-c"),
                     QStringLiteral("SELECT count(*) FROM bench_bulk")};
    }
    QElapsedTimer timer;
    timer.start();
    process.start(QStandardPaths::findExecutable(tool), arguments);
    process.waitForFinished(60000);
    return double(timer.nsecsElapsed()) / 1e6;
}

// Bytes of the heap in use.
long heapInUse()
{
    return long(mallinfo2().uordblks);
}

void BM_FirstScreen(benchmark::State &state, TDatabaseEngine engine)
{
    BenchDatabase &database = benchDatabase(engine);
    if (!database.connection) {
        state.SkipWithError("VEXTRON_TEST_PG is not set: run under scripts/with-test-postgres");
        return;
    }
    if (QStandardPaths::findExecutable(engine == TDatabaseEngine::SQLite ? QStringLiteral("sqlite3") : QStringLiteral("psql")).isEmpty()) {
        state.SkipWithError("the engine's tool is not installed");
        return;
    }
    double ours = 0;
    double status = 0;
    double tool = 0;
    for (auto _ : state) {
        tool += toolMs(database, engine);
        TADOConnection connection;
        connection.SetConnectionString(database.connectionString);
        QElapsedTimer timer;
        timer.start();
        vexdbview::TTableModel model(connection);
        model.Open(QStringLiteral("bench_bulk"));
        status += double(timer.nsecsElapsed()) / 1e6;
        for (int row = 0; row < kScreenRows; ++row) {
            for (int column = 0; column < model.columnCount(); ++column)
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        ours += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    const double runs = double(state.iterations());
    state.counters["first_screen_ms"] = ours / runs;
    state.counters["status_bar_ms"] = status / runs;
    state.counters["tool_ms"] = tool / runs;
    state.counters["ratio"] = tool > 0 ? ours / tool : 0;
}

void BM_ScrollToTheEnd(benchmark::State &state, TDatabaseEngine engine)
{
    BenchDatabase &database = benchDatabase(engine);
    if (!database.connection) {
        state.SkipWithError("VEXTRON_TEST_PG is not set: run under scripts/with-test-postgres");
        return;
    }
    long growth = 0;
    for (auto _ : state) {
        TADOConnection connection;
        connection.SetConnectionString(database.connectionString);
        connection.Open();
        // The heap in use is sampled as the grid scrolls, every screen.
        const long before = heapInUse();
        vexdbview::TTableModel model(connection);
        model.Open(QStringLiteral("bench_bulk"));
        for (int row = 0; row < model.rowCount(); ++row) {
            benchmark::DoNotOptimize(model.data(model.index(row, 1)));
            if (row % kScreenRows == 0)
                growth = std::max(growth, heapInUse() - before);
        }
    }
    state.counters["growth_MB"] = double(growth) / (1024.0 * 1024.0);
    state.counters["limit_MB"] = 32;
}

BENCHMARK_CAPTURE(BM_FirstScreen, SQLite, TDatabaseEngine::SQLite)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_FirstScreen, PostgreSQL, TDatabaseEngine::PostgreSQL)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_ScrollToTheEnd, SQLite, TDatabaseEngine::SQLite)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScrollToTheEnd, PostgreSQL, TDatabaseEngine::PostgreSQL)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (BenchDatabase &database : databases)
        database.drop();
    benchmark::Shutdown();
    return 0;
}

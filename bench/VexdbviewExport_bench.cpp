// Vexdbview's exports of a 1,000,000-row table: the CSV export beside the
// engine's own tool writing the same rows as CSV (sqlite3 -csv -header),
// measured in the same run; the counter "ratio" is ours over the tool's
// (aim: below 2). The spreadsheet export reports its time. "growth_MB" is
// the growth of the process's peak resident memory over the export (aim:
// flat, far below the data's size).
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

TADOConnection &connection()
{
    static std::unique_ptr<TADOConnection> open;
    if (open)
        return *open;
    QDir().mkpath(folder());
    QFile(databaseFile()).open(QIODevice::WriteOnly);
    open = std::make_unique<TADOConnection>();
    open->SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=%1;").arg(databaseFile()));
    open->Execute(QStringLiteral("CREATE TABLE bench_bulk (id integer PRIMARY KEY, name varchar(40), note text, value integer)"));
    open->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                 "INSERT INTO bench_bulk SELECT i, 'serial ' || i, 'board passed, \"ok\"', i % 97 FROM n")
                      .arg(kRows));
    return *open;
}

// The peak resident memory of the process so far, in MB.
double peakResidentMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double toolMs(const QString &output)
{
    QProcess process;
    process.setStandardOutputFile(output);
    QElapsedTimer timer;
    timer.start();
    process.start(QStandardPaths::findExecutable(QStringLiteral("sqlite3")),
                  {QStringLiteral("-csv"), QStringLiteral("-header"), databaseFile(), QStringLiteral("SELECT * FROM bench_bulk ORDER BY id")});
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

void BM_ExportToCSV(benchmark::State &state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
        state.SkipWithError("sqlite3 is not installed");
        return;
    }
    TADOConnection &c = connection();
    const QString ours = folder() + QStringLiteral("/ours.csv");
    const QString theirs = folder() + QStringLiteral("/tool.csv");
    double oursMs = 0;
    double toolTotal = 0;
    double growth = 0;
    for (auto _ : state) {
        toolTotal += toolMs(theirs);
        if (!timedExport(state, c, vexdbview::ExportToCSV, ours, oursMs, growth))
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

// The rows alone, read as the exports read them: what is left to the
// export is writing them.
void BM_ReadRows(benchmark::State &state)
{
    TADOConnection &c = connection();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        vexdbview::TTableModel model(c);
        model.Open(QStringLiteral("bench_bulk"));
        for (int row = 0; model.ReadTo(row); ++row)
            benchmark::DoNotOptimize(model.RowValues(row));
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

void BM_ExportToExcel(benchmark::State &state)
{
    TADOConnection &c = connection();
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

BENCHMARK(BM_ExportToCSV)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportToExcel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    QDir(folder()).removeRecursively();
    benchmark::Shutdown();
    return 0;
}

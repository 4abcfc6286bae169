// The serial-number uniqueness check as a cycle runs it once, on a
// production database holding 1,000 and 100,000 earlier records, on SQLite
// and on PostgreSQL (when VEXTRON_TEST_PG names a server, as under
// scripts/with-test-postgres; else those cases are skipped). Each iteration
// also runs the bare statement in a QSqlQuery, the floor the check is
// measured against: the counter x_bare is the check's time over the bare
// statement's, and x_1000 the check's time at this size over its time at
// 1,000 records (an index seek keeps it near 1).
#include "Common/database/DataModule.h"
#include "Common/engine/ZenoScript.h"
#include "components/channel/KelvoFrame.h"
#include "support/ProductionTestDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <memory>

using vextest::DatabaseEngine;

namespace {

// The application the engine needs, and settings kept out of the user's home.
void prepareProcess()
{
    static int argc = 1;
    static char name[] = "SerialCheck_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir config;
    qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(config.path()));
}

// A production database with records earlier cycles left, and an engine
// whose channel 0 runs the latest record's cycle.
struct Station {
    Station(DatabaseEngine engine, int records) : database(engine)
    {
        if (!database.skipReason().isEmpty())
            return;
        dm.ado.SetConnectionString(database.connectionString());
        const QString rows = engine == DatabaseEngine::SQLite
                                 ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                  "WHERE i < ?) SELECT 'Bench', 'SN-' || i, ? FROM n")
                                 : QStringLiteral("SELECT 'Bench', 'SN-' || i, ?::timestamp FROM "
                                                  "generate_series(1, ?) AS i");
        const QVariant date = dm.ado.DateTimeValue(QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
        dm.ado.Execute(QStringLiteral("INSERT INTO ProgStatus (ZENO, Barcode, Update_date) ") + rows,
                       engine == DatabaseEngine::SQLite ? QVariantList{records, date} : QVariantList{date, records});
        if (engine == DatabaseEngine::PostgreSQL)
            dm.ado.Execute(QStringLiteral("ANALYZE ProgStatus"));
        kelvo.SetMachineName(QStringLiteral("Bench@line"));
        kelvo.SetId(records);
        script.SetChannelPanels(0, &kelvo);
        script.SetDataModule(&dm);
    }

    vextest::ProductionTestDatabase database;
    Tdm dm;
    QObject owner;
    TKelvo kelvo{&owner};
    TZenoScript script;
};

std::map<DatabaseEngine, double> &checkAt1000()
{
    static std::map<DatabaseEngine, double> perCall;
    return perCall;
}

void CheckSerialNumberPerCycle(benchmark::State &state, DatabaseEngine engine)
{
    prepareProcess();
    const int records = int(state.range(0));
    Station station(engine, records);
    if (!station.database.skipReason().isEmpty()) {
        state.SkipWithError(station.database.skipReason().toStdString().c_str());
        return;
    }
    const QString field = QStringLiteral("ProgStatus.Barcode");
    const QString bare = QStringLiteral("SELECT Id, Update_date FROM ProgStatus WHERE Barcode = ? AND Id <> ? LIMIT 1");
    QSqlDatabase connection = station.dm.ado.Database();
    using Clock = std::chrono::steady_clock;
    Clock::duration checkTime{};
    Clock::duration bareTime{};
    QString message;
    int serial = 0;
    for (auto _ : state) {
        const QString value = QStringLiteral("NEW-%1").arg(++serial);
        const auto start = Clock::now();
        if (!station.script.CheckSerialNumber(0, value, field, message)) {
            state.SkipWithError(message.toStdString().c_str());
            return;
        }
        const auto checked = Clock::now();
        QSqlQuery query(connection);
        query.prepare(bare);
        query.addBindValue(value);
        query.addBindValue(records);
        query.exec();
        benchmark::DoNotOptimize(query.next());
        bareTime += Clock::now() - checked;
        checkTime += checked - start;
    }
    const double perCheck = std::chrono::duration<double, std::micro>(checkTime).count() / double(state.iterations());
    const double perBare = std::chrono::duration<double, std::micro>(bareTime).count() / double(state.iterations());
    state.counters["check_us"] = perCheck;
    state.counters["bare_us"] = perBare;
    state.counters["x_bare"] = perCheck / perBare;
    if (records == 1000)
        checkAt1000()[engine] = perCheck;
    else if (checkAt1000().count(engine) != 0)
        state.counters["x_1000"] = perCheck / checkAt1000()[engine];
}

} // namespace

BENCHMARK_CAPTURE(CheckSerialNumberPerCycle, SQLite, DatabaseEngine::SQLite)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CheckSerialNumberPerCycle, PostgreSQL, DatabaseEngine::PostgreSQL)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

// One tick of a station whose 32 channels all wait in WAITDB for another
// program to write their record's status, on SQLite and on PostgreSQL (when
// VEXTRON_TEST_PG names a server, as under scripts/with-test-postgres; else
// those cases are skipped). Each iteration also runs 32 single-row SELECTs by
// id on the same connection, the floor the tick is measured against: the
// counter x_bare is the tick's time over theirs (aim: below 2).
#include "Common/database/CycleRecordStore.h"
#include "Common/database/DataModule.h"
#include "Common/engine/ZenoScript.h"
#include "components/channel/KelvoFrame.h"
#include "support/ProductionTestDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <vector>

using vextest::DatabaseEngine;

namespace {

constexpr int kChannels = TZenoScript::kMaxChannels;

// The application the engine needs, and settings kept out of the user's home.
void prepareProcess()
{
    static int argc = 1;
    static char name[] = "WaitDB_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir config;
    qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(config.path()));
}

// A station of 32 channels, each with its cycle's record and waiting on it.
struct Station {
    explicit Station(DatabaseEngine engine) : database(engine)
    {
        if (!database.skipReason().isEmpty())
            return;
        dm.ado.SetConnectionString(database.connectionString());
        script.iNumZeno = kChannels;
        script.SetDataModule(&dm);
        script.SetAutoProgram(true);
        for (int channel = 0; channel < kChannels; ++channel) {
            auto kelvo = std::make_unique<TKelvo>(&owner);
            kelvo->SetMachineName(QStringLiteral("Bench %1@line").arg(channel));
            kelvo->SetId(TCycleRecordStore(dm.ado).Create(QStringLiteral("ProgStatus"),
                                                          QStringLiteral("Bench %1").arg(channel), QString(), std::nullopt));
            ids.push_back(kelvo->ID());
            script.SetChannelPanels(channel, kelvo.get());
            script.LoadScript(channel, {QStringLiteral(";wait for the tester"), QStringLiteral("WAITDB @Status=PASS")});
            script.SetChannelLineIndex(channel, 0);
            panels.push_back(std::move(kelvo));
        }
        tick(); // the cycle start, once
    }

    void tick()
    {
        for (int channel = 0; channel < kChannels; ++channel)
            script.ProcessScriptFile(channel);
    }
    bool allWaiting() const
    {
        for (int channel = 0; channel < kChannels; ++channel) {
            if (script.ChannelLineIndex(channel) != 1 || panels[size_t(channel)]->GetOverrideError() != oeDBWait)
                return false;
        }
        return true;
    }

    vextest::ProductionTestDatabase database;
    Tdm dm;
    QObject owner;
    std::vector<std::unique_ptr<TKelvo>> panels;
    std::vector<int> ids;
    TZenoScript script;
};

void WaitDBTick(benchmark::State &state, DatabaseEngine engine)
{
    prepareProcess();
    Station station(engine);
    if (!station.database.skipReason().isEmpty()) {
        state.SkipWithError(station.database.skipReason().toStdString().c_str());
        return;
    }
    if (!station.allWaiting()) {
        state.SkipWithError("the channels are not waiting in WAITDB");
        return;
    }
    QSqlDatabase connection = station.dm.ado.Database();
    using Clock = std::chrono::steady_clock;
    Clock::duration tickTime{};
    Clock::duration bareTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        station.tick();
        const auto ticked = Clock::now();
        for (int id : station.ids) {
            QSqlQuery query(connection);
            query.prepare(QStringLiteral("SELECT Status FROM ProgStatus WHERE Id = ?"));
            query.addBindValue(id);
            query.exec();
            benchmark::DoNotOptimize(query.next());
        }
        bareTime += Clock::now() - ticked;
        tickTime += ticked - start;
    }
    if (!station.allWaiting())
        state.SkipWithError("a channel stopped waiting");
    const double perTick = std::chrono::duration<double, std::micro>(tickTime).count() / double(state.iterations());
    const double perBare = std::chrono::duration<double, std::micro>(bareTime).count() / double(state.iterations());
    state.counters["tick_us"] = perTick;
    state.counters["bare_us"] = perBare;
    state.counters["x_bare"] = perTick / perBare;
}

BENCHMARK_CAPTURE(WaitDBTick, SQLite, DatabaseEngine::SQLite)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WaitDBTick, PostgreSQL, DatabaseEngine::PostgreSQL)->Unit(benchmark::kMicrosecond);

} // namespace

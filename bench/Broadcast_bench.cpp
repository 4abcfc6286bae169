// One call of the broadcast run loop running a WAIT on 8 programmers of one
// line (a status poll each), beside 8 bare SYSTEM_STATUS round trips of the
// link on the same pseudo-terminal in the same run. ratio is the loop call's
// time over the bare round trips'; the aim is 1.5 at most.
#include "Common/engine/ZenoScript.h"
#include "SimLine.h"

#include <benchmark/benchmark.h>

#include <QObject>

#include <array>
#include <chrono>

namespace {

constexpr int kCom = 8;
constexpr int kNodes = 8;

struct Group {
    Group()
    {
        SimLine &line = benchLine(kCom);
        for (int node = 1; node < kNodes; ++node)
            line.sim.addNode(node);
        engine.Coms().SetComNumber(kCom);
        engine.DoBroadcastIfPossible = true;
        engine.iNumZeno = kNodes;
        for (int channel = 0; channel < kNodes; ++channel) {
            kelvo[size_t(channel)].SetAddressNode(channel);
            kelvo[size_t(channel)].MUXCount = 0;
            kelvo[size_t(channel)].SetId(-1);
            engine.SetChannelPanels(channel, &kelvo[size_t(channel)]);
        }
        engine.SetAutoProgram(true);
        engine.TestComPort();
        engine.LoadScript(0, {QStringLiteral("; cycle"), QStringLiteral("Wait State=WAITING")});
    }

    QObject owner;
    std::array<TKelvo, kNodes> kelvo;
    TZenoScript engine;
};

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_BroadcastWaitOnEightNodes(benchmark::State &state)
{
    static Group group;
    TZenoScript &engine = group.engine;
    std::array<quint8, 4> reply{};
    double loop = 0;
    double bare = 0;
    for (auto _ : state) {
        for (int channel = 0; channel < kNodes; ++channel)
            engine.SetChannelLineIndex(channel, 1); // the WAIT, past the cycle start
        auto start = std::chrono::steady_clock::now();
        engine.ProcessBroadcastScriptFile();
        loop += seconds(std::chrono::steady_clock::now() - start);

        start = std::chrono::steady_clock::now();
        for (int node = 0; node < kNodes; ++node) {
            quint8 error = 0;
            benchmark::DoNotOptimize(engine.Coms().WaitForData(SYSTEM_STATUS, vextest::SimProgrammer::addressChar(node),
                                                               {}, reply, 4, error));
        }
        bare += seconds(std::chrono::steady_clock::now() - start);
    }
    state.counters["loop_us"] = benchmark::Counter(loop * 1e6 / double(state.iterations()));
    state.counters["bare_us"] = benchmark::Counter(bare * 1e6 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(loop / bare);
}

BENCHMARK(BM_BroadcastWaitOnEightNodes)->Unit(benchmark::kMicrosecond);

} // namespace

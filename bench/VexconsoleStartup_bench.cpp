// Start-up of Vexconsole: from the process start to the first frame the
// simulated programmer receives, for "/BAUDRATE=57600" (which first asks the
// programmer for its status). Measured in the same run beside StatusPeer, a
// minimal Qt program that only opens the port and sends one SYSTEM_STATUS;
// the counter "ratio" is Vexconsole's time over the peer's (aim: below 2).
#include "SimLine.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>

#include <stdexcept>

namespace {

// Milliseconds from the start of program to the first frame on the line.
double firstFrameMs(SimLine &line, const QString &program, const QStringList &arguments)
{
    SimLine::settings().EraseSection(QStringLiteral("COM1")); // every run starts at 38400
    line.sim.clearCounters();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!line.sim.waitForFrames(1, 30000))
        throw std::runtime_error("no frame reached the simulator");
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    process.waitForFinished(30000);
    return ms;
}

void BM_VexconsoleFirstFrame(benchmark::State &state)
{
    SimLine &line = benchLine(1);
    double console = 0;
    double peer = 0;
    for (auto _ : state) {
        peer += firstFrameMs(line, QStringLiteral(STATUS_PEER_PATH), {});
        const double ms = firstFrameMs(line, QStringLiteral(VEXCONSOLE_PATH), {QStringLiteral("/BAUDRATE=57600")});
        console += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    const double runs = double(state.iterations());
    state.counters["vexconsole_ms"] = console / runs;
    state.counters["peer_ms"] = peer / runs;
    state.counters["ratio"] = peer > 0 ? console / peer : 0;
}
BENCHMARK(BM_VexconsoleFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

// Vexflash's link: protocol A at 2400 baud 7E1 and protocol B at 38400 baud
// 8N1 against the simulated programmer, paced at the line rate, each beside
// the wire time of its bytes (counter vs_wire: measured / wire time; 1.10 is
// the aim). Then the cost of one line operation (DTR change plus a status
// read) through the in-process hook, the socket hook, and a real port named
// by VEXTRON_TEST_SERIAL.
#include "SimLine.h"

#include "firmwareupdater/core/SerialLink.h"
#include "platform/ComPort.h"
#include "sim/SimLineHook.h"
#include "sim/SimLineServer.h"
#include "sim/SimProtocolA.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <memory>

namespace {

constexpr int kCom = 11;
constexpr int kBitsPerByte = 10; // start, 7 data and parity or 8 data, stop

SimLine &line()
{
    static SimLine &simLine = benchLine(kCom);
    static vextest::SimLineHook hook(simLine.sim);
    static bool mapped = [] {
        vextest::mapPortLines(kCom, hook.name());
        return true;
    }();
    (void)mapped;
    return simLine;
}

double wireMs(qsizetype bytes, int baud)
{
    return 1000.0 * double(bytes * kBitsPerByte) / baud;
}

void reportAgainstWire(benchmark::State &state, double wireMsPerExchange, double measuredMs)
{
    const double perExchange = measuredMs / double(state.iterations());
    state.counters["wire_ms"] = wireMsPerExchange;
    state.counters["measured_ms"] = perExchange;
    state.counters["vs_wire"] = perExchange / wireMsPerExchange;
}

void ProtocolAExchange2400(benchmark::State &state)
{
    vextest::SimProgrammer &sim = line().sim;
    sim.setProtocolA(0, true);
    sim.setLineFormat(0, 2400, vextest::SimProgrammer::LineFormat::SevenEvenOne);
    const QByteArray record("\x11\x22\x33\x44\x55\x66\x77\x88", 8);
    sim.setReplyA(0, 12, record);
    sim.setPaced(true);
    CSerialLink link;
    if (!link.Open(kCom)) {
        state.SkipWithError("cannot open the simulated line");
        return;
    }
    const QByteArray request = ProtocolA::encodeRequest(12, QByteArray(1, char(8)));
    const double wire = wireMs(request.size() + vextest::protocolAFrame(12, record).size(), 2400);
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        link.ReceiveA(true);
        link.SendA(12, QByteArray(1, char(8)));
        if (!link.WaitReplyA(12)) {
            state.SkipWithError("no reply");
            break;
        }
    }
    reportAgainstWire(state, wire, double(timer.nsecsElapsed()) / 1e6);
    link.Close();
    sim.setProtocolA(0, false);
    sim.setPaced(false);
}
BENCHMARK(ProtocolAExchange2400)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

void ProtocolBExchange38400(benchmark::State &state)
{
    vextest::SimProgrammer &sim = line().sim;
    sim.setLineFormat(0, 38400, vextest::SimProgrammer::LineFormat::EightNoneOne);
    sim.setPaced(true);
    CSerialLink link;
    if (!link.Open(kCom) || !link.SetLine8N1()) {
        state.SkipWithError("cannot open the simulated line");
        return;
    }
    // VERSION: a 9-byte request, and the address, STX, four characters, ETX and two digits.
    const double wire = wireMs(ProtocolB::encodeRequest('0', 29, {}).size() + 9, 38400);
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        link.SendB('0', 29);
        QByteArray data;
        if (link.ReceiveB('0', data, 32, 500) != 4) {
            state.SkipWithError("no reply");
            break;
        }
    }
    reportAgainstWire(state, wire, double(timer.nsecsElapsed()) / 1e6);
    link.Close();
    sim.setPaced(false);
}
BENCHMARK(ProtocolBExchange38400)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

// One DTR change and one status read on an open port.
void lineOperations(benchmark::State &state, platform::ComPort &port)
{
    bool on = false;
    for (auto _ : state) {
        port.SetDtr(on = !on);
        benchmark::DoNotOptimize(port.modemStatus());
    }
    state.SetItemsProcessed(state.iterations());
}

void LineOperationInProcessHook(benchmark::State &state)
{
    line();
    platform::ComPort port;
    port.SetComNumber(kCom);
    port.SetOpen(true);
    lineOperations(state, port);
}
BENCHMARK(LineOperationInProcessHook)->Unit(benchmark::kMicrosecond)->UseRealTime();

void LineOperationSocketHook(benchmark::State &state)
{
    SimLine &simLine = line();
    const QString socket = simLine.config.filePath(QStringLiteral("lines.sock"));
    vextest::SimLineServer server(simLine.sim, socket);
    vextest::mapPortLines(kCom, QStringLiteral("unix:") + socket);
    {
        platform::ComPort port;
        port.SetComNumber(kCom);
        port.SetOpen(true);
        lineOperations(state, port);
    }
    vextest::mapPortLines(kCom, QStringLiteral("sim"));
}
BENCHMARK(LineOperationSocketHook)->Unit(benchmark::kMicrosecond)->UseRealTime();

void LineOperationRealPort(benchmark::State &state)
{
    const QString device = qEnvironmentVariable("VEXTRON_TEST_SERIAL");
    if (device.isEmpty()) {
        state.SkipWithError("VEXTRON_TEST_SERIAL names no serial port");
        return;
    }
    line();
    SimLine::settings().WriteString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(kCom + 1), device);
    platform::ComPort port;
    port.SetComNumber(kCom + 1);
    port.SetOpen(true);
    lineOperations(state, port);
}
BENCHMARK(LineOperationRealPort)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

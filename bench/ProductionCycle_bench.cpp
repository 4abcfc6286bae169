// One production cycle of Vexconsole on a line of 1, 8 and 32 simulated
// programmers over the paced pseudo-terminal, at 38400 and 115200 baud: the
// demo project stored in every programmer and the line a production line
// runs, "Demo.PRJ /NODES=n,... /CREATEDATABASERECORD /AUTOPROGRAM=Demo",
// with the cycle's record in a private SQLite database.
//
// For each stage of the run (start-up, identification, base-project checks,
// channel preparation, each channel's start, the wait loop, the result) the
// table on standard error gives its time, the bytes on the line each way,
// their line time (bytes x 10 / baud) and the request kinds behind them.
// Counters, from the same run:
// - wire_ratio: the cycle's time over the line time of its bytes;
// - exchange_ratio: the same without the wait loop, whose time is the
//   programmers' own run polled at the scan delay;
// - x_one: the cycle's time over the single programmer's at the same rate
//   (the aim: 2 at most, or a wire_ratio of 1.1 at most).
#include "Common/database/DataModule.h"
#include "Common/link/ZenoComs.h"
#include "console/Consolemain.h"
#include "platform/RegIniFile.h"
#include "sim/SimDemo.h"
#include "support/ProductionTestDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kMostProgrammers = 32;

using Stage = TfVexconsole::RunStage;

// The line of the run: 32 programmers holding the demo, settings and the
// production database kept out of the user's home.
struct Line {
    Line()
    {
        qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(config.path()));
        demo = vextest::writeSimDemo(work.path(), QStringLiteral(VEXCONSOLE_PATH));
        for (int node = 0; node < kMostProgrammers; ++node) {
            sim.addNode(node);
            vextest::storeSimDemo(sim, node, demo, 4);
        }
        sim.setCaptureBytes(false);
        sim.setPaced(true);
        sim.start();
        platform::TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));
        settings.WriteString(QStringLiteral("Ports"), QStringLiteral("COM1"), sim.portPath());
        settings.WriteString(QStringLiteral("DB"), QStringLiteral("Connection"), database.connectionString());
    }

    QTemporaryDir config;
    QTemporaryDir work;
    vextest::SimDemo demo;
    vextest::SimProgrammer sim;
    vextest::ProductionTestDatabase database{vextest::DatabaseEngine::SQLite};
};

Line &line()
{
    static int argc = 1;
    static char name[] = "ProductionCycle_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Line line;
    return line;
}

struct Mark {
    QString stage;
    int channel = -1; // the channel whose start begins here
    double seconds = 0;
    vextest::SimLineTally tally;
};

QString stageName(Stage stage, int channel)
{
    switch (stage) {
    case Stage::Identification: return QStringLiteral("identification");
    case Stage::BaseProject: return QStringLiteral("base-project checks");
    case Stage::Preparation: return QStringLiteral("channel preparation");
    case Stage::ChannelStart: return QStringLiteral("start of CH%1").arg(channel);
    case Stage::WaitLoop: return QStringLiteral("wait loop");
    case Stage::Result: return QStringLiteral("result and reset");
    }
    return QString();
}

// What the line carried between two marks.
vextest::SimLineTally difference(const vextest::SimLineTally &later, const vextest::SimLineTally &earlier)
{
    vextest::SimLineTally d;
    d.bytesFromPc = later.bytesFromPc - earlier.bytesFromPc;
    d.bytesToPc = later.bytesToPc - earlier.bytesToPc;
    for (const auto &[command, kind] : later.commands) {
        const auto before = earlier.commands.find(command);
        vextest::SimCommandTally k = kind;
        if (before != earlier.commands.end()) {
            k.frames -= before->second.frames;
            k.bytesFromPc -= before->second.bytesFromPc;
            k.bytesToPc -= before->second.bytesToPc;
        }
        if (k.frames > 0)
            d.commands[command] = k;
    }
    return d;
}

QString requestKinds(const vextest::SimLineTally &tally)
{
    QStringList kinds;
    for (const auto &[command, kind] : tally.commands)
        kinds << QStringLiteral("%1 x%2 (%3/%4)")
                     .arg(TZenoComs::GetCommandName(command))
                     .arg(kind.frames)
                     .arg(kind.bytesFromPc)
                     .arg(kind.bytesToPc);
    return kinds.join(QStringLiteral(", "));
}

constexpr int kStartsShown = 3;

// The stage table of one cycle; the channel starts after the first three are
// summed into one row.
void printStages(const std::vector<Mark> &marks, int baud, int programmers)
{
    std::fprintf(stderr, "\n%d programmer(s) at %d baud\n%-22s %9s %8s %8s %9s  %s\n", programmers, baud, "stage",
                 "time ms", "PC->", "->PC", "line ms", "requests");
    const auto row = [&](const QString &name, double seconds, const vextest::SimLineTally &tally) {
        const double lineMs = double(tally.bytesFromPc + tally.bytesToPc) * 10.0 / baud * 1000.0;
        std::fprintf(stderr, "%-22s %9.1f %8lld %8lld %9.1f  %s\n", qPrintable(name), seconds * 1000.0,
                     tally.bytesFromPc, tally.bytesToPc, lineMs, qPrintable(requestKinds(tally)));
    };
    vextest::SimLineTally startsFrom;
    double startsSeconds = 0;
    int starts = 0;
    for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
        const double seconds = marks[i + 1].seconds - marks[i].seconds;
        if (marks[i].channel < kStartsShown) {
            row(marks[i].stage, seconds, difference(marks[i + 1].tally, marks[i].tally));
            continue;
        }
        if (starts++ == 0)
            startsFrom = marks[i].tally;
        startsSeconds += seconds;
        if (marks[i + 1].channel < 0)
            row(QStringLiteral("starts of CH%1 on (%2)").arg(kStartsShown).arg(starts), startsSeconds,
                difference(marks[i + 1].tally, startsFrom));
    }
    row(QStringLiteral("whole cycle"), marks.back().seconds, marks.back().tally);
}

std::map<int, double> &singleCycleSeconds()
{
    static std::map<int, double> seconds; // by baud
    return seconds;
}

void ProductionCycle(benchmark::State &state)
{
    Line &l = line();
    const int baud = int(state.range(0));
    const int programmers = int(state.range(1));
    QStringList nodes{QString::number(programmers)};
    for (int node = 0; node < programmers; ++node)
        nodes << QString::number(node);
    const QStringList arguments{l.demo.project, QStringLiteral("/NODES=") + nodes.join(u','),
                                QStringLiteral("/CREATEDATABASERECORD"), QStringLiteral("/AUTOPROGRAM=Demo")};
    platform::TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));

    double seconds = 0;
    qint64 bytes = 0;
    double waitSeconds = 0;
    qint64 waitBytes = 0;
    for (auto _ : state) {
        // The rate a line keeps from its last run; the programmers follow any rate.
        settings.WriteInteger(QStringLiteral("COM1"), QStringLiteral("TempBaudRate"), baud);
        Tdm dm;
        TfVexconsole form(arguments, &dm);
        form.WriteOut = [](const QString &) {};
        std::vector<Mark> marks;
        l.sim.clearCounters();
        const auto start = std::chrono::steady_clock::now();
        const auto mark = [&](const QString &stage, int channel) {
            marks.push_back({stage, channel,
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                             l.sim.lineTally()});
        };
        form.OnRunStage = [&](Stage stage, int channel) { mark(stageName(stage, channel), channel); };
        mark(QStringLiteral("start-up"), -1);
        form.Execute();
        form.ResetOnExit();
        mark(QString(), -1);
        if (form.ExitCode != 0) {
            state.SkipWithError("the cycle failed");
            return;
        }
        seconds += marks.back().seconds;
        state.SetIterationTime(marks.back().seconds);
        bytes += marks.back().tally.bytesFromPc + marks.back().tally.bytesToPc;
        for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
            if (marks[i].stage != stageName(Stage::WaitLoop, -1))
                continue;
            waitSeconds += marks[i + 1].seconds - marks[i].seconds;
            const vextest::SimLineTally wait = difference(marks[i + 1].tally, marks[i].tally);
            waitBytes += wait.bytesFromPc + wait.bytesToPc;
        }
        printStages(marks, baud, programmers);
    }
    const double runs = double(state.iterations());
    const double cycle = seconds / runs;
    if (programmers == 1)
        singleCycleSeconds()[baud] = cycle;
    const double wireSeconds = double(bytes) / runs * 10.0 / baud;
    state.counters["cycle_s"] = cycle;
    state.counters["wire_s"] = wireSeconds;
    state.counters["wire_ratio"] = cycle / wireSeconds;
    state.counters["exchange_ratio"] = (seconds - waitSeconds) / (double(bytes - waitBytes) * 10.0 / baud);
    if (const auto one = singleCycleSeconds().find(baud); one != singleCycleSeconds().end())
        state.counters["x_one"] = cycle / one->second;
}
BENCHMARK(ProductionCycle)
    ->ArgsProduct({{38400, 115200}, {1, 8, kMostProgrammers}})
    ->ArgNames({"baud", "programmers"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

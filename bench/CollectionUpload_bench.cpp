// The uploader's upload pass and verify pass of a collection that fills a
// 256 KiB store (model 5, 1024 pages) on the simulated programmer over the
// paced pseudo-terminal, which carries each byte in 10 bit times at the rate
// the link set. The simulator counts the bytes each pass puts on the line,
// both ways. Two limits, both from the same run:
// - wire_ratio: pass time over those bytes x 10 / baud (the aim: 1.15 at most
//   for the upload, 1.20 for the verify);
// - line_ratio: pass time over those bytes at the byte time the same line
//   gave 64 bare exchanges of the pass's own frames (page write, ACK, status
//   request and reply; page read and reply) just before, so the latency of
//   the pseudo-terminal and the simulator's thread counts on both sides.
// The fixed pauses of the passes (the reboot wait that ends a verify) are
// skipped on the clock; the link's reply waits and short pauses keep their
// real length.
#include "Common/engine/ZenoScript.h"
#include "Common/files/PRJReader.h"
#include "Common/files/ZNCReader.h"
#include "SimLine.h"
#include "components/channel/KelvoFrame.h"
#include "support/PrjBuilder.h"
#include "support/SkippingClock.h"
#include "uploader/core/Vexupload.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <array>
#include <chrono>

namespace {

constexpr int kCom = 9;
constexpr int kStorePages = 1024;

// One project of 1023 pages: 3 leading, 1015 flash, 1 EEPROM, 4 checksum.
QString writeCollection(const QString &folder)
{
    vextest::ProjectSpec spec;
    spec.uniqueId = "FILL";
    spec.programmer = ptWendle;
    spec.flashPages = 1015;
    spec.eepromPages = 1;
    spec.headerPatches << vextest::BytePatch{239, QByteArray("3.0\0", 4)};
    TZNCReader collection;
    auto *reader = new TPRJReader(&collection);
    reader->LoadFromBuffer(vextest::buildProject(spec), true, false);
    collection.AddProjectToList(reader, -1, QString());
    const QString path = folder + QStringLiteral("/fill.ZNC");
    collection.SaveToFile(path);
    return path;
}

// Seconds a byte took in bare exchanges of the pass's frames, sent to a
// page the collection does not use.
double bareByteSeconds(SimLine &line, TZenoScript &engine, bool upload)
{
    constexpr int kExchanges = 64;
    const char page[] = {char(kStorePages >> 8), char(kStorePages & 0xFF)};
    QByteArray record(256, char(0x5A));
    record.append(page, 2);
    std::array<quint8, 300> reply{};
    line.sim.setStorePages(0, kStorePages + 1);
    line.sim.clearCounters();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kExchanges; ++i) {
        quint8 error = 0;
        if (upload) {
            engine.Coms().SendMessageW('0', PAGE_WRITE, record);
            engine.Coms().GetResponse('0', reply, error);
            engine.GetSystemStatus(0, 1, false, true);
        } else {
            engine.Coms().SendMessageW('0', PAGE_READ, QByteArrayView(page, 2));
            engine.Coms().GetResponse('0', reply, error);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const qint64 bytes = line.sim.lineBytes();
    line.sim.setStorePages(0, -1);
    return seconds / double(bytes);
}

void CollectionUpload256KiB(benchmark::State &state)
{
    SimLine &line = benchLine(kCom);
    line.sim.setVersion(0, "610K"); // model 5: a 256 KiB store
    line.sim.setPaced(true);
    const int baud = int(state.range(0));
    const bool upload = state.range(1) != 0;

    QTemporaryDir folder;
    vextest::SkippingClock clock;
    platform::ScopedClock useClock(clock);
    TVexupload uploader;
    uploader.CreateEngine();
    TZenoScript &engine = *uploader.Engine();
    engine.Coms().SetComNumber(kCom);
    engine.Coms().SetBaud(baud);
    engine.Coms().SetTimeout(1000);
    engine.Coms().SetAttempts(1);
    engine.iNumZeno = 1;
    uploader.Channel(0)->SetAddressNode(0);
    uploader.Channel(0)->SetEnabled(true);
    uploader.FConsoleMode = true;
    engine.OnConsoleWrite = [](const QString &, int, bool, bool) {};
    uploader.SelectedMachines = {0};
    if (!uploader.LoadCollection(writeCollection(folder.path())) || uploader.GetTotalPageCount() != kStorePages) {
        state.SkipWithError("the collection does not fill the store");
        return;
    }

    double seconds = 0;
    double lineSeconds = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        // A verify needs the whole collection in the store, its allocation table last.
        if (!upload && uploader.UploadAndVerify() != TVexupload::trDone) {
            state.SkipWithError("the upload before the verify failed");
            return;
        }
        engine.Coms().SetBaud(baud);
        const double byteSeconds = bareByteSeconds(line, engine, upload);
        line.sim.clearCounters();
        const auto start = std::chrono::steady_clock::now();
        const int result = upload ? uploader.TransferCollection(true, false, true)
                                  : uploader.TransferCollection(false, true, false);
        const double passSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += passSeconds;
        state.SetIterationTime(passSeconds);
        const qint64 passBytes = line.sim.lineBytes();
        bytes += passBytes;
        lineSeconds += double(passBytes) * byteSeconds;
        if (result != TVexupload::trDone) {
            state.SkipWithError("the pass failed");
            return;
        }
        // The verify pass leaves the rate at 38400: the next pass starts where this one did.
        engine.Coms().SetBaud(baud);
    }
    const double wireSeconds = double(bytes) * 10.0 / baud;
    state.counters["wire_s"] = wireSeconds / double(state.iterations());
    state.counters["wire_ratio"] = seconds / wireSeconds;
    state.counters["line_ratio"] = seconds / lineSeconds;
    state.SetBytesProcessed(state.iterations() * qint64(kStorePages) * 256);
    state.SetLabel(upload ? "upload" : "verify");
}
BENCHMARK(CollectionUpload256KiB)
    ->ArgsProduct({{115200, 230400}, {1, 0}})
    ->ArgNames({"baud", "upload"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

// A 16 KiB flash read (64 blocks of 256 bytes) by the script engine from the
// simulated programmer's target over a paced pseudo-terminal, which carries
// each byte in 10 bit times at the rate the link set, as a serial line does;
// and a 16 KiB write, read-back and verify of the same kind, also with
// 512-byte pages and with two channels writing polled blocks in turn.
// line_share is the payload's byte rate over the line's (baud / 10);
// framing_ceiling is the share the frames leave for the payload at best
// (requests, reply framing and escapes counted), the limit the read is
// measured against. One image needs no escapes (bytes 0x06 to 0xFF), the
// other is random.
#include "Common/engine/ZenoScript.h"
#include "SimLine.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kCom = 6;
constexpr int kReadBytes = 16 * 1024;
constexpr int kBlock = 256;
constexpr int kEscapedUpTo = 0x05;

// Request frame: 04 04 A A C 02 data 03 H L; reply: A 02 data 03 H L.
constexpr int kRequestFraming = 9;
constexpr int kReplyFraming = 5;

SimLine &line()
{
    SimLine &line = benchLine(kCom);
    line.sim.setPaced(true);
    return line;
}

QByteArray image(bool needsNoEscapes)
{
    QByteArray bytes(kReadBytes, '\0');
    QRandomGenerator generator(16384);
    for (char &byte : bytes)
        byte = char(needsNoEscapes ? generator.bounded(kEscapedUpTo + 1, 256) : generator.bounded(256));
    return bytes;
}

int escaped(QByteArrayView bytes)
{
    return int(std::count_if(bytes.begin(), bytes.end(), [](char c) { return quint8(c) <= kEscapedUpTo; }));
}

// Bytes on the line for the whole read: one set-address and its ACK, then a
// request and a reply per block.
qint64 lineBytes(const QByteArray &data)
{
    const char pointer[] = {0, 0};
    const char count[] = {char(kBlock >> 8), char(kBlock & 0xFF)};
    qint64 total = kRequestFraming + 2 + escaped(QByteArrayView(pointer, 2)) + kReplyFraming + 1;
    for (int at = 0; at < data.size(); at += kBlock) {
        total += kRequestFraming + 2 + escaped(QByteArrayView(count, 2));
        total += kReplyFraming + kBlock + escaped(QByteArrayView(data).sliced(at, kBlock));
    }
    return total;
}

void FlashRead16KiB(benchmark::State &state)
{
    SimLine &l = line();
    const int baud = int(state.range(0));
    const bool needsNoEscapes = state.range(1) != 0;
    const QByteArray data = image(needsNoEscapes);
    l.sim.setTargetMemory(0, vextest::SimMemory::Flash, kReadBytes, kBlock);
    l.sim.setTargetBytes(0, vextest::SimMemory::Flash, 0, data);

    QTemporaryDir scripts;
    QObject owner;
    TKelvo kelvo(&owner);
    kelvo.SetAddressNode(0);
    kelvo.MUXCount = 0;
    kelvo.DeviceFlashAlign = kBlock;
    TZenoScript engine;
    engine.ScriptPath = scripts.path();
    engine.Coms().SetComNumber(kCom);
    engine.Coms().SetBaud(baud);
    engine.Coms().SetTimeout(1000);
    engine.Coms().SetAttempts(1);
    engine.SetChannelPanels(0, &kelvo);
    engine.SetAutoProgram(true);

    double seconds = 0;
    for (auto _ : state) {
        QString message;
        bool stay = false;
        const auto start = std::chrono::steady_clock::now();
        const bool read =
            engine.ProcessLine(0, QStringLiteral("NIMBFlashRead 0 %1 FILE #read.bin").arg(kReadBytes), message, stay);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!read) {
            state.SkipWithError(message.toStdString().c_str());
            return;
        }
    }
    if (QFile file(scripts.filePath(QStringLiteral("read.bin"))); !file.open(QIODevice::ReadOnly)
                                                                    || file.readAll() != data) {
        state.SkipWithError("the file does not hold the target's flash");
        return;
    }
    const double lineByteRate = baud / 10.0;
    state.counters["line_share"] = kReadBytes * state.iterations() / seconds / lineByteRate;
    state.counters["framing_ceiling"] = double(kReadBytes) / double(lineBytes(data));
    state.SetBytesProcessed(state.iterations() * kReadBytes);
    state.SetLabel(needsNoEscapes ? "no escapes" : "random");
}
BENCHMARK(FlashRead16KiB)
    ->ArgsProduct({{38400, 76800}, {1, 0}})
    ->ArgNames({"baud", "no_escapes"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Write, read back and verify 16 KiB on each channel; each phase's payload
// over the time it took, as a share of the line's byte rate.
void FlashWriteReadVerify16KiB(benchmark::State &state)
{
    SimLine &l = line();
    const int baud = int(state.range(0));
    const bool needsNoEscapes = state.range(1) != 0;
    const int page = int(state.range(2));
    const int channels = int(state.range(3));
    static bool secondNode = false;
    if (channels > 1 && !secondNode) {
        l.sim.addNode(1);
        secondNode = true;
    }
    const QByteArray data = image(needsNoEscapes);
    QTemporaryDir scripts;
    QFile file(scripts.filePath(QStringLiteral("image.bin")));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        state.SkipWithError("the image file cannot be written");
        return;
    }
    file.close();

    QObject owner;
    std::vector<std::unique_ptr<TKelvo>> panels;
    TZenoScript engine;
    engine.ScriptPath = scripts.path();
    engine.Coms().SetComNumber(kCom);
    engine.Coms().SetBaud(baud);
    engine.Coms().SetTimeout(1000);
    engine.Coms().SetAttempts(1);
    engine.iNumZeno = channels;
    engine.SetAutoProgram(true);
    for (int channel = 0; channel < channels; ++channel) {
        l.sim.setTargetMemory(channel, vextest::SimMemory::Flash, kReadBytes, page);
        l.sim.setStatus(channel, 0, 0, 33, 0);
        l.sim.setPolledWrite(channel, 1);
        auto kelvo = std::make_unique<TKelvo>(&owner);
        kelvo->SetAddressNode(channel);
        kelvo->MUXCount = 0;
        kelvo->DeviceFlashAlign = page;
        engine.SetChannelPanels(channel, kelvo.get());
        panels.push_back(std::move(kelvo));
    }

    const auto runEverywhere = [&](const QString &line) {
        for (int channel = 0; channel < channels; ++channel) {
            engine.LoadScript(channel, {line});
            engine.SetChannelLineIndex(channel, 0);
        }
        std::vector<bool> stays(size_t(channels), true);
        bool any = true;
        while (any) {
            any = false;
            for (int channel = 0; channel < channels; ++channel) {
                if (!stays[size_t(channel)])
                    continue;
                QString message;
                bool stay = false;
                if (!engine.ProcessLine(channel, engine.ChannelLines(channel).first(), message, stay)) {
                    state.SkipWithError(message.toStdString().c_str());
                    return false;
                }
                stays[size_t(channel)] = stay;
                any = any || stay;
            }
        }
        return true;
    };
    const QString phases[] = {QStringLiteral("NIMBFLASHWRITE 0 -1 FILE 0 #image.bin"),
                              QStringLiteral("NIMBFlashRead 0 %1 FILE #read.bin").arg(kReadBytes),
                              QStringLiteral("VDSFLASHVERIFY 0 -1 FILE #image.bin# # #NODIALOG")};
    double seconds[3] = {0, 0, 0};
    for (auto _ : state) {
        for (int phase = 0; phase < 3; ++phase) {
            const auto start = std::chrono::steady_clock::now();
            if (!runEverywhere(phases[phase]))
                return;
            seconds[phase] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    for (int channel = 0; channel < channels; ++channel) {
        if (l.sim.targetBytes(channel, vextest::SimMemory::Flash, 0, kReadBytes) != data) {
            state.SkipWithError("the target does not hold the image");
            return;
        }
    }
    const double payload = double(kReadBytes) * channels * double(state.iterations());
    const double lineByteRate = baud / 10.0;
    state.counters["write_share"] = payload / seconds[0] / lineByteRate;
    state.counters["readback_share"] = payload / seconds[1] / lineByteRate;
    state.counters["verify_share"] = payload / seconds[2] / lineByteRate;
    state.counters["framing_ceiling"] = double(kReadBytes) / double(lineBytes(data));
    state.SetLabel(QStringLiteral("%1, %2-byte pages, %3 channel(s)")
                       .arg(needsNoEscapes ? QStringLiteral("no escapes") : QStringLiteral("random"))
                       .arg(page)
                       .arg(channels)
                       .toStdString());
}
BENCHMARK(FlashWriteReadVerify16KiB)
    ->Args({38400, 1, 256, 1})
    ->Args({76800, 1, 256, 1})
    ->Args({38400, 0, 256, 1})
    ->Args({76800, 0, 256, 1})
    ->Args({38400, 1, 512, 1})
    ->Args({76800, 1, 512, 1})
    ->Args({38400, 1, 256, 2})
    ->Args({76800, 1, 256, 2})
    ->ArgNames({"baud", "no_escapes", "page", "channels"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

// The device library's start-up load: 2000 device files, made from the
// shipped definitions, read as summaries, then one device read in full,
// beside xmllint --noout parsing the same 2000 files.
//
// Aim: the summary load of 2000 files within 2 times of xmllint parsing them.
//
// Figures (Release, Debian 12, wall time, medians of 3, files in the page
// cache; 2000 files of 7 to 18 KB, 28 MB in all):
//   SummaryLoad2000               360 ms   1.25 x xmllint
//   SummaryLoadThenFullReadOfOne  350 ms
//   FullReadOfOne                 0.6 ms
//   ParserOnly2000                575 ms   QXmlStreamReader through every byte
//   XmllintParse2000              290 ms
// A summary read passes over the fuse, lock, list and table sections without
// tokenising them; tokenising all of every file would take 2 x xmllint.

#include "DeviceFiles.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceList.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>


namespace {

constexpr int kFileCount = DeviceFiles::kCount;

// Qt's process and file services want an application object.
DeviceFiles &library()
{
    static int argc = 1;
    static char name[] = "DeviceList_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return deviceFiles();
}

void SummaryLoad2000(benchmark::State &state)
{
    DeviceFiles &lib = library();
    for (auto _ : state) {
        TDeviceList devices(nullptr, lib.dir.path(), true);
        devices.LoadDevices(true);
        if (devices.DeviceCount() != kFileCount)
            state.SkipWithError("not every file loaded");
        benchmark::DoNotOptimize(devices.DeviceCount());
    }
    state.SetItemsProcessed(state.iterations() * kFileCount);
}
BENCHMARK(SummaryLoad2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void SummaryLoadThenFullReadOfOne(benchmark::State &state)
{
    DeviceFiles &lib = library();
    for (auto _ : state) {
        TDeviceList devices(nullptr, lib.dir.path(), true);
        devices.LoadDevices(true);
        TDevice device;
        if (!devices.FindDeviceByName(QStringLiteral("ATmega2560_0000"), &device))
            state.SkipWithError("full read failed");
        benchmark::DoNotOptimize(device.FuseBytes[1].DefaultValue);
    }
}
BENCHMARK(SummaryLoadThenFullReadOfOne)->Unit(benchmark::kMillisecond)->UseRealTime();

void FullReadOfOne(benchmark::State &state)
{
    DeviceFiles &lib = library();
    TDeviceList devices(nullptr, lib.dir.path(), true);
    devices.LoadDevices(true);
    for (auto _ : state) {
        TDevice device;
        devices.FindDeviceByName(QStringLiteral("ATmega328P_0001"), &device);
        benchmark::DoNotOptimize(device.FuseBytes[1].DefaultValue);
    }
}
BENCHMARK(FullReadOfOne)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The parser alone on the whole files, for reference.
void ParserOnly2000(benchmark::State &state)
{
    DeviceFiles &lib = library();
    for (auto _ : state) {
        for (const QString &path : lib.files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QXmlStreamReader xml(file.readAll());
            while (!xml.atEnd())
                xml.readNext();
        }
    }
    state.SetItemsProcessed(state.iterations() * kFileCount);
}
BENCHMARK(ParserOnly2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void XmllintParse2000(benchmark::State &state)
{
    DeviceFiles &lib = library();
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        state.SkipWithError("xmllint is not installed");
        return;
    }
    for (auto _ : state) {
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), QStringList{QStringLiteral("--noout")} + lib.files);
        if (!lint.waitForFinished(120000) || lint.exitCode() != 0)
            state.SkipWithError("xmllint failed");
    }
    state.SetItemsProcessed(state.iterations() * kFileCount);
}
BENCHMARK(XmllintParse2000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

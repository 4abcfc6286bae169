// The device chooser's tree filled from a library of 2000 devices: the
// chooser's whole fill (the library's tree, then a tree view item for each
// node, the shown device selected again) against the library filling its
// tree alone (TDeviceList::PopulateTreeView into a TDeviceTree), and the
// same with a name filter typed.
//
// Aim: the chooser's fill within 2 times of the library's own.

#include "DeviceFiles.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceTree.h"
#include "Common/devices/SelectDevice.h"
#include "Common/forms/SelectDevice.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// The 2000 summaries, loaded once before anything is timed.
struct Library {
    Library() { list.LoadDevices(true); }
    TDeviceList list{nullptr, deviceFiles().dir.path(), true};
};

TDeviceList &library()
{
    static Library loaded;
    return loaded.list;
}

void LibraryTreeFill(benchmark::State &state, const QString &filter)
{
    TDeviceList &list = library();
    TDeviceTree tree;
    for (auto _ : state)
        benchmark::DoNotOptimize(list.PopulateTreeView(tree, 0, false, filter, 0, -1));
    state.SetItemsProcessed(state.iterations() * list.DeviceCount());
}

void ChooserTreeFill(benchmark::State &state, const QString &filter)
{
    TDeviceList &list = library();
    TDevice device;
    TSelectDevice chooser(list, device, true, 0, -1);
    TfSelectDevice form(chooser);
    form.edFilter->setText(filter);
    for (auto _ : state) {
        form.PopulateTreeView();
        benchmark::DoNotOptimize(form.tvDevices->topLevelItemCount());
    }
    state.SetItemsProcessed(state.iterations() * list.DeviceCount());
}

BENCHMARK_CAPTURE(LibraryTreeFill, All2000, QString())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ChooserTreeFill, All2000, QString())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(LibraryTreeFill, FilteredATMEGA, QStringLiteral("ATMEGA"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ChooserTreeFill, FilteredATMEGA, QStringLiteral("ATMEGA"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    library();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

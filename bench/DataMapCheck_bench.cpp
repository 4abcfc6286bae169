// The overlap and duplicate check of a data map list of 10,000 rows over the
// 16 MiB flash of the W25Q128JV (items of 1 to 256 bytes at random
// addresses, so some overlap and some names repeat), as Check runs it (texts read, intervals
// placed, names compared, report built). Each iteration also sorts the same
// intervals as plain numbers, the floor the check is measured against: the
// counter x_sort is the check's time over the sort's. The check keeps one
// entry per placed row, never a table of the area's bytes.
// Release build, load average 5 to 6: the check about 2.4 ms against the
// sort's 0.6 ms, x_sort 3.9 to 4.3 (aim 3); 8.5 ms and x_sort 13.9 to 14.8
// in the same build before. What remains is reading 20,000 number texts from
// as many separate strings and one hash probe per name, each mostly a cache
// miss, against a sort of one contiguous array.
#include "Common/datamap/DataMapCheck.h"
#include "Common/devices/Device.h"
#include "Common/devices/DeviceXmlDocument.h"
#include "Common/devices/DeviceXmlReader.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kRows = 10000;

struct Rows {
    QStringList names, starts, sizes;
    std::vector<std::pair<qint64, qint64>> intervals;
};

Rows makeRows(qint64 first, qint64 size)
{
    QRandomGenerator random(42);
    Rows rows;
    for (int i = 0; i < kRows; ++i) {
        const qint64 count = 1 + random.bounded(256); // serials, MACs, calibration blocks
        const qint64 start = first + random.bounded(size - count);
        rows.names << QStringLiteral("Item %1").arg(i % 9000); // some duplicates
        rows.starts << QStringLiteral("0x%1").arg(start, 6, 16, QLatin1Char('0'));
        rows.sizes << QString::number(count);
        rows.intervals.emplace_back(start, start + count);
    }
    return rows;
}

void BM_DataMapCheck(benchmark::State &state)
{
    TDevice device;
    TDeviceXmlDocument document;
    if (LoadDeviceFile(document, QStringLiteral(VEXTRON_SOURCE_DIR "/data/Lib/W25Q128JV.xml"), false, false, device) !=
        DeviceLoadOutcome::Read) {
        state.SkipWithError("W25Q128JV.xml not read");
        return;
    }
    const Rows rows = makeRows(device.FlashStartAddress, device.FlashSize);
    double checkSeconds = 0, sortSeconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        TDataMapCheck check(device.FlashStartAddress, device.FlashSize);
        for (int i = 0; i < kRows; ++i)
            check.Place(i, rows.names.at(i), rows.starts.at(i), rows.sizes.at(i));
        for (const QString &name : rows.names)
            check.AddName(name);
        benchmark::DoNotOptimize(check.Report().size());
        const auto checked = std::chrono::steady_clock::now();
        auto intervals = rows.intervals;
        std::sort(intervals.begin(), intervals.end());
        benchmark::DoNotOptimize(intervals.data());
        const auto sorted = std::chrono::steady_clock::now();
        checkSeconds += std::chrono::duration<double>(checked - begin).count();
        sortSeconds += std::chrono::duration<double>(sorted - checked).count();
    }
    state.counters["x_sort"] = sortSeconds > 0 ? checkSeconds / sortSeconds : 0;
    state.counters["area_MiB"] = double(device.FlashSize) / (1024 * 1024);
}
BENCHMARK(BM_DataMapCheck)->Unit(benchmark::kMillisecond);

} // namespace

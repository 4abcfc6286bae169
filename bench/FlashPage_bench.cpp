// The flash page's loader on the largest image one device holds: a
// W25Q128JV whose Intel HEX file fills the 16 MiB flash, loaded as Browse
// loads it (buffer, codec, status texts, checksum, used range, auto range),
// beside reading the same file with the data file codec alone.
//
// Aim: the page's load within 1.3 times of reading the HEX file.
//
// Figures (release build, `make bench`, other builds running alongside;
// 46 MB Intel HEX):
//   LoadHexFile       28.2 ms
//   SetFlashDetails   28.7 ms   1.02 x reading the HEX file

#include "SerialFlashProject.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr qint32 kFlashSize = SerialFlashProject::kFlashSize;

struct Page : SerialFlashProject
{
    Page() : SerialFlashProject(11, {})
    {
        editor.S(ectl::radEntireFlash).Checked = true;
        editor.S(ectl::chFlashDiscardLeadingFF).Checked = true;
        editor.S(ectl::chFlashDiscardTrailingFF).Checked = true;
    }
};

Page &page()
{
    return sharedProject<Page>("FlashPage_bench");
}

void BM_LoadHexFile(benchmark::State &state)
{
    Page &p = page();
    for (auto _ : state) {
        // The page allocates and presets its buffer on every load; so does this.
        std::vector<quint8> buffer(size_t(kFlashSize) + 256, 0xFF);
        if (!loadWholeFlash(p, buffer))
            state.SkipWithError("the HEX file did not load");
    }
}
BENCHMARK(BM_LoadHexFile)->Unit(benchmark::kMillisecond);

void BM_SetFlashDetails(benchmark::State &state)
{
    Page &p = page();
    for (auto _ : state)
        if (!p.editor.SetFlashDetails(p.hexFile, false, false, false))
            state.SkipWithError("the flash page did not load the file");
}
BENCHMARK(BM_SetFlashDetails)->Unit(benchmark::kMillisecond);

} // namespace

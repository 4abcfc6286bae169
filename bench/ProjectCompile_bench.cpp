// Compiling the largest project one device holds: a W25Q128JV whose Intel
// HEX file fills the 16 MiB flash, programmed over its whole range, beside
// reading the same HEX file with the data file codec alone.
//
// Aim: the whole compile (checks, blocks, data file, build log, the .PRJ
// written whole) within 2 times of reading the HEX file.
//
// Figures (Release, Debian 12, wall time, eight builds running alongside;
// 46 MB Intel HEX, 65277 pages compiled):
//   LoadHexFile    84 ms
//   BuildImage    158 ms   1.9 x reading the HEX file

#include "SerialFlashProject.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr qint32 kFlashSize = SerialFlashProject::kFlashSize;
// The most pages a compiled project holds: 3 + P + P / 256 blocks stay
// within the reader's 65535.
constexpr qint32 kLargestRange = 65277 * 256;

struct Project : SerialFlashProject
{
    Project()
        : SerialFlashProject(7, "[Config Structure]\r\nSPI Version=1\r\n[Flash]\r\nRadio=1\r\n"
                                "Relative Path=flash.hex\r\nAutoRange=1\r\nProg From=0\r\nProg To="
                                    + QByteArray::number(kLargestRange - 1) + "\r\n")
    {
    }
};

Project &project()
{
    return sharedProject<Project>("ProjectCompile_bench");
}

void BM_LoadHexFile(benchmark::State &state)
{
    Project &p = project();
    std::vector<quint8> buffer(size_t(kFlashSize) + 256, 0xFF);
    for (auto _ : state)
        if (!loadWholeFlash(p, buffer))
            state.SkipWithError("the HEX file did not load");
}
BENCHMARK(BM_LoadHexFile)->Unit(benchmark::kMillisecond);

void BM_BuildImage(benchmark::State &state)
{
    Project &p = project();
    for (auto _ : state) {
        QString errors;
        QString warnings;
        if (!p.editor.BuildImage(errors, warnings))
            state.SkipWithError(qPrintable(errors));
    }
}
BENCHMARK(BM_BuildImage)->Unit(benchmark::kMillisecond);

} // namespace

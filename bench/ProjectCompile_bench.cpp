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

#include "Common/devices/DeviceList.h"
#include "Common/files/Hexfile.h"
#include "Common/project/ZenoFrame.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

constexpr qint32 kFlashSize = 16 * 1024 * 1024;
// The most pages a compiled project holds: 3 + P + P / 256 blocks stay
// within the reader's 65535.
constexpr qint32 kLargestRange = 65277 * 256;

struct Project
{
    Project() : library(nullptr, QStringLiteral(VEXTRON_SOURCE_DIR "/data/Lib"), true)
    {
        std::vector<quint8> image(static_cast<size_t>(kFlashSize));
        quint32 state = 7;
        for (auto &byte : image) {
            state = state * 1103515245u + 12345u;
            byte = quint8(state >> 16);
        }
        hexFile = dir.filePath(QStringLiteral("flash.hex"));
        SaveHexFile(hexFile, image.data(), kFlashSize, 0);
        const QString source = dir.filePath(QStringLiteral("Serial.ZENO"));
        QFile out(source);
        if (out.open(QIODevice::WriteOnly))
            out.write("[Project Header]\r\nUnique Id=SERIAL\r\nProject Type=Standalone - Keypad Control\r\n"
                      "[History]\r\nVextools Version=2.0.0.0\r\n[Target]\r\nDevice Name=W25Q128JV\r\n"
                      "[Config Structure]\r\nSPI Version=1\r\n[Flash]\r\nRadio=1\r\nRelative Path=flash.hex\r\n"
                      "AutoRange=1\r\nProg From=0\r\nProg To=" + QByteArray::number(kLargestRange - 1) + "\r\n");
        out.close();
        library.LoadDevices(false);
        messages.open(QIODevice::WriteOnly);
        editor.FQuiet = true;
        editor.FMessageOutput = &messages;
        editor.FDeviceList = &library;
        editor.Init(source, false);
        editor.FormShow();
    }

    QTemporaryDir dir;
    TDeviceList library;
    QString hexFile;
    QBuffer messages;
    TZenoFrame editor;
};

Project &project()
{
    static int argc = 1;
    static char name[] = "ProjectCompile_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Project shared;
    return shared;
}

void BM_LoadHexFile(benchmark::State &state)
{
    Project &p = project();
    std::vector<quint8> buffer(size_t(kFlashSize) + 256, 0xFF);
    for (auto _ : state) {
        HexFileBuffer info;
        info.bufferSize = kFlashSize;
        info.data = buffer.data();
        if (!loadHexFile(p.hexFile, info))
            state.SkipWithError("the HEX file did not load");
    }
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

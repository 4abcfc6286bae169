// The data file codec on a 16 MiB image: reading it from Intel HEX (about
// 46 MB of text) and from S-record, writing it as Intel HEX, beside plainly
// reading the file's bytes and beside objcopy converting the same file.
//
// Aim: loading at least 5 times faster than objcopy -I ihex -O binary and
// within 2 times of reading the file's bytes.
//
// Figures (Release, Debian 12, wall time, files in the page cache, other
// builds running alongside; 46 MB Intel HEX, 50 MB S-record):
//   ReadFileBytes_IntelHex    27 ms
//   LoadIntelHex              27 ms   1.02 x reading the bytes
//   LoadSRecord               30 ms   1.03 x reading the bytes
//   LoadBinary                 2 ms   (16 MiB)
//   SaveIntelHex             126 ms   (93 ms CPU, the rest is the disk)
//   ObjcopyIntelHexToBinary  343 ms   12.5 x the codec's load

#include "Common/files/Hexfile.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr qint32 imageSize = 16 * 1024 * 1024;

// The image and its files, made once for all benchmarks.
struct Files {
    Files() : image(size_t(imageSize))
    {
        quint32 state = 1;
        for (auto &byte : image) {
            state = state * 1103515245u + 12345u;
            byte = quint8(state >> 16);
        }
        intelHex = dir.filePath("image.hex");
        sRecord = dir.filePath("image.s37");
        binary = dir.filePath("image.bin");
        SaveHexFile(intelHex, image.data(), imageSize, 0);
        writeSRecords();
        QFile out(binary);
        if (out.open(QIODevice::WriteOnly))
            out.write(reinterpret_cast<const char *>(image.data()), imageSize);
    }

    // S3 records of 16 bytes; the codec has no S-record writer.
    void writeSRecords() const
    {
        QByteArray text;
        text.reserve(imageSize * 5 / 2 + imageSize / 16 * 20);
        char line[64];
        for (qint32 address = 0; address < imageSize; address += 16) {
            quint32 sum = 21 + (address & 0xFF) + (address >> 8 & 0xFF) + (address >> 16 & 0xFF)
                         + (address >> 24 & 0xFF);
            int length = std::snprintf(line, sizeof line, "S315%08X", unsigned(address));
            for (int i = 0; i < 16; ++i) {
                sum += image[size_t(address + i)];
                length += std::snprintf(line + length, sizeof line - size_t(length), "%02X", image[size_t(address + i)]);
            }
            std::snprintf(line + length, sizeof line - size_t(length), "%02X\r\n", unsigned(~sum & 0xFF));
            text.append(line);
        }
        text.append("S70500000000FA\r\n");
        QFile out(sRecord);
        if (out.open(QIODevice::WriteOnly))
            out.write(text);
    }

    QTemporaryDir dir;
    std::vector<quint8> image;
    QString intelHex;
    QString sRecord;
    QString binary;
};

const Files &files()
{
    static const Files made;
    return made;
}

qint64 fileSize(const QString &name)
{
    return QFile(name).size();
}

void ReadFileBytes(benchmark::State &state, const QString &name)
{
    for (auto _ : state) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the file");
            return;
        }
        benchmark::DoNotOptimize(file.readAll());
    }
    state.SetBytesProcessed(state.iterations() * fileSize(name));
}

void LoadText(benchmark::State &state, const QString &name)
{
    std::vector<quint8> area(static_cast<size_t>(imageSize));
    for (auto _ : state) {
        std::fill(area.begin(), area.end(), 0xFF);
        HexFileBuffer buffer;
        buffer.bufferSize = imageSize;
        buffer.data = area.data();
        if (!loadHexFile(name, buffer) || buffer.bytesLoaded != imageSize) {
            state.SkipWithError("load failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * fileSize(name));
}

void BM_ReadFileBytes_IntelHex(benchmark::State &state) { ReadFileBytes(state, files().intelHex); }
void BM_ReadFileBytes_SRecord(benchmark::State &state) { ReadFileBytes(state, files().sRecord); }
void BM_LoadIntelHex(benchmark::State &state) { LoadText(state, files().intelHex); }
void BM_LoadSRecord(benchmark::State &state) { LoadText(state, files().sRecord); }

void BM_LoadBinary(benchmark::State &state)
{
    std::vector<quint8> area(static_cast<size_t>(imageSize));
    for (auto _ : state) {
        HexFileBuffer buffer;
        buffer.bufferSize = imageSize;
        buffer.data = area.data();
        if (!LoadBinaryFile(files().binary, buffer)) {
            state.SkipWithError("load failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * qint64(imageSize));
}

void BM_SaveIntelHex(benchmark::State &state)
{
    const Files &made = files();
    const QString name = made.dir.filePath("saved.hex");
    for (auto _ : state) {
        if (!SaveHexFile(name, made.image.data(), imageSize, 0)) {
            state.SkipWithError("save failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * fileSize(name));
}

void BM_ObjcopyIntelHexToBinary(benchmark::State &state)
{
    const QString objcopy = QStandardPaths::findExecutable("objcopy");
    if (objcopy.isEmpty()) {
        state.SkipWithError("objcopy is not installed");
        return;
    }
    const Files &made = files();
    const QStringList arguments = {"-I", "ihex", "-O", "binary", made.intelHex, made.dir.filePath("objcopy.bin")};
    for (auto _ : state) {
        QProcess process;
        process.start(objcopy, arguments);
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            state.SkipWithError("objcopy failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * fileSize(made.intelHex));
}

} // namespace

BENCHMARK(BM_ReadFileBytes_IntelHex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadFileBytes_SRecord)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadIntelHex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadSRecord)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveIntelHex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ObjcopyIntelHexToBinary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

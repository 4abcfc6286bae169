// The data file codec on a 16 MiB image: reading it from Intel HEX (about
// 46 MB of text) and from S-record, writing it as Intel HEX, beside plainly
// reading the file's bytes in the same process; and the same conversions as
// whole processes, the codec's (HexConvert) beside objcopy and srec_cat, so
// that start-up and exit weigh alike on both sides.
//
// Aim: loading within 2 times of reading the file's bytes, and each
// conversion process faster than objcopy's. The figures and their spread are
// in docs/dev/benchmarks.md.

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

// A multiple of 16, which writeSRecords needs because it takes 16 bytes for each record without
// checking for a short last one. It also equals the fixed capacity of HexConvert, so the image
// fills that program's buffer exactly.
constexpr qint32 imageSize = 16 * 1024 * 1024;

// The image and its files, made once for all benchmarks.
struct Files {
    Files() : image(size_t(imageSize))
    {
        // A fixed seed gives the same image on each run, so timings of different runs cover the
        // same data. The product wraps modulo 2^32, and bits 16 to 23 are taken because the low
        // bits of such a generator repeat after short periods. The first step gives 0x41C67EA6, so
        // the first byte is 0xC6.
        quint32 state = 1;
        for (auto &byte : image) {
            state = state * 1103515245u + 12345u;
            byte = quint8(state >> 16);
        }
        // The paths are set before anything is written: writeSRecords takes its destination from
        // sRecord and its bytes from the image filled above.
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
        // Reserves 60 characters for each 16 image bytes. A record takes 48 (4 for type and count,
        // 8 address, 32 data, 2 checksum, CR and LF), so the text never has to grow while it is
        // built.
        text.reserve(imageSize * 5 / 2 + imageSize / 16 * 20);
        char line[64];
        for (qint32 address = 0; address < imageSize; address += 16) {
            // The checksum covers the count, address and data bytes. The count is 21 (0x15 in the
            // record): 4 address bytes, 16 data bytes and the checksum itself. For address
            // 0x00123450 the sum starts at 21 + 0x50 + 0x34 + 0x12 + 0 = 171.
            quint32 sum = 21 + (address & 0xFF) + (address >> 8 & 0xFF) + (address >> 16 & 0xFF)
                         + (address >> 24 & 0xFF);
            int length = std::snprintf(line, sizeof line, "S315%08X", unsigned(address));
            for (int i = 0; i < 16; ++i) {
                sum += image[size_t(address + i)];
                length += std::snprintf(line + length, sizeof line - size_t(length), "%02X", image[size_t(address + i)]);
            }
            // The checksum is the ones' complement of the sum's low byte, so all bytes of a
            // record, checksum included, add up to 0xFF in the low byte.
            std::snprintf(line + length, sizeof line - size_t(length), "%02X\r\n", unsigned(~sum & 0xFF));
            text.append(line);
        }
        // The end record that goes with S3 data: count 5, start address 0, and checksum FA, the
        // complement of 5.
        text.append("S70500000000FA\r\n");
        QFile out(sRecord);
        if (out.open(QIODevice::WriteOnly))
            out.write(text);
    }

    // Owns the folder that holds the inputs and the outputs of the benchmarks; its destructor
    // removes the folder with everything in it.
    QTemporaryDir dir;
    std::vector<quint8> image;
    QString intelHex;
    QString sRecord;
    QString binary;
};

// The first call generates the image and writes the three files; later calls return the same
// object, which lives until the program exits.
const Files &files()
{
    static const Files made;
    return made;
}

qint64 fileSize(const QString &name)
{
    return QFile(name).size();
}

// The baseline for the loaders: opening the file and reading it whole, with a fresh allocation in
// each pass. The rate counts the file's own bytes, as in LoadText, so the two can be compared
// directly.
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
        // Puts the area back to 0xFF, so that no pass starts with the bytes the previous one
        // loaded. The fill lies inside the timed loop and counts towards the load.
        std::fill(area.begin(), area.end(), 0xFF);
        HexFileBuffer buffer;
        buffer.bufferSize = imageSize;
        buffer.data = area.data();
        // The image has no gaps, so a full load must report exactly imageSize bytes; a smaller
        // count is treated as a failure even when the loader returns true.
        if (!loadHexFile(name, buffer) || buffer.bytesLoaded != imageSize) {
            state.SkipWithError("load failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * fileSize(name));
}

// The file name is evaluated before the timed loop starts, so making the files is not timed in
// these four.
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
    // A name of its own, so that saving does not overwrite image.hex, the input of other
    // benchmarks. Each pass rewrites the same file.
    const QString name = made.dir.filePath("saved.hex");
    for (auto _ : state) {
        if (!SaveHexFile(name, made.image.data(), imageSize, 0)) {
            state.SkipWithError("save failed");
            return;
        }
    }
    // Counts the HEX text written, not the image bytes behind it.
    state.SetBytesProcessed(state.iterations() * fileSize(name));
}

// One conversion by a whole process each iteration, so that the codec and
// the tools are timed alike: start, reading, writing and exit.
void RunConverter(benchmark::State &state, const QString &program, const QStringList &arguments, const QString &input)
{
    // A program given with a slash is used as a path; a bare name is looked up in PATH, and the
    // benchmark is skipped when it is not found.
    const QString path = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        state.SkipWithError((program + " is not installed").toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        QProcess process;
        process.start(path, arguments);
        // -1 waits without a limit, where the default would give up after 30 seconds. The exit
        // status is tested before the exit code, which means nothing after a crash.
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            state.SkipWithError((program + " failed").toStdString().c_str());
            return;
        }
    }
    // The rate is based on the input's size, whatever the output format, so tools given the same
    // input compare directly.
    state.SetBytesProcessed(state.iterations() * fileSize(input));
}

QString out(const char *name)
{
    return files().dir.filePath(QLatin1String(name));
}

// Intel HEX and S-record read into a binary image, and a binary image
// written as Intel HEX: the codec's process, objcopy and srec_cat.
void BM_ProcessIntelHexToBinary_Codec(benchmark::State &state)
{
    RunConverter(state, QStringLiteral(HEX_CONVERT_PATH), {"to-binary", files().intelHex, out("codec.bin")}, files().intelHex);
}
void BM_ProcessIntelHexToBinary_Objcopy(benchmark::State &state)
{
    RunConverter(state, "objcopy", {"-I", "ihex", "-O", "binary", files().intelHex, out("objcopy.bin")}, files().intelHex);
}
void BM_ProcessIntelHexToBinary_SrecCat(benchmark::State &state)
{
    RunConverter(state, "srec_cat", {files().intelHex, "-intel", "-o", out("srec_cat.bin"), "-binary"}, files().intelHex);
}
void BM_ProcessSRecordToBinary_Codec(benchmark::State &state)
{
    RunConverter(state, QStringLiteral(HEX_CONVERT_PATH), {"to-binary", files().sRecord, out("codec.bin")}, files().sRecord);
}
void BM_ProcessSRecordToBinary_Objcopy(benchmark::State &state)
{
    RunConverter(state, "objcopy", {"-I", "srec", "-O", "binary", files().sRecord, out("objcopy.bin")}, files().sRecord);
}
void BM_ProcessSRecordToBinary_SrecCat(benchmark::State &state)
{
    // srec_cat reads a file without a format option as S-record, so the input needs none here.
    RunConverter(state, "srec_cat", {files().sRecord, "-o", out("srec_cat.bin"), "-binary"}, files().sRecord);
}
void BM_ProcessBinaryToIntelHex_Codec(benchmark::State &state)
{
    // HexConvert writes its whole 16 MiB buffer in this mode, not just the bytes it loaded, so the
    // output matches the input only because the binary has that size.
    RunConverter(state, QStringLiteral(HEX_CONVERT_PATH), {"to-ihex", files().binary, out("codec.hex")}, files().binary);
}
void BM_ProcessBinaryToIntelHex_Objcopy(benchmark::State &state)
{
    RunConverter(state, "objcopy", {"-I", "binary", "-O", "ihex", files().binary, out("objcopy.hex")}, files().binary);
}
void BM_ProcessBinaryToIntelHex_SrecCat(benchmark::State &state)
{
    RunConverter(state, "srec_cat", {files().binary, "-binary", "-o", out("srec_cat.hex"), "-intel"}, files().binary);
}

} // namespace

BENCHMARK(BM_ReadFileBytes_IntelHex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadFileBytes_SRecord)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadIntelHex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadSRecord)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveIntelHex)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time is needed here because the work is done in a child process, which the benchmark's own
// CPU time leaves out. The fixed iteration count replaces the library's own choice.
BENCHMARK(BM_ProcessIntelHexToBinary_Codec)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ProcessIntelHexToBinary_Objcopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ProcessIntelHexToBinary_SrecCat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ProcessSRecordToBinary_Codec)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ProcessSRecordToBinary_Objcopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ProcessSRecordToBinary_SrecCat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ProcessBinaryToIntelHex_Codec)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ProcessBinaryToIntelHex_Objcopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ProcessBinaryToIntelHex_SrecCat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

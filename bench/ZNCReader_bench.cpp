// Collection building with a full store: 64 projects of the largest devices
// (1000 flash pages, 16 EEPROM pages and 4 checksum pages each, 1023 store
// pages in all) in a Tindle collection of 16 MiB. Measured: placing the
// projects and building the programmer image (about 17 MB), saving the .ZNC
// file and loading it again, beside a bare write (beside the name, renamed
// over it, through the save's own write) and a bare read of the same bytes. The
// figures and their spread are in docs/dev/benchmarks.md.

#include "Common/files/ZNCReader.h"

#include <benchmark/benchmark.h>

#include "platform/SaveFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>

namespace {

constexpr int projectCount = 64;
constexpr int flashPages = 1000;
constexpr int eepromPages = 16;
constexpr int crcPages = (flashPages + eepromPages + 255) / 256;
constexpr int projectPages = 3 + flashPages + eepromPages + crcPages;

// A project as a programmer read-back delivers it: the records and the
// buffers, filled by the caller.
TPRJReader *makeProject(int number, QObject *owner)
{
    ZENO_HEADER header;
    NEW_CONFIG_IMAGE config;
    NEW_FUSE_IMAGE fuses;
    std::memset(&header, 0, sizeof header);
    std::memset(&config, 0, sizeof config);
    std::memset(&fuses, 0, sizeof fuses);
    header.ProjectSize = qToLittleEndian(projectPages);
    std::memcpy(header.Magic, "VXTR", 4);
    header.Programmer = qToLittleEndian(int(ptTindle));
    const QByteArray id = "LARGE_" + QByteArray::number(number);
    std::memcpy(config.VersionText, id.constData(), size_t(id.size()));
    config.ExtFlashCodeStart = qToBigEndian(quint16(3));
    config.ExtFlashDataStart = qToBigEndian(quint16(3 + flashPages));
    config.ExtFlashImageEnd = qToBigEndian(quint16(3 + flashPages + eepromPages));
    fuses.NextProject = TZNCReader::NotChained;

    auto *reader = new TPRJReader(owner);
    reader->LoadFromProgrammer(&header, &config, &fuses);
    const auto fill = [number](quint8 *buffer, int bytes) {
        for (int i = 0; i < bytes; ++i)
            buffer[i] = quint8(i * 13 + number);
    };
    fill(reader->AllocateFlashBuffer(flashPages, flashPages * TPRJReader::BlockSize),
         flashPages * TPRJReader::BlockSize);
    fill(reader->AllocateEepromBuffer(eepromPages, eepromPages * TPRJReader::BlockSize),
         eepromPages * TPRJReader::BlockSize);
    fill(reader->AllocateCRCBuffer(crcPages, crcPages * TPRJReader::BlockSize), crcPages * TPRJReader::BlockSize);
    return reader;
}

struct FullCollection {
    FullCollection()
    {
        for (int i = 0; i < projectCount; ++i) {
            if (collection.AddProjectToList(makeProject(i, &collection), -1, {}) < 0)
                std::abort();
        }
        fileName = folder.filePath("full.znc");
        if (!collection.SaveToFile(fileName))
            std::abort();
    }

    QTemporaryDir folder;
    TZNCReader collection;
    QString fileName;
};

FullCollection &fullCollection()
{
    static FullCollection full;
    return full;
}

void BM_CreateUploadBuffer(benchmark::State &state)
{
    TZNCReader &collection = fullCollection().collection;
    for (auto _ : state) {
        const QByteArray &image = collection.CreateUploadBuffer();
        benchmark::DoNotOptimize(image.constData());
    }
    state.SetBytesProcessed(state.iterations() * collection.CreateUploadBuffer().size());
}
BENCHMARK(BM_CreateUploadBuffer)->Unit(benchmark::kMillisecond);

void BM_SaveToFile(benchmark::State &state)
{
    FullCollection &full = fullCollection();
    const QString name = full.folder.filePath("saved.znc");
    for (auto _ : state) {
        if (!full.collection.SaveToFile(name))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond);

void BM_LoadFromFile(benchmark::State &state)
{
    FullCollection &full = fullCollection();
    TZNCReader loaded;
    for (auto _ : state) {
        if (!loaded.LoadFromFile(full.fileName, false) || loaded.NumProjects() != projectCount)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond);

// The same bytes as the saved file, written and read bare: written through
// the save's own whole-file write, and read whole.
void BM_WriteSameBytes(benchmark::State &state)
{
    FullCollection &full = fullCollection();
    QFile saved(full.fileName);
    const QByteArray bytes = saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
    const QString name = full.folder.filePath("bare.znc");
    QString error;
    for (auto _ : state) {
        if (!platform::saveWholeFile(name, bytes, error))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond);

void BM_ReadSameBytes(benchmark::State &state)
{
    FullCollection &full = fullCollection();
    for (auto _ : state) {
        QFile file(full.fileName);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(file.readAll());
    }
    state.SetBytesProcessed(state.iterations() * QFile(full.fileName).size());
}
BENCHMARK(BM_ReadSameBytes)->Unit(benchmark::kMillisecond);

} // namespace

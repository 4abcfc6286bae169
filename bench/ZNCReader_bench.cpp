// Collection building with a full store: 64 projects of the largest devices
// (1000 flash pages, 16 EEPROM pages and 4 checksum pages each, 1023 store
// pages in all) in a Tindle collection of 16 MiB. Measured: placing the
// projects and building the programmer image (about 17 MB), saving the .ZNC
// file and loading it again.
//
// Figures (Release, Debian 12, wall time, other builds running alongside):
//   CreateUploadBuffer     4 ms   (17 MB image, about 4 GB/s)
//   SaveToFile            32 ms   (17 ms CPU; it builds the programmer image too)
//   LoadFromFile          13 ms   (every block's checksum checked)

#include "Common/files/ZNCReader.h"

#include <benchmark/benchmark.h>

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

} // namespace

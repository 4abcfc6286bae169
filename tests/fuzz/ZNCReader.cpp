// Collections: the file loaded, as given and with every block's checksum
// made right, then its paths, allocation table and the programmer image
// built from what was read.
#include "FuzzSupport.h"

#include "Common/files/ZNCReader.h"

namespace {

void load(const std::uint8_t *data, std::size_t size)
{
    const QString path = fuzzing::writeInput(data, size, QStringLiteral("input.znc"));
    TZNCReader collection;
    if (!collection.LoadFromFile(path, false))
        return;
    for (int slot = 0; slot < TZNCReader::MaxProjects; ++slot)
        collection.GetProjectPath(slot, true);
    for (int i = 0; i < collection.NumProjects(); ++i) {
        collection.GetProjectStartAddress(i);
        collection.GetNextSelected(i);
    }
    collection.CreateUploadBuffer();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    load(data, size);
    const QByteArray sealed = fuzzing::withSealedBlocks(data, size, TZNCReader::PathAreaSize);
    load(reinterpret_cast<const std::uint8_t *>(sealed.constData()), std::size_t(sealed.size()));
    return 0;
}

// Collections: the file loaded, then its paths, allocation table and the
// programmer image built from what was read.
#include "FuzzSupport.h"

#include "Common/files/ZNCReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = fuzzing::writeInput(data, size, QStringLiteral("input.znc"));
    TZNCReader collection;
    if (!collection.LoadFromFile(path, false))
        return 0;
    for (int slot = 0; slot < TZNCReader::MaxProjects; ++slot)
        collection.GetProjectPath(slot, true);
    for (int i = 0; i < collection.NumProjects(); ++i) {
        collection.GetProjectStartAddress(i);
        collection.GetNextSelected(i);
    }
    collection.CreateUploadBuffer();
    return 0;
}

// ELF files: every list of the preview window, then each section's bytes,
// its checksum and its export as Intel HEX.
#include "FuzzSupport.h"

#include "Common/files/ELFLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = fuzzing::writeInput(data, size, QStringLiteral("input.elf"));
    TELFLoader loader;
    if (!loader.PreviewFile(path))
        return 0;
    const QString exported = path + QStringLiteral(".HEX");
    for (int row = 0; row < loader.SectionRows.size(); ++row) {
        loader.SectionSize(row);
        if (const auto bytes = loader.SectionData(row)) {
            TELFLoader::ChecksumText(*bytes);
            TELFLoader::ExportSection(*bytes, exported);
        }
    }
    return 0;
}

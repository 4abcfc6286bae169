// Data files: the type test, then the HEX / S-record or binary reader, into
// a 64 KiB area from address 0 and into a 256-byte area at 0x100, where most
// records fall outside it.
#include "FuzzSupport.h"

#include "Common/files/Hexfile.h"

#include <vector>

namespace {

void load(const QString &path, int kind, qint32 areaSize, qint32 baseAddress)
{
    std::vector<quint8> area(std::size_t(areaSize), 0xFF);
    HexFileBuffer buffer;
    buffer.bufferSize = areaSize;
    buffer.data = area.data();
    buffer.baseAddress = baseAddress;
    buffer.fileOffset = areaSize / 2;
    const bool loaded = kind == hfkBinary ? LoadBinaryFile(path, buffer) : loadHexFile(path, buffer);
    if (loaded)
        UpdateEndAddress(buffer, 256);
    else
        HexFileErrorText(buffer, path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = fuzzing::writeInput(data, size, QStringLiteral("input.hex"));
    const int kind = GetHexFileType(path);
    load(path, kind, 0x10000, 0);
    load(path, kind, 0x100, 0x100);
    return 0;
}

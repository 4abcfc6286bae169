// Data files: the type test, then the HEX / S-record or binary reader into a
// 64 KiB area, as the engine and the compiler load them.
#include "FuzzSupport.h"

#include "Common/files/Hexfile.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = fuzzing::writeInput(data, size, QStringLiteral("input.hex"));
    std::vector<quint8> area(0x10000, 0xFF);
    HexFileBuffer buffer;
    buffer.bufferSize = qint32(area.size());
    buffer.data = area.data();
    const int kind = GetHexFileType(path);
    const bool loaded = kind == hfkBinary ? LoadBinaryFile(path, buffer) : loadHexFile(path, buffer);
    if (loaded)
        UpdateEndAddress(buffer, 256);
    else
        HexFileErrorText(buffer, path);
    return 0;
}

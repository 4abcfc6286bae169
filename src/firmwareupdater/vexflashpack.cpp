// vexflashpack: builds Vexflash's firmware container from a manifest (format
// in core/ContainerPacker.h).
//
//   vexflashpack MANIFEST OUTPUT
#include "firmwareupdater/core/ContainerPacker.h"
#include "platform/SaveFile.h"

#include <QString>

#include <cstdio>

// Exit codes: 2 for a wrong argument count, 1 when packing or saving fails, 0 on success.
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("usage: vexflashpack MANIFEST OUTPUT\n", stderr);
        return 2;
    }
    const PackedContainer packed = packContainer(QString::fromLocal8Bit(argv[1]));
    // Empty bytes mark a failed packing. The output path has not been touched yet, so an existing
    // file there stays as it was.
    if (packed.bytes.isEmpty()) {
        std::fprintf(stderr, "vexflashpack: %s\n", qPrintable(packed.error));
        return 1;
    }
    QString error;
    if (!platform::saveWholeFile(QString::fromLocal8Bit(argv[2]), packed.bytes, error)) {
        std::fprintf(stderr, "vexflashpack: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

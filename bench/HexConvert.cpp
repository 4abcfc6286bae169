// The data-file codec as a whole process, for the benchmarks that time
// objcopy and srec_cat converting the same files:
//   HexConvert to-binary IN OUT   an Intel HEX or S-record file as its bytes
//   HexConvert to-ihex IN OUT     a binary file as Intel HEX
// The image is at most 16 MiB, as the benchmarks make it.
#include "Common/files/Hexfile.h"

#include <QCoreApplication>
#include <QFile>

#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4)
        return 2;
    constexpr qint32 capacity = 16 * 1024 * 1024;
    std::vector<quint8> image(size_t(capacity), 0xFF);
    HexFileBuffer buffer;
    buffer.bufferSize = capacity;
    buffer.data = image.data();
    if (arguments.at(1) == QLatin1String("to-ihex"))
        return LoadBinaryFile(arguments.at(2), buffer) && SaveHexFile(arguments.at(3), image.data(), capacity, 0) ? 0 : 1;
    if (arguments.at(1) != QLatin1String("to-binary") || !loadHexFile(arguments.at(2), buffer))
        return 1;
    QFile out(arguments.at(3));
    return out.open(QIODevice::WriteOnly)
                   && out.write(reinterpret_cast<const char *>(image.data()), buffer.bytesLoaded) == buffer.bytesLoaded
               ? 0
               : 1;
}

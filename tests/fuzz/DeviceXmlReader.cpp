// Device files: read as the library's start-up summary and in full.
#include "FuzzSupport.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceXmlDocument.h"
#include "Common/devices/DeviceXmlReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = fuzzing::writeInput(data, size, QStringLiteral("input.xml"));
    for (const bool summaryOnly : {true, false}) {
        TDeviceXmlDocument document;
        TDevice device;
        LoadDeviceFile(document, path, summaryOnly, false, device);
    }
    return 0;
}

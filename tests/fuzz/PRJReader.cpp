// Compiled projects: the image parsed with and without its page data.
#include "FuzzSupport.h"

#include "Common/files/PRJReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView image(data, qsizetype(size));
    TPRJReader summary;
    summary.LoadFromBuffer(image, false, false);
    TPRJReader reader;
    if (reader.LoadFromBuffer(image, true, false))
        reader.HasPageData();
    return 0;
}

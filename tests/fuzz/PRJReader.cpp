// Compiled projects: the image parsed with and without its page data, as
// given and with every block's checksum made right.
#include "FuzzSupport.h"

#include "Common/files/PRJReader.h"

namespace {

void parse(QByteArrayView image)
{
    TPRJReader summary;
    summary.LoadFromBuffer(image, false, false);
    TPRJReader reader;
    if (reader.LoadFromBuffer(image, true, false))
        reader.HasPageData();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    parse(QByteArrayView(data, qsizetype(size)));
    parse(fuzzing::withSealedBlocks(data, size, 0));
    return 0;
}

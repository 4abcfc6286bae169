// Reply frames: the first byte is the address waited for, the second the
// size of the caller's buffer (as small as a status reply's, as large as a
// page's); the rest arrives from the port until the reply is settled.
#include "FuzzSupport.h"

#include "Common/link/ReplyReceiver.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    std::vector<quint8> buffer(std::size_t(data[1]) * 4 + 1);
    zenolink::ReplyReceiver receiver{char(data[0]), buffer};
    for (std::size_t i = 2; i < size && !receiver.settled(); ++i)
        receiver.take(data[i]);
    return 0;
}

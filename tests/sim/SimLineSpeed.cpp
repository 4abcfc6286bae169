#include "sim/SimLineSpeed.h"

// termios2 carries custom rates such as 76800; its header cannot share a
// unit with <termios.h>, hence this unit of its own.
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace vextest {

int lineSpeed(int fd)
{
    struct termios2 settings {};
    if (::ioctl(fd, TCGETS2, &settings) != 0)
        return -1;
    return int(settings.c_ospeed);
}

} // namespace vextest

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

SimLineSettings lineSettings(int fd)
{
    struct termios2 settings {};
    if (::ioctl(fd, TCGETS2, &settings) != 0)
        return {};
    const int size = int(settings.c_cflag & CSIZE);
    const int dataBits = size == CS5 ? 5 : size == CS6 ? 6 : size == CS7 ? 7 : 8;
    const bool even = (settings.c_cflag & PARENB) && !(settings.c_cflag & PARODD);
    return {int(settings.c_ospeed), dataBits, even};
}

} // namespace vextest

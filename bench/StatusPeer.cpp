// The smallest Qt program that does what Vexconsole's start-up leads to:
// open COM1 through the link's port and send one SYSTEM_STATUS request. The
// console start-up benchmark measures Vexconsole against it.
#include "Common/link/ZenoComs.h"

#include <QCoreApplication>

#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TZenoComs link;
    link.SetComNumber(1);
    link.SetBaud(38400);
    try {
        link.SetOpen(true);
    } catch (const std::exception &) {
        return 1;
    }
    return link.SendMessageW('0', SYSTEM_STATUS, {}) && link.WaitBufferEmpty() ? 0 : 1;
}

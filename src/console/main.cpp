// Vexconsole: the production line's character-mode programmer driver.
#include "console/Consolemain.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return VexconsoleMain(arguments);
}

// The smallest Qt program that does what Vextools' start leads to: load the
// device library's summaries from the folder given and show one main window.
// The Vextools start-up benchmark measures Vextools against it.
#include "Common/devices/DeviceList.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    TDeviceList library(nullptr, QString::fromLocal8Bit(argv[1]), true);
    library.LoadDevices(true);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Library Peer"));
    window.resize(800, 650);
    window.show();
    return app.exec();
}

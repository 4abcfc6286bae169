// Vexconsole: the production line's character-mode programmer driver. Only
// /SETUPINC opens a window, so only then, and only with a display, does the
// program start as a widget application.
#include "console/Consolemain.h"

#include "Common/UtilsVCL.h"
#include "Common/forms/IncrementalValues.h"

#include <QApplication>
#include <QCoreApplication>

#include <memory>

namespace {

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString ignored;
    const bool repositoryWindow = FindSwitch(QStringLiteral("/SETUPINC"), ignored, arguments) && hasDisplay();

    std::unique_ptr<QCoreApplication> app;
    TRepositorySetup repositorySetup;
    if (repositoryWindow) {
        app = std::make_unique<QApplication>(argc, argv);
        repositorySetup = [](bool registry, TADOConnection *database) {
            TfIncValues::Display(registry, true, database);
        };
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return VexconsoleMain(arguments, repositorySetup);
}

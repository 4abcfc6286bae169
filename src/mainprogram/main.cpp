// Vextools: one main window per user. A second start asks the running one to
// show itself and ends; a start whose temp folder, default documents or
// state-machine library is unusable ends after saying why. SIGTERM, SIGINT and
// SIGHUP close the main window first. Every end is exit code 0.
#include "Common/database/DataModule.h"
#include "Common/forms/DialogOperatorPrompts.h"
#include "Common/forms/QorMessageDlg.h"
#include "mainprogram/core/StartChecks.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/program/VextoolsWindows.h"
#include "mainprogram/settings/Setup.h"
#include "platform/ControlSignals.h"
#include "platform/CrashHandler.h"
#include "platform/ProgramFolders.h"
#include "platform/WindowBeacon.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <functional>

namespace {

// Hands an exception that leaves an event handler to the main window, as
// the class library's application exception event does.
class TVextronApplication final : public QApplication {
public:
    using QApplication::QApplication;

    std::function<void(const std::exception &)> OnException;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            if (!OnException)
                throw;
            OnException(e);
        }
        return false;
    }
};

void showException(const QString &text)
{
    QMessageBox::critical(nullptr, QStringLiteral("Vextools"), text);
}

} // namespace

int main(int argc, char *argv[])
{
    TVextronApplication app(argc, argv);
    if (platform::showWindowOfClass(TVextron::kWindowClass))
        return 0;
    TQorNotifier notifier;
    platform::ScopedNotifier notifierScope(notifier);
    ScopedDialogOperatorPrompts prompts;

    if (const std::optional<QString> refusal = StartChecks::Run(platform::programFolder())) {
        QorMessageDlg(*refusal, mtError, {mbOK});
        return 0;
    }
    SetApplicationTitle(QStringLiteral("Vextron Vextools"));
    platform::CrashHandler::Install(TVextron::kCrashLog, QStringLiteral("Vextools Application Error"),
                                    [](const QString &title, const QString &text) {
                                        QMessageBox::critical(nullptr, title, text);
                                    });
    RegisterVextoolsWindows();
    try {
        Tdm dm;
        TfVextron window(QApplication::arguments().mid(1));
        window.SetDataModule(&dm);
        app.OnException = [&window](const std::exception &e) { window.AppException(e); };
        TSetupOnDemand setup(window.State(), &dm, &window);
        window.SetSetupDialog(&setup);
        // A session ending (or a kill) closes the main window as the user
        // would, so the open documents are kept for the next start; also
        // while a message of the first show still waits. A close the user
        // cancels at a save question keeps the program running.
        platform::ControlSignals controlSignals;
        QObject::connect(&controlSignals, &platform::ControlSignals::received, &window, [&window] {
            if (window.close())
                QApplication::quit();
        });
        window.show();
        window.Announce();
        app.exec();
        app.OnException = nullptr;
    } catch (const std::exception &e) {
        showException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showException(QString());
    }
    return 0;
}

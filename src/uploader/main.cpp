// Vexupload: one wizard per user. A second start asks the running one to
// show itself and ends.
#include "Common/forms/DialogOperatorPrompts.h"
#include "Common/forms/QorMessageDlg.h"
#include "platform/CrashHandler.h"
#include "platform/WindowBeacon.h"
#include "uploader/forms/Vexupload.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace {

const QString kWindowClass = QStringLiteral("TfVexupload");

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (platform::showWindowOfClass(kWindowClass))
        return 0;
    SetApplicationTitle(QStringLiteral("Vextron Vexupload"));
    platform::CrashHandler::Install(QStringLiteral("VexuploadErrors.log"), QStringLiteral("Vexupload Error"),
                                    [](const QString &title, const QString &text) {
                                        QMessageBox::critical(nullptr, title, text);
                                    });
    TQorNotifier notifier;
    platform::ScopedNotifier notifierScope(notifier);
    ScopedDialogOperatorPrompts prompts;
    try {
        platform::WindowBeacon beacon(kWindowClass);
        TfVexupload form;
        QObject::connect(&beacon, &platform::WindowBeacon::showRequested, &form, [&form] {
            form.showMaximized();
            form.raise();
            form.activateWindow();
        });
        QObject::connect(&form, &QDialog::finished, &app, &QCoreApplication::quit);
        form.show();
        form.FormShow(QApplication::arguments().mid(1));
        app.exec();
    } catch (const std::exception &e) {
        QMessageBox::critical(nullptr, QStringLiteral("Vexupload"), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, QStringLiteral("Vexupload"), QString());
    }
    return 0;
}

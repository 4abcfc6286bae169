/*
 * Sets up Qt, the notifier, the updater and its window in that order, runs the window modally and
 * returns 0.
 */
#include "firmwareupdater/forms/UpdaterApp.h"

#include "Common/forms/QorMessageDlg.h"
#include "firmwareupdater/core/Updater.h"
#include "firmwareupdater/forms/UpdaterDlg.h"
#include "platform/Notifier.h"

#include <QApplication>

int CUpdaterApp::InitInstance(int &argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(UpdaterText::kTitle);
    SetApplicationTitle(UpdaterText::kTitle);
    TQorNotifier notifier;
    platform::ScopedNotifier scopedNotifier(notifier);

    CUpdater updater;
    CUpdaterDlg dialog(updater);
    // The dialog's constructor has already connected the updater's signals, so whatever
    // initialize() emits reaches the window.
    updater.initialize();
    dialog.OnInitDialog();
    dialog.exec();
    return 0;
}

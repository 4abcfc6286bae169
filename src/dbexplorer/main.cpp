// Vexdbview: browses and edits the production database, or any database
// its connection string names.
#include "Common/forms/QorMessageDlg.h"
#include "dbexplorer/core/VexdbviewDataModule.h"
#include "dbexplorer/core/VexdbviewShared.h"
#include "dbexplorer/forms/Vexdbview.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vexdbview"));
    const QStringList arguments = QApplication::arguments();
    if (vexdbview::HidePasswordArguments(argc, argv))
        std::fputs("Vexdbview: the password is now hidden from the process list, which showed it to every user "
                   "until the program started. Leave it out and type it in the Login dialog, or hand the "
                   "connection string over with --connection-file FILE (\"-\": standard input).\n",
                   stderr);
    TQorNotifier notifier;
    platform::ScopedNotifier useNotifier(notifier);
    vexdbview::Tdm dataModule;
    int status = 0;
    {
        vexdbview::TfVexdbview window(arguments);
        window.show();
        status = QApplication::exec();
    }
    return status;
}

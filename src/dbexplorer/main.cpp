// Vexdbview: browses and edits the production database, or any database
// its connection string names.
#include "Common/forms/QorMessageDlg.h"
#include "dbexplorer/core/VexdbviewDataModule.h"
#include "dbexplorer/forms/Vexdbview.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vexdbview"));
    TQorNotifier notifier;
    platform::ScopedNotifier useNotifier(notifier);
    vexdbview::Tdm dataModule;
    int status = 0;
    {
        vexdbview::TfVexdbview window(QApplication::arguments());
        window.show();
        status = QApplication::exec();
    }
    return status;
}

#include "mainprogram/projectmanager/ProjectManagerWindows.h"

#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/projectmanager/CompareProjectsForm.h"
#include "mainprogram/projectmanager/ELFLoaderForm.h"
#include "mainprogram/projectmanager/InspectorForm.h"
#include "mainprogram/projectmanager/MainManager.h"

void RegisterProjectManagerWindows()
{
    TDocumentWindows::Register(DocumentKinds::Collection, [](TMainWindowHost &host, QMdiArea *area, const QString &fileName, bool) {
        return new TfZenoManager(area, host.ManagerHost(), fileName);
    });
    TDocumentWindows::Register(DocumentKinds::CompiledProject, [](TMainWindowHost &, QMdiArea *area, const QString &fileName, bool) {
        return new TfInspector(area, fileName);
    });
    TDocumentWindows::Register(DocumentKinds::ElfFile, [](TMainWindowHost &host, QMdiArea *area, const QString &fileName, bool) {
        return new TfrmELFLoader(area, fileName, &host);
    });
    TDocumentWindows::Register(DocumentKinds::CompareProjects,
                               [](TMainWindowHost &host, QMdiArea *area, const QString &fileName, bool) {
                                   return new TfCompareProjects(area, fileName, QString(), &host);
                               });
}

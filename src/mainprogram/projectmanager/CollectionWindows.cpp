#include "mainprogram/projectmanager/CollectionWindows.h"

#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/projectmanager/MainManager.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace CollectionWindows {

TZenoManager &NewCollection(QMdiArea *area, TMainWindowHost &host)
{
    auto *manager = new TfZenoManager(area, host.ManagerHost(), QString());
    manager->Kind = DocumentKinds::Collection;
    return manager->State();
}

TZenoManager *OpenCollection(TMainWindowHost &host, const QString &path)
{
    auto *manager = qobject_cast<TfZenoManager *>(host.OpenFile(path));
    return manager ? &manager->State() : nullptr;
}

void CompileCollection(QMdiArea *area, TZenoManager &manager, bool showReport)
{
    if (!area)
        return;
    for (QMdiSubWindow *window : area->subWindowList())
        if (auto *shown = qobject_cast<TfZenoManager *>(window->widget()); shown && &shown->State() == &manager)
            shown->actBuildExecute(showReport);
}

} // namespace CollectionWindows

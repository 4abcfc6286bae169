#include "mainprogram/projectmanager/CollectionWindows.h"

#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/projectmanager/MainManager.h"

#include <QMdiArea>
#include <QMdiSubWindow>

TCollectionWindows::TCollectionWindows(QMdiArea *area, TMainWindowHost &host) : m_area(area), m_host(host) {}

TZenoManager &TCollectionWindows::NewCollection()
{
    auto *manager = new TfZenoManager(m_area, m_host.ManagerHost(), QString());
    manager->Kind = DocumentKinds::Collection;
    return manager->State();
}

TZenoManager *TCollectionWindows::OpenCollection(const QString &path)
{
    auto *manager = qobject_cast<TfZenoManager *>(m_host.OpenFile(path));
    return manager ? &manager->State() : nullptr;
}

void TCollectionWindows::UpdateProject(TZenoManager &manager, const QString &image, const QString &uniqueId)
{
    if (!m_area)
        return;
    for (QMdiSubWindow *window : m_area->subWindowList())
        if (auto *shown = qobject_cast<TfZenoManager *>(window->widget()); shown && &shown->State() == &manager)
            shown->UpdateProject(image, uniqueId);
}

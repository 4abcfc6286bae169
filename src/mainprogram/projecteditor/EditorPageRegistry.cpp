#include "mainprogram/projecteditor/EditorPageRegistry.h"

#include "mainprogram/projecteditor/PreProgPages.h"
#include "mainprogram/projecteditor/FusePages.h"
#include "mainprogram/projecteditor/InterfacePages.h"
#include "mainprogram/projecteditor/OscillatorPage.h"
#include "mainprogram/projecteditor/PowerPages.h"
#include "mainprogram/projecteditor/MemoryPages.h"
#include "mainprogram/projecteditor/ErasePages.h"
#include "mainprogram/projecteditor/SPISettingsPage.h"
#include "mainprogram/projecteditor/TargetProgPage.h"
#include "mainprogram/projecteditor/TargetDevicePage.h"
#include "mainprogram/projecteditor/ElfFilePage.h"
#include "mainprogram/projecteditor/ZensysSPIPage.h"

#include <QLabel>
#include <QVBoxLayout>

TEditorPageRegistry &TEditorPageRegistry::instance()
{
    static TEditorPageRegistry registry = [] {
        TEditorPageRegistry pages;
        RegisterPreProgPages(pages);
        RegisterFusePages(pages);
        RegisterTargetProgPage(pages);
        RegisterSPISettingsPage(pages);
        RegisterInterfacePages(pages);
        RegisterPowerPages(pages);
        RegisterOscillatorPage(pages);
        RegisterTargetDevicePage(pages);
        RegisterElfFilePage(pages);
        RegisterMemoryPages(pages);
        RegisterErasePages(pages);
        RegisterZensysSPIPage(pages);
        return pages;
    }();
    return registry;
}

void TEditorPageRegistry::Register(const QString &pageName, TMaker maker)
{
    m_makers.insert(pageName, std::move(maker));
}

void TEditorPageRegistry::Unregister(const QString &pageName)
{
    m_makers.remove(pageName);
}

bool TEditorPageRegistry::Has(const QString &pageName) const
{
    return m_makers.contains(pageName);
}

TEditorPageRegistry::TPage TEditorPageRegistry::Make(const QString &pageName, const QString &caption,
                                                     TZenoFrame &state) const
{
    if (const auto maker = m_makers.find(pageName); maker != m_makers.end())
        return (*maker)(state);
    auto *page = new QWidget;
    auto *label = new QLabel(QString(caption).remove(u'&') + QStringLiteral(": not built yet"), page);
    label->setObjectName(QStringLiteral("labNotBuiltYet"));
    label->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(page))->addWidget(label);
    return {page, {}};
}

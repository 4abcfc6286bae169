/*
 * Maps page names to functions that build the pages. The first call of instance fills the map from
 * the page files' register functions, and later calls return the same object. Make runs the maker
 * found, or builds a placeholder, so an unknown name still yields a widget.
 */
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
        // The register functions get this local object; calling instance() from one of them would
        // re-enter the static's initialisation, which is undefined behaviour.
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

void TEditorPageRegistry::Register(TEditorControl page, TMaker maker)
{
    // insert replaces an earlier maker of the same name, so the last registration wins.
    m_makers.insert(page, std::move(maker));
}

void TEditorPageRegistry::Unregister(TEditorControl page)
{
    m_makers.remove(page);
}

bool TEditorPageRegistry::Has(TEditorControl page) const
{
    return m_makers.contains(page);
}

TEditorPageRegistry::TPage TEditorPageRegistry::Make(TEditorControl page, const QString &caption,
                                                     TZenoFrame &state) const
{
    if (const auto maker = m_makers.find(page); maker != m_makers.end())
        return (*maker)(state);
    auto *placeholder = new QWidget;
    // The mnemonic marks are taken out: "&Fuses" reads "Fuses: not built yet".
    auto *label = new QLabel(QString(caption).remove(u'&') + QStringLiteral(": not built yet"), placeholder);
    label->setObjectName(QStringLiteral("labNotBuiltYet"));
    label->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(placeholder))->addWidget(label);
    // The placeholder's Refresh is an empty function, and calling it would throw
    // std::bad_function_call, so a caller has to test it first.
    return {placeholder, {}};
}

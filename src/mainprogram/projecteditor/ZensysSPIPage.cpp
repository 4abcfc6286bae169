#include "mainprogram/projecteditor/ZensysSPIPage.h"

#include "Common/project/ZenoFrame.h"
#include "mainprogram/projecteditor/EditorPageBinder.h"
#include "mainprogram/projecteditor/EditorPageRegistry.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QStackedWidget>

namespace {

TEditorPageRegistry::TPage zensysSPIPage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panZensysSPIPage"));
    const auto store = [&editor](const QString &name) { editor.SPISettingChange(name); };

    QStackedWidget *frequency = OverlaidBox(page, ectl::edTargetFreq, ectl::spTargetOscillatorFreq, 0, store,
                                            [&editor] { editor.edTargetFreqEnter(); });
    QDoubleSpinBox *pageTime = page->Bind.Spin(ectl::spZensysFlashPageTime, 0, store);
    QDoubleSpinBox *preRead = page->Bind.Spin(ectl::spZensysPreReadDelay, 3, [](const QString &) {});
    preRead->setReadOnly(true);
    // The same entries as the oscillator and SPI pages show, under this
    // page's own names so that each widget is found by one name.
    frequency->widget(0)->setObjectName(QStringLiteral("edZensysTargetFreq"));
    frequency->widget(1)->setObjectName(QStringLiteral("spZensysTargetFreq"));
    pageTime->setObjectName(QStringLiteral("spZensysSPIFlashPageTime"));
    preRead->setObjectName(QStringLiteral("spZensysSPIPreReadDelay"));

    auto *group = new QGroupBox(QStringLiteral("Zensys target settings:"));
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("Target Oscillator:"), frequency);
    form->addRow(QStringLiteral("Flash write cycle time (\u00b5s):"), pageTime);
    form->addRow(QStringLiteral("Pre-read delay (\u00b5s):"), preRead);
    page->Lay({group}, nullptr);
    return {page, [page] { page->Refresh(); }};
}

} // namespace

void RegisterZensysSPIPage(TEditorPageRegistry &registry)
{
    registry.Register(ectl::tsZensysSPI, zensysSPIPage);
}

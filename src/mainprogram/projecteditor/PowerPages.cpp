#include "mainprogram/projecteditor/PowerPages.h"

#include "Common/project/ZenoFrame.h"
#include "mainprogram/fuses/SelectVoltage.h"
#include "mainprogram/projecteditor/EditorPageBinder.h"
#include "mainprogram/projecteditor/EditorPageRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Runs the editor's exit check of a spin edit when it loses the focus.
void checkOnExit(TBoundPage *page, QWidget *spin)
{
    const QString name = spin->objectName();
    new TFocusExit(spin, [page, name] { page->Bind.Act([page, name] { page->Editor.spExit(name); }); });
}

TEditorPageRegistry::TPage powerPage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panPowerPage"));
    const auto store = [&editor](const QString &name) { editor.SPISettingChange(name); };
    // The host may lend its own chooser; otherwise the standard voltage dialog.
    if (!editor.OnSelectVoltage)
        editor.OnSelectVoltage = [owner = QPointer<QWidget>(page)](const TDevice &device) {
            return TfSelectVoltage::Display(device, owner);
        };

    auto *voltageGroup = new QGroupBox(QStringLiteral("Target System Voltage"));
    auto *voltageForm = new QFormLayout(voltageGroup);
    QDoubleSpinBox *voltage = page->Bind.Spin("spPsuVoltage", 1, store);
    auto *standard = new QToolButton;
    standard->setObjectName(QStringLiteral("sbtnPowerSupply"));
    standard->setText(QStringLiteral("..."));
    standard->setToolTip(QStringLiteral("Select a standard voltage..."));
    QObject::connect(standard, &QToolButton::clicked, page, [page] {
        page->Bind.Act([page] { page->Editor.sbtnPowerSupplyClick(QStringLiteral("sbtnPowerSupply")); });
    });
    auto *voltageRow = new QWidget;
    voltageRow->setObjectName(QStringLiteral("panVoltageRow"));
    auto *voltageLayout = new QHBoxLayout(voltageRow);
    voltageLayout->setContentsMargins(0, 0, 0, 0);
    voltageLayout->addWidget(voltage, 1);
    voltageLayout->addWidget(standard);
    auto *voltageLabel = new QLabel(QStringLiteral("&Voltage"));
    voltageLabel->setBuddy(voltage);
    voltageForm->addRow(voltageLabel, voltageRow);
    page->Row(voltageForm, QStringLiteral("&Tolerance  (mV)"), page->Bind.Spin("spPsuError", 0, store));
    page->Row(voltageForm, QStringLiteral("&Stabilise Time (ms)"), page->Bind.Spin("spPsuStableTime", 0, store));
    auto *verify = page->Bind.Check("chVerifyBufferVoltage", QStringLiteral("Check Programmer"),
                                    [&editor](const QString &) { editor.chVerifyBufferVoltageClick(); });
    QLabel *verifyLabel = page->Label("labVerifyBufferVoltage", QStringLiteral("Buffer Voltage/Target System Voltage"));
    // A click on the label works the box, as the box's own caption would.
    struct TLabelClick : QObject
    {
        TLabelClick(QLabel *label, QCheckBox *box) : QObject(label), Box(box) { label->installEventFilter(this); }
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonRelease) {
                Box->setFocus();
                Box->click();
            }
            return QObject::eventFilter(watched, event);
        }
        QCheckBox *Box;
    };
    new TLabelClick(verifyLabel, verify);
    auto *verifyRow = new QHBoxLayout;
    verifyRow->addWidget(verify);
    verifyRow->addWidget(verifyLabel, 1);
    voltageForm->addRow(verifyRow);
    voltageForm->addRow(page->Bind.Check("chCheckTargetVoltage", QStringLiteral("Check Target Voltage"),
                                         [&editor](const QString &) { editor.chCheckTargetVoltageClick(); }));

    QGroupBox *supply = page->Group("grPowerSupply", QStringLiteral("Programmer Controlled Power Supply"));
    auto *supplyForm = new QFormLayout(supply);
    supplyForm->addRow(page->Bind.Combo("cbTargetPoweredByZeno", store));
    page->Row(supplyForm, QStringLiteral("&Maximum Current (mA)"), page->Bind.Spin("spCurrentLimit", 0, store));
    page->Row(supplyForm, QStringLiteral("&Current Settle Time (ms)"), page->Bind.Spin("spPsuOutrushTime", 0, store));
    page->Row(supplyForm, QStringLiteral("&Voltage Settle Time (ms)"), page->Bind.Spin("spPsuChargeTime", 0, store));
    page->Row(supplyForm, QStringLiteral("&Powerdown Time (ms)"), page->Bind.Spin("spPowerDownTime", 0, store));
    page->Row(supplyForm, QStringLiteral("PSU &Out OK Delay (ms)"), page->Bind.Spin("spPsuOutOkDelay", 0, store));
    supplyForm->addRow(page->Bind.Combo("cbLeavePowerOn", store));

    QGroupBox *external = page->Group("grExternalTargetVcc", QStringLiteral("External Target Vcc Switch"));
    auto *externalLayout = new QVBoxLayout(external);
    externalLayout->addWidget(page->Bind.Check("chTargetVcc", QStringLiteral("Enabled"), store));
    externalLayout->addWidget(page->Bind.Check("chVCCLeftOn", QStringLiteral("Enabled at end of project"), store));

    QGroupBox *discharge = page->Group("grTargetDischarge", QStringLiteral("Target Discharge"));
    auto *dischargeForm = new QFormLayout(discharge);
    dischargeForm->addRow(page->Bind.Check("chTargetDischarge", QStringLiteral("Target Discharge Circuit ON"), store));
    page->Row(dischargeForm, QStringLiteral("Discharge Power&down Time (ms)"),
              page->Bind.Spin("spDischargePowerDownTime", 0, store));
    page->Row(dischargeForm, QStringLiteral("Dischar&ge Voltage"), page->Bind.Spin("spDischargeVoltage", 1, store));

    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(voltageGroup);
    left->addWidget(external);
    left->addWidget(discharge);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(supply);
    right->addStretch();
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(page->Button("btnPowerDefault", QStringLiteral("&Set Default"),
                                    [&editor] { editor.btnPowerDefaultClick(); }));
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
    for (const char *spin : {"spPsuVoltage", "spPsuChargeTime", "spPsuOutrushTime", "spPsuError"})
        checkOnExit(page, page->findChild<QWidget *>(QLatin1String(spin)));
    page->Refresh();
    return {page, [page] { page->Refresh(); }};
}

TEditorPageRegistry::TPage entryExitPage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panEntryExitPage"));
    const auto store = [&editor](const QString &name) { editor.SPISettingChange(name); };
    auto *sense = new QGroupBox(QStringLiteral("Target Sense"));
    auto *form = new QFormLayout(sense);
    form->addRow(page->Bind.Check("chDetectTargetConnect", QStringLiteral("Detect Target Connect"), store));
    auto *on = page->Bind.Spin("spTargetSenseOn", 1, store);
    auto *onLabel = page->Label("labPresent", QStringLiteral("&Target Sense On (V)"));
    onLabel->setBuddy(on);
    form->addRow(onLabel, on);
    form->addRow(page->Bind.Check("chDetectTargetDisconnect", QStringLiteral("Detect Target Disconnect"), store));
    auto *off = page->Bind.Spin("spTargetSenseOff", 1, store);
    auto *offLabel = page->Label("labAbsent", QStringLiteral("T&arget Sense Off (V)"));
    offLabel->setBuddy(off);
    form->addRow(offLabel, off);
    page->Row(form, QStringLiteral("&Deglitch time (ms)"), page->Bind.Spin("spTargetSenseDelay", 0, store));

    QPushButton *wizard = page->Button("sbtnWiz", QStringLiteral("Run Wizard..."), [&editor] { editor.sbtnWizClick(); });
    page->Bind.Follow(wizard, "sbtnWiz");
    auto *wizardRow = new QHBoxLayout;
    wizardRow->addWidget(wizard);
    wizardRow->addStretch();
    page->Lay({sense, wizardRow},
              page->Button("btnEntryDefault", QStringLiteral("&Set Default"), [&editor] { editor.btnEntryDefaultClick(); }));
    return {page, [page] { page->Refresh(); }};
}

} // namespace

void RegisterPowerPages(TEditorPageRegistry &registry)
{
    registry.Register(QStringLiteral("tsZenoPSU"), powerPage);
    registry.Register(QStringLiteral("tsEntryExit"), entryExitPage);
}

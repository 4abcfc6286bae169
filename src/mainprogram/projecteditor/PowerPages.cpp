/*
 * Builds two project editor pages, one for the target's power supply and one for sensing the
 * target, and registers their builders. Most inputs share a small callback that reports the
 * changed control's name to the editor; the others call a dedicated editor handler. The power page
 * also gives the editor a voltage chooser if it has none, and adds exit checks to some spin boxes.
 * Those checks look the boxes up by name, so they are attached once the layout has been assembled.
 */
#include "mainprogram/projecteditor/PowerPages.h"

#include "Common/project/ZenoFrame.h"
#include "mainprogram/fuses/SelectVoltage.h"
#include "mainprogram/projecteditor/EditorPageArea.h"
#include "mainprogram/projecteditor/EditorPageBinder.h"
#include "mainprogram/projecteditor/EditorPageRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Runs the editor's exit check of a spin edit when it loses the focus.
void checkOnExit(TBoundPage *page, TEditorControl spin)
{
    // The spin box is found by its object name among the page's descendants, so it must already be
    // bound under that name and placed on the page. The check runs through Bind.Act like the
    // page's other direct editor calls.
    new TFocusExit(page->findChild<QWidget *>(spin),
                   [page, spin] { page->Bind.Act([page, spin] { page->Editor.spExit(spin); }); });
}

// Buttons that only the development suite shows: it wires them to its
// operations and sets their captions; here they just follow their entries.
QHBoxLayout *suiteButtons(TBoundPage *page, std::initializer_list<TEditorControl> names)
{
    // The row is returned without a parent; the caller has to add it to a layout, which then takes
    // it over.
    auto *row = new QHBoxLayout;
    for (const TEditorControl name : names) {
        QPushButton *button = page->SuiteButton(name, page->Editor.S(name).Caption);
        // Caption and hint are read from the entry each time this closure runs, so captions set
        // after the page was built still reach the button. The name is captured by value because
        // the loop variable is gone by then.
        page->Extras << [page, button, name] {
            const TSettingEntry &entry = page->Editor.S(name);
            button->setText(entry.Caption);
            button->setToolTip(entry.Hint);
        };
        row->addWidget(button);
    }
    row->addStretch();
    return row;
}

TEditorPageRegistry::TPage powerPage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panPowerPage"));
    const auto store = [&editor](const QString &name) { editor.SPISettingChange(name); };
    // The host may lend its own chooser; otherwise the standard voltage dialog.
    if (!editor.OnSelectVoltage)
        editor.OnSelectVoltage = [owner = QPointer<QWidget>(page)](const TDevice &device) {
            // The chooser stays in the editor even after this page is destroyed. The QPointer then
            // reads as null, where a plain pointer would refer to a deleted widget.
            return TfSelectVoltage::Display(device, owner);
        };

    auto *voltageGroup = new QGroupBox(QStringLiteral("Target System Voltage"));
    auto *voltageForm = new QFormLayout(voltageGroup);
    QDoubleSpinBox *voltage = page->Bind.Spin(ectl::spPsuVoltage, 1, store);
    auto *standard = new QToolButton;
    standard->setObjectName(ectl::sbtnPowerSupply);
    standard->setText(QStringLiteral("..."));
    standard->setToolTip(QStringLiteral("Select a standard voltage..."));
    QObject::connect(standard, &QToolButton::clicked, page, [page] {
        page->Bind.Act([page] { page->Editor.sbtnPowerSupplyClick(ectl::sbtnPowerSupply); });
    });
    auto *voltageRow = new QWidget;
    voltageRow->setObjectName(QStringLiteral("panVoltageRow"));
    auto *voltageLayout = new QHBoxLayout(voltageRow);
    voltageLayout->setContentsMargins(0, 0, 0, 0);
    voltageLayout->addWidget(voltage, 1);
    voltageLayout->addWidget(standard);
    // The form field here is a panel holding both the spin box and the "..." button. The label is
    // therefore made by hand with the spin box as its buddy, so that Alt+V goes to the number and
    // not to the panel.
    auto *voltageLabel = new QLabel(QStringLiteral("&Voltage"));
    voltageLabel->setBuddy(voltage);
    voltageForm->addRow(voltageLabel, voltageRow);
    page->Row(voltageForm, QStringLiteral("&Tolerance  (mV)"), page->Bind.Spin(ectl::spPsuError, 0, store));
    page->Row(voltageForm, QStringLiteral("&Stabilise Time (ms)"), page->Bind.Spin(ectl::spPsuStableTime, 0, store));
    auto *verify = page->Bind.Check(ectl::chVerifyBufferVoltage,
                                    [&editor](const QString &) { editor.chVerifyBufferVoltageClick(); });
    QLabel *verifyLabel = page->Label(ectl::labVerifyBufferVoltage);
    // A click on the label works the box, as the box's own caption would.
    struct TLabelClick : QObject
    {
        // The filter is a child of the label and is deleted with it, so nobody needs to keep the
        // pointer. Overriding the virtual eventFilter is enough; the local class needs no signals
        // or slots.
        TLabelClick(QLabel *label, QCheckBox *box) : QObject(label), Box(box) { label->installEventFilter(this); }
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonRelease) {
                // Focus moves first, so a field still being edited loses the focus, and any exit
                // check on it runs, before the box toggles. click() acts as a user's click would:
                // it does nothing while the box is disabled, and otherwise emits the usual
                // signals.
                Box->setFocus();
                Box->click();
            }
            // The base class returns false, so the event is not swallowed and the label still
            // handles it.
            return QObject::eventFilter(watched, event);
        }
        QCheckBox *Box;
    };
    new TLabelClick(verifyLabel, verify);
    auto *verifyRow = new QHBoxLayout;
    verifyRow->addWidget(verify);
    verifyRow->addWidget(verifyLabel, 1);
    voltageForm->addRow(verifyRow);
    voltageForm->addRow(page->Bind.Check(ectl::chCheckTargetVoltage,
                                         [&editor](const QString &) { editor.chCheckTargetVoltageClick(); }));

    QGroupBox *supply = page->Group(ectl::grPowerSupply);
    auto *supplyForm = new QFormLayout(supply);
    supplyForm->addRow(page->Bind.Combo(ectl::cbTargetPoweredByZeno, store));
    page->Row(supplyForm, QStringLiteral("&Maximum Current (mA)"), page->Bind.Spin(ectl::spCurrentLimit, 0, store));
    page->Row(supplyForm, QStringLiteral("&Current Settle Time (ms)"),
              page->Bind.Spin(ectl::spPsuOutrushTime, 0, store));
    page->Row(supplyForm, QStringLiteral("&Voltage Settle Time (ms)"), page->Bind.Spin(ectl::spPsuChargeTime, 0,
                                                                                       store));
    page->Row(supplyForm, QStringLiteral("&Powerdown Time (ms)"), page->Bind.Spin(ectl::spPowerDownTime, 0, store));
    page->Row(supplyForm, QStringLiteral("PSU &Out OK Delay (ms)"), page->Bind.Spin(ectl::spPsuOutOkDelay, 0, store));
    supplyForm->addRow(page->Bind.Combo(ectl::cbLeavePowerOn, store));
    // The buttons sit in two rows, the second holding the external variants. Each button follows
    // its own entry.
    supplyForm->addRow(suiteButtons(page, {ectl::btnPowerUp, ectl::btnGetVoltage, ectl::btnReset}));
    supplyForm->addRow(suiteButtons(page, {ectl::btnPowerUpExternal, ectl::btnGetVoltageExternal}));

    QGroupBox *external = page->Group(ectl::grExternalTargetVcc);
    auto *externalLayout = new QVBoxLayout(external);
    externalLayout->addWidget(page->Bind.Check(ectl::chTargetVcc, store));
    externalLayout->addWidget(page->Bind.Check(ectl::chVCCLeftOn, store));
    externalLayout->addLayout(suiteButtons(page, {ectl::btnResetExternal}));

    QGroupBox *discharge = page->Group(ectl::grTargetDischarge);
    auto *dischargeForm = new QFormLayout(discharge);
    dischargeForm->addRow(page->Bind.Check(ectl::chTargetDischarge, store));
    page->Row(dischargeForm, QStringLiteral("Discharge Power&down Time (ms)"),
              page->Bind.Spin(ectl::spDischargePowerDownTime, 0, store));
    page->Row(dischargeForm, QStringLiteral("Dischar&ge Voltage"), page->Bind.Spin(ectl::spDischargeVoltage, 1, store));

    // One group under the other, the supply's choices the window's width;
    // they scroll where the window is shorter, also in the suite's window.
    auto *groupsPanel = new QWidget;
    auto *groups = new QVBoxLayout(groupsPanel);
    groups->setContentsMargins(0, 0, 0, 0);
    for (QGroupBox *group : {voltageGroup, supply, external, discharge})
        groups->addWidget(group);
    // The stretch takes up spare height, so the groups keep to the top of a tall window instead of
    // spreading apart.
    groups->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(page->Button(QStringLiteral("btnPowerDefault"), QStringLiteral("&Set Default"),
                                    [&editor] { editor.btnPowerDefaultClick(); }));
    auto *layout = new QVBoxLayout(page);
    // Only the groups go into the scrolled panel. The row with the default button is added to the
    // page's own layout below it, so it stays in view while the groups scroll.
    layout->addWidget(ScrolledPanel(groupsPanel), 1);
    layout->addLayout(buttons);
    // Only these four spin boxes get the exit check. The loop must stay below the layout calls,
    // because the lookup finds nothing until the boxes are descendants of the page.
    for (const TEditorControl spin : {ectl::spPsuVoltage, ectl::spPsuChargeTime, ectl::spPsuOutrushTime,
                                      ectl::spPsuError})
        checkOnExit(page, spin);
    // Refreshing last lets the first display cover the suite buttons' closures as well as the
    // bound inputs.
    page->Refresh();
    return {page, [page] { page->Refresh(); }};
}

// Pairs each sense check box with the voltage that belongs to it, first for connecting and then
// for disconnecting, followed by the deglitch time. The inputs report through the same kind of
// name callback as on the power page, while the wizard and the default button call their editor
// handlers directly.
TEditorPageRegistry::TPage entryExitPage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panEntryExitPage"));
    const auto store = [&editor](const QString &name) { editor.SPISettingChange(name); };
    auto *sense = new QGroupBox(QStringLiteral("Target Sense"));
    auto *form = new QFormLayout(sense);
    form->addRow(page->Bind.Check(ectl::chDetectTargetConnect, store));
    // The spin box is created before its label, because BuddyLabel needs the widget that the label
    // leads to.
    auto *on = page->Bind.Spin(ectl::spTargetSenseOn, 1, store);
    form->addRow(page->BuddyLabel(ectl::labPresent, on), on);
    form->addRow(page->Bind.Check(ectl::chDetectTargetDisconnect, store));
    auto *off = page->Bind.Spin(ectl::spTargetSenseOff, 1, store);
    form->addRow(page->BuddyLabel(ectl::labAbsent, off), off);
    page->Row(form, QStringLiteral("&Deglitch time (ms)"), page->Bind.Spin(ectl::spTargetSenseDelay, 0, store));

    auto *wizardRow = new QHBoxLayout;
    wizardRow->addWidget(page->Button(ectl::sbtnWiz, QStringLiteral("Run Wizard..."),
                                      [&editor] { editor.sbtnWizClick(); }));
    wizardRow->addStretch();
    page->Lay({sense, wizardRow}, page->Button(QStringLiteral("btnEntryDefault"), QStringLiteral("&Set Default"),
                                               [&editor] { editor.btnEntryDefaultClick(); }));
    return {page, [page] { page->Refresh(); }};
}

} // namespace

void RegisterPowerPages(TEditorPageRegistry &registry)
{
    // Each builder is filed under its page's control name, so the two pages can be made
    // independently of each other.
    registry.Register(ectl::tsZenoPSU, powerPage);
    registry.Register(ectl::tsEntryExit, entryExitPage);
}

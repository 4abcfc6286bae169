#include "mainprogram/projecteditor/InterfacePages.h"

#include "Common/project/ZenoFrame.h"
#include "mainprogram/projecteditor/EditorPageBinder.h"
#include "mainprogram/projecteditor/EditorPageRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

TEditorPageRegistry::TPage jtagPage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panJTAGPage"));
    const auto change = [&editor](const QString &name) { editor.JTAGChange(name); };
    const auto chain = [&editor](const QString &name) { editor.JTAGChainClick(name); };

    QGroupBox *frequency = page->Group("grJTAGFrequency", QStringLiteral("JTAG Frequency"));
    QRadioButton *fast = page->Bind.Radio("radJTAGFast", QStringLiteral("Fast Frequency:"), [&editor](const QString &) {
        editor.S(ectl::radJTAGSlow).Checked = false;
        editor.JTAGChange(QStringLiteral("radJTAGFast"));
    });
    QRadioButton *slow = page->Bind.Radio("radJTAGSlow", QStringLiteral("Slow Frequency:"), [&editor](const QString &) {
        editor.S(ectl::radJTAGFast).Checked = false;
        editor.JTAGChange(QStringLiteral("radJTAGSlow"));
    });
    QStackedWidget *slowStack =
        OverlaidBox(page, "edJTAGSlow", "spJTAG", 0, change, [&editor] { editor.edJTAGSlowEnter(); });
    auto *grid = new QGridLayout(frequency);
    grid->addWidget(fast, 0, 0);
    grid->addWidget(page->Bind.Text("edJTagFast"), 0, 1);
    grid->addWidget(slow, 1, 0);
    grid->addWidget(slowStack, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Maximum:")), 2, 0);
    grid->addWidget(page->Bind.Text("edMaxSlowJTAG"), 2, 1);

    QGroupBox *daisy = page->Group("grJTAGChain", QStringLiteral("JTAG Daisy Chain Mode"));
    auto *chainGrid = new QGridLayout(daisy);
    chainGrid->addWidget(page->Bind.Check("chJTAGChain", QStringLiteral("Target Device is part of a JTAG chain"), chain),
                         0, 0, 1, 4);
    const struct
    {
        const char *Label;
        const char *Spin;
        const char *Caption;
        int Row, Column;
    } counts[] = {
        {"labDevicesBefore", "spDevicesBefore", "&Devices Before:", 1, 0},
        {"labDevicesAfter", "spDevicesAfter", "D&evices After:", 1, 2},
        {"labInstructionsBefore", "spInstructionsBefore", "Instruction bits before", 2, 0},
        {"labInstructionsAfter", "spInstructionsAfter", "Instruction bits after", 2, 2},
    };
    for (const auto &count : counts) {
        QDoubleSpinBox *spin = page->Bind.Spin(count.Spin, 0, chain);
        QLabel *label = page->Label(count.Label, QLatin1String(count.Caption));
        label->setBuddy(spin);
        chainGrid->addWidget(label, count.Row, count.Column);
        chainGrid->addWidget(spin, count.Row, count.Column + 1);
        const QString name = QLatin1String(count.Spin);
        new TFocusExit(spin, [page, name] { page->Bind.Act([page, name] { page->Editor.spExit(name); }); });
    }

    page->Lay({frequency, daisy},
              page->Button("btnJTAGDefault", QStringLiteral("&Set Default"), [&editor] { editor.btnJTAGDefaultClick(); }));
    return {page, [page] { page->Refresh(); }};
}

TEditorPageRegistry::TPage i2cPage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panI2CPage"));
    QComboBox *clock = page->Bind.Combo("cbI2CFrequency", [&editor](const QString &) { editor.cbI2CFrequencyChange(); });
    auto *form = new QFormLayout;
    auto *label = new QLabel(QStringLiteral("I2C &Frequency:"));
    label->setBuddy(clock);
    form->addRow(label, clock);
    form->addRow(QStringLiteral("Maximum:"), page->Bind.Text("edMaxI2C"));
    page->Lay({form},
              page->Button("btnI2CDefault", QStringLiteral("&Set Default"), [&editor] { editor.btnI2CDefaultClick(); }));
    return {page, [page] { page->Refresh(); }};
}

TEditorPageRegistry::TPage targetSettingsPage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panTargetSettingsPage"));
    QComboBox *baud = page->Bind.Combo("cbBaudRate", [&editor](const QString &) { editor.cbBaudRateChange(); });
    auto *form = new QFormLayout;
    auto *label = new QLabel(QStringLiteral("Target &Baud Rate:"));
    label->setBuddy(baud);
    form->addRow(label, baud);
    page->Lay({form}, page->Button("btnDefaultBaudRate", QStringLiteral("&Set Default"),
                                   [&editor] { editor.btnDefaultBaudRateClick(); }));
    return {page, [page] { page->Refresh(); }};
}

TEditorPageRegistry::TPage waitForPage(TZenoFrame &editor)
{
    struct TWaitPage : TBoundPage
    {
        using TBoundPage::TBoundPage;
        void showEvent(QShowEvent *event) override
        {
            TBoundPage::showEvent(event);
            // Only this page's entries change: no refresh of the whole view
            // while the page control may be moving its pages.
            Editor.tsWaitForShow();
            Refresh();
        }
    };
    auto *page = new TWaitPage(editor);
    page->setObjectName(QStringLiteral("panWaitForPage"));
    const auto store = [&editor](const QString &name) { editor.radIPClick(name); };
    const auto logic = [&editor](const QString &name) {
        for (const char *radio : {"radLogic0", "radLogic1", "rad2kHz"})
            editor.S(QLatin1String(radio)).Checked = name == QLatin1String(radio);
        editor.radIPClick(name);
    };
    QComboBox *input = page->Bind.Combo("cbInput", store);
    auto *form = new QFormLayout;
    auto *inputLabel = new QLabel(QStringLiteral("Programmer &Input:"));
    inputLabel->setBuddy(input);
    form->addRow(inputLabel, input);
    auto *states = new QHBoxLayout;
    states->addWidget(page->Bind.Radio("radLogic0", QStringLiteral("Logic 0"), logic));
    states->addWidget(page->Bind.Radio("radLogic1", QStringLiteral("Logic 1"), logic));
    states->addWidget(page->Bind.Radio("rad2kHz", QStringLiteral("2 kHz"), logic));
    states->addStretch();
    form->addRow(QStringLiteral("State:"), states);
    form->addRow(QStringLiteral("Debounce Time (ms)"), page->Bind.Spin("spDebounce", 0, store));
    form->addRow(QStringLiteral("Timeout (ms)"), page->Bind.Spin("spTimeout", 0, store));
    page->Lay({form, page->Label("labRunTarget", QStringLiteral("Project remains in Run Target mode forever"))}, nullptr);
    return {page, [page] { page->Refresh(); }};
}

TEditorPageRegistry::TPage retriesPage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panRetriesPage"));
    const auto store = [&editor](const QString &name) { editor.SPISettingChange(name); };
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Full project retries:"), page->Bind.Spin("spFullRetries", 0, store));
    form->addRow(QStringLiteral("Flash retries:"), page->Bind.Spin("spFlashRetries", 0, store));
    form->addRow(QStringLiteral("EEPROM retries:"), page->Bind.Spin("spEepromRetries", 0, store));
    page->Lay({form}, nullptr);
    return {page, [page] { page->Refresh(); }};
}

} // namespace

void RegisterInterfacePages(TEditorPageRegistry &registry)
{
    registry.Register(QStringLiteral("tsJTAGSettings"), jtagPage);
    registry.Register(QStringLiteral("tsI2CSPI"), i2cPage);
    registry.Register(QStringLiteral("tsTargetSettings"), targetSettingsPage);
    registry.Register(QStringLiteral("tsWaitFor"), waitForPage);
    registry.Register(QStringLiteral("tsRetries"), retriesPage);
}

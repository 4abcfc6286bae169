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
        editor.S(QStringLiteral("radJTAGSlow")).Checked = false;
        editor.JTAGChange(QStringLiteral("radJTAGFast"));
    });
    QRadioButton *slow = page->Bind.Radio("radJTAGSlow", QStringLiteral("Slow Frequency:"), [&editor](const QString &) {
        editor.S(QStringLiteral("radJTAGFast")).Checked = false;
        editor.JTAGChange(QStringLiteral("radJTAGSlow"));
    });
    QLineEdit *slowText = page->Bind.Text("edJTAGSlow");
    QDoubleSpinBox *overlay = page->Bind.Spin("spJTAG", 0, change);
    auto *slowStack = new QStackedWidget;
    slowStack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    slowStack->addWidget(slowText);
    slowStack->addWidget(overlay);
    page->Extras << [&editor, slowStack] {
        const int current = editor.S(QStringLiteral("spJTAG")).Shown ? 1 : 0;
        slowStack->setCurrentIndex(current);
        for (int i = 0; i < slowStack->count(); ++i)
            slowStack->widget(i)->setVisible(i == current);
    };
    new TFocusExit(overlay, [page] { page->Bind.Act([page] { page->Editor.spExit(QStringLiteral("spJTAG")); }); });
    struct TEnter : QObject
    {
        TEnter(QLineEdit *edit, TBoundPage *page, QDoubleSpinBox *overlay) : QObject(edit), Page(page), Overlay(overlay)
        {
            edit->installEventFilter(this);
        }
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::FocusIn) {
                Page->Bind.Act([this] { Page->Editor.edJTAGSlowEnter(); });
                QMetaObject::invokeMethod(Overlay, [o = Overlay] { if (o->isVisible()) o->setFocus(); },
                                          Qt::QueuedConnection);
            }
            return QObject::eventFilter(watched, event);
        }
        TBoundPage *Page;
        QDoubleSpinBox *Overlay;
    };
    new TEnter(slowText, page, overlay);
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

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(page->Button("btnJTAGDefault", QStringLiteral("&Set Default"),
                                    [&editor] { editor.btnJTAGDefaultClick(); }));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(frequency);
    layout->addWidget(daisy);
    layout->addStretch();
    layout->addLayout(buttons);
    page->Refresh();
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
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(page->Button("btnI2CDefault", QStringLiteral("&Set Default"),
                                    [&editor] { editor.btnI2CDefaultClick(); }));
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    page->Refresh();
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
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(page->Button("btnDefaultBaudRate", QStringLiteral("&Set Default"),
                                    [&editor] { editor.btnDefaultBaudRateClick(); }));
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    page->Refresh();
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
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(page->Label("labRunTarget", QStringLiteral("Project remains in Run Target mode forever")));
    layout->addStretch();
    page->Refresh();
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
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch();
    page->Refresh();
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

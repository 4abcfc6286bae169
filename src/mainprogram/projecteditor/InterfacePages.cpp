/*
 * Builds the editor's pages for interface clocks, the daisy chain, baud rate, input wait and
 * retries. The builders follow one pattern: make a TBoundPage, bind its controls to editor entries
 * along with the editor method that handles a change, arrange them with Lay, and return the page
 * with its refresh callback. The values stay in the editor and the pages only show and pass them
 * on. The wait page also asks the editor to update its entries whenever it is shown.
 * RegisterInterfacePages connects the builders to the page entries.
 */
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

#include <array>

namespace {

TEditorPageRegistry::TPage jtagPage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panJTAGPage"));
    // The frequency controls report to JTAGChange and the chain controls to JTAGChainClick, so the
    // two groups are handled apart.
    const auto change = [&editor](const QString &name) { editor.JTAGChange(name); };
    const auto chain = [&editor](const QString &name) { editor.JTAGChainClick(name); };

    QGroupBox *frequency = page->Group(ectl::grJTAGFrequency);
    constexpr std::array speeds{ectl::radJTAGFast, ectl::radJTAGSlow};
    // The slow speed has two entries, edJTAGSlow and spJTAG, that share one grid cell as a stack.
    // The last argument reports entry into the box to the editor, separately from the change
    // handler.
    QStackedWidget *slowStack =
        OverlaidBox(page, ectl::edJTAGSlow, ectl::spJTAG, 0, change, [&editor] { editor.edJTAGSlowEnter(); });
    auto *grid = new QGridLayout(frequency);
    grid->addWidget(page->Bind.Choice(ectl::radJTAGFast, speeds, change), 0, 0);
    grid->addWidget(page->Bind.Text(ectl::edJTagFast), 0, 1);
    grid->addWidget(page->Bind.Choice(ectl::radJTAGSlow, speeds, change), 1, 0);
    grid->addWidget(slowStack, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Maximum:")), 2, 0);
    grid->addWidget(page->Bind.Text(ectl::edMaxSlowJTAG), 2, 1);

    QGroupBox *daisy = page->Group(ectl::grJTAGChain);
    auto *chainGrid = new QGridLayout(daisy);
    chainGrid->addWidget(page->Bind.Check(ectl::chJTAGChain, chain), 0, 0, 1, 4);
    // Row and Column place the label, and the spin box takes the next column: labInstructionsAfter
    // goes to row 2, column 2, and its box to column 3. That makes four columns, the same four
    // that the check box above spans.
    const struct
    {
        TEditorControl Label;
        TEditorControl Spin;
        int Row, Column;
    } counts[] = {
        {ectl::labDevicesBefore, ectl::spDevicesBefore, 1, 0},
        {ectl::labDevicesAfter, ectl::spDevicesAfter, 1, 2},
        {ectl::labInstructionsBefore, ectl::spInstructionsBefore, 2, 0},
        {ectl::labInstructionsAfter, ectl::spInstructionsAfter, 2, 2},
    };
    for (const auto &count : counts) {
        QDoubleSpinBox *spin = page->Bind.Spin(count.Spin, 0, chain);
        QLabel *label = page->Label(count.Label);
        label->setBuddy(spin);
        chainGrid->addWidget(label, count.Row, count.Column);
        chainGrid->addWidget(spin, count.Row, count.Column + 1);
        // count refers to a local table, so the callback, which outlives this function, takes its
        // own copy of the name.
        const TEditorControl name = count.Spin;
        // Leaving the box is reported apart from changing it: the chain handler gets the changes,
        // spExit the end of the edit. TFocusExit calls back outside the handler given to
        // Bind.Spin, so the call is passed through Bind.Act by hand.
        new TFocusExit(spin, [page, name] { page->Bind.Act([page, name] { page->Editor.spExit(name); }); });
    }

    // Lay takes the parts of the page and then its button; pages without a default to set pass
    // nullptr there.
    page->Lay({frequency, daisy}, page->Button(QStringLiteral("btnJTAGDefault"), QStringLiteral("&Set Default"),
                                               [&editor] { editor.btnJTAGDefaultClick(); }));
    return {page, [page] { page->Refresh(); }};
}

TEditorPageRegistry::TPage i2cPage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panI2CPage"));
    // cbI2CFrequencyChange takes no sender, as this combo box is its only source here, so the
    // lambda drops the argument.
    QComboBox *clock =
        page->Bind.Combo(ectl::cbI2CFrequency, [&editor](const QString &) { editor.cbI2CFrequencyChange(); });
    auto *form = new QFormLayout;
    auto *label = new QLabel(QStringLiteral("I2C &Frequency:"));
    // A label made by hand has no link to its field until setBuddy is called; without it the
    // shortcut in "&Frequency" would not move the focus to the combo box.
    label->setBuddy(clock);
    form->addRow(label, clock);
    // Bound without a handler, so this box only shows the editor's value.
    form->addRow(QStringLiteral("Maximum:"), page->Bind.Text(ectl::edMaxI2C));
    page->Lay({form}, page->Button(QStringLiteral("btnI2CDefault"), QStringLiteral("&Set Default"),
                                   [&editor] { editor.btnI2CDefaultClick(); }));
    return {page, [page] { page->Refresh(); }};
}

// Same shape as the I2C page, with one combo box and a default button, but without a maximum to
// show.
TEditorPageRegistry::TPage targetSettingsPage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panTargetSettingsPage"));
    QComboBox *baud = page->Bind.Combo(ectl::cbBaudRate, [&editor](const QString &) { editor.cbBaudRateChange(); });
    auto *form = new QFormLayout;
    auto *label = new QLabel(QStringLiteral("Target &Baud Rate:"));
    label->setBuddy(baud);
    form->addRow(label, baud);
    page->Lay({form}, page->Button(QStringLiteral("btnDefaultBaudRate"), QStringLiteral("&Set Default"),
                                   [&editor] { editor.btnDefaultBaudRateClick(); }));
    return {page, [page] { page->Refresh(); }};
}

TEditorPageRegistry::TPage waitForPage(TZenoFrame &editor)
{
    struct TWaitPage : TBoundPage
    {
        using TBoundPage::TBoundPage;
        // Runs each time Qt shows the page, which includes the return of a minimized window, not
        // only the first time. tsWaitForShow has to come before Refresh, or the controls would
        // show the entries as they were before the update.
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
    // One handler serves the input, the three states and both times; the name passed along says
    // which entry changed.
    const auto store = [&editor](const QString &name) { editor.radIPClick(name); };
    QComboBox *input = page->Bind.Combo(ectl::cbInput, store);
    auto *form = new QFormLayout;
    auto *inputLabel = new QLabel(QStringLiteral("Programmer &Input:"));
    inputLabel->setBuddy(input);
    form->addRow(inputLabel, input);
    auto *states = new QHBoxLayout;
    constexpr std::array logic{ectl::radLogic0, ectl::radLogic1, ectl::rad2kHz};
    for (const TEditorControl state : logic)
        states->addWidget(page->Bind.Choice(state, logic, store));
    states->addStretch();
    form->addRow(QStringLiteral("State:"), states);
    form->addRow(QStringLiteral("Debounce Time (ms)"), page->Bind.Spin(ectl::spDebounce, 0, store));
    form->addRow(QStringLiteral("Timeout (ms)"), page->Bind.Spin(ectl::spTimeout, 0, store));
    page->Lay({form, page->Label(ectl::labRunTarget)}, nullptr);
    return {page, [page] { page->Refresh(); }};
}

TEditorPageRegistry::TPage retriesPage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panRetriesPage"));
    // The retry counts go to SPISettingChange, the handler that also receives the pause after
    // erase on the Erase page, so a change to it affects both pages.
    const auto store = [&editor](const QString &name) { editor.SPISettingChange(name); };
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Full project retries:"), page->Bind.Spin(ectl::spFullRetries, 0, store));
    form->addRow(QStringLiteral("Flash retries:"), page->Bind.Spin(ectl::spFlashRetries, 0, store));
    form->addRow(QStringLiteral("EEPROM retries:"), page->Bind.Spin(ectl::spEepromRetries, 0, store));
    page->Lay({form}, nullptr);
    return {page, [page] { page->Refresh(); }};
}

} // namespace

void RegisterInterfacePages(TEditorPageRegistry &registry)
{
    registry.Register(ectl::tsJTAGSettings, jtagPage);
    // The entry is named tsI2CSPI, but the page built for it holds I2C controls only.
    registry.Register(ectl::tsI2CSPI, i2cPage);
    registry.Register(ectl::tsTargetSettings, targetSettingsPage);
    registry.Register(ectl::tsWaitFor, waitForPage);
    registry.Register(ectl::tsRetries, retriesPage);
}

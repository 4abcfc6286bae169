/*
 * Builds the Erase and Lock Device pages out of widgets bound to entries of a TZenoFrame editor.
 * Each builder makes a TBoundPage, passes user input to the editor's handlers with a sender
 * string, and returns the page together with a callback that refreshes it. The Erase page creates
 * the controls of several device families at once and leaves it to the entry of each panel whether
 * that panel shows. RegisterErasePages ties both builders to their page entries, so an editor is
 * needed only when a page is built. Handlers and callbacks refer to the editor and the page, which
 * must therefore outlive their use.
 */
#include "mainprogram/projecteditor/ErasePages.h"

#include "mainprogram/projecteditor/EditorPageArea.h"

#include "Common/project/ZenoFrame.h"
#include "components/widgets/HexEdit.h"
#include "components/widgets/MaskUnlessFocused.h"
#include "mainprogram/fuses/EraseFrame.h"
#include "mainprogram/projecteditor/EditorPageBinder.h"
#include "mainprogram/projecteditor/EditorPageRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>

namespace {

// A panel of the page shown and enabled as its entry says.
QWidget *panel(TBoundPage *page, TEditorControl name, QLayout *layout)
{
    auto *widget = new QWidget;
    page->Bind.Follow(widget, name);
    // Panels are nested, as the family panels are in the container, and default margins would add
    // up at each level.
    layout->setContentsMargins(0, 0, 0, 0);
    // Widgets added to a layout that has no parent have none either; setLayout moves them under
    // this panel, so hiding or disabling the panel takes its controls with it. The layout passed
    // in must not belong to another widget yet.
    widget->setLayout(layout);
    return widget;
}

// The general choices at the top and the button at the bottom stay outside the scroll area, so
// only the option panels between them scroll. Because this page fills its own layout instead of
// calling Lay, it calls Refresh itself before it returns.
TEditorPageRegistry::TPage erasePage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panErasePage"));
    // Two routes lead into the editor: the family options report to chEraseClick, while the
    // general choices at the top and the NVR validation further down report to chGeneralClick.
    const auto click = [&editor](const QString &sender) { editor.chEraseClick(sender); };
    const auto general = [&editor](const QString &sender) { editor.chGeneralClick(sender); };
    auto *top = new QGridLayout;
    top->addWidget(page->Bind.Check(ectl::chEraseDevice, general), 0, 0);
    QDoubleSpinBox *pause = page->Bind.Spin(ectl::spErasePause, 0,
                                            [&editor](const QString &sender) { editor.SPISettingChange(sender); });
    // The spin box is made before the label because the label needs it as its buddy.
    top->addWidget(page->BuddyLabel(ectl::labPauseAfterErase, pause), 0, 1);
    top->addWidget(pause, 0, 2);
    // Both buttons get this same array, which names the members of one choice. They sit in the
    // grid separately, radProgErase across columns 1 and 2 beneath the pause label and its box.
    constexpr std::array eraseAll{ectl::radEraseAll, ectl::radProgErase};
    top->addWidget(page->Bind.Choice(ectl::radEraseAll, eraseAll, general), 1, 0);
    top->addWidget(page->Bind.Choice(ectl::radProgErase, eraseAll, general), 1, 1, 1, 2);
    // Column 3 is empty and takes the spare width, which keeps the controls in columns 0 to 2
    // together at the left.
    top->setColumnStretch(3, 1);

    // Sections of the XMEGA family.
    QGroupBox *options = page->Group(ectl::grEraseOptions);
    auto *optionsLayout = new QVBoxLayout(options);
    constexpr std::array chip{ectl::radChipErase, ectl::radEraseIndividual, ectl::radEraseNone};
    for (const TEditorControl choice : chip)
        optionsLayout->addWidget(page->Bind.Choice(choice, chip, click));
    QGroupBox *areas = page->Group(ectl::grEraseMemoryAreas);
    auto *areasLayout = new QVBoxLayout(areas);
    // Check boxes, so several areas can be picked together, unlike the single choice of erase mode
    // beside them.
    for (const TEditorControl area : {ectl::chEraseApplicationSection, ectl::chEraseBootSection,
                                      ectl::chEraseEEPROMSection, ectl::chEraseSignatureSection,
                                      ectl::chEraseFlashAsProgrammed, ectl::chEraseEEPROMAsProgrammed})
        areasLayout->addWidget(page->Bind.Check(area, click));
    auto *xmegaLayout = new QHBoxLayout;
    xmegaLayout->addWidget(options);
    xmegaLayout->addWidget(areas, 1);
    QWidget *xmega = panel(page, ectl::panXMEGAEraseCheckboxes, xmegaLayout);

    auto *attinyLayout = new QVBoxLayout;
    for (const TEditorControl area : {ectl::chATtinyChipErase, ectl::chATtinyFlashErase, ectl::chATtinyConfigErase})
        attinyLayout->addWidget(page->Bind.Check(area, click));
    QWidget *attiny = panel(page, ectl::panATtinyEraseCheckboxes, attinyLayout);

    auto *corvaneLayout = new QVBoxLayout;
    for (const TEditorControl area : {ectl::chEFLAG0_FLASH0ERASE, ectl::chEFLAG0_INFO0ERASE, ectl::chEFLAG0_FLASH1ERASE,
                                      ectl::chEFLAG0_INFO1ERASE, ectl::chEFLAG0_EXTERASE})
        corvaneLayout->addWidget(page->Bind.Check(area, click));
    QWidget *corvane = panel(page, ectl::panCorvaneEraseCheckboxes, corvaneLayout);

    auto *armLayout = new QVBoxLayout;
    constexpr std::array arm{ectl::radMicroEnergyChipErase, ectl::radMicroEnergyProgramErase,
                             ectl::radMicroEnergyUserErase};
    for (const TEditorControl choice : arm)
        armLayout->addWidget(page->Bind.Choice(choice, arm, click));
    // Not a member of the arm array, so it combines with whichever of the three modes is picked.
    armLayout->addWidget(page->Bind.Check(ectl::chAlwasyEraseLockedDevice, click));
    QWidget *energyMicro = panel(page, ectl::panMicroEnergyEraseOptions, armLayout);

    auto *serialGrid = new QGridLayout;
    serialGrid->addWidget(page->Bind.Combo(ectl::cbdWinbondErase, click), 0, 0, 1, 4);
    serialGrid->addWidget(page->Bind.Check(ectl::chWinbondBlankCheck, click), 1, 0, 1, 2);
    serialGrid->addWidget(page->Bind.Check(ectl::chWinbondSkipBlank, click), 1, 2, 1, 2);
    // Row and Column place the caption, and the hex box goes one column to the right.
    // heWinbondEnd2 at row 3, column 2 thus has its box in column 3, which is why the combo box
    // above spans four columns.
    const struct {
        TEditorControl Entry;
        const char *Caption;
        int Row, Column;
    } boxes[] = {{ectl::heWinbondStart, "&Start sector Erase at", 2, 0},
                 {ectl::heWinbondStart2, "Start sector", 2, 2},
                 {ectl::heWinbondEnd, "&End sector Erase at", 3, 0},
                 {ectl::heWinbondEnd2, "End sector", 3, 2},
                 {ectl::heWinbondSize, "Erase size", 4, 0},
                 {ectl::heWinbondSize2, "Sector count", 4, 2},
                 {ectl::heWinbondSectorSize, "Sector size", 5, 0}};
    for (const auto &box : boxes) {
        THexEdit *edit = page->Bind.Hex(box.Entry, click);
        // Only the start and end addresses can be typed. The other five boxes, such as
        // heWinbondSize, are read-only.
        const bool derived = box.Entry != ectl::heWinbondStart && box.Entry != ectl::heWinbondEnd;
        edit->setReadOnly(derived);
        auto *label = new QLabel(QLatin1String(box.Caption));
        label->setBuddy(edit);
        // Copied by value, since box refers to a local table that is gone when the callback runs
        // on a later refresh.
        const TEditorControl entry = box.Entry;
        // These captions are plain labels without an entry of their own, so a callback greys them
        // along with the box they name.
        page->Extras << [page, label, entry] { label->setEnabled(page->Editor.S(entry).Enabled); };
        serialGrid->addWidget(label, box.Row, box.Column);
        serialGrid->addWidget(edit, box.Row, box.Column + 1);
    }
    QDoubleSpinBox *timeout = page->Bind.Spin(ectl::spSectorEraseTimeout, 0, click);
    auto *timeoutLabel = new QLabel(QStringLiteral("Sector Erase &Timeout"));
    timeoutLabel->setBuddy(timeout);
    page->Extras << [page, timeoutLabel] {
        timeoutLabel->setEnabled(page->Editor.S(ectl::spSectorEraseTimeout).Enabled);
    };
    // Fills the free half of row 5, beside heWinbondSectorSize, whose caption and box take columns
    // 0 and 1.
    serialGrid->addWidget(timeoutLabel, 5, 2);
    serialGrid->addWidget(timeout, 5, 3);
    QWidget *serialFlash = panel(page, ectl::panWinbondEraseOptions, serialGrid);

    auto *containerLayout = new QVBoxLayout;
    // A family shows only if its own entry and the container's both allow it, because Qt hides
    // children with their parent. The order in this list is the order from top to bottom.
    for (QWidget *family : {xmega, attiny, corvane, energyMicro, serialFlash})
        containerLayout->addWidget(family);
    QWidget *container = panel(page, ectl::panEraseContainer, containerLayout);

    auto *customLayout = new QVBoxLayout;
    // editor.EraseFrame is dereferenced right away, so it must be set before the page is built,
    // even for a device that shows no custom options.
    customLayout->addWidget(new TfEraseFrame(*editor.EraseFrame));
    QWidget *custom = panel(page, ectl::panCustomEraseOptions, customLayout);

    auto *nvrLayout = new QVBoxLayout;
    nvrLayout->addWidget(page->Bind.Check(ectl::chBackupNVR, click));
    nvrLayout->addWidget(page->Bind.Check(ectl::chRestoreNVR, click));
    QWidget *sigma = panel(page, ectl::panSigmaErase, nvrLayout);
    auto *validateLayout = new QVBoxLayout;
    validateLayout->addWidget(page->Bind.Check(ectl::chValidateNVR, general));
    QWidget *validate = panel(page, ectl::panValidateNVR, validateLayout);

    // Only the device's own panels show; together they may need scrolling.
    auto *shown = new QWidget;
    auto *shownLayout = new QVBoxLayout(shown);
    shownLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *part : {container, custom, sigma, validate})
        shownLayout->addWidget(part);
    // The stretch takes the height that hidden panels leave free, so the visible ones stay at the
    // top instead of spreading out.
    shownLayout->addStretch();
    QScrollArea *scroll = ScrolledPanel(shown);
    // Shown only by the development suite, which wires it to its erase.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(page->SuiteButton(ectl::btnTargetErase, editor.S(ectl::btnTargetErase).Caption));
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    page->Refresh();
    // The callback keeps a plain pointer to the page, so it must not be called once the page has
    // been deleted.
    return {page, [page] { page->Refresh(); }};
}

TEditorPageRegistry::TPage lockPage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panLockDevicePage"));
    const auto change = [&editor](const QString &sender) { editor.cbLockDeviceChange(sender); };
    auto *form = new QFormLayout;
    form->addRow(page->Bind.Combo(ectl::cbLockDevice, change));
    THexEdit *password = page->Bind.Hex(ectl::heLockPassword, change);
    new TMaskUnlessFocused(password);
    // The box is masked while it lacks the focus; a hint giving the value as an integer would work
    // against that.
    password->SetShowIntegerHint(false);
    form->addRow(page->BuddyLabel(ectl::labLockPassword, password), password);
    page->Lay({form}, nullptr);
    return {page, [page] { page->Refresh(); }};
}

} // namespace

void RegisterErasePages(TEditorPageRegistry &registry)
{
    registry.Register(ectl::tsErase, erasePage);
    registry.Register(ectl::tsLockDevice, lockPage);
}

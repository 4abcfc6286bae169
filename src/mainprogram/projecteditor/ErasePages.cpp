#include "mainprogram/projecteditor/ErasePages.h"

#include "Common/project/ZenoFrame.h"
#include "components/widgets/HexEdit.h"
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

namespace {

// A panel of the page shown and enabled as its entry says.
QWidget *panel(TBoundPage *page, const char *name, QLayout *layout)
{
    auto *widget = new QWidget;
    page->Bind.Follow(widget, name);
    layout->setContentsMargins(0, 0, 0, 0);
    widget->setLayout(layout);
    return widget;
}

TEditorPageRegistry::TPage erasePage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panErasePage"));
    const auto click = [&editor](const QString &sender) { editor.chEraseClick(sender); };
    const auto general = [&editor](const QString &sender) { editor.chGeneralClick(sender); };
    // The buttons of a choice: the user's pick unticks the others.
    const auto radio = [page](const char *entry, const QString &caption, QList<const char *> group,
                              const TEditorPageBinder::THandler &handler) {
        return page->Bind.Radio(entry, caption, [page, group, handler](const QString &sender) {
            for (const char *other : group)
                if (sender != QLatin1String(other))
                    page->Editor.S(QLatin1String(other)).Checked = false;
            handler(sender);
        });
    };

    auto *top = new QGridLayout;
    top->addWidget(page->Bind.Check("chEraseDevice", QStringLiteral("&Erase Device"), general), 0, 0);
    QDoubleSpinBox *pause = page->Bind.Spin("spErasePause", 0,
                                            [&editor](const QString &sender) { editor.SPISettingChange(sender); });
    QLabel *pauseLabel = page->Label("labPauseAfterErase", QStringLiteral("&Pause after Erase (ms)"));
    pauseLabel->setBuddy(pause);
    top->addWidget(pauseLabel, 0, 1);
    top->addWidget(pause, 0, 2);
    const QList<const char *> eraseAll = {"radEraseAll", "radProgErase"};
    top->addWidget(radio("radEraseAll", QStringLiteral("Erase all before programming"), eraseAll, general), 1, 0);
    top->addWidget(radio("radProgErase", QStringLiteral("Erase as programmed"), eraseAll, general), 1, 1, 1, 2);
    top->setColumnStretch(3, 1);

    // Sections of the XMEGA family.
    QGroupBox *options = page->Group("grEraseOptions", QStringLiteral("Erase - Options"));
    auto *optionsLayout = new QVBoxLayout(options);
    const QList<const char *> chip = {"radChipErase", "radEraseIndividual", "radEraseNone"};
    optionsLayout->addWidget(radio("radChipErase", QStringLiteral("Chip Erase"), chip, click));
    optionsLayout->addWidget(radio("radEraseIndividual", QStringLiteral("Individual Erase"), chip, click));
    optionsLayout->addWidget(radio("radEraseNone", QStringLiteral("None"), chip, click));
    QGroupBox *areas = page->Group("grEraseMemoryAreas", QStringLiteral("Erase - Memory Areas"));
    auto *areasLayout = new QVBoxLayout(areas);
    for (auto [entry, caption] : {std::pair{"chEraseApplicationSection", "Erase - Application Table Section (FLASH)"},
                                  std::pair{"chEraseBootSection", "Erase - Boot Section (FLASH)"},
                                  std::pair{"chEraseEEPROMSection", "Erase - EEPROM Section"},
                                  std::pair{"chEraseSignatureSection", "Erase - User Signature Section"},
                                  std::pair{"chEraseFlashAsProgrammed", "Erase \u2013 FLASH pages as they are programmed"},
                                  std::pair{"chEraseEEPROMAsProgrammed",
                                            "Erase \u2013 EEPROM pages as they are programmed"}})
        areasLayout->addWidget(page->Bind.Check(entry, QString::fromUtf8(caption), click));
    auto *xmegaLayout = new QHBoxLayout;
    xmegaLayout->addWidget(options);
    xmegaLayout->addWidget(areas, 1);
    QWidget *xmega = panel(page, "panXMEGAEraseCheckboxes", xmegaLayout);

    auto *attinyLayout = new QVBoxLayout;
    for (auto [entry, caption] : {std::pair{"chATtinyChipErase", "Chip Erase"},
                                  std::pair{"chATtinyFlashErase", "Erase - Entire Flash Section (FLASH)"},
                                  std::pair{"chATtinyConfigErase", "Erase - Config Section (FUSES)"}})
        attinyLayout->addWidget(page->Bind.Check(entry, QLatin1String(caption), click));
    QWidget *attiny = panel(page, "panATtinyEraseCheckboxes", attinyLayout);

    auto *corvaneLayout = new QVBoxLayout;
    for (auto [entry, caption] : {std::pair{"chEFLAG0_FLASH0ERASE", "Internal FLASH0 - Main Section"},
                                  std::pair{"chEFLAG0_INFO0ERASE", "Internal FLASH0 - Info Section"},
                                  std::pair{"chEFLAG0_FLASH1ERASE", "Internal FLASH1 - Main Section"},
                                  std::pair{"chEFLAG0_INFO1ERASE", "Internal FLASH1 - Info Section"},
                                  std::pair{"chEFLAG0_EXTERASE", "External FLASH0 - Entire FLASH"}})
        corvaneLayout->addWidget(page->Bind.Check(entry, QLatin1String(caption), click));
    QWidget *corvane = panel(page, "panCorvaneEraseCheckboxes", corvaneLayout);

    auto *armLayout = new QVBoxLayout;
    const QList<const char *> arm = {"radMicroEnergyChipErase", "radMicroEnergyProgramErase",
                                     "radMicroEnergyUserErase"};
    armLayout->addWidget(radio("radMicroEnergyChipErase", QStringLiteral("Chip Erase (main FLASH && User Data areas) "),
                               arm, click));
    armLayout->addWidget(radio("radMicroEnergyProgramErase", QStringLiteral("Main FLASH Erase"), arm, click));
    armLayout->addWidget(radio("radMicroEnergyUserErase", QStringLiteral("User Data Page Erase"), arm, click));
    armLayout->addWidget(page->Bind.Check("chAlwasyEraseLockedDevice", QStringLiteral("Always Erase Locked Device"), click));
    QWidget *energyMicro = panel(page, "panMicroEnergyEraseOptions", armLayout);

    auto *serialGrid = new QGridLayout;
    serialGrid->addWidget(page->Bind.Combo("cbdWinbondErase", click), 0, 0, 1, 4);
    serialGrid->addWidget(page->Bind.Check("chWinbondBlankCheck", QStringLiteral("Blank Check after Sector Erase"), click),
                          1, 0, 1, 2);
    serialGrid->addWidget(page->Bind.Check("chWinbondSkipBlank", QStringLiteral("Skip blank (0xFF) pages"), click), 1, 2,
                          1, 2);
    const struct {
        const char *Entry;
        const char *Caption;
        int Row, Column;
    } boxes[] = {{"heWinbondStart", "&Start sector Erase at", 2, 0}, {"heWinbondStart2", "Start sector", 2, 2},
                 {"heWinbondEnd", "&End sector Erase at", 3, 0},     {"heWinbondEnd2", "End sector", 3, 2},
                 {"heWinbondSize", "Erase size", 4, 0},              {"heWinbondSize2", "Sector count", 4, 2},
                 {"heWinbondSectorSize", "Sector size", 5, 0}};
    for (const auto &box : boxes) {
        THexEdit *edit = page->Bind.Hex(box.Entry, click);
        const bool derived = QLatin1String(box.Entry) != QLatin1String("heWinbondStart")
            && QLatin1String(box.Entry) != QLatin1String("heWinbondEnd");
        edit->setReadOnly(derived);
        auto *label = new QLabel(QLatin1String(box.Caption));
        label->setBuddy(edit);
        const QString entry = QLatin1String(box.Entry);
        page->Extras << [page, label, entry] { label->setEnabled(page->Editor.S(entry).Enabled); };
        serialGrid->addWidget(label, box.Row, box.Column);
        serialGrid->addWidget(edit, box.Row, box.Column + 1);
    }
    QDoubleSpinBox *timeout = page->Bind.Spin("spSectorEraseTimeout", 0, click);
    auto *timeoutLabel = new QLabel(QStringLiteral("Sector Erase &Timeout"));
    timeoutLabel->setBuddy(timeout);
    serialGrid->addWidget(timeoutLabel, 5, 2);
    serialGrid->addWidget(timeout, 5, 3);
    QWidget *serialFlash = panel(page, "panWinbondEraseOptions", serialGrid);

    auto *containerLayout = new QVBoxLayout;
    for (QWidget *family : {xmega, attiny, corvane, energyMicro, serialFlash})
        containerLayout->addWidget(family);
    QWidget *container = panel(page, "panEraseContainer", containerLayout);

    auto *customLayout = new QVBoxLayout;
    customLayout->addWidget(new TfEraseFrame(*editor.EraseFrame));
    QWidget *custom = panel(page, "panCustomEraseOptions", customLayout);

    auto *nvrLayout = new QVBoxLayout;
    nvrLayout->addWidget(page->Bind.Check("chBackupNVR", QStringLiteral("Backup NVR Area (from 0x10 to 0xFF) before Erase"),
                                          click));
    nvrLayout->addWidget(page->Bind.Check("chRestoreNVR", QStringLiteral("Restore NVR Area backup after Erase"), click));
    QWidget *sigma = panel(page, "panSigmaErase", nvrLayout);
    auto *validateLayout = new QVBoxLayout;
    validateLayout->addWidget(page->Bind.Check("chValidateNVR", QStringLiteral("Validate the NVR area"),
                                               [&editor](const QString &sender) { editor.chGeneralClick(sender); }));
    QWidget *validate = panel(page, "panValidateNVR", validateLayout);

    // Only the device's own panels show; together they may need scrolling.
    auto *shown = new QWidget;
    auto *shownLayout = new QVBoxLayout(shown);
    shownLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *part : {container, custom, sigma, validate})
        shownLayout->addWidget(part);
    shownLayout->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(shown);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(scroll, 1);
    page->Refresh();
    return {page, [page] { page->Refresh(); }};
}

// The password shows as dots unless the user is in the box.
class TMaskUnlessFocused : public QObject
{
public:
    explicit TMaskUnlessFocused(QLineEdit *box) : QObject(box), m_box(box)
    {
        box->setEchoMode(QLineEdit::Password);
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_box->setEchoMode(QLineEdit::Normal);
        else if (event->type() == QEvent::FocusOut)
            m_box->setEchoMode(QLineEdit::Password);
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_box;
};

TEditorPageRegistry::TPage lockPage(TZenoFrame &editor)
{
    auto *page = new TBoundPage(editor);
    page->setObjectName(QStringLiteral("panLockDevicePage"));
    const auto change = [&editor](const QString &sender) { editor.cbLockDeviceChange(sender); };
    auto *form = new QFormLayout;
    form->addRow(page->Bind.Combo("cbLockDevice", change));
    THexEdit *password = page->Bind.Hex("heLockPassword", change);
    new TMaskUnlessFocused(password);
    password->SetShowIntegerHint(false);
    QLabel *label = page->Label("labLockPassword", QStringLiteral("&Lock Password"));
    label->setBuddy(password);
    form->addRow(label, password);
    page->Lay({form}, nullptr);
    return {page, [page] { page->Refresh(); }};
}

} // namespace

void RegisterErasePages(TEditorPageRegistry &registry)
{
    registry.Register(QStringLiteral("tsErase"), erasePage);
    registry.Register(QStringLiteral("tsLockDevice"), lockPage);
}

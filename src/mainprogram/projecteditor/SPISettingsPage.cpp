/*
 * Builds a settings page whose widgets stand for named entries of the editor state, tied to them
 * through a TEditorPageBinder. Edits go to the editor with the control's name; the two buttons and
 * the focus changes on the rate boxes run their editor operations through the binder's Act.
 * Refresh is the way back: it copies the state into the widgets, picks the software or hardware
 * sub-page and decides whether a rate box or its overlay spin box is in front.
 * RegisterSPISettingsPage gives the registry a factory that returns the page together with its
 * refresh call.
 */
#include "mainprogram/projecteditor/SPISettingsPage.h"

#include "Common/project/ZenoFrame.h"
#include "mainprogram/projecteditor/EditorPageBinder.h"
#include "mainprogram/projecteditor/EditorPageRegistry.h"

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

// The binder must exist before the make functions run, since they create their controls through
// it. Refresh comes last because it uses pcSPI and both rate stacks, which are null until
// makeSoftwarePage and the lines above it have run.
TSPISettingsPage::TSPISettingsPage(TZenoFrame &editor, QWidget *parent)
    : QFrame(parent), m_editor(editor), m_bind(new TEditorPageBinder(editor, *this))
{
    m_type = new QFrame;
    m_type->setObjectName(QStringLiteral("panSPIType"));
    // Lets eventFilter see a double click on this row, which runs the same editor operation as a
    // press on the oscillator panel.
    m_type->installEventFilter(this);
    const auto store = [this](const QString &name) { m_editor.SPISettingChange(name); };
    // Both radios get the same list of names, so each is created knowing the whole group it
    // belongs to.
    constexpr std::array spiTypes{ectl::radSoftwareSPI, ectl::radHardwareSPI};
    radSoftwareSPI = m_bind->Choice(ectl::radSoftwareSPI, spiTypes, store);
    radHardwareSPI = m_bind->Choice(ectl::radHardwareSPI, spiTypes, store);
    auto *typeLayout = new QHBoxLayout(m_type);
    typeLayout->addWidget(radSoftwareSPI);
    typeLayout->addWidget(radHardwareSPI);
    typeLayout->addStretch();

    pcSPI = new QStackedWidget;
    pcSPI->setObjectName(QStringLiteral("pcSPI"));
    // The order matters: Refresh selects index 0 for software and index 1 for hardware.
    pcSPI->addWidget(makeSoftwarePage());
    pcSPI->addWidget(makeHardwarePage());

    btnSPIDefault = new QPushButton(QStringLiteral("&Set Default"));
    btnSPIDefault->setObjectName(ectl::btnSPIDefault);
    btnSPIDefault->setToolTip(QStringLiteral("Sets the SPI to \u2018Hardware SPI\u2019 and default frequencies"));
    btnFastest = new QPushButton(QStringLiteral("Set &Fastest"));
    btnFastest->setObjectName(ectl::btnFastest);
    // The outer lambda waits for the click; the inner one is the operation that Act carries out.
    connect(btnSPIDefault, &QPushButton::clicked, this, [this] { m_bind->Act([this] { m_editor.SetDefaultSPI(); }); });
    connect(btnFastest, &QPushButton::clicked, this, [this] { m_bind->Act([this] { m_editor.btnFastestClick(); }); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSPIDefault);
    buttons->addWidget(btnFastest);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeOscillatorPanel());
    layout->addWidget(m_type);
    layout->addWidget(pcSPI);
    layout->addWidget(makeZensysPanel());
    layout->addStretch();
    layout->addLayout(buttons);
    Refresh();
}

TSPISettingsPage::~TSPISettingsPage()
{
    // Runs before the QWidget base destructor deletes the child widgets, so the binder is gone
    // while they are being destroyed.
    delete m_bind;
}

QFrame *TSPISettingsPage::makeOscillatorPanel()
{
    panOscTop = new QFrame;
    panOscTop->installEventFilter(this);
    // The handlers do nothing because these radios cannot be changed here: mouse and focus are
    // taken from them below.
    auto *external = m_bind->Radio(ectl::radExternalOscillator2, [](const QString &) {});
    auto *internal = m_bind->Radio(ectl::radInternalOscillator2, [](const QString &) {});
    // They only mirror the oscillator page; a click there opens that page.
    for (QRadioButton *mirror : {external, internal}) {
        // The press goes to panOscTop underneath instead, where eventFilter picks it up.
        mirror->setAttribute(Qt::WA_TransparentForMouseEvents);
        mirror->setFocusPolicy(Qt::NoFocus);
    }
    auto *grid = new QGridLayout(panOscTop);
    grid->addWidget(new QLabel(QStringLiteral("Target Oscillator:")), 0, 0);
    grid->addWidget(m_bind->Text(ectl::edTargetFreq2), 0, 1);
    grid->addWidget(external, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Target Max SPI:")), 1, 0);
    grid->addWidget(m_bind->Text(ectl::edTargetMaxSPI), 1, 1);
    grid->addWidget(internal, 1, 2);
    m_bind->Follow(panOscTop, ectl::panOscTop);
    return panOscTop;
}

// Puts the rate box at index 0 and its overlay at index 1, an order Refresh relies on. The stack
// becomes the parent of both. The filters catch the focus entering the rate box, which opens the
// overlay, and leaving the overlay, which closes the edit through spExit.
QStackedWidget *TSPISettingsPage::overlaid(QLineEdit *rate, QDoubleSpinBox *overlay)
{
    auto *stack = new QStackedWidget;
    stack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    stack->addWidget(rate);
    stack->addWidget(overlay);
    rate->installEventFilter(this);
    overlay->installEventFilter(this);
    return stack;
}

QWidget *TSPISettingsPage::makeSoftwarePage()
{
    auto *page = new QWidget;
    page->setObjectName(ectl::tsSoftwareSPI);
    // One handler serves the delays and the frequencies; SPISettingChange tells them apart by the
    // name it is passed.
    const auto store = [this](const QString &name) { m_editor.SPISettingChange(name); };
    edSlowSPI = m_bind->Text(ectl::edSlowSPI);
    edMediumSPI = m_bind->Text(ectl::edMediumSPI);
    spSlowSPIFreq = m_bind->Spin(ectl::spSlowSPIFreq, 0, store);
    spMediumSPIFreq = m_bind->Spin(ectl::spMediumSPIFreq, 0, store);
    // Both boxes of a pair must have been created before they are stacked, and the stacks are what
    // go into the grid, not the boxes.
    m_slowRate = overlaid(edSlowSPI, spSlowSPIFreq);
    m_mediumRate = overlaid(edMediumSPI, spMediumSPIFreq);

    auto *grid = new QGridLayout(page);
    const QStringList heads = {QString(), QStringLiteral("Clock delay (\u00b5s)"), QStringLiteral("Data delay (\u00b5s)"),
                               QStringLiteral("SPI frequency"), QStringLiteral("Maximum")};
    // Starts at 1 because column 0 holds the row names and has an empty heading.
    for (int column = 1; column < heads.size(); ++column)
        grid->addWidget(new QLabel(heads[column]), 0, column);
    grid->addWidget(new QLabel(QStringLiteral("Slow:")), 1, 0);
    grid->addWidget(m_bind->Spin(ectl::spSlowSpiDelay, 2, store), 1, 1);
    grid->addWidget(m_bind->Spin(ectl::spSlowDataDelay, 2, store), 1, 2);
    grid->addWidget(m_slowRate, 1, 3);
    grid->addWidget(m_bind->Text(ectl::edMaxSlowSPI), 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Medium:")), 2, 0);
    grid->addWidget(m_bind->Spin(ectl::spMediumSpiDelay, 2, store), 2, 1);
    grid->addWidget(m_bind->Spin(ectl::spMediumDataDelay, 2, store), 2, 2);
    grid->addWidget(m_mediumRate, 2, 3);
    grid->addWidget(m_bind->Text(ectl::edMaxMediumSPI), 2, 4);
    // Row 3 is empty and takes the spare height, which keeps the slow and medium rows together at
    // the top.
    grid->setRowStretch(3, 1);
    return page;
}

QWidget *TSPISettingsPage::makeHardwarePage()
{
    auto *page = new QWidget;
    page->setObjectName(ectl::tsHardwareSPI);
    const auto store = [this](const QString &name) { m_editor.SPISettingChange(name); };
    QComboBox *fast = m_bind->Combo(ectl::cbFastSPI, store);
    fast->setToolTip(QStringLiteral("Use for Blank Check and programming the FLASH / EEPROM areas"));
    QComboBox *slow = m_bind->Combo(ectl::cbSlowSPI, store);
    slow->setToolTip(QStringLiteral("Use for entering programming mode and programming Fuses and Lock Bits"));
    auto *form = new QFormLayout(page);
    auto *fastLabel = new QLabel(QStringLiteral("F&ast SPI:"));
    // The ampersand in a label works as a shortcut only with a buddy to receive the focus: here
    // Alt+A goes to the fast rate.
    fastLabel->setBuddy(fast);
    auto *slowLabel = new QLabel(QStringLiteral("S&low SPI:"));
    slowLabel->setBuddy(slow);
    form->addRow(fastLabel, fast);
    form->addRow(slowLabel, slow);
    return page;
}

QFrame *TSPISettingsPage::makeZensysPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("Zensys target settings:"));
    const auto store = [this](const QString &name) { m_editor.SPISettingChange(name); };
    auto *form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Flash write cycle time (\u00b5s):"), m_bind->Spin(ectl::spZensysFlashPageTime, 0,
                                                                                   store));
    // Shown for information: the box is read-only, so its handler has nothing to store.
    QDoubleSpinBox *preRead = m_bind->Spin(ectl::spZensysPreReadDelay, 3, [](const QString &) {});
    preRead->setReadOnly(true);
    form->addRow(QStringLiteral("Pre-read delay (\u00b5s):"), preRead);
    m_bind->Follow(panel, ectl::panZensys);
    // A QGroupBox is not a QFrame, so it is wrapped in one to match the return type. The group
    // follows the state's panZensys entry, not the wrapper; with no margins the wrapper adds no
    // border of its own.
    auto *frame = new QFrame;
    (new QVBoxLayout(frame))->addWidget(panel);
    frame->layout()->setContentsMargins(0, 0, 0, 0);
    return frame;
}

// Turns mouse and focus events of the watched widgets into editor operations. It consumes none of
// them: the base call at the end returns false, so the widget still handles its own event.
bool TSPISettingsPage::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((watched == panOscTop && type == QEvent::MouseButtonPress)
        || (watched == m_type && type == QEvent::MouseButtonDblClick))
        m_bind->Act([this] { m_editor.panOscTopClick(); });
    else if (type == QEvent::FocusIn && (watched == edSlowSPI || watched == edMediumSPI)) {
        // Worked out before Act and captured by value, so one branch serves both rates: with the
        // focus in edMediumSPI it runs edMediumSPIEnter and then moves on to spMediumSPIFreq.
        const bool medium = watched == edMediumSPI;
        m_bind->Act([this, medium] { medium ? m_editor.edMediumSPIEnter() : m_editor.edSlowSPIEnter(); });
        // The rate box has just been hidden under the overlay; the focus
        // moves on once that has settled.
        QDoubleSpinBox *overlay = medium ? spMediumSPIFreq : spSlowSPIFreq;
        // The overlay is the context object, so Qt drops the queued call if the overlay is
        // destroyed first.
        QMetaObject::invokeMethod(
            overlay,
            [overlay] {
                // The overlay may not have opened, or may have closed again by now; then the focus
                // stays where it is.
                if (overlay->isVisible()) {
                    overlay->setFocus();
                    overlay->selectAll();
                }
            },
            Qt::QueuedConnection);
    } else if (type == QEvent::FocusOut && (watched == spSlowSPIFreq || watched == spMediumSPIFreq)) {
        // A spin box's inner line edit hands its focus to the spin box, so the event arrives with
        // the spin box itself as the watched object.
        const TEditorControl name = watched == spSlowSPIFreq ? ectl::spSlowSPIFreq : ectl::spMediumSPIFreq;
        m_bind->Act([this, name] { m_editor.spExit(name); });
    }
    return QFrame::eventFilter(watched, event);
}

void TSPISettingsPage::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Only this page's mirror changes: no refresh of the whole view while
    // the page control may be moving its pages.
    m_editor.tsSPISettingsShow();
    Refresh();
}

void TSPISettingsPage::Refresh()
{
    // The bound controls are brought up to date first; the stacks are then set on top of that.
    m_bind->Refresh();
    // Hardware is the fallback: page 1 shows whenever the software radio is not checked in the
    // state.
    pcSPI->setCurrentIndex(m_editor.S(ectl::radSoftwareSPI).Checked ? 0 : 1);
    // The overlay stands in the rate box's place while it is open.
    for (QStackedWidget *rate : {m_slowRate, m_mediumRate}) {
        // The control name is looked up from the widget at index 1, the overlay, so the same loop
        // body serves both rates.
        const bool open = m_editor.S(m_bind->ControlOf(rate->widget(1))).Shown;
        // Setting an index that is already current changes nothing in a stacked widget, so the
        // loop below sets the visibility of both boxes as well. That leaves exactly one of them
        // shown even if something else changed it in between.
        rate->setCurrentIndex(open ? 1 : 0);
        for (int i = 0; i < rate->count(); ++i)
            rate->widget(i)->setVisible(i == rate->currentIndex());
    }
}

void RegisterSPISettingsPage(TEditorPageRegistry &registry)
{
    // The returned closure holds a bare pointer to the page, so it must not be called once the
    // page has been deleted.
    registry.Register(ectl::tsSPISettings, [](TZenoFrame &editor) {
        auto *page = new TSPISettingsPage(editor);
        return TEditorPageRegistry::TPage{page, [page] { page->Refresh(); }};
    });
}

/*
 * Builds the suite's pages for AMS parts, the Home ID, transmit power and NVR parameters, plus the
 * multiplexer button, and ties them to one shared TAtrium. A constructor creates named controls,
 * places them on the given page, connects TAtrium::changed to Refresh and calls Refresh once for
 * the first values. Input travels the other way: a control's signal stores its value in the state
 * or calls a handler there. Object names are part of the contract, since visibility and the wiring
 * of the read and write buttons are looked up by name. The state is held by reference, so it has
 * to stay alive while the pages are in use.
 */
#include "mainprogram/devsuite/AtriumMuxPages.h"

#include "Common/devsuite/Atrium.h"
#include "Common/devsuite/AtriumHost.h"
#include "Common/engine/ContinuousRead.h"
#include "Common/forms/NVRParametersFrame.h"
#include "components/widgets/HexEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The limit is a qint64 because the Home ID's maximum does not fit a signed 32-bit int. With no
// parent given, the edit belongs to nobody until a layout adopts it.
THexEdit *hexEdit(const QString &name, int digits, qint64 maximum, QWidget *parent = nullptr)
{
    auto *edit = new THexEdit(parent);
    edit->setObjectName(name);
    edit->SetViewAsHex(true);
    edit->SetDigits(digits);
    edit->SetMinValue(0);
    edit->SetMaxValue(maximum);
    return edit;
}

// The name is what ConnectOperationButtons matches to find the button's operation, so a changed
// name leaves the button without its action.
QPushButton *button(const QString &caption, const QString &name)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    return b;
}

// The page must already have a QVBoxLayout: the cast is unchecked and a null layout would crash.
// The stretch after the content keeps it at the top of a taller page.
void fill(QWidget *page, QWidget *content)
{
    page->layout()->addWidget(content);
    static_cast<QVBoxLayout *>(page->layout())->addStretch();
}

} // namespace

// Only the Cordic delay and mask are connected here. The six read buttons get their actions from
// ConnectOperationButtons, which translates their names to those of the operations.
TfAtriumAMSPage::TfAtriumAMSPage(TAtrium &state, QWidget *page)
    : QWidget(page), m_state(state)
{
    auto *status = new QGroupBox(QStringLiteral("AMS Status and Calibration"));
    grAMSStatus = status;
    status->setObjectName(QStringLiteral("grAMSStatus"));
    edAMSStatus = new QLineEdit;
    edAMSStatus->setObjectName(QStringLiteral("edAMSStatus"));
    edAMSStatus->setReadOnly(true);
    heBi = hexEdit(QStringLiteral("heBi"), 4, 0xFFFF);
    heBj = hexEdit(QStringLiteral("heBj"), 4, 0xFFFF);
    heBk = hexEdit(QStringLiteral("heBk"), 4, 0xFFFF);
    // Degrees, as the continuous-read window shows them.
    heTemperature = hexEdit(QStringLiteral("heTemperature"), 4, TContinuousRead::HighestTemperature());
    // Replaces the zero minimum and the hex view that hexEdit has just set, so the field covers
    // the range of TContinuousRead and reads as a decimal number.
    heTemperature->SetMinValue(TContinuousRead::LowestTemperature());
    heTemperature->SetViewAsHex(false);
    btnAMSSingleRead = button(QStringLiteral("Single &Read"), QStringLiteral("btnAMSSingleRead"));
    btnAMSContinuousRead = button(QStringLiteral("&Continuous Read..."), QStringLiteral("btnAMSContinuousRead"));
    auto *statusLayout = new QFormLayout(status);
    statusLayout->addRow(QStringLiteral("Status:"), edAMSStatus);
    statusLayout->addRow(QStringLiteral("Bi:"), heBi);
    statusLayout->addRow(QStringLiteral("Bj:"), heBj);
    statusLayout->addRow(QStringLiteral("Bk:"), heBk);
    // Kept as a member, unlike the labels of the rows above, because Refresh hides it together
    // with its field.
    labTemp = new QLabel(QStringLiteral("Temperature:"));
    labTemp->setObjectName(QStringLiteral("labTemp"));
    statusLayout->addRow(labTemp, heTemperature);
    auto *statusButtons = new QHBoxLayout;
    statusButtons->addWidget(btnAMSSingleRead);
    statusButtons->addWidget(btnAMSContinuousRead);
    statusLayout->addRow(statusButtons);

    auto *cordic = new QGroupBox(QStringLiteral("AMS Cordic"));
    grAMSCordic = cordic;
    cordic->setObjectName(QStringLiteral("grAMSCordic"));
    spAMSCordicDelay = new QSpinBox;
    spAMSCordicDelay->setObjectName(QStringLiteral("spAMSCordicDelay"));
    // The spin box clamps what Refresh gives it: a stored delay of 25 would show as 20, while the
    // state keeps 25.
    spAMSCordicDelay->setRange(1, 20);
    heAMSCordicMask = hexEdit(QStringLiteral("heAMSCordicMask"), 4, 0xFFFF);
    btnCordicSingleRead = button(QStringLiteral("Single &Read"), QStringLiteral("btnCordicSingleRead"));
    btnCordicContinuousRead = button(QStringLiteral("&Continuous Read..."), QStringLiteral("btnCordicContinuousRead"));
    auto *cordicLayout = new QFormLayout(cordic);
    labAMSCordicDelay = new QLabel(QStringLiteral("&Read Delay (ms)"));
    labAMSCordicDelay->setObjectName(QStringLiteral("labAMSCordicDelay"));
    labAMSCordicDelay->setBuddy(spAMSCordicDelay);
    cordicLayout->addRow(labAMSCordicDelay, spAMSCordicDelay);
    cordicLayout->addRow(QStringLiteral("Mask"), heAMSCordicMask);
    auto *cordicButtons = new QHBoxLayout;
    cordicButtons->addWidget(btnCordicSingleRead);
    cordicButtons->addWidget(btnCordicContinuousRead);
    cordicLayout->addRow(cordicButtons);

    auto *agc = new QGroupBox(QStringLiteral("Read AGC"));
    grReadAGC = agc;
    agc->setObjectName(QStringLiteral("grReadAGC"));
    btnAGCSingleRead = button(QStringLiteral("&Single Read"), QStringLiteral("btnAGCSingleRead"));
    btnAGCContinuousRead = button(QStringLiteral("C&ontinuous Read..."), QStringLiteral("btnAGCContinuousRead"));
    auto *agcLayout = new QHBoxLayout(agc);
    agcLayout->addWidget(btnAGCSingleRead);
    agcLayout->addWidget(btnAGCContinuousRead);

    // Connected after setRange, which moves the box from its initial 0 to 1; connected earlier,
    // that step would reach the state as a user's change.
    connect(spAMSCordicDelay, &QSpinBox::valueChanged, this, [this](int delay) { m_state.spAMSCordicDelayChange(delay); });
    connect(heAMSCordicMask, &THexEdit::OnValueChange, this,
            [this] { m_state.heAMSCordicMaskChange(int(heAMSCordicMask->IntValue())); });

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(status, 0, Qt::AlignTop);
    auto *right = new QVBoxLayout;
    right->addWidget(cordic);
    right->addWidget(agc);
    right->addStretch();
    layout->addLayout(right);
    layout->addStretch();
    fill(page, this);
    // The signal reports later changes only, hence the direct Refresh after it. That call has to
    // follow the layout code: setVisible(true) on a group that has no parent yet would open it as
    // a window of its own.
    connect(&state, &TAtrium::changed, this, &TfAtriumAMSPage::Refresh);
    Refresh();
}

// Copies the state into the controls. It runs on each changed signal, so it must not send values
// back as if the user had typed them.
void TfAtriumAMSPage::Refresh()
{
    // Without the blocker, setValue would emit valueChanged and call spAMSCordicDelayChange in the
    // middle of a refresh.
    const QSignalBlocker blocker(spAMSCordicDelay);
    spAMSCordicDelay->setValue(m_state.CordicDelay);
    heAMSCordicMask->SetIntValue(m_state.CordicMask);
    // The state's control table is asked by object name, so these widgets must be named before the
    // first refresh. The casts only give the list a single element type.
    for (QWidget *widget : {grAMSStatus, grAMSCordic, grReadAGC, static_cast<QWidget *>(labAMSCordicDelay),
                            static_cast<QWidget *>(spAMSCordicDelay)})
        widget->setVisible(m_state.Controls.Of(widget->objectName()).Visible);
    // The last status read: its words, and the temperature only when the reply had one.
    const TAtriumAmsStatus &status = m_state.AmsStatus;
    edAMSStatus->setText(status.Hex);
    // Pairs each edit with a reference to its optional word, so nothing is copied.
    const std::pair<THexEdit *, const std::optional<int> &> words[] = {
        {heBi, status.Bi}, {heBj, status.Bj}, {heBk, status.Bk}, {heTemperature, status.Temperature}};
    // A word the last reply did not hold leaves its edit's number as it was; for the temperature,
    // the field and its label are hidden as well.
    for (const auto &[edit, value] : words)
        if (value)
            edit->SetIntValue(*value);
    heTemperature->setVisible(status.Temperature.has_value());
    labTemp->setVisible(status.Temperature.has_value());
}

// The page keeps the id in the state on each value change. Its Read and Write buttons are not
// connected here but by name in ConnectOperationButtons.
TfAtriumSpecialPage::TfAtriumSpecialPage(TAtrium &state, QWidget *page)
    : QWidget(page), m_state(state)
{
    auto *group = new QGroupBox(QStringLiteral("Zensys Home ID"));
    // Eight hex digits reach FFFFFFFF, which is 4294967295; the LL suffix keeps the limit a 64-bit
    // number.
    heHomeID = hexEdit(QStringLiteral("heHomeID"), 8, 4294967295LL);
    btnReadHomeID = button(QStringLiteral("&Read"), QStringLiteral("btnReadHomeID"));
    btnWriteHomeID = button(QStringLiteral("&Write"), QStringLiteral("btnWriteHomeID"));
    auto *layout = new QHBoxLayout(group);
    layout->addWidget(new QLabel(QStringLiteral("Home ID:")));
    layout->addWidget(heHomeID);
    layout->addWidget(btnReadHomeID);
    layout->addWidget(btnWriteHomeID);
    // heHomeIDExit: the edit checks its own text when it is left; the state
    // keeps what it holds, so a refresh never loses a typed id.
    connect(heHomeID, &THexEdit::OnValueChange, this, [this] { m_state.HomeID = quint64(heHomeID->IntValue()); });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(group);
    fill(page, this);
    connect(&state, &TAtrium::changed, this, &TfAtriumSpecialPage::Refresh);
    Refresh();
}

void TfAtriumSpecialPage::Refresh()
{
    // The edit takes a signed 64-bit number, which holds any 32-bit id without turning it
    // negative.
    heHomeID->SetIntValue(qint64(m_state.HomeID));
}

// Lays out a grid of three channels by two power levels, with the buffer buttons beside it. Edits
// holds the normal powers at 0 to 2 and the low powers at 3 to 5, and the handlers and Refresh
// depend on that order.
TfAtriumTxPowerPage::TfAtriumTxPowerPage(TAtrium &state, QWidget *page)
    : QWidget(page), m_state(state)
{
    auto *group = new QGroupBox(QStringLiteral("Tx Power Options"));
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Normal Tx Power:")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Low Tx Power:")), 0, 2);
    // Row 0 and column 0 hold the captions, so channel 1 has its normal power in Edits[1] at row
    // 2, column 1, and its low power in Edits[4] at row 2, column 2.
    for (int channel = 0; channel < 3; ++channel) {
        grid->addWidget(new QLabel(QStringLiteral("Channel %1:").arg(channel)), channel + 1, 0);
        Edits[size_t(channel)] = hexEdit(QStringLiteral("heNormalPower%1").arg(channel), 2, 255);
        Edits[size_t(channel + 3)] = hexEdit(QStringLiteral("heLowlPower%1").arg(channel), 2, 255);
        grid->addWidget(Edits[size_t(channel)], channel + 1, 1);
        grid->addWidget(Edits[size_t(channel + 3)], channel + 1, 2);
    }
    // The value is taken when the edit is left, not while it is being typed. The index is captured
    // by value because the loop variable is gone by the time the handler runs.
    for (int i = 0; i < 6; ++i)
        connect(Edits[size_t(i)], &THexEdit::OnExit, this, [this, i] {
            const int value = int(Edits[size_t(i)]->IntValue());
            (i < 3 ? m_state.NormalPower[size_t(i)] : m_state.LowPower[size_t(i - 3)]) = value;
            // Called after the value is stored, so the handler finds it in the state. For i = 4
            // the value went to LowPower[1], yet the handler still gets 4, the index over both
            // groups.
            m_state.heNormalPowerExit(i);
        });
    btnReadSigmaPower = button(QStringLiteral("&Read"), QStringLiteral("btnReadSigmaPower"));
    btnWriteSigmaPower = button(QStringLiteral("&Write"), QStringLiteral("btnWriteSigmaPower"));
    btnTransferIn = button(QStringLiteral(">> &Transfer from Buffer"), QStringLiteral("btnTransferIn"));
    btnTransferTo = button(QStringLiteral("<< Transfer &to Buffer"), QStringLiteral("btnTransferTo"));
    btnDefault = button(QStringLiteral("&Default"), QStringLiteral("btnDefault"));
    chUpdateBuffer = new QCheckBox(QStringLiteral("Re-calculate and Write CRC"));
    chUpdateBuffer->setObjectName(QStringLiteral("chUpdateBuffer"));
    // These buttons work on the state directly. Read and Write start device operations and are
    // left to ConnectOperationButtons.
    connect(btnTransferIn, &QPushButton::clicked, this, [this] { m_state.btnTransferInClick(); });
    connect(btnTransferTo, &QPushButton::clicked, this, [this] { m_state.btnTransferToClick(); });
    connect(btnDefault, &QPushButton::clicked, this, [this] { m_state.btnDefaultClick(); });
    // Uses clicked, which setChecked does not emit, so Refresh can set the box without calling the
    // handler.
    connect(chUpdateBuffer, &QCheckBox::clicked, this, [this](bool checked) { m_state.chUpdateBufferClick(checked); });
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btnReadSigmaPower, btnWriteSigmaPower, btnTransferIn, btnTransferTo, btnDefault})
        buttons->addWidget(b);
    buttons->addWidget(chUpdateBuffer);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(group, 0, Qt::AlignTop);
    layout->addLayout(buttons);
    layout->addStretch();
    fill(page, this);
    connect(&state, &TAtrium::changed, this, &TfAtriumTxPowerPage::Refresh);
    Refresh();
}

void TfAtriumTxPowerPage::Refresh()
{
    // The six bytes must come in the order of Edits, normal powers first and low powers after,
    // since both are walked with one index.
    const std::array<quint8, 6> bytes = m_state.TxPowerBytes();
    for (int i = 0; i < 6; ++i)
        Edits[size_t(i)]->SetIntValue(bytes[size_t(i)]);
    chUpdateBuffer->setChecked(m_state.UpdateBuffer);
}

// Adds the check box and the tabbed NVR view to a page that already has content, so it does not
// use fill. The frame works on the state's own NVRFields. A change reported without an edit
// reaches heNVRChange as field -1.
TfAtriumNVRPanel::TfAtriumNVRPanel(TAtrium &state, QWidget *eepromPage)
    : QWidget(eepromPage), m_state(state)
{
    chShowNVRDetails = new QCheckBox(QStringLiteral("Show NVR parameter view"));
    chShowNVRDetails->setObjectName(QStringLiteral("chShowNVRDetails"));
    panNVR = new QWidget;
    panNVR->setObjectName(QStringLiteral("panNVR"));
    pcNVR = new QTabWidget;
    pcNVR->setObjectName(QStringLiteral("pcNVR"));
    NVRFrame = new TfraNVRParameters(state.NVRFields);
    lvNVR = new QTreeWidget;
    lvNVR->setObjectName(QStringLiteral("lvNVR"));
    lvNVR->setHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Value")});
    lvNVR->setRootIsDecorated(false);
    // The fields need more height than the page leaves below the grid.
    auto *scroll = new QScrollArea;
    // The scroll area takes ownership of the frame, and being resizable it lets the frame follow
    // the area's width.
    scroll->setWidget(NVRFrame);
    scroll->setWidgetResizable(true);
    scroll->setMinimumHeight(90);
    pcNVR->addTab(scroll, QStringLiteral("NVR Parameters"));
    pcNVR->addTab(lvNVR, QStringLiteral("Report"));
    // Both dialogs are the host's one file chooser; the frame only borrows it.
    NVRFrame->SaveDialog = &state.Host().FileChooser();
    NVRFrame->OpenDialog = &state.Host().FileChooser();
    NVRFrame->ReportList = lvNVR;
    auto *panLayout = new QVBoxLayout(panNVR);
    panLayout->setContentsMargins(0, 0, 0, 0);
    panLayout->addWidget(pcNVR);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chShowNVRDetails);
    layout->addWidget(panNVR);
    auto *pageLayout = static_cast<QVBoxLayout *>(eepromPage->layout());
    // Inserts before the last item of the page's layout. With a grid and a closing stretch the
    // count is 2, so the panel goes in at index 1, between them. On an empty layout the index is
    // -1, which Qt takes as appending.
    pageLayout->insertWidget(pageLayout->count() - 1, this);

    // The frame shows the suite's own fields: a change goes into the Eeprom buffer.
    connect(NVRFrame, &TfraNVRParameters::OnParameterChange, this,
            [this](QObject *edit) { m_state.heNVRChange(edit ? NVRFrame->FieldOf(edit) : -1); });
    // As with the power page's box, clicked keeps the setChecked in Refresh from coming back as a
    // user's choice.
    connect(chShowNVRDetails, &QCheckBox::clicked, this, [this](bool checked) { m_state.chShowNVRDetailsClick(checked); });
    connect(&state, &TAtrium::changed, this, &TfAtriumNVRPanel::Refresh);
    Refresh();
}

void TfAtriumNVRPanel::Refresh()
{
    // The box's entry decides whether the whole panel is seen, while panNVR has its own entry; the
    // tabs can therefore be hidden with the box still showing.
    const TAtriumControl &box = m_state.Controls.Of(chShowNVRDetails->objectName());
    setVisible(box.Visible);
    chShowNVRDetails->setChecked(box.Checked);
    panNVR->setVisible(m_state.Controls.Of(panNVR->objectName()).Visible);
    // The report the buffer's NVR decodes to; the export's text report ends with its rows.
    if (m_shownReport == m_state.lvNVR)
        return;
    // The copy is what the next refresh compares with. It avoids a rebuild on unrelated changes,
    // which would drop the user's selection in the tree. It starts empty like the tree, so an
    // empty first report needs no work.
    m_shownReport = m_state.lvNVR;
    lvNVR->clear();
    for (const auto &[parameter, value] : m_shownReport)
        lvNVR->addTopLevelItem(new QTreeWidgetItem({parameter, value}));
    // Done after the rows are in, as the width is measured from their contents.
    lvNVR->resizeColumnToContents(0);
}

// The caller places the button. The click is bound to the state and the visibility update to the
// button, so destroying either one ends its connections.
QPushButton *makeSetMultiPlexerButton(TAtrium &state, QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("&Set MUX Channel..."), parent);
    b->setObjectName(QStringLiteral("btnSetMultiPlexer"));
    QObject::connect(b, &QPushButton::clicked, &state, [&state] { state.btnSetMultiPlexerClick(); });
    QObject::connect(&state, &TAtrium::changed, b,
                     [&state, b] { b->setVisible(state.Controls.Of(b->objectName()).Visible); });
    // Sets the first visibility by hand, since changed may not be emitted for some time. With a
    // null parent, showing the button here would open it as a separate window.
    b->setVisible(state.Controls.Of(b->objectName()).Visible);
    return b;
}

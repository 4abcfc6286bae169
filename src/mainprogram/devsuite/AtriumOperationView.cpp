/*
 * Gives the suite's window its behaviour by connecting buttons, found by object name, to the
 * handlers of TAtrium. ConnectOperationButtons runs once the window's pages exist; it also
 * installs the Escape shortcut, the two dialog hooks the state calls, and the listener that shows
 * progress after each changed signal. The name tables decide which handler a button gets.
 * TfAtriumDiagnosticPanel is separate: a foldable panel with two read-only text views, whose own
 * height records whether it is open.
 */
#include "mainprogram/devsuite/AtriumOperationView.h"

#include "Common/devices/Device.h"
#include "Common/devsuite/Atrium.h"
#include "Common/devsuite/AtriumHost.h"
#include "Common/forms/QorMessageDlg.h"
#include "Common/project/EditorControls.h"
#include "components/widgets/HexEdit.h"
#include "mainprogram/devsuite/AtriumBufferPage.h"
#include "mainprogram/devsuite/MonitorSupply.h"
#include "mainprogram/tools/ContinuousRead.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// View buttons whose name is not the operation's.
constexpr std::pair<const char *, TAtriumControlName> kRenamed[] = {
    {"btnTargetUserSigErase", dsctl::btnUserSigTargetErase}, {"btnAMSSingleRead", dsctl::btnReadAMSStatus},
    {"btnAMSContinuousRead", dsctl::btnAMSContinuous},       {"btnCordicSingleRead", dsctl::btnAMSCordicRead},
    {"btnCordicContinuousRead", dsctl::btnAMSCordicContinuous}, {"btnAGCSingleRead", dsctl::btnAGCRead},
    {"btnAGCContinuousRead", dsctl::btnAGCContinuous},
};

// Operations whose view button has the same name as the operation. A new button of this kind needs
// an entry here, or ConnectOperationButtons passes over it without a message.
constexpr TAtriumControlName kOperations[] = {
    dsctl::btnFlashRead,         dsctl::btnEepromRead,       dsctl::btnUserSigRead,      dsctl::btnProductionSigRead,
    dsctl::btnFlashWrite,        dsctl::btnEepromWrite,      dsctl::btnUserSigWrite,     dsctl::btnFlashVerify,
    dsctl::btnEepromVerify,      dsctl::btnUserSigVerify,    dsctl::btnFlashReadCRC,     dsctl::btnEepromReadCRC,
    dsctl::btnUserSigReadCRC,    dsctl::btnBlankCheckFlash,  dsctl::btnBlankCheckEeprom, dsctl::btnBlankCheckUserSig,
    dsctl::btnBlankCheckDevice,  dsctl::btnTargetFlashErase, dsctl::btnTargetEepromErase, dsctl::btnRun,
    dsctl::btnStop,              dsctl::btnReadFuseBytes,    dsctl::btnWriteFuseBytes,   dsctl::btnFuseVerify,
    dsctl::btnFuseErase,         dsctl::btnReadLockBytes,    dsctl::btnWriteLockBytes,   dsctl::btnLockVerify,
    dsctl::btnSecurityErase,     dsctl::btnReadHomeID,       dsctl::btnWriteHomeID,      dsctl::btnReadSigmaPower,
    dsctl::btnWriteSigmaPower,   dsctl::btnReadSAM7LockBits, dsctl::btnAutoProgram,      dsctl::btnReadOscCal,
    dsctl::btnWriteOscCal,       dsctl::btnPowerUpExternal,   dsctl::btnTargetErase,
};

// The pages repeat this button under different names; all of them run btnCheckSigClick.
constexpr TAtriumControlName kCheckIds[] = {dsctl::btnCheckSig, dsctl::btnFlashCheckSig, dsctl::btnEepromCheckSig,
                                            dsctl::btnUserSigCheckSig, dsctl::btnProductionSigCheckID};
// These share btnPowerUpClick, also used by the project editor's own power-up button.
constexpr TAtriumControlName kPowerUps[] = {dsctl::btnFlashPowerUp, dsctl::btnEepromPowerUp, dsctl::btnUserSigPowerUp,
                                            dsctl::btnProductionSigPowerUp};
// These share btnResetClick with the editor's reset buttons.
constexpr TAtriumControlName kResets[] = {dsctl::btnFlashReset, dsctl::btnEepromReset, dsctl::btnUserSigReset,
                                          dsctl::btnProductionSigReset};
// The project editor's power-page buttons that this window wires.
constexpr TEditorControl kEditorResets[] = {ectl::btnReset, ectl::btnResetExternal};

// The operation a view button starts; none for other buttons.
std::optional<TAtriumControlName> operationOf(const QString &name)
{
    // The renamed buttons are tried first, for instance btnAGCSingleRead, which yields btnAGCRead.
    // Other names must equal an operation's name exactly.
    for (const auto &[view, operation] : kRenamed)
        if (name == QLatin1String(view))
            return operation;
    for (TAtriumControlName operation : kOperations)
        if (name == operation)
            return operation;
    return std::nullopt;
}

// The parameter is auto so that one function serves both kinds of name table, the suite's and the
// editor's.
bool isOneOf(const QString &name, const auto &names)
{
    for (const auto &entry : names)
        if (name == entry)
            return true;
    return false;
}

} // namespace

// Call it once, after the pages are built: buttons added later are not found, and a second call
// would make a click run its handler twice. The dialog hooks keep a reference to window, so it
// must exist whenever the state uses them. A null progress is allowed and skips the bar.
void ConnectOperationButtons(QWidget &window, TAtrium &state, QProgressBar *progress)
{
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        const QString name = button->objectName();
        if (isOneOf(name, kCheckIds)) {
            QObject::connect(button, &QPushButton::clicked, &state, [&state] { state.btnCheckSigClick(); });
        } else if (isOneOf(name, kPowerUps) || name == ectl::btnPowerUp) {
            QObject::connect(button, &QPushButton::clicked, &state, [&state] { state.btnPowerUpClick(); });
        } else if (isOneOf(name, kResets) || isOneOf(name, kEditorResets)) {
            QObject::connect(button, &QPushButton::clicked, &state, [&state] { state.btnResetClick(); });
        } else if (name == ectl::btnGetVoltage || name == ectl::btnGetVoltageExternal) {
            // Worked out now and captured as a plain bool, so one handler serves both voltage
            // buttons.
            const bool external = name == ectl::btnGetVoltageExternal;
            QObject::connect(button, &QPushButton::clicked, &state, [&state, external] { state.btnGetVoltageClick(external); });
        } else if (const std::optional<TAtriumControlName> found = operationOf(name)) {
            // The operation is copied into the handler because found ends with this pass of the
            // loop. For the Home ID write, the number shown in the edit goes into the state before
            // btnProcess starts.
            QObject::connect(button, &QPushButton::clicked, &state, [&window, &state, operation = *found] {
                if (operation == dsctl::btnWriteHomeID)
                    if (auto *edit = window.findChild<THexEdit *>(QStringLiteral("heHomeID")))
                        state.HomeID = quint64(edit->IntValue());
                state.btnProcess(operation);
            });
        }
    }
    // Escape stops an operation from whichever control has the focus.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    // Limits the key to the time when the window or one of its children has the focus.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // FormKeyDown gets 27, the ASCII code of Escape, rather than Qt's much larger Key_Escape
    // value.
    QObject::connect(escape, &QShortcut::activated, &state, [&state] { state.FormKeyDown(27); });

    // The state opens its windows through these hooks. Without an engine the request does nothing.
    state.Dialogs.MonitorSupply = [&window, &state](int type, bool powerUp, bool external) {
        if (TZenoScript *engine = state.Host().Engine())
            TfMonitorSupply::Display(*engine, TProgTypes(type), powerUp, external, &window);
    };
    // Needs a device as well as an engine, because the window is given the device's
    // SubSetAlgorithm.
    state.Dialogs.ContinuousRead = [&window, &state](int mode, int delay, int mask, const QString &firstValue) {
        TZenoScript *engine = state.Host().Engine();
        if (engine && state.Device())
            TfContinuousRead::Display(mode, *engine, firstValue, state.Device()->SubSetAlgorithm, mask, delay, &window);
    };
    // Out of sight until an operation reports its pages.
    if (progress)
        progress->hide();
    // Either lookup may give null, and the listener checks for that before using it.
    auto *labProg = window.findChild<QLabel *>(QStringLiteral("labProg"));
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("pcWiz"));
    // Made with the window; looked up once, not at each of a run's reports.
    const QList<TfAtriumBufferPage *> bufferPages = window.findChildren<TfAtriumBufferPage *>();
    QObject::connect(&state, &TAtrium::changed, &window, [&state, labProg, pages, bufferPages, progress] {
        if (labProg)
            labProg->setText(state.labProg);
        if (progress) {
            // Only a buffer page has a place for the bar; elsewhere the main
            // window's status bar counts the pages.
            auto *shown = pages ? qobject_cast<TfAtriumBufferPage *>(pages->currentWidget()) : nullptr;
            // With no pages to count, no buffer page qualifies and the bar is taken from all of
            // them.
            if (state.ProgressMax <= 0)
                shown = nullptr;
            // Pages that do not show the bar are told so with null, which lets the previous one
            // give it up after a tab change. The move happens at the next changed signal, not at
            // the tab change itself.
            for (TfAtriumBufferPage *page : bufferPages)
                page->ShowProgress(page == shown ? progress : nullptr);
            // Qt replaces %p with the percentage: the text "Reading" at 40 of 100 shows as
            // "Reading (40%)".
            progress->setFormat(state.ProgressText.isEmpty() ? QStringLiteral("%p%")
                                                             : state.ProgressText + QStringLiteral(" (%p%)"));
            // A maximum of 0 would turn the bar into Qt's busy indicator, so it is at least 1. It
            // is set before the value because QProgressBar ignores a value outside its range:
            // going from a maximum of 1 to position 3 of 10, the 3 would be lost.
            progress->setMaximum(qMax(1, state.ProgressMax));
            progress->setValue(state.ProgressPosition);
        }
    });
}

// Starts folded: the tabs are hidden and the height is fixed at kClosedHeight, and the two must
// agree for the first click to open the panel.
TfAtriumDiagnosticPanel::TfAtriumDiagnosticPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("panExtra"));
    btnDiagnostic = new QPushButton(QStringLiteral("Diagnostic Info >>"), this);
    btnDiagnostic->setObjectName(QStringLiteral("btnDiagnostic"));
    pcInfo = new QTabWidget(this);
    pcInfo->setObjectName(QStringLiteral("pcInfo"));
    reTarget = new QTextEdit;
    reTarget->setObjectName(QStringLiteral("reTarget"));
    reDiagnostic = new QTextEdit;
    reDiagnostic->setObjectName(QStringLiteral("reDiagnostic"));
    for (QTextEdit *edit : {reTarget, reDiagnostic})
        edit->setReadOnly(true);
    pcInfo->addTab(reTarget, QStringLiteral("Target Details"));
    pcInfo->addTab(reDiagnostic, QStringLiteral("Diagnostic Information"));
    // Both page captions show whole: the panel is at least as wide as its tabs.
    pcInfo->tabBar()->setUsesScrollButtons(false);
    pcInfo->tabBar()->setElideMode(Qt::ElideNone);
    pcInfo->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnDiagnostic);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addLayout(buttons);
    layout->addWidget(pcInfo, 1);
    setFixedHeight(kClosedHeight);
    // Measured after the tabs are added and scrolling and eliding are off, so the hint covers both
    // full captions. With a hint of 260 and a frame of 2, the minimum is 260 + 4 + 8 = 272.
    setMinimumWidth(pcInfo->tabBar()->sizeHint().width() + 2 * pcInfo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8);
    connect(btnDiagnostic, &QPushButton::clicked, this, &TfAtriumDiagnosticPanel::btnDiagnosticClick);
}

void TfAtriumDiagnosticPanel::btnDiagnosticClick()
{
    // The height is the only record of the open state, so code that sets another height makes the
    // next click close the panel.
    const bool open = height() == kClosedHeight;
    pcInfo->setVisible(open);
    btnDiagnostic->setText(open ? QStringLiteral("Diagnostic Info <<") : QStringLiteral("Diagnostic Info >>"));
    setFixedHeight(open ? kClosedHeight + kOpenGrowth : kClosedHeight);
    // Comes last, so that the panel already has its new height when the resize is done.
    ResizeCustomMB(this);
}

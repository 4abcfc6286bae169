/*
 * Builds the debugger window around a TScriptTest: toolbar clicks call into that state, and it
 * answers through signals that connectState() turns into row texts and button states. The
 * TScriptDebuggerView overrides are the second way in, reached through the ScriptDebugger pointer
 * that Display() sets for as long as exec() runs. Record and diagnostic data are not signalled but
 * polled, by the flash timer while their page is in front and by a page change. showEvent() starts
 * the state and the timer once, and done() ends both once and saves the placement.
 */
#include "mainprogram/tools/ScriptTester.h"

#include "Common/engine/ZenoScript.h"
#include "Common/forms/PromptForm.h"
#include "Common/forms/QorMessageDlg.h"
#include "components/channel/KelvoFrame.h"
#include "components/widgets/KelvoPanel.h"
#include "mainprogram/core/MainSuite.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/tools/ScriptEdit.h"
#include "platform/RegIniFile.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Milliseconds between two flips of the flash state, so a full on-off blink takes 1000 ms.
constexpr int kFlashInterval = 500;

// The height is fixed at six text lines, so with a line spacing of 15 pixels the memo gets 90. The
// caller still has to put it into a layout.
QPlainTextEdit *readOnlyMemo(const char *name, QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    // A few lines: the channel's panel below takes the room.
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 6);
    return memo;
}

} // namespace

// ---------------------------------------------------------------------------

void TVextronTickHost::SetTimerRunning(bool running)
{
    // The flag follows both values, but the timer itself is touched only on false: passing true
    // does not start timerMain here.
    m_state.TimerRunning = running;
    if (!running)
        m_state.timerMain.stop();
}

void TVextronTickHost::SetStepRequest(bool request)
{
    m_state.StepRequest = request;
}

void TVextronTickHost::RunTick()
{
    // Runs one tick at once on the caller's stack, without waiting for timerMain; the call returns
    // when the tick's work is done.
    m_state.timerMainTimer();
}

TStatusRow::TStatusRow(const char *name, const QString &caption, int panels, QWidget *parent) : QFrame(parent)
{
    setObjectName(QLatin1String(name));
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    // Panel 0 is the caption, as wide as its text and without stretch; the others share the
    // remaining width and let the user select their text. With panels = 3 and the name sbStatus,
    // the labels are sbStatusPanel0 to sbStatusPanel2.
    for (int i = 0; i < panels; ++i) {
        auto *panel = new QLabel(i == 0 ? caption : QString(), this);
        panel->setObjectName(QLatin1String(name) + QStringLiteral("Panel%1").arg(i));
        if (i == 0)
            panel->setMinimumWidth(panel->sizeHint().width());
        else
            panel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(panel, i == 0 ? 0 : 1);
        m_panels << panel;
    }
}

QLabel *TStatusRow::Panel(int index) const
{
    // value() yields a null pointer for an index outside the list, so callers that are not sure of
    // the panel count must test the result.
    return m_panels.value(index);
}

void TStatusRow::Show(int index, const QString &text, const QString &hint)
{
    // An index without a panel leaves the texts alone, yet the hint is still replaced, since it
    // belongs to the whole bar and not to one panel.
    if (QLabel *panel = Panel(index))
        panel->setText(text);
    setToolTip(hint);
}

// ---------------------------------------------------------------------------

void TfScriptTest::Display(TfScriptEdit &editor)
{
    TVextron &state = editor.Host().State();
    // Declared before the form because the form's state works through this host; locals are
    // destroyed in reverse order, so the host outlives it.
    TVextronTickHost host(state);
    auto form = std::make_unique<TfScriptTest>(editor, host, editor.window());
    // Prompts of the script open over the debugger, not over the window behind it.
    ScopedPromptOwner promptOwner(form.get());
    // From here on, code that looks at ScriptDebugger finds the window, so it has to be completely
    // built by now.
    state.ScriptDebugger = form.get();
    // Clears the pointer on leaving the scope, also when exec() throws. As it is declared after
    // the form, it runs before the form is freed, and ScriptDebugger never points to a destroyed
    // window.
    struct Unregister {
        TVextron &state;
        ~Unregister() { state.ScriptDebugger = nullptr; }
    } unregister{state};
    form->exec();
}

TfScriptTest::TfScriptTest(TfScriptEdit &editor, TScriptTestHost &host, QWidget *parent)
    : QDialog(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("fScriptTest"));
    setWindowTitle(QStringLiteral("Script Debugger"));
    // The lines are handed over as a callback that asks the editor at the time of the call, not as
    // a list taken now. The callback holds a reference, so the editor must outlive this window.
    TScriptSource source{editor.FileName, [&editor] { return editor.ScriptLines(); }};
    // Must exist before the panel below is made, which takes its channel, and before
    // connectState(), which connects to its signals.
    m_state = std::make_unique<TScriptTest>(*editor.Host().State().ScriptEngine, host, std::move(source));

    QWidget *toolBar = buildToolBar();
    buildPages();
    pan = new QFrame(this);
    pan->setObjectName(QStringLiteral("pan"));
    pan->setMinimumSize(370, 300);
    kelvoPanel = new TfKelvoPanel(m_state->Channel(), pan);
    auto *panLayout = new QVBoxLayout(pan);
    panLayout->setContentsMargins(0, 0, 0, 0);
    panLayout->addWidget(kelvoPanel);

    labProject = new QLabel(QStringLiteral("None"), this);
    labProject->setObjectName(QStringLiteral("labProject"));
    btnCancel = new QPushButton(QStringLiteral("&Close"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(labProject, 1);
    bottom->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addWidget(pc);
    // The channel's panel has the only stretch factor, so extra window height goes to it while the
    // pages keep their own.
    layout->addWidget(pan, 1);
    layout->addLayout(bottom);

    timerFlash = new QTimer(this);
    timerFlash->setInterval(kFlashInterval);
    connect(timerFlash, &QTimer::timeout, this, &TfScriptTest::timerFlashTimer);
    // The script is paused before the window closes. accept() and reject() both end in done(),
    // where the rest of the shutdown sits.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        m_state->Pause();
        accept();
    });
    // Comes last, because the connections name widgets from the toolbar, the pages and the bottom
    // row.
    connectState();
}

TfScriptTest::~TfScriptTest()
{
    // The channel's panel view goes with the window; the channel stays with the engine.
    timerFlash->stop();
}

QWidget *TfScriptTest::buildToolBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("tb"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    // Makes one flat tool button and appends it to the bar, so the order of the calls below is the
    // order on screen.
    const auto button = [&](const char *name, QStyle::StandardPixmap icon, const QString &hint) {
        auto *created = new QToolButton(bar);
        created->setObjectName(QLatin1String(name));
        created->setIcon(style()->standardIcon(icon));
        created->setToolTip(hint);
        created->setAutoRaise(true);
        layout->addWidget(created);
        return created;
    };
    tbReset = button("tbReset", QStyle::SP_BrowserReload, QStringLiteral("Reset Zeno"));
    tbPlay = button("tbPlay", QStyle::SP_MediaPlay, QStringLiteral("Execute script"));
    tbStop = button("tbStop", QStyle::SP_MediaPause, QStringLiteral("Pause script execution"));
    tbStepOver = button("tbStepOver", QStyle::SP_MediaSkipForward, QStringLiteral("Step Over"));
    chDebug = new QCheckBox(QStringLiteral("Log to scriptdebug.txt file"), bar);
    chDebug->setObjectName(QStringLiteral("chDebug"));
    layout->addWidget(chDebug);
    layout->addStretch();
    return bar;
}

void TfScriptTest::buildPages()
{
    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    const auto page = [this](const char *name, const QString &caption) {
        auto *created = new QWidget(pc);
        created->setObjectName(QLatin1String(name));
        auto *layout = new QVBoxLayout(created);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->setSpacing(2);
        pc->addTab(created, caption);
        return created;
    };
    const auto rows = [](QWidget *onPage, std::initializer_list<QWidget *> widgets) {
        for (QWidget *widget : widgets)
            static_cast<QVBoxLayout *>(onPage->layout())->addWidget(widget);
    };
    tsProgrammer = page("tsProgrammer", QStringLiteral("Script Status"));
    // The panel counts include the caption. Rows with 3 have a second value: the script time in
    // sbStatus and the script name in sbDBID.
    sbDiagnostic = new TStatusRow("sbDiagnostic", QStringLiteral("Diagnostics:"), 2, tsProgrammer);
    sbStatus = new TStatusRow("sbStatus", QStringLiteral("System Status:"), 3, tsProgrammer);
    sbCurrent = new TStatusRow("sbCurrent", QStringLiteral("Current Line:"), 2, tsProgrammer);
    sbNext = new TStatusRow("sbNext", QStringLiteral("Next Line:"), 2, tsProgrammer);
    rows(tsProgrammer, {sbDiagnostic, sbStatus, sbCurrent, sbNext});
    static_cast<QVBoxLayout *>(tsProgrammer->layout())->addStretch();

    tsDB = page("tsDB", QStringLiteral("Database Status"));
    sbDBID = new TStatusRow("sbDBID", QStringLiteral("ID & Script Name"), 3, tsDB);
    sbDBStatus = new TStatusRow("sbDBStatus", QStringLiteral("Status:"), 2, tsDB);
    sbDBAutoProgram1 = new TStatusRow("sbDBAutoProgram1", QStringLiteral("AutoProgram1:"), 2, tsDB);
    sbDBAutoProg2 = new TStatusRow("sbDBAutoProg2", QStringLiteral("AutoProgram2:"), 2, tsDB);
    btnDBExplorer = new QPushButton(QStringLiteral("Run &Vexdbview"), tsDB);
    btnDBExplorer->setObjectName(QStringLiteral("btnDBExplorer"));
    btnDump = new QPushButton(QStringLiteral("Dump to Text file"), tsDB);
    btnDump->setObjectName(QStringLiteral("btnDump"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnDBExplorer);
    buttons->addWidget(btnDump);
    buttons->addStretch();
    rows(tsDB, {sbDBID, sbDBStatus, sbDBAutoProgram1, sbDBAutoProg2});
    static_cast<QVBoxLayout *>(tsDB->layout())->addLayout(buttons);

    tsErrorMessage = page("tsErrorMessage", QStringLiteral("Current Error Message"));
    sbLastLine = new TStatusRow("sbLastLine", QStringLiteral("Last Line:"), 2, tsErrorMessage);
    memError = readOnlyMemo("memError", tsErrorMessage);
    rows(tsErrorMessage, {sbLastLine, memError});

    tsDiagnostics = page("tsDiagnostics", QStringLiteral("Diagnostics"));
    sbDiagnostic2 = new TStatusRow("sbDiagnostic2", QStringLiteral("Diagnostics:"), 2, tsDiagnostics);
    memDiagnostics = readOnlyMemo("memDiagnostics", tsDiagnostics);
    rows(tsDiagnostics, {sbDiagnostic2, memDiagnostics});
    // Caps the pages at their preferred height. This needs the finished pages, since the size hint
    // is computed from their contents.
    pc->setMaximumHeight(pc->sizeHint().height());

    // Connected only after all pages are filled: adding the first tab already emits
    // currentChanged, and pcChange() would then use rows and memos that do not exist yet.
    connect(pc, &QTabWidget::currentChanged, this, &TfScriptTest::pcChange);
    connect(btnDump, &QPushButton::clicked, this, &TfScriptTest::btnDumpClick);
    connect(btnDBExplorer, &QPushButton::clicked, this, [this] { m_editor.Host().RunDBExplorer(); });
}

void TfScriptTest::connectState()
{
    TScriptTest &state = *m_state;
    // The log checkbox is read at the click, so changing it during a run takes effect with the
    // next press of Play.
    connect(tbPlay, &QToolButton::clicked, this, [this] { m_state->Run(chDebug->isChecked()); });
    connect(tbStop, &QToolButton::clicked, &state, &TScriptTest::Pause);
    // The button goes grey before the step begins, which keeps a second click from asking for
    // another step. It comes back through SetStepOverEnabled().
    connect(tbStepOver, &QToolButton::clicked, this, [this] {
        tbStepOver->setEnabled(false);
        m_state->StepOver();
    });
    connect(tbReset, &QToolButton::clicked, &state, &TScriptTest::Reset);
    // Play and Stop are kept opposite: exactly one of them is enabled after each Running signal.
    connect(&state, &TScriptTest::Running, this, [this](bool running) {
        tbStop->setEnabled(running);
        tbPlay->setEnabled(!running);
    });
    // The full line is also the row's hint, so a line too long for the panel can still be read.
    connect(&state, &TScriptTest::CurrentLines, this, [this](const QString &current, const QString &next) {
        sbCurrent->Show(1, current, current);
        sbNext->Show(1, next, next);
    });
    connect(&state, &TScriptTest::ErrorText, memError, &QPlainTextEdit::setPlainText);
    connect(&state, &TScriptTest::LastLine, this, [this](const QString &line) { sbLastLine->Show(1, line, line); });
    connect(&state, &TScriptTest::ProjectChanged, labProject, &QLabel::setText);
    // Empties value and hint of the three line rows; the error memo is not touched here.
    connect(&state, &TScriptTest::LinesCleared, this, [this] {
        for (TStatusRow *row : {sbCurrent, sbNext, sbLastLine})
            row->Show(1, QString(), QString());
    });
    connect(&state, &TScriptTest::ReportRequested, this, &TfScriptTest::reportRequested);
}

// ---------------------------------------------------------------------------

void TfScriptTest::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can get more than one show event, for example when it is hidden and shown again.
    // Placement, state and timer must be set up on the first one only.
    if (m_shown)
        return;
    m_shown = true;
    placeWindow();
    m_state->Show();
    kelvoPanel->RepositonControls();
    timerFlash->start();
}

void TfScriptTest::placeWindow()
{
    // A saved placement wins. The default below applies when nothing is stored or
    // restoreGeometry() refuses the data.
    const QByteArray placement =
        m_editor.Host().State().Settings->ReadBinaryData(QString(), kPlacementName);
    if (!placement.isEmpty() && restoreGeometry(placement))
        return;
    // The screen the window is on counts, with the primary screen as fallback while there is no
    // native window or it has no screen.
    const QRect screen = (windowHandle() && windowHandle()->screen() ? windowHandle()->screen() : QGuiApplication::primaryScreen())
                             ->availableGeometry();
    // As designed, but never larger than the screen.
    const QSize size(qMin(680, screen.width()), qMin(768, screen.height()));
    resize(size);
    // Centres within the available area. For one of 1920 x 1040 at 0,0 the size is 680 x 768,
    // which gives left (1920 - 680) / 2 = 620 and top (1040 - 768) / 2 = 136.
    move(screen.left() + (screen.width() - size.width()) / 2, screen.top() + (screen.height() - size.height()) / 2);
}

void TfScriptTest::done(int result)
{
    // Guards against a second call, so that the state is closed and the placement written once.
    // The timer stops first, so no flash tick polls the state after its Close().
    if (!m_closed) {
        m_closed = true;
        timerFlash->stop();
        m_state->Close();
        // Saved before QDialog::done() hides the window, under the same name that placeWindow()
        // reads.
        m_editor.Host().State().Settings->WriteBinaryData(QString(), kPlacementName, saveGeometry());
    }
    QDialog::done(result);
}

bool TfScriptTest::ReloadScripts(int channel)
{
    return m_state->ReloadScripts(channel);
}

void TfScriptTest::ShowSystemStatus(const QString &caption, const QString &hint)
{
    // Fills panel 1 only; panel 2 of this row belongs to timerFlashTimer(), which writes the
    // script time there.
    sbStatus->Show(1, caption, hint);
}

void TfScriptTest::ShowDiagnostics(const QString &text)
{
    // This row is also the source for the Diagnostics page: UpdateDBInfo() copies its text and
    // hint from here.
    sbDiagnostic->Show(1, text, text);
}

void TfScriptTest::SetStepOverEnabled(bool enabled)
{
    tbStepOver->setEnabled(enabled);
}

void TfScriptTest::timerFlashTimer()
{
    // The state flips on each tick, and the channel draws its bitmap for the new value.
    m_flashState = !m_flashState;
    TKelvo &kelvo = m_state->Channel();
    kelvo.FlashBitmap(m_flashState);
    if (QLabel *time = sbStatus->Panel(2))
        time->setText(kelvo.GetScriptTimeLabel());
    // Polls only while one of the two pages that show this data is in front; pcChange() brings
    // them up to date when the user switches to them.
    if (pc->currentWidget() == tsDB || pc->currentWidget() == tsDiagnostics)
        UpdateDBInfo();
}

void TfScriptTest::pcChange()
{
    UpdateDBInfo();
    // The error memo has two sources: the ErrorText signal while the script runs, and this read of
    // the channel's current message on a page change.
    memError->setPlainText(m_state->Channel().GetCurrentErrorMessage());
}

void TfScriptTest::UpdateDBInfo()
{
    const TScriptTest::TRecordInfo info = m_state->RecordInfo();
    sbDBID->Panel(1)->setText(info.id);
    // Without fields the name, status and auto-program panels keep their last texts; only the ID
    // is replaced. The fields come in the order name, status, AutoProgram1, AutoProgram2.
    if (info.fields) {
        sbDBID->Panel(2)->setText(info.fields->value(0));
        sbDBStatus->Panel(1)->setText(info.fields->value(1));
        sbDBAutoProgram1->Panel(1)->setText(info.fields->value(2));
        sbDBAutoProg2->Panel(1)->setText(info.fields->value(3));
    }
    sbDiagnostic2->Show(1, sbDiagnostic->Panel(1)->text(), sbDiagnostic->toolTip());
    memDiagnostics->setPlainText(m_state->Channel().DiagnosticBytes);
}

void TfScriptTest::btnDumpClick()
{
    // An empty file name is the sign that there was no record to dump.
    const QString fileName = m_state->Dump();
    if (fileName.isEmpty()) {
        QorMessageDlg(TScriptTest::kNoRecord, mtError, {mbOK});
        return;
    }
    // The debugger and its cycle stay as they are; the dump opens behind it.
    m_editor.Host().OpenFile(fileName);
}

void TfScriptTest::reportRequested(int channel, int id)
{
    // Record ids start at 1 here: 0 or a negative id is answered with the no-record message, and
    // no report is made.
    if (id <= 0) {
        QorMessageDlg(TScriptTest::kNoRecord, mtError, {mbOK});
        return;
    }
    const QString fileName = m_state->Report(channel, id);
    // An empty name opens nothing and shows no message. fromLocalFile() makes a proper file URL,
    // also from a path with spaces.
    if (!fileName.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

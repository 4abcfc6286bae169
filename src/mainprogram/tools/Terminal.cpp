/*
 * Connects a terminal screen to the engine's serial link for as long as the dialog lives. Keys,
 * pasted text and the binary command are echoed on the screen and sent through send(), while
 * incoming bytes arrive through the link's OnTriggerAvail callback and are written by received().
 * The port is opened when the window is shown and closed in done(). The callback holds a pointer
 * to the window, so it has to be cleared before the window goes.
 */
#include "mainprogram/tools/Terminal.h"

#include "Common/engine/ZenoScript.h"
#include "Common/forms/QorMessageDlg.h"
#include "components/widgets/TerminalScreen.h"
#include "mainprogram/core/MainSuite.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/core/Terminal.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "platform/ComPort.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Milliseconds done() waits after closing the port, before the dialog ends.
constexpr int kCloseSettleMs = 100;
}

TfTerminal::TfTerminal(TZenoScript &engine, QWidget *parent) : QDialog(parent), m_engine(engine)
{
    setObjectName(QStringLiteral("fTerminal"));
    setWindowTitle(QStringLiteral("Terminal"));
    AdTerminal = new TTerminalScreen(this);
    AdTerminal->setFixedSize(kScreenWidth, kScreenHeight);
    btnClose = new QPushButton(QStringLiteral("&Close"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Push buttons in a dialog are auto-default, so Enter could press one. Enter has to reach the
    // terminal instead, hence this is off for both buttons.
    btnClose->setAutoDefault(false);
    chUppercase = new QCheckBox(QStringLiteral("Convert all keys to UPPERCASE"));
    chUppercase->setObjectName(QStringLiteral("chUppercase"));
    chUppercase->setChecked(true);
    btnBinary = new QPushButton(QStringLiteral("Insert command to go &Binary"));
    btnBinary->setObjectName(QStringLiteral("btnBinary"));
    btnBinary->setAutoDefault(false);
    actPaste = new QAction(QStringLiteral("Paste"), this);
    actPaste->setObjectName(QStringLiteral("actPaste"));
    actPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    // The action sits in no menu; adding it to the dialog is what makes its shortcut work here.
    addAction(actPaste);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(AdTerminal);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(8, 0, 8, 0);
    row->addWidget(chUppercase);
    row->addStretch();
    row->addWidget(btnBinary);
    row->addWidget(btnClose);
    layout->addLayout(row);
    // The dialog takes exactly the size its layout asks for and cannot be resized, which suits the
    // fixed-size screen.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnBinary, &QPushButton::clicked, this, &TfTerminal::btnBinaryClick);
    connect(actPaste, &QAction::triggered, this, &TfTerminal::actPasteExecute);
    connect(AdTerminal, &TTerminalScreen::keyTyped, this, &TfTerminal::FormKeyPress);
    connect(AdTerminal, &TTerminalScreen::pasteRequested, this, &TfTerminal::actPasteExecute);

    TZenoComs &link = m_engine.Coms();
    link.OnTriggerAvail = [this](int count) { received(count); };
    s_current = this;
}

TfTerminal::~TfTerminal()
{
    // done() has normally cleared this already; the repeat covers a window destroyed without
    // having been closed through it.
    m_engine.Coms().OnTriggerAvail = nullptr;
    // Compares first, so that an older window does not wipe the entry of a newer one.
    if (s_current == this)
        s_current = nullptr;
}

void TfTerminal::Display(TMainWindowHost &host, QWidget *parent)
{
    TfTerminal terminal(*host.State().ScriptEngine, parent);
    terminal.exec();
}

void TfTerminal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    AdTerminal->setFocus();
    // A port that fails to open is reported, and the window stays up; sending then reports its own
    // errors on the screen.
    try {
        m_engine.Coms().SetOpen(true);
    } catch (const std::exception &e) {
        QorMessageDlg(platform::exceptionMessage(e), mtError, {mbOK});
    }
}

void TfTerminal::done(int result)
{
    TZenoComs &link = m_engine.Coms();
    // The callback goes first, so bytes arriving while the port closes no longer reach this
    // window.
    link.OnTriggerAvail = nullptr;
    link.SetOpen(false);
    m_engine.ComPortReady = false;
    platform::currentClock().sleepMs(kCloseSettleMs);
    QDialog::done(result);
}

void TfTerminal::send(const QString &text)
{
    // Errors are written into the terminal on a line of their own instead of a message box, so
    // typing is not interrupted.
    try {
        m_engine.Coms().PutBlock(platform::stringToAnsi(text));
    } catch (const std::exception &e) {
        AdTerminal->Write(QStringLiteral("\r\n") + platform::exceptionMessage(e) + QStringLiteral("\r\n"));
    }
}

void TfTerminal::received(int count)
{
    QByteArray bytes;
    TZenoComs &link = m_engine.Coms();
    // Reads at most count bytes and stops early when the link runs dry: with count = 5 and 3 bytes
    // waiting, 3 are written. They are converted to text in one piece after the loop.
    for (int i = 0; i < count && link.CharReady(); ++i)
        bytes.append(link.GetChar());
    AdTerminal->Write(platform::ansiToString(bytes));
}

void TfTerminal::FormKeyPress(QChar typed, bool ctrl)
{
    // Echo and transmitted text are separate results of the translation and may differ. The
    // uppercase option enters here only, so pasted text is sent as it stands.
    const TTerminal::Key key = TTerminal::Typed(typed, ctrl, chUppercase->isChecked());
    if (key.paste) {
        actPasteExecute();
        return;
    }
    AdTerminal->Write(key.echo);
    send(key.send);
}

void TfTerminal::actPasteExecute()
{
    AdTerminal->setFocus();
    const QString text = QApplication::clipboard()->text();
    // An empty clipboard, or one without text, sends nothing.
    if (text.isEmpty())
        return;
    AdTerminal->Write(text);
    send(text);
}

void TfTerminal::btnBinaryClick()
{
    // The command takes the normal paste route, so it replaces what was in the clipboard and is
    // echoed like other pasted text.
    QApplication::clipboard()->setText(TTerminal::kGoBinary);
    actPasteExecute();
}

void RegisterTerminalWindow()
{
    TToolWindows::Register(QStringLiteral("actTerminalEmulator"), TfTerminal::Display);
}

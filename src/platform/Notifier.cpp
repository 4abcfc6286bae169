/*
 * Puts messages and button questions to whoever runs the program and turns the answer into a modal
 * result. Callers reach the target through currentNotifier, which yields the pointer held in
 * g_current or else a console notifier built on first use. The console path writes the text, then
 * askAtConsole prompts until a line names an offered button or the default applies. The test
 * notifier replaces that wait with queued answers. Captions and results come from one table
 * indexed by button value.
 */
#include "platform/Notifier.h"
#include "platform/ConsoleInput.h"
#include "platform/TextConsole.h"

#include <QFile>
#include <QIODevice>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdio>

QList<TMsgDlgBtn> TMsgDlgButtons::toList() const
{
    QList<TMsgDlgBtn> list;
    // Walks the enum's values, so the result follows the declaration order, not the order the set
    // was written in: {mbNo, mbYes} gives Yes, No. A button declared after mbHelp would be left
    // out until this bound moves.
    for (int b = mbYes; b <= mbHelp; ++b) {
        if (contains(TMsgDlgBtn(b)))
            list.append(TMsgDlgBtn(b));
    }
    return list;
}

namespace platform {

namespace {

struct ButtonInfo {
    const char *caption;
    TModalResult result;
};

// Indexed by TMsgDlgBtn.
constexpr std::array<ButtonInfo, 11> kButtons = {{
    {"Yes", mrYes},
    {"No", mrNo},
    {"OK", mrOk},
    {"Cancel", mrCancel},
    {"Abort", mrAbort},
    {"Retry", mrRetry},
    {"Ignore", mrIgnore},
    {"All", mrAll},
    {"No to All", mrNoToAll},
    {"Yes to All", mrYesToAll},
    {"Help", mrNone},
}};

QString folded(const QString &text)
{
    return text.simplified().remove(' ').toLower();
}

// The button an answer names: its caption (case and blanks aside), else the
// first choice whose caption starts with the answer; -1 when none.
int buttonNamed(const QString &answer, const QList<TMsgDlgBtn> &choices)
{
    const QString wanted = folded(answer);
    for (TMsgDlgBtn b : choices) {
        if (folded(buttonCaption(b)) == wanted)
            return b;
    }
    // Takes the first match in list order: among Yes, No and No to All, "n" picks No, while "no t"
    // folds to "not" and reaches No to All.
    for (TMsgDlgBtn b : choices) {
        if (folded(buttonCaption(b)).startsWith(wanted))
            return b;
    }
    return -1;
}

QIODevice *openStandard(FILE *stream, QIODevice::OpenMode mode)
{
    auto *file = new QFile;
    // Opening by descriptor leaves it open when the QFile is deleted, so dropping a notifier does
    // not close the process's stdout. Unbuffered lets a prompt without a newline appear before the
    // read waits.
    file->open(::fileno(stream), mode | QIODevice::Unbuffered);
    return file;
}

std::atomic<Notifier *> g_current{nullptr};

// The box's default, but No for a confirmation that offers it (the questions
// that delete or overwrite).
TMsgDlgBtn consoleDefaultButton(TMsgDlgType type, TMsgDlgButtons buttons)
{
    return type == mtConfirmation && buttons.contains(mbNo) ? mbNo : defaultButton(buttons);
}

} // namespace

QList<TMsgDlgBtn> choicesOf(TMsgDlgButtons buttons)
{
    return buttons.isEmpty() ? QList<TMsgDlgBtn>{mbOK} : buttons.toList();
}

TModalResult modalResultOf(TMsgDlgBtn button)
{
    return kButtons.at(button).result;
}

TMsgDlgBtn defaultButton(TMsgDlgButtons buttons)
{
    // {mbNo, mbCancel} holds none of these three, so it falls to No, its first button.
    for (TMsgDlgBtn b : {mbOK, mbYes, mbRetry}) {
        if (buttons.contains(b))
            return b;
    }
    return choicesOf(buttons).first();
}

QString dialogCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStringLiteral("Warning");
    case mtError:
        return QStringLiteral("Error");
    case mtInformation:
        return QStringLiteral("Information");
    case mtConfirmation:
        return QStringLiteral("Confirm");
    case mtCustom:
        break;
    }
    return {};
}

QString buttonCaption(TMsgDlgBtn button)
{
    return QString::fromLatin1(kButtons.at(button).caption);
}

ConsoleNotifier::ConsoleNotifier()
    : m_input(&processConsoleInput())
    , m_output(openStandard(stdout, QIODevice::WriteOnly))
    , m_errors(openStandard(stderr, QIODevice::WriteOnly))
    , m_ownsDevices(true)
{
}

ConsoleNotifier::ConsoleNotifier(QIODevice *input, QIODevice *output, QIODevice *errors, bool interactive)
    : m_input(new ConsoleInput(input, interactive))
    , m_output(output)
    , m_errors(errors)
{
}

ConsoleNotifier::~ConsoleNotifier()
{
    // Each constructor creates one side and borrows the other: the default one opened the two
    // devices but shares the process's input, the other made its own ConsoleInput around the
    // caller's devices.
    if (m_ownsDevices) {
        delete m_output;
        delete m_errors;
    } else {
        delete m_input;
    }
}

TModalResult ConsoleNotifier::showMessage(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    QIODevice *device = (type == mtError || type == mtWarning) ? m_errors : m_output;
    const QString caption = dialogCaption(type);
    write(device, (caption.isEmpty() ? text : caption + QStringLiteral(": ") + text) + '\n');
    return askAtConsole(*m_input, m_output, type, buttons);
}

TModalResult askAtConsole(ConsoleInput &input, QIODevice *output, TMsgDlgType type, TMsgDlgButtons buttons)
{
    const TMsgDlgBtn fallback = consoleDefaultButton(type, buttons);
    if (!input.IsTerminal())
        return modalResultOf(fallback);
    // A terminal has no help to show.
    QList<TMsgDlgBtn> choices = choicesOf(buttons);
    // Help's result is mrNone, so accepting it here would end the question without a real answer.
    choices.removeAll(mbHelp);
    QStringList captions;
    for (TMsgDlgBtn b : choices)
        captions.append(buttonCaption(b));
    const QByteArray prompt = QStringLiteral("%1 [%2]: ").arg(captions.join('/'), buttonCaption(fallback)).toLocal8Bit();
    // Nobody answering (the end of the input, or a wait the run's ending
    // cut) is the default too.
    for (;;) {
        output->write(prompt);
        QString line;
        if (input.ReadLine(line) != ConsoleInput::Read::Line) {
            output->write("\n"); // what follows starts a line of its own
            return modalResultOf(fallback);
        }
        const QString answer = line.trimmed();
        if (answer.isEmpty())
            return modalResultOf(fallback);
        const int chosen = buttonNamed(answer, choices);
        if (chosen >= 0)
            return modalResultOf(TMsgDlgBtn(chosen));
    }
}

void ConsoleNotifier::write(QIODevice *device, const QString &text)
{
    device->write(text.toLocal8Bit());
}

void ConsoleNotifier::beep()
{
    // The qualifier picks the free function; a bare beep() would name this member and recurse
    // without end.
    platform::beep();
}

TModalResult TestNotifier::showMessage(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    m_messages.append({text, type, buttons});
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return modalResultOf(defaultButton(buttons));
}

void TestNotifier::clear()
{
    m_messages.clear();
    m_answers.clear();
}

Notifier &currentNotifier()
{
    static ConsoleNotifier console;
    Notifier *notifier = g_current.load();
    return notifier ? *notifier : console;
}

Notifier *setCurrentNotifier(Notifier *notifier)
{
    // Swapping in one step hands back exactly the pointer replaced, which ScopedNotifier restores;
    // nested scopes must therefore end in reverse order.
    return g_current.exchange(notifier);
}

} // namespace platform

#pragma once
// Message boxes and operator questions. Stands in for the class library's
// modal message form: logic hands a text, a dialog type and a set of buttons
// to the process-wide current notifier and gets back the modal result of the
// button pressed. The GUI programs install a notifier that shows a real box;
// the console program asks at the terminal; tests answer from a queue.

#include <QList>
#include <QString>

#include <initializer_list>

class QIODevice;

namespace platform {
class ConsoleInput;
}

// The class library's dialog types, in its order; the type chooses caption and icon.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The class library's buttons, in its order.
// Help shows the program's help and leaves the box open.
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };

// A set of buttons, written as {mbYes, mbNo}.
class TMsgDlgButtons {
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (TMsgDlgBtn b : buttons)
            m_bits |= bit(b);
    }
    constexpr bool contains(TMsgDlgBtn b) const { return (m_bits & bit(b)) != 0; }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr bool operator==(const TMsgDlgButtons &) const = default;

    // The buttons in the class library's order.
    QList<TMsgDlgBtn> toList() const;

private:
    static constexpr unsigned bit(TMsgDlgBtn b) { return 1u << unsigned(b); }
    unsigned m_bits = 0;
};

// The class library's modal results (an integer, as forms may set others).
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 12;
constexpr TModalResult mrNoToAll = 13;
constexpr TModalResult mrYesToAll = 14;

namespace platform {

TModalResult modalResultOf(TMsgDlgBtn button);

// The buttons a box shows, in order; OK for an empty set.
QList<TMsgDlgBtn> choicesOf(TMsgDlgButtons buttons);

// The button a box takes on Enter, as the class library picks it: OK, else
// Yes, else Retry, else the first button of the set; OK for an empty set.
TMsgDlgBtn defaultButton(TMsgDlgButtons buttons);

// The caption a box of that type carries ("Warning", "Error", ...; none for custom).
QString dialogCaption(TMsgDlgType type);

// The text on a button ("Yes", "No to All", ...).
QString buttonCaption(TMsgDlgBtn button);

class Notifier {
public:
    virtual ~Notifier() = default;

    // Shows text and waits for the answer; an empty set of buttons means OK.
    virtual TModalResult showMessage(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
    // The system beep that confirms a reading; none by default.
    virtual void beep() {}
};

// Every Yes/No and other box question at the console, after its text: at a
// terminal the operator names a button ("Yes/No [No]: "), Enter taking the
// box's default button, or No for a confirmation that offers it (the
// questions that delete or overwrite); without a terminal, or once the input ends, the default
// is taken unread, so an unattended run never blocks.
TModalResult askAtConsole(ConsoleInput &input, QIODevice *output, TMsgDlgType type, TMsgDlgButtons buttons);

// Writes errors and warnings to stderr and the rest to stdout, then asks as
// askAtConsole does.
class ConsoleNotifier final : public Notifier {
public:
    // On the process's own stdin, stdout and stderr.
    ConsoleNotifier();
    // On the given devices; interactive says whether to read an answer from input.
    ConsoleNotifier(QIODevice *input, QIODevice *output, QIODevice *errors, bool interactive);
    ~ConsoleNotifier() override;

    TModalResult showMessage(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    void beep() override; // on the terminal, where there is one

private:
    void write(QIODevice *device, const QString &text);

    ConsoleInput *m_input;
    QIODevice *m_output;
    QIODevice *m_errors;
    bool m_ownsDevices = false;
};

// Records every message and answers from a queue; with the queue empty it
// answers with the message's default button.
class TestNotifier final : public Notifier {
public:
    struct Message {
        QString text;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
    };

    TModalResult showMessage(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons) override;

    void beep() override { ++m_beeps; }
    int beeps() const { return m_beeps; }

    void queueAnswer(TModalResult answer) { m_answers.append(answer); }
    const QList<Message> &messages() const { return m_messages; }
    // Answers queued but not asked for yet.
    qsizetype pendingAnswers() const { return m_answers.size(); }
    void clear();

private:
    QList<Message> m_messages;
    QList<TModalResult> m_answers;
    int m_beeps = 0;
};

// The notifier the suite reports to; a ConsoleNotifier unless one was set.
Notifier &currentNotifier();

// Makes notifier the current one (nullptr: the console again) and returns the
// one it replaces (nullptr when that was the console). The caller keeps ownership.
Notifier *setCurrentNotifier(Notifier *notifier);

// Makes a notifier current for the life of a scope, then puts the old one back.
class ScopedNotifier {
public:
    explicit ScopedNotifier(Notifier &notifier) : m_previous(setCurrentNotifier(&notifier)) {}
    ~ScopedNotifier() { setCurrentNotifier(m_previous); }
    ScopedNotifier(const ScopedNotifier &) = delete;
    ScopedNotifier &operator=(const ScopedNotifier &) = delete;

private:
    Notifier *m_previous;
};

} // namespace platform

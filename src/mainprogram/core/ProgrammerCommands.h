#pragma once
// TProgrammerCommands: the commands of Vextools' Programmer menu that change
// a setting inside the programmer on channel 0 (text protocol, keypad lock,
// retry message) and store what a programmer search found. They talk to the
// programmer through the engine and its link only and ask through the
// notifier; the window supplies what needs a display (the option box shown
// after switching to text mode, the terminal).

#include <QObject>
#include <QString>

#include <functional>

class TVextron;
class TZenoScript;

class TProgrammerCommands : public QObject {
    Q_OBJECT
public:
    // The programmer type no search or read recognised.
    static constexpr int kNoType = 17;
    static constexpr int kRetryAddress = 0x0020;

    explicit TProgrammerCommands(TVextron &state, QObject *owner = nullptr);

    // What the option box after switching to text mode was left with.
    enum class TextModeOption { StayInAscii, ReturnToBinary, Terminal };
    // Shows the success text with the three options; the window sets it.
    std::function<TextModeOption(const QString &text)> OnTextModeOptions;
    std::function<void()> OnOpenTerminal;

    // Finds out which protocol the programmer speaks and offers the other.
    void actAsciiTextExecute();
    void SwitchSimpleComms(bool on);
    void actLockKeyPadExecute();
    void actRetryMessageExecute();

    // Before a programmer search: the port checked, no programmers counted.
    bool BeginDetect();
    // After it: a chosen address (-1 none) of a search that found some goes
    // to channel 0 and the settings with the type (17: none readable), and
    // TVextron says so; afterwards one programmer is worked with in any case.
    void StoreDetectedProgrammer(int address, int type);

    // Port, rate, node address and time-out, as the failure boxes name them.
    QString PortReport() const;

private:
    bool checkPort();
    bool readVersion(int &type);

    TVextron &m_state;
};

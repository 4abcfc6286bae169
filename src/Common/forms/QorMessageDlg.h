#pragma once
// The suite's message boxes. Every message to the user goes through
// QorMessageDlg, which hands it to the current notifier: the GUI programs
// install TQorNotifier, which shows the suite's own message form, so boxes
// look the same everywhere and tests can answer them without a display.
// CustomMB shows a message with a panel of the caller's controls between the
// text and the OK button; the panel's controls may close the box with
// HideCustomMB or lay it out again with ResizeCustomMB after growing.

#include "platform/Notifier.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;
class QTextEdit;
class QVBoxLayout;

// The message form: the type's icon and caption, the text, an optional
// panel slot and a centred row of buttons. Its modal result is the button
// pressed; closing it otherwise gives mrCancel.
class TMessageForm : public QDialog {
    Q_OBJECT
public:
    TMessageForm(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, QWidget *parent = nullptr);

    QLabel *Message() const { return m_message; }
    QPushButton *Button(TMsgDlgBtn button) const { return m_buttons.value(button); }

    // Puts panel between the text and the buttons at the panel's height,
    // across the whole form or aligned with the text.
    void PlacePanel(QWidget *panel, bool fullWidth);
    // Gives the placed panel the height it has now and lays the form out.
    void FitPanel();
    void CentreOnScreen();

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // A shown box keeps its size, as a dialog box does: the window manager
    // then offers no resizing (no grip band, no maximise button).
    void showEvent(QShowEvent *event) override;

private:
    QGridLayout *m_grid;
    QLabel *m_message;
    QWidget *m_panelSlot;
    QVBoxLayout *m_panelLayout;
    QWidget *m_panel = nullptr;
    QHash<TMsgDlgBtn, QPushButton *> m_buttons;
    QPushButton *m_escapeButton = nullptr;
    int m_designMinimumWidth = 0;
};

// The GUI notifier: every message becomes a modal TMessageForm.
class TQorNotifier final : public platform::Notifier {
public:
    TModalResult showMessage(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    void beep() override;
};

// The program's title, which a box without a caption of its type shows.
// Kept apart from the application's display name, which the window system
// would append to every window title.
void SetApplicationTitle(const QString &title);
QString ApplicationTitle();

// What a box's Help button does (the program shows its help); nothing
// while none is set.
void SetMessageHelp(std::function<void()> help);

// The message form for a text, a type and buttons; the caller owns it.
TMessageForm *CreateMessageDialog(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons);

// Shows the message through the current notifier and returns the modal
// result of the button pressed. The help context is not used.
TModalResult QorMessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);

// Shows text with the caller's panel and the single button OK; returns
// mrOk, or mrCancel when HideCustomMB closed it. The panel stays the
// caller's: afterwards it is hidden and back with its former parent. At
// most one custom box is open at a time.
TModalResult CustomMB(const QString &text, TMsgDlgType type, QWidget *panel, bool fullWidth);
// Closes the open custom box; nothing when none is open.
void HideCustomMB();
// Lays the open custom box out again for the panel's current height.
void ResizeCustomMB(QWidget *panel);

// Appends text as a new bold line; the edit's own character format keeps
// every style but bold, which is off afterwards.
void AddBoldEntry(QTextEdit *edit, const QString &text);

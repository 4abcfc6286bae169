#pragma once
// TfTerminal: the modal "Terminal" on the programmer's serial port (the
// engine's own link), for typing at a programmer in its ASCII text
// protocol. Each opening builds a fresh window; each closing frees it and
// leaves the port closed, so the engine tests it again at its next use.

#include <QDialog>

class QAction;
class QCheckBox;
class QPushButton;
class TMainWindowHost;
class TTerminalScreen;
class TZenoScript;

class TfTerminal : public QDialog {
    Q_OBJECT
public:
    static constexpr int kScreenWidth = 538;
    static constexpr int kScreenHeight = 431;

    TfTerminal(TZenoScript &engine, QWidget *parent = nullptr);
    ~TfTerminal() override;

    static void Display(TMainWindowHost &host, QWidget *parent);
    // The terminal window while one exists.
    static TfTerminal *Current() { return s_current; }

    TTerminalScreen *AdTerminal;
    QPushButton *btnClose;
    QCheckBox *chUppercase;
    QPushButton *btnBinary;
    QAction *actPaste;

    void actPasteExecute();
    void btnBinaryClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void FormKeyPress(QChar typed, bool ctrl);
    void send(const QString &text);
    void received(int count);

    TZenoScript &m_engine;
    static inline TfTerminal *s_current = nullptr;
};

// The Programmer menu's terminal, registered with the main window's tools.
void RegisterTerminalWindow();

#pragma once
// TfScriptTest: the script debugger, the modal window in which the script of
// a script editor runs on the programmer of channel 0: continuously, paused,
// step by step or from a reset, with the current and next line, the
// programmer's state and diagnostics, the failing line with its error and
// the running cycle's production record. Its state is TScriptTest; the main
// tick drives the engine and mirrors the programmer into it through
// TScriptDebuggerView.

#include "Common/engine/ScriptTest.h"
#include "mainprogram/core/ScriptDebuggerView.h"

#include <QDialog>
#include <QFrame>

#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class TfKelvoPanel;
class TfScriptEdit;
class TVextron;

// The main window's tick as the debugger drives it.
class TVextronTickHost final : public TScriptTestHost {
public:
    explicit TVextronTickHost(TVextron &state) : m_state(state) {}
    void SetTimerRunning(bool running) override;
    void SetStepRequest(bool request) override;
    void RunTick() override;

private:
    TVextron &m_state;
};

// A status bar of a few panels; panel 0 holds the caption.
class TStatusRow final : public QFrame {
    Q_OBJECT
public:
    TStatusRow(const char *name, const QString &caption, int panels, QWidget *parent);
    QLabel *Panel(int index) const;
    // Sets panel index and the bar's hint.
    void Show(int index, const QString &text, const QString &hint);

private:
    QList<QLabel *> m_panels;
};

class TfScriptTest final : public QDialog, public TScriptDebuggerView {
    Q_OBJECT
public:
    static inline const QString kPlacementName = QStringLiteral("fScriptTest");

    // Runs the debugger modally on the editor's script.
    static void Display(TfScriptEdit &editor);

    TfScriptTest(TfScriptEdit &editor, TScriptTestHost &host, QWidget *parent = nullptr);
    ~TfScriptTest() override;

    TScriptTest &State() { return *m_state; }

    // --- TScriptDebuggerView
    bool ReloadScripts(int channel) override;
    void ShowSystemStatus(const QString &caption, const QString &hint) override;
    void ShowDiagnostics(const QString &text) override;
    void SetStepOverEnabled(bool enabled) override;

    void UpdateDBInfo();

    QToolButton *tbReset;
    QToolButton *tbPlay;
    QToolButton *tbStop;
    QToolButton *tbStepOver;
    QCheckBox *chDebug;
    QTabWidget *pc;
    QWidget *tsProgrammer;
    QWidget *tsDB;
    QWidget *tsErrorMessage;
    QWidget *tsDiagnostics;
    TStatusRow *sbDiagnostic;
    TStatusRow *sbStatus;
    TStatusRow *sbCurrent;
    TStatusRow *sbNext;
    TStatusRow *sbDBID;
    TStatusRow *sbDBStatus;
    TStatusRow *sbDBAutoProgram1;
    TStatusRow *sbDBAutoProg2;
    TStatusRow *sbLastLine;
    TStatusRow *sbDiagnostic2;
    QPushButton *btnDBExplorer;
    QPushButton *btnDump;
    QPlainTextEdit *memError;
    QPlainTextEdit *memDiagnostics;
    QFrame *pan;
    TfKelvoPanel *kelvoPanel;
    QLabel *labProject;
    QPushButton *btnCancel;
    QTimer *timerFlash;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QWidget *buildToolBar();
    void buildPages();
    void connectState();
    void placeWindow();
    void timerFlashTimer();
    void pcChange();
    void btnDumpClick();
    void reportRequested(int channel, int id);

    TfScriptEdit &m_editor;
    std::unique_ptr<TScriptTest> m_state;
    bool m_shown = false;
    bool m_closed = false;
    bool m_flashState = false;
};

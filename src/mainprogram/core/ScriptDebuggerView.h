#pragma once
// TScriptDebuggerView: what the main tick shows in the script debugger and
// asks of it while the debugger is open. The debugger window implements it
// and sets TVextron::ScriptDebugger to itself for as long as it is open; the
// tick never runs the debugger's own buttons, it only mirrors the programmer.

#include <QString>

class TScriptDebuggerView {
public:
    virtual ~TScriptDebuggerView() = default;

    // Copies the editor's current text (not the saved file) into the
    // channel's script lines; the tick calls it for channel 0 when a run has
    // passed the last line or the lines are empty.
    virtual bool ReloadScripts(int channel) = 0;
    // The programmer's state, as the channel panel words it: the status
    // bar's text and its hint.
    virtual void ShowSystemStatus(const QString &caption, const QString &hint) = 0;
    // The channel panel's diagnostics text, shown and as hint.
    virtual void ShowDiagnostics(const QString &text) = 0;
    // After each run-loop call: Step Over is usable exactly while the engine
    // does not run the script continuously.
    virtual void SetStepOverEnabled(bool enabled) = 0;
};

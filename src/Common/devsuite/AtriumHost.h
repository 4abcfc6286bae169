#pragma once
// What the development suite's window (TAtrium) asks of the main window: the
// per-user data folder, the engine and its main timer with the flags the
// tick shares, the settings store, the file dialogs, AutoRun, the status
// bar, and the documents it opens or makes. Vextools' main window implements
// it (TMainWindowHost); tests use a stand-in. The Project Manager windows
// the suite puts its compiled project into come from its view
// (TAtriumCollections), which knows the window area.

#include <QString>

class QObject;
class TDeviceList;
class TFuseFileChooser;
class TZenoManager;
class TZenoScript;
namespace platform {
class TRegIniFile;
}

class TAtriumHost {
public:
    virtual ~TAtriumHost() = default;

    // The per-user data folder, with a trailing separator.
    virtual QString DataFolder() = 0;
    virtual TZenoScript *Engine() = 0;
    virtual platform::TRegIniFile *SettingsStore() = 0;
    virtual TDeviceList *DeviceLibrary() = 0;
    // The program runs with its AUTORUN switch: messages go to the console.
    virtual bool AutoRun() = 0;
    // The main window is closing.
    virtual bool ClosingDown() = 0;
    // The main timer on (and TimerRunning set) or off (and cleared).
    virtual void SetTimerRunning(bool running) = 0;
    // The suite holds channel 0 of the engine (SuiteActive).
    virtual void SetSuiteActive(bool active) = 0;
    // Clears the main window's StepRequest and the debugger's step mode.
    virtual void ClearStepRequest() = 0;
    // Panel 0 to 2 of the main window's status bar.
    virtual void ShowStatusText(int panel, const QString &text) = 0;
    // The main window's open and save dialogs.
    virtual TFuseFileChooser &FileChooser() = 0;

    // Opens fileName after the caller's handler has returned, says message,
    // then closes window (may be null).
    virtual void OpenBaseProjectOnTimer(const QString &fileName, const QString &message, QObject *window) = 0;
    // A new, unnamed document window of a kind (0 collection, 1 project builder).
    virtual void NewFile(int kind) = 0;
    // Opens fileName in its window or brings it forward; false when no window shows it.
    virtual bool OpenDocument(const QString &fileName) = 0;
    virtual void AddMRUEntry(const QString &path) = 0;
};

// The Project Manager windows of the collection buttons.
class TAtriumCollections {
public:
    virtual ~TAtriumCollections() = default;
    // A new window with an unnamed collection.
    virtual TZenoManager &NewCollection() = 0;
    // The window of the collection file, opened or brought forward; null when
    // it opens in no Project Manager window.
    virtual TZenoManager *OpenCollection(const QString &path) = 0;
    // Puts the compiled project image into manager's collection and shows
    // the one report: PASS, or FAIL with the collection left as it was.
    virtual void UpdateProject(TZenoManager &manager, const QString &image, const QString &uniqueId) = 0;
};

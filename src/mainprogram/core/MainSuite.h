#pragma once
// TVextron: the state of Vextools' main window without a display. It owns
// the program-wide objects that every window reaches through the main
// window (the script engine with its 32 channels, the settings store, the
// device library, the recent-files list), reads the command line and the
// settings at start-up, sets up the channels for one programmer or from a
// multi-programmer set-up file, keeps the recent files, and stores what a
// close leaves for the next start. The window TfVextron shows it.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <exception>
#include <memory>

class Tdm;
class TDrawRules;
struct TNumberSetting;
class TDeviceList;
class TScriptDebuggerView;
class TSetup;
class TVXIniFile;
class TZenoScript;
namespace platform {
class PortWatcher;
class TRegIniFile;
}

class TVextron : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxMRU = 10;
    static constexpr int kMaxStartupForms = 20;
    static constexpr int kChannels = 32;
    // How long a close or the uploader's start waits for a running tick.
    static constexpr int kTickWaitMs = 5000;
    static inline const QString kToolsKey = QStringLiteral("Software\\Vextron\\Tools");
    static inline const QString kWindowClass = QStringLiteral("TfVextron");
    static inline const QString kUploaderWindowClass = QStringLiteral("TfVexupload");
    static inline const QString kPlacementName = QStringLiteral("fVextron");
    static inline const QString kToolBarFile = QStringLiteral("VextoolsToolBarSettings.xml");
    static inline const QString kCrashLog = QStringLiteral("VextoolsErrors.log");
    static inline const QString kHomePageAddress = QStringLiteral("https://www.vextron.example/");
    static inline const QString kDownloadPageAddress = QStringLiteral("https://www.vextron.example/downloads/");

    // Makes the per-user data folder.
    explicit TVextron(QObject *owner = nullptr);
    ~TVextron() override;

    // --- Program-wide objects
    std::unique_ptr<TZenoScript> ScriptEngine;
    std::unique_ptr<platform::TRegIniFile> Settings;
    std::unique_ptr<TVXIniFile> IspIniFile;
    std::unique_ptr<TDeviceList> DeviceLibrary;
    QStringList MRUList;
    // The main tick's timer; the tick itself belongs to the script runs.
    QTimer timerMain;

    QString DataFolder; // per-user data, with a trailing separator
    QString AppFolder;  // the program folder, with a trailing separator
    QString CommandLineFile;
    QString IspIniPath;
    int NodeAddress = 0;
    QStringList PortList; // "COM" + n for the ports on this computer

    bool FirstShow = true;
    bool StartingUp = false;
    bool WelcomeShown = false;
    bool TickBusy = false;
    bool TimerRunning = false;
    bool SuiteActive = false;
    bool StepRequest = false;
    bool ClosingDown = false;
    bool AutoRun = false;
    bool IspMode = false;
    bool ReloadWindows = false;
    // The open script debugger, which the tick mirrors the programmer into;
    // null while none is open.
    TScriptDebuggerView *ScriptDebugger = nullptr;

    // --- Start-up, in the order the window runs them
    // The engine, with fast writes off.
    void CreateEngine();
    // The multi-programmer switch "-isp-" in the first argument (the text
    // after it, the rest of the arguments included, names the set-up file),
    // the document to open, and the switch AUTORUN after "/" or "-".
    void ReadCommandLine(const QStringList &arguments);
    // Completes the scanner table, reads the communication settings, makes
    // the library folder and reads the recent files and ReloadWindows.
    void ReadStartSettings();
    // Settings store and the link's port, address, time-out, attempts and tick.
    void ReadSys();
    // Where the trace of the stored log name goes: an absolute path as it
    // is; a bare name, a relative one or a Windows one such as
    // "c:\debug.txt" by its file name in the per-user data folder.
    QString TraceLogPath(const QString &stored) const;
    // The stored number, the nearest value in range when it is outside (the
    // user is told once per entry and run), the default when not a number.
    int ReadNumberSetting(const TNumberSetting &setting);
    // Loads the device library of the program folder's "Lib"; importDevice
    // tells each file. With no device the library ends the program.
    void LoadDeviceLibrary();
    // Whether the welcome dialog is to follow the splash.
    bool ShouldScheduleWelcome() const;
    // The second half of the start: database, scanners, channels, and the
    // settings dialog's values, applied to the engine. dm may be null.
    void ReadISPSys(TSetup &setup, Tdm *dm);
    // A channel's connect button changed: a disconnecting channel drops its
    // script at the next run.
    void ZenoConnectClick(int channel);

    // --- Main tick and status texts (MainSuiteTick.cpp)
    // One tick: polls channel 0, reads its version and serial number at
    // first contact, mirrors it into the open debugger, restarts an ended
    // script and runs it up to its next wait. Returns at once while a tick
    // runs (a prompt or box inside it pumps events).
    void timerMainTimer();
    // What the status bar says the engine does for a script line.
    static QString ActivityText(const QString &line);
    void OnScriptProcess(int channel);
    void OnProgressMessage(const QString &message);
    // The engine's line event and channel 0's progress messages give the
    // status texts; the debugger hooks the line event itself while it is
    // open and calls this again when it closes.
    void HookStatusTexts();

    // --- Serial ports (MainSuitePorts.cpp)
    // PortList from the ports there are now; portListChanged follows.
    void RefreshPortList();
    // Watches the serial ports: a change is a device change.
    void StartPortWatch();
    // An adapter came or went: the programmer's port is closed (the engine
    // opens and tests it again at its next use) and the list read again.
    void DeviceChange();

    // --- First show
    // The stored placement of the window; empty when none is stored.
    QByteArray ReadPlacement() const;
    // The documents to reopen: the remembered ones when the command line
    // names none and ReloadWindows is set (at most 20). The remembered list
    // is erased in any case.
    QStringList TakeStartupDocuments();
    // OpenWindow's rule: an existing file, not "Terminal.ter", and a project
    // source only while the library holds a device.
    bool ShouldOpenAtStart(const QString &path) const;
    QString ToolBarLayoutPath() const { return DataFolder + kToolBarFile; }
    // The maker's "Vextron.ini" beside the program folder may name another
    // download page.
    QString DownloadPageAddress() const;

    // --- Exceptions that reach the application
    enum class ExceptionAction { Drop, PortProblem, Show };
    // What to do with e; text is the message to show.
    ExceptionAction ClassifyException(const std::exception &e, QString &text);

    // --- Close
    // The open documents, in window order, for the next start.
    void RecordOpenDocuments(const QStringList &fileNames);
    // Stops the tick, waits for a running one, returns the programmer to
    // 38400 baud, then stores the placement, the recent files and ReloadWindows.
    void FormClose(const QByteArray &placement);
    // Waits while a tick runs, at most kTickWaitMs; false when it still runs.
    bool WaitForTick();
    // Starts no further tick and waits for a running one.
    void StopTicks();

    // --- The uploader and the database explorer
    // The uploader's arguments: an upload, the download wizard, and the
    // upload of a collection file, minimised when the settings ask for it
    // and the file exists.
    QStringList UploadArguments() const;
    QStringList DownloadArguments() const;
    QStringList CollectionUploadArguments(const QString &file) const;
    // "Go direct to Upload and Verify" of the settings' start-up page.
    bool UploadMinimised() const;
    // Gives the programmer's port up: closes it, waits a second and makes the
    // engine test it again at its next use.
    void ReleasePort();
    // Closes the programmer's port while no tick runs or is due, so that a
    // line's program can take it; the engine reopens it at its next use.
    void ReleaseIdlePort();
    // Runs the uploader with arguments and waits for it (only brings its
    // window forward when one is open), then sets the port to 38400 baud;
    // false, running nothing, when the uploader is not installed.
    bool RunUploader(const QStringList &arguments);
    // The first of the explorer's places that holds it, else the last tried.
    QString DBExplorerPath() const;
    // Starts the explorer at path without waiting for it; connectionString
    // reaches it on its standard input, never on its command line or in its
    // environment, where the password could be read.
    bool StartDBExplorer(const QString &path, const QString &connectionString) const;

    // The script colouring, on the rules of a script window's memo.
    static void SetHighlightList(TDrawRules &rules);

    // --- Recent files, newest first
    void AddMRUEntry(const QString &path);
    void RemoveMRUEntry(const QString &path);

signals:
    void mruChanged();
    void importDevice(const QString &text);
    // Panel 0 (programmer status) or 1 (current activity) of the status bar.
    void statusText(int panel, const QString &text);
    // The main tick has run channel 0.
    void engineTicked();
    // A programmer search chose another node address (the settings dialog's
    // address follows it).
    void nodeAddressChanged(int address);
    // The settings dialog closed after the Programmer menu's Setup: the
    // development suite's windows show the programmer afresh.
    void setupClosed();
    void portListChanged();
    // The engine could not open the port; the list has been read again.
    void comPortError();

private:
    void tickChannel(int channel);
    void readDatabase(TSetup &setup, Tdm &dm);
    void readScanners(TSetup &setup);
    void createChannels();
    void setUpIspChannels();
    void setUpSingleChannel();
    void readGlobalConnection(TSetup &setup);
    void readBarcode(TSetup &setup);
    void readTrace(TSetup &setup);
    int ispChannelCount() const;

    std::unique_ptr<platform::PortWatcher> m_portWatcher;
    QStringList m_namedOutOfRange;
};

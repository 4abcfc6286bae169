/*
 * Answers what the document and tool windows ask of the main window by forwarding to the TVextron
 * object that State() returns, or to the virtual functions a derived host supplies. Two nested
 * adapters present the same host to the Project Manager and the script builder through the
 * interfaces those expect. The settings, engine and device library belong to the state; callers
 * get borrowed pointers. SetTimerRunning is the one call with logic of its own, and it works
 * together with the main tick through the TimerRunning flag.
 */
#include "mainprogram/core/MainWindowHost.h"

#include "Common/devices/DeviceList.h"
#include "Common/engine/ZenoScript.h"
#include "Common/scriptbuilder/ScriptBuilderHost.h"
#include "mainprogram/core/MainSuite.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"

#include <QTimer>

// Keeps only a reference to its owner and asks State() afresh on each call, so it holds no copy
// that could go stale.
class TMainWindowHost::ManagerAdapter final : public TZenoManagerHost {
public:
    explicit ManagerAdapter(TMainWindowHost &host) : m_host(host) {}

    void OpenFile(const QString &path) override { m_host.OpenFile(path); }
    void AddMRUEntry(const QString &path) override { m_host.AddMRUEntry(path); }
    void RunVexupload(const QStringList &arguments) override { m_host.RunVexupload(arguments); }
    bool CheckUpdates() override
    {
        // Update checks count as switched on until the setting has been stored.
        return m_host.State().Settings->ReadBool(QStringLiteral("ZenoConfig"), QStringLiteral("Check Updates"), true);
    }
    QString DeviceName(int deviceId) override { return m_host.State().DeviceLibrary->DeviceName(deviceId); }
    QString CommsArguments() override { return m_host.State().ScriptEngine->GetArgString(); }
    bool UploadMinimised() override { return m_host.State().UploadMinimised(); }
    QStringList ChooseFilesToOpen(const QString &title, const QString &filter, const QString &defaultExt) override
    {
        return m_host.ChooseFilesToOpen(title, filter, defaultExt);
    }
    QString ChooseFileToSave(const QString &title, const QString &filter, const QString &defaultExt) override
    {
        return m_host.ChooseFileToSave(title, filter, defaultExt);
    }

private:
    TMainWindowHost &m_host;
};

// Like the manager's adapter, it lives exactly as long as the host that owns it.
class TMainWindowHost::ScriptBuilderAdapter final : public TScriptBuilderHost {
public:
    explicit ScriptBuilderAdapter(TMainWindowHost &host) : m_host(host) {}

    QString DataFolder() const override { return m_host.State().DataFolder; }
    const TDeviceList *DeviceLibrary() const override { return m_host.State().DeviceLibrary.get(); }
    TModalResult ShowMessage(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons) override
    {
        return platform::currentNotifier().showMessage(text, type, buttons);
    }
    QString ChooseSaveFile(const QString &title, const QString &filter, const QString &defaultExt) override
    {
        // This dialog variant leaves the question about replacing a file to the builder. The empty
        // last argument proposes no file name.
        return m_host.ChooseFileToSaveCallerAsks(title, filter, defaultExt, QString());
    }
    void AddMRUEntry(const QString &path) override { m_host.AddMRUEntry(path); }
    // The test run is the script window's own; the builder window starts it.
    void OpenScriptFile(const QString &path, bool) override { m_host.OpenFile(path); }
    void OpenFile(const QString &path) override { m_host.OpenFile(path); }
    Tdm *DataModule() override { return m_host.DataModule(); }

private:
    TMainWindowHost &m_host;
};

// The adapters may only store the reference here: State() is pure virtual and the derived host is
// not built yet, so calling it from their constructors would fail.
TMainWindowHost::TMainWindowHost()
    : m_manager(std::make_unique<ManagerAdapter>(*this)),
      m_scriptBuilder(std::make_unique<ScriptBuilderAdapter>(*this))
{
}

// Defined here because unique_ptr needs the complete adapter types to delete them, and the header
// only declares them.
TMainWindowHost::~TMainWindowHost() = default;

void TMainWindowHost::AddMRUEntry(const QString &path)
{
    State().AddMRUEntry(path);
}

void TMainWindowHost::RemoveMRUEntry(const QString &path)
{
    State().RemoveMRUEntry(path);
}

QString TMainWindowHost::DataFolder()
{
    return State().DataFolder;
}

// The engine stays owned by the state; the caller must not delete it.
TZenoScript *TMainWindowHost::Engine()
{
    return State().ScriptEngine.get();
}

platform::TRegIniFile *TMainWindowHost::SettingsStore()
{
    return State().Settings.get();
}

TDeviceList *TMainWindowHost::DeviceLibrary()
{
    return State().DeviceLibrary.get();
}

bool TMainWindowHost::AutoRun()
{
    return State().AutoRun;
}

bool TMainWindowHost::ClosingDown()
{
    return State().ClosingDown;
}

void TMainWindowHost::SetTimerRunning(bool running)
{
    TVextron &state = State();
    // Set before the timer is touched, because a tick in progress reads this flag when it ends to
    // decide whether the timer goes on.
    state.TimerRunning = running;
    if (running) {
        state.timerMain.start();
        // The first tick at once, not an interval later: an operation's
        // lines start when it is clicked.
        QTimer::singleShot(0, &state, [&state] {
            // The call is queued, so the timer may have been stopped again before it runs; without
            // this check one tick would still follow the stop. With state as context object, Qt
            // drops the call if the window is destroyed first.
            if (state.TimerRunning)
                state.timerMainTimer();
        });
        return;
    }
    // When this is called from inside a tick, the cleared flag keeps the end of that tick from
    // starting the timer again.
    state.timerMain.stop();
    emit state.statusText(2, QString());
}

void TMainWindowHost::ReleasePortWhenIdle()
{
    State().ReleaseIdlePort();
}

void TMainWindowHost::SetSuiteActive(bool active)
{
    State().SuiteActive = active;
}

void TMainWindowHost::ClearStepRequest()
{
    State().StepRequest = false;
}

void TMainWindowHost::ShowStatusText(int panel, const QString &text)
{
    emit State().statusText(panel, text);
}

bool TMainWindowHost::OpenDocument(const QString &fileName)
{
    // False covers both a file that cannot be opened and one that no window shows.
    return OpenFile(fileName) != nullptr;
}

TZenoManagerHost &TMainWindowHost::ManagerHost()
{
    return *m_manager;
}

TScriptBuilderHost &TMainWindowHost::ScriptBuilderHost()
{
    return *m_scriptBuilder;
}

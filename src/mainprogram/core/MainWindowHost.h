#pragma once
// TMainWindowHost: what the document and tool windows ask of Vextools' main
// window. The main window implements it; the tests use a stand-in. It also
// answers the Project Manager (ManagerHost) and the frames' file dialogs.

#include "Common/devsuite/AtriumHost.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoManager.h"
#include "mainprogram/core/Setup.h"

#include <QString>
#include <QStringList>

#include <memory>

class QObject;
class Tdm;
class TfVxMDI;
class TScriptBuilderHost;
class TVextron;

class TMainWindowHost : public TFuseFileChooser, public TAtriumHost {
public:
    TMainWindowHost();
    ~TMainWindowHost() override;

    // Settings, engine, device library, DataFolder, tick flags, AutoRun.
    virtual TVextron &State() = 0;
    // The database module; null when it could not be made.
    virtual Tdm *DataModule() = 0;

    // Opens fileName in its window or brings its open window forward; null
    // for a file no window shows or that cannot be opened.
    virtual TfVxMDI *OpenFile(const QString &fileName) = 0;
    // The window showing fileName (letter case ignored), or null.
    virtual TfVxMDI *FileAlreadyOpen(const QString &fileName) = 0;
    // Opens fileName after the caller's handler has returned, says message,
    // then closes window (may be null).
    virtual void OpenBaseProjectOnTimer(const QString &fileName, const QString &message, QObject *window) = 0;
    // Starts the uploader with these arguments and waits for it.
    virtual void RunVexupload(const QStringList &arguments) = 0;
    // Starts the uploader on a collection file (the engine's upload offer).
    virtual void OnRunVexupload(const QString &file) = 0;
    // Starts the database explorer on the production database, not waiting.
    virtual void RunDBExplorer() = 0;
    // Shows the settings dialog at page.
    virtual void ShowSettings(TSetupPage page) = 0;
    // Closes the port after a command that talked to the programmer, unless
    // an open development suite or a running debugger still needs it.
    virtual void ReleasePortWhenIdle();
    // The main window's open dialog with several files allowed.
    virtual QStringList ChooseFilesToOpen(const QString &title, const QString &filter, const QString &defaultExt) = 0;
    // The save dialog for a caller that asks itself before replacing a
    // file, proposing fileName as ChooseFileToSaveAs does (empty: none).
    virtual QString ChooseFileToSaveCallerAsks(const QString &title, const QString &filter, const QString &defaultExt,
                                               const QString &fileName) = 0;
    // The save dialog proposing fileName (a bare name opens in the dialog's folder).
    virtual QString ChooseFileToSaveAs(const QString &title, const QString &filter, const QString &defaultExt,
                                       const QString &fileName) = 0;

    void AddMRUEntry(const QString &path) override;
    void RemoveMRUEntry(const QString &path);

    // The development suite's view of this host, on State().
    QString DataFolder() override;
    TZenoScript *Engine() override;
    platform::TRegIniFile *SettingsStore() override;
    TDeviceList *DeviceLibrary() override;
    bool AutoRun() override;
    bool ClosingDown() override;
    void SetTimerRunning(bool running) override;
    void SetSuiteActive(bool active) override;
    void ClearStepRequest() override;
    void ShowStatusText(int panel, const QString &text) override;
    TFuseFileChooser &FileChooser() override { return *this; }
    bool OpenDocument(const QString &fileName) override;

    // The Project Manager's view of this host.
    TZenoManagerHost &ManagerHost();
    // The script builder's view of this host.
    TScriptBuilderHost &ScriptBuilderHost();

private:
    class ManagerAdapter;
    std::unique_ptr<ManagerAdapter> m_manager;
    class ScriptBuilderAdapter;
    std::unique_ptr<ScriptBuilderAdapter> m_scriptBuilder;
};

#pragma once
// The main window as a document window sees it, without the window: its
// state (data folder, settings, engine), the save dialog's answer, and what
// it was asked to open or start.

#include "Common/devices/DeviceList.h"
#include "mainprogram/core/MainSuite.h"
#include "mainprogram/core/MainWindowHost.h"
#include "platform/RegIniFile.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vextest {

class StandInMainWindowHost : public TMainWindowHost {
public:
    // The data folder dataFolder (made), settings in the private tree.
    explicit StandInMainWindowHost(const QString &dataFolder)
    {
        state.DataFolder = dataFolder.endsWith(u'/') ? dataFolder : dataFolder + u'/';
        QDir().mkpath(state.DataFolder);
        state.Settings = std::make_unique<platform::TRegIniFile>(TVextron::kToolsKey);
    }

    // The device library shipped in data/Lib, as the main window loads it.
    void LoadShippedLibrary()
    {
        state.DeviceLibrary = std::make_unique<TDeviceList>(
            nullptr, QDir::cleanPath(QStringLiteral(VEXTRON_FIXTURES_DIR "/../../data/Lib")), true);
        state.DeviceLibrary->LoadDevices(false);
    }

    TVextron &State() override { return state; }
    Tdm *DataModule() override { return dm; }
    TfVxMDI *OpenFile(const QString &fileName) override
    {
        opened << fileName;
        if (onOpen)
            onOpen(fileName);
        return nullptr;
    }
    TfVxMDI *FileAlreadyOpen(const QString &) override { return nullptr; }
    void OpenBaseProjectOnTimer(const QString &, const QString &, QObject *) override {}
    void RunVexupload(const QStringList &arguments) override { uploads << arguments; }
    void OnRunVexupload(const QString &file) override { uploads << QStringList{file}; }
    void RunDBExplorer() override {}
    void ShowSettings(TSetupPage page) override { settingsShown << page; }
    QStringList ChooseFilesToOpen(const QString &, const QString &, const QString &) override { return {}; }
    QString ChooseFileToOpen(const QString &, const QString &, const QString &, const QString &) override
    {
        return openAnswer;
    }
    QString ChooseFileToSave(const QString &title, const QString &filter, const QString &defaultExt) override
    {
        asked << title + u'|' + filter + u'|' + defaultExt;
        return saveAnswer;
    }
    QString ChooseFileToSaveCallerAsks(const QString &title, const QString &filter, const QString &defaultExt,
                                       const QString &) override
    {
        return ChooseFileToSave(title, filter, defaultExt);
    }
    QString ChooseFileToSaveAs(const QString &title, const QString &filter, const QString &defaultExt,
                               const QString &) override
    {
        return ChooseFileToSave(title, filter, defaultExt);
    }

    void NewFile(int kind) override { newKinds << kind; }

    TVextron state;
    QList<int> newKinds;
    QString saveAnswer;
    QString openAnswer;
    QStringList asked;  // "title|filter|extension" of each save dialog
    QStringList opened;
    std::function<void(const QString &)> onOpen; // what the main window would show of an opened file
    QList<QStringList> uploads;
    Tdm *dm = nullptr;                  // the production database, when a test gives one
    QList<TSetupPage> settingsShown;    // the settings pages asked for
};

} // namespace vextest

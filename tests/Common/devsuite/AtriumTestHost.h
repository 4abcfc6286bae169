#pragma once
// The main window as the development suite's operation tests see it: a data
// folder, an engine of the test's, a device library, AUTORUN on request, and
// a record of the status panels and the documents it was asked to open;
// its main timer runs channel 0 and wakes the suite after each tick.

#include "Common/devsuite/Atrium.h"
#include "Common/devsuite/AtriumHost.h"
#include "Common/engine/ZenoScript.h"
#include "Common/project/FuseFrame.h"
#include "platform/RegIniFile.h"

#include <QStringList>
#include <QTimer>

#include <functional>

namespace atriumtest {

// The main window's main timer as a running operation needs it.
class MainTick {
public:
    explicit MainTick(TZenoScript *script = nullptr) : engine(script)
    {
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            engine->ProcessScriptFile(0);
            if (onTick)
                onTick();
            if (suite)
                suite->EngineTicked();
        });
    }
    void SetRunning(bool running)
    {
        if (onSwitch)
            onSwitch(running);
        running ? timer.start() : timer.stop();
    }

    TZenoScript *engine;
    QTimer timer;
    TAtrium *suite = nullptr;
    // Runs as the timer is switched, and inside each tick after the engine
    // (a fault, a key or a click during the run).
    std::function<void(bool running)> onSwitch;
    std::function<void()> onTick;
};

class RecordingHost : public TAtriumHost, public TFuseFileChooser {
public:
    RecordingHost(const QString &data, TZenoScript &engine, TDeviceList &devices)
        : data(data + u'/'), settings(QStringLiteral("Software\\Vextron\\Tools")), engine(engine), devices(devices)
    {
    }
    QString DataFolder() override { return data; }
    TZenoScript *Engine() override { return &engine; }
    platform::TRegIniFile *SettingsStore() override { return &settings; }
    TDeviceList *DeviceLibrary() override { return &devices; }
    bool AutoRun() override { return autoRun; }
    bool ClosingDown() override { return false; }
    void SetTimerRunning(bool running) override { tick.SetRunning(running); }
    void SetSuiteActive(bool) override {}
    void ClearStepRequest() override {}
    void ShowStatusText(int panel, const QString &text) override { status[panel] = text; }
    TFuseFileChooser &FileChooser() override { return *this; }
    void OpenBaseProjectOnTimer(const QString &fileName, const QString &, QObject *) override { opened << fileName; }
    void NewFile(int) override {}
    bool OpenDocument(const QString &fileName) override
    {
        opened << fileName;
        return false;
    }
    void AddMRUEntry(const QString &) override {}
    QString ChooseFileToOpen(const QString &, const QString &, const QString &, const QString &) override { return {}; }
    QString ChooseFileToSave(const QString &, const QString &, const QString &) override { return {}; }

    QString data;
    platform::TRegIniFile settings;
    TZenoScript &engine;
    TDeviceList &devices;
    bool autoRun = false;
    QString status[3];
    QStringList opened;
    MainTick tick{&engine};
};

} // namespace atriumtest

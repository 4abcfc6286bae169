#pragma once
// A development suite window's test bench: an MDI area over a stand-in main
// window host with the shipped device library and an engine showing channel
// 0 on a panel, and the base project and .VDS a suite window opens.
#include "Common/engine/ZenoScript.h"
#include "components/channel/KelvoFrame.h"
#include "platform/Notifier.h"
#include "support/StandInMainWindowHost.h"
#include "support/TestSupport.h"

#include "GuiInput.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QMdiArea>
#include <QTemporaryDir>

#include <memory>

// A script engine on COM port com showing channel 0 on kelvo, the main tick
// every millisecond: the suite's window on a programmer.
inline void startEngineOnPort(vextest::StandInMainWindowHost &host, int com, TKelvo &kelvo)
{
    host.state.ScriptEngine = std::make_unique<TZenoScript>();
    TZenoScript &engine = *host.state.ScriptEngine;
    engine.Coms().SetComNumber(com);
    // Time enough under load: a reply that comes late makes the engine halve its blocks.
    engine.Coms().SetTimeout(1000);
    engine.FastBaudRate = 38400;
    kelvo.SetAddressNode(0);
    kelvo.MUXCount = 0;
    engine.SetChannelPanels(0, &kelvo);
    host.state.timerMain.setInterval(1);
}

class AtriumWindowFixture : public ::testing::Test {
protected:
    AtriumWindowFixture() : scoped(notifier), host(dir.filePath("data")) {}

    void SetUp() override
    {
        host.LoadShippedLibrary();
        host.state.ScriptEngine = std::make_unique<TZenoScript>();
        host.state.ScriptEngine->SetChannelPanels(0, &kelvo);
        area.resize(1024, 700);
        vextest::showActive(&area);
    }

    // Board.ZENO for the device and Board.VDS on it; the .VDS's path.
    QString writeBoard(const QByteArray &device) const
    {
        vextest::writeFile(dir.filePath("Board.ZENO"),
                           "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nTarget Prog=Zeno3 MK2\r\n"
                           "[History]\r\nVextools Version=2.0.0.0\r\n[Target]\r\nDevice Name="
                               + device + "\r\n");
        vextest::writeFile(dir.filePath("Board.VDS"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
        return dir.filePath("Board.VDS");
    }

    QTemporaryDir dir;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped;
    TKelvo kelvo;
    vextest::StandInMainWindowHost host;
    QMdiArea area;
};

/*
 * Runs the main-window state and its script engine against a simulated serial programmer, so that
 * tests can drive channels and look at the traffic. SetUp clears stored settings and cached
 * scripts, starts the simulator, stores its port and a time-out, and only then lets TVextron
 * create the engine and read those settings. Tests act through the engine or its first channel
 * panel, then count the frames the simulator received or read the texts the notifier collected.
 */
#pragma once
// Vextools' main-window state started against a simulated programmer at
// node 0 (a Zeno3-MK2 with serial number 4711) on COM29, as the program
// starts: settings read, channels made. Boxes go to a test notifier.

#include "Common/engine/ProgrammerOnSim.h"
#include "Common/engine/ZenoScript.h"
#include "components/channel/KelvoFrame.h"
#include "mainprogram/core/MainSuite.h"
#include "mainprogram/core/Setup.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "sim/SimProgrammer.h"

#include <gtest/gtest.h>

#include <QDir>

namespace vextoolstest {

class VextoolsOnSim : public ::testing::Test {
protected:
    static constexpr int kCom = 29;

    void SetUp() override
    {
        QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
        TZenoScript::ClearCache();
        sim.addNode(0);
        sim.setVersion(0, vextest::SimProgrammer::versionOfModel(4));
        vextest::SimInfoBlock block;
        block.serial = 4711;
        sim.setInfoBlock(0, block);
        sim.start();
        // The simulator is started before its port path is stored as the device behind COM29.
        programmertest::mapComPort(kCom, sim.portPath());
        ASSERT_TRUE(tools().WriteString("General", "COM Port", QStringLiteral("COM%1").arg(kCom)));
        ASSERT_TRUE(tools().WriteString("General", "Timeout", "150"));
        state.CreateEngine();
        state.ReadStartSettings();
        state.ReadISPSys(setup, nullptr);
    }

    static platform::TRegIniFile tools() { return platform::TRegIniFile(TVextron::kToolsKey); }
    int framesOf(quint8 command, int node = 0) const
    {
        int count = 0;
        for (const vextest::SimRequest &request : sim.requests(node))
            count += request.command == command;
        return count;
    }
    // Usable once SetUp has called CreateEngine, as the engine pointer is dereferenced unchecked.
    TKelvo &kelvo() { return *state.ScriptEngine->ChannelPanels(0); }
    TZenoScript &engine() { return *state.ScriptEngine; }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto &message : notifier.messages())
            texts << message.text;
        return texts;
    }

    // Members are destroyed from the bottom up, so state goes while the simulator and the notifier
    // it may still use are alive.
    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope{notifier};
    vextest::SimProgrammer sim;
    TVextron state;
    TSetup setup;
};

} // namespace vextoolstest

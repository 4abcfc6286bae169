#pragma once
// An engine whose channels talk to the programmers of a simulated line over a
// pseudo-terminal; channel 0 is node 0. Message boxes go to a test notifier.

#include "Common/engine/ZenoScript.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "sim/SimProgrammer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace programmertest {

// Points a COM number at a device (the simulator's pseudo-terminal).
inline void mapComPort(int comNumber, const QString &device)
{
    platform::TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));
    ASSERT_TRUE(settings.WriteString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(comNumber), device));
}

// Vextools' settings pointed at the simulator: COM<comNumber> is its
// pseudo-terminal and the port the program uses, with the reply timeout.
inline void useSimulatorPort(int comNumber, const QString &device, int timeoutMs)
{
    mapComPort(comNumber, device);
    platform::TRegIniFile tools(QStringLiteral("Software\\Vextron\\Tools"));
    ASSERT_TRUE(tools.WriteString(QStringLiteral("General"), QStringLiteral("COM Port"),
                                  QStringLiteral("COM%1").arg(comNumber)));
    ASSERT_TRUE(tools.WriteString(QStringLiteral("General"), QStringLiteral("Timeout"), QString::number(timeoutMs)));
}

class ProgrammerOnSim : public ::testing::Test {
protected:
    static constexpr int kCom = 31;
    static constexpr int kTimeoutMs = 100;

    void SetUp() override
    {
        TZenoScript::ClearCache();
        sim.addNode(0);
        sim.start();
        mapComPort(kCom, sim.portPath());
        engine.Coms().SetComNumber(kCom);
        engine.Coms().SetTimeout(kTimeoutMs);
        engine.Coms().SetAttempts(2);
        attach(0, 0);
    }

    // Puts channel's panel on the engine, answering at the node address.
    void attach(int channel, int address)
    {
        kelvo[size_t(channel)].SetAddressNode(address);
        kelvo[size_t(channel)].MUXCount = 0;
        engine.SetChannelPanels(channel, &kelvo[size_t(channel)]);
    }

    QList<vextest::SimRequest> requestsOf(int node, quint8 command) const
    {
        QList<vextest::SimRequest> found;
        for (const vextest::SimRequest &request : sim.requests(node))
            if (request.command == command)
                found << request;
        return found;
    }

    // Console lines of the engine, collected while ConsoleRun is set.
    void collectConsole()
    {
        engine.ConsoleRun = true;
        engine.OnConsoleWrite = [this](const QString &line, int, bool, bool) { console << line; };
    }

    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope{notifier};
    vextest::SimProgrammer sim;
    std::array<TKelvo, 4> kelvo;
    QStringList console;
    TZenoScript engine;
};

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

} // namespace programmertest

// The target supply monitor against vexsim over its pseudo-terminal: the
// modelled volts and milliamps, the error lines while the programmer is
// silent (SIGUSR1), and the values again once it answers.
#include "Common/devsuite/AtriumOnSim.h"
#include "Common/devsuite/MonitorSupply.h"

namespace {

class MonitorSupplyOnVexsimTest : public atriumtest::AtriumOnSim {
protected:
    // Toggles the programmers' silence and waits until vexsim says line.
    void toggleSilence(const QByteArray &line)
    {
        ::kill(pid_t(vexsim.processId()), SIGUSR1);
        while (!vexsim.canReadLine())
            ASSERT_TRUE(vexsim.waitForReadyRead(10000)) << "vexsim did not answer SIGUSR1";
        ASSERT_EQ(vexsim.readLine().trimmed(), line);
    }
};

TEST_F(MonitorSupplyOnVexsimTest, ValuesThenErrorLinesWhileSilentThenValuesAgain)
{
    startProgrammer({QStringLiteral("--version"), QStringLiteral("402N")});
    engine->Coms().SetTimeout(200);
    TMonitorSupply monitor(*engine, ptTindleMUX, false, false);
    monitor.Refresh();
    // vexsim's modelled target: 3.3 V and 12 mA, as counts of the Tindle family.
    EXPECT_EQ(monitor.TargetVoltage, QStringLiteral("Target Voltage:\t3.30 V"));
    EXPECT_EQ(monitor.TargetCurrent, QStringLiteral("Target Current:\t12.3 mA"));

    toggleSilence("programmers silent");
    monitor.Refresh();
    EXPECT_EQ(monitor.TargetVoltage, QStringLiteral("Error - failed to read target voltage"));
    EXPECT_EQ(monitor.TargetCurrent, QStringLiteral("Error - failed to read target current"));

    toggleSilence("programmers answer");
    monitor.Refresh();
    EXPECT_EQ(monitor.TargetVoltage, QStringLiteral("Target Voltage:\t3.30 V"));
    EXPECT_TRUE(notifier.messages().isEmpty());
}

} // namespace

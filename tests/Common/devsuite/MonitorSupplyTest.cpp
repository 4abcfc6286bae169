// The target supply monitor against a simulated programmer on a
// pseudo-terminal: its captions, the modelled supply's volts and milliamps,
// the error lines while the programmer is silent, and the refresh pace.
#include "Common/devsuite/MonitorSupply.h"

#include "Common/engine/ProgrammerOnSim.h"
#include "support/SkippingClock.h"

#include <gtest/gtest.h>

namespace {

using programmertest::ProgrammerOnSim;

// Each test talks to programmer 0 of the simulator, which records the requests it receives, so the
// tests can check what was sent as well as what is shown.
class MonitorSupplyTest : public ProgrammerOnSim {
protected:
    // Both ends are told the model: the simulator puts it in its version, and the host's object
    // gets its ProgrammerType directly, without a version being read here.
    void useModel(TProgTypes model)
    {
        sim.setVersion(0, vextest::SimProgrammer::versionOfModel(model));
        kelvo[0].ProgrammerType = model;
    }

    // The lambda holds its own copy of the values. Fields a caller leaves out of the braces take
    // the defaults of SimSupply, not the values of an earlier call.
    void supply(const vextest::SimSupply &values)
    {
        sim.editTarget(0, [values](vextest::SimTarget &target) { target.setSupply(values); });
    }
};

TEST_F(MonitorSupplyTest, CaptionsFollowPowerUpExternalAndWhetherCurrentIsRead)
{
    struct Case {
        TProgTypes model;
        bool powerUp, external, readCurrent;
        const char *caption;
    };
    // Power-up selects the verb and external the noun. Current is read for ptTindleMUX without an
    // external supply; the fourth row reads it too, though a power-up caption does not mention it.
    const Case cases[] = {
        {ptTindleMUX, true, true, false, "Power Up External Target"},
        {ptTindleMUX, false, true, false, "Measure External Target Voltage"},
        {ptOstrel5, false, true, false, "Measure External Target Voltage"},
        {ptTindleMUX, true, false, true, "Power Up Target"},
        {ptTindleMUX, false, false, true, "Measure Target Voltage and Current"},
        {ptOstrel5, false, false, false, "Measure Target Voltage"},
    };
    for (const Case &c : cases) {
        const TMonitorSupply monitor(engine, c.model, c.powerUp, c.external);
        EXPECT_EQ(monitor.Caption(), QString::fromLatin1(c.caption));
        EXPECT_EQ(monitor.TopText(), QStringLiteral("Operation:\t%1\nResult:\t\tPASS").arg(QLatin1String(c.caption)));
        EXPECT_EQ(monitor.ReadCurrent(), c.readCurrent) << c.caption;
        // Before the first refresh the result already says PASS while the value lines are empty,
        // so PASS means that no reading has failed.
        EXPECT_TRUE(monitor.TargetVoltage.isEmpty() && monitor.TargetCurrent.isEmpty());
    }
    EXPECT_TRUE(sim.requests(0).isEmpty()) << "making the monitor reads nothing";
}

TEST_F(MonitorSupplyTest, ShowsTheSupplyThenErrorsWhileTheProgrammerIsSilentThenValuesAgain)
{
    useModel(ptTindleMUX);
    supply({.targetVolts = 3.301, .externalInVolts = 5.0, .externalOutVolts = 3.3, .currentMa = 12.26});
    TMonitorSupply monitor(engine, ptTindleMUX, false, false);
    int changes = 0;
    QObject::connect(&monitor, &TMonitorSupply::Changed, [&] { ++changes; });

    monitor.Refresh();
    // The model's 3.301 V and 12.26 mA are shown with two decimals and one decimal, as 3.30 and
    // 12.3.
    EXPECT_EQ(monitor.TargetVoltage, QStringLiteral("Target Voltage:\t3.30 V"));
    EXPECT_TRUE(monitor.TargetVoltage2.isEmpty());
    EXPECT_EQ(monitor.TargetCurrent, QStringLiteral("Target Current:\t12.3 mA"));

    // A count of 0 silences programmer 0 from the next request on; the -1 further down lets it
    // answer again.
    sim.setSilentAfter(0, 0);
    monitor.Refresh();
    // The error texts replace the earlier values, so no old reading stays on show beside the FAIL.
    EXPECT_EQ(monitor.TargetVoltage, QStringLiteral("Error - failed to read target voltage"));
    EXPECT_EQ(monitor.TargetCurrent, QStringLiteral("Error - failed to read target current"));
    EXPECT_EQ(monitor.TopText(), QStringLiteral("Operation:\tMeasure Target Voltage and Current\nResult:\t\tFAIL"));

    sim.setSilentAfter(0, -1);
    supply({.targetVolts = 5.0, .currentMa = 40.0});
    monitor.Refresh();
    EXPECT_EQ(monitor.TargetVoltage, QStringLiteral("Target Voltage:\t5.00 V"));
    EXPECT_EQ(monitor.TargetCurrent, QStringLiteral("Target Current:\t40.0 mA"));
    EXPECT_EQ(monitor.TopText(), QStringLiteral("Operation:\tMeasure Target Voltage and Current\nResult:\t\tPASS"));
    // Three refreshes with two signals each, one per line, make 6; the failed refresh signals as
    // often as the good ones.
    EXPECT_EQ(changes, 6) << "the voltage line shows before the current is read";
    EXPECT_TRUE(notifier.messages().isEmpty()) << "a failed reading shows no box";
}

TEST_F(MonitorSupplyTest, AnExternalSupplyShowsInputAndOutputAndReadsNoCurrent)
{
    useModel(ptTindleMUX);
    supply({.externalInVolts = 12.0, .externalOutVolts = 3.3});
    TMonitorSupply monitor(engine, ptTindleMUX, true, true);
    monitor.Refresh();
    // The supply travels as whole counts, so 12.0 V comes back as 12.01 and 3.3 V as 3.31.
    EXPECT_EQ(monitor.TargetVoltage, QStringLiteral("External Vcc Input Voltage:\t12.01 V"));
    EXPECT_EQ(monitor.TargetVoltage2, QStringLiteral("External Vcc Output Voltage:\t3.31 V"));
    EXPECT_TRUE(monitor.TargetCurrent.isEmpty());
    QList<int> channels;
    for (const vextest::SimRequest &request : requestsOf(0, 52))
        channels << quint8(request.data[0]);
    // The first data byte of request 52 is the channel: input is read before output, and no
    // further channel is asked for a current.
    EXPECT_EQ(channels, (QList<int>{3, 4}));
}

TEST_F(MonitorSupplyTest, TheNextRefreshIsDueASecondAfterThePreviousEnded)
{
    vextest::SkippingClock clock;
    // Declared after the clock, so it is destroyed first and the replaced clock outlives its use.
    platform::ScopedClock scoped(clock);
    useModel(ptTindleMUX);
    TMonitorSupply monitor(engine, ptTindleMUX, false, false);
    EXPECT_TRUE(monitor.Poll()) << "the first refresh is due at once";
    EXPECT_FALSE(monitor.Poll());
    // The clock stops 200 ms short of the interval, where nothing is due yet, and the next step
    // covers exactly the rest.
    clock.sleepMs(TMonitorSupply::RefreshInterval - 200);
    EXPECT_FALSE(monitor.RefreshDue());
    clock.sleepMs(200);
    EXPECT_TRUE(monitor.Poll());
    // Two polls refreshed, each with one voltage and one current request, which makes 4; the poll
    // in between sent nothing.
    EXPECT_EQ(requestsOf(0, 52).size(), 4);
}

} // namespace

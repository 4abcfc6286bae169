// The broadcast run loop: three programmers on one simulated line run one
// script in lock step, called tick by tick as the console's timer does.
#include "ZenoScriptTestSupport.h"

#include "support/PrjBuilder.h"

#include <array>

namespace {

using vextest::SimAutoProgRun;

std::string text(const QString &s)
{
    return s.toStdString();
}

class BroadcastTest : public ::testing::Test {
protected:
    static constexpr int kCom = 27;
    static constexpr int kChannels = 3;

    void SetUp() override
    {
        for (int node = 0; node < kChannels; ++node)
            sim.addNode(node);
        sim.start();
        enginetest::mapComPort(kCom, sim.portPath());
        engine.Coms().SetComNumber(kCom);
        engine.Coms().SetTimeout(150);
        engine.Coms().SetAttempts(2);
        engine.DebugFile = vextest::sandboxRoot() + QStringLiteral("/debug.txt");
        engine.DoBroadcastIfPossible = true;
        engine.iNumZeno = kChannels;
        const bool withDatabase = database.file.skipReason().isEmpty();
        if (withDatabase)
            engine.SetDataModule(&database.dm);
        for (int channel = 0; channel < kChannels; ++channel) {
            kelvo[channel].SetAddressNode(channel);
            kelvo[channel].MUXCount = 0;
            kelvo[channel].SetMachineName(QStringLiteral("Station 1@line"));
            if (withDatabase)
                kelvo[channel].SetId(database.create());
            engine.SetChannelPanels(channel, &kelvo[channel]);
        }
        engine.SetAutoProgram(true);
        engine.LoadScript(0, {QStringLiteral("TARGETAUTOPROG 2"), QStringLiteral("Wait State=AUTO_PROG_FINISH"),
                              QStringLiteral("GOWAITDISCONNECT")});
        engine.SetChannelLineIndex(0, 0);
    }

    void runs(const std::array<SimAutoProgRun, kChannels> &byNode)
    {
        for (int node = 0; node < kChannels; ++node)
            sim.setAutoProgRun(node, 2, byNode[size_t(node)]);
    }
    bool finished() { return engine.ChannelLineIndex(0) >= engine.ChannelLines(0).size(); }
    int tickToEnd(int maxTicks = 20)
    {
        int ticks = 0;
        while (!finished() && ticks++ < maxTicks)
            engine.ProcessBroadcastScriptFile();
        return ticks;
    }
    QString status(int channel)
    {
        return database.field(kelvo[channel].ID(), QStringLiteral("Status")).toString();
    }

    enginetest::RecordDatabase database;
    vextest::SimProgrammer sim;
    QObject owner;
    std::array<TKelvo, kChannels> kelvo{TKelvo(&owner), TKelvo(&owner), TKelvo(&owner)};
    TZenoScript engine;
};

TEST_F(BroadcastTest, FailingNodeLeavesTheGroupAndTheRebootedOneStays)
{
    // Node 0 takes longest, node 1 ends in error 45, node 2 re-boots.
    runs({SimAutoProgRun{{5, 13, 23}, 0}, SimAutoProgRun{{5}, 45}, SimAutoProgRun{{5}, 0}});
    sim.rebootOn(2, TARGET_AUTOPROG);

    engine.ProcessBroadcastScriptFile();
    EXPECT_EQ(sim.broadcastsReceived(), 1);
    for (int node = 0; node < kChannels; ++node)
        EXPECT_EQ(sim.framesReceived(node, TARGET_AUTOPROG), 0) << node;
    EXPECT_EQ(engine.ChannelLineIndex(0), 1); // the WAIT holds the group
    EXPECT_FALSE(kelvo[2].BroadcastDisabled());

    engine.ProcessBroadcastScriptFile();
    EXPECT_GE(sim.framesReceived(2, RESET_ZENO), 1); // reset after its re-boot
    EXPECT_FALSE(kelvo[2].BroadcastDisabled());
    EXPECT_TRUE(kelvo[1].BroadcastDisabled());
    EXPECT_TRUE(kelvo[1].GetCurrentErrorMessage().startsWith(QStringLiteral("Error 45 - ")))
        << text(kelvo[1].GetCurrentErrorMessage());
    EXPECT_EQ(engine.ChannelLineIndex(0), 1) << "node 0 has not finished";

    tickToEnd();
    ASSERT_TRUE(finished());
    EXPECT_FALSE(kelvo[0].BroadcastDisabled());
    EXPECT_FALSE(kelvo[2].BroadcastDisabled());
    EXPECT_FALSE(kelvo[0].FailDisconnected);
    EXPECT_FALSE(kelvo[2].FailDisconnected) << text(kelvo[2].GetCurrentErrorMessage());
    EXPECT_TRUE(kelvo[1].FailDisconnected);
    if (database.file.skipReason().isEmpty()) {
        EXPECT_EQ(status(1), QStringLiteral("FAIL"));
        EXPECT_NE(status(0), QStringLiteral("FAIL"));
        EXPECT_NE(status(2), QStringLiteral("FAIL"));
    }
}

TEST_F(BroadcastTest, LastDropSendsTheGroupIntoTheErrorHandlerAndTheNextCycleRejoins)
{
    runs({SimAutoProgRun{{5}, 45}, SimAutoProgRun{{5}, 45}, SimAutoProgRun{{5}, 45}});
    engine.ProcessBroadcastScriptFile();
    engine.ProcessBroadcastScriptFile();
    ASSERT_EQ(engine.ChannelLines(0).value(0), QStringLiteral(";Start of Default Error Handler"));
    for (int channel = 0; channel < kChannels; ++channel) {
        EXPECT_EQ(engine.ChannelLines(channel), engine.ChannelLines(0)) << channel;
        EXPECT_FALSE(kelvo[channel].BroadcastDisabled()) << channel;
        EXPECT_TRUE(kelvo[channel].FailDisconnected) << channel;
    }
    tickToEnd();

    runs({SimAutoProgRun{{5}, 0}, SimAutoProgRun{{5}, 0}, SimAutoProgRun{{5}, 0}});
    engine.SetChannelLineIndex(0, 0);
    tickToEnd();
    ASSERT_TRUE(finished());
    EXPECT_EQ(engine.ChannelLines(0).value(0), QStringLiteral("TARGETAUTOPROG 2"));
    for (int channel = 0; channel < kChannels; ++channel) {
        EXPECT_FALSE(kelvo[channel].BroadcastDisabled()) << channel;
        EXPECT_FALSE(kelvo[channel].FailDisconnected) << channel << text(kelvo[channel].GetCurrentErrorMessage());
    }
}

TEST_F(BroadcastTest, UnknownKeywordDropsEveryChannel)
{
    engine.LoadScript(0, {QStringLiteral("FROBNICATE now")});
    engine.ProcessBroadcastScriptFile();
    EXPECT_EQ(engine.ChannelLines(0).value(0), QStringLiteral(";Start of Default Error Handler"));
    for (int channel = 0; channel < kChannels; ++channel) {
        EXPECT_TRUE(kelvo[channel].GetCurrentErrorMessage().contains(QStringLiteral("Unknown command-FROBNICATE")))
            << text(kelvo[channel].GetCurrentErrorMessage());
    }
}

} // namespace

namespace {

TEST_F(BroadcastTest, ALoadConfigGoesOnceToTheLineAndEveryProgrammerIsPolled)
{
    const QString file = vextest::sandboxRoot() + QStringLiteral("/BCAST.PRJ");
    const QByteArray project = vextest::buildProject({});
    vextest::writeFile(file, project);
    engine.LoadScript(0, {QStringLiteral("LOADCONFIG #") + file});
    engine.SetChannelLineIndex(0, 0);
    tickToEnd();
    ASSERT_TRUE(finished());
    EXPECT_EQ(sim.broadcastsReceived(), 1);
    for (int node = 0; node < kChannels; ++node) {
        EXPECT_EQ(sim.target(node).loadedConfig(), project.mid(vextest::kBlock + 32, 106)) << node;
        EXPECT_EQ(sim.framesReceived(node, LOAD_CONFIG), 0) << node;
        EXPECT_GE(sim.framesReceived(node, SYSTEM_STATUS), 1) << node;
        EXPECT_FALSE(kelvo[size_t(node)].FailDisconnected) << node;
    }
}

} // namespace

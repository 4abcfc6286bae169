// A production run of several cycles, tick by tick as the station's timer
// drives it, against a simulated programmer over a pseudo-terminal that runs
// the project stored in it, with the cycle records in a SQLite production
// database: a target is put in, programmed from the programmer's store and
// taken out again; a target error fails its cycle and the next starts
// clean; a retry section the operator repeats twice, and then it passes.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "Common/engine/StoredProjectsOnSim.h"
#include "components/channel/MUXChannelList.h"
#include "platform/Notifier.h"

#include <gtest/gtest.h>

#include <functional>

using enginetest::EngineOnSim;
using vextest::SimAutoProgRun;

namespace {

const QStringList kProductionScript = {
    QStringLiteral(";VSFHeader production"),     QStringLiteral("WAIT STATE=CONNECTED"),
    QStringLiteral("STARTRETRYSECTION #2#Programming"), QStringLiteral("TARGETAUTOPROG $FIRMWARE"),
    QStringLiteral("WAIT STATE=AUTO_PROG_FINISH"),      QStringLiteral("ENDRETRYSECTION"),
    QStringLiteral("GOWAITDISCONNECT"),                 QStringLiteral("WAIT STATE=WAITDISCONNECTION")};
constexpr int kDisconnectWaitLine = 7;
constexpr quint8 kTargetError = 45;

class ProductionRunTest : public EngineOnSim {
protected:
    void SetUp() override
    {
        EngineOnSim::SetUp();
        SKIP_WITHOUT_DATABASE(database.file);
        engine.SetDataModule(&database.dm);
        TMUXChannelList::Of(kelvo).SetMUXCount(0);
        kelvo.SetScriptName(QStringLiteral("PRODUCTION.VSF"));
        firmwarePage = enginetest::storeProjects(sim, {"BOOT", "FIRMWARE"}).at(1);
        engine.LoadScript(0, kProductionScript);
    }

    // The station starts a cycle: a new record, and the script from its top.
    void startCycle()
    {
        id = database.create(QStringLiteral("PRODUCTION"));
        kelvo.SetId(id);
        engine.SetChannelLineIndex(0, 0);
    }
    // Ticks until done() holds; false when it does not within maxTicks.
    bool tickUntil(const std::function<bool()> &done, int maxTicks = 40)
    {
        for (int tick = 0; tick < maxTicks; ++tick) {
            if (done())
                return true;
            engine.ProcessScriptFile(0);
        }
        return done();
    }
    bool atDisconnectWait() { return engine.ChannelLineIndex(0) == kDisconnectWaitLine; }
    // The operator takes the target out; a hand-connected one is signed off
    // with the Disconnect button, whose handler at the station clears the
    // channel's failure state.
    void removeTarget()
    {
        sim.setTargetConnected(0, false);
        if (kelvo.ManualConnect()) {
            kelvo.sbtnConnectClick(TKelvoButtonId::Connect);
            kelvo.SetOverrideError(oeNone);
        }
        ASSERT_TRUE(tickUntil([this] { return finished(); }));
    }
    QString field(const char *name) { return database.field(id, QLatin1String(name)).toString(); }

    // A passing cycle up to the target's removal.
    void expectPassingCycle()
    {
        EXPECT_FALSE(kelvo.FailDisconnected);
        EXPECT_NE(field("Status"), QStringLiteral("FAIL"));
        EXPECT_EQ(field("AutoProgram1"), QStringLiteral("FIRMWARE"));
        EXPECT_EQ(field("System_Error"), QStringLiteral("0"));
        EXPECT_EQ(field("System_Status"), QStringLiteral("1"));
        EXPECT_TRUE(field("Error_Message").isEmpty());
        const TMUXListItem &row = TMUXChannelList::Of(kelvo).Row(0);
        EXPECT_EQ(row.Status, QStringLiteral("PASS")) << row.Message.toStdString();
        EXPECT_EQ(row.ID, QString::number(id));
    }

    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope{notifier};
    enginetest::RecordDatabase database;
    int id = -1;
    int firmwarePage = 0;
};

TEST_F(ProductionRunTest, CyclesPassFailAndPassAgainAfterTwoRepeats)
{
    // Cycle 1: the station waits for a target, programs it and waits for its removal.
    sim.setAutoProgRun(0, firmwarePage, SimAutoProgRun{{5, 13, 23, 24}, 0});
    startCycle();
    engine.ProcessScriptFile(0);
    EXPECT_EQ(engine.ChannelLineIndex(0), 1) << "no target yet";
    EXPECT_EQ(kelvo.ConnectionState(), csConnect);
    sim.setTargetConnected(0, true);
    ASSERT_TRUE(tickUntil([this] { return atDisconnectWait(); }));
    EXPECT_EQ(sim.status(0).at(2), 37) << "the programmer waits for the target to go";
    EXPECT_EQ(kelvo.AutoProgramProject(), QString()) << "the finished project is taken off the panel";
    expectPassingCycle();
    removeTarget();
    EXPECT_TRUE(notifier.messages().isEmpty());

    // Cycle 2: the target fails; the operator lets the failure stand.
    sim.setAutoProgRun(0, firmwarePage, SimAutoProgRun{{5, 23}, kTargetError});
    notifier.queueAnswer(mrNo);
    startCycle();
    sim.setTargetConnected(0, true);
    ASSERT_TRUE(tickUntil([this] { return kelvo.FailDisconnected && kelvo.ConnectionState() == csDisconnect; }));
    EXPECT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(field("Status"), QStringLiteral("FAIL"));
    EXPECT_TRUE(field("Error_Message").startsWith(QLatin1String("AUTOPROGRAM project: 'FIRMWARE' - Result: FAIL -")));
    EXPECT_EQ(field("System_Error"), QString::number(kTargetError));
    EXPECT_EQ(field("Current_Line"), QStringLiteral("WAIT STATE=AUTO_PROG_FINISH"));
    EXPECT_EQ(field("Error_Command"), QStringLiteral("4001"));
    EXPECT_EQ(TMUXChannelList::Of(kelvo).Row(0).Status, QStringLiteral("FAIL"));
    EXPECT_EQ(sim.status(0).at(1), 0) << "the error handler's reset cleared the programmer";
    removeTarget();

    // Cycle 3 starts clean; two failed runs are repeated, the third passes.
    sim.setAutoProgRun(0, firmwarePage, SimAutoProgRun{{5, 23}, kTargetError});
    notifier.clear();
    notifier.queueAnswer(mrYes);
    notifier.queueAnswer(mrYes);
    startCycle();
    engine.ProcessScriptFile(0);
    EXPECT_FALSE(kelvo.FailDisconnected);
    EXPECT_FALSE(kelvo.ManualConnect());
    sim.setTargetConnected(0, true);
    ASSERT_TRUE(tickUntil([this] {
        if (notifier.messages().size() == 2)
            sim.setAutoProgRun(0, firmwarePage, SimAutoProgRun{{5, 23}, 0});
        return atDisconnectWait();
    }));
    ASSERT_EQ(notifier.messages().size(), 2);
    EXPECT_TRUE(notifier.messages()[1].text.endsWith(QLatin1String("Retry 2 out of 2")));
    EXPECT_EQ(engine.ChannelLines(0)[2], QStringLiteral("StartRetrySection #2#Programming#3"));
    expectPassingCycle();
    // Each start that the programmer took is recorded.
    EXPECT_EQ(field("AutoProgram3"), QStringLiteral("FIRMWARE"));
    removeTarget();

    EXPECT_EQ(database.field(id - 1, QStringLiteral("Status")).toString(), QStringLiteral("FAIL"));
    EXPECT_NE(database.field(id - 2, QStringLiteral("Status")).toString(), QStringLiteral("FAIL"));
}

} // namespace

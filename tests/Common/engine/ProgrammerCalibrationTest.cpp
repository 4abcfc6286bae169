// Calibration commands and multiplexer sub-channels against the simulated
// programmer.
#include "Common/engine/ProgrammerOnSim.h"

#include "components/channel/MUXChannelList.h"

#include <functional>

using namespace programmertest;

namespace {

class ProgrammerCalibrationTest : public ProgrammerOnSim {
protected:
    void SetUp() override
    {
        ProgrammerOnSim::SetUp();
        sim.setMux(0, 4);
    }
};

} // namespace

TEST_F(ProgrammerCalibrationTest, CalibrationCommandsAndTheirData)
{
    struct Case {
        const char *name;
        std::function<bool()> call;
        quint8 command;
        QByteArray data;
    };
    const Case cases[] = {
        {"SetupPSUCalib", [&] { return engine.SetupPSUCalib(0, 33); }, SETUP_PSU_CAL, bytes({33})},
        {"AdjustPSUValue up", [&] { return engine.AdjustPSUValue(0, true); }, ADJUST_PSU_VALUE, bytes({0xFF})},
        {"AdjustPSUValue down", [&] { return engine.AdjustPSUValue(0, false); }, ADJUST_PSU_VALUE, bytes({0x01})},
        {"AutoCalibratePSU", [&] { return engine.AutoCalibratePSU(0); }, AUTO_CALIBRATE_PSU, bytes({0xAA, 0x55})},
        {"StoreCalib", [&] { return engine.StoreCalib(0, 50); }, STORE_ABSOLUTE_PSU_CAL, bytes({50})},
        {"SetupVppCalib", [&] { return engine.SetupVppCalib(0, 130); }, SETUP_VPP_CAL, bytes({130})},
        {"AdjustVppValue up", [&] { return engine.AdjustVppValue(0, true); }, ADJUST_VPP_VALUE, bytes({0xFF})},
        {"AdjustVppValue down", [&] { return engine.AdjustVppValue(0, false); }, ADJUST_VPP_VALUE, bytes({0x01})},
        {"AutoCalibrateVpp", [&] { return engine.AutoCalibrateVpp(0); }, AUTO_CALIBRATE_VPP, bytes({0xAA, 0x55})},
        {"StoreVppCalib", [&] { return engine.StoreVppCalib(0, 125); }, STORE_ABSOLUTE_VPP_CAL, bytes({125})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.call());
        const QList<vextest::SimRequest> sent = sim.requests(0);
        EXPECT_EQ(sent.last().command, c.command);
        EXPECT_EQ(sent.last().data, c.data);
    }

    // A programmer whose firmware refuses a spot calibration.
    sim.setReply(0, STORE_ABSOLUTE_PSU_CAL, bytes({0x15}));
    EXPECT_FALSE(engine.StoreCalib(0, 50));
    attach(1, 5);
    EXPECT_FALSE(engine.SetupPSUCalib(1, 33));
}

TEST_F(ProgrammerCalibrationTest, SelectingASubChannelNeedsItsEcho)
{
    ASSERT_TRUE(engine.SetMUXChannels(0, 3));
    EXPECT_EQ(sim.muxSelection(0), 3);
    EXPECT_FALSE(engine.SetMUXChannels(0, 4)); // 15 04: the multiplexer has four

    for (const QByteArray &reply : {bytes({0x06, 0x02}), bytes({0x15, 0x03})}) {
        sim.setReply(0, CONTROL_MUX, reply);
        EXPECT_FALSE(engine.SetMUXChannels(0, 3)) << reply.toHex().toStdString();
    }
}

TEST_F(ProgrammerCalibrationTest, ReadingTheSelection)
{
    struct Case {
        QByteArray reply;
        quint8 selected;
    };
    for (const Case &c : {Case{bytes({0x06, 0x02}), 2}, Case{bytes({0x06, 0xFF}), 0}, Case{bytes({0x15, 0x04}), 9}}) {
        sim.setReply(0, CONTROL_MUX, c.reply);
        quint8 selected = 9;
        EXPECT_TRUE(engine.GetMUXChannels(0, selected));
        EXPECT_EQ(selected, c.selected) << c.reply.toHex().toStdString();
    }
    EXPECT_TRUE(requestsOf(0, CONTROL_MUX).last().data.isEmpty());
    attach(1, 5);
    quint8 selected = 9;
    EXPECT_FALSE(engine.GetMUXChannels(1, selected));
}

TEST_F(ProgrammerCalibrationTest, CheckKeepsTheProgrammerOnTheChannelsSubChannel)
{
    kelvo[0].CurrentMUXChannel = -1;
    engine.CheckMUXChannel(0);
    EXPECT_TRUE(sim.requests(0).isEmpty());

    kelvo[0].CurrentMUXChannel = 2;
    sim.setMuxSelection(0, 2);
    engine.CheckMUXChannel(0);
    EXPECT_EQ(requestsOf(0, CONTROL_MUX).size(), 1);

    sim.setMuxSelection(0, 1);
    engine.CheckMUXChannel(0);
    const QList<vextest::SimRequest> sent = requestsOf(0, CONTROL_MUX);
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[2].data, bytes({2}));
    EXPECT_EQ(sim.muxSelection(0), 2);

    EXPECT_FALSE(engine.IsMUXChannel(0));
    kelvo[0].MUXCount = 1;
    EXPECT_TRUE(engine.IsMUXChannel(0));
}

TEST_F(ProgrammerCalibrationTest, RunMovesOnToTheNextEnabledSubChannel)
{
    TKelvo &channel = kelvo[0];
    channel.MUXEnabledList = QStringLiteral("1,0,1,0");
    TMUXChannelList &rows = TMUXChannelList::Of(channel);
    rows.SetMUXCount(4);
    const QStringList script = {QStringLiteral("; first"), QStringLiteral("TARGETAUTOPROG")};
    engine.LoadScript(0, script);
    engine.ChannelLines(0).clear();

    channel.CurrentMUXChannel = 0;
    channel.SetSystemErrorStatus(0);
    ASSERT_TRUE(engine.NotLastMUXChannel(0));
    EXPECT_EQ(engine.ChannelLines(0), script);
    EXPECT_EQ(engine.ChannelLineIndex(0), 1);
    EXPECT_NE(rows.Row(0).Status, QStringLiteral("FAIL"));

    // The last enabled sub-channel failed: its row shows it, and the run ends.
    channel.CurrentMUXChannel = 2;
    channel.SetCurrentErrorMessage(QStringLiteral("Flash Verify Failure"));
    channel.SetOverrideError(oeScriptError);
    EXPECT_FALSE(engine.NotLastMUXChannel(0));
    EXPECT_EQ(channel.CurrentMUXChannel, -1);
    EXPECT_EQ(rows.Row(2).Status, QStringLiteral("FAIL"));
    EXPECT_EQ(rows.Row(2).Message, QStringLiteral("Flash Verify Failure"));
    EXPECT_EQ(rows.Row(2).ImageIndex, 1);

    // A failed sub-channel with another to come clears the failure for it.
    channel.CurrentMUXChannel = 0;
    channel.SetOverrideError(oeScriptError);
    engine.MUXScript = QStringLiteral("\"WAIT STATE=1\",TARGETAUTOPROG");
    ASSERT_TRUE(engine.NotLastMUXChannel(0));
    EXPECT_EQ(channel.GetOverrideError(), oeNone);
    EXPECT_EQ(rows.Row(0).Status, QStringLiteral("FAIL"));
    EXPECT_EQ(engine.ChannelLines(0), QStringList({QStringLiteral("WAIT STATE=1"), QStringLiteral("TARGETAUTOPROG")}));
}

TEST_F(ProgrammerCalibrationTest, SpotPointsGoIntoTheTablesTheChecksRead)
{
    using vextest::SimCalibration;
    using vextest::SimCalibrationTable;
    sim.setCalibration(0, SimCalibrationTable::Tvcc, SimCalibration::Valid);
    sim.setCalibration(0, SimCalibrationTable::Tvpp, SimCalibration::Valid);
    QString message;
    bool stay = false;
    const auto check = [&](const char *line) { return engine.ProcessLine(0, QString::fromLatin1(line), message, stay); };

    EXPECT_FALSE(engine.AdjustPSUValue(0, true)) << "nothing to adjust before a set-up";
    ASSERT_TRUE(engine.SetupPSUCalib(0, 50));
    EXPECT_NEAR(engine.MeasureVoltage(0, ModelOfVersionLetter('n'), 2, false), 5.0, 0.01);
    ASSERT_TRUE(engine.AdjustPSUValue(0, true));
    ASSERT_TRUE(engine.AdjustPSUValue(0, true));
    ASSERT_TRUE(engine.AdjustPSUValue(0, false));
    EXPECT_NEAR(sim.calibration(0).outputVolts(), 5.01, 1e-9);
    ASSERT_TRUE(engine.StoreCalib(0, 50));
    const int stored = vextest::SimSupplyCalibration::uncalibratedDac(vextest::SimSupplyCalibration::Supply::Tvcc, 50) - 1;
    EXPECT_EQ(sim.eeprom(0, 0x0010 + 2 * 49, 2), bytes({stored & 0xFF, stored >> 8}));
    EXPECT_TRUE(check("TVCCPowerSupplyCalibrationCheck")) << message.toStdString();

    // 1.2 V is the lowest point: the words below it take its value.
    ASSERT_TRUE(engine.SetupPSUCalib(0, 12));
    ASSERT_TRUE(engine.StoreCalib(0, 12));
    EXPECT_EQ(sim.eeprom(0, 0x0010, 24), sim.eeprom(0, 0x0012, 2).repeated(12));
    EXPECT_TRUE(check("TVCCPowerSupplyCalibrationCheck")) << message.toStdString();

    EXPECT_FALSE(engine.StoreVppCalib(0, 130)) << "a store belongs to the supply set up";
    ASSERT_TRUE(engine.SetupVppCalib(0, 130));
    EXPECT_FALSE(engine.StoreVppCalib(0, 60)) << "below the table";
    ASSERT_TRUE(engine.StoreVppCalib(0, 130));
    EXPECT_TRUE(check("TVPPPowerSupplyCalibrationCheck")) << message.toStdString();
    ASSERT_TRUE(engine.ResetZeno(0));
    EXPECT_FALSE(sim.calibration(0).active());
}

TEST_F(ProgrammerCalibrationTest, AutomaticCalibrationRunsOverStatusPolls)
{
    using End = vextest::SimSupplyCalibration::End;
    struct Case {
        const char *name;
        End end;
        bool vpp;
        const char *check;
    };
    const Case cases[] = {
        {"TVCC filled", End::Waiting, false, "TVCCPowerSupplyCalibrationCheck"},
        {"TVPP filled", End::Waiting, true, "TVPPPowerSupplyCalibrationCheck"},
        {"error", End::Error, false, nullptr},
        {"silent", End::Silent, false, nullptr}, // for good: the last case
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim.setCalibration(0, vextest::SimCalibrationTable::Tvcc, vextest::SimCalibration::Erased);
        sim.setCalibration(0, vextest::SimCalibrationTable::Tvpp, vextest::SimCalibration::Erased);
        sim.setStatus(0, 0, 0, 1, 0);
        sim.setCalibrationRun(0, 3, c.end, 0x31);
        ASSERT_TRUE(c.vpp ? engine.AutoCalibrateVpp(0) : engine.AutoCalibratePSU(0));
        for (int poll = 0; poll < 2; ++poll) {
            ASSERT_TRUE(engine.GetSystemStatus(0, 1, false, true));
            EXPECT_EQ(kelvo[0].GetSystemStatus(), 2);
        }
        const bool answered = engine.GetSystemStatus(0, 1, false, true);
        EXPECT_EQ(answered, c.end != End::Silent);
        if (c.end == End::Error) {
            EXPECT_EQ(kelvo[0].GetSystemErrorStatus(), 0x31);
        }
        if (c.check) {
            EXPECT_EQ(kelvo[0].GetSystemStatus(), 1);
            QString message;
            bool stay = false;
            EXPECT_TRUE(engine.ProcessLine(0, QString::fromLatin1(c.check), message, stay)) << message.toStdString();
        }
    }
}

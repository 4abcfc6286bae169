// The power and entry/exit pages' handlers on a project of the shipped
// library: the rules by programmer model, the starting voltage of a device,
// standard voltages against the line drivers' minimum, and the checks made
// when a power box is left.
#include "ZenoFrameFixture.h"

using editortest::EditorFixture;

namespace {

class PowerPageTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        open(writeProject(QStringLiteral("Power")));
        loadDevice(QStringLiteral("ATmega328P"));
        choose(ptZeno3MK2, TZenoFrame::ptKeypad);
        notifier.clear();
    }

    TSettingEntry &S(TEditorControl name) { return frame->S(name); }
    void voltageSets(std::initializer_list<float> voltages)
    {
        frame->FDevice->WriteTimings = {};
        int i = 0;
        for (float v : voltages)
            frame->FDevice->WriteTimings[size_t(i++)].Voltage = v;
    }
};

TEST_F(PowerPageTest, PowerRulesByProgrammerModel)
{
    const struct
    {
        int model;
        int powered;
        const char *caption;
        bool checkProgrammer, checkTarget;
        const char *leftOnText;
    } cases[] = {
        {ptKodo3, 1, "Programmer Controlled Power Supply - NOT SUPPORTED", true, false,
         "Power Supply is left switched ON at end of project"},
        {ptTindle3, 0, "Programmer Controlled Power Supply", false, true,
         "Programmer Line Driver voltage is permanently enabled"},
        {ptZeno3MK2, 1, "Programmer Controlled Power Supply", false, false,
         "Power Supply is left switched ON at end of project"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        choose(c.model, TZenoFrame::ptKeypad);
        S(ectl::cbTargetPoweredByZeno).Select(c.powered);
        frame->CanPowerTarget();
        EXPECT_EQ(S(ectl::grPowerSupply).Caption, QLatin1String(c.caption));
        EXPECT_EQ(S(ectl::chVerifyBufferVoltage).Shown, c.checkProgrammer);
        EXPECT_EQ(S(ectl::chCheckTargetVoltage).Shown, c.checkTarget);
        EXPECT_EQ(S(ectl::cbLeavePowerOn).Items[1], QLatin1String(c.leftOnText));
        if (!CanPowerUp(c.model)) {
            EXPECT_FALSE(S(ectl::cbTargetPoweredByZeno).Enabled);
            EXPECT_EQ(S(ectl::cbTargetPoweredByZeno).ItemIndex, 0) << "OFF";
        }
    }
}

TEST_F(PowerPageTest, TheStartingVoltageOfADevice)
{
    const struct
    {
        std::initializer_list<float> sets;
        double start;
        int index;
    } cases[] = {
        {{1.8f, 3.3f, 5.0f}, 3.3, 1},
        {{2.7f, 3.6f}, 3.6, 1},
        {{1.8f}, 3.3, 0},
        {{5.0f, 4.5f}, 5.0, 1},
        {{4.0f, 3.6f, 3.6f}, 3.6, 1},
    };
    for (const auto &c : cases) {
        voltageSets(c.sets);
        EXPECT_EQ(frame->SetMinimumTargetVoltage(), c.index) << c.start;
        EXPECT_DOUBLE_EQ(S(ectl::spPsuVoltage).Value, c.start);
    }
    EXPECT_TRUE(notifier.messages().isEmpty());

    // A device made for 1.8 V only keeps 3.3 V and is warned about it at once.
    voltageSets({1.8f});
    frame->FDevice->MaxVoltage = 2.0f;
    frame->SetMinimumTargetVoltage();
    EXPECT_DOUBLE_EQ(S(ectl::spPsuVoltage).Value, 3.3);
    EXPECT_EQ(storedIn("Config Structure", "PsuVoltage"), "3.3");
    EXPECT_EQ(lastMessage(), "Warning, this voltage exceeds the maximum recommended.");
}

TEST_F(PowerPageTest, AStandardVoltageBelowTheLineDriversIsRefused)
{
    voltageSets({1.8f, 3.3f});
    frame->FDevice->PollTimings[1] = {40, 3, 4, 12, 5, 6};
    frame->FDevice->WriteTimings[1].FlashTime = 20;
    frame->FDevice->bReadBackPollingEnabled = true;
    frame->FDevice->bReadBackPollingDefault = true;
    int chosen = 0;
    frame->OnSelectVoltage = [&chosen](const TDevice &) { return chosen; };

    S(ectl::spPsuVoltage).SetValue(4.0);
    frame->sbtnPowerSupplyClick(ectl::sbtnPowerSupply);
    EXPECT_EQ(lastMessage(), "Operation:\tSet Target Voltage\nResult:\t\tFail\n\nProgrammer:\t\tZeno3 MK2\n"
                             "Voltage Selected:\t1.8V\nMinimum Voltage:\t3.0V\n\nThe selected voltage is too low for "
                             "the Line Driver circuitry of this programmer.\nPlease increase the voltage to be the "
                             "'Minimum voltage' or greater.");
    EXPECT_DOUBLE_EQ(S(ectl::spPsuVoltage).Value, 4.0) << "nothing changes";

    choose(ptDovra, TZenoFrame::ptKeypad);
    notifier.clear();
    frame->sbtnPowerSupplyClick(ectl::sbtnPowerSupply);
    EXPECT_TRUE(notifier.messages().isEmpty());
    EXPECT_DOUBLE_EQ(S(ectl::spPsuVoltage).Value, 1.8);

    // The 3.3 V set brings its flash timings only for the flash default.
    chosen = 1;
    frame->sbtnPowerSupplyClick(ectl::btnFlashDefault);
    EXPECT_EQ(S(ectl::spPreFlashPollDelay).Value, 3);
    EXPECT_EQ(S(ectl::spExtraFlashDelay).Value, 4);
    EXPECT_TRUE(S(ectl::chFlashPolling).Checked);
    EXPECT_EQ(S(ectl::spMaxFlashWriteTime).Value, 40) << "polling: the poll set's write time";
    EXPECT_NE(S(ectl::spMaxEepromWriteTime).Value, 12) << "EEPROM untouched";
    frame->FDevice->bReadBackPollingEnabled = false;
    frame->sbtnPowerSupplyClick(ectl::btnEepromDefault);
    EXPECT_FALSE(S(ectl::chEepromPolling).Checked || S(ectl::chEepromPolling).Enabled);
    EXPECT_EQ(S(ectl::spPreEepromPollDelay).Value, 5);
    EXPECT_EQ(S(ectl::spMaxEepromWriteTime).Value, frame->FDevice->WriteTimings[1].EepromTime < 2 ? 2 : frame->FDevice->WriteTimings[1].EepromTime);
    EXPECT_TRUE(S(ectl::chFlashPolling).Checked) << "flash untouched";
    frame->OnSelectVoltage = [](const TDevice &) { return -1; };
    frame->sbtnPowerSupplyClick(ectl::sbtnPowerSupply);
    EXPECT_DOUBLE_EQ(S(ectl::spPsuVoltage).Value, 3.3) << "cancelled";
}

TEST_F(PowerPageTest, LeavingPowerBoxesCorrectsAndWarns)
{
    S(ectl::spPsuError).SetValue(255);
    frame->spExit(ectl::spPsuError);
    EXPECT_EQ(S(ectl::spPsuError).Value, 250);
    EXPECT_EQ(storedIn("Config Structure", "PsuError"), "250");

    S(ectl::spPsuOutOkDelay).SetValue(100);
    S(ectl::spPsuChargeTime).SetValue(300);
    frame->spExit(ectl::spPsuChargeTime);
    EXPECT_EQ(storedIn("Config Structure", "PsuOutOkDelay"), "300");
    S(ectl::spPsuOutrushTime).SetValue(200);
    frame->spExit(ectl::spPsuOutrushTime);
    EXPECT_EQ(S(ectl::spPsuOutOkDelay).Value, 300) << "only raised";

    frame->FDevice->MinVoltage = 2.7f;
    frame->FDevice->MaxVoltage = 3.6f;
    S(ectl::spPsuVoltage).SetValue(5.0);
    frame->FActivePage = ectl::tsFlash;
    frame->spExit(ectl::spPsuVoltage);
    EXPECT_TRUE(notifier.messages().isEmpty()) << "only on the power page";
    frame->FActivePage = ectl::tsZenoPSU;
    frame->spExit(ectl::spPsuVoltage);
    EXPECT_EQ(lastMessage(), "Warning, this voltage exceeds the maximum recommended.");
    EXPECT_EQ(frame->FFocusControl, "spPsuVoltage");
    EXPECT_DOUBLE_EQ(S(ectl::spPsuVoltage).Value, 5.0) << "advice only";
    notifier.clear();
    frame->spExit(ectl::spPsuVoltage);
    EXPECT_TRUE(notifier.messages().isEmpty()) << "the same value left again";
    S(ectl::spPsuVoltage).SetValue(1.5);
    frame->spExit(ectl::spPsuVoltage);
    EXPECT_EQ(lastMessage(), "Warning, this voltage is less than the recommended minimum.");
}

TEST_F(PowerPageTest, TheDefaultButtonsOfBothPages)
{
    S(ectl::spPsuVoltage).SetValue(4.2);
    S(ectl::chDetectTargetConnect).Checked = true;
    frame->btnEntryDefaultClick();
    EXPECT_EQ(storedIn("Config Structure", "TargetSenseOn"), "2");
    EXPECT_EQ(storedIn("Config Structure", "TargetSenseOff"), "4.2");
    EXPECT_EQ(storedIn("Config Structure", "TargetSenseDelay"), "500");
    EXPECT_EQ(storedIn("Config Structure", "Detect Traget Connect"), "0");

    voltageSets({3.3f});
    S(ectl::cbTargetPoweredByZeno).Select(1);
    frame->btnPowerDefaultClick();
    for (const auto &[key, value] :
         {std::pair{"PsuError", "500"}, std::pair{"PsuStableTime", "200"}, std::pair{"CurrentLimit", "100"},
          std::pair{"PsuOutrushTime", "100"}, std::pair{"PsuChargeTime", "100"}, std::pair{"PowerDownTime", "1000"},
          std::pair{"PsuOutOkDelay", "500"}, std::pair{"Powered by Zeno", "0"}, std::pair{"PsuVoltage", "3.3"}})
        EXPECT_EQ(storedIn("Config Structure", key), QLatin1String(value)) << key;
}

} // namespace

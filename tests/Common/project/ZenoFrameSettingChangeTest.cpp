// The change handler of the oscillator, SPI, power-supply, erase, retry and
// entry/exit controls: the key each control writes, read back from the work
// copy on disk, and the controls that follow it.
#include "ZenoFrameFixture.h"

#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "platform/Clock.h"

#include <functional>

using editortest::EditorFixture;

namespace {

const QString kConfig = QStringLiteral("Config Structure");

class SettingChangeTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        open(writeProject(QStringLiteral("Settings")));
        ASSERT_TRUE(frame->FWorkFile);
        loadDevice(QStringLiteral("ATmega328P"));
        choose(15, TZenoFrame::ptPCControl);
    }

    // The work copy as it is on disk.
    QString stored(const QString &section, const QString &key) const
    {
        return TVXIniFile(frame->FWorkFile->FileName()).ReadString(section, key, QStringLiteral("<missing>"));
    }

    TSettingEntry &s(const char *name) { return frame->S(QLatin1String(name)); }
};

TEST_F(SettingChangeTest, EachPlainControlWritesItsOwnKey)
{
    struct Row {
        const char *sender;
        std::function<void(TSettingEntry &)> change;
        const char *section;
        const char *key;
        const char *value;
    };
    const auto value = [](double v) { return [v](TSettingEntry &e) { e.SetValue(v); }; };
    const auto tick = [](bool on) { return [on](TSettingEntry &e) { e.Checked = on; }; };
    const Row rows[] = {
        {"spPsuError", value(300), "Config Structure", "PsuError", "300"},
        {"spPsuStableTime", value(250), "Config Structure", "PsuStableTime", "250"},
        {"spZensysFlashPageTime", value(24), "Config Structure", "ZensysFlashPageWrite", "24"},
        {"spCurrentLimit", value(120), "Config Structure", "CurrentLimit", "120"},
        {"spPsuChargeTime", value(105), "Config Structure", "PsuChargeTime", "105"},
        {"spPsuOutrushTime", value(101), "Config Structure", "PsuOutrushTime", "101"},
        {"spPsuOutOkDelay", value(505), "Config Structure", "PsuOutOkDelay", "505"},
        {"spTargetSenseOn", value(2.5), "Config Structure", "TargetSenseOn", "2.5"},
        {"spTargetSenseOff", value(1.5), "Config Structure", "TargetSenseOff", "1.5"},
        {"spTargetSenseDelay", value(400), "Config Structure", "TargetSenseDelay", "400"},
        {"spSlowDataDelay", value(7), "Config Structure", "DataDelay", "7"},
        {"spSlowSpiDelay", value(8), "Config Structure", "SpiDelay", "8"},
        {"spMediumDataDelay", value(9), "Config Structure", "MediumDataDelay", "9"},
        {"spMediumSpiDelay", value(10), "Config Structure", "MediumSpiDelay", "10"},
        {"spErasePause", value(77), "Config Structure", "ErasePause", "77"},
        {"spDischargeVoltage", value(0.4), "Config Structure", "DischargeVoltage", "0.4"},
        {"spFullRetries", value(3), "Retries", "Full", "3"},
        {"spFlashRetries", value(4), "Retries", "Flash", "4"},
        {"spEepromRetries", value(5), "Retries", "Eeprom", "5"},
        {"chVCCLeftOn", tick(true), "Config Structure", "External Target Vcc Left On", "1"},
        {"spPsuVoltage", value(3.3), "Config Structure", "PsuVoltage", "3.3"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.sender);
        row.change(s(row.sender));
        frame->SPISettingChange(QLatin1String(row.sender));
        EXPECT_EQ(stored(QLatin1String(row.section), QLatin1String(row.key)), QLatin1String(row.value));
    }
    EXPECT_EQ(s("spPsuError").Maximum, 3300) << "the tolerance is bounded by the voltage";
    EXPECT_EQ(s("spEepromRetries").Hint, "5 (0x5)");

    for (const char *combo : {"cbFastSPI", "cbSlowSPI"}) {
        s(combo).SetItems({QStringLiteral("3.6864 MHz"), QStringLiteral("1.8432 MHz")});
        s(combo).Select(1);
        frame->SPISettingChange(QLatin1String(combo));
    }
    EXPECT_EQ(stored(kConfig, "Fast SPI"), "1.8432 MHz");
    EXPECT_EQ(stored(kConfig, "Slow SPI"), "1.8432 MHz");
}

TEST_F(SettingChangeTest, NothingIsWrittenWhileLoadingButRetryHintsFollow)
{
    frame->FLoading = true;
    s("spFullRetries").SetValue(10);
    frame->SPISettingChange(QStringLiteral("spFullRetries"));
    s("spPsuStableTime").SetValue(300);
    frame->SPISettingChange(QStringLiteral("spPsuStableTime"));
    EXPECT_EQ(s("spFullRetries").Hint, "10 (0xA)");
    EXPECT_EQ(stored("Retries", "Full"), "<missing>");
    EXPECT_EQ(stored(kConfig, "PsuStableTime"), "<missing>");
}

TEST_F(SettingChangeTest, FrequenciesSetBothDelaysTruncatedToTheStep)
{
    struct Case {
        const char *frequency;
        int comboModel;   // the programmer the slow clock asks for
        int frameModel;   // the one the medium clock reads
        const char *dataKey, *clockKey;
        const char *delay;
    };
    const Case cases[] = {
        {"spSlowSPIFreq", 15, 15, "DataDelay", "SpiDelay", "3"},            // 1000000 / 300000 = 3.33
        {"spSlowSPIFreq", ptZeno, 15, "DataDelay", "SpiDelay", "5"},        // 500000 / 100000
        {"spMediumSPIFreq", ptZeno, 15, "MediumDataDelay", "MediumSpiDelay", "3"},
        {"spMediumSPIFreq", 15, ptZeno, "MediumDataDelay", "MediumSpiDelay", "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.frequency) + " on " + std::to_string(c.comboModel));
        s("cbTargetProgrammer").SetItems({QStringLiteral("model")}, {c.comboModel});
        s("cbTargetProgrammer").Select(0);
        frame->FProgrammer = c.frameModel;
        for (const char *delay : {"spSlowDataDelay", "spSlowSpiDelay", "spMediumDataDelay", "spMediumSpiDelay"}) {
            s(delay).Increment = 1;
            s(delay).Minimum = 0;
        }
        s(c.frequency).Shown = true;
        s(c.frequency).SetValue(100000);
        frame->SPISettingChange(QLatin1String(c.frequency));
        EXPECT_EQ(stored(kConfig, QLatin1String(c.dataKey)), QLatin1String(c.delay));
        EXPECT_EQ(stored(kConfig, QLatin1String(c.clockKey)), QLatin1String(c.delay));
        EXPECT_EQ(s(c.frequency).Hint, FloatToSI(100000, 2, QStringLiteral("Hz")));
    }

    // A hidden frequency box recomputes nothing.
    s("spSlowSPIFreq").Shown = false;
    s("spSlowSPIFreq").SetValue(1000);
    frame->SPISettingChange(QStringLiteral("spSlowSPIFreq"));
    EXPECT_EQ(stored(kConfig, "DataDelay"), "5");
}

TEST_F(SettingChangeTest, TheOscillatorSetsItsHintsAndTheSpiLimitAndIsStoredOnlyWhenExternal)
{
    s("radExternalOscillator").Checked = false;
    frame->FTargetOscFreq = 8000000;
    s("spTargetOscillatorFreq").SetValue(4000000);
    frame->SPISettingChange(QStringLiteral("spTargetOscillatorFreq"));
    EXPECT_EQ(stored(kConfig, "TargetOscillatorFreq"), "<missing>") << "the internal oscillator writes no key";
    EXPECT_EQ(s("edTargetFreq").Text, FloatToSI(8000000, 2, QStringLiteral("Hz")));
    EXPECT_EQ(s("edTargetFreq2").Text, FloatToSI(4000000, 2, QStringLiteral("Hz")));
    EXPECT_DOUBLE_EQ(frame->FMaxSPIFreq, 4000000 / frame->FDevice->SPISystemClockRatio);

    s("radExternalOscillator").Checked = true;
    frame->FDevice->SPISystemClockRatio = 0;
    s("spTargetOscillatorFreq").SetValue(2000000);
    frame->SPISettingChange(QStringLiteral("spTargetOscillatorFreq"));
    EXPECT_EQ(stored(kConfig, "TargetOscillatorFreq"), "2000000");
    EXPECT_DOUBLE_EQ(frame->FTargetOscFreq, 2000000);
    EXPECT_DOUBLE_EQ(s("spZensysPreReadDelay").Value, 15 * 1000000.0 / 2000000) << "15 periods in microseconds";
    EXPECT_DOUBLE_EQ(frame->FMaxSPIFreq, 2000000) << "no clock ratio: the oscillator's rate, never infinity";
    EXPECT_EQ(s("edTargetMaxSPI").Text, FloatToSI(2000000, 2, QStringLiteral("Hz")));
}

TEST_F(SettingChangeTest, PowerSourceAndLeavePowerOnFollowEachOther)
{
    choose(ptZeno, TZenoFrame::ptPCControl);
    ASSERT_TRUE(frame->FCanPowerTarget);
    QStringList powerChanges;
    frame->OnPowerChange = [&](const QString &sender) { powerChanges << sender; };

    TSettingEntry &powered = s("cbTargetPoweredByZeno");
    powered.Select(1);
    s("cbLeavePowerOn").Select(0);
    frame->SPISettingChange(QStringLiteral("cbTargetPoweredByZeno"));
    EXPECT_EQ(stored(kConfig, "Powered by ZENO"), "1");
    EXPECT_EQ(stored(kConfig, "PsuError"), "500");
    EXPECT_EQ(powerChanges, QStringList{"cbTargetPoweredByZeno"});
    powered.Select(0);
    frame->SPISettingChange(QStringLiteral("cbTargetPoweredByZeno"));
    EXPECT_EQ(stored(kConfig, "PsuError"), "170");

    powered.Select(1);
    frame->SPISettingChange(QStringLiteral("cbTargetPoweredByZeno"));
    s("chTargetDischarge").Checked = true;
    s("cbLeavePowerOn").Select(1);
    frame->SPISettingChange(QStringLiteral("cbLeavePowerOn"));
    EXPECT_EQ(stored(kConfig, "Leave Power On"), "1");
    EXPECT_FALSE(s("chTargetDischarge").Checked);
    EXPECT_EQ(stored(kConfig, "Target Discharge Circuit"), "0");

    s("chTargetDischarge").Checked = true;
    frame->SPISettingChange(QStringLiteral("chTargetDischarge"));
    EXPECT_EQ(stored(kConfig, "Target Discharge Circuit"), "1");
    EXPECT_EQ(s("cbLeavePowerOn").ItemIndex, 0);
    EXPECT_EQ(stored(kConfig, "Leave Power On"), "0");
}

TEST_F(SettingChangeTest, CoupledAndCompanionControls)
{
    s("chTargetDischarge").Checked = true;
    s("spPowerDownTime").SetValue(600);
    frame->SPISettingChange(QStringLiteral("spPowerDownTime"));
    EXPECT_EQ(stored(kConfig, "PowerDownTime"), "600");
    EXPECT_EQ(stored(kConfig, "DischargePowerDownTime"), "600");
    s("spDischargePowerDownTime").SetValue(700);
    frame->SPISettingChange(QStringLiteral("spDischargePowerDownTime"));
    EXPECT_EQ(stored(kConfig, "PowerDownTime"), "700");
    s("chTargetDischarge").Checked = false;
    s("spPowerDownTime").SetValue(800);
    frame->SPISettingChange(QStringLiteral("spPowerDownTime"));
    EXPECT_EQ(stored(kConfig, "DischargePowerDownTime"), "700") << "coupled only with the discharge circuit";

    s("chTargetVcc").Checked = true;
    frame->SPISettingChange(QStringLiteral("chTargetVcc"));
    EXPECT_TRUE(s("chVCCLeftOn").Enabled);
    s("chVCCLeftOn").Checked = true;
    frame->SPISettingChange(QStringLiteral("chVCCLeftOn"));
    s("chTargetVcc").Checked = false;
    frame->SPISettingChange(QStringLiteral("chTargetVcc"));
    EXPECT_EQ(stored(kConfig, "External Target Vcc Switch"), "0");
    EXPECT_EQ(stored(kConfig, "External Target Vcc Left On"), "0");
    EXPECT_FALSE(s("chVCCLeftOn").Checked);
    EXPECT_FALSE(s("btnPowerUpExternal").Enabled);

    struct Detect {
        const char *box, *label, *voltage, *key;
    };
    for (const Detect d : {Detect{"chDetectTargetConnect", "labPresent", "spTargetSenseOn", "Detect Traget Connect"},
                           Detect{"chDetectTargetDisconnect", "labAbsent", "spTargetSenseOff",
                                  "Detect Traget Disconnect"}}) {
        SCOPED_TRACE(d.box);
        s(d.box).Enabled = true;
        s(d.box).Checked = true;
        frame->SPISettingChange(QLatin1String(d.box));
        EXPECT_EQ(stored(kConfig, QLatin1String(d.key)), "1");
        EXPECT_TRUE(s(d.label).Enabled && s(d.voltage).Enabled);
        s(d.box).Enabled = false;
        frame->SPISettingChange(QLatin1String(d.box));
        EXPECT_EQ(stored(kConfig, QLatin1String(d.key)), "0") << "a disabled box is unticked first";
        EXPECT_FALSE(s(d.label).Enabled || s(d.voltage).Enabled);
    }

    platform::TestClock clock(123456);
    platform::ScopedClock scopedClock(clock);
    s("radSoftwareSPI").Checked = true;
    s("radHardwareSPI").Checked = false;
    frame->SPISettingChange(QStringLiteral("radSoftwareSPI"));
    EXPECT_EQ(stored(kConfig, "Hardware SPI"), "0");
    EXPECT_EQ(stored(kConfig, "Random"), "123456");
    EXPECT_TRUE(s("tsSoftwareSPI").Shown);
    EXPECT_FALSE(s("tsHardwareSPI").Shown);
}

} // namespace

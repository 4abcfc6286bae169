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

    TSettingEntry &s(TEditorControl name) { return frame->S(name); }
};

TEST_F(SettingChangeTest, EachPlainControlWritesItsOwnKey)
{
    struct Row {
        TEditorControl sender;
        std::function<void(TSettingEntry &)> change;
        const char *section;
        const char *key;
        const char *value;
    };
    const auto value = [](double v) { return [v](TSettingEntry &e) { e.SetValue(v); }; };
    const auto tick = [](bool on) { return [on](TSettingEntry &e) { e.Checked = on; }; };
    const Row rows[] = {
        {ectl::spPsuError, value(300), "Config Structure", "PsuError", "300"},
        {ectl::spPsuStableTime, value(250), "Config Structure", "PsuStableTime", "250"},
        {ectl::spZensysFlashPageTime, value(24), "Config Structure", "ZensysFlashPageWrite", "24"},
        {ectl::spCurrentLimit, value(120), "Config Structure", "CurrentLimit", "120"},
        {ectl::spPsuChargeTime, value(105), "Config Structure", "PsuChargeTime", "105"},
        {ectl::spPsuOutrushTime, value(101), "Config Structure", "PsuOutrushTime", "101"},
        {ectl::spPsuOutOkDelay, value(505), "Config Structure", "PsuOutOkDelay", "505"},
        {ectl::spTargetSenseOn, value(2.5), "Config Structure", "TargetSenseOn", "2.5"},
        {ectl::spTargetSenseOff, value(1.5), "Config Structure", "TargetSenseOff", "1.5"},
        {ectl::spTargetSenseDelay, value(400), "Config Structure", "TargetSenseDelay", "400"},
        {ectl::spSlowDataDelay, value(7), "Config Structure", "DataDelay", "7"},
        {ectl::spSlowSpiDelay, value(8), "Config Structure", "SpiDelay", "8"},
        {ectl::spMediumDataDelay, value(9), "Config Structure", "MediumDataDelay", "9"},
        {ectl::spMediumSpiDelay, value(10), "Config Structure", "MediumSpiDelay", "10"},
        {ectl::spErasePause, value(77), "Config Structure", "ErasePause", "77"},
        {ectl::spDischargeVoltage, value(0.4), "Config Structure", "DischargeVoltage", "0.4"},
        {ectl::spFullRetries, value(3), "Retries", "Full", "3"},
        {ectl::spFlashRetries, value(4), "Retries", "Flash", "4"},
        {ectl::spEepromRetries, value(5), "Retries", "Eeprom", "5"},
        {ectl::chVCCLeftOn, tick(true), "Config Structure", "External Target Vcc Left On", "1"},
        {ectl::spPsuVoltage, value(3.3), "Config Structure", "PsuVoltage", "3.3"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.sender.Name);
        row.change(s(row.sender));
        frame->SPISettingChange(row.sender);
        EXPECT_EQ(stored(QLatin1String(row.section), QLatin1String(row.key)), QLatin1String(row.value));
    }
    EXPECT_EQ(s(ectl::spPsuError).Maximum, 2500) << "the tolerance is bounded by what the image's byte holds";
    EXPECT_EQ(s(ectl::spEepromRetries).Hint, "5 (0x5)");

    for (const TEditorControl combo : {ectl::cbFastSPI, ectl::cbSlowSPI}) {
        s(combo).SetItems({QStringLiteral("3.6864 MHz"), QStringLiteral("1.8432 MHz")});
        s(combo).Select(1);
        frame->SPISettingChange(combo);
    }
    EXPECT_EQ(stored(kConfig, "Fast SPI"), "1.8432 MHz");
    EXPECT_EQ(stored(kConfig, "Slow SPI"), "1.8432 MHz");
}

TEST_F(SettingChangeTest, NothingIsWrittenWhileLoadingButRetryHintsFollow)
{
    frame->FLoading = true;
    s(ectl::spFullRetries).SetValue(10);
    frame->SPISettingChange(ectl::spFullRetries);
    s(ectl::spPsuStableTime).SetValue(300);
    frame->SPISettingChange(ectl::spPsuStableTime);
    EXPECT_EQ(s(ectl::spFullRetries).Hint, "10 (0xA)");
    EXPECT_EQ(stored("Retries", "Full"), "<missing>");
    EXPECT_EQ(stored(kConfig, "PsuStableTime"), "<missing>");
}

TEST_F(SettingChangeTest, FrequenciesSetBothDelaysTruncatedToTheStep)
{
    struct Case {
        TEditorControl frequency;
        int comboModel;   // the programmer the slow clock asks for
        int frameModel;   // the one the medium clock reads
        const char *dataKey, *clockKey;
        const char *delay;
    };
    const Case cases[] = {
        {ectl::spSlowSPIFreq, 15, 15, "DataDelay", "SpiDelay", "3"},            // 1000000 / 300000 = 3.33
        {ectl::spSlowSPIFreq, ptZeno, 15, "DataDelay", "SpiDelay", "5"},        // 500000 / 100000
        {ectl::spMediumSPIFreq, ptZeno, 15, "MediumDataDelay", "MediumSpiDelay", "3"},
        {ectl::spMediumSPIFreq, 15, ptZeno, "MediumDataDelay", "MediumSpiDelay", "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.frequency.Name) + " on " + std::to_string(c.comboModel));
        s(ectl::cbTargetProgrammer).SetItems({QStringLiteral("model")}, {c.comboModel});
        s(ectl::cbTargetProgrammer).Select(0);
        frame->FProgrammer = c.frameModel;
        for (const TEditorControl delay : {ectl::spSlowDataDelay, ectl::spSlowSpiDelay, ectl::spMediumDataDelay,
                                           ectl::spMediumSpiDelay}) {
            s(delay).Increment = 1;
            s(delay).Minimum = 0;
        }
        s(c.frequency).Shown = true;
        s(c.frequency).SetValue(100000);
        frame->SPISettingChange(c.frequency);
        EXPECT_EQ(stored(kConfig, QLatin1String(c.dataKey)), QLatin1String(c.delay));
        EXPECT_EQ(stored(kConfig, QLatin1String(c.clockKey)), QLatin1String(c.delay));
        EXPECT_EQ(s(c.frequency).Hint, FloatToSI(100000, 2, QStringLiteral("Hz")));
    }

    // A hidden frequency box recomputes nothing.
    s(ectl::spSlowSPIFreq).Shown = false;
    s(ectl::spSlowSPIFreq).SetValue(1000);
    frame->SPISettingChange(ectl::spSlowSPIFreq);
    EXPECT_EQ(stored(kConfig, "DataDelay"), "5");
}

TEST_F(SettingChangeTest, TheOscillatorSetsItsHintsAndTheSpiLimitAndIsStoredOnlyWhenExternal)
{
    s(ectl::radExternalOscillator).Checked = false;
    frame->FTargetOscFreq = 8000000;
    s(ectl::spTargetOscillatorFreq).SetValue(4000000);
    frame->SPISettingChange(ectl::spTargetOscillatorFreq);
    EXPECT_EQ(stored(kConfig, "TargetOscillatorFreq"), "<missing>") << "the internal oscillator writes no key";
    EXPECT_EQ(s(ectl::edTargetFreq).Text, FloatToSI(8000000, 2, QStringLiteral("Hz")));
    EXPECT_EQ(s(ectl::edTargetFreq2).Text, FloatToSI(4000000, 2, QStringLiteral("Hz")));
    EXPECT_DOUBLE_EQ(frame->FMaxSPIFreq, 4000000 / frame->FDevice->SPISystemClockRatio);

    s(ectl::radExternalOscillator).Checked = true;
    frame->FDevice->SPISystemClockRatio = 0;
    s(ectl::spTargetOscillatorFreq).SetValue(2000000);
    frame->SPISettingChange(ectl::spTargetOscillatorFreq);
    EXPECT_EQ(stored(kConfig, "TargetOscillatorFreq"), "2000000");
    EXPECT_DOUBLE_EQ(frame->FTargetOscFreq, 2000000);
    EXPECT_DOUBLE_EQ(s(ectl::spZensysPreReadDelay).Value, 15 * 1000000.0 / 2000000) << "15 periods in microseconds";
    EXPECT_DOUBLE_EQ(frame->FMaxSPIFreq, 2000000) << "no clock ratio: the oscillator's rate, never infinity";
    EXPECT_EQ(s(ectl::edTargetMaxSPI).Text, FloatToSI(2000000, 2, QStringLiteral("Hz")));
}

TEST_F(SettingChangeTest, PowerSourceAndLeavePowerOnFollowEachOther)
{
    choose(ptZeno, TZenoFrame::ptPCControl);
    ASSERT_TRUE(frame->FCanPowerTarget);
    QStringList powerChanges;
    frame->OnPowerChange = [&](const QString &sender) { powerChanges << sender; };

    TSettingEntry &powered = s(ectl::cbTargetPoweredByZeno);
    powered.Select(1);
    s(ectl::cbLeavePowerOn).Select(0);
    frame->SPISettingChange(ectl::cbTargetPoweredByZeno);
    EXPECT_EQ(stored(kConfig, "Powered by ZENO"), "1");
    EXPECT_EQ(stored(kConfig, "PsuError"), "500");
    EXPECT_EQ(powerChanges, QStringList{"cbTargetPoweredByZeno"});
    powered.Select(0);
    frame->SPISettingChange(ectl::cbTargetPoweredByZeno);
    EXPECT_EQ(stored(kConfig, "PsuError"), "170");

    powered.Select(1);
    frame->SPISettingChange(ectl::cbTargetPoweredByZeno);
    s(ectl::chTargetDischarge).Checked = true;
    s(ectl::cbLeavePowerOn).Select(1);
    frame->SPISettingChange(ectl::cbLeavePowerOn);
    EXPECT_EQ(stored(kConfig, "Leave Power On"), "1");
    EXPECT_FALSE(s(ectl::chTargetDischarge).Checked);
    EXPECT_EQ(stored(kConfig, "Target Discharge Circuit"), "0");

    s(ectl::chTargetDischarge).Checked = true;
    frame->SPISettingChange(ectl::chTargetDischarge);
    EXPECT_EQ(stored(kConfig, "Target Discharge Circuit"), "1");
    EXPECT_EQ(s(ectl::cbLeavePowerOn).ItemIndex, 0);
    EXPECT_EQ(stored(kConfig, "Leave Power On"), "0");
}

TEST_F(SettingChangeTest, CoupledAndCompanionControls)
{
    s(ectl::chTargetDischarge).Checked = true;
    s(ectl::spPowerDownTime).SetValue(600);
    frame->SPISettingChange(ectl::spPowerDownTime);
    EXPECT_EQ(stored(kConfig, "PowerDownTime"), "600");
    EXPECT_EQ(stored(kConfig, "DischargePowerDownTime"), "600");
    s(ectl::spDischargePowerDownTime).SetValue(700);
    frame->SPISettingChange(ectl::spDischargePowerDownTime);
    EXPECT_EQ(stored(kConfig, "PowerDownTime"), "700");
    s(ectl::chTargetDischarge).Checked = false;
    s(ectl::spPowerDownTime).SetValue(800);
    frame->SPISettingChange(ectl::spPowerDownTime);
    EXPECT_EQ(stored(kConfig, "DischargePowerDownTime"), "700") << "coupled only with the discharge circuit";

    s(ectl::chTargetVcc).Checked = true;
    frame->SPISettingChange(ectl::chTargetVcc);
    EXPECT_TRUE(s(ectl::chVCCLeftOn).Enabled);
    s(ectl::chVCCLeftOn).Checked = true;
    frame->SPISettingChange(ectl::chVCCLeftOn);
    s(ectl::chTargetVcc).Checked = false;
    frame->SPISettingChange(ectl::chTargetVcc);
    EXPECT_EQ(stored(kConfig, "External Target Vcc Switch"), "0");
    EXPECT_EQ(stored(kConfig, "External Target Vcc Left On"), "0");
    EXPECT_FALSE(s(ectl::chVCCLeftOn).Checked);
    EXPECT_FALSE(s(ectl::btnPowerUpExternal).Enabled);

    struct Detect {
        TEditorControl box, label, voltage;
        const char *key;
    };
    for (const Detect d : {Detect{ectl::chDetectTargetConnect, ectl::labPresent, ectl::spTargetSenseOn,
                                  "Detect Traget Connect"},
                           Detect{ectl::chDetectTargetDisconnect, ectl::labAbsent, ectl::spTargetSenseOff,
                                  "Detect Traget Disconnect"}}) {
        SCOPED_TRACE(d.box.Name);
        s(d.box).Enabled = true;
        s(d.box).Checked = true;
        frame->SPISettingChange(d.box);
        EXPECT_EQ(stored(kConfig, QLatin1String(d.key)), "1");
        EXPECT_TRUE(s(d.label).Enabled && s(d.voltage).Enabled);
        s(d.box).Enabled = false;
        frame->SPISettingChange(d.box);
        EXPECT_EQ(stored(kConfig, QLatin1String(d.key)), "0") << "a disabled box is unticked first";
        EXPECT_FALSE(s(d.label).Enabled || s(d.voltage).Enabled);
    }

    platform::TestClock clock(123456);
    platform::ScopedClock scopedClock(clock);
    s(ectl::radSoftwareSPI).Checked = true;
    s(ectl::radHardwareSPI).Checked = false;
    frame->SPISettingChange(ectl::radSoftwareSPI);
    EXPECT_EQ(stored(kConfig, "Hardware SPI"), "0");
    EXPECT_EQ(stored(kConfig, "Random"), "123456");
    EXPECT_TRUE(s(ectl::tsSoftwareSPI).Shown);
    EXPECT_FALSE(s(ectl::tsHardwareSPI).Shown);
}

} // namespace

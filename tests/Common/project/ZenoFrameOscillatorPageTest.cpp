// The oscillator page's handlers on a project of the shipped library: Set
// Default, the warning given only on the page itself, the calibration
// byte's addresses, the frequency checks and the ARM clock explanation.
#include "ZenoFrameFixture.h"

#include "Common/project/TargetClockMode.h"

using editortest::EditorFixture;

namespace {

class OscillatorPageTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        open(writeProject(QStringLiteral("Osc")));
        loadDevice(QStringLiteral("ATmega328P"));
        choose(ptZeno3MK2, TZenoFrame::ptKeypad);
        notifier.clear();
    }

    TSettingEntry &S(TEditorControl name) { return frame->S(name); }
};

TEST_F(OscillatorPageTest, SetDefaultTakesTheDevicesOscillatorOr7372800Hz)
{
    TDevice &d = *frame->FDevice;
    const struct
    {
        bool internal;
        double defaultOsc;
        double frequency;
    } cases[] = {{false, 0, 7372800}, {false, 16000000, 16000000}};
    for (const auto &c : cases) {
        d.DefaultInternalOscillator = c.internal;
        d.DefaultTargetOsc = c.defaultOsc;
        S(ectl::radExternalOscillator).Checked = false;
        S(ectl::radInternalOscillator).Checked = true;
        frame->btnDefaultTargetOscClick();
        EXPECT_TRUE(S(ectl::radExternalOscillator).Checked);
        EXPECT_EQ(storedIn("Config Structure", "ExternalOscillator"), "1");
        EXPECT_DOUBLE_EQ(frame->FTargetOscFreq, c.frequency);
        EXPECT_EQ(storedIn("Config Structure", "TargetOscillatorFreq"), QString::number(c.frequency, 'g', 15));
        EXPECT_EQ(storedIn("Config Structure", "OP4 Clock Frequency"), "0");
    }

    // A device that runs from its own calibrated oscillator.
    d.DefaultInternalOscillator = true;
    d.OscCalInfo[0].Frequency = 8000000;
    S(ectl::radInternalOscillator).Enabled = true;
    S(ectl::cbOscillatorFrequencies).SetItems({"8 MHz", "4 MHz"});
    frame->btnDefaultTargetOscClick();
    EXPECT_TRUE(S(ectl::radInternalOscillator).Checked && !S(ectl::radExternalOscillator).Checked);
    EXPECT_EQ(storedIn("Config Structure", "Internal Oscillator Index"), "0");
    EXPECT_DOUBLE_EQ(frame->FTargetOscFreq, 8000000);
    EXPECT_EQ(S(ectl::edTargetFreq).Text, "8.00 MHz");
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(OscillatorPageTest, ChangingTheOscillatorWarnsOnlyOnItsOwnPage)
{
    S(ectl::radInternalOscillator).Enabled = true;
    S(ectl::cbOscillatorFrequencies).SetItems({"8 MHz"});
    frame->FDevice->DefaultTargetOsc = 16000000;
    frame->FDevice->DefaultInternalOscillator = false;
    frame->FActivePage = ectl::tsTarget;
    S(ectl::radInternalOscillator).Checked = true;
    S(ectl::radExternalOscillator).Checked = false;
    frame->radOscillatorClick(ectl::radInternalOscillator);
    EXPECT_TRUE(notifier.messages().isEmpty());
    EXPECT_EQ(storedIn("Config Structure", "ExternalOscillator"), "0");

    frame->FActivePage = ectl::tsTargetOscillator;
    frame->radOscillatorClick(ectl::radInternalOscillator);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(lastMessage().startsWith("Operation: Select Target Device Oscillator\nFactory Default Setting: "
                                         "External Oscillator - 16.000000 MHz\n\nWarning:\n"))
        << lastMessage().toStdString();
    EXPECT_EQ(notifier.messages().last().type, mtWarning);

    // Without a calibrated internal oscillator the external one is forced.
    S(ectl::radInternalOscillator).Enabled = false;
    frame->radOscillatorClick(ectl::cbOP4);
    EXPECT_TRUE(S(ectl::radExternalOscillator).Checked);
}

TEST_F(OscillatorPageTest, TheCalibrationByteAddressesFollowItsMemory)
{
    S(ectl::radInternalOscillator).Enabled = true;
    S(ectl::radInternalOscillator).Checked = true;
    S(ectl::radExternalOscillator).Checked = false;
    frame->FOscCalValid = true;
    S(ectl::chWriteCalibrationByte).Checked = true;
    frame->EnabledOscillator();
    EXPECT_TRUE(S(ectl::edOscCalAddress0).Enabled);

    S(ectl::radOscCalFlash).Checked = true;
    S(ectl::radOscCalEeprom).Checked = false;
    S(ectl::edOscCalAddress0).Number = 0x0101;
    frame->radOscillatorClick(ectl::edOscCalAddress0);
    EXPECT_EQ(S(ectl::edOscCalAddress0).Number, 0x0100);
    EXPECT_EQ(S(ectl::edOscCalAddress1).Number, 0x0101);
    EXPECT_EQ(storedIn("Config Structure", "Calib Location"), "256");
    EXPECT_TRUE(S(ectl::edOscCalAddress1).Shown);

    S(ectl::radOscCalFlash).Checked = false;
    S(ectl::radOscCalEeprom).Checked = true;
    frame->radOscillatorClick(ectl::radOscCalEeprom);
    EXPECT_EQ(storedIn("Config Structure", "Write Calib to Flash"), "0");
    EXPECT_EQ(storedIn("Config Structure", "Calib Location"), "0");
    EXPECT_FALSE(S(ectl::edOscCalAddress1).Shown) << "one byte in EEPROM";
    EXPECT_EQ(S(ectl::edOscCalAddress0).Maximum, frame->FDevice->EepromSize - 1);
}

TEST_F(OscillatorPageTest, FrequenciesOutsideTheDevicesRangeAreWarnedAbout)
{
    frame->FDevice->MinOscFreq = 1000000;
    frame->FDevice->MaxOscFreq = 20000000;
    const struct
    {
        double value;
        const char *message;
    } cases[] = {
        {25000000, "Warning, this frequency exceeds the maximum recommended."},
        {500000, "Warning, this frequency is less the recommended minimum."},
        {8000000, ""},
    };
    for (const auto &c : cases) {
        notifier.clear();
        frame->edTargetFreqEnter();
        EXPECT_TRUE(S(ectl::spTargetOscillatorFreq).Shown);
        S(ectl::spTargetOscillatorFreq).SetValue(c.value);
        frame->spExit(ectl::spTargetOscillatorFreq);
        EXPECT_EQ(lastMessage(), QLatin1String(c.message));
        EXPECT_FALSE(S(ectl::spTargetOscillatorFreq).Shown);
        EXPECT_EQ(S(ectl::spTargetOscillatorFreq).Value, c.value) << "the value stays";
    }
}

TEST_F(OscillatorPageTest, TheARMClockModeExplainsItselfAndAsksForACrystal)
{
    frame->TargetClockFrame->Initialise(0, 0);
    frame->FDevice->MinOscFreq = 4000000;
    frame->FDevice->MaxOscFreq = 20000000;
    frame->TargetClockFrame->SetItemIndex(2);
    frame->cbTargetClockModeChange();
    EXPECT_EQ(storedIn("Config Structure", "SAM7ClockModeIndex"), "2");
    EXPECT_TRUE(S(ectl::memTargetClock).Text.startsWith("The programmer will use the external crystal oscillator (XTAL)"));
    EXPECT_TRUE(S(ectl::edSAM7TargetFreq).Shown && S(ectl::edSAM7TargetFreq).Enabled);
    EXPECT_EQ(S(ectl::spSAM7TargetFreq).Value, 0);
    EXPECT_EQ(S(ectl::spSAM7TargetFreq).Hint, "Please select");
    EXPECT_EQ(S(ectl::edSAM7TargetFreq).Text, "Please select");
    EXPECT_EQ(S(ectl::spSAM7TargetFreq).Maximum, 20000000);

    frame->edSAM7TargetFreqEnter();
    S(ectl::spSAM7TargetFreq).SetValue(12000000);
    frame->spSAM7TargetFreqChange();
    EXPECT_EQ(storedIn("Config Structure", "SAM7TargetFreq"), "12000000");
    EXPECT_EQ(S(ectl::edSAM7TargetFreq).Text, "12.0 MHz");
    frame->spExit(ectl::spSAM7TargetFreq);
    EXPECT_FALSE(S(ectl::spSAM7TargetFreq).Shown || S(ectl::edSAM7TargetFreqSI).Shown);

    frame->TargetClockFrame->SetItemIndex(0);
    frame->cbTargetClockModeChange();
    EXPECT_TRUE(S(ectl::memTargetClock).Text.startsWith("The programmer will attempt to automatically detect"));
    EXPECT_FALSE(S(ectl::edSAM7TargetFreq).Shown);
    EXPECT_EQ(storedIn("Config Structure", "SAM7TargetFreq"), "32000");
}

} // namespace

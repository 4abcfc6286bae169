// The page rules' edge cases: project-type changes, the power and SPI pages,
// the oscillator calibration byte and the device panel's device facts.
#include "ZenoFrameFixture.h"

#include "Common/ZenoInfo.h"
#include "Common/project/FuseFrame.h"
#include "platform/RegIniFile.h"

using editortest::EditorFixture;

namespace {

// Fixture for rules that link one control to others. Tests bind a device and a model, set control
// entries by hand and then call the handler the page would call. Setting an entry alone is not
// taken to run any rule, so the handler call must follow. Results are read from the entries, from
// the frame's flags and from the work file.
class RulesTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        open(writeProject(QStringLiteral("Rules")));
        // The project names no device: loading reports it; the tests bind their own.
        notifier.clear();
        ASSERT_TRUE(frame->FWorkFile);
    }

    // A programmer change as the page makes it.
    void changeProgrammer(int model)
    {
        TSettingEntry &programmer = frame->S(ectl::cbTargetProgrammer);
        // A list of two with the current model at index 0 and the new one at index 1. The captions
        // are free text, and since the caption is what gets stored, "second" is expected in the
        // file and the settings after a change.
        programmer.SetItems({"first", "second"}, {frame->FProgrammer, model});
        // The selection must be in place before the handler runs, as the handler takes the new
        // model from it.
        programmer.Select(1);
        frame->cbProjectTypeChange(ectl::cbTargetProgrammer);
    }

    // Reads from the disk; "-" marks a missing key, which an empty text could not.
    QString stored(const char *section, const char *key) const
    {
        return TVXIniFile(frame->FWorkFile->FileName()).ReadString(QLatin1String(section), QLatin1String(key), "-");
    }
};

} // namespace

// A change of programmer rebuilds the list of project types. The three parts cover a type the new
// model lacks, one that both have, and no selection.
TEST_F(RulesTest, AProgrammerThatLacksTheSelectedTypeFallsBackToKeypadControl)
{
    loadDevice("ATmega328P");
    // Autostart is the type that ptKodo1A does not offer, so the change must replace it.
    choose(ptZeno3MK2, TZenoFrame::ptAutostart);
    EXPECT_TRUE(frame->FTypeRemoteOrAuto);

    changeProgrammer(ptKodo1A);
    EXPECT_EQ(frame->S(ectl::cbProjectType).Text, "Standalone - Keypad Control");
    EXPECT_EQ(frame->S(ectl::memoProjectType).Text,
              "In this mode the programmer can be controlled from the programmer keypad.");
    // The flags derived from the type must follow the fallback; left behind, they would describe a
    // type that is no longer selected.
    EXPECT_FALSE(frame->FTypeRemoteOrAuto);
    EXPECT_FALSE(frame->FTypeNotKeypad);
    EXPECT_EQ(frame->FProgrammer, ptKodo1A);
    EXPECT_EQ(stored("Project Header", "Target Prog"), "second");
    EXPECT_EQ(frame->S(ectl::spMinFirmwareVersion).Value, GetMinVersion(ptKodo1A));

    // Both models offer PC Control: it stays.
    frame->S(ectl::cbProjectType).SelectCode(TZenoFrame::ptPCControl);
    changeProgrammer(ptKodo3);
    EXPECT_EQ(frame->S(ectl::cbProjectType).SelectedCode(-1), TZenoFrame::ptPCControl);
    EXPECT_TRUE(frame->FTypePCControl);

    // Nothing selected stays unselected.
    frame->S(ectl::cbProjectType).Select(-1);
    changeProgrammer(ptZeno);
    EXPECT_EQ(frame->S(ectl::cbProjectType).ItemIndex, -1);
    EXPECT_EQ(frame->S(ectl::cbProjectType).Items.size(), 2);
    // The module and keypad lock boxes depend on the model alone, which is why they are checked
    // while no type is selected.
    EXPECT_FALSE(frame->S(ectl::cbSpecialModule).Shown);
    changeProgrammer(ptZeno4MK1);
    EXPECT_TRUE(frame->S(ectl::cbSpecialModule).Shown);
    EXPECT_TRUE(frame->S(ectl::chLockKeypad).Shown);
    changeProgrammer(ptWendle);
    EXPECT_FALSE(frame->S(ectl::chLockKeypad).Shown);
}

TEST_F(RulesTest, ChangesOfProgrammerAndTypeReachTheHostAndTheRegistry)
{
    // A key of its own keeps the test apart from the settings of the editor.
    platform::TRegIniFile settings(QStringLiteral("Software\\Vextron\\RulesTest"));
    frame->FSettings = &settings;
    QStringList fired;
    // Collects the sender of each event, so both the number of events and their origin can be
    // checked.
    frame->OnDeviceChange = [&](const QString &sender) { fired << sender; };
    loadDevice("ATmega328P");
    choose(ptZeno3MK2, TZenoFrame::ptKeypad);

    changeProgrammer(ptKodo3);
    // Choosing the model directly raised no event that remains here; the one entry belongs to the
    // change made as the page makes it.
    EXPECT_EQ(fired, QStringList{"btnSelectDevice"});
    EXPECT_EQ(settings.ReadString("Startup", "Default Programmer", ""), "second");

    frame->S(ectl::cbProjectType).SelectCode(TZenoFrame::ptTargetRun);
    // Ticked while Target Run is selected, where the box must stay as it is. The next change of
    // type then has a tick to remove.
    frame->S(ectl::chEraseDevice).Checked = true;
    frame->cbProjectTypeChange(ectl::cbProjectType);
    EXPECT_TRUE(frame->FTypeTargetRun);
    EXPECT_EQ(stored("Project Header", "Project Type"), "Standalone - Target Run");
    EXPECT_EQ(settings.ReadString("Startup", "Default Project Type", ""), "Standalone - Target Run");
    EXPECT_TRUE(frame->S(ectl::chEraseDevice).Checked);

    frame->S(ectl::cbProjectType).SelectCode(TZenoFrame::ptKeypad);
    frame->cbProjectTypeChange(ectl::cbProjectType);
    EXPECT_FALSE(frame->S(ectl::chEraseDevice).Checked) << "leaving Target Run unticks Erase Device";
    EXPECT_EQ(stored("Config Structure", "Erase Device"), "0");

    frame->FLoading = true;
    changeProgrammer(ptZeno);
    // Still the single event from the first change: the two changes of project type raised none,
    // and neither did the change made while loading.
    EXPECT_EQ(fired.size(), 1) << "nothing while loading";
}

TEST_F(RulesTest, PoweredTargetsEnableTheirControlsAndDischargeSwitchesLeftOnOff)
{
    loadDevice("ATmega328P");
    choose(ptZeno3MK2, TZenoFrame::ptAutostart);
    // Index 1 lets the programmer power the target. Index 0 is the choice a model falls back to
    // when it cannot supply power.
    frame->S(ectl::cbTargetPoweredByZeno).Select(1);
    frame->S(ectl::chDetectTargetConnect).Checked = true;
    frame->CanPowerTarget();
    EXPECT_TRUE(frame->S(ectl::chDetectTargetConnect).Enabled);
    EXPECT_TRUE(frame->S(ectl::chDetectTargetConnect).Checked);
    EXPECT_TRUE(frame->S(ectl::spCurrentLimit).Enabled);
    EXPECT_TRUE(frame->S(ectl::cbLeavePowerOn).Enabled);

    // Discharging the target and detecting its connection exclude each other, so ticking the first
    // disables the second.
    frame->S(ectl::chTargetDischarge).Checked = true;
    frame->CanPowerTarget();
    EXPECT_FALSE(frame->S(ectl::chDetectTargetConnect).Enabled);
    EXPECT_FALSE(frame->S(ectl::chDetectTargetConnect).Checked) << "a disabled box is cleared";

    // Leaving the power on would contradict a discharge, so EnableTargetDischarge() sets the
    // choice back to index 0 and stores that too.
    frame->S(ectl::cbLeavePowerOn).Select(1);
    frame->EnableTargetDischarge();
    EXPECT_TRUE(frame->S(ectl::spDischargeVoltage).Enabled);
    EXPECT_EQ(frame->S(ectl::cbLeavePowerOn).ItemIndex, 0);
    EXPECT_EQ(stored("Config Structure", "Leave Power On"), "0");

    // The same two steps on a radio part, where the rule has its exception and index 1 must stay.
    loadDevice("ZM5101");
    frame->S(ectl::cbLeavePowerOn).Select(1);
    frame->EnableTargetDischarge();
    EXPECT_EQ(frame->S(ectl::cbLeavePowerOn).ItemIndex, 1) << "radio parts keep their power on";

    // This model cannot power a target. The selection must return to index 0 as well as being
    // disabled, or the project would keep asking for power.
    frame->FProgrammer = ptKodo3;
    frame->CanPowerTarget();
    EXPECT_FALSE(frame->S(ectl::cbTargetPoweredByZeno).Enabled);
    EXPECT_EQ(frame->S(ectl::cbTargetPoweredByZeno).ItemIndex, 0);
    EXPECT_FALSE(frame->S(ectl::spPsuChargeTime).Enabled);
}

// Apart from ptZeno, one SPI bit takes two data delays and one clock delay in microseconds. For
// ptTindle with 0.68 and 1.02 that is 2.72 µs, or 367.65 kHz. The fastest rate uses the smallest
// delays, 0.68 three times, which gives 490.20 kHz.
TEST_F(RulesTest, SoftwareSPIEstimateFollowsTheModelsTiming)
{
    struct Case {
        int model;
        double clock, data;
        const char *slow;
        const char *fastest;
    } cases[] = {
        {ptKodo1A, 1.02, 1.02, "326.80 kHz", "326.80 kHz"},
        {ptZeno, 1.5, 1.5, "333.33 kHz", "333.30 kHz"},
        {ptOstrel5, 0.68, 0.68, "490.20 kHz", "490.20 kHz"},
        {ptTindle, 0.68, 1.02, "367.65 kHz", "490.20 kHz"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        frame->FProgrammer = c.model;
        frame->UpdateSPIEstimate();   // the model's delay limits first
        // The value is set after the first update, because the limits left by the previous model
        // could otherwise still apply to it.
        frame->S(ectl::spSlowSpiDelay).SetValue(c.clock);
        frame->S(ectl::spSlowDataDelay).SetValue(c.data);
        frame->UpdateSPIEstimate();
        EXPECT_EQ(frame->S(ectl::edSlowSPI).Text, QLatin1String(c.slow));
        EXPECT_EQ(frame->S(ectl::edMaxSlowSPI).Text, QLatin1String(c.fastest));
        // The medium delay shares the lower limit of the slow one, so a change of model has to
        // move both.
        EXPECT_EQ(frame->S(ectl::spMediumDataDelay).Minimum, frame->S(ectl::spSlowDataDelay).Minimum);
        // The formula does not hold for ptZeno: delays of 1.5 and 1.5 would give 222.22 kHz, while
        // a fixed third of a megahertz is expected. The small tolerance covers rounding in the
        // floating-point division.
        EXPECT_NEAR(frame->FSPIEstimateB, c.model == ptZeno ? 1e6 / 3.0 : 1e6 / (2 * c.data + c.clock), 1e-6);
    }
    EXPECT_EQ(frame->S(ectl::spSlowSpiDelay).Minimum, 0.68) << "the 0.34 µs step starts at 0.68 µs";
    EXPECT_EQ(frame->S(ectl::spSlowSpiDelay).Increment, 0.34);

    frame->FProgrammer = ptTindle;
    frame->UpdateSPIEstimate();
    // Both rates are chosen from the list of a model that offers 7.3728 MHz. The next model's list
    // begins at 3.6864 MHz, so neither can be kept and both must fall back to 115.2 KHz.
    frame->S(ectl::cbFastSPI).SelectText("7.3728 MHz");
    frame->S(ectl::cbSlowSPI).SelectText("7.3728 MHz");
    frame->FProgrammer = ptOstrel5;
    // The clock must be set before the update, which derives the pre-read delay from it: 15 / 3
    // MHz = 5 µs.
    frame->FTargetOscFreq = 3e6;
    frame->UpdateSPIEstimate();
    EXPECT_EQ(frame->S(ectl::cbFastSPI).Text, "115.2 KHz");
    EXPECT_EQ(frame->S(ectl::cbSlowSPI).Text, "115.2 KHz");
    EXPECT_EQ(frame->S(ectl::cbFastSPI).Items.first(), "3.6864 MHz");
    EXPECT_DOUBLE_EQ(frame->S(ectl::spZensysPreReadDelay).Value, 5.0) << "15 cycles of a 3 MHz clock";
}

TEST_F(RulesTest, OscillatorCalibrationByteStaysInsideItsMemory)
{
    loadDevice("ATtiny85");
    TDevice &device = *frame->FDevice;
    // The two entries differ in their frequency, their bytes and their last value. Entry 0 is
    // expected to be valid, entry 1 to be invalid.
    device.OscCalInfo[0] = {8e6, {0x80, 0xFF, 0xFF, 0xFF}, 0x7FFF};
    device.OscCalInfo[1] = {4e6, {0xFF, 0xFF, 0xFF, 0xFF}, 0x10};
    TSettingEntry &address = frame->S(ectl::edOscCalAddress0);

    // With the internal oscillator off, the call must leave the address at its initial 0, even
    // though the table has an entry.
    frame->S(ectl::radInternalOscillator).Checked = false;
    frame->CalculateOscCalLocations(0, true);
    EXPECT_EQ(address.Number, 0) << "an external oscillator changes nothing";

    frame->S(ectl::radInternalOscillator).Checked = true;
    // Location 0 puts the byte in flash. Two addresses are kept there, so in 8192 bytes the last
    // usable pair is 8190 and 8191.
    device.OscCalLocation = 0;
    frame->CalculateOscCalLocations(0, true);
    EXPECT_TRUE(frame->FOscCalValid);
    EXPECT_TRUE(frame->S(ectl::radOscCalFlash).Checked);
    EXPECT_EQ(address.Number, 8192 - 2);
    EXPECT_EQ(frame->S(ectl::edOscCalAddress1).Number, 8192 - 1);
    // The address is stored in decimal, and the flag beside it tells flash from EEPROM; the two
    // keys must change together.
    EXPECT_EQ(stored("Config Structure", "Calib Location"), "8190");
    EXPECT_EQ(stored("Config Structure", "Write Calib to Flash"), "1");
    EXPECT_EQ(frame->S(ectl::spTargetOscillatorFreq).Value, 8e6);

    // Location 1 means EEPROM. The last of 512 bytes is 511, and clearing its lowest bit gives
    // 510.
    device.OscCalLocation = 1;
    frame->CalculateOscCalLocations(0, true);
    EXPECT_EQ(address.Number, 510) << "512-byte EEPROM: the last byte, made even";
    EXPECT_EQ(stored("Config Structure", "Write Calib to Flash"), "0");

    // Now the second table entry, to show that an invalid calibration does not stop the oscillator
    // frequency from being taken over.
    frame->CalculateOscCalLocations(1, false);
    EXPECT_FALSE(frame->FOscCalValid);
    EXPECT_EQ(frame->S(ectl::spTargetOscillatorFreq).Value, 4e6) << "the frequency still applies";
}

TEST_F(RulesTest, DevicePanelFactsOfTheMemoryPages)
{
    loadDevice("ATmega2560");
    choose(ptZeno3MK2, TZenoFrame::ptKeypad);
    EXPECT_EQ(frame->S(ectl::edFlashSize).Text, "262144 (0x40000)");
    // The range ends on the last byte of a page, so with pages of 256 bytes the smallest end
    // address is 255, while start addresses are multiples of 256.
    EXPECT_EQ(frame->S(ectl::heFlashTo).Minimum, 255);
    EXPECT_EQ(frame->S(ectl::heFlashTo).Maximum, 262143);
    EXPECT_EQ(frame->S(ectl::heFlashFrom).Alignment, 256);
    EXPECT_EQ(frame->S(ectl::labFlashperbyte).Caption, "ms per page");
    // The choices are single bytes and the page size of the device, which is also the one
    // selected.
    EXPECT_EQ(frame->S(ectl::cbEepromPage).Items, QStringList({"1", "8"}));
    EXPECT_EQ(frame->S(ectl::cbEepromPage).Text, "8");
    EXPECT_EQ(frame->FEepromPageSize, 8);
    EXPECT_EQ(frame->FFlashPageSize, 256);

    loadDevice("ATtiny85");
    // Clearing the selection makes the refresh turn to the stored size. The 16 written here is not
    // among this device's choices, so it must not be taken.
    frame->S(ectl::cbEepromPage).Select(-1);
    frame->FWorkFile->WriteString("Target", "EepromPageSize", "16");
    frame->UpdateDevicePanel(false, false, false, false);
    EXPECT_EQ(frame->S(ectl::labFlashperbyte).Caption, "ms per byte");
    EXPECT_EQ(frame->S(ectl::cbEepromPage).Text, "4") << "a stored size the device lacks gives the device's own";

    loadDevice("ZM5101");
    frame->UpdateDevicePanel(false, false, false, false);
    // Without a larger page there is only the single-byte choice.
    EXPECT_EQ(frame->S(ectl::cbEepromPage).Items, QStringList{"1"});
    EXPECT_EQ(frame->S(ectl::labEepromSize).Caption, "NVR Size:");
    EXPECT_EQ(frame->S(ectl::chBlankCheckEeprom).Caption, "Blank Check NVR");
    // The box is cleared as well as disabled, so that a tick from the previous device cannot stay
    // behind where the user cannot reach it.
    EXPECT_FALSE(frame->S(ectl::chBlankCheckFlash).Enabled);
    EXPECT_FALSE(frame->S(ectl::chBlankCheckFlash).Checked);
    EXPECT_FALSE(frame->S(ectl::radFlashVerify).Shown);
    EXPECT_EQ(frame->S(ectl::radFlashProgram).Caption, "&Program only");
    EXPECT_EQ(frame->FWorkFile->ReadString("Options", "CRC32", ""), "1") << "written at the first refresh";
    EXPECT_EQ(frame->FWorkFile->ReadString("Options", "Security Settings", "-"), "-")
        << "the radio part has no lock bytes to list";

    // The same device with wizard mode as the only change, so the hidden EEPROM page can be put
    // down to that flag.
    frame->FWizardMode = true;
    frame->UpdateDevicePanel(false, false, false, false);
    EXPECT_FALSE(frame->S(ectl::tsEeprom).Shown) << "not in the new-project wizard";
}

TEST_F(RulesTest, SerialFlashSectorBoxesFollowTheLibrarysAlignment)
{
    // Sector size and alignment are set by hand, which makes the expected limits independent of
    // the library's entry for this part.
    loadDevice("W25Q64JV");
    frame->FDevice->EraseSectorSize = 65536;
    frame->FDevice->EraseSectorAlign = 4096;
    choose(ptZeno3MK2, TZenoFrame::ptKeypad);
    EXPECT_TRUE(frame->S(ectl::panWinbondEraseOptions).Shown);
    // The start can go up to 65536 - 4096 = 61440. The end lies on the last byte of a 4096-byte
    // step, so it runs from 4095 to 65535.
    EXPECT_EQ(frame->S(ectl::heWinbondStart).Maximum, 61440) << "the last sector can be the first erased";
    EXPECT_EQ(frame->S(ectl::heWinbondStart).Alignment, 4096);
    EXPECT_EQ(frame->S(ectl::heWinbondEnd).Minimum, 4095);
    EXPECT_EQ(frame->S(ectl::heWinbondEnd).Maximum, 65535);
    EXPECT_EQ(frame->S(ectl::spErasePause).Maximum, 655350);
    EXPECT_TRUE(notifier.messages().isEmpty());

    // An alignment of 0 cannot describe a step. It must give exactly one message, and the box goes
    // on with an alignment of 1.
    frame->FDevice->EraseSectorAlign = 0;
    frame->UpdateDevicePanel(false, false, false, false);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].text.startsWith("ERROR - Invalid parameter in Device Library.\n\n"));
    EXPECT_EQ(frame->S(ectl::heWinbondStart).Alignment, 1);
}

TEST_F(RulesTest, SignatureAndInterfaceLayoutByFamily)
{
    loadDevice("ATmega328P");
    TDevice &device = *frame->FDevice;
    // Overwriting the family number switches the page layout; the signature list then shows an I2C
    // address in place of signature bytes.
    device.MicroType = 10;   // an I2C part
    device.Signature1 = 0xA0;
    choose(ptZeno3MK2, TZenoFrame::ptKeypad);
    EXPECT_TRUE(frame->FI2CDevice);
    // Signature1 holds one byte for each of eight addresses, with address 0 in the highest byte.
    // The plain value 0xA0 fills the lowest byte and is therefore address 7.
    EXPECT_EQ(frame->S(ectl::cbSignature).Items, QStringList{"0xA0, I2C address: 7"});
    EXPECT_FALSE(frame->S(ectl::heSignature1).Shown);
    EXPECT_FALSE(frame->S(ectl::sbtnSig1).Shown);
    EXPECT_TRUE(frame->S(ectl::tsI2CSPI).Shown);
    EXPECT_EQ(frame->S(ectl::chBlankCheckFlash).Caption, "Erase/Blank Check");
    // Moves the byte to the top, which is address 0. The ull suffix is needed, because shifting a
    // 32-bit int by 56 is undefined.
    device.Signature1 = 0xA0ull << 56;
    frame->UpdateDevicePanel(false, false, false, false);
    EXPECT_EQ(frame->S(ectl::cbSignature).Items, QStringList{"0xA0, I2C address: 0"});

    loadDevice("ATmega328P");
    device.MicroType = 7;   // a UART part
    choose(ptZeno3MK2, TZenoFrame::ptKeypad);
    EXPECT_TRUE(frame->FUARTDevice);
    EXPECT_TRUE(frame->S(ectl::tsTargetSettings).Shown);
    EXPECT_FALSE(frame->S(ectl::tsTargetOscillator).Shown);
    EXPECT_TRUE(frame->S(ectl::panExtOsc).Shown);
    // A copy of the list, so the expected rates do not depend on what the refreshes below do to
    // the control.
    const QStringList rates = frame->S(ectl::cbBaudRate).Items;
    ASSERT_GT(rates.size(), 1);
    // The default is an index into the list of rates, not a rate, so 1 stands for rates[1].
    device.DefaultBaudRate = 1;
    // The fourth flag applies the device's default rate and stores it. The refresh after it passes
    // false, as an ordinary refresh must not choose for the user.
    frame->UpdateDevicePanel(false, false, false, true);
    EXPECT_EQ(frame->S(ectl::cbBaudRate).Text, rates[1]);
    EXPECT_EQ(frame->FWorkFile->ReadString("Communication Settings", "Baud Rate", ""), rates[1]);
    frame->UpdateDevicePanel(false, false, false, false);
    EXPECT_EQ(frame->S(ectl::cbBaudRate).Text, rates[1]) << "a refresh keeps the rate chosen";

    loadDevice("ATmega328P");
    // One device on three models: the fast JTAG text and the upper limit of the adjustable rate
    // come from the programmer.
    for (int model : {ptOstrel5, ptZeno3MK1, ptKodo3}) {
        choose(model, TZenoFrame::ptKeypad);
        const char *fast = model == ptOstrel5 ? "633 kHz" : model == ptZeno3MK1 ? "NA" : "1,266 kHz";
        EXPECT_EQ(frame->S(ectl::edJTagFast).Text, QLatin1String(fast));
        EXPECT_EQ(frame->S(ectl::spJTAG).Maximum, model == ptOstrel5 ? 416667 : 833333);
    }
}

TEST_F(RulesTest, I2CClockChoicesComeFromTheMakersIniFile)
{
    // Five entries are announced, but only two can be used. Entry 1 has no caption, the code of
    // entry 2 is no number, and entry 3 does not exist.
    vextest::writeFile(folder.filePath("Vextron.ini"), "[Programmer 4]\r\nI2Count=5\r\nI2Freq0=100 kHz,1\r\n"
                                                      "I2Freq1=,5\r\nI2Freq2=400 kHz,fast\r\nI2Freq4=1 MHz,3\r\n");
    // The ini file lies one level above the program folder. The path has to be set before the
    // model is chosen, since the list is filled then.
    frame->FProgramFolder = folder.filePath("bin");
    loadDevice("ATmega328P");
    frame->FDevice->MicroType = 11;   // an I2C part
    choose(ptZeno3MK2, TZenoFrame::ptKeypad);
    TSettingEntry &clocks = frame->S(ectl::cbI2CFrequency);
    EXPECT_EQ(clocks.Items, QStringList({"100 kHz", "1 MHz"})) << "empty captions and codes that are no number skipped";
    // Captions and codes must stay in step when entries are skipped, so 1 MHz at index 1 keeps its
    // code 3 and does not take that of a skipped entry.
    EXPECT_EQ(clocks.Codes, QList<int>({1, 3}));
    EXPECT_EQ(clocks.Text, "100 kHz");
    clocks.SelectText("1 MHz");
    frame->UpdateDevicePanel(false, false, false, false);
    EXPECT_EQ(clocks.Text, "1 MHz") << "the choice survives a refresh";

    // The file has no section for this model, so the old choices must go and the selection returns
    // to -1.
    choose(ptZeno4MK1, TZenoFrame::ptKeypad);
    EXPECT_TRUE(clocks.Items.isEmpty()) << "a model without entries";
    EXPECT_EQ(clocks.ItemIndex, -1);
}

TEST_F(RulesTest, SpienUpgradeReachesAllThreeFuseSetsButNotTheSecuritySet)
{
    loadDevice("ATmega328P");
    choose(ptZeno3MK2, TZenoFrame::ptKeypad);
    // True means that the check found something to upgrade. The sections below show where the item
    // was marked, and the missing Lock Bytes section shows that no security set was written.
    EXPECT_TRUE(frame->CheckforSpienFuses());
    for (const char *section : {"Pre Erase Fuses", "Pre Lock Fuse Bytes", "Post Erase Fuse Bytes"})
        EXPECT_EQ(frame->FWorkFile->ReadString(QLatin1String(section), "Item 13 Value", ""), "READ ONLY") << section;
    EXPECT_FALSE(frame->FWorkFile->SectionExists("Lock Bytes"));
}

TEST_F(RulesTest, TaskTicksSwitchTheirPagesAndOptionKeys)
{
    loadDevice("ATmega328P");
    // Set before the model is chosen, so that the refresh shows the lock byte page and the test
    // has a page to hide.
    frame->FOptSecurity = true;
    choose(ptZeno3MK2, TZenoFrame::ptKeypad);
    // Finds a task by its caption, since its index can depend on the device. The tick is set
    // before the handler is called, because the handler reads it. A caption that is not found
    // fails the test instead of passing unnoticed.
    auto tick = [&](const QString &caption, bool ticked) {
        for (int i = 0; i < frame->lbOptions.size(); ++i)
            if (frame->lbOptions[i].Caption == caption) {
                frame->lbOptions[i].Checked = ticked;
                frame->lbOptionsClickCheck(i);
                return;
            }
        ADD_FAILURE() << "no task " << caption.toStdString();
    };

    // On, off and on again shows that both directions work and that the page comes back after
    // being hidden.
    for (bool on : {true, false, true}) {
        tick("Retries", on);
        EXPECT_EQ(frame->S(ectl::tsRetries).Shown, on);
        EXPECT_EQ(stored("Options", "Retries"), on ? "1" : "0");
    }

    ASSERT_TRUE(frame->S(ectl::tsLockBytes).Shown);
    // Ticked first, so that switching the task off has something to clear. A tick left on a hidden
    // page would still count as enabled.
    frame->fFuseLockBytes->SetProgramChecked(true);
    tick("Security Settings", false);
    EXPECT_FALSE(frame->FOptSecurity);
    EXPECT_FALSE(frame->S(ectl::tsLockBytes).Shown);
    EXPECT_EQ(stored("Options", "Security Settings"), "0");
    EXPECT_FALSE(frame->fFuseLockBytes->ProgramChecked());
    EXPECT_EQ(stored("Lock Bytes", "Enabled"), "0") << "the security set is stored as not enabled";

    // The option and its page follow different rules: the tick is stored in any case, but the page
    // also needs the device to allow it.
    frame->FDevice->bPreEraseFuseEnabled = false;
    tick("Pre-Erase Fuse Settings", true);
    EXPECT_TRUE(frame->FOptPreErase);
    EXPECT_EQ(stored("Options", "Pre-Erase Fuse Settings"), "1");
    EXPECT_FALSE(frame->S(ectl::tsPreErase).Shown) << "the device enables no pre-erase fuses";

    frame->S(ectl::chEraseDevice).Checked = true;
    frame->chGeneralClick(ectl::chEraseDevice);
    EXPECT_EQ(stored("Config Structure", "Erase Device"), "1");
    EXPECT_TRUE(frame->S(ectl::spErasePause).Enabled);
    // The click comes from the other radio button of the pair, yet what is stored is the state of
    // radEraseAll, so 0 is expected.
    frame->S(ectl::radEraseAll).Checked = false;
    frame->chGeneralClick(ectl::radProgErase);
    EXPECT_EQ(stored("Config Structure", "Erase All"), "0");
}

TEST_F(RulesTest, RemovingTheDeviceEmptiesItsFields)
{
    loadDevice("ATmega328P");
    choose(ptZeno3MK2, TZenoFrame::ptKeypad);
    ASSERT_FALSE(frame->S(ectl::edName).Text.isEmpty());
    // An id of 0 stands for "no device". Nothing else is changed by hand, so whatever is empty
    // afterwards was emptied by the refresh.
    frame->FDevice->UniqueId = 0;
    frame->UpdateDevicePanel(false, false, false, false);
    for (const TEditorControl field : {ectl::edManufacturer, ectl::edFamily, ectl::edName, ectl::edFlashSize,
                                       ectl::edEepromSize, ectl::cbEepromPage})
        EXPECT_TRUE(frame->S(field).Text.isEmpty()) << field.Name;
    for (const TEditorControl page : {ectl::tsFlash, ectl::tsEeprom, ectl::tsUserSig, ectl::tsTargetSettings,
                                      ectl::tsJTAGSettings})
        EXPECT_FALSE(frame->S(page).Shown) << page.Name;
    EXPECT_FALSE(frame->S(ectl::chSignature1).Enabled);
    EXPECT_EQ(frame->S(ectl::coTargetPod).ItemIndex, 0);
    // The device record is cleared too, not just the page, so its old name cannot find its way
    // back into a field.
    EXPECT_TRUE(frame->FDevice->DeviceName.isEmpty());
}

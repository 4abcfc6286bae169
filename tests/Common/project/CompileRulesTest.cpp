// The checks a compile runs before the blocks are filled: which stop wins,
// the page it shows, the warnings in their order and the corrections that
// stay in the editor (options unticked, the firmware floor raised).
#include "ZenoFrameFixture.h"

#include "Common/ZenoInfo.h"
#include "Common/project/CompileRules.h"
#include "Common/project/FuseFrame.h"

#include <functional>

using editortest::EditorFixture;

namespace {

// Each test starts from a project that passes and then disturbs a few settings. Check writes
// corrections back into the frame, so calling it twice in a row can give different results, and
// several tests rely on that.
class CompileRulesTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        open(writeProject(QStringLiteral("Rules")));
        notifier.clear();
        ASSERT_TRUE(frame->FWorkFile);
        loadDevice("ATmega328P");
        choose(ptZeno3MK2, TZenoFrame::ptKeypad);
        // This comes last so that its values stand whatever loading the device and choosing the
        // project type have set.
        noData();
    }

    // A project that programs nothing passes every stop.
    void noData()
    {
        set(ectl::radFlashNone, true);
        set(ectl::radUserSigNone, true);
        set(ectl::radEepromNone, true);
        set(ectl::chBlankCheckFlash, false);
        set(ectl::chBlankCheckUserSig, false);
        // 5.0 lies above both minimum voltages used in the tests, 3.0 and 1.2. The delay of 100
        // likewise exceeds the two settle times of 10, which keeps the PSU timing warnings quiet.
        frame->S(ectl::spPsuVoltage).Value = 5.0;
        frame->S(ectl::spPsuOutOkDelay).Value = 100;
        frame->S(ectl::spPsuOutrushTime).Value = 10;
        frame->S(ectl::spPsuChargeTime).Value = 10;
        frame->S(ectl::cbEepromPage).Text = "1";
        // The limit is set so high that no SPI frequency estimate of an ordinary device exceeds
        // it. The test of the margins puts its own limit here.
        frame->FMaxSPIFreq = 1e9;
    }

    // Only the named control is written here. A test that picks a radio button also unticks its
    // None partner itself.
    void set(TEditorControl name, bool checked) { frame->S(name).Checked = checked; }

    bool check()
    {
        // Both strings are members that the rules fill, so they are emptied first and text from an
        // earlier run cannot satisfy an expectation. What carries over between runs is the state
        // of the frame.
        errors.clear();
        warnings.clear();
        return TCompileRules(*frame).Check(errors, warnings);
    }

    // The floor is worked out from the frame at the time of the call, so after a check it reflects
    // any correction that check made.
    double floor() const { return TCompileRules::FirmwareFloor(*frame); }

    QString errors;
    QString warnings;
};

// One way to break a passing project. The message is compared only by its start, so a case can
// leave out the variable text that follows, and page is where the editor must end up.
struct StopCase
{
    const char *name;
    std::function<void(TZenoFrame &)> arrange;
    QString messageStart;
    TEditorControl page;
};

TEST_F(CompileRulesTest, EachStopGivesItsMessageAndPage)
{
    // This proves that the untouched project passes, so a failure in the loop comes from the
    // case's own change.
    ASSERT_TRUE(check()) << errors.toStdString();

    const std::vector<StopCase> cases = {
        {"no device", [](TZenoFrame &f) { f.FDevice->UniqueId = 0; },
         "Please select a valid target device, before tryng to build!", ectl::tsTarget},
        {"flash file not valid",
         [](TZenoFrame &f) {
             f.S(ectl::radFlashNone).Checked = false;
             f.FFlashFileValid = false;
             // The status label's text is expected as the second line of the message, so the user
             // sees why the file was refused.
             f.S(ectl::stFlashStatus).Text = "File not found";
         },
         "Please Select Valid Flash Options before continuing!\nFile not found", ectl::tsFlash},
        {"eeprom file not valid",
         [](TZenoFrame &f) {
             f.S(ectl::radEepromNone).Checked = false;
             f.FEepromFileValid = false;
         },
         "Please Select Valid EEPROM Options before continuing!!\n", ectl::tsEeprom},
        {"jtag without signature and id",
         [](TZenoFrame &f) {
             f.S(ectl::panJTAG).Shown = true;
             f.S(ectl::chSignature1).Checked = false;
             f.S(ectl::chReadJTAGID).Checked = false;
             // With no project type this case also breaks the rule of the next one. The JTAG
             // message must still come out, which fixes the order of the two stops.
             f.S(ectl::cbProjectType).Select(-1);
         },
         "This JTAG project has both 'Check Signature' and 'Read JTAG ID' deselected.", ectl::tsTarget},
        {"no project type", [](TZenoFrame &f) { f.S(ectl::cbProjectType).Select(-1); },
         "Please select a valid project type!", ectl::tsTargetProg},
        {"flash and user signature row",
         [](TZenoFrame &f) {
             f.S(ectl::tsUserSig).Shown = true;
             // Nothing is programmed here, as noData chose None for both areas. A blank check on
             // each is enough to count as using both.
             f.S(ectl::chBlankCheckFlash).Checked = true;
             f.S(ectl::chBlankCheckUserSig).Checked = true;
             f.FUserSigAreaName = "User Signature Row";
         },
         "It is not currently possible to program both the standard FLASH section and the User Signature Row from",
         ectl::tsFlash},
        {"voltage below the line driver's minimum", [](TZenoFrame &f) { f.S(ectl::spPsuVoltage).Value = 2.9; },
         "The selected voltage is too low for the Line Driver circuitry of this programmer.", ectl::tsZenoPSU},
        {"oscillator not set",
         [](TZenoFrame &f) {
             f.S(ectl::panSAM7).Shown = true;
             f.S(ectl::edSAM7TargetFreq).Shown = true;
             // Zero counts as not set. The panel and the edit are shown as well, since the setting
             // belongs to ARM targets and this device is an AVR.
             f.S(ectl::spSAM7TargetFreq).Value = 0;
         },
         "The external oscillator or crystal connected to the target ARM device has not been set!\n",
         ectl::tsTargetOscillator},
    };
    for (const StopCase &c : cases) {
        // The framework runs SetUp once per test, so it is called again here to reopen the project
        // and undo what the previous case broke.
        SetUp();
        c.arrange(*frame);
        // No case expects the header page, so a match afterwards proves that the stop itself
        // switched the page.
        frame->FActivePage = ectl::tsHeader;
        EXPECT_FALSE(check()) << c.name;
        EXPECT_TRUE(errors.startsWith(c.messageStart)) << c.name << ": " << errors.toStdString();
        EXPECT_EQ(frame->FActivePage, c.page) << c.name;
    }
}

TEST_F(CompileRulesTest, VoltageMinimumDependsOnTheProgrammerFamily)
{
    // The programmer is written straight to the field, which leaves the rest of the passing
    // project as it was. Each minimum is itself allowed: 1.2 passes and 1.1 stops for this one,
    // 3.0 passes and 2.9 stops for the other.
    frame->FProgrammer = ptTindle;
    frame->S(ectl::spPsuVoltage).Value = 1.2;
    EXPECT_TRUE(check()) << errors.toStdString();
    frame->S(ectl::spPsuVoltage).Value = 1.1;
    EXPECT_FALSE(check());
    EXPECT_TRUE(errors.endsWith("Voltage Selected:\t1.1V\nMinimum Voltage:\t1.2V")) << errors.toStdString();

    frame->FProgrammer = ptZeno3MK2;
    frame->S(ectl::spPsuVoltage).Value = 3.0;
    EXPECT_TRUE(check());
    frame->S(ectl::spPsuVoltage).Value = 2.9;
    EXPECT_FALSE(check());
}

TEST_F(CompileRulesTest, SigmaPcControlStopsCorrectOneOptionEachTime)
{
    loadDevice("ZM5101");
    choose(ptZeno3MK2, TZenoFrame::ptPCControl);
    // The new device and project type may have changed the settings made in SetUp, so the passing
    // state is laid down again before the options under test are ticked.
    noData();
    set(ectl::chEraseDevice, true);
    set(ectl::chValidateNVR, true);
    frame->S(ectl::chValidateNVR).Enabled = true;

    // Erase and NVR validation are both wrong at this point, but the first check reports and
    // unticks only the erase. The second check then reaches the NVR option, the third the EEPROM
    // choice, and the fourth passes.
    EXPECT_FALSE(check());
    EXPECT_EQ(errors, "An Erase operation is not supported for this project type, it will be disabled.!");
    EXPECT_FALSE(frame->S(ectl::chEraseDevice).Checked);
    // The correction must reach the project file as well as the control. The default "-" tells a
    // stored 0 from a key that was never written.
    EXPECT_EQ(frame->FWorkFile->ReadString("Config Structure", "Erase Device", "-"), "0");

    EXPECT_FALSE(check());
    EXPECT_TRUE(errors.startsWith("Validating NVR parameters is not supported"));
    EXPECT_FALSE(frame->S(ectl::chValidateNVR).Checked);

    set(ectl::radEepromNone, false);
    set(ectl::radEepromProgram, true);
    // With an invalid file the stop for EEPROM options could fire first and hide the one under
    // test.
    frame->FEepromFileValid = true;
    frame->S(ectl::tsEeprom).Shown = true;
    EXPECT_FALSE(check());
    EXPECT_EQ(errors, "NVR writing is not supported for this project type, it will be disabled.!");
    EXPECT_TRUE(frame->S(ectl::radEepromNone).Checked);
    EXPECT_FALSE(frame->S(ectl::radEepromProgram).Checked);
    // The group is stored as one number, and 0 is expected once None is chosen again. The default
    // of -1 would expose a missing key.
    EXPECT_EQ(frame->FWorkFile->ReadInteger("EEPROM", "Radio", -1), 0);

    EXPECT_TRUE(check()) << errors.toStdString();
}

TEST_F(CompileRulesTest, FirmwareFloorRisesOnceAndWarnsOnlyBelowIt)
{
    frame->S(ectl::spMinFirmwareVersion).Minimum = 1.0;
    // The setting begins at 2.0, below the 3.07 that flag polling needs, so a rise can be seen.
    // The bound of 1.0 is lower still, which shows that the check moves the bound too.
    frame->S(ectl::spMinFirmwareVersion).Value = 2.0;
    frame->S(ectl::cbPollingMethod).SetItems({"Conventional BYTE polling", "READY/BUSY Flag polling"});
    frame->S(ectl::cbPollingMethod).Select(1);
    ASSERT_TRUE(check());
    EXPECT_TRUE(warnings.startsWith("Warning:  Atmel AVR - Ready/Busy polling is enabled in this project.")) << warnings.toStdString();
    EXPECT_DOUBLE_EQ(floor(), 3.07);
    // The setting follows its bound, so the compiled project asks for 3.07.
    EXPECT_DOUBLE_EQ(frame->S(ectl::spMinFirmwareVersion).Value, 3.07);
    EXPECT_EQ(frame->FWorkFile->ReadFloat("Project Header", "Minimum Firmware Version:", 0), 3.07);

    // A device family that needs 8.16 warns while the floor is below it.
    frame->S(ectl::cbPollingMethod).Select(0);
    // These two values put the device in the family that needs 8.16. The floor still stands at
    // 3.07 from the check above, so the warning is due.
    frame->FDevice->MicroType = 9;
    frame->FDevice->SubSetAlgorithm = 3;
    ASSERT_TRUE(check());
    EXPECT_TRUE(warnings.contains("requires firmware 8.16 or above")) << warnings.toStdString();
    EXPECT_DOUBLE_EQ(floor(), 8.16);
    // The first check has already raised the floor to 8.16, so the same project now compiles
    // without the warning.
    ASSERT_TRUE(check());
    EXPECT_FALSE(warnings.contains("8.16"));
}

TEST_F(CompileRulesTest, WarningsKeepTheirOrderAndTheirMissingLineBreaks)
{
    set(ectl::chJTAGChain, true);
    frame->S(ectl::chJTAGChain).Enabled = true;
    frame->S(ectl::spDevicesBefore).Value = 0;
    // Four instruction bits with no device before the target contradict each other. The pair after
    // the target is wrong the other way round, with one device and no bits, so both chain warnings
    // appear.
    frame->S(ectl::spInstructionsBefore).Value = 4;
    frame->S(ectl::spDevicesAfter).Value = 1;
    frame->S(ectl::spInstructionsAfter).Value = 0;
    frame->fFusePostErase->SetProgramChecked(true);
    frame->fFusePreLock->SetProgramChecked(true);
    // Five is below both settle times of 10 set by noData, which gives two separate PSU warnings.
    frame->S(ectl::spPsuOutOkDelay).Value = 5;
    ASSERT_TRUE(check()) << errors.toStdString();
    // Empty parts are dropped so that the indexes below count lines with text. More warnings may
    // follow the fourth, hence only a lower bound on the size.
    const QStringList lines = warnings.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4);
    // B4b has no line break: it shares a line with B4c.
    EXPECT_TRUE(lines[0].startsWith("The JTAG \u2018Instruction Bits Before\u2019 cannot be >0"));
    EXPECT_TRUE(lines[0].contains("The JTAG Daisy Chain \u2018Bits After\u2019"));
    EXPECT_TRUE(lines[1].startsWith("The 'PSU Out OK' time must be > the 'Current Settle time'."));
    EXPECT_TRUE(lines[2].startsWith("The 'PSU Out OK' time must be > the 'Voltage Settle time'."));
    EXPECT_EQ(lines[3], "The Device Fuses are written 2 times during this project - Post-Erase Fuses, Pre-Lock Fuses");
    EXPECT_DOUBLE_EQ(floor(), 3.07);
}

TEST_F(CompileRulesTest, SpiTimeoutNoteAndFrequencyMargins)
{
    struct Case
    {
        int flashAlign;
        double delay;
        double maximum, medium;
        bool timeoutNote;
        bool mediumWarning;
    };
    // The first row is quiet. The second raises the alignment and both delays and must give the
    // timeout note. The second and third also bracket the frequency margin: over a maximum of
    // 1000, an estimate of 1001 is tolerated and 1001.5 warns.
    const Case cases[] = {
        {128, 1.5, 1000, 1000, false, false},
        {512, 4, 1000, 1001, true, false},
        {128, 1.5, 1000, 1001.5, false, true},
    };
    for (const Case &c : cases) {
        frame->FDevice->FlashAlign = quint16(c.flashAlign);
        frame->S(ectl::spSlowSpiDelay).Value = c.delay;
        frame->S(ectl::spSlowDataDelay).Value = c.delay;
        frame->FMaxSPIFreq = c.maximum;
        frame->FSPIEstimateA = c.medium;
        // The case's figure goes into the first estimate only, and the second is zeroed so that a
        // value left there cannot affect the comparison.
        frame->FSPIEstimateB = 0;
        ASSERT_TRUE(check());
        EXPECT_EQ(warnings.contains("must exceed 131ms.\n"), c.timeoutNote) << warnings.toStdString();
        EXPECT_EQ(warnings.contains("Medium SPI Frequency is set higher"), c.mediumWarning);
    }
}

TEST_F(CompileRulesTest, EntryExitWarningsByProjectType)
{
    struct Case
    {
        int type;
        bool connect, disconnect;
        QStringList expected;
    };
    const QString master = "Entry/Exit Options:  The test fixture master controller must ensure that program looping "
                           "does not occur by sensing target ";
    // The wording depends on what is missing. A remote project lacking both options gets one
    // combined sentence, an autostart project gets two separate ones, and a keypad project gets
    // none even with both off.
    const Case cases[] = {
        {TZenoFrame::ptRemoteTTL, false, false, {master + "connect and disconnection."}},
        {TZenoFrame::ptRemoteTTL, true, true, {}},
        {TZenoFrame::ptRemoteTTL, false, true, {master + "connection."}},
        {TZenoFrame::ptAutostart, false, false,
         {"Entry/Exit Options:  No target connect has been specified.",
          "Entry/Exit Options:  No target disconnect has been specified. Ensure that this project is chained to a "
          "project that performs target disconnect to stop continuous programmer looping."}},
        {TZenoFrame::ptKeypad, false, false, {}},
    };
    for (const Case &c : cases) {
        frame->S(ectl::cbProjectType).SelectCode(c.type);
        frame->S(ectl::tsEntryExit).Shown = true;
        // The boxes are enabled and set after the type is selected, so nothing the selection did
        // to them can decide the result.
        frame->S(ectl::chDetectTargetConnect).Enabled = true;
        frame->S(ectl::chDetectTargetDisconnect).Enabled = true;
        set(ectl::chDetectTargetConnect, c.connect);
        set(ectl::chDetectTargetDisconnect, c.disconnect);
        ASSERT_TRUE(check()) << errors.toStdString();
        // Other rules may add warnings of their own, so only the entry and exit lines are
        // collected. The whole list is compared, which catches an extra line or a wrong order too.
        QStringList entryExit;
        for (const QString &line : warnings.split('\n', Qt::SkipEmptyParts))
            if (line.startsWith("Entry/Exit"))
                entryExit << line;
        EXPECT_EQ(entryExit, c.expected) << c.type;
    }
}

TEST_F(CompileRulesTest, ATtinyPostEraseFusesNeedTheConfigErase)
{
    // The TPI parts of the family.
    frame->FDevice->MicroType = 20;
    frame->FDevice->XMEGADataType = 2;
    // The two values above are only a means to this answer. If the device were not recognised as
    // an ATtiny, the rule under test would not apply.
    ASSERT_TRUE(frame->FDevice->GetIsATtinyDevice());
    frame->fFusePostErase->SetProgramChecked(true);
    frame->fFusePostErase->SetSelectedProgramAction(fpaProgramVerify);
    set(ectl::chEraseDevice, true);
    set(ectl::chATtinyConfigErase, false);
    // The ordinary erase is ticked but does not satisfy the rule. Ticking the config erase as well
    // is the only change before the check that passes.
    EXPECT_FALSE(check());
    EXPECT_TRUE(errors.startsWith("To enable the fuse write in the project, you need to set the 'Erase - Config"));
    EXPECT_EQ(frame->FActivePage, ectl::tsErase);

    set(ectl::chATtinyConfigErase, true);
    EXPECT_TRUE(check()) << errors.toStdString();
}

TEST_F(CompileRulesTest, ElfRefreshWarnsOfAMissingFile)
{
    set(ectl::chELFRefreshOnBuild, true);
    // The apostrophe is deliberate: the message puts the name in single quotes and doubles the one
    // inside, so gone's.elf appears as gone''s.elf. A missing file only warns, and the compile
    // goes on.
    frame->S(ectl::edELFFile).Text = folder.filePath("gone's.elf");
    ASSERT_TRUE(check());
    EXPECT_TRUE(warnings.endsWith("Warning - Failed to find ELF file '" + folder.filePath("gone''s.elf") + "'.\n"))
        << warnings.toStdString();
}

// A set that programs a dangerous bit away from its default compiles with a
// warning naming the set and the bit; Verify Only programs nothing to warn of.
TEST_F(CompileRulesTest, DangerousFuseBitsAwayFromTheirDefaultWarn)
{
    // A bit toggles on a double-click; no value dialog opens.
    struct NoDialogs : TFuseValueChooser {
        // False reports that no value was entered. If a bit did open a dialog, its row would keep
        // the default and the warning expected below would be missing.
        bool EditFuseValue(const QString &, const QString &, const QString &, const TFuseData &, QString &) override
        {
            return false;
        }
        bool EditSigmaFuseValue(const QString &, int &, TDevice &, quint8, const QString &) override { return false; }
        bool EnterFuseEnumeration(bool, TDevice &, QString &, int, int) override { return false; }
        bool EnterFuseValues(bool, TDevice &, QString &, int) override { return false; }
    } dialogs;
    const std::pair<const char *, const char *> bits[] = {
        {"ATmega328P", "RSTDISBL"}, {"ATmega328P", "DWEN"}, {"ATmega2560", "JTAGEN"}, {"ATmega2560", "OCDEN"}};
    for (const auto &[part, bit] : bits) {
        SCOPED_TRACE(bit);
        loadDevice(QLatin1String(part));
        TFuseFrame &set = *frame->fFusePreErase;
        set.FValueChooser = &dialogs;
        // The set is pointed at the device just loaded before its rows are filled, since the loop
        // changes parts between passes.
        set.SetSelectedDevice(frame->FDevice.get());
        set.AddFuseItems(true, QString());
        set.SetProgramChecked(true);
        // With the rows at their defaults the set programs dangerous bits too, yet no warning is
        // due. Only a value away from the default counts.
        ASSERT_TRUE(check()) << errors.toStdString();
        EXPECT_FALSE(warnings.contains("Dangerous")) << "the defaults";
        int row = -1;
        for (int r = 0; r < set.Rows().size(); ++r)
            if (set.Rows()[r].Caption == QLatin1String(bit))
                row = r;
        ASSERT_GE(row, 0);
        set.SelectRow(row);
        // The answer must be queued before the click, because the edit asks its question while the
        // call is running.
        notifier.queueAnswer(mrYes);
        set.btnEditValueClick(false);
        ASSERT_TRUE(check()) << errors.toStdString();
        // The value is taken from the row itself, so the same expectation holds whichever way a
        // bit's default lies.
        EXPECT_TRUE(warnings.contains(QStringLiteral("Pre-Erase Fuses:  Dangerous fuse bits set away from their "
                                                     "default: ")
                                      + QLatin1String(bit) + " = " + set.PCText(row)
                                      + ". Setting these fuses to the wrong value could make the device so it "
                                        "cannot be programmed again in ISP mode.\n"))
            << warnings.toStdString();
        set.SetSelectedProgramAction(fpaVerifyOnly);
        ASSERT_TRUE(check());
        EXPECT_FALSE(warnings.contains("Dangerous"));
        // The same fuse set serves the next pass. Left on Verify Only, it would program nothing
        // and the warning expected there would not come.
        set.SetSelectedProgramAction(fpaProgramVerify);
    }
}

} // namespace

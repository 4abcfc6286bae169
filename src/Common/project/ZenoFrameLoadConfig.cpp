// Loading the configuration and memory sections of a project source: the
// interface, power, timing, oscillator, erase, retry and wait settings, the
// three data files and the fuse sets checked against the task list.
#include "Common/project/ZenoFrameMemoryPage.h"

#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "Common/devices/Device.h"
#include "Common/project/EditorControlGroups.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/TargetClockMode.h"
#include "platform/VXInifiles.h"
#include "platform/FileResolver.h"
#include "platform/IntegerText.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kConfig = QStringLiteral("Config Structure");
const QString kJtag = QStringLiteral("JTAG");
const QString kMakerConfig = QStringLiteral("Config Structure");
const QString kZensys = QStringLiteral("Zensys Target Settings");
// The memory pages' "Radio" code of Program only (skip verify).
constexpr int kProgramOnly = 3;

const TEditorControl kEraseOptionsFirst[] = {ectl::radChipErase, ectl::chEraseApplicationSection,
                                             ectl::chEraseBootSection, ectl::chEraseEEPROMSection};
const TEditorControl kEraseOptionsRest[] = {
    ectl::chBackupNVR,          ectl::chRestoreNVR,        ectl::chEraseSignatureSection, ectl::chEraseFlashAsProgrammed,
    ectl::chEraseEEPROMAsProgrammed, ectl::chATtinyChipErase, ectl::chATtinyFlashErase,   ectl::chATtinyConfigErase,
    ectl::chEFLAG0_FLASH0ERASE, ectl::chEFLAG0_INFO0ERASE, ectl::chEFLAG0_FLASH1ERASE,    ectl::chEFLAG0_INFO1ERASE,
    ectl::chEFLAG0_EXTERASE,    ectl::cbdWinbondErase,     ectl::chWinbondBlankCheck,     ectl::chWinbondSkipBlank,
    ectl::heWinbondStart,       ectl::heWinbondEnd,        ectl::spSectorEraseTimeout};
const TEditorControl kPreProgram[] = {
    ectl::SpiActivateDelay, ectl::InitialSpiStatus, ectl::CycleDelay0,  ectl::CycleDelay1,  ectl::CycleDelay2,
    ectl::CycleDelay3,      ectl::OutputState0,     ectl::OutputState1, ectl::OutputState2, ectl::OutputState3};

quint64 signatureValue(const QString &text)
{
    return platform::readUnsigned64(text, platform::DollarHex::Allowed).value_or(0);
}

} // namespace

void TZenoFrame::loadConfigSections()
{
    TVXIniFile &ini = *FWorkFile;
    const TDevice &d = *FDevice;

    // Step 1: projects from before hardware SPI.
    bool upgradeSPI = false;
    if (!FClosing && ini.ReadString(kConfig, QStringLiteral("SPI Version"), QString()).isEmpty()
        && pageShown(ectl::tsSPISettings)) {
        CustomMessageDlg(
            QStringLiteral("Warning, this project was compiled with an older version of Vextools.\n\nVextron have now "
                           "implemented a faster programming algorithm for SPI devices called 'Hardware SPI'.\nYour SPI "
                           "settings will remain unchanged when you open this project and can be found on the <SPI "
                           "Settings> tab.\nIf you wish to speed up the programming cycle, select the <SPI Settings> tab "
                           "and then click the <Hardware SPI> radio button."),
            mtWarning, {mbOK}, HelpContext);
        ini.WriteString(kConfig, QStringLiteral("SPI Version"), QStringLiteral("2"));
        upgradeSPI = true;
    }

    loadSignatures();

    // Step 3: projects from before the JTAG id check.
    int jtagId = ini.ReadInteger(kJtag, QStringLiteral("ID"), -1);
    TSettingEntry &readJtagId = S(ectl::chReadJTAGID);
    if (jtagId == -1) {
        readJtagId.Checked = false;
        ini.WriteBool(kJtag, QStringLiteral("ReadJTAGID"), false);
        jtagId = int(d.JTAGID);
        ini.WriteInteger(kJtag, QStringLiteral("ID"), jtagId);
        // Without a device there is no JTAG ID to check yet.
        if (S(ectl::panJTAG).Shown && d.UniqueId != 0)
            CustomMessageDlg(
                QStringLiteral("Warning, a new feature has been introduced to programmer firmware 3.07 and above "
                               "allowing the 'JTAG ID' of the target IC to be read back and verified.\n")
                    + QStringLiteral("It is possible to check the 'Manufacturer ID', Chip ID and also the 'Silicon "
                                     "Revision'.\n")
                    + QStringLiteral("This feature is disabled in your project.\n\n")
                    + QStringLiteral("To enable checking of the 'JTAG ID':\n")
                    + QStringLiteral("- Select the <Target Device> tab\n")
                    + QStringLiteral("- Enable the 'Read JTAG ID' check box\n")
                    + QStringLiteral("- Make sure the 'JTAG ID' is correct\n"),
                mtWarning, {mbOK}, HelpContext);
    } else {
        Controls.Load(ectl::chReadJTAGID, ini);
    }
    Controls.Load(ectl::heReadJTAGID, ini);
    S(ectl::heIRLength).SetNumber(ini.ReadInteger(kJtag, QStringLiteral("heIRLength"), 4) & 0xFF);
    S(ectl::heJTAGID).SetNumber(qint64(quint32(jtagId)));

    // Steps 4 to 6: power supply, with the maker's defaults.
    const TVXIniFile maker(MakerIniFileName(FProgramFolder));
    auto makerDefault = [&](const char *key, int fallback) {
        return QString::number(maker.ReadInteger(kMakerConfig, QLatin1String(key), fallback));
    };
    Controls.Load(ectl::spPsuVoltage, ini);
    applyToleranceRange();
    Controls.Load(ectl::spPsuError, ini, makerDefault("PsuError", 500));
    Controls.Load(ectl::spPsuStableTime, ini, makerDefault("PsuStableTime", 200));
    Controls.Load(ectl::cbTargetPoweredByZeno, ini);
    TSettingEntry &zensys = S(ectl::spZensysFlashPageTime);
    zensys.Minimum = maker.ReadFloat(kZensys, QStringLiteral("Min"), 20.0);
    zensys.Maximum = maker.ReadFloat(kZensys, QStringLiteral("Max"), 28.0);
    FZensysPageWrite = float(maker.ReadFloat(kZensys, QStringLiteral("Default"), 20.0));
    for (const TEditorControl name :
         {ectl::chVerifyBufferVoltage, ectl::chCheckTargetVoltage, ectl::cbLeavePowerOn, ectl::chTargetVcc})
        Controls.Load(name, ini);
    TSettingEntry &leftOn = S(ectl::chVCCLeftOn);
    leftOn.Enabled = S(ectl::chTargetVcc).Checked;
    Controls.Load(ectl::chVCCLeftOn, ini);
    leftOn.Checked = leftOn.Checked && leftOn.Enabled;
    Controls.Load(ectl::chTargetDischarge, ini);
    EnableTargetDischarge();
    CanPowerTarget();

    // Step 5.
    const bool hardwareSPI = upgradeSPI
        ? ini.ReadBool(kConfig, QStringLiteral("Fast SPI"), false)
        : ini.ReadBool(kConfig, QStringLiteral("Hardware SPI"), DefaultToHardwareSPI());
    S(ectl::radHardwareSPI).Checked = hardwareSPI && SupportsHardWareSPI();
    S(ectl::radSoftwareSPI).Checked = !S(ectl::radHardwareSPI).Checked;
    if (upgradeSPI)
        Controls.Store(ectl::radHardwareSPI, ini);

    Controls.Load(ectl::spZensysFlashPageTime, ini, QString::number(FZensysPageWrite, 'g', 15));
    Controls.Load(ectl::spCurrentLimit, ini, makerDefault("CurrentLimit", 100));
    Controls.Load(ectl::spPowerDownTime, ini, makerDefault("PowerDownTime", 1000));
    Controls.Load(ectl::spPsuChargeTime, ini, makerDefault("PsuChargeTime", 100));
    Controls.Load(ectl::spPsuOutrushTime, ini, makerDefault("PsuOutrushTime", 100));
    Controls.Load(ectl::spPsuOutOkDelay, ini, makerDefault("PsuOutOkDelay", 500));
    Controls.Load(ectl::spDischargePowerDownTime, ini,
                  QString::number(int(S(ectl::spPowerDownTime).Value)));
    Controls.Load(ectl::spDischargeVoltage, ini);

    // Step 7: target sense.
    for (const TEditorControl name : {ectl::spTargetSenseOn, ectl::spTargetSenseOff, ectl::spTargetSenseDelay,
                                      ectl::chDetectTargetConnect, ectl::chDetectTargetDisconnect})
        Controls.Load(name, ini);
    const TSettingEntry &connect = S(ectl::chDetectTargetConnect);
    const TSettingEntry &disconnect = S(ectl::chDetectTargetDisconnect);
    S(ectl::labPresent).Enabled = connect.Checked && connect.Enabled;
    S(ectl::spTargetSenseOn).Enabled = S(ectl::labPresent).Enabled;
    S(ectl::labAbsent).Enabled = disconnect.Checked && disconnect.Enabled;
    S(ectl::spTargetSenseOff).Enabled = S(ectl::labAbsent).Enabled;

    // Step 8.
    for (const TEditorControl name : {ectl::spSlowDataDelay, ectl::spSlowSpiDelay, ectl::spMediumDataDelay,
                                      ectl::spMediumSpiDelay, ectl::spErasePause})
        Controls.Load(name, ini);

    // Step 9: target oscillator and clock mode.
    FTargetOscFreq = ini.ReadFloat(kConfig, QStringLiteral("TargetOscillatorFreq"), 1000000.0);
    S(ectl::spTargetOscillatorFreq).SetValue(FTargetOscFreq);
    TargetClockFrame->SetItemIndex(
        ini.ReadInteger(kConfig, QStringLiteral("SAM7ClockModeIndex"), d.GetIsCorvaneDevice() ? 4 : 0));
    TSettingEntry &sam7 = S(ectl::spSAM7TargetFreq);
    Controls.Load(ectl::spSAM7TargetFreq, ini);
    sam7.Hint = sam7.Value != 0 ? FloatToSI(float(sam7.Value), 1, QStringLiteral("Hz")) : QStringLiteral("Please select");
    S(ectl::edSAM7TargetFreq).Text = sam7.Hint;
    UpdateSPIEstimate();

    // Step 10: SPI clocks.
    for (const TEditorControl name : {ectl::cbFastSPI, ectl::cbSlowSPI}) {
        TSettingEntry &clock = S(name);
        if (!clock.SelectText(Controls.Read(name, ini)))
            clock.SelectText(QStringLiteral("115.2 KHz"));
    }

    // Step 11: JTAG clock and chain.
    const bool fast = ini.ReadBool(kJtag, QStringLiteral("Fast frequency"), true);
    S(ectl::radJTAGFast).Checked = fast && S(ectl::radJTAGFast).Enabled;
    S(ectl::radJTAGSlow).Checked = !S(ectl::radJTAGFast).Checked;
    S(ectl::edJTAGSlow).Enabled = S(ectl::radJTAGSlow).Checked;
    Controls.Load(ectl::spJTAG, ini);
    S(ectl::edJTAGSlow).Text = FloatToSI(float(S(ectl::spJTAG).Value), 0, QStringLiteral("Hz"));
    for (const TEditorControl name : {ectl::chJTAGChain, ectl::spDevicesBefore, ectl::spDevicesAfter,
                                      ectl::spInstructionsBefore, ectl::spInstructionsAfter})
        Controls.Load(name, ini);

    // Step 12: maximum SPI clock.
    if (d.UniqueId != 0) {
        const double oscillator = S(ectl::spTargetOscillatorFreq).Value;
        FMaxSPIFreq = d.SPISystemClockRatio != 0 ? oscillator / d.SPISystemClockRatio : oscillator;
    }
    S(ectl::edTargetMaxSPI).Text = FloatToSI(float(FMaxSPIFreq), 2, QStringLiteral("Hz"));

    // Step 13: programming timings.
    for (const TEditorControl name :
         {ectl::spMaxFlashWriteTime, ectl::spPreFlashPollDelay, ectl::spExtraFlashDelay, ectl::chFlashPolling,
          ectl::spMaxUserSigWriteTime, ectl::spPreUserSigPollDelay, ectl::spExtraUserSigDelay, ectl::chUserSigPolling,
          ectl::spMaxEepromWriteTime, ectl::spPreEepromPollDelay, ectl::spExtraEepromDelay})
        Controls.Load(name, ini);

    loadEraseSettings();
    // Step 15.
    loadMemoryArea(TArea::Flash);
    loadMemoryArea(TArea::UserSig);
    loadMemoryArea(TArea::Eeprom);
    refreshLoadedPages();

    // Step 16: what the project's outputs allow.
    const QString base = FFileName.left(FFileName.lastIndexOf(QLatin1Char('.')));
    const bool log = !FFileName.isEmpty() && QFileInfo::exists(platform::resolveFileName(base + QStringLiteral(".RTF")));
    const bool image =
        !FFileName.isEmpty() && QFileInfo::exists(platform::resolveFileName(base + QStringLiteral(".PRJ")));
    S(ectl::actViewLogFile).Enabled = log;
    for (const TEditorControl name :
         {ectl::actAddToCollection, ectl::actUpdateCollection, ectl::actTestInVDS, ectl::actInspect})
        S(name).Enabled = image;

    // Steps 17 and 18.
    for (const TEditorControl name :
         {ectl::spFullRetries, ectl::spFlashRetries, ectl::spEepromRetries, ectl::cbLockDevice})
        Controls.Load(name, ini);
    TSettingEntry &password = S(ectl::heLockPassword);
    Controls.Load(ectl::heLockPassword, ini);
    password.Number = password.Text.isEmpty() ? 0 : qint64(signatureValue(password.Text));
    S(ectl::heLockPassword).Enabled = S(ectl::cbLockDevice).ItemIndex == 1;
    for (const TEditorControl name : kPreProgram)
        Controls.Load(name, ini);

    // Step 19: oscillator choice and calibration byte.
    Controls.Load(ectl::radExternalOscillator, ini);
    S(ectl::radInternalOscillator).Checked = !S(ectl::radExternalOscillator).Checked;
    for (const TEditorControl name :
         {ectl::cbOP4, ectl::cbOscillatorFrequencies, ectl::chWriteCalibrationByte, ectl::radOscCalFlash})
        Controls.Load(name, ini);
    S(ectl::radOscCalEeprom).Checked = !S(ectl::radOscCalFlash).Checked;
    if (pageShown(ectl::tsTargetOscillator)) {
        Controls.Load(ectl::edOscCalAddress0, ini);
        const TSettingEntry &internal = S(ectl::radInternalOscillator);
        if (internal.Checked && internal.Enabled)
            CalculateOscCalLocations(S(ectl::cbOscillatorFrequencies).ItemIndex, false);
    }
    // Step 20.
    const QString stored = FloatToSI(float(FTargetOscFreq), 2, QStringLiteral("Hz"));
    S(ectl::spTargetOscillatorFreq).Hint = stored;
    S(ectl::edTargetFreq).Text = stored;
    S(ectl::edTargetFreq2).Text =
        FloatToSI(float(S(ectl::spTargetOscillatorFreq).Value), 2, QStringLiteral("Hz"));
    EnabledOscillator();

    loadWaitAndI2C();
    checkFuseTasks();
}

// Step 2: the signature checks.
void TZenoFrame::loadSignatures()
{
    TVXIniFile &ini = *FWorkFile;
    for (int n = 0; n < 3; ++n) {
        const TEditorControl box = ControlAt(ectl::kSignatureEdits, n);
        FSignature[n] = signatureValue(Controls.Read(box, ini));
        TSettingEntry &edit = S(box);
        edit.Number = qint64(FSignature[n]);
        edit.Text = FSignature[n] ? Controls.Read(box, ini) : QString();
    }
    TSettingEntry &first = S(ectl::chSignature1);
    TSettingEntry &second = S(ectl::chSignature2);
    TSettingEntry &third = S(ectl::chSignature3);
    Controls.Load(ectl::chSignature1, ini);
    if (!first.Checked) {
        FSignature[0] = 0;
        S(ectl::heSignature1).Number = 0;
        S(ectl::heSignature1).Text.clear();
    }
    // The alternatives follow the first box and the device's permission.
    second.Enabled = first.Checked && first.Enabled;
    Controls.Load(ectl::chSignature2, ini);
    third.Enabled = second.Checked && first.Enabled;
    Controls.Load(ectl::chSignature3, ini);
    // The edits and their "..." follow the ticks and the device's permission.
    DisableSignature(1, first.Checked);
    DisableSignature(2, first.Checked && second.Checked);
    DisableSignature(3, second.Checked && third.Checked);

    TSettingEntry &address = S(ectl::cbSignature);
    if (address.Shown && !address.SelectText(Controls.Read(ectl::cbSignature, ini))
        && !address.Items.isEmpty()) {
        address.Select(0);
        Controls.Store(ectl::cbSignature, ini);
    }
}

// Step 14: erase settings.
void TZenoFrame::loadEraseSettings()
{
    const TVXIniFile &ini = *FWorkFile;
    for (const TEditorControl name : {ectl::chEraseDevice, ectl::chValidateNVR, ectl::radEraseAll, ectl::chValidateCRC})
        Controls.Load(name, ini);
    S(ectl::radProgErase).Checked = !S(ectl::radEraseAll).Checked;
    const bool erase = S(ectl::chEraseDevice).Checked;
    S(ectl::labPauseAfterErase).Enabled = erase;
    S(ectl::spErasePause).Enabled = erase;
    for (const TEditorControl name : kEraseOptionsFirst)
        Controls.Load(name, ini);
    if (!S(ectl::radChipErase).Checked) {
        const bool anySection = S(ectl::chEraseApplicationSection).Checked
            || S(ectl::chEraseBootSection).Checked || S(ectl::chEraseEEPROMSection).Checked;
        S(anySection ? ectl::radEraseIndividual : ectl::radEraseNone).Checked = true;
    }
    for (const TEditorControl name : {ectl::radMicroEnergyChipErase, ectl::radMicroEnergyProgramErase,
                                      ectl::radMicroEnergyUserErase, ectl::chAlwasyEraseLockedDevice})
        Controls.Load(name, ini);
    for (const TEditorControl name : kEraseOptionsRest)
        Controls.Load(name, ini);
    keepSectorRangeInBounds();
}

// Step 21: wait for state and the I2C clock.
void TZenoFrame::loadWaitAndI2C()
{
    TVXIniFile &ini = *FWorkFile;
    TSettingEntry &input = S(ectl::cbInput);
    input.Select(ini.ReadInteger(QStringLiteral("Wait For State"), QStringLiteral("IP"), 0));
    const int logic = ini.ReadInteger(QStringLiteral("Wait For State"), QStringLiteral("Logic"), 0);
    const TEditorControl logicRadios[] = {ectl::radLogic0, ectl::radLogic1, ectl::rad2kHz};
    if (logic >= 0 && logic < 3)
        S(logicRadios[logic]).Checked = true;
    Controls.Load(ectl::spDebounce, ini);
    S(ectl::spTimeout).Minimum = 0;
    Controls.Load(ectl::spTimeout, ini);
    S(ectl::labRunTarget).Shown = S(ectl::spTimeout).Value == 0;

    TSettingEntry &i2c = S(ectl::cbI2CFrequency);
    if (!i2c.SelectText(Controls.Read(ectl::cbI2CFrequency, ini)) && !i2c.Items.isEmpty()) {
        if (!i2c.SelectText(QStringLiteral("100 kHz")))
            i2c.Select(0);
        Controls.Store(ectl::cbI2CFrequency, ini);
    }
}

// Step 22: a fuse set that programs while its task is hidden is shown again.
void TZenoFrame::checkFuseTasks()
{
    if (FVDSMode || FTypeTargetRun)
        return;
    const TDevice &d = *FDevice;
    const struct {
        TFuseFrame *Frame;
        TEditorControl Page;
        bool Enabled;
        const char *Option;
        const char *Label;
    } sets[] = {
        {fFusePreErase, ectl::tsPreErase, d.bPreEraseFuseEnabled, "Pre-Erase Fuse Settings", "Pre-Erase Fuses"},
        {fFusePostErase, ectl::tsPostErase, d.bPostEraseFuseEnabled, "Post-Erase Fuse Settings", "Post-Erase Fuses"},
        {fFusePreLock, ectl::tsPreLock, d.bPreLockFuseEnabled, "Pre-Lock Fuse Settings", "Pre-Lock Fuses"},
    };
    for (const auto &set : sets) {
        if (!set.Frame->ProgramChecked() || pageShown(set.Page) || set.Frame->Rows().isEmpty() || !set.Enabled)
            continue;
        const QString option = QLatin1String(set.Option);
        FWorkFile->WriteBool(QStringLiteral("Options"), option, true);
        setPage(set.Page, true);
        for (TTaskItem &item : lbOptions)
            if (item.Caption == option)
                item.Checked = true;
        const QString label = QLatin1String(set.Label);
        CustomMessageDlg(QStringLiteral("Warning, there is a possible problem with the Fuse Settings in this project.\n"
                                        "The '%1' tab is hidden in the 'Tasks' tab of the project.\n"
                                        "However, the '%1' are 'ENABLED' on this tab so the fuses will be programmed "
                                        "even though the tab is hidden.\nThe '%1' tab will now be automatically "
                                        "unhidden.\n\nPlease check that the fuses are correct on this tab.")
                             .arg(label),
                         mtWarning, {mbOK}, HelpContext);
    }
}

// Where an area's data file is: the relative path against the project
// folder, then the full path, then a file of that name in the project folder
// (the project is then repaired). Empty when the area has no data file.
QString TZenoFrame::resolveDataFile(const QString &section, const QString &areaName, TEditorControl page)
{
    TVXIniFile &ini = *FWorkFile;
    const QString relative = ini.ReadString(section, QStringLiteral("Relative Path"), QString());
    if (relative.isEmpty())
        return QString();
    QString path = platform::resolveFileName(
        QDir::cleanPath(QDir(FProjectFolder).absoluteFilePath(QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/')))));
    // A project that keeps only the relative path still names its missing file.
    if (!QFileInfo(path).isFile())
        path = ini.ReadString(section, QStringLiteral("File"), path);
    if (!path.isEmpty() && !QFileInfo(platform::resolveFileName(path)).isFile()) {
        const QString fileName = QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
        const QString candidate = platform::resolveFileName(FProjectFolder + fileName);
        if (!fileName.isEmpty() && QFileInfo(candidate).isFile()) {
            CustomMessageDlg(
                QStringLiteral("Warning - the specified ") + areaName + QStringLiteral(" File ")
                    + QuotedText(fileName) + QStringLiteral(" was not found in the correct location.")
                    + QStringLiteral("\n\nThe ") + areaName
                    + QStringLiteral(" File should be in one of the following locations:\n\n")
                    + QStringLiteral("Relative file path: ") + relative + QStringLiteral("\nAbsolute file path: ")
                    + path + QStringLiteral("\n\nHowever the file has been found in same folder as this project file - '")
                    + FProjectFolder + QStringLiteral("', and the project has been updated to reflect this"),
                mtWarning, {mbOK}, HelpContext);
            path = candidate;
            ini.WriteString(section, QStringLiteral("File"), candidate);
        }
    }
    if (pageShown(page) && !IsDefaultProject() && !path.isEmpty()
        && !QFileInfo(platform::resolveFileName(path)).isFile())
        CustomMessageDlg(QStringLiteral("Failed to find ") + areaName + QStringLiteral(" File '") + path
                             + QStringLiteral("'.\nPlease re-select!"),
                         mtError, {mbOK}, HelpContext);
    return path;
}

// A stored operation the device does not offer is dropped, but never unsaid.
void TZenoFrame::warnProgramOnlyUnavailable(TArea which)
{
    if (FClosing)
        return;
    const TDevice &d = *FDevice;
    const QString area = which == TArea::Flash ? QStringLiteral("Flash")
        : which == TArea::Eeprom               ? FEepromAreaName
                                               : FUserSigAreaName;
    const qint64 size = which == TArea::Flash ? d.FlashSize : which == TArea::Eeprom ? d.EepromSize : d.UserSignatureSize;
    const QString reason = size == 0 ? QStringLiteral("the device has no ") + area + QStringLiteral(" area")
                                     : QStringLiteral("it is offered for I2C devices only");
    CustomMessageDlg(QStringLiteral("The ") + area
                         + QStringLiteral(" operation 'Program only (skip verify)' of this project is not available for "
                                          "the device ")
                         + QuotedText(d.DeviceName) + QStringLiteral(": ") + reason + QStringLiteral(".\nThe ") + area
                         + QStringLiteral(" operation is now 'None'. Please check the ") + area
                         + QStringLiteral(" page before saving the project."),
                     mtWarning, {mbOK}, HelpContext);
}

// Steps F2, U2 and E2: operation, data file, ranges and the states that
// follow from them.
void TZenoFrame::loadMemoryArea(TArea which)
{
    const TMemoryPage &page = TMemoryPage::of(which);
    const TVXIniFile &ini = *FWorkFile;
    const TDevice &d = *FDevice;
    const QString &section = page.Section;
    const bool flash = which == TArea::Flash;
    const bool eeprom = which == TArea::Eeprom;

    // Operation.
    const int radio = ini.ReadInteger(section, QStringLiteral("Radio"), 0);
    auto operation = [&](int code) -> TSettingEntry & { return S(ControlAt(page.Operations, code)); };
    if (radio >= 0 && radio <= 3) {
        const bool unavailable = radio == kProgramOnly && !operation(kProgramOnly).Shown;
        if (unavailable)
            warnProgramOnlyUnavailable(which);
        const int code = unavailable ? 0 : radio;
        for (int i = 0; i < 4; ++i)
            operation(i).Checked = i == code;
    }
    Controls.Load(page.BlankCheck, ini);

    // The data file, loaded at its binary offset.
    const QString areaName = eeprom ? FEepromAreaName : page.Section;
    QString &file = flash ? FFlashFileName : eeprom ? FEepromFileName : FUserSigFileName;
    file = resolveDataFile(section, areaName, page.Sheet);
    TDataArea &data = flash ? FFlashData : eeprom ? FEepromData : FUserSigData;
    Controls.Load(page.Offset, ini);
    data.Offset = int(S(page.Offset).Number);

    bool overlay = false;
    if (flash) {
        Controls.Load(ectl::chOverlayPowerSettings, ini);
        overlay = updateOverlayBox();
        for (const TEditorControl name : {ectl::heNormalPower0, ectl::heNormalPower1, ectl::heNormalPower2,
                                          ectl::heLowlPower0, ectl::heLowlPower1, ectl::heLowlPower2})
            Controls.Load(name, ini);
    }
    bool &valid = flash ? FFlashFileValid : eeprom ? FEepromFileValid : FUserSigFileValid;
    valid = flash ? SetFlashDetails(file, false, false, overlay)
        : eeprom  ? SetEEPROMDetails(file, false, false)
                  : SetUserSigDetails(file, false, false);

    for (const TEditorControl name :
         {page.DiscardLeadingFF, page.DiscardTrailingFF, page.EraseEntire, page.EraseTo, page.EraseFrom})
        Controls.Load(name, ini);
    if (eeprom)
        Controls.Load(ectl::chEepromPolling, ini);

    // Range mode.
    const int mode = flash && overlay ? 1 : ini.ReadInteger(section, QStringLiteral("AutoRange"), 0);
    TSettingEntry &entire = S(page.Entire);
    TSettingEntry &custom = S(page.Custom);
    if (mode == 0) {
        entire.Checked = true;
        custom.Checked = false;
        flash ? UpdateFlashAddress() : eeprom ? UpdateEepromAddress() : UpdateUserSigAddress();
    } else if (mode == 1) {
        entire.Checked = false;
        custom.Checked = true;
        Controls.Load(page.To, ini);
        Controls.Load(page.From, ini);
    }

    S(page.Count).Number = S(page.To).Number - S(page.From).Number + 1;
    if (S(page.EraseEntire).Checked) {
        const qint64 start = flash ? d.FlashStartAddress : eeprom ? 0 : d.UserSignatureStart;
        const qint64 size = flash ? d.FlashSize : eeprom ? d.EepromSize : d.UserSignatureSize;
        S(page.EraseFrom).SetNumber(start);
        if (d.UniqueId != 0)
            S(page.EraseTo).SetNumber(start + size - 1);
    }
    refreshMemoryPage(page);
}

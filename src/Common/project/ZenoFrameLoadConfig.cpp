// Loading the configuration and memory sections of a project source: the
// interface, power, timing, oscillator, erase, retry and wait settings, the
// three data files and the fuse sets checked against the task list.
#include "Common/project/ZenoFrame.h"

#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "Common/devices/Device.h"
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

const char *const kEraseOptionsFirst[] = {"radChipErase", "chEraseApplicationSection", "chEraseBootSection",
                                          "chEraseEEPROMSection"};
const char *const kEraseOptionsRest[] = {
    "chBackupNVR",         "chRestoreNVR",         "chEraseSignatureSection", "chEraseFlashAsProgrammed",
    "chEraseEEPROMAsProgrammed", "chATtinyChipErase", "chATtinyFlashErase",   "chATtinyConfigErase",
    "chEFLAG0_FLASH0ERASE", "chEFLAG0_INFO0ERASE", "chEFLAG0_FLASH1ERASE",    "chEFLAG0_INFO1ERASE",
    "chEFLAG0_EXTERASE",   "cbdWinbondErase",      "chWinbondBlankCheck",     "chWinbondSkipBlank",
    "heWinbondStart",      "heWinbondEnd",         "spSectorEraseTimeout"};
const char *const kPreProgram[] = {"SpiActivateDelay", "InitialSpiStatus", "CycleDelay0",  "CycleDelay1",
                                   "CycleDelay2",      "CycleDelay3",      "OutputState0", "OutputState1",
                                   "OutputState2",     "OutputState3"};

// What differs between the three memory areas when they are loaded.
struct TMemoryArea
{
    const char *Section;
    const char *Page;    // "Flash", "UserSig", "Eeprom" as the controls name it
    const char *Sheet;   // its tab sheet
};

const TMemoryArea kFlash = {"Flash", "Flash", "tsFlash"};
const TMemoryArea kUserSig = {"UserSig", "UserSig", "tsUserSig"};
const TMemoryArea kEeprom = {"EEPROM", "Eeprom", "tsEeprom"};

QString control(const char *prefix, const TMemoryArea &area, const char *suffix = "")
{
    return QLatin1String(prefix) + QLatin1String(area.Page) + QLatin1String(suffix);
}

quint64 signatureValue(const QString &text)
{
    return quint64(platform::readNumber64(text, platform::DollarHex::Allowed).value_or(0));
}

} // namespace

void TZenoFrame::loadConfigSections()
{
    TVXIniFile &ini = *FWorkFile;
    const TDevice &d = *FDevice;

    // Step 1: projects from before hardware SPI.
    bool upgradeSPI = false;
    if (!FClosing && ini.ReadString(kConfig, QStringLiteral("SPI Version"), QString()).isEmpty()
        && pageShown(QStringLiteral("tsSPISettings"))) {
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
    TSettingEntry &readJtagId = S(QStringLiteral("chReadJTAGID"));
    if (jtagId == -1) {
        readJtagId.Checked = false;
        ini.WriteBool(kJtag, QStringLiteral("ReadJTAGID"), false);
        jtagId = int(d.JTAGID);
        ini.WriteInteger(kJtag, QStringLiteral("ID"), jtagId);
        if (S(QStringLiteral("panJTAG")).Shown)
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
        Controls.Load(QStringLiteral("chReadJTAGID"), ini);
    }
    Controls.Load(QStringLiteral("heReadJTAGID"), ini);
    S(QStringLiteral("heIRLength")).SetNumber(ini.ReadInteger(kJtag, QStringLiteral("heIRLength"), 4) & 0xFF);
    S(QStringLiteral("heJTAGID")).SetNumber(qint64(quint32(jtagId)));

    // Steps 4 to 6: power supply, with the maker's defaults.
    const TVXIniFile maker(MakerIniFileName(FProgramFolder));
    auto makerDefault = [&](const char *key, int fallback) {
        return QString::number(maker.ReadInteger(kMakerConfig, QLatin1String(key), fallback));
    };
    Controls.Load(QStringLiteral("spPsuVoltage"), ini);
    Controls.Load(QStringLiteral("spPsuError"), ini, makerDefault("PsuError", 500));
    Controls.Load(QStringLiteral("spPsuStableTime"), ini, makerDefault("PsuStableTime", 200));
    Controls.Load(QStringLiteral("cbTargetPoweredByZeno"), ini);
    TSettingEntry &zensys = S(QStringLiteral("spZensysFlashPageTime"));
    zensys.Minimum = maker.ReadFloat(kZensys, QStringLiteral("Min"), 20.0);
    zensys.Maximum = maker.ReadFloat(kZensys, QStringLiteral("Max"), 28.0);
    FZensysPageWrite = float(maker.ReadFloat(kZensys, QStringLiteral("Default"), 20.0));
    for (const char *name : {"chVerifyBufferVoltage", "chCheckTargetVoltage", "cbLeavePowerOn", "chTargetVcc"})
        Controls.Load(QLatin1String(name), ini);
    TSettingEntry &leftOn = S(QStringLiteral("chVCCLeftOn"));
    leftOn.Enabled = S(QStringLiteral("chTargetVcc")).Checked;
    Controls.Load(QStringLiteral("chVCCLeftOn"), ini);
    leftOn.Checked = leftOn.Checked && leftOn.Enabled;
    Controls.Load(QStringLiteral("chTargetDischarge"), ini);
    EnableTargetDischarge();
    CanPowerTarget();

    // Step 5.
    const bool hardwareSPI = upgradeSPI
        ? ini.ReadBool(kConfig, QStringLiteral("Fast SPI"), false)
        : ini.ReadBool(kConfig, QStringLiteral("Hardware SPI"), DefaultToHardwareSPI());
    S(QStringLiteral("radHardwareSPI")).Checked = hardwareSPI && SupportsHardWareSPI();
    S(QStringLiteral("radSoftwareSPI")).Checked = !S(QStringLiteral("radHardwareSPI")).Checked;
    if (upgradeSPI)
        Controls.Store(QStringLiteral("radHardwareSPI"), ini);

    Controls.Load(QStringLiteral("spZensysFlashPageTime"), ini, QString::number(FZensysPageWrite, 'g', 15));
    Controls.Load(QStringLiteral("spCurrentLimit"), ini, makerDefault("CurrentLimit", 100));
    Controls.Load(QStringLiteral("spPowerDownTime"), ini, makerDefault("PowerDownTime", 1000));
    Controls.Load(QStringLiteral("spPsuChargeTime"), ini, makerDefault("PsuChargeTime", 100));
    Controls.Load(QStringLiteral("spPsuOutrushTime"), ini, makerDefault("PsuOutrushTime", 100));
    Controls.Load(QStringLiteral("spPsuOutOkDelay"), ini, makerDefault("PsuOutOkDelay", 500));
    Controls.Load(QStringLiteral("spDischargePowerDownTime"), ini,
                  QString::number(int(S(QStringLiteral("spPowerDownTime")).Value)));
    Controls.Load(QStringLiteral("spDischargeVoltage"), ini);

    // Step 7: target sense.
    for (const char *name : {"spTargetSenseOn", "spTargetSenseOff", "spTargetSenseDelay", "chDetectTargetConnect",
                             "chDetectTargetDisconnect"})
        Controls.Load(QLatin1String(name), ini);
    const TSettingEntry &connect = S(QStringLiteral("chDetectTargetConnect"));
    const TSettingEntry &disconnect = S(QStringLiteral("chDetectTargetDisconnect"));
    S(QStringLiteral("labPresent")).Enabled = connect.Checked && connect.Enabled;
    S(QStringLiteral("spTargetSenseOn")).Enabled = S(QStringLiteral("labPresent")).Enabled;
    S(QStringLiteral("labAbsent")).Enabled = disconnect.Checked && disconnect.Enabled;
    S(QStringLiteral("spTargetSenseOff")).Enabled = S(QStringLiteral("labAbsent")).Enabled;

    // Step 8.
    for (const char *name : {"spSlowDataDelay", "spSlowSpiDelay", "spMediumDataDelay", "spMediumSpiDelay", "spErasePause"})
        Controls.Load(QLatin1String(name), ini);

    // Step 9: target oscillator and clock mode.
    FTargetOscFreq = ini.ReadFloat(kConfig, QStringLiteral("TargetOscillatorFreq"), 1000000.0);
    S(QStringLiteral("spTargetOscillatorFreq")).SetValue(FTargetOscFreq);
    TargetClockFrame->SetItemIndex(
        ini.ReadInteger(kConfig, QStringLiteral("SAM7ClockModeIndex"), d.GetIsCorvaneDevice() ? 4 : 0));
    TSettingEntry &sam7 = S(QStringLiteral("spSAM7TargetFreq"));
    Controls.Load(QStringLiteral("spSAM7TargetFreq"), ini);
    sam7.Hint = sam7.Value != 0 ? FloatToSI(float(sam7.Value), 1, QStringLiteral("Hz")) : QStringLiteral("Please select");
    S(QStringLiteral("edSAM7TargetFreq")).Text = sam7.Hint;
    UpdateSPIEstimate();

    // Step 10: SPI clocks.
    for (const char *name : {"cbFastSPI", "cbSlowSPI"}) {
        TSettingEntry &clock = S(QLatin1String(name));
        if (!clock.SelectText(Controls.Read(QLatin1String(name), ini)))
            clock.SelectText(QStringLiteral("115.2 KHz"));
    }

    // Step 11: JTAG clock and chain.
    const bool fast = ini.ReadBool(kJtag, QStringLiteral("Fast frequency"), true);
    S(QStringLiteral("radJTAGFast")).Checked = fast && S(QStringLiteral("radJTAGFast")).Enabled;
    S(QStringLiteral("radJTAGSlow")).Checked = !S(QStringLiteral("radJTAGFast")).Checked;
    S(QStringLiteral("edJTAGSlow")).Enabled = S(QStringLiteral("radJTAGSlow")).Checked;
    Controls.Load(QStringLiteral("spJTAG"), ini);
    S(QStringLiteral("edJTAGSlow")).Text = FloatToSI(float(S(QStringLiteral("spJTAG")).Value), 0, QStringLiteral("Hz"));
    for (const char *name : {"chJTAGChain", "spDevicesBefore", "spDevicesAfter", "spInstructionsBefore",
                             "spInstructionsAfter"})
        Controls.Load(QLatin1String(name), ini);

    // Step 12: maximum SPI clock.
    if (d.UniqueId != 0) {
        const double oscillator = S(QStringLiteral("spTargetOscillatorFreq")).Value;
        FMaxSPIFreq = d.SPISystemClockRatio != 0 ? oscillator / d.SPISystemClockRatio : oscillator;
    }
    S(QStringLiteral("edTargetMaxSPI")).Text = FloatToSI(float(FMaxSPIFreq), 2, QStringLiteral("Hz"));

    // Step 13: programming timings.
    for (const char *name : {"spMaxFlashWriteTime", "spPreFlashPollDelay", "spExtraFlashDelay", "chFlashPolling",
                             "spMaxUserSigWriteTime", "spPreUserSigPollDelay", "spExtraUserSigDelay",
                             "chUserSigPolling", "spMaxEepromWriteTime", "spPreEepromPollDelay", "spExtraEepromDelay"})
        Controls.Load(QLatin1String(name), ini);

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
    S(QStringLiteral("actViewLogFile")).Enabled = log;
    for (const char *name : {"actAddToCollection", "actUpdateCollection", "actTestInVDS", "actInspect"})
        S(QLatin1String(name)).Enabled = image;

    // Steps 17 and 18.
    for (const char *name : {"spFullRetries", "spFlashRetries", "spEepromRetries", "cbLockDevice"})
        Controls.Load(QLatin1String(name), ini);
    TSettingEntry &password = S(QStringLiteral("heLockPassword"));
    Controls.Load(QStringLiteral("heLockPassword"), ini);
    password.Number = password.Text.isEmpty() ? 0 : qint64(signatureValue(password.Text));
    S(QStringLiteral("heLockPassword")).Enabled = S(QStringLiteral("cbLockDevice")).ItemIndex == 1;
    for (const char *name : kPreProgram)
        Controls.Load(QLatin1String(name), ini);

    // Step 19: oscillator choice and calibration byte.
    Controls.Load(QStringLiteral("radExternalOscillator"), ini);
    S(QStringLiteral("radInternalOscillator")).Checked = !S(QStringLiteral("radExternalOscillator")).Checked;
    for (const char *name : {"cbOP4", "cbOscillatorFrequencies", "chWriteCalibrationByte", "radOscCalFlash"})
        Controls.Load(QLatin1String(name), ini);
    S(QStringLiteral("radOscCalEeprom")).Checked = !S(QStringLiteral("radOscCalFlash")).Checked;
    if (pageShown(QStringLiteral("tsTargetOscillator"))) {
        Controls.Load(QStringLiteral("edOscCalAddress0"), ini);
        S(QStringLiteral("edOscCalAddress1")).SetNumber(S(QStringLiteral("edOscCalAddress0")).Number + 1);
        const TSettingEntry &internal = S(QStringLiteral("radInternalOscillator"));
        if (internal.Checked && internal.Enabled)
            CalculateOscCalLocations(S(QStringLiteral("cbOscillatorFrequencies")).ItemIndex, false);
    }
    // Step 20.
    const QString stored = FloatToSI(float(FTargetOscFreq), 2, QStringLiteral("Hz"));
    S(QStringLiteral("spTargetOscillatorFreq")).Hint = stored;
    S(QStringLiteral("edTargetFreq")).Text = stored;
    S(QStringLiteral("edTargetFreq2")).Text =
        FloatToSI(float(S(QStringLiteral("spTargetOscillatorFreq")).Value), 2, QStringLiteral("Hz"));

    loadWaitAndI2C();
    checkFuseTasks();
}

// Step 2: the signature checks.
void TZenoFrame::loadSignatures()
{
    TVXIniFile &ini = *FWorkFile;
    for (int n = 0; n < 3; ++n) {
        const QString box = QStringLiteral("heSignature%1").arg(n + 1);
        FSignature[n] = signatureValue(Controls.Read(box, ini));
        TSettingEntry &edit = S(box);
        edit.Number = qint64(FSignature[n]);
        edit.Text = FSignature[n] ? Controls.Read(box, ini) : QString();
    }
    TSettingEntry &first = S(QStringLiteral("chSignature1"));
    TSettingEntry &second = S(QStringLiteral("chSignature2"));
    TSettingEntry &third = S(QStringLiteral("chSignature3"));
    Controls.Load(QStringLiteral("chSignature1"), ini);
    if (!first.Checked) {
        FSignature[0] = 0;
        S(QStringLiteral("heSignature1")).Number = 0;
        S(QStringLiteral("heSignature1")).Text.clear();
    }
    second.Enabled = first.Checked;
    Controls.Load(QStringLiteral("chSignature2"), ini);
    third.Enabled = second.Checked;
    Controls.Load(QStringLiteral("chSignature3"), ini);

    TSettingEntry &address = S(QStringLiteral("cbSignature"));
    if (address.Shown && !address.SelectText(Controls.Read(QStringLiteral("cbSignature"), ini))
        && !address.Items.isEmpty()) {
        address.Select(0);
        Controls.Store(QStringLiteral("cbSignature"), ini);
    }
}

// Step 14: erase settings.
void TZenoFrame::loadEraseSettings()
{
    const TVXIniFile &ini = *FWorkFile;
    for (const char *name : {"chEraseDevice", "chValidateNVR", "radEraseAll", "chValidateCRC"})
        Controls.Load(QLatin1String(name), ini);
    S(QStringLiteral("radProgErase")).Checked = !S(QStringLiteral("radEraseAll")).Checked;
    const bool erase = S(QStringLiteral("chEraseDevice")).Checked;
    S(QStringLiteral("labPauseAfterErase")).Enabled = erase;
    S(QStringLiteral("spErasePause")).Enabled = erase;
    for (const char *name : kEraseOptionsFirst)
        Controls.Load(QLatin1String(name), ini);
    if (!S(QStringLiteral("radChipErase")).Checked) {
        const bool anySection = S(QStringLiteral("chEraseApplicationSection")).Checked
            || S(QStringLiteral("chEraseBootSection")).Checked || S(QStringLiteral("chEraseEEPROMSection")).Checked;
        S(anySection ? QStringLiteral("radEraseIndividual") : QStringLiteral("radEraseNone")).Checked = true;
    }
    for (const char *name : {"radMicroEnergyChipErase", "radMicroEnergyProgramErase", "radMicroEnergyUserErase",
                             "chAlwasyEraseLockedDevice"})
        Controls.Load(QLatin1String(name), ini);
    for (const char *name : kEraseOptionsRest)
        Controls.Load(QLatin1String(name), ini);
}

// Step 21: wait for state and the I2C clock.
void TZenoFrame::loadWaitAndI2C()
{
    TVXIniFile &ini = *FWorkFile;
    TSettingEntry &input = S(QStringLiteral("cbInput"));
    input.Select(ini.ReadInteger(QStringLiteral("Wait For State"), QStringLiteral("IP"), 0));
    const int logic = ini.ReadInteger(QStringLiteral("Wait For State"), QStringLiteral("Logic"), 0);
    const char *const logicRadios[] = {"radLogic0", "radLogic1", "rad2kHz"};
    if (logic >= 0 && logic < 3)
        S(QLatin1String(logicRadios[logic])).Checked = true;
    Controls.Load(QStringLiteral("spDebounce"), ini);
    S(QStringLiteral("spTimeout")).Minimum = 0;
    Controls.Load(QStringLiteral("spTimeout"), ini);
    S(QStringLiteral("labRunTarget")).Shown = S(QStringLiteral("spTimeout")).Value == 0;

    TSettingEntry &i2c = S(QStringLiteral("cbI2CFrequency"));
    if (!i2c.SelectText(Controls.Read(QStringLiteral("cbI2CFrequency"), ini)) && !i2c.Items.isEmpty()) {
        if (!i2c.SelectText(QStringLiteral("100 kHz")))
            i2c.Select(0);
        Controls.Store(QStringLiteral("cbI2CFrequency"), ini);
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
        const char *Page;
        bool Enabled;
        const char *Option;
        const char *Label;
    } sets[] = {
        {fFusePreErase, "tsPreErase", d.bPreEraseFuseEnabled, "Pre-Erase Fuse Settings", "Pre-Erase Fuses"},
        {fFusePostErase, "tsPostErase", d.bPostEraseFuseEnabled, "Post-Erase Fuse Settings", "Post-Erase Fuses"},
        {fFusePreLock, "tsPreLock", d.bPreLockFuseEnabled, "Pre-Lock Fuse Settings", "Pre-Lock Fuses"},
    };
    for (const auto &set : sets) {
        if (!set.Frame->ProgramChecked() || pageShown(QLatin1String(set.Page)) || set.Frame->Rows().isEmpty() || !set.Enabled)
            continue;
        const QString option = QLatin1String(set.Option);
        FWorkFile->WriteBool(QStringLiteral("Options"), option, true);
        setPage(QLatin1String(set.Page), true);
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
QString TZenoFrame::resolveDataFile(const QString &section, const QString &areaName, const QString &page)
{
    TVXIniFile &ini = *FWorkFile;
    const QString relative = ini.ReadString(section, QStringLiteral("Relative Path"), QString());
    if (relative.isEmpty())
        return QString();
    QString path = platform::resolveFileName(
        QDir::cleanPath(QDir(FProjectFolder).absoluteFilePath(QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/')))));
    if (!QFileInfo(path).isFile())
        path = ini.ReadString(section, QStringLiteral("File"), QString());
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

// Steps F2, U2 and E2: operation, data file, ranges and the states that
// follow from them.
void TZenoFrame::loadMemoryArea(TArea which)
{
    const TMemoryArea &area = which == TArea::Flash ? kFlash : which == TArea::Eeprom ? kEeprom : kUserSig;
    const TVXIniFile &ini = *FWorkFile;
    const TDevice &d = *FDevice;
    const bool sigma = d.GetIsSigmaDevice();
    const QString section = QLatin1String(area.Section);
    const bool flash = which == TArea::Flash;
    const bool eeprom = which == TArea::Eeprom;

    // Operation.
    const int radio = ini.ReadInteger(section, QStringLiteral("Radio"), 0);
    const char *const operations[] = {"None", "Program", "Verify", "ProgramOnly"};
    auto operation = [&](int code) -> TSettingEntry & {
        return S(control("rad", area, operations[code]));
    };
    if (radio >= 0 && radio <= 3) {
        const int code = radio == 3 && !operation(3).Shown ? 0 : radio;
        for (int i = 0; i < 4; ++i)
            operation(i).Checked = i == code;
    }
    Controls.Load(control("chBlankCheck", area), ini);

    if (eeprom) {
        const bool pcControl = S(QStringLiteral("cbProjectType")).SelectedCode(-1) == ptPCControl;
        const bool locked = sigma && pcControl && !FVDSMode;
        S(QStringLiteral("chEraseDevice")).Enabled = !locked;
        S(QStringLiteral("chValidateNVR")).Enabled = !locked && !operation(0).Checked;
    }

    // The data file, loaded at its binary offset.
    const QString areaName = eeprom ? FEepromAreaName : QLatin1String(area.Page);
    QString &file = flash ? FFlashFileName : eeprom ? FEepromFileName : FUserSigFileName;
    file = resolveDataFile(section, areaName, QLatin1String(area.Sheet));
    TDataArea &data = flash ? FFlashData : eeprom ? FEepromData : FUserSigData;
    Controls.Load(control("he", area, "Offset"), ini);
    data.Offset = int(S(control("he", area, "Offset")).Number);

    bool overlay = false;
    if (flash) {
        TSettingEntry &overlayBox = S(QStringLiteral("chOverlayPowerSettings"));
        overlayBox.Shown = sigma;
        Controls.Load(QStringLiteral("chOverlayPowerSettings"), ini);
        overlay = sigma && overlayBox.Checked;
        S(QStringLiteral("grSigmaPowerOptions")).Shown = overlay;
        S(QStringLiteral("grFlashBuffer")).Shown = !overlay;
        for (const char *name : {"heNormalPower0", "heNormalPower1", "heNormalPower2", "heLowlPower0", "heLowlPower1",
                                 "heLowlPower2"})
            Controls.Load(QLatin1String(name), ini);
    }
    bool &valid = flash ? FFlashFileValid : eeprom ? FEepromFileValid : FUserSigFileValid;
    valid = flash ? SetFlashDetails(file, false, false, overlay)
        : eeprom  ? SetEEPROMDetails(file, false, false)
                  : SetUserSigDetails(file, false, false);
    S(control("pan", area, "AutoRange")).Shown = valid;
    S(control("radEntire", area)).Enabled = valid;
    if (!eeprom)
        S(control("sbtnView", area)).Enabled = valid;
    else
        S(QStringLiteral("sbtnViewEEPROM")).Enabled = valid && S(QStringLiteral("grEepromEntries")).Shown;

    for (const char *suffix : {"DiscardLeadingFF", "DiscardTrailingFF"})
        Controls.Load(control("ch", area, suffix), ini);
    for (const char *name : {"chEraseEntire", "heErase"}) {
        if (name == std::string_view("heErase")) {
            Controls.Load(control("heErase", area, "To"), ini);
            Controls.Load(control("heErase", area, "From"), ini);
        } else {
            Controls.Load(control(name, area), ini);
        }
    }
    if (eeprom)
        Controls.Load(QStringLiteral("chEepromPolling"), ini);

    // Range mode.
    const int mode = flash && overlay ? 1 : ini.ReadInteger(section, QStringLiteral("AutoRange"), 0);
    TSettingEntry &entire = S(control("radEntire", area));
    TSettingEntry &custom = S(control("radCustom", area));
    if (mode == 0) {
        entire.Checked = true;
        custom.Checked = false;
        flash ? UpdateFlashAddress() : eeprom ? UpdateEepromAddress() : UpdateUserSigAddress();
    } else if (mode == 1) {
        entire.Checked = false;
        custom.Checked = true;
        Controls.Load(control("he", area, "To"), ini);
        Controls.Load(control("he", area, "From"), ini);
    }

    // Derived states.
    const bool discard = valid && (eeprom ? entire.Checked : !custom.Checked);
    S(control("ch", area, "DiscardLeadingFF")).Enabled = discard;
    S(control("ch", area, "DiscardTrailingFF")).Enabled = discard;
    S(control("he", area, "Count")).Number =
        S(control("he", area, "To")).Number - S(control("he", area, "From")).Number + 1;
    TSettingEntry &blank = S(control("chBlankCheck", area));
    blank.Enabled = !operation(2).Checked && (!sigma || (!flash && !eeprom));
    TSettingEntry &eraseEntire = S(control("chEraseEntire", area));
    eraseEntire.Enabled = blank.Enabled && blank.Checked;
    TSettingEntry &entirePanel = S(eeprom ? QStringLiteral("panEepromEntiredevice") : control("pan", area, "EntireDevice"));
    entirePanel.Enabled = !eraseEntire.Checked && blank.Checked && blank.Enabled;
    entirePanel.Shown = eraseEntire.Enabled;
    S(control("pan", area, "AutoRange")).Enabled = custom.Checked && valid;
    if (eraseEntire.Checked) {
        const qint64 start = flash ? d.FlashStartAddress : eeprom ? 0 : d.UserSignatureStart;
        const qint64 size = flash ? d.FlashSize : eeprom ? d.EepromSize : d.UserSignatureSize;
        S(control("heErase", area, "From")).SetNumber(start);
        if (d.UniqueId != 0)
            S(control("heErase", area, "To")).SetNumber(start + size - 1);
    }
    S(control("ts", area, "Timings")).Enabled = !operation(0).Checked;
}

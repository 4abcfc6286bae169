// The device panel: every page of the editor set up for the project device,
// the programmer model and the project type. The steps run in a fixed order,
// since later ones override what earlier ones set.
#include "Common/project/ZenoFrameMemoryPage.h"

#include "Common/UtilsVCL.h"
#include "Common/devices/Device.h"
#include "Common/devices/EraseFlags.h"
#include "Common/project/EraseFrame.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/PreProgState.h"
#include "Common/project/TargetClockMode.h"
#include "platform/VXInifiles.h"

namespace {

const QString kOptions = QStringLiteral("Options");

QString sizeText(quint32 size)
{
    return QString::asprintf("%u (0x%X)", size, size);
}

QString hexHint(qint64 value)
{
    return gIntToHex(QStringLiteral("0x"), 6, value);
}

// Micro types without a second signature.
bool singleSignatureType(int microType)
{
    switch (microType) {
    case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 18: case 25: case 26: case 29:
    case 30: case 31:
        return true;
    default:
        return false;
    }
}

} // namespace

void TZenoFrame::UpdateDevicePanel(bool writeFuseDefaults, bool resetPreProgramming, bool jtagDefault,
                                   bool baudRateDefault)
{
    if (FDevice->UniqueId == 0) {
        clearDevicePanel();
        if (!FClosing)
            updateSubFrames(false, true);
        UpdateTaskPages();
        return;
    }
    const TDevice &d = *FDevice;
    updateDeviceFacts();
    updateMemoryPages();
    updateFamilyPanels();
    updateErasePage();
    S(ectl::radEraseAll).Shown = d.MicroType == 14 || d.MicroType == 25;
    S(ectl::radProgErase).Shown = S(ectl::radEraseAll).Shown;

    FJTAGDevice = d.GetIsJTAGDevice();
    FI2CDevice = IsAnI2CDevice(d.MicroType);
    FSAM7Device = d.GetIsSAM7Family();
    S(ectl::panOsc).Shown = !FSAM7Device;
    S(ectl::panSAM7).Shown = FSAM7Device;

    updateEepromPageList();
    realignRangeBoxes();
    UpdateBlockSizes();
    updatePolling();
    S(ectl::spMaxFlashWriteTime).Maximum = d.MicroType == 14 ? 8 : 255;
    updateAreaNames();

    TSettingEntry &pod = S(ectl::coTargetPod);
    pod.Select(d.ProgrammingInterface < pod.Items.size() ? d.ProgrammingInterface : 0);
    S(ectl::edELFProgInterface).Text = pod.Text;

    updateTargetSettings(baudRateDefault);

    const bool sigma = d.GetIsSigmaDevice();
    S(ectl::chBlankCheckFlash).Caption =
        FI2CDevice ? QStringLiteral("Erase/Blank Check") : QStringLiteral("Blank Check Flash");
    S(ectl::chBlankCheckEeprom).Caption = FI2CDevice ? QStringLiteral("Erase/Blank Check")
        : sigma                                                   ? QStringLiteral("Blank Check NVR")
                                                                  : QStringLiteral("Blank Check Eeprom");

    updateInterfacePages();

    FFlashPageSize = d.FlashAlign;
    S(ectl::labFlashperbyte).Caption =
        FFlashPageSize < 256 ? QStringLiteral("ms per byte") : QStringLiteral("ms per page");

    updateSignatureFirst();
    updateOscillatorFacts();
    if (!FClosing)
        updateSubFrames(writeFuseDefaults, resetPreProgramming);
    updateSignatureLayout();
    if (FI2CDevice)
        updateI2CClockList();

    for (const TEditorControl name : {ectl::labFlash, ectl::edFlashSize, ectl::edFlashPage, ectl::labFlashPageSize})
        S(name).Shown = !FI2CDevice;
    S(ectl::panJTAG).Shown = FJTAGDevice;
    const bool lpc = d.GetIsLPC2xDevice();
    for (const TEditorControl name : {ectl::labFlashSectors, ectl::edFlashSectors, ectl::labPartID, ectl::edPartID})
        S(name).Shown = lpc;
    if (lpc) {
        S(ectl::edFlashSectors).Text = QString::number(d.JTAGParameter);
        S(ectl::edPartID).Text = gIntToHex(QStringLiteral("0x"), 8, d.PartID);
    }

    TargetClockFrame->Initialise(d.MicroType, d.SubSetAlgorithm);
    TSettingEntry &clockMode = S(ectl::cbTargetClockMode);
    clockMode.Enabled = !lpc;
    if (lpc) {
        TargetClockFrame->SetItemIndex(2);
        TargetClockFrame->cbTargetClockModeChange(TargetClockFrame->SelectedIndex());
    }

    S(ectl::sbtnSig1).Shown =
        !S(ectl::panJTAG).Shown && !S(ectl::cbSignature).Shown;
    TSettingEntry &signature1 = S(ectl::chSignature1);
    signature1.Caption = FJTAGDevice ? QStringLiteral("Check &Signature") : QStringLiteral("Signature &1");
    signature1.Hint = FJTAGDevice
        ? QStringLiteral("Checks the Device Signature (ID). This is independent of the JTAG ID.")
        : QString();

    const bool lineDrivers = IsTindleFamily(FProgrammer);
    S(ectl::grExternalTargetVcc).Shown = lineDrivers;
    S(ectl::grTargetDischarge).Shown =
        lineDrivers || FProgrammer == ptZeno3MK2 || FProgrammer == ptZeno4MK1;

    const bool pollingPossible = d.bReadBackPollingEnabled && !d.ReadyBusy;
    for (const TEditorControl name : {ectl::chFlashPolling, ectl::chUserSigPolling, ectl::chEepromPolling}) {
        TSettingEntry &box = S(name);
        box.Enabled = pollingPossible;
        if (!pollingPossible)
            box.Checked = false;
    }

    updateJTAGLimits(jtagDefault);
    EraseFrame->Initalise(FDevice.get(), FWorkFile.get());
    UpdateTaskPages();
    S(ectl::grOP4).Shown = FProgrammer != ptKodo1A;
    updateSPIMode();
}

bool TZenoFrame::memoryPageOffered(TArea which) const
{
    return !FTypeTargetRun && deviceOffersArea(which);
}

bool TZenoFrame::deviceOffersArea(TArea which) const
{
    const TDevice &d = *FDevice;
    if (d.UniqueId == 0)
        return false;
    const bool sigma = d.GetIsSigmaDevice();
    switch (which) {
    case TArea::Flash:
        return d.FlashSize != 0;
    case TArea::Eeprom:
        return d.EepromSize != 0 && !(sigma && (FVDSMode || FWizardMode));
    case TArea::UserSig:
        return d.UserSignatureSize != 0 && !sigma;
    }
    return false;
}

// The Tx power overlay is the Sigma device's; true when it is ticked.
bool TZenoFrame::updateOverlayBox()
{
    TSettingEntry &overlayBox = S(ectl::chOverlayPowerSettings);
    overlayBox.Shown = FDevice->GetIsSigmaDevice();
    const bool overlay = overlayBox.Shown && overlayBox.Checked;
    S(ectl::grSigmaPowerOptions).Shown = overlay;
    S(ectl::grFlashBuffer).Shown = !overlay;
    return overlay;
}

void TZenoFrame::updateDeviceFacts()
{
    const TDevice &d = *FDevice;
    S(ectl::edManufacturer).Text = d.Manufacturer;
    S(ectl::edFamily).Text = d.Family;
    S(ectl::edFamily).Hint = d.Family;
    S(ectl::edName).Text = d.DeviceName;
    S(ectl::edELFDeviceCode).Text = d.DeviceName;
    S(ectl::edFlashSize).Text = sizeText(d.FlashSize);
    S(ectl::edFlashPage).Text = QString::number(d.FlashAlign);
    S(ectl::edEepromSize).Text = sizeText(d.EepromSize);

    const double eepromLast = double(d.EepromSize) - 1;
    const double flashFirst = d.FlashStartAddress;
    const double flashLast = double(d.FlashStartAddress) + d.FlashSize - 1;
    for (const TEditorControl name : {ectl::heEraseEepromFrom, ectl::heEepromFrom}) {
        S(name).Minimum = 0;
        S(name).Maximum = eepromLast;
    }
    for (const TEditorControl name : {ectl::heEraseEepromTo, ectl::heEepromTo})
        S(name).Maximum = eepromLast;
    for (const TEditorControl name : {ectl::heEraseFlashFrom, ectl::heFlashFrom}) {
        TSettingEntry &box = S(name);
        box.Minimum = flashFirst;
        box.Maximum = flashLast;
        box.Alignment = d.FlashAlign;
    }
    for (const TEditorControl name : {ectl::heEraseFlashTo, ectl::heFlashTo}) {
        TSettingEntry &box = S(name);
        box.Minimum = flashFirst + d.FlashAlign - 1;
        box.Maximum = flashLast;
        box.Alignment = d.FlashAlign;
    }
    S(ectl::heFlashCount).Maximum = flashLast + 1;
}

void TZenoFrame::updateMemoryPages()
{
    const TDevice &d = *FDevice;
    const bool sigma = d.GetIsSigmaDevice();
    setPage(ectl::tsFlash, memoryPageOffered(TArea::Flash));
    setPage(ectl::tsEeprom, memoryPageOffered(TArea::Eeprom));
    updateOverlayBox();
    S(ectl::spErasePause).Maximum =
        d.GetIsWinbondDevice() || d.GetIsMacronixOrSpansionOrMicronDevice() ? 655350 : 65535;

    struct TBlankCheck
    {
        TEditorControl Check, Verify, Entire, Panel;
    };
    for (const TBlankCheck &area : {TBlankCheck{ectl::chBlankCheckFlash, ectl::radFlashVerify, ectl::chEraseEntireFlash,
                                                ectl::panFlashEntireDevice},
                                    TBlankCheck{ectl::chBlankCheckEeprom, ectl::radEepromVerify,
                                                ectl::chEraseEntireEeprom, ectl::panEepromEntiredevice}}) {
        TSettingEntry &blank = S(area.Check);
        if (sigma)
            blank.Checked = false;
        blank.Enabled = !S(area.Verify).Checked && !sigma;
        TSettingEntry &entire = S(area.Entire);
        entire.Enabled = blank.Enabled && blank.Checked;
        TSettingEntry &panel = S(area.Panel);
        panel.Enabled = !entire.Checked && blank.Checked && blank.Enabled;
        panel.Shown = entire.Enabled;
    }
    setPage(ectl::tsUserSig, memoryPageOffered(TArea::UserSig));

    const QString hint = sigma ? QStringLiteral("Select required programming operation for FLASH File.")
                               : QStringLiteral("Select required programming / verify operation for FLASH File.");
    const QString programVerify = QStringLiteral("&Program/Verify");
    S(ectl::radFlashProgram).Caption = sigma ? QStringLiteral("&Program only") : programVerify;
    S(ectl::radEepromProgram).Caption = sigma ? QStringLiteral("Program only") : programVerify;
    S(ectl::radFlashProgram).Hint = hint;
    S(ectl::radEepromProgram).Hint = hint;
    S(ectl::radFlashVerify).Shown = !sigma;
    S(ectl::radEepromVerify).Shown = !sigma;
    S(ectl::labFlashCRC).Caption = sigma ? QStringLiteral("CRC32") : QStringLiteral("CRC");
    setPage(ectl::tsCRC32,
            sigma && !FTypeTargetRun && FWorkFile && FWorkFile->ReadBool(kOptions, QStringLiteral("CRC32"), false));

    const bool eeprom = d.EepromSize != 0;
    for (const TEditorControl name : {ectl::labEepromSize, ectl::edEepromSize, ectl::labEepromPage, ectl::cbEepromPage,
                                      ectl::edEepromBlockSize, ectl::labEepromBlockSize})
        S(name).Shown = eeprom;
    S(ectl::cbAMSDevice).Shown = d.GetCanSelectAMSDevice();
    S(ectl::labAMSDevice).Shown = d.GetCanSelectAMSDevice();
}

void TZenoFrame::updateFamilyPanels()
{
    const TDevice &d = *FDevice;
    if (pageShown(ectl::tsSPISettings)) {
        S(ectl::panZensys).Shown = d.MicroType == 13 || d.MicroType == 14;
        S(ectl::panZensysErase).Shown = d.MicroType == 14;
    }
    S(ectl::panSigmaErase).Shown = d.GetIsSigmaDevice() && FVDSMode;
    S(ectl::panValidateNVR).Shown = d.GetIsSigmaDevice() && !FVDSMode;
    const bool armErase = d.GetIsEnergyMicroDevice() || d.GetIsSAM4LDevice() || d.GetIsSAM345Device();
    const bool serialFlash = d.GetIsWinbondDevice() || d.GetIsMacronixOrSpansionOrMicronDevice();
    S(ectl::panEraseContainer).Shown =
        d.GetIsATXmegaDevice() || d.GetIsCorvaneDevice() || d.GetIsSDFDevice() || armErase || serialFlash;
    S(ectl::panMicroEnergyEraseOptions).Shown = armErase;
    S(ectl::panWinbondEraseOptions).Shown = serialFlash;
}

void TZenoFrame::updateErasePage()
{
    const TDevice &d = *FDevice;
    S(ectl::chEraseEEPROMSection).Shown = d.EepromSize != 0;
    S(ectl::chEraseEEPROMAsProgrammed).Shown = d.EepromSize != 0;
    S(ectl::chEraseSignatureSection).Shown = d.UserSignatureSize != 0;

    const TEraseFlags *flags = d.ExistingEraseFlags();
    const bool custom = flags && flags->GetCount() > 0;
    S(ectl::panCustomEraseOptions).Shown = custom;
    S(ectl::panCorvaneEraseCheckboxes).Shown = !custom && d.GetIsCorvaneDevice();
    S(ectl::panATtinyEraseCheckboxes).Shown = !custom && d.XMEGADataType == 2;
    const bool xmega = !custom && d.XMEGADataType == 1;
    S(ectl::panXMEGAEraseCheckboxes).Shown = xmega;
    S(ectl::grEraseOptions).Shown = xmega;
    if (xmega) {
        S(ectl::radChipErase).Hint = QStringLiteral("Erases FLASH area. (FLASH: 0x000000 to ")
            + hexHint(d.FlashSize) + QStringLiteral(").\nErases EEPROM area if EESAVE fuse is set to 1.");
        S(ectl::chEraseApplicationSection).Hint =
            QStringLiteral("Erase - Application Table Section (FLASH: ") + hexHint(d.FlashAppTableSectionStart)
            + QStringLiteral(" - ") + hexHint(qint64(d.FlashAppTableSectionStart) + d.FlashAppTableSectionSize)
            + QStringLiteral(").");
        S(ectl::chEraseBootSection).Hint = QStringLiteral("Erase - Boot Section (FLASH: ")
            + hexHint(d.FlashBootSectionStart) + QStringLiteral(" - ")
            + hexHint(qint64(d.FlashBootSectionStart) + d.FlashBootSectionSize) + QStringLiteral(").");
        S(ectl::chEraseEEPROMSection).Hint = QStringLiteral("Erase - EEPROM Section (EEPROM: ")
            + hexHint(0) + QStringLiteral(" - ") + hexHint(d.EepromSize) + QStringLiteral(").");
        S(ectl::chEraseSignatureSection).Hint = QStringLiteral("Erase - User Signature Section (")
            + hexHint(d.UserSignatureStart) + QStringLiteral(" - ")
            + hexHint(qint64(d.UserSignatureStart) + d.UserSignatureSize) + QStringLiteral(").");
    }

    int align = d.EraseSectorAlign;
    if ((d.GetIsWinbondDevice() || d.GetIsMacronixOrSpansionOrMicronDevice()) && align == 0) {
        CustomMessageDlg(QStringLiteral("ERROR - Invalid parameter in Device Library.\n\n")
                             + QStringLiteral("Device Name:\t\t") + d.DeviceName + QStringLiteral("\nDevice library version:\t") + d.Version
                             + QStringLiteral("\n\nThe 'Erase Sector Alignment' parameter is incorrect (set to 0) in "
                                              "the device library you are using.")
                             + QStringLiteral("\nPlease update your Vextools software to the latest version.")
                             + QStringLiteral(
                                 "\nIf this does not fix the problem, please contact Vextron for an update."),
                         mtError, {mbOK}, HelpContext);
        align = 1;
    }
    TSettingEntry &start = S(ectl::heWinbondStart);
    start.Minimum = 0;
    start.Alignment = align;
    // The last sector starts at EraseSectorSize - EraseSectorAlign, and may be erased too.
    start.Maximum = double(d.EraseSectorSize) - align;
    TSettingEntry &end = S(ectl::heWinbondEnd);
    end.Minimum = align - 1;
    end.Alignment = align;
    end.Maximum = double(d.EraseSectorSize) - 1;
    S(ectl::heWinbondSectorSize).Number = align;
    keepSectorRangeInBounds();
}

// A sector range outside the device's bounds (a project that never had one
// reads 0 for its end) is brought to the nearest it allows.
void TZenoFrame::keepSectorRangeInBounds()
{
    for (const TEditorControl name : {ectl::heWinbondStart, ectl::heWinbondEnd}) {
        TSettingEntry &box = S(name);
        if (box.Maximum > box.Minimum)
            box.SetNumber(box.Number);
    }
    if (S(ectl::panWinbondEraseOptions).Shown)
        EnableWinbondUI();
}

void TZenoFrame::updateEepromPageList()
{
    const TDevice &d = *FDevice;
    TSettingEntry &pages = S(ectl::cbEepromPage);
    const QString align = QString::number(d.EEPROMAlign);
    if (d.EEPROMAlign == 1) {
        pages.SetItems({QStringLiteral("1")});
        pages.Select(0);
    } else {
        pages.SetItems(d.GetIsAMSDevice() ? QStringList{align} : QStringList{QStringLiteral("1"), align});
    }
    S(ectl::panEepromAlign).Enabled =
        d.EEPROMAlign != 1
        && (d.MicroType == 0 || d.MicroType == 19 || d.MicroType == 24 || d.MicroType == 250 || d.GetIsAT25xxDevice());
    // The size the project keeps, not the one the previous device showed:
    // a change of device and opening the saved project show the same.
    SelectEepromPageSize(FWorkFile ? Controls.Read(ectl::cbEepromPage, *FWorkFile) : align);
}

void TZenoFrame::realignRangeBoxes()
{
    for (const TArea area : {TArea::Flash, TArea::UserSig, TArea::Eeprom}) {
        const TMemoryPage &page = TMemoryPage::of(area);
        for (const TEditorControl name : {page.From, page.To, page.EraseFrom, page.EraseTo}) {
            TSettingEntry &box = S(name);
            box.SetNumber(box.Number);
        }
        S(page.Count).Number = S(page.To).Number - S(page.From).Number + 1;
    }
}

void TZenoFrame::SelectEepromPageSize(const QString &wanted)
{
    TSettingEntry &pages = S(ectl::cbEepromPage);
    const QString align = QString::number(FDevice->EEPROMAlign);
    // Only a size the device lets the user choose is kept; else the device's.
    if (FJTAGDevice || FDevice->GetIsAMSDevice() || !S(ectl::panEepromAlign).Enabled
        || !selectTextCaseBlind(pages, wanted))
        pages.SelectText(align);
    SetEepromAlign();
}

void TZenoFrame::updatePolling()
{
    const TDevice &d = *FDevice;
    const bool shown = !FJTAGDevice && !FI2CDevice;
    for (const TEditorControl name :
         {ectl::panPollingMethod, ectl::labPollingMethod, ectl::labFlashPoll, ectl::cbPollingMethod3,
          ectl::labUserSigPoll, ectl::cbPollingMethod4, ectl::labEepromPoll, ectl::cbPollingMethod2})
        S(name).Shown = shown;
    const bool enabled = d.ReadyBusy && !FJTAGDevice;
    S(ectl::panPollingMethod).Enabled = enabled;
    TSettingEntry &method = S(ectl::cbPollingMethod);
    method.Enabled = enabled;
    if (!enabled)
        method.Select(d.ReadyBusy ? 1 : 0);
    for (const TEditorControl name : {ectl::cbPollingMethod2, ectl::cbPollingMethod3, ectl::cbPollingMethod4})
        S(name).Select(method.ItemIndex);
    for (const TEditorControl name :
         {ectl::chFlashPolling, ectl::grFlashPolling, ectl::chEepromPolling, ectl::grEepromPolling})
        S(name).Shown = !FI2CDevice;
    S(ectl::radFlashProgramOnly).Shown = FI2CDevice;
    S(ectl::radEepromProgramOnly).Shown = FI2CDevice;
}

void TZenoFrame::updateAreaNames()
{
    const TDevice &d = *FDevice;
    const bool sigma = d.GetIsSigmaDevice();
    FUserSigAreaName = d.GetIsEnergyMicroDevice() ? QStringLiteral("User Data Page")
        : sigma                                   ? QStringLiteral("SRAM")
                                                  : QStringLiteral("User Signature Row");
    FEepromAreaName = sigma ? QStringLiteral("NVR") : QStringLiteral("EEPROM");
    S(ectl::labEepromSize).Caption = sigma ? QStringLiteral("NVR Size:") : QStringLiteral("Eeprom Size:");
    S(ectl::labEepromPage).Caption = sigma ? QStringLiteral("NVR Page:") : QStringLiteral("Eeprom Page:");
    S(ectl::tsEeprom).Caption = sigma ? QStringLiteral("NVR") : QStringLiteral("Eeprom");
    S(ectl::tsEepromFile).Caption = sigma ? QStringLiteral("NVR File") : QStringLiteral("Eeprom File");
    S(ectl::radEraseAll).Caption = sigma
        ? QStringLiteral("Full Chip Erase (FLASH area is erased, NVR is erased but then automatically replaced)")
        : QStringLiteral("Full Chip Erase - All FLASH and EEPROM (if present) areas is erased. Security Fuses are also "
                         "erased");
}

void TZenoFrame::updateTargetSettings(bool baudRateDefault)
{
    const TDevice &d = *FDevice;
    FUARTDevice = (d.MicroType == 7 || d.MicroType == 8) && !FTypeTargetRun;
    const bool needsBaudRate =
        FUARTDevice || d.GetIsATXmegaDevice() || d.GetIsAMSUARTDevice() || d.GetIsSigmaUARTDevice();
    TSettingEntry &baud = S(ectl::cbBaudRate);
    QStringList rates;
    for (int rate : BaudRateOptions(d.MicroType))
        rates << QString::number(rate);
    const QString shownRate = baud.Text;
    baud.SetItems(rates);
    baud.SelectText(shownRate);
    if (baudRateDefault) {
        baud.Select(d.DefaultBaudRate < rates.size() ? d.DefaultBaudRate : -1);
        if (FWorkFile)
            FWorkFile->WriteString(QStringLiteral("Communication Settings"), QStringLiteral("Baud Rate"), baud.Text);
    }

    const bool targetSettings = needsBaudRate && !(FVDSMode && FWizardMode);
    setPage(ectl::tsTargetSettings, targetSettings);
    // The external oscillator panel sits on the Target Settings page when that is shown.
    S(ectl::panExtOsc).Shown = !targetSettings || !d.GetIsAMSUARTDevice();

    if (FTypeTargetRun) {
        setPage(ectl::tsTargetOscillator, false);
        setPage(ectl::tsI2CSPI, false);
        FShowSPITab = false;
        FShowJTAGTab = false;
        return;
    }
    bool oscillator;
    if (d.GetIsAT25xxDevice())
        oscillator = false;
    else if (d.GetIsSigmaDevice())
        oscillator = !FVDSMode && !FWizardMode;
    else
        oscillator = !targetSettings && !IsAnI2CDevice(d.MicroType) && !d.GetIsSDFDevice() && !d.GetIsAMSDevice()
            && !d.GetIsWinbondDevice() && !d.GetIsMacronixOrSpansionOrMicronDevice();
    setPage(ectl::tsTargetOscillator, oscillator);
    FShowJTAGTab = d.GetIsJTAGDevice();
    FShowSPITab = IsAnSPIDevice(d.MicroType) && !d.GetIsSigmaUARTDevice();
    setPage(ectl::tsI2CSPI, IsAnI2CDevice(d.MicroType));
}

void TZenoFrame::updateInterfacePages()
{
    const TDevice &d = *FDevice;
    if (FI2CDevice)
        S(ectl::edMaxI2C).Text = FloatToSI(float(d.MaxSPIFrequency), 2, QStringLiteral("Hz"));
    if (FVDSMode && FWizardMode) {
        setPage(ectl::tsSPISettings, false);
        setPage(ectl::tsJTAGSettings, false);
    } else {
        setPage(ectl::tsSPISettings, FShowSPITab && !d.GetIsAMSDevice());
        setPage(ectl::tsJTAGSettings, FShowJTAGTab);
    }
    S(ectl::tsJTAGSettings).Caption =
        d.GetIsSWDOnly() ? QStringLiteral("SWD Settings") : QStringLiteral("JTAG Settings");
    if (pageShown(ectl::tsJTAGSettings)) {
        const bool misc = d.SubSetAlgorithm == 0;
        for (const TEditorControl name :
             {ectl::grJTAGMisc, ectl::labJTAGID, ectl::heReadJTAGID, ectl::labIRLength, ectl::heIRLength})
            S(name).Enabled = misc;
    }
}

void TZenoFrame::updateOscillatorFacts()
{
    const TDevice &d = *FDevice;
    S(ectl::edMaxOsc).Text = FloatToSI(d.MaxOscFreq, 1, QStringLiteral("Hz"));
    S(ectl::edMinOsc).Text = FloatToSI(d.MinOscFreq, 1, QStringLiteral("Hz"));
    S(ectl::edMaxTargetFreq).Text = S(ectl::edMaxOsc).Text;
    S(ectl::edMinTargetFreq).Text = S(ectl::edMinOsc).Text;
    S(ectl::edSiliconRevision).Text =
        d.SiliconRevision ? QString(QLatin1Char(d.SiliconRevision)) : QString();
    S(ectl::edDeviceVersion).Text = d.Version;

    const auto &first = d.OscCalInfo[0].OscCal;
    FOscCalVisible = first[0] || first[1] || first[2] || first[3];
    FOscCalValid = false;
    S(ectl::panInternalOscillator).Shown = FOscCalVisible;
    S(ectl::radInternalOscillator).Enabled = FOscCalVisible;
    if (FOscCalVisible || d.GetIsATXmegaDevice()) {
        QStringList frequencies;
        for (const TOscCalInfo &entry : d.OscCalInfo)
            if (entry.OscCal[0] || entry.OscCal[1] || entry.OscCal[2] || entry.OscCal[3])
                frequencies << FloatToSI(float(entry.Frequency), 6, QStringLiteral("Hz"));
        S(ectl::cbOscillatorFrequencies).SetItems(frequencies);
        if (!frequencies.isEmpty() && d.GetIsATXmegaDevice()) {
            S(ectl::radInternalOscillator).Checked = true;
            radOscillatorClick(ectl::radInternalOscillator);
        }
    } else {
        // The previous device's frequencies are none of this one's.
        S(ectl::cbOscillatorFrequencies).SetItems({});
    }
    EnabledOscillator();
}

void TZenoFrame::updateSubFrames(bool writeFuseDefaults, bool resetPreProgramming)
{
    if (FDevice->UniqueId != 0) {
        const TDevice &d = *FDevice;
        struct TFuseSet
        {
            TFuseFrame *Frame;
            TEditorControl Page;
            bool Wanted;
        };
        const bool fusePages = !FTypeTargetRun && !FVDSMode;
        const TFuseSet sets[] = {
            {fFusePreErase, ectl::tsPreErase, d.bPreEraseFuseEnabled && FOptPreErase},
            {fFusePostErase, ectl::tsPostErase, d.bPostEraseFuseEnabled && FOptPostErase},
            {fFusePreLock, ectl::tsPreLock, d.bPreLockFuseEnabled && FOptPreLock},
            {fFuseLockBytes, ectl::tsLockBytes, !d.GetIsAMSDevice() && FOptSecurity},
        };
        for (const TFuseSet &set : sets) {
            set.Frame->SetSelectedDevice(FDevice.get());
            set.Frame->FWorkFile = FWorkFile.get();
            set.Frame->AddFuseItems(writeFuseDefaults, QString());
            const bool shown = fusePages && !set.Frame->Rows().isEmpty() && set.Wanted;
            setPage(set.Page, shown);
            set.Frame->ReadData(FProjectFolder, d.MicroType, shown);
        }
    }
    fPreProgFrame->FWorkFile = FWorkFile.get();
    fPreProgFrame->FOpenDialog = FOpenDialog;
    fPreProgFrame->Initialise();
    fPreProgFrame->SetDevice(FDevice.get(), resetPreProgramming);
    fPreProgFrame->SetProgrammer(GetProgrammer());
    if (resetPreProgramming)
        fPreProgFramebtnDefaultClick();
}

void TZenoFrame::updateSignatureFirst()
{
    TSettingEntry &signature1 = S(ectl::chSignature1);
    signature1.Enabled = FDevice->Signature1 != 0;
    if (!signature1.Enabled)
        signature1.Checked = false;
}

void TZenoFrame::updateSignatureLayout()
{
    const TDevice &d = *FDevice;
    TSettingEntry &list = S(ectl::cbSignature);
    S(ectl::heSignature1).Shown = !FI2CDevice;
    list.Shown = FI2CDevice;
    if (FI2CDevice) {
        const QString shown = list.Text;
        QStringList addresses;
        for (int k = 0; k < 8; ++k) {
            const quint8 byte = quint8(d.Signature1 >> (8 * (7 - k)));
            if (byte)
                addresses << gIntToHex(QStringLiteral("0x"), 2, byte) + QStringLiteral(", I2C address: ")
                        + QString::number(k);
        }
        list.SetItems(addresses);
        if (!list.SelectText(shown) && !addresses.isEmpty())
            list.Select(0);
    }

    TSettingEntry &signature1 = S(ectl::chSignature1);
    TSettingEntry &signature2 = S(ectl::chSignature2);
    TSettingEntry &signature3 = S(ectl::chSignature3);
    signature1.Enabled = true;
    signature2.Shown = !singleSignatureType(d.MicroType);
    int digits = 6;
    bool third = true;
    if (d.MicroType == 23) {
        digits = 2;
        third = false;
        S(ectl::heSignature2).Digits = 2;
    } else if (d.GetIsWinbondDevice() || d.GetIsMacronixOrSpansionDevice()) {
        digits = 4;
        third = false;
    } else if (d.GetIsMicronDevice()) {
        digits = 3;
        third = false;
    } else if (d.GetIsSTM32Device() || d.GetIsEnergyMicroDevice()) {
        digits = 8;
    }
    S(ectl::heSignature1).Digits = digits;
    for (const TEditorControl name : {ectl::chSignature3, ectl::heSignature3, ectl::sbtnSig3})
        S(name).Shown = third && signature2.Shown;
    S(ectl::heSignature2).Shown = signature2.Shown;
    S(ectl::sbtnSig2).Shown = signature2.Shown;
    signature1.Enabled = d.bAllowSignatureEdit;
    signature2.Enabled = signature1.Checked && signature1.Enabled;
    signature3.Enabled = signature2.Checked && signature1.Enabled;
}

void TZenoFrame::updateI2CClockList()
{
    TSettingEntry &clocks = S(ectl::cbI2CFrequency);
    const QString remembered = clocks.Text;
    const TVXIniFile maker(MakerIniFileName(FProgramFolder));
    const QString section = QStringLiteral("Programmer ") + QString::number(FProgrammer);
    const int count = maker.ReadInteger(section, QStringLiteral("I2Count"), 0);
    QStringList captions;
    QList<int> codes;
    for (int j = 0; j < count; ++j) {
        const QString value = maker.ReadString(section, QStringLiteral("I2Freq") + QString::number(j), QString());
        if (value.isEmpty())
            continue;
        const QString caption = value.section(QLatin1Char(','), 0, 0).trimmed();
        bool number = false;
        const int code = value.section(QLatin1Char(','), 1, 1).trimmed().toInt(&number);
        if (!caption.isEmpty() && number && code >= 0 && code <= 255) {
            captions << caption;
            codes << code;
        }
    }
    clocks.SetItems(captions, codes);
    if (!clocks.SelectText(remembered) && !captions.isEmpty() && !clocks.SelectText(QStringLiteral("100 kHz")))
        clocks.Select(0);
}

void TZenoFrame::updateJTAGLimits(bool jtagDefault)
{
    double maximum = 416667;
    QString fast = QStringLiteral("633 kHz");
    switch (FProgrammer) {
    case ptKodo3: case ptZeno3MK2: case ptKodo9: case ptZeno4MK1: case ptOstrel5MK4:
        maximum = 833333;
        fast = QStringLiteral("1,266 kHz");
        break;
    case ptZeno3MK1:
        maximum = 833333;
        fast = QStringLiteral("NA");
        break;
    default:
        if (IsTindleFamily(FProgrammer)) {
            maximum = 833333;
            fast = QStringLiteral("1,266 kHz");
        }
        break;
    }
    TSettingEntry &slow = S(ectl::spJTAG);
    slow.Maximum = maximum;
    S(ectl::edJTagFast).Text = fast;
    S(ectl::edMaxSlowJTAG).Text = FloatToSI(float(maximum), 0, QStringLiteral("Hz"));
    if (jtagDefault && FDevice->GetIsJTAGDevice()) {
        S(ectl::radJTAGSlow).Checked = true;
        slow.SetValue(double(qint64(maximum)));
        SPISettingChange(ectl::spJTAG);
    }
}

bool TZenoFrame::taskOption(const char *key, bool fallback) const
{
    return FWorkFile ? FWorkFile->ReadBool(kOptions, QLatin1String(key), fallback) : fallback;
}

bool TZenoFrame::offersElfFile() const
{
    return FDevice->UniqueId == 0 || (SupportsELFFile(FDevice->MicroType) && !FDevice->GetIsSigmaDevice());
}

bool TZenoFrame::offersLockDevice() const
{
    return FDevice->UniqueId == 0 || FDevice->GetIsCorvaneDevice();
}

// The optional pages and the task list, from the project's ticks, the device
// and the project type: the same at a device change and at a load.
void TZenoFrame::UpdateTaskPages()
{
    const TDevice &d = *FDevice;
    const bool sigma = d.GetIsSigmaDevice();
    const bool fuses = !FTypeTargetRun;
    const bool fusePages = fuses && !FVDSMode;

    const bool elf = offersElfFile() && taskOption("ELF File", false);
    setPage(ectl::tsELFFile, elf);
    const bool lockDevice = offersLockDevice() && taskOption("Lock Device", false);
    setPage(ectl::tsLockDevice, lockDevice);
    const bool retries = fuses && taskOption("Retries", false);
    setPage(ectl::tsRetries, retries);
    S(ectl::tsUserSig).Caption =
        d.GetIsEnergyMicroDevice() ? QStringLiteral("User Data Page") : QStringLiteral("User Signature Row");
    setPage(ectl::tsUserSig, memoryPageOffered(TArea::UserSig));

    struct TFuseTask
    {
        TFuseFrame *Frame;
        TEditorControl Page;
        bool Offered;
        bool Ticked;
    };
    const TFuseTask fuseTasks[] = {
        {fFusePreErase, ectl::tsPreErase, d.bPreEraseFuseEnabled, FOptPreErase},
        {fFusePostErase, ectl::tsPostErase, d.bPostEraseFuseEnabled, FOptPostErase},
        {fFusePreLock, ectl::tsPreLock, d.bPreLockFuseEnabled, FOptPreLock},
    };
    for (const TFuseTask &task : fuseTasks)
        setPage(task.Page, fusePages && task.Offered && !task.Frame->Rows().isEmpty() && task.Ticked);
    if (sigma && fuses && FWorkFile && !fFuseLockBytes->Rows().isEmpty()) {
        FOptSecurity = taskOption("Security Settings", true);
        FWorkFile->WriteBool(kOptions, QStringLiteral("Security Settings"), FOptSecurity);
    }
    setPage(ectl::tsLockBytes,
            fusePages && !d.GetIsAMSDevice() && !fFuseLockBytes->Rows().isEmpty() && FOptSecurity);
    bool crc = false;
    if (sigma && fuses) {
        crc = taskOption("CRC32", true);
        if (FWorkFile)
            FWorkFile->WriteBool(kOptions, QStringLiteral("CRC32"), crc);
    }
    setPage(ectl::tsCRC32, crc);

    lbOptions.clear();
    AddItemToListBox(QStringLiteral("Header Information"), true, false);
    AddItemToListBox(QStringLiteral("Target Programmer"), true, false);
    if (!sigma)
        AddItemToListBox(QStringLiteral("ELF File"), elf, offersElfFile());
    AddItemToListBox(QStringLiteral("Target Device"), true, false);
    if (pageShown(ectl::tsTargetOscillator))
        AddItemToListBox(QStringLiteral("Target Oscillator"), true, false);
    if (pageShown(ectl::tsSPISettings))
        AddItemToListBox(S(ectl::cbSignature).Shown ? QStringLiteral("I2C Settings")
                                                                 : QStringLiteral("SPI Settings"),
                         true, false);
    else if (pageShown(ectl::tsJTAGSettings))
        AddItemToListBox(d.GetIsSWDOnly() ? QStringLiteral("SWD Settings") : QStringLiteral("JTAG Settings"), true,
                         false);
    else if (pageShown(ectl::tsTargetSettings))
        AddItemToListBox(QStringLiteral("Target Settings"), true, false);
    AddItemToListBox(QStringLiteral("Target Power Supply"), true, false);
    AddItemToListBox(QStringLiteral("Pre-Program State Machine"), true, false);

    if (d.GetIsAMSDevice()) {
        if (pageShown(ectl::tsFlash))
            AddItemToListBox(QStringLiteral("FLASH Area Programming Options"), true, false);
        AddItemToListBox(QStringLiteral("Retries"), retries, true);
        return;
    }
    if (fuses && !fFusePreErase->Rows().isEmpty() && d.bPreEraseFuseEnabled)
        AddItemToListBox(QStringLiteral("Pre-Erase Fuse Settings"), FOptPreErase, true);
    AddItemToListBox(QStringLiteral("Erase"), true, false);
    if (fuses && !fFusePostErase->Rows().isEmpty() && d.bPostEraseFuseEnabled)
        AddItemToListBox(QStringLiteral("Post-Erase Fuse Settings"), FOptPostErase, true);
    if (pageShown(ectl::tsFlash))
        AddItemToListBox(QStringLiteral("FLASH Area Programming Options"), true, false);
    if (pageShown(ectl::tsUserSig))
        AddItemToListBox(d.GetIsEnergyMicroDevice() ? QStringLiteral("User Data Page Programming Options")
                                                    : QStringLiteral("User Signature Row Area Programming Options"),
                         true, false);
    if (pageShown(ectl::tsEeprom))
        AddItemToListBox(sigma ? QStringLiteral("NVR Area Programming Options")
                               : QStringLiteral("EEPROM Area Programming Options"),
                         true, false);
    if (fuses && !fFusePreLock->Rows().isEmpty() && d.bPreLockFuseEnabled)
        AddItemToListBox(QStringLiteral("Pre-Lock Fuse Settings"), FOptPreLock, true);
    if (fuses && !fFuseLockBytes->Rows().isEmpty())
        AddItemToListBox(QStringLiteral("Security Settings"), FOptSecurity, true);
    if (sigma && fuses)
        AddItemToListBox(QStringLiteral("FLASH CRC32 Checksum"), crc, true);
    AddItemToListBox(QStringLiteral("Retries"), retries, true);
    if (offersLockDevice())
        AddItemToListBox(QStringLiteral("Lock Device"), lockDevice, true);
}

void TZenoFrame::updateSPIMode()
{
    const TDevice &d = *FDevice;
    TSettingEntry &hardware = S(ectl::radHardwareSPI);
    TSettingEntry &software = S(ectl::radSoftwareSPI);
    hardware.Enabled = SupportsHardWareSPI();
    software.Enabled = !(d.GetIsSDFDevice() || d.GetIsWinbondDevice() || d.GetIsMacronixOrSpansionOrMicronDevice()
                         || d.GetIsSigmaDevice());
    const bool hardwareOnly = hardware.Enabled && !software.Enabled;
    if (hardwareOnly) {
        hardware.Checked = true;
        software.Checked = false;
    }
    hardware.Shown = !hardwareOnly;
    software.Shown = !hardwareOnly;
    if (hardware.Checked && !hardware.Enabled) {
        software.Checked = true;
        hardware.Checked = false;
        SPISettingChange(ectl::radHardwareSPI);
    }
    UpdateSPIGUI();
}

void TZenoFrame::clearDevicePanel()
{
    FJTAGDevice = false;
    FI2CDevice = false;
    FSAM7Device = false;
    TSettingEntry &signature1 = S(ectl::chSignature1);
    signature1.Enabled = false;
    signature1.Checked = false;
    for (const TEditorControl name :
         {ectl::edManufacturer, ectl::edFamily, ectl::edName, ectl::edELFDeviceCode, ectl::edFlashSize,
          ectl::edFlashPage, ectl::edEepromSize, ectl::cbEepromPage, ectl::edSiliconRevision, ectl::edDeviceVersion})
        S(name).Text.clear();
    S(ectl::edFamily).Hint.clear();
    for (const TEditorControl name : {ectl::heSignature1, ectl::heSignature2, ectl::heSignature3})
        S(name).Number = 0;
    for (const TEditorControl name :
         {ectl::tsFlash, ectl::tsEeprom, ectl::tsUserSig, ectl::tsTargetSettings, ectl::tsJTAGSettings})
        setPage(name, false);
    for (const TEditorControl name : {ectl::panZensys, ectl::panZensysErase, ectl::grOP4, ectl::cbSignature})
        S(name).Shown = false;
    // The panels of a device family go with the family flags cleared above.
    setPage(ectl::tsI2CSPI, false);
    for (const TEditorControl name : {ectl::panJTAG, ectl::cbAMSDevice, ectl::labAMSDevice, ectl::labFlashSectors,
                                      ectl::edFlashSectors, ectl::labPartID, ectl::edPartID})
        S(name).Shown = false;
    S(ectl::panOsc).Shown = true;
    S(ectl::panSAM7).Shown = false;
    TSettingEntry &pod = S(ectl::coTargetPod);
    pod.Select(0);
    S(ectl::edELFProgInterface).Text = pod.Text;
    FDevice->Clear();
    for (const TEditorControl name :
         {ectl::cbPollingMethod, ectl::cbPollingMethod2, ectl::cbPollingMethod3, ectl::cbPollingMethod4})
        S(name).Select(0);
    S(ectl::panPollingMethod).Enabled = false;
}

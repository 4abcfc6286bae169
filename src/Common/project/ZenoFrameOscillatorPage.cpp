// The "Target Oscil&lator" page: external or internal oscillator with the
// calibration byte's place, the OP4 clock, Set Default, and the ARM panel
// with its clock mode, frequency and explanation.
#include "Common/project/ZenoFrame.h"

#include "Common/UtilsVCL.h"
#include "Common/devices/Device.h"
#include "Common/project/TargetClockMode.h"
#include "platform/VXInifiles.h"

#include <algorithm>

namespace {

const QString kConfig = QStringLiteral("Config Structure");

bool isOneOf(const QString &sender, std::initializer_list<TEditorControl> names)
{
    return std::ranges::any_of(names, [&sender](TEditorControl name) { return sender == name; });
}

} // namespace

void TZenoFrame::radOscillatorClick(const QString &sender)
{
    if (FLoading || !FWorkFile)
        return;
    TSettingEntry &external = S(ectl::radExternalOscillator);
    TSettingEntry &internal = S(ectl::radInternalOscillator);
    TSettingEntry &frequencies = S(ectl::cbOscillatorFrequencies);
    TSettingEntry &address0 = S(ectl::edOscCalAddress0);
    if (sender == ectl::cbOP4)
        Controls.Store(ectl::cbOP4, *FWorkFile);
    forceExternalOscillator();
    if (isOneOf(sender, {ectl::radExternalOscillator, ectl::radInternalOscillator})) {
        FWorkFile->WriteBool(kConfig, QStringLiteral("ExternalOscillator"), external.Checked);
        if (external.Checked) {
            S(ectl::spTargetOscillatorFreq).SetValue(FTargetOscFreq);
            SPISettingChange(ectl::spTargetOscillatorFreq);
        }
        if (sender == ectl::radInternalOscillator && !frequencies.Items.isEmpty()) {
            frequencies.Select(0);
            Controls.Store(ectl::cbOscillatorFrequencies, *FWorkFile);
        }
        if (internal.Checked && internal.Enabled)
            CalculateOscCalLocations(frequencies.ItemIndex, false);
    }
    if (sender == ectl::cbOscillatorFrequencies) {
        Controls.Store(ectl::cbOscillatorFrequencies, *FWorkFile);
        CalculateOscCalLocations(frequencies.ItemIndex, false);
    }
    if (sender == ectl::chWriteCalibrationByte)
        Controls.Store(ectl::chWriteCalibrationByte, *FWorkFile);
    if (isOneOf(sender, {ectl::radOscCalFlash, ectl::radOscCalEeprom})) {
        const bool flash = S(ectl::radOscCalFlash).Checked;
        FWorkFile->WriteBool(kConfig, QStringLiteral("Write Calib to Flash"), flash);
        CalculateOscCalLocations(frequencies.ItemIndex, false);
        address0.Minimum = 0;
        address0.Maximum = flash ? double(FDevice->FlashSize) - 2 : double(FDevice->EepromSize) - 1;
        if (!flash) {
            address0.SetNumber(0);
            Controls.Store(ectl::edOscCalAddress0, *FWorkFile);
        } else if (FDevice->OscCalLocation == 0) {
            const int entry = std::max(frequencies.ItemIndex, 0);
            address0.SetNumber((qint64(FDevice->OscCalInfo[size_t(entry) % FDevice->OscCalInfo.size()].Location) * 2)
                               & ~qint64(1));
            Controls.Store(ectl::edOscCalAddress0, *FWorkFile);
        }
    }
    if (sender == ectl::edOscCalAddress0 && address0.Enabled) {
        if (S(ectl::radOscCalFlash).Checked)
            address0.Number &= ~qint64(1);
        Controls.Store(ectl::edOscCalAddress0, *FWorkFile);
    }
    EnabledOscillator();
    FWorkFile->UpdateFile();
    if (FActivePage == ectl::tsTargetOscillator && internal.Enabled
        && isOneOf(sender, {ectl::radExternalOscillator, ectl::radInternalOscillator, ectl::cbOscillatorFrequencies}))
        oscillatorWarning();
}

void TZenoFrame::oscillatorWarning()
{
    const TSettingEntry &frequencies = S(ectl::cbOscillatorFrequencies);
    QString text = QStringLiteral("Operation: Select Target Device Oscillator\n");
    if (FDevice->DefaultInternalOscillator && S(ectl::radInternalOscillator).Enabled
        && !frequencies.Items.isEmpty())
        text += QStringLiteral("Factory Default Setting: Internal Oscillator - ") + frequencies.Items.first();
    else
        text += QStringLiteral("Factory Default Setting: External Oscillator - ")
            + FloatToSI(float(FDevice->DefaultTargetOsc), 6, QStringLiteral("Hz"));
    text += QStringLiteral(
        "\n\nWarning:\nYou have chosen to change the Oscillator settings for this device.\nVextools does NOT "
        "automatically change the relevant 'Oscillator Selection Fuses' in the target device to match this new "
        "setting.\n");
    text += QStringLiteral("Instead it uses these settings for the 'Oscillator Calibration' process and to calculate "
                           "the maximum SPI frequency.");
    text += QStringLiteral("\n\nTo force the target device to run from the selected Oscillator:\n- Consult the 'Clock "
                           "Selection' section of the datasheet for the target device.");
    text += QStringLiteral("\n- Manually write the correct values for your chosen oscillator into the 'Oscillator "
                           "Selection. Fuses' (CKSEL3..0 +SUT0/SUT1 + CKOPT) using the Vextools - VDS - Fuses tab.");
    text += QStringLiteral("\n- RESET the target device to force it to run from the new Oscillator Setting.");
    text += QStringLiteral("\n- Make sure the SLOW and MEDIUM SPI frequencies are set to 100 kHz or lower if operating "
                           "from the Internal 1MHz Oscillator");
    NoticeAfterRefresh(text, mtWarning);
}

void TZenoFrame::forceExternalOscillator()
{
    // Without a calibrated internal frequency only the external oscillator can run the target.
    if (!S(ectl::radInternalOscillator).Enabled) {
        S(ectl::radExternalOscillator).Checked = true;
        S(ectl::radInternalOscillator).Checked = false;
    }
}

void TZenoFrame::EnabledOscillator()
{
    forceExternalOscillator();
    const TSettingEntry &external = S(ectl::radExternalOscillator);
    const TSettingEntry &internal = S(ectl::radInternalOscillator);
    for (const TEditorControl name : {ectl::labTargetOscFreq, ectl::edTargetFreq})
        S(name).Enabled = external.Checked;
    const bool internalOn = internal.Checked && internal.Enabled;
    for (const TEditorControl name : {ectl::cbOscillatorFrequencies, ectl::labInternalRCFreq, ectl::btnReadOscCal})
        S(name).Enabled = internalOn;
    TSettingEntry &write = S(ectl::chWriteCalibrationByte);
    write.Enabled = internal.Checked && FOscCalValid;
    const bool location = write.Enabled && write.Checked;
    for (const TEditorControl name : {ectl::radOscCalFlash, ectl::radOscCalEeprom, ectl::labOscCal0, ectl::labOscCal1,
                                      ectl::edOscCalAddress0, ectl::edOscCalAddress1})
        S(name).Enabled = location;
    // Address 1 is the second byte of the calibration word.
    S(ectl::edOscCalAddress1).SetNumber(S(ectl::edOscCalAddress0).Number + 1);
    const bool flash = S(ectl::radOscCalFlash).Checked;
    for (const TEditorControl name :
         {ectl::chWriteCalibrationByte, ectl::radOscCalFlash, ectl::radOscCalEeprom, ectl::labOscCal0,
          ectl::edOscCalAddress0, ectl::labOscCal1, ectl::edOscCalAddress1}) {
        const bool second = name == ectl::labOscCal1 || name == ectl::edOscCalAddress1;
        S(name).Shown = !FVDSMode && (!second || flash);
    }
}

void TZenoFrame::btnDefaultTargetOscClick()
{
    TSettingEntry &internal = S(ectl::radInternalOscillator);
    TSettingEntry &external = S(ectl::radExternalOscillator);
    TSettingEntry &frequencies = S(ectl::cbOscillatorFrequencies);
    TSettingEntry &spin = S(ectl::spTargetOscillatorFreq);
    if (FDevice->DefaultInternalOscillator && internal.Enabled && !frequencies.Items.isEmpty()) {
        internal.Checked = true;
        external.Checked = false;
        frequencies.Select(0);
        CalculateOscCalLocations(0, true);
        FTargetOscFreq = FDevice->OscCalInfo[0].Frequency;
        if (FWorkFile) {
            Controls.Store(ectl::cbOscillatorFrequencies, *FWorkFile);
            FWorkFile->WriteFloat(kConfig, QStringLiteral("TargetOscillatorFreq"), FTargetOscFreq);
        }
        spin.Hint = FloatToSI(float(FTargetOscFreq), 2, QStringLiteral("Hz"));
        S(ectl::edTargetFreq).Text = spin.Hint;
    } else {
        external.Checked = true;
        internal.Checked = false;
        spin.SetValue(FDevice->DefaultTargetOsc > 0 ? FDevice->DefaultTargetOsc : 7372800);
        SPISettingChange(ectl::spTargetOscillatorFreq);
    }
    // The key's default is the external one: the choice shown is written either way.
    if (FWorkFile)
        FWorkFile->WriteBool(kConfig, QStringLiteral("ExternalOscillator"), external.Checked);
    const float ratio = FDevice->SPISystemClockRatio;
    FMaxSPIFreq = ratio != 0 ? FTargetOscFreq / ratio : FTargetOscFreq;
    S(ectl::cbOP4).Select(0);
    if (FWorkFile)
        Controls.Store(ectl::cbOP4, *FWorkFile);
    if (S(ectl::panSAM7).Shown) {
        TSettingEntry &mode = S(ectl::cbTargetClockMode);
        if (FDevice->GetIsCorvaneDevice()) {
            TargetClockFrame->SetItemIndex(4);
        } else if (mode.Enabled) {
            TargetClockFrame->SetItemIndex(0);
            cbTargetClockModeChange();
        } else if (TargetClockFrame->GetItemIndex() == 2) {
            TSettingEntry &sam7 = S(ectl::spSAM7TargetFreq);
            sam7.Minimum = 0;
            sam7.SetValue(FWizardMode ? 0 : FDevice->DefaultTargetOsc);
            spSAM7TargetFreqChange();
        }
    }
    EnabledOscillator();
    if (FWorkFile)
        FWorkFile->UpdateFile();
}

void TZenoFrame::edTargetFreqEnter()
{
    if (FLoading)
        return;
    TSettingEntry &spin = S(ectl::spTargetOscillatorFreq);
    spin.Value = FTargetOscFreq;
    spin.Shown = true;
    FFocusControl = ectl::spTargetOscillatorFreq;
}

void TZenoFrame::targetFrequencyExit()
{
    TSettingEntry &spin = S(ectl::spTargetOscillatorFreq);
    spin.Shown = false;
    if (FDevice->UniqueId == 0)
        return;
    if (spin.Value > FDevice->MaxOscFreq + 1)
        CustomMessageDlg(QStringLiteral("Warning, this frequency exceeds the maximum recommended."), mtWarning, {mbOK},
                         HelpContext);
    else if (spin.Value < FDevice->MinOscFreq - 1)
        CustomMessageDlg(QStringLiteral("Warning, this frequency is less the recommended minimum."), mtWarning, {mbOK},
                         HelpContext);
}

void TZenoFrame::edSAM7TargetFreqEnter()
{
    if (FLoading)
        return;
    TSettingEntry &spin = S(ectl::spSAM7TargetFreq);
    spin.Shown = true;
    TSettingEntry &si = S(ectl::edSAM7TargetFreqSI);
    si.Shown = true;
    si.Text = FloatToSI(float(spin.Value), 1, QStringLiteral("Hz"));
    FFocusControl = ectl::spSAM7TargetFreq;
}

void TZenoFrame::spSAM7TargetFreqChange()
{
    if (FLoading || !FWorkFile)
        return;
    TSettingEntry &spin = S(ectl::spSAM7TargetFreq);
    const QString si = FloatToSI(float(spin.Value), 1, QStringLiteral("Hz"));
    S(ectl::edSAM7TargetFreqSI).Text = si;
    spin.Hint = spin.Value == 0 ? QStringLiteral("Please select") : si;
    S(ectl::edSAM7TargetFreq).Text = spin.Hint;
    Controls.Store(ectl::spSAM7TargetFreq, *FWorkFile);
    FWorkFile->UpdateFile();
}

void TZenoFrame::spSAM7TargetFreqExit()
{
    S(ectl::spSAM7TargetFreq).Shown = false;
    S(ectl::edSAM7TargetFreqSI).Shown = false;
}

void TZenoFrame::cbTargetClockModeChange()
{
    if (FWorkFile) {
        FWorkFile->WriteInteger(kConfig, QStringLiteral("SAM7ClockModeIndex"), TargetClockFrame->GetItemIndex());
        FWorkFile->UpdateFile();
    }
    UpdateTargetClockMemo(true);
}

void TZenoFrame::UpdateTargetClockMemo(bool reset)
{
    TSettingEntry &label = S(ectl::labTargetFreq);
    TSettingEntry &spin = S(ectl::spSAM7TargetFreq);
    TSettingEntry &memo = S(ectl::memTargetClock);
    label.Shown = false;
    const int mode = TargetClockFrame->GetItemIndex();
    const TDevice &d = *FDevice;
    bool enabled = true;
    if (mode == 1) {
        memo.Text = QStringLiteral("The programmer will use the ARM internal RC oscillator for programming the target "
                                   "ARM device.\nThis should mean that programming will always work. However, because "
                                   "the internal RC oscillator is very slow, the programming will also be very slow.");
        label.Shown = true;
        enabled = false;
        if (d.UniqueId != 0)
            spin.SetValue(d.OscCalInfo[0].Frequency);
    } else if (mode == 2 || mode == 3) {
        memo.Text = mode == 2
            ? QStringLiteral("The programmer will use the external crystal oscillator (XTAL) which is connected to the "
                             "target ARM device.\nThe frequency of the crystal must be specified in the 'Target "
                             "Oscillator Frequency' field.")
            : QStringLiteral("The programmer will use the external oscillator signal which is connected to the target "
                             "ARM device.\nThe frequency of the external oscillator signal must be specified in the "
                             "'Target Oscillator Frequency' field.");
        label.Shown = true;
        spin.Minimum = mode == 2 ? d.MinOscFreq : 0;
        spin.Maximum = mode == 2 ? d.MaxOscFreq : d.OscCalInfo[1].Frequency;
        S(ectl::edMinTargetFreq).Text = FloatToSI(float(spin.Minimum), 1, QStringLiteral("Hz"));
        S(ectl::edMaxTargetFreq).Text = FloatToSI(float(spin.Maximum), 1, QStringLiteral("Hz"));
        if (reset)
            spin.Value = 0;
    } else if (mode >= 4) {
        memo.Text = QStringLiteral("This is a custom algorithm.\nPlease do not use unless instructed to by Vextron.");
    } else if (d.GetIsEnergyMicroDevice()) {
        memo.Text = QStringLiteral("The target EFM device runs from its own internal oscillator during the programming "
                                   "process. The programmer automatically selects the fastest available internal "
                                   "oscillator for the selected device.");
        spin.Value = 0;
    } else if (d.GetIsSTM32Device()) {
        memo.Text = d.SubSetAlgorithm == 6
            ? QStringLiteral("The target LPC17 devices runs from its own internal 4 MHz oscillator during the "
                             "programming process.")
            : QStringLiteral("The target STM32 devices runs from its own internal 8 MHz oscillator during the "
                             "programming process.");
        spin.Value = 0;
    } else {
        memo.Text = QStringLiteral(
            "The programmer will attempt to automatically detect the fastest oscillator source available for "
            "programming the target ARM device.\nThis could either be an external crystal oscillator (XTAL) or the ARM "
            "internal RC oscillator.\nThe frequency of the fastest oscillator source will be measured and returned in "
            "the 'Programmer diagnostics'.");
        spin.Value = 32000;
    }
    for (const TEditorControl name : {ectl::edSAM7TargetFreq, ectl::edMinTargetFreq, ectl::edMaxTargetFreq,
                                      ectl::labMinTargetFreq, ectl::labMaxTargetFreq})
        S(name).Shown = label.Shown;
    S(ectl::edSAM7TargetFreq).Enabled = enabled;
    spSAM7TargetFreqChange();
}

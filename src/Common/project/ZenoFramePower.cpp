// The power-supply, SPI and oscillator-calibration rules of the editor.
#include "Common/project/ZenoFrame.h"

#include "Common/UtilsVCL.h"
#include "Common/devices/Device.h"
#include "platform/VXInifiles.h"


namespace {

const QString kConfig = QStringLiteral("Config Structure");
const QString kDefaultHardwareSPI = QStringLiteral("115.2 KHz");

// Software SPI timing of a programmer model: delay step and bounds in µs,
// the fastest clock, and whether one data delay (not two) makes a period.
struct TSoftwareSPI
{
    double Step;
    double Minimum;
    double Maximum;
    float Fastest;
    bool SingleDataDelay;
};

const TSoftwareSPI *softwareSPI(int model)
{
    static const TSoftwareSPI kodo{1.02, 1.02, 260.2, 326797, false};
    static const TSoftwareSPI ostrel{0.68, 0.68, 173.5, 490196, false};
    static const TSoftwareSPI zeno{1.5, 1.5, 192.75, 333300, true};
    static const TSoftwareSPI others{0.34, 0.68, 86.8, 490196, false};
    switch (model) {
    case ptKodo1A:
        return &kodo;
    case ptOstrel5: case ptWendle: case ptOstrel5MK3:
        return &ostrel;
    case ptZeno:
        return &zeno;
    default:
        return model < 15 ? &others : nullptr;
    }
}

QStringList hardwareSPIFrequencies(int model)
{
    if (model == ptOstrel5 || model == ptWendle || model == ptOstrel5MK3)
        return {QStringLiteral("3.6864 MHz"), QStringLiteral("1.8432 MHz"), QStringLiteral("921.6 KHz"),
                QStringLiteral("460.8 KHz"),  QStringLiteral("230.4 KHz"),  QStringLiteral("115.2 KHz"),
                QStringLiteral("57.6 KHz")};
    if (model == 15)
        return {};
    return {QStringLiteral("7.3728 MHz"), QStringLiteral("3.6864 MHz"), QStringLiteral("1.8432 MHz"),
            QStringLiteral("921.6 KHz"),  QStringLiteral("460.8 KHz"),  QStringLiteral("230.4 KHz"),
            QStringLiteral("115.2 KHz")};
}

// The entry of that text, else the fallback entry, else none.
void reselect(TSettingEntry &combo, const QString &text)
{
    if (!combo.SelectText(text))
        combo.SelectText(kDefaultHardwareSPI);
}

} // namespace

void TZenoFrame::CanPowerTarget()
{
    const int model = FProgrammer;
    const bool can = CanPowerUp(model);
    FCanPowerTarget = can;
    S(ectl::grPowerSupply).Caption = can
        ? QStringLiteral("Programmer Controlled Power Supply")
        : QStringLiteral("Programmer Controlled Power Supply - NOT SUPPORTED");
    S(ectl::chVerifyBufferVoltage).Shown = !can;
    S(ectl::labVerifyBufferVoltage).Shown = !can;

    TSettingEntry &poweredBy = S(ectl::cbTargetPoweredByZeno);
    poweredBy.Enabled = can;
    if (!can)
        poweredBy.Select(0);
    const bool powered = can && poweredBy.ItemIndex == 1;

    const bool detect = powered && !S(ectl::chTargetDischarge).Checked;
    for (const TEditorControl name : {ectl::chDetectTargetConnect, ectl::chDetectTargetDisconnect}) {
        TSettingEntry &box = S(name);
        box.Enabled = detect;
        if (!detect)
            box.Checked = false;
    }
    for (const TEditorControl name :
         {ectl::sbtnWiz, ectl::spCurrentLimit, ectl::spPsuOutrushTime, ectl::spPowerDownTime, ectl::cbLeavePowerOn})
        S(name).Enabled = powered;
    for (const TEditorControl name : {ectl::spPsuChargeTime, ectl::spPsuOutOkDelay, ectl::spTargetSenseDelay})
        S(name).Enabled = can;

    UpdateSPIEstimate();
    S(ectl::spSlowSpiDelay).TruncateToStep();
    S(ectl::spSlowDataDelay).TruncateToStep();

    const bool lineDrivers = IsTindleFamily(model);
    S(ectl::chCheckTargetVoltage).Shown = lineDrivers && !powered;
    TSettingEntry &leaveOn = S(ectl::cbLeavePowerOn);
    if (lineDrivers && !leaveOn.Enabled) {
        leaveOn.Items[1] = QStringLiteral("Programmer Line Driver voltage is permanently enabled");
        leaveOn.Select(1);
        return;
    }
    leaveOn.Items[1] = QStringLiteral("Power Supply is left switched ON at end of project");
    if (!leaveOn.Enabled)
        leaveOn.Select(0);
    else if (leaveOn.ItemIndex < 0)
        leaveOn.Select(FDevice->GetIsAMSDevice() ? 1 : 0);
    else
        leaveOn.Select(leaveOn.ItemIndex);
}

void TZenoFrame::EnableTargetDischarge()
{
    const bool discharge = S(ectl::chTargetDischarge).Checked;
    S(ectl::spDischargePowerDownTime).Enabled = discharge;
    S(ectl::spDischargeVoltage).Enabled = discharge;
    if (FDevice->GetIsSigmaDevice())
        return;
    TSettingEntry &leaveOn = S(ectl::cbLeavePowerOn);
    if (discharge && leaveOn.ItemIndex == 1) {
        leaveOn.Select(0);
        SPISettingChange(ectl::cbLeavePowerOn);
    }
}

bool TZenoFrame::SupportsHardWareSPI()
{
    const TDevice &d = *FDevice;
    if (d.UniqueId != 0) {
        switch (d.MicroType) {
        case 5: case 6: case 10: case 11: case 12: case 17: case 24:
            return false;
        default:
            break;
        }
    }
    S(ectl::panOscTop).Shown =
        !(d.GetIsSDFDevice() || d.GetIsWinbondDevice() || d.GetIsMacronixOrSpansionOrMicronDevice());
    return FProgrammer != ptKodo1A;
}

bool TZenoFrame::DefaultToHardwareSPI() const
{
    return FDevice->UniqueId == 0 || !FDevice->DefaultSoftwareSPI;
}

void TZenoFrame::UpdateSPIEstimate()
{
    TSettingEntry &slowClock = S(ectl::spSlowSpiDelay);
    TSettingEntry &slowData = S(ectl::spSlowDataDelay);
    TSettingEntry &mediumClock = S(ectl::spMediumSpiDelay);
    TSettingEntry &mediumData = S(ectl::spMediumDataDelay);

    if (const TSoftwareSPI *timing = softwareSPI(FProgrammer)) {
        auto frequency = [timing](double clock, double data) {
            const double period = (timing->SingleDataDelay ? data : 2 * data) + clock;
            return period > 0 ? 1000000.0 / period : 0.0;
        };
        FSPIEstimateB = frequency(slowClock.Value, slowData.Value);
        S(ectl::edSlowSPI).Text = FloatToSI(float(FSPIEstimateB), 2, QStringLiteral("Hz"));
        FSPIEstimateA = frequency(mediumClock.Value, mediumData.Value);
        S(ectl::edMediumSPI).Text = FloatToSI(float(FSPIEstimateA), 2, QStringLiteral("Hz"));
        FSlowSPILimit = FFastSPILimit = timing->Fastest;
        for (TSettingEntry *spin : {&slowClock, &slowData}) {
            spin->Increment = timing->Step;
            spin->Minimum = timing->Minimum;
            spin->Maximum = timing->Maximum;
            spin->SetValue(spin->Value);
        }
    }
    for (auto [from, to] : {std::pair{&slowData, &mediumData}, std::pair{&slowClock, &mediumClock}}) {
        to->Increment = from->Increment;
        to->Minimum = from->Minimum;
        to->Maximum = from->Maximum;
        to->SetValue(to->Value);
    }
    const QString fastest = FloatToSI(FSlowSPILimit, 2, QStringLiteral("Hz"));
    S(ectl::edMaxSlowSPI).Text = fastest;
    S(ectl::edMaxMediumSPI).Text = fastest;
    S(ectl::spZensysPreReadDelay).SetValue(FTargetOscFreq > 0 ? 15 * 1000000.0 / FTargetOscFreq : 0);

    TSettingEntry &fast = S(ectl::cbFastSPI);
    TSettingEntry &slow = S(ectl::cbSlowSPI);
    const QString fastText = fast.Text;
    const QString slowText = slow.Text;
    const QStringList frequencies = hardwareSPIFrequencies(FProgrammer);
    fast.SetItems(frequencies);
    reselect(fast, fastText);
    slow.SetItems(frequencies);
    reselect(slow, slowText);
}

void TZenoFrame::SetDefaultSPI()
{
    const bool zeno = FProgrammer == ptZeno;
    auto setDelays = [&](double wanted, TEditorControl clockName, TEditorControl dataName) {
        if (wanted > FSlowSPILimit)
            wanted = FSlowSPILimit;
        if (wanted > FMaxSPIFreq)
            wanted = FMaxSPIFreq;
        if (wanted <= 0)
            return false;
        TSettingEntry &data = S(dataName);
        data.SetValue(zeno ? 500000.0 / wanted : 1000000.0 / (3 * wanted));
        SPISettingChange(dataName);
        S(clockName).SetValue(data.Value);
        SPISettingChange(clockName);
        return true;
    };
    if (setDelays(FDevice->SlowDefaultSPIFrequency, ectl::spSlowSpiDelay, ectl::spSlowDataDelay))
        setDelays(FDevice->MediumDefaultSPIFrequency, ectl::spMediumSpiDelay, ectl::spMediumDataDelay);

    TSettingEntry &hardware = S(ectl::radHardwareSPI);
    TSettingEntry &software = S(ectl::radSoftwareSPI);
    if (FDevice->GetIsAMSDevice()) {
        software.Checked = true;
        hardware.Checked = false;
    } else {
        const bool possible = SupportsHardWareSPI();
        hardware.Enabled = possible;
        hardware.Checked = possible;
        software.Checked = !possible;
    }
    SPISettingChange(ectl::radHardwareSPI);
    reselect(S(ectl::cbFastSPI), FDevice->FastDefaultHardwareSPI);
    SPISettingChange(ectl::cbFastSPI);
    S(ectl::cbSlowSPI).SelectText(kDefaultHardwareSPI);
    SPISettingChange(ectl::cbSlowSPI);
    S(ectl::spZensysFlashPageTime).SetValue(FZensysPageWrite);
    SPISettingChange(ectl::spZensysFlashPageTime);
}

void TZenoFrame::CalculateOscCalLocations(int index, bool setDefaults)
{
    const TSettingEntry &internal = S(ectl::radInternalOscillator);
    if (!internal.Checked || !internal.Enabled || index < 0 || index >= int(FDevice->OscCalInfo.size()))
        return;
    const TOscCalInfo &entry = FDevice->OscCalInfo[size_t(index)];
    FOscCalValid = !(entry.OscCal[0] == 0xFF && entry.OscCal[1] == 0xFF && entry.OscCal[2] == 0xFF);

    TSettingEntry &address = S(ectl::edOscCalAddress0);
    auto setAddressLimit = [&] {
        address.Minimum = 0;
        address.Maximum = S(ectl::radOscCalFlash).Checked ? double(FDevice->FlashSize) - 2
                                                                       : double(FDevice->EepromSize) - 1;
    };
    setAddressLimit();
    S(ectl::spTargetOscillatorFreq).SetValue(entry.Frequency);
    SPISettingChange(ectl::spTargetOscillatorFreq);
    if (!setDefaults)
        return;

    const bool inFlash = FDevice->OscCalLocation == 0;
    S(ectl::radOscCalFlash).Checked = inFlash;
    S(ectl::radOscCalEeprom).Checked = !inFlash;
    FOscCalInEeprom = !inFlash;
    if (FWorkFile)
        FWorkFile->WriteBool(kConfig, QStringLiteral("Write Calib to Flash"), inFlash);
    setAddressLimit();
    address.SetNumber(qint64(entry.Location) * 2);
    address.Number &= ~qint64(1);
    S(ectl::edOscCalAddress1).Number = address.Number + 1;
    if (FWorkFile) {
        FWorkFile->WriteInteger(kConfig, QStringLiteral("Calib Location"), int(address.Number));
        FWorkFile->UpdateFile();
    }
    SetDefaultSPI();
}

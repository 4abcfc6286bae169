// The one change handler of the oscillator, SPI, power-supply, erase-pause,
// retry and entry/exit controls: it stores the control's key and keeps the
// controls that follow it consistent.
#include "Common/project/ZenoFrame.h"

#include "Common/UtilsVCL.h"
#include "Common/devices/Device.h"
#include "platform/VXInifiles.h"
#include "platform/Clock.h"
#include "platform/DelphiFormat.h"

namespace {

const QString kConfig = QStringLiteral("Config Structure");

QString siHertz(double value)
{
    return FloatToSI(float(value), 2, QStringLiteral("Hz"));
}

bool isOneOf(const QString &sender, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (sender == QLatin1String(name))
            return true;
    return false;
}

} // namespace

void TZenoFrame::recomputeDelays(double frequency, bool zeno, const QString &dataName, const QString &clockName)
{
    if (!(frequency > 0))
        return;
    TSettingEntry &data = S(dataName);
    TSettingEntry &clock = S(clockName);
    data.SetValue(zeno ? 500000.0 / frequency : 1000000.0 / (3 * frequency));
    clock.SetValue(data.Value);
    clock.TruncateToStep();
    data.TruncateToStep();
    // Setting a spin in code stores it, as its own change would.
    SPISettingChange(dataName);
    SPISettingChange(clockName);
}

void TZenoFrame::targetOscillatorChange()
{
    TSettingEntry &spin = S(ectl::spTargetOscillatorFreq);
    const double frequency = spin.Value;
    if (S(ectl::radExternalOscillator).Checked) {
        FTargetOscFreq = frequency;
        FWorkFile->WriteFloat(kConfig, QStringLiteral("TargetOscillatorFreq"), FTargetOscFreq);
    }
    spin.Hint = siHertz(FTargetOscFreq);
    S(ectl::edTargetFreq).Text = spin.Hint;
    S(ectl::edTargetFreq2).Text = siHertz(frequency);
    S(ectl::spZensysPreReadDelay).SetValue(frequency > 0 ? 15 * 1000000.0 / frequency : 0);
    if (FDevice->UniqueId == 0)
        return;
    // A device without a clock ratio runs SPI at the oscillator's rate, as
    // loading takes it, rather than at an infinite one.
    const float ratio = FDevice->SPISystemClockRatio;
    FMaxSPIFreq = ratio != 0 ? frequency / ratio : frequency;
    S(ectl::edTargetMaxSPI).Text = siHertz(FMaxSPIFreq);
    if (!FLoading && FActivePage == QLatin1String("tsSPISettings"))
        SetDefaultSPI();
}

void TZenoFrame::detectTargetChange(const QString &sender, const char *label, const char *voltage)
{
    TSettingEntry &box = S(sender);
    if (!box.Enabled)
        box.Checked = false;
    Controls.Store(sender, *FWorkFile);
    const bool active = box.Checked && box.Enabled;
    S(QLatin1String(label)).Enabled = active;
    S(QLatin1String(voltage)).Enabled = active;
}

void TZenoFrame::coupledPowerDownChange(const QString &sender, const char *other)
{
    Controls.Store(sender, *FWorkFile);
    if (!S(ectl::chTargetDischarge).Checked)
        return;
    S(QLatin1String(other)).SetValue(S(sender).Value);
    Controls.Store(QLatin1String(other), *FWorkFile);
}

void TZenoFrame::SPISettingChange(const QString &sender)
{
    TSettingEntry &control = S(sender);
    if (isOneOf(sender, {"spFullRetries", "spFlashRetries", "spEepromRetries"}))
        control.Hint = platform::Format(QStringLiteral("%d (0x%X)"), {qint64(control.Value), qint64(control.Value)});
    if (FLoading || !FWorkFile)
        return;

    if (sender == ectl::spSlowSPIFreq) {
        if (control.Shown) {
            control.Hint = siHertz(control.Value);
            recomputeDelays(control.Value, GetProgrammer() == ptZeno, QStringLiteral("spSlowDataDelay"),
                            QStringLiteral("spSlowSpiDelay"));
        }
    } else if (sender == ectl::spMediumSPIFreq) {
        if (control.Shown) {
            control.Hint = siHertz(control.Value);
            recomputeDelays(control.Value, FProgrammer == ptZeno, QStringLiteral("spMediumDataDelay"),
                            QStringLiteral("spMediumSpiDelay"));
        }
    } else if (sender == ectl::spTargetOscillatorFreq) {
        targetOscillatorChange();
    } else if (sender == ectl::spPsuVoltage) {
        Controls.Store(sender, *FWorkFile);
        S(ectl::spPsuError).Maximum = control.Value * 1000;
    } else if (sender == ectl::cbTargetPoweredByZeno) {
        Controls.Store(sender, *FWorkFile);
        if (control.ItemIndex == 1)
            S(ectl::cbLeavePowerOn).Select(-1);
        CanPowerTarget();
        if (OnPowerChange)
            OnPowerChange(sender);
        S(ectl::spPsuError).SetValue(control.ItemIndex == 0 ? 170 : 500);
        Controls.Store(ectl::spPsuError, *FWorkFile);
    } else if (sender == ectl::spPowerDownTime) {
        coupledPowerDownChange(sender, "spDischargePowerDownTime");
    } else if (sender == ectl::spDischargePowerDownTime) {
        coupledPowerDownChange(sender, "spPowerDownTime");
    } else if (sender == ectl::chDetectTargetConnect) {
        detectTargetChange(sender, "labPresent", "spTargetSenseOn");
    } else if (sender == ectl::chDetectTargetDisconnect) {
        detectTargetChange(sender, "labAbsent", "spTargetSenseOff");
    } else if (isOneOf(sender, {"radSoftwareSPI", "radHardwareSPI"})) {
        FWorkFile->WriteBool(kConfig, QStringLiteral("Hardware SPI"), S(ectl::radHardwareSPI).Checked);
        FWorkFile->WriteInteger(kConfig, QStringLiteral("Random"), int(platform::currentClock().nowMs()));
        UpdateSPIGUI();
    } else if (sender == ectl::cbLeavePowerOn) {
        Controls.Store(sender, *FWorkFile);
        // Power left on cannot go with discharging the target, except on Sigma devices.
        if (control.ItemIndex == 1 && !FDevice->GetIsSigmaDevice()) {
            S(ectl::chTargetDischarge).Checked = false;
            targetDischargeChange();
        }
    } else if (sender == ectl::chTargetDischarge) {
        targetDischargeChange();
    } else if (sender == ectl::chTargetVcc) {
        Controls.Store(sender, *FWorkFile);
        const bool ticked = control.Checked;
        S(ectl::btnPowerUpExternal).Enabled = ticked;
        TSettingEntry &leftOn = S(ectl::chVCCLeftOn);
        leftOn.Enabled = ticked;
        if (!ticked) {
            leftOn.Checked = false;
            Controls.Store(ectl::chVCCLeftOn, *FWorkFile);
        }
    } else {
        // The plain rows, and the other pages' controls that hand their
        // change here (the JTAG clock, the erase choices): their own key.
        Controls.Store(sender, *FWorkFile);
    }
    finishSettingChange();
}

void TZenoFrame::targetDischargeChange()
{
    Controls.Store(ectl::chTargetDischarge, *FWorkFile);
    EnableTargetDischarge();
    CanPowerTarget();
}

void TZenoFrame::finishSettingChange()
{
    UpdateSPIEstimate();
    FWorkFile->UpdateFile();
}

void TZenoFrame::UpdateSPIGUI()
{
    const bool software = S(ectl::radSoftwareSPI).Checked;
    S(ectl::tsSoftwareSPI).Shown = software;
    S(ectl::tsHardwareSPI).Shown = !software;
}

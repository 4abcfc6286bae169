// The one change handler of the oscillator, SPI, power-supply, erase-pause,
// retry and entry/exit controls: it stores the control's key and keeps the
// controls that follow it consistent.
#include "Common/project/ZenoFrame.h"

#include "Common/UtilsVCL.h"
#include "Common/devices/Device.h"
#include "platform/VXInifiles.h"
#include "platform/Clock.h"
#include "platform/DelphiFormat.h"

#include <algorithm>

namespace {

const QString kConfig = QStringLiteral("Config Structure");

QString siHertz(double value)
{
    return FloatToSI(float(value), 2, QStringLiteral("Hz"));
}

bool isOneOf(TEditorControl sender, std::initializer_list<TEditorControl> names)
{
    return std::ranges::find(names, sender) != names.end();
}

} // namespace

void TZenoFrame::recomputeDelays(double frequency, bool zeno, TEditorControl dataName, TEditorControl clockName)
{
    // Written this way round, the test rejects NaN as well as zero and negative values, which
    // would give useless delays.
    if (!(frequency > 0))
        return;
    TSettingEntry &data = S(dataName);
    TSettingEntry &clock = S(clockName);
    // The first form is half a clock period in microseconds, the second a third of one: 100000 Hz
    // gives 5 or about 3.33.
    data.SetValue(zeno ? 500000.0 / frequency : 1000000.0 / (3 * frequency));
    // Copied before either value is truncated, so that both are rounded to their own step from the
    // same figure.
    clock.SetValue(data.Value);
    clock.TruncateToStep();
    data.TruncateToStep();
    // Setting a spin in code stores it, as its own change would.
    SPISettingChange(dataName);
    // Both delay controls take the plain storing branch of SPISettingChange, so this does not lead
    // back here.
    SPISettingChange(clockName);
}

void TZenoFrame::targetOscillatorChange()
{
    TSettingEntry &spin = S(ectl::spTargetOscillatorFreq);
    const double frequency = spin.Value;
    // Only an external oscillator's value is remembered and stored. Otherwise the first text keeps
    // showing the remembered frequency while the second shows the spin's.
    if (S(ectl::radExternalOscillator).Checked) {
        FTargetOscFreq = frequency;
        FWorkFile->WriteFloat(kConfig, QStringLiteral("TargetOscillatorFreq"), FTargetOscFreq);
    }
    spin.Hint = siHertz(FTargetOscFreq);
    S(ectl::edTargetFreq).Text = spin.Hint;
    S(ectl::edTargetFreq2).Text = siHertz(frequency);
    // Fifteen oscillator cycles in microseconds: 7500000 Hz gives 2. A frequency of zero gives 0
    // and avoids the division.
    S(ectl::spZensysPreReadDelay).SetValue(frequency > 0 ? 15 * 1000000.0 / frequency : 0);
    if (FDevice->UniqueId == 0)
        return;
    // A device without a clock ratio runs SPI at the oscillator's rate, as
    // loading takes it, rather than at an infinite one.
    const float ratio = FDevice->SPISystemClockRatio;
    // An 8 MHz oscillator with a ratio of 4 allows SPI at up to 2 MHz.
    FMaxSPIFreq = ratio != 0 ? frequency / ratio : frequency;
    S(ectl::edTargetMaxSPI).Text = siHertz(FMaxSPIFreq);
    // The SPI settings follow the oscillator only while their page is the active one and nothing
    // is loading.
    if (!FLoading && FActivePage == ectl::tsSPISettings)
        SetDefaultSPI();
}

void TZenoFrame::detectTargetChange(TEditorControl sender, TEditorControl label, TEditorControl voltage)
{
    TSettingEntry &box = S(sender);
    // Unticked before the store, so that the key never says yes for a box the user cannot reach.
    if (!box.Enabled)
        box.Checked = false;
    Controls.Store(sender, *FWorkFile);
    const bool active = box.Checked && box.Enabled;
    S(label).Enabled = active;
    S(voltage).Enabled = active;
}

void TZenoFrame::coupledPowerDownChange(TEditorControl sender, TEditorControl other)
{
    Controls.Store(sender, *FWorkFile);
    if (!S(ectl::chTargetDischarge).Checked)
        return;
    S(other).SetValue(S(sender).Value);
    // Stored directly: going through SPISettingChange would call this method for the other
    // control, which would set this one again, without end.
    Controls.Store(other, *FWorkFile);
}

void TZenoFrame::SPISettingChange(const QString &senderName)
{
    const TEditorControl sender = senderControl(senderName);
    TSettingEntry &control = S(sender);
    // These hints are set even during loading, before the early return: 32 shows as "32 (0x20)".
    if (isOneOf(sender, {ectl::spFullRetries, ectl::spFlashRetries, ectl::spEepromRetries}))
        control.Hint = platform::Format(QStringLiteral("%d (0x%X)"), {qint64(control.Value), qint64(control.Value)});
    // Code that fills many controls sets FLoading to keep this handler from writing.
    if (FLoading || !FWorkFile)
        return;

    if (sender == ectl::spSlowSPIFreq) {
        if (control.Shown) {
            control.Hint = siHertz(control.Value);
            // What gets stored here are the two delays that follow from the frequency.
            recomputeDelays(control.Value, GetProgrammer() == ptZeno, ectl::spSlowDataDelay, ectl::spSlowSpiDelay);
        }
    } else if (sender == ectl::spMediumSPIFreq) {
        if (control.Shown) {
            control.Hint = siHertz(control.Value);
            recomputeDelays(control.Value, FProgrammer == ptZeno, ectl::spMediumDataDelay, ectl::spMediumSpiDelay);
        }
    } else if (sender == ectl::spTargetOscillatorFreq) {
        targetOscillatorChange();
    } else if (sender == ectl::spPsuVoltage) {
        Controls.Store(sender, *FWorkFile);
        // A tolerance the new range cuts down is stored as it now shows.
        const double tolerance = S(ectl::spPsuError).Value;
        // Runs after the old tolerance was noted, because a narrower range may change the value.
        applyToleranceRange();
        if (S(ectl::spPsuError).Value != tolerance)
            Controls.Store(ectl::spPsuError, *FWorkFile);
    } else if (sender == ectl::cbTargetPoweredByZeno) {
        Controls.Store(sender, *FWorkFile);
        if (control.ItemIndex == 1)
            S(ectl::cbLeavePowerOn).Select(-1);
        CanPowerTarget();
        if (OnPowerChange)
            OnPowerChange(sender);
        // The first choice sets a tolerance of 170, any other 500, replacing what was typed
        // before.
        S(ectl::spPsuError).SetValue(control.ItemIndex == 0 ? 170 : 500);
        Controls.Store(ectl::spPsuError, *FWorkFile);
    } else if (sender == ectl::spPowerDownTime) {
        coupledPowerDownChange(sender, ectl::spDischargePowerDownTime);
    } else if (sender == ectl::spDischargePowerDownTime) {
        coupledPowerDownChange(sender, ectl::spPowerDownTime);
    } else if (sender == ectl::chDetectTargetConnect) {
        detectTargetChange(sender, ectl::labPresent, ectl::spTargetSenseOn);
    } else if (sender == ectl::chDetectTargetDisconnect) {
        detectTargetChange(sender, ectl::labAbsent, ectl::spTargetSenseOff);
    } else if (isOneOf(sender, {ectl::radSoftwareSPI, ectl::radHardwareSPI})) {
        // The two buttons share one key, so it is read from the hardware button whichever of them
        // was clicked.
        FWorkFile->WriteBool(kConfig, QStringLiteral("Hardware SPI"), S(ectl::radHardwareSPI).Checked);
        FWorkFile->WriteInteger(kConfig, QStringLiteral("Random"), int(platform::currentClock().nowMs()));
        UpdateSPIGUI();
    } else if (sender == ectl::cbLeavePowerOn) {
        Controls.Store(sender, *FWorkFile);
        // Power left on cannot go with discharging the target, except on Sigma devices.
        if (control.ItemIndex == 1 && !FDevice->GetIsSigmaDevice()) {
            S(ectl::chTargetDischarge).Checked = false;
            // Clearing the tick in code runs no handler, so the follow-up is called here; it also
            // stores the key.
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
        // Unticking takes the dependent option along and stores it, while ticking only makes that
        // option available again.
        if (!ticked) {
            leftOn.Checked = false;
            Controls.Store(ectl::chVCCLeftOn, *FWorkFile);
        }
    } else {
        // The plain rows, and the other pages' controls that hand their
        // change here (the JTAG clock, the erase choices): their own key.
        Controls.Store(sender, *FWorkFile);
    }
    // All the branches end here, so the estimate and the file on disk keep up with a change.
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
    // Only the software button is read, so callers must have set it before. Exactly one of the two
    // tabs is then shown.
    const bool software = S(ectl::radSoftwareSPI).Checked;
    S(ectl::tsSoftwareSPI).Shown = software;
    S(ectl::tsHardwareSPI).Shown = !software;
}

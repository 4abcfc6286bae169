// The "&SPI Settings" page: Set Fastest, the frequency overlays over the
// software SPI estimates, the oscillator mirror at the top of the page, and
// the focus protocol of the frame's spin edits.
#include "Common/project/ZenoFrame.h"

#include "Common/UtilsVCL.h"

namespace {

struct TOverlay
{
    TEditorControl Overlay;
    TEditorControl Clock;
    TEditorControl Data;
};

const TOverlay kSlow{ectl::spSlowSPIFreq, ectl::spSlowSpiDelay, ectl::spSlowDataDelay};
const TOverlay kMedium{ectl::spMediumSPIFreq, ectl::spMediumSpiDelay, ectl::spMediumDataDelay};

// The clock rate of one clock delay and data delay (µs): one data delay per
// period on the Zeno, two on every other model. 0 for a period of 0.
double periodRate(double clock, double data, bool zeno)
{
    const double period = clock + (zeno ? data : 2 * data);
    return period > 0 ? 1000000.0 / period : 0;
}

// The reciprocal in MHz of a delay sum; 0 when the sum is no delay.
double sumRate(double clock, double data)
{
    return clock + data > 0 ? 1000000.0 / (clock + data) : 0;
}

} // namespace

void TZenoFrame::btnFastestClick()
{
    double fastest = FSlowSPILimit;
    if (fastest == 0 || fastest > FMaxSPIFreq)
        fastest = FMaxSPIFreq;
    if (S(ectl::radHardwareSPI).Enabled) {
        S(ectl::radHardwareSPI).Checked = true;
        S(ectl::radSoftwareSPI).Checked = false;
        SPISettingChange(ectl::radHardwareSPI);
        const int model = FProgrammer;
        const bool standardModule = S(ectl::cbSpecialModule).ItemIndex <= 0;
        QString frequency;
        switch (model) {
        case ptOstrel5: case ptKodo3: case ptKodo9: case ptOstrel5MK3: case ptOstrel5MK4:
            frequency = QStringLiteral("1.8432 MHz");
            break;
        case ptZeno3MK2: case ptZeno4MK1: case ptTindle: case ptTindle3: case ptTindleMUX: case ptDovra:
        case ptDovraNoLCD:
            frequency = standardModule ? QStringLiteral("1.8432 MHz") : QStringLiteral("3.6864 MHz");
            break;
        default:
            break;
        }
        if (!frequency.isEmpty())
            S(ectl::cbFastSPI).SelectText(frequency);
        SPISettingChange(ectl::cbFastSPI);
    }
    UpdateSPIGUI();
    // Without a target clock there is no fastest rate to set the delays to.
    if (!(fastest > 0))
        return;
    TSettingEntry &clock = S(ectl::spMediumSpiDelay);
    clock.SetValue(FProgrammer == ptZeno ? 500000.0 / fastest : 1000000.0 / (3 * fastest));
    SPISettingChange(ectl::spMediumSpiDelay);
    S(ectl::spMediumDataDelay).SetValue(clock.Value);
    SPISettingChange(ectl::spMediumDataDelay);
}

void TZenoFrame::openSPIOverlay(bool medium)
{
    const TOverlay &names = medium ? kMedium : kSlow;
    const TSettingEntry &clock = S(names.Clock);
    const TSettingEntry &data = S(names.Data);
    TSettingEntry &overlay = S(names.Overlay);
    // Hidden while its value is set, so setting it changes no delay.
    overlay.Shown = false;
    overlay.Maximum = sumRate(clock.Minimum, data.Minimum);
    overlay.Minimum = sumRate(clock.Maximum, data.Maximum);
    overlay.Increment = 1;
    overlay.Value = periodRate(clock.Value, data.Value, FProgrammer == ptZeno);
    overlay.Hint = FloatToSI(float(overlay.Value), 2, QStringLiteral("Hz"));
    overlay.Shown = true;
    FFocusControl = names.Overlay;
}

void TZenoFrame::edSlowSPIEnter()
{
    if (!FLoading)
        openSPIOverlay(false);
}

void TZenoFrame::edMediumSPIEnter()
{
    if (!FLoading)
        openSPIOverlay(true);
}

void TZenoFrame::spExit(const QString &senderName)
{
    if (FLoading)
        return;
    const TEditorControl sender = senderControl(senderName);
    if (sender == kSlow.Overlay || sender == kMedium.Overlay || sender == ectl::spJTAG)
        S(sender).Shown = false;
    else if (sender == ectl::spDevicesBefore)
        spDevicesBeforeExit();
    else if (sender == ectl::spDevicesAfter)
        spDevicesAfterExit();
    else if (sender == ectl::spTargetOscillatorFreq)
        targetFrequencyExit();
    else if (sender == ectl::spSAM7TargetFreq)
        spSAM7TargetFreqExit();
    else
        powerBoxExit(sender);
}

void TZenoFrame::tsSPISettingsShow()
{
    S(ectl::radExternalOscillator2).Checked = S(ectl::radExternalOscillator).Checked;
    S(ectl::radInternalOscillator2).Checked = S(ectl::radInternalOscillator).Checked;
}

void TZenoFrame::panOscTopClick()
{
    if (pageShown(ectl::tsTargetOscillator) && pcWizChanging()) {
        FActivePage = ectl::tsTargetOscillator;
        pcWizChange();
    }
}

// The Target Power Supply and Entry Exit Options pages: the defaults, the
// standard voltages of the device, the starting voltage, and the checks
// made when a power box is left.
#include "Common/project/ZenoFrameMemoryPage.h"

#include "Common/ZenoInfo.h"
#include "Common/devices/Device.h"
#include "platform/DelphiFormat.h"
#include "platform/VXInifiles.h"

#include <algorithm>
#include <cmath>

namespace {

// Fills the supply and entry/exit boxes with defaults or with values from the device's voltage
// sets, and checks the power boxes as they are left. A value goes into the box's entry first, and
// the change handler for that control runs afterwards, so the handler sees the new value. Choosing
// a voltage set carries on into the timings of the FLASH and EEPROM pages, because WriteTimings
// and PollTimings are read with the same index. The tolerance is handled in millivolts here and
// becomes a single byte only in PsuErrorCode.
const QString kConfig = QStringLiteral("Config Structure");

// A set's voltage as the voltage box holds it: single precision gives
// 3.6 as 3.5999999.
double boxVolts(float voltage)
{
    // Rounds to hundredths so that comparisons with limits work: 3.5999999 becomes 359.99999,
    // rounds to 360 and comes back as 3.6.
    return std::round(double(voltage) * 100) / 100;
}

} // namespace

// Picks the starting voltage in the order 3.3 V, 5.0 V, lowest set of at least 3.0 V, and 3.3 V
// again when no set reaches 3.0 V. The result is the index of that lowest set, not of the starting
// voltage: sets of 2.7, 4.5 and 5.0 V start the box at 5.0 but return 1, the index of 4.5.
int TZenoFrame::SetMinimumTargetVoltage()
{
    bool has33 = false;
    bool has50 = false;
    double lowest = 0;
    int lowestIndex = -1;
    for (int i = 0; i < int(FDevice->WriteTimings.size()); ++i) {
        const double voltage = boxVolts(FDevice->WriteTimings[size_t(i)].Voltage);
        // The standard voltages are matched within a hundredth of a volt, since the values are
        // floating point.
        if (voltage > 3.29 && voltage < 3.31)
            has33 = true;
        else if (voltage > 4.99 && voltage < 5.01)
            has50 = true;
        // The index test lets the first candidate in while lowest is still 0. The strict
        // comparison keeps the first of two sets with equal voltages.
        if (voltage > 0 && voltage >= 3.0 && (lowestIndex < 0 || voltage < lowest)) {
            lowest = voltage;
            lowestIndex = i;
        }
    }
    double start = lowest;
    if (lowestIndex < 0 || has33)
        start = 3.3;
    else if (has50)
        start = 5.0;
    TSettingEntry &voltage = S(ectl::spPsuVoltage);
    voltage.SetValue(start);
    SPISettingChange(ectl::spPsuVoltage);
    // A device made for low voltages only is told at once that 3.3 V is above it.
    if (FDevice->MaxVoltage != 0 && voltage.Value > FDevice->MaxVoltage + 0.1)
        CustomMessageDlg(QStringLiteral("Warning, this voltage exceeds the maximum recommended."), mtWarning, {mbOK},
                         HelpContext);
    // 0 also stands for "no set of 3.0 V or more", even when the list is empty, so a caller can't
    // take it as proof that a set exists.
    return lowestIndex < 0 ? 0 : lowestIndex;
}

void TZenoFrame::btnPowerDefaultClick()
{
    // The voltage goes first because the range of the tolerance, set in the loop below, depends on
    // it; see applyToleranceRange.
    SetMinimumTargetVoltage();
    const TVXIniFile maker(MakerIniFileName(FProgramFolder));
    const struct
    {
        TEditorControl Spin;
        const char *Key;
        int Default;
    } defaults[] = {
        {ectl::spPsuError, "PsuError", 500},           {ectl::spPsuStableTime, "PsuStableTime", 200},
        {ectl::spCurrentLimit, "CurrentLimit", 100},   {ectl::spPsuOutrushTime, "PsuOutrushTime", 100},
        {ectl::spPsuChargeTime, "PsuChargeTime", 100}, {ectl::spPowerDownTime, "PowerDownTime", 1000},
        {ectl::spPsuOutOkDelay, "PsuOutOkDelay", 500},
    };
    for (const auto &value : defaults) {
        // A key that the maker's file lacks takes the default from the table, for example 500 for
        // PsuError.
        S(value.Spin).SetValue(maker.ReadInteger(kConfig, QLatin1String(value.Key), value.Default));
        SPISettingChange(value.Spin);
    }
    // Stored as it is, without the power change's own tolerance.
    S(ectl::cbTargetPoweredByZeno).Select(0);
    if (FWorkFile) {
        Controls.Store(ectl::cbTargetPoweredByZeno, *FWorkFile);
        FWorkFile->UpdateFile();
    }
    CanPowerTarget();
}

void TZenoFrame::btnEntryDefaultClick()
{
    // The sense-off level follows the supply voltage now in the box, so a later change of voltage
    // needs this button again to bring the two together.
    const double target = S(ectl::spPsuVoltage).Value;
    const std::pair<TEditorControl, double> values[] = {
        {ectl::spTargetSenseOn, 2.0}, {ectl::spTargetSenseOff, target}, {ectl::spTargetSenseDelay, 500}};
    for (const auto &[spin, value] : values) {
        S(spin).SetValue(value);
        SPISettingChange(spin);
    }
    for (const TEditorControl box : {ectl::chDetectTargetConnect, ectl::chDetectTargetDisconnect}) {
        S(box).Checked = false;
        SPISettingChange(box);
    }
}

// The sender decides which areas receive the timings: btnFlashDefault sets FLASH only,
// btnEepromDefault EEPROM only, and any other sender both. The voltage is set in all three cases.
void TZenoFrame::sbtnPowerSupplyClick(const QString &sender)
{
    if (!OnSelectVoltage)
        return;
    const int chosen = OnSelectVoltage(*FDevice);
    // A negative index means nothing was chosen, and the boxes stay as they are.
    if (chosen < 0 || chosen >= int(FDevice->WriteTimings.size()))
        return;
    const TWriteTiming &set = FDevice->WriteTimings[size_t(chosen)];
    const double voltage = boxVolts(set.Voltage);
    const double minimum = IsRuvuFamily(FProgrammer) ? 1.2 : 3.0;
    if (voltage < minimum) {
        CustomMessageDlg(QStringLiteral("Operation:\tSet Target Voltage\nResult:\t\tFail\n\nProgrammer:\t\t")
                             + GetProgDescription(FProgrammer) + QStringLiteral("\n")
                             + platform::Format(QStringLiteral("Voltage Selected:\t%3.1fV\n"), {voltage})
                             + platform::Format(QStringLiteral("Minimum Voltage:\t%3.1fV\n\n"), {minimum})
                             + QStringLiteral("The selected voltage is too low for the Line Driver circuitry of "
                                              "this programmer.\nPlease increase the voltage to be the 'Minimum "
                                              "voltage' or greater."),
                         mtError, {mbOK}, HelpContext);
        // Leaves before anything is set, so a refused voltage changes neither the supply box nor
        // the timings.
        return;
    }
    S(ectl::spPsuVoltage).SetValue(voltage);
    SPISettingChange(ectl::spPsuVoltage);
    const TPollTiming &poll = FDevice->PollTimings[size_t(chosen)];
    // Bundles one area's page controls, values and handlers, so that apply can treat FLASH and
    // EEPROM alike through member pointers.
    struct TAreaTimings
    {
        const TMemoryPage &Page;
        int DelayBefore, DelayAfter, MaxWrite, Time;
        void (TZenoFrame::*Change)(const QString &);
        void (TZenoFrame::*Click)(const QString &);
    };
    const TAreaTimings flash{TMemoryPage::of(TArea::Flash),
                             poll.FlashDelayBeforePoll,
                             poll.FlashPostPollDelay,
                             poll.FlashMaxWriteTime,
                             set.FlashTime,
                             &TZenoFrame::FlashChange,
                             &TZenoFrame::chFlashClick};
    const TAreaTimings eeprom{TMemoryPage::of(TArea::Eeprom),
                              poll.EepromDelayBeforePoll,
                              poll.EepromPostPollDelay,
                              poll.EepromMaxWriteTime,
                              set.EepromTime,
                              &TZenoFrame::EepromChange,
                              &TZenoFrame::chEepromClick};
    const auto apply = [this](const TAreaTimings &area) {
        const auto set = [this, &area](TEditorControl name, double value) {
            S(name).SetValue(value);
            (this->*area.Change)(name);
        };
        set(area.Page.PrePollDelay, area.DelayBefore);
        set(area.Page.ExtraDelay, area.DelayAfter);
        // Polling is settled before the maximum write time, because that box takes the polled
        // limit when polling is ticked and the plain write time otherwise. A device without
        // read-back polling gets the box disabled and unticked, whatever its default says.
        TSettingEntry &polling = S(area.Page.Polling);
        polling.Enabled = FDevice->bReadBackPollingEnabled;
        polling.Checked = polling.Enabled && FDevice->bReadBackPollingDefault;
        (this->*area.Click)(area.Page.Polling);
        set(area.Page.MaxWriteTime, polling.Checked ? area.MaxWrite : area.Time);
    };
    if (sender != ectl::btnEepromDefault)
        apply(flash);
    if (sender != ectl::btnFlashDefault)
        apply(eeprom);
}

void TZenoFrame::chVerifyBufferVoltageClick()
{
    if (!FWorkFile)
        return;
    Controls.Store(ectl::chVerifyBufferVoltage, *FWorkFile);
    FWorkFile->UpdateFile();
}

void TZenoFrame::chCheckTargetVoltageClick()
{
    if (FLoading || !FWorkFile)
        return;
    Controls.Store(ectl::chCheckTargetVoltage, *FWorkFile);
    FWorkFile->UpdateFile();
}

// The supply voltage only draws a warning and keeps its value, while the delay and tolerance
// branches adjust values.
void TZenoFrame::powerBoxExit(TEditorControl sender)
{
    if (sender == ectl::spPsuVoltage) {
        const double value = S(sender).Value;
        if (FDevice->UniqueId == 0 || FActivePage != ectl::tsZenoPSU || FCheckedVoltage == value)
            return;
        // Noted before the dialog opens, so leaving the box again with the same value gives no
        // second warning.
        FCheckedVoltage = value;
        QString warning;
        // A MaxVoltage of 0 means no upper limit. The margin of 0.1 V lets 3.65 pass for a maximum
        // of 3.6, while 3.8 is warned about.
        if (FDevice->MaxVoltage != 0 && value > FDevice->MaxVoltage + 0.1)
            warning = QStringLiteral("Warning, this voltage exceeds the maximum recommended.");
        else if (!IsRuvuFamily(FProgrammer) && value < FDevice->MinVoltage - 0.1)
            warning = QStringLiteral("Warning, this voltage is less than the recommended minimum.");
        if (!warning.isEmpty()) {
            CustomMessageDlg(warning, mtWarning, {mbOK}, HelpContext);
            FFocusControl = sender;
        }
    } else if (sender == ectl::spPsuChargeTime || sender == ectl::spPsuOutrushTime) {
        TSettingEntry &okDelay = S(ectl::spPsuOutOkDelay);
        // The OK delay is raised to the charge or outrush time but never lowered here: with a
        // delay of 500, a charge time of 700 makes it 700, and going back to 100 leaves it there.
        if (okDelay.Value < S(sender).Value) {
            okDelay.SetValue(S(sender).Value);
            SPISettingChange(ectl::spPsuOutOkDelay);
        }
    } else if (sender == ectl::spPsuError) {
        TSettingEntry &tolerance = S(sender);
        // Whole-number division drops the last digit, so 487 becomes 480.
        tolerance.SetValue(double(qint64(tolerance.Value) / 10 * 10));
        SPISettingChange(sender);
    }
}

// The tolerance reaches up to the supply voltage, and never past what the
// image's byte can carry.
void TZenoFrame::applyToleranceRange()
{
    TSettingEntry &tolerance = S(ectl::spPsuError);
    tolerance.Maximum = std::min(kMaxPsuError, S(ectl::spPsuVoltage).Value * 1000);
    // Setting the value to itself applies the new maximum to a tolerance entered under a higher
    // voltage.
    tolerance.SetValue(tolerance.Value);
}

quint8 TZenoFrame::PsuErrorCode(double millivolts)
{
    // The limit is applied before scaling and the fraction is cut off, so the byte never stands
    // for more than the tolerance asked for. Negative input gives 0.
    return quint8(std::clamp(std::trunc(std::min(millivolts, kMaxPsuError) * kPsuErrorPerMillivolt), 0.0, 255.0));
}

// The inverse of PsuErrorCode, except that the fraction cut off there is lost.
double TZenoFrame::PsuErrorMillivolts(quint8 code) { return code / kPsuErrorPerMillivolt; }

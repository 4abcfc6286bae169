#include "Common/engine/CalibrationWizard.h"

#include "Common/engine/ZenoScript.h"
#include "components/UtilsText.h"
#include "platform/Clock.h"
#include "platform/DelphiFormat.h"
#include "platform/Notifier.h"

#include <cmath>

namespace {

constexpr int kChannel = 0;
constexpr int kStateWaiting = 1;

const TCalibrationTexts kTexts[] = {
    {"Spot Voltage Calibration Wizard", "Welcome to the Spot Voltage Calibration Wizard",
     "This wizard will guide you through the the calibration of your Vextron programmer's power supply",
     "Enter Spot Voltage to calibrate to", "Please enter a voltage between 1.2 V and 5.0V", 1.2, 5.0,
     "Measure the programmer Output Voltage (TVCC)",
     "Place either a 120 ohm resistor or your UUT load across the programmer TVCC and GROUND pins. Measure the "
     "programmer Output Voltage using a Volt Meter (DVM).",
     "Adjust the 'Programmer Output Voltage' using the Increase / Decrease buttons until the value on your "
     "external Volt Meter (DVM) reads %3.1fV",
     "Click Next to store this 'Spot calibration voltage' in the programmer.",
     "Completed the Spot Voltage Calibration Wizard", "Failed to setup PSU Calibration.", nullptr, nullptr, 5.0},
    {"Power Supply Calibration Wizard", "Welcome to the Power Supply Calibration Wizard",
     "This wizard will guide you through the the calibration of your Vextron programmer's power supply",
     "Enter Target Voltage to calibrate to", "Please enter a voltage between 5.0V and 1.2V", 1.2, 5.0,
     "Measure the Output Voltage",
     "Place a 120 ohm resistor across the Target Vcc (TVCC) pin and GROUND on the programmer. Measure the voltge "
     "across this resistor using a Volt Meter (DVM).",
     "Adjust the voltage read using the up/down buttons until it reads %3.1fV",
     "Click Next when you have made the appropriate adjustment to calibrate the programmer.",
     "Completed the Power Supply Calibration", "Failed to setup PSU Calibration.",
     "The programmer will now go and calibrate all voltages from 5.0 to 1.2 in 100mV intervals.\nPlease wait....",
     "Failed to Auto-Calibrate PSU", 5.0},
    {"Calibrate Vpp Voltage Wizard", "Welcome to the Vpp Voltage Calibration Wizard",
     "This wizard will guide you through the the calibration of your Vextron programmer's Vpp supply.",
     "Enter desired Vpp Voltage to calibrate", "Please enter a voltage between 13.0V and 6.0V", 6.0, 13.0,
     "Measure the Output Voltage", "The \"Vpp voltage\" can measured on pin 15 of the 16-way IDC connector",
     "Adjust the voltage read using the up/down buttons until it reads %3.1fV",
     "Click Next when you have made the appropriate adjustment to calibrate the programmer.",
     "Completed the Power Supply Calibration", "Failed to setup Vpp Calibration.",
     "The programmer will now go and calibrate all voltages from 13.0 to 6.0 in 100mV intervals.\nPlease wait....",
     "Failed to Auto-Calibrate Vpp", 13.0},
};

void show(const QString &text, TMsgDlgType type)
{
    platform::currentNotifier().showMessage(text, type, {mbOK});
}

QString formatVolts(const char *format, double volts)
{
    return platform::Format(QString::fromLatin1(format), {volts});
}

} // namespace

TCalibrationWizard::TCalibrationWizard(TCalibrationKind kind, TZenoScript &engine) : m_kind(kind), m_engine(engine) {}

const TCalibrationTexts &TCalibrationWizard::Texts() const
{
    return kTexts[int(m_kind)];
}

quint8 TCalibrationWizard::VoltageCode(double volts)
{
    // A spin edit's 1.2 is 11.999... times ten: round away the binary fraction first.
    return quint8(std::trunc(std::round(volts * 1000.0) / 100.0));
}

QString TCalibrationWizard::AdjustText(double volts) const
{
    return formatVolts(Texts().adjustFormat, volts);
}

bool TCalibrationWizard::SetUp(double volts)
{
    const quint8 code = VoltageCode(volts);
    const bool vpp = m_kind == TCalibrationKind::Vpp;
    if (m_engine.ResetZeno(kChannel)
        && (vpp ? m_engine.SetupVppCalib(kChannel, code) : m_engine.SetupPSUCalib(kChannel, code)))
        return true;
    show(QString::fromLatin1(Texts().setupFailure), mtError);
    return false;
}

void TCalibrationWizard::Adjust(bool increase)
{
    if (m_kind == TCalibrationKind::Vpp)
        m_engine.AdjustVppValue(kChannel, increase);
    else
        m_engine.AdjustPSUValue(kChannel, increase);
}

bool TCalibrationWizard::Measure(double volts)
{
    if (m_kind != TCalibrationKind::SpotVoltage && VoltageCode(volts) == VoltageCode(Texts().highest))
        return calibrateRange();
    if (m_kind == TCalibrationKind::PowerSupply)
        return true;
    return storePoint(volts);
}

void TCalibrationWizard::Close()
{
    m_engine.ResetZeno(kChannel);
}

bool TCalibrationWizard::storePoint(double volts)
{
    const quint8 code = VoltageCode(volts);
    if (m_kind == TCalibrationKind::Vpp) {
        if (!m_engine.StoreVppCalib(kChannel, code)) {
            show(QStringLiteral("Failed to Store Vpp Calibration"), mtError);
            return false;
        }
        show(formatVolts("Stored calibration value for %3.1fV successfully.", volts), mtInformation);
        return true;
    }
    if (!m_engine.StoreCalib(kChannel, code)) {
        show(QStringLiteral("Failed to Store Spot Calibration.\nThe VPP voltage calibration requires that firmware "
                            "version 5.16 is loaded into the  programmer"),
             mtError);
        return false;
    }
    show(QStringLiteral("Operation:\tStore Spot Voltage calibration value to programmer\nResult:\t\tPASS\n\n")
             + formatVolts("Voltage Calibrated:\t%3.1fV", volts) + QStringLiteral("\nD/A Value Stored:\t\t")
             + gIntToHex(QStringLiteral("0x"), 2, code),
         mtInformation);
    return true;
}

bool TCalibrationWizard::calibrateRange()
{
    show(QString::fromLatin1(Texts().autoText), mtInformation);
    const bool started = m_kind == TCalibrationKind::Vpp ? m_engine.AutoCalibrateVpp(kChannel)
                                                         : m_engine.AutoCalibratePSU(kChannel);
    if (!started) {
        show(QString::fromLatin1(Texts().autoFailure), mtError);
        return false;
    }
    waitForCalibration();
    return true;
}

void TCalibrationWizard::waitForCalibration()
{
    platform::Clock &clock = platform::currentClock();
    TKelvo *kelvo = m_engine.ChannelPanels(kChannel);
    m_waiting = true;
    m_stopRequested = false;
    const qint64 start = clock.nowMs();
    bool answered = m_engine.GetSystemStatus(kChannel, 1, false, false);
    if (kelvo)
        kelvo->SetCurrentErrorMessage(QString());
    while (answered && kelvo && kelvo->GetCurrentErrorMessage().isEmpty()
           && kelvo->GetSystemStatus() != kStateWaiting && !m_stopRequested) {
        if (clock.elapsedSince(start) >= AutoTimeoutMs) {
            show(QStringLiteral("The programmer did not finish its calibration within %1 seconds.")
                     .arg(AutoTimeoutMs / 1000.0),
                 mtError);
            break;
        }
        answered = m_engine.GetSystemStatus(kChannel, 1, false, false);
        clock.sleepMs(kPollMs);
    }
    m_waiting = false;
}

#include "Common/project/CompileRules.h"

#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "Common/devices/Device.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/TargetClockMode.h"
#include "Common/project/ZenoFrame.h"
#include "platform/DelphiFormat.h"
#include "platform/FileResolver.h"

#include <QFileInfo>

#include <cmath>

namespace {

constexpr TEditorControl kFloorSetting = ectl::spMinFirmwareVersion;

// Firmware versions that options and device families need.
constexpr double kFirmware307 = 3.07;
constexpr double kFirmware400 = 4.00;
constexpr double kFirmware816 = 8.16;
constexpr double kFirmware902 = 9.02;
constexpr double kFirmware909 = 9.09;

QString hertz(double value)
{
    return FloatToSI(float(value), 0, QStringLiteral("Hz"));
}

QString firmwareNote(const QString &what, const QString &version, const QString &howToAvoid)
{
    return what + QStringLiteral(" This means that the project will now only work on firmware ") + version
        + QStringLiteral(" or above. Please ensure that your programmer(s) are upgraded to this firmware version.  "
                         "If you want to run this project on programmers running older versions of firmware, ")
        + howToAvoid + QStringLiteral(" in the project and then recompile the project.\n");
}

QString familyNeedsFirmware(const QString &family, const QString &version)
{
    return QStringLiteral("Warning:  The selected ") + family + QStringLiteral(" requires firmware ") + version
        + QStringLiteral(" or above. Please ensure that your programmer(s) are upgraded to this firmware version.\n");
}

QString programOnlyNote(const QString &area)
{
    return QStringLiteral("You have selected to perform ") + area
        + QStringLiteral(" 'Progam only' operation.  This will program the data into the device but will not verify "
                         "that the data has been programmed correctly after programming.  To perform a separate "
                         "'Verify Pass' once the entire data has been programmed, execute a second 'Chained Project' "
                         "with the 'Programming Action' set to 'Verify only'.\n");
}

QString eraseBeforeVerifyNote(const QString &area)
{
    return QStringLiteral("Device Erase is enabled when the ") + area
        + QStringLiteral(" is set to Verify Only.  The Erase operation will erase the ") + area
        + QStringLiteral(" before the Verify operation takes place and so the Verify will fail.  Please disable the "
                         "Erase option in the project.\n");
}

// The text as a whole decimal number, fallback when it is none.
int decimalOr(const QString &text, int fallback)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok ? number : fallback;
}

} // namespace

TCompileRules::TCompileRules(TZenoFrame &frame) : f(frame), device(*frame.FDevice) {}

const TSettingEntry &TCompileRules::entry(TEditorControl name) const { return f.S(name); }

bool TCompileRules::ticked(TEditorControl name) const { return entry(name).Checked; }
bool TCompileRules::shown(TEditorControl name) const { return entry(name).Shown; }
double TCompileRules::value(TEditorControl name) const { return entry(name).Value; }
int TCompileRules::integer(TEditorControl name) const { return int(entry(name).Value); }

int TCompileRules::projectType() const { return entry(ectl::cbProjectType).SelectedCode(-1); }

double TCompileRules::FirmwareFloor(const TZenoFrame &frame)
{
    return frame.S(kFloorSetting).Minimum;
}

void TCompileRules::RaiseFirmwareFloor(TZenoFrame &frame, double version)
{
    TSettingEntry &setting = frame.S(kFloorSetting);
    if (version <= setting.Minimum)
        return;
    setting.Minimum = version;
    // A value below its new bound would still let older firmware run the project.
    setting.SetValue(setting.Value);
    frame.spMinFirmwareVersionChange();
}

// Options the rules change are stored at once, as the user's click would.
void TCompileRules::untick(TEditorControl name)
{
    f.S(name).Checked = false;
    f.chGeneralClick(name);
}

void TCompileRules::selectNoEeprom()
{
    for (const TEditorControl radio : {ectl::radEepromProgram, ectl::radEepromVerify, ectl::radEepromProgramOnly})
        f.S(radio).Checked = false;
    f.S(ectl::radEepromNone).Checked = true;
    f.chEepromClick(ectl::radEepromNone);
}

bool TCompileRules::stop(QString &errors, const QString &message, TEditorControl page)
{
    errors = message;
    f.FActivePage = page;
    return false;
}

bool TCompileRules::FlashInUse() const { return ticked(ectl::chBlankCheckFlash) || !ticked(ectl::radFlashNone); }

bool TCompileRules::SecondAreaInUse() const
{
    return shown(ectl::tsUserSig) && (ticked(ectl::chBlankCheckUserSig) || !ticked(ectl::radUserSigNone));
}

bool TCompileRules::Check(QString &errors, QString &warnings)
{
    return checkBeforeFill(errors) && checkAfterVoltage(errors, warnings);
}

bool TCompileRules::checkBeforeFill(QString &errors)
{
    // A device the library lacks left the pages unread: what they show is no
    // setting of the project, so nothing is built from them.
    if (f.FPagesUnread && device.UniqueId == 0)
        return stop(errors,
                    QStringLiteral("Please select a valid target device, before tryng to build!\nThe device of this "
                                   "project ")
                        + TZenoFrame::QuotedText(f.StoredDeviceName())
                        + QStringLiteral(" was not found in the available libraries."),
                    ectl::tsTarget);
    if (!f.FTypeTargetRun && (device.UniqueId == 0 || device.DeviceName.isEmpty()))
        return stop(errors, QStringLiteral("Please select a valid target device, before tryng to build!"),
                    ectl::tsTarget);
    if (shown(ectl::tsFlash) && !ticked(ectl::radFlashNone) && !f.FFlashFileValid)
        return stop(errors,
                    QStringLiteral("Please Select Valid Flash Options before continuing!\n")
                        + entry(ectl::stFlashStatus).Text,
                    ectl::tsFlash);
    if (shown(ectl::tsUserSig) && !ticked(ectl::radUserSigNone) && !f.FUserSigFileValid)
        return stop(errors,
                    QStringLiteral("Please Select Valid ") + f.FUserSigAreaName
                        + QStringLiteral(" Options before continuing!\n") + entry(ectl::stUserSigStatus).Text,
                    ectl::tsUserSig);
    if (shown(ectl::tsEeprom) && !ticked(ectl::radEepromNone) && !f.FEepromFileValid)
        return stop(errors,
                    QStringLiteral("Please Select Valid ") + f.FEepromAreaName
                        + QStringLiteral(" Options before continuing!!\n") + entry(ectl::stEepromStatus).Text,
                    ectl::tsEeprom);
    if (shown(ectl::panJTAG) && !ticked(ectl::chSignature1) && !ticked(ectl::chReadJTAGID))
        return stop(errors,
                    QStringLiteral("This JTAG project has both 'Check Signature' and 'Read JTAG ID' deselected.\n"
                                   "This will prevent the project from entering JTAG mode correctly.\n"
                                   "Please enable 'Check Signature' and/or 'Read JTAG ID' in the project."),
                    ectl::tsTarget);
    if (entry(ectl::cbProjectType).ItemIndex < 0)
        return stop(errors, QStringLiteral("Please select a valid project type!"), ectl::tsTargetProg);
    if (!checkSigmaProjectType(errors) || !checkOscillator(errors))
        return false;
    if (shown(ectl::tsUserSig) && FlashInUse() && SecondAreaInUse()) {
        const QString &area = f.FUserSigAreaName;
        return stop(errors,
                    QStringLiteral("It is not currently possible to program both the standard FLASH section and the ")
                        + area
                        + QStringLiteral(" from a single standalone project.\nPlease create two separate projects "
                                         "instead - one for the standard FLASH section and the other for the ")
                        + area
                        + QStringLiteral(".\nTo correct the problem in this project, please select only one of the "
                                         "'FLASH Writing' options."),
                    ectl::tsFlash);
    }
    return checkVoltage(errors);
}

// A Sigma project that ends in programming mode cannot erase, validate or
// write the NVR; each stop corrects its own option, so the next compile
// meets the next one.
bool TCompileRules::checkSigmaProjectType(QString &errors)
{
    if (!device.GetIsSigmaDevice() || projectType() != TZenoFrame::ptPCControl || f.FVDSMode)
        return true;
    if (ticked(ectl::chEraseDevice)) {
        untick(ectl::chEraseDevice);
        return stop(errors,
                    QStringLiteral("An Erase operation is not supported for this project type, it will be disabled.!"),
                    ectl::tsErase);
    }
    if (ticked(ectl::chValidateNVR) && entry(ectl::chValidateNVR).Enabled) {
        untick(ectl::chValidateNVR);
        return stop(errors,
                    QStringLiteral("Validating NVR parameters is not supported for this project type, it will be "
                                   "disabled.!"),
                    ectl::tsEeprom);
    }
    if (!ticked(ectl::radEepromNone) && shown(ectl::tsEeprom)) {
        selectNoEeprom();
        return stop(errors, QStringLiteral("NVR writing is not supported for this project type, it will be disabled.!"),
                    ectl::tsEeprom);
    }
    return true;
}

bool TCompileRules::checkOscillator(QString &errors)
{
    if (!shown(ectl::panSAM7))
        return true;
    const TEditorControl page = ectl::tsTargetOscillator;
    const double frequency = value(ectl::spSAM7TargetFreq);
    if (shown(ectl::edSAM7TargetFreq) && frequency == 0)
        return stop(errors,
                    QStringLiteral("The external oscillator or crystal connected to the target ARM device has not been "
                                   "set!\n"),
                    page);
    const bool crystal = f.TargetClockFrame && f.TargetClockFrame->GetItemIndex() == 2;
    if (crystal && frequency < device.MinOscFreq)
        return stop(errors,
                    QStringLiteral("The external oscillator frequency is set too low at ") + hertz(frequency)
                        + QStringLiteral(", minimum allowed is ") + hertz(device.MinOscFreq) + QStringLiteral("\n"),
                    page);
    if (crystal && frequency > device.MaxOscFreq)
        return stop(errors,
                    QStringLiteral("The external oscillator frequency is set too high at ") + hertz(frequency)
                        + QStringLiteral(", maximum allowed is ") + hertz(device.MaxOscFreq) + QStringLiteral("\n"),
                    page);
    return true;
}

bool TCompileRules::checkVoltage(QString &errors)
{
    const double minimum = IsRuvuFamily(f.FProgrammer) ? 1.2 : 3.0;
    const double selected = value(ectl::spPsuVoltage);
    // The setting has one decimal: compare in tenths so 3.0 is not below 3.0.
    if (std::lround(selected * 10) >= std::lround(minimum * 10))
        return true;
    const platform::FormatSettings &format = platform::systemFormatSettings();
    return stop(errors,
                QStringLiteral("The selected voltage is too low for the Line Driver circuitry of this programmer.\n"
                               "Please increase the voltage to be the 'Minimum voltage' or greater.")
                    + QStringLiteral("\n\nProgrammer:\t\t") + GetProgDescription(f.FProgrammer) + QStringLiteral("\n")
                    + platform::Format(QStringLiteral("Voltage Selected:\t%3.1fV\n"), {selected}, format)
                    + platform::Format(QStringLiteral("Minimum Voltage:\t%3.1fV"), {minimum}, format),
                ectl::tsZenoPSU);
}

bool TCompileRules::checkAfterVoltage(QString &errors, QString &warnings)
{
    const bool erase = ticked(ectl::chEraseDevice);
    if (device.GetIsSigmaDevice() && ticked(ectl::chValidateNVR) && entry(ectl::chValidateNVR).Enabled && !erase)
        return stop(errors,
                    QStringLiteral("To validate the NVR Parameters the device must be erased first.\n"
                                   "Please enable the Chip Erase and try again."),
                    ectl::tsErase);
    if ((device.GetIsWinbondDevice() || device.GetIsMacronixOrSpansionOrMicronDevice()) && erase
        && entry(ectl::cbdWinbondErase).ItemIndex == 1 && !ticked(ectl::radFlashNone))
        warnings += QStringLiteral("It is not possible to perofrm a Flash Write and Sector Erase in the same "
                                   "project.This is only possible by doing each operation separately, then run "
                                   "sequentially by chaining then together.");
    warnVoltageAboveMaximum(warnings);
    warnSpiTimings(warnings);
    warnJtagChain(warnings);
    raiseFloorsForOptions(warnings);
    warnProgrammingOptions(warnings);
    warnFuseSets(warnings);

    if (device.GetIsATtinyDevice() && f.fFusePostErase->ProgramChecked()
        && f.fFusePostErase->GetSelectedProgramAction() == fpaProgramVerify
        && (!erase || !ticked(ectl::chATtinyConfigErase)))
        return stop(errors,
                    QStringLiteral("To enable the fuse write in the project, you need to set the 'Erase - Config "
                                   "Section (FUSES)' option on the Erase tab\n"),
                    ectl::tsErase);
    if (FirmwareFloor(f) < kFirmware816 && device.GetIsCorvaneDevice()) {
        warnings += QStringLiteral("Warning:  The selected custom device requires firmware 8.16 or above. Please "
                                   "ensure that your programmer(s) are upgraded to this firmware version.\n");
        RaiseFirmwareFloor(f, kFirmware816);
    }
    warnEntryExit(warnings);
    warnBrownOutFuses(warnings);
    warnDangerousFuses(warnings);
    if (!device.GetIsSigmaDevice() && device.FlashAlign >= 2 && ticked(ectl::radEepromProgram)
        && entry(ectl::heEepromFrom).Number == 0)
        warnings += QStringLiteral("Byte 0 of ") + f.FEepromAreaName
            + QStringLiteral(" of this device is prone to corruption due to brownouts.  Please do not write to this "
                             "byte.\n");
    checkElfRefresh(warnings);

    if (device.GetIsSDFDevice() && !f.FVDSMode && f.fFusePreLock->ProgramChecked()
        && f.fFusePreLock->IsOTPProgramOnlyFuseSet() && (erase || !ticked(ectl::radFlashNone)))
        return stop(errors,
                    QStringLiteral("When programming the 'Power or 2' fuse, Erase and Flash operations are not "
                                   "supported, please disable before continuing!"),
                    erase ? ectl::tsErase : ectl::tsFlash);
    return true;
}

void TCompileRules::warnVoltageAboveMaximum(QString &warnings)
{
    // A supply above the device's maximum can destroy the part.
    const double selected = value(ectl::spPsuVoltage);
    if (device.MaxVoltage == 0 || selected <= device.MaxVoltage + 0.1)
        return;
    const platform::FormatSettings &format = platform::systemFormatSettings();
    warnings += platform::Format(QStringLiteral("Warning:  The selected voltage of %3.1fV exceeds the maximum "
                                                "recommended for the target device (%3.1fV).\n"),
                                 {selected, double(device.MaxVoltage)}, format);
}

void TCompileRules::warnSpiTimings(QString &warnings)
{
    if (!IsAnSPIDevice(quint8(device.MicroType)))
        return;
    const double pageTime =
        (value(ectl::spSlowSpiDelay) + value(ectl::spSlowDataDelay)) * 0.001 * 8 * 4 * device.FlashAlign;
    const int milliseconds = int(std::trunc(pageTime));
    if (milliseconds > 100)
        warnings += QStringLiteral("Please Note:  The timeout required to program this project must exceed ")
            + QString::number(milliseconds) + QStringLiteral("ms.\n");
    if (f.FMaxSPIFreq + 1 < f.FSPIEstimateA)
        warnings += QStringLiteral("Medium SPI Frequency is set higher than the Target Maximum SPI Frequency.\n");
    if (f.FMaxSPIFreq + 1 < f.FSPIEstimateB)
        warnings += QStringLiteral("Slow SPI Frequency is set higher than the Target Maximum SPI Frequency.\n");
}

void TCompileRules::warnJtagChain(QString &warnings)
{
    if (!ticked(ectl::chJTAGChain) || !entry(ectl::chJTAGChain).Enabled)
        return;
    const int devicesBefore = integer(ectl::spDevicesBefore);
    const int bitsBefore = integer(ectl::spInstructionsBefore);
    const int devicesAfter = integer(ectl::spDevicesAfter);
    const int bitsAfter = integer(ectl::spInstructionsAfter);
    if (devicesBefore >= 1 && bitsBefore == 0)
        warnings += QStringLiteral("The JTAG Daisy Chain \u2018Bits Before\u2019 field must be > 0 if the \u2018Devices "
                                   "Before\u2019 field is > 0.\n");
    if (devicesBefore == 0 && bitsBefore >= 1)
        warnings += QStringLiteral("The JTAG \u2018Instruction Bits Before\u2019 cannot be >0 if the \u2018Devices "
                                   "Before\u2019 field is set to 0.");
    if (devicesAfter >= 1 && bitsAfter == 0)
        warnings += QStringLiteral("The JTAG Daisy Chain \u2018Bits After\u2019 field must be > 0 if the \u2018Devices "
                                   "After\u2019 field is > 0.\n");
    if (devicesAfter == 0 && bitsAfter >= 1)
        warnings += QStringLiteral("The JTAG \u2018Instruction Bits After\u2019 cannot be > 0 if the \u2018Devices "
                                   "After\u2019 field is set to 0.");
    RaiseFirmwareFloor(f, kFirmware307);
}

// Options and device families that need newer programmer firmware.
void TCompileRules::raiseFloorsForOptions(QString &warnings)
{
    if (shown(ectl::panJTAG) && ticked(ectl::chReadJTAGID))
        RaiseFirmwareFloor(f, kFirmware307);
    const int eepromPage = decimalOr(entry(ectl::cbEepromPage).Text, 1);
    if (device.MicroType == 0 && eepromPage >= 2) {
        const QString setting = QStringLiteral("'") + f.FEepromAreaName + QStringLiteral(" Page Size'");
        warnings += QStringLiteral("The ") + setting + QStringLiteral(" has been set to ")
            + QString::number(eepromPage)
            + QStringLiteral(" bytes in this project. This means that the project will now only work on firmware 3.07 "
                             "or above. Please ensure that your programmer(s) are upgraded to this firmware version.  "
                             "If you want to run this project on programmers running older versions of firmware, set "
                             "the ")
            + setting + QStringLiteral(" to '1 byte' in the project and then recompile the project.\n");
        RaiseFirmwareFloor(f, kFirmware307);
    }
    if (device.MicroType == 0 && entry(ectl::cbPollingMethod).ItemIndex == 1) {
        warnings += firmwareNote(QStringLiteral("Warning:  Atmel AVR - Ready/Busy polling is enabled in this project."),
                                 QStringLiteral("3.07"),
                                 QStringLiteral("set the 'Polling Method' to be 'Conventional BYTE polling'"));
        RaiseFirmwareFloor(f, kFirmware307);
    }
    const bool jtag = device.GetIsJTAGDevice();
    if (jtag && ticked(ectl::radJTAGFast) && (f.FProgrammer == 2 || f.FProgrammer == 3 || f.FProgrammer == 8)) {
        warnings += firmwareNote(QStringLiteral("Warning:  FAST JTAG is enabled in this project."),
                                 QStringLiteral("4.00"),
                                 QStringLiteral("set the 'JTAG Frequency' to be 'Slow Frequency'"));
        RaiseFirmwareFloor(f, kFirmware400);
    }
    if (!jtag && ticked(ectl::radHardwareSPI))
        RaiseFirmwareFloor(f, kFirmware307);
    if (FirmwareFloor(f) < kFirmware902 && (device.GetIsLPC2xDevice() || device.GetIsSAM7Device())) {
        warnings += familyNeedsFirmware(device.GetIsLPC2xDevice() ? QStringLiteral("LPC2 device")
                                                                  : QStringLiteral("AT91SAM7 device"),
                                        QStringLiteral("9.02"));
        RaiseFirmwareFloor(f, kFirmware902);
    }
    if (device.GetIsSTM32Device() && FirmwareFloor(f) < kFirmware909) {
        warnings += familyNeedsFirmware(QStringLiteral("ARM device"), QStringLiteral("9.09"));
        RaiseFirmwareFloor(f, kFirmware909);
    }
}

void TCompileRules::warnProgrammingOptions(QString &warnings)
{
    const TSettingEntry &i2c = entry(ectl::cbI2CFrequency);
    if (shown(ectl::tsI2CSPI) && SIToFloat(i2c.Text) > device.MaxSPIFrequency)
        warnings += QStringLiteral("The selected I2C Frequency is higher than the recommended maximum frequency for "
                                   "the selected device.  The selected frequency of ")
            + i2c.Text + QStringLiteral(" is greater than the maximum of ") + entry(ectl::edMaxI2C).Text
            + QStringLiteral(".  This may result in erratic programming of the Target Device.\n");
    if (shown(ectl::radFlashProgramOnly) && ticked(ectl::radFlashProgramOnly))
        warnings += programOnlyNote(QStringLiteral("a Flash"));
    if (shown(ectl::radEepromProgramOnly) && ticked(ectl::radEepromProgramOnly))
        warnings += programOnlyNote(QStringLiteral("an ") + f.FEepromAreaName);
    if (ticked(ectl::chEraseDevice) && shown(ectl::tsFlash) && ticked(ectl::radFlashVerify))
        warnings += eraseBeforeVerifyNote(QStringLiteral("Flash"));
    if (ticked(ectl::chEraseDevice) && shown(ectl::tsEeprom) && ticked(ectl::radEepromVerify))
        warnings += eraseBeforeVerifyNote(f.FEepromAreaName);
    if (integer(ectl::spPsuOutOkDelay) < integer(ectl::spPsuOutrushTime))
        warnings += QStringLiteral("The 'PSU Out OK' time must be > the 'Current Settle time'. Please adjust the "
                                   "parameters accordingly.\n");
    if (integer(ectl::spPsuOutOkDelay) < integer(ectl::spPsuChargeTime))
        warnings += QStringLiteral("The 'PSU Out OK' time must be > the 'Voltage Settle time'. Please adjust the "
                                   "parameters accordingly.\n");
    if (shown(ectl::tsWaitFor) && ticked(ectl::rad2kHz))
        warnings += QStringLiteral("Warning:  The Wait For State option of 2kHz is enabled in this project.   This "
                                   "means that the project will now only work on firmware 5.36 or above.  Please "
                                   "ensure that your programmer(s) are upgraded to this firmware version.\n");
}

void TCompileRules::warnFuseSets(QString &warnings)
{
    QStringList written;
    if (f.fFusePreErase->ProgramChecked())
        written << QStringLiteral("Pre-Erase Fuses");
    if (f.fFusePostErase->ProgramChecked())
        written << QStringLiteral("Post-Erase Fuses");
    if (f.fFusePreLock->ProgramChecked())
        written << QStringLiteral("Pre-Lock Fuses");
    if (written.size() >= 2)
        warnings += QStringLiteral("The Device Fuses are written ") + QString::number(written.size())
            + QStringLiteral(" times during this project - ") + written.join(QStringLiteral(", "))
            + QStringLiteral("\n");
}

void TCompileRules::warnEntryExit(QString &warnings)
{
    if (!shown(ectl::tsEntryExit))
        return;
    const QString prefix = QStringLiteral("Entry/Exit Options:  ");
    const bool connect = ticked(ectl::chDetectTargetConnect);
    const bool disconnect = ticked(ectl::chDetectTargetDisconnect);
    const QString master =
        prefix + QStringLiteral("The test fixture master controller must ensure that program looping does not occur by sensing target ");
    switch (projectType()) {
    case TZenoFrame::ptRemoteTTL:
        if (!connect && !disconnect)
            warnings += master + QStringLiteral("connect and disconnection.\n");
        else if (connect && !disconnect)
            warnings += master + QStringLiteral("disconnection or this function is performed by another chained project.\n");
        else if (disconnect && !connect)
            warnings += master + QStringLiteral("connection.\n");
        break;
    case TZenoFrame::ptAutostart:
        if (entry(ectl::chDetectTargetConnect).Enabled && !connect)
            warnings += prefix + QStringLiteral("No target connect has been specified.\n");
        if (entry(ectl::chDetectTargetDisconnect).Enabled && !disconnect)
            warnings += prefix
                + QStringLiteral("No target disconnect has been specified. Ensure that this project is chained to a "
                                 "project that performs target disconnect to stop continuous programmer looping.\n");
        break;
    default:
        break;
    }
}

// A set that programs a dangerous bit away from its default can leave the
// part unreachable for the programmer; the compile never asks, so it warns.
void TCompileRules::warnDangerousFuses(QString &warnings)
{
    const std::pair<const TFuseFrame *, bool> sets[] = {{f.fFusePreErase, device.bPreEraseFuseEnabled},
                                                         {f.fFusePostErase, device.bPostEraseFuseEnabled},
                                                         {f.fFusePreLock, device.bPreLockFuseEnabled}};
    for (const auto &[set, compiled] : sets) {
        if (!set || !compiled || !set->ProgramChecked() || set->GetSelectedProgramAction() == fpaVerifyOnly)
            continue;
        if (const QStringList changes = set->DangerousChanges(); !changes.isEmpty())
            warnings += set->SetDisplayName() + QStringLiteral(":  ") + TFuseFrame::DangerousFusesText(changes)
                + QStringLiteral("\n");
    }
}

void TCompileRules::warnBrownOutFuses(QString &warnings)
{
    if (device.DeviceName != QLatin1String("AT90S2333") && device.DeviceName != QLatin1String("AT90S4433"))
        return;
    if (f.fFusePreErase->ProgramChecked())
        warnProgrammedBrownOut(*f.fFusePreErase, QStringLiteral("Pre Erase Warning"), warnings);
    if (f.fFusePreLock->ProgramChecked())
        warnProgrammedBrownOut(*f.fFusePreLock, QStringLiteral("Fuse Bytes Warning"), warnings);
}

void TCompileRules::warnProgrammedBrownOut(const TFuseFrame &set, const QString &prefix, QString &warnings)
{
    for (int row = 0; row < set.Rows().size(); ++row) {
        if (!set.IsRowProgrammed(row))
            continue;
        const QString caption = set.Rows()[row].Caption.toUpper();
        if (caption.contains(QLatin1String("BODEN")))
            warnings += prefix + QStringLiteral(" - the target device must be power cycled after programming the BODEN fuse.\n");
        if (caption.contains(QLatin1String("BODLEVEL")))
            warnings += prefix + QStringLiteral(" - the target device must be Reset cycled after programming the BODLEVEL fuse.\n");
    }
}

void TCompileRules::checkElfRefresh(QString &warnings)
{
    if (!ticked(ectl::chELFRefreshOnBuild))
        return;
    const QString elfFile = entry(ectl::edELFFile).Text;
    if (!QFileInfo(platform::resolveFileName(elfFile)).isFile()) {
        warnings += QStringLiteral("Warning - Failed to find ELF file ") + TZenoFrame::QuotedText(elfFile)
            + QStringLiteral(".\n");
        return;
    }
    quint64 unused = 0;
    if (!f.ExtractFromELF(elfFile, false, unused))
        warnings += QStringLiteral("Warning - Problem were encountered extracting files from ELF file.\n");
}

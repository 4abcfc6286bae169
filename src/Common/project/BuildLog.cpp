#include "Common/project/BuildLog.h"

#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "Common/devices/Device.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/PreProgState.h"
#include "Common/project/TargetClockMode.h"
#include "Common/project/ZenoFrame.h"
#include "platform/DelphiFormat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace {

constexpr int kTxPowerStart = 0x7FB2;
constexpr int kTxPowerLast = 0x7FB7;

// Blanks, line breaks and other control characters off both ends.
QString trimmedNotes(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] <= QChar(u' '))
        ++first;
    while (last > first && text[last - 1] <= QChar(u' '))
        --last;
    return text.mid(first, last - first);
}

QString hex(int digits, quint64 value)
{
    return gIntToHex(QStringLiteral("0x"), digits, qint64(value));
}

QString operation(const QString &prefix, bool program, bool verify)
{
    return prefix + (program ? QStringLiteral("Program/Verify")
                             : verify ? QStringLiteral("Verify only") : QStringLiteral("Program only"));
}

} // namespace

TBuildLog::TBuildLog(const TZenoFrame &frame, const TDevice &dev)
    : f(frame), device(dev), m_doc(QStringLiteral("Tahoma"), 8)
{
}

QString TBuildLog::LogFileName(const QString &sourceFile)
{
    const QFileInfo info(sourceFile);
    const QString base = info.completeSuffix().isEmpty() ? sourceFile
                                                         : sourceFile.left(sourceFile.size() - info.suffix().size() - 1);
    return base + QStringLiteral(".RTF");
}

const TSettingEntry &TBuildLog::entry(const char *name) const { return f.S(QString::fromLatin1(name)); }
bool TBuildLog::ticked(const char *name) const { return entry(name).Checked; }
bool TBuildLog::offered(const char *name) const { return entry(name).Shown; }
QString TBuildLog::text(const char *name) const { return entry(name).Text; }

int TBuildLog::integer(const char *name) const
{
    const TSettingEntry &e = entry(name);
    return e.Kind == TSettingKind::Hex ? int(e.Number) : int(e.Value);
}

QString TBuildLog::format(const QString &pattern, double value) const
{
    return platform::Format(pattern, {value}, platform::systemFormatSettings());
}

QString TBuildLog::format(const QString &pattern, qint64 value) const
{
    return platform::Format(pattern, {value});
}

void TBuildLog::line(const QString &text) { m_doc.AddLine(text); }
void TBuildLog::bold(const QString &text) { m_doc.AddBoldLine(text); }

void TBuildLog::heading(const QString &text)
{
    line(QString());
    bold(text);
}

void TBuildLog::yesNo(const QString &label, bool yes)
{
    line(label + (yes ? QStringLiteral("Yes") : QStringLiteral("No")));
}

void TBuildLog::notes(const char *page)
{
    const QString typed = trimmedNotes(f.GetNotesList(QString::fromLatin1(page)));
    if (typed.isEmpty())
        return;
    line(QStringLiteral("\nNotes:"));
    line(typed);
}

void TBuildLog::Fill(const TBuildLogInput &input)
{
    m_doc = TRtfWriter(QStringLiteral("Tahoma"), 8);
    addTitle();
    addWarnings(input.Warnings);
    addHeader(input.VersionText);
    addProgrammer();
    addDevice();
    if (offered("tsTargetSettings")) {
        addTargetSettings();
    } else {
        if (offered("tsTargetOscillator"))
            addOscillator();
        if (offered("tsSPISettings"))
            addSpi();
    }
    if (offered("tsJTAGSettings"))
        addJtag();
    addPower();
    addPreProgramStates();
    addFuseSet(QStringLiteral("Pre-Erase Fuses"), *f.fFusePreErase, QStringLiteral("Program Fuse Bits\t"),
               "tsPreErase");
    addErase();
    addFuseSet(QStringLiteral("Post-Erase Fuses"), *f.fFusePostErase, QStringLiteral("Program Fuse Bits\t"),
               "tsPostErase");
    addFlash(input);
    if (offered("tsUserSig"))
        addUserSig();
    addEeprom();
    addFuseSet(QStringLiteral("Pre-Lock Fuses"), *f.fFusePreLock, QStringLiteral("Program Fuse Bits\t"), "tsPreLock");
    addFuseSet(QStringLiteral("Security Fuses"), *f.fFuseLockBytes, QStringLiteral("Security Fuse Bits\t"),
               "tsLockBytes");
    addRetries();
    if (offered("tsWaitFor"))
        addWaitFor();
    if (offered("tsEntryExit"))
        addEntryExit();
    addFlags(input);
    addLibrary();
    line(QString());
}

void TBuildLog::addTitle()
{
    const QString version = qelGetVersion(QCoreApplication::applicationFilePath());
    bold(platform::Format(QStringLiteral("Vextools Development Suite -  %s\n"), {version}));
    bold(QStringLiteral("Logfile for ") + TZenoFrame::QuotedText(f.FFileName));
    line(QStringLiteral("Created on ")
         + platform::FormatDateTime(QStringLiteral("c"), QDateTime::currentDateTime(),
                                    platform::systemFormatSettings()));
}

void TBuildLog::addWarnings(const QString &warnings)
{
    heading(QStringLiteral("Build Warnings"));
    if (warnings.isEmpty()) {
        line(QStringLiteral("None"));
        return;
    }
    QStringList lines = warnings.split(u'\n');
    if (warnings.endsWith(u'\n'))
        lines.removeLast();
    for (int n = 0; n < lines.size(); ++n)
        line(QString::number(n + 1) + QStringLiteral(".  ") + lines[n]);
}

void TBuildLog::addHeader(const QString &versionText)
{
    heading(QStringLiteral("Header Information"));
    line(QStringLiteral("Unique Project ID:\t") + versionText);
    line(QStringLiteral("Author:\t\t") + text("edAuthor"));
    line(QStringLiteral("Project Name:\t") + text("edProjName"));
    line(QStringLiteral("Comments:\t") + text("edComments"));
    line(QStringLiteral("Project Version:\t") + text("edProjVersion"));
    const QDateTime created = QDateTime(QDate(1899, 12, 30), QTime(0, 0))
                                  .addMSecs(qint64(entry("dtCreationDate").Value * 86400000.0));
    line(QStringLiteral("Project Created:\t")
         + platform::FormatDateTime(QStringLiteral("ddddd"), created, platform::systemFormatSettings()));
    notes("tsHeader");
}

void TBuildLog::addProgrammer()
{
    heading(QStringLiteral("Target Programmer"));
    line(QStringLiteral("Programmer:\t") + text("cbTargetProgrammer"));
    line(QStringLiteral("Minimum Firmware:\t")
         + platform::Format(QStringLiteral("%.2f"), {entry("spMinFirmwareVersion").Value},
                            platform::systemFormatSettings()));
    line(QStringLiteral("Project Type:\t") + text("cbProjectType"));
    if (offered("cbSpecialModule"))
        line(QStringLiteral("Special Module:\t") + text("cbSpecialModule"));
    if (offered("tsELFFile"))
        addElfDetails();
    notes("tsTargetProg");
}

void TBuildLog::addElfDetails()
{
    bold(QStringLiteral("\nELF File"));
    line(QStringLiteral("File Name:\t") + entry("edELFFile").Hint);
    line(QStringLiteral("Signature:\t") + text("edELFSignature"));
    const auto extracted = [this](const char *panel, const QString &title, const char *file,
                                  const QStringList &labels, const QList<const char *> &boxes) {
        if (!offered(panel))
            return;
        line(QStringLiteral("\n") + title);
        line(QStringLiteral("File Name:\t") + entry(file).Hint);
        for (int n = 0; n < boxes.size(); ++n)
            line(labels[n] + text(boxes[n]));
    };
    const QStringList sizeAndCrc = {QStringLiteral("Size:\t\t"), QStringLiteral("CRC:\t\t")};
    extracted("panELFFlash", QStringLiteral("Extracted Flash Details"), "edELFFlashFile", sizeAndCrc,
              {"edELFFlashSize", "edELFFlashCRC"});
    extracted("panELFEEPROM", QStringLiteral("Extracted ") + f.FEepromAreaName + QStringLiteral(" Details"),
              "edELFEEPROMFile", sizeAndCrc, {"edELFEepromSize", "edELFEepromCRC"});
    extracted("panELFFuses", QStringLiteral("Extracted Fuse Details"), "edELFFuses", {QStringLiteral("Values:\t\t")},
              {"edELFFuseValues"});
    extracted("panELFSecurity", QStringLiteral("Extracted Security Details"), "edELFSecurity",
              {QStringLiteral("Values:\t\t")}, {"edELFSecurityValues"});
}

void TBuildLog::addDevice()
{
    heading(QStringLiteral("Target Device"));
    line(QStringLiteral("Name:\t\t") + device.DeviceName);
    line(QStringLiteral("Unique Id:\t") + QString::number(device.UniqueId));
    line(QStringLiteral("Version:\t\t") + device.Version);
    line(QStringLiteral("FLASH PageSize:\t") + QString::number(device.FlashAlign));
    line(f.FEepromAreaName + QStringLiteral(" PageSize:\t")
         + QString::number(f.EepromPageSize()));
    line(QStringLiteral("From Library:\t") + device.FileName);
    line(QStringLiteral("Target Pod:\t") + text("coTargetPod"));
    line(QStringLiteral("Polling Method:\t") + text("cbPollingMethod"));
    for (int n = 0; n < 3; ++n)
        if (f.FSignature[n] != 0)
            line(QStringLiteral("Signature%1:\t").arg(n + 1) + FormatSignature(qint64(f.FSignature[n])));
    notes("tsTarget");
}

void TBuildLog::addTargetSettings()
{
    heading(QStringLiteral("Target Settings"));
    line(QStringLiteral("Target Baud Rate:\t") + text("cbBaudRate"));
    if (offered("panExtOsc"))
        line(QStringLiteral("Target Oscillator Freq:\t") + text("edTargetFreq"));
}

void TBuildLog::addOscillator()
{
    heading(QStringLiteral("Target Oscillator"));
    const QString frequency = QStringLiteral("Target Oscillator Freq:\t");
    if (offered("panSAM7")) {
        line(QStringLiteral("External Oscillator\t\tDisabled"));
        line(frequency + f.TargetClockFrame->Text());
        line(QStringLiteral("Internal RC Oscillator\tEnabled"));
    } else {
        if (ticked("radExternalOscillator")) {
            line(QStringLiteral("External Oscillator\t\tEnabled"));
            line(frequency + text("edTargetFreq"));
        } else {
            line(QStringLiteral("External Oscillator\t\tDisabled"));
        }
        if (ticked("radInternalOscillator")) {
            line(QStringLiteral("Internal RC Oscillator\tEnabled"));
            line(QStringLiteral("Internal Oscillator Freq:\t") + text("cbOscillatorFrequencies"));
            yesNo(QStringLiteral("Write Calibration Byte\t"), ticked("chWriteCalibrationByte"));
            if (ticked("chWriteCalibrationByte")) {
                line(QStringLiteral("Write Calibration Byte to ")
                     + (ticked("radOscCalFlash") ? QStringLiteral("FLASH") : QStringLiteral("EEPROM")));
                line(QStringLiteral("Osc. Cal. Address 0\t") + text("edOscCalAddress0"));
                line(QStringLiteral("Osc. Cal. Address 1\t") + text("edOscCalAddress1"));
            }
        } else {
            line(QStringLiteral("Internal RC Oscillator\tDisabled"));
        }
    }
    notes("tsTargetOscillator");
}

void TBuildLog::addSpi()
{
    heading(QStringLiteral("SPI Settings"));
    if (ticked("radHardwareSPI")) {
        line(QStringLiteral("SPI Mode:\tHardware SPI"));
        line(QStringLiteral("Fast SPI\t\t") + text("cbFastSPI"));
        line(QStringLiteral("Slow SPI\t\t") + text("cbSlowSPI"));
    } else {
        line(QStringLiteral("SPI Mode: Software SPI"));
        line(QStringLiteral("Medium SPI\t\t") + text("edMediumSPI"));
        line(QStringLiteral("Slow SPI\t\t") + text("edSlowSPI"));
        line(QString());
        line(QStringLiteral("Clock Settings"));
        line(format(QStringLiteral("Data Delay:\t%3.1f us"), entry("spSlowDataDelay").Value));
        line(format(QStringLiteral("Clock Delay:\t%3.1f us"), entry("spSlowSpiDelay").Value));
    }
    if (offered("panZensys")) {
        line(format(QStringLiteral("Flash Write Cycle Time us:\t%3.1f us"), entry("spZensysFlashPageTime").Value));
        line(format(QStringLiteral("Pre-Read Delay us:\t%3.1f us"), entry("spZensysPreReadDelay").Value));
    }
    notes("tsSPISettings");
}

void TBuildLog::addJtag()
{
    heading(entry("tsJTAGSettings").Caption.isEmpty()
                ? (device.GetIsSWDOnly() ? QStringLiteral("SWD Settings") : QStringLiteral("JTAG Settings"))
                : entry("tsJTAGSettings").Caption);
    const QString name = device.GetIsSWDOnly() ? QStringLiteral("SWD") : QStringLiteral("JTAG");
    const bool fast = ticked("radJTAGFast");
    line(QStringLiteral("Speed Setting:\t\t") + (fast ? QStringLiteral("Fast") : QStringLiteral("Slow")));
    line(name + QStringLiteral(" Frequency\t\t") + (fast ? text("edJTagFast") : text("edJTAGSlow")));
    yesNo(QStringLiteral("Target Device is part of a chain\t"), ticked("chJTAGChain"));
    if (ticked("chJTAGChain")) {
        line(QStringLiteral("Devices Before:\t") + QString::number(integer("spDevicesBefore")));
        line(QStringLiteral("Instruction bits before:\t") + QString::number(integer("spInstructionsBefore")));
        line(QStringLiteral("Devices After:\t\t") + QString::number(integer("spDevicesAfter")));
        line(QStringLiteral("Instruction bits after:\t") + QString::number(integer("spInstructionsAfter")));
    }
}

void TBuildLog::addPower()
{
    heading(QStringLiteral("Power Supply Settings:"));
    yesNo(QStringLiteral("Verify Buffer Voltage\t"), offered("chVerifyBufferVoltage") && ticked("chVerifyBufferVoltage"));
    line(format(QStringLiteral("Target Power Supply:\t%3.1f V"), entry("spPsuVoltage").Value));
    line(format(QStringLiteral("Tolerance:\t\t%3.1f mV"), entry("spPsuError").Value));
    line(format(QStringLiteral("Stable Time:\t\t%3.1f ms"), entry("spPsuStableTime").Value));
    const TSettingEntry &powered = entry("cbTargetPoweredByZeno");
    yesNo(QStringLiteral("Target Powered by Zeno\t"), powered.ItemIndex == 1);
    if (powered.Enabled || powered.ItemIndex >= 1) {
        line(format(QStringLiteral("Max Current:\t\t%d mA"), qint64(integer("spCurrentLimit"))));
        line(format(QStringLiteral("Current Settle Time:\t%d ms"), qint64(integer("spPsuOutrushTime"))));
        line(format(QStringLiteral("Voltage Settle Time:\t%d ms"), qint64(integer("spPsuChargeTime"))));
        line(format(QStringLiteral("Powerdown Time:\t\t%d ms"), qint64(integer("spPowerDownTime"))));
        line(format(QStringLiteral("PSU Out OK Delay:\t\t%d ms"), qint64(integer("spPsuOutOkDelay"))));
    }
    notes("tsZenoPSU");
}

void TBuildLog::addPreProgramStates()
{
    heading(QStringLiteral("Pre-Program State Machine"));
    const TPreProgState &states = *f.fPreProgFrame;
    for (int pin = 0; pin <= 4; ++pin) {
        const int row = pin + 2;
        const auto cell = [&](const QString &label, int column) {
            line(platform::Format(label, {pin, states.Cell(column, row)}));
        };
        cell(QStringLiteral("Pin %d Enable\t\t\t%s"), 1);
        cell(QStringLiteral("Pin %d Delay\t\t\t%s"), 2);
        cell(QStringLiteral("Pin %d Reset\t\t\t%s"), 3);
        for (int output = 1; output <= 5; ++output)
            line(platform::Format(QStringLiteral("Pin %d Output State %d\t\t%s"),
                                  {pin, output, states.Cell(output + 3, row)}));
        cell(QStringLiteral("Pin %d Value\t\t\t%s"), 9);
        line(QString());
    }
    notes("tsPreProg");
}

void TBuildLog::addFuseSet(const QString &title, const TFuseFrame &set, const QString &programLabel,
                           const char *page)
{
    heading(title);
    if (set.Rows().isEmpty()) {
        line(QStringLiteral("None"));
    } else {
        yesNo(programLabel, set.ProgramChecked());
        if (set.ProgramChecked()) {
            line(QStringLiteral("Operation:\t") + set.ProgramOptionText());
            line(QStringLiteral("Fuses (Hex values)"));
            line(set.LocalFusesText());
            line(QString());
            line(QStringLiteral("Fuses (Boolean values)"));
            for (const TFuseRow &row : set.Rows())
                line(platform::Format(QStringLiteral("%-30s\t%s"), {row.Caption, row.SubItems.value(0)}));
        }
    }
    notes(page);
}

void TBuildLog::addErase()
{
    heading(QStringLiteral("Erase Options"));
    yesNo(QStringLiteral("Erase Device:\t"), ticked("chEraseDevice"));
    line(format(QStringLiteral("Erase Pause:\t%d ms"), qint64(integer("spErasePause"))));
    notes("tsErase");
}

void TBuildLog::addAreaRange(const char *autoRange, const char *offset, const char *from, const char *to)
{
    yesNo(QStringLiteral("Auto Range\t\t"), ticked(autoRange));
    line(format(QStringLiteral("Binary file offset:\t\t%d"), qint64(integer(offset))));
    line(format(QStringLiteral("Program from:\t\t%d"), qint64(integer(from))));
    line(format(QStringLiteral("Program to:\t\t%d"), qint64(integer(to))));
}

void TBuildLog::addAreaTimings(const char *maxWrite, const char *polling, const char *before, const char *after)
{
    line(format(QStringLiteral("Max Write time:\t\t%d ms"), qint64(integer(maxWrite))));
    yesNo(QStringLiteral("Enabled Polling:\t\t"), ticked(polling));
    line(format(QStringLiteral("Delay before Poll:\t\t%d ms"), qint64(integer(before))));
    line(format(QStringLiteral("Delay after Poll:\t\t%d ms"), qint64(integer(after))));
}

void TBuildLog::addFlash(const TBuildLogInput &input)
{
    heading(QStringLiteral("Flash Options"));
    if (ticked("chBlankCheckFlash")) {
        line(QStringLiteral("Blank Check Flash\t\tYes"));
        yesNo(QStringLiteral("Blank Check Entire Device\t"), ticked("chEraseEntireFlash"));
        line(format(QStringLiteral("Check from:\t\t%d"), qint64(integer("heEraseFlashFrom"))));
        line(format(QStringLiteral("Check to:\t\t\t%d"), qint64(integer("heEraseFlashTo"))));
    } else {
        line(QStringLiteral("Blank Check Flash\t\tNo"));
    }
    if (ticked("radFlashNone") || !offered("tsFlash")) {
        line(QStringLiteral("Operation\t\tNone"));
    } else {
        line(operation(QStringLiteral("Operation\t\t"), ticked("radFlashProgram"), ticked("radFlashVerify")));
        line(QStringLiteral("Flash File\t\t\t") + f.FFlashFileName);
        line(QStringLiteral("Flash Size\t\t\t") + text("stFlashSize"));
        line(QStringLiteral("Flash CRC\t\t") + text("stFlashCRC"));
        addFlashChecksums(input);
        addAreaRange("radEntireFlash", "heFlashOffset", "heFlashFrom", "heFlashTo");
        addAreaTimings("spMaxFlashWriteTime", "chFlashPolling", "spPreFlashPollDelay", "spExtraFlashDelay");
    }
    notes("tsFlash");
}

void TBuildLog::addFlashChecksums(const TBuildLogInput &input)
{
    quint8 *image = input.FlashImage;
    if (device.NXP_LPC_FlashChecksum) {
        if (input.FlashProgramStart != 0 || !image)
            return;
        quint32 stored = 0, computed = 0;
        CalculateNXP_LPC_Checksum(image, stored, computed);
        line(QStringLiteral("NXP LPC Flash Checksum"));
        line(QStringLiteral("Input file CRC\t") + hex(8, stored));
        line(QStringLiteral("Calculated CRC\t") + hex(8, computed));
        return;
    }
    if (!device.GetIsSigmaDevice() || !image)
        return;
    line(QString());
    line(QStringLiteral("Sigma Tx Power settings"));
    // The six bytes run up to and including 0x7FB7, so the file must reach past it.
    if (input.FlashLoadedEnd > kTxPowerLast) {
        const quint8 *power = image + kTxPowerStart;
        line(IsSigmaPowerSettingsValid(power) ? QStringLiteral("Status\t\t\tPASS")
                                              : QStringLiteral("Status\t\t\tWARNING - out of range"));
        const QStringList labels = {QStringLiteral("Normal Tx Power 0:\t\t"), QStringLiteral("Normal Tx Power 1:\t\t"),
                                    QStringLiteral("Normal Tx Power 2:\t\t"), QStringLiteral("Low Tx Power 0:\t\t"),
                                    QStringLiteral("Low Tx Power 1:\t\t"),    QStringLiteral("Low Tx Power 2:\t\t")};
        for (int n = 0; n < labels.size(); ++n)
            line(labels[n] + hex(2, power[n]));
    } else {
        line(QStringLiteral("Error - file out of range"));
    }
    line(QString());
    line(QStringLiteral("Sigma 500 Flash Checksum"));
    quint32 stored = 0, computed = 0;
    CalculateSigma500_Checksum(image, int(device.FlashSize), stored, computed);
    line(QStringLiteral("Input file CRC\t\t") + hex(8, stored));
    line(QStringLiteral("Calculated CRC\t\t") + hex(8, computed));
}

void TBuildLog::addUserSig()
{
    const QString &area = f.FUserSigAreaName;
    if (ticked("chBlankCheckUserSig")) {
        line(QStringLiteral("Blank Check ") + area + QStringLiteral("\tYes"));
        yesNo(QStringLiteral("Blank Check Entire Area\t"), ticked("chEraseEntireUserSig"));
        line(format(QStringLiteral("Check from:\t\t%d"), qint64(integer("heEraseUserSigFrom"))));
        line(format(QStringLiteral("Check to:\t\t\t%d"), qint64(integer("heEraseUserSigTo"))));
    } else {
        line(QStringLiteral("Blank Check ") + area + QStringLiteral("\tNo"));
    }
    if (ticked("radUserSigNone")) {
        line(area + QStringLiteral(" Operation\t\tNone"));
    } else {
        line(operation(area + QStringLiteral(" Operation\t\t"), ticked("radUserSigProgram"),
                       ticked("radUserSigVerify")));
        line(area + QStringLiteral(" File\t\t") + f.FUserSigFileName);
        line(area + QStringLiteral(" Size\t\t") + text("stUserSigSize"));
        line(area + QStringLiteral(" CRC\t\t") + text("stUserSigCRC"));
        addAreaRange("radEntireUserSig", "heUserSigOffset", "heUserSigFrom", "heUserSigTo");
        addAreaTimings("spMaxUserSigWriteTime", "chUserSigPolling", "spPreUserSigPollDelay", "spExtraUserSigDelay");
    }
    notes("tsUserSig");
}

void TBuildLog::addEeprom()
{
    const QString &area = f.FEepromAreaName;
    const bool sigma = device.GetIsSigmaDevice();
    heading(area + QStringLiteral(" Options"));
    if (ticked("chBlankCheckEeprom")) {
        line(QStringLiteral("Blank Check ") + area + QStringLiteral("\tYes"));
        yesNo(QStringLiteral("Blank Check Entire Device\t"), ticked("chEraseEntireEeprom"));
        line(format(QStringLiteral("Check from:\t\t%d"), qint64(integer("heEraseEepromFrom"))));
        line(format(QStringLiteral("Check to:\t\t\t%d"), qint64(integer("heEraseEepromTo"))));
    } else if (!sigma) {
        line(QStringLiteral("Blank Check ") + area + QStringLiteral("\tNo"));
    }
    if (ticked("radEepromNone")) {
        line(QStringLiteral("Operation\t\tNone"));
        notes("tsEeprom");
        return;
    }
    line(operation(QStringLiteral("Operation\t\t"), ticked("radEepromProgram"), ticked("radEepromVerify")));
    const bool mergeList = offered("lvNVRPreview");
    if (sigma) {
        yesNo(QStringLiteral("NVR Parameter Validations\t"), ticked("chValidateNVR") && entry("chValidateNVR").Enabled);
        yesNo(QStringLiteral("Merge 'NVR Parameter List'\t"), mergeList);
    }
    if (mergeList) {
        line(QStringLiteral("NVR Parameter File\t\t") + f.FEepromFileName);
        line(QStringLiteral("\nNVR parameters to merge"));
        for (const auto &[name, value] : f.lvNVRPreview)
            line(platform::Format(QStringLiteral("%s\t\t\t%s"), {gPad(name, 35), value}));
        line(QString());
    } else {
        line(QStringLiteral("Eeprom File\t\t") + f.FEepromFileName);
        line(QStringLiteral("Eeprom Size\t\t") + text("stEepromSize"));
        line(QStringLiteral("Eeprom CRC\t\t") + text("stEepromCRC"));
        addAreaRange("radEntireEeprom", "heEepromOffset", "heEepromFrom", "heEepromTo");
    }
    addAreaTimings("spMaxEepromWriteTime", "chEepromPolling", "spPreEepromPollDelay", "spExtraEepromDelay");
    notes("tsEeprom");
}

void TBuildLog::addRetries()
{
    heading(QStringLiteral("Retries"));
    line(format(QStringLiteral("Full Program Retries:\t\t%d "), qint64(integer("spFullRetries"))));
    line(format(QStringLiteral("Flash Block/Page Retries:\t\t%d "), qint64(integer("spFlashRetries"))));
    line(format(QStringLiteral("EEPROM Block/Byte Retries:\t\t%d "), qint64(integer("spEepromRetries"))));
    notes("tsRetries");
}

void TBuildLog::addWaitFor()
{
    heading(QStringLiteral("Wait For State"));
    line(QStringLiteral("Input to monitor\t") + text("cbInput"));
    const char *state = ticked("radLogic0") ? "radLogic0" : ticked("radLogic1") ? "radLogic1" : "rad2kHz";
    line(QStringLiteral("Final State of Input\t") + entry(state).Caption);
    line(QStringLiteral("Debounce Time\t") + QString::number(integer("spDebounce")));
    line(QStringLiteral("Timeout\t\t") + QString::number(integer("spTimeout")));
    if (integer("spTimeout") == 0)
        line(entry("labRunTarget").Caption);
}

void TBuildLog::addEntryExit()
{
    heading(QStringLiteral("Entry Exit Options"));
    yesNo(QStringLiteral("Detect Target Connect\t"), ticked("chDetectTargetConnect"));
    yesNo(QStringLiteral("Detect Disconnect\t"), ticked("chDetectTargetDisconnect"));
    line(format(QStringLiteral("Target Sense Off:\t\t%3.1f V"), entry("spTargetSenseOff").Value));
    line(format(QStringLiteral("Deglitch time:\t\t%3.1f ms"), entry("spTargetSenseDelay").Value));
    notes("tsEntryExit");
}

void TBuildLog::addFlags(const TBuildLogInput &input)
{
    heading(QStringLiteral("Flags"));
    line(format(QStringLiteral("Program Flags 0 - 0x%04X"), qint64(input.ProgramFlags[0])));
    line(format(QStringLiteral("Program Flags 1 - 0x%04X"), qint64(input.ProgramFlags[1])));
}

void TBuildLog::addLibrary()
{
    heading(QStringLiteral("Device Library Loaded"));
    line(QStringLiteral("Library:\t\t") + device.FileName);
    line(QStringLiteral("Description:\t") + device.HeaderName);
    line(QStringLiteral("Version:\t\t") + device.Version);
}

/*
 * Writes a project's build settings out as a tabbed rich text log. Fill starts an empty document
 * and calls the add... methods in the order the sections appear on the page. They read the
 * editor's controls through entry, ticked, offered, text and integer, take device facts from the
 * TDevice, and append to the shared m_doc through line, bold and heading. Results of the build
 * itself, such as warnings, program flags and the flash image, arrive in the TBuildLogInput. A
 * section's place in the log is therefore set by call order alone, and LogFileName separately
 * derives the path for the log.
 */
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

// First and last address of the Sigma Tx power bytes, both inclusive: 0x7FB7 - 0x7FB2 + 1 = 6
// bytes, which must match the number of labels in addFlashChecksums.
constexpr int kTxPowerStart = 0x7FB2;
constexpr int kTxPowerLast = 0x7FB7;

// Blanks, line breaks and other control characters off both ends.
QString trimmedNotes(const QString &text)
{
    // The range [first, last) shrinks from both ends. For text made up of blanks alone, first runs
    // up to last, the second loop stops at once, and the result is empty, which is what notes
    // tests for.
    qsizetype first = 0;
    qsizetype last = text.size();
    // Comparing with the space character covers U+0000 to U+0020, so tabs and line breaks go too,
    // but a non-breaking space (U+00A0) stays.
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

// Words the operation line for the flash, user signature and EEPROM sections. program wins over
// verify, and with neither set the text is "Program only", so callers must deal with the "None"
// choice before they come here.
QString operation(const QString &prefix, bool program, bool verify)
{
    return prefix + (program ? QStringLiteral("Program/Verify")
                             : verify ? QStringLiteral("Verify only") : QStringLiteral("Program only"));
}

} // namespace

// The document made here is replaced at the start of Fill, so the font and size are given in both
// places and have to be changed together.
TBuildLog::TBuildLog(const TZenoFrame &frame, const TDevice &dev)
    : f(frame), device(dev), m_doc(QStringLiteral("Tahoma"), 8)
{
}

// Swaps the last suffix for .RTF and keeps the folder: "jobs/demo.v2.prj" has the suffix "prj", so
// 3 + 1 characters are cut and the result is "jobs/demo.v2.RTF". The suffix test looks at the file
// name alone, so a dot in a folder name is not taken for one, and a name without a suffix simply
// gets .RTF added.
QString TBuildLog::LogFileName(const QString &sourceFile)
{
    const QFileInfo info(sourceFile);
    const QString base = info.completeSuffix().isEmpty() ? sourceFile
                                                         : sourceFile.left(sourceFile.size() - info.suffix().size() - 1);
    return base + QStringLiteral(".RTF");
}

// These readers report a control's stored state and do not combine it: ticked says nothing about
// whether the control is shown. Where a hidden control must not count, the caller has to test
// offered as well, as addPower and addFlash do.
const TSettingEntry &TBuildLog::entry(TEditorControl name) const { return f.S(name); }
bool TBuildLog::ticked(TEditorControl name) const { return entry(name).Checked; }
bool TBuildLog::offered(TEditorControl name) const { return entry(name).Shown; }
QString TBuildLog::text(TEditorControl name) const { return entry(name).Text; }

// Hex controls keep their value in Number and the others in Value, so the kind decides which field
// is read. Value is a floating point number in its other uses here, and the cast drops any
// fraction: 2.9 gives 2.
int TBuildLog::integer(TEditorControl name) const
{
    const TSettingEntry &e = entry(name);
    return e.Kind == TSettingKind::Hex ? int(e.Number) : int(e.Value);
}

// The system settings make the decimal separator follow the user's locale, so 3.3 may be logged as
// "3,3 V".
QString TBuildLog::format(const QString &pattern, double value) const
{
    return platform::Format(pattern, {value}, platform::systemFormatSettings());
}

// Integer counterpart for %d and %X patterns. Callers cast int values to qint64 because a plain
// int converts equally well to double and qint64, and the call would be ambiguous.
QString TBuildLog::format(const QString &pattern, qint64 value) const
{
    return platform::Format(pattern, {value});
}

void TBuildLog::line(const QString &text) { m_doc.AddLine(text); }
void TBuildLog::bold(const QString &text) { m_doc.AddBoldLine(text); }

// The blank line in front separates sections, so a section need not end with one of its own.
void TBuildLog::heading(const QString &text)
{
    line(QString());
    bold(text);
}

// Nothing is put between label and answer, so the label must bring its own tab or spacing.
void TBuildLog::yesNo(const QString &label, bool yes)
{
    line(label + (yes ? QStringLiteral("Yes") : QStringLiteral("No")));
}

// Appends what the user typed on the given editor page. A page whose notes are empty or hold
// nothing but blanks leaves no trace, not even the "Notes:" line.
void TBuildLog::notes(TEditorControl page)
{
    const QString typed = trimmedNotes(f.GetNotesList(page));
    if (typed.isEmpty())
        return;
    line(QStringLiteral("\nNotes:"));
    line(typed);
}

void TBuildLog::Fill(const TBuildLogInput &input)
{
    // Starting from a fresh document lets Fill be called again on the same object without the
    // earlier log staying in front of the new one.
    m_doc = TRtfWriter(QStringLiteral("Tahoma"), 8);
    addTitle();
    addWarnings(input.Warnings);
    addHeader(input.VersionText);
    addProgrammer();
    addDevice();
    // The combined target settings page takes the place of the separate oscillator and SPI pages,
    // so those two are considered only when it is not offered.
    if (offered(ectl::tsTargetSettings)) {
        addTargetSettings();
    } else {
        if (offered(ectl::tsTargetOscillator))
            addOscillator();
        if (offered(ectl::tsSPISettings))
            addSpi();
    }
    if (offered(ectl::tsJTAGSettings))
        addJtag();
    addPower(input.PsuError);
    addPreProgramStates();
    addFuseSet(QStringLiteral("Pre-Erase Fuses"), *f.fFusePreErase, QStringLiteral("Program Fuse Bits\t"),
               ectl::tsPreErase);
    addErase();
    addFuseSet(QStringLiteral("Post-Erase Fuses"), *f.fFusePostErase, QStringLiteral("Program Fuse Bits\t"),
               ectl::tsPostErase);
    // Called without a test of its page, unlike the user signature section below, because addFlash
    // checks tsFlash itself and still reports the blank check when the page is hidden.
    addFlash(input);
    if (offered(ectl::tsUserSig))
        addUserSig();
    addEeprom();
    addFuseSet(QStringLiteral("Pre-Lock Fuses"), *f.fFusePreLock, QStringLiteral("Program Fuse Bits\t"),
               ectl::tsPreLock);
    addFuseSet(QStringLiteral("Security Fuses"), *f.fFuseLockBytes, QStringLiteral("Security Fuse Bits\t"),
               ectl::tsLockBytes);
    addRetries();
    if (offered(ectl::tsWaitFor))
        addWaitFor();
    if (offered(ectl::tsEntryExit))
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

// Numbers the warnings from 1, one per line of the text: "A\nB\n" gives "1.  A" and "2.  B". With
// no warnings the section still appears and says "None".
void TBuildLog::addWarnings(const QString &warnings)
{
    heading(QStringLiteral("Build Warnings"));
    if (warnings.isEmpty()) {
        line(QStringLiteral("None"));
        return;
    }
    // A text that ends in a line break splits into one empty piece too many, which would be logged
    // as a numbered but blank warning. One such piece is removed; empty lines further up keep
    // their number.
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
    line(QStringLiteral("Author:\t\t") + text(ectl::edAuthor));
    line(QStringLiteral("Project Name:\t") + text(ectl::edProjName));
    line(QStringLiteral("Comments:\t") + text(ectl::edComments));
    line(QStringLiteral("Project Version:\t") + text(ectl::edProjVersion));
    // The control holds a Delphi date: days since 30 December 1899, with the time of day as the
    // fraction. Multiplying by 86400000 milliseconds per day turns 1.5 into noon on 31 December
    // 1899.
    const QDateTime created =
        QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(qint64(entry(ectl::dtCreationDate).Value * 86400000.0));
    line(QStringLiteral("Project Created:\t")
         + platform::FormatDateTime(QStringLiteral("ddddd"), created, platform::systemFormatSettings()));
    notes(ectl::tsHeader);
}

void TBuildLog::addProgrammer()
{
    heading(QStringLiteral("Target Programmer"));
    line(QStringLiteral("Programmer:\t") + text(ectl::cbTargetProgrammer));
    line(QStringLiteral("Minimum Firmware:\t")
         + platform::Format(QStringLiteral("%.2f"), {entry(ectl::spMinFirmwareVersion).Value},
                            platform::systemFormatSettings()));
    line(QStringLiteral("Project Type:\t") + text(ectl::cbProjectType));
    if (offered(ectl::cbSpecialModule))
        line(QStringLiteral("Special Module:\t") + text(ectl::cbSpecialModule));
    // The ELF details have no section of their own; they sit inside this one, ahead of the page's
    // notes.
    if (offered(ectl::tsELFFile))
        addElfDetails();
    notes(ectl::tsTargetProg);
}

void TBuildLog::addElfDetails()
{
    bold(QStringLiteral("\nELF File"));
    // The file name comes from the control's Hint here and in the extracted blocks below, not from
    // its Text as with the other boxes.
    line(QStringLiteral("File Name:\t") + entry(ectl::edELFFile).Hint);
    line(QStringLiteral("Signature:\t") + text(ectl::edELFSignature));
    // Writes one block of extracted data, or nothing if its panel is not shown. labels and boxes
    // are parallel lists: the loop runs over boxes and indexes labels with the same n, so labels
    // must be at least as long.
    const auto extracted = [this](TEditorControl panel, const QString &title, TEditorControl file,
                                  const QStringList &labels, const QList<TEditorControl> &boxes) {
        if (!offered(panel))
            return;
        line(QStringLiteral("\n") + title);
        line(QStringLiteral("File Name:\t") + entry(file).Hint);
        for (int n = 0; n < boxes.size(); ++n)
            line(labels[n] + text(boxes[n]));
    };
    // Shared by the flash and EEPROM blocks, whose box lists must therefore give the size first
    // and the CRC second.
    const QStringList sizeAndCrc = {QStringLiteral("Size:\t\t"), QStringLiteral("CRC:\t\t")};
    extracted(ectl::panELFFlash, QStringLiteral("Extracted Flash Details"), ectl::edELFFlashFile, sizeAndCrc,
              {ectl::edELFFlashSize, ectl::edELFFlashCRC});
    extracted(ectl::panELFEEPROM, QStringLiteral("Extracted ") + f.FEepromAreaName + QStringLiteral(" Details"),
              ectl::edELFEEPROMFile, sizeAndCrc, {ectl::edELFEepromSize, ectl::edELFEepromCRC});
    extracted(ectl::panELFFuses, QStringLiteral("Extracted Fuse Details"), ectl::edELFFuses,
              {QStringLiteral("Values:\t\t")}, {ectl::edELFFuseValues});
    extracted(ectl::panELFSecurity, QStringLiteral("Extracted Security Details"), ectl::edELFSecurity,
              {QStringLiteral("Values:\t\t")}, {ectl::edELFSecurityValues});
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
    line(QStringLiteral("Target Pod:\t") + text(ectl::coTargetPod));
    line(QStringLiteral("Polling Method:\t") + text(ectl::cbPollingMethod));
    // A zero marks an unused signature slot and is skipped, but the others keep their slot number:
    // with the second one zero, the log shows Signature1 and Signature3.
    for (int n = 0; n < 3; ++n)
        if (f.FSignature[n] != 0)
            line(QStringLiteral("Signature%1:\t").arg(n + 1) + FormatSignature(qint64(f.FSignature[n])));
    notes(ectl::tsTarget);
}

void TBuildLog::addTargetSettings()
{
    heading(QStringLiteral("Target Settings"));
    line(QStringLiteral("Target Baud Rate:\t") + text(ectl::cbBaudRate));
    if (offered(ectl::panExtOsc))
        line(QStringLiteral("Target Oscillator Freq:\t") + text(ectl::edTargetFreq));
}

void TBuildLog::addOscillator()
{
    heading(QStringLiteral("Target Oscillator"));
    const QString frequency = QStringLiteral("Target Oscillator Freq:\t");
    // With the SAM7 panel shown, the radio buttons are not consulted: the internal oscillator is
    // logged as enabled, the external one as disabled, and the frequency comes from the target
    // clock frame instead of the edit box.
    if (offered(ectl::panSAM7)) {
        line(QStringLiteral("External Oscillator\t\tDisabled"));
        line(frequency + f.TargetClockFrame->Text());
        line(QStringLiteral("Internal RC Oscillator\tEnabled"));
    } else {
        // The external and internal choices are tested separately, so both get an Enabled or
        // Disabled line whatever the other says.
        if (ticked(ectl::radExternalOscillator)) {
            line(QStringLiteral("External Oscillator\t\tEnabled"));
            line(frequency + text(ectl::edTargetFreq));
        } else {
            line(QStringLiteral("External Oscillator\t\tDisabled"));
        }
        if (ticked(ectl::radInternalOscillator)) {
            line(QStringLiteral("Internal RC Oscillator\tEnabled"));
            line(QStringLiteral("Internal Oscillator Freq:\t") + text(ectl::cbOscillatorFrequencies));
            yesNo(QStringLiteral("Write Calibration Byte\t"), ticked(ectl::chWriteCalibrationByte));
            // The destination and the two addresses mean something only when the calibration byte
            // is written, so they are left out otherwise.
            if (ticked(ectl::chWriteCalibrationByte)) {
                line(QStringLiteral("Write Calibration Byte to ")
                     + (ticked(ectl::radOscCalFlash) ? QStringLiteral("FLASH") : QStringLiteral("EEPROM")));
                line(QStringLiteral("Osc. Cal. Address 0\t") + text(ectl::edOscCalAddress0));
                line(QStringLiteral("Osc. Cal. Address 1\t") + text(ectl::edOscCalAddress1));
            }
        } else {
            line(QStringLiteral("Internal RC Oscillator\tDisabled"));
        }
    }
    notes(ectl::tsTargetOscillator);
}

void TBuildLog::addSpi()
{
    heading(QStringLiteral("SPI Settings"));
    // Hardware SPI is described by its fast and slow selections. Software SPI is logged with
    // medium and slow speeds, and it alone gets the data and clock delays.
    if (ticked(ectl::radHardwareSPI)) {
        line(QStringLiteral("SPI Mode:\tHardware SPI"));
        line(QStringLiteral("Fast SPI\t\t") + text(ectl::cbFastSPI));
        line(QStringLiteral("Slow SPI\t\t") + text(ectl::cbSlowSPI));
    } else {
        line(QStringLiteral("SPI Mode: Software SPI"));
        line(QStringLiteral("Medium SPI\t\t") + text(ectl::edMediumSPI));
        line(QStringLiteral("Slow SPI\t\t") + text(ectl::edSlowSPI));
        line(QString());
        line(QStringLiteral("Clock Settings"));
        line(format(QStringLiteral("Data Delay:\t%3.1f us"), entry(ectl::spSlowDataDelay).Value));
        line(format(QStringLiteral("Clock Delay:\t%3.1f us"), entry(ectl::spSlowSpiDelay).Value));
    }
    if (offered(ectl::panZensys)) {
        line(format(QStringLiteral("Flash Write Cycle Time us:\t%3.1f us"), entry(ectl::spZensysFlashPageTime).Value));
        line(format(QStringLiteral("Pre-Read Delay us:\t%3.1f us"), entry(ectl::spZensysPreReadDelay).Value));
    }
    notes(ectl::tsSPISettings);
}

void TBuildLog::addJtag()
{
    // A caption set on the page itself wins as the section title; an empty one falls back to SWD
    // or JTAG according to the device. The frequency label below ignores the caption and goes by
    // the device alone.
    heading(entry(ectl::tsJTAGSettings).Caption.isEmpty()
                ? (device.GetIsSWDOnly() ? QStringLiteral("SWD Settings") : QStringLiteral("JTAG Settings"))
                : entry(ectl::tsJTAGSettings).Caption);
    const QString name = device.GetIsSWDOnly() ? QStringLiteral("SWD") : QStringLiteral("JTAG");
    const bool fast = ticked(ectl::radJTAGFast);
    line(QStringLiteral("Speed Setting:\t\t") + (fast ? QStringLiteral("Fast") : QStringLiteral("Slow")));
    line(name + QStringLiteral(" Frequency\t\t") + (fast ? text(ectl::edJTagFast) : text(ectl::edJTAGSlow)));
    yesNo(QStringLiteral("Target Device is part of a chain\t"), ticked(ectl::chJTAGChain));
    // The counts of neighbouring devices and instruction bits are logged only for a target in a
    // chain.
    if (ticked(ectl::chJTAGChain)) {
        line(QStringLiteral("Devices Before:\t") + QString::number(integer(ectl::spDevicesBefore)));
        line(QStringLiteral("Instruction bits before:\t") + QString::number(integer(ectl::spInstructionsBefore)));
        line(QStringLiteral("Devices After:\t\t") + QString::number(integer(ectl::spDevicesAfter)));
        line(QStringLiteral("Instruction bits after:\t") + QString::number(integer(ectl::spInstructionsAfter)));
    }
}

void TBuildLog::addPower(quint8 psuError)
{
    heading(QStringLiteral("Power Supply Settings:"));
    // The tick counts only while the box is offered, so a tick left on a hidden box is logged as
    // "No".
    yesNo(QStringLiteral("Verify Buffer Voltage\t"),
          offered(ectl::chVerifyBufferVoltage) && ticked(ectl::chVerifyBufferVoltage));
    line(format(QStringLiteral("Target Power Supply:\t%3.1f V"), entry(ectl::spPsuVoltage).Value));
    // The tolerance is taken from the build input as a coded byte and converted to millivolts,
    // while the values around it come straight from controls.
    line(format(QStringLiteral("Tolerance:\t\t%3.1f mV"), TZenoFrame::PsuErrorMillivolts(psuError)));
    line(format(QStringLiteral("Stable Time:\t\t%3.1f ms"), entry(ectl::spPsuStableTime).Value));
    const TSettingEntry &powered = entry(ectl::cbTargetPoweredByZeno);
    // Entry 1 of the list is the one that means yes. The limits and times below follow a wider
    // rule: they are logged if the list is enabled or any entry past the first is chosen. An
    // enabled list on entry 0 thus gives "No" followed by the limits, and a disabled list on entry
    // 0 gives "No" alone.
    yesNo(QStringLiteral("Target Powered by Zeno\t"), powered.ItemIndex == 1);
    if (powered.Enabled || powered.ItemIndex >= 1) {
        line(format(QStringLiteral("Max Current:\t\t%d mA"), qint64(integer(ectl::spCurrentLimit))));
        line(format(QStringLiteral("Current Settle Time:\t%d ms"), qint64(integer(ectl::spPsuOutrushTime))));
        line(format(QStringLiteral("Voltage Settle Time:\t%d ms"), qint64(integer(ectl::spPsuChargeTime))));
        line(format(QStringLiteral("Powerdown Time:\t\t%d ms"), qint64(integer(ectl::spPowerDownTime))));
        line(format(QStringLiteral("PSU Out OK Delay:\t\t%d ms"), qint64(integer(ectl::spPsuOutOkDelay))));
    }
    notes(ectl::tsZenoPSU);
}

// Walks the state grid pin by pin. Cell takes the column first and the row second; pin n is in row
// n + 2, so pins 0 to 4 use rows 2 to 6. Columns 1 to 3 hold enable, delay and reset, 4 to 8 the
// five outputs, and 9 the value.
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
        // Output numbers start at 1 and their columns at 4, hence the + 3: output 3 of pin 2 is
        // read from Cell(6, 4).
        for (int output = 1; output <= 5; ++output)
            line(platform::Format(QStringLiteral("Pin %d Output State %d\t\t%s"),
                                  {pin, output, states.Cell(output + 3, row)}));
        cell(QStringLiteral("Pin %d Value\t\t\t%s"), 9);
        line(QString());
    }
    notes(ectl::tsPreProg);
}

// Shared by the pre-erase, post-erase, pre-lock and security fuses. A set without rows is logged
// as "None", and a set that is not to be programmed gets just its "No" line. The hex and Boolean
// lists follow only for a set that will be programmed; the page's notes are written in all three
// cases.
void TBuildLog::addFuseSet(const QString &title, const TFuseFrame &set, const QString &programLabel,
                           TEditorControl page)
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
    yesNo(QStringLiteral("Erase Device:\t"), ticked(ectl::chEraseDevice));
    // The pause is logged whether or not the erase itself is ticked.
    line(format(QStringLiteral("Erase Pause:\t%d ms"), qint64(integer(ectl::spErasePause))));
    notes(ectl::tsErase);
}

// Shared by the flash, user signature and EEPROM sections. The addresses are printed in decimal
// even if their control is a hex one, and they are printed with auto range on as well.
void TBuildLog::addAreaRange(TEditorControl autoRange, TEditorControl offset, TEditorControl from, TEditorControl to)
{
    yesNo(QStringLiteral("Auto Range\t\t"), ticked(autoRange));
    line(format(QStringLiteral("Binary file offset:\t\t%d"), qint64(integer(offset))));
    line(format(QStringLiteral("Program from:\t\t%d"), qint64(integer(from))));
    line(format(QStringLiteral("Program to:\t\t%d"), qint64(integer(to))));
}

// Companion to addAreaRange for write time and polling. It is separate because the EEPROM section
// needs the timings even when it merges a parameter list and has no range to show.
void TBuildLog::addAreaTimings(TEditorControl maxWrite, TEditorControl polling, TEditorControl before,
                               TEditorControl after)
{
    line(format(QStringLiteral("Max Write time:\t\t%d ms"), qint64(integer(maxWrite))));
    yesNo(QStringLiteral("Enabled Polling:\t\t"), ticked(polling));
    line(format(QStringLiteral("Delay before Poll:\t\t%d ms"), qint64(integer(before))));
    line(format(QStringLiteral("Delay after Poll:\t\t%d ms"), qint64(integer(after))));
}

void TBuildLog::addFlash(const TBuildLogInput &input)
{
    heading(QStringLiteral("Flash Options"));
    // The blank check is independent of the programming operation, so it is reported first and
    // also appears when the operation is "None".
    if (ticked(ectl::chBlankCheckFlash)) {
        line(QStringLiteral("Blank Check Flash\t\tYes"));
        yesNo(QStringLiteral("Blank Check Entire Device\t"), ticked(ectl::chEraseEntireFlash));
        line(format(QStringLiteral("Check from:\t\t%d"), qint64(integer(ectl::heEraseFlashFrom))));
        line(format(QStringLiteral("Check to:\t\t\t%d"), qint64(integer(ectl::heEraseFlashTo))));
    } else {
        line(QStringLiteral("Blank Check Flash\t\tNo"));
    }
    // A hidden flash page counts as no operation, whatever its radio buttons still say.
    if (ticked(ectl::radFlashNone) || !offered(ectl::tsFlash)) {
        line(QStringLiteral("Operation\t\tNone"));
    } else {
        line(operation(QStringLiteral("Operation\t\t"), ticked(ectl::radFlashProgram), ticked(ectl::radFlashVerify)));
        line(QStringLiteral("Flash File\t\t\t") + f.FFlashFileName);
        line(QStringLiteral("Flash Size\t\t\t") + text(ectl::stFlashSize));
        line(QStringLiteral("Flash CRC\t\t") + text(ectl::stFlashCRC));
        addFlashChecksums(input);
        addAreaRange(ectl::radEntireFlash, ectl::heFlashOffset, ectl::heFlashFrom, ectl::heFlashTo);
        addAreaTimings(ectl::spMaxFlashWriteTime, ectl::chFlashPolling, ectl::spPreFlashPollDelay,
                       ectl::spExtraFlashDelay);
    }
    notes(ectl::tsFlash);
}

// Adds the stored and computed checksums for the device families that have one, and nothing for
// other devices or when there is no image. An LPC device returns before the Sigma part, so at most
// one family is reported.
void TBuildLog::addFlashChecksums(const TBuildLogInput &input)
{
    quint8 *image = input.FlashImage;
    if (device.NXP_LPC_FlashChecksum) {
        // The LPC checksum belongs to the vector table at the start of flash, so it is reported
        // only for an image programmed from address 0.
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
        // power[0] is the byte at 0x7FB2 and power[5] the one at 0x7FB7. The loop below pairs them
        // with the labels by position, so the order of the labels is the order of the bytes in
        // flash.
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
    // Runs even if the power settings were out of range. The size passed is that of the device's
    // whole flash and not the loaded end, so the image buffer has to be that large even for a
    // short file.
    CalculateSigma500_Checksum(image, int(device.FlashSize), stored, computed);
    line(QStringLiteral("Input file CRC\t\t") + hex(8, stored));
    line(QStringLiteral("Calculated CRC\t\t") + hex(8, computed));
}

// Laid out like the flash section, but the labels carry the area's own name from the frame. Fill
// calls it only when the page is offered, so visibility is not tested again here.
void TBuildLog::addUserSig()
{
    const QString &area = f.FUserSigAreaName;
    if (ticked(ectl::chBlankCheckUserSig)) {
        line(QStringLiteral("Blank Check ") + area + QStringLiteral("\tYes"));
        yesNo(QStringLiteral("Blank Check Entire Area\t"), ticked(ectl::chEraseEntireUserSig));
        line(format(QStringLiteral("Check from:\t\t%d"), qint64(integer(ectl::heEraseUserSigFrom))));
        line(format(QStringLiteral("Check to:\t\t\t%d"), qint64(integer(ectl::heEraseUserSigTo))));
    } else {
        line(QStringLiteral("Blank Check ") + area + QStringLiteral("\tNo"));
    }
    if (ticked(ectl::radUserSigNone)) {
        line(area + QStringLiteral(" Operation\t\tNone"));
    } else {
        line(operation(area + QStringLiteral(" Operation\t\t"), ticked(ectl::radUserSigProgram),
                       ticked(ectl::radUserSigVerify)));
        line(area + QStringLiteral(" File\t\t") + f.FUserSigFileName);
        line(area + QStringLiteral(" Size\t\t") + text(ectl::stUserSigSize));
        line(area + QStringLiteral(" CRC\t\t") + text(ectl::stUserSigCRC));
        addAreaRange(ectl::radEntireUserSig, ectl::heUserSigOffset, ectl::heUserSigFrom, ectl::heUserSigTo);
        addAreaTimings(ectl::spMaxUserSigWriteTime, ectl::chUserSigPolling, ectl::spPreUserSigPollDelay,
                       ectl::spExtraUserSigDelay);
    }
    notes(ectl::tsUserSig);
}

void TBuildLog::addEeprom()
{
    const QString &area = f.FEepromAreaName;
    const bool sigma = device.GetIsSigmaDevice();
    heading(area + QStringLiteral(" Options"));
    // Three outcomes: a ticked box gives the details, an unticked one gives "No", and on a Sigma
    // device an unticked one gives no line at all.
    if (ticked(ectl::chBlankCheckEeprom)) {
        line(QStringLiteral("Blank Check ") + area + QStringLiteral("\tYes"));
        yesNo(QStringLiteral("Blank Check Entire Device\t"), ticked(ectl::chEraseEntireEeprom));
        line(format(QStringLiteral("Check from:\t\t%d"), qint64(integer(ectl::heEraseEepromFrom))));
        line(format(QStringLiteral("Check to:\t\t\t%d"), qint64(integer(ectl::heEraseEepromTo))));
    } else if (!sigma) {
        line(QStringLiteral("Blank Check ") + area + QStringLiteral("\tNo"));
    }
    if (ticked(ectl::radEepromNone)) {
        line(QStringLiteral("Operation\t\tNone"));
        // The early return skips the notes call at the end of the method, so the notes have to be
        // written here too.
        notes(ectl::tsEeprom);
        return;
    }
    line(operation(QStringLiteral("Operation\t\t"), ticked(ectl::radEepromProgram), ticked(ectl::radEepromVerify)));
    // The visible preview list is the sign that parameters are merged into the EEPROM data. It
    // decides below between listing the parameters and showing file size, CRC and range; the
    // Yes/No line about it is for Sigma devices only.
    const bool mergeList = offered(ectl::lvNVRPreview);
    if (sigma) {
        // Validation is logged as "Yes" only if the box is both ticked and enabled; a tick on a
        // greyed box does not count.
        yesNo(QStringLiteral("NVR Parameter Validations\t"),
              ticked(ectl::chValidateNVR) && entry(ectl::chValidateNVR).Enabled);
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
        line(QStringLiteral("Eeprom Size\t\t") + text(ectl::stEepromSize));
        line(QStringLiteral("Eeprom CRC\t\t") + text(ectl::stEepromCRC));
        addAreaRange(ectl::radEntireEeprom, ectl::heEepromOffset, ectl::heEepromFrom, ectl::heEepromTo);
    }
    addAreaTimings(ectl::spMaxEepromWriteTime, ectl::chEepromPolling, ectl::spPreEepromPollDelay,
                   ectl::spExtraEepromDelay);
    notes(ectl::tsEeprom);
}

void TBuildLog::addRetries()
{
    heading(QStringLiteral("Retries"));
    line(format(QStringLiteral("Full Program Retries:\t\t%d "), qint64(integer(ectl::spFullRetries))));
    line(format(QStringLiteral("Flash Block/Page Retries:\t\t%d "), qint64(integer(ectl::spFlashRetries))));
    line(format(QStringLiteral("EEPROM Block/Byte Retries:\t\t%d "), qint64(integer(ectl::spEepromRetries))));
    notes(ectl::tsRetries);
}

void TBuildLog::addWaitFor()
{
    heading(QStringLiteral("Wait For State"));
    line(QStringLiteral("Input to monitor\t") + text(ectl::cbInput));
    // The 2 kHz choice is the fallback when neither logic level is ticked. The log then uses the
    // chosen button's caption, so its wording follows the editor.
    TEditorControl state = ticked(ectl::radLogic0) ? ectl::radLogic0
        : ticked(ectl::radLogic1)                  ? ectl::radLogic1
                                                   : ectl::rad2kHz;
    line(QStringLiteral("Final State of Input\t") + entry(state).Caption);
    line(QStringLiteral("Debounce Time\t") + QString::number(integer(ectl::spDebounce)));
    line(QStringLiteral("Timeout\t\t") + QString::number(integer(ectl::spTimeout)));
    // A timeout of 0 is a special case that the editor explains in a label, and the label's
    // caption is copied into the log beneath the number.
    if (integer(ectl::spTimeout) == 0)
        line(entry(ectl::labRunTarget).Caption);
}

void TBuildLog::addEntryExit()
{
    heading(QStringLiteral("Entry Exit Options"));
    yesNo(QStringLiteral("Detect Target Connect\t"), ticked(ectl::chDetectTargetConnect));
    yesNo(QStringLiteral("Detect Disconnect\t"), ticked(ectl::chDetectTargetDisconnect));
    line(format(QStringLiteral("Target Sense Off:\t\t%3.1f V"), entry(ectl::spTargetSenseOff).Value));
    line(format(QStringLiteral("Deglitch time:\t\t%3.1f ms"), entry(ectl::spTargetSenseDelay).Value));
    notes(ectl::tsEntryExit);
}

void TBuildLog::addFlags(const TBuildLogInput &input)
{
    heading(QStringLiteral("Flags"));
    // The flags come from the build input and not from the editor's controls, so the log shows the
    // values handed over with this build.
    line(format(QStringLiteral("Program Flags 0 - 0x%04X"), qint64(input.ProgramFlags[0])));
    line(format(QStringLiteral("Program Flags 1 - 0x%04X"), qint64(input.ProgramFlags[1])));
}

// File name and version repeat what addDevice wrote near the top; the library's description is
// added only here.
void TBuildLog::addLibrary()
{
    heading(QStringLiteral("Device Library Loaded"));
    line(QStringLiteral("Library:\t\t") + device.FileName);
    line(QStringLiteral("Description:\t") + device.HeaderName);
    line(QStringLiteral("Version:\t\t") + device.Version);
}

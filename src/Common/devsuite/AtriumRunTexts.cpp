/*
 * Turns the plain facts of a run into the text shown for it, without touching a window, a device
 * or shared state, so the same facts give the same text. The small functions format a range, a
 * block size or a signature, and AtriumFailureDetails builds one string in which the order of the
 * steps matters. The two page functions add lines to a local TRichWriter and hand its list over at
 * the end. Layout is part of the strings: tabs align the values and a leading newline sets a
 * section apart. A voltage or current of -1 stands for no reading.
 */
#include "Common/devsuite/AtriumRunTexts.h"

#include "components/UtilsText.h"

namespace {

const QString kHex = QStringLiteral("0x");

// An index past the end reads as 0, so a short or empty record prints zeros instead of reading out
// of bounds. The cast matters because char may be signed: a stored 0xF0 has to come back as 240,
// not as -16. Callers pass fixed, non-negative offsets.
quint8 recordByte(const QByteArray &record, int index)
{
    return index < record.size() ? quint8(record[index]) : 0;
}

// The advice on a write that may have failed for a too fast SPI clock.
QString spiAdvice(const QString &area, const TAtriumRunFacts &facts)
{
    // Names the setting the user would have to change: hardware SPI has a FAST frequency, software
    // SPI a MEDIUM one, matching the lines interfaceLines prints for the two modes.
    const QString speed = facts.HardwareSpi ? QStringLiteral("FAST") : QStringLiteral("MEDIUM");
    return QStringLiteral("\n\nThe ") + area + QStringLiteral(" programming may have failed because the '") + speed
           + QStringLiteral(" SPI Frequency' is set too fast for the Target Device Oscillator.")
           + QStringLiteral("\nTo fix the problem:\n") + QStringLiteral("\t- Try reducing the '") + speed
           + QStringLiteral(" SPI Frequency' to '") + facts.TargetMaxSpi + QStringLiteral("' or lower.\n")
           + QStringLiteral("\t- Check the Target Device 'Clock Fuse Settings' to make sure the device is running "
                            "from the correct oscillator.\n");
}

// Collects the lines of a page in the order they are added; a heading differs from a line just by
// its bold flag.
class TRichWriter {
public:
    void heading(const QString &text) { m_lines.append({text, true}); }
    void line(const QString &text) { m_lines.append({text, false}); }
    // Moves the list out instead of copying it, so this has to be the last call on a writer.
    TAtriumRichText take() { return std::move(m_lines); }

private:
    TAtriumRichText m_lines;
};

// The first flag that is set wins, so the order is the rule: a shown I2C or JTAG tab outranks what
// the device type says, and SPI is what remains when no flag is set.
QString algorithmLine(const TAtriumTargetFacts &f)
{
    if (f.I2cTab)
        return QStringLiteral("Algorithm:\tI2C");
    if (f.JtagTab)
        return QStringLiteral("Algorithm:\tJTAG");
    if (f.Pdi)
        return QStringLiteral("Algorithm:\tPDI");
    if (f.UartIsp)
        return QStringLiteral("Algorithm:\tUART ISP");
    if (f.Ams)
        return QStringLiteral("Algorithm:\tAMS 1-wire protocol");
    return QStringLiteral("Algorithm:\tSPI");
}

// Prints the block of one interface at most, the first whose flag is set; with no flag set the
// page gets nothing here. ATXmega stands before the SPI tab, so such a device gets its PDI
// settings even while that tab is shown.
void interfaceLines(TRichWriter &page, const TAtriumTargetFacts &f)
{
    if (f.I2cTab) {
        // There is no heading here, so the frequency continues the device section above it.
        page.line(QStringLiteral("I2C Frequency:\t") + f.I2cFrequency);
    } else if (f.UartIsp) {
        page.heading(QStringLiteral("\nTarget Settings:"));
        page.line(QStringLiteral("Baud Rate Frequency:\t") + f.BaudRate);
    } else if (f.JtagTab) {
        page.heading(QStringLiteral("\nJTAG Settings:"));
        page.line(f.JtagFast ? QStringLiteral("Speed Setting:\tFAST") : QStringLiteral("Speed Setting:\tSLOW"));
        page.line(QStringLiteral("JTAG Frequency:\t") + (f.JtagFast ? f.JtagFastText : f.JtagSlowText));
        if (f.JtagChain) {
            page.line(QStringLiteral("Target Device is part of a JTAG chain"));
            page.line(QStringLiteral("Devices Before:\t") + QString::number(f.DevicesBefore));
            page.line(QStringLiteral("Instruction bits before:\t") + QString::number(f.InstructionsBefore));
            page.line(QStringLiteral("Devices After:\t") + QString::number(f.DevicesAfter));
            page.line(QStringLiteral("Instruction bits after:\t") + QString::number(f.InstructionsAfter));
        } else {
            page.line(QStringLiteral("Target Device is NOT part of a JTAG chain"));
        }
    } else if (f.Xmega) {
        page.heading(QStringLiteral("\nPDI Settings:"));
        page.line(QStringLiteral("PDI Baud Rate\t")
                  + FloatToSI(float(gStrToFloat(f.BaudRate, 0)), 3, QStringLiteral("Hz")));
    } else if (f.SpiTab) {
        page.heading(QStringLiteral("\nSPI Settings:"));
        // The two modes take their slow frequency from different settings, SlowSpi for hardware
        // and SoftSlowSpi for software.
        if (f.HardwareSpi) {
            page.line(QStringLiteral("SPI Mode:\tHardware SPI"));
            page.line(QStringLiteral("Fast SPI\t\t") + f.FastSpi);
            page.line(QStringLiteral("Slow SPI\t\t") + f.SlowSpi);
        } else {
            page.line(QStringLiteral("SPI Mode:\tSoftware SPI"));
            page.line(QStringLiteral("Medium SPI\t") + f.MediumSpi);
            page.line(QStringLiteral("Slow SPI\t\t") + f.SoftSlowSpi);
        }
    }
}

// Has three outcomes: nothing for a missing measurement, an error with a hint for a dead supply,
// or the reading, followed by an error line if it lies outside the project's limits.
void voltageLines(TRichWriter &page, const TAtriumTargetFacts &f)
{
    if (f.Voltage == -1)
        return;
    const QString text = QString::asprintf("%3.2f V", double(f.Voltage));
    // Readings of 0.01 V or less count as no supply at all, and comparing them with the set
    // voltage would add nothing.
    if (f.Voltage > 0.01f) {
        page.line(QStringLiteral("Target Voltage read:\t") + text);
        const double set = gStrToFloat(f.PsuVoltage, 0);
        // The tolerance is in millivolts and the setting in volts, hence the factor 0.001. With
        // 3.3 V and 200 mV the limits are 3.1 V and 3.5 V: a reading of 3.05 V adds the error
        // line, 3.4 V does not.
        const double slack = gStrToFloat(f.PsuError, 0) * 0.001;
        if (f.Voltage < set - slack || f.Voltage > set + slack)
            page.line(QStringLiteral("Target Voltage error:\tThe voltage read back from the Target System is outside "
                                     "of the voltage limits set in the project"));
        return;
    }
    page.line(QStringLiteral("Target Voltage error:\tThe voltage read back from the Target System is 0.00V"));
    page.line(QStringLiteral("The Target System is either not connected properly or the power supply is not "
                             "switched on"));
}

} // namespace

// The end shown is the last address inside the range, hence the minus one. The length should be at
// least 1, as a length of 0 puts the end below the start.
QString AtriumRangeText(qint64 start, qint64 length)
{
    return QStringLiteral("Range:  From ") + gIntToHex(kHex, 4, start) + QStringLiteral(" to ")
           + gIntToHex(kHex, 4, start + length - 1);
}

// Any negative size means no reduction. The text starts with a newline so that it can be appended
// to another message.
QString AtriumBlockSizeNote(int reducedBlockSize)
{
    if (reducedBlockSize < 0)
        return {};
    return QStringLiteral("\n(VDS Block size set to ") + QString::number(reducedBlockSize) + QStringLiteral(" bytes)");
}

// A signature of 0 stands for none read: the label stays and the value is left blank.
QString AtriumSignaturePanel(qint64 signature)
{
    return QStringLiteral("Signature = ") + (signature == 0 ? QString() : FormatSignature(signature));
}

bool AtriumSignatureMatches(qint64 signature, qint32 mask, const std::array<qint64, 3> &expected)
{
    const qint64 ignored = qint64(mask); // sign-extended: a top bit ignores the upper half too
    bool anyExpected = false;
    for (qint64 value : expected) {
        // A zero entry is an unused slot. It must not count as expected, or a device without known
        // signatures could no longer pass on the last line.
        if (value == 0)
            continue;
        anyExpected = true;
        // Setting the ignored bits to one on both sides takes them out of the comparison. With
        // mask 0x0F, a read 0x1E9307 and an expected 0x1E9301 both become 0x1E930F and match.
        if ((signature | ignored) == (value | ignored))
            return true;
    }
    return !anyExpected && signature != 0;
}

// Builds the details step by step, each appended piece bringing its own leading newline. Advice
// collected on the way also decides, further down, whether a passed run still gets the SPI hint.
TAtriumRunDetails AtriumFailureDetails(const TAtriumRunFacts &facts)
{
    TAtriumRunDetails result;
    QString &details = result.Details;
    // The trailing space is part of the search text, so a longer number that merely begins with
    // the same digits does not match.
    result.Advice = facts.ErrorMessage.contains(QLatin1String("Error 3039 "))
                    || facts.ErrorMessage.contains(QLatin1String("Error 3044 "));
    if (!facts.ErrorMessage.isEmpty())
        details += u'\n' + facts.ErrorMessage;
    // A mismatch on an enabled ID check raises the advice even if the run passed. In a passed run
    // the signature error text is dropped, and this has to happen before the diagnostics and retry
    // notes are appended, because clear() empties the whole string.
    if (facts.Kind == TAtriumRunKind::CheckId && facts.CheckIdEnabled && !facts.SignatureMatch) {
        result.Advice = true;
        if (facts.Passed && details.contains(QLatin1String("Signature Failure")))
            details.clear();
    }
    if (!facts.UartIsp && !facts.DiagnosticInfo.isEmpty())
        details += QStringLiteral("\n\nDiagnostic Information:\n") + facts.DiagnosticInfo;
    const bool flashWrite = facts.Kind == TAtriumRunKind::FlashWrite || facts.Kind == TAtriumRunKind::UserSigWrite;
    // The counter starts at -1 and 0 means no retry, so the note needs at least 1. A write that
    // passed after retries still raises the advice.
    if (facts.Kind == TAtriumRunKind::EepromWrite && facts.EepromRetry >= 1) {
        details += QStringLiteral("\nRetried ") + facts.EepromAreaName + QStringLiteral(" write ")
                   + QString::number(facts.EepromRetry) + QStringLiteral(" times.");
        result.Advice = true;
    }
    if (flashWrite && facts.FlashRetry >= 1) {
        details += QStringLiteral("\nRetried Flash write ") + QString::number(facts.FlashRetry)
                   + QStringLiteral(" times.");
        result.Advice = true;
    }
    // A passed run without advice ends here, as does a run without SPI settings. A passed flash
    // write with FlashRetry 2 goes on, because its retries set the advice above; a failed run goes
    // on with or without it.
    if ((facts.Passed && !result.Advice) || !facts.SpiSettings)
        return result;
    if (facts.Kind == TAtriumRunKind::EepromWrite)
        details += spiAdvice(facts.EepromAreaName, facts);
    else if (flashWrite && !facts.Sigma)
        details += spiAdvice(QStringLiteral("FLASH"), facts);
    return result;
}

// Without diagnostic text the page stays empty, whatever the family flags say. Otherwise the text
// and retry counters come first and the device sections follow.
TAtriumRichText AtriumDiagnosticPage(const TAtriumDiagnosticFacts &f)
{
    TRichWriter page;
    if (f.DiagnosticBytes.isEmpty())
        return page.take();
    page.line(f.DiagnosticBytes);
    page.line(QStringLiteral("\nFlash Retry= ") + QString::number(f.FlashRetry));
    page.line(f.EepromAreaName + QStringLiteral(" Retry= ") + QString::number(f.EepromRetry));
    page.line(QStringLiteral("Prog Retry= ") + QString::number(f.ProgRetry));
    constexpr int kFullRecordText = 156;
    // The length counted is that of the text in characters, not of the decoded record. A shorter
    // text loses just the measurement and signature lines of this block; the device sections below
    // do not depend on it.
    if (f.DiagnosticBytes.size() >= kFullRecordText) {
        page.line(QString::asprintf("Target Voltage=%3.2f V", double(f.TargetVoltage)));
        page.line(QString::asprintf("Target Current=%.2f mA", double(f.TargetCurrent)));
        // The flag says whether the run was to read a signature, and the value whether it got one:
        // a set flag with value 0 prints "Not Read".
        if (f.ReadSignature)
            page.line(QStringLiteral("Signature= ")
                      + (f.Signature == 0 ? QStringLiteral("Not Read") : FormatSignature(f.Signature)));
        if (f.ReadJTAGID)
            page.line(QStringLiteral("JTAGReadID= ")
                      + (f.JTAGReadID == 0 ? QStringLiteral("Not Read") : FormatSignature(f.JTAGReadID)));
        if (!f.Sam7DebugBytes.isEmpty())
            page.line(f.Sam7DebugBytes);
    }
    if (f.Sam7) {
        page.heading(QStringLiteral("\nAT91SAM7 Page Lock Bits (only read during a Standalone Project):"));
        page.line(QStringLiteral("AT91SAM7 Page Lock Pre-Erase Bits= ") + f.PageLockPreErase);
        page.line(QStringLiteral("AT91SAM7 Page Lock Post-Erase Bits= ") + f.PageLockPostErase);
        page.line(QStringLiteral("AT91SAM7 Page Lock Post-Lock Bits= ") + f.PageLockPostLock);
        if (f.TargetClockBytes != 0) {
            // The upper half holds the frequency in kHz, low byte first, and the lower half two
            // flash timing bytes. For 0x00480130, high is 0x0048, which gives 72 * 256000 =
            // 18432000 Hz, and low is 0x0130, which gives FWS 1 and FMCN 48.
            const quint32 high = f.TargetClockBytes >> 16;
            const quint32 low = f.TargetClockBytes & 0xFFFF;
            page.heading(QStringLiteral("\nTarget Clock Settings:"));
            page.line(QStringLiteral("Target Clock Mode\t") + f.TargetClockMode);
            page.line(QStringLiteral("Target Oscillator Frequency= ")
                      + FloatToSI(float((high & 0xFF) * 256000.0 + (high >> 8) * 1000.0), 2, QStringLiteral("Hz")));
            page.line(QStringLiteral("Flash wait states (FWS)= ") + QString::number(low >> 8));
            page.line(QStringLiteral("Flash cycle number (FMCN)= ") + QString::number(low & 0xFF));
        }
    }
    if (f.Xmega) {
        page.heading(QStringLiteral("\nXMEGA PDI diagnostics:"));
        page.line(QStringLiteral("Last communications error\t") + QString::number(recordByte(f.Record, 39)));
        page.line(QStringLiteral("Communications over-runs\t") + QString::number(recordByte(f.Record, 40)));
        page.line(QStringLiteral("Framing errors\t\t") + QString::number(recordByte(f.Record, 41)));
        page.line(QStringLiteral("Parity error\t\t") + QString::number(recordByte(f.Record, 42)));
        page.line(QStringLiteral("Time-out on response\t") + QString::number(recordByte(f.Record, 43)));
    }
    if (f.RuvuFamily) {
        // Joins two record bytes, the high one first, and scales them to volts. Bytes 0 and 170
        // give raw 170, printed as 4.98 V. The argument is the offset of the high byte, so the
        // calls below use bytes 51 to 54.
        const auto volts = [&](int high) {
            const float raw = float(recordByte(f.Record, high) * 256 + recordByte(f.Record, high + 1));
            return double(raw * 0.001f * 9.766f * 3.0f);
        };
        // ON or OFF comes from the project setting, not from the two voltages printed under it.
        page.heading(f.TargetVcc ? QStringLiteral("\nExternal Vcc Switched Voltage - ON:")
                                 : QStringLiteral("\nExternal Vcc Switched Voltage - OFF:"));
        page.line(QString::asprintf("External Vcc INPUT Voltage\t\t%.2f V", volts(51)));
        page.line(QString::asprintf("External Vcc OUTPUT Voltage\t\t%.2f V", volts(53)));
    }
    return page.take();
}

TAtriumRichText AtriumTargetDetailsPage(const TAtriumTargetFacts &f)
{
    TRichWriter page;
    page.heading(QStringLiteral("Target Device settings:"));
    page.line(QStringLiteral("Device:\t\t") + f.DeviceName);
    page.line(algorithmLine(f));
    if (!f.LibraryVersion.isEmpty())
        page.line(QStringLiteral("Library version:\t") + f.LibraryVersion);
    interfaceLines(page, f);

    page.heading(QStringLiteral("\nTarget Device Oscillator Settings:"));
    // A shown SAM7 panel replaces the choice between external and internal oscillator, so
    // ExternalOscillator has no effect then.
    if (f.Sam7Panel) {
        page.line(QStringLiteral("Target Clock Mode\t") + f.TargetClockMode);
        if (f.Sam7FrequencyShown)
            page.line(QStringLiteral("Target Oscillator Frequency\t") + f.Sam7Frequency);
    } else if (f.ExternalOscillator) {
        page.line(QStringLiteral("External Oscillator at ") + f.TargetFrequency);
    } else {
        page.line(QStringLiteral("Internal Oscillator at ") + f.InternalFrequency);
    }

    page.heading(QStringLiteral("\nTarget Power Supply Settings:"));
    // There is no default branch: a new Power value would print no line until it gets its own
    // case.
    switch (f.TargetPower) {
    case TAtriumTargetFacts::Power::On:
        page.line(QStringLiteral("Programmer controlled Target Power Supply: ON"));
        break;
    case TAtriumTargetFacts::Power::Off:
        page.line(QStringLiteral("Programmer controlled Target Power Supply: OFF"));
        break;
    case TAtriumTargetFacts::Power::NotAvailable:
        page.line(QStringLiteral("Programmer controlled Target Power Supply: Not available"));
        break;
    }
    page.line(QStringLiteral("Target Voltage setting:\t") + f.PsuVoltage + QStringLiteral("V +/- ") + f.PsuError
              + QStringLiteral("mV"));
    voltageLines(page, f);
    // A failed current reading gets an error line, unlike a missing voltage, which is passed over
    // silently.
    if (f.CanReadCurrent)
        page.line(f.Current == -1 ? QStringLiteral("Error - failed to read target current")
                                  : QString::asprintf("Target Current:\t\t%.2f mA", double(f.Current)));

    page.heading(QStringLiteral("\nOther Settings:"));
    page.line(QStringLiteral("State Machine:\t") + f.StateMachine);
    page.line(QStringLiteral("Programmer:\t") + f.Programmer);
    if (f.SpecialModuleShown)
        page.line(QStringLiteral("Special Function Module:\t") + f.SpecialModule);
    page.line(QStringLiteral("Vextools Version:\t") + f.VextoolsVersion);
    page.line(QStringLiteral("Firmware Version:\t") + f.FirmwareVersion);
    return page.take();
}

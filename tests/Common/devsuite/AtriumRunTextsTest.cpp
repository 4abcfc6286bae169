// What a run leaves for its result: range and block-size texts, the
// signature match, the failure details with their advice, and the two
// diagnostic pages.
#include "Common/devsuite/AtriumRunTexts.h"

#include <gtest/gtest.h>

namespace {

QString joined(const TAtriumRichText &page)
{
    QStringList lines;
    for (const TAtriumRichLine &line : page)
        lines << (line.Bold ? QStringLiteral("*") + line.Text : line.Text);
    return lines.join(u'|');
}

TEST(AtriumRunTexts, RangeAndBlockSizeTexts)
{
    EXPECT_EQ(AtriumRangeText(0x1000, 256), QStringLiteral("Range:  From 0x1000 to 0x10FF"));
    EXPECT_EQ(AtriumRangeText(0, 16), QStringLiteral("Range:  From 0x0000 to 0x000F"));
    EXPECT_EQ(AtriumRangeText(0x10000, 0x10000), QStringLiteral("Range:  From 0x10000 to 0x1FFFF"));
    EXPECT_EQ(AtriumBlockSizeNote(-1), QString());
    EXPECT_EQ(AtriumBlockSizeNote(0), QStringLiteral("\n(VDS Block size set to 0 bytes)"));
    EXPECT_EQ(AtriumBlockSizeNote(128), QStringLiteral("\n(VDS Block size set to 128 bytes)"));
    EXPECT_EQ(AtriumSignaturePanel(0), QStringLiteral("Signature = "));
    EXPECT_EQ(AtriumSignaturePanel(0x1E950F), QStringLiteral("Signature = 0x1E950F"));
}

TEST(AtriumRunTexts, SignatureMatchIgnoresMaskedBitsOnBothSides)
{
    const struct {
        qint64 read;
        qint32 mask;
        std::array<qint64, 3> expected;
        bool match;
    } cases[] = {
        {0x1E950F, 0, {0x1E950F, 0, 0}, true},
        {0x1E950F, 0, {0, 0, 0x1E950F}, true},
        {0x1E950E, 0, {0x1E950F, 0, 0}, false},
        {0x1E950E, 0x01, {0x1E950F, 0, 0}, true},
        // A top mask bit, sign-extended, ignores the whole upper half.
        {0x1234'0000'1E95'0F00, qint32(0x8000'0000), {0x5678'0000'1E95'0F00, 0, 0}, true},
        {0x1234'0000'1E95'0F00, 0x4000'0000, {0x5678'0000'1E95'0F00, 0, 0}, false},
        // None expected: any non-zero signature counts.
        {0x42, 0, {0, 0, 0}, true},
        {0, 0, {0, 0, 0}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AtriumSignatureMatches(c.read, c.mask, c.expected), c.match) << std::hex << c.read;
}

TEST(AtriumRunTexts, FailureDetailsCollectMessageDiagnosticsRetriesAndAdvice)
{
    const QString spiFlash =
        "\n\nThe FLASH programming may have failed because the 'FAST SPI Frequency' is set too fast for the Target "
        "Device Oscillator.\nTo fix the problem:\n\t- Try reducing the 'FAST SPI Frequency' to '1 MHz' or lower.\n"
        "\t- Check the Target Device 'Clock Fuse Settings' to make sure the device is running from the correct "
        "oscillator.\n";
    const QString spiNvrSoft =
        "\n\nThe NVR programming may have failed because the 'MEDIUM SPI Frequency' is set too fast for the Target "
        "Device Oscillator.\nTo fix the problem:\n\t- Try reducing the 'MEDIUM SPI Frequency' to '1 MHz' or lower.\n"
        "\t- Check the Target Device 'Clock Fuse Settings' to make sure the device is running from the correct "
        "oscillator.\n";
    const auto facts = [](TAtriumRunKind kind, bool passed) {
        TAtriumRunFacts f;
        f.Kind = kind;
        f.Passed = passed;
        f.SpiSettings = true;
        f.HardwareSpi = true;
        f.TargetMaxSpi = QStringLiteral("1 MHz");
        return f;
    };
    struct Case {
        const char *name;
        TAtriumRunFacts facts;
        QString details;
        bool advice;
    };
    std::vector<Case> cases;
    {
        TAtriumRunFacts f = facts(TAtriumRunKind::Other, true);
        cases.push_back({"a clean pass", f, "", false});
    }
    {
        TAtriumRunFacts f = facts(TAtriumRunKind::FlashWrite, false);
        f.ErrorMessage = "Error 3030 - write failed";
        f.DiagnosticInfo = "page 4";
        cases.push_back({"failed flash write", f,
                         "\nError 3030 - write failed\n\nDiagnostic Information:\npage 4" + spiFlash, false});
    }
    {
        TAtriumRunFacts f = facts(TAtriumRunKind::FlashWrite, false);
        f.Sigma = true;
        f.UartIsp = true;
        f.DiagnosticInfo = "hidden on UART parts";
        cases.push_back({"no SPI advice on a Sigma part", f, "", false});
    }
    {
        TAtriumRunFacts f = facts(TAtriumRunKind::EepromWrite, true);
        f.EepromRetry = 2;
        f.EepromAreaName = "NVR";
        f.HardwareSpi = false;
        cases.push_back({"retried write passes with advice", f, "\nRetried NVR write 2 times." + spiNvrSoft, true});
    }
    {
        TAtriumRunFacts f = facts(TAtriumRunKind::UserSigWrite, true);
        f.FlashRetry = 1;
        f.SpiSettings = false;
        cases.push_back({"user signature retries count as flash", f, "\nRetried Flash write 1 times.", true});
    }
    {
        TAtriumRunFacts f = facts(TAtriumRunKind::Other, true);
        f.ErrorMessage = "Error 3044 slow";
        cases.push_back({"error 3044 is advice", f, "\nError 3044 slow", true});
    }
    {
        TAtriumRunFacts f = facts(TAtriumRunKind::CheckId, true);
        f.CheckIdEnabled = true;
        f.ErrorMessage = "Signature Failure";
        cases.push_back({"check ID mismatch drops the signature failure", f, "", true});
    }
    {
        TAtriumRunFacts f = facts(TAtriumRunKind::CheckId, true);
        f.CheckIdEnabled = true;
        f.SignatureMatch = true;
        f.ErrorMessage = "Signature Failure";
        cases.push_back({"a match keeps it", f, "\nSignature Failure", false});
    }
    for (const Case &c : cases) {
        const TAtriumRunDetails got = AtriumFailureDetails(c.facts);
        EXPECT_EQ(got.Details, c.details) << c.name;
        EXPECT_EQ(got.Advice, c.advice) << c.name;
    }
}

TEST(AtriumRunTexts, DiagnosticPageGrowsWithTheRecord)
{
    TAtriumDiagnosticFacts f;
    EXPECT_TRUE(AtriumDiagnosticPage(f).isEmpty()) << "no diagnostic bytes, no page";

    f.DiagnosticBytes = QStringLiteral("0102");
    f.FlashRetry = 1;
    f.EepromRetry = 0;
    f.ProgRetry = -1;
    f.ReadSignature = true;
    EXPECT_EQ(joined(AtriumDiagnosticPage(f)), "0102|\nFlash Retry= 1|EEPROM Retry= 0|Prog Retry= -1");

    f.DiagnosticBytes = QString(156, u'0');
    f.TargetVoltage = 3.3f;
    f.TargetCurrent = 12.5f;
    f.ReadJTAGID = true;
    f.JTAGReadID = 0x4BA00477;
    f.Xmega = true;
    f.Record = QByteArray(60, 0);
    for (int i = 39; i <= 43; ++i)
        f.Record[i] = char(i - 38);
    f.RuvuFamily = true;
    f.TargetVcc = true;
    f.Record[51] = char(0x00); // 170 counts: 4.98 V
    f.Record[52] = char(170);
    EXPECT_EQ(joined(AtriumDiagnosticPage(f)),
              QString(156, u'0')
                  + "|\nFlash Retry= 1|EEPROM Retry= 0|Prog Retry= -1|Target Voltage=3.30 V|Target Current=12.50 mA"
                    "|Signature= Not Read|JTAGReadID= 0x4BA00477"
                    "|*\nXMEGA PDI diagnostics:|Last communications error\t1|Communications over-runs\t2"
                    "|Framing errors\t\t3|Parity error\t\t4|Time-out on response\t5"
                    "|*\nExternal Vcc Switched Voltage - ON:|External Vcc INPUT Voltage\t\t4.98 V"
                    "|External Vcc OUTPUT Voltage\t\t0.00 V");

    TAtriumDiagnosticFacts sam7;
    sam7.DiagnosticBytes = QStringLiteral("00");
    sam7.Sam7 = true;
    sam7.PageLockPreErase = "FF";
    sam7.PageLockPostErase = "00";
    sam7.PageLockPostLock = "0F";
    sam7.TargetClockMode = "Crystal";
    sam7.TargetClockBytes = 0x0512'0305; // 18 * 256 kHz + 5 kHz; FWS 3, FMCN 5
    const QString page = joined(AtriumDiagnosticPage(sam7));
    EXPECT_TRUE(page.endsWith("|*\nAT91SAM7 Page Lock Bits (only read during a Standalone Project):"
                              "|AT91SAM7 Page Lock Pre-Erase Bits= FF|AT91SAM7 Page Lock Post-Erase Bits= 00"
                              "|AT91SAM7 Page Lock Post-Lock Bits= 0F|*\nTarget Clock Settings:|Target Clock Mode\tCrystal"
                              "|Target Oscillator Frequency= 4.61 MHz|Flash wait states (FWS)= 3"
                              "|Flash cycle number (FMCN)= 5"))
        << page.toStdString();
}

TEST(AtriumRunTexts, TargetDetailsFollowTheProjectsSettingsAndMeasurements)
{
    TAtriumTargetFacts f;
    f.DeviceName = "ATmega328P";
    f.LibraryVersion = "1.2";
    f.SpiTab = true;
    f.HardwareSpi = true;
    f.FastSpi = "4 MHz";
    f.SlowSpi = "125 kHz";
    f.InternalFrequency = "8 MHz";
    f.TargetPower = TAtriumTargetFacts::Power::On;
    f.PsuVoltage = "3.3";
    f.PsuError = "100";
    f.Voltage = 3.5f;
    f.CanReadCurrent = true;
    f.Current = -1;
    f.StateMachine = "None";
    f.Programmer = "Zeno";
    f.VextoolsVersion = "4.1.0.7";
    f.FirmwareVersion = "4.02";
    EXPECT_EQ(joined(AtriumTargetDetailsPage(f)),
              "*Target Device settings:|Device:\t\tATmega328P|Algorithm:\tSPI|Library version:\t1.2"
              "|*\nSPI Settings:|SPI Mode:\tHardware SPI|Fast SPI\t\t4 MHz|Slow SPI\t\t125 kHz"
              "|*\nTarget Device Oscillator Settings:|Internal Oscillator at 8 MHz"
              "|*\nTarget Power Supply Settings:|Programmer controlled Target Power Supply: ON"
              "|Target Voltage setting:\t3.3V +/- 100mV|Target Voltage read:\t3.50 V"
              "|Target Voltage error:\tThe voltage read back from the Target System is outside of the voltage limits "
              "set in the project|Error - failed to read target current"
              "|*\nOther Settings:|State Machine:\tNone|Programmer:\tZeno|Vextools Version:\t4.1.0.7"
              "|Firmware Version:\t4.02");

    // A JTAG part in a chain, no power control, no voltage at all, a current read.
    TAtriumTargetFacts j = f;
    j.JtagTab = true;
    j.JtagFast = false;
    j.JtagSlowText = "100 kHz";
    j.JtagChain = true;
    j.DevicesBefore = 1;
    j.InstructionsBefore = 4;
    j.ExternalOscillator = true;
    j.TargetFrequency = "16 MHz";
    j.TargetPower = TAtriumTargetFacts::Power::NotAvailable;
    j.Voltage = 0;
    j.Current = 7.25f;
    j.LibraryVersion.clear();
    const QString page = joined(AtriumTargetDetailsPage(j));
    EXPECT_TRUE(page.contains("|Algorithm:\tJTAG|*\nJTAG Settings:|Speed Setting:\tSLOW|JTAG Frequency:\t100 kHz"
                              "|Target Device is part of a JTAG chain|Devices Before:\t1|Instruction bits before:\t4"
                              "|Devices After:\t0|Instruction bits after:\t0|"))
        << page.toStdString();
    EXPECT_TRUE(page.contains("|External Oscillator at 16 MHz|"));
    EXPECT_TRUE(page.contains("|Programmer controlled Target Power Supply: Not available|"));
    EXPECT_TRUE(page.contains("|Target Voltage error:\tThe voltage read back from the Target System is 0.00V"
                              "|The Target System is either not connected properly or the power supply is not "
                              "switched on|Target Current:\t\t7.25 mA|"));
    j.Voltage = -1;
    EXPECT_FALSE(joined(AtriumTargetDetailsPage(j)).contains("Voltage read")) << "no measurement, no voltage line";
}

} // namespace

// READDIAGNOSTICS: the programmer's diagnostic block of the cycle, stored,
// listed on the console or one byte of it checked.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "platform/DelphiFormat.h"

namespace {

constexpr int kLastCheckedByte = 55;
constexpr int kFullListingLength = 156; // characters of the byte dump with the target readings

int decimalWord(const TScriptLine &line, int n)
{
    bool isNumber = false;
    const int value = line.word(n).toInt(&isNumber);
    return isNumber ? value : -1;
}

// The reply length that heads the byte dump ("64 diagnostic bytes returned").
int returnedLength(const QString &diagnosticBytes)
{
    return diagnosticBytes.section(u' ', 0, 0).toInt();
}

} // namespace

bool TZenoScript::readDiagnosticsCommand(int channel, const TScriptLine &line, QString &message)
{
    WriteLine(QStringLiteral("READ_DIAGNOSTICS"), channel, true, true);
    const QString mode = line.word(2);
    QString error;
    if (!LogDiagnosticInfo(channel, error)) {
        message = QStringLiteral("Failed to read Diagnostics\n") + error;
        return false;
    }
    message = QStringLiteral("Successfully read diagnostics.\n");
    if (mode == QLatin1String("DISPLAY")) {
        if (ConsoleRun)
            listDiagnostics(channel);
        return true;
    }
    if (mode != QLatin1String("CHECK"))
        return true;

    const int index = decimalWord(line, 3);
    const int expected = decimalWord(line, 4);
    if (index < 0 || index > kLastCheckedByte || expected == -1) {
        message = QStringLiteral("Invalid Check Byte passed");
        return false;
    }
    // Bytes past the reply are left from earlier commands: never judged.
    const int length = returnedLength(panel(channel).DiagnosticBytes);
    if (index >= length) {
        message = QStringLiteral("Diagnostics Check Fail, byte %1 lies beyond the %2 diagnostic bytes returned")
                      .arg(index)
                      .arg(length);
        return false;
    }
    const quint8 found = ChannelReadBuffer(channel)[size_t(index)];
    if (found == quint8(expected))
        return true;
    message = QStringLiteral("Diagnostics Check Fail, expected ") + gIntToHex(QStringLiteral("0x"), 2, expected)
              + QStringLiteral(" at byte ") + QString::number(index) + QStringLiteral(", but found ")
              + gIntToHex(QStringLiteral("0x"), 2, found);
    return false;
}

void TZenoScript::listDiagnostics(int channel)
{
    const TKelvo &kelvo = panel(channel);
    auto write = [&](const QString &text) { WriteLine(text, channel, false, true); };
    write(QStringLiteral("Diagnostics:"));
    write(kelvo.DiagnosticBytes);
    write(QStringLiteral("Flash Retry= ") + QString::number(kelvo.FlashRetry));
    write(QStringLiteral("EEPROM Retry= ") + QString::number(kelvo.EepromRetry));
    write(QStringLiteral("Prog Retry= ") + QString::number(kelvo.ProgRetry));
    if (kelvo.DiagnosticBytes.size() < kFullListingLength)
        return;
    write(platform::Format(QStringLiteral("Target Voltage=%3.2f V"), {double(kelvo.TargetVoltage)}));
    write(platform::Format(QStringLiteral("Target Current=%.2f mA"), {double(kelvo.TargetCurrent)}));
    if (kelvo.ReadSignature) {
        write(kelvo.Signature == 0 ? QStringLiteral("Signature= Not Read")
                                   : QStringLiteral("Signature= ") + FormatSignature(kelvo.Signature));
    }
    if (kelvo.ReadJTAGID) {
        write(kelvo.JTAGReadID == 0 ? QStringLiteral("JTAGReadID= Not Read")
                                    : QStringLiteral("JTAGReadID= ") + FormatSignature(kelvo.JTAGReadID));
    }
    if (!kelvo.Sam7DebugBytes.isEmpty())
        write(kelvo.Sam7DebugBytes);
    if (!kelvo.PageLockBytesPreErase.isEmpty()) {
        write(QStringLiteral("AT91SAM7 Page Lock Pre-Erase Bits= ") + kelvo.PageLockBytesPreErase);
        write(QStringLiteral("AT91SAM7 Page Lock Post-Erase Bits= ") + kelvo.PageLockBytesPostErase);
        write(QStringLiteral("AT91SAM7 Page Lock Post-Lock Bits= ") + kelvo.PageLockBytesPostLock);
    }
}

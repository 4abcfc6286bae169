// The target's supply, target-sense mode, the target IO lines, the SPI
// interface and one SPI word exchanged directly.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "platform/Clock.h"

namespace {

constexpr int kRecoveryPauseMs = 100;
constexpr int kIOReplyLength = 3;
constexpr int kSpiWordLength = 4;

void pause(int ms)
{
    platform::currentClock().sleepMs(ms);
}

} // namespace

TZenoScript::NestedLine TZenoScript::runNestedLine(int channel, const QString &text, QString &message, bool &stay)
{
    const bool wasFailed = panel(channel).FailDisconnected;
    const bool passed = ProcessLine(channel, text, message, stay);
    if (!wasFailed && panel(channel).FailDisconnected)
        return NestedLine::FailurePath;
    return passed ? NestedLine::Passed : NestedLine::Failed;
}

TZenoScript::NestedLine TZenoScript::runNestedLine(int channel, const QString &text)
{
    QString message;
    bool stay = false;
    return runNestedLine(channel, text, message, stay);
}

bool TZenoScript::targetCommand(int channel, TScriptCommand code, char address, const TScriptLine &line,
                                QString &message, bool &stay)
{
    switch (code) {
    case TARGET_ON:
        return targetOnCommand(channel, address, line, message, stay);
    case TARGET_SENSE:
        return targetSenseCommand(channel, address, message);
    case DIRECT_SPI_IO:
        return directSpiCommand(channel, address, line, message, stay);
    case TARGET_IO_READ:
        EchoCommand(channel, QStringLiteral("TARGET_IO_READ"));
        return IssueData(address, TARGET_IO_READ, {}, ChannelReadBuffer(channel), kIOReplyLength,
                         QStringLiteral("Read Target IO OK.."), QStringLiteral("Failed to read target IO!"), message);
    case TARGET_INIT_SPI:
        EchoCommand(channel, QStringLiteral("TARGET_INIT_SPI"));
        return IssueAck(address, TARGET_INIT_SPI, {}, QStringLiteral("Initialised Target SPI OK."),
                        QStringLiteral("Failed to put initialise SPI!"), message);
    default: { // TARGET_IO_WRITE
        EchoCommand(channel, QStringLiteral("TARGET_IO_WRITE"));
        bool isNumber = false;
        const int value = line.word(2).toInt(&isNumber);
        if (!isNumber) {
            message = QStringLiteral("Invalid IO Value to write");
            return false;
        }
        const char data[] = {char((value >> 8) & 0xFF), char(value & 0xFF)};
        WriteLine(QStringLiteral("Target IO Write - ") + gIntToHex(QStringLiteral("0x"), 4, value & 0xFFFF), channel,
                  true, false);
        if (IssueAck(address, TARGET_IO_WRITE, QByteArrayView(data, 2),
                     QStringLiteral("Written to target IO Successfully."),
                     QStringLiteral("Failed to write to target IO!"), message))
            return true;
        WriteLine(message, channel, true, false);
        return false;
    }
    }
}

bool TZenoScript::targetOnCommand(int channel, char address, const TScriptLine &line, QString &message,
                                  bool &stay)
{
    TKelvo &kelvo = panel(channel);
    bool isNumber = false;
    int delay = line.word(2).toInt(&isNumber);
    if (!isNumber)
        delay = 0;
    if (!kelvo.CanPowerTarget)
        return true;
    EchoCommand(channel, QStringLiteral("TARGET_ON"));

    // Each round is one try; between tries the programmer is reset and, when
    // the reset passes, its configuration and mode reloaded.
    quint8 error = TZenoComs::ceNone;
    bool on = false;
    {
        LinkSettingsGuard restore(*FComs);
        const int attempts = FComs->Attempts();
        FComs->SetAttempts(1);
        int rounds = 0;
        while (rounds < attempts && !on) {
            if (FComs->WaitForAck(TARGET_ON, address, {}, error)) {
                on = true;
                if (delay > 0)
                    pause(delay);
                break;
            }
            NestedLine result = runNestedLine(channel, QStringLiteral("ResetZeno"));
            if (result == NestedLine::FailurePath)
                return true;
            if (result == NestedLine::Passed) {
                pause(kRecoveryPauseMs);
                for (const QString &reload : {QStringLiteral("LoadConfig #") + kelvo.BaseProject,
                                              QStringLiteral("GoNimboMode")}) {
                    result = runNestedLine(channel, reload);
                    if (result == NestedLine::FailurePath)
                        return true;
                    if (result == NestedLine::Failed)
                        return false;
                }
                ++rounds;
            }
            pause(kRecoveryPauseMs);
            result = runNestedLine(channel, QStringLiteral("ResetZeno"));
            if (result == NestedLine::Passed) {
                pause(kRecoveryPauseMs);
                result = runNestedLine(channel, QStringLiteral("GoNimboMode"));
            }
            if (result == NestedLine::FailurePath)
                return true;
            ++rounds;
        }
    }
    if (on) {
        message = QStringLiteral("Initiated Target On Successfully.");
        return true;
    }
    if (runNestedLine(channel, QStringLiteral("ResetZeno"), message, stay) == NestedLine::FailurePath)
        return true;
    message = QStringLiteral("Failed to put target ON!") + TimeoutNote(error);
    return false;
}

bool TZenoScript::targetSenseCommand(int channel, char address, QString &message)
{
    EchoCommand(channel, QStringLiteral("TARGET_SENSE"));
    TKelvo &kelvo = panel(channel);
    if (!kelvo.ManualConnect())
        return IssueAck(address, TARGET_SENSE, {}, QStringLiteral("Zeno/HH ISP now in Taget Sense Mode."),
                        QStringLiteral("Failed to put into Target Sense!"), message);
    // The operator connects the target; the programmer senses nothing.
    kelvo.SetOverrideError(oeTargetSense);
    if (ConsoleRun)
        waitForConsoleKey(channel, QStringLiteral("Connected"),
                          QStringLiteral("WAITING....  Connect target now then press <ANY KEY>"));
    return true;
}

bool TZenoScript::directSpiCommand(int channel, char address, const TScriptLine &line, QString &message,
                                   bool &stay)
{
    EchoCommand(channel, QStringLiteral("DIRECT_SPI_IO"));
    bool isNumber = false;
    qint64 value = line.word(2).toLongLong(&isNumber);
    if (!isNumber)
        value = 0;
    // The one little-endian request of the target commands.
    const char data[] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                         char((value >> 24) & 0xFF)};
    const std::span<quint8> reply = ChannelReadBuffer(channel);
    if (!IssueData(address, DIRECT_SPI_IO, QByteArrayView(data, kSpiWordLength), reply, kSpiWordLength,
                   QStringLiteral("Read Calibration Byte"), QStringLiteral("Failed to read calibartion byte!"),
                   message))
        return false;
    const QString reference = line.field(2, u'@').trimmed().section(u'=', 0, 0).trimmed();
    if (!IsDatabaseOK()) {
        message = QStringLiteral("Database error storing data in ") + reference;
        return false;
    }
    return m_record->DBData(false, channel, reference.section(u'.', 0, 0).trimmed(),
                            reference.section(u'.', 1).trimmed(), QString::number(reply[3]), stay, message);
}

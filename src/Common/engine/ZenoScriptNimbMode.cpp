// Nimbo mode: the programmer state in which it carries out the PC's target
// requests one at a time. PUTINNIMBMODE splices the entry sequence in when
// the programmer is not there yet; NIMBISPINIT puts the target itself into
// programming mode, and retries through spliced lines that carry the
// attempt number.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "platform/Clock.h"
#include "platform/IntegerText.h"

#include <algorithm>

namespace {

constexpr int kStateNimboMode = 33;
constexpr quint8 kAck = 0x06;
constexpr quint8 kNack = 0x15;
constexpr quint8 kDebugMarker = 0xAA;
constexpr int kClearedReplyBytes = 20;
constexpr int kBroadcastReplyLength = 9;
constexpr int kFirstRequestPauseMs = 100;
constexpr int kWideReplyLength = 10;
constexpr int kSAM7SubFamily = 1;

} // namespace

QStringList TZenoScript::AutoInitEntrySequence(int channel) const
{
    return {GetLoadConfigCommand(channel), QStringLiteral("Wait State=NIMBO_MODE"), QStringLiteral("ReadDiagnostics")};
}

QStringList TZenoScript::FullEntrySequence(int channel, const QString &ispInitLine) const
{
    return {GetLoadConfigCommand(channel),     QStringLiteral("GoNimboMode"),
            QStringLiteral("TargetOn"),        QStringLiteral("Wait State=NIMBO_MODE"),
            QStringLiteral("TimeReset"),       QStringLiteral("NIMBPreProgramingMode"),
            QStringLiteral("Wait State=NIMBO_MODE"), ispInitLine,
            QStringLiteral("Wait State=NIMBO_MODE")};
}

QStringList TZenoScript::EntrySequence(int channel) const
{
    return CanUseAutoInit(channel) ? AutoInitEntrySequence(channel)
                                   : FullEntrySequence(channel, QStringLiteral("NIMBISPInit"));
}

void TZenoScript::InsertLinesAfterCurrent(int channel, const QStringList &lines, bool script)
{
    QStringList &list = FScriptLines[channel];
    qsizetype at = std::min<qsizetype>(FLineIndex[channel] + 1, list.size());
    FInsertionDepth[channel].Inserted(int(at - 1), int(lines.size()), script);
    for (const QString &inserted : lines)
        list.insert(at++, inserted);
}

void TZenoScript::DecodeSignatureReply(int channel, bool stm32Row)
{
    TKelvo &kelvo = panel(channel);
    const std::span<const quint8> reply = FReadBuffer[channel];
    auto bigEndian = [&](int first, int last) {
        quint64 value = 0;
        for (int i = first; i <= last; ++i)
            value = value << 8 | reply[size_t(i)];
        return value;
    };
    const quint8 micro = quint8(kelvo.MicroType);
    if (!IsAJTAGDevice(micro)) {
        kelvo.Signature = bigEndian(2, 8);
        return;
    }
    const quint8 subFamily = quint8(kelvo.SubSetAlgorithm);
    const bool wide = (stm32Row && (IsASTM32Device(micro, subFamily) || IsAnEnergyMicroDevice(micro, subFamily)))
                      || FComs->BytesReturned() == kWideReplyLength;
    kelvo.Signature = !kelvo.ReadSignature ? 0 : wide ? bigEndian(2, 5) : bigEndian(2, 4);
    if (kelvo.ReadJTAGID)
        kelvo.JTAGReadID = quint32(wide ? bigEndian(6, 9) : bigEndian(5, 8));
}

bool TZenoScript::nimbModeCommand(int channel, TScriptCommand code, char address, const TScriptLine &line,
                                  QString &message)
{
    switch (code) {
    case scPUTINNIMBMODE:
        if (!GetSystemStatus(channel, FComs->Attempts(), false, false))
            return false;
        if (panel(channel).GetSystemStatus() != kStateNimboMode)
            InsertLinesAfterCurrent(channel, EntrySequence(channel));
        return true;
    case GO_NIMBO_MODE:
    case NIMB_PRE_PROGRAMING_MODE: {
        EchoCommand(channel, TZenoComs::GetCommandName(quint8(code)));
        const bool nimbo = code == GO_NIMBO_MODE;
        quint8 error = TZenoComs::ceNone;
        if (IssueAck(address, quint8(code), {},
                     nimbo ? QStringLiteral("Set NIMB Mode OK") : QStringLiteral("Set NIMB Pre-Programming OK"),
                     nimbo ? QStringLiteral("Failed to Go Nimbo Mode!")
                           : QStringLiteral("Failed to Set NIMB Pre-Programming!"),
                     message, &error))
            return true;
        message += TimeoutNote(error);
        return false;
    }
    default:
        return ispInitCommand(channel, address, line, message);
    }
}

bool TZenoScript::ispInitCommand(int channel, char address, const TScriptLine &line, QString &message)
{
    EchoCommand(channel, QStringLiteral("NIMB_ISP_INIT"));
    int attempt = platform::textToInt(line.word(2)).value_or(0);
    const std::span<quint8> buffer = FReadBuffer[channel];
    LinkSettingsGuard restore(*FComs);
    const int attempts = FComs->Attempts();
    FComs->SetAttempts(1);
    platform::currentClock().sleepMs(kFirstRequestPauseMs);

    quint8 error = TZenoComs::ceNone;
    bool entered = false;
    int broadcastRounds = 0;
    while (attempt < attempts && !entered) {
        std::fill_n(buffer.begin(), kClearedReplyBytes, quint8(0));
        entered = FComs->WaitForData(NIMB_ISP_INIT, address, {}, buffer, -1, error) && buffer[0] == kAck;
        if (entered)
            break;
        if (DoBroadcastIfPossible) {
            // The attempt number stays; the tries still end with the count.
            if (++broadcastRounds >= attempts)
                break;
            if (FComs->WaitForData(NIMB_ISP_INIT, address, {}, buffer, kBroadcastReplyLength, error)
                && buffer[0] == kAck)
                continue;
            break;
        }
        if (attempt + 1 == attempts)
            break;
        const NestedLine reset = runNestedLine(channel, QStringLiteral("ResetZeno"));
        if (reset == NestedLine::FailurePath)
            return true;
        if (reset == NestedLine::Failed)
            break;
        InsertLinesAfterCurrent(channel,
                                FullEntrySequence(channel, QStringLiteral("NIMBISPInit %1").arg(attempt + 1)));
        return true;
    }
    if (entered) {
        message = QStringLiteral("Set Programming Mode OK and Read Signature");
        panel(channel).BeenInNIMBMode = true;
        buffer[0] = 0;
        DecodeSignatureReply(channel, true);
        return true;
    }
    message = QStringLiteral("Failed to Enter Programming Mode, tried %1 times!").arg(attempts) + TimeoutNote(error);
    if (buffer[0] == kNack && buffer[1] == kDebugMarker) {
        message += panel(channel).SubSetAlgorithm == kSAM7SubFamily ? QStringLiteral("\n\nAT91SAM7 Debug Info - ")
                                                                    : QStringLiteral("\n\nDebug Info - ");
        for (int i = 0; i < buffer[2]; ++i)
            message += gIntToHex(QStringLiteral("0x"), 2, buffer[size_t(3 + i)]) + QStringLiteral(", ");
        message.chop(2);
    }
    return false;
}

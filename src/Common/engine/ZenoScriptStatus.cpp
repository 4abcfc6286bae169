// The status poll, and the single exchanges with one channel's programmer
// that the status, settings and calibration operations share.
#include "Common/engine/ZenoScript.h"

#include "platform/Clock.h"
#include "platform/ComPort.h"

#include <QVariant>

#include <array>
#include <exception>

namespace {

constexpr int kStatusLength = 4;
constexpr int kNoFastRate = 38400;
constexpr int kBeforeClearingMs = 100;
constexpr int kAfterClearingMs = 200;
constexpr int kAbortedFlags = 0x40;

// A host disables a channel through the channel's "Enabled" property; a
// channel that never had one set is enabled.
bool isEnabled(const TKelvo &kelvo)
{
    const QVariant enabled = kelvo.property("Enabled");
    return !enabled.isValid() || enabled.toBool();
}

} // namespace

bool TZenoScript::sendAck(int channel, quint8 command, QByteArrayView data, quint8 *linkError)
{
    quint8 error = TZenoComs::ceNone;
    bool acked = false;
    if (TKelvo *kelvo = ChannelPanels(channel)) {
        try {
            acked = FComs->WaitForAck(command, kelvo->AddressChar(), data, error);
        } catch (const std::exception &) {
            error = quint8(TZenoComs::ceInvalidPort + FComs->ComNumber());
        }
    }
    if (linkError)
        *linkError = error;
    return acked;
}

bool TZenoScript::sendForData(int channel, quint8 command, QByteArrayView data, std::span<quint8> reply,
                              int expectedLength, quint8 *linkError)
{
    quint8 error = TZenoComs::ceNone;
    bool replied = false;
    if (TKelvo *kelvo = ChannelPanels(channel)) {
        try {
            replied = FComs->WaitForData(command, kelvo->AddressChar(), data, reply, expectedLength, error);
        } catch (const std::exception &) {
            error = quint8(TZenoComs::ceInvalidPort + FComs->ComNumber());
        }
    }
    if (linkError)
        *linkError = error;
    return replied;
}

bool TZenoScript::GetSystemStatus(int channel, int attempts, bool failOnCommsError, bool noPortCheck)
{
    TKelvo *kelvo = ChannelPanels(channel);
    if (!kelvo)
        return false;
    LinkSettingsGuard restore(*FComs);
    FComs->SetAttempts(attempts);
    if (!isEnabled(*kelvo))
        return true;
    if (OnScriptMessage)
        OnScriptMessage(this, channel, QStringLiteral("SYSTEM_STATUS"));

    std::array<quint8, kStatusLength> reply{};
    quint8 error = TZenoComs::ceNone;
    if (sendForData(channel, SYSTEM_STATUS, {}, reply, kStatusLength, &error)) {
        if (reply[0] != TZenoComs::ceNone) {
            // The programmer saw a bad frame of ours; its flag is cleared
            // before the status counts.
            WriteLine(QStringLiteral("Programmer Comms Error, now clearing - ") + FComs->GetCommsError(reply[0]),
                      channel, true, true);
            platform::Clock &clock = platform::currentClock();
            clock.sleepMs(kBeforeClearingMs);
            sendAck(channel, CLEAR_COMMS_ERRORS, {});
            clock.sleepMs(kAfterClearingMs);
            if (failOnCommsError)
                return false;
        }
        kelvo->SetCommsErrorStatus(reply[0]);
        kelvo->SetSystemErrorStatus(reply[1]);
        kelvo->SetSystemStatus(reply[2]);
        if (OnScriptMessage) {
            OnScriptMessage(this, channel,
                            QStringLiteral("SYSTEM_STATUS PASS - CommsErrStatus = ") + FComs->GetCommsError(reply[0])
                                + QStringLiteral(", SystemErrStatus = ") + TZenoComs::GetSystemError(reply[1])
                                + QStringLiteral(", SystemStatus = ") + TZenoComs::GetSystemMessage(reply[2]));
        }
        if (!kelvo->ManualConnect()) {
            kelvo->SetSystemFlags(reply[3]);
        } else if (kelvo->ConnectionState() == csAbort) {
            // The operator's abort button stands in for the programmer's flags.
            kelvo->SetSystemFlags(kAbortedFlags);
            if (kelvo->GetOverrideError() == oeTargetSense)
                kelvo->SetOverrideError(oeNone);
        } else {
            kelvo->SetSystemFlags(0);
        }
        return true;
    }

    kelvo->SetCommsErrorStatus(error);
    kelvo->SetSystemErrorStatus(-1);
    kelvo->SetSystemStatus(-1);
    // A failed line's message stays what the operator and the record get.
    if (kelvo->GetOverrideError() == oeNone)
        kelvo->SetCaptions();
    if (error > TZenoComs::ceInvalidPort) {
        kelvo->SetCurrentStatusCaption(QStringLiteral("Communication Error - Unable to use COM%1 at baudrate %2\n%3")
                                           .arg(FComs->ComNumber())
                                           .arg(FComs->Baud())
                                           .arg(platform::portErrorText(FComs->CommPortErrorMessage())));
    }
    if (OnScriptMessage)
        OnScriptMessage(this, channel, QStringLiteral("SYSTEM_STATUS FAIL - ") + kelvo->GetCurrentStatusCaption());
    if (noPortCheck || FastBaudRate == kNoFastRate || FCheckingComPort)
        return false;
    return CheckComPort(true, channel, false);
}

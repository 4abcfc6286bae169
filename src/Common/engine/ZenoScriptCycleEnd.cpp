// The end of a programming cycle: its result goes into the record and onto
// the channel's list (per multiplexer sub-channel), the next sub-channel
// takes over when one is left, and finally the programmer, or the operator
// for a target connected by hand, is told to wait for the target's removal.
#include "Common/engine/ZenoScript.h"

#include "Common/database/CycleRecord.h"
#include "Common/UtilsVCL.h"
#include "components/channel/MUXChannelList.h"
#include "platform/Notifier.h"

namespace {

constexpr int kPassImage = 0;
constexpr int kFailImage = 1;
const QString kWaitDisconnectOK = QStringLiteral("Set Wait Disconnect OK");
const QString kWaitDisconnectFailed = QStringLiteral("Failed to Set Wait Disconnect");

bool hasSystemError(const TKelvo &kelvo)
{
    return kelvo.GetSystemErrorStatus() > 0;
}

} // namespace

// Inside the error handler the record keeps the line that failed, and the
// cycle's result is the failure already recorded.
bool TZenoScript::goWaitDisconnectCommand(int channel, char address, QString &message, bool &stay)
{
    TKelvo &kelvo = panel(channel);
    EchoCommand(channel, QStringLiteral("GO_WAIT_DISCONNECT"));
    if (!kelvo.FailDisconnected) {
        m_record->UpdateDB(channel);
        if ((GenerateReportOnPass || GenerateReportOnFail) && !writeCycleReport(channel, message))
            return false;
        recordCycleResult(channel);
        if (kelvo.AutoMUX && kelvo.MUXCount > 0 && NotLastMUXChannel(channel))
            return true; // the next sub-channel runs the script first
    }
    if (!kelvo.CanGoWaitDisconnect)
        return true;

    TMUXChannelList &rows = TMUXChannelList::Of(kelvo);
    if (kelvo.ManualConnect()) {
        if (!kelvo.FailureDescription.isEmpty()) {
            message = kelvo.FailureDescription;
            kelvo.FailureDescription.clear();
            return false;
        }
        if (kelvo.MUXCount > 0 && rows.AnyMUXErrors())
            kelvo.SetOverrideError(oeScriptError);
        else if (!hasSystemError(kelvo) && kelvo.GetOverrideError() == oeNone && !passWithReport(channel, message))
            return false;
        ProcessLine(channel, QStringLiteral("ForceReset"), message, stay);
        rows.GenerateMUXSummary(kelvo.AutoMUX);
        kelvo.SetConnectionState(csDisconnect);
        kelvo.SetButtonEnabled(TKelvoButtonId::Connect, true);
        message = kWaitDisconnectOK;
        if (ConsoleRun)
            waitForConsoleDisconnect(channel);
        return true;
    }

    const quint8 command = kelvo.UseForceGoWaitDisconnect ? FORCE_GO_WAIT_DISCONNECT : GO_WAIT_DISCONNECT;
    sendWaitDisconnect(address, command, message);
    rows.GenerateMUXSummary(kelvo.AutoMUX);
    return true;
}

// The cycle's result is recorded by now: a programmer that does not take the
// wait leaves the line passed, with the failure in its message.
void TZenoScript::sendWaitDisconnect(char address, quint8 command, QString &message)
{
    IssueAck(address, command, {}, kWaitDisconnectOK, kWaitDisconnectFailed, message);
}

// The PASS or FAIL row of the cycle (of its sub-channel).
void TZenoScript::recordCycleResult(int channel)
{
    TKelvo &kelvo = panel(channel);
    TMUXChannelList &rows = TMUXChannelList::Of(kelvo);
    const int subChannel = kelvo.MUXCount > 0 ? kelvo.CurrentMUXChannel : 0;
    const QString summary = GetTestResultsSummary(kelvo.ID());
    if (!kelvo.FailureDescription.isEmpty()) {
        rows.SetMUXChannelStatus(subChannel, kFailImage, QStringLiteral("FAIL"),
                                 summary.isEmpty() ? kelvo.FailureDescription : summary, kelvo.ID(), false);
    } else if (hasSystemError(kelvo) || kelvo.GetOverrideError() != oeNone) {
        rows.SetMUXChannelStatus(subChannel, kFailImage, QStringLiteral("FAIL"), kelvo.GetCurrentErrorMessage(),
                                 kelvo.ID(), true);
    } else {
        const QString text = summary.isEmpty() ? successText(channel) : summary;
        kelvo.SetCurrentStatusCaption(text);
        rows.SetMUXChannelStatus(subChannel, kPassImage, QStringLiteral("PASS"), text, kelvo.ID(), false);
        m_record->UpdateDB(channel);
    }
}

QString TZenoScript::successText(int channel)
{
    const QString configured = gGetWord(panel(channel).SuccessMessage, 1, QStringLiteral("#")).trimmed();
    QString text = configured == QLatin1String("GLOBAL")
                       ? ReadGlobalString(QStringLiteral("Global Options"), QStringLiteral("Success Message"), {})
                       : configured;
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    if (gGetWord(panel(channel).SuccessMessage, 2, QStringLiteral("#")).trimmed() == QLatin1String("APPEND_SIGMA"))
        text += u'\n' + GetSigmaDiagnosticString(panel(channel).ID());
    return text;
}

// A hand-connected target that passed waits for its removal; the report
// of the pass is written first when asked for. False when it failed.
bool TZenoScript::passWithReport(int channel, QString &message)
{
    panel(channel).SetOverrideError(oeWaitDisconnect);
    return !GenerateReportOnPass || writeCycleReport(channel, message);
}

void TZenoScript::waitForConsoleDisconnect(int channel)
{
    waitForConsoleKey(channel, QStringLiteral("Disconnected"),
                      QStringLiteral("WAITING....  Disconnect target now then press <ANY KEY> to finish"));
}

void TZenoScript::waitForConsoleKey(int channel, const QString &doneText, const QString &prompt)
{
    TKelvo &kelvo = panel(channel);
    if (NoWaitKey) {
        WriteLine(doneText + QStringLiteral(" - No wait"), channel, false, true);
        kelvo.sbtnConnectClick(TKelvoButtonId::Connect);
        return;
    }
    // The console's notifier asks at the terminal and waits for the answer.
    platform::currentNotifier().showMessage(prompt, mtInformation, {mbOK});
    kelvo.sbtnConnectClick(TKelvoButtonId::Connect);
    WriteLine(doneText, channel, false, true);
}

bool TZenoScript::forceGoWaitDisconnectCommand(int channel, char address, QString &message)
{
    TKelvo &kelvo = panel(channel);
    EchoCommand(channel, QStringLiteral("FORCE_GO_WAIT_DISCONNECT"));
    // Inside the error handler the record keeps the line that failed.
    if (!kelvo.FailDisconnected)
        m_record->UpdateDB(channel);
    if (!kelvo.CanGoWaitDisconnect)
        return true;
    if (kelvo.ManualConnect()) {
        if (!hasSystemError(kelvo) && kelvo.GetOverrideError() == oeNone && !passWithReport(channel, message))
            return false;
        kelvo.SetConnectionState(csDisconnect);
        kelvo.SetButtonEnabled(TKelvoButtonId::Connect, true);
        message = kWaitDisconnectOK;
        return true;
    }
    sendWaitDisconnect(address, FORCE_GO_WAIT_DISCONNECT, message);
    return true;
}

#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "components/channel/MUXChannelList.h"

namespace {

const QString kCommsFailureNote = QStringLiteral(
    "The sequence has failed due to a communications problem with the attached programmer.\n"
    "Try re-connecting the programmer cable and check power is on.");

} // namespace

bool TZenoScript::FailDisconnect(int channel, bool aborted)
{
    TKelvo &kelvo = panel(channel);
    if (kelvo.FailDisconnected)
        return true;
    m_cycleAborted[size_t(channel)] = aborted;
    GetSystemStatus(channel, 1, false, false);
    if (FinishFailureMessage(channel)) {
        if (LogDebug)
            LogDebugInfo(QStringLiteral("Diagnostic Info: - ") + kelvo.DiagnosticInfo);
    } else {
        kelvo.DiagnosticInfo.clear();
        kelvo.ProgRetry = -1;
        kelvo.FlashRetry = -1;
        kelvo.EepromRetry = -1;
    }

    // Without a database only the record writes are left out: the target is
    // still released below.
    if (IsDatabaseOK() && kelvo.ID() > 0) {
        QString diagnosticsError;
        LogDiagnosticInfo(channel, diagnosticsError);
        writeFailureRecord(channel, aborted);
        reportAndLabelOnFailure(channel);
    }

    if (recordMUXFailure(channel))
        return true; // the script goes on with the next sub-channel

    kelvo.FailDisconnected = true;
    if (kelvo.CurrentCommand != scVALIDATEDBVERSION && kelvo.GetCommsErrorStatus() > 0)
        kelvo.OnErrorNote = kCommsFailureNote;
    if (!kelvo.OnErrorNote.isEmpty())
        kelvo.SetDisplayNotes(kelvo.OnErrorNote);
    kelvo.SetOverrideError(oeScriptError);

    if (DoBroadcastIfPossible) {
        if (ResetZeno(channel))
            GetSystemStatus(channel, 1, false, false);
        QString message;
        bool stay = false;
        ProcessLine(channel, QStringLiteral("STOPSCRIPTTIMER"), message, stay);
        ProcessLine(channel, QStringLiteral("GOWAITDISCONNECT"), message, stay);
    } else {
        AddDefaultErrorHandler(channel);
    }
    return true;
}

// The failed channel's row shows the failure, and a failed sub-channel is
// no longer current. When the failure lies with the target and the
// sub-channels are stepped automatically, the channel moves on to its next
// sub-channel instead; true when there was one.
bool TZenoScript::recordMUXFailure(int channel)
{
    TKelvo &kelvo = panel(channel);
    TMUXChannelList &rows = TMUXChannelList::Of(kelvo);
    const QString errorMessage = kelvo.GetCurrentErrorMessage();
    const QString fail = QStringLiteral("FAIL");
    if (kelvo.MUXCount <= 0) {
        rows.SetMUXChannelStatus(0, kFailedRowImage, fail, errorMessage, kelvo.ID(), true);
        return false;
    }
    const bool targetFailure = IsTargetError(uint(kelvo.GetSystemErrorStatus()))
                               || errorMessage.contains(QLatin1String("Error 3039 "))
                               || errorMessage.contains(QLatin1String("Error 3044 "));
    if (kelvo.AutoMUX && targetFailure)
        return NotLastMUXChannel(channel);
    rows.SetMUXChannelStatus(kelvo.CurrentMUXChannel, kFailedRowImage, fail, errorMessage, kelvo.ID(), true);
    rows.SetCurrentMUXChannel(-1);
    return false;
}

QString TZenoScript::recordErrorMessage(int channel) const
{
    const TKelvo &kelvo = panel(channel);
    const QString message = kelvo.GetCurrentErrorMessage();
    return message.isEmpty() ? QStringLiteral("Failed at :- ") + kelvo.GetCurrentStatusCaption() : message;
}

void TZenoScript::AddDefaultErrorHandler(int channel)
{
    QStringList block{QStringLiteral(";Start of Default Error Handler")};
    block += onErrorScriptLines(channel);
    block += QStringLiteral("StopScriptTimer");
    block += disconnectLines(channel);
    block += QStringLiteral(";Finished Default Error Handler");
    FScriptLines[channel] = block;
    FInsertionDepth[channel].Clear();
    // Line 0 would start a new cycle.
    FLineIndex[channel] = 1;
}

// The script's own on-error lines: "lines|display note|handler note", the
// lines separated by backslash and n.
QStringList TZenoScript::onErrorScriptLines(int channel)
{
    TKelvo &kelvo = panel(channel);
    if (kelvo.OnErrorScript.isEmpty())
        return {};
    QStringList lines;
    const QString note = gGetWord(kelvo.OnErrorScript, 2, QStringLiteral("|")).trimmed();
    if (!note.isEmpty())
        lines += QStringLiteral("SetDisplayNote #") + note;
    const QString handlerNote = gGetWord(kelvo.OnErrorScript, 3, QStringLiteral("|")).trimmed();
    if (!handlerNote.isEmpty())
        kelvo.OnErrorHandlerErrorNote = handlerNote;
    QString own = gGetWord(kelvo.OnErrorScript, 1, QStringLiteral("|")).trimmed();
    if (!own.isEmpty()) {
        own.replace(QLatin1String("\\n"), QLatin1String("\n"));
        for (const QString &line : own.split(u'\n'))
            lines += line.trimmed();
    }
    lines += QStringLiteral("SetDisplayNote #OnErrorNote");
    return lines;
}

// How the target is released, by the way it was connected.
QStringList TZenoScript::disconnectLines(int channel)
{
    TKelvo &kelvo = panel(channel);
    const auto type = TConnectionType(kelvo.ConnectionType);
    const QString waitDisconnection = QStringLiteral("Wait State=WAITDISCONNECTION");
    if (type == TConnectionType::TESTBUTTON)
        return {QStringLiteral("GOWAITDISCONNECT"), QStringLiteral("Wait ConnectionState %1").arg(int(csDisconnecting))};

    QStringList lines{QStringLiteral("ForceReset FORCE IGNORE_ERROR")};
    if (kelvo.CanGoWaitDisconnect) {
        if (type == TConnectionType::MANUALDISCONNECTONERROR)
            kelvo.SetManualConnect(true);
        lines << QStringLiteral("GOWAITDISCONNECT") << waitDisconnection;
    } else if (type == TConnectionType::JIGSWITCH || type == TConnectionType::MOMENTARY) {
        lines << waitDisconnection;
    } else if (type == TConnectionType::REMOTEAPPDEBUG) {
        kelvo.SetManualConnect(true);
        lines << waitDisconnection;
    }
    return lines;
}

void TZenoScript::AbortChannel(int channel)
{
    TKelvo &kelvo = panel(channel);
    kelvo.Aborted = false;
    TriggerScriptFailEvent(this, channel);
    kelvo.SetOverrideError(oeScriptError);
    const int systemError = kelvo.GetSystemErrorStatus();
    const QString errorText = systemError > 0 ? QStringLiteral("Error ") + QString::number(systemError) : QString();
    if (LogDebug) {
        LogDebugInfo(QStringLiteral("ABORT -     ") + FCurrentLine[channel]);
        LogDebugInfo(QStringLiteral("ABORT -       Error Message: - ") + errorText);
    }
    kelvo.SetCurrentErrorMessage(QStringLiteral("Operator Aborted ") + errorText);
    FailDisconnect(channel, true);
    QString message;
    bool stay = false;
    ProcessLine(channel, QStringLiteral("STOPSCRIPTTIMER"), message, stay);
}

void TZenoScript::ResetConnect(int channel)
{
    panel(channel).SetConnectionState(csConnect);
}

void TZenoScript::DoDisconnect(int channel)
{
    TKelvo &kelvo = panel(channel);
    kelvo.sbtnConnectClick(TKelvoButtonId::Connect);
    kelvo.SetBroadcastDisabled(false);
}

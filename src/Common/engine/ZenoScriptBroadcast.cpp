// The broadcast run loop: several programmers on one line run channel 0's
// script in lock step. Every line runs on every channel before the script
// moves on; the commands that allow it go out once to the broadcast address,
// which every programmer obeys without answering. A channel that fails
// leaves the group for the rest of the cycle and goes down the failure path;
// when none is left, the group runs the default error handler together.
#include "Common/engine/ZenoScript.h"

#include "platform/Clock.h"

#include <QDateTime>

namespace {

constexpr char kBroadcastAddress = ';';
constexpr qint64 kAbortCheckIntervalMs = 5000;
constexpr int kRebooted = 10; // the programmer's system error after a re-boot
constexpr int kLastClearableCommsError = 24;

} // namespace

bool TZenoScript::channelInBroadcast(int channel) const
{
    return !panel(channel).BroadcastDisabled();
}

bool TZenoScript::ProcessBroadcastScriptFile()
{
    if (!ChannelPanels(0))
        return true;
    QStringList &script = FScriptLines[0];
    if (panel(0).ClearScript) {
        panel(0).ClearScript = false;
        script.clear();
    }
    const int channels = std::min(iNumZeno, kMaxChannels);
    bool stay = false;
    bool channelStay = false;
    QString message;
    while (FLineIndex[0] < script.size() && !stay) {
        pumpEvents();
        if (RunMustEnd && RunMustEnd())
            break;
        if (FLineIndex[0] == 0)
            startBroadcastCycle();

        const QString line = script[FLineIndex[0]];
        for (int channel = 0; channel < channels; ++channel) {
            TKelvo &kelvo = panel(channel);
            FCurrentLine[channel] = line;
            TriggerScriptEvent(this, channel);
            const qint64 now = platform::currentClock().nowMs();
            if (now - kelvo.LastTickCount > kAbortCheckIntervalMs) {
                kelvo.LastTickCount = now;
                if (kelvo.ID() > 0 && Aborted(channel))
                    dropBroadcastChannel(channel, QStringLiteral("Operation Aborted!"));
            }
            if (kelvo.Aborted) {
                AbortChannel(channel);
                return true;
            }
        }

        const ParsedLine parsed = parseLine(line);
        bool passed = true;
        if (parsed.kind != LineKind::Skipped) {
            runBroadcastLine(parsed, line, message, stay, channelStay);
            passed = false;
            for (int channel = 0; channel < channels; ++channel)
                passed = passed || channelInBroadcast(channel);
        } else {
            stay = false;
        }

        if (passed) {
            if (LogDebug)
                LogDebugInfo(QStringLiteral("PASS -     ") + line);
            if (!stay)
                ++FLineIndex[0];
            pumpEvents();
            for (int channel = 0; channel < channels; ++channel) {
                FLineIndex[channel] = FLineIndex[0];
                UpdateTimer(channel);
            }
        } else {
            AddDefaultErrorHandler(0);
            for (int channel = 1; channel < channels; ++channel) {
                FScriptLines[channel] = script;
                FLineIndex[channel] = FLineIndex[0];
                panel(channel).SetBroadcastDisabled(false);
            }
            panel(0).SetBroadcastDisabled(false);
            channelStay = false;
        }
    }
    return true;
}

void TZenoScript::startBroadcastCycle()
{
    // The script as loaded, as each per-channel cycle starts from it.
    if (!FLoadedScript[0].isEmpty())
        FScriptLines[0] = FLoadedScript[0];
    const int channels = std::min(iNumZeno, kMaxChannels);
    for (int channel = 0; channel < channels; ++channel) {
        TKelvo &kelvo = panel(channel);
        if (channel != 0)
            FScriptLines[channel] = FScriptLines[0];
        if (OnScriptMessage)
            OnScriptMessage(this, channel, QStringLiteral("Restart Script"));
        kelvo.StartTime = QDateTime::currentDateTime();
        kelvo.SetBroadcastDisabled(false);
        kelvo.SetConnectionState(csNone);
        kelvo.SetOverrideError(oeNone);
        resetCycleFields(channel, false);
    }
    if (LogDebug)
        logCycleHeader();
}

void TZenoScript::runBroadcastLine(const ParsedLine &parsed, const QString &line, QString &message, bool &stay,
                                   bool &channelStay)
{
    const int channels = std::min(iNumZeno, kMaxChannels);
    if (parsed.kind == LineKind::Unknown) {
        message = QStringLiteral("Unknown command-") + parsed.keyword;
        for (int channel = 0; channel < channels; ++channel) {
            panel(channel).CurrentCommand = 0; // no command ran on the line
            DisableBroadcastChannel(channel, message);
        }
        return;
    }
    for (int channel = 0; channel < channels; ++channel)
        panel(channel).CurrentCommand = parsed.code >= 3000 ? parsed.code : parsed.code + 3000;

    auto reportsError = [this](int channel) {
        const TKelvo &kelvo = panel(channel);
        return kelvo.GetCommsErrorStatus() > 0 || kelvo.GetSystemErrorStatus() > 0;
    };
    // A handler's exception fails its line on that channel only.
    auto run = [&](int channel, char address, bool &lineStay) {
        try {
            return ProcessCommand(channel, parsed.code, address, line, message, lineStay);
        } catch (const std::exception &e) {
            message = QString::fromUtf8(e.what());
            return false;
        }
    };

    if (DoBroadcastIfPossible && parsed.canBroadcast) {
        if (OnChannelScan)
            OnChannelScan(this, -1);
        if (!run(0, kBroadcastAddress, stay)) {
            for (int channel = 0; channel < channels; ++channel)
                DisableBroadcastChannel(channel, message);
            return;
        }
        if (!parsed.checkAfterBroadcast)
            return;
        for (int channel = 0; channel < channels; ++channel) {
            if (!channelInBroadcast(channel))
                continue;
            if (OnChannelScan)
                OnChannelScan(this, channel);
            const TKelvo &kelvo = panel(channel);
            if (!GetSystemStatus(channel, 1, false, false) || kelvo.GetCommsErrorStatus() != 0
                || kelvo.GetSystemErrorStatus() != 0)
                DisableBroadcastChannel(channel, message);
        }
        return;
    }

    for (int channel = 0; channel < channels; ++channel) {
        if (!channelInBroadcast(channel))
            continue;
        if (OnChannelScan)
            OnChannelScan(this, channel);
        const char address = panel(channel).AddressChar();
        if (run(channel, address, channelStay) && !reportsError(channel)) {
            if (channelStay)
                stay = true;
            continue;
        }
        // A second chance when the programmer still answers.
        if (!GetSystemStatus(channel, 1, false, false)) {
            DisableBroadcastChannel(channel, message);
            continue;
        }
        bool secondStay = channelStay;
        const bool second = run(channel, address, secondStay);
        if (!panel(channel).FailDisconnected && (!second || reportsError(channel)))
            DisableBroadcastChannel(channel, message);
    }
}

void TZenoScript::DisableBroadcastChannel(int channel, const QString &message)
{
    TKelvo &kelvo = panel(channel);
    if (kelvo.GetSystemErrorStatus() == kRebooted) {
        ResetZeno(channel);
        return;
    }
    const int commsError = kelvo.GetCommsErrorStatus();
    if (commsError >= 1 && commsError <= kLastClearableCommsError) {
        QString resetMessage;
        bool stay = false;
        if (ProcessLine(channel, QStringLiteral("RESETERRORS"), resetMessage, stay))
            GetSystemStatus(channel, 1, false, false);
        return;
    }
    if (channelInBroadcast(channel))
        dropBroadcastChannel(channel, message);
}

void TZenoScript::dropBroadcastChannel(int channel, const QString &message)
{
    TKelvo &kelvo = panel(channel);
    kelvo.SetBroadcastDisabled(true);
    TriggerScriptFailEvent(this, channel);
    kelvo.SetOverrideError(oeScriptError);

    const int commsError = kelvo.GetCommsErrorStatus();
    const int systemError = kelvo.GetSystemErrorStatus();
    // A channel never polled holds -1: no error of the link.
    QString errorText;
    if (commsError > 0)
        errorText = FComs->GetCommsError(quint8(commsError));
    else if (systemError > 0)
        errorText = QStringLiteral("Error %1 - ").arg(systemError) + message;
    else
        errorText = QStringLiteral("Error %1 - ").arg(kelvo.CurrentCommand) + message;
    if (LogDebug) {
        LogDebugInfo(QStringLiteral("FAIL -     ") + FCurrentLine[channel]);
        LogDebugInfo(QStringLiteral("FAIL -       Error Message: - ") + message);
    }
    if (AppendScriptLineError) {
        errorText += QStringLiteral("\nFailed at script line:") + QString::number(FLineIndex[channel] + 1)
                     + u'\n' + FCurrentLine[channel];
    }
    kelvo.SetCurrentErrorMessage(errorText);
    FailDisconnect(channel, false);
}

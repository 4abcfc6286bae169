// The executor: the phases from the one-shot commands to the programming
// run, and the link start-up every phase after it relies on (the last fast
// rate, /BAUDRATE, opening the port). Also the shutdown on a control event
// and the reset of the programmers on exit.
#include "console/Consolemain.h"
#include "console/ConsoleParameters.h"

#include "components/channel/KelvoFrame.h"
#include "platform/Clock.h"
#include "platform/TextConsole.h"

#include <QCoreApplication>

namespace {

constexpr int kNormalRate = 38400;
constexpr int kReopenDelayMs = 100;
constexpr int kForceReset = 4059;
const QString kTempBaudRate = QStringLiteral("TempBaudRate");

} // namespace

void TfVexconsole::Execute()
{
    ExitCode = 1;
    ProjectHasSignature = false;
    WordAddress = false;
    ScriptMode = false;
    NeedsBaseProject = false;
    FlashStartAddress = 0;
    ProjectHeader.fill(0);
    ProjectConfig.fill(0);
    ProjectFuses.fill(0);
    for (const QString &note : std::as_const(ArgumentNotes))
        OutputLine(note, -1, false, true);
    if (!ArgumentError.isEmpty()) {
        OutputLine(ArgumentError, -1, false, true);
        return;
    }

    if (runCompilePhase() || runStoredDefaultPhase() || runCollectionFirmwarePhase()
        || runDatabasePhase())
        return;
    // The repository window needs no programmer, so it leaves the port free.
    if (runRepositorySetup() || !startLink())
        return;
    if (runDetectionPhase() || runIncrementalPhase() || runProgrammerInfoPhase())
        return;
    runProgrammingPhase();
}

int TfVexconsole::tempBaudRate() const
{
    const TZenoComs &coms = ScriptEngine->Coms();
    return Settings->ReadInteger(QStringLiteral("COM%1").arg(coms.ComNumber()), kTempBaudRate, coms.Baud());
}

void TfVexconsole::storeTempBaudRate(int rate)
{
    const QString section = QStringLiteral("COM%1").arg(ScriptEngine->Coms().ComNumber());
    if (!Settings->WriteInteger(section, kTempBaudRate, rate))
        platform::writeErrLine(QStringLiteral("Vexconsole: could not store %1 of %2: %3")
                                   .arg(kTempBaudRate, section, Settings->errorString()));
}

bool TfVexconsole::startLink()
{
    TZenoScript &engine = *ScriptEngine;
    TZenoComs &coms = engine.Coms();

    const int lastRate = tempBaudRate();
    if (lastRate != coms.Baud()) {
        try {
            coms.SetBaud(lastRate);
        } catch (const std::exception &) {
            // the port is closed here; opening it reports a rate it refuses
        }
        print(QStringLiteral("Trying last used fast Baud rate of %1").arg(lastRate));
        engine.ComPortReady = engine.TestComPort();
        if (!engine.ComPortReady)
            return false;
        if (engine.GetSystemStatus(0, 1, false, false)) {
            print(QStringLiteral("Baud rate set to %1").arg(lastRate));
        } else {
            print(QStringLiteral("Failed to communicate at %1, now trying 38400").arg(coms.Baud()));
            try {
                coms.SetBaud(kNormalRate);
            } catch (const std::exception &) {
            }
            storeTempBaudRate(kNormalRate);
            engine.ComPortReady = false;
            platform::currentClock().sleepMs(kReopenDelayMs);
            if (!engine.GetSystemStatus(0, 1, false, false))
                print(QStringLiteral("Failed to communicate at %1").arg(coms.Baud()));
        }
    }

    QString value;
    if (FindSwitch(QStringLiteral("/BAUDRATE"), value)) {
        const int rate = ConsoleParameters::numberOr(value, kNormalRate);
        if (rate == coms.Baud()) {
            print(QStringLiteral("Programmer Baud rate is already set to %1").arg(rate));
        } else {
            if (TZenoScript::ConvertBaudRate(rate) == -1) {
                print(QStringLiteral("Error invalid baud rate %1").arg(rate));
                return false;
            }
            if (!engine.IncreaseBaudRate(rate))
                return false;
            print(QStringLiteral("Baud rate set to %1").arg(rate));
            storeTempBaudRate(rate);
        }
        if (m_arguments.size() == 1) {
            ExitCode = 0;
            return false;
        }
    }

    if (!engine.ComPortReady)
        engine.ComPortReady = engine.TestComPort();
    return engine.ComPortReady;
}

void TfVexconsole::ResetOnExit()
{
    TZenoScript &engine = *ScriptEngine;
    if (!engine.ComPortReady)
        return;
    try {
        const bool skip = FindSwitch(QStringLiteral("/NORESET"))
                          || Settings->ReadBool(QStringLiteral("Vexconsole"), QStringLiteral("NoReset"), false)
                          || EndsWithReset;
        QString message;
        bool stay = false;
        if (!skip && engine.DoBroadcastIfPossible) {
            OutputLine(QStringLiteral("Resetting programmer on exit "), -1, true, true);
            engine.ProcessCommand(0, kForceReset, ';', QStringLiteral("FORCERESET"), message, stay);
            OutputLine(QStringLiteral("RESET_ZENO BROADCAST FINISH"), -1, true, true);
        } else if (!skip) {
            for (int channel = 0; channel < engine.iNumZeno; ++channel) {
                // A channel that ended through the failure path was reset there.
                if (engine.ChannelPanels(channel)->FailDisconnected)
                    continue;
                OutputLine(QStringLiteral("Resetting programmer on exit "), channel, true, true);
                engine.ProcessLine(channel, QStringLiteral("FORCERESET"), message, stay);
                OutputLine(QStringLiteral("RESET_ZENO FINISH"), channel, true, true);
            }
        }
        OutputLine(QStringLiteral("FINISH"), -1, true, true);
    } catch (const std::exception &) {
        // a failed reset never changes the run's result
    }
}

// A cycle cut short by the operator keeps a whole record: it is written as
// aborted before the port closes.
void TfVexconsole::endCyclesInProgress(const QString &reason)
{
    TZenoScript &engine = *ScriptEngine;
    for (int channel = 0; channel < engine.iNumZeno; ++channel) {
        TKelvo &kelvo = *engine.ChannelPanels(channel);
        if (kelvo.ID() == 0 || kelvo.FailDisconnected || linesFinished(channel))
            continue;
        engine.FailDisconnect(channel, true);
        // What the last status poll found is not why the cycle ended.
        if (!reason.isEmpty()) {
            kelvo.SetCurrentErrorMessage(reason);
            engine.UpdateErrorMessage(channel);
        }
    }
}

void TfVexconsole::timShutdownTimer()
{
    TZenoComs &coms = ScriptEngine->Coms();
    coms.SetAbort(true);
    ScriptEngine->SetAutoProgram(false);
    timerMain.stop();
    TimerRunning = false;
    // A tick that is running is below this call on the stack: no wait here
    // could see it end.
    if (TickBusy) {
        m_shutdownAfterTick = true;
        return;
    }
    finishShutdown();
}

void TfVexconsole::finishShutdown()
{
    m_shutdownAfterTick = false;
    TZenoComs &coms = ScriptEngine->Coms();
    endCyclesInProgress(ShutdownReason);
    OutputLine(QStringLiteral("Aborted now closing COM Port"), -1, false, true);
    coms.SetAbort(false);
    try {
        coms.SetOpen(false);
    } catch (const std::exception &) {
    }
    ScriptEngine->ComPortReady = false;
    platform::beep();
    if (OnShutdownDone)
        OnShutdownDone();
}

// The programming run: every channel's programmer is identified, the upload
// step runs, the command line becomes the action list, channel 0's lines are
// built and copied, and the engine runs them under the main timer until every
// channel has finished or the total time-out passes; a result table and the
// exit code end it.
#include "console/Consolemain.h"

#include "Common/UtilsVCL.h"
#include "Common/database/IncrementalRepository.h"
#include "components/channel/KelvoFrame.h"
#include "console/ConsoleKeywords.h"
#include "console/ConsoleParameters.h"
#include "platform/Clock.h"

#include <QCoreApplication>

namespace {

using namespace ConsoleKeywords;
using ConsoleParameters::numberOr;

// The time-out is tested once per poll, so a run can outlast TotalTimeout by about this long, plus
// the time its events take.
constexpr int kWaitLoopPollMs = 100;
constexpr int kStatusRetryDelayMs = 1000;
constexpr quint8 kBroadcastAddress = ';';
constexpr quint8 kTargetAutoProg = 21;
// With this system error showResultTable takes the command number as the exit code instead.
constexpr int kCommsTimeoutSystemError = 12;
// Compared as a whole with the current line, case and blanks included, so a line spelled
// differently does not count as this wait.
const QString kWaitDisconnection = QStringLiteral("Wait State=WAITDISCONNECTION");
// A cycle the total time-out cut, in the result table and in its record.
const QString kTimedOutReason = QStringLiteral("Timed out before completion");

bool isResetAction(int code)
{
    return code == ccRESET || code == ccFORCERESET;
}

} // namespace

// The hook is optional. Without a listener the stages pass unreported and the run is the same.
void TfVexconsole::enterStage(RunStage stage, int channel)
{
    if (OnRunStage)
        OnRunStage(stage, channel);
}

// The steps run in a fixed order and the first that fails ends the run, with the exit code it
// left. Each relies on what the earlier ones set up, such as the identified channels and the
// action list.
void TfVexconsole::runProgrammingPhase()
{
    enterStage(RunStage::Identification);
    if (!selectAmsDevice() || !identifyChannels())
        return;
    // Step R4, the unattended upload of a collection.
    if (runUploadPhase())
        return;
    // A step that fails after a successful upload fails the run.
    ExitCode = 1;
    enterStage(RunStage::BaseProject);
    // This tells a run that is already complete, such as a lone reset, from one that goes on. Both
    // return true from buildActionList.
    bool ended = false;
    if (!buildActionList(ended) || ended)
        return;
    if (!ScriptMode && !loadBaseProject())
        return;
    enterStage(RunStage::Preparation);
    // Order matters: the copy needs channel 0's finished lines, and the broadcast comes last
    // because it already starts the programmers.
    if (!prepareChannels() || !buildLineList() || !copyLineLists() || !startBroadcastAutoProgram())
        return;
    const bool finished = runWaitLoop();
    enterStage(RunStage::Result);
    // The table is printed after a time-out as well, since it also settles the exit code and the
    // records.
    showResultTable(!finished);
}

bool TfVexconsole::selectAmsDevice()
{
    QString value;
    int device = -1;
    if (FindSwitch(QStringLiteral("/AMSSELECTDEVICE"), value)) {
        // Text that is no number becomes -1 and is refused together with negative numbers. Device
        // 0 is valid.
        device = numberOr(value, -1);
        if (device < 0) {
            print(QStringLiteral("Error invalid AMSSELECTDEVICE parameter"));
            ExitCode = 1;
            return false;
        }
    } else {
        // The stored setting counts only when the switch is absent. A negative value here is no
        // error, it just selects no device.
        device = Settings->ReadInteger(QStringLiteral("Vexconsole"), QStringLiteral("AMS Select Device"), -1);
    }
    // Device 2 appends ",AmsSelectDevice=2" to the overrides already there. With -1 they stay as
    // they were.
    if (device >= 0)
        ConfigOverride += QStringLiteral(",AmsSelectDevice=") + QString::number(device);
    return true;
}

// Channels are asked one after another, and the first that stays silent or cannot set its
// multiplexer ends the run. Lines already printed for earlier channels stand.
bool TfVexconsole::identifyChannels()
{
    TZenoScript &engine = *ScriptEngine;
    TZenoComs &coms = engine.Coms();
    for (int channel = 0; channel < engine.iNumZeno; ++channel) {
        TKelvo &kelvo = *engine.ChannelPanels(channel);
        OutputLine(QStringLiteral("Vexconsole - GET PROG VERSION FIRST TIME"), channel, true, true);
        TProgTypes model = ptUnknownProgrammer;
        const bool answered = ShowProgrammerType(channel, model);
        if (answered) {
            // Each answering channel overwrites this, so after the loop it holds the model of the
            // last one that answered.
            m_reportedModel = model;
            // The status is read again before it is printed and tested below.
            engine.GetSystemStatus(channel, 1, false, false);
            OutputLine(QLatin1Char('\'') + engine.GetProgDescription(model) + QStringLiteral("' programmer at address ")
                           + QString::number(kelvo.AddressNode()),
                       channel, false, true);
            OutputLine(QStringLiteral("Using COM%1 at baud rate %2").arg(coms.ComNumber()).arg(coms.Baud()), channel,
                       false, true);
            OutputLine(QStringLiteral("Current Status - ") + TZenoComs::GetSystemMessage(quint8(kelvo.GetSystemStatus())),
                       channel, false, true);
            // An error the programmer already reports is reset now, because channelRunning would
            // otherwise take the channel as ended.
            if (kelvo.GetSystemErrorStatus() != 0)
                engine.ResetZeno(channel);
        } else {
            // A programmer that did not name its type gets a second's pause and then a plain
            // status request. If it answers that, the run goes on with its model unknown, and the
            // multiplexer step is skipped for it.
            platform::currentClock().sleepMs(kStatusRetryDelayMs);
            if (!engine.GetSystemStatus(channel, 1, false, false)) {
                OutputLine(QStringLiteral("Failed to communicate with attached programmer using:"), channel, false, true);
                OutputLine(QStringLiteral("Baud Rate:\t%1").arg(coms.Baud()), channel, false, true);
                OutputLine(QStringLiteral("Node Address:\t%1").arg(kelvo.AddressNode()), channel, false, true);
                OutputLine(QStringLiteral("Timeout:\t%1ms").arg(coms.Timeout()), channel, false, true);
                // No reset is sent on exit to a line that does not answer.
                engine.ComPortReady = false;
                return false;
            }
        }
        // The multiplexer programmer of this channel starts on its first sub-channel.
        if (answered && model == ptTindleMUX && !HasArgument(QStringLiteral("/MUXSELECT"))
            && !selectFirstMuxChannel(channel))
            return false;
        OutputLine(QStringLiteral("GOT PROG VERSION"), channel, true, true);
    }
    return true;
}

bool TfVexconsole::selectFirstMuxChannel(int channel)
{
    // The engine counts sub-channels from 0 and the message from 1, so 0 here is the channel
    // printed as 1.
    if (!ScriptEngine->SetMUXChannels(channel, 0)) {
        OutputLine(QStringLiteral("Operation:\tSet Tindle MUX Channel\nResult\t\tFailed."), channel, false, true);
        return false;
    }
    OutputLine(QStringLiteral("Setting MUX Channel to 1"), channel, false, true);
    return true;
}

// False means the run failed. True with ended set means there is nothing left to do, and true
// alone means the actions or the script are ready.
bool TfVexconsole::buildActionList(bool &ended)
{
    ended = false;
    // FindSwitch gives both the presence of the switch and its value, so the script's name is
    // stored in the same call.
    ScriptMode = FindSwitch(QStringLiteral("/SCRIPT"), ScriptFileName);
    if (ScriptMode) {
        // A script runs as written: no action is added to it, a record neither.
        if (FindSwitch(QStringLiteral("/CREATEDATABASERECORD"))) {
            print(QStringLiteral("Vexconsole - /CREATEDATABASERECORD cannot be used with /SCRIPT: a script runs as "
                                 "written and creates its own database record (SetMainTable and GetUniqueId in its "
                                 "lines). Remove /CREATEDATABASERECORD, or run the actions without /SCRIPT."));
            return false;
        }
        return true;
    }
    if (!ParseCommandLine())
        return false;
    // The test for an empty list comes first because back() needs at least one command.
    EndsWithReset = !m_commands.empty() && isResetAction(m_commands.back().Code);
    // Only a single reset ends the run here. A reset after other actions stays in the list and
    // just sets EndsWithReset.
    if (m_commands.size() == 1 && EndsWithReset) {
        ended = true;
        return resetOnly();
    }
    return true;
}

// The exit code starts at 1 and turns 0 after each channel that resets. If the second of three
// fails, it is 1 again and the third is not tried.
bool TfVexconsole::resetOnly()
{
    TZenoScript &engine = *ScriptEngine;
    for (int channel = 0; channel < engine.iNumZeno; ++channel) {
        QString message;
        bool stay = false;
        if (!engine.ProcessLine(channel, QStringLiteral("FORCERESET"), message, stay)) {
            ExitCode = 1;
            return false;
        }
        OutputLine(QStringLiteral("Reset Programmer successfully at address:")
                       + QString::number(engine.ChannelPanels(channel)->AddressNode()),
                   channel, false, true);
        ExitCode = 0;
    }
    return true;
}

// A repository never set up is no finished batch: the operator is told what
// is missing and where to set it up.
void TfVexconsole::printMissingRepositorySlot(const TIncrementalShortfall &shortfall)
{
    const bool registry = ScriptEngine->IncrementalFromRegistry;
    const QString store = registry ? QStringLiteral("registry") : QStringLiteral("database");
    print(shortfall.repositoryEmpty
              ? QStringLiteral("The Incremental Repository (%1) has no entries; the script takes values from %2.")
                    .arg(store, shortfall.slot)
              : QStringLiteral("The Incremental Repository (%1) has no entry %2, which the script takes values from.")
                    .arg(store, shortfall.slot));
    // Both places of %1 take the slot number, while %d stays in the text because arg replaces only
    // numbered markers.
    if (registry)
        print(QStringLiteral("Set it up with /SETINC=%1,value,increment,max,format (such as /SETINC=%1,1000,1,0,%d; "
                             "max 0 sets no limit) or in Vextools: Programmer > Incremental Repository...")
                  .arg(RepositorySlotNumber(shortfall.slot)));
    else
        print(QStringLiteral("Set it up in Vextools: Programmer > Incremental Repository... (or /SETUPINC), which "
                             "adds it to the table Repository of the production database."));
}

bool TfVexconsole::copyLineLists()
{
    TZenoScript &engine = *ScriptEngine;
    // Testing channel 0 is enough, as the others receive its lines below. No result means the
    // repository can supply the values. A shortfall stops the run before anything is copied, and
    // only a slot that exists counts as a finished batch.
    if (const std::optional<TIncrementalShortfall> shortfall = engine.IncValueShortfall(0)) {
        if (shortfall->missing) {
            printMissingRepositorySlot(*shortfall);
        } else {
            print(QStringLiteral("The 'Maximum Value' of Serial Number has been reached."));
            print(QStringLiteral("This batch is now complete!"));
        }
        return false;
    }
    for (int channel = 1; channel < engine.iNumZeno; ++channel)
        engine.ChannelLines(channel) = engine.ChannelLines(0);
    return true;
}

bool TfVexconsole::startBroadcastAutoProgram()
{
    QString project;
    // Without the switch this step succeeds and sends nothing.
    if (!FindSwitch(QStringLiteral("/AUTOPROGRAMBROADCAST"), project))
        return true;
    TZenoScript &engine = *ScriptEngine;
    // The list is read from the programmer first, and the search below works on what that left in
    // ProjectList.
    if (!engine.GetPreview(0)) {
        print(QStringLiteral("Failed to get project list from programmer"));
        return false;
    }
    // The start value -1 survives when no entry matches or its number cannot be read. The
    // increment after the loop turns it into 0, which is refused.
    int index = -1;
    for (const QString &entry : engine.ProjectList(0)) {
        // Entries have the form name=index. For "Demo=4" the index is 4, and the number sent is 5.
        const qsizetype equals = entry.indexOf(u'=');
        // Names are looked up as the list does it, without regard to case.
        if (equals >= 0 && entry.left(equals).compare(project, Qt::CaseInsensitive) == 0) {
            index = numberOr(entry.mid(equals + 1), -1);
            break;
        }
    }
    ++index;
    if (index <= 0) {
        print(QStringLiteral("Failed to get project '") + project + QStringLiteral("' in the programmer"));
        return false;
    }
    print(QStringLiteral("Vexconsole - AUTOPROGRAM BROADCAST of project @ ") + QString::number(index));
    // The number goes out high byte first: 5 is sent as 0 and 5, and 300 as 1 and 44.
    const char data[2] = {char(index >> 8), char(index & 0xFF)};
    quint8 error = 0;
    if (!engine.Coms().WaitForAck(kTargetAutoProg, char(kBroadcastAddress), QByteArrayView(data, 2), error))
        return false;
    QString delay;
    if (FindSwitch(QStringLiteral("/DELAYBEFOREPOLL"), delay)) {
        // Zero and text that is no number both end the step. The wait blocks, so no channel is
        // polled until it is over.
        const int ms = numberOr(delay, 0);
        if (ms == 0) {
            print(QStringLiteral("Error no valid delay time entered"));
            return false;
        }
        print(QStringLiteral("Now pausing for %1ms.").arg(ms));
        platform::currentClock().sleepMs(ms);
        print(QStringLiteral("Pause finished."));
    }
    return true;
}

QString TfVexconsole::currentLine(int channel) const
{
    return ScriptEngine->GetLine(channel, ScriptEngine->ChannelLineIndex(channel));
}

// The last line reached, or the target's removal awaited.
bool TfVexconsole::linesFinished(int channel) const
{
    // With ten lines, index 9 counts as finished, so reaching the last line is enough. An empty
    // list is finished at once, since 0 is not below -1.
    return ScriptEngine->ChannelLineIndex(channel) >= ScriptEngine->ChannelLines(channel).size() - 1
           || currentLine(channel) == kWaitDisconnection;
}

// A channel stops running through an error as well as through its last line, so the end of the
// wait loop does not mean success. showResultTable tells the two apart.
bool TfVexconsole::channelRunning(int channel) const
{
    const TKelvo &kelvo = *ScriptEngine->ChannelPanels(channel);
    return kelvo.GetCommsErrorStatus() == 0 && kelvo.GetSystemErrorStatus() == 0 && !linesFinished(channel);
}

// What the channel's cycle waits for from the operator, or nothing: the
// switch the engine names, or a target in the socket.
QString TfVexconsole::operatorWait(int channel) const
{
    const TKelvo &kelvo = *ScriptEngine->ChannelPanels(channel);
    // Blanks and case are evened out first, so the wait is recognized however it is spelled. The
    // panel must also still be in csConnect, or nothing is awaited any more.
    if (!currentLine(channel).simplified().toUpper().startsWith(QLatin1String("WAIT STATE=CONNECTED"))
        || kelvo.ConnectionState() != csConnect)
        return QString();
    // For these two switch types the panel's caption says what to do. Other types get the general
    // text about the target.
    const auto type = TConnectionType(kelvo.ConnectionType);
    const QString what = type == TConnectionType::JIGSWITCH || type == TConnectionType::MOMENTARY
                             ? kelvo.GetCurrentStatusCaption()
                             : QStringLiteral("Waiting for the target to be connected to the programmer");
    // TotalTimeout is in milliseconds, so 90000 reads as 90 seconds.
    return what + QStringLiteral(" (the run times out after %1 seconds)").arg(TotalTimeout / 1000);
}

// Said once as each wait begins, so a quiet line is not taken for a hang.
void TfVexconsole::reportOperatorWait(int channel)
{
    const QString wait = operatorWait(channel);
    QString &reported = m_reportedWaits[channel];
    if (wait != reported && !wait.isEmpty())
        OutputLine(wait, channel, false, true);
    // An ended wait is stored as empty text, so the same wait is announced again when the next one
    // begins.
    reported = wait;
}

// The loop itself runs no lines. It lets the timer ticks do that and watches the channels until
// none is running or the time is up. True means it ended before the time-out.
bool TfVexconsole::runWaitLoop()
{
    TZenoScript &engine = *ScriptEngine;
    // Both flags are needed: a tick runs script lines only under AutoProgram, and it starts the
    // timer again only under TimerRunning.
    engine.SetAutoProgram(true);
    TimerRunning = true;
    for (int channel = 0; channel < engine.iNumZeno; ++channel)
        engine.ChannelPanels(channel)->SetCurrentErrorMessage(QString());
    platform::Clock &clock = platform::currentClock();
    // Set before the first tick, because PromptMustStop may already measure from it during that
    // tick.
    m_promptTimeStart = clock.nowMs();
    m_promptOutOfTime = false;
    m_firstTick = true;
    // The first tick is called directly and not by the timer, so that each channel reports its
    // start stage just once.
    timerMainTimer();
    m_firstTick = false;
    enterStage(RunStage::WaitLoop);

    // The total time-out counts from here, so the time the first tick took is not charged to the
    // run.
    const qint64 start = clock.nowMs();
    m_promptTimeStart = start;
    m_timedOut = false;
    for (bool finished = false; !finished;) {
        clock.sleepMs(kWaitLoopPollMs);
        // The timer ticks are delivered here. Without this call no channel would move on to its
        // next line.
        QCoreApplication::processEvents();
        // Finished is assumed anew in each pass, and one running channel is enough to take it
        // back.
        finished = true;
        // In a broadcast the channels share one script, so only channel 0 is watched.
        const int channels = engine.DoBroadcastIfPossible ? 1 : engine.iNumZeno;
        for (int channel = 0; channel < channels; ++channel) {
            if (channelRunning(channel))
                finished = false;
            reportOperatorWait(channel);
        }
        // The time is tested even when all channels have just finished, so such a pass still ends
        // as a time-out if it came too late.
        if (m_promptOutOfTime || clock.elapsedSince(start) > TotalTimeout) {
            m_timedOut = true;
            print(QStringLiteral("Command Processing Timeout Error"));
            print(QStringLiteral("The command has not finished within the specified Timeout Period of %1 seconds.")
                      .arg(TotalTimeout / 1000));
            print(QStringLiteral("Try increasing the Timeout Period using the /TOTALTIMEOUT command."));
            print(QStringLiteral("Vexconsole is now quitting."));
            print(QString());
            finished = true;
        }
    }
    return !m_timedOut;
}

// True tells a waiting prompt to give up, because of an abort, a pending shutdown or the total
// time-out.
bool TfVexconsole::PromptMustStop()
{
    if (ScriptEngine->Coms().Abort() || m_shutdownAfterTick)
        return true;
    // Once set, the flag stays until the next run clears it, and the wait loop reads it as its own
    // time-out. Outside a run no time limit applies.
    if (TimerRunning && platform::currentClock().elapsedSince(m_promptTimeStart) > TotalTimeout)
        m_promptOutOfTime = true;
    return m_promptOutOfTime;
}

void TfVexconsole::timerMainTimer()
{
    TickBusy = true;
    // The timer rests during the tick. The tick processes events itself, and a running timer could
    // start a second tick inside this one.
    timerMain.stop();
    TZenoScript &engine = *ScriptEngine;
    try {
        // A broadcast runs one script for all channels and skips the checks made per channel
        // below.
        if (engine.DoBroadcastIfPossible) {
            QCoreApplication::processEvents();
            if (engine.AutoProgram())
                engine.ProcessBroadcastScriptFile();
        } else {
            for (int channel = 0; channel < engine.iNumZeno; ++channel) {
                if (m_firstTick)
                    enterStage(RunStage::ChannelStart, channel);
                QCoreApplication::processEvents();
                TKelvo &kelvo = *engine.ChannelPanels(channel);
                const QString line = currentLine(channel).toUpper();
                bool polled = true;
                // Only a channel that is updating while it waits for a new record is polled first.
                // If it does not answer, its line is left for a later tick.
                if (kelvo.IsUpdating() && line.startsWith(QLatin1String("WAIT NEWRECORD")))
                    polled = engine.GetSystemStatus(channel, 1, false, false);
                kelvo.SetUpdating(false);
                if (!polled)
                    continue;
                // An empty version means it was not read yet, so the question is repeated on each
                // tick until there is an answer.
                if (kelvo.GetVersionNumber().isEmpty()) {
                    OutputLine(QStringLiteral("GET FIRMWARE VERSION"), channel, true, true);
                    TProgTypes model = ptUnknownProgrammer;
                    engine.GetFirmwareVersion(channel, model);
                    OutputLine(QStringLiteral("GOT FIRMWARE VERSION"), channel, true, true);
                }
                // Zero stands for a serial number not yet read. A failed request leaves it at zero
                // and is repeated on the next tick.
                if (kelvo.SerialNo == 0) {
                    OutputLine(QStringLiteral("GET SERIAL NUMBER"), channel, true, true);
                    quint32 serial = 0;
                    if (engine.GetSerialNo(channel, serial))
                        kelvo.SerialNo = int(serial);
                    OutputLine(QStringLiteral("GOT SERIAL NUMBER"), channel, true, true);
                }
                if (engine.AutoProgram())
                    engine.ProcessScriptFile(channel);
                // A status of -1 is replaced by asking the programmer again. A real error in
                // psPhoneError only clears the mark that programming has started.
                if (kelvo.GetSystemErrorStatus() == -1)
                    engine.GetSystemStatus(channel, 1, false, false);
                else if (kelvo.GetSystemErrorStatus() > 0 && kelvo.GetProgramState() == psPhoneError)
                    kelvo.StartedProgramming = false;
            }
        }
    } catch (...) {
        // The busy mark is taken back and the timer started again before the exception goes on, so
        // a failed tick does not stall the run.
        TickBusy = false;
        if (m_shutdownAfterTick)
            finishShutdown();
        if (TimerRunning)
            timerMain.start();
        throw;
    }
    TickBusy = false;
    // A shutdown asked for during the tick is carried out only now, when no channel is in use, and
    // the timer then stays off.
    if (m_shutdownAfterTick)
        finishShutdown();
    else if (TimerRunning)
        timerMain.start();
}

void TfVexconsole::showResultTable(bool timedOut)
{
    TZenoScript &engine = *ScriptEngine;
    // The handlers go first, so no late progress message lands inside the table.
    for (int channel = 0; channel < engine.iNumZeno; ++channel)
        engine.ChannelPanels(channel)->OnProgressMess = nullptr;
    print(QString());
    print(QStringLiteral("Channel\tResult\tError Condition"));
    bool allPassed = true;
    for (int channel = 0; channel < engine.iNumZeno; ++channel) {
        TKelvo &kelvo = *engine.ChannelPanels(channel);
        const QString node = QString::number(kelvo.AddressNode());
        // A comms error ends a channel as surely as a system error does.
        const bool passed = kelvo.GetOverrideError() != oeScriptError && kelvo.GetSystemErrorStatus() == 0
                            && kelvo.GetCommsErrorStatus() == 0;
        if (passed) {
            // A channel without an error that only awaited the target's removal had done its work,
            // so it passes even after a time-out.
            if (timedOut && currentLine(channel) != kWaitDisconnection)
                print(QStringLiteral("CH") + node + QStringLiteral("\t\tABORTED\t") + kTimedOutReason);
            else
                print(QStringLiteral("CH") + node + QStringLiteral("\t\tPASS\tNone"));
            continue;
        }
        allPassed = false;
        // The row says what the cycle's record says.
        const QString result = engine.CycleAborted(channel) ? QStringLiteral("ABORTED") : QStringLiteral("FAIL");
        print(QStringLiteral("CH") + node + QStringLiteral("\t\t") + result + u'\t' + kelvo.GetCurrentErrorMessage()
              + QStringLiteral("\n"));
        // Codes recorded at the failure go before the panel's present ones. The list must hold an
        // entry for each channel, as at() throws otherwise.
        const FailureCodes &failure = m_failureCodes.at(std::size_t(channel));
        const int systemError = failure.failed ? failure.systemError : kelvo.GetSystemErrorStatus();
        const int command = failure.failed ? failure.command : kelvo.CurrentCommand;
        // System error 5 in command 21 gives 5, while system error 12 or none gives 21. With
        // several failed channels the last one sets the exit code.
        const int code = systemError != 0 && systemError != kCommsTimeoutSystemError ? systemError : command;
        // A failed channel never reads as a pass.
        ExitCode = code != 0 ? code : 1;
    }
    // This follows the table, so every row is printed before a failed channel without diagnostic
    // information is disconnected.
    for (int channel = 0; channel < engine.iNumZeno; ++channel) {
        TKelvo &kelvo = *engine.ChannelPanels(channel);
        if (kelvo.GetSystemErrorStatus() != 0 && kelvo.DiagnosticInfo.isEmpty())
            engine.FailDisconnect(channel, false);
    }
    if (timedOut) {
        // The cut cycles' records end as a signal ends them, never left waiting.
        endCyclesInProgress(kTimedOutReason);
        // This replaces any code a failed channel set above, so a time-out always ends with the
        // same exit code.
        ExitCode = 4051;
    } else if (allPassed)
        ExitCode = 0;
    print(QString());
    // Stopping the timer ends a tick already due, and clearing the flag keeps a later tick from
    // starting it again.
    timerMain.stop();
    TimerRunning = false;
}

/*
 * Runs a channel's script line by line. The host calls ProcessScriptFile again and again, and each
 * call goes on from the channel's saved line index until a line asks to stay, the script ends or a
 * single step is done. ProcessLine turns a line's keyword into a code and ProcessCommand passes it
 * to the handler of its command group, which answers with a result, an error message and the stay
 * flag. Success moves the index on; failure goes to handleFailedLine. Lines, index and insertion
 * depth are kept per channel, while the automatic mode and the line depth are shared.
 */
#include "Common/engine/ZenoScript.h"
#include "Common/engine/OperatorPrompts.h"

#include "Common/UtilsVCL.h"
#include "components/channel/MUXChannelList.h"
#include "platform/VXInifiles.h"
#include "platform/Clock.h"
#include "platform/DelphiFormat.h"
#include "platform/ProgramFolders.h"
#include "platform/RegIniFile.h"
#include "platform/TextTrim.h"

#include <QDateTime>
#include <QScopeGuard>

#include <exception>
#include <utility>

namespace {

constexpr qint64 kAbortCheckIntervalMs = 5000;
constexpr int kComPortNumber = 1;
constexpr int kBarcodeComPortNumber = 2;
constexpr int kBaudRate = 38400;
constexpr int kReplyTimeoutMs = 1000;
constexpr int kAttempts = 3;

bool isSkippedLine(const QString &line)
{
    // Blank lines and anything under four characters are skipped, so no keyword can be shorter
    // than that. nextLineRunsInStep uses a narrower test: it does not run on through lines that
    // start with ":".
    return line.size() < 4 || line.startsWith(u';') || line.startsWith(u':');
}

} // namespace

// ---------------------------------------------------------------------------
// Script lines

QString TScriptLine::word(int n) const
{
    return platform::trimBlanksAndControls(gGetWord(m_text, n, QStringLiteral(" ")));
}

QString TScriptLine::field(int n, QChar separator) const
{
    return gGetWord(m_text, n, QString(separator));
}

QString TScriptLine::unchangedField(int n, QChar separator) const
{
    return gGetWord(m_unchanged, n, QString(separator));
}

QString TScriptLine::trimmedWord(const QString &text, int n, QChar separator)
{
    return platform::trimBlanksAndControls(gGetWord(text, n, QString(separator)));
}

QString TScriptLine::rest() const
{
    // Only the first blank is cut, so "WAIT STATE=3 5" gives "STATE=3 5" and a second blank in a
    // row stays at the front. A line without a blank has no rest.
    const qsizetype blank = m_text.indexOf(u' ');
    return blank < 0 ? QString() : m_text.mid(blank + 1);
}

// ---------------------------------------------------------------------------
// Construction and settings

TZenoScript::TZenoScript(QObject *owner)
    : QObject(owner),
      ScriptPath(platform::programFolder() + QStringLiteral("/Scripts")),
      DebugFile(platform::programFolder() + QStringLiteral("/debug.txt")),
      FComs(new TZenoComs(this))
{
    FBarcodePort = new platform::ComPort(this);
    FBarcodePort->SetComNumber(kBarcodeComPortNumber);
    FComs->SetComNumber(kComPortNumber);
    FComs->SetBaud(kBaudRate);
    FComs->SetTimeout(kReplyTimeoutMs);
    FComs->SetAttempts(kAttempts);
    SetDataModule(nullptr);
    IncrementalFromRegistry = platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Incremental"))
                                  .ReadBool(QStringLiteral("Location"), QStringLiteral("Registry"), true);
}

TZenoScript::~TZenoScript() = default;

void TZenoScript::SetAutoProgram(bool value)
{
    // Setting the value it already has does nothing, so the collection name and run time list
    // survive a repeated call and are cleared only on a real change.
    if (value == m_autoProgram)
        return;
    m_autoProgram = value;
    FCollectionName.clear();
    FRunTimeList.clear();
    // In step mode the switch only stops or starts the automatic run. The channels keep their
    // connection state, so a paused cycle can go on where it stood.
    if (StepOver)
        return;
    // The loop is bound by both the number of programmers and the size of the channel array, and a
    // channel without a panel is passed over.
    for (int channel = 0; channel < iNumZeno && channel < kMaxChannels; ++channel) {
        if (TKelvo *kelvo = FKelvo[channel]) {
            kelvo->SetConnectionState(csNone);
            kelvo->JigSwitchHasBeenOpen = false;
            kelvo->BaseProjectValidated = false;
            kelvo->SetPromptNVRFileName(QString());
        }
    }
}

void TZenoScript::SetShowAbortButton(bool value)
{
    for (TKelvo *kelvo : FKelvo) {
        if (kelvo)
            kelvo->ShowAbortButton = value;
    }
}

void TZenoScript::SetGlobalDataInifile(TVXIniFile *iniFile)
{
    m_globalDataIniFile = iniFile;
    // A global data file overrules the registry value read in the constructor, with the same
    // default of true. Passing null keeps the last value.
    if (iniFile)
        IncrementalFromRegistry = iniFile->ReadBool(QStringLiteral("Location"), QStringLiteral("Registry"), true);
}

// ---------------------------------------------------------------------------
// Events

void TZenoScript::TriggerScriptEvent(QObject *, int channel)
{
    // Handlers get the engine as sender, whatever object the caller passed, and an unset handler
    // is skipped. The other trigger methods work the same way.
    if (OnScriptProcess)
        OnScriptProcess(this, channel);
}

void TZenoScript::TriggerScriptPassEvent(QObject *, int channel)
{
    if (OnScriptPass)
        OnScriptPass(this, channel);
}

void TZenoScript::TriggerScriptFailEvent(QObject *, int channel)
{
    if (OnScriptFail)
        OnScriptFail(this, channel);
}

void TZenoScript::TriggerScriptProgressEvent(QObject *, int channel, int iValue, int iTotal)
{
    if (OnScriptProgress)
        OnScriptProgress(this, channel, iValue, iTotal);
}

void TZenoScript::TriggerScriptUsingChangeEvent(QObject *, int channel, const QString &text)
{
    if (OnScriptUsingChange)
        OnScriptUsingChange(this, channel, text);
}

// ---------------------------------------------------------------------------
// Channels

bool TZenoScript::isChannel(int channel) const
{
    return channel >= 0 && channel < kMaxChannels;
}

TKelvo *TZenoScript::ChannelPanels(int channel) const
{
    return isChannel(channel) ? FKelvo[channel] : nullptr;
}

void TZenoScript::SetChannelPanels(int channel, TKelvo *panel)
{
    if (isChannel(channel))
        FKelvo[channel] = panel;
}

TKelvo &TZenoScript::panel(int channel) const
{
    // Dereferences without a check, so callers must first make sure through ChannelPanels that the
    // channel exists and has a panel, as ProcessScriptFile and ProcessLine do.
    return *FKelvo[channel];
}

void TZenoScript::LoadScript(int channel, const QStringList &lines)
{
    // Two copies are kept: a cycle works on FScriptLines, and startCycle refills it from
    // FLoadedScript, which undoes whatever the last cycle did to its lines. The line index is not
    // reset here, so a caller that wants the script to begin at the top must set it too. A channel
    // out of range throws.
    FLoadedScript.at(channel) = lines;
    FScriptLines.at(channel) = lines;
    FFirstLineStayed.at(channel) = false;
    FInsertionDepth.at(channel).Clear();
}

QStringList &TZenoScript::ChannelLines(int channel)
{
    return FScriptLines.at(channel);
}

int TZenoScript::ChannelLineIndex(int channel) const
{
    return FLineIndex.at(channel);
}

void TZenoScript::SetChannelLineIndex(int channel, int index)
{
    FLineIndex.at(channel) = index;
}

QString TZenoScript::CurrentLine(int channel) const
{
    return FCurrentLine.at(channel);
}

std::span<quint8, TZenoScript::kBufferSize> TZenoScript::ChannelReadBuffer(int channel)
{
    return FReadBuffer.at(channel);
}

QString TZenoScript::GetLine(int channel, int index) const
{
    const QStringList &lines = FScriptLines.at(channel);
    // An index outside the script gives an empty text, but a channel out of range throws through
    // at().
    return index >= 0 && index < lines.size() ? lines[index] : QString();
}

void TZenoScript::pumpEvents()
{
    platform::currentClock().sleepMs(0);
}

// ---------------------------------------------------------------------------
// Run loop

bool TZenoScript::ProcessScriptFile(int channel)
{
    if (!ChannelPanels(channel))
        return false;
    // Lines catch their own exceptions; this catches those of the cycle start
    // and the failure path, which must not reach the host's timer either.
    try {
        return runScript(channel);
    } catch (const std::exception &e) {
        // The panel is known to exist from the check above. The exception's text becomes the
        // channel's error message, and the line index stays where it was.
        panel(channel).SetCurrentErrorMessage(QString::fromUtf8(e.what()));
        return false;
    }
}

// Returns true whenever the loop ends by itself, even after a failed line, since failures are
// reported through the panel and the events. Only a section result left in m_sectionCallResult can
// make it false.
bool TZenoScript::runScript(int channel)
{
    TKelvo &kelvo = panel(channel);
    // Lines and index are references because they change under the loop: startCycle replaces the
    // lines and addHandlerFailure moves the index. Copies would go on with the old script.
    QStringList &lines = FScriptLines[channel];
    int &index = FLineIndex[channel];
    // Both copies are emptied; with the loaded one left, the next cycle start would bring the
    // script back.
    if (kelvo.ClearScript) {
        kelvo.ClearScript = false;
        lines.clear();
        FLoadedScript[channel].clear();
    }

    bool stay = false;
    QString message;
    while (index < lines.size() && !stay) {
        pumpEvents();
        if (RunMustEnd && RunMustEnd())
            break;
        if (index == 0) {
            startCycle(channel);
            // startCycle refills the lines and calls OnScriptMessage, so they are tested again
            // before lines[index] is read.
            if (lines.isEmpty())
                break;
        }
        // The line is copied because a command may change the script while it runs, and the
        // failure texts and the debugger still need the line that was executed.
        FCurrentLine[channel] = lines[index];
        TriggerScriptEvent(this, channel);
        const bool passed = ProcessLine(channel, FCurrentLine[channel], message, stay);
        FFirstLineStayed[channel] = passed && stay && index == 0;
        if (passed) {
            if (LogDebug)
                LogDebugInfo(QStringLiteral("PASS -     ") + FCurrentLine[channel]);
            // A passed line that asked to stay keeps its index, so the next call runs the same
            // line again.
            if (!stay)
                ++index;
            pumpEvents();
            UpdateTimer(channel);
        } else {
            handleFailedLine(channel, message);
            // A failed line must not hold the loop, whatever its handler had set. The run goes on
            // at the index the failure path left, which may be an error handler's line.
            stay = false;
            // The exchange empties the result as it is read, so one answer ends one call and
            // cannot end the next as well.
            if (const std::optional<bool> ended = std::exchange(m_sectionCallResult, std::nullopt))
                return *ended; // the operator chose to repeat or to give up a section
        }
        // Outside the automatic mode a call ends after one line, unless nextLineRunsInStep lets
        // the following one run along.
        if (!m_autoProgram && !nextLineRunsInStep(channel))
            break;
    }
    return true;
}

// A single step runs on through comment lines, and the last line runs with
// the one before it.
bool TZenoScript::nextLineRunsInStep(int channel) const
{
    const QStringList &lines = FScriptLines[channel];
    // The index has already moved past the executed line. With 10 lines, index 9 returns true, so
    // the last line runs along; index 10 does too, and the loop then ends on its own condition.
    const int index = FLineIndex[channel];
    if (index >= lines.size() - 1)
        return true;
    const QString &next = lines[index];
    return next.size() < 4 || next.startsWith(u';');
}

void TZenoScript::startCycle(int channel)
{
    TKelvo &kelvo = panel(channel);
    // A first line that waits runs the cycle start again on every tick, but
    // the cycle itself began when it was first reached.
    if (!FFirstLineStayed[channel] && !FLoadedScript[channel].isEmpty())
        FScriptLines[channel] = FLoadedScript[channel];
    FInsertionDepth[channel].Clear();
    if (OnScriptMessage)
        OnScriptMessage(this, channel, QStringLiteral("Restart Script"));
    kelvo.StartTime = QDateTime::currentDateTime();
    // A new cycle also closes a test section that the last one left open.
    resetCycleFields(channel, true);
    if (LogDebug)
        logCycleHeader();
}

void TZenoScript::resetCycleFields(int channel, bool resetTestSection)
{
    TKelvo &kelvo = panel(channel);
    kelvo.DiagnosticInfo.clear();
    kelvo.ProgRetry = -1;
    kelvo.FlashRetry = -1;
    kelvo.EepromRetry = -1;
    kelvo.BeenInNIMBMode = false;
    kelvo.LogStage = 0;
    kelvo.FailDisconnected = false;
    kelvo.TargetSenseOn = 0.0f;
    kelvo.TargetSenseOff = 0.0f;
    kelvo.ConfigOverride.clear();
    kelvo.SetInsertScriptName(QString());
    kelvo.SetShowDisplayNotes(false);
    kelvo.SetDisplayNotes(QString());
    kelvo.FlashStartAddress = 0;
    kelvo.FlashAlignKnown = kelvo.EepromAlignKnown = false;
    kelvo.SignatureMask = 0;
    TMUXChannelList &rows = TMUXChannelList::Of(kelvo);
    rows.SetCurrentMUXChannel(-1);
    rows.ClearMUXStatus();
    kelvo.SwapEepromBytes = false;
    kelvo.SwapFlashBytes = false;
    kelvo.SetDisplayParameter(QString());
    kelvo.SetScriptTimeLabel(QStringLiteral("00:00"));
    kelvo.UseForceGoWaitDisconnect = false;
    kelvo.SetAutoProgramProject(QString());
    kelvo.FailureDescription.clear();
    kelvo.OnErrorScript.clear();
    kelvo.OnErrorNote.clear();
    kelvo.OnErrorHandlerErrorNote.clear();
    kelvo.SetProjectDescriptions(QString());
    // -1 stands for no open section; handleFailedLine takes 0 and up as an open test section. A
    // caller that passes false for resetTestSection keeps that one open across the reset.
    kelvo.StartRetrySection = -1;
    if (resetTestSection)
        kelvo.StartTestSection = -1;
    kelvo.BaseProject.clear();
    kelvo.BaseCollection.clear();
    kelvo.SuccessMessage.clear();
    kelvo.AdditionalInformation.clear();
    kelvo.AutoMUX = DefaultAutoMUX;
    // Per-channel leftovers of the previous cycle are dropped here as well, so neither held
    // entries nor an earlier abort carries over into the new one.
    m_heldForSuccess[size_t(channel)].clear();
    m_cycleAborted[size_t(channel)] = false;

    constexpr int manualDisconnectOnError = int(TConnectionType::MANUALDISCONNECTONERROR);
    // Must be tested before the type is overwritten below; afterwards the condition would always
    // hold and manual connect would be switched off for any type.
    if (kelvo.ConnectionType == manualDisconnectOnError)
        kelvo.SetManualConnect(false);
    kelvo.ConnectionType = manualDisconnectOnError;
    ResetConnect(channel);
}

void TZenoScript::logCycleHeader()
{
    LogDebugInfo(QStringLiteral("\n") + QString(51, u'-') + QStringLiteral("\nNew script cycle\n")
                 + platform::FormatDateTime(QStringLiteral("ddddd tt"), QDateTime::currentDateTime()));
}

// Completes the error message, then offers the failure to an open section. If none takes it, a
// line of the error handler only adds its text, while a first failure gets the full message and
// starts the disconnect.
void TZenoScript::handleFailedLine(int channel, QString &message)
{
    TKelvo &kelvo = panel(channel);
    kelvo.SetAutoProgramProject(QString());
    // The link's cause is used only when the command gave no message of its own, so a more
    // specific text is not replaced.
    if (message.isEmpty() && kelvo.GetCommsErrorStatus() != 0)
        message = LinkFailureCause(channel);
    // A system error takes precedence over the command code. addHandlerFailure looks for the
    // phrases "Error executing Command " and "System Error " to place its note, so their wording
    // must stay the same in both methods.
    const QString detail = GetTestResultsSummary(kelvo.ID(), kelvo.StartTestSection >= 0)
                           + (kelvo.GetSystemErrorStatus() > 0
                                  ? QStringLiteral("System Error ") + QString::number(kelvo.GetSystemErrorStatus())
                                  : QStringLiteral("Error executing Command ") + QString::number(kelvo.CurrentCommand)
                                        + QStringLiteral("\n"));
    // A section is asked before the fail event and the error state are set, so a failure it takes
    // over raises neither.
    if (sectionTakesFailure(channel, message, detail))
        return;

    TriggerScriptFailEvent(this, channel);
    kelvo.SetOverrideError(oeScriptError);
    if (LogDebug) {
        LogDebugInfo(QStringLiteral("FAIL -     ") + FCurrentLine[channel]);
        LogDebugInfo(QStringLiteral("FAIL -       Error Message: - ") + message);
    }

    // The flag means the disconnect for an earlier failure is already under way and the failed
    // line belongs to its handler. Moving the index on lets the handler's remaining lines run, and
    // returning here avoids starting the disconnect a second time.
    if (kelvo.FailDisconnected) {
        addHandlerFailure(channel, message);
        ++FLineIndex[channel];
        pumpEvents();
        return;
    }

    // A message that already holds the detail is left alone, so the detail and the script line are
    // not appended twice. The line number counts from 1: index 11 is shown as 12.
    if (!message.contains(detail)) {
        message += QStringLiteral("\n") + detail;
        if (AppendScriptLineError) {
            message += QStringLiteral("\nFailed at script line:") + QString::number(FLineIndex[channel] + 1)
                       + QStringLiteral("\n") + failedLineText(channel) + GetExeVersionNumber();
        }
    }
    kelvo.SetCurrentErrorMessage(message);
    FailDisconnect(channel, false);
}

// A failed wait for a programmer state is shown with the line that started
// what it waited for.
QString TZenoScript::failedLineText(int channel) const
{
    const int index = FLineIndex[channel];
    const QString &line = FCurrentLine[channel];
    // The upper-case copy serves only the test, and the shown lines keep their case. At index 0
    // there is no line before to show.
    if (index > 0 && line.toUpper().contains(QLatin1String("WAIT STATE=")))
        return GetLine(channel, index - 1) + QStringLiteral("\n") + line;
    return line;
}

// A line of the error handler failed: its text only adds to the error message.
void TZenoScript::addHandlerFailure(int channel, const QString &message)
{
    TKelvo &kelvo = panel(channel);
    if (!kelvo.OnErrorHandlerErrorNote.isEmpty()) {
        kelvo.SetDisplayNotes(kelvo.OnErrorHandlerErrorNote);
        kelvo.OnErrorNote = kelvo.OnErrorHandlerErrorNote;
    }
    // The same text is added only once, even if several handler lines fail with it.
    if (!kelvo.GetCurrentErrorMessage().contains(message))
        kelvo.SetCurrentErrorMessage(kelvo.GetCurrentErrorMessage() + QStringLiteral("\n") + message);

    QString note = kelvo.OnErrorHandlerErrorNote;
    // A script writes a line break as the two characters "\n"; they become a real one before the
    // note is compared and inserted.
    note.replace(QLatin1String("\\n"), QLatin1String("\n"));
    QString errorMessage = kelvo.GetCurrentErrorMessage();
    if (note.isEmpty() || errorMessage.contains(note))
        return;
    // The note belongs in front of the technical part: with "Leak found", a line break and "Error
    // executing Command 3005", it goes in right before "Error". Without either phrase it is added
    // at the end on a line of its own.
    qsizetype at = errorMessage.indexOf(QLatin1String("Error executing Command "));
    if (at < 0)
        at = errorMessage.indexOf(QLatin1String("System Error "));
    if (at >= 0)
        errorMessage.insert(at, note);
    else
        errorMessage += QStringLiteral("\n") + note;
    kelvo.SetCurrentErrorMessage(errorMessage);
    TMUXChannelList::Of(kelvo).SetMUXChannelStatus(0, kFailedRowImage, QStringLiteral("FAIL"), errorMessage, kelvo.ID(), true);
    UpdateErrorMessage(channel);
}

// ---------------------------------------------------------------------------
// Line processing

bool TZenoScript::ProcessLine(int channel, const QString &line, QString &message, bool &stay)
{
    if (!ChannelPanels(channel)) {
        message = QStringLiteral("Channel %1 has no panel registered").arg(channel);
        return false;
    }
    TKelvo &kelvo = panel(channel);
    const qint64 now = platform::currentClock().nowMs();
    // Aborted is asked at most about every 5 seconds per channel, and only while the channel has a
    // record id. After exactly 5000 ms it is not yet due, after 5001 ms it is.
    if (now - kelvo.LastTickCount > kAbortCheckIntervalMs) {
        kelvo.LastTickCount = now;
        if (kelvo.ID() > 0 && Aborted(channel)) {
            message = QStringLiteral("Operation Aborted!");
            return false;
        }
    }
    if (kelvo.Aborted) {
        // Returning true keeps the abort off the failure path, which would build an error message
        // and start a disconnect of its own.
        AbortChannel(channel);
        return true;
    }
    const ParsedLine parsed = parseLine(line);
    if (parsed.kind == LineKind::Skipped)
        return true;
    if (parsed.kind == LineKind::Unknown) {
        // No command ran: the error must not name the line before's code.
        kelvo.CurrentCommand = 0;
        message = QStringLiteral("Unknown command-") + parsed.keyword;
        return false;
    }
    // A line a handler runs inside its own is part of it: the record keeps
    // naming the command of the script's line.
    const int outerCommand = kelvo.CurrentCommand;
    const bool inner = m_lineDepth > 0;
    ++m_lineDepth;
    // The guard runs on every way out, including the early return and an exception, so the depth
    // always comes back to its old value. The outermost line leaves its code in place for
    // handleFailedLine.
    const auto leave = qScopeGuard([&] {
        --m_lineDepth;
        if (inner)
            kelvo.CurrentCommand = outerCommand;
    });
    // Codes below 3000 are shifted so that one number range serves all commands: code 5 is
    // recorded as 3005, while 3012 stays as it is.
    kelvo.CurrentCommand = parsed.code >= 3000 ? parsed.code : parsed.code + 3000;
    // A handler's exception fails its line; it never reaches the host's timer.
    try {
        // The count is taken before and after the command, so only a question that went unanswered
        // during this very line changes the outcome.
        const int unanswered = currentOperatorPrompts().Unanswered();
        const bool done = ProcessCommand(channel, parsed.code, kelvo.AddressChar(), line, message, stay);
        if (currentOperatorPrompts().Unanswered() != unanswered) {
            // The run is ending while its question waited: the channel stays
            // on this line and the cycle ends as the run's ending records it,
            // not with the question's failure.
            message.clear();
            stay = true;
            return true;
        }
        return done;
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
        return false;
    }
}

TZenoScript::ParsedLine TZenoScript::parseLine(const QString &line)
{
    // A fresh result counts as skipped, which is what ProcessLine tests for, so returning it
    // unchanged is enough for comments and short lines.
    ParsedLine parsed;
    if (isSkippedLine(line))
        return parsed;
    // Keywords match in any case because only this copy is raised. The handler gets the line as
    // written, so file names and texts keep theirs.
    const QString upper = line.toUpper();
    parsed.keyword = platform::trimBlanksAndControls(gGetWord(upper, 1, QStringLiteral(" ")));
    const QString firstArgument = platform::trimBlanksAndControls(gGetWord(upper, 2, QStringLiteral(" "))).toUpper();
    parsed.kind = ParseCommand(parsed.keyword, firstArgument, parsed.code, parsed.canBroadcast,
                               parsed.checkAfterBroadcast)
                      ? LineKind::Command
                      : LineKind::Unknown;
    return parsed;
}

// ---------------------------------------------------------------------------
// Dispatcher

bool TZenoScript::ProcessCommand(int channel, TScriptCommand code, char address, const QString &args,
                                 QString &message, bool &stay)
{
    const TScriptLine line(args);
    // A handler that may have to wait receives stay; one without it finishes or fails in a single
    // call. address is passed on only to the handlers that take the programmer's address
    // character.
    switch (code) {
    case scWAIT:
        return waitCommand(channel, line, message, stay);
    case scDELAY:
        return delayCommand(channel, line, message, stay);
    case TARGET_AUTOPROG: case GO_IMMEDIATE_PROG: case GO_AUTO_INIT: case scTARGETRUN:
        return autoProgramCommand(channel, code, address, line, message, stay);
    case scTARGETAUTOPROGBYSIG: case scGOIMMEDIATEPROGBYSIG:
        return autoProgramBySignature(channel, code, line, message, stay);
    case RESET_ZENO: case scFORCERESET:
        return resetCommand(channel, code, address, line, message);
    case SYSTEM_STATUS: case CLEAR_COMMS_ERRORS: case RESET_ERRORS: case TIME_ELAPSED: case TIME_RESET:
    case SUPPLY_CURRENT: case VERSION: case READ_TOP_FLASH: case REBOOT_ME: case BROADCAST_CONTROL:
    case SET_PROGRAMMER_PAGE_MODE: case PAGE_WRITE: case PAGE_READ: case EEPROM_WRITE: case EEPROM_READ:
    case READ_A2D_VALUE:
        return statusCommand(channel, code, address, line, message);
    case GO_WAIT_DISCONNECT:
        return goWaitDisconnectCommand(channel, address, message, stay);
    case FORCE_GO_WAIT_DISCONNECT:
        return forceGoWaitDisconnectCommand(channel, address, message);
    case scSTARTRETRYSECTION: case scENDRETRYSECTION: case scSTARTTESTSECTION: case scENDTESTSECTION:
        return sectionCommand(channel, code, line, message);
    case scINSERTSCRIPT:
        return insertScriptCommand(channel, line, message);
    case scCRC:
        return true; // the checksum line of a script file
    case scSTARTSCRIPTTIMER: case scSTOPSCRIPTTIMER:
        return scriptTimerCommand(channel, code);
    case NIMB_FLASH_READ: case NIMB_EEPROM_READ: case READ_TARGET_RAM: case scREADDATAFROMFILE:
        // GetCommandName takes an 8-bit code, so the file command gets its name here instead. The
        // write group below does the same.
        EchoCommand(channel, code == scREADDATAFROMFILE ? QStringLiteral("READ_DATA_FROM_FILE")
                                                        : TZenoComs::GetCommandName(quint8(code)));
        return ReadData(code, channel, args, message, stay);
    case NIMB_FLASH_WRITE: case NIMB_EEPROM_WRITE: case NIMB_POLLED_EEPROM_WRITE: case NIMB_POLLED_FLASH_WRITE:
    case WRITE_TARGET_RAM: case scWRITEDATATOFILE: {
        const bool polled = code == NIMB_POLLED_EEPROM_WRITE || code == NIMB_POLLED_FLASH_WRITE;
        EchoCommand(channel, code == scWRITEDATATOFILE ? QStringLiteral("WRITE_DATA_TO_FILE")
                                                       : TZenoComs::GetCommandName(quint8(code)));
        // The stage is set before the write starts, so it also stands when the write fails. RAM
        // and file writes leave it as it was, and resetCycleFields sets it back to 0.
        if (code == NIMB_FLASH_WRITE || code == NIMB_POLLED_FLASH_WRITE)
            panel(channel).LogStage = 3;
        else if (code == NIMB_EEPROM_WRITE || code == NIMB_POLLED_EEPROM_WRITE)
            panel(channel).LogStage = 4;
        // Only the polled writes get their arguments in upper case. The others, among them the
        // write to a file, get the line unchanged.
        return WriteData(code, channel, polled ? args.toUpper() : args, message, stay);
    }
    case scSETFLASHALIGN: case scSETEEPROMALIGN: case scSWAPFLASHBYTES: case scSWAPEEPROMBYTES:
    case scSKIPBLANKPAGEWRITE:
        return transferSettingCommand(channel, code, line);
    case NIMB_SET_ADDRESS: case NIMB_READ_ADDRESS: case NIMB_READ_PAGE_LOCK_BITS: case TEST_MODE_EEPROM_WRITE:
    case NIMB_FLASH_CHECKSUM: case NIMB_EEPROM_CHECKSUM: case scERASEFLASHSECTOR:
        return nimbMemoryCommand(channel, code, address, line, message, stay);
    case scREADFLASHCHECKSUM: case scVALIDATEFLASHCHECKSUM: case scREADEEPROMCHECKSUM: case scVALIDATEEEPROMCHECKSUM:
        return checksumCommand(channel, code, line, message, stay);
    case scGETHOMEID: case scSETHOMEID: case scCALCSIGMANVRCHECKSUM: case scDECODESIGMAFILE: case scGENERATES2KEYPAIR:
        return zWaveCommand(channel, code, address, line, message, stay);
    case scNIMBAMSREAD: case scNIMBAMSWRITE: case READ_AMS_CORDIC: case scREADAGC: case NIMB_OSCAL_READ:
    case scWRITEOSCALBYTE:
        return amsCommand(channel, code, address, line, message, stay);
    case scGETSERIALNUMBER: case scINCREMENTREPOSITORY: case scCHECKSERIALNUMBER: case scSCANBARCODE:
    case scZEBRAPRINT: case scCHECKSERIALNUMBERISUNIQUE: case scPROMPTBARCODE: case scPROMPTFORREPOSITORY:
        return serialCommand(channel, code, line, message, stay);
    case scVDSFLASHVERIFY: case scVDSEEPROMVERIFY:
        return VerifyData(code, channel, args, message, stay);
    case scMEASUREVOLTAGE:
        return measureVoltageCommand(channel, line, message, stay);
    case scMEASURECURRENT:
        return measureCurrentCommand(channel, line, message, stay);
    case scGETPROGRAMMERSERIALNUMBER: case scGETPROGRAMMERFIRMWAREVERSION:
        return programmerIdentityCommand(channel, code, line, message);
    case scBOOTLOADERVERSIONCHECK:
        return bootloaderVersionCheck(channel, line, message);
    case scTVCCPOWERSUPPLYCALIBRATIONCHECK: case scTVPPPOWERSUPPLYCALIBRATIONCHECK:
        return calibrationCheckCommand(code, address, line, message);
    case scSETCOMPORT:
        return setComPortCommand(channel, line, message, stay);
    case scCHECKCOMPORTISVEXTRONUSBDRIVER:
        return checkUsbDriverCommand(line, message);
    case READ_DIAGNOSTICS:
        return readDiagnosticsCommand(channel, line, message);
    case COMMS_PASSTHROUGH_INIT: case COMMS_PASSTHROUGH_WRITE: case COMMS_PASSTHROUGH_READ:
    case COMMS_PASSTHROUGH_END:
        return passThroughCommand(channel, code, address, line, message);
    case LOAD_CONFIG: case scREAD_CONFIG: case scSETCONFIGOVERRIDE: case scSETTARGETDEVICE: case scDISPLAYPARAMETER:
        return configCommand(channel, code, address, line, message);
    case TARGET_ON: case TARGET_SENSE: case TARGET_IO_READ: case TARGET_IO_WRITE: case TARGET_INIT_SPI:
    case DIRECT_SPI_IO:
        return targetCommand(channel, code, address, line, message, stay);
    case scPUTINNIMBMODE: case GO_NIMBO_MODE: case NIMB_PRE_PROGRAMING_MODE: case NIMB_ISP_INIT:
        return nimbModeCommand(channel, code, address, line, message);
    case NIMB_SIGNATURE_READ: case scCHECKSIGNATURE: case scSIGNATUREMASK: case scDISPLAYSIGNATURE:
    case scCHECKJTAGID:
        return signatureCommand(channel, code, address, line, message, stay);
    case NIMB_FUSE_READ: case NIMB_FUSE_WRITE: case NIMB_LOCK_READ: case NIMB_LOCK_WRITE:
        return fuseCommand(channel, code, address, line, message);
    case scNIMBFUSEVERIFY: case scNIMBPREERASEFUSEVERIFY: case scNIMBPOSTERASEFUSEVERIFY: case scNIMBLOCKVERIFY:
        return fuseVerifyCommand(channel, code, line, message);
    case PRE_TARGET_ERASE: case TARGET_ERASE: case TARGET_BLANKCHK: case TARGET_PROG: case TARGET_FUSE:
    case TARGET_LOCK: case FLASH_TEST: case TEST_EXT_FLASH:
        return targetOperationCommand(channel, code, address, line, message);
    case scSUCCESS: case scSUCCESSMESSAGE: case scVALIDATE: case scSCRIPTTITLE: case scONERRORNOTE:
    case scONERRORPRINTOPTIONS: case scONERRORSCRIPT: case scSETCHANNELNAME: case scLABEL: case scDISPLAYNOTES:
    case scSETDISPLAYNOTE:
        return panelTextCommand(channel, code, line, message, stay);
    case scRUNEXE:
        return runExeCommand(channel, line, message);
    case scCHECKFILEEXISTS:
        return checkFileExistsCommand(channel, line, message);
    case scDUPLICATEFILE:
        return duplicateFileCommand(channel, line, message);
    case scPROMPTFORFILE:
        return promptForFileCommand(channel, line, message);
    case scPROMPTFORNVRFILE:
        return promptForNVRFileCommand(channel, line, message);
    case scSHOWMESSAGE:
        return showMessageCommand(channel, line, message);
    case scSETBASEPROJECT: case scSETPROGPROJECT: case scSETPROGPROJECTBYSIG: case scPROMPTFORCOLLECTION:
    case scPROMPTFORPROJECT: case scCHECKPROJECTINPROGRAMMER: case scGETPROJECTLISTFROMPROGRAMMER:
    case scPROJECTDESCRIPTIONS: case scUPDATEAUTOPROGRAMPROJECT: case scCHECKPROGTYPE:
        return projectChoiceCommand(channel, code, line, message, stay);
    case scMANUALTEST: case scSHOWINSTRUCTIONS:
        return manualTestCommand(channel, code, line, message);
    case scCONNECTIONTYPE: case scDISCONNECTIONTYPE: case scMANUALCONNECT: case scCANPOWERTARGET:
    case scCANGOWAITDISCONNECT: case scREADTARGETSENSEVOLTAGE: case scSCANJIGSWITCH:
        return connectionCommand(channel, code, line, message, stay);
    case scGETUNIQUEID: case scSETDB: case scWAITDB: case scLOGTODB: case scLOGAUTODIAGNOSTICS: case scSETMAINTABLE:
    case scVALIDATEDBVERSION: case scFLUSHDB: case scSETFIELDID: case scPUTREADBUFFER: case scGENERATEREPORT:
        return recordCommand(channel, code, line, message, stay);
    case scSET_MUX: case scSETMUXCHANNEL: case scSETNEXTMUXCHANNEL: case scSETMUXCHANNELMESSAGE: case scCHECKMUXCHANNEL:
    case scAUTOMUX:
        return multiplexerCommand(channel, code, address, line, message, stay);
    case scVERIFYREADDBVALUES:
        return verifyReadValuesCommand(channel, line, message, stay);
    case scCHECKUPDATEDATABASE:
        return checkUpdateDatabaseCommand(channel, line, message);
    case scSECTIONCONDITION: case scCOMMANDCONDITION:
        return conditionCommand(channel, code, line, message);
    default:
        break;
    }
    // Reached by codes without a case above. One that has a script keyword fails the line, so a
    // script cannot appear to pass a command that did nothing; one without a keyword passes.
    const QString keyword = KeywordOf(code);
    if (keyword.isEmpty())
        return true; // wire codes that other routines send have no script handler
    message = QStringLiteral("The script command %1 is not supported yet").arg(keyword);
    return false;
}

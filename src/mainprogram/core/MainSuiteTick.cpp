// The main tick, which runs channel 0's script in steps, and the status
// texts the engine's events give the main window.
#include "mainprogram/core/MainSuite.h"

#include "Common/engine/ZenoScript.h"
#include "components/UtilsText.h"
#include "components/channel/KelvoFrame.h"
#include "components/channel/KelvoTexts.h"
#include "mainprogram/core/ScriptDebuggerView.h"
#include "platform/Clock.h"

namespace {

// The number in a script field, 0 when it is none.
qint64 numberField(const QString &line, int index)
{
    // The word is read in base 10, so "256" gives 256, while "0x100", an empty field or a number
    // too large for 64 bits fails to parse and gives 0.
    bool ok = false;
    const qint64 value = gGetWord(line, index, QStringLiteral(" ")).toLongLong(&ok);
    return ok ? value : 0;
}

// The address in field 2 goes through numberField, so one that does not parse shows as zero. The
// byte count in field 3 is copied as text and shows whatever the script line holds.
QString readText(const QString &line)
{
    return gIntToHex(QStringLiteral("0x"), 6, numberField(line, 2)) + QStringLiteral(", ")
           + gGetWord(line, 3, QStringLiteral(" ")) + QStringLiteral(" bytes");
}

// The project of an auto-programming line: between its first two "$", cut at "_".
QString projectOf(const QString &line)
{
    // "TargetAutoProg $Demo_v2$" gives "Demo_v2" after the second cut and "Demo" after the third.
    // Without a closing "$" the rest of the line is taken, and without an opening one the name is
    // empty.
    const qsizetype start = line.indexOf(u'$');
    if (start < 0)
        return {};
    QString name = line.mid(start + 1);
    const qsizetype end = name.indexOf(u'$');
    if (end >= 0)
        name.truncate(end);
    // The underscore is looked for after the cut at "$", so one further along the script line
    // cannot shorten the name.
    const qsizetype underscore = name.indexOf(u'_');
    if (underscore >= 0)
        name.truncate(underscore);
    return name;
}

} // namespace

void TVextron::timerMainTimer()
{
    // A prompt or box inside the tick pumps events; the tick must not run in it again.
    if (TickBusy)
        return;
    // Set before anything that can pump events, or a nested timer event would pass the check
    // above.
    TickBusy = true;
    timerMain.stop();
    // The restore sits in a destructor so that it also runs when the tick leaves by an exception.
    // It reads TimerRunning at the end, not at the start, so a tick during which
    // SetTimerRunning(false) was called leaves the timer stopped.
    struct TickEnd {
        TVextron &state;
        ~TickEnd()
        {
            if (state.TimerRunning)
                state.timerMain.start();
            else
                state.timerMain.stop();
            state.TickBusy = false;
        }
    } end{*this};
    tickChannel(0);
    // Emitted while the guard object is still alive: a directly connected slot runs with TickBusy
    // set, and a call it makes to timerMainTimer returns at once.
    emit engineTicked();
}

// Works in a fixed order: programmer status, identity, debugger display, end of script, and only
// then script processing. A channel without a panel is skipped.
void TVextron::tickChannel(int channel)
{
    platform::currentClock().sleepMs(0);
    TZenoScript &engine = *ScriptEngine;
    TKelvo *kelvo = engine.ChannelPanels(channel);
    if (!kelvo)
        return;
    // Nothing below runs without a status, so the script does not advance while the programmer is
    // away. StepRequest stays set and is served by a later tick that gets through.
    if (!engine.GetSystemStatus(channel, 1, false, false)) {
        // The programmer has gone: the debugger says so as the channel's panel does.
        if (ScriptDebugger) {
            const QString caption = kelvo->GetCurrentStatusCaption();
            ScriptDebugger->ShowSystemStatus(caption, caption);
        }
        return;
    }
    // The identity the channel's reports name, read again whenever its version was cleared.
    if (kelvo->GetVersionNumber().isEmpty()) {
        // The two reads are independent: if one fails, the panel keeps its former value for it and
        // the other is still stored. While the version stays empty, they are tried on each tick
        // that gets this far.
        TProgTypes model = ptUnknownProgrammer;
        if (engine.GetFirmwareVersion(channel, model))
            kelvo->ProgrammerType = model;
        quint32 serial = 0;
        if (engine.GetSerialNo(channel, serial))
            kelvo->SerialNo = int(serial);
    }
    if (ScriptDebugger) {
        QString caption, hint;
        GetSystemMessage(kelvo->GetSystemStatus(), caption, hint);
        ScriptDebugger->ShowSystemStatus(caption, hint);
        ScriptDebugger->ShowDiagnostics(kelvo->DiagnosticInfo);
    }
    const QStringList &lines = engine.ChannelLines(channel);
    // With three lines, index 2 still has a line to run and index 3 means the script has ended. An
    // empty script counts as ended whatever the index.
    const bool ended = lines.isEmpty() || engine.ChannelLineIndex(channel) >= lines.size();
    // An active suite keeps its position and display at the end of the script; otherwise the
    // channel is rewound and its display parameter and id are cleared.
    if (ended && !SuiteActive) {
        engine.SetChannelLineIndex(channel, 0);
        kelvo->SetDisplayParameter(QString());
        kelvo->SetId(-1);
        if (ScriptDebugger) {
            ScriptDebugger->ReloadScripts(0);
            kelvo->SetOverrideError(oeNone);
        }
    }
    // With AutoProgram each tick makes one call; without it one StepRequest buys one call, and the
    // flag is cleared afterwards so that the script waits for the next request.
    if (engine.AutoProgram() || StepRequest) {
        engine.ProcessScriptFile(channel);
        StepRequest = false;
        if (ScriptDebugger)
            ScriptDebugger->SetStepOverEnabled(!engine.AutoProgram());
    }
    if (kelvo->GetSystemErrorStatus() != 0 && kelvo->GetProgramState() == psPhoneError)
        kelvo->StartedProgramming = false;
}

// Markers are matched anywhere in the line, with letter case, and the first match wins. A line
// that matches none is shown unchanged.
QString TVextron::ActivityText(const QString &line)
{
    const auto has = [&line](const char *marker) { return line.contains(QLatin1String(marker)); };
    // The empty result leaves the bare "Current Activity: " prefix in the status panel.
    if (has("NIMBSignatureRead"))
        return {};
    if (has("CheckSignature"))
        return QStringLiteral("Vexconsole - Checking signature is ") + FormatSignature(numberField(line, 2));
    if (has("NIMBFlashRead"))
        return QStringLiteral("Flash Read - Reading from address ") + readText(line);
    if (has("NIMBEepromRead"))
        return QStringLiteral("EEPROM Read - Reading from address ") + readText(line);
    if (has("NIMBFuseWrite"))
        return QStringLiteral("Fuse Bytes - Program / Verify");
    if (has("TargetErase"))
        return QStringLiteral("Erasing target");
    if (has("TargetAutoProg") || has("GoImmediateProg"))
        return QStringLiteral("Autoprogram project : ") + projectOf(line);
    // Markers whose text needs nothing from the script line. Those that show a field or a project
    // name are handled above.
    static const std::pair<const char *, const char *> plain[] = {
        {"NIMBFlashWrite", "Writing data to Flash"},   {"VDSFlashVerify", "Flash Verify"},
        {"VDSEepromVerify", "EEPROM Verify"},          {"NIMBEepromWrite", "Writing data to EEPROM"},
        {"NIMBLockWrite", "Writing security fuses"},   {"NIMBLockRead", "Reading security fuses"},
    };
    for (const auto &[marker, text] : plain)
        if (has(marker))
            return QLatin1String(text);
    return line;
}

void TVextron::OnScriptProcess(int channel)
{
    const QStringList &lines = ScriptEngine->ChannelLines(channel);
    const int index = ScriptEngine->ChannelLineIndex(channel);
    // The index can stand past the last line once the script has ended, so it is checked first; an
    // empty line then gives an empty activity.
    const QString line = index >= 0 && index < lines.size() ? lines.at(index) : QString();
    emit statusText(1, QStringLiteral("Current Activity: ") + ActivityText(line));
}

void TVextron::OnProgressMessage(const QString &message)
{
    emit statusText(0, QStringLiteral("Programmer Status: ") + message);
}

// The handlers capture this, so the window must outlive any call the engine or panel makes to
// them. Channel 0's panel must already exist, or its progress messages are not hooked up.
void TVextron::HookStatusTexts()
{
    ScriptEngine->OnScriptProcess = [this](QObject *, int channel) { OnScriptProcess(channel); };
    if (TKelvo *kelvo = ScriptEngine->ChannelPanels(0))
        kelvo->OnProgressMess = [this](QObject *, int, const QString &message) { OnProgressMessage(message); };
}

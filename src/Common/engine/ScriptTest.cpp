/*
 * Debugs a script on channel 0 by steering the engine, not by running the script's lines itself.
 * Show hooks the engine's callbacks, loads the script and starts the host's tick; Run, Pause and
 * StepOver then change engine properties and the host's step request, which the tick acts on.
 * While lines run, the callbacks become signals for the window. Close ends the tick and the
 * engine's debugging mode, and the destructor puts back the callbacks and the panel's visibility,
 * so both are needed for a full exit.
 */
#include "Common/engine/ScriptTest.h"

#include "Common/database/DBTable.h"
#include "Common/database/DataModule.h"
#include "Common/engine/ZenoScript.h"

#include <QFileInfo>

namespace {

constexpr int kChannel = 0;
const QString kGlobalOptions = QStringLiteral("Global Options");

} // namespace

TScriptTest::TScriptTest(TZenoScript &engine, TScriptTestHost &host, TScriptSource source, QObject *parent)
    : QObject(parent), m_engine(engine), m_host(host), m_source(std::move(source))
{
}

TScriptTest::~TScriptTest()
{
    // Without a hook the saved callbacks are empty, and restoring them would wipe the engine's
    // own.
    if (!m_hooked)
        return;
    m_engine.OnScriptProcess = m_previousProcess;
    m_engine.OnScriptUsingChange = m_previousUsing;
    m_engine.SetAutoProgram(false);
    m_engine.OnScriptFail = m_previousFail;
    Channel().OnTriggerReport = nullptr;
    Channel().SetVisible(m_wasVisible);
}

TKelvo &TScriptTest::Channel() const
{
    return *m_engine.ChannelPanels(kChannel);
}

// Meant to run once per object: a second call would save this object's own lambdas as the previous
// callbacks, and the destructor would then leave them in the engine with a dangling this.
void TScriptTest::hookEngine()
{
    m_previousProcess = m_engine.OnScriptProcess;
    m_previousFail = m_engine.OnScriptFail;
    m_previousUsing = m_engine.OnScriptUsingChange;
    m_engine.OnScriptFail = [this](QObject *, int channel) { emit LastLine(m_engine.CurrentLine(channel)); };
    m_engine.OnScriptProcess = [this](QObject *, int) { scriptProcess(); };
    m_engine.OnScriptUsingChange = [this](QObject *, int, const QString &message) {
        emit ProjectChanged(QStringLiteral("Current loaded Project = ") + message);
    };
    m_hooked = true;
}

void TScriptTest::Show()
{
    TKelvo &kelvo = Channel();
    kelvo.SetUpdating(true);
    m_engine.SetAutoProgram(false);
    m_engine.Debugging = true;
    m_host.SetStepRequest(false);
    m_engine.AppendScriptLineError = true;
    hookEngine();
    emit LinesCleared();
    m_wasVisible = kelvo.Visible();
    kelvo.SetVisible(true);

    ReloadScripts(kChannel);
    // LoadScript leaves the line index alone, so the start at the top has to be set here.
    m_engine.SetChannelLineIndex(kChannel, 0);
    kelvo.SetDisplayParameter(QString());
    kelvo.SetId(-1);
    kelvo.ConnectString = m_engine.ReadGlobalString(kGlobalOptions, QStringLiteral("Connection String"),
                                                    QStringLiteral("Connect"));
    kelvo.DisconnectString = m_engine.ReadGlobalString(kGlobalOptions, QStringLiteral("Disconnect String"),
                                                       QStringLiteral("Disconnect"));
    kelvo.DisconnectingString = m_engine.ReadGlobalString(kGlobalOptions, QStringLiteral("Disconnecting String"),
                                                          QStringLiteral("Disconnecting"));
    kelvo.SetConnectionState(csNone);
    kelvo.SetButtonVisible(TKelvoButtonId::Connect, false);
    kelvo.SetButtonVisible(TKelvoButtonId::Report, false);
    kelvo.SetDisplayNotes(QString());
    kelvo.SetTitle(QString());
    kelvo.MUXCount = 0;
    // The first tick reads the programmer's identity, which a dump names.
    kelvo.SetVersionNumber(QString());
    kelvo.OnTriggerReport = [this](QObject *, int channel, int id) { emit ReportRequested(channel, id); };

    // The flag must be up before the tick runs, because a tick re-arms the timer only while it is
    // set.
    m_host.SetTimerRunning(true);
    m_host.RunTick();
    kelvo.SetUpdating(false);
}

bool TScriptTest::ReloadScripts(int channel)
{
    // The callback is asked at each load, so edits made since the last one come in; a source
    // without a callback loads an empty script.
    m_engine.LoadScript(channel, m_source.lines ? m_source.lines() : QStringList());
    const QFileInfo file(m_source.fileName);
    TKelvo &kelvo = Channel();
    kelvo.SetScriptName(file.fileName());
    m_engine.ScriptPath = m_source.fileName.isEmpty() ? QString() : file.path();
    kelvo.SetScriptTimeLabel(QString());
    emit LinesCleared();
    return true;
}

void TScriptTest::Run(bool logDebug)
{
    emit Running(true);
    emit ProjectChanged(QString());
    // Reset leaves the channel without lines, so a Run after it fetches the script again. After a
    // Pause the lines are still there and the run goes on at the line it had reached.
    if (m_engine.ChannelLines(kChannel).isEmpty())
        ReloadScripts(kChannel);
    TKelvo &kelvo = Channel();
    // An empty version makes the next tick read version and serial number again.
    kelvo.SetVersionNumber(QString());
    kelvo.SetProjectListText(QString());
    m_engine.LogDebug = logDebug;
    m_engine.DebugFile = m_engine.ScriptPath.isEmpty() ? kDebugFile : m_engine.ScriptPath + u'/' + kDebugFile;
    m_engine.SetAutoProgram(true);
    kelvo.SetOverrideError(oeNone);
    kelvo.CanGoWaitDisconnect = true;
    kelvo.SetPromptNVRFileName(QString());
    m_engine.Debugging = true;
}

void TScriptTest::Pause()
{
    emit Running(false);
    // StepOver must be set before SetAutoProgram, which then returns before it clears the
    // channels' connection state. In the other order a pause would lose the connection the script
    // is working with.
    m_engine.StepOver = true;
    m_engine.SetAutoProgram(false);
    m_host.SetStepRequest(true);
}

void TScriptTest::StepOver()
{
    m_host.SetStepRequest(true);
}

void TScriptTest::Reset()
{
    emit ProjectChanged(QString());
    QString message;
    bool stay = false;
    // The outcome is not looked at: the run is stopped whether or not the programmer could be
    // reset.
    m_engine.ProcessLine(kChannel, QStringLiteral("RESETZENO"), message, stay);
    Channel().SetOverrideError(oeNone);
    emit Running(false);
    m_engine.SetAutoProgram(false);
    m_host.SetStepRequest(false);
    emit CurrentLines(QString(), QString());
    m_engine.LoadScript(kChannel, {});
}

void TScriptTest::Close()
{
    // The tick stops first, so that the timer does not start another one while the script is being
    // taken away.
    m_host.SetTimerRunning(false);
    m_engine.LoadScript(kChannel, {});
    Reset();
    m_engine.Debugging = false;
    m_engine.AppendScriptLineError = false;
}

void TScriptTest::scriptProcess()
{
    const QStringList &lines = m_engine.ChannelLines(kChannel);
    const int i = m_engine.ChannelLineIndex(kChannel);
    // Counted from 1, as the editor and the error texts count lines.
    const auto numbered = [&lines](int index) {
        return index >= 0 && index < lines.size() ? QString::number(index + 1) + QStringLiteral(" - ") + lines[index]
                                                  : QString();
    };
    // At index 4 of 10 lines this sends "5 - ..." and "6 - ...". On the last line the next text is
    // empty, and past the end both are.
    emit CurrentLines(numbered(i), i < lines.size() - 1 ? numbered(i + 1) : QString());
    emit ErrorText(Channel().GetCurrentErrorMessage());
}

TScriptTest::TRecordInfo TScriptTest::RecordInfo() const
{
    TRecordInfo info;
    const int id = Channel().ID();
    if (id <= 0) {
        // Four empty texts blank the page, whereas fields left unset make it keep what it showed.
        info.fields = QStringList{QString(), QString(), QString(), QString()};
        return info;
    }
    info.id = QString::number(id);
    Tdm *dm = m_engine.DataModule();
    if (!dm)
        return info;
    try {
        // The table's name comes from the script: only one the schema holds is read.
        const TDBTable table = TDBTable::Read(dm->ado, m_engine.MainTable);
        const TDBRow row = TDBRow::Read(dm->ado, table, QStringLiteral("id"), id);
        QStringList fields;
        for (const char *column : {"Script_Name", "Status", "AutoProgram1", "AutoProgram2"})
            fields << row.text(QLatin1String(column));
        info.fields = fields;
    } catch (const std::exception &) {
        // The page keeps what it showed.
    }
    return info;
}

QString TScriptTest::DumpFileName(const QDate &date, int id) const
{
    const QFileInfo file(m_source.fileName);
    const QString stem = m_source.fileName.isEmpty()
                             ? QString()
                             : file.path() + u'/' + file.completeBaseName();
    // For "jobs/pump.v2.VSF", 5 March 2024 and id 17 this gives "jobs/pump.v2_030524_17.TXT":
    // completeBaseName cuts at the last dot only. Without a source file the name starts at "_".
    return stem + u'_' + date.toString(QStringLiteral("MMddyy")) + u'_' + QString::number(id) + QStringLiteral(".TXT");
}

QString TScriptTest::Dump()
{
    const int id = Channel().ID();
    if (id <= 0)
        return {};
    const QString fileName = DumpFileName(QDate::currentDate(), id);
    QString message;
    m_engine.LogInfoToText(kChannel, id, fileName, message);
    return fileName;
}

QString TScriptTest::Report(int channel, int id)
{
    QString fileName;
    QString message;
    // The checks run left to right, so no report is generated without a record id, and a reported
    // success still counts only if the file is there.
    if (id <= 0 || !m_engine.GenerateReport(channel, id, fileName, message) || !QFileInfo::exists(fileName))
        return {};
    return fileName;
}

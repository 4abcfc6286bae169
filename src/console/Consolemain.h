#pragma once
// Vexconsole: the character-mode program for automated production lines. It
// takes a compiled base project and a list of actions on its command line,
// drives the programmers through the script engine, prints its progress on
// standard output (and into an optional log) and reports PASS or FAIL through
// its exit code.
//
// TfVexconsole has no window: it owns the engine, the settings, the channels,
// the main timer and the log, and runs everything on the main thread, which
// pumps events in every wait for a programmer. VexconsoleMain is the program
// entry around it.

#include "Common/engine/ZenoScript.h"
#include "platform/RegIniFile.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TADOConnection;
class Tdm;

// One parsed action of the command line.
struct TCommandItem {
    int Code = 0;
    QString Parameter;
};

// What the translator keeps of a staged flash or EEPROM data file: the
// capacity it was staged into and the range of its data, counted from the
// record's base address (low: the lowest loaded byte, high: one past the
// highest).
struct TDataRecord {
    qint32 capacity = 0;
    qint32 low = 0;
    qint32 high = 0;
};

// Shows the incremental repository window modally: the registry or the
// database (none with /NODB) preset, the choice left open.
using TRepositorySetup = std::function<void(bool registry, TADOConnection *database)>;

class TfVexconsole : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxArgumentLength = 1023;

    // arguments: the program's arguments, its path excluded. dm: the data
    // module, none with /NODB. Reads the settings and sets up the engine and
    // the channels at once.
    TfVexconsole(const QStringList &arguments, Tdm *dm, QObject *owner = nullptr);
    // Closes the port and writes the log.
    ~TfVexconsole() override;

    // --- The executor: does the job the arguments ask for and leaves the
    // outcome in ExitCode.
    void Execute();
    int ExitCode = 1;

    // --- Command line
    bool ParseCommandLine();
    bool ParseArgument(const QString &argument);
    static QString StripQuotes(const QString &text);
    static int GetCommandCode(const QString &keyword);
    bool AddCommand(int code, const QString &parameter);
    bool HasArgument(const QString &text) const;
    // %NAME% replaced by the environment variable NAME (unset ones stay).
    static QString ExpandEnvironmentStrings(const QString &text);
    // The switch among the program's own arguments (name in upper case).
    bool FindSwitch(const QString &name, QString &value) const;
    bool FindSwitch(const QString &name) const;

    // --- Output and log
    // Where printed lines go: standard output (tests read them here).
    std::function<void(const QString &line)> WriteOut;
    // Opens the repository window for /SETUPINC; unset without a display.
    TRepositorySetup OnRepositorySetup;
    void OutputLine(const QString &Message, int Channel, bool VerboseOnly, bool Prefix);
    void WriteLogHeader(const QString &FileName);
    bool ShowProgrammerType(int Channel, TProgTypes &Model);
    void ShowScriptProgress(QObject *Sender, int Channel, int iValue, int iTotal);
    void DescribeScriptStep(QObject *Sender, int Channel);
    void Kelvo1ProgressMess(QObject *Sender, int Channel, const QString &Message);

    // --- The programming run: identification, base project, line lists,
    // the wait loop and the result table (steps R2 to R12).
    void timerMainTimer();
    // Told as the run enters each of its stages, and in the first tick as
    // each channel's lines start (channel -1 for the other stages); the
    // line benchmark times the stages with it.
    enum class RunStage { Identification, BaseProject, Preparation, ChannelStart, WaitLoop, Result };
    std::function<void(RunStage stage, int channel)> OnRunStage;
    // Step R6: loads and checks the base project when an action needs it.
    // Step R8: fills channel 0's lines from the script file or the actions.
    // Both report a failure and return false.
    bool loadBaseProject();
    bool buildLineList();

    // --- The translator: one action into channel 0's script lines. Index is
    // the action's position in the action list, -1 for one outside it.
    bool ExecuteCommand(const TCommandItem &Item, int Index);
    bool GetDataFileRange(const QString &FileName, bool IsFlash, int &Last, int &First);
    void PrepareXmegaErase();
    void AddEraseSequence();
    void PatchConfigOverride(const QString &Text);
    // Checks a data file and leaves its image, padded to the record's
    // capacity with 0xFF, in ImageFile; false after its own report.
    bool LoadDataFile(const QString &FileName, TDataRecord &Data, const QString &ImageFile, bool Flash);

    // --- Shutdown on a control event: stops the engine and the timer, ends
    // cycles in progress, closes the port, then calls OnShutdownDone. Asked
    // from inside a tick's wait, it lets the tick end first (the link is
    // aborted, so it ends at once) and finishes when the tick returns.
    void timShutdownTimer();
    std::function<void()> OnShutdownDone;
    // Why the run ends, for the records of the cycles it cuts; empty keeps
    // what the channel last said.
    QString ShutdownReason;
    // Whether a prompt waiting at the terminal must give up unanswered: a
    // shutdown was asked, or the run's total time-out passed (the wait loop
    // then reports it as its own).
    bool PromptMustStop();

    // --- Reset of the programmers on exit, when the port was opened.
    void ResetOnExit();

    // --- Programmer information: false when the programmer did not answer.
    bool ShowProjectList(int channel);
    bool ShowProgInfo(int channel);
    // True when at least one programmer answered; the engine's channels are
    // then the programmers found.
    bool SearchProgrammers();

    // --- /UPLOAD: the uploader's result (1 done, 2 failed, 3 ESC), -1 when
    // the collection is missing.
    int RunUpload(const QString &value);

    TZenoScript &Engine() { return *ScriptEngine; }
    const QStringList &Arguments() const { return m_arguments; }
    const std::vector<TCommandItem> &Commands() const { return m_commands; }
    // Where the log goes; empty without a log.
    QString LogFileName;
    // Writes the log block now (once); a failure is reported on stderr.
    void WriteLogFile();

    // --- State the Parts share
    bool TickBusy = false;
    bool Verbose = false;
    bool LogFailuresOnly = false;
    bool WordAddress = false;
    float PsuVoltage = 0;
    float PsuError = 0;
    bool SkipStatusPoll = true;
    bool ScriptMode = false;
    bool TimeStamps = false;
    bool ResetAfterFuseWrite = false;
    bool EndsWithReset = false;
    bool NeedsBaseProject = false;
    bool ProjectHasSignature = false;
    int TotalTimeout = 60000;
    QString BaseProject;
    QString ComPortName;
    QString ConfigOverride;
    int PowerControl = 0;
    int FlashStartAddress = 0;
    bool TimerRunning = false;
    int PortNumber = 0;
    int DefaultPortNumber = 0;
    std::array<quint8, 249> ProjectHeader{};
    std::array<quint8, 186> ProjectConfig{};
    std::array<quint8, 256> ProjectFuses{};
    QString ProjectFile;
    QString ScriptFileName;
    int MicroType = 0;
    int SubFamily = 0;
    int ConfigByte138 = 0;
    bool CanPowerTargetFlag = false;
    bool FirstMuxSelect = true;
    TDataRecord FlashData;
    TDataRecord EepromData;
    QTimer timerMain;
    // Why the arguments cannot be run (the channel list, the time-out); empty
    // when they can. The notes name an argument read as its default.
    QString ArgumentError;
    QStringList ArgumentNotes;

private:
    bool m_shutdownAfterTick = false; // asked during a tick: finished when it returns
    bool m_firstTick = false;         // the tick that starts every channel's lines
    void enterStage(RunStage stage, int channel = -1);
    void finishShutdown();
    void FormCreate();
    void InitComms();
    void readChannelList(int nodeAddress);
    void readTotalTimeout(const QString &value);
    // The argument's number; fallback, with a note naming both, when it is none.
    int numberArgument(const QString &name, const QString &value, int fallback);
    QString databaseConnection() const;
    bool readCommandFile(const QString &path);

    // A message with the prefix and no channel; one without the prefix.
    void print(const QString &text) { OutputLine(text, -1, false, true); }
    void printPlain(const QString &text) { OutputLine(text, -1, false, false); }

    // Executor phases: each returns true when the executor ends with it.
    bool runStoredDefaultPhase();
    bool runCompilePhase();
    // Stamps /SETPROJECTVERSION's four numbers into the source; false with
    // the reason printed.
    bool setProjectVersion(const QString &source, const QString &value);
    bool runCollectionFirmwarePhase();
    bool runDatabasePhase();
    bool runDetectionPhase();
    // /SETUPINC, before the link starts: its window needs no port.
    bool runRepositorySetup();
    bool runIncrementalPhase();
    bool runProgrammerInfoPhase();
    // Step R4 (/UPLOAD), between the identification and the action list:
    // true when the run ends here (a failed upload leaves the exit code as it
    // was; a passed one alone on the command line ends with 0). False goes
    // on with R5: without /UPLOAD nothing changed, after a passed upload the
    // exit code is 0 and every later step that fails must set it to 1 again.
    bool runUploadPhase();

    // The programming run's steps; each returns false when the run ends.
    void runProgrammingPhase();
    bool selectAmsDevice();
    bool identifyChannels();
    bool selectFirstMuxChannel(int channel);
    bool buildActionList(bool &ended);
    bool resetOnly();
    bool prepareChannels();
    bool checkFirmwareVersion(int channel);
    bool loadScriptFile();
    bool buildActionLines();
    bool copyLineLists();
    void printMissingRepositorySlot(const TIncrementalShortfall &shortfall);
    bool startBroadcastAutoProgram();
    bool runWaitLoop();
    bool channelRunning(int channel) const;
    bool linesFinished(int channel) const;
    QString operatorWait(int channel) const;
    void reportOperatorWait(int channel);
    void showResultTable(bool timedOut);
    QString currentLine(int channel) const;
    // A SETCOMPORT line, in any case: it runs again until its port is there.
    static bool isComPortLine(const QString &line);
    bool projectHasSignature() const;
    quint32 headerValue32(int offset) const;
    quint16 headerValue16(int offset) const;
    quint16 programFlags(int n) const;

    // Translator parts: the three action tables.
    bool memoryAction(const TCommandItem &item);
    bool fuseAction(const TCommandItem &item);
    bool otherAction(const TCommandItem &item, int index);
    void addLine(const QString &line);
    bool flashRangeOk(qint64 start, qint64 end, bool writing, bool inclusive);
    qint64 wordStart(qint64 value) const;
    qint64 wordEnd(qint64 inclusiveEnd) const;
    qint32 flashSize() const;
    qint32 eepromSize() const;
    QString dataFileName(const QString &name) const;
    QString baseProjectFolder() const;
    bool deviceHasEeprom();
    bool flashRead(const TCommandItem &item);
    bool eepromRead(const TCommandItem &item);
    bool flashWrite(const TCommandItem &item);
    bool eepromWrite(const TCommandItem &item);
    bool flashVerify(const TCommandItem &item);
    bool eepromVerify(const TCommandItem &item);
    bool valueWrite(const TCommandItem &item);
    bool valueRead(const TCommandItem &item);
    bool blankCheck(const TCommandItem &item);
    bool readCalibration(const TCommandItem &item);
    bool fuseSource(int code, const QString &parameter, QString &file, QString &value);
    void addResetTriple();

    // Stored defaults; each returns whether it succeeded.
    // Prints message when written, else why the setting was not stored.
    bool storeSetting(bool written, const QString &message);
    bool storeOnOff(const QString &section, const QString &ident, const QString &value, const QString &onText,
                    const QString &offText);
    bool storeDelay(const QString &ident, const QString &value, const QString &setText, const QString &invalidText);
    bool storeOptionalNumber(const QString &ident, const QString &value, const QString &clearedText,
                             const QString &setText);
    bool setStartupVerbose(const QString &value);
    bool setStartupDebug(const QString &value);
    bool setStartupBaseProject(const QString &value);
    bool setStartupNoReset(const QString &value);
    bool setStartupTime(const QString &value);
    bool setStartupLog(const QString &value);
    bool setStartupFlushChannels(const QString &value);
    bool setStartupFlushDelay(const QString &value);
    bool setStartupScanDelay(const QString &value);
    bool setStartupNodes(const QString &value);
    bool clearCache(const QString &value);
    bool setStartupUseCache(const QString &value);
    bool setStartupAmsSelectDevice(const QString &value);
    bool setStartupBaudRate(const QString &value);
    bool setupComPort(const QString &value);

    // Database commands.
    TADOConnection &database();
    void showDatabaseConnection();
    void printSqlError(const QString &message);
    bool runSql(const QString &statement);
    void setDatabase(const QString &path);
    bool waitForDatabaseStatus(const QString &value, bool statementRan);

    // Checks.
    void checkMinimumBuild(const QString &value);
    void checkMinimumFirmware(const QString &value);
    void checkProjects(const QString &value);
    void printEmptyProjectList(int channel);

    // Incremental repository: false when the executor ends on an error.
    // settingFollows: a missing entry goes on to /SETINC, which may set it up.
    bool readIncremental(const QString &value, bool settingFollows);
    bool setIncremental(const QString &value);
    // verb: "set to" after a change, "is" for a read.
    void printIncremental(const QString &section, const QString &verb, const QString &current,
                          const QString &increment, const QString &maximum, const QString &format);
    bool startLink();
    // Ends every cycle still running as ABORTED; reason, when given, is the
    // record's error message, as the console said it.
    void endCyclesInProgress(const QString &reason = {});
    int tempBaudRate() const;
    void storeTempBaudRate(int rate);

    QString elapsedText() const;

    QStringList m_arguments;
    Tdm *m_dm;
    std::unique_ptr<platform::TRegIniFile> Settings;
    std::unique_ptr<TZenoScript> ScriptEngine;
    std::vector<TCommandItem> m_commands;
    // The programmer model that identification reported last, and the one
    // the base project was built for (none without a project).
    std::optional<TProgTypes> m_reportedModel;
    std::optional<int> m_projectModel;
    bool m_timedOut = false;
    QHash<int, QString> m_reportedWaits; // by channel: the operator wait last reported
    qint64 m_promptTimeStart = 0;  // what a waiting prompt's time-out counts from
    bool m_promptOutOfTime = false; // a prompt gave up on the total time-out
    // A channel's system error and command code as its failing line left
    // them: the error handler's lines that follow overwrite the panel's.
    struct FailureCodes {
        bool failed = false;
        int systemError = 0;
        int command = 0;
    };
    std::array<FailureCodes, TZenoScript::kMaxChannels> m_failureCodes{};
    std::optional<QStringList> LogLines;
    bool m_logWritten = false;
    qint64 m_startMs = 0;
    QStringList m_openCommandFiles; // command files being read, outermost first
};

// The program entry: title, help, version switch, data module and form,
// executor, reset on exit, summary. Returns the process exit status.
// repositorySetup serves /SETUPINC; a program without a display has none.
int VexconsoleMain(const QStringList &arguments, const TRepositorySetup &repositorySetup = {});

// connectionString with the value of every Password= and PWD= item masked.
QString MaskConnectionPasswords(const QString &connectionString);

// Linux keeps 8 bits of an exit status: the low 8 bits of code, or 1 when
// those are 0 for a code that is not 0 (4096 must not read as PASS).
int ProcessExitStatus(int code);

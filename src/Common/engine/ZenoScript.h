#pragma once
// The script engine: runs programming scripts (.VSF, one command per line)
// against the programmers on up to 32 channels, cooperatively from the
// host's timer. Each call of the run loop runs a channel's lines back to back
// and returns when a line has to wait (it runs again on the next tick) or the
// script ends. Every line goes from its keyword to a command code and on to
// the command's handler; a failing line sends the channel down the failure
// path, which records the failure and replaces the script by a generated
// error handler that releases the target.
//
// The engine has no window: it shows everything on the channels' TKelvo
// states and through its events, and asks the operator through the notifier.
// Everything runs on the GUI thread (the console program's main thread); the
// loops pump events between lines, and waits poll with bounded time-outs.

#include "Common/database/CycleRecord.h"
#include "Common/database/SerialNumberCheck.h"
#include "Common/link/ZenoComs.h"
#include "Common/ZenoInfo.h"
#include "Common/engine/InsertionDepth.h"
#include "Common/files/Hexfile.h"
#include "components/SystemHelpers.h"
#include "components/channel/KelvoFrame.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class Tdm;
struct TDataMask;
class TVXIniFile;
class TZNCReader;
class TMotorolaScanner;
struct TIncrementalDraw;

// A slot a script names that cannot hand out a value.
struct TIncrementalShortfall {
    QString slot;
    bool missing = false;         // the store has no such slot
    bool repositoryEmpty = false; // the store holds no slot at all
};

// The command code of a script line: 0 to 84 are programmer commands equal to
// their wire command, 3419 is SETDB, 4000 to 4129 run on the PC or are built
// from several exchanges.
using TScriptCommand = int;

// Codes the engine's own frame refers to by name.
enum : TScriptCommand {
    scSETDB = 3419,
    scDELAY = 4000,
    scWAIT = 4001,
    scCRC = 4012,
    scINSERTSCRIPT = 4021,
    scVALIDATEDBVERSION = 4032,
};

// How the operator connects a target (6 is not used).
enum class TConnectionType : int {
    AUTO = 0,
    BUTTON = 1,
    REMOTEAPP = 2,
    REMOTEAPPAUTO = 3,
    NONE = 4,
    GLOBALDEFINED = 5,
    JIGSWITCH = 7,
    MANUALDISCONNECTONERROR = 8,
    MOMENTARY = 9,
    TESTBUTTON = 10,
    INSERTSCRIPT = 11,
    REMOTEAPPDEBUG = 12,
    DISCONNECT = 13,
};

// One keyword of the script language. Rows with setsFlags give the broadcast
// loop both flags; the others leave them as the caller preset them.
struct TScriptKeyword {
    const char *keyword;
    TScriptCommand code;
    bool setsFlags;
    bool canBroadcast;
    bool checkAfterBroadcast;
};

// A script line as the command handlers take it apart.
class TScriptLine {
public:
    explicit TScriptLine(const QString &line) : m_unchanged(line), m_text(line.toUpper()) {}

    const QString &text() const { return m_text; }           // upper-cased, keyword included
    const QString &unchanged() const { return m_unchanged; } // case kept
    // Blank-separated word n of the text (1 is the keyword), trimmed.
    QString word(int n) const;
    // Field n of the text or of the unchanged line cut at separator, untrimmed.
    QString field(int n, QChar separator) const;
    QString unchangedField(int n, QChar separator) const;
    // The text after the keyword and one blank, untrimmed.
    QString rest() const;
    // Field n of any text cut at separator, trimmed.
    static QString trimmedWord(const QString &text, int n, QChar separator);

private:
    QString m_unchanged;
    QString m_text;
};

class TZenoScript : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxChannels = 32;
    static constexpr int kBufferSize = 1024;

    using TScriptEvent = std::function<void(QObject *Sender, int Zeno)>;
    using TScriptMessageEvent = std::function<void(QObject *Sender, int Zeno, const QString &Message)>;
    using TScriptProgressEvent = std::function<void(QObject *Sender, int Zeno, int iValue, int iTotal)>;
    using TConsoleWriteEvent = std::function<void(const QString &Message, int Zeno, bool Verbose, bool Prefix)>;
    using TBufferUpdateEvent = std::function<void(int Address, quint8 ReadValue, quint8 BufferValue)>;
    using TSenderEvent = std::function<void(QObject *Sender)>;

    explicit TZenoScript(QObject *owner = nullptr);
    ~TZenoScript() override;

    // --- Settings (the hosts write them directly)
    int ScriptTimeout = 200;
    int iNumZeno = 1;
    QString MainTable = QStringLiteral("ProgStatus");
    QString ScriptPath; // no trailing separator
    bool NoWaitKey = false;
    bool StepOver = false;
    bool LogDebug = false;
    bool VDS = false;
    bool UseAutoInit = true;
    bool Debugging = false;
    bool AppendScriptLineError = false;
    QString DebugFile;
    int FastBaudRate = 38400;
    bool FastWrite = false;
    bool RevertBack = false;
    bool CacheVersion = false;
    bool DoBroadcastIfPossible = false;
    int AutoInitDelay = 0;
    QString GlobalConnectionMethod = QStringLiteral("ConnectionType None");
    int BarcodeScannerType = -1;
    bool ExeceutingScript = true;
    QString MUXScript;
    bool IgnoreComPortError = false;
    bool SkipLeadingAndTrailing0xFF = false;
    bool GenerateReportOnPass = false;
    bool GenerateReportOnFail = false;
    QString ReportLocation;
    bool IncrementalFromRegistry = true;
    bool NoDialogs = false;
    QString LastComportError;
    bool DefaultAutoMUX = true;
    int DatabaseVersion = -1;
    bool ConsoleRun = false;

    bool AutoProgram() const { return m_autoProgram; }
    void SetAutoProgram(bool value);
    void SetShowAbortButton(bool value);
    TVXIniFile *GlobalDataInifile() const { return m_globalDataIniFile; }
    void SetGlobalDataInifile(TVXIniFile *iniFile);

    // --- Events
    TScriptEvent OnScriptProcess;
    TScriptEvent OnScriptPass;
    TScriptEvent OnScriptFail;
    TScriptEvent OnChannelScan;
    std::function<void(const QString &ProjectCollection)> OnRunVexupload;
    TConsoleWriteEvent OnConsoleWrite;
    // Asked before each line a run call takes: true ends the call at once,
    // the channel resting on its current line, so a host's total time-out
    // holds also while the lines never wait.
    std::function<bool()> RunMustEnd;
    TBufferUpdateEvent OnBufferUpdate;
    TScriptProgressEvent OnScriptProgress;
    TScriptMessageEvent OnScriptUsingChange;
    TSenderEvent OnComPortError;
    TScriptEvent OnIncRespUpdate;
    TSenderEvent OnShutdownNetwork;
    TScriptMessageEvent OnScriptMessage;

    void TriggerScriptEvent(QObject *Sender, int channel);
    void TriggerScriptPassEvent(QObject *Sender, int channel);
    void TriggerScriptFailEvent(QObject *Sender, int channel);
    void TriggerScriptProgressEvent(QObject *Sender, int channel, int iValue, int iTotal);
    void TriggerScriptUsingChangeEvent(QObject *Sender, int channel, const QString &text);

    // --- Channels, registered by the host (the engine never frees a panel)
    TKelvo *ChannelPanels(int channel) const;
    void SetChannelPanels(int channel, TKelvo *panel);
    // The script as loaded; every cycle starts from it again, so lines that
    // rewrite themselves start each cycle as loaded.
    void LoadScript(int channel, const QStringList &lines);
    // The lines as they run (commands insert and replace lines).
    QStringList &ChannelLines(int channel);
    int ChannelLineIndex(int channel) const;
    void SetChannelLineIndex(int channel, int index);
    QString CurrentLine(int channel) const;
    std::span<quint8, kBufferSize> ChannelReadBuffer(int channel);
    QString GetLine(int channel, int index) const;
    void UpdateTimer(int channel);

    // The link, and the production database's data module (none: the
    // engine runs without a database).
    TZenoComs &Coms() { return *FComs; }
    Tdm *DataModule() const { return m_dm; }
    void SetDataModule(Tdm *dm);
    bool IsDatabaseOK() const { return m_dm != nullptr; }

    // --- Run loop and line processing
    bool ProcessScriptFile(int channel);
    bool ProcessLine(int channel, const QString &line, QString &message, bool &stay);
    static bool ParseCommand(const QString &keyword, const QString &firstArgument, TScriptCommand &code,
                             bool &canBroadcast, bool &checkAfterBroadcast);
    bool ProcessCommand(int channel, TScriptCommand code, char address, const QString &args, QString &message,
                        bool &stay);
    // The keyword table in the order of comparison, and a code's keyword
    // (empty for a code no keyword yields).
    static std::span<const TScriptKeyword> KeywordTable();
    static QString KeywordOf(TScriptCommand code);

    // --- Failure, abort and disconnect
    bool FailDisconnect(int channel, bool aborted);
    void AbortChannel(int channel);
    bool Aborted(int channel);
    // The channel's cycle ended as aborted (recorded "ABORTED"), not failed.
    bool CycleAborted(int channel) const { return isChannel(channel) && m_cycleAborted[size_t(channel)]; }
    void AddDefaultErrorHandler(int channel);
    void UpdateErrorMessage(int channel);
    void ResetConnect(int channel);
    void DoDisconnect(int channel);

    // --- Cycle timer
    enum : TScriptCommand {
        scSTARTSCRIPTTIMER = 4010,
        scSTOPSCRIPTTIMER = 4011,
    };

    // --- Script insertion and output
    bool InsertScript(int channel, const QString &name, QString &errorText);
    void LogDebugInfo(const QString &text);
    void WriteLine(const QString &text, int channel, bool verbose, bool prefix);
    static qint64 HexStringToInt(const QString &text);
    static int HexToInt(const QString &text, int defaultValue);
    // A number word of a script line (blanks around it; "$", "x" or "0x"
    // mark hexadecimal), as the memory, verify and signature lines read it.
    static std::optional<qint64> ScriptNumber64(const QString &text);
    // The parts of a write line.
    struct WriteLineParts {
        QString startWord, lengthWord, source, offsetWord, valueWord; // words 2 to 5 (a value cut at "|")
        QString hashArgument, atArgument;
        QString displayName; // quoted, or empty
        QString recordField; // bar field 3
        QString note;        // ends with a line break unless empty
        bool append = false;

        static WriteLineParts Parse(const QString &line);
        bool IsFileSource() const;
    };
    bool WriteStartupProject(int channel, quint16 project);

    // --- Programmer wire commands, issued as every command handler does
    // The link's attempt count and reply time-out, put back on every way out.
    class LinkSettingsGuard {
    public:
        explicit LinkSettingsGuard(TZenoComs &coms)
            : m_coms(coms), m_attempts(coms.Attempts()), m_timeout(coms.Timeout()) {}
        ~LinkSettingsGuard()
        {
            m_coms.SetAttempts(m_attempts);
            m_coms.SetTimeout(m_timeout);
        }
        LinkSettingsGuard(const LinkSettingsGuard &) = delete;
        LinkSettingsGuard &operator=(const LinkSettingsGuard &) = delete;

    private:
        TZenoComs &m_coms;
        int m_attempts;
        int m_timeout;
    };

    // The console echo a handler writes before it looks at its arguments.
    void EchoCommand(int channel, const QString &echo);
    // Sends command with its data bytes to address and waits for the ACK (to a
    // broadcast address: only sends). message becomes passText or failText.
    bool IssueAck(char address, quint8 command, QByteArrayView data, const QString &passText,
                  const QString &failText, QString &message, quint8 *linkError = nullptr);
    // The same for a reply of expectedLength data bytes (-1: any) into reply.
    bool IssueData(char address, quint8 command, QByteArrayView data, std::span<quint8> reply, int expectedLength,
                   const QString &passText, const QString &failText, QString &message, quint8 *linkError = nullptr);

    // --- Programmer and record services the frame relies on
    bool ResetZeno(int channel);
    QString GetSQLMachineName(int channel) const;
    // A line break, the program's name, a blank and its version text.
    static QString GetExeVersionNumber();
    // The text of a field of the channel's record: "table.field", or a field
    // of the main table.
    bool GetWriteData(int channel, QString &value, const QString &reference, QString &message);

    // --- Programmer status, identity, port set-up, EEPROM settings and calibration
    // The COM port was opened by TestComPort and nothing has invalidated it
    // since; whoever changes the port settings clears it.
    bool ComPortReady = false;
    // The serial-number cache is read and written (CacheVersion: the versions).
    bool CacheSecurity = false;

    // Status poll: false for a channel out of range or a failed poll; a
    // disabled channel is not polled. A failed poll with a fast rate
    // configured runs the port check unless noPortCheck is set.
    bool GetSystemStatus(int channel, int attempts, bool failOnCommsError, bool noPortCheck);

    bool GetFirmwareVersion(int channel, TProgTypes &model);
    // Falls back to the text-mode exit once when the programmer is silent.
    bool GetVersion(int channel, TProgTypes &model, bool showMessages, bool setMachineName);
    // GetVersion with the machine name set. With showMessages and
    // adviseUpgrade set, a firmware below the model's minimum is pointed out
    // once: adviseUpgrade is cleared when the advice was shown.
    bool TestVersion(int channel, TProgTypes &model, bool showMessages, bool &adviseUpgrade);
    bool GetSerialNo(int channel, quint32 &serial);
    bool GetSerialNumber(int channel);
    QString GetProgDescription(int model) const;
    static int ProgDescToType(const QString &name);
    static QString StripVersionNumber(const QString &text);
    static void ClearCache();

    bool TestComPort();
    bool CheckComPort(bool raiseToFastRate, int channel, bool showMessage);
    bool IncreaseBaudRate(int newRate);
    void RestoreBaudRate();
    static int ConvertBaudRate(int rate);
    QString GetArgString() const;
    QString GetCommsErrorMessage(int channel) const;
    QString GetCommsErrorsMessage(quint8 status) const;
    // Why a block was not read: the link's error, or the programmer's refusal
    // when a reply came that was no data.
    QString ReadBlockFailureCause(quint8 status) const;

    QString ReadGlobalString(const QString &section, const QString &ident, const QString &defaultValue) const;
    int ReadGlobalInteger(const QString &section, const QString &ident, int defaultValue) const;
    bool GetLockKeyPad(int channel, bool &locked);
    bool SetLockKeyPad(int channel, bool lock);
    bool GetMUXOptions(int channel, quint8 &options);
    bool SetMUXOptions(int channel, quint8 options);
    bool ReadGlobalOverrides(int channel, quint16 &word);
    bool WriteGlobalOverrides(int channel, quint16 word, QString &message);
    bool StoreGID(int channel, int address);
    bool GetProgrammerPageMode(int channel, bool &supported, bool &mode256);
    bool SetProgrammerPageMode(int channel, bool mode256);
    bool IsInternalFlashPageMode256(int channel);
    // The script folder's "temp" folder with a trailing separator; empty
    // when it cannot be created.
    QString GetTempSubdirectory() const;
    QString ExpandNVRFileName(int channel, const QString &name) const;

    bool SetupPSUCalib(int channel, quint8 value);
    bool AdjustPSUValue(int channel, bool increase);
    bool AutoCalibratePSU(int channel);
    bool StoreCalib(int channel, quint8 value);
    bool SetupVppCalib(int channel, quint8 value);
    bool AdjustVppValue(int channel, bool increase);
    bool AutoCalibrateVpp(int channel);
    bool StoreVppCalib(int channel, quint8 value);
    bool SetMUXChannels(int channel, quint8 subChannel);
    bool GetMUXChannels(int channel, quint8 &subChannel);
    bool IsMUXChannel(int channel) const;
    void CheckMUXChannel(int channel);
    bool NotLastMUXChannel(int channel);

    // --- Barcode reading: the programmer's barcode multiplexer
    // (BarcodeScannerType below 0), a serial scanner on BarcodePort (an entry
    // other than 2), or the USB scanner (entry 2).
    static constexpr int kUSBScannerEntry = 2;
    platform::ComPort &BarcodePort() { return *FBarcodePort; }
    bool BarcodeSendCommand = false;
    QString BarcodeCommand;
    int BarcodeTimeout = 0;
    int BarcodeIgnoreBytes = 0;
    char BarcodeAckChar = 0;
    QString BarcodeIgnoreIf;
    quint16 BarcodeTriggerHandle = 0;
    bool BarcodeTriggerArmed = false;
    QString BarcodeReceived;
    int BarcodeRetries = 0;
    QString BarcodeAddress1;
    QString BarcodeAddress2;
    // The USB scanner, created on first use.
    TMotorolaScanner *USBScanner() const { return FUSBScanner; }

    // One reading for the channel, shown on its panel (BarcodeOK tells the outcome).
    bool GetBarcode(int channel);
    // A send-command read, or the arming of wait mode for channel.
    bool ScanSingleBarcode(QString &barcode, QString &error, bool &armed, int channel = 0);
    void apdBarcodeScannerTriggerAvail(QObject *sender, int count);
    void apdBarcodeScannerTriggerData(QObject *sender, quint16 handle);
    void BarcodeCallBack(int channel, const QString &barcode);
    bool InitialiseUSBBarcode(QString &ErrorMessage);
    bool ReadUSBBarcode(const QString &scannerId, QString &barcode, QString &error);
    // One send-command reading from the serial scanner on the barcode port.
    bool ReadSerialBarcode(QString &barcode);
    // Closes the programmer link's port; the next port test opens it again.
    void CloseComPort();

private:
    void showBarcodeReading(TKelvo &kelvo, const QString &barcode);
    void showBarcodeFailure(TKelvo &kelvo, const QString &text);
    void armBarcodeTrigger(int channel);
    bool barcodeWait(int channel, QString &message, bool &stay);
    TMotorolaScanner &usbScanner();

    platform::ComPort *FBarcodePort = nullptr;
    TMotorolaScanner *FUSBScanner = nullptr;
    int FBarcodeTriggerChannel = 0; // the channel whose wait armed the trigger
    // The barcode wait's attempts, and the line they count for.
    std::array<int, kMaxChannels> FBarcodeAttempts{};
    std::array<std::optional<int>, kMaxChannels> FBarcodeWaitLine{};

private:
    // Console line in the console program, else an error box.
    void reportComPortProblem(const QString &text);
    // The running program's file name is name (".EXE" aside), in any case.
    static bool isRunningProgram(const QString &name);
    // One exchange with the channel's programmer; a port that fails to open
    // counts as a request that could not be written.
    bool sendAck(int channel, quint8 command, QByteArrayView data, quint8 *linkError = nullptr);
    bool sendForData(int channel, quint8 command, QByteArrayView data, std::span<quint8> reply, int expectedLength,
                     quint8 *linkError = nullptr);
    bool readInformationBlock(int channel);
    bool confirmProgrammersAt(int rate);

    bool FCheckingComPort = false; // a failed poll inside the port check starts no second one

public:

private:
    // What the record operations see of the engine.
    class RecordHost final : public TCycleRecordHost {
    public:
        explicit RecordHost(TZenoScript &engine) : m_engine(engine) {}
        QString MainTable() const override;
        int NumZeno() const override;
        TKelvo &Channel(int channel) override;
        QString GetSQLMachineName(int channel) const override;
        bool DoBroadcastIfPossible() const override;
        bool ConsoleRun() const override;
        bool NoDialogs() const override;
        QString CurrentLine(int channel) const override;
        quint8 ReadBufferByte(int channel, int index) const override;
        int ReadBufferSize() const override;
        bool InOnErrorHandler(int channel) const override;
        void UpdateProjectDescriptions(int channel) override;
        void WriteLine(const QString &text, int channel) override;
        void LogDebugInfo(const QString &text) override;

    private:
        TZenoScript &m_engine;
    };

    static constexpr int kFailedRowImage = 1; // the channel list's fail icon

    TKelvo &panel(int channel) const;
    bool isChannel(int channel) const;
    void pumpEvents();

    // Run loop steps.
    bool runScript(int channel);
    void startCycle(int channel);
    void logCycleHeader();
    void handleFailedLine(int channel, QString &message);
    void addHandlerFailure(int channel, const QString &message);
    QString failedLineText(int channel) const;
    bool nextLineRunsInStep(int channel) const;

    // Failure path steps.
    QString recordErrorMessage(int channel) const;
    void writeFailureRecord(int channel, bool aborted);
    void logDatabaseWarning(const QString &text);
    bool recordMUXFailure(int channel);
    QStringList onErrorScriptLines(int channel);
    QStringList disconnectLines(int channel);

    // Cycle timer.
    bool scriptTimerCommand(int channel, TScriptCommand code);
    void showCycleTime(TKelvo &kelvo);

    // Handlers.
    bool insertScriptCommand(int channel, const TScriptLine &line, QString &message);
    bool waitCommand(int channel, const TScriptLine &line, QString &message, bool &stay);
    bool ProcessWait(int channel, const QString &condition, const QString &line, QString &message, bool &stay);

    bool m_autoProgram = false;
    TVXIniFile *m_globalDataIniFile = nullptr;
    Tdm *m_dm = nullptr;
    RecordHost m_recordHost{*this};
    std::unique_ptr<TCycleRecord> m_record;

    QString FCollectionName;
    QStringList FRunTimeList;
    std::array<TKelvo *, kMaxChannels> FKelvo{};
    std::array<int, kMaxChannels> FLineIndex{};
    std::array<QStringList, kMaxChannels> FScriptLines;
    std::array<QStringList, kMaxChannels> FLoadedScript;
    std::array<bool, kMaxChannels> FFirstLineStayed{}; // line 0 stayed: the next call is the same cycle start
    std::array<TInsertionDepth, kMaxChannels> FInsertionDepth;
    std::array<QString, kMaxChannels> FCurrentLine;
    std::array<std::array<quint8, kBufferSize>, kMaxChannels> FReadBuffer{};
    TZenoComs *FComs = nullptr;

public:
    // --- Auto-programming, waits, reset, cycle end, retry and test sections
    enum : TScriptCommand {
        scTARGETAUTOPROGBYSIG = 4038,
        scGOIMMEDIATEPROGBYSIG = 4045,
        scFORCERESET = 4059,
        scTARGETRUN = 4079,
        scSTARTRETRYSECTION = 4095,
        scENDRETRYSECTION = 4096,
        scSTARTTESTSECTION = 4121,
        scENDTESTSECTION = 4122,
    };

    // The jig switch or push button through the programmer's target IO
    // lines. A debounce keeps the moment the wanted position was first seen
    // as word 3 of the running line, so it lasts from tick to tick. False
    // when the switch cannot be read.
    bool DebounceJIGSwitch(int channel, bool closing, bool &stay, bool &debouncing);
    bool DebouncePushButtonSwitch(int channel, bool closing, bool &stay, bool &debouncing);
    bool ScanJIGSwitch(int channel, int debounce, bool &stay, bool &switchBit, QString &message);

    // The test results of the channel's cycle record: the first result
    // written stays. False without a database or record, or when a write fails.
    bool StartTestResults(int channel, const QString &testName, int retries, const QString &status);
    // "Test Summary:  Passed:..." of the record, or empty when it has no results.
    // With openTestFailing, a test still open (no result yet) counts as
    // failed: the summary of the question that follows its failed line.
    QString GetTestResultsSummary(int recordId, bool openTestFailing = false);

private:
    bool autoProgramCommand(int channel, TScriptCommand code, char address, const TScriptLine &line,
                            QString &message, bool &stay);
    bool autoProgramBySignature(int channel, TScriptCommand code, const TScriptLine &line, QString &message,
                                bool &stay);
    bool autoProgramFile(int channel, TScriptCommand code, char address, const TScriptLine &line,
                         const QString &fileName, QString &message);
    bool goAutoInit(int channel, NEW_CONFIG_IMAGE &image, const QString &overrideText, char address,
                    QString &message);
    bool startAutoProgram(int channel, TScriptCommand code, char address, quint16 page);
    bool autoProgramProjectName(int channel, const TScriptLine &line, QString &name, QString &message);
    void applyConfigImage(int channel, const NEW_CONFIG_IMAGE &image);
    void lookAheadToWait(int channel, char address, bool &stay);
    void reportProgrammerError(int channel, const QString &prefix, const QString &message);

    bool resetCommand(int channel, TScriptCommand code, char address, const TScriptLine &line, QString &message);
    bool statusCommand(int channel, TScriptCommand code, char address, const TScriptLine &line, QString &message);
    bool broadcastControl(char address, const TScriptLine &line, QString &message);
    bool setPageModeCommand(char address, QString &message);

    bool delayCommand(int channel, const TScriptLine &line, QString &message, bool &stay);
    bool waitConnected(int channel, const TScriptLine &line, QString &message, bool &stay);
    bool waitDisconnection(int channel, const TScriptLine &line, QString &message, bool &stay);
    bool waitMISO(int channel, const TScriptLine &line, QString &message, bool &stay);
    bool waitDelay(int channel, bool &stay);
    void measureSenseOn(int channel);
    bool measureSenseOff(int channel, QString &message);
    bool readTargetIO(int channel);
    // Debouncing: true while the wanted position has not lasted debounce ms;
    // remaining gets the time left.
    bool settling(int channel, int debounce, qint64 &remaining);
    void replaceRunningLine(int channel, const QString &text);
    QString runningLineHead(int channel) const;

    bool goWaitDisconnectCommand(int channel, char address, QString &message, bool &stay);
    bool forceGoWaitDisconnectCommand(int channel, char address, QString &message);
    void recordCycleResult(int channel);
    void sendWaitDisconnect(char address, quint8 command, QString &message);
    QString successText(int channel);
    void waitForConsoleDisconnect(int channel);
    // In the console: prompt and wait for a key unless NoWaitKey, then press
    // the panel's connect button and write doneText.
    void waitForConsoleKey(int channel, const QString &doneText, const QString &prompt);

    bool sectionCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message);
    // A failing line inside an open retry or test section: true when the
    // operator's answer ends the run loop's call, whose result is then in
    // m_sectionCallResult.
    bool sectionTakesFailure(int channel, const QString &message, const QString &detail);
    void failOpenTestSection(int channel);
    bool retrySectionTakesFailure(int channel, const QString &message, const QString &detail);
    bool testSectionTakesFailure(int channel, const QString &message, const QString &detail);
    bool jumpToSectionEnd(int channel, const QString &closingKeyword);

    std::array<qint64, kMaxChannels> FDelayUntil{}; // clock milliseconds, which never wrap
    // The line that armed the channel's timed MISO wait, so that its later
    // ticks keep the deadline.
    std::array<std::optional<int>, kMaxChannels> FMISODeadlineLine{};
    std::optional<bool> m_sectionCallResult;

public:
    // --- Stored projects, diagnostics, information report and overrides
    // The collection the running script selected; empty when none.
    const QString &ScriptCollectionFile() const { return FCollectionName; }
    void SetScriptCollectionFile(const QString &fileName) { FCollectionName = fileName; }

    // The projects held by the channel's programmer as "id=start page"; its
    // text is the panel's ProjectListText (empty: not read yet).
    QStringList &ProjectList(int channel);
    bool GetPreviewRetry(int channel, int attempts);
    bool GetPreview(int channel);
    // False, with the list text left unread, when the programmer's store
    // could not be read; a store read as invalid gives an empty list and
    // leaves the database's project rows as they were. False too when
    // saveFile names a file the list could not be written to.
    bool GetProjectListFromProgrammer(int channel, const QString &saveFile);
    void ClearPreview();
    static bool CheckProjectUniqueId(const QString &fileName, const QString &expectedId, QString &message);
    static bool ValidateFileCRC(const QString &fileName, QString &message);
    static bool ValidateData(std::span<quint8, 259> block, bool set);
    static bool GetConfigFromCollection(const QString &collectionFile, const QString &projectId,
                                        NEW_CONFIG_IMAGE &configuration);
    void UpdateAutoProgField(int channel, TScriptCommand command, const QString &projectName);
    QString GetGlobalProjectName(int channel, int index) const;
    QString GetGlobalCollectionName(int channel) const;
    bool CanUseAutoInit(int channel) const;
    // True with the message to confirm when an upload should be offered;
    // false with a message when the store or the collection cannot be read.
    bool NeedToUploadCollection(int channel, const QString &requiredProjects, QString &message);
    void UpdateProjectDescriptions(int channel);

    bool GetDiagnosticsInfo(int channel);
    // The address units of a diagnostics reply of length bytes (bytes 47-50),
    // taken into the channel when the reply carries them.
    static void TakeAddressUnits(TKelvo &kelvo, std::span<const quint8> reply, int length);
    // Asks the channel's programmer for the units its address pointer counts in.
    void LearnAddressUnits(int channel);
    // The channel's failure message finished: the diagnostics of a system
    // error fill its placeholders, else they are taken out; true when the
    // diagnostics were read.
    bool FinishFailureMessage(int channel);
    // What the link did wrong in the last request: no reply within its
    // time-out, or the reply's fault.
    QString LinkFailureCause(int channel) const;
    double MeasureVoltage(int channel, TProgTypes model, quint8 code, bool showError);
    double MeasureCurrent(int channel, bool showError);
    static bool CanReadCurrent(TProgTypes model);
    // Writes no more bytes than buffer holds.
    static void DiagnosticsBytesToBuffer(const QString &text, std::span<quint8> buffer);
    // The ProgInfo row of the channel's record; true without a record or a
    // database, false with the reason when the diagnostics or the row fail.
    bool LogDiagnosticInfo(int channel, QString &message);

    // The save dialog a caller hands to GetProgReport; Execute is false when
    // the user cancels.
    class TSaveDialog {
    public:
        virtual ~TSaveDialog() = default;
        virtual bool Execute() = 0;

        QString FileName;
        QString InitialDir;
        QString Title;
        QString Filter;
        // Added to a chosen name that has no extension.
        QString DefaultExt;
        // False when the caller asks itself before replacing an existing file.
        bool AskBeforeReplacing = true;
    };
    bool GetProgInfo(int channel, QStringList &list, TProgTypes &model, bool showMessages);
    bool GetProgReport(int channel, TSaveDialog &dialog, QString &fileName);
    QString GetLoadConfigCommand(int channel) const;
    static QString FuseDescription(int index);

    bool OverrideConfig(int channel, NEW_CONFIG_IMAGE &configuration, const QString &overrideText,
                        QString &message);

private:
    // Console line with the engine's verbose prefix.
    void writeProjectLine(int channel, const QString &text);
    void setProjectListText(int channel);
    bool readProjectsFromDatabase(int channel);
    bool readProjectsFromFile(int channel, const QString &fileName);
    void storeProjectRows(int channel, const TZNCReader &collection);
    QString collectionLines(int channel) const;

    std::array<QStringList, kMaxChannels> FProjectList;

public:
    // --- Memory transfers: the write buffers, block sizes, the programmer's
    // address pointer, data-file names, and the read commands
    enum : TScriptCommand { scREADDATAFROMFILE = 4108 };

    // The block size SetBlockSize chose last; -1 before the first choice.
    int CurrentBlockSize = -1;

    // The channel's write buffer as allocated (empty until first needed).
    std::span<quint8> ChannelWriteBuffer(int channel);
    // At least size bytes in the channel's write buffer, the first size
    // preset to 0xFF.
    bool CreateWriteBuffer(int channel, int size, QString &message);
    int SetBlockSize(int command, int pageSize, int microType);
    static int GetFastCommand(int command, int blockIndex, int blockCount);
    // Points the channel's programmer at byteAddress in units of addressUnit.
    bool NIMBSetAddress(int channel, int byteAddress, int addressUnit);
    // The unit in which the programmer's address pointer counts for flash or
    // for the other memories: 1 on Z-Wave parts, else the channel's, asked
    // of the programmer first when no project, reply or line set it.
    int AddressUnit(int channel, bool flash);
    static int CheckEeepromAlign(quint8 microType, int value);
    QString GetEeepromDescription(int channel) const;
    // The existing file a data-file name of a script line stands for: under
    // the script folder, as given, then its file part in the script folder;
    // the name unchanged when none exists.
    QString GetFileName(const QString &name) const;
    // Where a file that a script line creates goes: the name under the
    // script folder (its folders found whatever their case; the current
    // folder when there is no script folder), never a file of the same name
    // elsewhere, which GetFileName would find.
    QString CreatedFileName(const QString &name) const;
    // A host that passes a user's file through a private copy has the status
    // captions name the copy as the user knows it; an empty name forgets it.
    void SetShownFileName(const QString &file, const QString &shown);
    QString ShownFileName(const QString &file) const;

    // NIMBFLASHREAD, NIMBEEPROMREAD, READTARGETRAM and READDATAFROMFILE.
    bool ReadData(int command, int channel, const QString &line, QString &message, bool &stay);
    bool ScaleValueAndVerify(int channel, double value, double scale, const QString &scaledField,
                             const QString &expected, const QString &op, const QString &description,
                             QString &message);
    // Stores value (index -1) or a byte of the read buffer into a field of the
    // channel's record.
    bool TransferReadData(int channel, int index, const QString &value, const QString &field, QString &message);

private:
    QHash<QString, QString> m_shownFileNames; // by absolute path of the copy
    // The parts of a read command's line.
    struct ReadLineParts {
        QString startWord;
        QString lengthWord;
        QString destination;
        QString checkWord; // upper-cased, verdict field included
        QString fileName;
        QString mask;
        QString recordField;
        QString description; // quoted, or empty
        QString note;        // ends with a line break unless empty
        QString sourceFile;

        static ReadLineParts Parse(const QString &line);
    };
    // The bytes a read fetched: the aligned range from result[0].
    struct ReadRange {
        std::vector<quint8> result;
        int alignedStart = 0;
        int byteCount = 0;
        int blockSize = 0;
    };
    enum class ReadOutcome { Read, Failed, Aborted };

    bool readRangeNumber(int channel, const QString &word, const QString &missingText, const QString &invalidText,
                         int &value, QString &message);
    bool readFromFile(int channel, const ReadLineParts &parts, int start, int &length, ReadRange &range,
                      QString &message);
    ReadOutcome readTarget(int command, int channel, const ReadLineParts &parts, int start, int length,
                           const QString &memoryName, ReadRange &range, QString &message);
    bool readBlock(int command, int channel, ReadRange &range, int page, int count, int firstPage,
                   const QString &memoryName, QString &message);
    QString readStatusCaption(const ReadLineParts &parts, int start, int length, const QString &memoryName) const;
    bool deliverToFile(int channel, const ReadLineParts &parts, const ReadRange &range, int offset, int start,
                       int length, QString &message);
    bool deliverValue(int channel, const ReadLineParts &parts, const QString &check,
                      std::span<const quint8> bytes, bool &checkFailed, QString &message);
    bool typedValue(int channel, const ReadLineParts &parts, const QString &check, bool &checkFailed,
                    QString &message);

    std::array<std::vector<quint8>, kMaxChannels> FWriteBuffer;

public:
    // --- Incremental repository: serial numbers and running values
    // Hands out (advance) or checks the value of a repository slot ("INC"n,
    // or "INC_PROMPT" for the slot the operator chose for the parameter that
    // description names). description carries in the parameter's name and
    // out the slot's Description; value gets the formatted value, also when
    // a limit refuses it. False with the reason in message.
    bool GetIncrementalData(int channel, bool advance, bool atSuccess, const QString &slotName, QString &description,
                            QString &value, QString &message);
    // The slots a repository name of a script line stands for ("INC"n, a
    // "#" before it allowed): itself, or for "INC_PROMPT" the slot the
    // operator chose in this run for the parameter, or with no parameter
    // named every slot chosen in this run. Empty when none was chosen.
    QStringList RepositorySlots(const QString &name, const QString &parameter) const;
    // True when a slot that the channel's script names ("#INC"n) cannot hand
    // out a value.
    bool IncValueExceeded(int channel);
    // The first such slot, and whether it is missing from the store (or the
    // store holds no slot at all) rather than at a limit or unreadable.
    std::optional<TIncrementalShortfall> IncValueShortfall(int channel);

public:
    // --- Stored-value checks, serial-number uniqueness, test results, cycle reports and labels
    // A condition ("table.field", operator, expected side) on the channel's
    // record; databaseError is set when the record, the field or the
    // database failed rather than the value.
    bool VerifyReadData(int channel, const QString &condition, const QString &label, bool &databaseError,
                        QString &message);
    // True when no other cycle holds value (empty: the record's own value of
    // the field) in the field reference "table.field"; *duplicate, when
    // given, tells a value found apart from a check that could not run.
    bool CheckSerialNumber(int channel, QString value, const QString &field, QString &message,
                           bool *duplicate = nullptr);
    // A manual test's outcome in the channel's record; when it cannot be
    // written, *why (when given) says what stood in the way.
    bool TransferTestResults(int channel, const QString &testName, const QString &result, const QString &comments,
                             const QString &valueDescription, const QString &valueEntered, QString *why = nullptr);
    QString GetSigmaDiagnosticString(int recordId);

    // The report of a record (-1: this machine's latest) of the channel,
    // written to the folder "reports" under ScriptPath; fileName gets its path.
    bool GenerateReport(int channel, int recordId, QString &fileName, QString &message);
    bool LogInfoToText(int channel, int recordId, const QString &fileName, QString &message);
    // The report of the channel's record when a report option is on and the
    // cycle has not failed already.
    bool GenerateReportAtEnd(int channel, QString &message);

    // Fills the label template and sends it to the printer port.
    bool ZebraPrint(int channel, const QString &port, const QString &templateFile, const QString &serial,
                    QString &message);
    QString GetParallelPrinterPort() const;

private:
    bool writeCycleReport(int channel, QString &message);
    bool passWithReport(int channel, QString &message);
    void reportAndLabelOnFailure(int channel);
    bool readLabelValue(int channel, const QString &references, int field, std::optional<QString> &value,
                        QString &message);

    std::optional<TSerialNumberCheck> m_serialCheck;
    Tdm *m_serialCheckDm = nullptr;

public:
    // --- Programmer checks: supply readings, identity and versions, supply
    // calibration tables, the COM port, diagnostics; the serial pass-through
    enum : TScriptCommand {
        scMEASUREVOLTAGE = 4055,
        scMEASURECURRENT = 4056,
        scGETPROGRAMMERSERIALNUMBER = 4084,
        scGETPROGRAMMERFIRMWAREVERSION = 4085,
        scSETCOMPORT = 4097,
        scTVCCPOWERSUPPLYCALIBRATIONCHECK = 4098,
        scTVPPPOWERSUPPLYCALIBRATIONCHECK = 4099,
        scBOOTLOADERVERSIONCHECK = 4100,
        scCHECKCOMPORTISVEXTRONUSBDRIVER = 4128,
    };

    // The system's serial ports as the USB driver check sees them.
    std::function<QList<SerialPortEntity>()> SerialPorts = SerialPortEntities;

    // --- Broadcast run loop: channel 0's script drives channels 0 to
    // iNumZeno - 1 in lock step; a failing channel leaves the group.
    bool ProcessBroadcastScriptFile();
    void DisableBroadcastChannel(int channel, const QString &message);

private:
    bool measureVoltageCommand(int channel, const TScriptLine &line, QString &message, bool &stay);
    bool measureCurrentCommand(int channel, const TScriptLine &line, QString &message, bool &stay);
    bool storeReading(int channel, const TScriptLine &line, double reading, bool &stay, QString &message);
    void reportOutOfRange(int channel, const QString &message, const QString &range);

    bool programmerIdentityCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message);
    bool bootloaderVersionCheck(int channel, const TScriptLine &line, QString &message);

    bool calibrationCheckCommand(TScriptCommand code, char address, const TScriptLine &line, QString &message);

    bool setComPortCommand(int channel, const TScriptLine &line, QString &message, bool &stay);
    bool checkUsbDriverCommand(const TScriptLine &line, QString &message);

    bool readDiagnosticsCommand(int channel, const TScriptLine &line, QString &message);
    void listDiagnostics(int channel);

    bool passThroughCommand(int channel, TScriptCommand code, char address, const TScriptLine &line,
                            QString &message);
    bool passThroughRead(int channel, char address, const TScriptLine &line, QString &message);

    // How a script line is taken apart before its command runs.
    enum class LineKind { Skipped, Unknown, Command };
    struct ParsedLine {
        LineKind kind = LineKind::Skipped;
        QString keyword;
        TScriptCommand code = 0;
        bool canBroadcast = false;
        bool checkAfterBroadcast = false;
    };
    static ParsedLine parseLine(const QString &line);
    // How deep ProcessLine runs inside itself: a handler's own lines are 1 and more.
    int m_lineDepth = 0;
    // The fields every cycle starts with; the broadcast loop keeps an open
    // test section across cycles.
    void resetCycleFields(int channel, bool resetTestSection);
    void startBroadcastCycle();
    void runBroadcastLine(const ParsedLine &parsed, const QString &line, QString &message, bool &stay,
                          bool &channelStay);
    bool channelInBroadcast(int channel) const;
    void dropBroadcastChannel(int channel, const QString &message);

public:
    // --- Configuration, target power and operations, programming-mode entry,
    // signatures, fuses and locks
    enum : TScriptCommand {
        scSETTARGETDEVICE = 4017,
        scPUTINNIMBMODE = 4022,
        scCHECKSIGNATURE = 4025,
        scNIMBFUSEVERIFY = 4031,
        scDISPLAYSIGNATURE = 4046,
        scNIMBPREERASEFUSEVERIFY = 4047,
        scNIMBPOSTERASEFUSEVERIFY = 4048,
        scCHECKJTAGID = 4049,
        scNIMBLOCKVERIFY = 4050,
        scSETCONFIGOVERRIDE = 4054,
        scSIGNATUREMASK = 4061,
        scREAD_CONFIG = 4119,
        scDISPLAYPARAMETER = 4120,
    };

    // The least time-out memory writes give the link, in milliseconds; the
    // configuration commands raise it and nothing lowers it.
    int FWriteLimit = 0;

    // XMEGA-class parts, parts with the extra block and images with flags
    // need LOAD_EXTRA_CONFIG_DATA after the base configuration.
    static bool NeedsExtraConfig(const NEW_CONFIG_IMAGE &image);
    bool LoadExtraConfigData(int channel, char address, const NEW_CONFIG_IMAGE &image, QString &message);
    // The line break and hint a failed exchange's message gets on a time-out.
    QString TimeoutNote(quint8 linkError) const;
    // The line a failed status poll adds when the programmer gave no reply
    // at all: which programmer on which port fell silent.
    QString SilentProgrammerNote(int channel, int attempts);

private:
    static bool isCollectionFile(const QString &fileName);
    // The override of a LOADCONFIG, READ_CONFIG or GOAUTOINIT line.
    static QString overrideField(const TScriptLine &line, const QString &fileName);
    // The configuration of a project file or of a collection's project.
    bool readConfigImage(int channel, const TScriptLine &line, const QString &fileName, NEW_CONFIG_IMAGE &image);
    // The page a start or load sends for a stored project; 0 when it is not held.
    int storedProjectPage(int channel, const QString &name);

    bool configCommand(int channel, TScriptCommand code, char address, const TScriptLine &line, QString &message);
    bool loadConfigFile(int channel, TScriptCommand code, char address, const TScriptLine &line,
                        const QString &fileName, QString &message);
    bool loadConfigByName(int channel, char address, const TScriptLine &line, const QString &fileName,
                          QString &message);
    bool loadConfigPage(char address, int page, QString &message);
    void raiseWriteLimit(const NEW_CONFIG_IMAGE &image, int flashAlign);
    bool displayParameterCommand(int channel, const TScriptLine &line, QString &message);

    // A line a command runs itself (a reset, a reload): FailurePath when it
    // sent the channel down the failure path, whose handler then runs as
    // generated.
    enum class NestedLine { Passed, Failed, FailurePath };
    NestedLine runNestedLine(int channel, const QString &text, QString &message, bool &stay);
    NestedLine runNestedLine(int channel, const QString &text);

    bool targetCommand(int channel, TScriptCommand code, char address, const TScriptLine &line, QString &message,
                       bool &stay);
    bool targetOnCommand(int channel, char address, const TScriptLine &line, QString &message, bool &stay);
    bool targetSenseCommand(int channel, char address, QString &message);
    bool directSpiCommand(int channel, char address, const TScriptLine &line, QString &message, bool &stay);

    bool nimbModeCommand(int channel, TScriptCommand code, char address, const TScriptLine &line, QString &message);
    bool ispInitCommand(int channel, char address, const TScriptLine &line, QString &message);
    bool signatureCommand(int channel, TScriptCommand code, char address, const TScriptLine &line, QString &message,
                          bool &stay);
    bool checkSignature(int channel, const TScriptLine &line, QString &message, bool &stay);
    bool checkJTAGId(int channel, const TScriptLine &line, QString &message);

public:
    // The lines that bring the channel's target into Nimbo mode: the load
    // line, then the programmer's own entry (auto-init) or the full one with
    // ispInitLine; EntrySequence picks by CanUseAutoInit.
    QStringList AutoInitEntrySequence(int channel) const;
    QStringList FullEntrySequence(int channel, const QString &ispInitLine) const;
    QStringList EntrySequence(int channel) const;
    // Inserted in order after the current line, so they run next; script:
    // the lines are an inserted script's, one level deeper than the line.
    void InsertLinesAfterCurrent(int channel, const QStringList &lines, bool script = false);
    // The signature reply in the read buffer into FSignature and FJTAGReadID;
    // stm32Row decodes STM32 and Energy Micro parts as wide replies.
    void DecodeSignatureReply(int channel, bool stm32Row);
    // Mask bits are ignored on both sides; an accepted value of 0 is none.
    static bool SignatureMatches(quint64 readBack, quint64 accepted, qint32 mask);

    // The fuse image (third block) of a compiled project and the family of
    // its configuration; false with the reason when the file is not whole.
    static constexpr int kFuseImageSize = 256;
    struct FuseProject {
        std::array<quint8, kFuseImageSize> fuses{};
        quint8 microType = 0;
        quint8 subFamily = 0;
    };
    static bool ReadFuseProject(const QString &fileName, FuseProject &project, QString &message);

private:
    // The records and options of a fuse or lock line.
    struct FuseArguments {
        std::array<quint8, kFuseImageSize> fuses{};
        int entries = 0;  // the fuse set's position in the image
        bool uart = false;
        bool programOnly = false;
        QString option;   // output file of a read, or PROGRAMONLY
        QString values;   // the value list, comma-separated
    };
    bool fuseCommand(int channel, TScriptCommand code, char address, const TScriptLine &line, QString &message);
    bool fuseArguments(int channel, TScriptCommand code, const TScriptLine &line, FuseArguments &args,
                       QString &message);
    bool fuseRead(int channel, char address, const FuseArguments &args, QString &message);
    bool fuseWrite(int channel, char address, const FuseArguments &args, QString &message);
    bool lockRead(int channel, char address, const FuseArguments &args, QString &message);
    bool lockWrite(int channel, char address, const FuseArguments &args, QString &message);
    bool sendFuseRequest(int channel, char address, quint8 command, const quint8 *request, int length);
    void storeFuseReply(int channel, const quint8 *request, std::span<const quint8> reply);
    static bool patchRecord(quint8 *record, const QStringList &items, int index, bool xmega);
    bool writeFuseDump(int channel, const QString &fileName, int length, QString &message);
    bool fuseVerifyCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message);

    bool targetOperationCommand(int channel, TScriptCommand code, char address, const TScriptLine &line,
                                QString &message);
    bool flashTestCommand(int channel, char address, const TScriptLine &line, QString &message);
    // The console's progress line of a blank check.
    static QString blankCheckLine(const TKelvo &kelvo);
    // --- Cycle end, base-project check, panel and on-error texts; operator
    // messages and manual tests; files and external programs
    enum : TScriptCommand {
        scSHOWMESSAGE = 4004,
        scLABEL = 4005,
        scSUCCESS = 4008,
        scVALIDATE = 4013,
        scDISPLAYNOTES = 4057,
        scSETDISPLAYNOTE = 4058,
        scRUNEXE = 4075,
        scSCRIPTTITLE = 4076,
        scONERRORNOTE = 4077,
        scONERRORPRINTOPTIONS = 4078,
        scMANUALTEST = 4083,
        scONERRORSCRIPT = 4090,
        scSETCHANNELNAME = 4093,
        scDUPLICATEFILE = 4101,
        scPROMPTFORNVRFILE = 4110,
        scSUCCESSMESSAGE = 4111,
        scPROMPTFORFILE = 4116,
        scSHOWINSTRUCTIONS = 4123,
        scCHECKFILEEXISTS = 4126,
        scSETBASEPROJECT = 4033,
        scSETPROGPROJECTBYSIG = 4040,
        scSETPROGPROJECT = 4041,
        scPROMPTFORCOLLECTION = 4080,
        scPROMPTFORPROJECT = 4081,
        scGETPROJECTLISTFROMPROGRAMMER = 4086,
        scPROJECTDESCRIPTIONS = 4092,
        scCHECKPROGTYPE = 4094,
        scCHECKPROJECTINPROGRAMMER = 4103,
        scUPDATEAUTOPROGRAMPROJECT = 4109,
    };

    // "%SERIAL_NUM%" and "%FIRMWARE_VERSION%" of the channel filled in.
    QString fillPlaceholders(int channel, QString text) const;

private:
    bool panelTextCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message, bool &stay);
    bool validateBaseProject(int channel, const TScriptLine &line, QString &message);

    bool runExeCommand(int channel, const TScriptLine &line, QString &message);
    // program: the words go to a program as its argument list, so quotes
    // group them; else to the interpreter, whose shell reads the quotes.
    bool runExeArguments(int channel, const QString &text, QStringList &arguments, QString &message, bool program);
    bool checkFileExistsCommand(int channel, const TScriptLine &line, QString &message);
    bool duplicateFileCommand(int channel, const TScriptLine &line, QString &message);
    bool promptForFileCommand(int channel, const TScriptLine &line, QString &message);
    bool promptForNVRFileCommand(int channel, const TScriptLine &line, QString &message);
    QString scriptBaseName(int channel) const;
    // The value of the first "name=value" entry for name (any case).
    static QString valueNamed(const QStringList &entries, const QString &name);

    bool showMessageCommand(int channel, const TScriptLine &line, QString &message);
    bool manualTestCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message);
    // The text of an RTF file named by a message field; false with the
    // line's message when it cannot be read.
    bool readRtfText(const QString &name, QString &text, QString &message) const;

    bool projectChoiceCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message,
                              bool &stay);
    bool promptForCollection(int channel, const TScriptLine &line, QString &message, bool &stay);
    bool promptForProject(int channel, const TScriptLine &line, QString &message);
    bool checkProjectInProgrammer(int channel, const TScriptLine &line, QString &message);
    // The upload offer: whether the programmer's store holds the projects
    // (comma list), after an upload of the collection when the operator
    // agreed; CollectionMissing with the message when there was none to upload.
    enum class UploadOutcome { Present, Missing, CollectionMissing };
    UploadOutcome offerUpload(int channel, const QString &projects, bool checkCommand, QString &message);
    // The offer for a prompted project, failing with the not-found texts.
    bool projectUploadCheck(int channel, const QString &project, QString &message);

public:
    // --- Connection methods, the production record, the multiplexer,
    // read-value checks and conditional lines
    enum : TScriptCommand {
        scGETUNIQUEID = 4003,
        scPUTREADBUFFER = 4007,
        scLOGTODB = 4009,
        scMANUALCONNECT = 4014,
        scSETMAINTABLE = 4015,
        scWAITDB = 4018,
        scCANPOWERTARGET = 4023,
        scCANGOWAITDISCONNECT = 4024,
        scLOGAUTODIAGNOSTICS = 4026,
        scFLUSHDB = 4034,
        scREADTARGETSENSEVOLTAGE = 4039,
        scVERIFYREADDBVALUES = 4053,
        scSET_MUX = 4060,
        scSETNEXTMUXCHANNEL = 4062,
        scCONNECTIONTYPE = 4067,
        scDISCONNECTIONTYPE = 4068,
        scSCANJIGSWITCH = 4082,
        scCHECKUPDATEDATABASE = 4105,
        scSECTIONCONDITION = 4106,
        scCOMMANDCONDITION = 4107,
        scSETMUXCHANNEL = 4112,
        scSETMUXCHANNELMESSAGE = 4113,
        scSETFIELDID = 4114,
        scCHECKMUXCHANNEL = 4124,
        scGENERATEREPORT = 4125,
        scAUTOMUX = 4127,
    };

    // The lines CONNECTIONTYPE inserts for a method, a record status and the flush flag.
    static QStringList ConnectionLines(int method, const QString &status, bool flush);
    // What DISCONNECTIONTYPE makes of its own line for a method: the text
    // the line becomes and the lines inserted ahead of it; none for a method
    // without disconnection lines.
    struct DisconnectionLines {
        QString replacement;
        QStringList inserted;
    };
    static std::optional<DisconnectionLines> DisconnectionLinesOf(int method);

private:
    bool connectionCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message, bool &stay);
    void connectionMethod(int channel, const QString &notesKey, QString &text, int &method);
    bool scanJigSwitchCommand(int channel, const TScriptLine &line, QString &message, bool &stay);

    bool recordCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message, bool &stay);
    bool fieldCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message, bool &stay);
    bool validateDatabaseVersion(const TScriptLine &line, QString &message);
    bool flushCommand(int channel, const TScriptLine &line, QString &message);
    bool setFieldIdCommand(int channel, const TScriptLine &line, QString &message);

    bool multiplexerCommand(int channel, TScriptCommand code, char address, const TScriptLine &line,
                            QString &message, bool &stay);
    bool setMuxCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message, bool &stay);

    bool transferSettingCommand(int channel, TScriptCommand code, const TScriptLine &line);
    bool serialCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message, bool &stay);
    bool getSerialNumberCommand(int channel, const TScriptLine &line, QString &message, bool &stay);
    bool incrementRepositoryCommand(int channel, const TScriptLine &line, QString &message);
    bool promptForRepositoryCommand(int channel, const TScriptLine &line, QString &message);
    // GetIncrementalData's draw, with its outcome.
    TIncrementalDraw drawIncremental(int channel, bool advance, bool atSuccess, const QString &slotName,
                                     QString &description);
    // Per channel, the values of this cycle's slots that advance on success,
    // by upper-cased slot name: the success moves a slot on only from these.
    std::array<QHash<QString, quint64>, kMaxChannels> m_heldForSuccess;
    std::array<bool, kMaxChannels> m_cycleAborted{};
    bool checkSerialNumberIsUniqueCommand(int channel, const TScriptLine &line, QString &message);
    bool promptBarcodeCommand(int channel, const TScriptLine &line, QString &message);
    bool zebraPrintCommand(int channel, const TScriptLine &line, QString &message, bool &stay);
    bool amsCommand(int channel, TScriptCommand code, char address, const TScriptLine &line, QString &message,
                    bool &stay);
    bool writeDump(int channel, const QString &caption, const QString &name, const QByteArray &bytes,
                   QString &message);
    bool sendAmsRequest(char address, quint8 command, QByteArrayView data);
    quint16 turnAmsValue();
    void storeAmsValue(quint16 value);
    bool amsReadCommand(int channel, char address, const TScriptLine &line, QString &message);
    bool amsWriteCommand(int channel, char address, const TScriptLine &line, QString &message);
    bool cordicReadCommand(int channel, char address, const TScriptLine &line, QString &message);
    bool readAgcCommand(int channel, QString &message, bool &stay);
    bool oscCalReadCommand(int channel, char address, const TScriptLine &line, QString &message);
    bool writeOscCalCommand(int channel, const TScriptLine &line, QString &message, bool &stay);
    std::array<quint8, kBufferSize> FTransferBuffer{};
    int FTransferLength = 0;
    bool zWaveCommand(int channel, TScriptCommand code, char address, const TScriptLine &line, QString &message,
                      bool &stay);
    bool getHomeIdCommand(int channel, char address, QString &message);
    bool setHomeIdCommand(int channel, char address, const TScriptLine &line, QString &message, bool &stay);
    bool nvrChecksumCommand(int channel, const TScriptLine &line, QString &message, bool &stay);
    bool decodeSigmaFileCommand(int channel, const TScriptLine &line, QString &message);
    bool generateS2KeyPairCommand(int channel, QString &message);
    bool nimbMemoryCommand(int channel, TScriptCommand code, char address, const TScriptLine &line, QString &message,
                           bool &stay);
    bool setAddressCommand(int channel, const TScriptLine &line, QString &message);
    bool readAddressCommand(int channel, QString &message);
    bool readPageLockBitsCommand(int channel, char address, QString &message);
    bool testModeWriteCommand(int channel, char address, const TScriptLine &line, QString &message);
    bool eraseFlashSectorCommand(int channel, const TScriptLine &line, QString &message, bool &stay);
    bool checksumCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message, bool &stay);
    bool readChecksumCommand(int channel, const TScriptLine &line, quint32 &checksum, int digits, QString &message,
                             bool &stay);
    static bool validateChecksum(bool equal, qint64 expected, quint32 read, const QString &passText,
                                 const QString &failText, QString &message);

    bool verifyReadValuesCommand(int channel, const TScriptLine &line, QString &message, bool &stay);
    bool checkUpdateDatabaseCommand(int channel, const TScriptLine &line, QString &message);
    bool conditionCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message);

public:
    // --- Memory writes and verifies
    enum : TScriptCommand {
        scVDSFLASHVERIFY = 4036,
        scVDSEEPROMVERIFY = 4037,
        scWRITEDATATOFILE = 4089,
    };

    // --- Transfer settings of the channel
    enum : TScriptCommand {
        scSETFLASHALIGN = 4016,
        scSWAPFLASHBYTES = 4020,
        scSWAPEEPROMBYTES = 4065,
        scSETEEPROMALIGN = 4066,
        scSKIPBLANKPAGEWRITE = 4115,
    };

    // --- Target-memory checksums and the sector erase
    enum : TScriptCommand {
        scREADFLASHCHECKSUM = 4027,
        scVALIDATEFLASHCHECKSUM = 4028,
        scREADEEPROMCHECKSUM = 4029,
        scVALIDATEEEPROMCHECKSUM = 4030,
        scERASEFLASHSECTOR = 4091,
    };

    // --- Z-Wave radio chips: home id, NVR checksum and image, S2 keys
    enum : TScriptCommand {
        scGETHOMEID = 4042,
        scSETHOMEID = 4043,
        scCALCSIGMANVRCHECKSUM = 4088,
        scDECODESIGMAFILE = 4104,
        scGENERATES2KEYPAIR = 4129,
    };

    // --- AMS sensors, CORDIC reads and the oscillator calibration byte
    enum : TScriptCommand {
        scWRITEOSCALBYTE = 4044,
        scNIMBAMSREAD = 4063,
        scNIMBAMSWRITE = 4064,
        scREADAGC = 4069,
    };
    // The last AMS or CORDIC reply, 0x06 first (a 16-bit value in bytes 1
    // and 2, high byte first), and its length, for the windows that show it.
    std::span<const quint8, kBufferSize> TransferBuffer() const;
    int TransferLength() const;

    // --- Serial numbers, repository slots, barcodes and labels
    enum : TScriptCommand {
        scSCANBARCODE = 4002,
        scINCREMENTREPOSITORY = 4070,
        scZEBRAPRINT = 4072,
        scGETSERIALNUMBER = 4073,
        scCHECKSERIALNUMBER = 4074,
        scCHECKSERIALNUMBERISUNIQUE = 4087,
        scPROMPTBARCODE = 4117,
        scPROMPTFORREPOSITORY = 4118,
    };

    // NIMBFLASHWRITE, NIMBEEPROMWRITE, NIMBPOLLEDEEPROMWRITE,
    // NIMBPOLLEDFLASHWRITE, WRITETARGETRAM and WRITEDATATOFILE. A polled
    // write sends one block per call and leaves a continuation line.
    bool WriteData(int command, int channel, const QString &line, QString &message, bool &stay);
    // VDSFLASHVERIFY and VDSEEPROMVERIFY.
    bool VerifyData(int command, int channel, const QString &line, QString &message, bool &stay);

private:
    // What the data source put at the start of the write buffer.
    struct WriteSourceData {
        int start = 0;
        int length = 0;
        QString valueText; // typed sources
        QString fileName;  // file sources, resolved
    };
    // A target write: the range, and what carries it between the calls of a
    // polled write (which send one block each).
    struct WriteTransfer {
        int command = 0; // 0: none in progress
        int start = 0;
        int length = 0;
        int unit = 1;
        int alignedStart = 0;
        int alignedLength = 0;
        bool fastAllowed = false;
        QString memoryName;
        QString note;
        QString caption;
        QString summary; // empty unless appended to the success message
        qint64 pointer = -1;
        qint64 lastWrite = 0;
        int skipped = 0;
        int blocksWritten = 0; // before a failure: the target is partly programmed
    };
    // How a block loop ended: at its end, failed, or returning at once (an
    // abort, or a polled write's next block).
    enum class WriteStep { Finished, Failed, Returned };

    bool writeRangeNumber(int channel, const QString &word, const QString &missingText, const QString &invalidText,
                          int largest, int &value, QString &message);
    bool loadFileSource(int channel, bool flash, const WriteLineParts &parts, const QString &memoryName, int margin,
                        WriteSourceData &data, QString &message);
    // A HEX or S-record file in a 16 MiB image whose byte 0 is the target
    // address base: the channel's FlashStartAddress for flash, 0 for the
    // second memory.
    struct HexImage {
        std::vector<quint8> bytes;
        HexFileBuffer loaded;
        qint64 base = 0;

        // The target address of the lowest loaded byte.
        qint64 FirstAddress() const { return base + loaded.lowOffset; }
        // Copies the image's bytes from index first into out; what lies
        // outside the image is left as out holds it.
        void CopyTo(qint64 first, std::span<quint8> out) const;
    };
    // False with the loader's text.
    bool readHexImage(int channel, bool flash, const QString &fileName, HexImage &image, QString &message);
    bool loadHexImage(int channel, bool flash, const WriteLineParts &parts, const QString &fileName, int margin,
                      WriteSourceData &data, QString &message);
    bool loadCrcRecords(int channel, const WriteLineParts &parts, const QString &fileName, int margin,
                        WriteSourceData &data, QString &message);
    bool loadNVRParameters(int channel, const TScriptLine &line, const WriteLineParts &parts, QString &message);
    bool loadTypedSource(int command, int channel, const TScriptLine &line, const WriteLineParts &parts, int margin,
                         WriteSourceData &data, QString &message);
    bool writeDataToFile(int channel, const WriteLineParts &parts, const WriteSourceData &data, QString &message);
    NestedLine insertNVRChecksum(int channel, QString &message);
    // The unit at address read into the channel's read buffer.
    NestedLine readWriteUnit(const WriteTransfer &transfer, int channel, int address, QString &message);
    NestedLine alignTargetWrite(int channel, const WriteLineParts &parts, const WriteSourceData &data,
                                WriteTransfer &transfer, QString &message);
    QString writeCaption(const QString &lead, const QString &rangeLead, const WriteLineParts &parts,
                         const WriteSourceData &data, const WriteTransfer &transfer) const;
    bool beginTargetWrite(int channel, const WriteLineParts &parts, const WriteSourceData &data,
                          WriteTransfer &transfer, QString &message, bool &stay);
    bool continuePolledWrite(int command, int channel, const TScriptLine &line, QString &message, bool &stay);
    // Inside a LinkSettingsGuard; attempts: the link's own count.
    bool runWriteLoop(int channel, WriteTransfer &transfer, int blockIndex, int attempts, QString &message,
                      bool &stay);
    WriteStep writeChunks(int channel, WriteTransfer &transfer, int blockSize, int blockCount, int pageCount,
                          QString &message);
    WriteStep writePages(int channel, WriteTransfer &transfer, int blockSize, int blockIndex, int blockCount,
                         int pageCount, int attempts, QString &message, bool &stay);
    static QString partlyProgrammedNote(const WriteTransfer &transfer, int pageCount);
    QString blockFailure(const WriteTransfer &transfer, int sendCommand, bool chunk, quint8 linkError, int blockIndex,
                         int pageCount) const;
    // After a written block: Finished to go on.
    WriteStep afterWrittenBlock(int channel, QString &message);
    QString writeStatistics(int channel, const WriteTransfer &transfer, int pageCount, int blockSize);
    bool fastCommsAllowed(int channel, int command) const;

    std::array<WriteTransfer, kMaxChannels> FWriteTransfer;

    // A verify's range and memory.
    struct VerifyRange {
        bool flash = true;
        QString memoryName;
        QString verifyName; // "FLASH Verify", or the memory's name and " Verify"
        quint8 readCommand = 0;
        int unit = 1;
        int blockSize = 0;
        int start = 0;
        int length = 0;
        int alignedStart = 0;
        int count = 0; // bytes from the aligned start
        int base = 0;  // the target address of the data file's first byte
        bool dialog = false;
    };
    bool verifyPages(int channel, const VerifyRange &range, const TDataMask &mask, QString &message);
};

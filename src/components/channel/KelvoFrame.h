#pragma once
// One programmer channel: the run-time state of the programmer at one node
// address on the serial line, and everything its status panel shows. The
// engine, the status poll and the programmer commands write into it through
// the setters; the setters keep what is shown consistent with the values
// written (status caption, error message, program state and picture,
// connect and abort buttons, record id, information rows). The panel is a
// view that draws these values and follows the change signals; it keeps no
// state of its own. Everything runs on the owner's GUI thread.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// What the channel shows as its state picture.
enum TProgramState : quint8 {
    psNone,
    psStopped,
    psWaiting,
    psProgramming,
    psSuccess,
    psKelvoError,
    psPhoneError,
    psCommsError,
    psDBWait,
    psBarcode
};

// State of the connect and abort buttons.
enum TConnectionState : quint8 { csNone, csConnect, csAbort, csAborting, csDisconnect, csDisconnecting };

// A waiting or failure condition set by the engine that overrides what the
// programmer's own status would show.
enum TOverrideError : quint8 {
    oeNone,
    oeScriptError,
    oeDBWait,
    oeBarcode,
    oeWaitDisconnect,
    oeTargetSense
};

// Channel events; ZENO is the channel's Tag.
using TZenoEvent = std::function<void(QObject *Sender, int ZENO)>;
using TProgressMess = std::function<void(QObject *Sender, int ZENO, const QString &NewMessage)>;
using TReportEvent = std::function<void(QObject *Sender, int ZENO, int ID)>;

// Colours of the panel's texts and note backgrounds.
enum class TKelvoColour : quint8 { Black, White, Red, Green, Maroon };

enum class TKelvoButtonId : quint8 { Connect, Abort, Report };

// What one of the panel's buttons shows.
struct TKelvoButton {
    QString caption;
    QString hint;
    bool visible = false;
    bool enabled = false;
    int glyph = -1; // 0 connect, 1 abort, 2 disconnect; -1 none yet

    bool operator==(const TKelvoButton &) const = default;
};

// One row of the information list: a caption and its values. A second value
// on a project row marks the project as programmed.
struct TKelvoInfoRow {
    QString caption;
    QStringList values;

    bool operator==(const TKelvoInfoRow &) const = default;
};

class TKelvo : public QObject {
    Q_OBJECT
    // The engine skips a disabled channel; the panel greys it out.
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled NOTIFY enabledChanged)
public:
    // With an owner the channel gets its 11 information rows; without one it
    // has none, and the operations on those rows do nothing.
    explicit TKelvo(QObject *owner = nullptr);
    ~TKelvo() override;

    // Field Index (from 1) of S cut at Separator, trimmed of blanks and
    // control characters; empty for Index 0 and past the last field.
    static QString GetWord(const QString &S, int Index, const QString &Separator);

    // --- Link and programmer status (the poll writes them in this order)
    void SetCommsErrorStatus(int Value);
    int GetCommsErrorStatus() const { return m_commsErrorStatus; }
    void SetSystemErrorStatus(int Value);
    int GetSystemErrorStatus() const { return m_systemErrorStatus; }
    void SetSystemStatus(int Value);
    int GetSystemStatus() const { return m_systemStatus; }
    void SetSystemFlags(int Value) { m_systemFlags = Value; }
    int GetSystemFlags() const { return m_systemFlags; }
    // Shows the most serious of link error, programmer error and state.
    void SetCaptions();

    // Node address and the character that addresses it on the wire.
    void SetAddressNode(int Value);
    int AddressNode() const { return m_addressNode; }
    char AddressChar() const { return m_addressChar; }

    // --- Run state
    void SetOverrideError(TOverrideError Value);
    TOverrideError GetOverrideError() const { return m_overrideError; }
    void SetProgramState(TProgramState Value);
    TProgramState GetProgramState() const { return m_programState; }
    // Derives the program state from the override, the codes and the state.
    void SetPlayState();
    void SetConnectionState(TConnectionState Value);
    TConnectionState ConnectionState() const { return m_connectionState; }
    // A press of the connect or abort button (by the operator or in code).
    void sbtnConnectClick(TKelvoButtonId pressed);
    void SetManualConnect(bool Value);
    bool ManualConnect() const { return m_manualConnect; }
    void SetBroadcastDisabled(bool Value);
    bool BroadcastDisabled() const { return m_broadcastDisabled; }
    // While updating, program-state changes do not redraw the picture.
    void SetUpdating(bool Value);
    bool IsUpdating() const { return m_updating; }
    // Whether the host shows the channel.
    void SetVisible(bool Value);
    bool Visible() const { return m_visible; }
    void SetEnabled(bool Value);
    bool Enabled() const { return m_enabled; }

    // --- Identity and record
    void SetMachineName(const QString &Text);
    QString GetMachineName() const { return m_machineName; }
    void SetId(int Value);
    int ID() const { return m_id; }
    void SetNextId(int Value);
    int NextID() const { return m_nextId; }
    void SetVersionNumber(const QString &Text);
    QString GetVersionNumber() const { return m_versionLabel; }
    // The programmer's project list as text, shown as the version label's
    // hint; empty while the list has not been read.
    void SetProjectListText(const QString &Text);
    QString ProjectListText() const { return m_projectListText; }
    void SetScriptName(const QString &Text);
    QString ScriptName() const { return m_scriptName; }
    void SetInsertScriptName(const QString &Text);
    QString InsertScriptName() const { return m_insertScriptName; }
    // Copied into Tag, which the events pass on.
    void SetIdent(int Value);
    int GetIdent() const { return m_ident; }

    // --- Status texts
    void SetCurrentStatusCaption(const QString &Text);
    QString GetCurrentStatusCaption() const { return m_currentStatus; }
    void SetCurrentErrorMessage(const QString &Text);
    QString GetCurrentErrorMessage() const { return m_currentErrorMessage; }
    void SetSystemErrorCaption(int Error);
    void SetCommsErrorCaption(int Error);
    void SetTitle(const QString &Text);
    QString GetTitle() const { return m_title; }
    // Script text: a backslash-n pair and a line break both start the second line.
    void SetDisplayNotes(const QString &Text);
    // Only a line break starts the second line, so a literal backslash-n shows as typed.
    void SetDisplayNoteLines(const QString &Text);
    QString GetDisplayNotes() const;
    void SetShowDisplayNotes(bool Value);
    bool GetShowDisplayNotes() const { return m_showNotes; }
    void SetScriptTimeLabel(const QString &Text);
    QString GetScriptTimeLabel() const { return m_scriptTime; }
    // The barcode label, which the engine's barcode handling writes.
    void SetBarcodeText(const QString &Text);
    QString BarcodeText() const { return m_barcodeText; }
    void SetBarcodeColour(TKelvoColour Colour);
    TKelvoColour BarcodeColour() const { return m_barcodeColour; }

    // --- Information list texts
    void SetDisplayParameter(const QString &Text);
    QString GetBarcodeValue() const;
    void SetAutoProgramProject(const QString &Text);
    QString AutoProgramProject() const { return m_autoProgramProject; }
    void SetProjectDescriptions(const QString &Text);
    QString ProjectDescriptions() const { return m_projectDescriptions; }
    void AddAutoProgramPass(const QString &ProjectName);
    void SetPromptNVRFileName(const QString &Text);
    QString PromptNVRFileName() const { return m_promptNVRFileName; }

    // One blink step: FirstImage brings the pair's first picture to the front.
    void FlashBitmap(bool FirstImage);

    // --- What the panel shows
    QString NameCaption() const { return m_nameCaption; }
    QString StatusLabelText() const { return m_statusLabel; }
    QString LargeStatusText() const { return QStringLiteral("Status: ") + m_statusLabel; }
    QString StatusHint() const { return m_statusHint; }
    TKelvoColour StatusColour() const { return m_statusColour; }
    TKelvoColour ErrorMessageColour() const { return m_errorColour; }
    // Picture in front, 0..17: pair 2 x (state - 1) and its blink phase; -1 before any.
    int PictureIndex() const;
    const TKelvoButton &Button(TKelvoButtonId id) const;
    // For hosts and the engine, which hide buttons or enable the connect
    // button themselves (e.g. while waiting for a disconnect).
    void SetButtonVisible(TKelvoButtonId id, bool visible);
    void SetButtonEnabled(TKelvoButtonId id, bool enabled);
    QString NoteText(int line) const { return line == 0 ? m_note1 : m_note2; }
    TKelvoColour NoteColour(int line) const { return line == 0 ? m_note1Colour : m_note2Colour; }
    TKelvoColour FirstNoteBackground() const { return m_note1Background; }
    QString IdLabelText() const { return m_idLabel; }
    QString IdHeaderText() const { return m_idHeader; }
    QString ScriptLabelText() const { return m_scriptLabel; }
    QString ScriptTimeText() const { return QStringLiteral("Script Time: ") + m_scriptTime; }
    int InfoRowCount() const { return int(m_infoRows.size()); }
    const TKelvoInfoRow &InfoRow(int row) const { return m_infoRows.at(row); }

    // --- Events
    TZenoEvent OnConnectStateChange;
    TProgressMess OnProgressMess;
    TReportEvent OnTriggerReport;
    TZenoEvent OnScriptFileClick;
    TZenoEvent OnNVRParameterFileClick;

    // --- Plain storage: the engine, the programmer commands and the hosts
    // read and write these directly. "Cycle" fields are reset by the engine
    // at the start of every script cycle.
    int Tag = 0;
    int ComNumber = 1; // COM port of the line, named in time-out messages
    bool StartedProgramming = false;
    bool BarcodeOK = false;
    QDateTime StartTime;
    bool TimerRunning = false;
    int DeviceId = 0;
    int DeviceFlashAlign = 1;
    int DeviceEepromAlign = 1;
    // Whether the unit above came from a project, the programmer or a script
    // line this cycle; a transfer asks the programmer for one that did not.
    bool FlashAlignKnown = false;
    bool EepromAlignKnown = false;
    bool ReadSignature = false;
    bool ReadJTAGID = false;
    int SubSetAlgorithm = -1;
    bool SendBarcodeCommand = false;
    bool SwapFlashBytes = false;
    bool SwapEepromBytes = false;
    qint64 Signature = 0;
    quint32 JTAGReadID = 0;
    bool CanPowerTarget = true;
    bool CanGoWaitDisconnect = true;
    QString DiagnosticInfo;
    int ProgRetry = 0;
    int FlashRetry = 0;
    int EepromRetry = 0;
    quint32 FlashCRC = 0;
    quint32 EepromCRC = 0;
    bool BeenInNIMBMode = false;
    int SerialNo = 0;
    QString Batch_Id;
    qint64 LastTickCount = 0; // platform clock milliseconds, which never wrap
    QString BaseProject;
    QString BaseCollection;
    QString ProgrammingProject;
    int LogStage = 0;
    int CurrentCommand = 0;
    bool FailDisconnected = false;
    float TargetSenseOn = 0;
    float TargetSenseOff = 0;
    quint8 MicroType = 0;
    quint8 XMEGADataType = 0;
    bool ReadTargetSenseVoltage = false;
    QString ProgTypeDesc;
    int ProgrammerType = 0;
    int HomeID = 0;
    quint8 OscCalByte = 0;
    bool EraseWith00 = false;
    int FlashBlankStart = 0;
    int FlashBlankEnd = 0;
    int EepromBlankStart = 0;
    int EepromBlankEnd = 0;
    float TargetCurrent = -1.0f;
    float TargetVoltage = -1.0f;
    QString PageLockBytesPreErase;
    QString PageLockBytesPostErase;
    QString PageLockBytesPostLock;
    QString DiagnosticBytes;
    QString ConfigOverride;
    QString NIMBPageLockBits;
    QString Sam7DebugBytes;
    quint32 TargetClockBytes = 0;
    bool ClearScript = false;
    int FuseCount = 0;
    int FlashStartAddress = 0;
    bool DoBroadcastIfPossible = false;
    int SignatureMask = 0;
    int MUXCount = 1;
    QString MUXEnabledList;
    int CurrentMUXChannel = 0;
    int ConnectionType = -1;
    bool BaseProjectValidated = false;
    bool ShowChannelOverview = true;
    bool ShowAbortButton = true;
    bool ShowImages = true;
    QString ConnectString = QStringLiteral("Connect");
    QString DisconnectString = QStringLiteral("Disconnect");
    QString DisconnectingString = QStringLiteral("Disconnecing");
    QString AbortString = QStringLiteral("Abort");
    QString AbortingString = QStringLiteral("Aborting");
    bool Aborted = false;
    QString OnErrorNote;
    QString OnErrorHandlerErrorNote;
    QString AdditionalInformation;
    QString OnErrorPrintOptions;
    bool JigSwitchHasBeenOpen = false;
    bool UseForceGoWaitDisconnect = false;
    bool LastCommsOK = false;
    QString FailureDescription;
    QString OnErrorScript;
    int StartRetrySection = -1;
    int StartTestSection = 0;
    bool AutoMUX = true;
    QString SuccessMessage;
    bool SkipBlankPageWrite = false;

signals:
    void statusChanged();       // status label text, hint or colour
    void errorMessageChanged(); // error message or its colour
    void pictureChanged();
    void buttonsChanged();
    void notesChanged();
    void nameChanged();
    void titleChanged();
    void versionChanged(); // version label or project list text
    void recordChanged();  // id label, its header or the script label
    void scriptTimeChanged();
    void barcodeChanged();
    void visibleChanged();
    void enabledChanged();
    void infoRowChanged(int row);
    // A status text for the channel list: the arguments of one sub-channel
    // status write (a running row, no picture change).
    void muxChannelStatusRequested(int Channel, int ImageIndex, const QString &Status,
                                   const QString &ChannelMessage, int ID, bool OverrideMessage);

private:
    void TriggerOnProgressMess(const QString &Text);
    void applyReportButtonRule();
    void refreshScriptLabel();
    void setStatusText(const QString &text);
    void setStatusHint(const QString &hint);
    void setStatusColour(TKelvoColour colour);
    void setIdLabel(const QString &header, const QString &text);
    void setInfoRow(int row, const QString &caption, const QString &value);
    void setButton(TKelvoButtonId id, const TKelvoButton &button);
    void setNoteColours(TKelvoColour first, TKelvoColour firstBackground, TKelvoColour second);
    TKelvoButton &button(TKelvoButtonId id);

    int m_commsErrorStatus = -1;
    int m_systemErrorStatus = -1;
    int m_systemStatus = -1;
    int m_systemFlags = 0;
    bool m_refreshCaptions = false; // the next SetSystemStatus redraws an unchanged state
    int m_addressNode = 0;
    char m_addressChar = 0;

    TOverrideError m_overrideError = oeNone;
    TProgramState m_programState = psNone;
    bool m_refreshPicture = false; // SetProgramState redraws an unchanged state
    int m_picturePair = -1;
    bool m_toggle = false; // the pair's first picture is in front
    TConnectionState m_connectionState = csNone;
    bool m_manualConnect = false;
    bool m_broadcastDisabled = false;
    bool m_updating = false;
    bool m_visible = true;
    bool m_enabled = true;

    QString m_machineName;
    QString m_nameCaption;
    int m_ident = -1;
    int m_id = -1;
    int m_nextId = 0;
    QString m_idLabel;
    QString m_idHeader = QStringLiteral("Database ID");
    QString m_versionLabel;
    QString m_projectListText;
    QString m_scriptName;
    QString m_insertScriptName;
    QString m_scriptLabel;

    QString m_currentStatus;
    QString m_statusLabel;
    QString m_statusHint;
    TKelvoColour m_statusColour = TKelvoColour::Black;
    QString m_lastProgressMess;
    QString m_currentErrorMessage;
    TKelvoColour m_errorColour = TKelvoColour::Red;
    QString m_title;
    QString m_note1;
    QString m_note2;
    TKelvoColour m_note1Colour = TKelvoColour::Black;
    TKelvoColour m_note1Background = TKelvoColour::White;
    TKelvoColour m_note2Colour = TKelvoColour::Black;
    bool m_showNotes = false;
    QString m_scriptTime = QStringLiteral("00:00");
    QString m_barcodeText;
    TKelvoColour m_barcodeColour = TKelvoColour::Maroon;

    QString m_autoProgramProject;
    QString m_projectDescriptions;
    QString m_promptNVRFileName;
    QList<TKelvoInfoRow> m_infoRows;

    TKelvoButton m_buttons[3];
};

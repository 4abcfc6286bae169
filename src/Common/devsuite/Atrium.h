#pragma once
// TAtrium: the development suite's window without its widgets. It opens a
// development project (.VDS, edited through its work copy .VD~) on a base
// project source (.ZENO) that its hosted project editor (ProjectFrame)
// holds, keeps the flash, second-area (EEPROM or NVR) and user-signature
// buffers with what their hex views show, decides which pages, buttons and
// captions the base project's device needs, and saves the development
// project, also under a new name with a copy of its base project. The view
// TfAtrium shows it; the main window is reached through TAtriumHost.
//
// Units: AtriumFile (the window's document and the .VDS), AtriumBuffers
// (loading, checksums, fill, save, swap), AtriumBufferPages (the buffer
// pages' handlers), AtriumTarget (the set-up from the base project),
// AtriumPages (target options, Overview and production-signature lists),
// AtriumSave (Save, Save As, page guards, collections, rebuild),
// AtriumSpecialReads (what the special reads bring back).

#include "Common/files/Hexfile.h"
#include "Common/devsuite/AtriumControls.h"
#include "Common/devsuite/AtriumRunTexts.h"
#include "Common/devsuite/AtriumSpecialResults.h"
#include "Common/devsuite/BlockFill.h"
#include "Common/devsuite/NVRParameters.h"
#include "platform/Notifier.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QTemporaryDir;
class TAtriumCollections;
class TAtriumHost;
class TDevice;
class TFuseFrame;
class TVXIniFile;
class TZenoFrame;

// The three memory buffers, in the order the suite handles them.
enum class TAtriumArea { Flash = 0, Eeprom = 1, UserSig = 2 };

// A buffer record with its own data block (area size + 256 bytes).
struct TAtriumRecord {
    std::vector<quint8> Block;
    HexFileBuffer Info;
    int FileType = hfkBinary;
};

// One buffer page: the record, the bytes its hex view shows, and the page's
// file, options and status texts.
struct TAtriumBuffer {
    TAtriumRecord Record;     // FlashBuffer, EepromBuffer, UserSigBuffer
    QByteArray Data;          // the hex view's bytes
    QSet<qint64> Changed;     // bytes changed since the view was loaded
    bool ReadOnlyView = true;
    qint64 DisplayOffset = 0; // device address of the first byte shown
    qint64 SelStart = 0;      // the view's selection and cursor, as the view last told
    qint64 SelCount = 0;
    qint64 Cursor = 0;
    QString File;             // FlashFile, EepromFile, UserSigFile
    QString ProjectFile;      // the data file the base project names
    QDateTime FileDate;       // the file's date when last loaded or shown
    int BinaryOffset = 0;     // where a binary file's first byte goes
    bool BinaryFile = false;  // the offset edit is shown
    bool EraseOnLoad = true;  // "Erase buffer before file load"
    bool Edit = false;        // "Edit Buffer"
    bool Reload = false;      // "Automatically reload into buffer on change"
    bool AutoUpload = false;  // "Automatically upload to target on change"
    bool FilePanelEnabled = false;
    QString FileText;         // the file name edit
    QString UpdatedText;      // "Updated:"
    std::array<QString, 4> Panels; // size, checksum, cursor address, last used address
};

// One row of the production-signature list.
struct TAtriumSigRow {
    QString Location;
    QString Name;
    QString Value = QStringLiteral("?");
    QString Description;
    QString Size;
    quint32 Offset = 0;
};

// The dialogs the suite opens, given by the view (tests give their own).
struct TAtriumDialogs {
    // The range dialog; true on OK with result filled.
    std::function<bool(const TBlockFillRequest &request, TBlockFillResult &result)> RangeDialog;
    // The file preview of a loaded file; true when the user takes the file.
    std::function<bool(const QString &caption, const QString &fileName, HexFileBuffer &buffer, int fileType,
                       int checkMode)>
        Preview;
    // Goto Address: true on OK with address changed.
    std::function<bool(qint32 minimum, qint32 maximum, qint32 &address)> GotoAddress;
    // The pre-programming state machine of the project frame; true on OK.
    std::function<bool()> StateMachine;
    // The multiplexer channel dialog (1-based channels); true on OK with channel set.
    std::function<bool(int current, int maximum, quint8 &channel)> SetMUXChannel;
    // The target supply monitor for a programmer model.
    std::function<void(int programmerType, bool powerUp, bool external)> MonitorSupply;
    // The continuous-read window (mode 0 status, 1 CORDIC, 2 gain; delay and
    // mask -1 for none), opened on the first read's value text.
    std::function<void(int mode, int delay, int mask, const QString &firstValue)> ContinuousRead;
};

class TAtrium : public QObject {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Development Suite");
    static inline const QString kTitle = QStringLiteral("Vextron Development Suite (VDS)... - ");
    static inline const QString kDefaultName = QStringLiteral("DEFAULT");
    static inline const QStringList kTempFiles = {QStringLiteral("flash.tmp"), QStringLiteral("eeprom.tmp"),
                                                  QStringLiteral("flash.ver"), QStringLiteral("eeprom.ver")};
    static constexpr double kReloadSlackDays = 0.00001;

    // fileName: the .VDS to open at FormShow; empty for the default project.
    TAtrium(TAtriumHost &host, const QString &fileName, QObject *parent = nullptr);
    ~TAtrium() override;

    TAtriumHost &Host() const { return m_host; }
    // The Project Manager windows of the collection buttons (the view's).
    TAtriumCollections *Collections = nullptr;
    TAtriumDialogs Dialogs;

    // --- The window's document (AtriumFile)
    void FormShow();
    void FormActivate();
    // canClose false refuses the close.
    void FormCloseQuery(bool &canClose);
    void FormClose();
    void NewExecute();
    // "...": another base project from the open dialog.
    void sbtnBaseProjectClick();
    // A new project builder window.
    void sbtnNewBaseprojectClick();
    // path (any extension; ".ZENO" takes its place) becomes the base project.
    void SetBaseProject(const QString &path);
    // (Re)opens ProjectFolder + ProjectName + ".VDS"; false when the window
    // is to close (closeRequested has been sent).
    bool ReadData(bool keepWorkCopy);
    void SetReadOnly(bool readOnly);
    // The folder of this window's temp files, with a trailing separator;
    // empty when it could not be made.
    QString TempFolder() const;
    QString TempFile(const QString &name) const { return TempFolder() + name; }
    // A message box, or a line on standard output under AUTORUN (answer OK).
    int CustomMessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);

    // --- Buffers (AtriumBuffers)
    TAtriumBuffer &Buffer(TAtriumArea area) { return m_buffers[int(area)]; }
    const TAtriumBuffer &Buffer(TAtriumArea area) const { return m_buffers[int(area)]; }
    // The area's size on the project device (0 without a device).
    qint32 AreaSize(TAtriumArea area) const;
    // "Flash", or the editor's name of the second area ("EEPROM", "NVR") or
    // of the user signature ("User Signature Row", "SRAM", "User Data Page").
    QString AreaName(TAtriumArea area) const;
    // "Flash", "Eeprom", "User Signature" of the warnings.
    static QString AreaWord(TAtriumArea area);
    // Loads fileName into record and, unless previewOnly, into the area's view.
    bool LoadBuffer(bool previewOnly, const QString &fileName, bool showMessages, TAtriumArea area,
                    TAtriumRecord &record);
    // The area's data file into its buffer and view, size and checksum shown.
    void LoadAreaBuffer(TAtriumArea area);
    // Checksum of count bytes from start of the view's data; sets the
    // record's used range. Empty text when the view has no such bytes.
    QString CalcChecksum(TAtriumArea area, qint32 start, qint32 count, quint32 &computed, quint32 &stored,
                         TAtriumRecord &record);
    // Panels 1 and 3 of the area's status bar; the checksum computed.
    quint32 SetCheckSum(TAtriumArea area);
    // A key in the view (code below 48 does nothing): checksum, address, edited.
    void heKeyDown(TAtriumArea area, int key);
    // The cursor moved to position: panel 2.
    void heSelectCell(TAtriumArea area, qint64 position);
    // The view's selection and cursor, from the view.
    void SetSelection(TAtriumArea area, qint64 start, qint64 count);
    // A byte typed in the view.
    void SetByte(TAtriumArea area, qint64 position, quint8 value);
    // Erase, Fill, Calc CRC of the area's page (or only the range query).
    enum class TBlockOp { Erase, Fill, CalcCRC, RangeOnly };
    void btnBlockFill(TBlockOp op, TAtriumArea area);
    void BlockFill(TAtriumArea area, qint32 start, quint8 value, qint32 count);
    // "&File Open...": preview, then load.
    void btnLoadClick(TAtriumArea area);
    // " &Save as...": range dialog, then SaveBuffer.
    void btnSaveClick(TAtriumArea area);
    // Writes count bytes from start as HEX (whole or split) or binary to the
    // file the save dialog names, each byte at its device address + offset.
    void SaveBuffer(TAtriumArea area, qint32 start, bool split, qint32 offset, qint32 count);
    // The blocks of a split save: [first, last] pairs over data (blank runs of
    // at least one page end a part).
    static QList<std::pair<qint32, qint32>> SplitParts(const QByteArray &data, quint8 blank, int pageSize);
    void SwapData(bool words, TAtriumArea area, qint32 count);
    // Writes a file's bytes into the area's view at offset; nothing when it
    // cannot be read.
    void MergeBuffers(TAtriumArea area, const QString &fileName, qint32 offset);

    // --- Buffer pages (AtriumBufferPages)
    // The active page of the window's page control (tsFlash, tsFirst, ...).
    QString ActivePage = dsctl::tsFirst;
    // The area of the active page; Flash, Eeprom or UserSig on their pages.
    bool ActiveArea(TAtriumArea &area) const;
    void SetRange(qint32 &start, qint32 &count) const;
    void EnableEdit(TAtriumArea area);
    void chEditClick(TAtriumArea area, bool checked);
    void miSwapBytes(bool words);
    // Both swap items are enabled on a page whose "Edit Buffer" is ticked.
    bool SwapEnabled() const;
    void chReloadClick(TAtriumArea area, bool upload, bool checked);
    void sbtnReloadClick(TAtriumArea area);
    void chEraseOnLoadClick(TAtriumArea area, bool checked);
    void UpdateFileInfo();
    void chSkip0xFFClick(bool checked);
    void actGotoAddressExecute();
    bool actGotoAddressUpdate() const;

    // --- Target details (AtriumTarget)
    void SetTargetDetails(bool baseChanged, bool checkReload);
    // Which pages, buttons and fuse frames the device needs (step 16).
    void SetupPages(bool baseChanged);
    TDevice *Device() const;

    // --- Target options and lists (AtriumPages)
    void EnableTargetOptions(bool enable);
    void EnableCheckSignatures(bool enable);
    void UpdateInfo();
    void AddProductionSigInfo();
    void DeviceChange();
    void PowerChange();
    void SignatureChange();
    // The operation buttons follow the programming actions (the operations'
    // own rules come with them).
    void ProgActionChange();

    // --- Saving, guards, collections (AtriumSave)
    bool Save();
    // The new path, empty when cancelled or failed.
    QString SaveAs();
    bool SaveFrame();
    // May the page control leave from (a page name)?
    bool pcWizChanging(const QString &from);
    void pcWizChange(const QString &to);
    void btnAdvancedClick();
    void sbtnOpenBaseClick();
    void sbtnNewCollection2Click();
    void sbtnUpdate2Click();
    // Saves, compiles and re-reads a changed base project; true when it did.
    bool RebuildBaseProject();

    // --- Fuse and security pages (AtriumFusePages)
    void EnableFuseActions(bool program, bool programOnly);
    void EnableLockRead(bool program);
    // Both pages from their editors' states; nothing without a fuse page editor.
    void EnableFusePages();
    void btnFuseDefaultClick();
    void btnLockDefaultClick();
    void btnEditFusesClick();
    void btnEditValueClick();
    void btnFuseImportClick();
    void btnLockImportClick();
    void btnFuseExportClick();
    void btnLockExportClick();
    void btnFuseCopyClick();
    void btnSecurityCopyClick();
    // A fuse selected in the Fuses (lock: Security) page's editor.
    void FuseSelected(bool lock, int row);

    // --- Multiplexer, AMS and Z-Wave pages (AtriumMuxPages)
    // The Set MUX button and the NVR fields, from the base project.
    void SetupMuxPages();
    void btnSetMultiPlexerClick();
    void spAMSCordicDelayChange(int delay);
    void heAMSCordicMaskChange(int mask);
    void chUpdateBufferClick(bool checked);
    // One Tx power value (index 0-2 normal, 3-5 low power; -1 all) into the .VDS.
    void heNormalPowerExit(int index);
    void btnDefaultClick();
    // The six Tx power values into the Flash buffer; false when it is too small.
    bool TransferPowerOptions();
    // Brings the Flash buffer's CRC-32 up to date; the computed value.
    quint32 RecalculateSigmaCRC32();
    void btnTransferToClick();
    void btnTransferInClick();
    // One NVR field (-1: all) into the Eeprom buffer.
    void heNVRChange(int field);
    void chShowNVRDetailsClick(bool checked);
    // The NVR fields from the Eeprom buffer.
    void RefreshNVRFields();
    static constexpr int kTxPowerOffset = 0x7FB2;
    static constexpr int kTxPowerFlashSize = 0x7FB8;

    // --- Operations (AtriumOperations: the link, the checks before an
    // operation, progress; AtriumOperationLines: channel 0's script lines)
    // The shared click of the operation buttons; sender is the button's name.
    void btnProcess(const QString &sender);
    void btnPowerUpClick() { btnProcess(dsctl::btnFlashPowerUp); }
    void btnCheckSigClick() { btnProcess(dsctl::btnCheckSig); }
    // The entry checks, then the script; true when channel 0's lines hold
    // the operation, ending in ";FinishedOK", ready to run.
    bool ProcessClick(const QString &sender);
    // The programmer answers (at the fast rate when allowed); false after its message.
    bool CheckComPort();
    QString GetCommsErrorMessage() const;
    // The box for a programmer that gave no status: that text, OK and Help.
    void ShowCommsFailure();
    // The attached programmer's model and version into labProg; false when refused.
    bool UpdateProgInfo(int &attachedType);
    // The programmer line's part that names the multiplexer channel.
    QString muxChannelText() const;
    // Empties labProg: the link was lost or the programmer may have changed.
    void ClearProgInfo();
    void btnResetClick();
    // "Measure Voltage" (external: of the external supply): the link check, then the supply monitor.
    void btnGetVoltageClick(bool external);
    void ScriptProgress(int pageIndex, int pageTotal);
    void BufferUpdate(TAtriumArea area, int offset) { Buffer(area).Changed.insert(offset); }
    // Escape stops the running operation (not under AUTORUN).
    void FormKeyDown(int key);
    void canExecute();

    // The preamble, the operation's lines and ";FinishedOK" (after the entry
    // checks have set Op); false when a dialog or question ended it.
    bool ComposeLines(const QString &sender);
    void AddPreamble(const QString &sender);
    // false when it refused (after its message).
    bool AddEraseScript(const QString &sender);
    void UpdateOverrideCommand(const QString &extra);
    void AddWriteFusesScript(const QString &fuseText, const QString &projectPath);
    void AddSecurityFusesScript(const QString &lockText);
    QString GetEraseDescription() const;
    // The question asked before an erase by sender.
    QString EraseQuestion(const QString &sender) const;
    // The signature list: "0X" + 12 digits + blank for each expected signature.
    QString SignatureList() const;
    QString CompiledProject() const;
    QStringList &ScriptLines();

    // What one operation prepares for its lines and its results.
    struct TOperation {
        QString Sender;
        QString FuseText, LockText, Signatures;
        qint32 Start = 0, Count = 0;
        quint32 UserSigOffset = 0, ProductionSigOffset = 0;
        int AttachedType = 0;
        bool EraseFirst = false;
        QStringList TempFiles; // the temp files the lines read or leave
        // The range dialog's choices; an operation without one skips no
        // blank pages and neither verifies nor checks the CRC.
        TBlockFillResult Range;
    } Op;
    bool OperationRunning = false;
    bool ProgrammerUsed = false;
    QString labProg;
    int ProgressMax = 0, ProgressPosition = 0;
    // The bytes the pages so far stand for, "8192 of 32768 bytes"; empty
    // for an operation without a byte range.
    QString ProgressText;
    quint64 HomeID = 0;

    // --- The run and its results (AtriumRun): channel 0's composed lines run
    // to their end, the outcome and its pages, the result and the clean-up.
    void RunOperation(const QString &sender);
    // The host's main tick has run the engine: a waiting run looks again.
    void EngineTicked();
    // The result box with the diagnostic pages (unset: a message box).
    std::function<void(const TAtriumResultBox &box)> ShowResultBox;
    TAtriumRichText TargetDetails;
    // The AMS page's status words from the last status read.
    TAtriumAmsStatus AmsStatus;
    TAtriumRichText DiagnosticInformation;
    bool DiagnosticTab = false;

    // --- Controls and lists the view shows, by the control's name.
    TAtriumControls Controls;
    TAtriumControl &C(TAtriumControlName name) { return Controls[name]; }
    QList<std::pair<QString, QString>> lvInfo; // Overview: option and value
    QString edDescription;                      // the state machine's description
    QList<TAtriumSigRow> lvProductionSig;
    // The NVR report of a radio chip's second area: name and value.
    QList<std::pair<QString, QString>> lvNVR;
    // The checksum computed over the second area or the user signature (the NVR frame's).
    quint32 CalculatedCRC = 0;
    QString edBaseProject;
    QString Caption;

    // --- Fields
    QString FileName;
    QString ProjectFolder;
    QString ProjectName;
    std::unique_ptr<TVXIniFile> WorkFile;
    bool ReadOnly = false;
    bool Loading = true;
    QString BaseProject;
    QDateTime ProjectCreated;
    bool Modified = false;
    bool Closing = false;
    bool Busy = false;
    bool EngineUsed = false;
    bool NeedsReset = false;
    bool StopRequested = false;
    bool AutoUploading = false;
    int MuxChannel = 1;
    quint8 BlankValue = 0xFF;
    double FirmwareVersion = 0;
    std::unique_ptr<TZenoFrame> ProjectFrame;
    // The project source's header values.
    QString ProjName, ProjVersion, Author, UniqueIdHint;
    QDateTime CreationDate;
    int TargetProgrammerType = 0;
    int DeviceId = 0;
    std::array<quint64, 3> ExpectedSignatures{};
    bool EraseAllowed = true;
    bool EraseCheckMode = false;
    TFuseFrame *HostedFuseFrame = nullptr;
    QString ProductionSigTitle = QStringLiteral("Production Signature");
    // Values of the AMS, Tx power and NVR pages kept in the .VDS.
    int CordicMask = 0xFFFF;
    int CordicDelay = 1;
    std::array<int, 3> NormalPower{63, 63, 63};
    std::array<int, 3> LowPower{4, 4, 4};
    bool UpdateBuffer = true;
    bool ShowNVRDetails = true;
    bool Skip0xFF = false;
    // Keeps the option handlers quiet while a fuse editor rewrites its values.
    bool SettingUp = false;
    // The NVR parameter view of the Eeprom page of radio chips.
    TNVRParameters NVRFields;
    // The Tx power values as one row: normal 0-2, then low 0-2.
    std::array<quint8, 6> TxPowerBytes() const;

signals:
    // Something the view shows changed: fields, controls, lists.
    void changed();
    // The area's bytes were replaced (the view reloads its grid).
    void bufferChanged(TAtriumArea area);
    // The window is to close.
    void closeRequested();
    // The area's grid is to put its cursor on position (Goto Address).
    void gotoRequested(TAtriumArea area, qint64 position);
    // A write operation of the area's page (the auto upload after a reload).
    void writeRequested(TAtriumArea area);

private:
    // The .VDS section of an area's keys, and that of its reload keys.
    static QString fileSection(TAtriumArea area);
    static QString reloadSection(TAtriumArea area);
    bool openWorkFile(const QString &path, bool keepWorkCopy);
    // The frame's device or signature changed: the suite follows once the
    // frame's handler has returned, since following reloads the frame and
    // replaces the work copy that handler is still writing.
    void frameChanged(bool signature);
    // The device address of the area's first byte.
    qint32 areaBase(TAtriumArea area) const;
    // A record read for the preview becomes the area's, shown in its view.
    void takeRecord(TAtriumArea area, TAtriumRecord &&record);
    // The view's bytes from record: the whole area, or only the loaded range
    // when the page keeps its buffer on load.
    void showRecord(TAtriumArea area, const TAtriumRecord &record);
    bool openDefault();
    void readSettings();
    // A name from a .VDS or project key: the relative one (resolved against
    // folder) when it exists, else the full one.
    static QString resolveKeyed(const QString &folder, const QString &relative, const QString &full);
    void updateCaption();
    void flushWorkFile();
    bool copyWorkCopyOver(const QString &failText);
    // Writes an option of the special pages into the work copy; true when
    // it changes what the work copy held.
    bool writeOption(const QString &section, const QString &key, int value);
    // The special pages' options are settings of the development project:
    // a change goes into the .VDS at once, not only into its work copy (a
    // read-only or default project keeps it in the work copy).
    void keepPageOptions(bool changed);
    void readProjectSource();
    bool loadFrame();
    void hostFuseFrame();
    void setupFuseFrame(TFuseFrame &frame, TAtriumControlName page, TAtriumControlName writeBox, bool baseChanged);
    void checkReloads();
    void fillNVRReport(QByteArrayView block);
    void crcReport(TAtriumArea area, const QString &areaName, qint32 base, qint32 start, qint32 count);
    // Lines of one operation (AtriumOperationLines).
    static bool isOneOf(const QString &sender, std::initializer_list<TAtriumControlName> names);
    // The buttons whose operation erases the target.
    static bool isEraseSender(const QString &sender);
    // The checksum and blank-check buttons: no programming mode, no signature check of their own.
    static bool isChecksumOrBlankCheck(const QString &sender);
    bool rangeStep(TBlockFillRequest request, TAtriumArea area, TBlockFillResult &result);
    // Keeps path among the operation's temp files, standing for area's file.
    void passThroughTemp(TAtriumArea area, const QString &path);
    bool saveTemp(TAtriumArea area, const QString &name);
    void checksumBlock(bool flash, qint32 start, qint32 count);
    void blankCheckBlock(const QString &ranges);
    bool readLines(const QString &sender);
    bool writeLines(const QString &sender);
    bool verifyLines(const QString &sender);
    bool checksumLines(const QString &sender);
    bool blankCheckLines(const QString &sender);
    bool otherLines(const QString &sender);
    // The checksum questions before a write: -1 cancel, 0 no, 1 yes.
    int checksumQuestion(const QString &lead, const QString &text, quint32 stored, quint32 computed, int digits,
                         const QString &tail);
    // The engine marks the bytes a verify finds different in area's view.
    void watchVerify(TAtriumArea area);
    // The checks before the lines (AtriumOperations).
    bool entryChecks(const QString &sender);
    bool statusAnswered();
    // The run (AtriumRun): the wait, the outcome, the result.
    void waitForRun();
    void cleanUpRun();
    void showRunResult(const QString &sender, bool passed, const QString &details, const QString &note);
    void showBox(const TAtriumResultBox &box);
    bool fuseResult(const QString &sender, bool passed, const QString &details);
    bool eraseResult(const QString &sender, bool passed, const QString &details);
    bool identityResult(const QString &sender, bool passed, const QString &details);
    // The special reads (AtriumSpecialReads).
    bool specialReadResult(const QString &sender, bool passed, const QString &details, const QString &note);
    bool amsResult(const QString &sender, bool passed, const QString &details);
    void oscCalResult(bool read, bool passed, const QString &details);
    // Data bytes of the run's last reply, taken before the final reset.
    int m_replyLength = 0;
    // A follow-on operation, run to its end inside the current one.
    void btnProcessNested(const QString &sender);
    // The run's pages (AtriumRunPages).
    TAtriumTargetFacts targetFacts(int attachedType);
    TAtriumDiagnosticFacts diagnosticFacts(int attachedType) const;
    // The channel's reading of the run, else measured now (-1: none).
    float measuredTargetVoltage(int attachedType);
    class QEventLoop *m_runLoop = nullptr;

    TAtriumHost &m_host;
    std::array<TAtriumBuffer, 3> m_buffers;
    std::unique_ptr<QTemporaryDir> m_tempFolder;
    // A device or signature change of the project frame waits for the
    // frame's own handler to return (see frameChanged).
    bool m_frameChangePending = false;
    bool m_signatureChanged = false;
};

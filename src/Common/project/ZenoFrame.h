#pragma once
// TZenoFrame: the project editor without its widgets. It edits one project
// source (.ZENO) through a work copy beside it (.ZEN~), holds one setting
// entry per control of its pages, the project device, the three data-file
// buffers of the memory pages and the embedded fuse, erase, clock and
// pre-programming sets, and applies the page rules for the chosen device,
// programmer model and project type. Hosts (the project builder, the
// development suite, the console program) bind the closures they serve and
// call Init, then FormShow; the view TfZenoFrame mirrors the entries.

#include "Common/ZenoInfo.h"
#include "Common/files/Hexfile.h"
#include "Common/project/EditorControls.h"
#include "Common/project/ZenoPageRules.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <array>
#include <utility>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QDateTime;
class QFileInfo;
class QIODevice;
class QTimer;
class TDevice;
class TDeviceChooser;
class TBufferPreviewer;
class TDeviceList;
class TEraseFrame;
struct TImageData;
class TFuseFileChooser;
class TFuseFrame;
class TPreProgState;
class TTargetClockMode;
class TVXIniFile;
class TZenoScript;
namespace platform {
class TRegIniFile;
}

// One memory area's data file as loaded: the buffer (area size + 256 bytes,
// preset to 0xFF), the codec's record of the load and the used range.
struct TDataArea
{
    std::vector<quint8> Buffer;
    HexFileBuffer Info;
    int Size = 0;
    int FileType = hfkBinary;
    int FirstNonFF = 0;
    int LastNonFF = 0;
    int Offset = 0;   // where a binary file's first byte goes ("Binary Offset")
};

// One task of the task list.
struct TTaskItem
{
    QString Caption;
    bool Checked = false;
    bool Enabled = true;
};

// The host's save dialog for the project source: offers fileName (may be
// empty) in the folder it was last in; an empty result means cancelled.
class TProjectSaveChooser
{
public:
    virtual ~TProjectSaveChooser() = default;
    virtual QString InitialFolder() const = 0;
    virtual QString ChooseProjectFile(const QString &title, const QString &filter, const QString &defaultExt,
                                      const QString &fileName) = 0;
};

class TZenoFrame : public QObject, public TZenoPageRules
{
    Q_OBJECT

public:
    // Project type codes, the objects of cbProjectType's entries.
    enum TProjectType { ptKeypad = 0, ptRemoteTTL = 1, ptAutostart = 2, ptTargetRun = 3, ptPCControl = 4 };

    explicit TZenoFrame(QObject *owner = nullptr);
    ~TZenoFrame() override;

    void Init(const QString &fileName, bool vdsMode);
    void FormShow();
    // Loads the project named by FProjectFolder and FProjectName: a fresh
    // work copy of the source, or (reload) the work copy there is. False when
    // the source cannot be opened.
    bool ReadData(bool reload);
    // The project named "Default" in any case stands for a new, unsaved one.
    bool IsDefaultProject() const;
    // The supply tolerance in mV as the image's byte codes it, and back.
    static constexpr double kMaxPsuError = 2500;
    static constexpr double kPsuErrorPerMillivolt = 0.10240655401945724;
    static quint8 PsuErrorCode(double millivolts);
    static double PsuErrorMillivolts(quint8 code);
    // The device the work copy names, also one the library does not hold.
    QString StoredDeviceName() const;
    // A source whose permission bits deny its owner writing takes no writes,
    // also when root could write it.
    static bool IsReadOnlySource(const QFileInfo &source);

    // Saving and change detection. Save and SaveAs report every failure and
    // then leave the source and the work copy as they were: Save answers
    // false, SaveAs an empty name (also when cancelled). The work copy has
    // changed when its content differs from what it held once loaded or
    // last saved: what loading upgrades is no edit of the user's, and is
    // written by the next save.
    bool DataChanged(const QString &basePath);
    void FormCloseQuery(bool &canClose);
    bool Save();
    QString SaveAs();
    void btnSaveClick();

    // Selects the special function module; an index beyond the list selects the first.
    void SetSpecialModule(int index);
    // The text in single quotes, a quote inside doubled.
    static QString QuotedText(const QString &text);
    // Days since 30 December 1899, the fraction being the time of day.
    static double DateTimeToDays(const QDateTime &moment);

    // TZenoPageRules
    void UpdateDevicePanel(bool writeFuseDefaults, bool resetPreProgramming, bool jtagDefault,
                           bool baudRateDefault) override;
    bool SelectDevice(quint64 signatureFilter) override;
    // The optional pages and the task list, from the project's state.
    void UpdateTaskPages();
    void btnSelectDeviceClick();
    int GetProgrammer() const override;
    void cbProjectTypeChange(const QString &sender) override;
    void SetProjectTypes() override;
    void EnableProjectTypeOptions() override;
    void ShowTabs() override;
    int AddItemToListBox(const QString &caption, bool ticked, bool enabled) override;
    // Checked of the entry is the new tick.
    void lbOptionsClickCheck(int index) override;
    void chGeneralClick(const QString &sender) override;
    void CanPowerTarget() override;
    void EnableTargetDischarge() override;
    bool SupportsHardWareSPI() override;
    bool DefaultToHardwareSPI() const override;
    void UpdateSPIEstimate() override;
    void CalculateOscCalLocations(int index, bool setDefaults) override;
    bool CheckforSpienFuses() override;
    bool SetFlashDetails(const QString &fileName, bool preview, bool showMessages, bool overlay) override;
    // SetFlashDetails without preview or overlay of a file that the caller
    // has just read into an area of the flash size preset to 0xFF: when it
    // was read as the page would read it (a binary file at the page's
    // offset, any other at the flash's base) its bytes are copied instead
    // of reading the file again. loadedSum: the byte sum of the read's loaded
    // extent, when the caller has it, so those bytes are not summed again.
    bool SetFlashDetailsRead(const QString &fileName, bool showMessages, const HexFileBuffer &read,
                             std::optional<quint16> loadedSum = std::nullopt);
    bool SetUserSigDetails(const QString &fileName, bool preview, bool showMessages) override;
    bool SetEEPROMDetails(const QString &fileName, bool preview, bool showMessages) override;
    void UpdateFlashAddress() override;
    void UpdateUserSigAddress() override;
    void UpdateEepromAddress() override;
    bool ExtractFromELF(const QString &elfFileName, bool interactive, quint64 &signature) override;
    bool SaveAsELF(const QString &fileName) override;
    void btnGetTypeClick() override;
    int CustomMessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) override;
    void WriteMessage(const QString &text) override;
    // Runs a user's operation, then refresh (the view showing what it
    // changed), then the notices held back meanwhile: none appears over a
    // half-updated page.
    void RunThenRefresh(const std::function<void()> &operation, const std::function<void()> &refresh);
    // True while an operation of RunThenRefresh (or one of its boxes) runs;
    // OnIdle is called as the outermost one ends.
    bool OperationRunning() const { return FOperationDepth > 0; }
    std::function<void()> OnIdle;
    // A notice on a change just made: held back while a view runs the change.
    void NoticeAfterRefresh(const QString &text, TMsgDlgType type);
    bool IsValidName(const QString &name) override;
    void UpdateUniqueIdHint() override;
    void spVersionChange(const QString &sender) override;
    void spMinFirmwareVersionChange() override;
    QString GetNotesList(TEditorControl page) const override;
    void SetReadOnly(bool readOnly) override;

    // Compiles the project as the editor holds it into its image (.PRJ) and
    // build log (.RTF) beside the source. False when a stage stopped, with the
    // reason in errors; an earlier image and log are then left as they were
    // unless the stop came while writing them. Warnings are appended a line each.
    bool BuildImage(QString &errors, QString &warnings);
    // "&Compile" and "Save an&d Compile" with their reports; true on PASS.
    bool actBuildExecute();
    bool actSaveAndCompileExecute();

    // The stages of compiling the project into its image (.PRJ), in the
    // order the compiler runs them; each stop leaves its message in errors
    // (and FActivePage on the page to fix, where there is one) and answers
    // false. Warnings are appended, one per line.
    // Clears both blocks and fills the configuration block and the fuse
    // block's chain, retry and Sigma bytes; stops on the oscillator choice.
    bool BuildConfigImage(QString &errors, QString &warnings);
    // Oscillator calibration, the fuse and security sets, the boot-loader mark.
    bool BuildFuseImage(QString &errors);
    // Loads and ranges the data files into data, fills the page and block
    // fields; data is released on a stop.
    bool LoadImageData(TImageData &data, QString &errors, QString &warnings);
    // Page-size bytes of the configuration block, Wait For State bytes.
    void FinishImageBlocks();
    // The header, the blocks put in stored order, the file written whole;
    // data is released. now is the build time a header embeds.
    bool WriteImage(TImageData &data, QString &errors, const QDateTime &now);
    ZENO_HEADER BuildImageHeader(const QDateTime &now) const;
    // The project source's name with ".PRJ".
    QString ImageFileName() const;
    // The EEPROM page size: the editor's choice, else the device's.
    int EepromPageSize() const;

    // The change handler of the oscillator, SPI, power-supply, erase-pause,
    // retry and entry/exit controls: stores the sender's key and keeps the
    // controls that follow it in line.
    void SPISettingChange(const QString &sender);
    // Shows the SPI sub-page of the chosen SPI kind.
    void UpdateSPIGUI();
    // "Set &Fastest": hardware SPI at the model's fast rate where it can,
    // the medium software delays at the fastest the model and target allow.
    void btnFastestClick();
    // The frequency overlays over the slow and medium estimates: shown with
    // the delays' rate and bounds; typing into one sets its delays.
    void edSlowSPIEnter();
    void edMediumSPIEnter();
    // A spin edit lost the focus (sender: its name): an overlay hides, a
    // daisy-chain count checks its counts.
    void spExit(const QString &sender);
    // The page mirrors the oscillator page's choice.
    void tsSPISettingsShow();
    // A click on the oscillator panel opens the oscillator page.
    void panOscTopClick();

    // The JTAG page: the clock (sender: the radio or spJTAG), its overlay,
    // the daisy chain (sender: the tick, a count, or empty for all).
    void JTAGChange(const QString &sender);
    void edJTAGSlowEnter();
    void JTAGChainClick(const QString &sender);
    void EnableDaisyChain();
    void btnJTAGDefaultClick();
    // The fast JTAG clock needs a programmer (or module) that has one.
    bool FastModuleSelected() const;
    void EnableFastFrequency();
    void UpdateJTAGCaptions();
    // Leaving a chain count warns when its counts disagree.
    void spDevicesBeforeExit();
    void spDevicesAfterExit();
    // The I2C and Target Settings pages.
    void cbI2CFrequencyChange();
    void btnI2CDefaultClick();
    // A rate above the device's maximum is refused and the maximum chosen.
    void cbBaudRateChange();
    void btnDefaultBaudRateClick();
    // The Wait For State controls (sender: the control).
    void radIPClick(const QString &sender);

    // The power and entry/exit pages. The starting voltage of the device:
    // 3.3 V unless its lowest set from 3.0 V says otherwise; the index of
    // that set (0 when none).
    int SetMinimumTargetVoltage();
    void btnPowerDefaultClick();
    void btnEntryDefaultClick();
    // "..." of the power page and Set Default of the flash and EEPROM
    // timings (sender): a standard voltage of the device with its timings.
    void sbtnPowerSupplyClick(const QString &sender);
    void chVerifyBufferVoltageClick();
    void chCheckTargetVoltageClick();
    // The oscillator page (sender: the control that changed).
    void radOscillatorClick(const QString &sender);
    void EnabledOscillator();
    void btnDefaultTargetOscClick();
    // The frequency overlays of the oscillator and the ARM clock.
    void edTargetFreqEnter();
    void edSAM7TargetFreqEnter();
    void spSAM7TargetFreqChange();
    void spSAM7TargetFreqExit();
    void cbTargetClockModeChange();
    // The ARM clock mode's explanation and frequency limits; reset clears
    // a frequency the user must give.
    void UpdateTargetClockMemo(bool reset);
    // The standard voltage dialog: the chosen set's index, -1 when cancelled.
    std::function<int(const TDevice &device)> OnSelectVoltage;

    // The signature and JTAG identity controls of the device page (n: 1 to 3).
    void chSignatureClick(int n);
    void DisableSignature(int n, bool on);
    void sbtnSigClick(int n);
    // The edit's Number is what the user typed; Text follows it.
    void heSignature1Exit(int n);
    // sender: chReadJTAGID, heJTAGID, heReadJTAGID or heIRLength.
    void chJTAGSignatureClick(const QString &sender);
    void cbSignatureChange();
    void cbAMSDeviceChange();
    // The signature edit's text: "0x" and its digits, empty for 0.
    QString SignatureText(int n) const;

    // The ELF page.
    void btnBrowseClick();
    void btnExtractClick();
    void btnClearClick();
    void btnPreviewELFClick();
    void btnViewFlashFileClick();
    void btnViewEEPROMFileClick();
    void chELFRefreshOnBuildClick();
    void EnableELFOptions();
    void UpdateELFVisibility();
    static QString LoadFuseString(const QString &fileName);
    void GetELFFlashPreview(const QString &fileName);
    void GetELFEepromPreview(const QString &fileName);

    // The wizard or the tabbed view, from FWizardMode.
    void SetViewType() override;
    // Wizard navigation: the page shown is FActivePage; a page the user must
    // correct first names its control in FFocusControl.
    void btnNextClick();
    void btnBackClick();
    // true: the welcome or finish panel instead of the pages.
    void ShowWelcome(bool start) override;
    // The page shown changed: its notes, header texts and Next.
    void pcWizChange() override;
    // Whether the shown page may be left: false (after saying why) for the
    // device page without a device and for disagreeing daisy-chain fields.
    // A note being typed is the view's to store first.
    bool pcWizChanging();
    // The notes memo was left: its lines become the shown page's notes.
    void memNotesChange();
    // Fills the notes memo with the page's notes.
    void ReadNotes(TEditorControl page);
    // Ctrl+Shift+D shows the hidden debug page.
    void FormKeyDown(int key, bool ctrl, bool shift);
    // A double click on task index opens its page when that page is shown.
    void lbOptionsDblClick(int index);
    // The Wait For State inputs take the pin names of the state machine.
    void tsWaitForShow();
    // The state machine's notes become the notes of the pre-programming
    // page (and the memo's, while that page is shown).
    void GetNotes();
    // The lines of a text whose "|" ends a line (a last "|" ends the last).
    static void ReplacePipes(QStringList &lines, const QString &text);

    // The pre-programming page's buttons, each followed by GetNotes.
    void fPreProgFramebtnSelectClick();
    void fPreProgFramebtnDefaultClick();
    void fPreProgFramebtnLoadClick();
    // The debug page: a value control changed (sender: its name); the
    // default values of the device's family.
    void PreprogrammingChange(const QString &sender);
    void btnDefaultPreProgClick();
    // The header and programmer pages' change handler.
    void edHeaderChange(const QString &sender);
    // Browse of the Flash, User Signature Row and EEPROM pages.
    void sbtnSelectFileClick(const QString &sender);

    // The option controls and the range and timing boxes of the memory pages.
    void chFlashClick(const QString &sender);
    void chEepromClick(const QString &sender);
    void chUserSigClick(const QString &sender);
    void FlashChange(const QString &sender) override;
    void EepromChange(const QString &sender) override;
    void UserSigChange(const QString &sender) override;
    void EnableFlashPolling(bool polling);
    void EnableEepromPolling(bool polling);
    void EnableUserSigPolling(bool polling);

    // The view buttons of the memory pages and "&Preview" of the Tx power
    // group: reload the page's file with the buffer preview.
    void sbtnViewFileClick(const QString &sender);
    // Opens the buffer preview of the loaders; null: loads never preview.
    TBufferPreviewer *FPreviewer = nullptr;
    void chValidateCRCClick();
    // The device page's EEPROM page size and polling method; the block
    // sizes the engine transfers with.
    void cbEepromPageChange();
    void cbPollingMethodChange();
    void UpdateBlockSizes();
    void SetEepromAlign();

    // The Erase page (sender: the control) and its enable rules; the
    // serial-flash sector range with its derived sizes and sector numbers.
    void chEraseClick(const QString &sender);
    void EnableEraseOptions();
    void EnableWinbondUI();
    // The Lock Device page (sender: cbLockDevice or heLockPassword).
    void cbLockDeviceChange(const QString &sender);
    void UpdateDeviceLockUI();

    // The Tx power group: a box was left (sender; empty: all six), "&Default",
    // "&Read" (the six bytes of the project's flash file).
    void hePowerChange(const QString &sender);
    void btnDefaultClick();
    void btnReadSigmaPowerClick();
    // With the overlay ticked, the flash file loaded again with the six bytes
    // and its checksum put in, so the page shows the image as it is programmed.
    void refreshOverlaidImage();

    // The welcome or finish text: its lines, each plain or bold.
    QList<std::pair<QString, bool>> WelcomeBody;
    // The control that should take the focus, set by the wizard's checks.
    std::optional<TEditorControl> FFocusControl;
    void SetDefaultSPI();

    // The project commands of the editor's actions and finish panel.
    void actNewExecute();
    void actCloseAppExecute();
    void actViewLogFileExecute();
    void actInspectExecute();
    void actAddToCollectionExecute();
    void actUpdateCollectionExecute();
    // Points the development project beside the source at it, hands it to
    // the host and closes the host a second later (Timer1).
    void actTestInVDSExecute();
    // Saves and compiles without the PASS report, then tests the project in
    // the development suite; a failed compile tests nothing.
    void tbVDSClick();
    void Timer1Timer();
    // The work copy differs from the saved source.
    bool IsModified();
    // The compiled project is missing or older than the source.
    bool IsZenoNewerThanPRJ() const;
    // The fuse page a device of that micro type opens on.
    static TEditorControl GetDefaultFuseTab(int microType);
    // "Run Wizard..." of the entry/exit page: the connection wizard's
    // thresholds become the target-sense values.
    void sbtnWizClick();
    QTimer *Timer1 = nullptr;

    void OpenFile(const QString &fileName);
    bool FileAlreadyOpen(const QString &fileName);

    // The setting entries and the task list.
    TEditorControls Controls{EditorControls()};
    TSettingEntry &S(TEditorControl name) { return Controls[name]; }
    const TSettingEntry &S(TEditorControl name) const { return Controls[name]; }
    QList<TTaskItem> lbOptions;
    // The parameters an NVR export marks for import: name and value.
    QList<std::pair<QString, QString>> lvNVRPreview;
    int HelpContext = 0;

    // Embedded sets (owned).
    TFuseFrame *fFusePreErase = nullptr;
    TFuseFrame *fFusePostErase = nullptr;
    TFuseFrame *fFusePreLock = nullptr;
    TFuseFrame *fFuseLockBytes = nullptr;
    TPreProgState *fPreProgFrame = nullptr;
    TEraseFrame *EraseFrame = nullptr;
    TTargetClockMode *TargetClockFrame = nullptr;

    // Host closures; each is called only when bound.
    std::function<void(const QString &sender)> OnDeviceChange;
    std::function<void(const QString &sender)> OnPowerChange;
    std::function<void(const QString &sender)> OnSignatureChange;
    std::function<void(const QString &fileName)> OnOpenFile;
    std::function<bool(const QString &fileName)> OnFileAlreadyOpen;
    std::function<void(const QString &fileName)> OnAddMRUEntry;
    std::function<void(const QString &collection, const QString &projectFile, const QString &imageName)>
        OnAddToCollection;
    std::function<void(const QString &vdsFileName, const QString &projectFile)> OnNewVDSProject;
    // Shows a compile's PASS report with the build panel (the view's custom
    // box); unbound, the report is an information message.
    std::function<void(const QString &report)> OnBuildReport;
    // Closes that report box; the collection, log and suite commands start with it.
    std::function<void()> OnHideReport;
    // Closes the window that hosts the editor.
    std::function<void()> OnCloseHost;
    // Runs the connection wizard; true on OK with the measured thresholds (V).
    std::function<bool(double &connect, double &disconnect)> OnConnectWizard;

    // Members the compiler, the loader and the hosts read.
    NEW_CONFIG_IMAGE FConfigImage{};
    NEW_FUSE_IMAGE FFuseImage{};
    QString FUserSigAreaName;
    QString FEepromAreaName;
    bool FCanPowerTarget = false;
    bool FTypeNotKeypad = false;
    bool FTypePCControl = false;
    bool FTypeRemoteOrAuto = false;
    bool FTypeRemoteTTL = false;
    bool FTypeTargetRun = false;
    bool FJTAGDevice = false;
    bool FI2CDevice = false;
    bool FSAM7Device = false;
    // The supply voltage last checked on leaving its box: each newly entered
    // value is checked, the same value left again is not.
    std::optional<double> FCheckedVoltage;
    bool FReadOnly = false;
    bool FQuietCompile = false;
    bool FQuiet = false;
    // Set by RunThenRefresh around an operation: the notices of a load wait
    // until the view shows the loaded pages, so none appears over half of them.
    bool FDeferMessages = false;
    int FOperationDepth = 0;
    QString FProgramVersion;
    platform::TRegIniFile *FSettings = nullptr;
    TFuseFileChooser *FOpenDialog = nullptr;   // open and save dialogs of the host
    TFuseFileChooser *FSaveDialog = nullptr;
    QString FTempFolder;
    TZenoScript *FScript = nullptr;
    TDeviceList *FDeviceList = nullptr;
    // How the host lets the user pick the project's device; null: none.
    TDeviceChooser *FDeviceChooser = nullptr;
    QString FProjectFolder;
    QString FProjectName;
    std::unique_ptr<TVXIniFile> FWorkFile;
    bool FLoading = false;
    bool FSwitchingView = false;
    int FLoadedUniqueId = 0;
    // The last load stopped at a device the library does not hold, before
    // the project's pages were read.
    bool FPagesUnread = false;
    int FEepromRangeSize = 0;
    int FFlashRangeSize = 0;
    int FUserSigRangeSize = 0;
    QString FEepromFileName;
    QString FFlashFileName;
    QString FUserSigFileName;
    bool FEepromFileValid = false;
    bool FFlashFileValid = false;
    bool FUserSigFileValid = false;
    TDataArea FEepromData;
    TDataArea FFlashData;
    TDataArea FUserSigData;
    bool FLibraryChanged = false;
    bool FWizardMode = false;
    int FFlashPageSize = 0;
    int FEepromPageSize = 0;
    bool FClosing = false;
    float FSlowSPILimit = 0;
    float FFastSPILimit = 0;
    float FZensysPageWrite = 20;
    std::unique_ptr<TDevice> FDevice;
    std::array<quint64, 3> FSignature{};
    QString FImageName;
    int FProgrammer = ptUnknownProgrammer;
    double FMaxSPIFreq = 0;
    double FSPIEstimateA = 0;
    double FSPIEstimateB = 0;
    bool FOscCalVisible = false;
    bool FOscCalInEeprom = false;
    bool FOscCalValid = false;
    bool FOptPreErase = false;
    bool FOptPostErase = false;
    bool FOptPreLock = false;
    bool FOptSecurity = false;
    bool FVDSMode = false;
    bool FUARTDevice = false;
    bool FShowSPITab = false;
    bool FShowJTAGTab = false;
    TEditorControl FLastPage = ectl::tsLast;
    TEditorControl FFirstPage = ectl::tsOptions;
    TEditorControl FActivePage = ectl::tsOptions;
    double FTargetOscFreq = 0;
    QString FFileName;
    // The caption of the owner form (the editor's title).
    QString FCaption;
    TProjectSaveChooser *FProjectSaveDialog = nullptr;
    // The program folder; the maker's ini file lies in its parent.
    QString FProgramFolder;
    // Where WriteMessage writes; standard output when unset.
    QIODevice *FMessageOutput = nullptr;
    // Whether a screen wider than 1024 pixels shows the editor (no display: false).
    bool FWideScreen = false;

private:
    // An ini file's content as its reader sees it: section and key names
    // folded, values as read, blank lines and comments out.
    using TIniContent = QMap<QString, QMap<QString, QString>>;
    static bool readContent(const QString &path, TIniContent &content);
    // The work copy's content once loaded or last saved; empty before.
    std::optional<TIniContent> FUntouched;
    void rememberUntouched();
    // The work copy differs from the source at basePath (a save's check).
    static bool sourceDiffers(const QString &basePath);

    enum class TArea { Flash, UserSig, Eeprom };
    struct TAreaTraits;
    struct TDeferredMessage
    {
        QString Text;
        TMsgDlgType Type;
    };
    QList<TDeferredMessage> FDeferredMessages;
    class TConfigStage;
    void writeBuildLog(TImageData &data, const QString &warnings);
    class TImageDataStage;
    struct TMemoryPage;

    // The control a view names as the sender; a name the table lacks is a
    // programming error and throws.
    TEditorControl senderControl(const QString &sender) const;

    // Memory page options.
    bool selectRadio(TEditorControl radio, std::span<const TEditorControl> group);
    bool tickRadio(const TMemoryPage &page, TEditorControl radio);
    QString &areaFileName(TArea area);
    bool &areaFileValid(TArea area);
    bool reloadArea(TArea area, const QString &fileName);
    bool userSigConflict(const TMemoryPage &page);
    void storeOperation(const TMemoryPage &page, int code);
    void memoryOptionClick(TArea area, TEditorControl sender);
    void refreshMemoryPage(const TMemoryPage &page);
    void EnableAreaPolling(TArea area, bool polling);
    void memoryRangeChange(TArea area, TEditorControl sender);
    // A memory page takes fileName as its data file, as Browse does (preview:
    // shown in the buffer preview first); true when it loaded.
    bool takeDataFile(TArea area, const QString &fileName, bool preview);

    // Setting changes.
    void recomputeDelays(double frequency, bool zeno, TEditorControl dataName, TEditorControl clockName);
    void targetOscillatorChange();
    void detectTargetChange(TEditorControl sender, TEditorControl label, TEditorControl voltage);
    void coupledPowerDownChange(TEditorControl sender, TEditorControl other);
    void targetDischargeChange();
    void finishSettingChange();
    void openSPIOverlay(bool medium);
    void chainCountExit(bool before);
    void powerBoxExit(TEditorControl sender);
    void oscillatorWarning();
    void targetFrequencyExit();

    // Wizard.
    std::optional<TEditorControl> nextVisiblePage(TEditorControl from, bool forward) const;
    void setCloseCaption();
    QString captionPrefix() const;
    bool daisyChainAgrees();

    // Actions.
    QString companionFile(const QString &extension) const;
    void hideReport();
    void closeHost();
    void addWelcomeLine(const QString &line, bool bold = false);

    bool loadProject(bool reload);
    bool failToOpen(const QString &source);
    void loadHeader();
    // The four version numbers as the project version text.
    QString versionText() const;
    void chooseProgrammer();
    int defaultModule() const;
    static bool selectTextCaseBlind(TSettingEntry &combo, const QString &text);
    void loadTargetSections();
    void loadProjectType();
    void warnLibraryChanged(const QString &storedVersion);
    void loadConfigSections();
    void loadSignatures();
    void loadEraseSettings();
    void loadWaitAndI2C();
    void checkFuseTasks();
    QString resolveDataFile(const QString &section, const QString &areaName, TEditorControl page);
    void loadMemoryArea(TArea area);
    void warnProgramOnlyUnavailable(TArea area);
    bool writeWorkCopyTo(const QString &path, QString &error);
    void stampWorkCopy(bool libraryOnly);
    void applyToleranceRange();
    void writeDataFileKeys();

    void RebuildTaskList();
    // Device selection: every default of the new device, through the pages' handlers.
    void applyDeviceDefaults();
    void applyDeviceTimings(int timing);
    void applyMainFusePage();
    // Stores the entry's key and writes the work copy to disk.
    void storeAtOnce(TEditorControl name);
    // ELF import and export.
    bool writeSplitFile(const QString &path, const std::function<bool(QString &error)> &write, bool interactive);
    void setElfFile(TEditorControl control, const char *fullKey, const char *relativeKey, const QString &path);
    void elfPreview(const QString &fileName, TEditorControl sizeBox, TEditorControl crcBox);
    void importElf(const QString &path);
    void takeSplitFiles();
    void importElfFuses(TFuseFrame *set, TEditorControl fileBox, TEditorControl valuesBox, const QString &what);
    // read: the file as the caller read it, when it fits the area, with the
    // byte sum of its loaded extent when known.
    bool loadArea(TArea area, const QString &fileName, bool preview, bool showMessages, bool overlay,
                  const HexFileBuffer *read = nullptr, std::optional<quint16> readSum = std::nullopt);
    void updateAreaAddress(TArea area);
    void applyTxPowerOverlay(TDataArea &data);
    bool loadNvrExport(const QString &fileName);
    void previewArea(TArea area, const QString &fileName);
    // The enable rules of the memory, erase and lock pages once a project is loaded.
    void refreshLoadedPages();
    void storeEraseRadios(std::span<const TEditorControl> group);
    TDataArea &areaData(TArea area);
    void updateDeviceFacts();
    void updateMemoryPages();
    void updateFamilyPanels();
    void updateErasePage();
    // Checks the external oscillator when the internal one cannot be chosen.
    void forceExternalOscillator();
    void updateEepromPageList();
    // Selects that EEPROM page size when the device lets the user choose it
    // and offers it, else the device's own, and aligns the EEPROM range
    // boxes to it: at a device change and at a load alike.
    void SelectEepromPageSize(const QString &wanted);
    // The memory pages' range boxes take the device's limits and pages.
    void realignRangeBoxes();
    void updatePolling();
    void updateAreaNames();
    void updateTargetSettings(bool baudRateDefault);
    void updateInterfacePages();
    void updateOscillatorFacts();
    void updateSubFrames(bool writeFuseDefaults, bool resetPreProgramming);
    void updateSignatureFirst();
    void updateSignatureLayout();
    void updateI2CClockList();
    void updateJTAGLimits(bool jtagDefault);
    bool taskOption(const char *key, bool fallback) const;
    bool nextAllowedOnPage() const;
    void keepSectorRangeInBounds();
    bool memoryPageOffered(TArea which) const;
    // Whether the device has the area, whatever the project type hides.
    bool deviceOffersArea(TArea which) const;
    bool updateOverlayBox();
    QStringList clearHiddenTasks();
    bool offersElfFile() const;
    bool offersLockDevice() const;
    void updateSPIMode();
    void clearDevicePanel();
    bool pageShown(TEditorControl page) const;
    void setPage(TEditorControl page, bool shown);
};

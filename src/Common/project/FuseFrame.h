#pragma once
// TFuseFrame: one fuse set of a project (pre-erase, post-erase, pre-lock
// fuses or the security bytes) as a list of rows filled from the device's
// fuse or lock records, each row with the value text the project programs.
// It loads and stores the set's section of the project work file, packs the
// rows into the compiled project's fuse block, exchanges them through fuse
// files (.VFF) and gives the set's text forms. It needs no display: the view
// TfFuseFrame shows its rows and controls and forwards the user's actions;
// the console program and the compiler use it as it is.

#include "Common/ZenoInfo.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class TDevice;
class TVXIniFile;
struct TDeviceBit;
struct TDeviceFuseBytes;

// What a list row carries besides its texts.
struct TFuseData
{
    QString Description;
    bool WholeByte = false;   // a whole byte shown as a hex value
    int ByteIndex = 0;        // fuse or lock byte record
    int BitIndex = 0;         // bit record within the byte (0 for whole bytes)
    quint8 ByteValue = 0;     // value of a whole-byte row as filled
    bool BitIsZero = false;   // the bit starts in state 0
    bool ReadOnly = false;
    bool Dangerous = false;
    bool OneTimeProgrammable = false;
    bool ProgramOnly = false;
    QString EnumName;
};

struct TFuseRow
{
    QString Caption;
    QStringList SubItems;     // value, description, target ... by the layout's columns
    int ImageIndex = -1;      // 1 read only, 2 dangerous, 3 one-time programmable
    TFuseData Data;
};

// The programming actions of a set (item codes of the action list).
enum TFuseProgramAction {
    fpaProgramVerify = 0,
    fpaProgramOnly = 1,
    fpaVerifyOnly = 2,
    fpaProgramVerifyReset = 3,
    fpaProgramReset = 4
};

struct TFuseProgramOption
{
    QString Text;
    int Code = 0;
};

// The value dialogs, implemented by the GUI (and scripted by tests). Each
// returns true when the user confirmed; the value is changed only then.
class TFuseValueChooser
{
public:
    virtual ~TFuseValueChooser() = default;
    // A whole byte in hex, or a one-time-programmable bit or byte.
    virtual bool EditFuseValue(const QString &title, const QString &zeroText, const QString &oneText,
                               const TFuseData &data, QString &value) = 0;
    // One byte of a Sigma device as its named bits.
    virtual bool EditSigmaFuseValue(const QString &title, int &value, TDevice &device, quint8 mask,
                                    const QString &enumName) = 0;
    // A bit field: one entry of its enumeration or a hex value.
    virtual bool EnterFuseEnumeration(bool fuse, TDevice &device, QString &value, int bitIndex,
                                      int byteIndex) = 0;
    // All bytes of the set at once, "0x" values separated by ",".
    virtual bool EnterFuseValues(bool security, TDevice &device, QString &values, int count) = 0;
};

// The host's open and save dialogs. An empty result means cancelled.
// initialFolder empty keeps the folder the dialog was last in.
class TFuseFileChooser
{
public:
    virtual ~TFuseFileChooser() = default;
    virtual QString ChooseFileToOpen(const QString &title, const QString &filter, const QString &defaultExt,
                                     const QString &initialFolder) = 0;
    // The same with the filter's entry filterIndex (from 1) chosen at first;
    // a dialog that cannot preselect one offers the first.
    virtual QString ChooseFileToOpenAt(const QString &title, const QString &filter, const QString &defaultExt,
                                       const QString &initialFolder, int)
    {
        return ChooseFileToOpen(title, filter, defaultExt, initialFolder);
    }
    virtual QString ChooseFileToSave(const QString &title, const QString &filter, const QString &defaultExt) = 0;
};

// What the import's hex-mismatch message tells of the project editor that
// owns the frame.
struct TFuseEditorOwner
{
    int MicroType = 0;
    bool JtagPageShown = false;
};

class TFuseFrame : public QObject
{
    Q_OBJECT

public:
    static constexpr int kListedFuseBytes = 6;

    // The controls whose change runs chProgramClick.
    enum class TControl { Program, ReadFromFile, ProgramOptions };

    // Which controls are enabled, by the enabling rules.
    struct TEnables
    {
        bool Default = false, Import = false, EditValue = false, Browse = false;
        bool Export = false, ProgOptions = false, ReadFromFile = false, List = false;
    };

    enum class TMatch { Unknown, Match, Mismatch };

    explicit TFuseFrame(QObject *owner = nullptr);
    ~TFuseFrame() override;

    // Set-up by the host.
    QString FSection;
    // Caption of the set's "program" tick, as the editor names it.
    QString FProgramCaption;
    TVXIniFile *FWorkFile = nullptr;
    TFuseValueChooser *FValueChooser = nullptr;
    TFuseFileChooser *FFileChooser = nullptr;
    std::function<std::optional<TFuseEditorOwner>()> EditorOwner;

    void SetFuseType(int fuseSet);
    int FuseSetType() const { return FFuseType; }
    void SetSelectedDevice(TDevice *device);
    TDevice *Device() const { return FDevice; }
    void SetAtrium(bool suiteLayout);
    bool SuiteLayout() const { return FSuiteLayout; }

    // The list.
    void AddFuseItems(bool store, const QString &values);
    const QList<TFuseRow> &Rows() const { return m_rows; }
    int FPCCol() const { return m_pcCol; }
    int FTargetCol() const { return m_targetCol; }
    int FDescCol() const { return m_descCol; }
    QString PCText(int row) const;
    // The row's fuse is programmed by the set (its tick in the list).
    bool IsRowProgrammed(int row) const;
    QString TargetText(int row) const;
    QString FirstColumnCaption() const { return m_firstColumnCaption; }
    QStringList ColumnCaptions() const;
    int GetFuseCount() const;
    int GetItemCount(int &spienPosition) const;
    const TFuseRow *FindFuseItem(int byteIndex) const;
    static int GetImageIndex(const TFuseData &data);
    QString InfoTip(int row) const;
    TMatch MatchState(int row) const;
    int SelectedRow() const { return m_selectedRow; }
    void SelectRow(int row);
    QString ListHint() const { return m_listHint; }

    // Value texts.
    QString GetZeroFuseDesc() const;
    QString GetOneFuseDesc() const;
    QString ConvertToBooleanValue(quint8 value) const;
    int ConvertToBooleanValue(const QString &text) const;
    QString GetEnumName(bool lock, int byteIndex, int value, int bitIndex) const;
    QString GetDefaultEnumName(bool lock, bool bitDefault, int bitIndex, int byteIndex) const;
    bool IsBooleanFuse(int byteIndex, int bitIndex) const;
    static int TransformEnum(int value, quint8 mask);
    static int TransformEnumBack(int value, quint8 mask);
    static QString ByteToHex(int value);
    bool IsXMEGAFuseUI() const;
    bool IsSigmaFuseUI() const;

    // The action list.
    void CreateDefaultProgramOptions();
    const QList<TFuseProgramOption> &ProgramOptions() const { return m_options; }
    int ProgramOptionIndex() const { return m_optionIndex; }
    QString ProgramOptionText() const
    {
        return m_optionIndex >= 0 && m_optionIndex < m_options.size() ? m_options[m_optionIndex].Text : QString();
    }
    // Selects an entry as code does: no handler runs.
    void SetProgramOptionIndex(int index);
    void SetSelectedProgramAction(int code);
    int GetSelectedProgramAction() const;
    bool IsOTPProgramOnlyFuseSet() const;

    // Controls and their handler. The setters of the two boxes run the
    // handler, as ticking a box in code does.
    bool ProgramChecked() const { return m_program; }
    void SetProgramChecked(bool checked);
    bool ProgramEnabled() const { return m_programEnabled; }
    void SetProgramEnabled(bool enabled);
    bool ReadFromFileChecked() const { return m_readFromFile; }
    void SetReadFromFileChecked(bool checked);
    void chProgramClick(TControl sender);
    const TEnables &Enables() const { return m_enables; }
    const QString &FuseFile() const { return FFuseFile; }
    const QString &LocalFusesText() const { return m_localFuses; }
    const QString &TargetFusesText() const { return m_targetFuses; }
    QString LocalFusesCaption() const;

    // Storage and editing.
    bool ReadData(const QString &projectFolder, int microType, bool showMessages);
    // fromDefaultButton: the user's click, which lists the XMEGA bytes.
    void btnDefaultClick(bool fromDefaultButton);
    // hexEntry: the Edit button or menu (all bytes in hex); otherwise the
    // selected row's value (a double-click).
    void btnEditValueClick(bool hexEntry);
    void SetFuseFile(const QString &path);
    bool CheckForSpienFuses();
    void UpdateHint();

    // Fuse files.
    void btnExportClick();
    // browse: the Browse button, which also binds the file to the set.
    void btnImportClick(bool browse);
    void ImportFuses(const QString &path, bool checkDevice, bool showMessages);

    // The set's name as messages give it ("Pre-Erase Fuses", ...).
    QString SetDisplayName() const;
    // The dangerous bits (device flag 0x02) whose value differs from the
    // device's default, each as "caption = value"; the compile warns of them.
    QStringList DangerousChanges() const;
    // The warning naming such changes ("caption = value" each).
    static QString DangerousFusesText(const QStringList &changes);

    // Packing into the fuse block of a compiled project.
    bool BuildFuseBytes(int fuseSet, bool program, bool warn, int byteIndex, NEW_FUSE_IMAGE &block);
    bool BuildLockBytes(bool program, bool warn, int lockIndex, NEW_FUSE_IMAGE &block);
    void ExtractFuseBytes(int byteIndex, const TDeviceFuseBytes &record, quint8 value);

    // Text forms.
    bool GetFuseString(bool program, bool warn, std::array<quint8, 4> &outBytes, QString &status, QString &hex,
                       bool formatted);
    QString GetFuseStringValue();
    QString GetVDSFuseDescription(const QString &formatted) const;
    void ClearTargetFuses();
    // The description of the values read from the target, shown beside the editor.
    void ShowTargetFuses(const QString &description);
    void CopyFromTargetToLocal();

    // While set, the change handlers write nothing into the project's work
    // copy (the frame sets it itself while it loads a fuse list).
    void SetSuppressWrites(bool suppress) { FUpdating = suppress; }
    bool SuppressWrites() const { return FUpdating; }

signals:
    // Rows, texts or control states changed; the view refreshes.
    void changed();
    void OnProgramOptionsChange();
    void OnFuseFileChange();

private:
    bool isLockSet() const { return FFuseType == 3; }
    bool isUartDevice() const;
    int polarity() const;
    const TDeviceFuseBytes *byteRecord(bool lock, int byteIndex) const;
    const TDeviceBit *bitRecord(bool lock, int byteIndex, int bitIndex) const;
    const class TDeviceEnum *enumOf(const TDeviceBit &bit) const;
    TFuseRow makeRow(const QString &caption, const TFuseData &data) const;
    QString bitRowText(bool lock, int byteIndex, int bitIndex, const TFuseData &data, int given) const;
    bool programmingOn() const;
    bool programFlag() const { return GetSelectedProgramAction() != fpaVerifyOnly; }
    bool readOnlyRow(int row) const;
    std::optional<bool> stateZero(int row) const;
    std::optional<int> fieldValue(int row, bool lock) const;
    bool packFieldRows(bool lock, int byteIndex, quint8 *half);
    bool packBitRows(bool lock, int byteIndex, bool program, bool warn, quint8 *entry);
    bool askDangerous(int row);
    // Whether text may replace a row's value: a dangerous row asks first.
    bool confirmDangerousChange(int row, const QString &text);
    // The row's value as the device gives it by default (bit rows; other
    // rows answer their own value).
    QString defaultPCText(int row) const;
    bool askOneTimeProgrammable(int row);
    void setPCText(int row, const QString &text);
    void storeItem(int row);
    QString itemKey(int row) const;

    QString hexValuesText();
    void applyEnables();
    void fireChanged();
    QStringList keptReadOnlyBits(const QString &entered) const;
    QString fuseTableMessage(const QString &action, const QString &valueHeading, const QString &given,
                             const QString &converted, bool &differ);

    QString FProjectDir;
    int FFuseType = 0;
    TDevice *FDevice = nullptr;
    int FMicroType = 0;
    QString FFuseFile;
    bool FUpdating = false;
    bool FSuiteLayout = false;
    int FSubItemCount = 2;
    bool FProgramOnlySet = false;
    bool FOTPAll = false;
    bool FDangerAll = false;

    int m_pcCol = 0;
    int m_targetCol = 2;
    int m_descCol = 1;
    QList<TFuseRow> m_rows;
    QString m_firstColumnCaption = QStringLiteral("Fuses");
    int m_selectedRow = -1;
    QString m_listHint;
    QList<TFuseProgramOption> m_options;
    int m_optionIndex = -1;
    bool m_program = false;
    bool m_programEnabled = true;
    bool m_readFromFile = false;
    TEnables m_enables;
    QString m_localFuses;
    QString m_targetFuses;
};

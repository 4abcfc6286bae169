#pragma once
// TScriptBuilder: the script builder without its widgets. It edits one
// builder project (.VSW) through a work copy beside it (.VS~), holds one
// setting entry per control of its pages, the task list, the notes, the
// builder's device and its inline frames (sixteen task lists and two map
// lists, three fuse sets, two signature maps), and applies the page rules.
// Every change is written into the work copy at once; Save copies it back.
// The generator and the window read and drive the same entries.

#include "Common/scriptbuilder/ScriptBuilderLists.h"
#include "Common/scriptbuilder/ScriptBuilderSettings.h"
#include "platform/Notifier.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class TDataFrame;
class TDevice;
class TFuseFrame;
class TProgSigFrame;
class TScriptBuilderHost;
class TVXIniFile;

struct TScriptTask
{
    QString Caption;
    TBuilderControl Page;
    bool Checked = false;
    bool Fixed = false;
};

class TScriptBuilder : public QObject
{
    Q_OBJECT

public:
    explicit TScriptBuilder(TScriptBuilderHost &host, QObject *owner = nullptr);
    ~TScriptBuilder() override;

    // Opens fileName, or the default project in DataFolder (made empty when
    // missing) for an empty name, and loads it.
    void Open(const QString &fileName);
    // Loads FProjectFolder + FProjectName + ".VSW" through a fresh work copy;
    // false when not even the default project opened.
    bool ReadData();
    bool IsDefaultProject() const;
    // FCaption for the view FWizardView names, the project and its read-only state.
    void UpdateCaption();
    QString ProjectFile() const { return FProjectFolder + FProjectName + QStringLiteral(".VSW"); }
    QString WorkCopyFile() const { return FProjectFolder + FProjectName + QStringLiteral(".VS~"); }

    // The shared change handler: stores the sender's key, applies its row's
    // rules and writes the work copy through.
    void edChange(TBuilderControl sender);
    // Whether the control stores what the user types or sets in it; an edit
    // filled only by its picker does not, and its page shows it read-only.
    bool TakesTypedText(TBuilderControl name) const;
    // A picker button chose the value of an edit: stored as chosen.
    bool SetPickedValue(TBuilderControl name, const QString &text);
    // A task was ticked or cleared (Checked of the task is the new tick).
    void lbOptionsClickCheck(int index);

    // Saving. Save answers false and SaveAs an empty path on every failure,
    // leaving the .VSW and the work copy as they were.
    bool Save();
    QString SaveAs();
    void btnSaveClick() { Save(); }
    void SetReadOnly(bool readOnly);
    // True when the work copy and the .VSW differ line by line.
    bool DataChanged() const;
    // The generated script, opened in the script editor when it exists.
    void OpenScriptFile(bool test);

    // Target details and device rules.
    void SetTargetDetails(bool reset);
    void UpdateDevicePanel();
    void TranslateUI();
    void EnableAutoProg(int page);
    void EnableRunTarget();
    void EnableBarcode();
    void EnableFlashCRC() { enableCRC(kFlashChecksum); }
    void EnableEepromCRC() { enableCRC(kEepromChecksum); }
    void EnableFuseRead();
    void UpdateJTAG();
    void UpdateDeviceLockUI();
    void EnableSerialNumberUI();
    void EnableConsoleUI();
    void EnableMUXChannelOptions();
    void EnableChipErase();
    // sender: the control that changed; none when the rules are only refreshed.
    void CalibrationByteClick(std::optional<TBuilderControl> sender = std::nullopt);
    // The Update button of the Database page: the version details of the
    // interface database's Version table, stored.
    void btnSetVersionClick();
    // The map file of the Map file page. ChooseMapFile takes a picked .MAP
    // (false after saying why it cannot), opens and merges it and stores it
    // as the project's map file. OpenMapFile shows and loads a map into the
    // two map lists, then merges at once or, with ask set, asks first when
    // its stamp differs from the one last merged (once per stamp).
    // CreateMapFile writes a new map from the ticked read and write lists.
    bool ChooseMapFile(const QString &path);
    void OpenMapFile(const QString &path, bool ask);
    void MergeAllMapFiles();
    bool CreateMapFile(const QString &path);
    std::unique_ptr<TVXIniFile> FMapIni;

    // The source (.ZENO) of the collection's project of that name; false
    // when the collection does not load, no project matches or the file is missing.
    static bool GetProjectFullPath(const QString &collectionFile, const QString &projectName, QString &path);
    int GetMaxFlashSizeChecksum() const;
    int GetMinEepromSizeChecksum() const;
    int GetMaxEepromSizeChecksum() const;

    // The execution conditions of the selected task, kept in "Tab
    // Conditions" under keys that begin with the task's list text.
    TTabConditionList TabConditions;
    int FSelectedTask = -1;
    // A task of the list was selected: its conditions are shown.
    void lbOptionsClick(int index);
    void LoadCondition();
    bool SaveCondition();
    bool chOnlyExecuteClick(bool onlyExecute);
    // The database check lists of the pages "Check Database Values" and
    // "Final Check Database Values", loaded with the project.
    TCheckDBList CheckDB{QStringLiteral("Check DB")};
    TCheckDBList FinalCheckDB{QStringLiteral("Final Check DB")};

    // Notes memos: the section name + " Notes".
    QStringList ReadNotes(const QString &name) const;
    bool WriteNotes(const QString &name, const QStringList &lines);
    // The memo texts of the option pages, stored in their own forms.
    bool SetCustomCommands(const QStringList &lines);
    bool SetSuccessMessage(const QString &text);
    // The barcode prompt's preview of the test barcode under the format;
    // false with the reason when the format does not fit.
    bool UpdateBarcodePreview(QString &error);

    TBuilderControls Controls{ScriptBuilderSettings()};
    TSettingEntry &S(TBuilderControl name) { return Controls[name]; }
    const TSettingEntry &S(TBuilderControl name) const { return Controls[name]; }
    QList<TScriptTask> lbOptions;
    // The tick of task index as the work copy stores it; a task never
    // ticked or cleared keeps the tick it starts with.
    bool StoredTick(int index) const;
    QHash<QString, QStringList> Notes;

    // Shared with the generator and the window.
    QString FProjectFolder;
    QString FProjectName;
    QString FCaption;
    QString FBaseCollectionFile;
    QString FBaseProjectFile;
    QString FMapFileName;
    QString FEepromAreaName = QStringLiteral("Eeprom");
    bool FI2CDevice = false;
    bool FReadOnly = false;
    bool FUpdating = true;
    bool FWizardView = false;
    int FBaseProgType = 0;
    bool FHandHeldBase = false;
    bool FStandaloneBase = false;
    std::array<quint64, 3> FBaseSignatures{};
    std::unique_ptr<TVXIniFile> FWorkFile;
    std::unique_ptr<TDevice> FDevice;

    // The inline frames, by component name.
    TDataFrame *DataFrame(const QString &name) const;
    QStringList DataFrameNames() const;
    TFuseFrame *fFusePreErase = nullptr;
    TFuseFrame *fFusePreLock = nullptr;
    TFuseFrame *fFuseLockBytes = nullptr;
    std::unique_ptr<TProgSigFrame> fProgSigFrame;
    std::unique_ptr<TProgSigFrame> fBaseProgSigFrame;

private:
    bool openProject();
    bool openDefault();
    void bindFrames();
    void loadCompanions();
    void loadControls();
    void loadTasks();
    void loadEntry(TBuilderControl name);
    void loadRadioGroup(const TRadioGroupDef &group);
    bool storeEntry(TBuilderControl name);
    void enableCRC(const TChecksumControls &page);
    // The remote application's wait of power cycle index (0 to 4) follows its box.
    void enablePowerWait(int index);
    void applyRules(TBuilderControl sender, const QString &section);
    void writePathKeys(const QString &folder);
    bool flush();
    // The work copy as loading left it, which loading may have written to.
    void rememberLoaded();
    TModalResult message(const QString &text, TMsgDlgType type);
    QString resolveCompanion(const QString &section, bool emptyMeansNone) const;
    void setPage(TBuilderControl page, bool shown);

    void bindMapLists(TVXIniFile *ini);
    void translateMapLabels();

    TScriptBuilderHost &m_host;
    QHash<QString, TDataFrame *> m_dataFrames;
    QString m_declinedMapStamp;
    QStringList m_loadedLines;
};

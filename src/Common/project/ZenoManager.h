#pragma once
// The Project Manager's state: one collection of compiled projects with its
// file, the operations on it (add, insert, remove, move, chain, startup,
// save, compile), the totals, the action states for a selection, the update
// check and what is handed to the uploader and the development suite. The
// window TfZenoManager shows it; it reaches the main window only through
// TZenoManagerHost.

#include "Common/files/ZNCReader.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class TZenoManagerHost {
public:
    virtual ~TZenoManagerHost() = default;
    // Opens the file in the window of its kind (it reports a missing file).
    virtual void OpenFile(const QString &path) = 0;
    virtual void AddMRUEntry(const QString &path) = 0;
    // Runs the uploader with these arguments, as they are, and waits for it.
    virtual void RunVexupload(const QStringList &arguments) = 0;
    // Settings "ZenoConfig" "Check Updates".
    virtual bool CheckUpdates() = 0;
    // The device library's name of a device id.
    virtual QString DeviceName(int deviceId) = 0;
    // The engine's link arguments ("/COMPORT=... /ADDRESS0=...").
    virtual QString CommsArguments() = 0;
    virtual bool UploadMinimised() = 0;
    // The main window's open and save dialogs; empty when cancelled.
    virtual QStringList ChooseFilesToOpen(const QString &title, const QString &filter, const QString &defaultExt) = 0;
    virtual QString ChooseFileToSave(const QString &title, const QString &filter, const QString &defaultExt) = 0;
};

class TZenoManager : public QObject {
    Q_OBJECT
public:
    static constexpr int HelpContext = 26;

    struct ActionStates {
        QString addCaption;
        QString addHint;
        bool edit = false;      // also VDS and View Log File
        bool inspect = false;
        bool compare = false;
        bool remove = false;
        bool chainedEnabled = false;
        bool chainedChecked = false;
        bool startupEnabled = false;
        bool startupChecked = false;
        bool uploadSelected = false;
        bool uploadAll = false;
        bool moveUp = false;
        bool moveDown = false;
        bool add = false;
    };

    TZenoManager(TZenoManagerHost &host, const QString &fileName, QObject *parent = nullptr);

    // 0: empty, keep the name; 1: load the file (empty "Untitled" when it
    // does not exist); 2: empty "Untitled".
    void ReadData(int mode);

    // False only when the collection is full.
    bool AddProjectToCollection(const QString &fileName, int position);
    // Files chosen in the open dialog, in front of insertBefore (-1: append);
    // the index of the project inserted last, -1 when none.
    int AddProjects(const QStringList &fileNames, int insertBefore);
    bool RemoveProject(int index);
    // Asks and removes the selected rows; true when removed.
    bool RemoveSelected(const QList<int> &selected);
    bool MoveUp(int index);
    bool MoveDown(int index);
    void ChainProject(int index);
    void ToggleStartup(int index);

    bool Save();
    // Saves under path (extension taken as ".ZNC"); false when it failed.
    bool SaveTo(const QString &path);
    // Asks for a name and saves; the chosen path, empty when cancelled.
    QString SaveAs();
    // The close question: true when the window may close.
    bool CloseQuery();
    void SetDataChanged(bool changed);

    // The Details rows' status images.
    int StatusOf(int index) const;
    bool IsChained(int index) const;
    ActionStates StatesFor(const QList<int> &selected) const;
    bool SelectedHasChainedProjects(const QList<int> &selected) const;

    // Status bar panels 1 and 2.
    QString UsageText() const;
    QString PageSizeText() const;
    QString ProgrammerText() const;

    QString GetProjFile(int index, const QString &extension) const;
    QString GetDeviceName(int index) const;

    // The compile: its report text, or the FAIL text; with a sender the
    // caller shows the report. True for PASS.
    bool Compile(QString &report);
    // Puts the compiled project image into the collection: rebuilt from its
    // compiled projects, the image added when no project has uniqueId, then
    // compiled and saved. On failure the collection is as its file holds it
    // and report says why (empty when the save has said so itself).
    bool UpdateProject(const QString &image, const QString &uniqueId, QString &report);
    QString LogFileName() const;
    bool CreateLogFile(const QString &programVersion);

    // True when the project's compiled image on disk is more than 25 s newer
    // than the one held; sets its status.
    bool CheckIfChanged(int index);
    // The update question on activation, asked once per file version until
    // it changes again; true when the user chose to rebuild.
    bool CheckForUpdates();

    QStringList UploadArguments(const QList<int> &selected, bool all) const;
    void Upload(const QList<int> &selected, bool all);
    // Writes Test_<name>.VDS beside the source and opens it; false when not.
    bool TestProjectInVDS(const QString &sourcePath);

    void EditConfig(const QString &sourcePath);

    TZNCReader &Collection() { return *m_collection; }
    const TZNCReader &Collection() const { return *m_collection; }
    QString FileName;
    QString CollectionFolder;
    QString CollectionName;
    bool Modified = false;

signals:
    // The rows must be rebuilt from the collection.
    void RowsChanged();
    void CaptionChanged(const QString &caption);

private:
    QString caption() const;
    QString fullPath() const;
    void takePath(const QString &path);
    void refreshStatuses();
    // The compile's rebuild from the compiled projects, in memory only.
    bool rebuild(QString &report);

    TZenoManagerHost &m_host;
    TZNCReader *m_collection;
    QList<int> m_status;
    // Files answered No at the update question, with the version asked about.
    QHash<QString, QDateTime> m_declined;
    bool m_checking = false;
};

// The builder's construction, its inline frames and opening a project
// through its work copy.
#include "Common/scriptbuilder/ScriptBuilder.h"

#include "Common/datamap/DataFrame.h"
#include "Common/devices/Device.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ProgSigFrame.h"
#include "Common/scriptbuilder/ScriptBuilderHost.h"
#include "Common/scriptbuilder/ScriptBuilderSettings.h"
#include "Common/scriptbuilder/ScriptBuilderTasks.h"
#include "platform/FileResolver.h"
#include "platform/SaveFile.h"
#include "platform/VXInifiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

// One data-map frame of the builder: its list and enable sections, role and area.
struct TDataFrameDef
{
    const char *Name;
    const char *ListSection;
    const char *EnabledSection;
    bool Read;
    int Area;
    bool MapFed;   // read-only while the map file feeds it
};

// In the order loading reads them; the two map lists come last and are
// bound to the map file, not to the work copy.
const TDataFrameDef kDataFrames[] = {
    {"dfFlashRead", "Flash Read", "Flash", true, TDataFrame::atFlash, true},
    {"dfEepromRead", "Eeprom Read", "Eeprom", true, TDataFrame::atEeprom, true},
    {"dfPostRunEepromRead", "Eeprom Run Read", "Eeprom Run", true, TDataFrame::atEeprom, true},
    {"dfPostRunFlashRead", "Flash Run Read", "Flash Run", true, TDataFrame::atFlash, true},
    {"dfFinalFlashRead", "Final Flash Read", "Final Flash", true, TDataFrame::atFlash, true},
    {"dfFinalEepromRead", "Final Eeprom Read", "Final Eeprom", true, TDataFrame::atEeprom, true},
    {"dfFinalReadFromFile", "Final File Read", "Final File", true, TDataFrame::atFileRead, true},
    {"dfFlashWrite", "Flash Write", "Flash", false, TDataFrame::atFlash, true},
    {"dfEepromWrite", "Eeprom Write", "Eeprom", false, TDataFrame::atEeprom, true},
    {"dfTargetRun", "Target Run", "Read", true, TDataFrame::atFlash, false},
    {"dfPostEraseFlashWrite", "Post Erase Flash Write", "Post Erase Flash", false, TDataFrame::atFlash, false},
    {"dfPostEraseEepromWrite", "Post Erase Eeprom Write", "Post Erase Eeprom", false, TDataFrame::atEeprom, false},
    {"dfWriteDataToFile", "File Write", "Post Erase File", false, TDataFrame::atFileWrite, false},
    {"dfPreEraseFlashRead", "Pre Erase Flash Read", "Pre Erase Flash", true, TDataFrame::atFlash, false},
    {"dfPreEraseEepromRead", "Pre Erase Eeprom Read", "Pre Erase Eeprom", true, TDataFrame::atEeprom, false},
    {"dfPreEraseReadFromFile", "Pre Erase File Read", "Pre Erase File", true, TDataFrame::atFileRead, false},
    {"dfFlashMap", "MAP Flash", "MAP Flash", true, TDataFrame::atFlash, false},
    {"dfEepromMap", "MAP Eeprom", "MAP Eeprom", true, TDataFrame::atEeprom, false},
};
// Counts the leading rows of kDataFrames that bindFrames ties to the work copy. The table has 18
// rows, so the two map lists at indexes 16 and 17 stay out. A new task list has to go before them,
// and this number has to grow with it.
constexpr int kTaskFrames = 16;

struct TFuseSetDef
{
    // Pointer to the builder member that receives the frame, so the constructor can fill all three
    // members in one loop.
    TFuseFrame *TScriptBuilder::*Frame;
    const char *Section;
    int Type;
};

const TFuseSetDef kFuseSets[] = {
    {&TScriptBuilder::fFusePreErase, "Pre Erase Fuses", 0},
    {&TScriptBuilder::fFusePreLock, "Pre Lock Fuses", 2},
    {&TScriptBuilder::fFuseLockBytes, "Lock Bytes", 3},
};

// ProjectFile and WorkCopyFile join folder and name with nothing between them, so each assignment
// to FProjectFolder in Open and openDefault passes through here. "C:/Jobs" becomes "C:/Jobs/", and
// "C:/Jobs/" is left alone.
QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

// Builds the whole model before any project is open: tasks, list frames, fuse frames and signature
// frames exist from here on, but they have no work copy until ReadData has run bindFrames. Data
// and fuse frames are children of the builder and are deleted with it.
TScriptBuilder::TScriptBuilder(TScriptBuilderHost &host, QObject *owner)
    : QObject(owner), FDevice(std::make_unique<TDevice>()),
      fProgSigFrame(std::make_unique<TProgSigFrame>()), fBaseProgSigFrame(std::make_unique<TProgSigFrame>()),
      m_host(host)
{
    // A fixed task starts ticked even when its definition is not on by default.
    for (const TScriptTaskDef &task : ScriptTasks())
        lbOptions.append({QLatin1String(task.Text), task.Page, task.DefaultOn || task.Fixed, task.Fixed});
    for (const TDataFrameDef &def : kDataFrames) {
        auto *frame = new TDataFrame(this);
        frame->ListSection = QLatin1String(def.ListSection);
        frame->EnabledSection = QLatin1String(def.EnabledSection);
        frame->SetRead(def.Read);
        frame->SetAreaType(def.Area);
        // The frames share the builder's one device through a plain pointer, so replacing FDevice
        // would mean setting this again in every frame.
        frame->Device = FDevice.get();
        m_dataFrames.insert(QLatin1String(def.Name), frame);
    }
    for (const TFuseSetDef &set : kFuseSets) {
        auto *frame = new TFuseFrame(this);
        frame->FSection = QLatin1String(set.Section);
        frame->SetFuseType(set.Type);
        // Stores the frame in the builder member that the table row names.
        this->*set.Frame = frame;
    }
    fBaseProgSigFrame->SectionName = QStringLiteral("Base Project");
    fBaseProgSigFrame->ProjectKind = 1;

    translateMapLabels();
}

// Defaulted here and not in the header because the header only forward declares the types held by
// unique_ptr, and deleting them needs their full definitions.
TScriptBuilder::~TScriptBuilder() = default;

TDataFrame *TScriptBuilder::DataFrame(const QString &name) const
{
    // An unknown name gives a null pointer. Callers in this class dereference the result at once,
    // so the names they pass must match kDataFrames exactly.
    return m_dataFrames.value(name);
}

QStringList TScriptBuilder::DataFrameNames() const
{
    QStringList names;
    // Walks the table instead of the hash, whose order is not defined, so the names come out in
    // loading order.
    for (const TDataFrameDef &def : kDataFrames)
        names << QLatin1String(def.Name);
    return names;
}

bool TScriptBuilder::IsDefaultProject() const
{
    return FProjectName.compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) == 0;
}

TModalResult TScriptBuilder::message(const QString &text, TMsgDlgType type)
{
    return m_host.ShowMessage(text, type, {mbOK});
}

void TScriptBuilder::Open(const QString &fileName)
{
    // An empty name selects the default project. "Default" here and "DEFAULT" in openDefault both
    // count as it, because IsDefaultProject ignores case.
    if (fileName.isEmpty()) {
        FProjectFolder = withSeparator(m_host.DataFolder());
        FProjectName = QStringLiteral("Default");
        const QString file = ProjectFile();
        QString error;
        // Only a missing file is created, so an existing default project keeps its contents. A
        // failed write is not reported here; ReadData then finds no file and says so.
        if (!QFileInfo::exists(platform::resolveFileName(file)))
            platform::saveWholeFile(file, QByteArray(), error);
    } else {
        const QFileInfo info(fileName);
        FProjectFolder = withSeparator(info.absolutePath());
        // Only the extension goes: "a.b.VSW" is the project "a.b".
        FProjectName = info.completeBaseName();
    }
    ReadData();
}

// Loading runs in a fixed order: open the work copy, bind the frames to it, resolve the companion
// files, then fill the controls. The later steps read FWorkFile without testing it, so none of
// them may move ahead of the opening.
bool TScriptBuilder::ReadData()
{
    FWorkFile.reset();
    // While this is set, edChange and the other storing methods return at once, so filling the
    // controls does not count as user edits. When no project opens it stays set and FWorkFile
    // stays null, which keeps edits ignored.
    FUpdating = true;
    if (!openProject() && !openDefault())
        return false;
    // SetReadOnly ran inside openProject or openDefault before the work file existed, so its state
    // is handed to the new object here.
    FWorkFile->setReadOnly(FReadOnly);
    bindFrames();
    UpdateCaption();
    loadCompanions();
    SetTargetDetails(false);
    loadControls();
    FUpdating = false;
    // Taken last, so that anything loading itself wrote belongs to the remembered state.
    rememberLoaded();
    return true;
}

void TScriptBuilder::UpdateCaption()
{
    const QString view = FWizardView ? QStringLiteral("Script Builder Wizard... - ") : QStringLiteral("Script Builder... - ");
    // The default project is shown as "Untitled" and not by its path.
    FCaption = view + (IsDefaultProject() ? QStringLiteral("Untitled") : ProjectFile());
    if (FReadOnly)
        FCaption += QStringLiteral(" (Read Only)");
}

// Returns true with FWorkFile open, or false with FWorkFile null after telling the user, in which
// case ReadData goes on to openDefault. A read-only project is opened directly, a writable one
// through its copy.
bool TScriptBuilder::openProject()
{
    const QString project = platform::resolveFileName(ProjectFile());
    const QFileInfo info(project);
    if (!info.isFile()) {
        message(QStringLiteral("Failed to open specified file '") + ProjectFile()
                    + QStringLiteral("', now creating a new project!"),
                mtError);
        return false;
    }
    // Read-only is decided by the owner's write permission on the project file, before any copy is
    // made.
    SetReadOnly(!(info.permissions() & QFileDevice::WriteOwner));
    QString workName = project;
    if (!FReadOnly) {
        // Only the last extension is replaced: "a.b.VSW" gets the work copy "a.b.VS~" in the same
        // folder.
        workName = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".VS~");
        QString error;
        if (!platform::copyWholeFile(project, workName, error)) {
            message(QStringLiteral("Failed to create temporary cache file '") + workName
                        + QStringLiteral("', now opening project as read only!"),
                    mtError);
            // Without a work copy the project file itself is opened, so the builder has to turn
            // read-only or edits would go straight into the project.
            workName = project;
            SetReadOnly(true);
        } else {
            // The work copy holds what the project holds: it is shared as the project is.
            QFile::setPermissions(workName, info.permissions());
        }
    }
    FWorkFile = std::make_unique<TVXIniFile>(workName);
    // The file object reports a failed load through its error text, so it is dropped here to keep
    // FWorkFile null whenever this method answers false.
    if (!FWorkFile->errorString().isEmpty()) {
        FWorkFile.reset();
        message(QStringLiteral("Failed to open specified file '") + ProjectFile()
                    + QStringLiteral("', now creating a new project!"),
                mtError);
        return false;
    }
    return true;
}

// The fallback when the requested project did not open. It switches name and folder to the default
// project first, because WorkCopyFile is built from them.
bool TScriptBuilder::openDefault()
{
    FProjectName = QStringLiteral("DEFAULT");
    FProjectFolder = withSeparator(m_host.DataFolder());
    // Clears a read-only state that the failed openProject may have left behind.
    SetReadOnly(false);
    const QString source = platform::resolveFileName(FProjectFolder + QStringLiteral("Default.vsw"));
    QString error;
    // The copy is made only when the source is a regular file. If the check, the copy or the
    // opening fails, control reaches the one message below and ReadData answers false.
    if (QFileInfo(source).isFile() && platform::copyWholeFile(source, WorkCopyFile(), error)) {
        FWorkFile = std::make_unique<TVXIniFile>(WorkCopyFile());
        if (FWorkFile->errorString().isEmpty())
            return true;
        FWorkFile.reset();
    }
    message(QStringLiteral("Failed to open default file!, now quitting!"), mtError);
    return false;
}

void TScriptBuilder::bindFrames()
{
    // The frames hold plain pointers into FWorkFile, which each ReadData replaces, so they must be
    // bound again after every opening.
    for (TProgSigFrame *frame : {fProgSigFrame.get(), fBaseProgSigFrame.get()})
        frame->IniFile = FWorkFile.get();
    // What a frame tells about its lists names the project, not the work copy.
    const QString source = platform::resolveFileName(ProjectFile());
    for (int i = 0; i < kTaskFrames; ++i) {
        TDataFrame *frame = DataFrame(QLatin1String(kDataFrames[i].Name));
        frame->Ini = FWorkFile.get();
        frame->SourceName = source;
    }
}

// Finds a companion file from its two stored paths. With the project in "C:/Jobs/P1/", the
// relative name "..\Base\x" becomes "C:/Jobs/Base/x" and is used if that file exists; otherwise
// the stored absolute name is returned without a check. An empty relative name gives no companion
// at all when emptyMeansNone is set.
QString TScriptBuilder::resolveCompanion(const QString &section, bool emptyMeansNone) const
{
    const QString relative = FWorkFile->ReadString(section, QStringLiteral("Relative Name"), QString());
    const QString full = FWorkFile->ReadString(section, QStringLiteral("Name"), QString());
    if (relative.isEmpty())
        return emptyMeansNone ? QString() : full;
    const QString expanded = QDir::cleanPath(QDir(FProjectFolder).absoluteFilePath(QString(relative).replace(
        QLatin1Char('\\'), QLatin1Char('/'))));
    if (QFileInfo(platform::resolveFileName(expanded)).isFile())
        return platform::resolveFileName(expanded);
    return full;
}

void TScriptBuilder::loadCompanions()
{
    struct TCompanion
    {
        const char *Section;
        // A reference to the builder's own member, so assigning to Path in the loop updates the
        // builder.
        QString &Path;
        const char *What;
        const char *Kind;
    };
    // The collection has to come first, because a lost base project is looked up in the collection
    // file resolved one step earlier.
    const TCompanion companions[] = {
        {"Project Collection", FBaseCollectionFile, "base collection file", "Project Collection"},
        {"Base Project", FBaseProjectFile, "base project file", "Project File"},
    };
    for (const TCompanion &c : companions) {
        const QString section = QLatin1String(c.Section);
        c.Path = resolveCompanion(section, true);
        // No companion and a companion that exists both need no more work; what follows handles
        // only a stored path that leads nowhere.
        if (c.Path.isEmpty() || QFileInfo(platform::resolveFileName(c.Path)).isFile())
            continue;
        const QString relative = FWorkFile->ReadString(section, QStringLiteral("Relative Name"), QString());
        const QString full = FWorkFile->ReadString(section, QStringLiteral("Name"), QString());
        // Comparing addresses tells which row this is. Only the base project can be recovered, and
        // only while the collection file exists.
        if (&c.Path == &FBaseProjectFile && QFileInfo(FBaseCollectionFile).isFile()) {
            QString found;
            // The search uses the bare project name from the stored absolute path, so a project
            // that moved but kept its name is found.
            if (GetProjectFullPath(FBaseCollectionFile, QFileInfo(full).completeBaseName(), found)) {
                const QString newRelative = QDir(FProjectFolder).relativeFilePath(found);
                // Both stored names are replaced together, so the next load resolves the new place
                // from the relative name.
                FWorkFile->WriteString(section, QStringLiteral("Name"), found);
                FWorkFile->WriteString(section, QStringLiteral("Relative Name"), newRelative);
                flush();
                message(QStringLiteral("Warning - The realtive path of the base project '")
                            + QFileInfo(found).completeBaseName() + QStringLiteral("' has been updated from:\n\n")
                            + QStringLiteral("Original Relative file path: ") + relative
                            + QStringLiteral("\nNew Relative Path: ") + newRelative,
                        mtWarning);
                c.Path = found;
                // Skips the error below, since the base project has been found again.
                continue;
            }
        }
        // The unresolved path stays in the member after this message, so the collection edit still
        // shows what the project asked for.
        message(QStringLiteral("Error - Cannot find the specified ") + QLatin1String(c.What) + QStringLiteral(" - '")
                    + QFileInfo(relative).fileName()
                    + QStringLiteral("'\n\nThe %1 should be in one of the following locations:\n\n").arg(QLatin1String(c.Kind))
                    + QStringLiteral("Relative file path: ") + relative + QStringLiteral("\nAbsolute file path: ") + full
                    + QStringLiteral("\n\nPlease move the specified %1 to the correct folder or re-select.")
                          .arg(QLatin1String(c.Kind)),
                mtError);
    }
    for (TProgSigFrame *frame : {fProgSigFrame.get(), fBaseProgSigFrame.get()})
        frame->CollectionFileName = FBaseCollectionFile;
    // Tested again on disk because a path that was not found is still held; the collection buttons
    // work only with a real file.
    const bool collection = QFileInfo(FBaseCollectionFile).isFile();
    S(sbctl::edCollection).Text = FBaseCollectionFile;
    for (TBuilderControl name :
         {sbctl::sbtnOpenCollection, sbctl::sbtnSelectFromCollection1, sbctl::sbtnSelectFromCollection2})
        S(name).Enabled = collection;
}

void TScriptBuilder::setPage(TBuilderControl page, bool shown)
{
    S(page).Shown = shown;
}

void TScriptBuilder::SetReadOnly(bool readOnly)
{
    // Also called while no work file is open, so the flag and the page states are set first and
    // the file is told only if there is one.
    FReadOnly = readOnly;
    for (const TScriptTask &task : lbOptions)
        S(task.Page).Enabled = !readOnly;
    S(sbctl::tsFirst).Enabled = !readOnly;
    S(sbctl::actBuild).Enabled = !readOnly;
    if (FWorkFile)
        FWorkFile->setReadOnly(readOnly);
}

// Writes pending changes into the work copy and tells the user when that fails. The project file
// itself is not touched unless it is what FWorkFile has open.
bool TScriptBuilder::flush()
{
    if (!FWorkFile)
        return false;
    // In read-only mode nothing is written and the answer is still true, so callers do not take it
    // for a failure.
    if (FReadOnly || FWorkFile->UpdateFile())
        return true;
    message(QStringLiteral("Failed to write the work copy '") + FWorkFile->FileName() + QStringLiteral("'\n")
                + FWorkFile->errorString(),
            mtError);
    return false;
}

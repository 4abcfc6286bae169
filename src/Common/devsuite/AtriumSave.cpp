// Saving the development project (also under a new name with a copy of its
// base project), the page guards, opening the base project in the Project
// Builder, and putting the compiled base project into a collection.
#include "Common/devsuite/Atrium.h"

#include "Common/devsuite/AtriumHost.h"
#include "Common/files/ZNCReader.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrame.h"
#include "Common/project/ZenoManager.h"
#include "platform/FileResolver.h"
#include "platform/SaveFile.h"
#include "platform/VXInifiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kBaseSection = QStringLiteral("Base Project");

// Cuts the file name at its first dot, not the last: "/p/motor.v2.PRJ" with ".ZENO" gives
// "/p/motor.ZENO".
QString besideWithExtension(const QString &path, const QString &extension)
{
    const QFileInfo info(path);
    return info.path() + u'/' + info.fileName().section(u'.', 0, 0) + extension;
}

// The daisy-chain rules of the JTAG page, in the order they are checked.
struct TChainRule {
    // A rule applies when "device count above 0" equals DevicesSet, and is broken when "bit count
    // above 0" then differs from it. Each side of the chain has a pair of rules, so both counts
    // must be zero or both above zero.
    TEditorControl Devices;
    TEditorControl Bits;
    bool DevicesSet;
    const char *Text;
};
const TChainRule kChainRules[] = {
    {ectl::spDevicesBefore, ectl::spInstructionsBefore, true,
     "The JTAG Daisy Chain \u2018Bits Before\u2019 field must be > 0 if the \u2018Devices Before\u2019 field is > 0."},
    {ectl::spDevicesBefore, ectl::spInstructionsBefore, false,
     "The JTAG \u2018Instruction Bits Before\u2019 cannot be >0 if the \u2018Devices Before\u2019 field is set to 0."},
    {ectl::spDevicesAfter, ectl::spInstructionsAfter, true,
     "The JTAG Daisy Chain \u2018Bits After\u2019 field must be > 0 if the \u2018Devices After\u2019 field is > 0."},
    {ectl::spDevicesAfter, ectl::spInstructionsAfter, false,
     "The JTAG \u2018Instruction Bits After\u2019 cannot be >0 if the \u2018Devices After\u2019 field is set to 0."},
};

} // namespace

// Copies the work copy as it is on disk, so pending edits have to be flushed first, and WorkFile
// must be set. It reports a failure to the user itself; callers just return.
bool TAtrium::copyWorkCopyOver(const QString &failText)
{
    QString error;
    const QString target = ProjectFolder + ProjectName + QStringLiteral(".VDS");
    if (platform::copyWholeFile(WorkFile->FileName(), platform::resolveFileName(target), error))
        return true;
    CustomMessageDlg(failText + error, mtError, {mbOK});
    return false;
}

// A read-only or still unnamed project goes through SaveAs, any other is written in place. The
// modified marks are cleared at the very end, so a step that fails leaves the project marked as
// changed.
bool TAtrium::Save()
{
    if (ReadOnly || ProjectName.toUpper() == kDefaultName) {
        // A Save As that was cancelled or failed saved nothing: the edits stay marked.
        if (SaveAs().isEmpty())
            return false;
    } else {
        if (!WorkFile || !QFileInfo::exists(WorkFile->FileName()))
            return false;
        const QString fail = QStringLiteral("Failed to save file to disk.\n");
        // Must come before the copy, which reads the file and not the values held in memory.
        flushWorkFile();
        if (!copyWorkCopyOver(fail))
            return false;
        if (ProjectFrame->IsModified() && !SaveFrame())
            return false;
        ReadData(false);
        // If Modified is still set after ReadData, the work copy is copied once more, so that
        // changes which reached its file since the first copy are in the .VDS too.
        if (Modified && !copyWorkCopyOver(fail))
            return false;
    }
    Modified = false;
    Buffer(TAtriumArea::Flash).Record.Info.modified = false;
    emit changed();
    return true;
}

// Returns the chosen path, or an empty string if the user cancelled, declined to replace a base
// project, or a file could not be written. The project's own names change after all files are
// written, so until then it keeps its old identity.
QString TAtrium::SaveAs()
{
    const QString chosen = m_host.FileChooser().ChooseFileToSave(
        QStringLiteral("Save Vextron Development Project As..."),
        QStringLiteral("Vextron Development Project(*.VDS)|*.VDS"), QStringLiteral("VDS"));
    if (chosen.isEmpty() || !WorkFile)
        return {};
    const QString path = QFileInfo(chosen).absoluteFilePath();
    const QString newFolder = QFileInfo(path).absolutePath() + u'/';
    const QString newName = QFileInfo(path).fileName().section(u'.', 0, 0);
    const QString newBase = newFolder + newName + QStringLiteral(".ZENO");
    // The file dialog asked about the .VDS only; a base project of that name
    // may be another project's.
    const QString existingBase = platform::resolveFileName(newBase);
    // Canonical paths make two spellings of the same file compare equal, so saving over the
    // project's own base asks nothing. If BaseProject does not exist its canonical path is empty,
    // and the question is asked.
    if (QFileInfo::exists(existingBase)
        && QFileInfo(existingBase).canonicalFilePath() != QFileInfo(BaseProject).canonicalFilePath()
        && CustomMessageDlg(QStringLiteral("The file '") + existingBase
                                + QStringLiteral("' already exists.\nDo you want to replace it?"),
                            mtConfirmation, {mbYes, mbNo})
               != mrYes)
        return {};
    // The base project as edited: its work copy while the editor holds one.
    if (ProjectFrame->FWorkFile)
        ProjectFrame->FWorkFile->UpdateFile();
    // The editor's work copy is preferred because it holds edits the base project may lack; if
    // that file is gone from disk, the base project itself is copied.
    QString baseSource = ProjectFrame->FWorkFile ? ProjectFrame->FWorkFile->FileName() : BaseProject;
    if (!QFileInfo::exists(baseSource))
        baseSource = BaseProject;

    QStringList lines;
    WorkFile->GetStrings(lines);
    // The new base name goes into a separate ini object, so WorkFile keeps the old one if a later
    // step fails. For a base in the same folder the relative name is just the file name, such as
    // "motor.ZENO".
    TVXIniFile copy(newFolder + newName + QStringLiteral(".VD~"));
    copy.SetStrings(lines);
    copy.WriteString(kBaseSection, QStringLiteral("Name"), newBase);
    // Relative names are read from the folder of the .VDS that holds them.
    copy.WriteString(kBaseSection, QStringLiteral("Relative Name"), QDir(newFolder).relativeFilePath(newBase));
    copy.GetStrings(lines);

    // The writes below stop at the first failure, and the message then shows the text left in
    // error. An empty baseSource counts as success and copies nothing.
    QString error;
    // The base project first: a .VDS is never left pointing at a copy that failed.
    const bool written = (baseSource.isEmpty() || platform::copyWholeFile(baseSource, newBase, error))
        && TVXIniFile::WriteLinesTo(newFolder + newName + QStringLiteral(".VDS"), lines, error)
        && TVXIniFile::WriteLinesTo(newFolder + newName + QStringLiteral(".VD~"), lines, error);
    if (!written) {
        CustomMessageDlg(QStringLiteral("Failed to Save file to disk.\n") + error, mtError, {mbOK});
        return {};
    }
    // The names are switched before ReadData, so it runs with the new folder, name and base in
    // place.
    FileName = path;
    ProjectFolder = newFolder;
    ProjectName = newName;
    BaseProject = newBase;
    ReadData(false);
    m_host.AddMRUEntry(path);
    emit changed();
    return path;
}

bool TAtrium::SaveFrame()
{
    return ProjectFrame->Save();
}

// Returning false keeps the user on the current page. A busy window blocks the change altogether;
// otherwise leaving the JTAG page is the one case that is checked.
bool TAtrium::pcWizChanging(const QString &from)
{
    if (Busy)
        return false;
    if (from != ectl::tsJTAGSettings)
        return true;
    const TZenoFrame &frame = *ProjectFrame;
    for (const TChainRule &rule : kChainRules) {
        const bool devices = frame.S(rule.Devices).Value > 0;
        const bool bits = frame.S(rule.Bits).Value > 0;
        // With 2 devices and 0 bits the first rule applies and is broken; with 0 devices and 4
        // bits the first does not apply and the second is broken.
        if (devices == rule.DevicesSet && bits != rule.DevicesSet) {
            // The rule texts contain curly quotes outside ASCII, so they have to be converted as
            // UTF-8.
            CustomMessageDlg(QString::fromUtf8(rule.Text), mtWarning, {mbOK});
            return false;
        }
    }
    return true;
}

void TAtrium::pcWizChange(const QString &to)
{
    ActivePage = to;
    if (to == dsctl::tsFirst)
        UpdateInfo();
    emit changed();
}

void TAtrium::btnAdvancedClick()
{
    // Without a dialog installed, or when it returns false, nothing is saved or compiled.
    if (!Dialogs.StateMachine || !Dialogs.StateMachine())
        return;
    SaveFrame();
    ProjectFrame->actSaveAndCompileExecute();
    UpdateInfo();
    emit changed();
}

void TAtrium::sbtnOpenBaseClick()
{
    flushWorkFile();
    // The state is remembered before SaveFrame, since saving may clear the mark that decides on
    // compiling further down.
    const bool modified = ProjectFrame->FWorkFile && ProjectFrame->IsModified();
    if (modified)
        SaveFrame();
    // Without a base project there is nothing to open: the user is told and the window is asked to
    // close.
    if (BaseProject.isEmpty()) {
        CustomMessageDlg(QStringLiteral("Error - Base Project not set!"), mtInformation, {mbOK});
        emit closeRequested();
        return;
    }
    if (modified)
        ProjectFrame->actSaveAndCompileExecute();
    const QString base = besideWithExtension(BaseProject, QStringLiteral(".ZENO"));
    m_host.OpenBaseProjectOnTimer(
        base,
        QStringLiteral("Operation:\tOpen Base Project from VDS\nFilename:\t") + base
            + QStringLiteral(".\n\nThe above project is now open in the Project Builder utility.\nThis view will let you "
                             "change all the settings of the Target Device. Some of these settings may be hidden in VDS "
                             "(Development Mode).\n\nInstructions:\n- Select the relevant tab from the Project Builder "
                             "window eg. FLASH, ")
            + ProjectFrame->FEepromAreaName
            + QStringLiteral(", Fuse Settings etc.\n- Make the required changes.\n- Click the <Compile> icon on the top "
                             "Tool Bar.\n- You then have the option to either Upload the project to a programmer or "
                             "return to VDS (Development Mode)."),
        parent());
}

// Returns true if the base project was saved and compiled. False covers several cases: no work
// file, nothing to rebuild, or a save that failed.
bool TAtrium::RebuildBaseProject()
{
    TZenoFrame &frame = *ProjectFrame;
    // Unmodified settings are not enough to skip the work: a source newer than its compiled
    // project is rebuilt as well.
    if (!frame.FWorkFile || (!frame.IsModified() && !frame.IsZenoNewerThanPRJ()))
        return false;
    // The page is put back after SetTargetDetails, so a rebuild leaves the user where they were.
    const QString page = ActivePage;
    if (!SaveFrame())
        return false;
    frame.actSaveAndCompileExecute();
    SetTargetDetails(false, false);
    ActivePage = page;
    emit changed();
    return true;
}

void TAtrium::sbtnNewCollection2Click()
{
    if (!Collections)
        return;
    // Comes first so that the collection receives a compiled project that matches the current
    // settings.
    RebuildBaseProject();
    TZenoManager &manager = Collections->NewCollection();
    // The compiled project lies beside its source, whatever the .VDS is called.
    manager.AddProjectToCollection(ProjectFrame->ImageFileName(), -1);
    CustomMessageDlg(QStringLiteral("Operation:\tProject has been added to a new Project Collection.\n\nYou now need to "
                                    "Save the Project Collection file with a suitable name e.g. "
                                    "myprojectcollection.znc.\nThe name can contain up to 128 characters and can be a "
                                    "mix of upper, lower and alphanumeric characters."),
                     mtInformation, {mbOK});
    manager.Save();
}

void TAtrium::sbtnUpdate2Click()
{
    if (!Collections)
        return;
    const QString chosen = m_host.FileChooser().ChooseFileToOpen(
        QStringLiteral("Select an Vextron file to Open"), QStringLiteral("Project Collections (*.ZNC)|*.ZNC"), QString(),
        ProjectFolder);
    if (chosen.isEmpty())
        return;
    const QString path = platform::resolveFileName(chosen);
    // A name picked or typed in the dialog need not fit its filter, so the extension, in any case,
    // and the existence of a regular file are checked here.
    if (QFileInfo(path).suffix().compare(QLatin1String("ZNC"), Qt::CaseInsensitive) != 0 || !QFileInfo(path).isFile()) {
        CustomMessageDlg(QStringLiteral("Invalid File Type."), mtError, {mbOK});
        return;
    }
    // Placed after the checks, so a cancelled dialog or a wrong file does not start a compile.
    RebuildBaseProject();
    TZenoManager *manager = Collections->OpenCollection(path);
    if (!manager)
        return;
    Collections->UpdateProject(*manager, ProjectFrame->ImageFileName(), UniqueIdHint);
}

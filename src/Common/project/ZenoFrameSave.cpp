// Saving the work copy back over the project source, saving under a new
// name, and telling whether the work copy holds unsaved edits.
#include "Common/project/ZenoFrame.h"

#include "Common/devices/Device.h"
#include "Common/files/DefaultDocuments.h"
#include "platform/VXInifiles.h"
#include "platform/DelphiFormat.h"
#include "platform/FileResolver.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMap>

namespace {

const QString kHeader = QStringLiteral("Project Header");
const QString kHistory = QStringLiteral("History");
const QString kTarget = QStringLiteral("Target");

} // namespace

// The first of a repeated key counts.
bool TZenoFrame::readContent(const QString &path, TIniContent &content)
{
    // Both refusals return before content is touched. The map is added to and not cleared, so
    // callers hand in a fresh one.
    if (!QFileInfo(path).isFile())
        return false;
    const TVXIniFile ini(path);
    if (!ini.errorString().isEmpty())
        return false;
    QStringList sections;
    ini.ReadSections(sections);
    for (const QString &section : sections) {
        QStringList keys;
        ini.ReadSection(section, keys);
        // Folding makes "Target" and "TARGET" one section, while values keep their case. Indexing
        // the map adds the section even when it has no keys, so an empty section found in one file
        // only counts as a difference.
        QMap<QString, QString> &values = content[section.toCaseFolded()];
        for (const QString &key : keys)
            if (!values.contains(key.toCaseFolded()))
                values.insert(key.toCaseFolded(), ini.ReadString(section, key, QString()));
    }
    return true;
}

// Takes the snapshot that DataChanged compares with. Clearing it first means that a read-only
// project, a failed flush or an unreadable work copy leaves none, and DataChanged then falls back
// on the source file.
void TZenoFrame::rememberUntouched()
{
    FUntouched.reset();
    TIniContent work;
    if (!FReadOnly && FWorkFile && FWorkFile->UpdateFile() && readContent(FWorkFile->FileName(), work))
        FUntouched = std::move(work);
}

bool TZenoFrame::DataChanged(const QString &basePath)
{
    if (FReadOnly)
        return false;
    // The comparisons below read the work copy from disk, so edits in memory must be flushed
    // first. When that fails, the edits count as unsaved.
    if (FWorkFile && !FWorkFile->UpdateFile())
        return true;
    // The snapshot stands for the open project alone; another base path is compared with its own
    // source.
    if (!FUntouched || basePath != FProjectFolder + FProjectName)
        return sourceDiffers(basePath);
    // Content is compared, with no flag kept: a value changed from 1 to 2 and back to 1 leaves no
    // difference, and neither does another order of the keys.
    TIniContent work;
    return !readContent(platform::resolveFileName(DefaultDocuments::ProjectWorkCopy(basePath)), work)
           || work != *FUntouched;
}

// Sees only what is on disk, so an open work copy has to be flushed before the call, as
// DataChanged and Save do. Save also uses it to check what it has just written.
bool TZenoFrame::sourceDiffers(const QString &basePath)
{
    TIniContent work;
    TIniContent saved;
    // A file that cannot be read counts as changed: the edits are not lost
    // unasked.
    if (!readContent(platform::resolveFileName(DefaultDocuments::ProjectWorkCopy(basePath)), work)
        || !readContent(platform::resolveFileName(basePath + QStringLiteral(".ZENO")), saved))
        return true;
    return work != saved;
}

// With no edits, or with the answer No, canClose keeps the value the caller gave it.
void TZenoFrame::FormCloseQuery(bool &canClose)
{
    if (!DataChanged(FProjectFolder + FProjectName))
        return;
    // With both modes on, the window closes without a question and the edits are not saved to the
    // source.
    if (FVDSMode && FWizardMode) {
        canClose = true;
        return;
    }
    const int answer = CustomMessageDlg(
        QStringLiteral("Operation:  Close Project Builder\nFile:  ") + FProjectFolder + FProjectName
            + QStringLiteral(".ZENO\n\nWarning: Changes have been made to this Project Builder file.\nWould you like to "
                             "save these changes back to your ZENO file before quitting?"),
        mtConfirmation, {mbYes, mbNo, mbCancel}, HelpContext);
    FClosing = true;
    if (answer == mrCancel)
        canClose = false;
    else if (answer == mrYes && !Save())
        canClose = false;   // a failed or cancelled save keeps the edits open
}

void TZenoFrame::btnSaveClick()
{
    Save();
}

// Needs an open work copy, which callers check. SaveAs passes true and writes the "Unique Id" and
// data file keys itself, because the new name and folder must be in place first.
void TZenoFrame::stampWorkCopy(bool libraryOnly)
{
    TVXIniFile &ini = *FWorkFile;
    // One reading of the clock serves both keys, so the text and the number name the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    ini.WriteString(kHistory, QStringLiteral("Created"), platform::FormatDateTime(QStringLiteral("c"), now));
    ini.WriteFloat(kHistory, QStringLiteral("CreatedFloat"), DateTimeToDays(now));
    if (!libraryOnly) {
        ini.WriteString(kHeader, QStringLiteral("Unique Id"), S(ectl::edUniqueId).Text);
        UpdateUniqueIdHint();
    }
    ini.WriteString(kHistory, QStringLiteral("Vextools Version"), FProgramVersion);
    const TDevice &d = *FDevice;
    // A project whose device the library lacks keeps the device it names
    // until the user chooses one.
    const bool deviceChosen = d.UniqueId != 0;
    if (!libraryOnly) {
        ini.WriteInteger(kHeader, QStringLiteral("Special Module Type"), S(ectl::cbSpecialModule).ItemIndex);
        if (deviceChosen) {
            ini.WriteInteger(kTarget, QStringLiteral("UniqueId"), d.UniqueId);
            ini.WriteString(kTarget, QStringLiteral("Device Name"), d.DeviceName);
            ini.WriteString(kTarget, QStringLiteral("Device Version"), d.Version);
        }
        writeDataFileKeys();
    }
    // Without a chosen device the library keys also stay as the project has them.
    if (!deviceChosen)
        return;
    ini.WriteString(kTarget, QStringLiteral("Device Library"), d.FileName);
    ini.WriteString(kTarget, QStringLiteral("Device Library Desc"), d.HeaderName);
    ini.WriteString(kTarget, QStringLiteral("Device Library Version"), d.Version);
    // For SaveAs this is the one write of "Device Version", as the block above is skipped.
    ini.WriteString(kTarget, QStringLiteral("Device Version"), d.Version);
}

// The EEPROM and flash files by full path, by path relative to the project
// folder and with the offset of a binary file.
void TZenoFrame::writeDataFileKeys()
{
    // Relative paths are taken from FProjectFolder, so SaveAs switches the folder before it calls
    // this.
    TVXIniFile &ini = *FWorkFile;
    const QDir folder(FProjectFolder);
    const struct {
        const char *Section;
        const QString &File;
        const TDataArea &Data;
    } areas[] = {{"EEPROM", FEepromFileName, FEepromData}, {"Flash", FFlashFileName, FFlashData}};
    for (const auto &area : areas) {
        // A file that is not named or not found is passed over, and its section keeps the keys it
        // had.
        if (area.File.isEmpty() || !QFileInfo(platform::resolveFileName(area.File)).isFile())
            continue;
        const QString section = QLatin1String(area.Section);
        const QString full = QFileInfo(area.File).absoluteFilePath();
        ini.WriteString(section, QStringLiteral("File"), full);
        // With the project in /work/a/ and the file at /work/b/x.hex, this stores ../b/x.hex.
        ini.WriteString(section, QStringLiteral("Relative Path"), folder.relativeFilePath(full));
        ini.WriteInteger(section, QStringLiteral("Binary Offset"), area.Data.Offset);
    }
}

// The work copy's content as it stands in memory, written whole over path.
bool TZenoFrame::writeWorkCopyTo(const QString &path, QString &error)
{
    // Takes the lines from memory and not from the work file, so stamps not yet flushed are
    // included. The work copy itself is left alone.
    QStringList lines;
    FWorkFile->GetStrings(lines);
    return TVXIniFile::WriteLinesTo(path, lines, error);
}

bool TZenoFrame::Save()
{
    // These projects have no source of their own to write over or no id, so the user picks a name.
    // An empty result, from a cancel or a failure, becomes false.
    if (FReadOnly || IsDefaultProject() || S(ectl::edUniqueId).Text.isEmpty())
        return !SaveAs().isEmpty();
    const QString base = FProjectFolder + FProjectName;
    const QString work = platform::resolveFileName(DefaultDocuments::ProjectWorkCopy(base));
    // Both the open object and its file are required, since sourceDiffers reads the file again at
    // the end.
    if (!FWorkFile || !QFileInfo(work).isFile()) {
        CustomMessageDlg(QStringLiteral("Failed to find ") + DefaultDocuments::ProjectWorkCopy(base), mtError, {mbOK},
                         HelpContext);
        return false;
    }
    // The source is written first; when that fails the stamps are taken
    // back, so the work copy keeps the edits as they were, still unsaved.
    QStringList unstamped;
    // Must be taken before stampWorkCopy, as it is what a failed write goes back to.
    FWorkFile->GetStrings(unstamped);
    stampWorkCopy(false);
    const QString target = platform::resolveFileName(base + QStringLiteral(".ZENO"));
    QString error;
    if (!writeWorkCopyTo(target, error)) {
        // The hint's handler flushed the stamps already.
        FWorkFile->SetStrings(unstamped);
        // Writes the restored lines to disk; SetStrings alone would leave the flushed stamps in
        // the file.
        FWorkFile->UpdateFile();
    }
    else if (!FWorkFile->UpdateFile())
        error = FWorkFile->errorString();
    else
        FFileName = target;
    // Even when both writes report success, the two files are read back and compared. A difference
    // found that way gives the message without a detail line.
    if (!error.isEmpty() || sourceDiffers(base)) {
        CustomMessageDlg(QStringLiteral("Failed to save ") + base + QStringLiteral(".ZENO")
                             + (error.isEmpty() ? QString() : QStringLiteral("\n") + error),
                         mtError, {mbOK}, HelpContext);
        return false;
    }
    // The saved state becomes the new point of comparison, so DataChanged reports no edits until
    // the next one.
    rememberUntouched();
    S(ectl::actBuild).Enabled = true;
    return true;
}

QString TZenoFrame::SaveAs()
{
    const bool wizard = FWizardMode;
    // A reference to the live text, which changes when the new name is set below; that is why the
    // old id is copied before then.
    const QString &uniqueId = S(ectl::edUniqueId).Text;
    QString proposed = wizard ? uniqueId + QStringLiteral(".ZENO") : QString();
    const QString filter = wizard ? QStringLiteral("Project Source Files (*.ZENO)|*.ZENO")
                                  : QStringLiteral("Project Source File (*.ZENO)|*.ZENO|Atmel ELF File (*.ELF)|*.ELF");
    if (!FProjectSaveDialog)
        return QString();
    const QString initialFolder = FProjectSaveDialog->InitialFolder();
    // The default project is offered its id as a full path: id ABC in folder /work gives
    // /work/ABC.ZENO. This replaces the bare name proposed in wizard mode.
    if (IsDefaultProject() && !uniqueId.isEmpty() && !initialFolder.isEmpty())
        proposed = QDir(initialFolder).filePath(uniqueId + QStringLiteral(".ZENO"));
    QString chosen = FProjectSaveDialog->ChooseProjectFile(QStringLiteral("Save Project File As..."), filter,
                                                          QStringLiteral("ZENO"), proposed);
    if (chosen.isEmpty())
        return QString();
    const QFileInfo chosenInfo(chosen);
    // An ELF export leaves here, so none of the renaming below touches the open project.
    if (chosenInfo.suffix().compare(QLatin1String("ELF"), Qt::CaseInsensitive) == 0) {
        return SaveAsELF(chosen) ? chosen : QString();
    }
    // The extension follows the mode whatever was typed: pump.txt becomes pump.ZENO, or pump.VDS
    // in VDS mode.
    chosen = chosenInfo.path() + QLatin1Char('/') + chosenInfo.completeBaseName()
        + (FVDSMode ? QStringLiteral(".VDS") : QStringLiteral(".ZENO"));
    const QFileInfo target(chosen);
    // Only the file name is compared, without regard to case, so default.zeno is refused in any
    // folder.
    if (target.fileName().compare(QLatin1String("DEFAULT.ZENO"), Qt::CaseInsensitive) == 0) {
        CustomMessageDlg(QStringLiteral("Can't save project as the default, please try again!"), mtError, {mbOK},
                         HelpContext);
        return QString();
    }
    if (!IsValidName(target.fileName()))
        return QString();
    const QString withoutExtension = target.path() + QLatin1Char('/') + target.completeBaseName();
    if (FileAlreadyOpen(chosen) || FileAlreadyOpen(withoutExtension + QStringLiteral(".VDS"))) {
        CustomMessageDlg(QStringLiteral("The chosen file '") + withoutExtension
                             + QStringLiteral("' is open in Vextools, please choose another name!"),
                         mtError, {mbOK}, HelpContext);
        return QString();
    }

    const QString name = target.fileName().section(QLatin1Char('.'), 0, 0);
    // Taken back when the new file cannot be written, so a later Save or
    // compile of the open project sees none of the new name.
    const QString oldUniqueId = uniqueId;
    // From here on the open project is changed. The lines, id, folder and name are kept so that a
    // failed write can put them back.
    QStringList unstamped;
    if (FWorkFile)
        FWorkFile->GetStrings(unstamped);
    // The id follows the file name in capitals: pump gives PUMP. The work copy gets the same text
    // just below, since stampWorkCopy(true) leaves that key out.
    S(ectl::edUniqueId).Text = name.toUpper();
    QString error;
    if (FWorkFile) {
        FWorkFile->WriteString(kHeader, QStringLiteral("Unique Id"), name.toUpper());
        stampWorkCopy(true);
    }
    const QString oldFolder = FProjectFolder;
    const QString oldName = FProjectName;
    // Switched before writeDataFileKeys, so that the relative paths start from the new folder.
    FProjectFolder = target.absolutePath() + QLatin1Char('/');
    FProjectName = name;
    const QString source = FProjectFolder + name + QStringLiteral(".ZENO");
    bool saved = false;
    if (FWorkFile) {
        writeDataFileKeys();
        FWorkFile->WriteFloat(kHeader, QStringLiteral("Creation Date"), DateTimeToDays(QDateTime::currentDateTime()));
        saved = writeWorkCopyTo(platform::resolveFileName(source), error);
    } else {
        error = QStringLiteral("No project is open.");
    }
    if (!saved) {
        // The old project stays the open one, with its work copy as it was.
        FProjectFolder = oldFolder;
        FProjectName = oldName;
        S(ectl::edUniqueId).Text = oldUniqueId;
        if (FWorkFile) {
            FWorkFile->SetStrings(unstamped);
            // Flushing puts the old lines back on disk as well as in memory.
            FWorkFile->UpdateFile();
        }
        CustomMessageDlg(QStringLiteral("Failed to Save file to disk.\n") + error, mtError, {mbOK}, HelpContext);
        return QString();
    }
    // Reached only once the new file is written; the editor is then loaded again under the new
    // name.
    FFileName = source;
    ReadData(false);
    S(ectl::actBuild).Enabled = true;
    if (OnAddMRUEntry)
        OnAddMRUEntry(chosen);
    return chosen;
}

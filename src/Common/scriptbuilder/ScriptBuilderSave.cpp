// Saving the work copy over the builder project, saving under a new name,
// telling whether the work copy holds unsaved changes, and opening the
// generated script.
#include "Common/scriptbuilder/ScriptBuilder.h"

#include "Common/scriptbuilder/ScriptBuilderChoices.h"
#include "Common/scriptbuilder/ScriptBuilderHost.h"
#include "platform/FileResolver.h"
#include "platform/VXInifiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool readLines(const QString &path, QStringList &lines)
{
    if (!QFileInfo(path).isFile())
        return false;
    const TVXIniFile file(path);
    if (!file.errorString().isEmpty())
        return false;
    file.GetStrings(lines);
    return true;
}

} // namespace

bool TScriptBuilder::DataChanged() const
{
    if (FReadOnly || !FWorkFile)
        return false;
    QStringList work;
    QStringList saved;
    // A file that cannot be read may hold edits: count it as changed.
    if (!readLines(platform::resolveFileName(WorkCopyFile()), work)
        || !readLines(platform::resolveFileName(ProjectFile()), saved))
        return true;
    // What loading itself wrote (defaults, the database's version) is no change of the user's.
    return work != saved && work != m_loadedLines;
}

void TScriptBuilder::rememberLoaded()
{
    m_loadedLines.clear();
    if (flush())
        readLines(platform::resolveFileName(WorkCopyFile()), m_loadedLines);
}

// The companions' paths, relative to the folder the project is written to.
void TScriptBuilder::writePathKeys(const QString &folder)
{
    const QDir dir(folder);
    if (!FBaseProjectFile.isEmpty() && QFileInfo(platform::resolveFileName(FBaseProjectFile)).isFile()) {
        const QString full = QFileInfo(FBaseProjectFile).absoluteFilePath();
        FWorkFile->WriteString(QStringLiteral("Base Project"), QStringLiteral("Name"), full);
        FWorkFile->WriteString(QStringLiteral("Base Project"), QStringLiteral("Relative Name"), dir.relativeFilePath(full));
    }
    if (!FBaseCollectionFile.isEmpty() && QFileInfo(platform::resolveFileName(FBaseCollectionFile)).isFile())
        FWorkFile->WriteString(QStringLiteral("Project Collection"), QStringLiteral("Relative Name"),
                               dir.relativeFilePath(QFileInfo(FBaseCollectionFile).absoluteFilePath()));
    FWorkFile->WriteString(QStringLiteral("Map File"), QStringLiteral("Relative Name"),
                           FMapFileName.isEmpty() ? QString()
                                                  : dir.relativeFilePath(QFileInfo(FMapFileName).absoluteFilePath()));
    // Files picked before the project had its folder (a new one lives in the
    // data folder until its first save) follow it to the folder it moves to.
    const QDir from(FProjectFolder);
    if (QDir::cleanPath(from.absolutePath()) == QDir::cleanPath(dir.absolutePath()))
        return;
    for (TBuilderControl edit : TScriptBuilderChoices::ProjectFiles()) {
        const TSettingEntry &entry = S(edit);
        if (!entry.Text.isEmpty() && QDir::isRelativePath(entry.Text))
            FWorkFile->WriteString(entry.Section, entry.Key,
                                   dir.relativeFilePath(QDir::cleanPath(from.absoluteFilePath(entry.Text))));
    }
}

bool TScriptBuilder::Save()
{
    if (FReadOnly || IsDefaultProject())
        return !SaveAs().isEmpty();
    const QString work = platform::resolveFileName(WorkCopyFile());
    if (!FWorkFile || !QFileInfo(work).isFile()) {
        message(QStringLiteral("Failed to find ") + WorkCopyFile(), mtError);
        return false;
    }
    writePathKeys(FProjectFolder);
    QString error;
    if (!FWorkFile->UpdateFile())
        error = FWorkFile->errorString();
    QStringList lines;
    FWorkFile->GetStrings(lines);
    // Written whole and compared before anything else: a failed write
    // leaves the .VSW as it was and the work copy holding the changes.
    if (!error.isEmpty() || !TVXIniFile::WriteLinesTo(platform::resolveFileName(ProjectFile()), lines, error) || DataChanged()) {
        message(QStringLiteral("Failed to save ") + ProjectFile()
                    + (error.isEmpty() ? QString() : QStringLiteral("\n") + error),
                mtError);
        return false;
    }
    S(sbctl::actBuild).Enabled = true;
    return true;
}

QString TScriptBuilder::SaveAs()
{
    // The dialog leaves an existing file to the question below, about the name the project takes.
    const QString chosen = m_host.ChooseSaveFile(QStringLiteral("Save Script Wizard File As..."),
                                                 QStringLiteral("Vextron Script Wizard Files(*.VSW)|*.VSW"),
                                                 QStringLiteral("VSW"));
    if (chosen.isEmpty() || !FWorkFile)
        return QString();
    const QFileInfo info(chosen);
    // Only the extension goes: "Motor.b.vsw" is the project "Motor.b".
    const QString folder = info.absolutePath() + QLatin1Char('/');
    const QString name = info.completeBaseName();
    const QString target = folder + name + QStringLiteral(".VSW");
    const QString resolved = platform::resolveFileName(target);
    const bool same = QFileInfo(resolved).absoluteFilePath() == QFileInfo(platform::resolveFileName(ProjectFile())).absoluteFilePath();
    if (QFileInfo::exists(resolved) && !same
        && m_host.ShowMessage(QStringLiteral("The file '") + target
                                  + QStringLiteral("' already exists.\nDo you want to replace it?"),
                              mtConfirmation, {mbYes, mbNo})
               != mrYes)
        return QString();

    // The paths are made relative to the new folder for the new file only;
    // the open work copy stays as it was until the new file is written.
    QStringList before;
    FWorkFile->GetStrings(before);
    QStringList lines = before;
    if (!FReadOnly) {
        writePathKeys(folder);
        FWorkFile->GetStrings(lines);
        FWorkFile->SetStrings(before);
    }
    QString error;
    if (!TVXIniFile::WriteLinesTo(resolved, lines, error)) {
        message(QStringLiteral("Failed to Save file to disk.\n") + error, mtError);
        return QString();
    }
    FProjectFolder = folder;
    FProjectName = name;
    if (!ReadData())
        return QString();
    m_host.AddMRUEntry(target);
    return target;
}

void TScriptBuilder::OpenScriptFile(bool test)
{
    const QString script = platform::resolveFileName(FProjectFolder + FProjectName + QStringLiteral(".VSF"));
    if (QFileInfo(script).isFile())
        m_host.OpenScriptFile(script, test);
}

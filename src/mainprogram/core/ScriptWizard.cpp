/*
 * Keeps a wizard ini file open for editing through a copy beside it, copies that back on saving,
 * and writes a script file named after it. Open settles path, folder and name through setFrom;
 * ReadData then makes the copy and puts WizardFile on it. Save and SaveAs bring WizardFile to disk
 * before they copy whole files, and after a successful copy they run ReadData again, so the state
 * is rebuilt from what the disk holds. ReadOnly decides whether a work copy takes part, and
 * openCurrent sets it afresh for the file it reads.
 */
#include "mainprogram/core/ScriptWizard.h"

#include "Common/UtilsVCL.h"
#include "mainprogram/core/MainSuite.h"
#include "mainprogram/core/MainWindowHost.h"
#include "platform/DelphiFormat.h"
#include "platform/FileResolver.h"
#include "platform/Notifier.h"
#include "platform/SaveFile.h"
#include "platform/VXInifiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

const QString kFileFilter = QStringLiteral("Vextron Script Wizard Files(*.VZZ)|*.VZZ");

void showError(const QString &text)
{
    platform::currentNotifier().showMessage(text, mtError, {mbOK});
}

// Callers append file names directly, so "/data" becomes "/data/", while the root "/" stays as it
// is.
QString withSeparator(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// An empty file gives an empty array and an unreadable one gives nullopt; openCurrent accepts the
// first and rejects the second.
std::optional<QByteArray> fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got without reporting a failure, so a read broken off half way
    // shows up only in error().
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<QStringList> fileLines(const QString &path)
{
    const std::optional<QByteArray> bytes = fileBytes(path);
    if (!bytes)
        return std::nullopt;
    return ScriptFileLines(*bytes);
}

bool isReadOnlyFile(const QFileInfo &info)
{
    return !(info.permissions() & QFileDevice::WriteOwner);
}

} // namespace

TScriptWizard::TScriptWizard(TMainWindowHost &host, const QString &fileName, QObject *parent)
    : QObject(parent), FileName(fileName), m_host(host)
{
}

TScriptWizard::~TScriptWizard() = default;

void TScriptWizard::Open()
{
    setFrom(FileName.isEmpty() ? m_host.State().DataFolder + kDefaultName + QStringLiteral(".VZZ") : FileName);
    ReadData();
}

void TScriptWizard::setFrom(const QString &path)
{
    m_path = platform::resolveFileName(QFileInfo(path).absoluteFilePath());
    const QFileInfo info(m_path);
    WizardFolder = withSeparator(info.absolutePath());
    // Only the last extension goes: "pump.v2.VZZ" gives "pump.v2", and so the work copy
    // "pump.v2.VZ~" and the script "pump.v2.VSF".
    WizardName = info.completeBaseName();
}

bool TScriptWizard::ReadData()
{
    // Dropped first, so that the pointer is null when both attempts below fail; Save and SaveAs
    // test for that.
    WizardFile.reset();
    Loading = true;
    const bool opened = openCurrent() || openDefault();
    if (opened) {
        WizardFile->setReadOnly(ReadOnly);
        // After a fallback this no longer names the file that failed. It is empty for a file
        // called Default in any folder, whatever its case.
        FileName = IsDefault() ? QString() : m_path;
    }
    emit captionChanged(Caption());
    Loading = false;
    return opened;
}

bool TScriptWizard::openCurrent()
{
    const QString path = platform::resolveFileName(m_path);
    // The data folder's default file starts empty.
    if (isDataFolderDefault() && !QFileInfo::exists(path)) {
        // The reason can be ignored: if the file could not be made, reading it just below fails
        // and openCurrent returns false.
        QString ignored;
        platform::saveWholeFile(path, QByteArray(), ignored);
    }
    const QFileInfo info(path);
    const std::optional<QByteArray> bytes = info.isFile() ? fileBytes(path) : std::nullopt;
    if (!bytes)
        return false;
    SetReadOnly(isReadOnlyFile(info));
    QString source = path;
    if (!ReadOnly) {
        // An earlier work copy is overwritten here, so calling ReadData discards edits that were
        // not saved.
        const QString work = platform::resolveFileName(WorkCopyPath());
        QString reason;
        if (platform::saveWholeFile(work, *bytes, reason)) {
            source = work;
        } else {
            showError(QStringLiteral("Failed to create temporary cache file '") + work
                      + QStringLiteral("', now opening project as read only!"));
            // source still names the wizard file itself at this point, so the ini object opens on
            // it and must not write.
            SetReadOnly(true);
        }
    }
    auto file = std::make_unique<TVXIniFile>(source);
    if (!file->errorString().isEmpty())
        return false;
    WizardFile = std::move(file);
    return true;
}

bool TScriptWizard::openDefault()
{
    showError(QStringLiteral("Failed to open specified file '") + WizardPath()
              + QStringLiteral("', now creating a new project!"));
    // Taken before setFrom, which replaces the name and folder this test looks at.
    const bool wasDefault = isDataFolderDefault();
    setFrom(m_host.State().DataFolder + kDefaultName + QStringLiteral(".VZZ"));
    // When the default file itself failed, trying it again cannot help.
    if (!wasDefault && openCurrent())
        return true;
    // openCurrent may have set the flag before it failed on the ini file.
    SetReadOnly(false);
    showError(QStringLiteral("Failed to open default file!, now quitting!"));
    return false;
}

bool TScriptWizard::isDataFolderDefault() const
{
    // A file called Default elsewhere does not count. The folders are compared as text, so
    // DataFolder must end in "/" as WizardFolder does.
    return IsDefault() && WizardFolder == m_host.State().DataFolder;
}

// Both sides are read from disk, so an edit counts once it has reached the work copy.
bool TScriptWizard::DataChanged() const
{
    if (ReadOnly)
        return false;
    const std::optional<QStringList> work = fileLines(platform::resolveFileName(WorkCopyPath()));
    const std::optional<QStringList> file = fileLines(platform::resolveFileName(m_path));
    return work && file && *work != *file;
}

void TScriptWizard::SetReadOnly(bool readOnly)
{
    ReadOnly = readOnly;
    emit readOnlyChanged(readOnly);
}

bool TScriptWizard::Save()
{
    // Neither a read-only file nor one called Default is overwritten under its own name; a
    // cancelled SaveAs returns an empty path and so gives false.
    if (ReadOnly || IsDefault())
        return !SaveAs().isEmpty();
    const QString work = platform::resolveFileName(WorkCopyPath());
    if (!WizardFile || !QFileInfo(work).isFile()) {
        showError(QStringLiteral("Failed to find ") + WorkCopyPath());
        return false;
    }
    // Written before UpdateFile so that the entry is part of the bytes copied to the wizard file.
    WizardFile->WriteString(QStringLiteral("Test"), QStringLiteral("Build"),
                            qelGetVersion(QCoreApplication::applicationFilePath()));
    QString reason;
    // The copy works on the file on disk, so WizardFile has to be written out first. A failure
    // there skips the copy and leaves the wizard file untouched.
    if (!WizardFile->UpdateFile())
        reason = WizardFile->errorString();
    else
        platform::copyWholeFile(work, m_path, reason);
    if (!reason.isEmpty()) {
        // The work copy keeps the edits; reading the file again would lose them.
        showError(QStringLiteral("Failed to save ") + WizardPath() + u'\n' + reason);
        return false;
    }
    ReadData();
    if (DataChanged()) {
        showError(QStringLiteral("Failed to save ") + WizardPath());
        return false;
    }
    return true;
}

QString TScriptWizard::SaveAs()
{
    const QString chosen =
        m_host.ChooseFileToSave(QStringLiteral("Save Script Wizard File As..."), kFileFilter, QStringLiteral("VZZ"));
    if (chosen.isEmpty())
        return {};
    const QString target = platform::resolveFileName(chosen);
    QString reason;
    bool saved = false;
    // With no file open there is nothing to copy, and the chosen name starts as an empty file. A
    // read-only WizardFile skips UpdateFile and its own file is copied.
    if (!WizardFile)
        saved = platform::saveWholeFile(target, QByteArray(), reason);
    else if (!ReadOnly && !WizardFile->UpdateFile())
        reason = WizardFile->errorString();
    else
        saved = platform::copyWholeFile(WizardFile->FileName(), target, reason);
    if (!saved) {
        showError(QStringLiteral("Failed to Save file to disk.\n") + reason);
        return {};
    }
    // The wizard moves to the new file. ReadData takes ReadOnly from that file's permissions, so a
    // wizard opened read-only can become editable here.
    setFrom(target);
    ReadData();
    m_host.AddMRUEntry(target);
    return target;
}

bool TScriptWizard::BuildScript(QString &message)
{
    // Taken once, so the header and the "Generated from" line carry the same time.
    const QString stamp = platform::FormatDateTime(QStringLiteral("ddddd tt"), QDateTime::currentDateTime());
    const QString rule = u';' + QString(48, u'#');
    QStringList lines{
        QStringLiteral(";VSFHeader|") + WizardName + QStringLiteral("|1.0|") + stamp + QStringLiteral("|Script Wizard"),
        rule,
        QStringLiteral(";This script file has been automatically generated by Vextron Script Wizard"),
        QStringLiteral(";DO NOT MODIFY this file as any changes will be overwritten by Script Wizard!!"),
        QString(),
        QStringLiteral(";Generated from ") + WizardName + QStringLiteral(".VZZ file on ") + stamp,
        QString(),
        rule,
        QStringLiteral(":---------Setup Section---------"),
        QStringLiteral("ResetZeno FORCE"),
    };
    // Both calls work on the list in place. SetCRC comes first, on lines EncodeDecode has not
    // touched, so further script lines belong above this point.
    SetCRC(lines);
    EncodeDecode(lines);
    return WriteScriptFile(ScriptPath(), lines, &message);
}

QString TScriptWizard::BuildReport(bool passed, const QString &message) const
{
    return QStringLiteral("Operation:\t\tCompile Programming Script File\nResult:\t\t\t")
           + (passed ? QStringLiteral("PASS\n\n") : QStringLiteral("FAIL\n") + message + QStringLiteral("\n\n"))
           + QStringLiteral("Script source file:\t\t") + WizardName + QStringLiteral(".VZZ \nScript file:\t\t")
           + WizardName + QStringLiteral(".VSF\nPath:\t\t\t") + WizardFolder;
}

bool TScriptWizard::CloseQuery()
{
    if (!DataChanged())
        return true;
    switch (platform::currentNotifier().showMessage(
        QStringLiteral("Script Wizard file has changed!\nDo you want to save before quitting?"), mtConfirmation,
        {mbYes, mbNo, mbCancel})) {
    case mrYes:
        // A failed or cancelled save gives false, which keeps the window and its edits.
        return Save();
    case mrNo:
        return true;
    default:
        return false;
    }
}

QString TScriptWizard::Caption() const
{
    QString caption = kCaption + (IsDefault() ? QStringLiteral("Untitled") : WizardPath());
    if (ReadOnly)
        caption += QStringLiteral(" (Read Only)");
    return caption;
}

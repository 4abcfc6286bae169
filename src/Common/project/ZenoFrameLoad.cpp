// Loading a project source into the editor: the work copy, the identity and
// caption, the version and device checks, and the upgrades of older files.
#include "Common/project/ZenoFrame.h"

#include "Common/files/DefaultDocuments.h"

#include "Common/UtilsVCL.h"
#include "Common/devices/Device.h"
#include "Common/devices/DeviceList.h"
#include "platform/VXInifiles.h"
#include "platform/DelphiFormat.h"
#include "platform/FileResolver.h"
#include "platform/RegIniFile.h"
#include "platform/SaveFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// Opens a project source and fills the editor's controls from it. ReadData wraps loadProject,
// which picks the file to work on, sets identity and caption, and then reads header, programmer,
// device, target sections, project type and configuration in that order. The order matters because
// later steps use the programmer, device and type found earlier. The steps share FWorkFile,
// FDevice and the control table, and upgrades of older content are written to the work file. A
// file that cannot be opened ends in failToOpen, while a missing device still counts as loaded.
const QString kHeader = QStringLiteral("Project Header");
const QString kHistory = QStringLiteral("History");
const QString kTarget = QStringLiteral("Target");
const QString kOptions = QStringLiteral("Options");
const QString kElf = QStringLiteral("ELF File");
const QString kStartup = QStringLiteral("Startup");
const QString kSeriesIII = QStringLiteral("Tindle Series III/IV");

// The header page's entries in the order loading reads them.
const TEditorControl kHeaderEntries[] = {
    ectl::edProjName,     ectl::edProjVersion,  ectl::chAutoInc,        ectl::edBuildDate,    ectl::chEmbedBuildDate,
    ectl::chLockKeypad,   ectl::chAppendDate,   ectl::chAppendVersion,  ectl::chAppendCustom, ectl::edAppendCustom,
    ectl::spMajorVersion, ectl::spMinorVersion, ectl::spReleaseVersion, ectl::spBuildVersion, ectl::dtCreationDate,
    ectl::edAuthor,       ectl::chBootLoader};

// The ELF page's files: relative key, full-path key, control.
struct TElfFileKey
{
    const char *Relative;
    const char *Full;
    TEditorControl Control;
};

// The signature is loaded when the loop over this table reaches the flash file's row.
const TElfFileKey kElfFiles[] = {
    {"Relative Name", "Name", ectl::edELFFile},
    {"Relative FlashFileName", "FlashFileName", ectl::edELFFlashFile},
    {"Relative EepromFileName", "EepromFileName", ectl::edELFEEPROMFile},
    {"Relative Fuse File", "Fuse File", ectl::edELFFuses},
    {"Relative Lock File", "Lock File", ectl::edELFSecurity},
};

// Takes the number before the first dot, so "2.10" gives 2. Empty or non-numeric text gives 0,
// which makes a project without a stored version count as older than 2.
int majorVersion(const QString &version)
{
    bool ok = false;
    const int major = version.section(QLatin1Char('.'), 0, 0).toInt(&ok, 10);
    return ok ? major : 0;
}

} // namespace

// Doubles each quote inside the text before adding the outer ones, so O'Neil becomes 'O''Neil'.
// The text is copied first because replace works in place.
QString TZenoFrame::QuotedText(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The default project is recognised by its name alone, in any letter case, and stands for a new,
// untitled project.
bool TZenoFrame::IsDefaultProject() const
{
    return FProjectName.compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) == 0;
}

QString TZenoFrame::StoredDeviceName() const
{
    return FWorkFile ? FWorkFile->ReadString(kTarget, QStringLiteral("Device Name"), QString()) : QString();
}

// Replaces the open project with the one named by FProjectFolder and FProjectName. With reload
// set, the existing work copy is read again instead of being renewed from the source, so edits
// already stored there survive.
bool TZenoFrame::ReadData(bool reload)
{
    FWorkFile.reset();
    // Loading changes many controls. The flag keeps handlers that test it from storing those
    // changes, and it must be cleared again whatever loadProject returns.
    FLoading = true;
    FPagesUnread = false;
    const bool loaded = loadProject(reload);
    FLoading = false;
    // The earlier snapshot belongs to the previous state, so it goes even when loading fails. A
    // new one is taken only after success.
    FUntouched.reset();
    if (loaded)
        rememberUntouched();
    // A new project starts as loading leaves the default: untouched, it has nothing to save.
    QString error;
    // Loading may write defaults such as the programmer into the work file. The copy back makes
    // the source match it, but only once UpdateFile has succeeded, and only for a first open of a
    // writable default project.
    if (loaded && !reload && IsDefaultProject() && !FReadOnly && FWorkFile && FWorkFile->UpdateFile())
        platform::copyWholeFile(FWorkFile->FileName(),
                                platform::resolveFileName(FProjectFolder + FProjectName + QStringLiteral(".ZENO")), error);
    return loaded;
}

// Looks only at the owner's write permission. Group and other permissions do not count.
bool TZenoFrame::IsReadOnlySource(const QFileInfo &source)
{
    return !(source.permissions() & QFileDevice::WriteOwner);
}

// Returns false when failToOpen was called for this project. It also returns true early for a
// project whose device is not found, with FPagesUnread set.
bool TZenoFrame::loadProject(bool reload)
{
    // Step 2: the source, read-only when its owner may not write it.
    const QString source = platform::resolveFileName(FProjectFolder + FProjectName + QStringLiteral(".ZENO"));
    const QFileInfo info(source);
    if (!info.isFile())
        return failToOpen(source);
    SetReadOnly(IsReadOnlySource(info));

    // Step 3: the work copy.
    QString workName = source;
    // A read-only project is read straight from its source and gets no work copy.
    if (!FReadOnly) {
        // The complete base name loses only the last suffix, so "A.B.ZENO" keeps "A.B".
        workName = DefaultDocuments::ProjectWorkCopy(info.path() + QLatin1Char('/') + info.completeBaseName());
        QString error;
        if (!reload && !platform::copyWholeFile(source, workName, error)) {
            CustomMessageDlg(QStringLiteral("Failed to create temporary cache file '") + workName
                                 + QStringLiteral("', now opening project as read only!"),
                             mtError, {mbOK}, HelpContext);
            // Without a work copy the source itself is opened. It must be read-only from here on,
            // or edits would go directly into the user's file.
            workName = source;
            SetReadOnly(true);
        }
    }
    FWorkFile = std::make_unique<TVXIniFile>(workName);
    // The error text is checked before anything is read, and the object is dropped so that no
    // handler works on a file that failed to open.
    if (!FWorkFile->errorString().isEmpty()) {
        FWorkFile.reset();
        return failToOpen(source);
    }
    // Step 4.
    FWorkFile->setReadOnly(FReadOnly);
    TVXIniFile &ini = *FWorkFile;
    // An empty file name marks a project that has no file chosen by the user yet.
    FFileName = IsDefaultProject() ? QString() : source;

    // Step 5: identity and caption.
    TSettingEntry &uniqueId = S(ectl::edUniqueId);
    const QString projectPath = FProjectFolder + FProjectName + QStringLiteral(".ZENO");
    if (IsDefaultProject()) {
        const QString title = reload ? uniqueId.Text : QStringLiteral("Untitled");
        // A reload (a new device, Finish's save cancelled) keeps what was typed.
        if (!reload)
            uniqueId.Text.clear();
        uniqueId.Enabled = true;
        if (FWizardMode)
            FCaption = (FVDSMode ? QStringLiteral("Vextron Development Suite(VDS) Wizard... - ")
                                 : QStringLiteral("Project Builder Wizard... - "))
                + title;
        else
            FCaption = QStringLiteral("Project Builder... - ") + title;
    } else {
        // A named project must carry a unique id. Without one it is refused, and the default
        // project is opened in wizard mode in its place.
        if (Controls.Read(ectl::edUniqueId, ini).isEmpty()) {
            CustomMessageDlg(QStringLiteral("This Project source file '") + FProjectName
                                 + QStringLiteral("' was created with ZenoVexflash and is no longer supported.\n"
                                                  "Please re-create the project source file."),
                             mtError, {mbOK}, HelpContext);
            FFileName.clear();
            FProjectFolder = FTempFolder;
            FProjectName = QStringLiteral("Default");
            FWizardMode = true;
            // The nested call goes through the default branch above, so it cannot recurse again.
            // It also replaces FWorkFile, which leaves the ini reference here pointing at a
            // destroyed object, so the function has to return straight away.
            loadProject(false);
            return true;
        }
        // For a named project the id shown is the file name in capitals, not the stored text, and
        // it cannot be edited.
        uniqueId.Text = FProjectName.toUpper();
        uniqueId.Enabled = false;
        if (FWizardMode && FVDSMode)
            FCaption = QStringLiteral("Vextron Development Suite(VDS) Wizard... - Untitled");
        else
            FCaption = (FWizardMode ? QStringLiteral("Project Builder Wizard... - ")
                                    : QStringLiteral("Project Builder... - "))
                + projectPath;
        if (FReadOnly)
            FCaption += QStringLiteral(" (Read Only)");
        S(ectl::panWizardTop).Hint = QStringLiteral("Details for Project: '") + FProjectName
            + QStringLiteral(".ZENO'\nFound in ") + FProjectFolder;
    }

    // Step 6: projects of the first program version.
    bool version1 = false;
    // A missing version counts as 0 and so as old. Projects without an id, such as a fresh default
    // one, are left out, as is a program version of "None".
    if (!FClosing && majorVersion(ini.ReadString(kHistory, QStringLiteral("Vextools Version"), QString())) < 2
        && !uniqueId.Text.isEmpty() && FProgramVersion != QLatin1String("None")) {
        CustomMessageDlg(
            QStringLiteral("Warning !\nThis project ") + projectPath
                + QStringLiteral(
                    " was originally created using Vextools Version 1.\nWhen it is loaded into Vextools Version 2, "
                    "some of the settings may be lost.\nPlease check/update the following settings in the project:\n\n"
                    "- Target Device (The libary will be an updated version)\n"
                    "- Pre-Programming State Machine (Please re-select a new statemachine from the Library by clicking "
                    "the <Library> button.)\n"
                    "- Configuration Fuses (All fuses must be re-selected - use the <Post-Erase Fuse> tab)\n"
                    "- Security Fuses  (All fuses must be re-selected - use the <Security> tab)\n"),
            mtWarning, {mbOK}, HelpContext);
        // Recording the current version keeps the warning from appearing again on a reload,
        // provided that version is 2 or higher.
        ini.WriteString(kHistory, QStringLiteral("Vextools Version"), FProgramVersion);
        version1 = true;
    }
    // Step 7.
    if (FActivePage == ectl::tsHeader)
        S(ectl::btnNext).Enabled = nextAllowedOnPage();

    // The header comes before the programmer.
    loadHeader();
    chooseProgrammer();

    // Step 9.
    FOptPreErase = ini.ReadBool(kOptions, QStringLiteral("Pre-Erase Fuse Settings"), false);
    FOptPostErase = ini.ReadBool(kOptions, QStringLiteral("Post-Erase Fuse Settings"), false);
    FOptPreLock = ini.ReadBool(kOptions, QStringLiteral("Pre-Lock Fuse Settings"), false);
    FOptSecurity = ini.ReadBool(kOptions, QStringLiteral("Security Settings"), false);

    // Step 10: the device, by name and then by unique id.
    FLoadedUniqueId = ini.ReadInteger(kTarget, QStringLiteral("UniqueId"), -1);
    const QString deviceName = ini.ReadString(kTarget, QStringLiteral("Device Name"), QString());
    // The name has priority over the id. If only the id matches, the device has another name in
    // the library, and the stored name is brought up to date.
    if (!FDeviceList || !FDeviceList->FindDeviceByName(deviceName, FDevice.get())) {
        if (FDeviceList && FDeviceList->FindDeviceByID(FLoadedUniqueId, FDevice.get())) {
            ini.WriteString(kTarget, QStringLiteral("Device Name"), FDevice->DeviceName);
            // The lookup can return a device whose id differs from the one asked for, so the id is
            // compared and corrected too.
            if (FDevice->UniqueId != FLoadedUniqueId)
                ini.WriteInteger(kTarget, QStringLiteral("UniqueId"), FDevice->UniqueId);
        } else {
            // Nothing matched, so no details of a previously selected device may remain. Step 14
            // reports a device whose id is 0.
            FDevice->Clear();
        }
    }
    // The panel hides what the project type hides, so the stored type counts
    // before its list is read: a fresh open and a reload then store alike.
    const TSettingEntry &types = S(ectl::cbProjectType);
    const QString storedType = Controls.Read(ectl::cbProjectType, ini);
    // The text is matched in any letter case and then turned into a type code through the parallel
    // Codes list. The second bound guards against a code list shorter than the texts.
    for (int i = 0; i < types.Items.size() && i < types.Codes.size(); ++i)
        if (types.Items[i].compare(storedType, Qt::CaseInsensitive) == 0)
            FTypeTargetRun = types.Codes[i] == ptTargetRun;
    UpdateDevicePanel(false, false, false, false);

    loadTargetSections();
    // A first-version project takes the library's state machine.
    if (version1)
        fPreProgFramebtnDefaultClick();
    loadProjectType();
    UpdateTaskPages();

    // Step 14: device checks.
    if (!IsDefaultProject() && !FClosing && !FWizardMode) {
        // The default project, the wizard and a closing window skip these checks, since a device
        // may not have been chosen yet or a message would be out of place.
        if (FDevice->UniqueId == 0) {
            CustomMessageDlg(
                QStringLiteral("Operation:\tOpen Project\nProject name:\t") + uniqueId.Text
                    + QStringLiteral("\n\nThe target device selected in this project ") + QuotedText(deviceName)
                    + QStringLiteral(" was not found in the available libraries.\n") + QStringLiteral("\nDevice ID:\t\t")
                    + QString::number(FLoadedUniqueId) + QStringLiteral("\nDevice Name:\t\t") + deviceName
                    + QStringLiteral("\n\nPlease re-select a valid device, if your device is not available please "
                                     "contact Vextron."),
                mtError, {mbOK}, HelpContext);
            // The early return skips loadConfigSections, and this flag records that those pages
            // have not been read.
            FPagesUnread = true;
            return true;
        }
        const QString storedVersion = ini.ReadString(kTarget, QStringLiteral("Device Version"), QString());
        // A project that stores no device version cannot be compared and is treated as unchanged.
        if (!storedVersion.isEmpty() && storedVersion != FDevice->Version) {
            // A first-version project has already been told to recheck its device, so a second
            // warning is left out.
            if (!version1) {
                FLibraryChanged = true;
                warnLibraryChanged(storedVersion);
            }
        } else {
            FLibraryChanged = false;
        }
    }

    // Read last, once device, programmer and project type are settled.
    loadConfigSections();
    // Step 16.
    if (!FWizardMode && FActivePage == ectl::tsOptions)
        ShowTabs();
    // The type or device just loaded may hide the page that was active. The first visible one of
    // options, header and first page takes its place.
    if (!pageShown(FActivePage))
        for (const TEditorControl page : {ectl::tsOptions, ectl::tsHeader, FFirstPage})
            if (pageShown(page)) {
                FActivePage = page;
                break;
            }
    return true;
}

// Tells the user and drops the work file. The result is always false, so callers can return it
// directly. The development-mode message derives the second path by cutting five characters, the
// length of ".ZENO", off the source.
bool TZenoFrame::failToOpen(const QString &source)
{
    if (FVDSMode)
        CustomMessageDlg(
            QStringLiteral("Operation:\tOpen VDS - Development mode project\nResult:\t\tFAIL\n\nThe source project "
                           "file for the selected VDS project cannot be found.\nSource project file:\t")
                + source + QStringLiteral("\nVDS project file:\t\t") + source.left(source.size() - 5)
                + QStringLiteral(".VDS\n\nThe VDS session cannot be started without the source project file.\nClick "
                                 "<OK> to close this window."),
            mtError, {mbOK}, HelpContext);
    else
        CustomMessageDlg(QStringLiteral("Failed to open specified file '") + source + QStringLiteral("'."), mtError,
                         {mbOK}, HelpContext);
    FWorkFile.reset();
    return false;
}

void TZenoFrame::loadHeader()
{
    const TVXIniFile &ini = *FWorkFile;
    for (const TEditorControl name : kHeaderEntries)
        Controls.Load(name, ini);
    // A project that never had its version set shows the version its numbers give.
    TSettingEntry &version = S(ectl::edProjVersion);
    if (version.Text.isEmpty())
        version.Text = versionText();
    // Each text can be edited only while the check box that appends it is set.
    S(ectl::edBuildDate).Enabled = S(ectl::chAppendDate).Checked;
    S(ectl::edProjVersion).Enabled = S(ectl::chAppendVersion).Checked;
    S(ectl::edAppendCustom).Enabled = S(ectl::chAppendCustom).Checked;
    TSettingEntry &created = S(ectl::dtCreationDate);
    // Zero means that no creation date was stored. The present moment goes into the control only,
    // not into the file here.
    if (created.Value == 0)
        created.Value = DateTimeToDays(QDateTime::currentDateTime());
}

// Step 8: the programmer model.
void TZenoFrame::chooseProgrammer()
{
    TVXIniFile &ini = *FWorkFile;
    TSettingEntry &programmer = S(ectl::cbTargetProgrammer);
    CodedTextList models;
    // The list is rebuilt on each load, and texts and codes are filled in step so that a position
    // in one fits the other.
    AddSupportedProg(models, true, FProgramFolder);
    QStringList texts;
    QList<int> codes;
    for (const CodedText &model : models) {
        texts << model.text;
        codes << model.code;
    }
    programmer.SetItems(texts, codes);

    const QString stored = Controls.Read(ectl::cbTargetProgrammer, ini);
    const QString fallback =
        FSettings ? FSettings->ReadString(kStartup, QStringLiteral("Default Programmer"), QString()) : QString();
    // Two older model names are translated to their present list texts. Anything else is looked up
    // as stored, in any letter case.
    if (stored == QLatin1String("Tindle"))
        programmer.SelectText(QStringLiteral("Tindle Series I/II"));
    else if (stored == QLatin1String("Tindle Series III"))
        programmer.SelectText(kSeriesIII);
    else
        selectTextCaseBlind(programmer, stored);
    // A new project with no usable model takes the user's startup setting and records it. Its
    // special module always starts from the setting as well.
    if (IsDefaultProject()) {
        if (programmer.ItemIndex < 0) {
            selectTextCaseBlind(programmer, fallback);
            ini.WriteString(kHeader, QStringLiteral("Target Prog"), programmer.Text);
        }
        SetSpecialModule(defaultModule());
        ini.WriteString(QStringLiteral("Config Structure"), QStringLiteral("SPI Version"), QStringLiteral("2"));
    }
    // If still nothing is selected, the Series III/IV entry is tried and then the first in the
    // list. This choice is not written to the file.
    if (programmer.ItemIndex < 0 && !programmer.SelectText(kSeriesIII) && !programmer.Items.isEmpty())
        programmer.Select(0);
    // The member must be set before SetProjectTypes and the later steps, which depend on the
    // model.
    FProgrammer = programmer.SelectedCode(2);
    SetProjectTypes();
}

// Without a settings store the module defaults to 0.
int TZenoFrame::defaultModule() const
{
    return FSettings ? FSettings->ReadInteger(kStartup, QStringLiteral("Default Module"), 0) : 0;
}

// An index outside the list, perhaps from an older file or setting, selects entry 0.
void TZenoFrame::SetSpecialModule(int index)
{
    TSettingEntry &module = S(ectl::cbSpecialModule);
    module.Select(index >= 0 && index < module.Items.size() ? index : 0);
}

// Selects the first entry equal to the text, ignoring case. On failure it clears the selection, so
// a caller can test the result or a negative ItemIndex and try another text.
bool TZenoFrame::selectTextCaseBlind(TSettingEntry &combo, const QString &text)
{
    for (int i = 0; i < combo.Items.size(); ++i)
        if (combo.Items[i].compare(text, Qt::CaseInsensitive) == 0) {
            combo.Select(i);
            return true;
        }
    combo.Select(-1);
    return false;
}

// Step 11: the ELF page, the baud rate and the target's list choices.
void TZenoFrame::loadTargetSections()
{
    const TVXIniFile &ini = *FWorkFile;
    for (const TElfFileKey &file : kElfFiles) {
        const QString relative = ini.ReadString(kElf, QLatin1String(file.Relative), QString());
        if (!relative.isEmpty()) {
            // The path relative to the project folder is tried first, so a project moved together
            // with its files still finds them. Cleaning folds steps upward:
            // "/work/prj/../fw/a.elf" becomes "/work/fw/a.elf".
            QString path = platform::resolveFileName(QDir::cleanPath(FProjectFolder + relative));
            // If that file is missing, the stored full path is used without checking that it
            // exists. A project with no relative key leaves the control as it is.
            if (!QFileInfo::exists(path))
                path = ini.ReadString(kElf, QLatin1String(file.Full), QString());
            TSettingEntry &edit = S(file.Control);
            edit.Text = path;
            edit.Hint = path;
        }
        if (file.Control == ectl::edELFFlashFile)
            Controls.Load(ectl::edELFSignature, ini);
    }
    Controls.Load(ectl::chELFRefreshOnBuild, ini);
    // The previews take their path from the hints, so they must follow the loop that sets them.
    GetELFFlashPreview(S(ectl::edELFFlashFile).Hint);
    GetELFEepromPreview(S(ectl::edELFEEPROMFile).Hint);
    UpdateELFVisibility();
    EnableELFOptions();

    TSettingEntry &baud = S(ectl::cbBaudRate);
    // Rates may be stored with thousands separators. Removing the commas turns "57,600" into
    // "57600", the form the list uses.
    const QString rate = Controls.Read(ectl::cbBaudRate, ini).remove(QLatin1Char(','));
    // An unknown rate falls back to 2400, or to 57600 when the list has no 2400.
    if (!selectTextCaseBlind(baud, rate) && !baud.SelectText(QStringLiteral("2400")))
        baud.SelectText(QStringLiteral("57600"));

    SelectEepromPageSize(Controls.Read(ectl::cbEepromPage, ini));
    Controls.Load(ectl::cbAMSDevice, ini);
    Controls.Load(ectl::cbPollingMethod, ini);
    const int polling = S(ectl::cbPollingMethod).ItemIndex;
    // One stored polling method serves all four lists, so the other three copy its position.
    for (const TEditorControl name : {ectl::cbPollingMethod2, ectl::cbPollingMethod3, ectl::cbPollingMethod4})
        S(name).Select(polling);
}

// Step 12: special module and project type.
void TZenoFrame::loadProjectType()
{
    TVXIniFile &ini = *FWorkFile;
    // A project without a stored module takes the startup setting, and SetSpecialModule keeps the
    // index within the list.
    SetSpecialModule(ini.ReadInteger(kHeader, QStringLiteral("Special Module Type"), defaultModule()));
    TSettingEntry &types = S(ectl::cbProjectType);
    QString stored = Controls.Read(ectl::cbProjectType, ini);
    // Two type names were reworded, so the old text is translated before the lookup, which would
    // otherwise fail and replace the user's type with a default.
    if (stored == QLatin1String("Vexdesk - End in programming Mode"))
        stored = QStringLiteral("PC Control - Project ends in Programming Mode");
    else if (stored == QLatin1String("Standalone - Remote I/O Control"))
        stored = QStringLiteral("Standalone - Remote TTL Port I/O Control");
    if (!selectTextCaseBlind(types, stored)) {
        const QString fallback =
            FSettings ? FSettings->ReadString(kStartup, QStringLiteral("Default Project Type"), QString()) : QString();
        if (!selectTextCaseBlind(types, fallback))
            types.Select(0);
        // The replacement is written back so that the file names the type the editor shows.
        ini.WriteString(kHeader, QStringLiteral("Project Type"), types.Text);
    }
    EnableProjectTypeOptions();
    // A project without a stored minimum gets the one for its programmer. The format gives plain
    // digits without trailing zeros, so 1.5 becomes "1.5".
    Controls.Load(ectl::spMinFirmwareVersion, ini,
                  QString::number(GetMinVersion(FProgrammer, FProgramFolder), 'g', 15));
    Controls.Load(ectl::edComments, ini);
    Controls.Load(ectl::chSkipImageCheck, ini);
}

void TZenoFrame::warnLibraryChanged(const QString &storedVersion)
{
    const TDevice &d = *FDevice;
    QString updated;
    // An update stamp of exactly midnight is taken as a date without a time and shown as a date
    // only. An invalid date leaves the line blank.
    if (d.UpdateDate.isValid())
        updated = d.UpdateDate.time() == QTime(0, 0)
            ? platform::FormatDateTime(QStringLiteral("ddddd"), d.UpdateDate)
            : platform::FormatDateTime(QStringLiteral("ddddd tt"), d.UpdateDate);
    QString text = QStringLiteral("Operation:\tOpen Project\nProject name:\t") + S(ectl::edUniqueId).Text
        + QStringLiteral("\n\nWarning the Target Device selected in this project was created using an older Device "
                         "Library.\n\n")
        + QStringLiteral("Target Device:\t") + d.DeviceName + QStringLiteral("\n") + QStringLiteral("Device ID:\t")
        + QString::number(d.UniqueId) + QStringLiteral("\n") + QStringLiteral("Device Version:\t") + storedVersion
        + QStringLiteral("\n\n") + QStringLiteral("The new library details for this device are as follows:\n")
        + QStringLiteral("Device Version:\t") + d.Version + QStringLiteral("\n") + QStringLiteral("Last update:\t")
        + updated + QStringLiteral("\n\n") + QStringLiteral("Device History:\n") + d.History + QStringLiteral("\n\n")
        + QStringLiteral("Please follow the steps below to update your project with the new version of the Device "
                         "Library:\n")
        + QStringLiteral("  - Select the new version of the Device\n")
        + QStringLiteral("  - Please re-check the <Pre-programming State Machine>, Oscillator, SPI, JTAG, Fuse and "
                         "Security Settings are still correct.\n")
        + QStringLiteral("  - Once complete, please re-compile the project to include the updated library and any "
                         "changes to the settings you have made.\n");
    // The fuse check runs before the dialog opens, so its note can be part of the same message.
    if (CheckforSpienFuses())
        text += QStringLiteral("\n\nThe new library now includes a read-only SPIEN fuse, your fuses have been updated "
                               "to include this.");
    CustomMessageDlg(text, mtWarning, {mbOK}, HelpContext);
}

// Counts days from 30 December 1899, the zero of Delphi dates, with the time as a fraction. Noon
// on 1 January 1900 gives 2.5.
double TZenoFrame::DateTimeToDays(const QDateTime &moment)
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    // The epoch is rebuilt in the time spec of the given moment, so local time and UTC are not
    // mixed. Dividing by the 86400000 milliseconds of a day gives the result.
    return double(QDateTime(epoch.date(), epoch.time(), moment.timeSpec()).msecsTo(moment)) / 86400000.0;
}

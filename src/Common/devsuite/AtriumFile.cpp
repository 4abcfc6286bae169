// The development suite's document: construction, show, activation, close,
// New, the base project choice and reading the .VDS.
#include "Common/devsuite/Atrium.h"

#include "Common/devices/Device.h"
#include "Common/devsuite/AtriumHost.h"
#include "components/channel/KelvoFrame.h"
#include "Common/engine/ZenoScript.h"
#include "Common/files/DefaultDocuments.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrame.h"
#include "platform/FileResolver.h"
#include "platform/ProgramFolders.h"
#include "platform/SaveFile.h"
#include "platform/VXInifiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString kBaseSection = QStringLiteral("Base Project");

// Adds the slash only when it is missing, so callers can append a file name directly: "/p/suite"
// and "/p/suite/" both give "/p/suite/".
QString withSeparator(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The folder MW1 keeps the default documents in.
QString defaultFolder()
{
    return withSeparator(platform::privateTempFolder());
}

// Replaces only the last suffix and keeps the folder: "/p/a.b.VDS" with ".VD~" becomes
// "/p/a.b.VD~". The extension is passed with its dot.
QString withExtension(const QString &path, const QString &extension)
{
    const QFileInfo info(path);
    return withSeparator(info.path()) + info.completeBaseName() + extension;
}

} // namespace

// Creates the temp folder and connects the project frame to the host's services. No project is
// read here; that waits for FormShow().
TAtrium::TAtrium(TAtriumHost &host, const QString &fileName, QObject *parent)
    : QObject(parent), FileName(fileName), m_host(host)
{
    // Each window passes its buffers through temp files of its own, so two
    // windows never read or delete each other's.
    QDir().mkpath(host.DataFolder());
    // The mkpath() above has to come first, because QTemporaryDir creates only the last folder and
    // not its parents. It replaces the X's with a unique suffix and deletes the folder when the
    // object is destroyed.
    m_tempFolder = std::make_unique<QTemporaryDir>(host.DataFolder() + QStringLiteral("Suite-XXXXXX"));

    ProjectFrame = std::make_unique<TZenoFrame>();
    TZenoFrame &frame = *ProjectFrame;
    frame.FSettings = host.SettingsStore();
    frame.FOpenDialog = &host.FileChooser();
    frame.FSaveDialog = &host.FileChooser();
    frame.FScript = host.Engine();
    frame.FDeviceList = host.DeviceLibrary();
    frame.FTempFolder = defaultFolder();
    // These callbacks hold the host by reference, so the host must outlive the project frame.
    frame.OnOpenFile = [&host](const QString &path) { host.OpenDocument(path); };
    frame.OnAddMRUEntry = [&host](const QString &path) { host.AddMRUEntry(path); };

    if (TZenoScript *engine = host.Engine())
        engine->UseAutoInit = true;
}

TAtrium::~TAtrium() = default;

// Empty when the temp folder could not be created. Callers must test for that before building
// paths from it, as FormCloseQuery() does.
QString TAtrium::TempFolder() const
{
    return m_tempFolder->isValid() ? withSeparator(m_tempFolder->path()) : QString();
}

// In an automatic run nobody can answer, so the text goes to stdout as one line and the result is
// mrOk whatever buttons were offered. The flush makes the line visible at once to a process that
// reads the output. Otherwise the current notifier shows the box and its answer is returned.
int TAtrium::CustomMessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    if (m_host.AutoRun()) {
        const QByteArray line = text.toLocal8Bit() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
        return mrOk;
    }
    return platform::currentNotifier().showMessage(text, type, buttons);
}

// Derives ProjectFolder and ProjectName, which ReadData() joins into the path it opens, so both
// must be set before that call. Without a file name the default document is used. If reading
// fails, closeRequested has already been emitted and the page choice and the changed signal are
// skipped.
void TAtrium::FormShow()
{
    if (!FileName.isEmpty()) {
        const QFileInfo info(FileName);
        ProjectFolder = withSeparator(info.absolutePath());
        ProjectName = info.fileName().section(u'.', 0, 0);
    } else {
        ProjectFolder = defaultFolder();
        ProjectName = QStringLiteral("Default");
    }
    NeedsReset = true;
    AutoUploading = false;
    if (!ReadData(false))
        return;
    const TDevice *device = Device();
    // A project with a known device (non-zero UniqueId) opens on tsFirst; without one, the target
    // page is shown instead.
    ActivePage = device && device->UniqueId != 0 ? dsctl::tsFirst.toString() : ectl::tsTarget.toString();
    for (TAtriumArea area : {TAtriumArea::Eeprom, TAtriumArea::Flash, TAtriumArea::UserSig})
        EnableEdit(area);
    // Cleared after the setup steps, so a freshly shown project counts as unmodified whatever
    // those steps did to the flag.
    Modified = false;
    emit changed();
}

// Prepares the shared script engine for the suite each time the window becomes active: automatic
// programming off, VDS on, and the lines, line index and panel of channel 0 reset. Nothing is
// touched while the host is closing down, an operation runs or this window is closing, since a
// reset would then disturb work in progress.
void TAtrium::FormActivate()
{
    if (m_host.ClosingDown() || Busy || Closing)
        return;
    if (TZenoScript *engine = m_host.Engine()) {
        engine->SetAutoProgram(false);
        engine->VDS = true;
        engine->ChannelLines(0).clear();
        engine->SetChannelLineIndex(0, 0);
        if (TKelvo *panel = engine->ChannelPanels(0)) {
            panel->SetDisplayParameter(QString());
            panel->SetId(-1);
        }
    }
    m_host.ClearStepRequest();
    m_host.SetSuiteActive(true);
}

// Decides whether the window may close and, if so, shuts its work down. The order matters: a
// running operation refuses the close first, then a modified base project is saved, and only then
// are the fuse editors silenced, the timer stopped, the temp files deleted and the programmer
// released. Once FormClose() has set Closing, a further query does nothing.
void TAtrium::FormCloseQuery(bool &canClose)
{
    if (Closing)
        return;
    if (Busy) {
        CustomMessageDlg(QStringLiteral("Please wait for current operation to finish before quitting!"),
                         mtInformation, {mbOK});
        canClose = false;
        return;
    }
    const TDevice *device = Device();
    if (device && device->UniqueId != 0 && ProjectFrame->IsModified())
        SaveFrame();
    // A close the caller has already refused must leave the timer, temp files and engine as they
    // are.
    if (!canClose)
        return;
    // Either editor may be absent, hence the null check. Writes are suppressed before the rest of
    // the shutdown starts.
    for (TFuseFrame *fuses : {ProjectFrame->fFuseLockBytes, HostedFuseFrame})
        if (fuses)
            fuses->SetSuppressWrites(true);
    StopRequested = true;
    TZenoScript *engine = m_host.Engine();
    if (engine)
        engine->SetAutoProgram(false);
    m_host.SetTimerRunning(false);
    m_host.SetSuiteActive(false);
    if (!TempFolder().isEmpty())
        for (const QString &name : kTempFiles)
            QFile::remove(TempFile(name));
    // The flag is cleared before the command is sent, so a second close query does not send
    // FORCERESET again.
    if (engine && EngineUsed) {
        EngineUsed = false;
        QString message;
        bool stay = false;
        // RevertBack is looked at only after the reset line has succeeded; a failed reset leaves
        // the baud rate alone.
        if (engine->ProcessLine(0, QStringLiteral("FORCERESET"), message, stay) && engine->RevertBack)
            engine->RestoreBaudRate();
    }
}

void TAtrium::FormClose()
{
    Closing = true;
}

// Replaces the current project with the default one. Cancel leaves everything as it is, Yes saves
// first, and any other answer goes on without saving. The save has to come before FileName,
// ProjectFolder and ProjectName are overwritten, because they identify the old project.
void TAtrium::NewExecute()
{
    if (Modified) {
        const int answer = CustomMessageDlg(QStringLiteral("Vextron Development Project '%1' has changed!\nDo you "
                                                           "want to save ?")
                                                .arg(ProjectName),
                                            mtConfirmation, {mbYes, mbNo, mbCancel});
        if (answer == mrCancel)
            return;
        if (answer == mrYes)
            Save();
    }
    FileName.clear();
    ProjectFolder = defaultFolder();
    ProjectName = QStringLiteral("Default");
    // False asks for a fresh working copy, so edits left in an earlier copy of the default
    // document do not come back.
    ReadData(false);
    emit changed();
}

void TAtrium::sbtnNewBaseprojectClick()
{
    m_host.NewFile(1);
}

void TAtrium::sbtnBaseProjectClick()
{
    const QString chosen = m_host.FileChooser().ChooseFileToOpen(
        QStringLiteral("Select an Vextron Project Source file"), QStringLiteral("Project Source Files (*.ZENO)|*.ZENO"),
        QStringLiteral("ZENO"), QFileInfo(BaseProject).absolutePath());
    // An empty result means no file was chosen, and the current base project stays.
    if (chosen.isEmpty())
        return;
    const QString path = platform::resolveFileName(chosen);
    // The chooser's filter is not relied on: the suffix is checked again, in any letter case, and
    // the path must be an existing file.
    if (QFileInfo(path).suffix().compare(QLatin1String("ZENO"), Qt::CaseInsensitive) != 0
        || !QFileInfo(path).isFile()) {
        CustomMessageDlg(QStringLiteral("Invalid File Type"), mtError, {mbOK});
        return;
    }
    SetBaseProject(path);
}

// Records the base project in the working copy, flushes it and then refreshes the target details.
// Does nothing while no work file is open. The path is stored both in full and relative to the
// project folder, and ReadData() tries the relative one first, so a project folder moved together
// with its base still finds it.
void TAtrium::SetBaseProject(const QString &path)
{
    if (!WorkFile)
        return;
    BaseProject = withExtension(QFileInfo(path).absoluteFilePath(), QStringLiteral(".ZENO"));
    WorkFile->WriteString(kBaseSection, QStringLiteral("Name"), BaseProject);
    // With ProjectFolder "/p/suite/" and the base "/p/base/a.ZENO" this stores "../base/a.ZENO".
    WorkFile->WriteString(kBaseSection, QStringLiteral("Relative Name"), QDir(ProjectFolder).relativeFilePath(BaseProject));
    flushWorkFile();
    SetTargetDetails(true, false);
    Modified = true;
    emit changed();
}

// Sets the flag and the tsFirst page together so they cannot disagree. The open ini file is not
// told here; ReadData() hands ReadOnly to it after opening.
void TAtrium::SetReadOnly(bool readOnly)
{
    ReadOnly = readOnly;
    C(dsctl::tsFirst).Enabled = !readOnly;
}

// Finds a file named in the .VDS. The relative name wins if it leads to an existing file;
// otherwise the full name is returned without checking that the file exists, and an empty string
// if there is none. Backslashes are turned into slashes first, so "..\base\a.ZENO" seen from
// "/p/suite/" becomes "/p/base/a.ZENO".
QString TAtrium::resolveKeyed(const QString &folder, const QString &relative, const QString &full)
{
    if (!relative.isEmpty()) {
        const QString path = platform::resolveFileName(
            QDir::cleanPath(QDir(folder).absoluteFilePath(QString(relative).replace(u'\\', u'/'))));
        if (QFileInfo(path).isFile())
            return path;
    }
    return full.isEmpty() ? QString() : platform::resolveFileName(full);
}

// Opens the project for editing through a .VD~ copy beside it, so changes reach the .VDS only on
// saving. With keepWorkCopy the existing copy is used as it stands instead of being overwritten. A
// read-only document is opened directly, without a copy. Returns false only when the .VDS does not
// exist.
bool TAtrium::openWorkFile(const QString &path, bool keepWorkCopy)
{
    if (!QFileInfo(path).isFile())
        return false;
    SetReadOnly(DefaultDocuments::IsReadOnly(path));
    if (ReadOnly) {
        WorkFile = std::make_unique<TVXIniFile>(path);
        return true;
    }
    QString work = withExtension(path, QStringLiteral(".VD~"));
    QString error;
    if (!keepWorkCopy && !platform::copyWholeFile(path, work, error)) {
        CustomMessageDlg(QStringLiteral("Failed to create temporary cache file '") + work
                             + QStringLiteral("', now opening project as read only!"),
                         mtError, {mbOK});
        // Without a copy the project file itself is opened, so it has to become read-only to keep
        // edits out of it.
        work = path;
        SetReadOnly(true);
    }
    WorkFile = std::make_unique<TVXIniFile>(work);
    return true;
}

// Last resort of ReadData(): opens a copy of the default document. Name and folder are switched
// before anything is checked, so they point at the default even on failure. Unlike openWorkFile(),
// a failed copy has no read-only fallback here and returns false.
bool TAtrium::openDefault()
{
    ProjectName = kDefaultName;
    ProjectFolder = defaultFolder();
    const QString source = platform::resolveFileName(ProjectFolder + DefaultDocuments::kDevelopment);
    const QString work = withExtension(source, QStringLiteral(".VD~"));
    QString error;
    if (!QFileInfo(source).isFile() || !platform::copyWholeFile(source, work, error))
        return false;
    SetReadOnly(false);
    WorkFile = std::make_unique<TVXIniFile>(work);
    return true;
}

// Loads the project named by ProjectFolder and ProjectName, falling back to the default document.
// Paths, offsets and settings are read before SetTargetDetails() runs, and the reload flags after
// it. Returns false only when the default cannot be opened either; WorkFile is then null and the
// window has been asked to close.
bool TAtrium::ReadData(bool keepWorkCopy)
{
    // Lets go of the previous file before openWorkFile() may copy over the same .VD~.
    WorkFile.reset();
    const QString path = platform::resolveFileName(ProjectFolder + ProjectName + QStringLiteral(".VDS"));
    if (!openWorkFile(path, keepWorkCopy)) {
        CustomMessageDlg(QStringLiteral("Failed to open specified file '") + path
                             + QStringLiteral("', now creating a new project!"),
                         mtError, {mbOK});
        if (!openDefault()) {
            CustomMessageDlg(QStringLiteral("Failed to open default file!, now quitting!"), mtError, {mbOK});
            emit closeRequested();
            return false;
        }
    }
    WorkFile->setReadOnly(ReadOnly);
    // Stays set until the end of the load. A return added in between would have to clear it.
    Loading = true;
    updateCaption();

    // Names in the .VDS are taken from its own folder, never the process's.
    const QString base = resolveKeyed(ProjectFolder, WorkFile->ReadString(kBaseSection, QStringLiteral("Relative Name"), {}),
                                      WorkFile->ReadString(kBaseSection, QStringLiteral("Name"), {}));
    // No base has to stay an empty string; withExtension() would turn it into a name made of the
    // extension alone.
    BaseProject = base.isEmpty() ? QString() : withExtension(base, QStringLiteral(".ZENO"));
    for (TAtriumArea area : {TAtriumArea::Flash, TAtriumArea::Eeprom, TAtriumArea::UserSig}) {
        TAtriumBuffer &buffer = Buffer(area);
        const QString section = fileSection(area);
        buffer.File = resolveKeyed(ProjectFolder, WorkFile->ReadString(section, QStringLiteral("Relative Path"), {}),
                                   WorkFile->ReadString(section, QStringLiteral("File"), {}));
        buffer.BinaryOffset = WorkFile->ReadInteger(section, QStringLiteral("Binary Offset"), 0);
        // The offset is kept in the buffer and in its record, and both have to be set together.
        buffer.Record.Info.fileOffset = buffer.BinaryOffset;
    }
    readSettings();
    SetTargetDetails(false, false);

    for (TAtriumArea area : {TAtriumArea::Flash, TAtriumArea::Eeprom, TAtriumArea::UserSig}) {
        TAtriumBuffer &buffer = Buffer(area);
        buffer.Reload = WorkFile->ReadBool(reloadSection(area), QStringLiteral("Auto Reload"), false);
        buffer.AutoUpload = WorkFile->ReadBool(reloadSection(area), QStringLiteral("Auto Upload"), false);
    }
    for (TAtriumArea area : {TAtriumArea::Flash, TAtriumArea::Eeprom, TAtriumArea::UserSig}) {
        TAtriumBuffer &buffer = Buffer(area);
        if (!buffer.Reload)
            continue;
        const QFileInfo file(buffer.File);
        // A missing file takes the current time as its date, so FileDate is valid in either case
        // and can be written as the last reload time.
        buffer.FileDate = file.isFile() ? file.lastModified() : QDateTime::currentDateTime();
        WorkFile->WriteFloat(reloadSection(area), QStringLiteral("Last Reload"), TZenoFrame::DateTimeToDays(buffer.FileDate));
        flushWorkFile();
    }
    ProgActionChange();
    Loading = false;
    return true;
}

// The last argument of each read is the default for a key the file lacks, so an older or sparse
// .VDS still yields a complete set of settings.
void TAtrium::readSettings()
{
    MuxChannel = WorkFile->ReadInteger(QStringLiteral("MUX"), QStringLiteral("Channel"), 1);
    ShowNVRDetails = WorkFile->ReadBool(QStringLiteral("Eeprom"), QStringLiteral("Show NVR Details"), true);
    CordicMask = WorkFile->ReadInteger(QStringLiteral("AMS Settings"), QStringLiteral("Cordic Mask"), 0xFFFF);
    CordicDelay = WorkFile->ReadInteger(QStringLiteral("AMS Settings"), QStringLiteral("Cordic Delay"), 1);
    UpdateBuffer = WorkFile->ReadBool(QStringLiteral("Flash"), QStringLiteral("Update Buffer"), true);
    for (int channel = 0; channel < 3; ++channel) {
        NormalPower[channel] =
            WorkFile->ReadInteger(QStringLiteral("Sigma"), QStringLiteral("heNormalPower%1").arg(channel), 63);
        // The key's spelling is part of the file format. With another spelling, stored values
        // would no longer be found and would read as 4.
        LowPower[channel] = WorkFile->ReadInteger(QStringLiteral("Sigma"), QStringLiteral("heLowlPower%1").arg(channel), 4);
    }
}

// Must run after the file is opened, since opening settles ProjectName, ProjectFolder and
// ReadOnly. The name is uppercased before the comparison, so the default document shows as
// "Untitled" however its name is cased.
void TAtrium::updateCaption()
{
    Caption = kTitle
        + (ProjectName.toUpper() == kDefaultName ? QStringLiteral("Untitled")
                                                   : ProjectFolder + ProjectName + QStringLiteral(".VDS"));
    if (ReadOnly)
        Caption += QStringLiteral(" (Read Only)");
}

// Writes pending values to the open work file, normally the .VD~ copy and not the .VDS. Harmless
// when no file is open.
void TAtrium::flushWorkFile()
{
    if (WorkFile)
        WorkFile->UpdateFile();
}

QString TAtrium::fileSection(TAtriumArea area)
{
    switch (area) {
    case TAtriumArea::Flash: return QStringLiteral("Flash");
    case TAtriumArea::Eeprom: return QStringLiteral("Eeprom");
    case TAtriumArea::UserSig: break;
    }
    return QStringLiteral("UserSig");
}

// The user signature keeps its file name and offset under "UserSig" but its reload settings under
// "UserSignatureRow"; flash and EEPROM use one section for both. Mixing the two up would make
// stored values read as defaults.
QString TAtrium::reloadSection(TAtriumArea area)
{
    return area == TAtriumArea::UserSig ? QStringLiteral("UserSignatureRow") : fileSection(area);
}

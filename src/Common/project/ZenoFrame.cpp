/*
 * Builds the editor's state and brings it to the point where a project can be shown. The
 * constructor creates the control entries' start values, the device and the embedded sets; Init
 * then picks wizard or tabbed view, and FormShow loads the project and settles the pages. These
 * steps share the control entries in Controls and the FVDSMode and FWizardMode flags, so their
 * order matters. The remaining methods switch read-only state, look up controls by name and pass
 * requests on to the host or the fuse sets.
 */
#include "Common/project/ZenoFrame.h"

#include "Common/UtilsVCL.h"
#include "Common/devices/Device.h"
#include "Common/project/EraseFrame.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/PreProgState.h"
#include "Common/project/TargetClockMode.h"
#include "platform/VXInifiles.h"
#include "platform/FileResolver.h"
#include "platform/ProgramFolders.h"
#include "platform/RegIniFile.h"
#include "platform/SaveFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <stdexcept>

namespace {

// The task list as the constructor leaves it (caption, ticked, enabled).
const TTaskItem kStartTasks[] = {
    {QStringLiteral("Header Information"), true, false},
    {QStringLiteral("Target Programmer"), true, false},
    {QStringLiteral("ELF File"), true, true},
    {QStringLiteral("Target Device"), true, false},
    {QStringLiteral("Target Oscillator"), true, false},
    {QStringLiteral("SPI Settings"), true, false},
    {QStringLiteral("Target Power Supply"), true, false},
    {QStringLiteral("Pre-Program State Machine"), true, false},
    {QStringLiteral("Pre-Erase Fuse Settings"), true, true},
    {QStringLiteral("Erase"), true, false},
    {QStringLiteral("Post-Erase Fuse Settings"), true, true},
    {QStringLiteral("FLASH Area Programming Options"), true, false},
    {QStringLiteral("EEPROM Area Programming Options"), true, false},
    {QStringLiteral("Pre-Lock Fuse Settings"), true, true},
    {QStringLiteral("Security Settings"), false, true},
    {QStringLiteral("FLASH CRC32 Checksum"), false, true},
    {QStringLiteral("Retries"), true, true},
};

struct THelpContext
{
    TEditorControl Page;
    int Context;
};

// Init copies these numbers into the page entries; a page not listed keeps the help number it had.
const THelpContext kHelpContexts[] = {
    {ectl::tsHeader, 9},     {ectl::tsTargetProg, 10}, {ectl::tsTarget, 11},   {ectl::tsSPISettings, 12},
    {ectl::tsZenoPSU, 13},   {ectl::tsPreProg, 14},    {ectl::tsPreErase, 15}, {ectl::tsErase, 16},
    {ectl::tsFlash, 17},     {ectl::tsEeprom, 18},     {ectl::tsPreLock, 3},   {ectl::tsLockBytes, 6},
    {ectl::tsEntryExit, 21}, {ectl::tsLast, 22},
};

// Fuse set section, type and the caption of its "program" tick.
struct TFuseSetUp
{
    // A pointer to member lets one table drive both the creation of the sets in the constructor
    // and their setup in Init.
    TFuseFrame *TZenoFrame::*Frame;
    const char *Section;
    int Type;
    const char *Caption;
};

const TFuseSetUp kFuseSets[] = {
    {&TZenoFrame::fFusePreErase, "Pre Erase Fuses", 0, "&Program Pre-Erase Fuse Bits"},
    {&TZenoFrame::fFusePostErase, "Post Erase Fuse Bytes", 1, "&Program Post-Erase Fuse Bits"},
    {&TZenoFrame::fFusePreLock, "Pre Lock Fuse Bytes", 2, "&Program Pre-Lock Fuse Bits"},
    {&TZenoFrame::fFuseLockBytes, "Lock Bytes", 3, "&Program Device Security Fuses / Security Level"},
};

// The pages the development suite leaves out.
const TEditorControl kSuiteHiddenPages[] = {
    ectl::tsOptions,   ectl::tsHeader,      ectl::tsPostErase,    ectl::tsPreLock, ectl::tsLockBytes, ectl::tsRetries,
    ectl::tsEntryExit, ectl::tsSPISettings, ectl::tsJTAGSettings, ectl::tsPreProg, ectl::tsPreErase};

// Lets a file name be appended directly: "/tmp/a" becomes "/tmp/a/", while "/tmp/a/" stays as it
// is.
QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

TZenoFrame::TZenoFrame(QObject *owner)
    : QObject(owner)
{
    const QString program = QCoreApplication::applicationFilePath();
    FProgramVersion = qelGetShortVersion(program);
    if (FProgramVersion == QLatin1String("None"))
        FProgramVersion = qelGetShortVersion(program);
    FTempFolder = withSeparator(platform::privateTempFolder());
    FProgramFolder = platform::programFolder();
    FEepromAreaName = QStringLiteral("EEPROM");

    // The interface names are collected in a local list first, then handed to the combo entry in
    // one go.
    QStringList pods;
    AddTargetProgrammerInterfaces(pods, true);
    S(ectl::coTargetPod).SetItems(pods);

    S(ectl::radLogic0).Caption = QStringLiteral("Logic 0");
    S(ectl::radLogic1).Caption = QStringLiteral("Logic 1");
    S(ectl::rad2kHz).Caption = QStringLiteral("2 kHz");
    S(ectl::labRunTarget).Caption = QStringLiteral("Project remains in Run Target mode forever");

    S(ectl::tsZensysSPI).Shown = false;
    S(ectl::tsDebug).Shown = false;
    // The frequency overlays show only while a rate is typed.
    S(ectl::spSlowSPIFreq).Shown = false;
    S(ectl::spMediumSPIFreq).Shown = false;
    for (const TEditorControl overlay :
         {ectl::spJTAG, ectl::spTargetOscillatorFreq, ectl::spSAM7TargetFreq, ectl::edSAM7TargetFreqSI})
        S(overlay).Shown = false;
    RebuildTaskList();
    FDevice = std::make_unique<TDevice>();

    for (const TFuseSetUp &set : kFuseSets) {
        // The frame is the parent and deletes the set, so the raw member pointers must not be
        // deleted elsewhere.
        TFuseFrame *frame = new TFuseFrame(this);
        // The import's mismatch box names how the project programs the device.
        frame->EditorOwner = [this]() -> std::optional<TFuseEditorOwner> {
            // Evaluated at each call, not here, so the answer follows the device and the JTAG page
            // as they are at that moment.
            return TFuseEditorOwner{FDevice->MicroType, pageShown(ectl::tsJTAGSettings)};
        };
        this->*set.Frame = frame;
    }
    fPreProgFrame = new TPreProgState(this);
    EraseFrame = new TEraseFrame(this);
    TargetClockFrame = new TTargetClockMode(this);

    // Only prepared here, with a one-second interval; nothing in the constructor starts it.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TZenoFrame::Timer1Timer);
}

// The buffers, the work copy and the device go with their owners; the sets
// are children of the frame.
TZenoFrame::~TZenoFrame() = default;

void TZenoFrame::RebuildTaskList()
{
    // Without clearing, a second call would append the start tasks again instead of restoring
    // them.
    lbOptions.clear();
    for (const TTaskItem &item : kStartTasks)
        AddItemToListBox(item.Caption, item.Checked, item.Enabled);
}

int TZenoFrame::AddItemToListBox(const QString &caption, bool ticked, bool enabled)
{
    lbOptions.append({caption, ticked, enabled});
    // The index of the new item, so the first start task gets 0 and the seventeenth gets 16.
    return int(lbOptions.size()) - 1;
}

// Prepares the editor for a file or, with an empty name, for the wizard, without reading the
// project yet. The host has to set FSettings, FWideScreen and FOpenDialog beforehand, because
// their values are used here.
void TZenoFrame::Init(const QString &fileName, bool vdsMode)
{
    FVDSMode = vdsMode;
    FFileName = fileName;
    FLoading = true;

    // Without a settings file the notes stay hidden; with one they also need the wide screen.
    const bool viewNotes =
        FSettings && FSettings->ReadBool(QStringLiteral("ZenoConfig"), QStringLiteral("View Notes"), false);
    S(ectl::panNotes).Shown = viewNotes && FWideScreen;
    S(ectl::chBootLoader).Shown = true;
    FSwitchingView = false;
    FCheckedVoltage.reset();

    bool inspect = true;
    if (FSettings) {
        // A missing key counts as true and is then written out, so the choice appears in the
        // settings file. A stored false is left untouched.
        inspect = FSettings->ReadBool(QStringLiteral("Startup"), QStringLiteral("Inspect Projects"), true);
        if (inspect)
            FSettings->WriteBool(QStringLiteral("Startup"), QStringLiteral("Inspect Projects"), true);
    }
    // Visibility follows the setting, but the loop below still disables the action until there is
    // a compiled project.
    S(ectl::actInspect).Shown = inspect;
    // The commands on the compiled project wait for a compile.
    for (const TEditorControl action : {ectl::actAddToCollection, ectl::actUpdateCollection, ectl::actTestInVDS,
                                        ectl::actInspect, ectl::actViewLogFile})
        S(action).Enabled = false;

    // Has to be set before SetViewType, which derives the pages, buttons and welcome panel from
    // it.
    FWizardMode = fileName.isEmpty();
    FClosing = false;

    HelpContext = 8;
    for (const THelpContext &help : kHelpContexts)
        S(help.Page).HelpContext = help.Context;
    for (const TFuseSetUp &set : kFuseSets) {
        TFuseFrame *frame = this->*set.Frame;
        frame->FSection = QLatin1String(set.Section);
        frame->SetFuseType(set.Type);
        // The pointer is copied now, so a dialog assigned to FOpenDialog after Init does not reach
        // the sets.
        frame->FFileChooser = FOpenDialog;
        frame->FProgramCaption = QLatin1String(set.Caption);
    }

    FTypeTargetRun = false;
    SetViewType();
}

// The wizard or the tabbed view: which pages begin and end it and whether
// the compile action is offered (only in the tabbed view).
void TZenoFrame::SetViewType()
{
    // The suite works on the narrower range from the programmer page to the EEPROM page, and the
    // active page starts at its beginning.
    FFirstPage = FVDSMode ? ectl::tsTargetProg : ectl::tsOptions;
    FLastPage = FVDSMode ? ectl::tsEeprom : ectl::tsLast;
    FActivePage = FFirstPage;
    S(ectl::actBuild).Enabled = !FWizardMode;
    // The development suite's own project editor tests without it.
    S(ectl::tbVDS).Shown = !FWizardMode && !FVDSMode;
    // The last page exists for the wizard only, although FLastPage names it in the tabbed view
    // too.
    for (const TEditorControl name : {ectl::panWizardButtons, ectl::panBitmap, ectl::tsLast})
        S(name).Shown = FWizardMode;
    if (FWizardMode) {
        ShowWelcome(true);
        S(ectl::btnNext).Enabled = true;
    } else {
        S(ectl::panWelcome).Shown = false;
        ShowWelcome(false);
    }
}

// Works out the project's folder and name, loads it unless only the view is being switched, then
// sets the page range for the host. Init has to come first, as it supplies the file name and the
// mode flags.
void TZenoFrame::FormShow()
{
    S(ectl::btnNext).Enabled = true;
    S(ectl::btnBack).Enabled = false;
    S(ectl::btnClose).Caption = QStringLiteral("&Close");

    if (!FFileName.isEmpty()) {
        const QFileInfo info(FFileName);
        FProjectFolder = withSeparator(info.absolutePath());
        // The name ends at the first dot, so "Pump.ZENO" gives "Pump".
        FProjectName = info.fileName().section(QLatin1Char('.'), 0, 0);
    } else {
        // A new project lives in the temporary folder under the name that IsDefaultProject treats
        // as unsaved.
        FProjectFolder = FTempFolder;
        FProjectName = QStringLiteral("Default");
    }

    // Switching views keeps the edits already in memory, because the load is skipped. When a load
    // fails, the method ends here and the page setup below is not done.
    if (!FSwitchingView && !ReadData(false))
        return;

    if (!FVDSMode) {
        FFirstPage = ectl::tsOptions;
        FLastPage = ectl::tsLast;
        S(ectl::grOP4).Enabled = true;
        S(ectl::panBlockSizes).Shown = false;
        S(ectl::btnCheckSig).Shown = false;
        return;
    }

    S(ectl::edUniqueId).Text = QStringLiteral("VDSTest");
    edHeaderChange(ectl::edUniqueId);
    const TDevice &d = *FDevice;
    // The suite shows the erase page for these device families only. The page is absent from
    // kSuiteHiddenPages, so the loop below does not undo this.
    setPage(ectl::tsErase,
            d.GetIsJTAGDevice() || d.MicroType == 14 || d.GetIsATXmegaDevice() || d.GetIsCorvaneDevice()
                || d.GetIsEnergyMicroDevice() || d.GetIsSigmaDevice() || d.GetIsWinbondDevice()
                || d.GetIsMacronixOrSpansionOrMicronDevice() || d.GetIsSAM4LDevice() || d.GetIsSAM345Device()
                || d.GetIsSDFDevice());
    // Runs after the load, so these pages end up hidden whatever the project's data made visible.
    for (const TEditorControl page : kSuiteHiddenPages)
        setPage(page, false);
    FFirstPage = ectl::tsTargetProg;
    FLastPage = ectl::tsEeprom;
    S(ectl::btnCheckSig).Shown = true;
    S(ectl::grOP4).Enabled = !FWizardMode;
    S(ectl::panBlockSizes).Shown = !FWizardMode;
}

void TZenoFrame::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    // Only entries of the Page kind are switched; the controls on a page keep their own Enabled
    // state, ready for when writing is allowed again.
    for (const TEditorControl name : Controls.names())
        if (Controls[name].Kind == TSettingKind::Page)
            Controls[name].Enabled = !readOnly;
    S(ectl::actSaveAndCompile).Enabled = !readOnly;
    S(ectl::tbVDS).Enabled = !readOnly;
    // Before a project is loaded there may be no work copy to mark.
    if (FWorkFile)
        FWorkFile->setReadOnly(readOnly);
}

bool TZenoFrame::pageShown(TEditorControl page) const { return S(page).Shown; }

void TZenoFrame::setPage(TEditorControl page, bool shown) { S(page).Shown = shown; }

TEditorControl TZenoFrame::senderControl(const QString &sender) const
{
    // Find answers with an empty optional for an unknown name, which ends in the exception below
    // instead of a silently ignored change.
    if (const std::optional<TEditorControl> control = Controls.Find(sender))
        return *control;
    throw std::out_of_range("no setting named " + sender.toStdString());
}

void TZenoFrame::OpenFile(const QString &fileName)
{
    // With no host closure bound the request is dropped.
    if (OnOpenFile)
        OnOpenFile(fileName);
}

bool TZenoFrame::FileAlreadyOpen(const QString &fileName)
{
    // An unbound closure counts as "not open"; the test on the left keeps an empty std::function
    // from being called, which would throw.
    return OnFileAlreadyOpen && OnFileAlreadyOpen(fileName);
}

bool TZenoFrame::CheckforSpienFuses()
{
    // All three sets are brought in line, whatever the first ones answer.
    bool changed = fFusePreErase->CheckForSpienFuses();
    // The call stands left of the "||" on purpose: with changed first, a true value would
    // short-circuit and this set would not be updated.
    changed = fFusePreLock->CheckForSpienFuses() || changed;
    changed = fFusePostErase->CheckForSpienFuses() || changed;
    return changed;
}

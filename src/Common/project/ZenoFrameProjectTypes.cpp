// The programmer and project-type page: the types each programmer model
// offers, the flags a type sets and the pages it shows.
#include "Common/project/ZenoFrame.h"

#include "Common/devices/Device.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/PreProgState.h"
#include "platform/VXInifiles.h"
#include "platform/RegIniFile.h"

namespace {

// Links the programmer and project-type boxes to the set of pages on show. A new programmer
// rebuilds the list of types through SetProjectTypes, a chosen type becomes flags in
// EnableProjectTypeOptions, and ShowTabs turns those flags into visible pages, so the flags must
// be up to date before ShowTabs runs. Choices are kept in the work file and, as defaults for
// later, in the settings, and each of these may be absent. The options list adds its own control
// over pages, matched by caption.
const QString kHeader = QStringLiteral("Project Header");
const QString kStartup = QStringLiteral("Startup");
const QString kOptions = QStringLiteral("Options");

// One entry of the type list. The code identifies a type across models, since its position in the
// list changes with the types on offer.
struct TProjectTypeText
{
    int Code;
    const char *Text;
    const char *Explanation;
};

// The order here is the order in the box. Keypad control comes first and is offered by every
// model, which makes index 0 a valid fallback in SetProjectTypes.
const TProjectTypeText kProjectTypes[] = {
    {TZenoFrame::ptKeypad, "Standalone - Keypad Control",
     "In this mode the programmer can be controlled from the programmer keypad."},
    {TZenoFrame::ptRemoteTTL, "Standalone - Remote TTL Port I/O Control",
     "In this mode, the programmer is controlled via a 4-wire TTL Remote Control Port.  This mode only supports a "
     "single Standalone Programming Project."},
    {TZenoFrame::ptAutostart, "Standalone - Autostart (Target Connect/Disconnect)",
     "In this mode, the programmer automatically detects when a Target System is attached to the programmer and "
     "starts the execution of a Programming Project.  When the project has executed, the programmer will sense when "
     "the Target System has been disconnected and then automatically reset itself."},
    {TZenoFrame::ptTargetRun, "Standalone - Target Run",
     "In this mode, the programmer automatically forces the Target System to execute firmware.  The project ends "
     "when either the selected Programmer Input Pin changes state or the selected timeout period has elapsed."},
    {TZenoFrame::ptPCControl, "PC Control - Project ends in Programming Mode",
     "In this mode, the programmer is controlled by software running on a PC e.g. Vexconsole or Vexdesk.  When the "
     "project ends, the Target Device is left in 'Programming Mode' with power still applied to the Target System "
     "(if applicable)."},
};

// The models that run a project on their own with every project type.
bool offersStandaloneTypes(int model)
{
    switch (model) {
    case ptKodo3: case ptZeno3MK2: case ptKodo9: case ptZeno4MK1: case ptOstrel5MK4:
    case ptTindle: case ptTindle3: case ptTindleMUX: case ptDovra: case ptDovraNoLCD:
        return true;
    default:
        return false;
    }
}

// Keypad and PC control fall to the default and suit any model, an unknown one included. Target
// Run reaches three models more than the other standalone types.
bool offersType(int model, int type)
{
    switch (type) {
    case TZenoFrame::ptRemoteTTL:
    case TZenoFrame::ptAutostart:
        return offersStandaloneTypes(model);
    case TZenoFrame::ptTargetRun:
        return offersStandaloneTypes(model) || model == ptOstrel5 || model == ptWendle || model == ptOstrel5MK3;
    default:
        return true;
    }
}

// ShowTabs only hides these pages. Leaving Target Run brings them back through the reload in
// cbProjectTypeChange, not through this list.
const TEditorControl kTargetRunHiddenPages[] = {
    ectl::tsTargetOscillator, ectl::tsSPISettings, ectl::tsJTAGSettings, ectl::tsTargetSettings, ectl::tsPreErase,
    ectl::tsPostErase,        ectl::tsFlash,       ectl::tsUserSig,      ectl::tsEeprom,         ectl::tsPreLock,
    ectl::tsLockBytes,        ectl::tsRetries,     ectl::tsEntryExit};

} // namespace

// Reads the box itself, so with nothing selected it gives ptUnknownProgrammer, while FProgrammer
// still holds the last model chosen.
int TZenoFrame::GetProgrammer() const
{
    return S(ectl::cbTargetProgrammer).SelectedCode(ptUnknownProgrammer);
}

// Handles the programmer, project type and special module boxes, told apart by sender. Whatever
// the sender, it ends by refreshing the type flags and pages and updating the work file.
void TZenoFrame::cbProjectTypeChange(const QString &sender)
{
    // Values set during loading come from the project, so they must not be written back or become
    // the user's defaults.
    if (FLoading)
        return;
    auto remember = [this](const QString &key, const QString &value) {
        if (FSettings)
            FSettings->WriteString(kStartup, key, value);
    };
    if (sender == ectl::cbTargetProgrammer) {
        const TSettingEntry &programmer = S(ectl::cbTargetProgrammer);
        // An empty selection is not remembered as the default, though the work file still receives
        // the box's text.
        if (programmer.ItemIndex >= 0)
            remember(QStringLiteral("Default Programmer"), programmer.Text);
        if (FWorkFile)
            FWorkFile->WriteString(kHeader, QStringLiteral("Target Prog"), programmer.Text);
        if (programmer.ItemIndex >= 0) {
            // The old model is kept because the device panel is refreshed only when the change
            // goes into or out of ptKodo1A.
            const int previous = FProgrammer;
            FProgrammer = programmer.Codes.value(programmer.ItemIndex, ptUnknownProgrammer);
            if (previous != FProgrammer && (previous == ptKodo1A || FProgrammer == ptKodo1A))
                UpdateDevicePanel(false, true, false, false);
        }
        // The type list, the firmware minimum, the SPI estimate and the power state depend on the
        // model, so they follow once it is settled.
        SetProjectTypes();
        S(ectl::spMinFirmwareVersion).SetValue(GetMinVersion(FProgrammer));
        spMinFirmwareVersionChange();
        UpdateSPIEstimate();
        CanPowerTarget();
        if (OnDeviceChange)
            OnDeviceChange(ectl::btnSelectDevice);
    } else if (sender == ectl::cbProjectType) {
        const TSettingEntry &type = S(ectl::cbProjectType);
        if (type.ItemIndex >= 0)
            remember(QStringLiteral("Default Project Type"), type.Text);
        if (FWorkFile) {
            FWorkFile->WriteString(kHeader, QStringLiteral("Project Type"), type.Text);
            FWorkFile->UpdateFile();
        }
        if (FTypeTargetRun) {
            S(ectl::chEraseDevice).Checked = false;
            chGeneralClick(ectl::chEraseDevice);
        }
        // The reload builds the pages for the new type, so its flags go first.
        EnableProjectTypeOptions();
        ReadData(true);
    } else if (sender == ectl::cbSpecialModule) {
        const int module = S(ectl::cbSpecialModule).ItemIndex;
        if (FWorkFile)
            FWorkFile->WriteInteger(kHeader, QStringLiteral("Special Module Type"), module);
        if (FSettings)
            FSettings->WriteInteger(kStartup, QStringLiteral("Default Module"), module);
    }
    EnableProjectTypeOptions();
    if (FWorkFile)
        FWorkFile->UpdateFile();
}

// Rebuilds the type list for the selected model and keeps the chosen type when the model offers
// it. With Autostart chosen, a change from ptTindle to ptOstrel5 falls back to keypad control,
// while Target Run survives the same change.
void TZenoFrame::SetProjectTypes()
{
    const int model = GetProgrammer();
    const bool moduleChoice = model == ptZeno3MK2 || model == ptZeno4MK1;
    S(ectl::cbSpecialModule).Shown = moduleChoice;
    S(ectl::labSpecialModule).Shown = moduleChoice;
    S(ectl::chLockKeypad).Shown = !(model == ptOstrel5 || model == ptWendle || model == ptOstrel5MK3);
    // ShowTabs reads this flag for the Entry Exit page, so it is set before any path below that
    // can reach ShowTabs.
    FCanPowerTarget = CanPowerUp(model);

    TSettingEntry &types = S(ectl::cbProjectType);
    // The code is noted before SetItems replaces the list, because the same index may mean another
    // type afterwards.
    const int noted = types.ItemIndex >= 0 ? types.Codes.value(types.ItemIndex) : -1;
    QStringList texts;
    QList<int> codes;
    for (const TProjectTypeText &type : kProjectTypes)
        if (offersType(model, type.Code)) {
            texts << QLatin1String(type.Text);
            codes << type.Code;
        }
    types.SetItems(texts, codes);
    // No type was chosen before, so none is forced now.
    if (noted < 0)
        return;
    if (!types.SelectCode(noted)) {
        types.Select(0);
        EnableProjectTypeOptions();
    }
}

// Derives the type flags from the box and then refreshes the pages. With nothing selected the type
// counts as keypad control, which leaves all five flags false.
void TZenoFrame::EnableProjectTypeOptions()
{
    const int type = S(ectl::cbProjectType).SelectedCode(ptKeypad);
    // This range test relies on the order of the type codes: a type added between these two counts
    // as not keypad.
    FTypeNotKeypad = type >= ptRemoteTTL && type <= ptPCControl;
    FTypePCControl = type == ptPCControl;
    FTypeRemoteOrAuto = type == ptRemoteTTL || type == ptAutostart;
    FTypeRemoteTTL = type == ptRemoteTTL;
    FTypeTargetRun = type == ptTargetRun;
    for (const TProjectTypeText &known : kProjectTypes)
        if (known.Code == type)
            S(ectl::memoProjectType).Text = QLatin1String(known.Explanation);
    ShowTabs();
}

// Shows or hides the pages that depend on the type flags, the device and the mode. It expects
// EnableProjectTypeOptions to have set the flags.
void TZenoFrame::ShowTabs()
{
    // The active page moves away first, so that the Options page isn't hidden while it is the one
    // on show.
    if (FTypeTargetRun && FActivePage == ectl::tsOptions)
        FActivePage = FFirstPage;
    setPage(ectl::tsOptions, !FTypeTargetRun);

    const TDevice &d = *FDevice;
    // In this mode the erase page goes by the kind of device and ignores the project type.
    // Otherwise it is shown for all but Target Run projects, I2C devices and AMS devices.
    if (FVDSMode)
        setPage(ectl::tsErase,
                !FI2CDevice
                    && (d.MicroType == 14 || d.GetIsATXmegaDevice() || d.GetIsCorvaneDevice()
                        || d.GetIsEnergyMicroDevice() || d.GetIsSigmaDevice() || d.GetIsWinbondDevice()
                        || d.GetIsMacronixOrSpansionOrMicronDevice() || d.GetIsSAM4LDevice() || d.GetIsSAM345Device()
                        || d.GetIsSDFDevice()));
    else
        setPage(ectl::tsErase, !FTypeTargetRun && !FI2CDevice && !d.GetIsAMSDevice());
    setPage(ectl::tsWaitFor, FTypeTargetRun);
    if (!FTypeTargetRun) {
        // Entry Exit needs both a programmer that can power the target and a type other than
        // keypad control.
        setPage(ectl::tsEntryExit, FCanPowerTarget && FTypeNotKeypad);
        return;
    }
    for (const TEditorControl page : kTargetRunHiddenPages)
        setPage(page, false);
}

// Applies a tick in the options list to the page behind it and stores it. A caption found in
// neither table changes no page and writes no key.
void TZenoFrame::lbOptionsClickCheck(int index)
{
    if (FLoading || index < 0 || index >= lbOptions.size())
        return;
    const QString caption = lbOptions[index].Caption;
    const bool ticked = lbOptions[index].Checked;
    const TDevice &d = *FDevice;

    // Member pointers let one loop serve the four fuse sets, each with its own flag and frame.
    struct TFuseTask
    {
        const char *Caption;
        bool TZenoFrame::*Flag;
        TFuseFrame *TZenoFrame::*Frame;
        TEditorControl Page;
        bool Enabled;
    };
    // The captions must match the list's text exactly, and they also serve as the keys in the work
    // file, so rewording one changes where its tick is stored.
    const TFuseTask fuseTasks[] = {
        {"Pre-Erase Fuse Settings", &TZenoFrame::FOptPreErase, &TZenoFrame::fFusePreErase, ectl::tsPreErase,
         d.bPreEraseFuseEnabled},
        {"Post-Erase Fuse Settings", &TZenoFrame::FOptPostErase, &TZenoFrame::fFusePostErase, ectl::tsPostErase,
         d.bPostEraseFuseEnabled},
        {"Pre-Lock Fuse Settings", &TZenoFrame::FOptPreLock, &TZenoFrame::fFusePreLock, ectl::tsPreLock,
         d.bPreLockFuseEnabled},
        {"Security Settings", &TZenoFrame::FOptSecurity, &TZenoFrame::fFuseLockBytes, ectl::tsLockBytes, true},
    };
    for (const TFuseTask &task : fuseTasks) {
        if (caption != QLatin1String(task.Caption))
            continue;
        this->*task.Flag = ticked;
        TFuseFrame *set = this->*task.Frame;
        // A tick alone doesn't show the page: the set must have rows and the device must allow
        // that stage. Security Settings has no device condition.
        setPage(task.Page, !set->Rows().isEmpty() && task.Enabled && ticked);
        if (FWorkFile)
            FWorkFile->WriteBool(kOptions, caption, ticked);
        // The set stores its own Enabled state from its program tick.
        if (!ticked && set->ProgramChecked())
            set->SetProgramChecked(false);
        else
            set->chProgramClick(TFuseFrame::TControl::Program);
    }

    struct TPageTask
    {
        const char *Caption;
        const char *Key;
        TEditorControl Page;
    };
    // Key and caption differ only for the checksum, which is stored as CRC32.
    const TPageTask pageTasks[] = {{"Retries", "Retries", ectl::tsRetries},
                                   {"ELF File", "ELF File", ectl::tsELFFile},
                                   {"Lock Device", "Lock Device", ectl::tsLockDevice},
                                   {"FLASH CRC32 Checksum", "CRC32", ectl::tsCRC32}};
    for (const TPageTask &task : pageTasks)
        if (caption == QLatin1String(task.Caption)) {
            setPage(task.Page, ticked);
            if (FWorkFile)
                FWorkFile->WriteBool(kOptions, QLatin1String(task.Key), ticked);
        }
    if (FWorkFile)
        FWorkFile->UpdateFile();
}

// General handler for the option boxes. The erase tick also switches the pause controls, and in
// VDS mode it stops there without reaching SPISettingChange.
void TZenoFrame::chGeneralClick(const QString &sender)
{
    if (FLoading)
        return;
    if (sender == ectl::chEraseDevice) {
        const bool erase = S(ectl::chEraseDevice).Checked;
        S(ectl::labPauseAfterErase).Enabled = erase;
        S(ectl::spErasePause).Enabled = erase;
        EnableEraseOptions();
        if (FVDSMode)
            return;
    }
    // radProgErase is the other choice of the same key.
    SPISettingChange(sender == ectl::radProgErase ? ectl::radEraseAll : sender);
}

// Opens the page that belongs to a double-clicked option.
void TZenoFrame::lbOptionsDblClick(int index)
{
    if (index < 0 || index >= lbOptions.size())
        return;
    // Two captions may lead to the same page, as SPI and I2C Settings do, because the wording
    // depends on the device while the page is shared.
    static const std::pair<const char *, TEditorControl> pages[] = {
        {"Header Information", ectl::tsHeader},
        {"Target Programmer", ectl::tsTargetProg},
        {"ELF File", ectl::tsELFFile},
        {"Target Device", ectl::tsTarget},
        {"Target Oscillator", ectl::tsTargetOscillator},
        {"SPI Settings", ectl::tsSPISettings},
        {"I2C Settings", ectl::tsSPISettings},
        {"JTAG Settings", ectl::tsJTAGSettings},
        {"SWD Settings", ectl::tsJTAGSettings},
        {"Target Settings", ectl::tsTargetSettings},
        {"Target Power Supply", ectl::tsZenoPSU},
        {"Pre-Program State Machine", ectl::tsPreProg},
        {"Pre-Erase Fuse Settings", ectl::tsPreErase},
        {"Erase", ectl::tsErase},
        {"Post-Erase Fuse Settings", ectl::tsPostErase},
        {"FLASH Area Programming Options", ectl::tsFlash},
        {"User Signature Row Area Programming Options", ectl::tsUserSig},
        {"User Data Page Programming Options", ectl::tsUserSig},
        {"EEPROM Area Programming Options", ectl::tsEeprom},
        {"NVR Area Programming Options", ectl::tsEeprom},
        {"Pre-Lock Fuse Settings", ectl::tsPreLock},
        {"Security Settings", ectl::tsLockBytes},
        {"Retries", ectl::tsRetries},
        {"Lock Device", ectl::tsLockDevice},
        {"FLASH CRC32 Checksum", ectl::tsCRC32},
    };
    const QString &caption = lbOptions[index].Caption;
    for (const auto &[text, page] : pages)
        if (caption == QLatin1String(text)) {
            // The page must be on show before pcWizChanging is asked, and that call can refuse to
            // leave the current page. Either way the search ends here.
            if (pageShown(page) && pcWizChanging()) {
                FActivePage = page;
                pcWizChange();
            }
            return;
        }
}

// Rebuilds the input list each time the page is shown, so that pin names changed in the state
// machine appear here.
void TZenoFrame::tsWaitForShow()
{
    if (FLoading)
        return;
    // The inputs of the programmer's connector, and the state machine's
    // column that names each.
    static const std::pair<const char *, int> inputs[] = {
        {"I/P 1 ", 4}, {"I/P 2 ", 5}, {"I/P 3 ", 6}, {"I/P 5 ", 8}};
    TSettingEntry &input = S(ectl::cbInput);
    // Read before SetItems replaces the list, then put back by position, since the order of the
    // four inputs is fixed. Without an earlier choice the first input is selected.
    const int selected = input.ItemIndex;
    QStringList texts;
    for (const auto &[prefix, column] : inputs)
        texts << QLatin1String(prefix) + fPreProgFrame->Cell(column, TPreProgState::kPinNameRow);
    input.SetItems(texts);
    input.Select(selected >= 0 && selected < texts.size() ? selected : 0);
}

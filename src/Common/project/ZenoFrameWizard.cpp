// The wizard's Next and Back, the welcome and finish panel, the page header
// texts and the header page's keys.
#include "Common/project/ZenoFrame.h"

#include "Common/devices/Device.h"
#include "Common/project/EditorPages.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/TargetClockMode.h"
#include "platform/VXInifiles.h"
#include "platform/TextTrim.h"

namespace {

const QString kHeader = QStringLiteral("Project Header");

// The header page's controls that store their own key as they are.
const TEditorControl kHeaderKeys[] = {ectl::chLockKeypad, ectl::chEmbedBuildDate, ectl::chAutoInc,
                                      ectl::edProjName,   ectl::dtCreationDate,   ectl::edAuthor,
                                      ectl::edComments,   ectl::chSkipImageCheck};

} // namespace

std::optional<TEditorControl> TZenoFrame::nextVisiblePage(TEditorControl from, bool forward) const
{
    const std::span<const TEditorPage> pages = EditorPages();
    qsizetype at = -1;
    for (qsizetype i = 0; i < qsizetype(pages.size()); ++i)
        if (from == pages[i].Name)
            at = i;
    for (qsizetype i = at + (forward ? 1 : -1); i >= 0 && i < qsizetype(pages.size()); i += forward ? 1 : -1)
        if (pageShown(pages[i].Name))
            return pages[i].Name;
    return std::nullopt;
}

void TZenoFrame::setCloseCaption()
{
    S(ectl::btnClose).Caption = FActivePage != ectl::tsLast ? QStringLiteral("&Close")
        : FVDSMode                                          ? QStringLiteral("&Test")
                                                            : QStringLiteral("&Finish");
}

QString TZenoFrame::captionPrefix() const
{
    if (!FWizardMode)
        return QStringLiteral("Project Builder... - ");
    return FVDSMode ? QStringLiteral("Vextron Development Suite(VDS) Wizard... - ")
                    : QStringLiteral("Project Builder Wizard... - ");
}

void TZenoFrame::btnNextClick()
{
    TSettingEntry &next = S(ectl::btnNext);
    TSettingEntry &back = S(ectl::btnBack);
    if (!S(ectl::pcWiz).Shown) {
        ShowWelcome(false);
        FActivePage = FFirstPage;
        back.Enabled = true;
        pcWizChange();
        next.Enabled = nextAllowedOnPage();
        return;
    }
    const QString uniqueId = S(ectl::edUniqueId).Text;
    if (FActivePage == ectl::tsHeader && (uniqueId.isEmpty() || !IsValidName(uniqueId))) {
        CustomMessageDlg(QStringLiteral("Please enter a valid filename for Unique Id"), mtError, {mbOK}, HelpContext);
        FFocusControl = ectl::edUniqueId;
        return;
    }
    if (FActivePage == ectl::tsTargetOscillator && TargetClockFrame->GetItemIndex() == 2
        && S(ectl::edSAM7TargetFreq).Text == QLatin1String("Please select")) {
        CustomMessageDlg(QStringLiteral("Please enter a valid Target Oscillator Frequency before continuing!"), mtError,
                         {mbOK}, HelpContext);
        return;
    }
    const std::optional<TEditorControl> following = nextVisiblePage(FActivePage, true);
    if (!following || !pcWizChanging())
        return;
    const TEditorControl page = *following;
    FActivePage = page;
    pcWizChange();
    if (page == ectl::tsTargetProg) {
        FCaption = captionPrefix() + uniqueId;
        edHeaderChange(ectl::dtCreationDate);
    }
    if (page == ectl::tsTarget)
        next.Enabled = FDevice->UniqueId != 0;
    else if (page == ectl::tsFlash)
        next.Enabled = FFlashFileValid || S(ectl::radFlashNone).Checked;
    else if (page == ectl::tsUserSig)
        next.Enabled = FUserSigFileValid || S(ectl::radUserSigNone).Checked;
    else if (page == ectl::tsEeprom)
        next.Enabled = FEepromFileValid || S(ectl::radEepromNone).Checked;
    else
        next.Enabled = page != ectl::tsLast && nextAllowedOnPage();
    back.Enabled = true;
    setCloseCaption();
    if (page == ectl::tsLast)
        ShowWelcome(true);
}

void TZenoFrame::btnBackClick()
{
    TSettingEntry &back = S(ectl::btnBack);
    if (FActivePage == FFirstPage) {
        ShowWelcome(true);
        back.Enabled = false;
        S(ectl::btnNext).Enabled = true;
        return;
    }
    const std::optional<TEditorControl> page = nextVisiblePage(FActivePage, false);
    if (page && pcWizChanging()) {
        FActivePage = *page;
        pcWizChange();
    }
    S(ectl::btnNext).Enabled = nextAllowedOnPage();
    setCloseCaption();
    if (FActivePage != ectl::tsLast)
        ShowWelcome(false);
    back.Enabled = FWizardMode ? S(ectl::pcWiz).Shown : FActivePage != FFirstPage;
}

void TZenoFrame::addWelcomeLine(const QString &line, bool bold)
{
    WelcomeBody.append({line, bold});
}

void TZenoFrame::ShowWelcome(bool start)
{
    S(ectl::panBitmap).Shown = start;
    S(ectl::panWelcome).Shown = start;
    S(ectl::panWizardTop).Shown = !start;
    S(ectl::pcWiz).Shown = !start;
    if (!start)
        return;
    WelcomeBody.clear();
    TSettingEntry &welcome = S(ectl::panWelcome);
    TSettingEntry &title = S(ectl::labWelcomeTop);
    TSettingEntry &finish = S(ectl::panFinish);
    const bool eeprom = pageShown(ectl::tsEeprom);
    if (FActivePage == FFirstPage) {
        if (FVDSMode) {
            title.Caption = QStringLiteral("Welcome to the Vextron Development Suite (VDS) Wizard");
            addWelcomeLine(QStringLiteral("This Wizard will help you create a 'Programming Project' which you can test "
                                          "in VDS (Development Mode) and then upload to a programmer and test in "
                                          "Standalone Mode."));
            addWelcomeLine(QString());
            addWelcomeLine(QStringLiteral("In Development Mode (VDS) you can interactively program the Target Chip "
                                          "FLASH and EEPROM, Program / READ the Fuses etc.  The Wizard will use the "
                                          "default values for all settings once the Target Chip has been selected."));
            addWelcomeLine(QString());
            addWelcomeLine(QStringLiteral("The mandatory steps are as follows:"), true);
            addWelcomeLine(QStringLiteral("- Select Programmer + Project Type"));
            addWelcomeLine(QStringLiteral("- Select Target Chip\n- Select Target System Oscillator Frequency"));
            addWelcomeLine(QStringLiteral("- Select Target System Voltage and Current"));
            addWelcomeLine(QStringLiteral("- Select the FLASH Data File (Optional)"));
            if (eeprom)
                addWelcomeLine(QStringLiteral("- Select the EEPROM Data File (Optional)"));
            addWelcomeLine(QStringLiteral("\n\nClick the <Next> button to advance to the next screen of the Wizard."));
            addWelcomeLine(QString());
            addWelcomeLine(QStringLiteral("At the end of the Wizard, click <Test> and save your VDS Project.  The "
                                          "project will then be launched in VDS (Development Mode)."));
        } else {
            title.Caption = QStringLiteral("Welcome to the Project Builder Wizard");
            addWelcomeLine(QStringLiteral("This wizard will help you create a 'Standalone Programming Project' which can "
                                          "be uploaded to a programmer and then executed in 'Standalone Mode' (no PC "
                                          "control)."));
            addWelcomeLine(QString());
            addWelcomeLine(QStringLiteral("The wizard will use the default values for all settings once the Target IC "
                                          "has been selected."),
                           true);
            addWelcomeLine(QStringLiteral("- Select the relevant 'Programming Tasks' from the 'Tasks' screen"));
            addWelcomeLine(QStringLiteral("- Enter a suitable 'Project Name' in the 'Unique ID' field on the 'Header' "
                                          "screen. This will be used as the Project File Name."));
            addWelcomeLine(QStringLiteral("- Select the 'Programmer' and 'Project Type'"));
            addWelcomeLine(QStringLiteral("- Select the 'Target Device'"));
            addWelcomeLine(QStringLiteral("- Select the Target System 'Oscillator Settings'"));
            addWelcomeLine(QStringLiteral("- Select the Target System 'Voltage and Current'"));
            addWelcomeLine(QStringLiteral("- Select the FLASH Data File (optional)"));
            if (eeprom)
                addWelcomeLine(QStringLiteral("- Select the EEPROM Data File (optional)"));
            addWelcomeLine(QString());
            addWelcomeLine(QStringLiteral("Please note:"), true);
            addWelcomeLine(QStringLiteral("It is also possible to create a 'Standalone Programming Project' using the "
                                          "VDS (Development Mode) wizard."));
        }
        finish.Shown = false;
        welcome.HelpContext = 8;
        return;
    }
    title.Caption = QStringLiteral("Congratulations!");
    welcome.HelpContext = 22;
    if (!FVDSMode) {
        addWelcomeLine(QStringLiteral("You have now entered all the details / settings to create a 'Programming "
                                      "Project' source file (*.zeno)."));
        addWelcomeLine(QString());
        addWelcomeLine(QString());
        addWelcomeLine(QStringLiteral("Please select from the following options:"), true);
        finish.Shown = true;
        return;
    }
    addWelcomeLine(QStringLiteral("You have now created a Development (VDS) project. This can be fully tested under PC "
                                  "control with the VDS Development Environment. The Project can then be uploaded to a "
                                  "programmer and executed in 'Standalone Mode'."));
    addWelcomeLine(QString());
    addWelcomeLine(QStringLiteral("To test this project in Development Mode:"), true);
    addWelcomeLine(QStringLiteral("- Click the <Test> button below"));
    addWelcomeLine(QStringLiteral("- Save your project with a suitable name eg. myproject.zeno"));
    addWelcomeLine(QStringLiteral("- Your project will launch in the Vextron Development Suite (VDS)."));
    addWelcomeLine(QStringLiteral("- You can now interactively program the Target Chip under PC control."));
    addWelcomeLine(QString());
    addWelcomeLine(QStringLiteral("Please note:"), true);
    addWelcomeLine(QStringLiteral("Your project will be saved in the Windows temporary directory by default."));
    addWelcomeLine(QStringLiteral("Please select an alternative directory to save your projects when you save the VDS "
                                  "project."));
    addWelcomeLine(QString());
    addWelcomeLine(QStringLiteral("To program:"), true);
    if (pageShown(ectl::tsFlash))
        addWelcomeLine(QStringLiteral("- FLASH area of the Target Chip, select the <FLASH> tab."));
    if (eeprom)
        addWelcomeLine(QStringLiteral("- EEPROM area of the Target Chip, select the <EEPROM> tab."));
    if (fFusePreLock->GetFuseCount() > 0 && FDevice->bPreLockFuseEnabled)
        addWelcomeLine(QStringLiteral("- Configuration Fuses of the Target Chip, select the <Fuses> tab"));
    addWelcomeLine(QStringLiteral("- Security Fuses of the Target Chip, select the <Security> tab"));
    addWelcomeLine(QString());
    addWelcomeLine(QStringLiteral("To upload this project to a programmer:"), true);
    addWelcomeLine(QStringLiteral("- Once in VDS mode, test all aspects of the Programming Project"));
    addWelcomeLine(QStringLiteral("- Select the <Overview> tab"));
    addWelcomeLine(QStringLiteral("- Click the <Add Project to a new Project Collection> button"));
    addWelcomeLine(QStringLiteral("- Use Project Manager to upload the Programming Project to the attached programmer."));
    finish.Shown = false;
}

void TZenoFrame::pcWizChange()
{
    const bool pagesShown = S(ectl::pcWiz).Shown;
    TSettingEntry &next = S(ectl::btnNext);
    if (FActivePage == ectl::tsHeader && pagesShown)
        next.Enabled = !S(ectl::edUniqueId).Text.isEmpty();

    ReadNotes(FActivePage);
    const int helpContext = S(FActivePage).HelpContext;
    S(ectl::memNotes).HelpContext = helpContext;
    S(ectl::pcWiz).HelpContext = helpContext;

    TSettingEntry &header = S(ectl::labWizHeader);
    TSettingEntry &detail = S(ectl::labWizDetail);
    for (const TEditorPage &page : EditorPages())
        if (FActivePage == page.Name && *page.Header) {
            header.Caption = QLatin1String(page.Header);
            detail.Caption = QLatin1String(page.Detail);
        }
    if (FActivePage == ectl::tsTargetOscillator) {
        header.Caption = FSAM7Device ? QStringLiteral("Target ARM Device - Oscillator Settings")
                                     : QStringLiteral("Target Chip Oscillator Settings");
        detail.Caption = FSAM7Device ? QStringLiteral("Select the 'Clock Source' to be used during programming")
                                     : QStringLiteral("Select the Oscillator Type (Internal or External) and Frequency "
                                                      "of the Target Chip");
    } else if (FActivePage == ectl::tsUserSig) {
        const bool energyMicro = FDevice->GetIsEnergyMicroDevice();
        header.Caption = energyMicro ? QStringLiteral("User Data Page Area Programming Options")
                                     : QStringLiteral("User Signature Row Area Programming Options");
        detail.Caption = energyMicro
            ? QStringLiteral("Select the required programming options for the User Data memory area")
            : QStringLiteral("Select the required programming options for the User Signature memory area");
    } else if (FActivePage == ectl::tsEeprom) {
        header.Caption = FEepromAreaName + QStringLiteral(" Area Programming Options");
        detail.Caption = QStringLiteral("Select the required programming options for the ") + FEepromAreaName
            + QStringLiteral(" memory area");
    }
    if (FActivePage == ectl::tsHeader && FWizardMode && !next.Enabled)
        FFocusControl = ectl::edUniqueId;
}

bool TZenoFrame::pcWizChanging()
{
    if (FActivePage == ectl::tsTarget && FDevice->UniqueId == 0) {
        CustomMessageDlg(QStringLiteral("Please select a valid device before continuing."), mtInformation, {mbOK},
                         HelpContext);
        return false;
    }
    return FActivePage != ectl::tsJTAGSettings || daisyChainAgrees();
}

bool TZenoFrame::daisyChainAgrees()
{
    const auto count = [this](TEditorControl name) { return int(S(name).Value); };
    const struct
    {
        bool Fails;
        const char *Message;
    } checks[] = {
        {count(ectl::spDevicesBefore) > 0 && count(ectl::spInstructionsBefore) == 0,
         "The JTAG Daisy Chain \u2018Bits Before\u2019 field must be > 0 if the \u2018Devices Before\u2019 field is > 0."},
        {count(ectl::spDevicesBefore) == 0 && count(ectl::spInstructionsBefore) > 0,
         "The JTAG \u2018Instruction Bits Before\u2019 cannot be >0 if the \u2018Devices Before\u2019 field is set to 0."},
        {count(ectl::spDevicesAfter) > 0 && count(ectl::spInstructionsAfter) == 0,
         "The JTAG Daisy Chain \u2018Bits After\u2019 field must be > 0 if the \u2018Devices After\u2019 field is > 0."},
        {count(ectl::spDevicesAfter) == 0 && count(ectl::spInstructionsAfter) > 0,
         "The JTAG \u2018Instruction Bits After\u2019 cannot be >0 if the \u2018Devices After\u2019 field is set to 0."},
    };
    for (const auto &check : checks)
        if (check.Fails) {
            CustomMessageDlg(QString::fromUtf8(check.Message), mtWarning, {mbOK}, HelpContext);
            return false;
        }
    return true;
}

void TZenoFrame::ReadNotes(TEditorControl page)
{
    const bool loading = FLoading;
    FLoading = true;
    S(ectl::memNotes).Text = GetNotesList(page);
    FLoading = loading;
}

void TZenoFrame::FormKeyDown(int key, bool ctrl, bool shift)
{
    if (ctrl && shift && key == 'D')
        S(ectl::tsDebug).Shown = true;
}

void TZenoFrame::memNotesChange()
{
    if (FLoading || !FWorkFile)
        return;
    const QString section = FActivePage.toString() + QStringLiteral(" Notes");
    const QStringList lines = S(ectl::memNotes).Text.split(u'\n');
    // The memo's last line break ends a line rather than starting one.
    const qsizetype count = lines.size() - (lines.last().isEmpty() ? 1 : 0);
    FWorkFile->WriteInteger(section, QStringLiteral("Count"), int(count));
    for (qsizetype i = 0; i < count; ++i)
        FWorkFile->WriteString(section, QString::number(i), lines[i]);
    FWorkFile->UpdateFile();
}

void TZenoFrame::edHeaderChange(const QString &senderName)
{
    if (FLoading || !FWorkFile)
        return;
    const TEditorControl sender = senderControl(senderName);
    TSettingEntry &control = S(sender);
    const auto isSender = [sender](TEditorControl name) { return sender == name; };
    if (std::any_of(std::begin(kHeaderKeys), std::end(kHeaderKeys), isSender)) {
        Controls.Store(sender, *FWorkFile);
    } else if (isSender(ectl::edBuildDate) || isSender(ectl::edAppendCustom)) {
        Controls.Store(sender, *FWorkFile);
        UpdateUniqueIdHint();
    } else if (isSender(ectl::chAppendDate)) {
        Controls.Store(sender, *FWorkFile);
        S(ectl::edBuildDate).Enabled = control.Checked;
        UpdateUniqueIdHint();
    } else if (isSender(ectl::chAppendVersion)) {
        Controls.Store(sender, *FWorkFile);
        S(ectl::edProjVersion).Enabled = control.Checked;
        spVersionChange(ectl::edProjVersion);
    } else if (isSender(ectl::chAppendCustom)) {
        Controls.Store(sender, *FWorkFile);
        S(ectl::edAppendCustom).Enabled = control.Checked;
        UpdateUniqueIdHint();
    } else if (isSender(ectl::chBootLoader)) {
        if (control.Shown)
            Controls.Store(sender, *FWorkFile);
    } else if (isSender(ectl::edUniqueId)) {
        const QString text = platform::trimLeftBlanksAndControls(control.Text).toUpper();
        control.Text = text;
        FWorkFile->WriteString(kHeader, QStringLiteral("Unique Id"), control.Text);
        FWorkFile->WriteString(QStringLiteral("History"), QStringLiteral("Vextools Version"), FProgramVersion);
        UpdateUniqueIdHint();
    }
    FWorkFile->UpdateFile();
    if (FActivePage == ectl::tsHeader && S(ectl::pcWiz).Shown)
        S(ectl::btnNext).Enabled = nextAllowedOnPage();
}

// The header page goes on only with a Unique Id.
bool TZenoFrame::nextAllowedOnPage() const
{
    return FActivePage != ectl::tsHeader || !S(ectl::edUniqueId).Text.isEmpty();
}

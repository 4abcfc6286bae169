// The two views of the script builder (the wizard of a new project, the
// tabs of an opened one), the walk through the pages, and the texts above
// each page.
#include "mainprogram/scriptbuilder/ScriptBuilderForm.h"

#include "mainprogram/core/MainSuite.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/projecteditor/EditorTabRows.h"
#include "platform/FileResolver.h"
#include "platform/RegIniFile.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

struct TPageTexts {
    const char *Page;
    const char *Header;
    const char *Detail;
};

// "%1" stands for the name of the device's second memory area.
const TPageTexts kPageTexts[] = {
    {"tsFirst", "Select Script Options", "Select which scripting tasks to execute from the list below"},
    {"tsBase", "Base Project", "Select a Zeno base project to use with the script"},
    {"tsDatabase", "Database Options", "Select the interface database alias and table name"},
    {"tsMap", "Map file Options", "Select a map file to define Flash and %1 areas"},
    {"tsConnection", "Target Connection and Disconection Options",
     "Select method by which the target system is to be detected and disconnected"},
    {"tsMUXOptions", "MUX Options", "Select the multiplexer channel to set before each target"},
    {"tsBarcode", "Barcode Options", "Tick box to enable barcode scanning"},
    {"tsGetSerialNumber", "Generate Serial Number", "Generate a unique serial number to program"},
    {"tsCheckDatabase", "Check Database Values",
     "Check the values read out and stored in the database, enter Failure Conditions"},
    {"tsChipErase", "Chip Erase", "Tick box to perform a chip erase"},
    {"tsChipErase2", "Chip Erase 2", "Tick box to perform a chip erase"},
    {"tsSpecialOptions", "Special Options", "Choose which special options to perform"},
    {"tsPostEraseFlashWrite", "Post Erase Flash Area Programming Tasks", "Add the required Flash write tasks"},
    {"tsWriteDataToFile", "Write Data to File Tasks", "Add the required file write tasks"},
    {"tsPostEraseEepromWrite", "Post Erase %1 Area Programming Tasks", "Add the required write tasks"},
    {"tsPreEraseFlashRead", "Pre Erase Flash Area Programming Tasks", "Add the required Flash read tasks"},
    {"tsPreEraseEepromRead", "Pre Erase %1 Area Programming Tasks", "Add the required read tasks"},
    {"tsPreEraseReadFromFile", "Pre Erase Read From File", "Add the required read tasks"},
    {"tsPreFuseBytes", "Fuse Write", "Select which fuses to write from the list below"},
    {"tsPowerCycle1", "Power/Reset Cycle 1 ", "Tick box to power cycle target, and re-verify signature"},
    {"tsPowerCycle2", "Power/Reset Cycle 2", "Tick box to power cycle target, and re-verify signature"},
    {"tsPowerCycle3", "Power/Reset Cycle 3", "Tick box to power cycle target, and re-verify signature"},
    {"tsPowerCycle4", "Power/Reset Cycle 4", "Tick box to power cycle target, and re-verify signature"},
    {"tsPowerCycle5", "Power/Reset Cycle 5", "Tick box to power cycle target, and re-verify signature"},
    {"tsFuseVerify", "Fuse Verify", "Tick box to verify fuses written previously"},
    {"tsPostEraseFlashRead", "Post Erase Flash Read Tasks", "Add the required Flash read tasks after Erasing"},
    {"tsPostEraseEepromRead", "Post Erase %1 Read Tasks", "Add the required %1 read tasks after Erasing"},
    {"tsValidateReadData", "Validate Read data",
     "Perform validation on the data read and change db status appropriately"},
    {"tsInsertScript", "Insert Script", "Choose another Vextron Script File (VSF) to insert"},
    {"tsAutoProg", "Target AutoProgram1", "Choose first Zeno project to autoprogram"},
    {"tsRunTarget", "Run Target", "Select 'Run Target' Project to set up Programmer I/O for code execution"},
    {"tsPostFlashRead", "Post-Program Flash Read Tasks", "Add the required Flash read tasks"},
    {"tsPostEepromRead", "Post-Program %1 Read Tasks", "Add the required %1 read tasks"},
    {"tsAutoProg2", "Target AutoProgram2", "Choose a second project to autoprogram"},
    {"tsAutoProg3", "Target AutoProgram3", "Choose a second project to autoprogram"},
    {"tsFlashWrite", "FLASH Area Programming Tasks", "Add the required Flash write tasks"},
    {"tsEEPROMWrite", "%1 Area Programming Tasks", "Add the required %1 write tasks"},
    {"tsFlashChecksum", "Flash Checksum", "Calcualte and store a Flash Checksum"},
    {"tsEepromChecksum", "%1 Checksum", "Calcualte and store an %1 Checksum"},
    {"tsPreLock", "Pre-Lock Fuse Write", "Select which fuses to write from the list below"},
    {"tsFinalFlashRead", "Final Flash Read Tasks", "Add the required Flash read task"},
    {"tsFinalEepromRead", "Final %1 Read Tasks", "Add the required %1 read task"},
    {"tsFinalReadFromFile", "Final Read From File Taks", "Add the required read from file tasks"},
    {"tsFinalCheckDatabase", "Final Check Database Values",
     "Check the values read out and stored in the database, enter Failure Conditions"},
    {"tsPreLockFuseVerify", "Pre-Lock Fuse Verify", "Tick box to verify fuses written previously"},
    {"tsFuseRead", "Read Fuses to database", "Read back the target fuses and store in the interface db"},
    {"tsLockBytes", "Security Locks Write", "Select which security bits to write"},
    {"tsAccessLockedDevice", "Access Locked Device", "Unlock a locked target before it is programmed"},
    {"tsCustomExe", "Run a Custom Console Application", "Execute a custom console application and wait for result"},
    {"tsZebra", "Print a label", "Connect a Zebra Printer on LPT1"},
    {"tsCustom", "Custom Commands", "Enter any custom commands to be executed at the end"},
    {"tsSuccessMessage", "Success Message", "Set a custom message to display when the script passes"},
};

const QString kWelcomeBody = QStringLiteral(
    "This wizard helps you to create a 'Script Source File' (*.VSF) which can be executed with the Vextron Vexdesk "
    "software.\n\nPlease follow the on-screen instructions for each tab of the wizard and fill in all the necessary "
    "information.\n\nYou may proceed to the next tab by pressing the <Next> button.  Any settings entered in the "
    "Script Wizard may be changed at a later date by re-opening the relevant file (*.VSF).\n\n\n\nTo continue, "
    "click Next.");

const QString kClosingBody = QStringLiteral(
    "You have entered all the required details to create a new script source file.\n\nClick Save to save this to "
    "disk.\n\nThen click Build to create the VSF file to be used by Vexdesk.\n\n\nTo close, click Finish.");

} // namespace

bool TfScriptBuilder::notesShown() const
{
    return m_host.State().Settings->ReadBool(QStringLiteral("ScriptBuilder"), QStringLiteral("View Notes"), true);
}

void TfScriptBuilder::SetViewType()
{
    const bool wizard = m_state->FWizardView;
    tabRows->setVisible(!wizard);
    pcWiz->setDocumentMode(wizard);
    pcWiz->setCurrentIndex(0);
    panBottom->setVisible(wizard);
    panBitmap->setVisible(wizard);
    setMinimumSize(0, 0);
    if (wizard) {
        PlaceInArea(QSize(575, 550));
        ShowWelcome(true);
        btnNext->setEnabled(true);
        btnBack->setEnabled(false);
        btnClose->setText(QStringLiteral("&Close"));
    } else {
        ShowWelcome(false);
        PlaceInArea(QSize(760, 520));
    }
    Refresh();
}

void TfScriptBuilder::ShowWelcome(bool show)
{
    panBitmap->setVisible(show || m_state->FWizardView);
    panWelcome->setVisible(show);
    panWizardTop->setVisible(!show);
    pcWiz->setVisible(!show);
    tabRows->setVisible(!show && !m_state->FWizardView);
    const bool first = pcWiz->currentWidget()->objectName() == QLatin1String("tsFirst");
    labWelcomeTop->setText(first ? QStringLiteral("Welcome to the Vextron Script Wizard") : QStringLiteral("Congratulations!"));
    labWelcomeBody->setText(first ? kWelcomeBody : kClosingBody);
    btnSave->setVisible(!first);
    panNotes->setVisible(!show && notesShown());
}

// The index of the next page with a visible tab in direction, or index.
int TfScriptBuilder::stepFrom(int index, int direction) const
{
    for (int i = index + direction; i >= 0 && i < pcWiz->count(); i += direction)
        if (pcWiz->isTabVisible(i))
            return i;
    return index;
}

void TfScriptBuilder::btnNextClick()
{
    if (panWelcome->isVisible() && pcWiz->currentIndex() == 0) {
        ShowWelcome(false);
        btnBack->setEnabled(true);
        pcWizChange();
        return;
    }
    pcWiz->setCurrentIndex(stepFrom(pcWiz->currentIndex(), 1));
    const QString page = pcWiz->currentWidget()->objectName();
    if (page == QLatin1String("tsBase"))
        btnNext->setEnabled(!m_state->FBaseProjectFile.isEmpty()
                            && QFileInfo(platform::resolveFileName(m_state->FBaseProjectFile)).isFile());
    else
        btnNext->setEnabled(page != QLatin1String("tsLast"));
    btnBack->setEnabled(true);
    if (page == QLatin1String("tsLast")) {
        btnClose->setText(QStringLiteral("&Finish"));
        ShowWelcome(true);
    } else {
        btnClose->setText(QStringLiteral("&Close"));
    }
}

void TfScriptBuilder::btnBackClick()
{
    if (pcWiz->currentIndex() == 0) {
        ShowWelcome(true);
        btnBack->setEnabled(false);
        btnNext->setEnabled(true);
        return;
    }
    pcWiz->setCurrentIndex(stepFrom(pcWiz->currentIndex(), -1));
    btnNext->setEnabled(true);
    btnClose->setText(QStringLiteral("&Close"));
    ShowWelcome(false);
    btnBack->setEnabled(true);
}

void TfScriptBuilder::actCloseAppExecute()
{
    if (btnClose->text() != QLatin1String("&Finish")) {
        close();
        return;
    }
    // Tabs only once the project is saved: an unsaved one stays on the closing panel.
    if (!Save())
        return;
    m_state->FWizardView = false;
    SetViewType();
}

void TfScriptBuilder::ShowPage(const QString &page)
{
    for (int i = 0; i < pcWiz->count(); ++i)
        if (pcWiz->widget(i)->objectName() == page) {
            pcWiz->setCurrentIndex(i);
            if (m_state->FWizardView && panWelcome->isVisible())
                ShowWelcome(false);
            return;
        }
}

void TfScriptBuilder::pcWizChange()
{
    if (!pcWiz->currentWidget())
        return;
    const QString page = pcWiz->currentWidget()->objectName();
    const bool filling = m_filling;
    m_filling = true;
    memNotes->setPlainText(m_state->ReadNotes(page).join(u'\n'));
    memNotes->moveCursor(QTextCursor::Start);
    m_filling = filling;
    pageHeader(page);
}

void TfScriptBuilder::pageHeader(const QString &page)
{
    const QString area = m_state->FEepromAreaName;
    if (page == QLatin1String("tsCheckSignature")) {
        const bool jtag = m_state->Controls.contains(sbctl::chCheckJTAGID)
                          && m_state->S(sbctl::chCheckJTAGID).Shown;
        labWizHeader->setText(jtag ? QStringLiteral("Target Device - Signature and JTAG ID options")
                                   : QStringLiteral("Target Signature Options"));
        labWizDetail->setText(jtag ? QStringLiteral("Tick boxes to enable target signature and JTAG ID reading and verification")
                                   : QStringLiteral("Tick boxes to enable target signature reading and verification"));
        return;
    }
    for (const TPageTexts &texts : kPageTexts)
        if (page == QLatin1String(texts.Page)) {
            labWizHeader->setText(QString::fromLatin1(texts.Header).replace(QStringLiteral("%1"), area));
            labWizDetail->setText(QString::fromLatin1(texts.Detail).replace(QStringLiteral("%1"), area));
            return;
        }
}

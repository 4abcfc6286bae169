// The two views of the script builder (the wizard of a new project, the
// tabs of an opened one), the walk through the pages, and the texts above
// each page, with the notes memos the pages hold.
#include "mainprogram/scriptbuilder/ScriptBuilderForm.h"

#include "mainprogram/core/MainSuite.h"
#include "mainprogram/core/MainWindowHost.h"
#include "platform/FileResolver.h"
#include "platform/RegIniFile.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

struct TPageTexts {
    TBuilderControl Page;
    const char *Header;
    const char *Detail;
};

// "%1" stands for the name of the device's second memory area.
const TPageTexts kPageTexts[] = {
    {sbctl::tsFirst, "Select Script Options", "Select which scripting tasks to execute from the list below"},
    {sbctl::tsBase, "Base Project", "Select a Zeno base project to use with the script"},
    {sbctl::tsDatabase, "Database Options", "Select the interface database alias and table name"},
    {sbctl::tsMap, "Map file Options", "Select a map file to define Flash and %1 areas"},
    {sbctl::tsConnection, "Target Connection and Disconection Options",
     "Select method by which the target system is to be detected and disconnected"},
    {sbctl::tsMUXOptions, "MUX Options", "Select the multiplexer channel to set before each target"},
    {sbctl::tsBarcode, "Barcode Options", "Tick box to enable barcode scanning"},
    {sbctl::tsGetSerialNumber, "Generate Serial Number", "Generate a unique serial number to program"},
    {sbctl::tsCheckDatabase, "Check Database Values",
     "Check the values read out and stored in the database, enter Failure Conditions"},
    {sbctl::tsChipErase, "Chip Erase", "Tick box to perform a chip erase"},
    {sbctl::tsChipErase2, "Chip Erase 2", "Tick box to perform a chip erase"},
    {sbctl::tsSpecialOptions, "Special Options", "Choose which special options to perform"},
    {sbctl::tsPostEraseFlashWrite, "Post Erase Flash Area Programming Tasks", "Add the required Flash write tasks"},
    {sbctl::tsWriteDataToFile, "Write Data to File Tasks", "Add the required file write tasks"},
    {sbctl::tsPostEraseEepromWrite, "Post Erase %1 Area Programming Tasks", "Add the required write tasks"},
    {sbctl::tsPreEraseFlashRead, "Pre Erase Flash Area Programming Tasks", "Add the required Flash read tasks"},
    {sbctl::tsPreEraseEepromRead, "Pre Erase %1 Area Programming Tasks", "Add the required read tasks"},
    {sbctl::tsPreEraseReadFromFile, "Pre Erase Read From File", "Add the required read tasks"},
    {sbctl::tsPreFuseBytes, "Fuse Write", "Select which fuses to write from the list below"},
    {sbctl::tsPowerCycle1, "Power/Reset Cycle 1 ", "Tick box to power cycle target, and re-verify signature"},
    {sbctl::tsPowerCycle2, "Power/Reset Cycle 2", "Tick box to power cycle target, and re-verify signature"},
    {sbctl::tsPowerCycle3, "Power/Reset Cycle 3", "Tick box to power cycle target, and re-verify signature"},
    {sbctl::tsPowerCycle4, "Power/Reset Cycle 4", "Tick box to power cycle target, and re-verify signature"},
    {sbctl::tsPowerCycle5, "Power/Reset Cycle 5", "Tick box to power cycle target, and re-verify signature"},
    {sbctl::tsFuseVerify, "Fuse Verify", "Tick box to verify fuses written previously"},
    {sbctl::tsPostEraseFlashRead, "Post Erase Flash Read Tasks", "Add the required Flash read tasks after Erasing"},
    {sbctl::tsPostEraseEepromRead, "Post Erase %1 Read Tasks", "Add the required %1 read tasks after Erasing"},
    {sbctl::tsValidateReadData, "Validate Read data",
     "Perform validation on the data read and change db status appropriately"},
    {sbctl::tsInsertScript, "Insert Script", "Choose another Vextron Script File (VSF) to insert"},
    {sbctl::tsAutoProg, "Target AutoProgram1", "Choose first Zeno project to autoprogram"},
    {sbctl::tsRunTarget, "Run Target", "Select 'Run Target' Project to set up Programmer I/O for code execution"},
    {sbctl::tsPostFlashRead, "Post-Program Flash Read Tasks", "Add the required Flash read tasks"},
    {sbctl::tsPostEepromRead, "Post-Program %1 Read Tasks", "Add the required %1 read tasks"},
    {sbctl::tsAutoProg2, "Target AutoProgram2", "Choose a second project to autoprogram"},
    {sbctl::tsAutoProg3, "Target AutoProgram3", "Choose a second project to autoprogram"},
    {sbctl::tsFlashWrite, "FLASH Area Programming Tasks", "Add the required Flash write tasks"},
    {sbctl::tsEEPROMWrite, "%1 Area Programming Tasks", "Add the required %1 write tasks"},
    {sbctl::tsFlashChecksum, "Flash Checksum", "Calcualte and store a Flash Checksum"},
    {sbctl::tsEepromChecksum, "%1 Checksum", "Calcualte and store an %1 Checksum"},
    {sbctl::tsPreLock, "Pre-Lock Fuse Write", "Select which fuses to write from the list below"},
    {sbctl::tsFinalFlashRead, "Final Flash Read Tasks", "Add the required Flash read task"},
    {sbctl::tsFinalEepromRead, "Final %1 Read Tasks", "Add the required %1 read task"},
    {sbctl::tsFinalReadFromFile, "Final Read From File Taks", "Add the required read from file tasks"},
    {sbctl::tsFinalCheckDatabase, "Final Check Database Values",
     "Check the values read out and stored in the database, enter Failure Conditions"},
    {sbctl::tsPreLockFuseVerify, "Pre-Lock Fuse Verify", "Tick box to verify fuses written previously"},
    {sbctl::tsFuseRead, "Read Fuses to database", "Read back the target fuses and store in the interface db"},
    {sbctl::tsLockBytes, "Security Locks Write", "Select which security bits to write"},
    {sbctl::tsAccessLockedDevice, "Access Locked Device", "Unlock a locked target before it is programmed"},
    {sbctl::tsCustomExe, "Run a Custom Console Application",
     "Execute a custom console application and wait for result"},
    {sbctl::tsZebra, "Print a label", "Connect a Zebra Printer on LPT1"},
    {sbctl::tsCustom, "Custom Commands", "Enter any custom commands to be executed at the end"},
    {sbctl::tsSuccessMessage, "Success Message", "Set a custom message to display when the script passes"},
};

const QString kWelcomeBody = QStringLiteral(
    "This wizard helps you to create a 'Script Source File' (*.VSF) which can be executed with the Vextron Vexdesk "
    "software.\n\nPlease follow the on-screen instructions for each tab of the wizard and fill in all the necessary "
    "information.\n\nYou may proceed to the next tab by pressing the <Next> button.  Any settings entered in the "
    "Script Wizard may be changed at a later date by re-opening the relevant file (*.VSF).\n\n\n\nTo continue, "
    "click Next.");

// The wizard view has no Build button: Finish opens the tabs, whose Compile
// on the Project Toolbar makes the script file.
const QString kClosingBody = QStringLiteral(
    "You have entered all the required details to create a new script source file.\n\nClick Save to save this to "
    "disk.\n\nThen click Finish to see the project in tabs, and click Compile on the Project Toolbar to create "
    "the VSF file to be used by Vexdesk.");

} // namespace

bool TfScriptBuilder::notesShown() const
{
    return m_host.State().Settings->ReadBool(QStringLiteral("ScriptBuilder"), QStringLiteral("View Notes"), true);
}

void TfScriptBuilder::SetViewType()
{
    const bool wizard = m_state->FWizardView;
    pcWiz->tabBar()->setVisible(!wizard);
    pcWiz->setDocumentMode(wizard);
    pcWiz->setCurrentIndex(0);
    panBottom->setVisible(wizard);
    panBitmap->setVisible(wizard);
    setMinimumSize(0, 0);
    // A window the user maximised stays so, through Finish too.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    const bool placed = !sub || !sub->isMaximized();
    if (wizard) {
        if (placed)
            PlaceInArea(QSize(575, 550));
        ShowWelcome(true);
        btnNext->setEnabled(true);
        btnBack->setEnabled(false);
        btnClose->setText(QStringLiteral("&Close"));
    } else {
        ShowWelcome(false);
        if (placed)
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
    const bool first = pcWiz->currentWidget()->objectName() == sbctl::tsFirst;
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
    if (page == sbctl::tsBase)
        btnNext->setEnabled(!m_state->FBaseProjectFile.isEmpty()
                            && QFileInfo(platform::resolveFileName(m_state->FBaseProjectFile)).isFile());
    else
        btnNext->setEnabled(page != sbctl::tsLast);
    btnBack->setEnabled(true);
    if (page == sbctl::tsLast) {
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
        // The window is the sub-window that holds the builder.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
        return;
    }
    // Tabs only once the project is saved: an unsaved one stays on the closing panel.
    if (!Save())
        return;
    m_state->FWizardView = false;
    m_state->UpdateCaption();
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
    readPageNotes(page);
    pageHeader(page);
}

void TfScriptBuilder::addPageMemos(TBuilderControl page, QBoxLayout *layout)
{
    for (const TPageMemo &def : PageMemos()) {
        if (def.Page != page)
            continue;
        auto *panel = new QWidget;
        panel->setObjectName(def.Panel ? QString(*def.Panel) : QString());
        auto *column = new QVBoxLayout(panel);
        column->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(QLatin1String(def.Caption));
        auto *edit = new QPlainTextEdit;
        edit->setObjectName(QLatin1String(def.Name));
        edit->setMaximumHeight(70);
        edit->setTabChangesFocus(true);
        label->setBuddy(edit);
        const QString notes = QLatin1String(def.Notes);
        connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, notes] {
            if (!m_filling)
                m_state->WriteNotes(notes, edit->toPlainText().split(u'\n'));
        });
        column->addWidget(label);
        column->addWidget(edit);
        layout->addWidget(panel);
        m_pageMemos.append({edit, panel, &def});
    }
}

// The shared memo takes the page's notes, the page's own memos follow; on
// the Connection page the shared one holds the notes shown on an error.
void TfScriptBuilder::readPageNotes(const QString &page)
{
    const bool filling = m_filling;
    m_filling = true;
    const bool connection = page == sbctl::tsConnection;
    labNotes->setText(connection ? QStringLiteral("&On Error Notes") : QStringLiteral("&Notes to Display"));
    auto show = [this](QPlainTextEdit *memo, const QString &name) {
        memo->setPlainText(m_state->ReadNotes(name).join(u'\n'));
        memo->moveCursor(QTextCursor::Start);
    };
    show(memNotes, page);
    for (const TShownMemo &memo : m_pageMemos)
        if (memo.Def->Page == page)
            show(memo.Edit, QLatin1String(memo.Def->Notes));
    m_filling = filling;
}

void TfScriptBuilder::pageHeader(const QString &page)
{
    const QString area = m_state->FEepromAreaName;
    if (page == sbctl::tsCheckSignature) {
        const bool jtag = m_state->S(sbctl::chCheckJTAGID).Shown;
        labWizHeader->setText(jtag ? QStringLiteral("Target Device - Signature and JTAG ID options")
                                   : QStringLiteral("Target Signature Options"));
        labWizDetail->setText(jtag ? QStringLiteral("Tick boxes to enable target signature and JTAG ID reading and verification")
                                   : QStringLiteral("Tick boxes to enable target signature reading and verification"));
        return;
    }
    for (const TPageTexts &texts : kPageTexts)
        if (page == texts.Page) {
            labWizHeader->setText(QString::fromLatin1(texts.Header).replace(QStringLiteral("%1"), area));
            labWizDetail->setText(QString::fromLatin1(texts.Detail).replace(QStringLiteral("%1"), area));
            return;
        }
}

/*
 * Wraps a TScriptWizard, which holds the document and does the saving and script building, in a
 * document window. The constructor builds the controls, connects the state's signals, sizes the
 * window and opens the file last. Compile saves, builds and reports in a message box that carries
 * a panel of follow-up buttons; a click there stores a choice and closes the box, and the choice
 * is carried out afterwards. FileName is copied from the state after opening and after both kinds
 * of save, because the main window finds the document by it.
 */
#include "mainprogram/ScriptWizard/ScriptWizard.h"

#include "Common/forms/QorMessageDlg.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/mainwindow/DocumentWindows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

TfScriptWizard::TfScriptWizard(QMdiArea *area, TMainWindowHost &host, const QString &fileName)
    : TfVxMDI(area, fileName), m_host(host), m_state(host, fileName)
{
    setObjectName(QStringLiteral("fScriptWizard"));
    setWindowTitle(QStringLiteral("Script Wizard"));
    setAttribute(Qt::WA_DeleteOnClose);

    actSave = new QAction(QStringLiteral("&Save"), this);
    actSave->setObjectName(QStringLiteral("actSave"));
    connect(actSave, &QAction::triggered, this, &TfScriptWizard::Save);
    actBuild = new QAction(QStringLiteral("&Compile"), this);
    actBuild->setObjectName(QStringLiteral("actBuild"));
    actBuild->setStatusTip(QStringLiteral("Generate Script"));
    actBuild->setToolTip(QStringLiteral("Generate Script"));
    connect(actBuild, &QAction::triggered, this, &TfScriptWizard::actBuildExecute);
    addActions({actSave, actBuild});

    lbOptions = new QListWidget;
    lbOptions->setObjectName(QStringLiteral("lbOptions"));
    for (const QString &task : TaskNames()) {
        auto *item = new QListWidgetItem(task, lbOptions);
        // A check box needs both the flag and a check state: an item without a state is drawn
        // without a box.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    auto *layout = new QHBoxLayout(this);
    QWidget *tasks = buildTasks();
    layout->addWidget(tasks, 1);
    layout->addWidget(lbOptions, 1);
    // The window is in its area already, where new controls would show only
    // at the next turn of the event loop; shown now, they count for its size.
    tasks->show();
    lbOptions->show();
    buildPanel();
    // Every task name shows whole.
    for (QListWidget *list : {lbTasks, lbOptions})
        list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth()
                              + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);

    connect(&m_state, &TScriptWizard::captionChanged, this, &QWidget::setWindowTitle);
    connect(&m_state, &TScriptWizard::readOnlyChanged, actBuild, [this](bool readOnly) {
        actBuild->setEnabled(!readOnly);
    });
    // Comes after the minimum widths above, so that the size hint counts them. A hint of 700 asks
    // for a width of 700, one of 500 for 640.
    PlaceInArea(QSize(std::max(640, sizeHint().width()), 460));
    // Opened after the connections are made, so a caption or read-only change emitted while
    // opening reaches the window and the Compile action.
    m_state.Open();
    // Taken from the state and not from the argument, which may be empty when the default file is
    // meant.
    FileName = m_state.FileName;
}

// Sets the members lbTasks, btnAdd, btnRemove and btnEdit on the way. The returned group has no
// parent yet; the constructor's layout gives it one.
QWidget *TfScriptWizard::buildTasks()
{
    auto *group = new QGroupBox(QStringLiteral("Script Tasks"));
    lbTasks = new QListWidget;
    lbTasks->setObjectName(QStringLiteral("lbTasks"));
    lbTasks->addItems(TaskNames());
    btnAdd = new QPushButton(QStringLiteral("&Add"));
    btnRemove = new QPushButton(QStringLiteral("&Remove"));
    btnEdit = new QPushButton(QStringLiteral("&Edit"));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {btnAdd, btnRemove, btnEdit}) {
        button->setEnabled(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto *layout = new QHBoxLayout(group);
    layout->addWidget(lbTasks, 1);
    layout->addLayout(buttons);
    return group;
}

void TfScriptWizard::buildPanel()
{
    // Child of the window but in none of its layouts: it stays hidden until actBuildExecute hands
    // it to the result box.
    panBuild = new QFrame(this);
    panBuild->setObjectName(QStringLiteral("panBuild"));
    auto *group = new QGroupBox(QStringLiteral("Options:"));
    sbtnTest = new QPushButton(QStringLiteral("Test script file in script debugger"));
    sbtnViewScript = new QPushButton(QStringLiteral("  View Script file"));
    sbtnUpload = new QPushButton(QStringLiteral("  &Upload/Verify the required base collection"));
    const std::pair<QPushButton *, BuildChoice> buttons[] = {
        {sbtnTest, BuildChoice::Test}, {sbtnViewScript, BuildChoice::View}, {sbtnUpload, BuildChoice::Upload}};
    auto *column = new QVBoxLayout(group);
    for (const auto &[button, choice] : buttons) {
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("text-align: left"));
        // The choice is copied into the lambda, because the array it comes from is local and gone
        // by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, choice = choice] { choose(choice); });
        column->addWidget(button);
    }
    auto *layout = new QVBoxLayout(panBuild);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    // No layout of the window manages this panel, so it has to take its size from its contents
    // here.
    panBuild->adjustSize();
    panBuild->hide();
}

// Built at the first call and kept for the life of the program, so the reference stays valid. Both
// lists are filled from it, which gives a task the same row in lbTasks and lbOptions.
const QStringList &TfScriptWizard::TaskNames()
{
    static const QStringList names = {
        "Base Project", "Database Options", "Map File - FLASH/EEPROM tasks",
        "Target Connection/Disconnection Options", "Scan Barcode", "Generate Serial Number",
        "Read and Check Signature", "Pre-Erase Flash Read", "Pre-Erase Eeprom Read", "Pre-Erase Read From File",
        "Check Database Values", "Chip Erase", "Post-Erase Flash Write", "Post-Erase Eeprom Write", "Special Options",
        "Fuse Write", "Power/Reset Cycle 1", "Fuse Verify", "Post Erase Flash Read", "Post Erase Eeprom Read",
        "Validate Read Data", "Target AutoProgram1", "Power/Reset Cycle 2", "Run Target", "Power/Reset Cycle 3",
        "Post-Program Flash Read", "Post-Program EEPROM Read", "Write Data to File", "Chip Erase 2",
        "Target AutoProgram2", "Power/Reset Cycle 4", "FLASH Area Programming", "EEPROM Area Programming",
        "Target AutoProgram3", "Pre-Lock Fuse Write", "Power/Reset Cycle 5", "Pre-Lock Fuse Verify",
        "Fuse Read to DB", "Security Locks Write", "Access Locked Device", "Final Flash Read", "Final Eeprom Read",
        "Final Read From File", "Final Check Database Values", "Calculate Flash Checksum",
        "Calculate Eeprom Checksum", "Run a Custom Console Application", "Zebra Printer", "Custom Commands",
        "Success Message"};
    return names;
}

// The name is copied whether or not the save succeeded, so FileName follows the state in both
// cases.
bool TfScriptWizard::Save()
{
    const bool saved = m_state.Save();
    FileName = m_state.FileName;
    return saved;
}

QString TfScriptWizard::SaveAs()
{
    // Override cursors form a stack in Qt, so this one needs exactly one matching restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString path = m_state.SaveAs();
    QApplication::restoreOverrideCursor();
    FileName = m_state.FileName;
    return path;
}

// Hands out actBuild itself, so the disabling for a read-only document also holds for a command
// that comes from the main window.
QAction *TfScriptWizard::RoutedAction(TProjectCommand command)
{
    return command == TProjectCommand::Compile ? actBuild : nullptr;
}

void TfScriptWizard::actBuildExecute()
{
    Save();
    QString message;
    const bool built = m_state.BuildScript(message);
    // Composed for both outcomes: the same text goes into the error box or into the box with the
    // panel.
    const QString report = m_state.BuildReport(built, message);
    if (!built) {
        QorMessageDlg(report, mtError, {mbOK});
        return;
    }
    // Reset before the box opens, so closing it without a panel button leaves None and nothing
    // follows. The exchange below empties the field again as it is read.
    m_choice = BuildChoice::None;
    CustomMB(report, mtInformation, panBuild, false);
    // Acted on once the box is gone, so no window opens under it.
    switch (std::exchange(m_choice, BuildChoice::None)) {
    case BuildChoice::View:
        OpenScriptFile(m_state.ScriptPath(), false);
        break;
    case BuildChoice::Test:
        OpenScriptFile(m_state.ScriptPath(), true);
        break;
    case BuildChoice::Upload:
        m_host.OnRunVexupload(m_state.UploadCollection);
        break;
    case BuildChoice::None:
        break;
    }
}

// Only records the click and closes the box. That lets CustomMB return to actBuildExecute, which
// acts on the choice.
void TfScriptWizard::choose(BuildChoice choice)
{
    m_choice = choice;
    HideCustomMB();
}

// A path that does not exist is passed over without a message.
void TfScriptWizard::OpenScriptFile(const QString &path, bool test)
{
    if (!QFileInfo::exists(path))
        return;
    // The test goes on only in a script window: the result may be null, or a window of another
    // kind.
    TfVxMDI *window = m_host.OpenFile(path);
    if (!test || !window || window->Kind != DocumentKinds::Script)
        return;
    // Triggers the window's own action, the one it offers for the toolbar command, so a disabled
    // action stays without effect here too.
    if (QAction *testAction = window->RoutedAction(TProjectCommand::TestScript))
        testAction->trigger();
}

// An ignored event keeps the window open; an accepted one closes it, and WA_DeleteOnClose then
// deletes it together with m_state.
void TfScriptWizard::closeEvent(QCloseEvent *event)
{
    if (m_state.CloseQuery())
        event->accept();
    else
        event->ignore();
}

void RegisterScriptWizardWindows()
{
    // The factory does not use the registry's last argument. The new window needs no owner here,
    // since it deletes itself on close.
    TDocumentWindows::Register(DocumentKinds::ScriptWizard,
                               [](TMainWindowHost &host, QMdiArea *area, const QString &fileName, bool) {
                                   return new TfScriptWizard(area, host, fileName);
                               });
}

// The script wizard window in Vextools: opened from a .VZZ and from File >
// New, Compile through the project toolbar with the result box's buttons,
// the close question, and a read-only file.
#include "Common/UtilsVCL.h"
#include "Common/database/DataModule.h"
#include "mainprogram/ScriptWizard/ScriptWizard.h"
#include "mainprogram/VxMDIBase.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/mainwindow/ActionRouting.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/mainwindow/Documents.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/settings/Setup.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "platform/VXInifiles.h"
#include "support/StandInMainWindowHost.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

using namespace DocumentKinds;

// A script editor that counts its test runs.
class ScriptWindow : public TfVxMDI {
public:
    // The counter goes up through the action's signal, so a run is counted however the action is
    // triggered, and the connection ends with the window.
    ScriptWindow(QMdiArea *area, const QString &fileName) : TfVxMDI(area, fileName), actTest(new QAction(this))
    {
        FileName = fileName;
        connect(actTest, &QAction::triggered, this, [this] { ++tests; });
    }
    // Answers for TestScript alone; for another command the null return means this window offers
    // no action.
    QAction *RoutedAction(TProjectCommand command) override
    {
        return command == TProjectCommand::TestScript ? actTest : nullptr;
    }
    QAction *actTest;
    int tests = 0;
};

// Members are destroyed in reverse order, so the setup dialog goes before the window, and both go
// before the data module, the notifier scope and the temporary folder. Keep that order when adding
// members, since the window is handed plain pointers to the dialog and to the data module.
class VextoolsScriptWizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
        // The registry of windows is shared by the whole program, so it is emptied before this
        // fixture puts in the wizard and its own script window.
        TDocumentWindows::Clear();
        RegisterScriptWizardWindows();
        // The wizard's View and Test buttons open a script through this factory. It keeps the
        // latest window it made in script, which stays null until a script is opened.
        TDocumentWindows::Register(Script, [this](TMainWindowHost &, QMdiArea *area, const QString &fileName, bool) {
            script = new ScriptWindow(area, fileName);
            return script;
        });
        window = std::make_unique<TfVextron>(QStringList{"/AUTORUN"});
        setup = std::make_unique<TfSetup>(window->State(), nullptr);
        window->SetSetupDialog(setup.get());
        // The script kinds open only with the database module.
        window->SetDataModule(&dm);
        window->State().DataFolder = dir.filePath("data/");
        QDir().mkpath(window->State().DataFolder);
        window->Documents().ScreenWidth = 1280;
        vextest::showActive(window.get());
        // Cleared last, so the message counts in the tests start from zero after the set-up.
        messages.clear();
    }
    void TearDown() override
    {
        // The windows close while their kinds are still registered. The registry is then cleared
        // because the Script factory captures this fixture and must not outlive it.
        window->mdiArea->closeAllSubWindows();
        TDocumentWindows::Clear();
    }
    // Writes a wizard file with a task count of 0 and returns its full path. It has no [Test]
    // section, which a later check relies on.
    QString made(const QString &name)
    {
        vextest::writeFile(dir.filePath(name), "[Tasks]\r\nCount=0\r\n");
        return dir.filePath(name);
    }
    QAction *compile() const
    {
        // Brings the routed actions up to date with the active window first, so the caller sees
        // the current enabled state.
        window->Router().Update();
        return window->Router().Action(TProjectCommand::Compile);
    }
    // Compile, then the result box's button.
    void compileAndPress(QPushButton *TfScriptWizard::*button, TfScriptWizard &wizard, const QString &snapshot = {})
    {
        // Arranged before the click, because the click does not return while the modal box is
        // open. The button is given as a pointer to member, so one helper serves both View Script
        // and Test.
        vextest::whenModalOpens([&](QWidget *box) {
            if (!snapshot.isEmpty())
                vextest::saveSnapshot(box, snapshot);
            QTest::mouseClick(wizard.*button, Qt::LeftButton);
        });
        // The project toolbar's button, as a user clicks it.
        QTest::mouseClick(window->dxProjectToolbar->widgetForAction(compile()), Qt::LeftButton);
    }

    QTemporaryDir dir;
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
    Tdm dm;
    std::unique_ptr<TfVextron> window;
    std::unique_ptr<TfSetup> setup;
    ScriptWindow *script = nullptr;
};

TEST_F(VextoolsScriptWizardTest, AWizardFileCompilesAndItsScriptIsViewedAndTested)
{
    const QString file = made("Board.VZZ");
    auto *wizard = qobject_cast<TfScriptWizard *>(window->OpenFile(file));
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->Kind, ScriptWizard);
    EXPECT_EQ(wizard->windowTitle(), "Script Wizard... - " + file);
    EXPECT_EQ(wizard->lbTasks->count(), 50);
    EXPECT_EQ(wizard->lbOptions->count(), 50);
    // The list has 50 entries, so index 49 is the last one.
    EXPECT_EQ(wizard->lbOptions->item(49)->text(), "Success Message");
    // The task lists only show the tasks: nothing adds, removes or edits one.
    for (QPushButton *button : {wizard->btnAdd, wizard->btnRemove, wizard->btnEdit})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    // The same file in other case comes forward.
    EXPECT_EQ(window->OpenFile(dir.filePath("board.vzz")), wizard);
    // Opening the file twice, the second time as board.vzz, leaves one entry in the recent list,
    // in the spelling used first.
    EXPECT_EQ(window->State().MRUList, QStringList{file});
    vextest::saveSnapshot(window.get(), "Vextools-script-wizard");

    ASSERT_TRUE(compile()->isEnabled());
    compileAndPress(&TfScriptWizard::sbtnViewScript, *wizard, "Vextools-script-wizard-compiled");
    const QString vsf = dir.filePath("Board.VSF");
    ASSERT_NE(script, nullptr) << messages.messages().size();
    EXPECT_EQ(script->FileName, vsf);
    // Viewing only opens the script; its count stays 0 until Test is pressed.
    EXPECT_EQ(script->tests, 0);
    QStringList lines = ScriptFileLines(vextest::readAll(vsf));
    // The script file's lines are stored encoded. They are turned into plain text in place here,
    // before the header is compared and the script is validated.
    EncodeDecode(lines);
    EXPECT_TRUE(lines.first().startsWith(";VSFHeader|Board|1.0|"));
    QString result;
    EXPECT_TRUE(ValidateScript(ScriptText(lines), result));
    // The file was written without a Build value, so one found here was put there during Compile.
    EXPECT_FALSE(TVXIniFile(file).ReadString("Test", "Build", "").isEmpty()) << "Compile saves first";

    // Compile is routed to the active window, and the script window was opened since. The wizard
    // sits inside its MDI subwindow, so its parent is what has to be activated.
    window->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(wizard->parentWidget()));
    compileAndPress(&TfScriptWizard::sbtnTest, *wizard);
    EXPECT_EQ(script->tests, 1) << "the open script runs in the debugger";
    EXPECT_TRUE(messages.messages().isEmpty());

    // Unchanged, the window closes without a question.
    window->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(wizard->parentWidget()));
    window->actClose->trigger();
    // The window may go only once events have been handled, so the test waits until the file no
    // longer counts as open.
    EXPECT_TRUE(vextest::waitUntil([&] { return window->FileAlreadyOpen(file) == nullptr; }));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(VextoolsScriptWizardTest, ANewWizardIsUntitledAndAskedAboutWhenItsCopyChanged)
{
    window->NewFile(ScriptWizard);
    auto *wizard = qobject_cast<TfScriptWizard *>(window->Documents().Active());
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->windowTitle(), "Script Wizard... - Untitled");
    EXPECT_TRUE(wizard->FileName.isEmpty());
    // The new wizard works on Default.VZZ in the data folder, yet its FileName stays empty. That
    // is how it can show Untitled while a real file lies behind it.
    EXPECT_TRUE(QFile::exists(window->State().DataFolder + "Default.VZZ"));

    // Changes the wizard's working copy directly and writes it to disk, so that closing finds a
    // difference and asks. Without this change the three closes below would have nothing to ask
    // about.
    wizard->State().WizardFile->WriteString("Tasks", "Count", "3");
    ASSERT_TRUE(wizard->State().WizardFile->UpdateFile());
    // The answer is queued before the close, since the question is put and answered inside
    // trigger().
    messages.queueAnswer(mrCancel);
    window->actClose->trigger();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().text, "Script Wizard file has changed!\nDo you want to save before quitting?");
    EXPECT_EQ(window->Documents().Active(), wizard) << "Cancel keeps the window";

    // Yes saves the default file, which asks for a name; a cancelled dialog keeps the window too.
    messages.queueAnswer(mrYes);
    vextest::whenModalOpens([](QWidget *dialog) { dialog->close(); });
    window->actClose->trigger();
    EXPECT_EQ(window->Documents().Active(), wizard);

    // No drops the change, and this third attempt is the one that closes the window.
    messages.queueAnswer(mrNo);
    window->actClose->trigger();
    EXPECT_TRUE(vextest::waitUntil([&] { return !window->Documents().HasWindows(); }));
}

TEST_F(VextoolsScriptWizardTest, AReadOnlyFileCannotCompile)
{
    const QString file = made("Fixed.VZZ");
    // Only the owner's read permission is left, and it is set before the file is opened because
    // the window takes its read-only state from there.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser);
    auto *wizard = qobject_cast<TfScriptWizard *>(window->OpenFile(file));
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->windowTitle(), "Script Wizard... - " + file + " (Read Only)");
    EXPECT_FALSE(wizard->actBuild->isEnabled());
    // Compile is triggered through the router as well, so a disabled button on the wizard is not
    // the only thing checked: no script file may appear.
    compile()->trigger();
    EXPECT_FALSE(QFile::exists(dir.filePath("Fixed.VSF")));
}

TEST(ScriptWizardUpload, TheUploadButtonHandsTheCollectionToTheUploader)
{
    QTemporaryDir dir;
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
    // This test needs no main window; the host stands in for it and records the uploads and the
    // names it is asked for.
    vextest::StandInMainWindowHost host(dir.filePath("data"));
    QMdiArea area;
    auto *wizard = new TfScriptWizard(&area, host, QString());
    vextest::showActive(&area);
    vextest::whenModalOpens([&](QWidget *) { QTest::mouseClick(wizard->sbtnUpload, Qt::LeftButton); });
    wizard->actBuild->trigger();
    // One upload with one argument, an empty string. That differs from an upload with no
    // arguments, which would be an empty inner list.
    EXPECT_EQ(host.uploads, QList<QStringList>{QStringList{QString()}}) << "no operation names the collection";
    EXPECT_TRUE(QFile::exists(dir.filePath("data/Default.VSF")));
    // The default file has no name to save under yet: Compile asked for one.
    EXPECT_EQ(host.asked.size(), 1);
}

} // namespace

/*
 * Drives the project editor's form with clicks and keys, then checks its widgets, the state behind
 * them and the files that result. The fixture's open() makes the state, initialises it and shows a
 * view of it in a plain host window: an empty file name starts the wizard, a named file opens in
 * tabs. What is typed into the view shows up in the state and in the stored project. In the other
 * direction, values a test sets on the state directly are followed by Refresh() before the widgets
 * are used. Message boxes are collected, and open() empties that collection so each test sees its
 * own.
 */
#include "mainprogram/projecteditor/TargetDevicePage.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"

#include "Common/project/EditorPages.h"
#include "Common/project/ZenoFrame.h"
#include "platform/VXInifiles.h"
#include "components/widgets/CBPageControlEx.h"
#include "mainprogram/projecteditor/EditorPageRegistry.h"
#include "mainprogram/projecteditor/EditorTabRows.h"
#include "mainprogram/projecteditor/TargetProgPage.h"
#include "Common/project/ZenoFrameFixture.h"
#include "Common/devices/DeviceList.h"
#include "Common/forms/QorMessageDlg.h"
#include "platform/Notifier.h"
#include "support/TestSupport.h"

#include "EditorViewFixture.h"
#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTabBar>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The smallest project these tests open: an id and a version, with no device. Tests that need a
// device load one themselves or write a fuller file.
const QByteArray kProject = "[Project Header]\r\nUnique Id=BOARD\r\n[History]\r\nVextools Version=2.0.0.0\r\n";

// The host's save dialog, answering with one name.
class ProjectFileAnswer : public TProjectSaveChooser
{
public:
    // The full path that every question gets as its answer.
    explicit ProjectFileAnswer(const QString &answer) : m_answer(answer) {}
    // The folder part of the answer, so the two functions agree.
    QString InitialFolder() const override { return QFileInfo(m_answer).absolutePath(); }
    // Ignores what the editor proposes, so the project is saved under the test's name without a
    // window opening.
    QString ChooseProjectFile(const QString &, const QString &, const QString &, const QString &) override
    {
        return m_answer;
    }

private:
    QString m_answer;
};

// Adds opening, page lookup and clicking to the shared fixture, which holds the state, view, host
// and messages used here.
class ZenoFrameFormTest : public EditorViewFixture {
protected:
    // The editor as the project builder hosts it: state, view and a window.
    void open(const QString &fileName, bool vdsMode)
    {
        // Created before the file is written, because the state's own temporary folder is where it
        // goes.
        state = std::make_unique<TZenoFrame>();
        // A new project needs Default.zeno in place before Init. Its Unique Id is not taken over:
        // the wizard test finds that field empty.
        if (fileName.isEmpty())
            vextest::writeFile(state->FTempFolder + QStringLiteral("Default.zeno"), kProject);
        state->Init(fileName, vdsMode);
        host = std::make_unique<QWidget>();
        host->resize(760, 560);
        showView();
        // A failure here leaves only open(); the test that called it carries on.
        ASSERT_TRUE(state->FWorkFile);
        // Drops whatever opening reported, so tests can count just the messages they cause.
        messages.clear();
    }

    // Empty while the pages are hidden, as on the welcome panel, so a comparison with a page name
    // fails there instead of matching the page that happens to be current underneath.
    QString shownPage() const { return view->pcWiz->isVisible() ? view->pcWiz->currentWidget()->objectName() : QString(); }

    // Goes through the mouse and not through the button's click(). A disabled button ignores it,
    // which the tests use to show that a page can't be left.
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
};

// Walks forward and back through the wizard's first pages and tries each thing that should hold
// it: no id, an id that is no file name, and no device.
TEST_F(ZenoFrameFormTest, ANewProjectIsWalkedWithNextAndBack)
{
    open(QString(), false);
    EXPECT_TRUE(view->panWelcome->isVisible());
    EXPECT_FALSE(view->pcWiz->isVisible());
    EXPECT_EQ(view->labWelcomeTop->text(), "Welcome to the Project Builder Wizard");
    EXPECT_TRUE(view->reWelcomeBody->toPlainText().contains("Select the 'Target Device'"));
    vextest::saveSnapshot(host.get(), "ZenoFrame_Welcome");

    click(view->btnNext);
    EXPECT_EQ(shownPage(), "tsOptions");
    EXPECT_FALSE(view->panWelcome->isVisible());
    EXPECT_EQ(view->labWizHeader->text(), "Task Options");
    EXPECT_FALSE(view->pcWiz->tabBar()->isVisible() || view->tabRows->isVisible()) << "the wizard hides the tabs";
    click(view->btnBack);
    EXPECT_TRUE(view->panWelcome->isVisible());
    // The welcome panel is the start of the walk, so there is nothing to go back to.
    EXPECT_FALSE(view->btnBack->isEnabled());
    click(view->btnNext);
    click(view->btnNext);
    ASSERT_EQ(shownPage(), "tsHeader");

    // Next waits for a Unique Id, and clearing it switches Next off again.
    EXPECT_TRUE(view->edUniqueId->text().isEmpty());
    EXPECT_FALSE(view->btnNext->isEnabled()) << "the header page has no Unique Id yet";
    // Next is off, so this click does nothing: the page stays and no message appears. The invalid
    // id below is different, since there Next is on and the refusal comes with a message.
    click(view->btnNext);
    EXPECT_EQ(shownPage(), "tsHeader");
    EXPECT_TRUE(messages.messages().isEmpty());
    vextest::typeInto(view->edUniqueId, "x");
    EXPECT_TRUE(view->btnNext->isEnabled());
    // Clearing the field also clears the stored id, not only the button.
    vextest::typeInto(view->edUniqueId, QString());
    EXPECT_FALSE(view->btnNext->isEnabled());
    EXPECT_EQ(stored("Project Header", "Unique Id"), "");
    // A name that is no file name is refused too.
    vextest::typeInto(view->edUniqueId, "a:b");
    click(view->btnNext);
    EXPECT_EQ(shownPage(), "tsHeader");
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_EQ(messages.messages().last().text, "Please enter a valid filename for Unique Id");
    // The focus goes back to the field that has to be corrected.
    EXPECT_TRUE(view->edUniqueId->hasFocus());

    // The leading blank is dropped and the letters are raised, in the field as well as in the
    // project: " board2" becomes "BOARD2".
    vextest::typeInto(view->edUniqueId, " board2");
    EXPECT_EQ(view->edUniqueId->text(), "BOARD2");
    EXPECT_EQ(stored("Project Header", "Unique Id"), "BOARD2");
    vextest::typeInto(view->edAuthor, "Ann Lee");
    EXPECT_EQ(stored("Project Header", "Author"), "Ann Lee");
    QTest::mouseClick(view->chAppendCustom, Qt::LeftButton);
    EXPECT_EQ(stored("Project Header", "Append Custom"), "1");
    EXPECT_TRUE(view->edAppendCustom->isEnabled());
    vextest::typeInto(view->edAppendCustom, "RevC");
    EXPECT_EQ(stored("Project Header", "Append Custom Text"), "RevC");
    // The tooltip previews the id with the custom text joined by an underscore: BOARD2 and RevC
    // give BOARD2_RevC.
    EXPECT_EQ(view->edUniqueId->toolTip(), "BOARD2_RevC");
    vextest::saveSnapshot(host.get(), "ZenoFrame_Header");

    click(view->btnNext);
    EXPECT_EQ(shownPage(), "tsTargetProg");
    EXPECT_EQ(host->windowTitle(), "Project Builder Wizard... - BOARD2");
    // Leaving the header page forward has written a creation date. Only its presence is checked,
    // since its value changes with each run.
    EXPECT_NE(stored("Project Header", "Creation Date"), "<missing>");
    // The second condition ends the walk when a page switches Next off, and the check after the
    // loop then names the page it stopped on.
    while (shownPage() != "tsTarget" && view->btnNext->isEnabled())
        click(view->btnNext);
    EXPECT_EQ(shownPage(), "tsTarget");
    EXPECT_FALSE(view->btnNext->isEnabled()) << "the device page waits for a device";
    EXPECT_TRUE(qobject_cast<TTargetDevicePage *>(view->Page(ectl::tsTarget))) << "the device page is built";
    // Emptied so that the one message counted below is the one Back causes.
    messages.clear();
    click(view->btnBack);
    EXPECT_EQ(shownPage(), "tsTarget") << "not left without a device";
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, "Please select a valid device before continuing.");
}

// Takes a new project through every page to Finish, then checks the saved file and that the same
// view has turned from the wizard into tabs.
TEST_F(ZenoFrameFormTest, ANewProjectIsWalkedToFinishSavedAndOpenedInTabs)
{
    open(QString(), false);
    ProjectFileAnswer saveDialog(folder.filePath("BOARD2.ZENO"));
    // Must be set before Finish, which asks this object for the file name.
    state->FProjectSaveDialog = &saveDialog;
    click(view->btnNext);
    click(view->btnNext);
    vextest::typeInto(view->edUniqueId, "board2");
    click(view->btnNext);
    ASSERT_EQ(shownPage(), "tsTargetProg");
    auto *page = qobject_cast<TTargetProgPage *>(view->Page(ectl::tsTargetProg));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->cbTargetProgrammer->isVisible());
    EXPECT_EQ(page->cbTargetProgrammer->currentText(), state->S(ectl::cbTargetProgrammer).Text);
    // Starts with nothing selected, so what the checks below see was chosen by this test and not
    // left from the default.
    page->cbTargetProgrammer->setCurrentIndex(-1);
    page->cbTargetProgrammer->setFocus();
    const int zeno3 = page->cbTargetProgrammer->findText("Zeno3 MK2");
    // The next line selects the row before this one, so it can't be the first row.
    ASSERT_GE(zeno3, 1);
    page->cbTargetProgrammer->setCurrentIndex(zeno3 - 1);
    // The last step is made with a key because QComboBox emits activated only for the user's own
    // choice, not for setCurrentIndex. With the entry in row 3, say, the test selects row 2 and
    // Down moves on to 3.
    QTest::keyClick(page->cbTargetProgrammer, Qt::Key_Down);
    EXPECT_EQ(state->GetProgrammer(), ptZeno3MK2);
    EXPECT_TRUE(page->cbSpecialModule->isVisible()) << "model 4 offers its modules";
    page->cbProjectType->setFocus();
    // The same way in: row 0 is set by code, and the key moves to row 1 as a user would.
    page->cbProjectType->setCurrentIndex(0);
    QTest::keyClick(page->cbProjectType, Qt::Key_Down);
    EXPECT_EQ(stored("Project Header", "Project Type"), "Standalone - Remote TTL Port I/O Control");
    EXPECT_TRUE(page->memoProjectType->toPlainText().startsWith("In this mode, the programmer is controlled via"));
    vextest::saveSnapshot(host.get(), "ZenoFrame_TargetProgWizard");

    // The device page is another issue's: the device is bound as it will bind it.
    click(view->btnNext);
    while (shownPage() != "tsTarget")
        click(view->btnNext);
    TDeviceXmlDocument document;
    // Reads the device straight into the state, past the page's own controls, so the panel update,
    // the Next button and the refresh below are done by hand.
    ASSERT_EQ(LoadDeviceFile(document, editortest::shippedDevice("ATmega328P"), false, false, *state->FDevice),
              DeviceLoadOutcome::Read);
    state->UpdateDevicePanel(true, true, true, true);
    // With None chosen for flash, user signature and EEPROM, the walk to the end needs no data
    // files.
    for (const TEditorControl none : {ectl::radFlashNone, ectl::radUserSigNone, ectl::radEepromNone})
        state->S(none).Checked = true;
    state->S(ectl::btnNext).Enabled = true;
    // Brings the changed state to the widgets. The loop below asks the view's button, which was
    // off until now.
    view->Refresh();
    // Next goes off on the finish panel, which ends the walk.
    while (view->btnNext->isEnabled())
        click(view->btnNext);
    EXPECT_TRUE(view->panFinish->isVisible());
    EXPECT_EQ(view->btnClose->text(), "&Finish");
    vextest::saveSnapshot(host.get(), "ZenoFrame_Finish");

    // On the finish panel the close button reads Finish and saves the project.
    click(view->btnClose);
    // Read back from disk, so the checks cover what was written and not what the state holds.
    const TVXIniFile saved(folder.filePath("BOARD2.ZENO"));
    EXPECT_EQ(saved.ReadString("Project Header", "Unique Id", ""), "BOARD2");
    EXPECT_EQ(saved.ReadString("Project Header", "Target Prog", ""), "Zeno3 MK2");
    EXPECT_EQ(saved.ReadString("Project Header", "Project Type", ""), "Standalone - Remote TTL Port I/O Control");
    EXPECT_TRUE(view->tabRows->isVisible()) << "the saved project opens in tabs";
    EXPECT_FALSE(view->panWelcome->isVisible());
    EXPECT_EQ(host->windowTitle(), "Project Builder... - " + folder.filePath("BOARD2.ZENO"));
}

// All pages share one notes memo, so each change of page has to store the old page's text and load
// the new page's.
TEST_F(ZenoFrameFormTest, NotesTypedOnTwoPagesStayWithTheirPages)
{
    const QString file = folder.filePath("Notes.ZENO");
    vextest::writeFile(file, kProject);
    open(file, false);
    state->S(ectl::panNotes).Shown = true;
    view->Refresh();
    ASSERT_TRUE(view->memNotes->isVisible());
    // The tab rows use the same index as the page control, so a page's index there finds its tab.
    const auto tabOf = [this](TEditorControl name) {
        return view->tabRows->Tab(view->pcWiz->indexOf(view->Page(name)));
    };
    QTest::mouseClick(tabOf(ectl::tsHeader), Qt::LeftButton);
    view->memNotes->setFocus();
    QTest::keyClicks(view->memNotes, "check the id");
    // A tab click leaves the focus in the memo: the note is kept on the way.
    QTest::mouseClick(tabOf(ectl::tsTargetProg), Qt::LeftButton);
    EXPECT_EQ(shownPage(), "tsTargetProg");
    // The first page's note is out of the memo, which shows this page's own, still empty.
    EXPECT_EQ(view->memNotes->toPlainText(), "");
    // Typed without setting the focus again, since the tab click left it in the memo. The note
    // must be stored although the memo never lost the focus.
    QTest::keyClicks(view->memNotes, "model 4 only");
    QTest::mouseClick(tabOf(ectl::tsHeader), Qt::LeftButton);
    // Notes are stored line by line under numbered keys and each line is loaded with a line end,
    // so "check the id" comes back with one added. Count is still 1.
    EXPECT_EQ(view->memNotes->toPlainText(), "check the id\n");
    EXPECT_EQ(stored("tsHeader Notes", "Count"), "1");
    EXPECT_EQ(stored("tsHeader Notes", "0"), "check the id");
    // Stored by the click that went back to the header page.
    EXPECT_EQ(stored("tsTargetProg Notes", "0"), "model 4 only");
}

// Opens an existing project, visits every page shown, ticks an optional task and finally compiles
// without a device.
TEST_F(ZenoFrameFormTest, AProjectOpensInTabsWithEveryShownPage)
{
    const QString file = folder.filePath("Board.ZENO");
    vextest::writeFile(file, kProject);
    open(file, false);
    EXPECT_TRUE(view->pcWiz->isVisible());
    EXPECT_FALSE(view->panWelcome->isVisible());
    EXPECT_FALSE(view->panWizardButtons->isVisible());
    EXPECT_TRUE(view->tabRows->isVisible());
    EXPECT_EQ(view->edUniqueId->text(), "BOARD");
    EXPECT_EQ(view->lbOptions->count(), state->lbOptions.size());
    // The device page is left only with a device.
    TDeviceXmlDocument document;
    // Without a device the loop below would be held on the device page.
    ASSERT_EQ(LoadDeviceFile(document, editortest::shippedDevice("ATmega328P"), false, false, *state->FDevice),
              DeviceLoadOutcome::Read);

    // Every page the state shows has its tab, with its caption.
    int shown = 0;
    for (const TEditorPage &page : EditorPages()) {
        // indexOf gives -1 for a widget that is no page, so this also proves that hidden pages are
        // built and have a place.
        const int index = view->pcWiz->indexOf(view->Page(page.Name));
        ASSERT_GE(index, 0) << page.Name.Name;
        EXPECT_EQ(view->pcWiz->tabText(index), QLatin1String(page.Caption));
        EXPECT_EQ(view->pcWiz->isTabVisible(index), state->S(page.Name).Shown) << page.Name.Name;
        // Hidden pages have had their caption and visibility checked; only shown ones are visited.
        if (!view->pcWiz->isTabVisible(index))
            continue;
        ++shown;
        view->pcWiz->setCurrentIndex(index);
        // Changing the page in the view must reach the state as well.
        EXPECT_EQ(state->FActivePage, page.Name);
        vextest::saveSnapshot(host.get(), QStringLiteral("ZenoFrame_") + page.Name);
    }
    // Guards the loop: if every page were hidden, it would visit nothing and still pass.
    EXPECT_GT(shown, 5);
    EXPECT_EQ(TCBPageControlEx::HelpContext(view->Page(ectl::tsHeader)), 9);

    // Ticking an optional task shows its page.
    const int security = int(std::find_if(state->lbOptions.begin(), state->lbOptions.end(),
                                          [](const TTaskItem &t) { return t.Caption == "Retries"; })
                             - state->lbOptions.begin());
    view->pcWiz->setCurrentWidget(view->Page(ectl::tsOptions));
    QListWidgetItem *retries = view->lbOptions->item(security);
    ASSERT_EQ(retries->checkState(), Qt::Unchecked) << "the project sets no retries";
    EXPECT_FALSE(view->pcWiz->isTabVisible(view->pcWiz->indexOf(view->Page(ectl::tsRetries))));
    // Changing the check state makes the list emit itemChanged, as a click on the box does. The
    // view passes the tick to the state, and the page's tab appears.
    retries->setCheckState(Qt::Checked);
    EXPECT_TRUE(state->lbOptions[security].Checked);
    EXPECT_TRUE(view->pcWiz->isTabVisible(view->pcWiz->indexOf(view->Page(ectl::tsRetries))));

    // Compile runs the compiler; without a device it fails with its report.
    state->FDevice = std::make_unique<TDevice>();
    ASSERT_TRUE(view->actBuild->isEnabled());
    view->actBuild->trigger();
    // Exactly one: neither opening nor visiting the pages has left a message.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.startsWith("Operation:\tProject Compilation\nResult:\t\tFAIL\n\n"))
        << messages.messages()[0].text.toStdString();
    // A failed compile leaves no project output behind.
    EXPECT_FALSE(QFile::exists(folder.filePath("Board.PRJ")));
}

// Sets the editor up by hand instead of with open(), because the device list has to be in the
// state before Init looks up the device named in the file.
TEST_F(ZenoFrameFormTest, APassingCompileShowsItsReportWithTheBuildPanelsCommands)
{
    TDeviceList library(nullptr, QFileInfo(editortest::shippedDevice("ATmega328P")).absolutePath(), true);
    library.LoadDevices(false);
    const QString file = folder.filePath("Board.ZENO");
    // Names a device and a programmer, and chooses no flash or EEPROM data, so the compile needs
    // no file other than this one.
    vextest::writeFile(file, "[Project Header]\r\nUnique Id=BOARD\r\nTarget Prog=Zeno3 MK2\r\nEmbedBuildDate=0\r\n"
                             "[History]\r\nVextools Version=2.0.0.0\r\n[Target]\r\nDevice Name=ATmega328P\r\nEepromPageSize=1\r\n"
                             "[Config Structure]\r\nSPI Version=1\r\n[Flash]\r\nRadio=0\r\n[EEPROM]\r\nRadio=0\r\n");
    state = std::make_unique<TZenoFrame>();
    state->FDeviceList = &library;
    QStringList opened;
    // Keeps only the file names; the temporary folder differs with each run.
    state->OnOpenFile = [&opened](const QString &name) { opened << QFileInfo(name).fileName(); };
    state->Init(file, false);
    host = std::make_unique<QWidget>();
    host->resize(760, 560);
    view = new TfZenoFrame(*state, host.get());
    (new QVBoxLayout(host.get()))->addWidget(view);
    vextest::showActive(host.get());
    view->FormShow();
    // Stops here if the library did not supply the device, instead of failing later with a
    // puzzling report.
    ASSERT_NE(state->FDevice->UniqueId, 0);

    QString report;
    // The build shows its report in a modal box and does not return until that closes. The timer
    // is set beforehand and fires in the box's own event loop, where the box can be read and
    // clicked.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<TMessageForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        // Copied now, since the box is gone by the time the report is checked.
        report = box->Message()->text();
        auto *log = box->findChild<QPushButton *>("btnBuildViewLogFile");
        ASSERT_TRUE(log);
        EXPECT_TRUE(log->isEnabled());
        for (const char *button : {"btnBuildTestInVDS", "btnBuildUpdateCollection", "btnBuildAddToCollection"})
            EXPECT_TRUE(box->findChild<QPushButton *>(button)) << button;
        vextest::saveSnapshot(box, "ZenoFrame_PassBox");
        QTest::mouseClick(log, Qt::LeftButton);
        HideCustomMB();   // the test ends even when the button failed
    });
    view->actBuild->trigger();
    EXPECT_TRUE(report.startsWith("Operation:\tProject Compilation\nResult:\t\tPASS")) << report.toStdString();
    EXPECT_EQ(opened, QStringList("Board.RTF")) << "the log button closed the box and opened the log";
    EXPECT_FALSE(QApplication::activeModalWidget());
}

// The debug page has no visible tab until the key is pressed.
TEST_F(ZenoFrameFormTest, CtrlShiftDShowsTheDebugPage)
{
    const QString file = folder.filePath("Debug.ZENO");
    vextest::writeFile(file, kProject);
    open(file, false);
    const int debug = view->pcWiz->indexOf(view->Page(ectl::tsDebug));
    EXPECT_FALSE(view->pcWiz->isTabVisible(debug));
    // The focus is in a child control, so the key has to work from inside the form and not just on
    // the form itself.
    view->lbOptions->setFocus();
    QTest::keyClick(view->lbOptions, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(view->pcWiz->isTabVisible(debug));
    // The page control and the separate tab rows must both show it.
    EXPECT_TRUE(view->tabRows->Tab(debug)->isVisible());
}

// The editor closing its host (after Test in VDS): in the main window that
// is its document's sub-window, never the main window.
TEST_F(ZenoFrameFormTest, ClosingTheHostClosesTheDocumentNotTheMainWindow)
{
    open(QString(), false);
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    // Adding the view to this layout moves it out of the host that open() made, so the document is
    // its parent window now.
    auto *document = new QWidget;
    (new QVBoxLayout(document))->addWidget(view);
    QMdiSubWindow *sub = area->addSubWindow(document);
    // A sub-window made by addSubWindow deletes itself on closing. That would take the view along
    // and leave the checks below with a dead pointer.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    vextest::showActive(&main);
    sub->show();
    ASSERT_TRUE(state->OnCloseHost);
    // The callback looks for the view's window when it is called, not when it was set: the same
    // callback closes the sub-window here and the host further down.
    state->OnCloseHost();
    EXPECT_FALSE(sub->isVisible()) << "the document stayed open";
    EXPECT_TRUE(main.isVisible()) << "the main window was closed";

    // A host of its own is closed itself.
    host->layout()->addWidget(view);
    // The view is back in its own host, so it is not destroyed with the main window at the end of
    // the test.
    host->show();
    state->OnCloseHost();
    EXPECT_FALSE(host->isVisible());
}

// The second argument of open() chooses this view. The file is the ordinary one, so what is
// missing here is left out by the mode alone.
TEST_F(ZenoFrameFormTest, TheDevelopmentSuiteViewLeavesOutTasksAndHeader)
{
    const QString file = folder.filePath("Suite.ZENO");
    vextest::writeFile(file, kProject);
    open(file, true);
    for (const TEditorControl page : {ectl::tsOptions, ectl::tsHeader, ectl::tsPreErase, ectl::tsRetries})
        EXPECT_FALSE(view->pcWiz->isTabVisible(view->pcWiz->indexOf(view->Page(page)))) << page.Name;
    EXPECT_TRUE(view->pcWiz->isTabVisible(view->pcWiz->indexOf(view->Page(ectl::tsTargetProg))));
    // The id BOARD from the file is replaced in this mode.
    EXPECT_EQ(stored("Project Header", "Unique Id"), "VDSTEST");
    vextest::saveSnapshot(host.get(), "ZenoFrame_DevelopmentSuite");
}

TEST_F(ZenoFrameFormTest, RegisteredPagesReplaceTheNotBuiltPage)
{
    // The registry is shared by the whole program, and pages are made when the view is built, so
    // this has to come before open().
    TEditorPageRegistry::instance().Register(ectl::tsRetries, [](TZenoFrame &) {
        auto *page = new QWidget;
        new QLabel(QStringLiteral("retries page"), page);
        return TEditorPageRegistry::TPage{page, {}};
    });
    const QString file = folder.filePath("Pages.ZENO");
    vextest::writeFile(file, kProject);
    open(file, false);
    // Taken out at once, so later tests get the usual page. The view keeps the page it has already
    // made.
    TEditorPageRegistry::instance().Unregister(ectl::tsRetries);
    EXPECT_FALSE(view->Page(ectl::tsRetries)->findChild<QLabel *>("labNotBuiltYet"));
    // A page nobody registered says it is not built yet.
    const std::unique_ptr<QWidget> unbuilt(
        TEditorPageRegistry::instance().Make(ectl::tsRetries, "No Such Page", *state).Widget);
    // With the registration gone, Make falls back to the placeholder. That widget has no parent,
    // so the test owns it.
    EXPECT_TRUE(unbuilt->findChild<QLabel *>("labNotBuiltYet"));
}

} // namespace

// Vextools' windows offscreen: the main window's start, show and close, its
// layout for narrow and wide screens, the splash, the New Items dialog and
// the settings dialog.
#include "Common/devices/DeviceList.h"
#include "Common/engine/ZenoScript.h"
#include "Common/link/ZenoComs.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/mainwindow/NewItem.h"
#include "mainprogram/settings/Setup.h"
#include "mainprogram/settings/CommsPage.h"
#include "mainprogram/settings/DatabasePage.h"
#include <QSpinBox>
#include "mainprogram/mainwindow/Splash.h"
#include "platform/ComPort.h"
#include "platform/Notifier.h"
#include "platform/ProgramFolders.h"
#include "platform/RegIniFile.h"
#include "platform/WindowBeacon.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "ToolsIniReader.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QToolBar>

namespace {

// Runs each test against an empty per-user settings folder and collects the message boxes in
// notifier. The window is a local of the test, so it is destroyed before m_setup, to which it
// holds a plain pointer.
class VextoolsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without this a test would start from what the one before it saved: a placement, an MRU
        // list or a port. The removal must come before any TfVextron is constructed, because
        // settings already apply during construction.
        QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
    }
    // Opens the key anew on each call, so a test that reads after a window has closed does not
    // look through an object made before the window wrote.
    platform::TRegIniFile tools() const { return platform::TRegIniFile(TVextron::kToolsKey); }
    // The window and its settings dialog, as the program makes them.
    std::unique_ptr<TfVextron> makeWindow(const QStringList &arguments = {"/AUTORUN"})
    {
        // The order matters: the dialog is built on the window's State(), and the window then gets
        // a pointer to it. A second call replaces m_setup and deletes the former dialog, so an
        // earlier window must be gone by then; tests that start the program twice put the first
        // window in a block of its own.
        auto window = std::make_unique<TfVextron>(arguments);
        m_setup = std::make_unique<TfSetup>(window->State(), nullptr);
        window->SetSetupDialog(m_setup.get());
        return window;
    }

    // Must stay declared ahead of notifierScope, which refers to it: members are destroyed in
    // reverse order, so the scope ends while the notifier still exists.
    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope{notifier};
    std::unique_ptr<TfSetup> m_setup;
};

// With no settings at all the defaults show: a maximised window, COM1 and an empty reopen menu.
// The welcome is not called from within the show but comes by a timer, which is why its count is
// waited for.
TEST_F(VextoolsWindowTest, FirstStartOpensMaximisedAndSchedulesTheWelcome)
{
    auto window = makeWindow();
    int welcomes = 0;
    // Set before the window shows, since the show is what schedules the welcome.
    window->OnShowWelcome = [&welcomes] { ++welcomes; };
    EXPECT_EQ(window->windowTitle(), "Vextron Vextools");
    // The flag holds from construction until the first show has finished; it is checked on both
    // sides of showActive.
    EXPECT_TRUE(window->State().StartingUp);
    EXPECT_GT(window->State().DeviceLibrary->DeviceCount(), 0);
    vextest::showActive(window.get());
    EXPECT_TRUE(window->isMaximized());
    EXPECT_FALSE(window->State().StartingUp);
    EXPECT_TRUE(vextest::waitUntil([&welcomes] { return welcomes == 1; }));
    EXPECT_EQ(window->State().ScriptEngine->Coms().ComNumber(), 1);
    EXPECT_EQ(window->btnReopen->actions().size(), 0);
    vextest::saveSnapshot(window.get(), "Vextools-main-window");
}

// Takes one session's settings through the file into the next: the MRU list, the placement, the
// toolbar layout and the wish to reload documents. The second window sees nothing of the first
// except what was written.
TEST_F(VextoolsWindowTest, ACloseIsReadBackByTheNextStart)
{
    // Entries are parted by commas, and one with a space stands in quotes. This string therefore
    // gives two entries, /work/My Files/a.zeno and /work/b.vsf, the latest first.
    tools().WriteString("Startup", "MRU", "\"/work/My Files/a.zeno\",/work/b.vsf");
    {
        auto window = makeWindow();
        vextest::showActive(window.get());
        ASSERT_EQ(window->btnReopen->actions().size(), 2);
        EXPECT_EQ(window->btnReopen->actions().first()->text(), "/work/My Files/a.zeno");
        // A new entry goes to the front, so the list written at the close reads c d.vds, a.zeno,
        // b.vsf. The added path has a space in it too, so the quoting is tested on writing as well
        // as on reading.
        window->State().AddMRUEntry("/work/c d.vds");
        EXPECT_EQ(window->btnReopen->actions().first()->text(), "/work/c d.vds");
        // A first start opens maximised. The window has to be normal before it gets a geometry, so
        // that 800 x 700 is the size the close stores and the next start can be told from a
        // maximised one.
        window->showNormal();
        window->setGeometry(0, 50, 800, 700);
        window->State().ReloadWindows = true;
        // Goes through the toolbar's own button instead of calling close(), so the Exit action's
        // connection is tested along with the saving.
        QTest::mouseClick(window->dxMainToolbar->widgetForAction(window->actExit), Qt::LeftButton);
        EXPECT_FALSE(window->isVisible());
    }
    // The placement is a binary value named fVextron in the section with the empty name.
    EXPECT_FALSE(tools().ReadBinaryData("", "fVextron").isEmpty());
    EXPECT_EQ(tools().ReadString("Startup", "MRU", ""), "\"/work/c d.vds\",\"/work/My Files/a.zeno\",/work/b.vsf");
    EXPECT_TRUE(tools().ReadBool("Startup", "ReloadWindows", false));
    EXPECT_TRUE(QFile::exists(platform::userDataFolder() + "/VextoolsToolBarSettings.xml"));

    // Names a document that the next start is to reopen. The file does not exist, which lets the
    // test see the reload being tried, and its section used up, without opening anything.
    tools().WriteString("StartupForm", "0", "/work/gone.vsf");
    // The first window ended with its block, so makeWindow may now replace the dialog in m_setup.
    auto next = makeWindow();
    int welcomes = 0;
    next->OnShowWelcome = [&welcomes] { ++welcomes; };
    vextest::showActive(next.get());
    EXPECT_FALSE(next->isMaximized());
    EXPECT_EQ(next->size(), QSize(800, 700));
    EXPECT_EQ(next->btnReopen->actions().size(), 3);
    // The list of documents to reopen is gone once the start has worked through it, so a later
    // start does not repeat it.
    EXPECT_FALSE(tools().SectionExists("StartupForm"));
    // Reloading the documents takes the welcome's place: none is scheduled.
    EXPECT_FALSE(next->timerShowWelcome.isActive());
    EXPECT_EQ(welcomes, 0);
}

// The limit is inclusive: 1024 counts as narrow and 1280 as wide. Only those two widths are tried.
TEST_F(VextoolsWindowTest, NarrowScreensShowImagesOnlyOnOneRowWithoutStatusBar)
{
    auto window = makeWindow();
    window->resize(1024, 700);
    window->show();
    // Coming back to 1024 at the end shows that the layout changes in both directions, not just
    // from its initial state.
    for (int width : {1024, 1280, 1024}) {
        SCOPED_TRACE(width);
        window->ApplyScreenWidth(width);
        const bool narrow = width <= 1024;
        // Asks whether the bar would show within its window, which depends on the bar's own hidden
        // flag and not on whether the window itself is on the screen.
        EXPECT_EQ(window->statusBar()->isVisibleTo(window.get()), !narrow);
        EXPECT_EQ(window->toolBarBreak(window->dxProjectToolbar), !narrow);
        for (QToolBar *bar : {window->dxMainToolbar, window->dxProjectToolbar})
            EXPECT_EQ(bar->toolButtonStyle(), narrow ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    }
    vextest::saveSnapshot(window.get(), "Vextools-main-window-1024");
}

// A script line naming a long path is shortened in the middle within its
// panel, so the panels beside it stay on the status bar; the whole line is
// the panel's tooltip.
TEST_F(VextoolsWindowTest, ALongActivityStaysInItsPanel)
{
    auto window = makeWindow();
    window->ApplyScreenWidth(1280);
    window->show();
    window->resize(1280, 700);
    // The room for the panel's text follows from the status bar's width, so the line may be sent
    // only when the resize has reached the bar; a shorter bar would cut the text at another place.
    ASSERT_TRUE(vextest::waitUntil([&] { return window->statusBar()->width() > 1200; }));
    // The sixty x's in the middle make the line too long for its panel. What has to survive is the
    // beginning, with the command, and the end, with the file's name.
    const QString line = QStringLiteral("Current Activity: LoadConfig #/tmp/vextools-demo-Ab12Cd/demo/")
                         + QString(60, u'x') + QStringLiteral("/BOARD");
    // The first argument is the panel's index in sbPanels: 1 for the activity, 2 for the panel to
    // its right.
    emit window->State().statusText(1, line);
    emit window->State().statusText(2, QStringLiteral("Ready"));
    // New label text only posts a request for a new layout. Delivering it here makes the widths
    // measured below those after the change, when a panel that grew with its text would already
    // have pushed its neighbour out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QLabel *activity = window->sbPanels[1];
    EXPECT_EQ(activity->toolTip(), line);
    EXPECT_TRUE(activity->text().startsWith(QStringLiteral("Current Activity: LoadConfig"))) << activity->text().toStdString();
    EXPECT_TRUE(activity->text().endsWith(QStringLiteral("/BOARD"))) << activity->text().toStdString();
    EXPECT_LE(activity->fontMetrics().horizontalAdvance(activity->text()), activity->contentsRect().width());
    const QLabel *last = window->sbPanels[2];
    // Maps the last panel's right edge into the status bar's coordinates; beyond the bar's width
    // the panel would be cut off.
    EXPECT_LE(last->mapTo(window->statusBar(), QPoint(last->width(), 0)).x(), window->statusBar()->width());
}

// Run by ASavedToolbarLayoutThatDoesNotFitIsNotRestored in a process of its
// own on a 1280 x 800 screen: the layout saved on a narrow screen (both
// toolbars on one row, images only) does not come back on the wide one,
// where it would put commands behind the toolbar's overflow.
TEST_F(VextoolsWindowTest, DISABLED_ToolbarLayoutOnAWideScreen)
{
    {
        // The block closes and destroys the narrow window before the wide one is made, so its
        // layout is on file when the second start reads it.
        auto narrow = makeWindow();
        narrow->ApplyScreenWidth(1024);
        vextest::showActive(narrow.get());
        narrow->showNormal();
        // The window is already as wide as the later one, so what differs between the two starts
        // is the saved toolbar arrangement and not the width.
        narrow->setGeometry(0, 50, 1280, 700);
        // A precondition: if the narrow layout still had the break, the check on the wide window
        // would prove nothing.
        ASSERT_FALSE(narrow->toolBarBreak(narrow->dxProjectToolbar));
        narrow->close();
    }
    auto wide = makeWindow();
    wide->ApplyScreenWidth(1280);
    vextest::showActive(wide.get());
    // The toolbar widths below say something only at this width, so the test stops here on a
    // screen of another size.
    ASSERT_EQ(wide->width(), 1280);
    EXPECT_TRUE(wide->toolBarBreak(wide->dxProjectToolbar)) << "the project toolbar on its own row";
    for (QToolBar *bar : {wide->dxMainToolbar, wide->dxProjectToolbar}) {
        SCOPED_TRACE(bar->windowTitle().toStdString());
        // A toolbar narrower than its size hint moves the actions that do not fit behind its
        // extension button.
        EXPECT_GE(bar->width(), bar->sizeHint().width()) << "commands behind the overflow";
    }
    vextest::saveSnapshot(wide.get(), "Vextools-main-window-layout-from-1024");
}

// The offscreen platform takes its screens from the environment when the application object is
// made, so another screen size needs a process of its own. The test starts its own executable
// again with just the disabled test selected.
TEST_F(VextoolsWindowTest, ASavedToolbarLayoutThatDoesNotFitIsNotRestored)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The value is one string literal: VEXTRON_SOURCE_DIR must be a quoted macro that joins with
    // the literals beside it.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=" VEXTRON_SOURCE_DIR "/tests/gui/screens/1280x800.json"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=VextoolsWindowTest.DISABLED_ToolbarLayoutOnAWideScreen"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    // Two minutes are allowed in place of QProcess's default of thirty seconds, because the child
    // starts the program twice.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // An exit code of 0 is not enough: a filter that matches no test, say after a renaming, also
    // ends well. The output must therefore name exactly one test that ran and passed.
    EXPECT_TRUE(output.contains("1 test from") && output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Announce makes the window findable by its class, and the call below stands for what a second
// start does. The window is made normal first, so that being maximised afterwards can come only
// from that request.
TEST_F(VextoolsWindowTest, ASecondStartBringsTheWindowForwardMaximised)
{
    auto window = makeWindow();
    window->showNormal();
    window->Announce();
    EXPECT_TRUE(platform::showWindowOfClass(TVextron::kWindowClass));
    EXPECT_TRUE(vextest::waitUntil([&window] { return window->isMaximized(); }));
}

// AppException treats two kinds apart. A plain exception is shown with its own text; an EPortError
// is shown with the port's name ahead of its text, and the settings dialog opens after it.
TEST_F(VextoolsWindowTest, APortProblemAfterTheStartNamesThePortAndOpensTheSettings)
{
    auto window = makeWindow();
    vextest::showActive(window.get());
    window->AppException(std::runtime_error("something else"));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages().first().text, "something else");

    bool settingsShown = false;
    // Must be set up before the exception is handed over: the dialog runs its own event loop
    // inside AppException, which returns only when something closes the dialog.
    vextest::whenModalOpens([&settingsShown, this](QWidget *dialog) {
        settingsShown = dialog == m_setup.get();
        m_setup->sbtnExit->click();
    });
    window->AppException(platform::EPortError("ie_Open: no device"));
    ASSERT_EQ(notifier.messages().size(), 2);
    // COM1 is the port in use because the settings are empty; the exception's own text follows as
    // the last line.
    EXPECT_EQ(notifier.messages().last().text,
              "Unable to use COM1.\nPlease change to another serial port.\nie_Open: no device");
    EXPECT_TRUE(settingsShown);
}

// The page order is fixed here because other code goes by index: the page at index 4 carries the
// port's name in its caption.
TEST_F(VextoolsWindowTest, SettingsDialogHasItsEightPagesAndCloses)
{
    auto window = makeWindow();
    TfSetup &setup = *m_setup;
    ASSERT_EQ(setup.pc->count(), 8);
    const QStringList captions = {"Communications", "Barcode Scanning", "Database", "Startup Options",
                                  "VDS Options for COM1", "Calibration", "Global Options", "Printer"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(setup.pc->tabText(i), captions.at(i));
    EXPECT_EQ(setup.pc->currentWidget(), setup.tsComms);
    EXPECT_EQ(setup.windowTitle(), "Setup Options");
    // exec() blocks until the dialog closes, so the picture and the click on the exit button have
    // to be arranged beforehand.
    vextest::whenModalOpens([&setup](QWidget *) {
        vextest::saveSnapshot(&setup, "Vextools-setup-options");
        QTest::mouseClick(setup.sbtnExit, Qt::LeftButton);
    });
    setup.exec();
    EXPECT_FALSE(setup.isVisible());
}

// The program's own settings dialog: the settings apply at the start, the
// dialog is built on its first show, with the hooks the window gave it.
TEST_F(VextoolsWindowTest, TheStartAppliesTheSettingsAndBuildsTheirDialogWhenFirstShown)
{
    // Both values differ from what an untouched start would need to prove: they must be written
    // before the window is constructed, as the constructor is what reads them.
    tools().WriteString("General", "Stop Bits", "2");
    tools().WriteString("COM1", "VDS FastWrite", "1");
    auto window = std::make_unique<TfVextron>(QStringList{"/AUTORUN"});
    // Used here in place of makeWindow's ready-built TfSetup. It takes the window as the parent
    // for the dialog it will build.
    TSetupOnDemand setup(window->State(), nullptr, window.get());
    window->SetSetupDialog(&setup);
    EXPECT_EQ(window->State().ScriptEngine->Coms().Stopbits(), 2);
    EXPECT_TRUE(window->State().ScriptEngine->FastWrite);
    // Stop bits and FastWrite have reached the engine by now although no dialog exists, so
    // applying the settings does not depend on building their pages.
    EXPECT_EQ(setup.Built(), nullptr);
    EXPECT_TRUE(window->findChildren<TfSetup *>().isEmpty());
    EXPECT_FALSE(setup.Showing());

    vextest::showActive(window.get());
    QWidget *shown = nullptr;
    bool atComms = false;
    vextest::whenModalOpens([&](QWidget *dialog) {
        shown = dialog;
        // Built() is tested before it is followed, so that a dialog of some other kind makes the
        // check below fail instead of crashing the test.
        atComms = setup.Built() && setup.Built()->pc->currentWidget() == setup.Built()->tsComms;
        EXPECT_TRUE(setup.Showing());
        setup.Built()->sbtnExit->click();
    });
    window->AppException(platform::EPortError("ie_Open: no device"));
    ASSERT_NE(setup.Built(), nullptr);
    EXPECT_EQ(shown, setup.Built());
    EXPECT_TRUE(atComms);
    // As a child of the window the dialog is deleted with it under Qt's ownership. The count
    // further down shows that one dialog was built and no second.
    EXPECT_EQ(setup.Built()->parentWidget(), window.get());
    EXPECT_EQ(setup.Built()->Values.StopBits, 2);
    EXPECT_TRUE(setup.Built()->tsDB->OnRunDBExplorer);
    EXPECT_EQ(window->findChildren<TfSetup *>().size(), 1);
}

// Tells which standard icons the style was asked for.
class AskedIconsStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        // Notes the request and then passes it on, so the icons stay those of the wrapped style.
        // The list is mutable because standardIcon is const in QStyle.
        asked << which;
        return QProxyStyle::standardIcon(which, option, widget);
    }
    mutable QList<StandardPixmap> asked;
};

// The standard icons' first look-up searches the icon theme and decodes the
// style's pictures: the start leaves it to the toolbars' first paint, where
// each draws as the style's own.
TEST_F(VextoolsWindowTest, TheToolbarIconsAreLookedUpWhenFirstPaintedAndDrawAsTheStylesOwn)
{
    const QString previous = QApplication::style()->name();
    // Puts the former style back on every way out, a failed ASSERT included; otherwise the tests
    // after this one would run with the recording style.
    const auto restore = qScopeGuard([&previous] { QApplication::setStyle(previous); });
    auto *style = new AskedIconsStyle(QStyleFactory::create(previous));
    // The application owns the style from here on and deletes it when the guard sets another, so
    // the plain pointer is good until the end of this test.
    QApplication::setStyle(style);
    const struct {
        const char *action;
        QStyle::StandardPixmap icon;
    } icons[] = {
        {"actNew", QStyle::SP_FileIcon},
        {"actOpen", QStyle::SP_DialogOpenButton},
        {"actSave", QStyle::SP_DialogSaveButton},
        {"actExit", QStyle::SP_DialogCloseButton},
        {"actSetup", QStyle::SP_ComputerIcon},
        {"actProgInfo", QStyle::SP_MessageBoxInformation},
        {"actDetectProgrammer", QStyle::SP_BrowserReload},
    };
    auto window = makeWindow();
    // The window is constructed but not yet shown: none of these icons may have been asked for.
    for (const auto &icon : icons)
        EXPECT_FALSE(style->asked.contains(icon.icon)) << icon.action;

    vextest::showActive(window.get());
    // Rendering into a picture forces a paint, so the look-ups have certainly happened when the
    // list is checked.
    window->dxMainToolbar->grab();
    const QSize size = window->dxMainToolbar->iconSize();
    for (const auto &icon : icons)
        EXPECT_TRUE(style->asked.contains(icon.icon)) << icon.action;
    for (const auto &icon : icons) {
        const auto *action = window->findChild<QAction *>(QLatin1String(icon.action));
        ASSERT_NE(action, nullptr) << icon.action;
        EXPECT_TRUE(window->dxMainToolbar->actions().contains(action)) << icon.action;
        EXPECT_FALSE(action->icon().isNull()) << icon.action;
        // Icons cannot be compared with ==, so both are drawn at the toolbar's size and compared
        // as images. This calls the recording style itself and adds to its list, so it has to come
        // after the checks of what the toolbar asked for.
        EXPECT_EQ(action->icon().pixmap(size).toImage(), style->standardIcon(icon.icon, nullptr, nullptr).pixmap(size).toImage())
            << icon.action;
    }
    window.reset();
}

TEST_F(VextoolsWindowTest, SplashShowsVersionNoticeAndTheLibraryBeingLoaded)
{
    TfSplash splash;
    splash.ShowLibrary("Loading device library ATmega2560.xml");
    splash.show();
    EXPECT_TRUE(splash.labVersion->text().startsWith("Vextron Vextools "));
    EXPECT_EQ(splash.labLibrary->text(), "Loading device library ATmega2560.xml");
    EXPECT_FALSE(splash.Button1->isVisible());
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    vextest::saveSnapshot(&splash, "Vextools-splash");

    // A start without AUTORUN shows the splash while the library loads.
    auto window = makeWindow({});
    // The splash belongs to the loading inside the constructor; when that returns, the pointer is
    // already cleared, with the window not yet shown.
    EXPECT_EQ(window->fSplash, nullptr);
}

// Two starts: one without a document, where the welcome comes once the window is visible, and one
// with a text file among the arguments, where none is scheduled.
TEST_F(VextoolsWindowTest, TheWelcomeFollowsTheShownWindowAndOnlyWithoutADocumentToOpen)
{
    {
        auto window = makeWindow();
        bool windowShown = false;
        // Records the visibility at the moment of the call, so the wait below succeeds only if the
        // welcome came after the window had shown.
        window->OnShowWelcome = [&] { windowShown = window->isVisible(); };
        // The start-up's boxes pump events before the window shows: nothing waits to open over them.
        EXPECT_FALSE(window->timerShowWelcome.isActive());
        vextest::showActive(window.get());
        EXPECT_TRUE(vextest::waitUntil([&] { return windowShown; }));
    }
    QTemporaryDir dir;
    const QString text = dir.filePath("notes.txt");
    vextest::writeFile(text, "a note\r\n");
    auto window = makeWindow({text, "/AUTORUN"});
    int welcomes = 0;
    window->OnShowWelcome = [&welcomes] { ++welcomes; };
    vextest::showActive(window.get());
    // An inactive timer after the show makes the zero count final; without this check the welcome
    // might merely not have come yet.
    EXPECT_FALSE(window->timerShowWelcome.isActive());
    EXPECT_EQ(welcomes, 0);
}

TEST_F(VextoolsWindowTest, EverySettingsTabShowsWholeHoweverNarrowTheDialogOpens)
{
    auto window = makeWindow();
    TfSetup &setup = *m_setup;
    vextest::whenModalOpens([&setup](QWidget *) {
        // A port of two digits lengthens the VDS page's caption.
        setup.pc->setTabText(4, "VDS Options for COM12");
        // Asks for far less than the tabs need. The dialog must hold its own minimum width against
        // this for the checks below to pass.
        setup.resize(200, setup.height());
        QCoreApplication::processEvents();
        const QTabBar *bar = setup.pc->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            EXPECT_LE(bar->tabRect(i).right(), bar->width()) << bar->tabText(i).toStdString();
        // When its tabs do not fit, QTabBar shows scroll arrows, which are tool button children of
        // the bar.
        for (const QToolButton *arrow : bar->findChildren<QToolButton *>())
            EXPECT_FALSE(arrow->isVisible());
        QTest::mouseClick(setup.sbtnExit, Qt::LeftButton);
    });
    setup.exec();
}

// A number out of range is replaced by the nearest limit: 7 stop bits become 2, and a retry count
// of -7 becomes 1. Values within range, such as the guard time of 250, must still arrive after
// such a replacement.
TEST_F(VextoolsWindowTest, NumbersOutOfRangeAreNamedOnceAndTheSettingsAfterThemStillApply)
{
    tools().WriteString("General", "Stop Bits", "7");
    tools().WriteString("General", "Retry", "-7");
    tools().WriteString("COM1", "VDS FastWrite", "1");
    tools().WriteString("Debug", "Enabled", "1");
    tools().WriteString("General", "Guard Time", "250");
    auto window = makeWindow();
    const TZenoComs &link = window->State().ScriptEngine->Coms();
    EXPECT_EQ(link.Stopbits(), 2);
    EXPECT_EQ(link.Attempts(), 1);
    EXPECT_EQ(link.GuardTime(), 250);
    EXPECT_TRUE(window->State().ScriptEngine->FastWrite);
    EXPECT_TRUE(link.Debug());
    const QString file = tools().path();
    QStringList texts;
    for (const auto &message : notifier.messages())
        texts << message.text;
    // Compares the whole list, so the order counts too: the messages come in the order the
    // settings are read, Retry first, and not in the order they were written above.
    EXPECT_EQ(texts, QStringList({
                         QString("\"Retry=-7\" in [General] of \"%1\" is outside 1 to 5: 1 is used.").arg(file),
                         QString("\"Stop Bits=7\" in [General] of \"%1\" is outside 1 to 2: 2 is used.").arg(file),
                     }));
    // Read again when the settings are, but named no more.
    window->State().ReadSys();
    EXPECT_EQ(notifier.messages().size(), 2);
}

TEST_F(VextoolsWindowTest, TheTraceGoesToTheUserDataFolderAndTheLogWrittenIsTrimmedAtStart)
{
    tools().WriteString("Debug", "Enabled", "1");
    const QString log = platform::userDataFolder() + "/debug_" + QDate::currentDate().toString("yyyy_MM_dd") + ".txt";
    // One byte more than 1024 x 1024. The start must remove a log of this size, which the check
    // for the missing file shows.
    vextest::writeFile(log, QByteArray(1048577, 'x'));
    auto window = makeWindow();
    EXPECT_EQ(window->State().ScriptEngine->Coms().LogFileName(), log);
    EXPECT_FALSE(QFile::exists(log));
}

TEST_F(VextoolsWindowTest, SettingsThatCannotBeSavedAreToldOnceNamingTheFileAndTheCause)
{
    auto window = makeWindow();
    vextest::showActive(window.get());
    // Drops whatever the start said, so the count at the end covers only the failed saving.
    notifier.clear();
    // The folder of the settings can no longer be written.
    const QString folder = platform::registryRootFolder(platform::RegistryRoot::CurrentUser);
    const QString file = tools().path();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // A plain file in the folder's place keeps the folder from being created again, and so each
    // later write fails, whatever rights the test runs with.
    vextest::writeFile(folder, "a file where the settings folder was");
    vextest::showActive(m_setup.get());
    // The first of three changes to the settings; the new MRU entry and the window's close follow.
    // One message has to do for all of them.
    vextest::typeInto(m_setup->tsComms->spTimeout, "1500");
    m_setup->close();
    window->State().AddMRUEntry("/work/a.vsf");
    window->close();
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].type, mtError);
    EXPECT_TRUE(notifier.messages()[0].text.contains(QString("Cannot write \"%1\": its folder cannot be created").arg(file)))
        << notifier.messages()[0].text.toStdString();
    // SetUp removes a folder, not a file of that name. Left here, the file would block the
    // settings of the tests that follow.
    QFile::remove(folder);
}

TEST_F(VextoolsWindowTest, ToolsIniReadsInOtherIniReadersAndTheFormerPlacementSectionIsTakenOver)
{
    {
        auto window = makeWindow();
        vextest::showActive(window.get());
        window->showNormal();
        window->setGeometry(0, 50, 800, 700);
        window->close();
    }
    // Reads the file with a reader other than the program's own. Entries that stand before any
    // section are found under the key "." there.
    const QJsonObject ini = vextest::toolsIni();
    ASSERT_FALSE(ini.contains("unreadable"));
    const QString placement = ini["."].toObject()["fVextron"].toString();
    ASSERT_FALSE(placement.isEmpty());

    // The placement as an earlier version stored it, in "[]".
    vextest::writeFile(tools().path(), "[]\r\nfVextron=" + placement.toLatin1() + "\r\n[General]\r\nTimeout=900\r\n");
    auto window = makeWindow();
    vextest::showActive(window.get());
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->size(), QSize(800, 700));
    window->close();
    // Closing writes the placement in its present place and drops the old section, so the next
    // reader finds it just once.
    EXPECT_FALSE(vextest::readAll(tools().path()).contains("[]"));
    EXPECT_EQ(vextest::toolsIni()["."].toObject()["fVextron"].toString().isEmpty(), false);
}

class NewItemTest : public ::testing::Test {
protected:
    // Display's answer after the dialog's items are pressed.
    std::pair<bool, int> choose(const std::function<void(TfNewItem &)> &press, bool withScripts = true)
    {
        // Display blocks in the modal dialog, so the presses are arranged first. The cast relies
        // on TfNewItem being the first dialog that opens.
        vextest::whenModalOpens([&press](QWidget *dialog) { press(*static_cast<TfNewItem *>(dialog)); });
        // No kind has the code -1, so a value left at -1 shows that Display did not touch it.
        int kind = -1;
        const bool chosen = TfNewItem::Display(kind, withScripts);
        return {chosen, kind};
    }
    static void click(TfNewItem &dialog, int row, bool twice)
    {
        QListWidget *list = dialog.lvTypes;
        // visualItemRect answers in the viewport's coordinates, which is why the clicks go to the
        // viewport and not to the list.
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // QTest's double click is the second click of the pair.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_F(NewItemTest, EachKindAnswersItsCode)
{
    // The answer is a code of the kind and not the row: the first row gives 6, the second 0, the
    // last 2.
    const int codes[] = {6, 0, 1, 3, 2};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        const auto [chosen, kind] = choose([row](TfNewItem &dialog) {
            EXPECT_FALSE(dialog.btnOK->isEnabled());
            click(dialog, row, false);
            EXPECT_TRUE(dialog.btnOK->isEnabled());
            QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        });
        EXPECT_TRUE(chosen);
        EXPECT_EQ(kind, codes[row]);
    }
}

TEST_F(NewItemTest, DoubleClicksChooseAnItemButNotEmptySpaceAndCancelChoosesNothing)
{
    const auto [chosen, kind] = choose([](TfNewItem &dialog) {
        vextest::saveSnapshot(&dialog, "Vextools-new-items");
        QListWidget *list = dialog.lvTypes;
        // Three pixels in from the lower right corner, where no item lies. Neither a click nor a
        // double click there may enable OK or close the dialog.
        const QPoint empty(list->viewport()->width() - 3, list->viewport()->height() - 3);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, empty);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, empty);
        EXPECT_FALSE(dialog.btnOK->isEnabled());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.lvTypes->item(3)->toolTip(),
                  "Create a new Vextron Script Wizard project to generate a programmer script file");
        // A double click answers without OK. Row 4 has the code 2, as in the table of the test
        // above.
        click(dialog, 4, true);
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(kind, 2);

    const auto [cancelled, untouched] = choose([](TfNewItem &dialog) {
        click(dialog, 0, false);
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(cancelled);
    // Cancel leaves the caller's variable alone even though an item was selected before.
    EXPECT_EQ(untouched, -1);
}

// The shorter list keeps its codes: the third row is still Project Source with the code 1, as in
// the full list.
TEST_F(NewItemTest, WithoutTheDatabaseOnlyThreeKindsAreOffered)
{
    const auto [chosen, kind] = choose(
        [](TfNewItem &dialog) {
            EXPECT_EQ(dialog.lvTypes->count(), 3);
            EXPECT_EQ(dialog.lvTypes->item(2)->text(), "Project Source");
            vextest::saveSnapshot(&dialog, "Vextools-new-items-without-scripts");
            click(dialog, 2, true);
        },
        false);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(kind, 1);
}

} // namespace

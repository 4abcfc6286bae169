// Vextools' documents: opening each kind in its window from made files, the
// second open of an open file, the recent files, new documents, the deferred
// open, and Save, Save All, Save As, Close and Close all over stand-in windows.
#include "mainprogram/VxMDIBase.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/mainwindow/Documents.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/settings/Setup.h"
#include "mainprogram/projectmanager/ELFLoaderForm.h"
#include "mainprogram/projectmanager/InspectorForm.h"
#include "mainprogram/projectmanager/MainManager.h"
#include "mainprogram/projectmanager/ProjectManagerWindows.h"
#include "platform/Notifier.h"
#include "platform/ProgramFolders.h"
#include "platform/RegIniFile.h"
#include "support/ElfSamples.h"
#include "support/PrjBuilder.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace DocumentKinds;

// What the stand-in windows were asked to do.
struct StandInLog {
    // File names in the order of the calls; the tests compare that order.
    QStringList saved;
    QStringList closed;
    // What SaveAs returns. Empty, as at the start, stands for a cancelled dialog.
    QString saveAsAnswer;
    QString refuseClose; // the file whose window stays open
    QList<bool> development;
    QStringList ticked;
};

class StandInWindow : public TfVxMDI {
public:
    StandInWindow(QMdiArea *area, const QString &fileName, StandInLog &log) : TfVxMDI(area, fileName), m_log(log)
    {
        FileName = fileName;
        // The window menu and the tests know a window by this title, which is the file name
        // without its folder.
        setWindowTitle(fileName.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(fileName).fileName());
        PlaceInArea(QSize(300, 200));
    }
    bool Save() override
    {
        m_log.saved << FileName;
        return true;
    }
    QString SaveAs() override { return m_log.saveAsAnswer; }
    void EngineTicked() override { m_log.ticked << FileName; }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // An untitled window has an empty FileName, equal to refuseClose when nothing is to be
        // refused. The second condition lets such a window close.
        if (FileName == m_log.refuseClose && !FileName.isEmpty()) {
            event->ignore();
            return;
        }
        // Only a close that goes through is logged; a refused one leaves no trace.
        m_log.closed << FileName;
        event->accept();
    }

private:
    StandInLog &m_log;
};

class VextoolsDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Recent files and settings left by an earlier test would be read by the new main window,
        // so the folder is emptied before the window is made.
        QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
        TDocumentWindows::Clear();
        RegisterProjectManagerWindows();
        window = std::make_unique<TfVextron>(QStringList{"/AUTORUN"});
        // Built on the main window's state, so the window must exist first; the members are
        // declared in the same order, which destroys the dialog before the window.
        setup = std::make_unique<TfSetup>(window->State(), nullptr);
        window->SetSetupDialog(setup.get());
        // A fixed width keeps the tests independent of the real screen: at 1280 new windows open
        // framed, at 1024 maximised.
        window->Documents().ScreenWidth = 1280;
        vextest::showActive(window.get());
        // Drops whatever was reported during start-up, so that tests can compare the complete list
        // of messages.
        messages.clear();
    }
    void TearDown() override
    {
        window->mdiArea->closeAllSubWindows();
        // The registered makers hold a pointer to this fixture and must not outlive it.
        TDocumentWindows::Clear();
    }

    void registerStandIn(int kind)
    {
        // Call it before the first open of that kind. The lambda keeps this for the log, and
        // TearDown drops the registration again.
        TDocumentWindows::Register(kind, [this](TMainWindowHost &, QMdiArea *area, const QString &fileName,
                                                bool development) {
            log.development << development;
            return new StandInWindow(area, fileName, log);
        });
    }
    // Writes the file into the test's own folder and returns its full path. The default content
    // will do where only the name and existence of the file count.
    QString made(const QString &name, const QByteArray &bytes = "x")
    {
        const QString path = dir.filePath(name);
        vextest::writeFile(path, bytes);
        return path;
    }
    // One project with the id ALPHA, which the question before a removal names.
    QString collection()
    {
        vextest::ProjectSpec spec;
        spec.uniqueId = "ALPHA";
        return made("Line.ZNC", vextest::buildCollection({{1, 1}}, {vextest::buildProject(spec)}));
    }
    QString compiledProject()
    {
        vextest::ProjectSpec spec;
        spec.uniqueId = "BETA";
        return made("Board.PRJ", vextest::buildProject(spec));
    }
    qsizetype windowCount() const { return window->Documents().Windows().size(); }
    QStringList texts() const
    {
        QStringList shown;
        for (const auto &message : messages.messages())
            shown << message.text;
        return shown;
    }
    bool enabled(QAction *action) const { return action->isEnabled(); }

    QTemporaryDir dir;
    platform::TestNotifier messages;
    // Sends messages to the notifier declared above. Being declared later it is destroyed first,
    // so the notifier outlives its use; the window below goes before both.
    platform::ScopedNotifier scoped{messages};
    std::unique_ptr<TfVextron> window;
    std::unique_ptr<TfSetup> setup;
    StandInLog log;
};

TEST_F(VextoolsDocumentsTest, EachRegisteredKindOpensInItsWindowOnce)
{
    const QString znc = collection();
    const QString prj = compiledProject();
    // Empty when no executable could be made; the ELF part below is then left out and the rest
    // still runs.
    const QString elf = vextest::makeI386Executable(dir.path());

    TfVxMDI *manager = window->OpenFile(znc);
    ASSERT_NE(qobject_cast<TfZenoManager *>(manager), nullptr);
    EXPECT_EQ(manager->Kind, Collection);
    TfVxMDI *inspector = window->OpenFile(prj);
    ASSERT_NE(qobject_cast<TfInspector *>(inspector), nullptr);
    EXPECT_EQ(inspector->Kind, CompiledProject);
    // The newest comes first: znc was opened before prj, and the ELF file, if there is one, goes
    // in front of both.
    QStringList expectedMRU{prj, znc};
    if (!elf.isEmpty()) {
        TfVxMDI *viewer = window->OpenFile(elf);
        ASSERT_NE(qobject_cast<TfrmELFLoader *>(viewer), nullptr);
        EXPECT_EQ(viewer->Kind, ElfFile);
        expectedMRU.prepend(elf);
    }
    EXPECT_EQ(window->State().MRUList, expectedMRU);
    EXPECT_EQ(window->Documents().DialogFolder, dir.path());
    vextest::saveSnapshot(window.get(), "Vextools-documents-open");

    // The same files in other letter case come forward; nothing else changes.
    const qsizetype open = windowCount();
    // Minimised first, so that the second open has to restore the window as well as find it.
    manager->parentWidget()->showMinimized();
    EXPECT_EQ(window->OpenFile(dir.filePath("line.znc")), manager);
    EXPECT_FALSE(manager->parentWidget()->isMinimized());
    EXPECT_EQ(window->Documents().Active(), manager);
    EXPECT_EQ(window->FileAlreadyOpen(prj.toUpper()), inspector);
    EXPECT_EQ(window->OpenFile(dir.filePath("BOARD.prj")), inspector);
    EXPECT_EQ(windowCount(), open);
    EXPECT_EQ(window->State().MRUList, expectedMRU);
    EXPECT_TRUE(messages.messages().isEmpty()) << texts().join('\n').toStdString();
}

TEST_F(VextoolsDocumentsTest, FilesWithoutAWindowAreReportedOrOnlyRemembered)
{
    const QString missing = dir.filePath("gone.ZNC");
    // Entered by hand, since a file that does not exist gets into the list only if it was there
    // before.
    window->State().AddMRUEntry(missing);
    EXPECT_EQ(window->OpenFile(missing), nullptr);
    EXPECT_EQ(texts(), QStringList{"File does not exist - " + missing});
    EXPECT_EQ(window->State().MRUList, QStringList{missing}) << "the entry stays until a later open";

    messages.clear();
    const QString notes = made("notes.doc");
    // An extension of no known kind opens nothing and says nothing, yet the file goes to the head
    // of the recent files.
    EXPECT_EQ(window->OpenFile(notes), nullptr);
    EXPECT_EQ(windowCount(), 0);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(window->State().MRUList.first(), notes);

    // A kind whose window is still to come says so and is remembered.
    const QString log = made("run.LOG");
    EXPECT_EQ(window->OpenFile(log), nullptr);
    EXPECT_EQ(texts(), QStringList{"Text Editor: not built yet"});
    EXPECT_EQ(window->State().MRUList.first(), log);

    // The script kinds need the database.
    messages.clear();
    const QString wizard = made("Default.VZZ");
    EXPECT_EQ(window->OpenFile(wizard), nullptr);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(texts().first().startsWith("Error creating ADO database object"));
    // Unlike the kind that is not built yet, a script whose window failed for want of the database
    // is not put at the head of the list.
    EXPECT_NE(window->State().MRUList.first(), wizard);
}

TEST_F(VextoolsDocumentsTest, KindsComeFromTheExtension)
{
    // Only the last extension counts, in any letter case. "x.hex.bak" is judged by bak and is
    // Unknown although hex comes before it, and the dot in "/a.b/noext" belongs to the folder, so
    // that file has no extension.
    const std::pair<const char *, int> cases[] = {
        {"/a/b.zeno", ProjectSource}, {"c:\\a\\B.ZNC", Collection}, {"x.vsf", Script},  {"x.VSW", ScriptBuilder},
        {"Default.vzz", ScriptWizard}, {"x.Vds", Development},     {"x.txt", Text},     {"x.RTF", Text},
        {"data.mot", DataFile},        {"data.srec", DataFile},    {"x.a90", DataFile}, {"x.elf", ElfFile},
        {"x.prj", CompiledProject},    {"notes.doc", Unknown},     {"noext", Unknown},  {"/a.b/noext", Unknown},
        {"x.hex.bak", Unknown},
    };
    for (const auto &[name, kind] : cases)
        EXPECT_EQ(GetProjType(name), kind) << name;
    // Source and development project point at each other, with the new extension in capitals
    // whatever the case of the old one. Other kinds have no twin and give an empty string.
    EXPECT_EQ(TwinFile("/p/Board.zeno"), "/p/Board.VDS");
    EXPECT_EQ(TwinFile("/p/Board.vds"), "/p/Board.ZENO");
    EXPECT_EQ(TwinFile("/p/Board.PRJ"), "");
}

TEST_F(VextoolsDocumentsTest, ASourceAndItsDevelopmentProjectCloseEachOther)
{
    registerStandIn(ProjectSource);
    registerStandIn(Development);
    const QString source = made("Board.zeno");
    const QString development = made("Board.VDS");
    const QString other = made("Other.VDS");

    // Opened first to show that only the file of the same base name is closed: it is a development
    // project too, but has to outlast both swaps.
    window->OpenFile(other);
    window->OpenFile(source);
    TfVxMDI *suite = window->OpenFile(development);
    ASSERT_NE(suite, nullptr);
    // Opening Board.VDS closed Board.zeno; opening the source again then closes Board.VDS.
    // Other.VDS and the source remain, which makes the count of 2.
    EXPECT_EQ(log.closed, QStringList{source});
    window->OpenFile(source);
    EXPECT_EQ(log.closed, (QStringList{source, development}));
    EXPECT_EQ(windowCount(), 2) << "Other.VDS stays";
}

TEST_F(VextoolsDocumentsTest, FileActionsRunOverTheOpenWindows)
{
    registerStandIn(Text);
    for (QAction *action : {window->actSave, window->actSaveAll, window->actSaveAs, window->actClose,
                            window->actCloseAll})
        EXPECT_FALSE(enabled(action)) << action->objectName().toStdString();
    const QString a = made("a.txt"), b = made("b.txt"), c = made("c.txt");
    for (const QString &file : {a, b, c})
        window->OpenFile(file);
    for (QAction *action : {window->actSave, window->actSaveAll, window->actSaveAs, window->actClose,
                            window->actCloseAll})
        EXPECT_TRUE(enabled(action)) << action->objectName().toStdString();

    window->actSave->trigger();
    EXPECT_EQ(log.saved, QStringList{c});
    log.saved.clear();
    window->actSaveAll->trigger();
    // c was opened last and is the active window, so it leads; the others follow from the newest
    // to the oldest.
    EXPECT_EQ(log.saved, (QStringList{c, b, a})) << "the active window first";

    // Save As: a cancelled one leaves the recent files and folders alone.
    const QStringList mru = window->State().MRUList;
    window->Documents().DialogFolder = "/elsewhere";
    window->actSaveAs->trigger();
    EXPECT_EQ(window->State().MRUList, mru);
    EXPECT_EQ(window->Documents().DialogFolder, "/elsewhere");
    QTemporaryDir other;
    log.saveAsAnswer = other.filePath("renamed.txt");
    // With an answer the new name heads the recent files, and its folder becomes the one the
    // dialogs start in.
    window->actSaveAs->trigger();
    EXPECT_EQ(window->State().MRUList.first(), log.saveAsAnswer);
    EXPECT_EQ(window->Documents().DialogFolder, other.path());

    window->actClose->trigger();
    EXPECT_EQ(log.closed, QStringList{c});
    log.refuseClose = a;
    window->actCloseAll->trigger();
    // c went by Close before; Close All adds only b, because a refuses and is not logged.
    EXPECT_EQ(log.closed, (QStringList{c, b}));
    EXPECT_EQ(windowCount(), 1) << "a window that refuses stays open";
    EXPECT_TRUE(enabled(window->actCloseAll));
    log.refuseClose.clear();
    window->actCloseAll->trigger();
    EXPECT_EQ(windowCount(), 0);
    // Polled, since the actions may be switched off only after the event loop has run.
    EXPECT_TRUE(vextest::waitUntil([this] { return !enabled(window->actSave); }));
}

TEST_F(VextoolsDocumentsTest, TheMainTickReachesEveryDocumentWindow)
{
    registerStandIn(Text);
    const QString a = made("a.txt"), b = made("b.txt");
    for (const QString &file : {a, b})
        window->OpenFile(file);
    // Called directly in place of waiting for the timer. The order in which the windows are
    // reached is not part of the rule, hence the sort below.
    window->State().timerMainTimer();
    log.ticked.sort();
    EXPECT_EQ(log.ticked, (QStringList{a, b}));
}

TEST_F(VextoolsDocumentsTest, NewDocumentsAndTheReopenMenu)
{
    registerStandIn(ProjectSource);
    window->NewFile(Collection);
    ASSERT_EQ(windowCount(), 1);
    EXPECT_NE(qobject_cast<TfZenoManager *>(window->Documents().Active()), nullptr);
    // A new document has no file name until it is saved.
    EXPECT_EQ(window->Documents().Active()->FileName, "");
    // No maker is registered for Development: the window comes from the one for ProjectSource with
    // the development flag set. The plain source after it gets false, which gives the logged pair.
    window->NewFile(Development);
    window->NewFile(ProjectSource);
    EXPECT_EQ(log.development, (QList<bool>{true, false})) << "a development project starts in the builder";
    EXPECT_EQ(window->Documents().Active()->Kind, ProjectSource);
    window->NewFile(ScriptBuilder);
    EXPECT_EQ(texts(), QStringList{"Script Builder: not built yet"});
    window->NewFile(NoWindow);
    window->NewFile(Unknown);
    EXPECT_EQ(windowCount(), 3);

    const QString prj = compiledProject();
    window->State().AddMRUEntry(prj);
    // The menu follows the recent files. The new documents above have no name and added no entry,
    // so the project is the only one.
    ASSERT_EQ(window->btnReopen->actions().size(), 1);
    window->btnReopen->actions().first()->trigger();
    EXPECT_NE(qobject_cast<TfInspector *>(window->FileAlreadyOpen(prj)), nullptr);
}

TEST_F(VextoolsDocumentsTest, NarrowScreensOpenNewWindowsMaximised)
{
    registerStandIn(Text);
    // Set after the main window is shown: the width is looked at when a document opens.
    window->Documents().ScreenWidth = 1024;
    TfVxMDI *opened = window->OpenFile(made("a.txt"));
    EXPECT_TRUE(opened->parentWidget()->isMaximized());
}

// A window opened while another is maximised is either framed (its title
// bar shows) or maximised over the whole area; never maximised in name only,
// without a frame at a place of its own over the others.
TEST_F(VextoolsDocumentsTest, WindowsOpenedOverAMaximisedOneAreFramedOrFillTheArea)
{
    registerStandIn(Text);
    // Both widths are run because they differ in how a new window opens, while the first one is
    // maximised by hand in either case.
    for (const int width : {1280, 1024}) {
        SCOPED_TRACE(width);
        window->Documents().ScreenWidth = width;
        auto *first = qobject_cast<QMdiSubWindow *>(window->OpenFile(made("first.txt"))->parentWidget());
        first->showMaximized();
        window->OpenFile(made("second.txt"));
        window->OpenFile(made("third.txt"));
        const QRect area = window->mdiArea->viewport()->rect();
        for (QMdiSubWindow *sub : window->mdiArea->subWindowList()) {
            SCOPED_TRACE(sub->widget()->windowTitle().toStdString());
            // A window that calls itself maximised must cover the viewport exactly. Any other must
            // have a frame, seen by the space its title bar takes at the top.
            if (sub->isMaximized())
                EXPECT_EQ(sub->geometry(), area);
            else
                EXPECT_GT(sub->contentsMargins().top(), 0) << "no title bar";
        }
        auto *last = window->mdiArea->activeSubWindow();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->widget()->windowTitle(), QStringLiteral("third.txt"));
        // Narrow screens open every window maximised, wide ones framed.
        EXPECT_EQ(last->isMaximized(), width == 1024);
        // The next round uses the same file names; windows left open would only be brought forward
        // and not opened at the new width.
        window->mdiArea->closeAllSubWindows();
    }
}

// Delete pressed on the Project Manager's list removes the selected project
// after the question, though the main window's Edit > Delete holds the key
// as its shortcut.
TEST_F(VextoolsDocumentsTest, TheProjectManagersListAnswersDeleteInTheMainWindow)
{
    auto *manager = qobject_cast<TfZenoManager *>(window->OpenFile(collection()));
    ASSERT_NE(manager, nullptr);
    QTreeWidget *list = manager->lvProjects;
    ASSERT_EQ(list->topLevelItemCount(), 1);
    list->setCurrentItem(list->topLevelItem(0));
    list->setFocus();
    // Focus may arrive only after the event loop has run, and without it the key would go
    // elsewhere.
    ASSERT_TRUE(vextest::waitUntil([list] { return list->hasFocus(); }));
    // Queued before the key is pressed, because the question is asked and answered inside
    // keyClick.
    messages.queueAnswer(mrYes);
    // Sent to the main window and not to the list, so that shortcuts and focus decide who gets it,
    // as with a real key press.
    QTest::keyClick(window->windowHandle(), Qt::Key_Delete);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.startsWith("Are you sure you want to remove programmer project 'ALPHA'"))
        << messages.messages()[0].text.toStdString();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    // Takes the changed mark off before TearDown closes the window.
    manager->State().SetDataChanged(false);
}

TEST_F(VextoolsDocumentsTest, TheWindowMenuArrangesInsideTheMainWindowAndBringsAnyWindowForward)
{
    registerStandIn(Text);
    window->showNormal();
    // Too narrow for the three windows side by side: each is at least 600 wide, 1800 together
    // against 900. Arranging them must not widen the main window to make room.
    window->resize(900, 700);
    const QSize before = window->size();
    QList<TfVxMDI *> opened;
    for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
        opened << window->OpenFile(made(name));
        // As wide as the Project Builder asks to be.
        opened.last()->parentWidget()->setMinimumSize(600, 300);
    }
    QMenu *menu = nullptr;
    for (QAction *entry : window->menuBar()->actions())
        if (entry->text() == "&Window")
            menu = entry->menu();
    ASSERT_NE(menu, nullptr);

    menu->actions().first()->trigger(); // Arrange
    EXPECT_EQ(window->size(), before);
    // Only the top left corner has to lie inside; windows this wide may reach over the edge.
    for (TfVxMDI *document : opened)
        EXPECT_TRUE(window->mdiArea->viewport()->rect().contains(document->parentWidget()->geometry().topLeft()));

    // The list of windows is filled in when the menu is about to show, so the signal is sent by
    // hand in place of opening the menu.
    emit menu->aboutToShow();
    QStringList entries;
    for (QAction *entry : menu->actions())
        entries << (entry->isSeparator() ? QStringLiteral("/") : entry->text());
    EXPECT_EQ(entries, (QStringList{"&Arrange", "&Cascade", "&Minimize All", "Tile &Horizontally", "&Tile Vertically",
                                    "/", "&1 a.txt", "&2 b.txt", "&3 c.txt"}));
    // The active window is ticked, and c.txt was opened last.
    EXPECT_TRUE(menu->actions().last()->isChecked());
    // Entries 0 to 4 arrange the windows and 5 is the separator, so 6 is the first document,
    // a.txt.
    menu->actions()[6]->trigger();
    EXPECT_EQ(window->mdiArea->activeSubWindow(), opened.first()->parentWidget());
    // Shown again, the list is made anew.
    window->mdiArea->closeActiveSubWindow();
    emit menu->aboutToShow();
    // Five arranging entries, the separator and the two windows left. Entries kept from the first
    // showing would make it more.
    EXPECT_EQ(menu->actions().size(), 8);
}

TEST_F(VextoolsDocumentsTest, TheDeferredOpenRunsOnceAfterTheCaller)
{
    registerStandIn(Text);
    const QString base = compiledProject();
    TfVxMDI *caller = window->OpenFile(made("suite.txt"));
    window->OpenBaseProjectOnTimer(base, "Edit, then rebuild.", caller);
    // Asked for while the first request is still waiting, and dropped: neither its file nor its
    // message turns up below.
    window->OpenBaseProjectOnTimer(made("ignored.PRJ", "x"), "second", nullptr);
    EXPECT_EQ(window->FileAlreadyOpen(base), nullptr) << "not before the caller returned";
    // Waiting runs the event loop, which lets the timer fire. The project opens, the message of
    // the first request is shown, and the window given as caller is closed.
    ASSERT_TRUE(vextest::waitUntil([&] { return window->FileAlreadyOpen(base) != nullptr; }));
    EXPECT_EQ(texts(), QStringList{"Edit, then rebuild."});
    EXPECT_EQ(log.closed, QStringList{dir.filePath("suite.txt")});
    EXPECT_FALSE(window->Documents().TimerOpen.isActive());

    messages.clear();
    // A missing base project gives null without a message, unlike OpenFile, which reports a
    // missing file.
    EXPECT_EQ(window->Documents().OpenBaseProject(dir.filePath("none.PRJ"), true), nullptr);
    EXPECT_TRUE(messages.messages().isEmpty());
    // Board.PRJ is still open from above, and the reminder comes all the same. With no text of the
    // caller's own, the fixed one is shown.
    window->Documents().OpenBaseProject(compiledProject(), true);
    EXPECT_EQ(texts(), QStringList{"Please remember to save and re-build project after making any changes."});
}

} // namespace

// The project toolbar's commands over stand-in document windows: which main
// action is enabled or checked for which child, the texts the manager's Add
// lends, and that a command runs the child's own action; then Vextools'
// menus and toolbars as the main window builds them.
#include "mainprogram/VxMDIBase.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/mainwindow/ActionRouting.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/settings/Setup.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/projectmanager/ProjectManagerWindows.h"
#include "mainprogram/tools/EditForm.h"
#include "platform/Notifier.h"
#include "platform/ProgramFolders.h"
#include "platform/RegIniFile.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

using namespace DocumentKinds;
using C = TProjectCommand;

// A document window that offers one action per listed command.
class StandInChild : public TfVxMDI {
public:
    // Each action is parented to the window, so it is deleted with it. Kind is set only after the
    // base constructor has run, so the router has to be updated once construction is finished, as
    // child() does.
    StandInChild(QMdiArea *area, int kind, const QList<C> &commands) : TfVxMDI(area, QString())
    {
        Kind = kind;
        for (C command : commands) {
            auto *action = new QAction(QStringLiteral("child"), this);
            // The command is captured by value because the loop variable is gone by the time the
            // action is triggered; what lands in ran is the proof that this child's own action was
            // run.
            connect(action, &QAction::triggered, this, [this, command] { ran << command; });
            actions.insert(command, action);
        }
    }
    // value() gives null for a command that was not offered and adds no entry, so the router meets
    // a missing action just as it would with a document kind that lacks the command.
    QAction *RoutedAction(C command) override { return actions.value(command); }

    // Tests index this map with [], which would insert a null pointer for a command not passed to
    // the constructor; index only offered commands.
    QMap<C, QAction *> actions;
    QList<C> ran;
};

// The manager test looks up AddProject, Startup, Chained and MoveUp in a child built from this
// list, so those entries must stay.
const QList<C> kManagerCommands = {C::Compile, C::TestInVDS, C::Inspect,  C::ViewLogFile, C::AddProject, C::EditProject,
                                   C::DeleteProject, C::MoveUp, C::MoveDown, C::Startup,     C::Chained};

// Fixture for routing alone: a bare QMdiArea and a router, without the main window. Tests change a
// child's actions directly and then call Update() before reading the router's side.
class ActionRoutingTest : public ::testing::Test {
protected:
    StandInChild *child(int kind, const QList<C> &commands)
    {
        // The area tracks the QMdiSubWindow around the child, not the child itself, hence the cast
        // of its parent. The returned pointer stays owned by the window tree, so tests do not
        // delete it.
        auto *made = new StandInChild(&area, kind, commands);
        area.setActiveSubWindow(qobject_cast<QMdiSubWindow *>(made->parentWidget()));
        router.Update();
        return made;
    }
    bool enabled(C command) { return router.Action(command)->isEnabled(); }

    // The area is declared before the router, which takes its address; members are destroyed in
    // reverse order, so the router goes first.
    QMdiArea area;
    TActionRouter router{&area, nullptr};
};

TEST_F(ActionRoutingTest, WithoutAChildEveryProjectCommandIsOff)
{
    router.Update();
    for (const auto &command : TActionRouter::Commands())
        EXPECT_FALSE(enabled(command.command)) << command.name;
}

// Rows come in two sorts. An off/on pair shows that the main action copies the child's enabled
// state; a row with childEnabled false but expected true shows that the state is ignored. For
// example, Compile on a ScriptWizard whose own action is disabled must still be enabled in the
// router.
TEST_F(ActionRoutingTest, EachCommandFollowsItsRuleForTheActiveChild)
{
    struct Case {
        const char *what;
        int kind;
        QList<C> offered;
        bool childEnabled;
        C command;
        bool expected;
    };
    const Case cases[] = {
        {"builder's VDS whatever its state", ProjectSource, {C::TestInVDS}, false, C::TestInVDS, true},
        {"manager's VDS follows it (off)", Collection, kManagerCommands, false, C::TestInVDS, false},
        {"manager's VDS follows it (on)", Collection, kManagerCommands, true, C::TestInVDS, true},
        // The wizard view and a read-only project cannot compile: no button that does nothing.
        {"compile follows the script builder (off)", ScriptBuilder, {C::Compile}, false, C::Compile, false},
        {"compile follows the script builder (on)", ScriptBuilder, {C::Compile}, true, C::Compile, true},
        {"compile for a script wizard", ScriptWizard, {C::Compile}, false, C::Compile, true},
        {"compile of a kind without it", CompiledProject, {}, true, C::Compile, false},
        {"edit project follows the manager", Collection, kManagerCommands, false, C::EditProject, false},
        {"move down follows the manager", Collection, kManagerCommands, true, C::MoveDown, true},
        {"add is on in any manager", Collection, kManagerCommands, false, C::AddProject, true},
        {"print in a text editor", Text, {C::Print}, false, C::Print, true},
        {"test script not in a text editor", Text, {C::Print}, true, C::TestScript, false},
        {"test script in a script editor", Script, {C::Print, C::TestScript}, false, C::TestScript, true},
        {"goto follows the suite (off)", Development, {C::GotoAddress, C::Inspect}, false, C::GotoAddress, false},
        {"inspect follows the suite (on)", Development, {C::GotoAddress, C::Inspect}, true, C::Inspect, true},
    };
    for (const Case &c : cases) {
        StandInChild *made = child(c.kind, c.offered);
        for (QAction *action : made->actions)
            action->setEnabled(c.childEnabled);
        // child() has already updated the router once, while the new actions still had Qt's
        // default enabled state. Without this second update the rows with childEnabled false would
        // be judged on that earlier state.
        router.Update();
        EXPECT_EQ(enabled(c.command), c.expected) << c.what;
        // Closing goes through the sub-window, so that a row's child does not stay open in the
        // area while later rows run.
        made->parentWidget()->close();
    }
}

TEST_F(ActionRoutingTest, TheManagerLendsItsAddTextsAndCheckMarks)
{
    StandInChild *manager = child(Collection, kManagerCommands);
    manager->actions[C::AddProject]->setText("&Add Project to Line");
    manager->actions[C::AddProject]->setStatusTip("Adds to Line");
    manager->actions[C::Startup]->setCheckable(true);
    manager->actions[C::Startup]->setChecked(true);
    // Chained is made checkable but left unchecked, so the test tells copying the check mark apart
    // from merely copying checkability.
    manager->actions[C::Chained]->setCheckable(true);
    router.Update();
    EXPECT_EQ(router.Action(C::AddProject)->text(), "&Add Project to Line");
    EXPECT_EQ(router.Action(C::AddProject)->statusTip(), "Adds to Line");
    EXPECT_TRUE(router.Action(C::Startup)->isChecked());
    EXPECT_FALSE(router.Action(C::Chained)->isChecked());

    // Another kind takes the main texts back and clears the marks.
    StandInChild *other = child(Text, {C::Print});
    // child() has activated the text window and updated the router. That child offers neither
    // AddProject nor Startup, so nothing the manager lent may remain.
    EXPECT_EQ(router.Action(C::AddProject)->text(), "&Add Project");
    EXPECT_FALSE(router.Action(C::Startup)->isChecked());

    // A command runs the active child's action, and only while it may.
    router.Action(C::Print)->trigger();
    EXPECT_EQ(other->ran, QList<C>{C::Print});
    // The manager is made active again before the trigger, since a command goes to the active
    // child; the Print above reached the text window for the same reason.
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow *>(manager->parentWidget()));
    router.Update();
    router.Action(C::MoveUp)->trigger();
    EXPECT_EQ(manager->ran, QList<C>{C::MoveUp});
    // QAction::trigger() does nothing on a disabled action. The list must therefore still hold the
    // single MoveUp from before, not two.
    manager->actions[C::MoveUp]->setEnabled(false);
    router.Update();
    router.Action(C::MoveUp)->trigger();
    EXPECT_EQ(manager->ran, QList<C>{C::MoveUp});
}

// Fixture for the real main window, built afresh for each test with messages captured by a test
// notifier instead of being shown.
class VextoolsMenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before the window is built, so settings left in that folder by an earlier test
        // cannot influence it. The folder is removed with everything in it.
        QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
        RegisterProjectManagerWindows();
        window = std::make_unique<TfVextron>(QStringList{"/AUTORUN"});
        // The dialog is built from the window's State(), so the window must exist first.
        // SetSetupDialog() receives a raw pointer while the fixture keeps ownership.
        setup = std::make_unique<TfSetup>(window->State(), nullptr);
        window->SetSetupDialog(setup.get());
        vextest::showActive(window.get());
    }
    // Separators become "/" and other texts keep their ampersands and dots, so a single list
    // comparison checks wording, mnemonics, grouping and order together.
    QStringList entries(const QList<QAction *> &actions) const
    {
        QStringList texts;
        for (QAction *action : actions)
            texts << (action->isSeparator() ? QStringLiteral("/") : action->text());
        return texts;
    }
    // The title must match exactly, ampersand included: "&Edit" finds the menu, "Edit" gives null,
    // and callers use the result without checking it.
    QMenu *menu(const QString &title) const
    {
        for (QAction *action : window->menuBar()->actions())
            if (action->text() == title)
                return action->menu();
        return nullptr;
    }

    // Order matters here: the scoped notifier refers to messages, and both are in place before
    // SetUp() builds the window. Destruction runs the other way, so the dialog and window go while
    // the notifier still exists.
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
    std::unique_ptr<TfVextron> window;
    std::unique_ptr<TfSetup> setup;
};

TEST_F(VextoolsMenusTest, MenusAndToolbarsListTheirCommandsInOrder)
{
    EXPECT_EQ(entries(window->menuBar()->actions()),
              (QStringList{"&File", "&Edit", "&Programmer", "&Window", "&Help"}));
    EXPECT_EQ(entries(menu("&File")->actions()),
              (QStringList{"&Welcome Screen...", "/", "&New...", "&Open...", "&Reopen", "/", "&Save", "Save &All",
                           "Save As...", "/", "&Close", "Close all", "/", "Vexupload...", "&Download Wizard...", "/",
                           "&Print", "/", "E&xit"}));
    EXPECT_EQ(entries(menu("&Edit")->actions()),
              (QStringList{"Cu&t", "&Copy", "&Paste", "/", "Select &All", "/", "&Analyse Database",
                           "Compare Projects", "/", "&Goto Address...", "/", "&Undo", "/", "&Delete"}));
    // Separators are actions too and count towards the 16.
    EXPECT_EQ(menu("&Programmer")->actions().size(), 16);
    EXPECT_EQ(entries(menu("&Window")->actions()),
              (QStringList{"&Arrange", "&Cascade", "&Minimize All", "Tile &Horizontally", "&Tile Vertically"}));
    EXPECT_EQ(entries(menu("&Help")->actions()),
              (QStringList{"&Contents", "&Index", "/", "Vextron &Home Page", "Vextron &Download Page",
                           "Check for &Updates...", "/", "&About..."}));
    EXPECT_EQ(entries(window->dxProjectToolbar->actions()),
              (QStringList{"&Compile", "&Test in VDS", "Inspect Project", "&View Log File", "Test Script", "/",
                           "&Add Project", "&Edit Project", "&Delete Project", "/", "Move &Up", "Move &Down", "/",
                           "Startup Project", "Chained"}));
    EXPECT_EQ(entries(window->dxMainToolbar->actions()),
              (QStringList{"&New...", "&Open...", "/", "&Save", "Save &All", "/", "&Setup...", "Programmer &Info...",
                           "&Detect Programmer(s)...", "/", "&Download Wizard...", "Vexupload...", "&Print", "/",
                           "E&xit"}));
    // No document is open, so every project command must be off. Separators are exempt because
    // their enabled state says nothing about a command.
    for (QAction *action : window->dxProjectToolbar->actions())
        EXPECT_TRUE(action->isSeparator() || !action->isEnabled()) << action->text().toStdString();
    vextest::saveSnapshot(window.get(), "Vextools-menus-toolbars");
}

TEST_F(VextoolsMenusTest, TheStatusBarShowsTheLongPartOfAHint)
{
    const struct {
        QAction *action;
        const char *tip, *status;
    } cases[] = {
        {window->actSave, "Save", "Save file"},
        {window->actOpen, "Open", "Open an Vextron file"},
        {window->actSaveAll, "Save all", "Save all"},
        {menu("&Edit")->actions()[0], "Cut", "Cuts the selection and puts it on the Clipboard"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(c.action->toolTip(), c.tip);
        // As a menu or toolbar does when the pointer rests on the command.
        c.action->showStatusText(window.get());
        EXPECT_EQ(window->statusBar()->currentMessage(), c.status);
    }
}

TEST_F(VextoolsMenusTest, EditCommandsAndCtrlSWorkInTheTextEditor)
{
    RegisterTextEditorWindows();
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.txt");
    vextest::writeFile(path, "abcdef");
    // The cast gives null if the file did not open or opened in another kind of window, which the
    // assertion below catches before the editor is used.
    auto *editor = qobject_cast<TfEditForm *>(window->OpenFile(path));
    ASSERT_NE(editor, nullptr);
    editor->Editor->setFocus();
    // Focus may arrive only once events have been processed, so the test waits for it before
    // editing and typing.
    ASSERT_TRUE(vextest::waitUntil([&] { return editor->Editor->hasFocus(); }));
    // textCursor() returns a copy, so the selection takes effect only through setTextCursor().
    // Positions 1 to 3 select "bc" in "abcdef"; deleting leaves "adef" with the cursor at 1, and
    // the next delete takes "d", giving "aef".
    QTextCursor cursor = editor->Editor->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    editor->Editor->setTextCursor(cursor);

    QAction *erase = menu("&Edit")->actions().last();
    ASSERT_EQ(erase->text(), "&Delete");
    erase->trigger();
    EXPECT_EQ(editor->Editor->toPlainText(), "adef");
    erase->trigger(); // no selection: the character after the cursor
    EXPECT_EQ(editor->Editor->toPlainText(), "aef");
    // Positions count separators: Cut 0, Copy 1, Paste 2, separator 3, Select All 4. A new entry
    // above it shifts this index.
    menu("&Edit")->actions()[4]->trigger(); // Select All
    EXPECT_EQ(editor->Editor->textCursor().selectedText(), "aef");

    EXPECT_EQ(window->actSave->shortcut(), QKeySequence(QKeySequence::Save));
    QTest::keyClick(editor->Editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(vextest::readAll(path), "aef");
    // The temporary folder is a local and disappears before the fixture's window does, so the
    // editor is closed while its file still exists.
    window->mdiArea->closeAllSubWindows();
}

TEST_F(VextoolsMenusTest, HelpAndWebPagesSayWhyTheyDidNotOpen)
{
    // No browser can start: nothing on the path to start one with.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    // PATH belongs to the whole process, so it is put back on every way out, including an
    // assertion that returns early.
    const auto restore = qScopeGuard([&path] { qputenv("PATH", path); });
    // The help rows expect a complaint about the browser, so the help file itself must be present.
    // AppFolder has to end in a slash, as the name is appended directly.
    ASSERT_TRUE(QFileInfo::exists(window->State().AppFolder + "Help/index.html"));
    const struct {
        const char *name, *text;
    } cases[] = {
        {"actContents", "No web browser could be started to show the help file "},
        {"actIndex", "No web browser could be started to show the help file "},
        {"actHomePage", "No web browser could be started to show https://www.vextron.example/"},
        {"actVextronDownload", "No web browser could be started to show https://www.vextron.example/downloads/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, since the check below expects exactly one message.
        messages.clear();
        // The lookup is by object name, so renaming one of these actions makes findChild() return
        // null here.
        window->findChild<QAction *>(c.name)->trigger();
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.messages()[0].text.startsWith(c.text)) << messages.messages()[0].text.toStdString();
    }
}

TEST_F(VextoolsMenusTest, ClicksReachTheirCommands)
{
    // A window still to come says so.
    QAction *about = menu("&Help")->actions().last();
    about->trigger();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().text, "About: not built yet");

    // Compare Projects opens its window; Close, enabled now, closes it.
    QAction *compare = menu("&Edit")->actions()[7];
    compare->trigger();
    ASSERT_EQ(window->mdiArea->subWindowList().size(), 1);
    // Triggering a disabled action would do nothing, so the test waits for Close to become enabled
    // first.
    EXPECT_TRUE(vextest::waitUntil([&] { return window->actClose->isEnabled(); }));
    window->actClose->trigger();
    EXPECT_TRUE(vextest::waitUntil([&] { return window->mdiArea->subWindowList().isEmpty(); }));

    // The toolbar's Exit button closes the main window.
    QTest::mouseClick(window->dxMainToolbar->widgetForAction(window->actExit), Qt::LeftButton);
    // SetUp() showed the window, so being hidden now is the effect of the click. The fixture still
    // owns it, so closing must not delete it.
    EXPECT_FALSE(window->isVisible());
}

} // namespace

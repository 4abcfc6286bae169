// The script debugger on the simulated programmer: Run loops the editor's
// script through the main tick, Pause runs one more line, Step Over runs one
// line, Reset resets the programmer and starts again at line 0, Close resets
// and stops the tick; the database page reads the running record, Dump
// writes it beside the script, and prompts open over the debugger.
#include "Common/database/DataModule.h"
#include "Common/engine/ProgrammerOnSim.h"
#include "Common/engine/ScriptEdit.h"
#include "Common/engine/ZenoScript.h"
#include "Common/forms/DialogOperatorPrompts.h"
#include "Common/forms/PromptForm.h"
#include "Common/forms/TollenDialog.h"
#include "components/channel/KelvoFrame.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/mainwindow/Documents.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/settings/Setup.h"
#include "mainprogram/tools/ScriptEdit.h"
#include "mainprogram/tools/EditForm.h"
#include "mainprogram/tools/ScriptTester.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "sim/SimProgrammer.h"
#include "support/ExternalTools.h"
#include "support/ProductionTestDatabase.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// SetUp maps this port number to the simulator's own port, so the code under test opens it as it
// would a real one.
constexpr int kCom = 29;
// RESETERRORS stands twice and TIMERESET once, so the frame counts tell a whole pass (2 and 1)
// from a single line (1 and 0).
const QStringList kScript{"RESETERRORS", "TIMERESET", "CLEARCOMMSERRORS", "RESETERRORS"};

// Member order matters because destruction runs backwards: form goes before host, setup before the
// window whose state it was given, and the window before the data module and simulator it uses.
class ScriptTesterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings are emptied first, so a value a test finds there was written during that same
        // test.
        QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
        TZenoScript::ClearCache();
        // The engine is asked for here and not in a constructor, because a virtual call during
        // construction would miss the override in ScriptTesterOnEngines. That is why db is an
        // optional.
        db.emplace(databaseEngine());
        SKIP_WITHOUT_DATABASE(*db);
        sim.addNode(0);
        sim.start();
        programmertest::useSimulatorPort(kCom, sim.portPath(), 150);
        platform::TRegIniFile tools(TVextron::kToolsKey);
        // The connection string goes into the settings before the main window exists, so it is in
        // place for anything the window's code looks up from then on.
        ASSERT_TRUE(tools.WriteString("DB", "Connection", db->connectionString()));
        // The list of document kinds is emptied and filled again for each test, so registrations
        // from an earlier test don't pile up. Both kinds are needed: the script opens in one
        // editor, the dump in the other.
        TDocumentWindows::Clear();
        RegisterScriptWindows();
        RegisterTextEditorWindows();
        window = std::make_unique<TfVextron>(QStringList{"/AUTORUN"});
        window->SetDataModule(&dm);
        setup = std::make_unique<TfSetup>(window->State(), &dm);
        window->SetSetupDialog(setup.get());
        window->Documents().ScreenWidth = 1280;
        vextest::showActive(window.get());
        // The test runs the ticks itself.
        window->State().timerMain.setInterval(3600 * 1000);

        scriptPath = dir.filePath("Line1.vsf");
        TScriptEdit document;
        document.SetFileName(scriptPath);
        TScriptHeader header;
        header.UpdateDate = QDateTime::currentDateTime();
        QString error;
        ASSERT_TRUE(document.Write(kScript, header, &error)) << error.toStdString();
        // The cast gives null when the file opens in another kind of window, and the assertion
        // below then stops the test before editor is dereferenced.
        editor = qobject_cast<TfScriptEdit *>(window->OpenFile(scriptPath));
        ASSERT_NE(editor, nullptr);
        // Anything reported while setting up is dropped, so the message counts in the tests cover
        // only what the test itself caused.
        messages.clear();
    }
    void TearDown() override
    {
        // The debugger was built on the editor, which lives in one of the subwindows, so it has to
        // go before they are closed.
        form.reset();
        // TearDown runs even when SetUp stopped early, and then there may be no window yet.
        if (window)
            window->mdiArea->closeAllSubWindows();
        TDocumentWindows::Clear();
    }

    virtual vextest::DatabaseEngine databaseEngine() const { return vextest::DatabaseEngine::SQLite; }
    TVextron &state() { return window->State(); }
    TZenoScript &engine() { return *state().ScriptEngine; }
    TKelvo &kelvo() { return *engine().ChannelPanels(0); }
    // Counts what node 0 has received since the simulator started. The totals never go back to
    // zero within a test, so each check names a running sum.
    int frames(quint8 command) const
    {
        int count = 0;
        for (const vextest::SimRequest &request : sim.requests(0))
            count += request.command == command;
        return count;
    }
    // Shows the debugger without a modal loop, so the test body keeps control and can mix clicks
    // with ticks. It therefore sets ScriptDebugger itself, which the editor's Test action does on
    // its own.
    void openDebugger()
    {
        host = std::make_unique<TVextronTickHost>(state());
        form = std::make_unique<TfScriptTest>(*editor, *host);
        state().ScriptDebugger = form.get();
        form->show();
    }
    // Calls the timer's handler directly; when it returns, the frames and panels of that tick can
    // be checked at once.
    void tick() { state().timerMainTimer(); }
    QString panel(TStatusRow *row, int index = 1) const { return row->Panel(index)->text(); }

    QTemporaryDir dir;
    std::optional<vextest::ProductionTestDatabase> db;
    platform::TestNotifier messages;
    // Has to follow messages, since members are initialised in the order they are declared and
    // this one takes a reference to it.
    platform::ScopedNotifier scoped{messages};
    vextest::SimProgrammer sim;
    Tdm dm;
    std::unique_ptr<TfVextron> window;
    std::unique_ptr<TfSetup> setup;
    // Not owned here; it points into a window that the main window opened.
    TfScriptEdit *editor = nullptr;
    std::unique_ptr<TVextronTickHost> host;
    QString scriptPath;
    std::unique_ptr<TfScriptTest> form;
};

// The same fixture, with the database engine taken from the test parameter, for tests whose SQL
// must hold on both.
class ScriptTesterOnEngines : public ScriptTesterTest, public ::testing::WithParamInterface<vextest::DatabaseEngine> {
protected:
    vextest::DatabaseEngine databaseEngine() const override { return GetParam(); }
};

TEST_F(ScriptTesterTest, RunLoopsPauseAndStepRunOneLineResetStartsAgainCloseStops)
{
    openDebugger();
    // The count is already 1 before the test calls tick(), so the first tick comes from opening.
    EXPECT_EQ(frames(SYSTEM_STATUS), 1) << "opening runs one tick";
    EXPECT_TRUE(state().TimerRunning);
    EXPECT_TRUE(state().timerMain.isActive());
    EXPECT_FALSE(panel(form->sbStatus).isEmpty());
    // Only the first four lines are compared, so lines the engine might hold after the script
    // would not matter.
    EXPECT_EQ(engine().ChannelLines(0).mid(0, 4), kScript);
    EXPECT_EQ(kelvo().ScriptName(), QStringLiteral("Line1.vsf"));
    EXPECT_EQ(engine().ScriptPath, dir.path());
    EXPECT_TRUE(engine().Debugging);
    // Fails only for the pair of states that marks a run: Pause enabled while Run is disabled.
    EXPECT_FALSE(form->tbStop->isEnabled() && !form->tbPlay->isEnabled());

    // Run: each tick runs the whole script, and the next one starts it again.
    QTest::mouseClick(form->tbPlay, Qt::LeftButton);
    EXPECT_TRUE(engine().AutoProgram());
    EXPECT_FALSE(form->tbPlay->isEnabled());
    tick();
    // Both RESETERRORS lines ran, the last one included, so one tick covered the whole script.
    // Opening had sent none.
    EXPECT_EQ(frames(RESET_ERRORS), 2);
    EXPECT_EQ(frames(TIME_RESET), 1);
    tick();
    EXPECT_EQ(frames(RESET_ERRORS), 4);
    EXPECT_EQ(frames(TIME_RESET), 2);

    // Pause: one more step, then Step Over is usable.
    QTest::mouseClick(form->tbStop, Qt::LeftButton);
    EXPECT_FALSE(engine().AutoProgram());
    EXPECT_TRUE(form->tbPlay->isEnabled());
    tick();
    EXPECT_EQ(frames(RESET_ERRORS), 5);
    EXPECT_EQ(frames(TIME_RESET), 2);
    EXPECT_TRUE(form->tbStepOver->isEnabled());
    // Lines counted as the editor counts them.
    EXPECT_EQ(panel(form->sbCurrent), QStringLiteral("1 - RESETERRORS"));
    EXPECT_EQ(panel(form->sbNext), QStringLiteral("2 - TIMERESET"));
    tick();
    EXPECT_EQ(frames(TIME_RESET), 2) << "no step without Step Over";

    QTest::mouseClick(form->tbStepOver, Qt::LeftButton);
    // The button stays off until the tick has run the line, so one click can't ask for two steps.
    EXPECT_FALSE(form->tbStepOver->isEnabled());
    tick();
    EXPECT_EQ(frames(TIME_RESET), 3);
    EXPECT_EQ(frames(RESET_ERRORS), 5);
    // Still the 2 from the two full passes, so the step ended after TIMERESET and did not run on
    // into the third line.
    EXPECT_EQ(frames(CLEAR_COMMS_ERRORS), 2);
    EXPECT_TRUE(form->tbStepOver->isEnabled());
    EXPECT_EQ(panel(form->sbCurrent), QStringLiteral("2 - TIMERESET"));

    // Reset: the programmer is reset and the next Run starts at line 0.
    const int resets = frames(RESET_ZENO);
    QTest::mouseClick(form->tbReset, Qt::LeftButton);
    // Compared with a count taken just before the click, since earlier steps may have sent the
    // same frame.
    EXPECT_EQ(frames(RESET_ZENO), resets + 1);
    EXPECT_TRUE(engine().ChannelLines(0).isEmpty());
    EXPECT_TRUE(panel(form->sbCurrent).isEmpty());
    tick();
    EXPECT_EQ(engine().ChannelLineIndex(0), 0);
    EXPECT_EQ(kelvo().ID(), -1);
    EXPECT_EQ(frames(RESET_ERRORS), 5);
    QTest::mouseClick(form->tbPlay, Qt::LeftButton);
    tick();
    EXPECT_EQ(frames(RESET_ERRORS), 7);

    // Close: paused, reset, the tick stopped and the placement kept.
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    // One reset came from the Reset button and one from closing.
    EXPECT_EQ(frames(RESET_ZENO), resets + 2);
    EXPECT_FALSE(state().TimerRunning);
    EXPECT_FALSE(state().timerMain.isActive());
    EXPECT_FALSE(engine().Debugging);
    EXPECT_FALSE(engine().AutoProgram());
    EXPECT_FALSE(state().Settings->ReadBinaryData(QString(), TfScriptTest::kPlacementName).isEmpty());
}

TEST_F(ScriptTesterTest, TheStatusSaysWhenTheProgrammerHasGone)
{
    openDebugger();
    EXPECT_EQ(panel(form->sbStatus), QStringLiteral("Programmer is Waiting"));
    // From here on the simulated programmer stops answering, so the next tick has to notice the
    // silence.
    sim.setSilentAfter(0, 0);
    tick();
    EXPECT_NE(panel(form->sbStatus), QStringLiteral("Programmer is Waiting"));
    // Matching the channel's caption would not be enough alone, as both could still say Waiting;
    // the check above rules that out.
    EXPECT_EQ(panel(form->sbStatus), kelvo().GetCurrentStatusCaption());
    EXPECT_FALSE(panel(form->sbStatus).isEmpty());
}

TEST_P(ScriptTesterOnEngines, TheDatabasePageShowsTheRecordAndDumpWritesItBesideTheScript)
{
    openDebugger();
    vextest::saveSnapshot(form.get(), QStringLiteral("ScriptDebugger"));
    QTest::mouseClick(form->btnDump, Qt::LeftButton);
    // Without a record Dump reports once and leaves the debugger open.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, TScriptTest::kNoRecord);
    EXPECT_TRUE(form->isVisible());

    // The database's own client writes the record and says what it holds.
    const auto client = [this](const QString &statement) {
        // A client failure becomes a text that no expected value equals. As an id it converts to
        // 0, so the assertion on 1 stops the test.
        return vextest::clientRows(*db, statement).value_or(QStringList{"<client failed>"}).join(u'\n');
    };
    const QString insert = QStringLiteral("INSERT INTO ProgStatus (Script_Name, Status, AutoProgram1, AutoProgram2) "
                                          "VALUES ('Line1.vsf', 'PASS', 'DEMO', 'NONE')");
    // SQLite keeps the last row id per connection, so the SELECT must travel in the same client
    // call as the INSERT. PostgreSQL hands the id back from the INSERT itself.
    const QString id = client(GetParam() == vextest::DatabaseEngine::SQLite
                                  ? insert + QStringLiteral("; SELECT last_insert_rowid();")
                                  : insert + QStringLiteral(" RETURNING Id"))
                         .section(u'\n', 0, 0); // psql adds the command's tag
    // The record query and SetId below both use 1 as a fixed number.
    ASSERT_EQ(id.toInt(), 1) << id.toStdString();
    const QString record = QStringLiteral("SELECT Script_Name, Status, AutoProgram1, AutoProgram2 FROM ProgStatus "
                                          "WHERE Id = 1");
    // UpdateDBInfo is not called here: the values must appear from setting the id and changing the
    // page alone.
    kelvo().SetId(1);
    form->pc->setCurrentWidget(form->tsDB);
    // Builds the page's values in the column order of the record query, joined by tabs as the
    // client's row is. For sbDBID, panel 1 holds the id and panel 2 the script name.
    const auto shown = [this] {
        return QStringList({panel(form->sbDBID, 2), panel(form->sbDBStatus), panel(form->sbDBAutoProgram1),
                            panel(form->sbDBAutoProg2)})
            .join(u'\t');
    };
    EXPECT_EQ(panel(form->sbDBID), QStringLiteral("1"));
    EXPECT_EQ(shown(), client(record));

    // A table name the schema does not hold never reaches a statement: the page keeps what it showed.
    engine().MainTable = QStringLiteral("ProgStatus; DROP TABLE ProgInfo");
    // The stored status changes behind the page's back, so a page that did read again would show
    // FAIL instead of PASS.
    client(QStringLiteral("UPDATE ProgStatus SET Status = 'FAIL'"));
    form->UpdateDBInfo();
    EXPECT_EQ(panel(form->sbDBStatus), QStringLiteral("PASS"));
    // A count of 0 can only come from a table that still exists.
    EXPECT_EQ(client(QStringLiteral("SELECT count(*) FROM ProgInfo")), QStringLiteral("0"));
    // The name is accepted in lower case as well, and the page now catches up with FAIL.
    engine().MainTable = QStringLiteral("progstatus");
    form->UpdateDBInfo();
    EXPECT_EQ(shown(), client(record));

    // The dump opens in the main window; the debugger and its run go on.
    QTest::mouseClick(form->tbPlay, Qt::LeftButton);
    ASSERT_TRUE(state().TimerRunning);
    QTest::mouseClick(form->btnDump, Qt::LeftButton);
    // The name joins the script's base name, today's date as month, day and two-digit year, and a
    // 1.
    const QString dump = dir.filePath(QStringLiteral("Line1_%1_1.TXT").arg(QDate::currentDate().toString("MMddyy")));
    EXPECT_TRUE(QFileInfo::exists(dump));
    const QList<QMdiSubWindow *> windows = window->mdiArea->subWindowList();
    EXPECT_TRUE(std::any_of(windows.begin(), windows.end(), [&](QMdiSubWindow *sub) {
        return sub->windowTitle().contains(QFileInfo(dump).fileName(), Qt::CaseInsensitive);
    })) << "the dump is open in the main window";
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(state().TimerRunning) << "the cycle keeps running";
}

INSTANTIATE_TEST_SUITE_P(Engines, ScriptTesterOnEngines,
                         ::testing::Values(vextest::DatabaseEngine::SQLite, vextest::DatabaseEngine::PostgreSQL),
                         vextest::engineName);

TEST_F(ScriptTesterTest, TheTestActionOpensTheDebuggerModallyWithPromptsOverIt)
{
    bool promptsOverIt = false;
    QSize size;
    // The handler is set up before the action is triggered, because trigger() returns only once
    // the modal debugger has closed.
    vextest::whenModalOpens([&](QWidget *dialog) {
        promptsOverIt = PromptOwner() == dialog;
        size = dialog->size();
        EXPECT_EQ(state().ScriptDebugger, dynamic_cast<TScriptDebuggerView *>(dialog));
        // Queued, so the click arrives after this handler has returned to the dialog's event loop.
        QMetaObject::invokeMethod(qobject_cast<TfScriptTest *>(dialog)->btnCancel, "click", Qt::QueuedConnection);
    });
    editor->actTest->trigger();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().value(0).text.toStdString();
    EXPECT_TRUE(promptsOverIt);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The size is 680 by 768 cut to the available screen: an area of 800 by 600 gives 680 by 600.
    EXPECT_EQ(size, QSize(qMin(680, screen.width()), qMin(768, screen.height())));
    // The debugger is gone by now, so a pointer left here would dangle.
    EXPECT_EQ(state().ScriptDebugger, nullptr);
    EXPECT_FALSE(state().TimerRunning);
    EXPECT_TRUE(editor->actTest->isEnabled());
}

TEST_F(ScriptTesterTest, TheDumpNamesTheProgrammerAsProgrammerInfoDoes)
{
    const QString id = vextest::clientRows(*db, QStringLiteral("INSERT INTO ProgStatus (Script_Name, Status) "
                                                               "VALUES ('Line1.vsf', 'PASS'); SELECT last_insert_rowid();"))
                           .value_or(QStringList{})
                           .value(0);
    ASSERT_EQ(id, QStringLiteral("1"));
    vextest::whenModalOpens([this](QWidget *dialog) {
        auto *form = qobject_cast<TfScriptTest *>(dialog);
        ASSERT_NE(form, nullptr);
        kelvo().SetId(1);
        form->pc->setCurrentWidget(form->tsDB);
        // Queued calls run in the order they were posted, so the dump is written before Cancel
        // closes the debugger.
        QMetaObject::invokeMethod(form->btnDump, "click", Qt::QueuedConnection);
        QMetaObject::invokeMethod(form->btnCancel, "click", Qt::QueuedConnection);
    });
    editor->actTest->trigger();
    const QString dump = dir.filePath(QStringLiteral("Line1_%1_1.TXT").arg(QDate::currentDate().toString("MMddyy")));
    // Line ends are reduced to a bare newline so the expected texts need only one form; tabs are
    // still compared exactly.
    const QString text = QString::fromLatin1(vextest::readAll(dump)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_TRUE(text.contains(QStringLiteral("Programmer Type::\t\tTindle Series III/IV\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Serial No:\t\t\t12345\n"))) << text.toStdString();
}

TEST_F(ScriptTesterTest, AScriptsQuestionOpensOverTheDebugger)
{
    ScopedDialogOperatorPrompts prompts;
    TScriptEdit document;
    document.SetFileName(scriptPath);
    TScriptHeader header;
    header.UpdateDate = QDateTime::currentDateTime();
    QString error;
    ASSERT_TRUE(document.Write({"SHOWMESSAGE #Check#Is the LED on?", "RESETERRORS"}, header, &error));
    // The file was rewritten behind the open editor, so it has to read it again before the
    // debugger takes the script from it.
    editor->ReadData();

    QWidget *promptParent = nullptr;
    QWidget *debugger = nullptr;
    vextest::whenModalOpens([&](QWidget *dialog) {
        debugger = dialog;
        auto *form = qobject_cast<TfScriptTest *>(dialog);
        ASSERT_NE(form, nullptr);
        // The debugger is itself an open modal dialog, so without this condition the inner handler
        // could take it for the prompt.
        vextest::whenModalOpens([&](QWidget *prompt) { return prompt != debugger; },
                                [&](QWidget *prompt) {
                                    promptParent = prompt->parentWidget();
                                    if (auto *question = qobject_cast<TfTollenDialog *>(prompt))
                                        QMetaObject::invokeMethod(question->btnPass, "click", Qt::QueuedConnection);
                                });
        QTest::mouseClick(form->tbPlay, Qt::LeftButton);
        // Blocks inside the question until the inner handler presses Pass, which is why that
        // handler is set up first.
        state().timerMainTimer(); // runs the question, answered above
        QMetaObject::invokeMethod(form->btnCancel, "click", Qt::QueuedConnection);
    });
    editor->actTest->trigger();
    EXPECT_NE(debugger, nullptr);
    EXPECT_EQ(promptParent, debugger);
    // RESETERRORS is the script's second line, so its frame can only follow an answered question.
    EXPECT_GE(frames(RESET_ERRORS), 1) << "the script went on after the answer";
}

} // namespace

// Vextools' Programmer menu on simulated programmers: detection keeps the
// programmer chosen, the reports are written and read back with unrtf, the
// box after switching to text mode offers its three ways on, and a port
// list refresh keeps the chosen port, and the repository window lets the
// engineer move the repository between its stores.
#include "Common/engine/ProgrammerOnSim.h"
#include "Common/engine/ZenoScript.h"
#include "Common/database/DataModule.h"
#include "Common/forms/IncrementalListView.h"
#include "Common/forms/IncrementalValues.h"
#include "Common/forms/ProgSearchForm.h"
#include "Common/forms/QorMessageDlg.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/mainwindow/ProgrammerMenu.h"
#include "mainprogram/settings/Setup.h"
#include "mainprogram/settings/CommsPage.h"
#include "mainprogram/mainwindow/Documents.h"
#include "mainprogram/tools/EditForm.h"
#include "mainprogram/tools/ProgrammerToolWindows.h"
#include "mainprogram/tools/Terminal.h"
#include "platform/Notifier.h"
#include "platform/ProgramFolders.h"
#include "platform/RegIniFile.h"
#include "support/ExternalTools.h"
#include "support/ProductionTestDatabase.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

namespace {

// The setting written in SetUp, the port mapping, the expected error text and the console's
// /COMPORT argument share this number, so they must change together.
constexpr int kCom = 27;

// Gives each test a fresh main window and setup dialog on a simulated programmer at address 0.
// Members are destroyed in reverse order after TearDown, so the dialog goes first, then the window
// whose State it was given, then the simulator, and the notifier last. Keep that declaration order
// when adding members.
class ProgrammerMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stored settings are wiped before the port is written below. Otherwise an address or
        // default programmer saved by an earlier test would still be there, and the tests that
        // read them back could pass without the command having stored anything.
        QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
        TZenoScript::ClearCache();
        sim.addNode(0);
        sim.setVersion(0, vextest::SimProgrammer::versionOfModel(4));
        // The node is set up before the simulator starts, and the port path is taken only
        // afterwards for the COM mapping.
        sim.start();
        programmertest::mapComPort(kCom, sim.portPath());
        // A failed ASSERT here ends SetUp and keeps the test body from running, so no test goes on
        // without a configured port.
        ASSERT_TRUE(tools().WriteString("General", "COM Port", QStringLiteral("COM%1").arg(kCom)));
        ASSERT_TRUE(tools().WriteString("General", "Timeout", "2000"));
        // The windows are registered before the main window is built, and TearDown clears the
        // registrations again so they do not pile up from test to test.
        RegisterProgrammerMenu();
        RegisterProgrammerToolWindows();
        RegisterTerminalWindow();
        RegisterTextEditorWindows();
        window = std::make_unique<TfVextron>(QStringList{"/AUTORUN"});
        setup = std::make_unique<TfSetup>(window->State(), nullptr);
        window->SetSetupDialog(setup.get());
    }
    // Runs while the window and the setup dialog still exist, because the members are destroyed
    // only after TearDown returns.
    void TearDown() override
    {
        TToolWindows::Clear();
        TDocumentWindows::Clear();
    }

    // Returns a new object on each call. SetUp writes the port through it, and the tests use it to
    // read back what a command has stored.
    static platform::TRegIniFile tools() { return platform::TRegIniFile(TVextron::kToolsKey); }
    void trigger(const char *name)
    {
        // Looks the action up by its object name. QAction::trigger runs the command synchronously,
        // so this returns only once the modal windows it opened have closed; whatever answers them
        // must be set up before the call. A missing action ends only this helper, not the calling
        // test.
        QAction *action = window->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_TRUE(action) << name;
        action->trigger();
    }
    // Answers the next save dialog with path.
    static void saveAs(const QString &path)
    {
        vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<QFileDialog *>(dialog) != nullptr; },
                                [path](QWidget *dialog) {
                                    auto *files = qobject_cast<QFileDialog *>(dialog);
                                    files->selectFile(path);
                                    // accept is protected in QFileDialog, so it is called by name
                                    // through the meta-object system.
                                    QMetaObject::invokeMethod(files, "accept");
                                });
    }

    platform::TestNotifier notifier;
    // Declared after the notifier because it holds a reference to it, and destroyed before it for
    // the same reason.
    platform::ScopedNotifier notifierScope{notifier};
    vextest::SimProgrammer sim;
    std::unique_ptr<TfVextron> window;
    std::unique_ptr<TfSetup> setup;
    QTemporaryDir folder;
};

// Puts a second programmer at address 5 beside the one at 0, picks it in the search window, and
// checks that the stored settings, the channel and the address signal all agree on 5.
TEST_F(ProgrammerMenuTest, DetectionKeepsTheChosenProgrammer)
{
    sim.addNode(5);
    sim.setVersion(5, vextest::SimProgrammer::versionOfModel(7));
    // The search asks 30 silent addresses.
    window->State().ScriptEngine->Coms().SetTimeout(300);
    // Records each address change, so the last check shows both the value and that the signal came
    // exactly once.
    QList<int> addresses;
    QObject::connect(&window->State(), &TVextron::nodeAddressChanged, [&](int address) { addresses << address; });
    bool chose = false;
    vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<TMessageForm *>(dialog) != nullptr; },
                            [&chose](QWidget *box) {
                                // The modal window passed in is the message box. The radio buttons
                                // belong to the search form, a separate top-level window that has
                                // to be found among all of them.
                                TfProgSearch *search = nullptr;
                                for (QWidget *top : QApplication::topLevelWidgets())
                                    if (!search)
                                        search = qobject_cast<TfProgSearch *>(top);
                                // The count of two guards the index below. If the form or a button
                                // is missing, chose stays false and Return is still pressed, so
                                // the box can close and the test fails on its check instead of
                                // hanging.
                                if (search && search->RadioButtons() && search->RadioButtons()->buttons().size() == 2) {
                                    search->RadioButtons()->buttons()[1]->setChecked(true);
                                    chose = true;
                                }
                                QTest::keyClick(box, Qt::Key_Return);
                            });
    trigger("actDetectProgrammer");
    EXPECT_TRUE(chose);
    EXPECT_EQ(tools().ReadString("General", "Address", ""), "5");
    EXPECT_EQ(tools().ReadString("Startup", "Default Programmer", ""),
              window->State().ScriptEngine->GetProgDescription(4));
    EXPECT_EQ(window->State().ScriptEngine->ChannelPanels(0)->AddressNode(), 5);
    // Two programmers answered, but only the chosen one remains in use.
    EXPECT_EQ(window->State().ScriptEngine->iNumZeno, 1);
    EXPECT_EQ(addresses, QList<int>{5});
}

TEST_F(ProgrammerMenuTest, ReportsAreWrittenAndReadBack)
{
    // Without the converter the contents cannot be checked, so the test is skipped instead of
    // failing.
    if (!vextest::hasTool(QStringLiteral("unrtf")))
        GTEST_SKIP() << "unrtf not installed";
    const QString programmer = folder.filePath("Programmer Report.RTF");
    // Armed before the trigger, because the command blocks in the save dialog until somebody
    // answers it.
    saveAs(programmer);
    trigger("actCreateProgReport");
    ASSERT_TRUE(QFileInfo::exists(programmer));
    const std::optional<QByteArray> programmerText = vextest::runTool("unrtf", {"--text", programmer});
    // The result is optional, so it is asserted before the next line dereferences it.
    ASSERT_TRUE(programmerText);
    EXPECT_TRUE(programmerText->contains("Zeno3")) << programmerText->constData();

    const QString device = folder.filePath("Device Report.RTF");
    saveAs(device);
    trigger("actCreateDeviceReport");
    ASSERT_TRUE(QFileInfo::exists(device));
    const std::optional<QByteArray> deviceText = vextest::runTool("unrtf", {"--text", device});
    ASSERT_TRUE(deviceText);
    // A size check only: it tells a filled device report from an empty one and says nothing about
    // its wording.
    EXPECT_GT(deviceText->size(), 100);
}

// Where the value of each row of the report window starts, as drawn: the
// row's text before its last tab, and the x of what follows it.
QList<std::pair<QString, qreal>> valueColumns(TfVextron &window, const QString &file)
{
    QList<std::pair<QString, qreal>> columns;
    // While the report is not open the result is an empty list, which lets callers poll this
    // function until the window has appeared.
    auto *report = qobject_cast<TfEditForm *>(window.FileAlreadyOpen(file));
    if (!report)
        return columns;
    QTextDocument &document = *report->Editor->document();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The last tab counts, since a row may use several to reach its column. In "Version:\t1.2"
        // the tab is at index 8, so the value starts at position 9, and that position's x is
        // recorded. Rows without a tab have no value column and are left out.
        const qsizetype tab = block.text().lastIndexOf(u'\t');
        if (tab < 0)
            continue;
        // Called for its side effect. Qt lays text out lazily, and asking for the rectangle makes
        // it lay out this block; without that, the line looked up next could be invalid and the
        // row would be dropped.
        document.documentLayout()->blockBoundingRect(block);
        const QTextLine line = block.layout()->lineForTextPosition(int(tab + 1));
        if (line.isValid())
            columns.append({block.text().left(tab).trimmed(), line.cursorToX(int(tab + 1))});
    }
    return columns;
}

// The programmer report is proposed in the user's own reports folder, which
// only a saved report makes; opened, its rows line up whatever font this
// machine has (the report names a fixed one it may lack), and so do the
// device report's rows of each library.
TEST_F(ProgrammerMenuTest, ReportsGoToTheUsersFolderAndTheirRowsLineUp)
{
    // Shown, so the report windows lay their rows out.
    window->resize(1280, 800);
    window->show();
    const QString reports = QDir(platform::userDataFolderPath()).filePath(QStringLiteral("reports"));
    // Neither of these folders may appear, whether the dialog is cancelled or accepted.
    const QStringList programFolderReports = {platform::programFolder() + QStringLiteral("/Scripts/reports"),
                                              window->State().ScriptEngine->ScriptPath + QStringLiteral("/reports")};
    // The first run is cancelled. The call is queued, so the dialog closes from its own event loop
    // after this handler has returned.
    vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<QFileDialog *>(dialog) != nullptr; },
                            [](QWidget *dialog) { QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection); });
    trigger("actCreateProgReport");
    // Cancelling must not even leave an empty reports folder behind.
    EXPECT_FALSE(QFileInfo::exists(reports));
    for (const QString &folder : programFolderReports)
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();

    // Saved under the name proposed.
    vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<QFileDialog *>(dialog) != nullptr; },
                            [](QWidget *dialog) { QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection); });
    trigger("actCreateProgReport");
    // The folder did not exist a moment ago, so exactly one file means that the accepted dialog
    // wrote there and wrote once.
    const QStringList saved = QDir(reports).entryList({QStringLiteral("*.RTF")});
    ASSERT_EQ(saved.size(), 1) << reports.toStdString();
    EXPECT_TRUE(saved.first().contains(QStringLiteral("_Programmer_Info_Serial_"))) << saved.first().toStdString();
    // The loop variable hides the temporary folder member of the same name; the device report
    // further down uses the member again.
    for (const QString &folder : programFolderReports)
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
    const QString report = QDir(reports).filePath(saved.first());
    QList<std::pair<QString, qreal>> programmerRows;
    // The rows are assigned inside the condition, so the list that ended the wait is the one
    // checked. If the wait runs out, the size check below reports it.
    vextest::waitUntil([&] { return !(programmerRows = valueColumns(*window, report)).isEmpty(); });
    // A minimum number of rows keeps the comparison from passing on an empty list or on a single
    // row compared with itself.
    ASSERT_GE(programmerRows.size(), 5);
    // Exact equality is intended: values lined up on one tab stop start at the same x, however
    // long their names are.
    for (const auto &[name, x] : programmerRows)
        EXPECT_EQ(x, programmerRows.first().second) << name.toStdString();
    vextest::saveSnapshot(window->FileAlreadyOpen(report), QStringLiteral("Vextools_ProgrammerReport"));

    const QString device = folder.filePath(QStringLiteral("Device Report.RTF"));
    saveAs(device);
    trigger("actCreateDeviceReport");
    QList<qreal> libraryRows;
    vextest::waitUntil([&] {
        // Cleared on each poll, so rows gathered in an earlier pass are not counted twice.
        libraryRows.clear();
        // Only the three library rows are compared; other rows of the device report may have their
        // values elsewhere.
        for (const auto &[name, x] : valueColumns(*window, device))
            if (name == QLatin1String("Library:") || name == QLatin1String("Description:")
                || name == QLatin1String("Version:"))
                libraryRows << x;
        return !libraryRows.isEmpty();
    });
    ASSERT_GE(libraryRows.size(), 3);
    for (const qreal x : libraryRows)
        EXPECT_EQ(x, libraryRows.first());
    // Closes the report windows while the main window and its registrations still exist.
    window->Documents().actCloseAllExecute();
}

// A programmer that does not answer: the box names the link's settings,
// stop bits among them, and offers the help on them.
TEST_F(ProgrammerMenuTest, AProgrammerThatDoesNotAnswerIsReportedWithTheLinkAndHelp)
{
    TZenoComs &link = window->State().ScriptEngine->Coms();
    // Keeps the wait short, and is also the figure expected in the box as "Timeout:\t100ms.".
    link.SetTimeout(100);
    sim.setSilentAfter(0, 0);
    notifier.clear();
    // No save dialog is answered in this test: the command has to fail on the link before it asks
    // for a file name.
    trigger("actCreateProgReport");
    ASSERT_EQ(notifier.messages().size(), 1);
    const auto &box = notifier.messages()[0];
    const int fast = window->State().ScriptEngine->FastBaudRate;
    // The line depends on the engine's fast rate. At 38400 a single rate is named; at 115200, for
    // example, it would read "Baud Rates:\t38400 and 115200".
    const QString rates = fast == 38400 ? QStringLiteral("Baud Rate:\t38400") : QStringLiteral("Baud Rates:\t38400 and %1").arg(fast);
    EXPECT_EQ(box.text, QStringLiteral("Failed to communicate with attached programmer, using:\n\nCom Port:\tCOM%1\n%2\n"
                                       "Address\t\t0\nStop Bits:\t1\nTimeout:\t100ms.\n\nERROR - Communication Timeout.")
                            .arg(kCom)
                            .arg(rates));
    EXPECT_EQ(box.type, mtError);
    EXPECT_EQ(box.buttons, TMsgDlgButtons({mbOK, mbHelp}));
}

// Switches to text mode twice and leaves the box by a different button each time, logging the
// order of events and the mode the programmer ends in.
TEST_F(ProgrammerMenuTest, TheTextModeBoxOffersItsWaysOn)
{
    QStringList pressed;
    for (const char *button : {"btnBinaryMode", "btnTerminalEm"}) {
        // Answers the question that comes before the box. It is queued again for each pass, as
        // each trigger asks anew.
        notifier.queueAnswer(mrYes);
        vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<TMessageForm *>(dialog) != nullptr; },
                                [button](QWidget *box) {
                                    auto *choice = box->findChild<QPushButton *>(QString::fromLatin1(button));
                                    ASSERT_TRUE(choice) << button;
                                    vextest::saveSnapshot(box, QStringLiteral("Vextools_TextModeBox"));
                                    QTest::mouseClick(choice, Qt::LeftButton);
                                });
        // Armed only on the pass that opens a terminal; on the other one no such window would come
        // to use it up.
        if (QLatin1String(button) == QLatin1String("btnTerminalEm"))
            vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<TfTerminal *>(dialog) != nullptr; },
                                    [&pressed](QWidget *terminal) {
                                        pressed << "terminal";
                                        QTest::mouseClick(qobject_cast<TfTerminal *>(terminal)->btnClose,
                                                          Qt::LeftButton);
                                    });
        trigger("actAsciiText");
        // Added after the command has returned, so "terminal" precedes the mode in the log. The
        // binary button brings the programmer back to binary, while closing the terminal leaves it
        // in text mode.
        pressed << QString::fromLatin1(button) + (sim.inTextMode(0) ? ": text" : ": binary");
    }
    EXPECT_EQ(pressed, (QStringList{"btnBinaryMode: binary", "terminal", "btnTerminalEm: text"}));
}

TEST_F(ProgrammerMenuTest, SetupOpensOnCommunicationsAndTellsTheSuiteWindows)
{
    int closed = 0;
    QObject::connect(&window->State(), &TVextron::setupClosed, [&] { ++closed; });
    // Moves to the last tab first, so that finding the communications page shows the command
    // selected it, not that it was simply still current.
    setup->pc->setCurrentIndex(setup->pc->count() - 1);
    QWidget *page = nullptr;
    vextest::whenModalOpens([this, &page](QWidget *dialog) {
        // Noted while the dialog is open, which is when the engineer would see the page.
        page = setup->pc->currentWidget();
        qobject_cast<QDialog *>(dialog)->reject();
    });
    trigger("actSetup");
    EXPECT_EQ(page, setup->tsComms);
    // The dialog was rejected, so the signal must come on cancelling too, and only once.
    EXPECT_EQ(closed, 1);
}

// Programmer > Incremental Repository...: the engineer picks the store, and
// the engine draws from the one picked; the window remembers it.
TEST_F(ProgrammerMenuTest, IncrementalRepositoryChoosesTheStore)
{
    vextest::ProductionTestDatabase database(vextest::DatabaseEngine::SQLite);
    SKIP_WITHOUT_DATABASE(database);
    Tdm dm;
    dm.ado.SetConnectionString(database.connectionString());
    // One row in the database and none in the freshly wiped registry: the row count alone tells
    // which store the window is showing.
    dm.ado.Execute(QStringLiteral("INSERT INTO Repository (IncNumber, Description, CurrentValue, Increment, Min, Max, "
                                  "Format, IncrementOnSuccess) VALUES (1, 'Serial', '500', 1, '0', '0', '%d', ?)"),
                   {false});
    window->SetDataModule(&dm);
    TZenoScript &engine = *window->State().ScriptEngine;
    engine.SetDataModule(&dm); // as Vextools does once it has opened the database
    // The engine must start on the registry, or picking the database below would not be a change.
    ASSERT_TRUE(engine.IncrementalFromRegistry);

    // Opens the window, picks a store and returns the number of rows listed. The starting values,
    // false and -1, match no expected result, so a window that never opened fails the checks.
    const auto choose = [&](bool registry) {
        bool enabled = false;
        int rows = -1;
        vextest::whenModalOpens([](QWidget *dialog) { return dialog == TfIncValues::Current(); },
                                [&](QWidget *) {
                                    TfIncValues &repository = *TfIncValues::Current();
                                    enabled = repository.radRegistry->isEnabled() && repository.radDatabase->isEnabled();
                                    (registry ? repository.radRegistry : repository.radDatabase)->click();
                                    // Read after the click, which refills the list from the picked
                                    // store, and before the window is closed.
                                    rows = repository.lvIncValues->topLevelItemCount();
                                    repository.btnClose->click();
                                });
        trigger("actIncrementalRepository");
        EXPECT_TRUE(enabled);
        return rows;
    };
    EXPECT_EQ(choose(false), 1);
    EXPECT_FALSE(engine.IncrementalFromRegistry);
    // The default passed is true, so reading false proves that the choice was really stored.
    EXPECT_FALSE(platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Incremental"))
                     .ReadBool(QStringLiteral("Location"), QStringLiteral("Registry"), true));
    QString description = QStringLiteral("Serial");
    QString value, message;
    // Asks the engine itself, not the window: 500 exists only in the database row, so this shows
    // where the engine now draws from.
    EXPECT_TRUE(engine.GetIncrementalData(0, false, false, QStringLiteral("INC1"), description, value, message))
        << message.toStdString();
    EXPECT_EQ(value, "500");

    EXPECT_EQ(choose(true), 0);
    EXPECT_TRUE(engine.IncrementalFromRegistry);
}

// Vexconsole on Vextools' port, as the line starts it beside an idle
// Vextools: what it printed, and whether it reached the programmer.
struct ConsoleOnPort {
    // True when the output holds the console's line on the 38400 baud rate; kept apart from the
    // output so that a failure can print the whole text.
    bool talked = false;
    QString output;
};
ConsoleOnPort runConsoleOnPort(int com)
{
    QProcess console;
    // Error output is merged in, so a complaint about the port is seen whichever stream it is
    // written to.
    console.setProcessChannelMode(QProcess::MergedChannels);
    console.start(QStringLiteral(VEXCONSOLE_PATH),
                  {QStringLiteral("/BAUDRATE=38400"), QStringLiteral("/COMPORT=%1").arg(com), QStringLiteral("/NORESET")});
    // Gives the console end of input at once, so it cannot sit waiting for typed commands.
    console.closeWriteChannel();
    ConsoleOnPort run;
    if (!console.waitForFinished(60000))
        console.kill();
    // After a kill this waits for the process to be gone; if it had already finished, it returns
    // at once. Only then is the output complete.
    console.waitForFinished();
    run.output = QString::fromLocal8Bit(console.readAll());
    run.talked = run.output.contains(QStringLiteral("Vexconsole>Programmer Baud rate is already set to 38400"));
    return run;
}

// Every command that talks to the programmer gives the port back when it is
// done, with no suite window open: Vexconsole can use it right after.
TEST_F(ProgrammerMenuTest, EachProgrammerCommandLeavesThePortToTheConsole)
{
    // The search asks 30 silent addresses.
    window->State().ScriptEngine->Coms().SetTimeout(200);
    const QString report = folder.filePath(QStringLiteral("Report.RTF"));
    // Closes whatever the command opens: a save dialog saves the report,
    // other windows are closed as the user closes them.
    QTimer closer;
    // A repeating timer is used because one command may open several windows in turn. It fires
    // inside the event loops of the modal windows, while the command itself is still blocked.
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&report] {
        QWidget *modal = QApplication::activeModalWidget();
        // Tested before the general case: a file dialog is also a QDialog and would otherwise be
        // rejected, leaving no report written.
        if (auto *files = qobject_cast<QFileDialog *>(modal)) {
            files->selectFile(report);
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        }
    });
    closer.start();
    const auto menu = [this](const char *action) { return [this, action] { trigger(action); }; };
    // Each entry pairs a name for the failure trace with the call to make. To cover another
    // command, add it here; any question it puts through the notifier must be queued in its own
    // function.
    const struct {
        const char *command;
        std::function<void()> run;
    } commands[] = {
        {"Programmer Info", menu("actProgInfo")},
        {"Detect Programmer(s)", menu("actDetectProgrammer")},
        {"Create a Programmer Report", menu("actCreateProgReport")},
        {"Programming Credits", menu("actProgCredits")},
        {"Retry Message", menu("actRetryMessage")},
        // Kept in binary, so the console can still talk to it.
        {"Toggle ASCII Text Communications Protocol",
         [this] {
             // No declines the switch to text mode.
             notifier.queueAnswer(mrNo);
             trigger("actAsciiText");
         }},
        {"Lock keypad", menu("actLockKeyPad")},
        {"Global Programmer Settings", menu("actGlobalOverrides")},
        {"Setup: Test", [this] { QTest::mouseClick(setup->tsComms->btnTest, Qt::LeftButton); }},
        {"Setup: Detect", [this] { QTest::mouseClick(setup->tsComms->btnDetect, Qt::LeftButton); }},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.command);
        notifier.clear();
        c.run();
        // A window left open could still hold the port, so the test stops here before blaming the
        // command.
        ASSERT_FALSE(QApplication::activeModalWidget());
        // Run after each command and not once at the end, so the trace names the one that kept the
        // port.
        const ConsoleOnPort console = runConsoleOnPort(kCom);
        // The two checks separate the causes: this one fails when the port is still taken, the
        // next also when the port opened but the programmer did not answer.
        EXPECT_FALSE(console.output.contains(QStringLiteral("is in use by"))) << console.output.toStdString();
        EXPECT_TRUE(console.talked) << console.output.toStdString();
    }
}

} // namespace

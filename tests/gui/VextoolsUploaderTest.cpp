// Vextools starting its siblings: the uploader, run in its place while it
// uses the programmer's port, and the database explorer beside it. Both are
// stand-in programs that record what they got.
#include "Common/UtilsVCL.h"
#include "Common/database/DataModule.h"
#include "Common/engine/ZenoScript.h"
#include "mainprogram/VxMDIBase.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/settings/Setup.h"
#include "mainprogram/settings/DatabasePage.h"
#include "platform/Clock.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "platform/WindowBeacon.h"
#include "support/PtyPair.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <csignal>

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A program that writes each argument on a line, then the explorer's
// connection variable, into record; whole, so a reader never sees half.
// Records its arguments, one a line; with input, then "input=" and its
// standard input on a line.
QByteArray recorderScript(const QString &record, bool input = false)
{
    // The single quotes keep a path with spaces in one piece for the shell. Output goes to a .part
    // file beside the record, and the mv at the end gives it its real name, so once the record
    // exists it is complete.
    const QByteArray path = "'" + record.toUtf8() + ".part'";
    // The quoted "$@" keeps each argument whole: an argument with spaces stays on one line and an
    // empty one gives an empty line. The first redirection creates the file even when there are no
    // arguments. The echo after cat ends the input's line, since the input may come without a line
    // break.
    return "#!/bin/sh\n: > " + path + "\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> " + path + "; done\n"
           + (input ? "printf 'input=' >> " + path + "\ncat >> " + path + "\necho >> " + path + "\n" : QByteArray())
           + "mv " + path + " '" + record.toUtf8() + "'\n";
}

// The test clock replaces the real one for the whole fixture, so the waits around a start can be
// measured exactly in its milliseconds. As the members go in reverse order, the dialog and the
// window are gone before the clock and the notifier are put back.
class VextoolsUploaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
        window = std::make_unique<TfVextron>(QStringList{"/AUTORUN"});
        setup = std::make_unique<TfSetup>(window->State(), nullptr);
        window->SetSetupDialog(setup.get());
        // The program folder of an installation: Vextools and its siblings.
        window->State().AppFolder = dir.filePath("Vextron/Vextools/");
        QDir().mkpath(window->State().AppFolder);
        record = dir.filePath("record.txt");
        vextest::showActive(window.get());
        messages.clear();
    }
    void TearDown() override { window->mdiArea->closeAllSubWindows(); }

    // The recorder takes the uploader's name in the program folder, so a start runs it and leaves
    // its arguments in record.
    void installUploader() { vextest::writeExecutable(window->State().AppFolder + "Vexupload", recorderScript(record)); }
    TZenoComs &coms() { return window->State().ScriptEngine->Coms(); }
    // The port mapped to a pseudo-terminal and open, as a script leaves it.
    void openPort()
    {
        // COM7 is mapped to the pseudo-terminal before the port is opened, so that opening it
        // finds a device. The baud of 115200 differs from the 38400 expected after a run, which
        // makes the reset visible.
        platform::TRegIniFile(TVextron::kToolsKey).WriteString("Ports", "COM7", pty.slavePath());
        coms().SetComNumber(7);
        coms().SetBaud(115200);
        coms().SetOpen(true);
        ASSERT_TRUE(coms().Open());
        window->State().ScriptEngine->ComPortReady = true;
    }
    QStringList recorded() const
    {
        // Each line ends with a break, so the split leaves an empty last piece: "a\nb\n" gives a,
        // b and an empty string, and the last is dropped. Empty arguments before it are kept.
        QStringList lines = QString::fromUtf8(vextest::readAll(record)).split('\n');
        lines.removeLast();
        return lines;
    }
    QStringList commsArguments() const
    {
        // The engine's port arguments as separate items, the way a started program gets them.
        // Tests take them before the start, because a run changes the port's settings.
        return window->State().ScriptEngine->GetArgString().split(' ');
    }

    QTemporaryDir dir;
    QString record;
    vextest::PtyPair pty;
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
    platform::TestClock clock;
    platform::ScopedClock clockScope{clock};
    std::unique_ptr<TfVextron> window;
    std::unique_ptr<TfSetup> setup;
};

TEST_F(VextoolsUploaderTest, TheUploaderRunsWhileTheWindowIsHiddenAndThePortClosed)
{
    installUploader();
    openPort();
    // The tick is set going by hand, so the checks at the end can show that the start switched it
    // off.
    window->State().TimerRunning = true;
    window->State().timerMain.start();
    // Handled during the second the port is left to settle.
    bool hiddenMeanwhile = false, closedMeanwhile = false;
    // Set up before the trigger, which does not return until the run is over. The timer fires
    // while events are handled in between; if it never did, both flags would stay false and the
    // test would fail.
    QTimer::singleShot(0, window.get(), [&] {
        hiddenMeanwhile = !window->isVisible();
        closedMeanwhile = !coms().Open();
    });
    const QStringList expected = QStringList{"-VextoolsMode"} + commsArguments();
    window->actRunVexupload->trigger();

    // Read without waiting: the trigger returns only after the uploader has ended, so the record
    // is already there.
    EXPECT_EQ(recorded(), expected);
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(closedMeanwhile);
    EXPECT_TRUE(window->isVisible());
    // The window comes back but the port does not: it stays closed, its baud goes from 115200 to
    // 38400 and the engine no longer counts it as ready.
    EXPECT_FALSE(coms().Open());
    EXPECT_EQ(coms().Baud(), 38400);
    EXPECT_FALSE(window->State().ScriptEngine->ComPortReady);
    EXPECT_FALSE(window->State().TimerRunning) << "the next script run switches the tick on again";
    EXPECT_FALSE(window->State().timerMain.isActive());
    EXPECT_TRUE(window->actRunVexupload->isEnabled());
    EXPECT_TRUE(window->actRunDownloadWizard->isEnabled());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(VextoolsUploaderTest, EachCallerHandsItsArgumentsWhole)
{
    installUploader();
    // The name holds spaces and double quotes, so a command line joined and split again on the way
    // would show up as a different list.
    const QString collection = dir.filePath("My \"Line\" 2.ZNC");
    vextest::writeFile(collection, "x");
    const QString missing = dir.filePath("gone.ZNC");
    const QStringList comms = commsArguments();
    struct Case {
        const char *what;
        std::function<void()> run;
        bool minimised;
        QStringList expected;
    };
    // With the minimise setting on, /SHOWMIN is added only for a collection that exists. The
    // wizard, the missing file and the empty name run with the setting on too and must not get it.
    // An empty name is still passed, as an empty first argument.
    const Case cases[] = {
        {"the download wizard", [&] { window->actRunDownloadWizard->trigger(); }, true,
         QStringList{"-VextoolsMode", "-Download"} + comms},
        {"a collection, minimised", [&] { window->OnRunVexupload(collection); }, true,
         QStringList{collection, "-VextoolsMode"} + comms + QStringList{"/SHOWMIN"}},
        {"a collection, not minimised", [&] { window->OnRunVexupload(collection); }, false,
         QStringList{collection, "-VextoolsMode"} + comms},
        {"a missing collection", [&] { window->OnRunVexupload(missing); }, true,
         QStringList{missing, "-VextoolsMode"} + comms},
        {"no collection", [&] { window->OnRunVexupload(QString()); }, true,
         QStringList{"", "-VextoolsMode"} + comms},
        {"the engine's upload offer", [&] { window->State().ScriptEngine->OnRunVexupload(collection); }, false,
         QStringList{collection, "-VextoolsMode"} + comms},
    };
    for (const Case &c : cases) {
        window->State().Settings->WriteBool("Startup", "VexuploadMin", c.minimised);
        // The old record is removed, so a case whose start fails cannot pass on the arguments of
        // the case before.
        QFile::remove(record);
        c.run();
        EXPECT_EQ(recorded(), c.expected) << c.what;
    }
}

TEST_F(VextoolsUploaderTest, ABusyTickHoldsTheStartForFiveSecondsAtMost)
{
    installUploader();
    // Nothing clears the flag in this first half, so the wait runs its full length and the
    // uploader is started all the same.
    window->State().TickBusy = true;
    const qint64 start = clock.nowMs();
    window->RunVexupload({"-VextoolsMode"});
    EXPECT_EQ(clock.nowMs() - start, TVextron::kTickWaitMs + 1000) << "the wait, then the second for the port";
    EXPECT_TRUE(QFile::exists(record));

    // A tick that ends lets the start go on at once.
    QFile::remove(record);
    // Clears the flag from the event loop, while the start is already waiting. The wait ends after
    // 100 ms on the test clock, and with the second for the port that makes 1100.
    QTimer::singleShot(0, window.get(), [&] { window->State().TickBusy = false; });
    const qint64 again = clock.nowMs();
    window->RunVexupload({"-VextoolsMode"});
    EXPECT_EQ(clock.nowMs() - again, 100 + 1000);
    EXPECT_TRUE(QFile::exists(record));
}

TEST_F(VextoolsUploaderTest, AnOpenUploaderIsOnlyBroughtForwardAndAMissingOneSaysSo)
{
    installUploader();
    // Announces a window of the uploader's class, which is how Vextools tells that one is open,
    // although no uploader runs.
    platform::WindowBeacon uploaderWindow(TVextron::kUploaderWindowClass);
    ASSERT_TRUE(uploaderWindow.isAnnounced()) << uploaderWindow.errorString().toStdString();
    int shown = 0;
    QObject::connect(&uploaderWindow, &platform::WindowBeacon::showRequested, [&] { ++shown; });
    coms().SetBaud(115200);
    window->actRunVexupload->trigger();
    // The request reaches the beacon through the event loop, so it is waited for. The installed
    // recorder leaves no record, which shows that no second program was started.
    EXPECT_TRUE(vextest::waitUntil([&] { return shown == 1; }));
    EXPECT_FALSE(QFile::exists(record));
    EXPECT_EQ(coms().Baud(), 38400);
    EXPECT_TRUE(window->isVisible());

    // The beacon is still announced at this point, yet the missing program is what gets reported.
    QFile::remove(window->State().AppFolder + "Vexupload");
    openPort();
    window->actRunVexupload->trigger();
    ASSERT_EQ(messages.messages().size(), 1);
    // The box says how a build of the suite makes the missing program.
    EXPECT_EQ(messages.messages().first().text,
              "Error - could not find Vexupload! \n\nIn a build of the suite, \"make vextools-demo\" builds every "
              "program Vextools starts, or \"cmake --build BUILD --target Vexupload\" this one.");
    EXPECT_EQ(messages.messages().first().type, mtError);
    EXPECT_TRUE(window->isVisible());
    // The port is closed even though nothing could be started, but the baud keeps the 115200 that
    // openPort() set.
    EXPECT_FALSE(coms().Open());
    EXPECT_EQ(coms().Baud(), 115200) << "nothing ran to hand the port back from";
}

// A collection's window that answers the upload command.
class CollectionWindow : public TfVxMDI {
public:
    explicit CollectionWindow(QMdiArea *area) : TfVxMDI(area, QString()), upload(new QAction(this)) {}
    // Offering an action for UploadAll is what makes the main window's upload command go to this
    // window.
    QAction *RoutedAction(TProjectCommand command) override
    {
        return command == TProjectCommand::UploadAll ? upload : nullptr;
    }
    QAction *upload;
};

TEST_F(VextoolsUploaderTest, WithACollectionActiveTheUploadIsItsOwn)
{
    installUploader();
    auto *collection = new CollectionWindow(window->mdiArea);
    // The new window is the only one in the area, so it is the first in the list. It is made
    // active because the command looks to the active window.
    window->mdiArea->setActiveSubWindow(window->mdiArea->subWindowList().first());
    int uploads = 0;
    QObject::connect(collection->upload, &QAction::triggered, [&] { ++uploads; });
    window->actRunVexupload->trigger();
    EXPECT_EQ(uploads, 1);
    // The recorder is installed and would have left a record had the uploader been started as
    // well.
    EXPECT_FALSE(QFile::exists(record));
}

TEST_F(VextoolsUploaderTest, TheExplorerGetsTheConnectionOnItsInputNotItsArgumentsOrEnvironment)
{
    Tdm dm;
    // The password holds a space and a semicolon and stands in quotes, so the check below also
    // shows that the string arrives unaltered.
    const QString connection = "Provider=PostgreSQL;Data Source=db host;User ID=op;Password=\"s3 cr;et\";";
    dm.ado.SetConnectionString(connection);
    window->SetDataModule(&dm);
    // The shared data folder's DB, and beside the program folder, which comes first.
    const QString shared = vextest::sandboxRoot() + "/shared/Vextron/DB/Vexdbview";
    const QString beside = dir.filePath("Vextron/Vexdbview");
    // The shared explorer is installed first and is found while it is alone. The second round adds
    // the one beside the program folder with the shared one still in place, so it has to win.
    for (const QString &explorer : {shared, beside}) {
        QFile::remove(record);
        vextest::writeExecutable(explorer, recorderScript(record, true));
        EXPECT_EQ(window->State().DBExplorerPath(), explorer);
        window->RunDBExplorer();
        // Unlike the uploader, the explorer runs beside Vextools and is not waited for, so the
        // test waits for its record.
        ASSERT_TRUE(vextest::waitUntil([&] { return QFile::exists(record); })) << explorer.toStdString();
        // The arguments are only the option and a dash; the connection string turns up on the
        // input line.
        EXPECT_EQ(recorded(), (QStringList{kExplorerConnectionFileOption, "-", "input=" + connection}));
    }
    EXPECT_TRUE(messages.messages().isEmpty());
    // The data module is local to this test and the window outlives it, so the window must let go
    // of it first.
    window->SetDataModule(nullptr);

    QFile::remove(shared);
    QFile::remove(beside);
    window->RunDBExplorer();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().text,
              "Failed to find Database Explorer.\n" + window->State().AppFolder + "Vexdbview"
                  + "\n\nIn a build of the suite, \"make vextools-demo\" builds every program Vextools starts, or "
                    "\"cmake --build BUILD --target Vexdbview\" this one.");
}

// The real explorer, as the menu starts it: its process shows the password
// neither in its arguments nor in its environment.
TEST_F(VextoolsUploaderTest, TheStartedExplorersProcessHoldsNoPasswordInArgumentsOrEnvironment)
{
    Tdm dm;
    dm.ado.SetConnectionString("Provider=PostgreSQL;Data Source=nowhere;User ID=op;Password=s3cret-handed;");
    window->SetDataModule(&dm);
    const QString beside = dir.filePath("Vextron/Vexdbview");
    // A link at this test's own path gives the process a first argument that no other running
    // program shares, which is what the search below goes by.
    ASSERT_TRUE(QFile::link(VEXDBVIEW_PATH, beside));
    window->RunDBExplorer();
    window->SetDataModule(nullptr);
    // The started program, by the name it was started under.
    qint64 pid = 0;
    ASSERT_TRUE(vextest::waitUntil([&] {
        for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
            // In /proc the arguments are separated by null bytes. Matching the path together with
            // its null compares the whole first argument, so a longer name that starts the same
            // way does not match. The search repeats until the process has started under that
            // name.
            const QByteArray arguments = vextest::readAll("/proc/" + entry + "/cmdline");
            if (arguments.startsWith(beside.toUtf8() + '\0'))
                pid = entry.toLongLong();
        }
        return pid != 0;
    }));
    const QString process = "/proc/" + QString::number(pid);
    // Both are read before the process is killed, as its /proc entries go with it.
    const QByteArray arguments = vextest::readAll(process + "/cmdline");
    const QByteArray environment = vextest::readAll(process + "/environ");
    ::kill(pid_t(pid), SIGKILL);
    EXPECT_FALSE(arguments.contains("s3cret")) << arguments.toStdString();
    // Reading a file that is missing or closed to us could give nothing, and the password check
    // after this would then pass without having looked at anything.
    EXPECT_FALSE(environment.isEmpty());
    EXPECT_FALSE(environment.contains("s3cret"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(VextoolsUploaderTest, SettingsOpenAtTheAskedPage)
{
    // Runs inside the dialog's own event loop. The reject() ends that loop; without it
    // ShowSettings() would not return.
    QTimer::singleShot(0, setup.get(), [&] {
        EXPECT_EQ(setup->pc->currentWidget(), setup->tsDB);
        setup->reject();
    });
    window->ShowSettings(TSetupPage::Database);
    EXPECT_FALSE(setup->isVisible());
}

} // namespace

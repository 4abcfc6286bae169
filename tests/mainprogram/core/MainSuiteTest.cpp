// Vextools' main-window state: settings read at start-up, the command line,
// the channels of the multi-programmer set-up file, the database choice, the
// recent files and what a close leaves for the next start.
#include "mainprogram/core/MainSuite.h"

#include "Common/database/AdoConEd.h"
#include "Common/database/DataModule.h"
#include "Common/database/DefaultDatabase.h"
#include "Common/devices/DeviceList.h"
#include "Common/engine/ZenoScript.h"
#include "components/NoteText.h"
#include "platform/ProgramFolders.h"
#include "platform/VXInifiles.h"
#include "components/channel/KelvoFrame.h"
#include "mainprogram/core/Setup.h"
#include "platform/Clock.h"
#include "platform/ComPort.h"
#include "platform/Notifier.h"
#include "platform/ProgramFolders.h"
#include "platform/RegIniFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using platform::TRegIniFile;

// Gives each test a fresh main-window state on an empty settings store. Tests store values first
// and call start() afterwards, because the settings are picked up only while start() runs its
// steps.
class MainSuiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings outlive a test, so those left by an earlier one are wiped before anything is
        // read; otherwise the checks on defaults would depend on the order of the tests.
        QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
        state.CreateEngine();
    }

    TRegIniFile tools() const { return TRegIniFile(TVextron::kToolsKey); }
    void store(const QString &section, const QString &ident, const QString &value)
    {
        // A failed assertion here leaves only this helper, not the calling test, but the test is
        // still marked as failed.
        ASSERT_TRUE(tools().WriteString(section, ident, value));
    }
    // The start-up up to the settings dialog's set-up, with the arguments.
    void start(const QStringList &arguments = {})
    {
        // The command line comes first because ReadISPSys depends on it: it takes the channels
        // from the set-up file when "-isp-" named one. No data module is passed here, so the tests
        // that look at the database call these three steps themselves with one.
        state.ReadCommandLine(arguments);
        state.ReadStartSettings();
        state.ReadISPSys(setup, nullptr);
    }
    TKelvo &channel(int n) { return *state.ScriptEngine->ChannelPanels(n); }

    // Members are built in this order and destroyed in reverse. The notifier must exist before the
    // scope that refers to it, and both stand before the state so that they outlive it.
    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope{notifier};
    TVextron state;
    TSetup setup;
};

TEST_F(MainSuiteTest, AnEmptyToolsKeyStartsWithTheDefaults)
{
    start();
    const TZenoComs &link = state.ScriptEngine->Coms();
    EXPECT_EQ(link.ComNumber(), 1);
    EXPECT_EQ(state.NodeAddress, 0);
    EXPECT_EQ(link.Timeout(), 1000);
    EXPECT_EQ(link.Attempts(), 3);
    // ProcessInterval sets the main timer's interval in milliseconds; 333 gives about three ticks
    // a second.
    EXPECT_EQ(state.timerMain.interval(), 333);
    EXPECT_EQ(link.Stopbits(), 1);
    EXPECT_TRUE(setup.Barcode);
    EXPECT_TRUE(setup.MultiPlexer);
    EXPECT_EQ(setup.BarcodeAdd1, "F");
    EXPECT_EQ(setup.BarcodeAdd2, "E");
    EXPECT_EQ(setup.ConnectMethod, 1);
    EXPECT_EQ(setup.JigDebounce, 200);
    EXPECT_FALSE(setup.Trace);
    // The Setup dialog shows a Linux path under the per-user data folder.
    EXPECT_EQ(setup.LogFile, platform::userDataFolderPath() + "/debug.txt");
    EXPECT_EQ(state.TraceLogPath(setup.LogFile), setup.LogFile);
    EXPECT_EQ(state.ScriptEngine->GlobalConnectionMethod, "ConnectionType Button");
    EXPECT_EQ(state.ScriptEngine->iNumZeno, 1);
    // With no set-up file the channel's name is built from its address, so a stored address of 5
    // gives "Kodo1A @address:5".
    EXPECT_EQ(channel(0).GetMachineName(), "Kodo1A @address:0");
    // The default scanner table, the first scanner chosen.
    EXPECT_EQ(setup.ScannersSupported.size(), 4);
    EXPECT_EQ(setup.ScannerIndex, 0);
    EXPECT_EQ(setup.VDSOptionsCaption, "VDS Options for COM1");
    EXPECT_EQ(state.ScriptEngine->FastBaudRate, 38400);
    EXPECT_TRUE(state.ScriptEngine->RevertBack);
    EXPECT_TRUE(state.MRUList.isEmpty());
    EXPECT_FALSE(state.ReloadWindows);
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(MainSuiteTest, CommunicationSettingsReadAsTextWithTheirDefaults)
{
    store("General", "COM Port", "COM12");
    store("General", "Address", "5");
    // Text that is not a number gives the default rather than 0 or an error: "abc" ends as 1000
    // and "x1" as 3, although a digit follows the letter. The port is different, as its number is
    // taken from behind the letters of "COM12".
    store("General", "Timeout", "abc");
    store("General", "Retry", "x1");
    store("General", "ProcessInterval", "50");
    start();
    EXPECT_EQ(state.ScriptEngine->Coms().ComNumber(), 12);
    EXPECT_EQ(state.ScriptEngine->Coms().Timeout(), 1000);
    EXPECT_EQ(state.ScriptEngine->Coms().Attempts(), 3);
    EXPECT_EQ(state.timerMain.interval(), 50);
    EXPECT_EQ(channel(0).AddressNode(), 5);
    EXPECT_EQ(channel(0).GetMachineName(), "Kodo1A @address:5");

    store("General", "Address", "five");
    // The address was 5 from the start above, so 0 shows that an unreadable value goes back to the
    // default and does not keep the earlier one.
    state.ReadSys();
    EXPECT_EQ(state.NodeAddress, 0);
}

TEST_F(MainSuiteTest, CommandLineChoosesTheDocumentTheSetUpFileAndAutoRun)
{
    // Only the first argument can name the document, so a path after "/AUTORUN" is ignored, and
    // the switch counts in capitals with a "/" or "-" before it. In the last case the arguments
    // are joined with a blank: what stands before "-isp-" is the document, all after it is the
    // path, and "/AUTORUN" is part of that path yet still switches AutoRun on.
    const struct {
        QStringList arguments;
        bool isp;
        QString file, ispPath;
        bool autoRun;
    } cases[] = {
        {{}, false, "", "", false},
        {{"/work/Board.zeno", "/AUTORUN"}, false, "/work/Board.zeno", "", true},
        {{"-AUTORUN"}, false, "", "", true},
        {{"/AUTORUN", "/work/Board.zeno"}, false, "", "", true},
        {{"/autorun"}, false, "/autorun", "", false},
        {{"AUTORUN"}, false, "AUTORUN", "", false},
        // The rest of the command line names the file; no blank trails it.
        {{"-isp-/work/line 3.kmp"}, true, "", "/work/line 3.kmp", false},
        {{"-isp-/work/line", "3.kmp "}, true, "", "/work/line 3.kmp", false},
        {{"Doc.vsf-isp-/work/a.kmp", "/AUTORUN"}, true, "Doc.vsf", "/work/a.kmp /AUTORUN", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u'|').toStdString());
        // One state goes through all cases, so each call must also clear what the one before set:
        // "/autorun" expects AutoRun false right after a case that left it true.
        state.ReadCommandLine(c.arguments);
        EXPECT_EQ(state.IspMode, c.isp);
        EXPECT_EQ(state.CommandLineFile, c.file);
        EXPECT_EQ(state.IspIniPath, c.ispPath);
        EXPECT_EQ(state.AutoRun, c.autoRun);
    }
}

class IspFileTest : public MainSuiteTest {
protected:
    QString writeIsp(const QString &text)
    {
        // The blank in the file name is deliberate, as the path travels through a command line
        // that is split and joined at blanks.
        const QString path = folder.path() + "/line 3.kmp";
        vextest::writeFile(path, text.toUtf8());
        return path;
    }
    QTemporaryDir folder;
};

TEST_F(IspFileTest, ThreeChannelsTakeTheirNamesAddressesAndEnabledStates)
{
    const QString path = writeIsp("[General]\nNo of KELVO=3\nProcessInterval=250\nCOM Port=COM7\n"
                                  "[KELVO Module 0]\nName=Left\nAddress=4\n"
                                  "[KELVO Module 1]\nName=Middle\nAddress=9\nEnabled=enabled\n"
                                  "[KELVO Module 2]\nEnabled=Disabled\n");
    start({"-isp-" + path + " "});
    EXPECT_EQ(state.ScriptEngine->iNumZeno, 3);
    // 9 is the last address the file gives. Module 2 has no Address line and takes its own number,
    // 2, but that does not reach NodeAddress.
    EXPECT_EQ(state.NodeAddress, 9);
    EXPECT_EQ(state.timerMain.interval(), 250);
    EXPECT_EQ(state.ScriptEngine->Coms().ComNumber(), 1); // the file's port is not used
    // What a section leaves out is filled in: module 0 has no Enabled line and is enabled, module
    // 2 has no name and takes that of its section. The value is compared with its case, so
    // "enabled" in small letters leaves module 1 disabled.
    const struct {
        QString name;
        int address;
        bool enabled;
    } expected[] = {{"Left", 4, true}, {"Middle", 9, false}, {"KELVO Module 2", 2, false}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(channel(i).GetMachineName(), expected[i].name);
        EXPECT_EQ(channel(i).AddressNode(), expected[i].address);
        EXPECT_EQ(channel(i).Enabled(), expected[i].enabled);
    }
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(IspFileTest, BadCountsAndAMissingFileAreReportedAndTheSetUpGoesOn)
{
    // Radio 7 gives a line other than the default "ConnectionType Button", so the last check in
    // the loop can tell a start that went on from one that stopped at the bad count.
    store("Global Connection", "Radio", "7");
    // A count that is no number falls back to one channel and is quoted in the message; a number
    // that is too high is cut to 32, the most there can be, and is named as it was read.
    const struct {
        QString count;
        int channels;
        QString said;
    } cases[] = {
        {"three", 1, "\"No of KELVO\" as \"three\""},
        {"40", 32, "\"No of KELVO\" as 40"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count.toStdString());
        // Messages pile up in the notifier, so it is emptied for each case to make the count of
        // exactly one hold.
        notifier.clear();
        const QString path = writeIsp("[General]\nNo of KELVO=" + c.count + "\n");
        start({"-isp-" + path});
        EXPECT_EQ(state.ScriptEngine->iNumZeno, c.channels);
        ASSERT_EQ(notifier.messages().size(), 1);
        EXPECT_TRUE(notifier.messages().first().text.contains(QDir::toNativeSeparators(path)));
        EXPECT_TRUE(notifier.messages().first().text.contains(c.said)) << notifier.messages().first().text.toStdString();
        // The steps after the channels still ran.
        EXPECT_EQ(state.ScriptEngine->GlobalConnectionMethod, "ConnectionType JigSwitch");
    }

    notifier.clear();
    const QString missing = folder.path() + "/none.kmp";
    start({"-isp-" + missing});
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages().first().text.contains(QDir::toNativeSeparators(missing)));
    EXPECT_EQ(state.ScriptEngine->iNumZeno, 1);
    // The missing file still counts as a set-up file: the one channel is named after its section
    // and not "Kodo1A @address:0", as it would be without "-isp-".
    EXPECT_EQ(channel(0).GetMachineName(), "KELVO Module 0");
    EXPECT_EQ(channel(0).AddressNode(), 0);
}

TEST_F(MainSuiteTest, GlobalConnectionLineAndNotesComeFromTheStore)
{
    // The number picks the connection type, and the wait status and the flush mark are appended
    // with "#" for the remote types. The last case sets both for Button and expects neither in the
    // line.
    const struct {
        QString radio, wait, flush, line;
    } cases[] = {
        {"2", "WAITING", "1", "ConnectionType RemoteApp #WAITING#Flush"},
        {"3", "INPROGRESS", "0", "ConnectionType RemoteAppAuto #INPROGRESS"},
        {"12", "WAITING", "0", "ConnectionType RemoteAppDebug #WAITING"},
        {"1", "INPROGRESS", "1", "ConnectionType Button"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        store("Global Connection", "Radio", c.radio);
        store("Global Connection", "Wait Status", c.wait);
        store("Global Connection", "Flush", c.flush);
        start();
        EXPECT_EQ(state.ScriptEngine->GlobalConnectionMethod, c.line);
    }
    // The second note holds a backslash followed by "n". It must come back as those two
    // characters, while the break between the two notes comes back as a real line end.
    store("Global Connection", "Connection Notes 1", EncodeNoteText({"Fit the board", "C:\\new folder"}));
    start();
    EXPECT_EQ(setup.ConnectionNotes, "Fit the board\nC:\\new folder");
}

TEST_F(MainSuiteTest, ATraceLogOverOneMebibyteIsDeletedOnlyWhileTracing)
{
    QTemporaryDir folder;
    store("Debug", "LogFile", folder.path() + "/trace.txt");
    // The link writes the day's log, its date in the name.
    const QString log = folder.path() + "/trace_" + QDate::currentDate().toString("yyyy_MM_dd") + ".txt";
    // The round without tracing shows that size alone does not delete the log. The file is written
    // anew in both rounds with 2,097,152 bytes, twice the limit.
    for (const bool tracing : {false, true}) {
        SCOPED_TRACE(tracing);
        store("Debug", "Enabled", tracing ? "1" : "0");
        vextest::writeFile(log, QByteArray(2 * 1024 * 1024, 'x'));
        start();
        EXPECT_EQ(QFile::exists(log), !tracing);
        EXPECT_EQ(state.ScriptEngine->Coms().Debug(), tracing);
    }
}

TEST_F(MainSuiteTest, ChannelsAreMadeOnceAndADisconnectingOneDropsItsScript)
{
    start();
    // The address is kept to show that a second ReadISPSys reuses the channel objects, so pointers
    // to them stay valid when the settings are read again.
    TKelvo *first = &channel(0);
    EXPECT_EQ(first->objectName(), "TKelvo0");
    // Channel 31 exists although only one programmer is set up; channels beyond the count are
    // hidden, not left out.
    EXPECT_EQ(channel(31).objectName(), "TKelvo31");
    EXPECT_EQ(channel(31).ProgrammerType, 17);
    EXPECT_FALSE(channel(31).Visible());
    state.ReadISPSys(setup, nullptr);
    EXPECT_EQ(&channel(0), first);

    // The Connect button does not show "Disconnecting" yet, so this state change must leave the
    // script alone.
    channel(0).OnConnectStateChange(nullptr, 0);
    EXPECT_FALSE(channel(0).ClearScript);
    // As the script debugger sets the panel texts.
    channel(0).DisconnectingString = "Disconnecting";
    // The button takes its caption from DisconnectingString when the state is set, so the string
    // has to be in place before this call.
    channel(0).SetConnectionState(csDisconnecting);
    ASSERT_EQ(channel(0).Button(TKelvoButtonId::Connect).caption, "Disconnecting");
    // A pending wait for the disconnect must be ended by the same state change that drops the
    // script, or it would still be there for the next one.
    channel(0).SetOverrideError(oeWaitDisconnect);
    channel(0).OnConnectStateChange(nullptr, 0);
    EXPECT_TRUE(channel(0).ClearScript);
    EXPECT_EQ(channel(0).GetOverrideError(), oeNone);
}

TEST_F(MainSuiteTest, DatabaseChoiceFollowsTheStoredConnection)
{
    QTemporaryDir install;
    const QString program = install.path() + "/bin";
    // Neither folder has a database yet, so the answer is the place beside the program, whether or
    // not a file is there.
    EXPECT_EQ(ShippedDatabaseFile(program), QDir::cleanPath(program + "/DB/ac_vexdesk.mdb"));
    // The file on disk ends in ".db" while the paths passed around end in ".mdb". Once this one
    // exists, the DB folder next to "bin" is found instead of the one inside it.
    vextest::writeFile(install.path() + "/DB/ac_vexdesk.db", "shipped");
    EXPECT_EQ(ShippedDatabaseFile(program), install.path() + "/DB/ac_vexdesk.mdb");

    const QString user = UserDatabaseFile();
    const QString present = install.path() + "/line.mdb";
    // An empty file is enough, because the choice looks at whether the file exists and not at what
    // it holds.
    vextest::writeFile(install.path() + "/line.db", "");
    // An empty setting means the user's own database and is not reported as missing. A file that
    // is gone gives the same database but is named. The SQL Server source looks like a path that
    // does not exist, yet it names a server, so it is kept unchecked.
    const struct {
        QString stored, connection, missing;
    } cases[] = {
        {"", JetConnectionString(user), ""},
        {JetConnectionString(present), JetConnectionString(present), ""},
        {JetConnectionString("/gone/line.mdb"), JetConnectionString(user), "/gone/line.mdb"},
        {"Provider=SQLOLEDB.1;Data Source=/gone/server;Initial Catalog=Prod",
         "Provider=SQLOLEDB.1;Data Source=/gone/server;Initial Catalog=Prod", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        const TDatabaseChoice choice = ChooseDatabaseConnection(c.stored, program);
        EXPECT_EQ(choice.connection, c.connection);
        EXPECT_EQ(choice.missingFile, c.missing);
    }
    const QString installed = install.path() + "/installed/";
    vextest::writeFile(installed + "ac_vexdesk.db", "installed");
    // With nothing stored, a database in the folder given as third argument goes before the user's
    // own. The folder ends in a slash because the file name is put straight behind it.
    EXPECT_EQ(ChooseDatabaseConnection("", program, installed).connection, JetConnectionString(installed + "ac_vexdesk.mdb"));
}

TEST_F(MainSuiteTest, TheDefaultDatabaseIsTheUsersCopyOfTheShippedOne)
{
    const QString copy = SQLiteDatabaseFile(UserDatabaseFile());
    // Without the user's copy the start has to make one, whatever earlier tests left behind.
    QFile::remove(copy);
    const QString shipped = SQLiteDatabaseFile(ShippedDatabaseFile(platform::programFolder()));
    const QByteArray template_ = vextest::readAll(shipped);
    // Two empty files would compare equal further down and prove nothing.
    ASSERT_FALSE(template_.isEmpty());
    Tdm dm;
    state.ReadCommandLine({});
    state.ReadStartSettings();
    state.ReadISPSys(setup, &dm);
    EXPECT_TRUE(notifier.messages().isEmpty());
    EXPECT_EQ(dm.ado.ConnectionString(), JetConnectionString(UserDatabaseFile()));
    EXPECT_TRUE(QFileInfo(copy).permissions().testFlag(QFileDevice::WriteOwner));
    EXPECT_NO_THROW(dm.ado.CheckReadWrite());
    QSqlQuery mode = dm.ado.Execute("PRAGMA journal_mode");
    ASSERT_TRUE(mode.next());
    EXPECT_EQ(mode.value(0).toString(), "wal") << "the production store's own mode";
    QSqlQuery version = dm.ado.Execute("SELECT MAX(VersionID) FROM Version");
    ASSERT_TRUE(version.next());
    EXPECT_EQ(version.value(0).toInt(), 14);
    // 77 lies above the shipped maximum of 14, so a row with it found later can come only from
    // this insert.
    dm.ado.Execute("INSERT INTO Version (VersionID) VALUES (?)", {77});
    dm.ado.Close();
    EXPECT_EQ(vextest::readAll(shipped), template_) << "records go to the user's copy only";

    // The next start keeps the copy with its records.
    Tdm next;
    state.ReadISPSys(setup, &next);
    // A start that copied the shipped file over the user's again would find no such row.
    QSqlQuery query = next.ado.Execute("SELECT count(*) FROM Version WHERE VersionID = 77");
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 1);
}

TEST_F(MainSuiteTest, AMissingStoredDatabaseIsNamedOnceAndTheSettingKept)
{
    const QString stored = JetConnectionString("/gone/line.mdb");
    store("DB", "Connection", stored);
    Tdm dm;
    state.ReadCommandLine({});
    state.ReadStartSettings();
    state.ReadISPSys(setup, &dm);
    ASSERT_EQ(notifier.messages().size(), 1);
    const QString text = notifier.messages().first().text;
    EXPECT_EQ(notifier.messages().first().type, mtWarning);
    EXPECT_TRUE(text.contains("/gone/line.mdb"));
    const QString fallback = UserDatabaseFile();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(fallback))) << text.toStdString();
    EXPECT_EQ(dm.ado.ConnectionString(), JetConnectionString(fallback));
    // The dialog's set-up shows the database in use, while the stored setting still names the
    // missing one. If that file comes back, a later start can use it again.
    EXPECT_EQ(setup.ConnectionString, dm.ado.ConnectionString());
    EXPECT_EQ(tools().ReadString("DB", "Connection", ""), stored);
    EXPECT_EQ(state.ScriptEngine->DataModule(), &dm);
}

TEST_F(MainSuiteTest, RecentFilesKeepTenNewestFirstWithoutDuplicates)
{
    int shown = 0;
    QObject::connect(&state, &TVextron::mruChanged, [&shown] { ++shown; });
    // Eleven entries go into a list of ten, so p1 drops out at the far end and p2 becomes the
    // last. The signal still comes once for each entry added, eleven times.
    for (int i = 1; i <= 11; ++i)
        state.AddMRUEntry(QStringLiteral("/work/p%1.zeno").arg(i));
    EXPECT_EQ(state.MRUList.size(), 10);
    EXPECT_EQ(state.MRUList.first(), "/work/p11.zeno");
    EXPECT_EQ(state.MRUList.last(), "/work/p2.zeno");
    EXPECT_EQ(shown, 11);

    // Paths are compared without regard to case, and the newest spelling stays: "/WORK/P5.ZENO"
    // replaces p5 and the size remains 10. Adding trims blanks, tabs and line ends, but removing
    // does not, so the path with a trailing blank matches nothing, while "/work/NEW.zeno" takes
    // the entry out.
    const struct {
        bool add;
        QString path;
        QStringList firstTwo;
        qsizetype size;
    } steps[] = {
        {true, "/WORK/P5.ZENO", {"/WORK/P5.ZENO", "/work/p11.zeno"}, 10},
        {true, " \t/work/new.zeno \r\n", {"/work/new.zeno", "/WORK/P5.ZENO"}, 10},
        {false, "/work/new.zeno ", {"/work/new.zeno", "/WORK/P5.ZENO"}, 10},
        {false, "/work/NEW.zeno", {"/WORK/P5.ZENO", "/work/p11.zeno"}, 9},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.path.toStdString());
        if (step.add)
            state.AddMRUEntry(step.path);
        else
            state.RemoveMRUEntry(step.path);
        EXPECT_EQ(state.MRUList.mid(0, 2), step.firstTwo);
        EXPECT_EQ(state.MRUList.size(), step.size);
    }
}

TEST_F(MainSuiteTest, ACloseLeavesPlacementRecentFilesAndDocumentsForTheNextStart)
{
    start();
    state.AddMRUEntry("/work/My Files/a.zeno");
    state.AddMRUEntry("/work/b.vsf");
    // Without this flag the remembered documents would be thrown away at the next start.
    state.ReloadWindows = true;
    QStringList open;
    // More documents than a start takes back: all 25 are recorded, numbered from 0, so "24" holds
    // the last one, but only the first 20 are returned.
    for (int i = 0; i < 25; ++i)
        open << QStringLiteral("/work/doc%1.vsf").arg(i);
    state.RecordOpenDocuments(open);
    EXPECT_TRUE(state.ClosingDown);
    state.FormClose(QByteArray("placement"));

    EXPECT_EQ(tools().ReadBinaryData("", "fVextron"), QByteArray("placement"));
    // The list is one line separated by commas, newest first. The path with a blank is put in
    // quotes so that it comes back as one entry.
    EXPECT_EQ(tools().ReadString("Startup", "MRU", ""), "/work/b.vsf,\"/work/My Files/a.zeno\"");
    EXPECT_TRUE(tools().ReadBool("Startup", "ReloadWindows", false));
    EXPECT_EQ(tools().ReadString("StartupForm", "24", ""), "/work/doc24.vsf");

    // A second state on the same store plays the next start, so whatever it knows must have gone
    // through the settings.
    TVextron next;
    next.CreateEngine();
    next.ReadCommandLine({});
    next.ReadStartSettings();
    EXPECT_EQ(next.MRUList, QStringList({"/work/b.vsf", "/work/My Files/a.zeno"}));
    EXPECT_EQ(next.ReadPlacement(), QByteArray("placement"));
    EXPECT_EQ(next.TakeStartupDocuments(), open.mid(0, 20));
    EXPECT_FALSE(tools().SectionExists("StartupForm"));
    // Taking the documents removes their section, so they are opened once and a second call finds
    // nothing.
    EXPECT_TRUE(next.TakeStartupDocuments().isEmpty());
}

TEST_F(MainSuiteTest, RememberedDocumentsWaitForReloadAndGiveWayToTheCommandLine)
{
    start({"/work/given.vsf"});
    // Set after start(), which reads this flag from the settings and would overwrite it.
    state.ReloadWindows = true;
    state.RecordOpenDocuments({"/work/a.vsf"});
    EXPECT_TRUE(state.TakeStartupDocuments().isEmpty());
    // Documents that are not opened are removed all the same, so they do not turn up at some later
    // start.
    EXPECT_FALSE(tools().SectionExists("StartupForm"));

    // Starting without arguments clears the document given before, which leaves the flag as the
    // one reason to refuse.
    start();
    state.ReloadWindows = false;
    state.RecordOpenDocuments({"/work/a.vsf"});
    EXPECT_TRUE(state.TakeStartupDocuments().isEmpty());
    EXPECT_FALSE(tools().SectionExists("StartupForm"));
}

TEST_F(MainSuiteTest, OnlyExistingDocumentsOpenAtStartAndProjectsNeedTheLibrary)
{
    QTemporaryDir folder;
    // The ending in capitals checks that a project is recognised in any case; taken for another
    // kind of document, it would open without the library.
    const QString project = folder.path() + "/Board.ZENO";
    const QString script = folder.path() + "/line.vsf";
    vextest::writeFile(project, "");
    vextest::writeFile(script, "");
    EXPECT_TRUE(state.ShouldOpenAtStart(script));
    EXPECT_FALSE(state.ShouldOpenAtStart(project));
    EXPECT_FALSE(state.ShouldOpenAtStart(folder.path() + "/gone.vsf"));
    state.LoadDeviceLibrary();
    // An empty library would leave the next check without its condition, so the test stops here if
    // no device was loaded.
    ASSERT_GT(state.DeviceLibrary->DeviceCount(), 0);
    EXPECT_TRUE(state.ShouldOpenAtStart(project));
    const QString before = QDir::currentPath();
    // The bare name must point to an existing file, or the refusal below would prove nothing. It
    // is refused by its exact text, since "./Terminal.ter" is the same file and is accepted.
    QDir::setCurrent(folder.path());
    vextest::writeFile("Terminal.ter", "");
    EXPECT_FALSE(state.ShouldOpenAtStart("Terminal.ter"));
    EXPECT_TRUE(state.ShouldOpenAtStart("./Terminal.ter"));
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(before);
}

TEST_F(MainSuiteTest, ACloseWaitsForARunningTickAtMostFiveSeconds)
{
    start();
    // The wait is measured on this clock, so its five seconds need not pass in real time. The
    // checks compare its reading with the limit directly and so rely on it starting close to zero.
    platform::TestClock clock;
    platform::ScopedClock clockScope(clock);
    state.TimerRunning = true;
    state.timerMain.start();
    // Nothing clears this flag during the close, so the wait has to run to its limit and then give
    // up, not hang.
    state.TickBusy = true;
    state.FormClose({});
    EXPECT_FALSE(state.timerMain.isActive());
    EXPECT_FALSE(state.TimerRunning);
    EXPECT_GE(clock.nowMs(), TVextron::kTickWaitMs);
    EXPECT_LT(clock.nowMs(), TVextron::kTickWaitMs + 200);

    // A tick that ends during the wait ends the wait.
    const qint64 start = clock.nowMs();
    state.TickBusy = true;
    // The shot fires only when events are handled, so the flag can fall only if the wait lets
    // events through. A wait that merely slept would run to its limit.
    QTimer::singleShot(0, [this] { state.TickBusy = false; });
    EXPECT_TRUE(state.WaitForTick());
    EXPECT_LE(clock.nowMs() - start, 200);
}

TEST_F(MainSuiteTest, ExceptionsAreDroppedWhileStartingAndPortProblemsNamed)
{
    start();
    QString text;
    EXPECT_EQ(state.ClassifyException(std::runtime_error("early"), text), TVextron::ExceptionAction::Drop);
    // The main window counts as starting until this is cleared; the same kind of exception is
    // dropped before and shown after.
    state.StartingUp = false;
    EXPECT_EQ(state.ClassifyException(std::runtime_error("plain"), text), TVextron::ExceptionAction::Show);
    EXPECT_EQ(text, "plain");
    // Set by hand so that the check below can see a port problem clear it.
    state.ScriptEngine->ComPortReady = true;
    EXPECT_EQ(state.ClassifyException(platform::EPortError("no such device"), text),
              TVextron::ExceptionAction::PortProblem);
    // The port is named by the link's number, 1 by default, and the text of the exception comes
    // last on a line of its own.
    EXPECT_EQ(text, "Unable to use COM1.\nPlease change to another serial port.\nno such device");
    EXPECT_FALSE(state.ScriptEngine->ComPortReady);
    // The exception's type is not the only sign: a plain runtime error whose text is "ie_Open" is
    // treated as a port problem too.
    EXPECT_EQ(state.ClassifyException(std::runtime_error("ie_Open"), text), TVextron::ExceptionAction::PortProblem);
}

} // namespace

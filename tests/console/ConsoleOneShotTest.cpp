// Vexconsole's one-shot commands as a production line calls them: stored
// defaults, collection queries, detection and checks on simulated
// programmers, the incremental repository and programmer information.
#include "ConsoleProgramFixture.h"

#include "Common/engine/StoredProjectsOnSim.h"
#include "Common/files/ZNCReader.h"
#include "support/ExternalTools.h"
#include "support/PrjBuilder.h"
#include "support/ProductionTestDatabase.h"

#include <QFileInfo>

namespace {

using consoletest::RunResult;

// Offset in a built project image at which collectionFile writes the version text.
constexpr int kHeaderMinimumFirmware = 227;

// Each test starts the console through run(), then compares the exit code, the printed lines and,
// where the command stores something, the settings file or the database. Settings last for the
// whole test, so a later run in one test sees what an earlier run stored, and several expectations
// depend on that order.
class ConsoleOneShot : public consoletest::ConsoleProgram {
protected:
    // Project lists go into a database of the test's own.
    void SetUp() override
    {
        ConsoleProgram::SetUp();
        SKIP_WITHOUT_DATABASE(db);
        ASSERT_TRUE(settings().WriteString("DB", "Connection", db.connectionString()));
    }

    // A stored value as an independent ini reader sees it; nothing when absent.
    std::optional<QString> stored(const QString &key, const QString &section, const QString &ident)
    {
        // The path is worked out in this process, so the variable has to name the test's own
        // folder before the TRegIniFile is made.
        qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(configDir.path()));
        const QString file = platform::TRegIniFile(key).path();
        // The parser is set to change nothing: interpolation is off so that a stored format such
        // as %d comes back as it is, optionxform keeps the case of the key names, strict=False
        // accepts repeated sections and keys, and utf-8-sig drops a byte order mark. Printing with
        // an empty end adds no newline to the value.
        const QString script = QStringLiteral(
            "import configparser, sys\n"
            "p = configparser.RawConfigParser(strict=False, interpolation=None)\n"
            "p.optionxform = str\n"
            "p.read(sys.argv[1], encoding='utf-8-sig')\n"
            "s, k = sys.argv[2], sys.argv[3]\n"
            "print(p.get(s, k) if p.has_option(s, k) else '<absent>', end='')\n");
        const std::optional<QByteArray> out = vextest::runTool("python3", {"-c", script, file, section, ident});
        EXPECT_TRUE(out) << "python3 could not read " << file.toStdString();
        // The marker keeps an absent key apart from a key stored with an empty value.
        // /SETSTARTUPLOG=Off stores an empty LogFile, which has to compare equal to "" and not to
        // std::nullopt.
        if (!out || *out == "<absent>")
            return std::nullopt;
        return QString::fromUtf8(*out);
    }
    std::optional<QString> tool(const QString &section, const QString &ident)
    {
        return stored(QStringLiteral("Software\\Vextron\\Tools"), section, ident);
    }
    // The repository has one section per entry, INC1, INC2 and so on, and a section Incrementals
    // that holds the Count.
    std::optional<QString> incremental(const QString &section, const QString &ident)
    {
        return stored(QStringLiteral("Software\\Vextron\\Incremental"), section, ident);
    }

    // A quick search: a silent address costs one short time-out, still long
    // enough for a programmer that answers on a loaded machine.
    void startSimWithShortTimeout()
    {
        startSim();
        // In milliseconds, as /SETUP prints this setting.
        ASSERT_TRUE(settings().WriteString("General", "Timeout", "300"));
        ASSERT_TRUE(settings().WriteString("General", "Retry", "1"));
    }

    // A collection whose projects need these firmware versions.
    QString collectionFile(const QList<QByteArray> &minimumVersions)
    {
        // Builds one project per version, named P1, P2 and so on in list order, so a test can tell
        // from the printed name which version was picked.
        TZNCReader collection;
        for (qsizetype i = 0; i < minimumVersions.size(); ++i) {
            vextest::ProjectSpec spec;
            spec.uniqueId = "P" + QByteArray::number(i + 1);
            QByteArray image = vextest::buildProject(spec);
            QByteArray text = minimumVersions[i];
            // The terminating zero is part of the overwritten text: "3.1" replaces four bytes,
            // from 227 to 230, and whatever the image holds after them is not read as part of the
            // version.
            text.append('\0');
            // As many bytes are replaced as are put in, so the image keeps its size and the later
            // fields stay at their offsets.
            image.replace(kHeaderMinimumFirmware, text.size(), text);
            // Has to come after the patch, because the block's contents have just changed and
            // LoadFromBuffer below must accept the image.
            vextest::sealBlock(image.data(), vextest::kBlock);
            // Not deleted here: the reader is made with the collection as its argument and then
            // handed to the collection's list.
            auto *reader = new TPRJReader(&collection);
            EXPECT_TRUE(reader->LoadFromBuffer(image, true, false));
            // A result below 0 counts as a project that was not added.
            EXPECT_GE(collection.AddProjectToList(reader, -1, QString()), 0);
        }
        const QString path = workDir.filePath("Line.ZNC");
        EXPECT_TRUE(collection.SaveToFile(path));
        return path;
    }

    // SQLite keeps the data in one file, which lets a test query it from outside the console with
    // the sqlite3 tool.
    vextest::ProductionTestDatabase db{vextest::DatabaseEngine::SQLite};
};

// Runs one switch after another on the same settings and reads the stored value back after each
// run, past the console's own code.
TEST_F(ConsoleOneShot, StoredDefaultsAreWrittenAsTheirSwitchSays)
{
    struct Case {
        QStringList arguments;
        QString section, ident;
        std::optional<QString> value; // nothing: the value is absent
        QString message;
        int exitCode;
    };
    const QString vx = "Vexconsole";
    // The order of the rows matters. /SETSTARTUPFLUSHCHANNELS=1 is refused, and the "1" expected
    // there is what the row before it stored with =on. In the same way the AMSSELECTDEVICE=abc row
    // has to remove the 5, and the bare /SETSTARTUPBASEPROJECT has to remove Base.PRJ.
    const Case cases[] = {
        {{"/SETSTARTUPVERBOSE"}, vx, "Verbose", "1", "Set Vexconsole to default to VERBOSE messages ON", 0},
        {{"/SETSTARTUPVERBOSE=no"}, vx, "Verbose", "0", "Set Vexconsole to default to VERBOSE messages OFF", 0},
        {{"/setstartupdebug=off"}, "VexconsoleDebug", "LogFile", "off", "Set Vexconsole Debug ON", 0},
        {{"/SETSTARTUPLOG=Off"}, vx, "LogFile", "", "Set Vexconsole to default to no logging.", 0},
        {{"/SETSTARTUPLOG=line.log"}, vx, "LogFile", "line.log", "Set Vexconsole to default to LOG all messages to 'line.log'", 0},
        {{"/SETSTARTUPFLUSHCHANNELS=on"}, vx, "FlushChannels", "1", "Set Startup Flush Channels to ON.", 0},
        {{"/SETSTARTUPFLUSHCHANNELS=1"}, vx, "FlushChannels", "1", "Invalid Startup Flush Channels option passed in.", 1},
        {{"/SETSTARTUPFLUSHDELAY=abc"}, vx, "FlushDelay", std::nullopt, "Invalid Flush delay enetered.", 1},
        {{"/SETSTARTUPSCANDELAY=250"}, vx, "ScanDelay", "250", "Set Startup Scan Delay to 250", 0},
        {{"/SETSTARTUPNODES=2,0,1"}, vx, "Nodes", "2,0,1", "Set Startup Nodes to 2,0,1", 0},
        {{"/SETSTARTUPAMSSELECTDEVICE=5"}, vx, "AMS Select Device", "5", "Set Vexconsole to default AMSSELECTDEVICE to 5", 0},
        {{"/SETSTARTUPAMSSELECTDEVICE=abc"}, vx, "AMS Select Device", std::nullopt, "Set Vexconsole to clear AMSSELECTDEVICE default", 0},
        {{"/SETSTARTUPBASEPROJECT=Base.PRJ"}, "VexconsoleDebug", "StartupBaseProject", "Base.PRJ", "Set Startup Base Project = Base.PRJ", 0},
        {{"/SETSTARTUPBASEPROJECT"}, "VexconsoleDebug", "StartupBaseProject", std::nullopt, "Erased Startup Base Project", 0},
        {{"/CLEARCACHE"}, vx, "FlushDelay", std::nullopt, "Cleared Cache Successfully.", 0},
        // Only the first switch of the table runs.
        {{"/SETSTARTUPTIME", "/SETSTARTUPVERBOSE=1"}, vx, "Time", std::nullopt, "Set Vexconsole to default to VERBOSE messages ON", 0},
    };
    for (const Case &c : cases) {
        const RunResult result = run(c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(result.exitCode, c.exitCode) << what;
        EXPECT_TRUE(result.has("Vexconsole>" + c.message)) << what << "\n" << result.lines.join('\n').toStdString();
        // Checked for refused switches too, so a row that ends with exit code 1 also shows that
        // the setting was left alone.
        EXPECT_EQ(tool(c.section, c.ident), c.value) << what;
    }
    EXPECT_EQ(tool("VexconsoleDebug", "Enabled"), "1");
}

TEST_F(ConsoleOneShot, SetupChangesOnlyTheFieldsGiven)
{
    // The fields are port, node address, time-out, stop bits and retries. An empty field, like the
    // address here, and fields left off the end must not create a setting, which is why absent
    // values are expected below.
    const RunResult result = run({"/SETUP=3,,2000"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(tool("General", "COM Port"), "COM3");
    EXPECT_EQ(tool("General", "Timeout"), "2000");
    EXPECT_EQ(tool("General", "Address"), std::nullopt);
    EXPECT_EQ(tool("General", "Stop Bits"), std::nullopt);
    EXPECT_EQ(tool("General", "Retry"), std::nullopt);
    EXPECT_TRUE(result.has("Vexconsole>COM Port:\t\t3"));
    EXPECT_TRUE(result.has("Vexconsole>Timeout(ms):\t\t2000"));
    EXPECT_FALSE(result.has("Vexconsole>FINISH")) << "the port was never opened";

    // Leaves the port out and gives the other four fields. The time-out of 50 is dropped, so the
    // 2000 from the run before stays, and a retry count of 0 is stored and printed as 1.
    const RunResult retries = run({"/SETUP=,7,50,2,0"});
    EXPECT_EQ(retries.exitCode, 0);
    EXPECT_EQ(tool("General", "Timeout"), "2000") << "a two-character time-out is ignored";
    EXPECT_EQ(tool("General", "Retry"), "1");
    EXPECT_EQ(tool("General", "Address"), "7");
    EXPECT_EQ(tool("General", "Stop Bits"), "2");
    EXPECT_TRUE(retries.has("Vexconsole>Retries:\t\t1"));
    EXPECT_TRUE(retries.has("Vexconsole>Node address:\t7"));

    // A port named with its "COM" is that port; one that is no port is refused.
    for (const char *port : {"/SETUP=COM4", "/SETUP=com4", "/SETUP=0x4"}) {
        // All three spellings, the hexadecimal one included, are stored in the one form COM4.
        const RunResult named = run({port});
        EXPECT_EQ(named.exitCode, 0) << port;
        EXPECT_EQ(tool("General", "COM Port"), "COM4") << port;
        EXPECT_TRUE(named.has("Vexconsole>COM Port:\t\t4")) << port;
    }
    const RunResult refused = run({"/SETUP=COMX"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.has("Vexconsole>Invalid COM port 'COMX' in /SETUP")) << refused.lines.join('\n').toStdString();
    // Still the port from the loop above: the refused run must not overwrite it.
    EXPECT_EQ(tool("General", "COM Port"), "COM4");
}

TEST_F(ConsoleOneShot, CollectionMinimumFirmwareReadsVersionsWithAPoint)
{
    // The highest version wins, and 3.10 counts as no higher than 3.1, so P2 is named and not P3.
    // If the part after the point were compared as a whole number, 10 would beat 1 and the answer
    // would change.
    const QString path = collectionFile({"2.36", "3.1", "3.10"});
    // A comma locale must not turn 3.1 into 3 or 0.
    qputenv("LC_ALL", "de_DE.UTF-8");
    const RunResult result = run({"/GETPROJECTMINIMUMFIRMWARE=" + path});
    // Removed straight after the run, so the runs below do not inherit the German locale.
    qunsetenv("LC_ALL");
    EXPECT_EQ(result.exitCode, 0) << result.lines.join('\n').toStdString();
    EXPECT_TRUE(result.has("Vexconsole>The project 'P2'in Line.ZNC"));
    EXPECT_TRUE(result.has("Vexconsole>Requires a minimum firmware version of 3.1"));

    // An empty version and a version of "0" both mean that the project asks for no minimum;
    // finding none is still a success, unlike the missing file below.
    const RunResult none = run({"/GETPROJECTMINIMUMFIRMWARE=" + collectionFile({"", "0"})});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_TRUE(none.has("Vexconsole>No Minimum firmware version was found in the project collection:"));

    const RunResult missing = run({"/GETPROJECTMINIMUMFIRMWARE=" + workDir.filePath("none.znc")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.has("Vexconsole>Error failed to find project '" + workDir.filePath("none.znc") + "'"));
}

TEST_F(ConsoleOneShot, DetectFindsEveryProgrammerOrEndsWith4052)
{
    // The programmer at address 0 gives no answer from the start, so the search has nothing to
    // find.
    sim.setSilentAfter(0, 0);
    startSimWithShortTimeout();
    const RunResult none = run({"/DETECT"});
    // A process hands back just the low eight bits of its exit code: 4052 is 0xFD4, which leaves
    // 0xD4, or 212. The full number is therefore checked in the printed text.
    EXPECT_EQ(none.exitCode, 4052 & 0xFF) << none.lines.join('\n').toStdString();
    EXPECT_TRUE(none.has("Error Code:\t4052"));
    EXPECT_TRUE(none.has("Vexconsole>Now searching for programmers, please wait..."));
}

TEST_F(ConsoleOneShot, DetectFindsThreeProgrammers)
{
    // Together with the programmer at address 0 these make three. The gaps between the addresses
    // mean that a search which stopped at the first silent address would come up short.
    sim.addNode(3);
    sim.addNode(5);
    startSimWithShortTimeout();
    const RunResult result = run({"/DETECT", "/LOG=detect.log"});
    EXPECT_EQ(result.exitCode, 0) << result.lines.join('\n').toStdString();
    EXPECT_TRUE(result.has("3 programmers have been detected:"));
    // The log ends its lines with CR LF, while the printed lines are compared without their ends.
    // The relative name given to /LOG is looked for in the test's work folder.
    EXPECT_TRUE(vextest::readAll(workDir.filePath("detect.log")).contains("3 programmers have been detected:\r\n"))
        << "the search's report is in the log";
}

TEST_F(ConsoleOneShot, MinimumFirmwareIsCheckedOnEveryChannel)
{
    sim.addNode(1);
    // The version "322M" is reported as 3.22 and "315M" as 3.15. Against a minimum of 3.2 the
    // first passes and the second fails, because the versions compare as decimal numbers: 3.15 is
    // below 3.2 although 15 is more than 2.
    sim.setVersion(0, "322M");
    sim.setVersion(1, "315M");
    startSim();
    const RunResult one = run({"/CHECKMINIMUMFIRMWARE=3.2"});
    EXPECT_EQ(one.exitCode, 0) << one.lines.join('\n').toStdString();
    EXPECT_TRUE(one.has("Vexconsole>Programmer Firmware is version 3.22"));

    // /NODES takes the number of programmers first and then their addresses, here two at 0 and 1.
    // One programmer that is too old fails the whole run, but each channel still gets its own
    // line, now with a CH prefix that the single run above does not have.
    const RunResult two = run({"/CHECKMINIMUMFIRMWARE=3.2", "/NODES=2,0,1"});
    EXPECT_EQ(two.exitCode, 1);
    EXPECT_TRUE(two.has("Vexconsole>CH0: Programmer Firmware is version 3.22")) << two.lines.join('\n').toStdString();
    EXPECT_TRUE(two.has("Vexconsole>CH1: Error Programmer Firmware is version 3.15"));

    const RunResult bad = run({"/CHECKMINIMUMFIRMWARE=abc"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.has("Vexconsole>Error invalid firmware version to check"));
}

TEST_F(ConsoleOneShot, MinimumBuildRefusesAValueThatIsNoNumber)
{
    startSim();
    // The limits 0 and 65535 lie below and above the build number, so the test holds without
    // knowing it. For the same reason the refusal is compared up to the number and no further.
    const RunResult pass = run({"/CHECKMINIMUMBUILD=0"});
    EXPECT_EQ(pass.exitCode, 0) << pass.lines.join('\n').toStdString();
    EXPECT_TRUE(pass.has("Vexconsole>Checking Vexconsole Build number is >= 0"));
    const RunResult tooOld = run({"/CHECKMINIMUMBUILD=65535"});
    EXPECT_EQ(tooOld.exitCode, 1);
    EXPECT_TRUE(tooOld.lines.join('\n').contains("Vexconsole>Error Vexconsole Build number is "));
    const RunResult notNumber = run({"/CHECKMINIMUMBUILD=abc"});
    EXPECT_EQ(notNumber.exitCode, 1);
    EXPECT_TRUE(notNumber.has("Vexconsole>Error invalid Vexconsole Build number to check - abc"));
}

TEST_F(ConsoleOneShot, StoredProjectsAreCheckedListedAndSaved)
{
    // The returned pages are in the order of the names, so pages[0] is where A is stored.
    const QList<int> pages = enginetest::storeProjects(sim, {"A", "C", "D"});
    startSim();
    // Names match whatever their case: 'a' finds the stored A and is printed as it was typed. B is
    // not stored, and one missing project is enough for exit code 1 even though the other was
    // found.
    const RunResult check = run({"/CHECKPROJECT=a,B"});
    EXPECT_EQ(check.exitCode, 1) << check.lines.join('\n').toStdString();
    EXPECT_TRUE(check.has("Vexconsole>Checking Project 'a' is resident in the programmer(s)"));
    EXPECT_TRUE(check.has("Vexconsole>Project 'a' found in programmer at address " + QString::number(pages[0])));
    EXPECT_TRUE(check.has("Vexconsole>ERROR Project 'B' not resident in programer"));

    // An empty name ends the list. B is missing from the programmer, so the exit code 0 shows that
    // it was not looked up.
    const RunResult stopsAtEmpty = run({"/CHECKPROJECT=A,,B"});
    EXPECT_EQ(stopsAtEmpty.exitCode, 0) << stopsAtEmpty.lines.join('\n').toStdString();
    EXPECT_FALSE(stopsAtEmpty.lines.join('\n').contains("'B'"));

    const RunResult list = run({"/PROJECTLIST", "/PROGINFO"});
    EXPECT_EQ(list.exitCode, 0) << list.lines.join('\n').toStdString();
    const qsizetype total = list.lines.indexOf("Vexconsole>Total project count = 3");
    // indexOf gives -1 when the line is missing, and the next check reads the line before it, so
    // the test has to stop here unless total is at least 1.
    ASSERT_GE(total, 1);
    EXPECT_EQ(list.lines[total - 1], "Vexconsole>Programmer Project List:");
    EXPECT_EQ(list.lines.mid(total + 1, 3), QStringList({"Vexconsole>1: A", "Vexconsole>2: C", "Vexconsole>3: D"}));
    EXPECT_FALSE(list.has("Vexconsole>Programmer Information:")) << "only the project list";

}

TEST_F(ConsoleOneShot, ProjectListIsSavedToTheDatabaseAndAFile)
{
    const QList<int> pages = enginetest::storeProjects(sim, {"A", "C", "D"});
    startSim();
    const QString file = workDir.filePath("projects.txt");
    const RunResult saved = run({"/READPROJECTSTO=" + file});
    EXPECT_EQ(saved.exitCode, 0) << saved.lines.join('\n').toStdString();
    // One name=number line per project, with the number one less than the stored page:
    // /CHECKPROJECT reports pages[0] for A, and this file holds pages[0] - 1.
    EXPECT_EQ(vextest::readAll(file), QByteArray("A=" + QByteArray::number(pages[0] - 1) + "\r\nC="
                                                 + QByteArray::number(pages[1] - 1) + "\r\nD="
                                                 + QByteArray::number(pages[2] - 1) + "\r\n"));
    // Removed so that the check after the /READPROJECTSTO=DB run can show that the list went to
    // the database and did not write this file again.
    ASSERT_TRUE(QFile::remove(file));
    const RunResult unwritable = run({"/READPROJECTSTO=" + workDir.filePath("no-such-folder/projects.txt")});
    EXPECT_EQ(unwritable.exitCode, 1) << "a list that was not written is no success";
    EXPECT_TRUE(unwritable.lines.join('\n').contains("Failed to save programmer projects to "));
    const RunResult toDatabase = run({"/READPROJECTSTO=DB"});
    EXPECT_EQ(toDatabase.exitCode, 0) << toDatabase.lines.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(file));
    // Placed after the checks that need no outside tool, so those have already run on a machine
    // without sqlite3.
    if (!vextest::hasTool("sqlite3"))
        GTEST_SKIP() << "sqlite3 is not installed";
    // Sorting by the start address brings the rows back in the order in which the projects were
    // stored.
    const auto rows = vextest::runTool("sqlite3", {db.file(), "SELECT Project_Name FROM projects ORDER BY Start_Address"});
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, QByteArray("A\nC\nD\n"));
    // Keyed by the programmer's name, as a programming run reads them back.
    EXPECT_EQ(vextest::runTool("sqlite3", {db.file(), "SELECT DISTINCT ZENO FROM projects"}),
              QByteArray("Tindle Series III/IV\n"));
}

TEST_F(ConsoleOneShot, EmptyStoreAndProgrammerInformation)
{
    // Nothing is stored in the programmer. Listing an empty store succeeds, but asking for a
    // project in it fails, though both print the same line.
    startSim();
    const RunResult empty = run({"/PROJECTLIST"});
    EXPECT_EQ(empty.exitCode, 0) << empty.lines.join('\n').toStdString();
    EXPECT_TRUE(empty.has("Vexconsole>Total project count = 0"));
    EXPECT_TRUE(empty.has("Vexconsole>No projects are currenly loaded in the programmer."));

    const RunResult checked = run({"/CHECKPROJECT=A"});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_TRUE(checked.has("Vexconsole>No projects are currenly loaded in the programmer."));

    const RunResult info = run({"/PROGINFO"});
    EXPECT_EQ(info.exitCode, 0) << info.lines.join('\n').toStdString();
    EXPECT_TRUE(info.has("Vexconsole>Programmer details for attached device using: COM Port:1"));
    EXPECT_TRUE(info.has("Vexconsole>Baud rate:38400,  Node address:0"));
    EXPECT_TRUE(info.has("Vexconsole>Serial Number - 12345"));
    EXPECT_TRUE(info.has("Vexconsole>Programmer Options:")) << "a row without a value prints its caption";

    // Silenced after the successful read, so the same programmer that has just answered now fails
    // to. The shorter time-out below keeps the wait for it brief.
    sim.setSilentAfter(0, 0);
    ASSERT_TRUE(settings().WriteString("General", "Timeout", "150"));
    const RunResult silent = run({"/PROGINFO", "/NORESET"});
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_TRUE(silent.has("Vexconsole>Failed to get programmer info...."));
}

TEST_F(ConsoleOneShot, IncrementalEntriesAreReadAndSetInFull)
{
    startSim();
    // An entry that is not there is named; /SETINC in the same run sets it up.
    const RunResult missing = run({"/READINC=9"});
    // Without a /SETINC in the run the missing entry is an error, and no made-up value such as -1
    // may be printed for it.
    EXPECT_EQ(missing.exitCode, 1) << missing.lines.join('\n').toStdString();
    EXPECT_TRUE(missing.has("Vexconsole>ERROR - Incremental Repository INC9 not found in registry"));
    EXPECT_FALSE(missing.has("Vexconsole>Current Value is -1"));
    EXPECT_FALSE(missing.lines.join('\n').contains("PASS")) << missing.lines.join('\n').toStdString();
    // The read comes first and reports the missing entry, then the set creates it, and the run
    // ends with 0. The value and the maximum are both beyond 32 bits, so cutting them short
    // anywhere on the way would show.
    const RunResult unset = run({"/READINC=3", "/SETINC=3,5000000000,1,9999999999"});
    EXPECT_EQ(unset.exitCode, 0) << unset.lines.join('\n').toStdString();
    EXPECT_TRUE(unset.has("Vexconsole>ERROR - Incremental Repository INC3 not found in registry"));
    const qsizetype first = unset.lines.indexOf("Vexconsole>For INC3");
    ASSERT_GE(first, 0);
    // The format was left out of the command, and %d is filled in.
    EXPECT_EQ(unset.lines.mid(first + 1, 4),
              QStringList({"Vexconsole>Current Value set to 5000000000", "Vexconsole>Increment set to 1",
                           "Vexconsole>Max set to 9999999999", "Vexconsole>Format set to %d"}));
    // Count follows the highest entry number and not how many entries exist: INC3 is the one entry
    // set so far, yet the count is 3.
    EXPECT_EQ(incremental("Incrementals", "Count"), "3");
    EXPECT_EQ(incremental("INC3", "Current Value"), "5000000000");
    EXPECT_EQ(incremental("INC3", "Max"), "9999999999");
    EXPECT_EQ(incremental("INC3", "Format"), "%d");

    // A read says what the entry holds, not that it was set.
    const RunResult read = run({"/READINC=3"});
    EXPECT_TRUE(read.has("Vexconsole>Current Value is 5000000000")) << read.lines.join('\n').toStdString();
    EXPECT_TRUE(read.has("Vexconsole>Max is 9999999999"));
    EXPECT_FALSE(read.lines.join('\n').contains(" set to "));
    EXPECT_TRUE(read.has("Vexconsole>'Tindle Series III/IV' programmer at address 0"))
        << "the executor goes on after /READINC";

    // Refusals write nothing.
    struct Refusal {
        QString value, message;
    };
    // Covers each field in turn: entry numbers start at 1, a missing maximum is reported as an
    // empty one, and a format must hold a single number conversion, so %s and %d%d are both turned
    // down.
    const Refusal refusals[] = {
        {"3,10000,1,9999", "Error setting incremental range, Value must be less than the maximum"},
        {"0,1,1,10", "Error setting incremental range, must be greater than 0"},
        {"2,1,1", "ERROR - Invalid argument passed in setting up incremental repository - field 4, the maximum '', "
                  "must be a whole number from 0 to 18446744073709551615"},
        // Below 0 a value or maximum would be stored as a huge unsigned one.
        {"2,-3,1,0,%d", "ERROR - Invalid argument passed in setting up incremental repository - field 2, the current "
                        "value '-3', must be a whole number from 0 to 18446744073709551615"},
        {"2,1,1,-5", "ERROR - Invalid argument passed in setting up incremental repository - field 4, the maximum "
                     "'-5', must be a whole number from 0 to 18446744073709551615"},
        {"2,1,x,5", "ERROR - Invalid argument passed in setting up incremental repository - field 3, the increment "
                    "'x', must be a whole number from -9223372036854775808 to 18446744073709551615 (below 0 counts "
                    "down)"},
        {"two,1,1,5", "ERROR - Invalid argument passed in setting up incremental repository - field 1, the entry "
                      "number 'two', must be a whole number from 1 to 2147483647"},
        {"3,1,1,10,%s", "ERROR - Invalid format passed in setting up incremental repository - "},
        {"3,1,1,10,%d%d", "ERROR - Invalid format passed in setting up incremental repository - "},
    };
    for (const Refusal &refusal : refusals) {
        const RunResult result = run({"/SETINC=" + refusal.value});
        EXPECT_EQ(result.exitCode, 1) << refusal.value.toStdString();
        EXPECT_TRUE(result.lines.join('\n').contains("Vexconsole>" + refusal.message)) << refusal.value.toStdString();
        // Entry 3 exists and entry 2 does not, so the two checks catch both an overwritten value
        // and a section left half made by a refused command.
        EXPECT_EQ(incremental("INC3", "Current Value"), "5000000000") << refusal.value.toStdString();
        EXPECT_EQ(incremental("INC2", "Current Value"), std::nullopt);
    }

    // A value equal to the maximum is accepted, here 9999 of 9999; the 10000 refused above is the
    // first one over it.
    const RunResult atMaximum = run({"/SETINC=3,9999,1,9999,%08u"});
    EXPECT_EQ(atMaximum.exitCode, 0);
    EXPECT_EQ(incremental("INC3", "Format"), "%08u");

    // Its numbers take the script lines' forms.
    const RunResult hex = run({"/SETINC=0x3, 0x100 ,$2,0x1000,%d"});
    EXPECT_EQ(hex.exitCode, 0) << hex.lines.join('\n').toStdString();
    // 0x100 is 256, $2 is 2 and 0x1000 is 4096. The blanks around the second field are ignored,
    // and the settings hold plain decimal numbers whichever form was typed.
    EXPECT_EQ(incremental("INC3", "Current Value"), "256");
    EXPECT_EQ(incremental("INC3", "Increment"), "2");
    EXPECT_EQ(incremental("INC3", "Max"), "4096");

    // The values are unsigned 64-bit, as the repository holds them, in either
    // form; a negative increment counts down; a maximum of 0 sets no limit.
    struct Accepted {
        QString value, current, increment, maximum;
    };
    // The first two rows are the same numbers in decimal and in hexadecimal, three and two below 2
    // to the power of 64, too large for a signed 64-bit value. The last two give a value of 1000
    // with a maximum of 0, which must not be refused as over the limit.
    const Accepted accepted[] = {
        {"1,18446744073709551613,1,18446744073709551614,%Lu", "18446744073709551613", "1", "18446744073709551614"},
        {"1,0xFFFFFFFFFFFFFFFD,1,0xFFFFFFFFFFFFFFFE,%Lu", "18446744073709551613", "1", "18446744073709551614"},
        {"12,1000,1,0,%d", "1000", "1", "0"},
        {"12,1000,-1,0,%d", "1000", "-1", "0"},
    };
    for (const Accepted &entry : accepted) {
        SCOPED_TRACE(entry.value.toStdString());
        const RunResult result = run({"/SETINC=" + entry.value});
        EXPECT_EQ(result.exitCode, 0) << result.lines.join('\n').toStdString();
        // The first field of the command names the entry, so "12,1000,1,0,%d" is looked up in
        // section INC12.
        const QString section = "INC" + entry.value.section(',', 0, 0);
        EXPECT_TRUE(result.has("Vexconsole>Current Value set to " + entry.current));
        EXPECT_EQ(incremental(section, "Current Value"), entry.current);
        EXPECT_EQ(incremental(section, "Increment"), entry.increment);
        EXPECT_EQ(incremental(section, "Max"), entry.maximum);
        const RunResult read = run({"/READINC=" + entry.value.section(',', 0, 0)});
        EXPECT_TRUE(read.has("Vexconsole>Max is " + entry.maximum)) << read.lines.join('\n').toStdString();
    }
    // Entries 1, 3 and 12 are the ones set in this test, and the count is again the highest
    // number.
    EXPECT_EQ(incremental("Incrementals", "Count"), "12");
    // This is 2 to the power of 64, one more than an unsigned 64-bit number can hold; it has to be
    // refused and not wrap round to 0.
    const RunResult beyond = run({"/SETINC=1,18446744073709551616,1,0"});
    EXPECT_EQ(beyond.exitCode, 1);
    EXPECT_TRUE(beyond.lines.join('\n').contains("Vexconsole>ERROR - Invalid argument passed in setting up incremental "
                                                  "repository - field 2, the current value '18446744073709551616'"));
}

TEST_F(ConsoleOneShot, RepositorySetupWithoutADisplayNamesSetIncAndEndsTheRun)
{
    startSim();
    // The second list names the environment variables the console has to do without, so that it
    // finds no display to open the window on.
    const RunResult setup = run({"/SETUPINC", "/READINC=3"}, {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(setup.exitCode, 1);
    EXPECT_TRUE(setup.has("Vexconsole>Running Incremental Repository Setup"));
    EXPECT_TRUE(setup.has("Vexconsole>ERROR - The Incremental Repository Setup window needs a display; set an entry "
                          "with /SETINC=n,value,increment,max,format"))
        << setup.lines.join('\n').toStdString();
    // /READINC stands in the same command, and its heading must be missing because the failed
    // setup ends the run before it.
    EXPECT_FALSE(setup.has("Vexconsole>Reading Incremental Repository Parameters"));
}

} // namespace

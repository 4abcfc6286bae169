/*
 * Builds the console form from stored settings and a command line, then checks what it took from
 * each: port, channels, node addresses, time-outs, database connection, and the prefix of its
 * output lines. A test writes settings first, since the values under test are the ones in place
 * when makeForm runs, and then reads the form, its engine or the lines gathered in printed. Tests
 * that call makeForm several times find the latest form in the fixture's form member. Two tests go
 * further and call Execute, to see whether a bad number stops the run or only draws a notice. One
 * test talks to a simulated programmer through a port path stored under COM1.
 */
#include "ConsoleFormFixture.h"

#include "Common/database/DataModule.h"
#include "Common/database/DefaultDatabase.h"
#include "components/channel/KelvoFrame.h"
#include "platform/Clock.h"
#include "sim/SimProgrammer.h"

#include <QCoreApplication>

namespace {

using ConsoleSettings = ConsoleFormFixture;

// /ERASE stores nothing and touches none of the values checked here, so they come from the
// defaults alone. TotalTimeout is held in milliseconds, while /TOTALTIMEOUT is given in seconds:
// 60000 is one minute.
TEST_F(ConsoleSettings, NothingStoredGivesTheDefaults)
{
    TfVexconsole &console = makeForm({"/ERASE"});
    TZenoScript &engine = console.Engine();
    EXPECT_EQ(engine.Coms().ComNumber(), 1);
    EXPECT_EQ(engine.Coms().Baud(), 38400);
    EXPECT_EQ(engine.Coms().Timeout(), 1000);
    EXPECT_EQ(engine.Coms().Attempts(), 3);
    EXPECT_EQ(engine.Coms().Stopbits(), 1);
    EXPECT_EQ(engine.iNumZeno, 1);
    EXPECT_EQ(engine.ChannelPanels(0)->GetMachineName(), "Programmer@address:0");
    EXPECT_EQ(console.timerMain.interval(), 333);
    EXPECT_EQ(console.TotalTimeout, 60000);
    EXPECT_TRUE(console.LogFileName.isEmpty());
    EXPECT_FALSE(console.TimeStamps);
    EXPECT_FALSE(console.Verbose);
}

TEST_F(ConsoleSettings, StoredValuesAndSwitches)
{
    struct Case {
        QString comPort;
        QStringList arguments;
        int port;
        int channels;
        // One entry per channel; -1 is the address of a channel the command line counts but gives
        // no address.
        QList<int> addresses;
        int totalTimeout;
    };
    // "COMX" has no number, so port 1 is used, and /COMPORT=7 wins over the stored COM3.
    // /NODES=3,1,2 asks for three channels but lists two addresses, which leaves the third at -1.
    // A time-out that is no number gives 600 seconds, an empty one the usual 60. /NODES=0 still
    // gives one channel, at address 0.
    const QList<Case> cases = {
        {"COM12", {"/ERASE"}, 12, 1, {0}, 60000},
        {"COMX", {"/ERASE"}, 1, 1, {0}, 60000},
        {"COM3", {"/COMPORT=7", "/NODES=3,1,2"}, 7, 3, {1, 2, -1}, 60000},
        {"COM3", {"/NODE=5", "/TOTALTIMEOUT=abc"}, 3, 1, {5}, 600000},
        {"COM3", {"/NODES=0", "/TOTALTIMEOUT="}, 3, 1, {0}, 60000},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(settings().WriteString("General", "COM Port", c.comPort));
        TfVexconsole &console = makeForm(c.arguments);
        const QString label = c.arguments.join(' ');
        EXPECT_EQ(console.Engine().Coms().ComNumber(), c.port) << label.toStdString();
        EXPECT_EQ(console.Engine().iNumZeno, c.channels) << label.toStdString();
        for (int i = 0; i < c.addresses.size(); ++i)
            EXPECT_EQ(console.Engine().ChannelPanels(i)->AddressNode(), c.addresses[i]) << label.toStdString();
        EXPECT_EQ(console.TotalTimeout, c.totalTimeout) << label.toStdString();
    }
    // The form is still the one of the last case, /NODES=0, so its single channel carries address
    // 0 in its name.
    EXPECT_EQ(form->Engine().ChannelPanels(0)->GetMachineName(), "Programmer@address:0");
}

TEST_F(ConsoleSettings, DatabaseConnectionFallsBackToAFileThatExists)
{
    const QString jet = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;");
    // The user's copy of the shipped database.
    const QString shipped = UserDatabaseFile();
    QTemporaryDir work;
    const QString other = work.filePath("line3.mdb");
    // Only the .db file is made; line3.mdb itself never exists, which is what the second case
    // relies on.
    vextest::writeFile(work.filePath("line3.db"), "");
    struct Case {
        QString connection;
        QString replacement;
        QString expected;
    };
    // A connection that names no Jet file, such as the PostgreSQL one, is kept without a look at
    // the disk. A replacement wins over the stored connection when its file is there, and a
    // missing replacement falls back to the shipped database, as a missing Jet file does.
    const QList<Case> cases = {
        {"", "", jet.arg(shipped)},
        // A Jet file counts as there when its SQLite file is.
        {jet.arg(other), "", jet.arg(other)},
        {jet.arg(work.filePath("gone.mdb")), "", jet.arg(shipped)},
        {"Provider=PostgreSQL;Data Source=dbhost;", "", "Provider=PostgreSQL;Data Source=dbhost;"},
        {"Provider=PostgreSQL;Data Source=dbhost;", other, jet.arg(other)},
        {"", work.filePath("gone.mdb"), jet.arg(shipped)},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(settings().WriteString("DB", "Connection", c.connection));
        // The key has to be spelled as it is here: the case with line3.mdb as replacement passes
        // only if the form reads this very key.
        ASSERT_TRUE(settings().WriteString("Vexconsole", "Databse", c.replacement));
        Tdm dm;
        makeForm({"/ERASE"}, &dm);
        EXPECT_EQ(dm.ado.ConnectionString(), c.expected) << c.connection.toStdString();
        EXPECT_EQ(form->Engine().DataModule(), &dm);
        // The engine points at dm, which dies at the end of this pass, so the form has to go
        // first.
        form.reset();
    }
}

// Every command-line number reads as a script line's number does: blanks
// around it, decimal, "$" or "0x" hexadecimal.
TEST_F(ConsoleSettings, CommandLineNumbersTakeTheScriptLinesForms)
{
    // "$A" is 10 and gives 10000 ms; "$1F" is 31. In "0x2, 1 ,$1F" the first number is the channel
    // count, and the blanks around the 1 do not matter.
    const struct {
        QStringList arguments;
        QList<int> addresses;
        int totalTimeout;
    } cases[] = {
        {{"/TOTALTIMEOUT=0x5"}, {0}, 5000},
        {{"/TOTALTIMEOUT=5 "}, {0}, 5000},
        {{"/TOTALTIMEOUT=$A"}, {0}, 10000},
        {{"/NODES=1,0x0"}, {0}, 60000},
        {{"/NODES=0x2, 1 ,$1F"}, {1, 31}, 60000},
    };
    for (const auto &c : cases) {
        const QString label = c.arguments.join(' ');
        TfVexconsole &console = makeForm(c.arguments);
        EXPECT_EQ(console.Engine().iNumZeno, c.addresses.size()) << label.toStdString();
        for (int i = 0; i < c.addresses.size(); ++i)
            EXPECT_EQ(console.Engine().ChannelPanels(i)->AddressNode(), c.addresses[i]) << label.toStdString();
        EXPECT_EQ(console.TotalTimeout, c.totalTimeout) << label.toStdString();
    }
}

TEST_F(ConsoleSettings, ANumberThatCannotBeUsedIsNamed)
{
    // The last field tells whether the run goes on after the message. The upper limit comes from
    // the milliseconds: 2147483 seconds are 2147483000 ms, which fits a signed 32-bit integer, and
    // one second more does not.
    const struct {
        const char *argument;
        const char *said;
        bool runs;
    } cases[] = {
        {"/TOTALTIMEOUT=abc", "Vexconsole>/TOTALTIMEOUT=abc is no number - using 600", true},
        {"/NODE=x1", "Vexconsole>/NODE=x1 is no number - using 0", true},
        {"/TOTALTIMEOUT=-5", "Vexconsole>Invalid /TOTALTIMEOUT=-5 - the time-out is a number of seconds from 0 to 2147483",
         false},
        // A number too large for any integer is out of range all the same.
        {"/TOTALTIMEOUT=99999999999",
         "Vexconsole>Invalid /TOTALTIMEOUT=99999999999 - the time-out is a number of seconds from 0 to 2147483", false},
        {"/NODES=2,0,zz", "Vexconsole>Invalid address 'zz' of channel 2 in /NODES", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.argument);
        printed.clear();
        // The unknown action makes a run that goes on fail as well, so the exit code is 1 in every
        // case. What tells the cases apart is a second printed line, which appears only when the
        // number was replaced and the run continued.
        TfVexconsole &console = makeForm({QString::fromLatin1(c.argument), "/NOSUCHACTION"});
        console.Execute();
        ASSERT_FALSE(printed.isEmpty());
        EXPECT_EQ(printed.first(), QLatin1String(c.said));
        EXPECT_EQ(printed.size() > 1, c.runs) << printed.join('\n').toStdString();
        EXPECT_EQ(console.ExitCode, 1);
    }
}

// The count alone is refused, before the two addresses matter, and this message is the only line
// printed.
TEST_F(ConsoleSettings, MoreThan32ChannelsAreRefused)
{
    TfVexconsole &console = makeForm({"/NODES=33,1,2"});
    console.Execute();
    EXPECT_EQ(console.ExitCode, 1);
    EXPECT_EQ(printed, QStringList{"Vexconsole>Invalid number of channels 33 in /NODES - the most is 32"});
}

TEST_F(ConsoleSettings, OutputLinePrefixesTimeAndChannel)
{
    platform::TestClock clock(1000);
    platform::ScopedClock scoped(clock);
    TfVexconsole &console = makeForm({"/TIME", "/NODES=2,3,7"});
    // Time runs from the clock's reading when the form was made, 1000, not from zero: 62345 ms
    // later is 01:02.345. The later hour leaves the same text, since only minutes, seconds and
    // milliseconds are shown.
    clock.advance(62345);
    // The second argument is the channel index, -1 for none, and the prefix shows that channel's
    // node address: index 1 gives CH7. The third marks a line for /VERBOSE only, the fourth asks
    // for "Vexconsole>". A blank line goes out with no prefix at all.
    console.OutputLine("on channel 1", 1, false, true);
    console.OutputLine("no channel", -1, false, false);
    console.OutputLine("  ", -1, false, false);
    console.OutputLine("verbose only", 0, true, true);
    clock.advance(3600 * 1000);
    console.OutputLine("an hour on", 0, false, false);
    EXPECT_EQ(printed, (QStringList{"Vexconsole>CH7: 01:02.345 on channel 1", "01:02.345 no channel", "  ",
                                    "CH3: 01:02.345 an hour on"}));
}

TEST_F(ConsoleSettings, PageProgressNeedsVerboseToo)
{
    TfVexconsole &quiet = makeForm({"/VERBOSE2"});
    // /VERBOSE2 alone installs the handler; it just prints nothing until /VERBOSE is given too.
    // Pages are passed from zero, so 4 is shown as page 5.
    ASSERT_TRUE(quiet.Engine().OnScriptProgress);
    quiet.Engine().OnScriptProgress(nullptr, 0, 4, 10);
    EXPECT_TRUE(printed.isEmpty());

    TfVexconsole &verbose = makeForm({"/VERBOSE2", "/VERBOSE"});
    verbose.Engine().OnScriptProgress(nullptr, 0, 4, 10);
    EXPECT_EQ(printed, QStringList{"Vexconsole>Page 5 out of 9"});
}

TEST_F(ConsoleSettings, ProgrammerTypeNamesTheChannelAlsoFromTextMode)
{
    vextest::SimProgrammer sim;
    sim.addNode(0);
    sim.setVersion(0, "402K");
    sim.setTextMode(0, true);
    sim.start();
    // The default port number is 1, so the path stored for COM1 leads the form to the simulator
    // without a /COMPORT switch.
    ASSERT_TRUE(settings().WriteString("Ports", "COM1", sim.portPath()));
    // One attempt and a short time-out, instead of 3 and 1000, keep the wait for the silent
    // programmer at the end brief.
    ASSERT_TRUE(settings().WriteString("General", "Retry", "1"));
    ASSERT_TRUE(settings().WriteString("General", "Timeout", "200"));
    TfVexconsole &console = makeForm({"/ERASE"});

    TProgTypes model = ptUnknownProgrammer;
    // Asking for the type also brings the node out of text mode and renames the channel's panel
    // from the answer.
    ASSERT_TRUE(console.ShowProgrammerType(0, model));
    EXPECT_EQ(model, ptWendle);
    EXPECT_FALSE(sim.inTextMode(0));
    EXPECT_EQ(console.Engine().ChannelPanels(0)->GetMachineName(), "Wendle @address:0");

    // The name a cycle record takes is the one Vextools gives the same programmer.
    sim.setVersion(0, vextest::SimProgrammer::versionOfModel(ptTindle3));
    TfVexconsole &tindle = makeForm({"/ERASE"});
    ASSERT_TRUE(tindle.ShowProgrammerType(0, model));
    EXPECT_EQ(tindle.Engine().ChannelPanels(0)->GetMachineName(), "Tindle Series III/IV @address:0");

    // With no answer the call returns false, and the new form's channel keeps the general name it
    // started with.
    sim.setSilentAfter(0, 0);
    TfVexconsole &silent = makeForm({"/ERASE"});
    EXPECT_FALSE(silent.ShowProgrammerType(0, model));
    EXPECT_EQ(silent.Engine().ChannelPanels(0)->GetMachineName(), "Programmer@address:0");
}

} // namespace

// Auto-programming over a pseudo-terminal against a simulated programmer
// that runs its stored projects: starts by page, by name from the store's
// project list, from a compiled project or a collection file, GOAUTOINIT's
// configuration load, the lost acknowledgement, the look-ahead to the WAIT
// that follows, and the by-signature choice.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "Common/engine/StoredProjectsOnSim.h"
#include "platform/Clock.h"
#include "platform/Notifier.h"

#include <gtest/gtest.h>

#include <QtEndian>

using vextest::SimAutoProgRun;
using vextest::SimFault;

namespace {

// Runs auto-programming commands from script line to programmer and checks the frame sent, the
// state left in the channel, the messages and, with a database, the record. A start names its
// project by page, by a name looked up in the programmer's store, or by a file whose configuration
// image travels in the command. Success by page or name can hand control to a following WAIT line
// through stay and the channel's line index. The fixture collects script events, project captions
// and console texts, and clears the stored global projects before each test.
class AutoProgramTest : public enginetest::EngineRecordOnSim {
protected:
    void SetUp() override
    {
        // The base comes first: the handlers below attach to the engine it has prepared.
        EngineRecordOnSim::SetUp();
        engine.OnScriptMessage = [this](QObject *, int, const QString &text) { events << text; };
        engine.OnScriptUsingChange = [this](QObject *, int, const QString &text) { using_ << text; };
        // Several tests look for console texts, so the console run is switched on along with its
        // handler.
        engine.ConsoleRun = true;
        engine.OnConsoleWrite = [this](const QString &text, int, bool, bool) { console << text; };
        // Settings outlast a single test, and one test here stores a global project. Without this,
        // the test that expects that project to be blank would depend on the order of the tests.
        platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools")).EraseSection(QStringLiteral("Global Options"));
    }

    // The record the cycle writes into.
    QString projectFile(const vextest::ProjectSpec &spec, const QString &name)
    {
        // Script arguments after '#' are looked up in this folder without regard to case, so
        // "#fileproj.prj" finds FILEPROJ.PRJ.
        const QString path = scriptFolder() + u'/' + name;
        vextest::writeFile(path, vextest::buildProject(spec));
        return path;
    }

    platform::TestNotifier notifier;
    // Declared after the notifier it refers to, so it is destroyed first and never refers to one
    // that is gone.
    platform::ScopedNotifier notifierScope{notifier};
    QStringList events;
    // The underscore is needed because "using" is a C++ keyword.
    QStringList using_;
    QStringList console;
};

TEST_F(AutoProgramTest, PageStartRunsTheStoredProjectUntilTheWaitSeesItFinish)
{
    // The test runs with or without a database; only the check of the record depends on it.
    const bool withRecord = useDatabase();
    // The simulator starts a run only for a page that has been given one; this run goes through
    // three states after the start.
    sim.setAutoProgRun(0, 2, SimAutoProgRun{{5, 13, 23}, 0});
    load({QStringLiteral(";VSFHeader"), QStringLiteral("TARGETAUTOPROG 2"), QStringLiteral("WAIT STATE=AUTO_PROG_FINISH")});

    // One tick covers the header and the start line and stops at index 2, the WAIT line.
    engine.ProcessScriptFile(0);
    ASSERT_EQ(sent(TARGET_AUTOPROG).size(), 1);
    // The page travels as two bytes, high byte first.
    EXPECT_EQ(sent(TARGET_AUTOPROG)[0].data, QByteArray("\x00\x02", 2));
    EXPECT_EQ(sent(PAGE_READ).size(), 0) << "a page needs no project list";
    EXPECT_EQ(engine.ChannelLineIndex(0), 2) << "the start hands over to the WAIT, which runs next tick";
    // No poll yet: polling belongs to the WAIT, so a status frame here would mean the WAIT ran in
    // the same tick.
    EXPECT_EQ(sent(SYSTEM_STATUS).size(), 0);
    EXPECT_TRUE(kelvo.BeenInNIMBMode);
    EXPECT_EQ(using_, QStringList{QStringLiteral("Project at address 2")});
    EXPECT_TRUE(console.contains(QStringLiteral("TARGET_AUTOPROG START")));
    if (withRecord) {
        // The record takes the page exactly as the script gave it, as text.
        EXPECT_EQ(database.field(id, QStringLiteral("AutoProgram1")).toString(), QStringLiteral("2"));
    }

    // Each tick polls once; the programmer passes through its three states.
    EXPECT_EQ(runToEnd(), 4);
    EXPECT_EQ(sent(SYSTEM_STATUS).size(), 4);
    EXPECT_TRUE(finished());
}

TEST_F(AutoProgramTest, OnlyALineStartingWithWaitIsRunNext)
{
    // The word must stand at the very start of the next line, in upper or lower case. A leading
    // blank or a longer word such as GOWAITDISCONNECT prevents the hand-over, and so does the
    // broadcast address ';', even before a proper WAIT line.
    const struct {
        const char *next;
        char address;
        bool handsOver;
    } cases[] = {
        {"WAIT STATE=AUTO_PROG_FINISH", '0', true},
        {"WaitDB @Status=GO", '0', true},
        {" WAIT STATE=WAITING", '0', false},
        {"GOWAITDISCONNECT", '0', false},
        {"WAIT STATE=WAITING", ';', false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.next);
        load({QStringLiteral("TARGETAUTOPROG 3"), QString::fromLatin1(c.next)});
        // ProcessCommand is called directly rather than by a tick, so line index and stay are set
        // by hand; values left from the case before would hide a missing hand-over.
        engine.SetChannelLineIndex(0, 0);
        stay = false;
        EXPECT_TRUE(engine.ProcessCommand(0, TARGET_AUTOPROG, c.address, QStringLiteral("TARGETAUTOPROG 3"), message,
                                          stay));
        EXPECT_EQ(stay, c.handsOver);
        // Handing over means both at once: stay is set and the index already points at the WAIT
        // line.
        EXPECT_EQ(engine.ChannelLineIndex(0), c.handsOver ? 1 : 0);
    }
    EXPECT_TRUE(console.contains(QStringLiteral("Target AutoProgram BROADCAST")));
    // The call can return before the simulator has read the last frame, so the test waits until
    // all five have arrived and only then counts broadcasts.
    EXPECT_TRUE(sim.waitForFrames(int(std::size(cases)), 20000));
    EXPECT_EQ(sim.broadcastsReceived(), 1);
}

TEST_F(AutoProgramTest, NamedProjectIsLookedUpInTheStoreOnce)
{
    // The returned pages are the projects' start addresses plus one, the form in which the start
    // command names them.
    const QList<int> pages = enginetest::storeProjects(sim, {"FIRST", "SECOND"});
    sim.setAutoProgRun(0, pages[1], SimAutoProgRun{});

    // The name is matched without regard to case, and from then on the channel and the caption use
    // the spelling found in the store.
    EXPECT_TRUE(run(QStringLiteral("TargetAutoProg $second")));
    EXPECT_EQ(message, QStringLiteral("Started Target Autoprogramming."));
    ASSERT_EQ(sent(TARGET_AUTOPROG).size(), 1);
    EXPECT_EQ(qFromBigEndian<quint16>(sent(TARGET_AUTOPROG)[0].data.constData()), pages[1]);
    EXPECT_EQ(kelvo.AutoProgramProject(), QStringLiteral("SECOND"));
    EXPECT_EQ(using_.last(), QStringLiteral("SECOND"));
    // Kept as a baseline: the count must still be the same after the next lookup.
    const qsizetype pageReads = sent(PAGE_READ).size();
    EXPECT_GT(pageReads, 0);

    // A known list is not read again, even though the store has changed.
    enginetest::storeProjects(sim, {"OTHER"});
    // OTHER is in the store by now but not in the list the channel remembers, so the lookup fails
    // without a page read or a start.
    EXPECT_FALSE(run(QStringLiteral("TARGETAUTOPROG $OTHER")));
    EXPECT_EQ(message, QStringLiteral("The Project 'OTHER' cannot be found in the Programmer On-Board Memory Store."));
    EXPECT_TRUE(console.contains(QStringLiteral("Error,  Project OTHER  not found in programmer")));
    EXPECT_EQ(sent(PAGE_READ).size(), pageReads);
    EXPECT_EQ(sent(TARGET_AUTOPROG).size(), 1);

    // "$2" is a name, not a page.
    EXPECT_FALSE(run(QStringLiteral("TARGETAUTOPROG $2")));
    EXPECT_EQ(message, QStringLiteral("The Project '2' cannot be found in the Programmer On-Board Memory Store."));
}

TEST_F(AutoProgramTest, UnreadableStoreFailsAndIsReadAgainNextTime)
{
    const QList<int> pages = enginetest::storeProjects(sim, {"ONLY"});
    // Gives the page a run, so that the second attempt can succeed once the store can be read.
    sim.setAutoProgRun(0, pages[0], SimAutoProgRun{});
    {
        platform::TestClock clock(1000); // a silent programmer's time-outs in no time
        platform::ScopedClock useClock(clock);
        // Zero silences the programmer at once and -1, further down, lets it answer again.
        sim.setSilentAfter(0, 0);
        EXPECT_FALSE(run(QStringLiteral("TARGETAUTOPROG $ONLY")));
    }
    EXPECT_EQ(message, QStringLiteral("Failed to get Flash Project Preview from programmer"));
    // The list must stay empty after a failed read; a remembered partial list would count as known
    // and the next command would not read the store.
    EXPECT_TRUE(kelvo.ProjectListText().isEmpty());

    sim.setSilentAfter(0, -1);
    // The test clock went out of scope with the block above, so this exchange runs on normal time
    // again.
    EXPECT_TRUE(run(QStringLiteral("TARGETAUTOPROG $ONLY"))) << message.toStdString();
}

TEST_F(AutoProgramTest, LostAcknowledgementIsDecidedByTheProgrammersState)
{
    sim.setAutoProgRun(0, 4, SimAutoProgRun{});
    // The programmer gets the command and starts, and only its reply is lost.
    sim.injectFault(0, SimFault::drop());
    EXPECT_TRUE(run(QStringLiteral("TARGETAUTOPROG 4")));
    EXPECT_EQ(sent(TARGET_AUTOPROG).size(), 1) << "the start is sent once";
    // One status poll settles the matter: state 5 means that the run is under way, so the command
    // passes without an acknowledgement. Sending the start again could begin a second run.
    EXPECT_EQ(sent(SYSTEM_STATUS).size(), 1);
    EXPECT_EQ(kelvo.GetSystemStatus(), 5);

    // A programmer still waiting did not start; a refusal is not examined.
    ASSERT_TRUE(run(QStringLiteral("RESETZENO")));
    sim.clearCounters();
    sim.injectFault(0, SimFault::drop());
    // Page 9 has no run, so nothing starts; with the reply lost as well, the poll finds the
    // programmer waiting and the command fails.
    EXPECT_FALSE(run(QStringLiteral("TARGETAUTOPROG 9")));
    EXPECT_EQ(message, QStringLiteral("Failed to start Target Autoprogramming!"));
    EXPECT_EQ(sent(SYSTEM_STATUS).size(), 1);
    sim.clearCounters();
    // No fault is injected this time: the refusal itself arrives, which is answer enough, and no
    // status is asked for.
    EXPECT_FALSE(run(QStringLiteral("TARGETAUTOPROG 9")));
    EXPECT_EQ(sent(SYSTEM_STATUS).size(), 0);
    EXPECT_EQ(engine.Coms().Attempts(), 2) << "the link's attempts are put back";
}

TEST_F(AutoProgramTest, ArgumentsThatCannotBeSentFailBeforeAnything)
{
    // The page must fit the two bytes of the command and zero is not a page, hence 1 to 65535;
    // 65536 is the first number too large. The global project is blank because SetUp erased the
    // settings, and the prompt project because nothing has been entered for KEY1.
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"TARGETAUTOPROG",
         "No Project Page Address has been passed, for e.g enter AutoProg 2, to autoprogram project at page 1."},
        {"TARGETAUTOPROG 65536", "Invalid Project Page Address 65536, the page must be from 1 to 65535."},
        {"GOIMMEDIATEPROG -3", "Invalid Project Page Address -3, the page must be from 1 to 65535."},
        {"TARGETAUTOPROG $GLOBAL_PROJECT 2", "Autoprog Global Project is BLANK!"},
        {"TARGETAUTOPROG $PROMPT_PROJECT|KEY1|", "Autoprog Prompt Project is BLANK!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_FALSE(run(QString::fromLatin1(c.line)));
        EXPECT_EQ(message, QString::fromLatin1(c.message));
    }
    // Not one frame for all five lines: even the blank names are caught before the store's project
    // list is read.
    EXPECT_EQ(sim.framesReceived(0), 0);
}

TEST_F(AutoProgramTest, GlobalProjectNameComesFromTheSettings)
{
    const QList<int> pages = enginetest::storeProjects(sim, {"ALPHA", "BETA"});
    sim.setAutoProgRun(0, pages[1], SimAutoProgRun{});
    // The 2 in the script line selects the entry "Default Project2". Its value "beta" then goes
    // through the same lookup as a name written in the script, so it finds BETA.
    platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools"))
        .WriteString(QStringLiteral("Global Options"), QStringLiteral("Default Project2"), QStringLiteral("beta"));
    EXPECT_TRUE(run(QStringLiteral("TARGETAUTOPROG $GLOBAL_PROJECT 2"))) << message.toStdString();
    EXPECT_EQ(qFromBigEndian<quint16>(sent(TARGET_AUTOPROG)[0].data.constData()), pages[1]);
}

TEST_F(AutoProgramTest, TargetRunRecordsItsProjectAsRunTargetAndForcesTheDisconnectWait)
{
    // Nearly all of this test concerns the record, so it is skipped without a database instead of
    // running in part.
    if (!useDatabase())
        GTEST_SKIP() << database.file.skipReason().toStdString();
    const QList<int> pages = enginetest::storeProjects(sim, {"RUNNER"});
    sim.setAutoProgRun(0, pages[0], SimAutoProgRun{});
    EXPECT_TRUE(run(QStringLiteral("TARGETRUN $RUNNER")));
    EXPECT_EQ(database.field(id, QStringLiteral("RunTarget")).toString(), QStringLiteral("RUNNER"));
    // Each kind of start has its own field: a target run fills RunTarget and must leave
    // AutoProgram1 untouched.
    EXPECT_TRUE(database.field(id, QStringLiteral("AutoProgram1")).isNull());
    // The flag stays in the channel after the command and changes which frame a later
    // GOWAITDISCONNECT sends.
    EXPECT_TRUE(kelvo.UseForceGoWaitDisconnect);

    EXPECT_TRUE(run(QStringLiteral("GOWAITDISCONNECT")));
    EXPECT_EQ(sent(FORCE_GO_WAIT_DISCONNECT).size(), 1);
    EXPECT_EQ(sent(GO_WAIT_DISCONNECT).size(), 0);

    // A later start of the family puts the plain wait back.
    EXPECT_TRUE(run(QStringLiteral("TARGETAUTOPROG $RUNNER")));
    EXPECT_FALSE(kelvo.UseForceGoWaitDisconnect);
    EXPECT_EQ(database.field(id, QStringLiteral("AutoProgram1")).toString(), QStringLiteral("RUNNER"));
}

TEST_F(AutoProgramTest, ProjectFileGoesWithItsConfigurationImage)
{
    vextest::ProjectSpec spec = enginetest::storedProjectSpec("FILEPROJ");
    // Programmer and micro type are set to values the checks below can recognise when they turn up
    // in the channel.
    spec.programmer = 7;
    spec.microType = 9; // a JTAG family
    const QByteArray project = vextest::buildProject(spec);
    projectFile(spec, QStringLiteral("FILEPROJ.PRJ"));

    EXPECT_TRUE(run(QStringLiteral("GoImmediateProg #fileproj.prj")));
    EXPECT_EQ(message, QStringLiteral("Started Auto-Programming."));
    ASSERT_EQ(sent(GO_IMMEDIATE_PROG).size(), 1);
    // The configuration image starts one block into the project file. The command leaves out its
    // first 32 bytes and sends the next 154.
    EXPECT_EQ(sent(GO_IMMEDIATE_PROG)[0].data, project.mid(vextest::kBlock + 32, 154));
    // Starting from a file also takes over the file's programmer and micro type, in place of what
    // the channel had.
    EXPECT_EQ(kelvo.ProgrammerType, 7);
    EXPECT_EQ(kelvo.MicroType, 9);
    EXPECT_TRUE(kelvo.ReadSignature);
    // Even for this family the start from a file asks for the signature and not for the JTAG ID.
    EXPECT_FALSE(kelvo.ReadJTAGID);
    EXPECT_EQ(using_.last(), QStringLiteral("FILEPROJ.PRJ"));
    EXPECT_FALSE(stay) << "no look-ahead on the file path";

    // From here on the simulator answers this command with a refusal, 0x15.
    sim.setReply(0, GO_IMMEDIATE_PROG, QByteArray(1, '\x15'));
    EXPECT_FALSE(run(QStringLiteral("GoImmediateProg #fileproj.prj")));
    EXPECT_EQ(message, QStringLiteral("Failed to Start Target AutoProg"));
    // The event puts the command's name before the text, while message holds the text alone.
    EXPECT_EQ(events.last(), QStringLiteral("GO_IMMEDIATE_PROG Error -Failed to Start Target AutoProg"));
}

TEST_F(AutoProgramTest, CollectionProjectAndTheCollectionChosenEarlier)
{
    TZNCReader collection;
    enginetest::fillCollection(collection, {enginetest::storedProjectSpec("ONE"), enginetest::storedProjectSpec("TWO")});
    const QString file = scriptFolder() + QStringLiteral("/SET.ZNC");
    ASSERT_TRUE(collection.SaveToFile(file));
    // Index 1 is TWO, the second project added. Its image is copied out as raw bytes to compare
    // with the frame.
    const QByteArray two(reinterpret_cast<const char *>(collection.GetConfigImage(1)), sizeof(NEW_CONFIG_IMAGE));

    EXPECT_TRUE(run(QStringLiteral("TARGETAUTOPROG #SET.ZNC#TWO")));
    ASSERT_EQ(sent(TARGET_AUTOPROG).size(), 1);
    // The same cut as for a project file, 154 bytes from offset 32, here counted from the start of
    // the image.
    EXPECT_EQ(sent(TARGET_AUTOPROG)[0].data, two.mid(32, 154));

    // A project file that is missing stands for the collection chosen earlier.
    engine.SetScriptCollectionFile(file);
    EXPECT_TRUE(run(QStringLiteral("TARGETAUTOPROG #MISSING.PRJ#ONE")));
    EXPECT_EQ(sent(TARGET_AUTOPROG).size(), 2);

    // The collection exists but holds no project of that name, so the image cannot be extracted.
    EXPECT_FALSE(run(QStringLiteral("TARGETAUTOPROG #SET.ZNC#THREE")));
    EXPECT_EQ(message, QStringLiteral("Error extracting config image from file"));
    EXPECT_EQ(events.last(), QStringLiteral("TARGET_AUTOPROG Error -Error extracting config image from file"));
}

TEST_F(AutoProgramTest, GoAutoInitLoadsTheConfigurationAndEntersNimbMode)
{
    vextest::ProjectSpec plain = enginetest::storedProjectSpec("PLAIN");
    const QByteArray project = vextest::buildProject(plain);
    projectFile(plain, QStringLiteral("PLAIN.PRJ"));
    // A marker behind the reply's two bytes: it must be gone afterwards, which shows that more
    // than the received bytes is cleared.
    engine.ChannelReadBuffer(0)[7] = 0x55;
    sim.setReply(0, GO_AUTO_INIT, QByteArray("\x06\x01", 2));

    EXPECT_TRUE(run(QStringLiteral("GOAUTOINIT #PLAIN.PRJ")));
    EXPECT_EQ(message, QStringLiteral("In NIMB MODE"));
    EXPECT_EQ(sent(LOAD_EXTRA_CONFIG_DATA).size(), 0);
    ASSERT_EQ(sent(GO_AUTO_INIT).size(), 1);
    // The same starting point as an auto-program start, but only 106 bytes instead of 154.
    EXPECT_EQ(sent(GO_AUTO_INIT)[0].data, project.mid(vextest::kBlock + 32, 106));
    EXPECT_EQ(engine.ChannelReadBuffer(0)[0], 0) << "the ACK is cleared from the buffer";
    EXPECT_EQ(engine.ChannelReadBuffer(0)[7], 0);
    // The command waits with a raised time-out, so this checks that the link's own value is back
    // afterwards.
    EXPECT_EQ(engine.Coms().Timeout(), 150);

    sim.setReply(0, GO_AUTO_INIT, QByteArray(1, '\x15'));
    EXPECT_FALSE(run(QStringLiteral("GOAUTOINIT #PLAIN.PRJ")));
    EXPECT_EQ(message, QStringLiteral("Failed to put into Programming Mode, no ACK return"));

    // An XMEGA part loads its extra block first and stops when it is refused.
    vextest::ProjectSpec xmega = enginetest::storedProjectSpec("XMEGA");
    // The micro type alone decides whether the extra block is sent; PLAIN above went without it.
    xmega.microType = 20;
    projectFile(xmega, QStringLiteral("XMEGA.PRJ"));
    sim.setReply(0, LOAD_EXTRA_CONFIG_DATA, QByteArray(1, '\x15'));
    // Drops the frames of the PLAIN runs, so that the count of GO_AUTO_INIT below belongs to XMEGA
    // only.
    sim.clearCounters();
    EXPECT_FALSE(run(QStringLiteral("GOAUTOINIT #XMEGA.PRJ")));
    EXPECT_TRUE(message.startsWith(QLatin1String("Error loading the EXTRA Configuration Data into programmer!\n")));
    ASSERT_FALSE(sent(LOAD_EXTRA_CONFIG_DATA).isEmpty());
    EXPECT_EQ(sent(LOAD_EXTRA_CONFIG_DATA)[0].data.size(), 48);
    // The refused extra block ends the command before the configuration itself goes out.
    EXPECT_EQ(sent(GO_AUTO_INIT).size(), 0);
    EXPECT_TRUE(events.last().startsWith(QLatin1String("LOAD_EXTRA_CONFIG_DATA Error -")));
}

TEST_F(AutoProgramTest, GoAutoInitAppliesItsOverrideAndReportsATimeout)
{
    projectFile(enginetest::storedProjectSpec("OVR"), QStringLiteral("OVR.PRJ"));
    sim.setReply(0, GO_AUTO_INIT, QByteArray(1, '\x06'));
    // The part after the second '#' changes the image in the frame, as the first data byte shows.
    EXPECT_TRUE(run(QStringLiteral("GOAUTOINIT #OVR.PRJ#PsuVoltage=5")));
    ASSERT_EQ(sent(GO_AUTO_INIT).size(), 1);
    // The cast matters: where char is signed, the byte 128 would read as -128 and the comparison
    // would fail.
    EXPECT_EQ(quint8(sent(GO_AUTO_INIT)[0].data[0]), 128) << "5 V as the image stores it";

    // An override naming a missing file ends the command, and the event carries a prefix of its
    // own.
    EXPECT_FALSE(run(QStringLiteral("GOAUTOINIT #OVR.PRJ#ATXM_PASSFILE=NOFILE.BIN")));
    EXPECT_TRUE(events.last().startsWith(QLatin1String("Override Config Error -Failed to find File ")));
    EXPECT_EQ(message, QStringLiteral("Failed to find File NOFILE.BIN")) << "the line's own failure";

    // No reply: the time-out named is the link's own, not the raised one.
    platform::TestClock clock(1000);
    platform::ScopedClock useClock(clock);
    sim.setSilentAfter(0, 0);
    EXPECT_FALSE(run(QStringLiteral("GOAUTOINIT #OVR.PRJ")));
    // The 150 ms is the value the link had before the command, the one the user can change.
    EXPECT_EQ(message, QStringLiteral("Failed to Go Auto Init\nCommunications Timeout Error, Timeout is set to be 150ms.\n"
                                      "Try increasing the Communications Timeout"));
}

TEST_F(AutoProgramTest, BySignatureChoosesTheProjectOfTheSignatureRead)
{
    const QList<int> pages = enginetest::storeProjects(sim, {"PROJA", "PROJB"});
    sim.setAutoProgRun(0, pages[1], SimAutoProgRun{});
    kelvo.Signature = 0x1E9503;
    // Each entry pairs a signature with a project. 0x1E9503 matches the second, whose name then
    // takes the usual way through the store to a page.
    EXPECT_TRUE(run(QStringLiteral("TargetAutoProgBySig 0x1e9502=PROJA,0x1e9503=PROJB")));
    EXPECT_EQ(kelvo.AutoProgramProject(), QStringLiteral("PROJB"));
    EXPECT_EQ(qFromBigEndian<quint16>(sent(TARGET_AUTOPROG)[0].data.constData()), pages[1]);

    // No entry matches this signature, so the command fails before any project is chosen or
    // started.
    kelvo.Signature = 0x1E9504;
    EXPECT_FALSE(run(QStringLiteral("GOIMMEDIATEPROGBYSIG 0X1E9502=PROJA")));
    EXPECT_EQ(message, QStringLiteral("Invalid Signature read for project"));
    EXPECT_EQ(sent(GO_IMMEDIATE_PROG).size(), 0);

    // The list is a comma text: a quoted entry counts without its quotes.
    kelvo.Signature = 0x1E9503;
    // The channel still holds PROJB from the first run; without clearing it, the last check would
    // pass even if the quoted entry were ignored.
    kelvo.SetAutoProgramProject(QString());
    EXPECT_TRUE(run(QStringLiteral("TargetAutoProgBySig 0x1e9502=PROJA,\"0x1e9503=PROJB\""))) << message.toStdString();
    EXPECT_EQ(kelvo.AutoProgramProject(), QStringLiteral("PROJB"));
}

} // namespace

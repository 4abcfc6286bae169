// Target power, sense, IO and SPI, and the programmer's own target
// operations, over a pseudo-terminal against the simulated programmer: what
// goes on the wire, the recovery rounds of TARGETON counted in frames, and
// erase and blank check followed by their WAIT.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "Common/engine/PatchedProject.h"
#include "Common/engine/StoredProjectsOnSim.h"

#include <gtest/gtest.h>

namespace {

// A one-byte reply of this value makes the engine treat the command as refused, which is how the
// tests below force a failure.
constexpr int kNack = 0x15;

// Adds a captured console and a base project to the simulated programmer set up by the base class.
// Tests drive script lines through run() or load(), then compare the message, the console texts
// and the frames the simulator counted.
class TargetTest : public enginetest::EngineRecordOnSim {
protected:
    void SetUp() override
    {
        EngineRecordOnSim::SetUp();
        // Without ConsoleRun the engine passes nothing to OnConsoleWrite, and console would stay
        // empty.
        engine.ConsoleRun = true;
        // The text is stored before the hook runs, and the hook runs inside the engine's own call,
        // so a test can change the channel's state while a command is still in progress.
        engine.OnConsoleWrite = [this](const QString &text, int, bool, bool) {
            console << text;
            if (onConsole)
                onConsole(text);
        };
        engine.UseAutoInit = false;
        // The TARGETON recovery reloads this project. It has to exist on disk, or each recovery
        // would end early, as AFailingReloadEndsTheRecoveryAtOnce shows.
        vextest::writeFile(scriptFolder() + QStringLiteral("/BASE.PRJ"), vextest::buildProject({}));
        kelvo.BaseProject = QStringLiteral("BASE.PRJ");
    }

    QStringList console;
    // Optional hook, empty unless a test sets it.
    std::function<void(const QString &)> onConsole;
};

TEST_F(TargetTest, TargetOnPowersThePartAndDoesNothingWhenItMayNot)
{
    ASSERT_TRUE(run(QStringLiteral("TARGETON"))) << message.toStdString();
    EXPECT_EQ(message, QStringLiteral("Initiated Target On Successfully."));
    EXPECT_TRUE(sim.target(0).powered());

    // With powering forbidden, TARGETON still passes, but it leaves the message alone, writes
    // nothing to the console and sends no frame. The counters, console and message are reset first
    // because the successful run above filled them.
    kelvo.CanPowerTarget = false;
    sim.clearCounters();
    console.clear();
    message = QStringLiteral("kept");
    ASSERT_TRUE(run(QStringLiteral("TARGETON 500")));
    EXPECT_EQ(message, QStringLiteral("kept"));
    EXPECT_EQ(sim.framesReceived(0), 0);
    EXPECT_TRUE(console.isEmpty());
}

// Every TARGET_ON is refused, so the recovery runs until its attempts are used up. The frame
// counts show how many rounds took place.
TEST_F(TargetTest, TargetOnRecoversBetweenRoundsAndRestoresTheAttempts)
{
    // With three attempts and two spent per round, the first round leaves one, so a second
    // TARGET_ON goes out. The second round brings the total to four, past the limit, and the
    // command fails.
    engine.Coms().SetAttempts(3);
    sim.setReply(0, TARGET_ON, QByteArray(1, char(kNack)));
    EXPECT_FALSE(run(QStringLiteral("TARGETON")));
    EXPECT_EQ(message, QStringLiteral("Failed to put target ON!"));
    // A round whose reset passed counts twice: two tries of three.
    EXPECT_EQ(sim.framesReceived(0, TARGET_ON), 2);
    EXPECT_EQ(sim.framesReceived(0, LOAD_CONFIG), 2);
    EXPECT_EQ(sim.framesReceived(0, GO_NIMBO_MODE), 4);
    EXPECT_EQ(sim.framesReceived(0, RESET_ZENO), 5);
    // The recovery must hand back the attempt count it found, or later commands on this link would
    // run with a different one.
    EXPECT_EQ(engine.Coms().Attempts(), 3);

    // A silent programmer: the time-out note names the time-out.
    sim.setHandler(0, TARGET_ON, [](const vextest::SimRequest &) { return std::optional<QByteArray>(); });
    // Only a missing reply adds the time-out hint; the refusal above gave the bare message. The
    // 150 ms in the text is the link's current time-out.
    EXPECT_FALSE(run(QStringLiteral("TARGETON")));
    EXPECT_EQ(message, QStringLiteral("Failed to put target ON!\nCommunications Timeout Error, Timeout is set to be "
                                      "150ms.\nTry increasing the Communications Timeout"));
}

// When the base project cannot be loaded, the recovery stops after one TARGET_ON and one reset. It
// neither goes on to GO_NIMBO_MODE nor uses further attempts on TARGET_ON.
TEST_F(TargetTest, AFailingReloadEndsTheRecoveryAtOnce)
{
    kelvo.BaseProject = QStringLiteral("MISSING.PRJ");
    sim.setReply(0, TARGET_ON, QByteArray(1, char(kNack)));
    EXPECT_FALSE(run(QStringLiteral("TARGETON")));
    EXPECT_EQ(sim.framesReceived(0, TARGET_ON), 1);
    EXPECT_EQ(sim.framesReceived(0, RESET_ZENO), 1);
    EXPECT_EQ(sim.framesReceived(0, GO_NIMBO_MODE), 0);
    EXPECT_EQ(engine.Coms().Attempts(), 2);
}

TEST_F(TargetTest, AnAbortDuringTheRecoveryLeavesTheGeneratedHandler)
{
    sim.setReply(0, TARGET_ON, QByteArray(1, char(kNack)));
    load({QStringLiteral(";VSFHeader"), QStringLiteral("TARGETON"), QStringLiteral("TARGETPROG")});
    onConsole = [this](const QString &text) {
        // This is the command name the engine echoes, with an underscore, not the script keyword
        // TARGETON. Comparing with the keyword would never match, and the abort would not happen.
        if (text == QLatin1String("TARGET_ON"))
            kelvo.Aborted = true;
    };
    // The abort fails the TARGETON line, so FailDisconnected is set and the script's TARGETPROG
    // line is never sent. The channel's lines must not gain a GoNimboMode line either.
    engine.ProcessScriptFile(0);
    EXPECT_TRUE(kelvo.FailDisconnected);
    EXPECT_EQ(sim.framesReceived(0, TARGET_ON), 1);
    EXPECT_EQ(sim.framesReceived(0, LOAD_CONFIG), 0) << "nothing of the recovery ran after the abort";
    EXPECT_EQ(sim.framesReceived(0, TARGET_PROG), 0);
    EXPECT_FALSE(engine.ChannelLines(0).contains(QStringLiteral("GoNimboMode")));
}

TEST_F(TargetTest, SenseIOAndSpi)
{
    ASSERT_TRUE(run(QStringLiteral("TARGETSENSE")));
    EXPECT_EQ(message, QStringLiteral("Zeno/HH ISP now in Taget Sense Mode."));
    EXPECT_EQ(sim.framesReceived(0, TARGET_SENSE), 1);

    // A target connected by hand: the operator confirms, nothing is sent.
    kelvo.SetManualConnect(true);
    // Keeps the manual connection from waiting for a key press; the console says "Connected - No
    // wait" instead.
    engine.NoWaitKey = true;
    ASSERT_TRUE(run(QStringLiteral("TARGETSENSE")));
    // The counter was not cleared, so a total still at 1 shows that the second TARGETSENSE sent
    // nothing.
    EXPECT_EQ(sim.framesReceived(0, TARGET_SENSE), 1);
    EXPECT_TRUE(console.contains(QStringLiteral("Connected - No wait")));

    // The value is cut to 16 bits and sent high byte first: 70000 is 0x11170, its low word is
    // 0x1170, and the bytes are 11 70.
    ASSERT_TRUE(run(QStringLiteral("TARGETIOWRITE 70000")));
    EXPECT_EQ(sent(TARGET_IO_WRITE).last().data, QByteArray("\x11\x70", 2));
    EXPECT_EQ(sim.target(0).ioWord(), 0x1170);
    EXPECT_TRUE(console.contains(QStringLiteral("Target IO Write - 0x1170")));
    // Hexadecimal digits without a prefix are not accepted as a number.
    EXPECT_FALSE(run(QStringLiteral("TARGETIOWRITE ABC")));
    EXPECT_EQ(message, QStringLiteral("Invalid IO Value to write"));

    ASSERT_TRUE(run(QStringLiteral("TARGETINITSPI")));
    EXPECT_EQ(message, QStringLiteral("Initialised Target SPI OK."));
    ASSERT_TRUE(run(QStringLiteral("TARGETIOREAD")));
    EXPECT_EQ(message, QStringLiteral("Read Target IO OK.."));
}

// 305419896 is 0x12345678 and goes out low byte first, the reverse of TARGETIOWRITE's order. The
// stored byte is 0x12, which the record holds as the decimal text 18. The upper-case @BATCH_ID
// still reaches the column Batch_ID.
TEST_F(TargetTest, DirectSpiStoresTheFourthReplyByteInTheRecord)
{
    if (!useDatabase())
        GTEST_SKIP() << "no database";
    ASSERT_TRUE(run(QStringLiteral("DIRECTSPIIO 305419896 @BATCH_ID"))) << message.toStdString();
    EXPECT_EQ(sent(DIRECT_SPI_IO).last().data, QByteArray("\x78\x56\x34\x12", 4));
    EXPECT_EQ(database.field(id, QStringLiteral("Batch_ID")).toString(), QStringLiteral("18"));
}

TEST_F(TargetTest, OperationsSendTheirCommandAndSayWhatTheyStarted)
{
    // One row per operation: its script line, the command expected on the wire, and the messages
    // for an accepted and a refused command.
    const struct {
        const char *line;
        quint8 command;
        const char *passText;
        const char *failText;
    } cases[] = {
        {"PRETARGETERASE", PRE_TARGET_ERASE, "Erased Pre Target OK.", "Failed to Pre Target Erase!"},
        {"TARGETERASE", TARGET_ERASE, "Initialised Target Erase OK.", "Failed to start Target Erasing!"},
        {"TARGETBLANKCHK", TARGET_BLANKCHK, "Blank Checked Target OK.", "Failed to target blank check!"},
        {"TARGETPROG", TARGET_PROG, "Programming Target.", "Failed to program target!"},
        {"TARGETFUSE", TARGET_FUSE, "Fusing Target.", "Failed to fuse target!"},
        {"TARGETLOCK", TARGET_LOCK, "Writing Target Locks.", "Failed to lock target!"},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(run(QString::fromLatin1(c.line))) << c.line;
        EXPECT_EQ(message, QString::fromLatin1(c.passText));
        // Counted before the refusal is set up, because the failing run below sends the same
        // command again.
        EXPECT_EQ(sim.framesReceived(0, c.command), 1) << c.line;
        sim.setReply(0, c.command, QByteArray(1, char(kNack)));
        EXPECT_FALSE(run(QString::fromLatin1(c.line))) << c.line;
        EXPECT_EQ(message, QString::fromLatin1(c.failText));
    }
}

TEST_F(TargetTest, EraseThenBlankCheckPassTheirWaitsOverSeveralCycles)
{
    // Each WAIT follows the operation whose outcome it reports, so a failed erase or blank check
    // stops the script there and not at the line that started it.
    const QStringList script = {QStringLiteral(";VSFHeader"), QStringLiteral("TARGETERASE"),
                                QStringLiteral("WAIT STATE=WAITING"), QStringLiteral("TARGETBLANKCHK"),
                                QStringLiteral("WAIT STATE=WAITING")};
    for (int cycle = 0; cycle < 3; ++cycle) {
        // The part is made non-blank before every cycle. Otherwise the second and third cycles
        // would start with an erased part and pass even if TARGETERASE did nothing.
        sim.setTargetBytes(0, vextest::SimMemory::Flash, 0x100, QByteArray("\x12\x34", 2));
        load(script);
        runToEnd();
        EXPECT_TRUE(finished()) << cycle;
        EXPECT_FALSE(kelvo.FailDisconnected) << cycle;
        EXPECT_TRUE(sim.target(0).blank());
    }
    EXPECT_EQ(sim.framesReceived(0, TARGET_ERASE), 3);
    EXPECT_EQ(sim.framesReceived(0, TARGET_BLANKCHK), 3);

    // Without the erase the blank check's run fails, and its WAIT with it.
    sim.setTargetBytes(0, vextest::SimMemory::Flash, 0x100, QByteArray("\x12\x34", 2));
    load({QStringLiteral(";VSFHeader"), QStringLiteral("TARGETBLANKCHK"), QStringLiteral("WAIT STATE=WAITING"),
          QStringLiteral("TARGETPROG")});
    runToEnd();
    EXPECT_TRUE(kelvo.FailDisconnected);
    // TARGETPROG stands after the failing WAIT, so no frame for it proves that the script stopped
    // there.
    EXPECT_EQ(sim.framesReceived(0, TARGET_PROG), 0);
}

// With these settings TARGETERASE is refused before anything is sent, and the blank check does the
// erasing. Its console line is built from the channel's fields: the range 0 to 0x7FF as four hex
// digits and, from EraseWith00, the erase value 0x00.
TEST_F(TargetTest, SerialEepromsAreErasedByTheirBlankCheck)
{
    kelvo.MicroType = 10;
    kelvo.EraseWith00 = true;
    kelvo.FlashBlankStart = 0;
    kelvo.FlashBlankEnd = 0x7FF;
    EXPECT_FALSE(run(QStringLiteral("TARGETERASE")));
    EXPECT_EQ(message, QStringLiteral("This Device Type does not support the TARGET_ERASE command."));
    EXPECT_EQ(sim.framesReceived(0, TARGET_ERASE), 0);
    ASSERT_TRUE(run(QStringLiteral("TARGETBLANKCHK")));
    EXPECT_TRUE(console.contains(
        QStringLiteral("Vexconsole - Erase/Blank Checking Flash from 0x0000 to 0x07FF, Erase value: 0x00")));
}

TEST_F(TargetTest, FlashTestByNumberAndByName)
{
    // The returned list holds the page of each stored project in order, so pages[1] belongs to
    // MAIN.
    const QList<int> pages = enginetest::storeProjects(sim, {"BOOT", "MAIN"});
    ASSERT_TRUE(run(QStringLiteral("FLASHTEST 2")));
    EXPECT_EQ(sent(FLASH_TEST).last().data, QByteArray("\x00\x02", 2));
    EXPECT_EQ(sim.framesReceived(0, PAGE_READ), 0) << "a number needs no project list";

    // A $ marks a project name, matched here although the line has it in lower case. The project's
    // page is sent as two bytes, high byte first.
    ASSERT_TRUE(run(QStringLiteral("FLASHTEST $main"))) << message.toStdString();
    EXPECT_EQ(sent(FLASH_TEST).last().data, QByteArray() + char(pages[1] >> 8) + char(pages[1] & 0xFF));
    EXPECT_EQ(engine.Coms().Timeout(), 150) << "the raised time-out is put back";

    // An unknown name, zero and a number above 16 bits all fail as projects not found. 70000 is
    // not cut down to 0x1170 as TARGETIOWRITE would do.
    for (const char *line : {"FLASHTEST $OTHER", "FLASHTEST 0", "FLASHTEST 70000"}) {
        EXPECT_FALSE(run(QString::fromLatin1(line))) << line;
        EXPECT_TRUE(message.startsWith(QStringLiteral("Failed to find Project '"))) << line;
    }
    // The note belongs to the last line of the loop, so reordering the list changes the expected
    // text.
    EXPECT_EQ(kelvo.OnErrorNote, QStringLiteral("Project 70000 not found in Programmer"));
    // Only the two successful lines above reached the wire; the three failing ones sent no
    // FLASH_TEST.
    EXPECT_EQ(sim.framesReceived(0, FLASH_TEST), 2);

    sim.setReply(0, FLASH_TEST, QByteArray(1, char(kNack)));
    EXPECT_FALSE(run(QStringLiteral("FLASHTEST 2")));
    EXPECT_EQ(message, QStringLiteral("Failed to send Flash test command!\nThere was an error trying to test "
                                      "programmer Flash project '2'"));
    // The time-out has to be put back on the failing path as well.
    EXPECT_EQ(engine.Coms().Timeout(), 150);
}

TEST_F(TargetTest, ExternalFlashTestFillsTheBlock)
{
    // Only the low byte of the number is used: 300 is 0x12C, so all 256 bytes of the block are
    // 0x2C.
    ASSERT_TRUE(run(QStringLiteral("TESTEXTFLASH 300")));
    EXPECT_EQ(sent(TEST_EXT_FLASH).last().data, QByteArray(256, char(0x2C)));
    // A missing value and an unreadable one have separate messages.
    EXPECT_FALSE(run(QStringLiteral("TESTEXTFLASH")));
    EXPECT_EQ(message, QStringLiteral("No Data has been passed."));
    EXPECT_FALSE(run(QStringLiteral("TESTEXTFLASH X1")));
    EXPECT_EQ(message, QStringLiteral("Invalid Data  has been passed."));
}

} // namespace

// A composed operation run end to end against the simulated programmer: the
// host's main timer runs the engine and wakes the waiting window each tick;
// the read lands in its range of the view, failures and an abort are
// reported, and the window goes back to idle.
#include "AtriumOnSim.h"

#include "Common/engine/ProgrammerOnSim.h"
#include "Common/project/ZenoFrame.h"
#include "support/ExternalTools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <utility>

using namespace programmertest;

namespace {

// The main window as the suite sees it, with its main timer.
class Host : public atriumtest::Host {
public:
    // The host keeps only the script's address. The fixture passes its inherited engine, which
    // outlives the host because a base class is destroyed after the derived members.
    Host(const QString &data, TZenoScript &script) : atriumtest::Host(data) { engine = &script; }
};

// Fixture for the runs on one simulated channel. Each test scripts the simulator first, clicks
// through run(), then checks the collected boxes, the view's bytes and the simulator's request
// log.
class AtriumRun : public ProgrammerOnSim {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the lines below configure its simulator and hand
        // its engine to the host.
        ProgrammerOnSim::SetUp();
        sim.setBaudRate(0, 38400);
        // 0x1E950F is the signature of the ATmega328P named in the project below, so a signature
        // check passes unless a test changes the part.
        sim.setTargetPart(0, 0x1E950F);
        // The part's flash as the engine addresses it: 128-byte pages.
        sim.setTargetMemory(0, vextest::SimMemory::Flash, 32 * 1024, 128);
        host = std::make_unique<Host>(dir.filePath(QStringLiteral("data")), engine);
        QDir().mkpath(host->data);
        vextest::writeFile(dir.filePath(QStringLiteral("Board.ZENO")),
                           "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nTarget Prog=Tindle Series III/IV"
                           "\r\n[Target]\r\nDevice Name=ATmega328P\r\n[Config Structure]\r\nSPI Version=1\r\n");
        // The suite file names its project by relative name, so both files are put in the same
        // temporary directory.
        const QString vds = dir.filePath(QStringLiteral("Board.VDS"));
        vextest::writeFile(vds, "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
        suite = std::make_unique<TAtrium>(*host, vds);
        // The tick holds a plain pointer to the suite, so it has to be set after the suite is
        // built and cleared before it is destroyed.
        host->tick.suite = suite.get();
        suite->FormShow();
        // Boxes are collected in the order they are shown instead of being displayed, so a test
        // can index them by operation.
        suite->ShowResultBox = [this](const TAtriumResultBox &box) { boxes << box; };
        // Stands in for the user accepting the range dialog. The result is reset first so that no
        // field keeps an earlier value; start 0x1000 with count 0x100 covers 0x1000 to 0x10FF.
        suite->Dialogs.RangeDialog = [](const TBlockFillRequest &, TBlockFillResult &result) {
            result = TBlockFillResult();
            result.Start = 0x1000;
            result.Count = 0x100;
            return true;
        };
    }

    void TearDown() override
    {
        // The pointer is cleared before the suite goes, or a late tick would reach a destroyed
        // object.
        host->tick.suite = nullptr;
        suite.reset();
    }

    // The button's click: its lines composed and run to their end.
    void run(const QString &sender)
    {
        // The click must return only when the operation has ended, since both idle flags are read
        // straight after it.
        suite->btnProcess(sender);
        EXPECT_FALSE(suite->OperationRunning);
        EXPECT_FALSE(suite->Busy);
    }

    QTemporaryDir dir;
    std::unique_ptr<Host> host;
    std::unique_ptr<TAtrium> suite;
    QList<TAtriumResultBox> boxes;
};

TEST_F(AtriumRun, AReadFillsOnlyItsRangeOfTheView)
{
    QByteArray part(0x100, 0);
    // 7 is odd, so the 256 products modulo 256 are all different: offset 36 holds 252 and offset
    // 37 wraps to 3. A shifted or repeated block therefore cannot compare equal.
    for (int i = 0; i < part.size(); ++i)
        part[i] = char(i * 7);
    sim.setTargetBytes(0, vextest::SimMemory::Flash, 0x1000, part);
    // The snapshot is taken before the click, so the bytes outside the range can be compared with
    // what the view held then.
    const QByteArray before = suite->Buffer(TAtriumArea::Flash).Data;
    run(dsctl::btnFlashRead);
    // An assertion rather than an expectation, because the next lines index the list. The first
    // notifier message, or an empty one if there is none, explains a missing box.
    ASSERT_EQ(boxes.size(), 1) << notifier.messages().value(0).text.toStdString();
    EXPECT_FALSE(boxes[0].Error) << boxes[0].Text.toStdString();
    EXPECT_TRUE(boxes[0].Text.startsWith("Operation:  FLASH Read\nRange:  From 0x1000 to 0x10FF\nResult:  PASS\n"))
        << boxes[0].Text.toStdString();
    const QByteArray after = suite->Buffer(TAtriumArea::Flash).Data;
    EXPECT_EQ(after.mid(0x1000, 0x100), part);
    // The bytes on both sides of the range must be untouched: those below 0x1000 and those from
    // 0x1000 + 0x100 = 0x1100 on.
    EXPECT_EQ(after.left(0x1000), before.left(0x1000));
    EXPECT_EQ(after.mid(0x1100), before.mid(0x1100));
    EXPECT_FALSE(host->tick.timer.isActive()) << "the main timer stops with the run";
    // The progress callback must be empty again, so the engine keeps no call into the window after
    // the run.
    EXPECT_FALSE(engine.OnScriptProgress);
}

TEST_F(AtriumRun, ARefusedReadFailsKeepsTheViewAndResetsTheProgrammer)
{
    // The read command gets this single byte as its reply instead of flash data, which makes the
    // run end in FAIL.
    sim.setReply(0, NIMB_FLASH_READ, QByteArray(1, char(0x15)));
    const QByteArray before = suite->Buffer(TAtriumArea::Flash).Data;
    run(dsctl::btnFlashRead);
    ASSERT_EQ(boxes.size(), 1) << notifier.messages().value(0).text.toStdString();
    EXPECT_TRUE(boxes[0].Error);
    EXPECT_TRUE(boxes[0].Text.startsWith("Operation:  FLASH Read\nRange:  From 0x1000 to 0x10FF\nResult:  FAIL\n\n"))
        << boxes[0].Text.toStdString();
    EXPECT_EQ(suite->Buffer(TAtriumArea::Flash).Data, before);
    // The simulator settles before its log is read, so that the last request seen is really the
    // final one.
    sim.settle();
    EXPECT_EQ(sim.requests(0).last().command, RESET_ZENO) << "the final reset follows a failed run";
}

TEST_F(AtriumRun, FusesThatDoNotTakeFailWith3036AndAreVerifiedNext)
{
    sim.editTarget(0, [](vextest::SimTarget &target) { target.setFuseWritesFail(true); });
    // The second operation expected below belongs to this button, so the test enables it itself.
    suite->C(dsctl::btnFuseVerify).Enabled = true;
    run(dsctl::btnWriteFuseBytes);
    // One click gives two boxes, the write's and then the verify's, and run() finds the window
    // idle only after both.
    ASSERT_EQ(boxes.size(), 2) << notifier.messages().value(0).text.toStdString();
    EXPECT_TRUE(boxes[0].Error);
    EXPECT_TRUE(boxes[0].Text.startsWith("Operation:  FUSE Write\nResult:  FAIL\n")) << boxes[0].Text.toStdString();
    EXPECT_TRUE(boxes[0].Text.contains("3036"));
    EXPECT_TRUE(boxes[0].Text.endsWith(
        "\nNow performing a 'Verify' to determine which fuses have failed to program."));
    // The follow-on verify reads the unchanged fuses back and names those that differ.
    EXPECT_TRUE(boxes[1].Error);
    EXPECT_TRUE(boxes[1].Text.startsWith("Operation:  FUSE Verify\nResult:  FAIL\n\nThe following fuses differ "
                                         "between the 'Target Device' value and the 'PC Project' value:\n\n"))
        << boxes[1].Text.toStdString();
    EXPECT_TRUE(boxes[1].Text.contains(" was read as '"));
    EXPECT_FALSE(host->tick.timer.isActive());
}

TEST_F(AtriumRun, AnOperationWithoutARangeDialogSkipsNoBlankPages)
{
    kelvo[0].SkipBlankPageWrite = true; // left by an earlier write
    run(dsctl::btnRun);
    // The flag persists between operations, so one that asks for no range must still clear it, or
    // the value left by a write would carry over.
    EXPECT_FALSE(kelvo[0].SkipBlankPageWrite);
    ASSERT_EQ(boxes.size(), 1);
    // The whole box is compared: without a range dialog the text has no Range line.
    EXPECT_EQ(boxes[0], (TAtriumResultBox{"Operation:  Run Target\nResult:  PASS", false}));
}

TEST_F(AtriumRun, CheckIdMatchesTheReadSignatureOrNamesWhatWasExpected)
{
    // The project expects the part's signature, so Check ID is on.
    // The project is compiled first, so the click re-reads no signatures.
    suite->RebuildBaseProject();
    // Expectation and button state are set again for each click, so both checks start alike and
    // differ only in the part attached.
    const auto checkId = [this] {
        suite->ExpectedSignatures = {0x1E950F, 0, 0};
        suite->C(dsctl::btnFlashCheckSig).Enabled = true;
        run(dsctl::btnCheckSig);
    };
    checkId();
    ASSERT_EQ(boxes.size(), 1) << notifier.messages().value(0).text.toStdString();
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Operation:\tSignature Check\nResult:\t\tPASS\n\nSignature Read:\t"
                                            "0x1E950F\nTarget device:\tATmega328P\nProg. Interface:\t")
                                 + suite->ProjectFrame->S(ectl::coTargetPod).Text + u'\n');

    // Cleared so that the count below covers the second check alone.
    boxes.clear();
    // Only the last signature byte differs, 0x14 instead of 0x0F, while the expected value stays
    // 0x1E950F.
    sim.setTargetPart(0, 0x1E9514);
    checkId();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].Error);
    EXPECT_TRUE(boxes[0].Text.contains("Signature Read:\t\t0x1E9514\n")) << boxes[0].Text.toStdString();
    EXPECT_TRUE(boxes[0].Text.contains("Expected Signature:\t0x1E950F\nExpected Device:   \tATmega328P\n"));
}

TEST_F(AtriumRun, EscapeDuringTheRunAbortsWithoutAResult)
{
    // 27 is the Escape key. It is sent from the tick because the click does not return until the
    // run is over, and it may arrive more than once.
    host->tick.onTick = [this] { suite->FormKeyDown(27); };
    run(dsctl::btnFlashRead);
    EXPECT_TRUE(boxes.isEmpty());
    // Even if Escape is repeated, the abort is reported exactly once.
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, QStringLiteral("Aborted!"));
    EXPECT_FALSE(host->tick.timer.isActive());
}

TEST_F(AtriumRun, AClickDuringTheRunIsIgnored)
{
    bool clicked = false;
    host->tick.onTick = [this, &clicked] {
        // The exchange returns the old value, so only the first tick clicks; the second button is
        // thus pressed from inside the running operation.
        if (!std::exchange(clicked, true))
            suite->btnProcess(dsctl::btnEepromRead);
    };
    run(dsctl::btnFlashRead);
    // Without this check the test would also pass if no tick had ever come.
    EXPECT_TRUE(clicked);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].Text.startsWith("Operation:  FLASH Read\n")) << boxes[0].Text.toStdString();
    // The ignored click must not have composed any EEPROM read line for the channel.
    EXPECT_TRUE(engine.ChannelLines(0).filter(QStringLiteral("NIMBEepromRead")).isEmpty());
}

TEST_F(AtriumRun, AProgrammerErrorFailsAndIsFollowedByTheReset)
{
    // The programmer reports system error 41 once the signature has been read.
    sim.systemErrorOn(0, NIMB_SIGNATURE_READ, 41);
    run(dsctl::btnCheckSig);
    ASSERT_EQ(boxes.size(), 1) << notifier.messages().value(0).text.toStdString();
    EXPECT_TRUE(boxes[0].Error);
    EXPECT_TRUE(boxes[0].Text.contains("FAIL")) << boxes[0].Text.toStdString();
    sim.settle();
    EXPECT_EQ(sim.requests(0).last().command, RESET_ZENO);
    EXPECT_FALSE(host->tick.timer.isActive());
}

TEST_F(AtriumRun, ALostLinkReportsACommunicationErrorWithoutResetOrResult)
{
    // The programmer falls silent as the run starts; the resets it is sent
    // by then are the engine's own attempts.
    int resetsAtTheEnd = -1;
    // Called as the timer starts and stops. At the first stop the resets sent so far are counted;
    // -1 means not yet taken, so later stops leave the count alone.
    host->tick.onSwitch = [this, &resetsAtTheEnd](bool running) {
        if (running) {
            sim.setSilentAfter(0, 0);
        } else if (resetsAtTheEnd < 0) {
            sim.settle();
            resetsAtTheEnd = sim.requestCount(0, RESET_ZENO);
        }
    };
    run(dsctl::btnFlashRead);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).Text.toStdString();
    ASSERT_FALSE(notifier.messages().isEmpty());
    // The last message is checked, since others may precede it.
    EXPECT_TRUE(notifier.messages().last().text.startsWith(QStringLiteral("Communication Error!\n")))
        << notifier.messages().last().text.toStdString();
    sim.settle();
    // Equal counts mean no reset was sent after the timer stopped. Had it never stopped, the count
    // would still be -1 and the comparison would fail.
    EXPECT_EQ(sim.requestCount(0, RESET_ZENO), resetsAtTheEnd) << "no final reset after a lost link";
    EXPECT_FALSE(host->tick.timer.isActive());
}

// The suite on vexsim, which writes its target's memories to files as it ends.
class AtriumRunOnVexsim : public atriumtest::AtriumOnSim {};

TEST_F(AtriumRunOnVexsim, WrittenFlashAndEepromAreWhatTheSimulatorSavesOfItsTarget)
{
    if (!vextest::hasTool(QStringLiteral("objcopy")))
        GTEST_SKIP() << "objcopy is not installed";
    const QString flashFile = path(QStringLiteral("target-flash.bin"));
    const QString eepromFile = path(QStringLiteral("target-eeprom.bin"));
    // An AVR's flash, addressed in its 128-byte pages.
    startProgrammer({QStringLiteral("--target-page"), QStringLiteral("128"), QStringLiteral("--save-target-flash"),
                     flashFile, QStringLiteral("--save-target-eeprom"), eepromFile});
    // A part powered by the programmer, and an EEPROM file objcopy makes of the image's first 512 bytes.
    vextest::writeFile(path(QStringLiteral("Board.ZENO")),
                       "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nTarget Prog=Tindle Series III/IV\r\n"
                       "[Target]\r\nDevice Name=ATmega328P\r\n[Config Structure]\r\nSPI Version=1\r\nPowered by ZENO=1\r\n");
    vextest::writeFile(path(QStringLiteral("Board.VDS")), "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
    const QByteArray image = vextest::readAll(vextest::fixturePath(QStringLiteral("hexfile/image.bin")));
    vextest::writeFile(path(QStringLiteral("eeprom.bin")), image.left(512));
    // objcopy places raw binary at address 0, so the shift moves the 512 bytes to 0x40 through
    // 0x23F, matching the EEPROM range written below.
    ASSERT_TRUE(vextest::runTool(QStringLiteral("objcopy"),
                                 {"-I", "binary", "-O", "ihex", "--change-addresses", "0x40",
                                  path(QStringLiteral("eeprom.bin")), path(QStringLiteral("eeprom.hex"))}));

    suite = std::make_unique<TAtrium>(*host, path(QStringLiteral("Board.VDS")));
    host->tick.suite = suite.get();
    suite->FormShow();
    QList<TAtriumResultBox> boxes;
    suite->ShowResultBox = [&boxes](const TAtriumResultBox &box) { boxes << box; };
    // Each row pairs a file with the range where its data lies. The flash row starts at 0x100 and
    // spans 1536 bytes, which is exactly twelve 128-byte pages.
    const struct {
        TAtriumArea area;
        QString file;
        TAtriumControlName button;
        int start, count;
    } writes[] = {
        {TAtriumArea::Flash, vextest::fixturePath(QStringLiteral("hexfile/objcopy-plain.hex")), dsctl::btnFlashWrite, 0x100, 1536},
        {TAtriumArea::Eeprom, path(QStringLiteral("eeprom.hex")), dsctl::btnEepromWrite, 0x40, 512},
    };
    for (const auto &w : writes) {
        SCOPED_TRACE(w.button.Name);
        // The file dialog's answer and the active page are set before the load click, which needs
        // them.
        host->openAnswer = w.file;
        suite->ActivePage = w.area == TAtriumArea::Flash ? dsctl::tsFlash : dsctl::tsEeprom;
        suite->btnLoadClick(w.area);
        // The handler refers to the current row and is replaced on each pass, so each write gets
        // its own range.
        suite->Dialogs.RangeDialog = [&w](const TBlockFillRequest &, TBlockFillResult &result) {
            result = TBlockFillResult();
            result.Start = w.start;
            result.Count = w.count;
            return true;
        };
        boxes.clear();
        suite->btnProcess(w.button);
        ASSERT_EQ(boxes.size(), 1) << notifier.messages().value(0).text.toStdString();
        EXPECT_FALSE(boxes[0].Error) << boxes[0].Text.toStdString();
    }
    // The suite is destroyed before the simulator it talks to is told to end.
    suite.reset();
    ::kill(pid_t(vexsim.processId()), SIGTERM);
    // The memory files are written as the simulator ends, so they are read only after it has
    // exited, within ten seconds.
    ASSERT_TRUE(vexsim.waitForFinished(10000));
    // The saved file starts at address 0, so the image is looked for at the offset it was written
    // to. Equality also requires the image to be exactly 1536 bytes long.
    EXPECT_EQ(vextest::readAll(flashFile).mid(0x100, 1536), image);
    EXPECT_EQ(vextest::readAll(eepromFile).mid(0x40, 512), image.left(512));
}

} // namespace

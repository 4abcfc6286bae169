// Fuse and lock bytes over a pseudo-terminal against the simulated target,
// which stores what a write sets and answers it on a read: project and data
// forms, value lists and program-only writes, the dump files, and the
// verification of what was read.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "Common/engine/PatchedProject.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

// Fuse records as the project compiler builds them: bytes 0-2 address the
// fuse, byte 3 is the value, 8 and 9 the verify mask and expected value.
const QByteArray kLowFuse("\xAC\xA0\x00\xE2\x11\x22\x33\x44\xFF\xE2", 10);
// The lengths are given because the records hold zero bytes; without one, QByteArray would stop at
// the first zero and keep just two bytes here.
const QByteArray kHighFuse("\xAC\xA8\x00\xD9\x00\x00\x00\x00\xFF\xD9", 10);
// One byte longer than the fuse records. The lock test expects the full 11 bytes in the frame, so
// the last zero has to survive as well.
const QByteArray kLock1("\xAC\xE0\x00\x3C\x00\x00\x00\x00\xFF\x3C\x00", 11);

// A test writes a project file into the script folder, runs script lines one at a time, and then
// judges them by the result text in message, the frames recorded by sent(), and the values the
// simulated target has stored.
class FusesTest : public enginetest::EngineRecordOnSim {
protected:
    // The base set-up comes first, and the console hook is added on top of it. The hook keeps the
    // text alone and drops its other three arguments.
    void SetUp() override
    {
        EngineRecordOnSim::SetUp();
        engine.ConsoleRun = true;
        engine.OnConsoleWrite = [this](const QString &text, int, bool, bool) { console << text; };
    }

    // Puts the family into configuration entry 52 as a single byte and passes the fuse records on
    // under their numbers. The returned path serves the lines that take a full path; other lines
    // name the file relative to the script folder.
    QString project(const QString &name, quint8 family, const std::map<int, QByteArray> &fuses)
    {
        enginetest::ProjectPatches patches;
        patches.configuration = {{52, QByteArray(1, char(family))}};
        patches.fuses = fuses;
        return enginetest::writeProject(scriptFolder() + u'/' + name, vextest::ProjectSpec{}, patches);
    }
    // Entry 22 holds two ten-byte records back to back, so one entry of 20 bytes leads to two
    // write frames. The lock record sits alone under entry 0.
    QString board() { return project(QStringLiteral("BOARD.PRJ"), 0, {{22, kLowFuse + kHighFuse}, {0, kLock1}}); }

    // Shows a dump as hex text through the external od tool. -An drops the offsets and
    // simplified() reduces the spacing to single blanks, so a test can compare one plain string.
    // If od cannot be started, the wait returns false and the test fails.
    static QString od(const QString &file)
    {
        QProcess process;
        process.start(QStringLiteral("od"), {QStringLiteral("-An"), QStringLiteral("-tx1"), file});
        EXPECT_TRUE(process.waitForFinished(10000));
        return QString::fromLatin1(process.readAllStandardOutput()).simplified();
    }

    // Builds the path without creating folders, which a later test uses to get a dump that cannot
    // be written.
    QString dump(const char *name) const { return vextest::sandboxRoot() + u'/' + QString::fromLatin1(name); }

    // Not cleared between runs, so a contains() check also matches text from an earlier line of
    // the same test.
    QStringList console;
};

TEST_F(FusesTest, WrittenFusesReadBackToAFileAndVerify)
{
    const QString file = board();
    ASSERT_TRUE(run(QStringLiteral("NIMBFUSEWRITE #BOARD.PRJ"))) << message.toStdString();
    EXPECT_EQ(message, QStringLiteral("Written new Fuse Bytes OK.."));
    // Must stop the test on failure, since the next line indexes the list.
    ASSERT_EQ(sent(NIMB_FUSE_WRITE).size(), 2);
    EXPECT_EQ(sent(NIMB_FUSE_WRITE)[0].data, kLowFuse);
    EXPECT_EQ(sim.target(0).storedValue(kHighFuse), QByteArray("\xD9", 1));
    EXPECT_EQ(engine.Coms().Timeout(), 150) << "the raised write time-out is put back";

    // The second pass expects the same count of 2 and the same six bytes, so a read must neither
    // add to the earlier count nor append to the earlier file.
    for (int cycle = 0; cycle < 2; ++cycle) {
        const QString out = dump("fuses.bin");
        ASSERT_TRUE(run(QStringLiteral("NIMBFUSEREAD #BOARD.PRJ#") + out)) << message.toStdString();
        EXPECT_EQ(message, QStringLiteral("Read Fuse Bytes OK.."));
        EXPECT_EQ(kelvo.FuseCount, 2);
        // The dump has a fixed six bytes: the two values read, then zeros for the unused places.
        EXPECT_EQ(od(out), QStringLiteral("e2 d9 00 00 00 00"));
        EXPECT_TRUE(console.contains(QStringLiteral("Fuses Read:\t0xE2 0xD9 ")));
        ASSERT_TRUE(run(QStringLiteral("NIMBPREERASEFUSEVERIFY #") + file)) << message.toStdString();
        EXPECT_EQ(message, QStringLiteral("Fuse Verify Pass"));
        // 226 and 217 are 0xE2 and 0xD9 in decimal, each followed by 255. Giving one pair when two
        // fuses were read fails, even though that pair matches.
        EXPECT_TRUE(run(QStringLiteral("NIMBFUSEVERIFY 226 255 217 255")));
        EXPECT_FALSE(run(QStringLiteral("NIMBFUSEVERIFY 226 255")));
    }
}

TEST_F(FusesTest, AValueListAndProgramOnlyPatchTheRecordsSent)
{
    const QString file = board();
    ASSERT_TRUE(run(QStringLiteral("NIMBFUSEWRITE #BOARD.PRJ")));
    // One item: the first entry alone, with the value patched in.
    ASSERT_TRUE(run(QStringLiteral("NIMBFUSEWRITE #BOARD.PRJ#PROGRAMONLY##0X00"))) << message.toStdString();
    // Two frames from the full write plus one from the list; sent() keeps counting across script
    // lines.
    ASSERT_EQ(sent(NIMB_FUSE_WRITE).size(), 3);
    // The list item replaces both the value in byte 3 and the expected value in byte 9, so 0xE2
    // becomes 0x00 twice. Program-only clears bytes 4 to 7, which held 0x11 to 0x44.
    EXPECT_EQ(sent(NIMB_FUSE_WRITE).last().data, QByteArray("\xAC\xA0\x00\x00\x00\x00\x00\x00\xFF\x00", 10));

    // A fuse that reads 0x00 is judged like any other.
    ASSERT_TRUE(run(QStringLiteral("NIMBFUSEREAD #BOARD.PRJ")));
    // The project still expects 0xE2, while the value read back is the patched 0x00.
    EXPECT_FALSE(run(QStringLiteral("NIMBPREERASEFUSEVERIFY #") + file));
    EXPECT_TRUE(console.contains(QStringLiteral("Read Byte not equal to 0x00")));

    // The list form names the failing byte; an empty item is not compared.
    EXPECT_TRUE(run(QStringLiteral("NIMBPREERASEFUSEVERIFY #") + file + QStringLiteral("#,0XD9")));
    // The first item matches the 0x00 that was read; the second, 0xDA, differs from the stored
    // 0xD9, so the message has to name the 2nd byte.
    EXPECT_FALSE(run(QStringLiteral("NIMBPREERASEFUSEVERIFY #") + file + QStringLiteral("#0X00,0XDA")));
    EXPECT_TRUE(console.contains(QStringLiteral("The 2nd fuse byte in specified list does not match")));
}

TEST_F(FusesTest, DataFormLengthsAndUnreadableInput)
{
    // Two records make 20 bytes or 40 hex digits; zeros fill them up to 120 digits, the space of
    // six ten-byte records.
    const QString entries = QString::fromLatin1((kLowFuse + kHighFuse).toHex().toUpper()).leftJustified(120, u'0');
    ASSERT_TRUE(run(QStringLiteral("NIMBFUSEWRITE ") + entries + QStringLiteral(" #ProgramOnly")))
        << message.toStdString();
    EXPECT_EQ(sent(NIMB_FUSE_WRITE)[0].data, QByteArray("\xAC\xA0\x00\xE2\x00\x00\x00\x00\xFF\xE2", 10));
    // The lengths are 119, 121 and 122 digits. The data form takes exactly 120, and a 0X prefix
    // counts as part of the length.
    for (const QString &bad : {entries.left(119), entries + u'0', QStringLiteral("0X") + entries}) {
        EXPECT_FALSE(run(QStringLiteral("NIMBFUSEREAD ") + bad));
        EXPECT_EQ(message, QStringLiteral("Invalid Fuse Data passed!"));
    }
    EXPECT_FALSE(run(QStringLiteral("NIMBLOCKREAD 00112233")));
    EXPECT_EQ(message, QStringLiteral("Invalid Lock Data passed."));

    // A project cut short fails the line instead of sending an all-zero image.
    const QByteArray whole = vextest::readAll(board());
    vextest::writeFile(scriptFolder() + QStringLiteral("/SHORT.PRJ"), whole.left(2 * vextest::kBlock + 100));
    // Resets the frame count so that the zero expected below speaks for this line alone.
    sim.clearCounters();
    EXPECT_FALSE(run(QStringLiteral("NIMBFUSEWRITE #SHORT.PRJ")));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Unable to read the fuse data of the project file")));
    EXPECT_EQ(sim.framesReceived(0), 0);

    // A dump that cannot be written fails the read.
    EXPECT_FALSE(run(QStringLiteral("NIMBFUSEREAD #BOARD.PRJ#") + dump("no/such/dir/f.bin")));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Failed to create file ")));
}

TEST_F(FusesTest, LocksWriteReadAndVerify)
{
    // Called for the file it writes; the lines below refer to it by name.
    board();
    ASSERT_TRUE(run(QStringLiteral("NIMBLOCKWRITE #BOARD.PRJ"))) << message.toStdString();
    ASSERT_EQ(sent(NIMB_LOCK_WRITE).size(), 1);
    EXPECT_EQ(sent(NIMB_LOCK_WRITE)[0].data, kLock1);
    const QString out = dump("locks.bin");
    ASSERT_TRUE(run(QStringLiteral("NIMBLOCKREAD #BOARD.PRJ#") + out));
    // A lock dump is four bytes long, against six for fuses, with zeros after the one value read.
    EXPECT_EQ(od(out), QStringLiteral("3c 00 00 00"));
    EXPECT_TRUE(run(QStringLiteral("NIMBLOCKVERIFY #0X3C")));
    EXPECT_EQ(message, QStringLiteral("Security Fuse Verify Pass"));
    EXPECT_FALSE(run(QStringLiteral("NIMBLOCKVERIFY #0X3F")));
    EXPECT_EQ(message, QStringLiteral("Security Fuse Verify Fail"));
    // With no value to compare, the line succeeds.
    EXPECT_TRUE(run(QStringLiteral("NIMBLOCKVERIFY")));

    // The third field fails with its own number.
    project(QStringLiteral("LOCK3.PRJ"), 0, {{229, QByteArray("\xAC\xE0\x00\x3C", 4)}});
    // Forces a one-byte 0x15 reply to the lock read, which the engine must report as a failure of
    // the third field.
    sim.setReply(0, NIMB_LOCK_READ, QByteArray(1, 0x15));
    EXPECT_FALSE(run(QStringLiteral("NIMBLOCKREAD #LOCK3.PRJ")));
    EXPECT_EQ(message, QStringLiteral("Failed to read Lock Bytes 3!"));
}

TEST_F(FusesTest, XMEGARecordsStoreABytePerMask)
{
    // Value in byte 1 under the mask in byte 2, a second in 6 under 7.
    const QByteArray one("\x10\xE2\xFF\x00\x00\x00\x00\x00\x00\x00", 10);
    const QByteArray two("\x20\x12\xFF\x00\x00\x00\x34\xFF\x00\x00", 10);
    project(QStringLiteral("XM.PRJ"), 20, {{82, one + two}});
    ASSERT_TRUE(run(QStringLiteral("LOADCONFIG #XM.PRJ"))) << message.toStdString();
    // Each record takes two list items. The first uses 0xAA and leaves its second item empty, as
    // it has no mask in byte 7; the second record takes 0x55 and 0x66. Each value is also copied
    // behind its mask, into byte 3 or byte 8.
    ASSERT_TRUE(run(QStringLiteral("NIMBFUSEWRITE #XM.PRJ###0XAA,,0X55,0X66"))) << message.toStdString();
    EXPECT_EQ(sent(NIMB_FUSE_WRITE)[0].data, QByteArray("\x10\xAA\xFF\xAA\x00\x00\x00\x00\x00\x00", 10));
    EXPECT_EQ(sent(NIMB_FUSE_WRITE)[1].data, QByteArray("\x20\x55\xFF\x55\x00\x00\x66\xFF\x66\x00", 10));
    ASSERT_TRUE(run(QStringLiteral("NIMBFUSEREAD #XM.PRJ")));
    EXPECT_EQ(kelvo.FuseCount, 3);
    // The three values lie side by side in the buffer: the unused second place of the first record
    // leaves no gap.
    const auto read = engine.ChannelReadBuffer(0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(read.data()), 3), QByteArray("\xAA\x55\x66", 3));
}

TEST_F(FusesTest, AUartStartEntryIsWrittenSixTimesAndNeverRead)
{
    const QByteArray start("\x04\x00\x00\x00\x00\x00\x00\x01\x00\x00", 10);
    project(QStringLiteral("UART.PRJ"), 7, {{155, start + kHighFuse}});
    ASSERT_TRUE(run(QStringLiteral("NIMBFUSEWRITE #UART.PRJ"))) << message.toStdString();
    // Six frames for the start entry and one for the high fuse make seven, and the count below
    // follows the frames, not the two records.
    EXPECT_EQ(sent(NIMB_FUSE_WRITE).size(), 7);
    EXPECT_EQ(kelvo.FuseCount, 7);
    ASSERT_TRUE(run(QStringLiteral("NIMBFUSEREAD #UART.PRJ")));
    ASSERT_EQ(sent(NIMB_FUSE_READ).size(), 1);
    EXPECT_EQ(sent(NIMB_FUSE_READ)[0].data, kHighFuse);
}

TEST_F(FusesTest, AScriptLoadsTheProjectEntersProgrammingModeChecksThePartAndSetsItsFuses)
{
    const QString file = board();
    engine.UseAutoInit = false;
    load({QStringLiteral(";VSFHeader"), QStringLiteral("SETCONFIGOVERRIDE #BOARD.PRJ"),
          QStringLiteral("LOADCONFIG #BOARD.PRJ"), QStringLiteral("PUTINNIMBMODE"),
          QStringLiteral("CHECKSIGNATURE 0X00000001E950F 0 0 #NO_RETRY#Fuse Write"),
          QStringLiteral("NIMBFUSEWRITE #BOARD.PRJ"), QStringLiteral("NIMBFUSEREAD #BOARD.PRJ"),
          QStringLiteral("NIMBPREERASEFUSEVERIFY #") + file, QStringLiteral("NIMBLOCKWRITE #BOARD.PRJ"),
          QStringLiteral("NIMBLOCKREAD #BOARD.PRJ"), QStringLiteral("NIMBLOCKVERIFY #0X3C")});
    runToEnd(40);
    ASSERT_TRUE(finished());
    EXPECT_FALSE(kelvo.FailDisconnected) << kelvo.GetCurrentErrorMessage().toStdString();
    EXPECT_EQ(sim.target(0).storedValue(kLowFuse), QByteArray("\xE2", 1));
    EXPECT_EQ(sim.target(0).storedValue(kLock1), QByteArray("\x3C", 1));
    // Programming mode is entered once for the whole script; the fuse and lock lines that follow
    // must not start it again.
    EXPECT_EQ(sim.framesReceived(0, NIMB_ISP_INIT), 1);
}

} // namespace

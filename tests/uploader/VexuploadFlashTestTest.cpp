// The internal flash test on a simulated programmer: the range block, the
// fill over status polls and the ways it ends.
#include "uploader/UploaderOnSim.h"

#include "platform/Clock.h"

#include <QTimer>

namespace uploadertest {
namespace {

// Checks the uploader's internal flash test at two levels: the 186-byte range block is built and
// compared byte by byte, then whole runs go over the simulated line. The fixture brings up one
// programmer at node 0, and each test scripts how the run ends before it calls FlashTest on the
// state. The return value, FlashTestText and, after a pass, the simulator's store show how the run
// was judged.
TEST(VexuploadFlashTestBlock, PagesHighByteFirstAndTheChecksumOfItsBytes)
{
    const QByteArray whole = TVexupload::FlashTestRangeBlock(0, 0xFF00);
    ASSERT_EQ(whole.size(), 186);
    EXPECT_EQ(whole.mid(114, 4), QByteArray("\x00\x00\x00\xFF", 4));
    const QByteArray small = TVexupload::FlashTestRangeBlock(0x100, 0x200);
    EXPECT_EQ(small.mid(114, 4), QByteArray("\x00\x01\x00\x02", 4));
    // The pages 0x01 and 0x02 are the other non-zero bytes, and the checksum brings the sum to
    // zero in eight bits: 0x01 + 0x02 + 0xFD = 0x100.
    EXPECT_EQ(quint8(small[137]), 0xFD);
    EXPECT_EQ(small.count('\0'), 186 - 3);
}

class VexuploadFlashTest : public UploaderOnSim {
protected:
    void SetUp() override
    {
        UploaderOnSim::SetUp();
        startLine({0});
        readSettings();
        // Comes after readSettings(), because ReadSettings sets the channel count itself.
        attachChannels(1);
    }
};

TEST_F(VexuploadFlashTest, PassFillsTheRangeAndSaysSo)
{
    sim.setFlashTestRun(0, 4, vextest::SimProgrammer::FlashTestEnd::Waiting);
    EXPECT_EQ(state.FlashTest(0x100, 0x200, 0x55, QStringLiteral("55")), TVexupload::ftPassed) << state.FlashTestText.toStdString();
    EXPECT_EQ(state.FlashTestText, QStringLiteral("Internal Programmer FLASH Memory Test: PASS\nThe specified location is now set to: 55"));
    EXPECT_EQ(sim.loadedConfig(0).size(), 106);
    EXPECT_EQ(sim.requests(0).last().command, 1); // polled to the end
    const QByteArray store = sim.storeImage(0);
    // Three page records of 260 bytes, each with its data from byte 1. The range 0x100 to 0x200
    // fills pages 1 and 2, so the end page is included.
    ASSERT_EQ(store.size(), 3 * 260);
    EXPECT_EQ(store.mid(260 + 1, 256), QByteArray(256, char(0x55)));
    EXPECT_EQ(store.mid(2 * 260 + 1, 256), QByteArray(256, char(0x55)));
}

TEST_F(VexuploadFlashTest, ProgrammerErrorEscapeAndSilenceEachFail)
{
    sim.setFlashTestRun(0, 2, vextest::SimProgrammer::FlashTestEnd::Error, 7);
    EXPECT_EQ(state.FlashTest(0, 0x100, 0xFF, QStringLiteral("FF")), TVexupload::ftFailed);
    EXPECT_TRUE(state.FlashTestFailed);
    EXPECT_TRUE(state.FlashTestText.startsWith(QStringLiteral("Failed to performing internal FLASH test.\n")));

    sim.setStatus(0, 0, 0, 1, 0);
    sim.setFlashTestRun(0, 1000000, vextest::SimProgrammer::FlashTestEnd::Waiting);
    // The timer fires when FlashTest lets events run between polls, so the cancel reaches a run
    // already under way.
    state.OnFlashTestRunning = [this](bool running) {
        if (running)
            QTimer::singleShot(0, [this] { state.RequestCancel(); });
    };
    EXPECT_EQ(state.FlashTest(0, 0x100, 0xFF, QStringLiteral("FF")), TVexupload::ftCancelled);
    EXPECT_EQ(state.FlashTestText, QStringLiteral("Cancelled internal FLASH test."));
    state.OnFlashTestRunning = nullptr;

}

// Ten seconds of polls on a clock that skips the pauses between them.
TEST_F(VexuploadFlashTest, SilentProgrammerFailsAfterTenSeconds)
{
    SkippingClock skipping;
    platform::ScopedClock useClock(skipping);
    sim.setFlashTestRun(0, 1, vextest::SimProgrammer::FlashTestEnd::Silent);
    // Read after the skipping clock is installed, so that both times come from the same clock.
    const qint64 start = platform::currentClock().nowMs();
    EXPECT_EQ(state.FlashTest(0, 0x100, 0xFF, QStringLiteral("FF")), TVexupload::ftFailed);
    EXPECT_TRUE(state.FlashTestFailed);
    EXPECT_GE(platform::currentClock().elapsedSince(start), 10000);
}

} // namespace
} // namespace uploadertest

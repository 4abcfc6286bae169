// The channel's transfer settings as script lines set them, and their effect
// on the simulated programmer's target: swapped words written and read back,
// skipped blank pages, alignment from the line.
#include "Common/engine/ZenoScriptTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

using enginetest::EngineCommandsOnSim;
using vextest::SimMemory;

namespace {

// Script lines go one at a time through run(), and their effect is read back in three places: the
// channel's fields on kelvo, the simulator's target memory and the count of write frames node 0
// received. A setting stays on the channel for the lines after it, so the order of lines within a
// test matters. SetUp gives node 0 a 4096-byte flash with 256-byte pages, and the write tests pick
// addresses and lengths to suit.
constexpr quint8 kFlashWrite = 30;

class TransferSettingsTest : public EngineCommandsOnSim {
protected:
    void SetUp() override
    {
        // The base starts the simulator and sets up the channel, so it runs before anything below
        // touches either.
        EngineCommandsOnSim::SetUp();
        kelvo.MicroType = 5;
        sim.setTargetMemory(0, SimMemory::Flash, 4096, 256);
        // Equal to the simulated page size, so one write block is one page; the frame counts of
        // the blank-page test rely on it.
        kelvo.DeviceFlashAlign = 256;
    }
    QByteArray flash(int address, int count) const { return sim.targetBytes(0, SimMemory::Flash, address, count); }
};

TEST_F(TransferSettingsTest, EachLineSetsItsFieldAndNeverFails)
{
    struct Case {
        const char *line;
        int flashAlign, eepromAlign;
        bool swapFlash, swapEeprom, skipBlank;
    };
    // Each line starts from the fields of the one before.
    const Case cases[] = {
        {"SETFLASHALIGN 0x100", 256, 1, false, false, false},
        {"SETEEPROMALIGN 32", 256, 32, false, false, false},
        {"SETEEPROMALIGN PAGE", 256, 1, false, false, false},
        {"SETFLASHALIGN", 1, 1, false, false, false},
        {"SWAPFLASHBYTES", 1, 1, true, false, false},
        {"SWAPEEPROMBYTES yes", 1, 1, true, true, false},
        {"SWAPFLASHBYTES no", 1, 1, false, true, false},
        {"SWAPEEPROMBYTES NO", 1, 1, false, false, false},
        {"SKIPBLANKPAGEWRITE yes", 1, 1, false, false, true},
        {"SKIPBLANKPAGEWRITE", 1, 1, false, false, false},
        {"SKIPBLANKPAGEWRITE YES", 1, 1, false, false, true},
        {"SKIPBLANKPAGEWRITE ON", 1, 1, false, false, false},
    };
    // Without an argument the switches differ: SWAPFLASHBYTES turns swapping on, while
    // SKIPBLANKPAGEWRITE turns skipping off, as ON does too.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // A marker: message keeps its text unless a line sets it, so finding this again shows that
        // the line reported nothing.
        message = QStringLiteral("before");
        EXPECT_TRUE(run(QLatin1String(c.line)));
        EXPECT_EQ(message, QStringLiteral("before"));
        EXPECT_EQ(kelvo.DeviceFlashAlign, c.flashAlign);
        EXPECT_EQ(kelvo.DeviceEepromAlign, c.eepromAlign);
        EXPECT_EQ(kelvo.SwapFlashBytes, c.swapFlash);
        EXPECT_EQ(kelvo.SwapEepromBytes, c.swapEeprom);
        EXPECT_EQ(kelvo.SkipBlankPageWrite, c.skipBlank);
    }
}

TEST_F(TransferSettingsTest, SwappedWordsReachTheTargetAndReadBackUnswapped)
{
    ASSERT_TRUE(run(QStringLiteral("SWAPFLASHBYTES"))) << message.toStdString();
    ASSERT_TRUE(run(QStringLiteral("NIMBFLASHWRITE 0 4 HEXSTRING 11223344"))) << message.toStdString();
    // The bytes of each pair change places: 11 22 33 44 is stored as 22 11 44 33.
    EXPECT_EQ(flash(0, 4), QByteArray::fromHex("22114433"));

    ASSERT_TRUE(run(QStringLiteral("NIMBFLASHREAD 0 256 FILE #back.bin"))) << message.toStdString();
    // Swapping is still on, so the read swaps the pairs back. The file holds 256 bytes, of which
    // the four written ones are compared.
    EXPECT_EQ(vextest::readAll(QDir(engine.ScriptPath).filePath(QStringLiteral("back.bin"))).left(4),
              QByteArray::fromHex("11223344"));

    ASSERT_TRUE(run(QStringLiteral("SWAPFLASHBYTES NO")));
    // The next page, clear of the swapped bytes at 0.
    ASSERT_TRUE(run(QStringLiteral("NIMBFLASHWRITE 0x100 4 HEXSTRING 11223344"))) << message.toStdString();
    EXPECT_EQ(flash(0x100, 4), QByteArray::fromHex("11223344"));
}

TEST_F(TransferSettingsTest, BlankPagesAreSkippedOnlyAfterTheLineSaysYes)
{
    // 1024 hex digits make 512 bytes of 0xFF, two full pages.
    const QString write = QStringLiteral("NIMBFLASHWRITE 0 512 HEXSTRING ") + QString(1024, u'F');
    ASSERT_TRUE(run(QStringLiteral("SKIPBLANKPAGEWRITE YES")));
    ASSERT_TRUE(run(write)) << message.toStdString();
    EXPECT_EQ(sim.framesReceived(0, kFlashWrite), 0);
    ASSERT_TRUE(run(QStringLiteral("SKIPBLANKPAGEWRITE NO")));
    ASSERT_TRUE(run(write)) << message.toStdString();
    // The count runs from the start of the test. It was still 0 after the skipped write, so both
    // frames belong to this one.
    EXPECT_EQ(sim.framesReceived(0, kFlashWrite), 2);
}

} // namespace

// What the memory transfers share: block sizes by command and family, the
// fast-comms write commands, the address pointer's bytes on the wire, the
// write buffer's growth and preset, the second memory's name and the
// resolution of data-file names.
#include "Common/engine/ZenoScriptTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using enginetest::EngineCommandsOnSim;

namespace {

// The tests fall into two groups. The TransferFramework ones call the engine's size, command and
// buffer rules directly and need no simulator, while the TransferOnSim ones set the family through
// kelvo.MicroType and look at the requests that reached node 0, or at names the engine returns.
// Block size and write buffer are state that outlives a call, so several checks depend on what the
// call before them left behind.
struct BlockSizeCase {
    int command;
    int pageSize;
    int microType;
    int blockSize;
};

TEST(TransferFramework, BlockSizeFollowsCommandPageSizeAndFamily)
{
    const BlockSizeCase cases[] = {
        {30, 2, 24, 2},   {30, 2, 5, 64},  {30, 128, 5, 128}, {31, 1, 5, 64},  {54, 256, 5, 256},
        {32, 1, 5, 64},   {32, 4, 26, 8},  {33, 512, 31, 8},  {33, 2, 5, 2},   {53, 16, 5, 16},
        {83, 64, 5, 64},  {84, 512, 5, 64},
    };
    TZenoScript engine;
    // The same command and page size can give different blocks by family: command 30 with a page
    // of 2 gives 2 for type 24 but 64 for type 5.
    for (const BlockSizeCase &c : cases) {
        EXPECT_EQ(engine.SetBlockSize(c.command, c.pageSize, c.microType), c.blockSize)
            << c.command << " " << c.pageSize << " " << c.microType;
        EXPECT_EQ(engine.CurrentBlockSize, c.blockSize);
    }
    // Z-Wave parts always move 256 bytes and leave the last choice standing.
    EXPECT_EQ(engine.SetBlockSize(30, 512, 25), 256);
    // 64 comes from the last row of the table; the call for type 25 returned 256 without storing
    // it.
    EXPECT_EQ(engine.CurrentBlockSize, 64);
}

TEST(TransferFramework, FastCommandsLeaveTheLastTwoBlocksOrdinary)
{
    // Of ten blocks, 0 to 7 may go fast and 8 and 9 may not, so 7 is the last index to get the
    // fast command.
    EXPECT_EQ(TZenoScript::GetFastCommand(30, 7, 10), 71);
    EXPECT_EQ(TZenoScript::GetFastCommand(32, 0, 10), 72);
    EXPECT_EQ(TZenoScript::GetFastCommand(30, 8, 10), 30);
    // With two blocks in all, even the first is one of the last two.
    EXPECT_EQ(TZenoScript::GetFastCommand(32, 0, 2), 32);
    // Command 83 comes back unchanged although its position would allow a fast one.
    EXPECT_EQ(TZenoScript::GetFastCommand(83, 0, 10), 83);
}

TEST(TransferFramework, SerialEepromsCountTheirUnitInWords)
{
    // 16 words of two bytes each are 32 bytes.
    EXPECT_EQ(TZenoScript::CheckEeepromAlign(27, 16), 32);
    EXPECT_EQ(TZenoScript::CheckEeepromAlign(5, 16), 16);
}

TEST(TransferFramework, WriteBufferGrowsOnceAndPresetsWhatIsAsked)
{
    TZenoScript engine;
    QString message;
    EXPECT_TRUE(engine.ChannelWriteBuffer(3).empty());
    ASSERT_TRUE(engine.CreateWriteBuffer(3, 10, message));
    std::span<quint8> buffer = engine.ChannelWriteBuffer(3);
    // A request for 10 bytes still gets 4096 + 512 = 4608; the 5000 asked for further down gets
    // 5000 + 512 = 5512.
    ASSERT_EQ(buffer.size(), 4608u);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + 4096, [](quint8 b) { return b == 0xFF; }));

    // A value other than the 0xFF preset, so that the next call shows exactly how far it presets.
    std::fill(buffer.begin(), buffer.end(), quint8(0x11));
    ASSERT_TRUE(engine.CreateWriteBuffer(3, 100, message));
    // Fetched again after the call, since a span does not follow a buffer that is reallocated.
    buffer = engine.ChannelWriteBuffer(3);
    ASSERT_EQ(buffer.size(), 4608u);
    EXPECT_EQ(buffer[99], 0xFF);
    EXPECT_EQ(buffer[100], 0x11); // beyond the request: as the last command left it

    ASSERT_TRUE(engine.CreateWriteBuffer(3, 5000, message));
    EXPECT_EQ(engine.ChannelWriteBuffer(3).size(), 5512u);
}

class TransferOnSim : public EngineCommandsOnSim {};

TEST_F(TransferOnSim, AddressPointerTakesFourBytesOnlyOnZWaveParts)
{
    kelvo.MicroType = 25;
    // The last argument is the unit the address is counted in: 0x20000 / 2 = 0x10000, sent high
    // byte first as 00 01 00 00.
    ASSERT_TRUE(engine.NIMBSetAddress(0, 0x20000, 2));
    kelvo.MicroType = 5;
    ASSERT_TRUE(engine.NIMBSetAddress(0, 0x20000, 2));
    ASSERT_TRUE(engine.NIMBSetAddress(0, 0x1234, 1));
    const QList<vextest::SimRequest> requests = sent(NIMB_SET_ADDRESS);
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].data, QByteArray::fromHex("00010000"));
    // The same 0x10000 cut to its low two bytes.
    EXPECT_EQ(requests[1].data, QByteArray::fromHex("0000"));
    EXPECT_EQ(requests[2].data, QByteArray::fromHex("1234"));

    // A different reply byte from the programmer makes the call return false.
    sim.setReply(0, NIMB_SET_ADDRESS, QByteArray(1, char(0x15)));
    EXPECT_FALSE(engine.NIMBSetAddress(0, 0, 1));
}

TEST_F(TransferOnSim, SecondMemoryIsNamedByFamily)
{
    const std::pair<int, const char *> cases[] = {{25, "NVR"}, {26, "Erase Sector"}, {29, "Erase Sector"},
                                                  {31, "Erase Sector"}, {27, "Eeprom"}, {5, "Eeprom"}};
    for (const auto &[microType, name] : cases) {
        kelvo.MicroType = quint8(microType);
        EXPECT_EQ(engine.GetEeepromDescription(0), QLatin1String(name)) << microType;
    }
}

TEST_F(TransferOnSim, DataFileNamesResolveInTheScriptFolder)
{
    const QString folder = engine.ScriptPath;
    vextest::writeFile(folder + QStringLiteral("/Data.bin"), "x");
    const QString inFolder = QDir(folder).absoluteFilePath(QStringLiteral("Data.bin"));
    const QString before = QDir::currentPath();

    EXPECT_EQ(engine.GetFileName(QStringLiteral("Data.bin")), inFolder);
    EXPECT_EQ(engine.GetFileName(QStringLiteral("DATA.BIN")), inFolder); // scripts upper-case their lines
    // The folder part is dropped, with either kind of slash, and the bare file name is looked up
    // in the script folder.
    EXPECT_EQ(engine.GetFileName(QStringLiteral("/nowhere/else/Data.bin")), inFolder);
    EXPECT_EQ(engine.GetFileName(QStringLiteral("C:\\Jobs\\Data.bin")), inFolder);
    // A name that is not found comes back as it was given, not as a path into the script folder.
    EXPECT_EQ(engine.GetFileName(QStringLiteral("Missing.bin")), QStringLiteral("Missing.bin"));
    EXPECT_EQ(QDir::currentPath(), before); // the process's folder never moves
}

} // namespace

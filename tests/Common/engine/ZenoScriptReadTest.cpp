// The read commands over a pseudo-terminal against the simulated
// programmer's target: whole memories into binary, Intel HEX and checksummed
// record files checked by independent tools, the read loop's requests by
// frame count (set-address, retries, halves of large blocks), a link that
// dies, an abort and a stopped run, masks and swapped bytes, the line's
// errors, and the other destinations.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "components/channel/MUXChannelList.h"
#include "support/ExternalTools.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>


using enginetest::EngineRecordOnSim;
using vextest::SimMemory;
using vextest::randomBytes;

namespace {

constexpr int kFlashSize = 256 * 1024;
constexpr int kFlashUnit = 256; // a 256-byte page flash, like the ATmega2560's

class ReadTest : public EngineRecordOnSim {
protected:
    void SetUp() override
    {
        EngineRecordOnSim::SetUp();
        image = randomBytes(kFlashSize, 2560);
        kelvo.MicroType = 5;
        setFlashUnit(kFlashUnit);
        sim.clearCounters();
    }

    // The unit the programmer's pointer counts flash in, on both sides.
    void setFlashUnit(int unit)
    {
        sim.setTargetMemory(0, SimMemory::Flash, kFlashSize, unit);
        sim.setTargetBytes(0, SimMemory::Flash, 0, image);
        kelvo.DeviceFlashAlign = unit;
        kelvo.FlashAlignKnown = kelvo.EepromAlignKnown = true;
    }

    QString path(const QString &name) const { return QDir(engine.ScriptPath).filePath(name); }
    int frames(quint8 command) const { return sim.framesReceived(0, command); }
    void expectLinkSettingsBack(int attempts = 2)
    {
        EXPECT_EQ(engine.Coms().Timeout(), 150);
        EXPECT_EQ(engine.Coms().Attempts(), attempts);
        EXPECT_EQ(engine.ScriptTimeout, 150);
    }

    // The data of a checksummed record file, checked record by record with python3.
    std::optional<QByteArray> recordFileData(const QString &file)
    {
        static const QString check = QStringLiteral(
            "import sys\n"
            "data = open(sys.argv[1], 'rb').read()\n"
            "assert len(data) % 259 == 0, 'not whole records'\n"
            "out = bytearray()\n"
            "for k in range(len(data) // 259):\n"
            "    record = data[k * 259:(k + 1) * 259]\n"
            "    assert sum(record) % 256 == 0, 'checksum of record %d' % k\n"
            "    assert record[256] * 256 + record[257] == k, 'number of record %d' % k\n"
            "    out += record[:256]\n"
            "sys.stdout.buffer.write(out)\n");
        return vextest::runTool(QStringLiteral("python3"), {QStringLiteral("-c"), check, file});
    }

    QByteArray image;
};

TEST_F(ReadTest, WholeFlashGoesToBinaryHexAndRecordFilesThatIndependentToolsRead)
{
    ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead 0 262144 FILE #flash.bin"))) << message.toStdString();
    EXPECT_EQ(message, QStringLiteral("Read back data successfully"));
    EXPECT_EQ(vextest::readAll(path(QStringLiteral("flash.bin"))), image);
    EXPECT_EQ(frames(NIMB_SET_ADDRESS), 1); // one contiguous read, one pointer
    EXPECT_EQ(frames(NIMB_FLASH_READ), 1024);
    EXPECT_EQ(sent(NIMB_FLASH_READ).constFirst().data, QByteArray::fromHex("0100"));
    expectLinkSettingsBack();

    ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead 0 262144 HEXFILE #flash.hex"))) << message.toStdString();
    ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead 0 262144 CRCFILE #flash.crc"))) << message.toStdString();
    EXPECT_EQ(QFileInfo(path(QStringLiteral("flash.crc"))).size(), 1024 * 259);
    if (!vextest::hasTool(QStringLiteral("objcopy")) || !vextest::hasTool(QStringLiteral("python3")))
        GTEST_SKIP() << "objcopy or python3 is not installed";
    ASSERT_TRUE(vextest::runTool(QStringLiteral("objcopy"),
                                 {QStringLiteral("-I"), QStringLiteral("ihex"), QStringLiteral("-O"),
                                  QStringLiteral("binary"), path(QStringLiteral("flash.hex")),
                                  path(QStringLiteral("objcopy.bin"))}));
    EXPECT_EQ(vextest::readAll(path(QStringLiteral("objcopy.bin"))), image);
    EXPECT_EQ(recordFileData(path(QStringLiteral("flash.crc"))), image);
}

// A dump is created where the line names it: a file of the same name beside
// the scripts, which a file to read would be found as, stays as it was.
TEST_F(ReadTest, ADumpToANewFileInAFolderLeavesTheSameNamedFileBesideTheScripts)
{
    vextest::writeFile(path(QStringLiteral("x.bin")), "kept");
    ASSERT_TRUE(QDir(engine.ScriptPath).mkpath(QStringLiteral("dumps")));
    for (const char *destination : {"FILE", "HEXFILE"}) {
        ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead 0 256 %1 #dumps/x.bin").arg(QLatin1String(destination))))
            << destination << ": " << message.toStdString();
        EXPECT_EQ(vextest::readAll(path(QStringLiteral("x.bin"))), QByteArray("kept")) << destination;
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("dumps/x.bin")))) << destination;
    }
    // A folder that is not there is not found elsewhere either.
    EXPECT_FALSE(run(QStringLiteral("NIMBFlashRead 0 256 FILE #missing/x.bin")));
    EXPECT_EQ(vextest::readAll(path(QStringLiteral("x.bin"))), QByteArray("kept"));
}

TEST_F(ReadTest, RecordFileHoldsWholeRecordsWithTheLastPaddedWithZeros)
{
    setFlashUnit(1); // 64-byte blocks
    ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead 0 600 CRCFILE #part.crc"))) << message.toStdString();
    EXPECT_EQ(QFileInfo(path(QStringLiteral("part.crc"))).size(), 3 * 259);
    if (!vextest::hasTool(QStringLiteral("python3")))
        GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(recordFileData(path(QStringLiteral("part.crc"))), image.left(600) + QByteArray(168, '\0'));
}

TEST_F(ReadTest, DroppedReplyIsRetriedAfterANewSetAddress)
{
    setFlashUnit(1); // 64-byte blocks
    // The second block's reply is lost once; the retry moves the pointer back to it.
    engine.OnScriptProgress = [this](QObject *, int, int value, int) {
        if (value == 0)
            sim.injectFault(0, vextest::SimFault::drop());
    };
    ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead 0 256 FILE #retry.bin"))) << message.toStdString();
    EXPECT_EQ(vextest::readAll(path(QStringLiteral("retry.bin"))), image.left(256));
    EXPECT_EQ(frames(NIMB_SET_ADDRESS), 2);
    EXPECT_EQ(sent(NIMB_SET_ADDRESS).constLast().data, QByteArray::fromHex("0040"));
    EXPECT_EQ(frames(NIMB_FLASH_READ), 4 + 1);
    expectLinkSettingsBack();
}

TEST_F(ReadTest, LinkDyingMidReadNamesPageAndAddressAndKeepsTheOldFile)
{
    vextest::writeFile(path(QStringLiteral("old.bin")), "previous image");
    engine.Coms().SetAttempts(1); // with more, the last attempt's set-address is what fails
    sim.setSilentAfter(0, 3);     // set-address and two blocks
    EXPECT_FALSE(run(QStringLiteral("NIMBFlashRead 0x400 1024 FILE #old.bin")));
    EXPECT_EQ(message, QStringLiteral("Failed to read data from target FLASH memory.\nFailed at Page 6 at address "
                                      "1536\nCommunication Error - 'ERROR - Communication Timeout'"));
    EXPECT_EQ(frames(NIMB_FLASH_READ), 3);
    EXPECT_EQ(vextest::readAll(path(QStringLiteral("old.bin"))), QByteArray("previous image"));
    expectLinkSettingsBack(1);
}

TEST_F(ReadTest, FailedSetAddressUsesUpTheAttempts)
{
    sim.setReply(0, NIMB_SET_ADDRESS, QByteArray(1, char(0x15)));
    EXPECT_FALSE(run(QStringLiteral("NIMBFlashRead 0 256 BUFFER")));
    EXPECT_EQ(message, QStringLiteral("Failed to Set Address Pointer!"));
    EXPECT_EQ(frames(NIMB_SET_ADDRESS), 2);
    EXPECT_EQ(frames(NIMB_FLASH_READ), 0);
    expectLinkSettingsBack();
}

TEST_F(ReadTest, LargeBlocksComeInTwoHalves)
{
    setFlashUnit(512);
    ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead 0x400 2048 FILE #large.bin"))) << message.toStdString();
    EXPECT_EQ(vextest::readAll(path(QStringLiteral("large.bin"))), image.mid(0x400, 2048));
    EXPECT_EQ(frames(NIMB_FLASH_READ), 4);
    EXPECT_EQ(frames(READ_UPPER_PAGE_POST_FLASH_READ), 4);
    EXPECT_EQ(sent(NIMB_SET_ADDRESS).constFirst().data, QByteArray::fromHex("0002"));

    // The upper half's failure names flash whatever was read.
    sim.setTargetMemory(0, SimMemory::Second, 4096, 512);
    kelvo.DeviceEepromAlign = 512;
    sim.setReply(0, READ_UPPER_PAGE_POST_FLASH_READ, QByteArray(1, char(0x15)));
    EXPECT_FALSE(run(QStringLiteral("NIMBEepromRead 0 512 BUFFER")));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Failed to read upper 256 bytes from target FLASH memory.\nFailed "
                                                  "at Page 0 at address 0")))
        << message.toStdString();
}

TEST_F(ReadTest, OperatorAbortEndsTheCycleAndDeliversNothing)
{
    engine.OnScriptProgress = [this](QObject *, int, int value, int) {
        if (value == 1)
            kelvo.Aborted = true;
    };
    EXPECT_TRUE(run(QStringLiteral("NIMBFlashRead 0 4096 FILE #aborted.bin")));
    EXPECT_EQ(frames(NIMB_FLASH_READ), 2);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("aborted.bin"))));
    EXPECT_FALSE(kelvo.Aborted); // the abort was handled
    expectLinkSettingsBack();
}

TEST_F(ReadTest, SwitchingAutomaticRunningOffStopsTheReadAsAFailure)
{
    engine.OnScriptProgress = [this](QObject *, int, int, int) { engine.SetAutoProgram(false); };
    EXPECT_FALSE(run(QStringLiteral("NIMBFlashRead 0 4096 FILE #stopped.bin")));
    EXPECT_EQ(message, QStringLiteral("Read stopped: automatic running was switched off"));
    EXPECT_EQ(frames(NIMB_FLASH_READ), 1);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("stopped.bin"))));
    expectLinkSettingsBack();
}

TEST_F(ReadTest, DestinationWriteFailureKeepsTheOldFile)
{
    const std::pair<const char *, const char *> cases[] = {{"FILE", "Failed to write file '"},
                                                           {"CRCFILE", "Failed to write file '"},
                                                           {"HEXFILE", "Failed to save to hexfile."}};
    // Root ignores file modes, so a file-size limit makes the writes fail.
    for (const auto &[destination, failure] : cases) {
        vextest::writeFile(path(QStringLiteral("kept.bin")), "previous image");
        bool read = false;
        {
            const vextest::FileSizeLimit limit(1000);
            read = run(QStringLiteral("NIMBFlashRead 0 4096 %1 #kept.bin").arg(QLatin1String(destination)));
        }

        EXPECT_FALSE(read) << destination;
        EXPECT_TRUE(message.startsWith(QLatin1String(failure))) << message.toStdString();
        EXPECT_EQ(vextest::readAll(path(QStringLiteral("kept.bin"))), QByteArray("previous image")) << destination;
    }
}

TEST_F(ReadTest, ProgressCaptionAndAlignment)
{
    TMUXChannelList::Of(kelvo).SetMUXCount(0);
    QList<int> progress;
    engine.OnScriptProgress = [&](QObject *, int, int value, int total) { progress << value << total; };
    ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead 0x103 2 BUFFER |calibration|"))) << message.toStdString();
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(), QStringLiteral("Operation: Reading from Flash - 'calibration'\nBUFFER"
                                                              "\nReading from 0x000103 to 0x000104\n"));
    EXPECT_EQ(sent(NIMB_SET_ADDRESS).constLast().data, QByteArray::fromHex("0001"));
    EXPECT_EQ(sent(NIMB_FLASH_READ).constLast().data, QByteArray::fromHex("0100"));
    EXPECT_EQ(engine.ChannelReadBuffer(0)[0], quint8(image[0x103]));
    EXPECT_EQ(progress, QList<int>({0, 2}));

    // Three whole blocks show page lines, each replacing the one before.
    progress.clear();
    ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead 0 600 BUFFER")));
    EXPECT_EQ(progress, QList<int>({0, 4, 1, 4, 2, 4}));
    QStringList rowMessages;
    for (int row = 0; row < TMUXChannelList::Of(kelvo).RowCount(); ++row)
        rowMessages << TMUXChannelList::Of(kelvo).Row(row).Message;
    EXPECT_TRUE(rowMessages.contains(QStringLiteral("Reading location 0x000200 (Page 3 of 3)")))
        << rowMessages.join(u'|').toStdString();
}

TEST_F(ReadTest, MaskAndSwappedBytes)
{
    setFlashUnit(1);
    sim.setTargetBytes(0, SimMemory::Flash, 0, QByteArray::fromHex("123456"));
    ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead 0 3 HEXSTRING #x#0x00FF#")));
    EXPECT_EQ(BufferToString(engine.ChannelReadBuffer(0).data(), 3), QStringLiteral("120056"));

    kelvo.SwapFlashBytes = true;
    ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead 0 3 BUFFER")));
    EXPECT_EQ(BufferToString(engine.ChannelReadBuffer(0).data(), 3), QStringLiteral("341256"));
    // RAM is never swapped.
    sim.setTargetBytes(0, SimMemory::Ram, 0, QByteArray::fromHex("123456"));
    ASSERT_TRUE(run(QStringLiteral("ReadTargetRam 0 3 BUFFER")));
    EXPECT_EQ(BufferToString(engine.ChannelReadBuffer(0).data(), 3), QStringLiteral("123456"));
}

TEST_F(ReadTest, RamReadsUseTheSecondMemorysUnitAndName)
{
    kelvo.DeviceEepromAlign = 2;
    kelvo.EepromAlignKnown = true;
    sim.setTargetMemory(0, SimMemory::Ram, 1024, 2);
    sim.setTargetBytes(0, SimMemory::Ram, 0x100, QByteArray::fromHex("A5"));
    ASSERT_TRUE(run(QStringLiteral("READTARGETRAM 0x100 1 BYTE")));
    EXPECT_EQ(sent(NIMB_SET_ADDRESS).constLast().data, QByteArray::fromHex("0080"));
    EXPECT_TRUE(kelvo.GetCurrentStatusCaption().startsWith(QStringLiteral("Operation: Reading from Eeprom - ")));

    sim.setReply(0, READ_TARGET_RAM, QByteArray(1, char(0x15)));
    EXPECT_FALSE(run(QStringLiteral("READTARGETRAM 0x100 2 WORD")));
    EXPECT_EQ(message, QStringLiteral("Failed to read data from target SRAM memory.\nFailed at Page 128 at address 256"
                                      "\nThe programmer refused the block"));
}

struct LineErrorCase {
    const char *line;
    const char *message;
    bool sendsRequests;
};

TEST_F(ReadTest, BadLinesFailClearly)
{
    const QString tooLongMask = QStringLiteral("NIMBFlashRead 0 16 BUFFER #f#0x") + QString(2050, u'F') + u'#';
    const LineErrorCase cases[] = {
        {"NIMBFlashRead", "No Start Location has been passed.", false},
        {"NIMBFlashRead 0", "No data read length has been passed.", false},
        {"NIMBFlashRead -5 16 BUFFER", "Database error retrieving data from-5", false},
        {"NIMBFlashRead 0 16777217 BUFFER",
         "Invalid Data Length has been passed.\nA read of 16777217 bytes is over the limit of 16777216 bytes.", false},
        {"NIMBFlashRead 0x7FFFFFFF 2 BUFFER",
         "Invalid Start location has been passed.\nA read of 2 bytes from 2147483647 runs past the largest address.",
         false},
        {"NIMBFlashRead 0 16 BUFFER #f#0x12G4#", "Invalid data mask '0x12G4': 'G4' at character 5 is not a "
                                                  "hexadecimal byte", false},
        {"NIMBFlashRead 0 16", "No destination specified.", true},
        {"NIMBFlashRead 0 2048 BYTE", "Failed to transfer data from buffer", true},
        {"NIMBFlashRead 0 16 file", "Read back data successfully", true}, // any other word: the read buffer
    };
    setFlashUnit(1);
    for (const LineErrorCase &c : cases) {
        sim.clearCounters();
        run(QLatin1String(c.line));
        EXPECT_EQ(message, QLatin1String(c.message)) << c.line;
        EXPECT_EQ(frames(NIMB_FLASH_READ) > 0, c.sendsRequests) << c.line;
    }
    sim.clearCounters();
    EXPECT_FALSE(run(tooLongMask));
    EXPECT_EQ(message, QStringLiteral("Invalid data mask: a mask holds at most 1024 bytes."));
    EXPECT_EQ(frames(NIMB_SET_ADDRESS), 0);
}

TEST_F(ReadTest, StartAndLengthFromRecordFields)
{
    if (!useDatabase())
        GTEST_SKIP() << "no database";
    database.set(id, QStringLiteral("Barcode1"), QStringLiteral("0x10"));
    database.set(id, QStringLiteral("Barcode2"), QStringLiteral("4"));
    ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead ProgStatus.Barcode1 Barcode2 BLOCK @ProgStatus.Barcode3")))
        << message.toStdString();
    EXPECT_EQ(database.field(id, QStringLiteral("Barcode3")).toString(),
              QString::fromLatin1(image.mid(0x10, 4).toHex().toUpper()));

    database.set(id, QStringLiteral("Barcode2"), QStringLiteral("many"));
    EXPECT_FALSE(run(QStringLiteral("NIMBFlashRead 0 Barcode2 BUFFER")));
    EXPECT_EQ(message, QStringLiteral("Invalid Data Length has been passed."));
}

TEST_F(ReadTest, VerdictFieldGetsPassOnceTheFileIsWritten)
{
    if (!useDatabase())
        GTEST_SKIP() << "no database";
    ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead 0 256 FILE novERIFY&Barcode2 #verdict.bin")))
        << message.toStdString();
    EXPECT_EQ(database.field(id, QStringLiteral("Barcode2")).toString(), QStringLiteral("PASS"));
    EXPECT_EQ(message, QStringLiteral("Read back data successfully"));
}

struct TextCase {
    const char *destination;
    QByteArray bytes;
    const char *text;
};

TEST_F(ReadTest, TextValuesOfTheRange)
{
    if (!useDatabase())
        GTEST_SKIP() << "no database";
    setFlashUnit(1);
    const TextCase cases[] = {
        {"HEXSTRING", QByteArray::fromHex("01AB00"), "01AB00"},
        {"STRING", QByteArray::fromHex("41E900"), "A\u00E9"},
        {"BCD", QByteArray::fromHex("123F"), "123"},
        {"BCD", QByteArray::fromHex("A1"), ""},
    };
    for (const TextCase &c : cases) {
        sim.setTargetBytes(0, SimMemory::Flash, 0x40, c.bytes);
        ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead 0x40 %1 %2 @ProgStatus.Barcode1")
                            .arg(c.bytes.size())
                            .arg(QLatin1String(c.destination))))
            << message.toStdString();
        EXPECT_EQ(database.field(id, QStringLiteral("Barcode1")).toString(), QString::fromUtf8(c.text))
            << c.destination;
    }
}

TEST_F(ReadTest, DataFileRangesReadWithoutTheTarget)
{
    vextest::writeFile(path(QStringLiteral("source.bin")), QByteArray::fromHex("0102030405"));
    ASSERT_TRUE(run(QStringLiteral("READDATAFROMFILE 0 99999999 FILE #copy.bin||||source.bin|")))
        << message.toStdString();
    EXPECT_EQ(vextest::readAll(path(QStringLiteral("copy.bin"))), QByteArray::fromHex("0102030405"));
    ASSERT_TRUE(run(QStringLiteral("READDATAFROMFILE 3 2 WORD ||||SOURCE.BIN|")));
    EXPECT_EQ(engine.ChannelReadBuffer(0)[0], 0x04);
    EXPECT_EQ(sim.framesReceived(0), 0);

    EXPECT_FALSE(run(QStringLiteral("READDATAFROMFILE 5 1 BUFFER ||||source.bin|")));
    EXPECT_EQ(message, QStringLiteral("Illegal range"));
    EXPECT_FALSE(run(QStringLiteral("READDATAFROMFILE 0 1 BUFFER ||||absent.bin|")));
    EXPECT_EQ(message, QStringLiteral("Failed to find file 'absent.bin'"));
}

} // namespace

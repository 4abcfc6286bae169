// The write commands over a pseudo-terminal against the simulated
// programmer's target: HEX and S-record files made by independent tools,
// partial units kept, blank pages, fast commands, large pages, Z-Wave
// chunks, polled writes on two channels, a link that dies, typed values as
// a table (GUID and the NVR checksum against python3), NVR parameter files,
// checksummed record files, repository serials and a stopped run.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "Common/database/IncrementalRepository.h"
#include "Common/engine/OperatorPrompts.h"
#include "support/ExternalTools.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <array>

using enginetest::EngineRecordOnSim;
using vextest::SimMemory;
using vextest::python;
using vextest::randomBytes;

namespace {

// Each setTargetMemory call for the flash uses this size, 0x40000 bytes. The highest address a
// test here writes is well below it, so the checks for untouched bytes behind the data stay inside
// the memory.
constexpr int kFlashSize = 256 * 1024;
// The quint8 constants are command numbers as framesReceived and sent take them. The tests compare
// exact counts per command, so a change in how a write is split into frames shows up here even
// when the right bytes land.
constexpr quint8 kFlashRead = 31;
constexpr quint8 kSetAddress = 34;
constexpr quint8 kFlashWrite = 30;
constexpr quint8 kEepromWrite = 32;
constexpr quint8 kPolledFlashWrite = 54;
constexpr quint8 kFastFlashWrite = 71;
constexpr quint8 kLoadLowerPage = 74;
constexpr quint8 kSystemStatus = 1;

// Fixture with one channel and one simulated programmer on node 0, set up as MicroType 5 with
// 256-byte flash pages. VerifyTest and PolledWriteTest build on it, so a changed default here also
// changes their page counts and frame counts.
class WriteTest : public EngineRecordOnSim {
protected:
    void SetUp() override
    {
        EngineRecordOnSim::SetUp();
        kelvo.MicroType = 5;
        setFlash(256);
        // Clearing comes last, so frames() starts from zero for the test body whatever the setup
        // before it has sent.
        sim.clearCounters();
    }

    // Gives the simulator and the channel the same flash unit. If only one side were changed, the
    // address pointer and the page size would disagree. It also erases the simulated flash to
    // 0xFF, so target bytes have to be stored after this call, not before it.
    void setFlash(int unit)
    {
        sim.setTargetMemory(0, SimMemory::Flash, kFlashSize, unit);
        kelvo.DeviceFlashAlign = unit;
        // Both units are marked as known, although only the flash unit gets a value here;
        // DeviceEepromAlign keeps what the base setup left in it.
        kelvo.FlashAlignKnown = kelvo.EepromAlignKnown = true;
    }
    // Files are created in the engine's script folder, which is why the script lines can name them
    // without a folder, as in #app.hex.
    QString path(const QString &name) const { return QDir(engine.ScriptPath).filePath(name); }
    int frames(quint8 command) const { return sim.framesReceived(0, command); }
    QByteArray flash(int address, int count) const { return sim.targetBytes(0, SimMemory::Flash, address, count); }
    QByteArray eeprom(int address, int count) const { return sim.targetBytes(0, SimMemory::Second, address, count); }
    // The value the panel shows under a parameter's caption.
    QString shown(const QString &caption) const
    {
        // Captions and values are trimmed before use, and just the first value of the row is
        // returned. The first row with a matching caption wins.
        for (int row = 0; row < kelvo.InfoRowCount(); ++row)
            if (kelvo.InfoRow(row).caption.trimmed() == caption)
                return kelvo.InfoRow(row).values.value(0).trimmed();
        // A missing caption gives an empty string, so a comparison with the expected text fails
        // instead of reading a row that is not there.
        return {};
    }
};

TEST_F(WriteTest, HexAndSRecordFilesFromIndependentToolsProgramTheFlash)
{
    // 20000 bytes are 78 pages of 256 and 32 bytes more, so the last page is partly filled. From
    // 0x2105 the first page is partial too: the data begins 5 bytes into it.
    const QByteArray data = randomBytes(20000, 7);
    vextest::writeFile(path(QStringLiteral("app.bin")), data);
    struct Tool {
        const char *file;
        int address;
        QString program;
        QStringList arguments;
    };
    // The two files hold the same data at different addresses and in different formats. Each
    // address is given twice, once as a number for the checks and once in the tool's arguments,
    // and the two must agree.
    const Tool tools[] = {
        {"app.hex", 0x1000, QStringLiteral("objcopy"),
         {QStringLiteral("-I"), QStringLiteral("binary"), QStringLiteral("-O"), QStringLiteral("ihex"),
          QStringLiteral("--change-addresses"), QStringLiteral("0x1000"), path(QStringLiteral("app.bin")),
          path(QStringLiteral("app.hex"))}},
        {"app.srec", 0x2105, QStringLiteral("srec_cat"),
         {path(QStringLiteral("app.bin")), QStringLiteral("-binary"), QStringLiteral("-offset"),
          QStringLiteral("0x2105"), QStringLiteral("-o"), path(QStringLiteral("app.srec"))}},
    };
    for (const Tool &tool : tools) {
        SCOPED_TRACE(tool.file);
        // GTEST_SKIP returns from the whole test, so a missing srec_cat marks it as skipped even
        // though the objcopy case has already run.
        if (!vextest::runTool(tool.program, tool.arguments))
            GTEST_SKIP() << tool.program.toStdString() << " is not installed";
        // Starts each file on erased flash. Without this the bytes of the first file, from 0x1000
        // on, would still be there when the second is checked for 0xFF below 0x2105.
        sim.setTargetMemory(0, SimMemory::Flash, kFlashSize, 256);
        // With -1 for start and length, both are taken from the file's own records, so the line
        // carries no address that could hide a wrong one.
        ASSERT_TRUE(run(QStringLiteral("NIMBFLASHWRITE -1 -1 HEXFILE -1 #%1|Application").arg(QLatin1String(tool.file))))
            << message.toStdString();
        EXPECT_EQ(flash(tool.address, data.size()), data);
        EXPECT_EQ(flash(0, tool.address), QByteArray(tool.address, char(0xFF)));
        // The page's worth of bytes behind the data must still be erased, which shows that the
        // padding of the last partial page did not program anything.
        EXPECT_EQ(flash(tool.address + data.size(), 256), QByteArray(256, char(0xFF)));
        EXPECT_TRUE(message.startsWith(QStringLiteral("\nProgramming Statistics\nProgrammed pages:\t")));
        // A write works with a longer timeout of its own, 1000 ms as the dead link test below
        // shows. These two lines check that the channel has 150 ms and two tries again for the
        // command that follows.
        EXPECT_EQ(engine.Coms().Timeout(), 150);
        EXPECT_EQ(engine.Coms().Attempts(), 2);

        ASSERT_TRUE(run(QStringLiteral("VDSFLASHVERIFY -1 -1 FILE #%1# # #NODIALOG").arg(path(QLatin1String(tool.file)))))
            << message.toStdString();
        EXPECT_EQ(message, QStringLiteral("Verify PASS"));
    }
}

// A HEX file's data goes where the file puts it, also on a part whose flash
// starts at 0x08000000 (the programmer counts from there), and its second
// memory counts from 0 there.
TEST_F(WriteTest, HexDataIsTakenAtTheStartAddressWhereverTheMemoryStarts)
{
    const QByteArray data = randomBytes(0x100, 11);
    vextest::writeFile(path(QStringLiteral("data.bin")), data);
    constexpr qint64 kArm = 0x08000000;
    // One row is a script line and where its data must land. The landing address is counted as the
    // part counts it, including the flash start, and is turned into a simulator offset further
    // down.
    struct Case {
        qint64 flashStart;
        SimMemory memory;
        const char *line;
        qint64 at; // where data[from] lands
        int from;
        bool verifies; // the whole file written where it belongs
    };
    // The decimal starts are flash addresses: 134217984 is 0x08000100 and 134218112 is 0x08000180.
    // In the fourth row file address 0x180 is data[0x80], since the file begins at 0x100, and it
    // goes to 0x400. In the fifth row the file start 256 is counted from the flash start, while
    // with -1 it follows from the line's own start.
    const Case cases[] = {
        {0, SimMemory::Flash, "NIMBFLASHWRITE 256 256 HEXFILE 256 #app.hex", 0x100, 0, true},
        {0, SimMemory::Flash, "NIMBFLASHWRITE 256 256 HEXFILE -1 #app.hex", 0x100, 0, true},
        {0, SimMemory::Flash, "NIMBFLASHWRITE 256 256 HEXFILE #app.hex", 0x100, 0, true},
        {0, SimMemory::Flash, "NIMBFLASHWRITE 0x400 0x80 HEXFILE 0x180 #app.hex", 0x400, 0x80, false},
        {kArm, SimMemory::Flash, "NIMBFLASHWRITE 134217984 256 HEXFILE 256 #app.hex", kArm + 0x100, 0, true},
        {kArm, SimMemory::Flash, "NIMBFLASHWRITE -1 -1 HEXFILE -1 #app.hex", kArm + 0x100, 0, true},
        {kArm, SimMemory::Flash, "NIMBFLASHWRITE 134218112 128 HEXFILE -1 #app.hex", kArm + 0x180, 0x80, false},
        {kArm, SimMemory::Second, "NIMBEEPROMWRITE 256 256 HEXFILE 256 #app.hex", 0x100, 0, true},
        {kArm, SimMemory::Second, "NIMBEEPROMWRITE -1 -1 HEXFILE -1 #app.hex", 0x100, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const bool flashCase = c.memory == SimMemory::Flash;
        // The HEX file is made anew for each case. For flash it carries the part's full address,
        // such as 0x08000100; for the second memory it stays at 0x100 even when the flash starts
        // at 0x08000000.
        const qint64 fileAddress = (flashCase ? c.flashStart : 0) + 0x100;
        if (!vextest::runTool(QStringLiteral("objcopy"),
                              {QStringLiteral("-I"), QStringLiteral("binary"), QStringLiteral("-O"), QStringLiteral("ihex"),
                               QStringLiteral("--change-addresses"), QString::number(fileAddress),
                               path(QStringLiteral("data.bin")), path(QStringLiteral("app.hex"))}))
            GTEST_SKIP() << "objcopy is not installed";
        kelvo.FlashStartAddress = int(c.flashStart);
        // Both memories are erased for each case, because the rows write overlapping ranges and
        // the check below expects 0xFF from offset 0 up to the data.
        sim.setTargetMemory(0, SimMemory::Flash, kFlashSize, 256);
        sim.setTargetMemory(0, SimMemory::Second, 4096, 1);
        ASSERT_TRUE(run(QLatin1String(c.line))) << message.toStdString();
        // The simulator counts from 0, so the flash start is taken off again: 0x08000180 becomes
        // offset 0x180.
        const int offset = int(c.at - (flashCase ? c.flashStart : 0));
        // The bytes from data[from] to the end are compared. With from at 0x80 that is the second
        // half, 0x80 bytes, which is also the length those lines ask for.
        EXPECT_EQ(sim.targetBytes(0, c.memory, offset, data.size() - c.from), data.mid(c.from));
        EXPECT_EQ(sim.targetBytes(0, c.memory, 0, offset), QByteArray(offset, char(0xFF)));

        const QString verify = flashCase ? QStringLiteral("VDSFLASHVERIFY") : QStringLiteral("VDSEEPROMVERIFY");
        // The verify covers the whole file at the file's own addresses. It has to fail for the
        // rows that wrote just half of the data, because the place of data[0] is still erased
        // there.
        EXPECT_EQ(run(verify + QStringLiteral(" -1 -1 FILE #%1# # #NODIALOG").arg(path(QStringLiteral("app.hex")))),
                  c.verifies)
            << message.toStdString();
    }
}

TEST_F(WriteTest, PartOfAUnitKeepsTheRestOfThePage)
{
    const QByteArray page = randomBytes(256, 3);
    // The page is filled first, so that the bytes around the ten written ones have known values
    // and a lost neighbour would show in the comparison of the full page.
    sim.setTargetBytes(0, SimMemory::Flash, 0x100, page);
    ASSERT_TRUE(run(QStringLiteral("NIMBFLASHWRITE 0x105 10 HEXSTRING 00112233445566778899"))) << message.toStdString();
    QByteArray expected = page;
    const QByteArray data = QByteArray::fromHex("00112233445566778899");
    // The simulated flash combines old and new bytes with AND, as nothing erased the page: an old
    // 0xF0 written with 0x11 leaves 0x10. Comparing with the plain data would fail.
    for (int i = 0; i < data.size(); ++i)
        expected[5 + i] = char(page[5 + i] & data[i]); // flash bits only clear
    EXPECT_EQ(flash(0x100, 256), expected);
    EXPECT_EQ(frames(kFlashRead), 2); // the head unit and the tail unit
    // Bytes 0x105 to 0x10E begin and end in the same page. It is therefore read once for the head
    // and once for the tail, but goes out in a single write.
    EXPECT_EQ(frames(kFlashWrite), 1);
}

TEST_F(WriteTest, BlankPagesAreSkippedAndCounted)
{
    kelvo.SkipBlankPageWrite = true;
    // Four pages: 0 and 2 hold data, 1 and 3 are filled with 0xFF. This puts one blank page
    // between two written ones and one at the end.
    QByteArray data = randomBytes(1024, 5);
    data.replace(256, 256, QByteArray(256, char(0xFF)));
    data.replace(768, 256, QByteArray(256, char(0xFF)));
    vextest::writeFile(path(QStringLiteral("pages.bin")), data);
    ASSERT_TRUE(run(QStringLiteral("NIMBFLASHWRITE 0 -1 FILE 0 #pages.bin"))) << message.toStdString();
    // The last write position is 0x0200, the start of page 2, because the blank page 3 behind it
    // is counted as skipped and not sent.
    EXPECT_EQ(message, QStringLiteral("\nProgramming Statistics\nTotal number of pages:\t\t\t4\nProgrammed pages (non "
                                      "0xFF data):\t\t2\nSkipped pages (all 0xFF data):\t\t2\nLast write position:\t\t\t"
                                      "0x0200\nPage size:\t\t\t\t256"));
    EXPECT_EQ(frames(kFlashWrite), 2);
    EXPECT_EQ(frames(kSetAddress), 2); // the start, and again after the skipped page
    // The skipped pages still compare equal, since the flash was erased beforehand and already
    // holds 0xFF there.
    EXPECT_EQ(flash(0, 1024), data);
}

TEST_F(WriteTest, FastCommandsDependOnTheFirmware)
{
    engine.FastWrite = true;
    vextest::writeFile(path(QStringLiteral("five.bin")), randomBytes(5 * 256, 9));
    // Version 5.04n gets the fast command and 5.03n does not. An empty version, as when none has
    // been read, is treated like the old one and all five pages go the ordinary way.
    const struct {
        const char *version;
        int fast;
    } cases[] = {{"Version 5.04n", 4}, {"Version 5.03n", 0}, {"", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        // The counts are expected per case, so the frames of the case before must not be added to
        // them, and the flash is erased again for the same reason.
        sim.clearCounters();
        sim.setTargetMemory(0, SimMemory::Flash, kFlashSize, 256);
        kelvo.SetVersionNumber(QLatin1String(c.version));
        ASSERT_TRUE(run(QStringLiteral("NIMBFLASHWRITE 0 -1 FILE 0 #five.bin"))) << message.toStdString();
        EXPECT_EQ(frames(kFastFlashWrite), c.fast);
        // The last two blocks of the count, which ends with an empty one, go the ordinary way.
        EXPECT_EQ(frames(kFlashWrite), 5 - c.fast);
        EXPECT_EQ(flash(0, 5 * 256), vextest::readAll(path(QStringLiteral("five.bin"))));
    }
}

TEST_F(WriteTest, LargePagesGoInTwoHalves)
{
    setFlash(512);
    // 1000 bytes on 512-byte pages make two pages, the second holding 488 bytes. Each page takes
    // one kLoadLowerPage frame with 256 bytes and one kFlashWrite frame, so both counts are 2.
    const QByteArray data = randomBytes(1000, 11);
    vextest::writeFile(path(QStringLiteral("big.bin")), data);
    ASSERT_TRUE(run(QStringLiteral("NIMBFLASHWRITE 0 -1 FILE 0 #big.bin"))) << message.toStdString();
    EXPECT_EQ(frames(kLoadLowerPage), 2);
    EXPECT_EQ(frames(kFlashWrite), 2);
    for (const vextest::SimRequest &request : sent(kLoadLowerPage))
        EXPECT_EQ(request.data.size(), 256);
    EXPECT_EQ(flash(0, 1000), data);
    // The second page ends at 1024, so its last 24 bytes are padding and must read as erased.
    EXPECT_EQ(flash(1000, 24), QByteArray(24, char(0xFF)));
}

TEST_F(WriteTest, ZWaveChunksStopAtEach2048ByteBoundary)
{
    // The type is set on both sides: MicroType for the channel and the target family for the
    // simulator. The unit becomes 1 as well, so an address pointer is the byte address itself.
    kelvo.MicroType = 25;
    setFlash(1); // Z-Wave parts count their pointer in bytes
    sim.setTargetFamily(0, 25);
    const QByteArray data = randomBytes(0x200, 13);
    vextest::writeFile(path(QStringLiteral("zw.bin")), data);
    ASSERT_TRUE(run(QStringLiteral("NIMBFLASHWRITE 0x7F0 -1 FILE 0 #zw.bin"))) << message.toStdString();
    // The address is sent once although the data crosses 0x800. The pointer moves on by itself
    // from chunk to chunk, so a boundary splits the data but needs no new address.
    EXPECT_EQ(frames(kSetAddress), 1);
    EXPECT_EQ(flash(0x7F0, 0x200), data);
    const QList<vextest::SimRequest> writes = sent(kFlashWrite);
    ASSERT_FALSE(writes.isEmpty());
    // The data runs from 0x7F0 to 0x9EF, so the first chunk can hold no more than 16 bytes before
    // the boundary. Without the split it would run across 0x800.
    EXPECT_EQ(writes.first().data.size(), 0x10); // 0x7F0 up to 0x800
}

TEST_F(WriteTest, ALinkThatDiesMidWriteFailsWithTheTimeout)
{
    vextest::writeFile(path(QStringLiteral("long.bin")), randomBytes(8 * 256, 17));
    // One try a block, so the block's own failure is the last one.
    engine.Coms().SetAttempts(1);
    // Node 0 stops answering after a few frames. By the expected message two pages have gone
    // through by then and the third of the eight gets no answer.
    sim.setSilentAfter(0, 4);
    EXPECT_FALSE(run(QStringLiteral("NIMBFLASHWRITE 0 -1 FILE 0 #long.bin|Firmware||Check the cable")));
    // The message opens with the hint from the last field of the script line, then names the
    // memory, the page and the timeout in force during the write. The 1000 ms belongs to the
    // write; the next check finds 150 ms again.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Check the cable\nFailed to write data to target FLASH memory."
                                                  "%DIAGNOSTICS%\nFailed writing page 3 of 8\nCommunications Timeout "
                                                  "Error, Timeout is set to be 1000ms.")))
        << message.toStdString();
    EXPECT_EQ(engine.Coms().Timeout(), 150);
    EXPECT_EQ(engine.Coms().Attempts(), 1);
}

TEST_F(WriteTest, AStoppedRunFailsAfterTheBlock)
{
    vextest::writeFile(path(QStringLiteral("two.bin")), randomBytes(512, 19));
    // Automatic running is already off when the line starts. The stop is looked at after a block
    // has been written, so one page still goes out and the message can say how much of the target
    // was programmed.
    engine.SetAutoProgram(false);
    EXPECT_FALSE(run(QStringLiteral("NIMBFLASHWRITE 0 -1 FILE 0 #two.bin")));
    EXPECT_EQ(message, QStringLiteral("Write stopped: automatic running was switched off\nThe target is now partly "
                                      "programmed: 1 of 2 pages were written."));
    EXPECT_EQ(frames(kFlashWrite), 1);

    // While debugging, a pause in the middle of a write lets the write finish.
    engine.Debugging = true;
    sim.clearCounters();
    // Automatic running is still switched off here. Debugging alone makes the difference, and both
    // pages are written over the first page of the stopped run, which holds the same bytes.
    EXPECT_TRUE(run(QStringLiteral("NIMBFLASHWRITE 0 -1 FILE 0 #two.bin"))) << message.toStdString();
    EXPECT_EQ(frames(kFlashWrite), 2);
    EXPECT_EQ(flash(0, 512), vextest::readAll(path(QStringLiteral("two.bin"))));
}

TEST_F(WriteTest, TypedValuesAsBytes)
{
    struct Case {
        const char *line;
        const char *bytes; // hex of the EEPROM from 0x10
    };
    // WORD goes low byte first, DWORD high byte first. A value too wide for its length keeps its
    // low bytes, so 0x1FF as one byte is ff. BCD 123 fills its odd half byte with f, giving 12 3f,
    // and 12A4 ends at the A. STRING ABC with length 5 is followed by a zero byte. A length of 0
    // takes the length from the value.
    const Case cases[] = {
        {"NIMBEEPROMWRITE 0x10 2 WORD 0x1234", "3412"},
        {"NIMBEEPROMWRITE 0x10 4 DWORD 0x123456", "00123456"},
        {"NIMBEEPROMWRITE 0x10 3 DWORD_LITTLE_ENDIAN 0x123456", "563412"},
        {"NIMBEEPROMWRITE 0x10 1 BYTE 0x1FF|Low byte", "ff"},
        {"NIMBEEPROMWRITE 0x10 8 DWORD64 0x0102030405060708", "0102030405060708"},
        {"NIMBEEPROMWRITE 0x10 3 3BYTES 0xABCDEF", "abcdef"},
        {"NIMBEEPROMWRITE 0x10 0 BCD 123", "123fff"},
        {"NIMBEEPROMWRITE 0x10 0 BCD 1234", "1234ff"},
        {"NIMBEEPROMWRITE 0x10 0 BCD 12A4", "12ff"},
        {"NIMBEEPROMWRITE 0x10 4 BCDDATE 2024-01-31", "20240131"},
        {"NIMBEEPROMWRITE 0x10 0 HEXSTRING 0x0A0B0", "0a0b00"},
        {"NIMBEEPROMWRITE 0x10 0 STRING ABC", "414243"},
        {"NIMBEEPROMWRITE 0x10 5 STRING ABC", "41424300ff"},
        {"NIMBEEPROMWRITE 0x10 3 FILL 0x5A", "5a5a5a"},
        {"NIMBEEPROMWRITE 0x10 1 BYTE NoVerify 7|Seven", "07"},
        // Every hexadecimal marker a verify line takes.
        {"NIMBEEPROMWRITE x10 1 BYTE x5A", "5a"},
        {"NIMBEEPROMWRITE $10 2 WORD $1234", "3412"},
        {"NIMBEEPROMWRITE 0x10 2 FILL x00", "0000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // Each case starts on an erased EEPROM with a unit of one byte, so bytes of a longer case
        // before it cannot pass for the result of a shorter one.
        sim.setTargetMemory(0, SimMemory::Second, 4096, 1);
        ASSERT_TRUE(run(QLatin1String(c.line))) << message.toStdString();
        const QByteArray expected = QByteArray::fromHex(c.bytes);
        EXPECT_EQ(eeprom(0x10, expected.size()).toHex(), expected.toHex());
        // The byte behind the value must still be 0xFF, which catches a value written wider than
        // the line asked for.
        EXPECT_EQ(eeprom(0x10 + expected.size(), 1), QByteArray(1, char(0xFF)));
    }
}

TEST_F(WriteTest, ValuesLongerThan256BytesAreWrittenWhole)
{
    sim.setTargetMemory(0, SimMemory::Second, 4096, 1);
    // 600 bytes are two full blocks of 256 and 88 bytes more. A limit of 256 anywhere on the way
    // from the line to the target would leave the rest erased.
    const QByteArray data = randomBytes(600, 23);
    ASSERT_TRUE(run(QStringLiteral("NIMBEEPROMWRITE 0 0 HEXSTRING ") + QString::fromLatin1(data.toHex())))
        << message.toStdString();
    EXPECT_EQ(eeprom(0, 600), data);
    EXPECT_EQ(eeprom(600, 1), QByteArray(1, char(0xFF)));
}

TEST_F(WriteTest, BadValuesFailBeforeAnythingIsSent)
{
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"NIMBEEPROMWRITE 0 0 HEXSTRING 0G", "Invalid HEXSTRING 0G"},
        {"NIMBEEPROMWRITE 0 4 BCDDATE notadate", "Invalid BCDDATE notadate"},
        {"NIMBEEPROMWRITE 0 16 GUID {nonsense}", "Invalid GUID {nonsense}"},
        {"NIMBEEPROMWRITE  0 1 BYTE 1", "No Start Location has been passed."},
        {"NIMBEEPROMWRITE 0 1 NUMBER 1", "Invalid Param Type."},
        {"NIMBFLASHWRITE 0 -1 FILE 0 #missing.bin", "Write file not found!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        sim.clearCounters();
        EXPECT_FALSE(run(QLatin1String(c.line)));
        EXPECT_EQ(message, QLatin1String(c.message));
        // Not even an address may be sent: the value, the type and the file have to be checked
        // before the first frame, or a bad line would leave the programmer's pointer moved.
        EXPECT_EQ(frames(kEepromWrite) + frames(kFlashWrite) + frames(kSetAddress), 0);
    }
}

TEST_F(WriteTest, GuidBytesAreThoseOfTheWindowsStructure)
{
    const QString text = QStringLiteral("{12345678-9ABC-DEF0-1122-334455667788}");
    // bytes_le stores the first three groups low byte first and the last eight bytes as written:
    // 12345678 becomes 78563412, 9ABC becomes bc9a, DEF0 becomes f0de, and 1122334455667788
    // follows unchanged.
    const std::optional<QByteArray> expected =
        python(QStringLiteral("import uuid; print(uuid.UUID('%1').bytes_le.hex())").arg(text));
    if (!expected)
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_TRUE(run(QStringLiteral("NIMBEEPROMWRITE 0x20 16 GUID ") + text)) << message.toStdString();
    EXPECT_EQ(eeprom(0x20, 16).toHex(), *expected);

    // NEW makes a GUID that cannot be known beforehand, so the length of the text on the panel is
    // checked: 32 digits and 4 hyphens, without braces. The panel puts the line's label in quotes,
    // hence the quotes in the caption.
    ASSERT_TRUE(run(QStringLiteral("NIMBEEPROMWRITE 0x40 16 GUID NEW|Device id"))) << message.toStdString();
    EXPECT_EQ(shown(QStringLiteral("'Device id'")).size(), 36);
}

TEST_F(WriteTest, NVRChecksumMatchesCrcAugCcitt)
{
    const QByteArray block = randomBytes(128, 29);
    // The checksum covers bytes 16 to 125, 110 bytes, leaving out the first 16 and the two bytes
    // that hold the checksum itself. It is printed as four digits, high byte first, and so is
    // compared in that order.
    const std::optional<QByteArray> expected = python(
        QStringLiteral("import crcmod.predefined; f = crcmod.predefined.mkCrcFun('crc-aug-ccitt'); "
                       "print('%04x' % f(bytes.fromhex('%1')[16:126]))")
            .arg(QString::fromLatin1(block.toHex())));
    if (!expected)
        GTEST_SKIP() << "python3-crcmod is not installed";

    vextest::writeFile(path(QStringLiteral("nvr.bin")), block);
    ASSERT_TRUE(run(QStringLiteral("WRITEDATATOFILE 0 2 WORD CalculateCRC16|NVR|nvr.bin"))) << message.toStdString();
    // The line gives address 0, yet the checksum lands in bytes 126 and 127, the end of the
    // 128-byte block.
    EXPECT_EQ(vextest::readAll(path(QStringLiteral("nvr.bin"))).mid(126, 2).toHex(), *expected);

    sim.setTargetMemory(0, SimMemory::Second, 4096, 1);
    // The EEPROM line carries no data, so the checksum has to be computed from the block on the
    // target. The same block is stored there, which makes the expected value from above valid for
    // both forms.
    sim.setTargetBytes(0, SimMemory::Second, 0, block);
    kelvo.MicroType = 25;
    ASSERT_TRUE(run(QStringLiteral("NIMBEEPROMWRITE 126 2 WORD CalculateCRC16"))) << message.toStdString();
    EXPECT_EQ(eeprom(126, 2).toHex(), *expected);
}

TEST_F(WriteTest, WriteDataToFilePatchesTheFileInPlace)
{
    // The text is 9 characters long and goes to offset 2, so it fills bytes 2 to 10 and byte 11
    // must stay zero. Its length comes from the value, as the line gives 0, and the space inside
    // it belongs to the value.
    vextest::writeFile(path(QStringLiteral("patch.bin")), QByteArray(12, '\0'));
    ASSERT_TRUE(run(QStringLiteral("WRITEDATATOFILE 2 0 STRING two words|Label|patch.bin"))) << message.toStdString();
    // The length 12 is given explicitly because the array begins with zero bytes; without it the
    // text would end at the first one and be empty.
    const QByteArray patched("\0\0two words\0", 12);
    EXPECT_EQ(vextest::readAll(path(QStringLiteral("patch.bin"))), patched);
    // Four bytes from offset 10 would end at 14, past the 12 bytes of the file. The write is
    // refused as a whole and does not make the file longer.
    EXPECT_FALSE(run(QStringLiteral("WRITEDATATOFILE 10 4 DWORD 1|Label|patch.bin")));
    EXPECT_EQ(message, QStringLiteral("Illegal range"));
    EXPECT_EQ(vextest::readAll(path(QStringLiteral("patch.bin"))), patched);
}

TEST_F(WriteTest, CrcRecordFilesFromTheReadCommandWriteBack)
{
    const QByteArray data = randomBytes(600, 31);
    sim.setTargetBytes(0, SimMemory::Flash, 0, data);
    ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead 0 600 CRCFILE #part.crc"))) << message.toStdString();
    // Erases the flash between reading and writing back, so the data compared below can have come
    // from nowhere but the record file.
    sim.setTargetMemory(0, SimMemory::Flash, kFlashSize, 256);
    ASSERT_TRUE(run(QStringLiteral("NIMBFLASHWRITE 0 600 CRCFILE 0 #part.crc"))) << message.toStdString();
    EXPECT_EQ(flash(0, 600), data);

    QByteArray records = vextest::readAll(path(QStringLiteral("part.crc")));
    // One flipped bit is enough. The checksums are checked before the first flash write, so a
    // damaged file leaves the target as it was, which the frame count of 0 confirms.
    records[300] = char(records[300] ^ 1);
    vextest::writeFile(path(QStringLiteral("part.crc")), records);
    sim.clearCounters();
    EXPECT_FALSE(run(QStringLiteral("NIMBFLASHWRITE 0 600 CRCFILE 0 #part.crc")));
    EXPECT_EQ(message, QStringLiteral("Write File CRC failure"));
    EXPECT_EQ(frames(kFlashWrite), 0);
}

TEST_F(WriteTest, RepositorySerialIsWrittenAndTheSlotMovesOn)
{
    platform::TRegIniFile registry(kIncrementalRegistryKey);
    // Removes slots left by an earlier run, so the value starts at 0x1000 and not at a number that
    // run had moved on to.
    QFile::remove(registry.path());
    ASSERT_TRUE(registry.WriteString(QStringLiteral("INC1"), QStringLiteral("Current Value"), QStringLiteral("0x1000")));
    ASSERT_TRUE(registry.WriteString(QStringLiteral("INC1"), QStringLiteral("Description"), QStringLiteral("Serial")));
    engine.IncrementalFromRegistry = true;
    ASSERT_TRUE(run(QStringLiteral("NIMBEEPROMWRITE 0 4 DWORD #INC1|Serial Number"))) << message.toStdString();
    // 0x1000 is written as a DWORD, high byte first. The panel shows it in decimal as 4096, under
    // the slot's description and not the line's label, and the slot then holds 4097, also in
    // decimal.
    EXPECT_EQ(eeprom(0, 4).toHex(), QByteArray("00001000"));
    EXPECT_EQ(shown(QStringLiteral("Serial")), QStringLiteral("4096"));
    EXPECT_EQ(registry.ReadString(QStringLiteral("INC1"), QStringLiteral("Current Value"), QString()),
              QStringLiteral("4097"));
}

TEST_F(WriteTest, NVRFileInsertsItsLinesOnceAndStopsAtAMissingLocation)
{
    // Three parameters, of which the last has no Location. The line therefore fails, but only
    // after the lines for the first two have been inserted into the script.
    vextest::writeFile(path(QStringLiteral("params.nef")),
                       "[NVR]\r\nCount=3\r\n"
                       "[NVR Param 0]\r\nImport=1\r\nName=Region\r\nType=BYTE\r\nLocation=16\r\nValue=5\r\n"
                       "[NVR Param 1]\r\nImport=1\r\nName=Crystal\r\nType=WORD\r\nLocation=18\r\nValue=0x1234\r\n"
                       "[NVR Param 2]\r\nImport=1\r\nName=Broken\r\nType=BYTE\r\nValue=1\r\n");
    kelvo.MicroType = 25;
    const QString nvrLine = QStringLiteral("NIMBEEPROMWRITE 0 0 NVR_FILE #params.nef|NVR||Check the file");
    load({nvrLine, QStringLiteral("Label #End")});
    EXPECT_FALSE(run(nvrLine));
    EXPECT_EQ(message, QStringLiteral("Invalid Location in NVR File"));
    // Each good parameter adds a label line and a write line behind the NVR line. The WORD 0x1234
    // appears as 13330, which is 0x3412: the bytes are swapped beforehand because a WORD write
    // puts the low byte first.
    const QStringList expected{nvrLine, QStringLiteral("label #Now writing Region"),
                               QStringLiteral("NIMBEEPROMWRITE 16 1 BYTE NoVerify 5|Region|| Error writing Check the file"),
                               QStringLiteral("label #Now writing Crystal"),
                               QStringLiteral("NIMBEEPROMWRITE 18 2 WORD NoVerify 13330|Crystal|| Error writing Check "
                                              "the file"),
                               QStringLiteral("Label #End")};
    EXPECT_EQ(engine.ChannelLines(0), expected);
    // Run again in the same cycle, the line finds its lines there.
    EXPECT_FALSE(run(nvrLine));
    // The second run fails at the same parameter and must not insert the four lines again, or the
    // script would grow with each repeat.
    EXPECT_EQ(engine.ChannelLines(0), expected);

    // Entries 2 and 4 are the inserted write lines, the ones between them labels. Location 17 lies
    // between the two parameters and stays ff.
    ASSERT_TRUE(run(expected[2])) << message.toStdString();
    ASSERT_TRUE(run(expected[4])) << message.toStdString();
    EXPECT_EQ(eeprom(16, 4).toHex(), QByteArray("05ff1234")); // a WORD parameter lands high byte first
}

TEST_F(WriteTest, PromptedFileIsAskedOnceARun)
{
    vextest::writeFile(path(QStringLiteral("chosen.bin")), randomBytes(256, 37));
    TTestOperatorPrompts prompts;
    ScopedOperatorPrompts current(prompts);
    // One file is queued for three prompting lines. The second line with #APP reuses the first
    // answer, while #OTHER has no answer yet, finds the queue empty and fails.
    prompts.queueFile(path(QStringLiteral("chosen.bin")));
    ASSERT_TRUE(run(QStringLiteral("NIMBFLASHWRITE 0 -1 PROMPT_FILE 0 #APP"))) << message.toStdString();
    ASSERT_TRUE(run(QStringLiteral("NIMBFLASHWRITE 0 -1 PROMPT_FILE 0 #APP"))) << message.toStdString();
    ASSERT_EQ(prompts.files.size(), 1);
    EXPECT_EQ(prompts.files[0].caption, QStringLiteral("Select a Flash File to Program"));
    EXPECT_EQ(flash(0, 256), vextest::readAll(path(QStringLiteral("chosen.bin"))));
    EXPECT_FALSE(run(QStringLiteral("NIMBFLASHWRITE 0 -1 PROMPT_FILE 0 #OTHER")));
    EXPECT_EQ(message, QStringLiteral("Error no Flash file was chosen."));
}

// ---------------------------------------------------------------------------
// Verify

QString hex2(quint8 value)
{
    return QString::number(value, 16).toUpper().rightJustified(2, u'0');
}

// Adds a reference image of 0x400 bytes, stored both in the flash from 0x100 and in ref.bin.
// Target address a therefore belongs to image[a - 0x100], which the tests below use throughout.
class VerifyTest : public WriteTest {
protected:
    void SetUp() override
    {
        WriteTest::SetUp();
        image = randomBytes(0x400, 47);
        sim.setTargetBytes(0, SimMemory::Flash, 0x100, image);
        vextest::writeFile(path(QStringLiteral("ref.bin")), image);
        // Collects what the engine sends to the buffer view, in the order address, target byte,
        // buffer byte. The bytes become ints, so they compare directly with the quint8 values in
        // the tests.
        engine.OnBufferUpdate = [this](int address, quint8 target, quint8 buffer) {
            updates << std::array<int, 3>{address, target, buffer};
        };
    }
    // Stores the byte directly in the simulator, past the write commands, so bits can be set as
    // well as cleared and the byte is exactly the one given.
    void changeTarget(int address, char value) { sim.setTargetBytes(0, SimMemory::Flash, address, QByteArray(1, value)); }

    QByteArray image;
    QList<std::array<int, 3>> updates;
};

TEST_F(VerifyTest, OneChangedByteGivesTheExactReport)
{
    const QString line = QStringLiteral("VDSFLASHVERIFY 0x100 0x400 FILE #ref.bin#0x100# #NODIALOG|Firmware");
    ASSERT_TRUE(run(line)) << message.toStdString();
    EXPECT_EQ(message, QStringLiteral("Verify PASS"));
    EXPECT_EQ(frames(kSetAddress), 1); // contiguous pages: the pointer moves on by itself

    // XOR with 0x5A changes the byte whatever the random image holds there, so the difference is
    // certain. The range ends at 0x100 + 0x400 - 1, the 0x04FF of the report.
    changeTarget(0x123, char(image[0x23] ^ 0x5A));
    EXPECT_FALSE(run(line));
    EXPECT_EQ(message, QStringLiteral("FLASH Verify FAIL\nStart Address:\t\t0x0100\nEnd Address:\t\t0x04FF\n\n"
                                      "Verify Error at byte:\t0x0123\nBuffer = 0x%1 and Target = 0x%2")
                           .arg(hex2(quint8(image[0x23])), hex2(quint8(image[0x23] ^ 0x5A))));
    EXPECT_EQ(engine.Coms().Timeout(), 150);
    EXPECT_EQ(engine.Coms().Attempts(), 2);
}

TEST_F(VerifyTest, DialogYesSendsEveryDifferenceToTheBufferView)
{
    platform::TestNotifier notifier;
    platform::ScopedNotifier current(notifier);
    // One byte near the start, one at the very end of a page and one just before the end of the
    // range. Inverting them makes each differ from the image for certain.
    for (int address : {0x110, 0x2FF, 0x4FE})
        changeTarget(address, char(~image[address - 0x100]));
    notifier.queueAnswer(mrYes);
    EXPECT_FALSE(run(QStringLiteral("VDSFLASHVERIFY 0x100 0x400 FILE #ref.bin#0x100# #DIALOG")));
    EXPECT_EQ(message, QStringLiteral("ABORT"));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].text.endsWith(
        QStringLiteral("Would you like to read back the FLASH now and display the differences in the buffer?")));
    ASSERT_EQ(updates.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const int address = QList<int>{0x110, 0x2FF, 0x4FE}[i];
        // The buffer view gets offsets into the image, not target addresses: 0x110 arrives as 0x10
        // and 0x4FE as 0x3FE.
        EXPECT_EQ(updates[i][0], address - 0x100);
        EXPECT_EQ(updates[i][1], quint8(~image[address - 0x100]));
        EXPECT_EQ(updates[i][2], quint8(image[address - 0x100]));
    }

    updates.clear();
    // Answering no gives the same ABORT, but nothing may reach the buffer view. The list has to be
    // cleared first, as it still holds the three entries from above.
    notifier.queueAnswer(mrNo);
    EXPECT_FALSE(run(QStringLiteral("VDSFLASHVERIFY 0x100 0x400 FILE #ref.bin#0x100# #DIALOG")));
    EXPECT_EQ(message, QStringLiteral("ABORT"));
    EXPECT_TRUE(updates.isEmpty());
}

TEST_F(VerifyTest, MaskCountsFromTheAlignedStart)
{
    setFlash(256);
    sim.setTargetBytes(0, SimMemory::Flash, 0x200, QByteArray::fromHex("1200"));
    // Mask byte 0 (the last pair) is 0xFF, mask byte 1 is 0x00: the second byte never counts.
    ASSERT_TRUE(run(QStringLiteral("VDSFLASHVERIFY 0x200 2 HEXSTRING #12FF# #0x00FF#NODIALOG"))) << message.toStdString();
    // Target byte 0x00 differs from the 0xFF in both lines and is masked out in both. Here the
    // first byte differs too, 0x13 against 0x12, and its mask 0xFF lets that count, so the error
    // is at 0x0200.
    EXPECT_FALSE(run(QStringLiteral("VDSFLASHVERIFY 0x200 2 HEXSTRING #13FF# #0x00FF#NODIALOG")));
    EXPECT_TRUE(message.contains(QStringLiteral("Verify Error at byte:\t0x0200")));
}

TEST_F(VerifyTest, LargePagesAreReadInTwoHalves)
{
    setFlash(512);
    // setFlash has just erased the flash, so the image has to be stored again before it can be
    // verified.
    sim.setTargetBytes(0, SimMemory::Flash, 0x100, image);
    ASSERT_TRUE(run(QStringLiteral("VDSFLASHVERIFY 0x100 0x400 FILE #ref.bin#0x100# #NODIALOG"))) << message.toStdString();
    EXPECT_EQ(frames(kFlashRead), 3); // 0x000 to 0x600 in pages of 512
    // The range 0x100 to 0x4FF touches three pages of 512. For each of them one frame of command
    // 75 goes with one kFlashRead, so both halves are counted.
    EXPECT_EQ(frames(75), 3);
}

TEST_F(VerifyTest, ConsoleRunKeepsTheAddressesAndLineErrorsAreNamed)
{
    engine.ConsoleRun = true;
    ASSERT_TRUE(run(QStringLiteral("VDSFLASHVERIFY 0x100 0x400 FILE #ref.bin#0x100# #NODIALOG")));
    // In a console run a passed verify reports the checked range, with six digits per address, in
    // place of the plain pass text.
    EXPECT_EQ(message, QStringLiteral("\nStart Address:\t\t0x000100\nEnd Address:\t\t0x0004FF\n"));
    engine.ConsoleRun = false;

    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"VDSFLASHVERIFY  0 4 FILE #ref.bin", "No Start Location has been passed."},
        {"VDSFLASHVERIFY 0 4 file #ref.bin", "Invalid Param Type."},
        {"VDSFLASHVERIFY 0 4", "No destination specified."},
        {"VDSFLASHVERIFY 0 4 HEXSTRING #0G", "Invalid HEXSTRING 0G"},
        {"VDSFLASHVERIFY 0 4 FILE #none.bin", "does not exist."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        sim.clearCounters();
        EXPECT_FALSE(run(QLatin1String(c.line)));
        // Just the end is compared, because the message for a missing file has more text in front
        // of it.
        EXPECT_TRUE(message.endsWith(QLatin1String(c.message))) << message.toStdString();
        EXPECT_EQ(frames(kFlashRead), 0);
    }
}

// Two channels: every flash write is polled, one block a script step.
class PolledWriteTest : public WriteTest {
protected:
    void SetUp() override
    {
        WriteTest::SetUp();
        sim.addNode(1);
        for (int node : {0, 1}) {
            sim.setTargetMemory(node, SimMemory::Flash, kFlashSize, 256);
            // Both nodes get the same memory, so that the one image and the one set of counts hold
            // for either channel.
            sim.setStatus(node, 0, 0, 33, 0);
            // Keeps a block busy for two status requests, so a write needs several script steps
            // and the channels really take turns.
            sim.setPolledWrite(node, 2);
        }
        second.SetAddressNode(1);
        second.MUXCount = 0;
        second.MicroType = 5;
        second.DeviceFlashAlign = 256;
        // The second panel talks to node 1 and is registered as channel 1. With two channels the
        // engine turns an ordinary write line into the polled form, which the tests read back from
        // the script.
        engine.SetChannelPanels(1, &second);
        engine.iNumZeno = 2;
    }

    // Runs the channel's current line once, as the run loop would.
    bool step(int channel, bool &stayed)
    {
        QString text;
        stayed = false;
        // The line is fetched again for each step, because the engine replaces it with a WAIT form
        // while a write is under way. Running the original text again would start the write from
        // the beginning.
        const QString line = engine.ChannelLines(channel).at(engine.ChannelLineIndex(channel));
        // If the line fails, the right side stores its message for the channel and yields false
        // through the comma. After a success the stored message is left as it was.
        return engine.ProcessLine(channel, line, text, stayed) || (messages[channel] = text, false);
    }

    TKelvo second{&owner};
    QString messages[2];
};

TEST_F(PolledWriteTest, TwoChannelsWriteBlockByBlockInTurn)
{
    const QByteArray data = randomBytes(3 * 256, 41);
    vextest::writeFile(path(QStringLiteral("three.bin")), data);
    const QString line = QStringLiteral("NIMBFLASHWRITE 0 -1 FILE 0 #three.bin");
    for (int channel : {0, 1}) {
        engine.LoadScript(channel, {line});
        engine.SetChannelLineIndex(channel, 0);
    }
    // Both start as true so that each channel gets its first step; step() then sets the flag from
    // what the engine reports.
    bool stayed[2] = {true, true};
    int steps = 0;
    // The limit of 200 steps ends the loop if a write never finishes, and the check behind it then
    // fails instead of the test hanging.
    while ((stayed[0] || stayed[1]) && steps < 200) {
        for (int channel : {0, 1}) {
            // A channel that no longer stays has finished its line and is left out, while the
            // other goes on alone if it needs more steps.
            if (stayed[channel]) {
                ASSERT_TRUE(step(channel, stayed[channel])) << messages[channel].toStdString();
            }
        }
        ++steps;
    }
    EXPECT_FALSE(stayed[0] || stayed[1]);
    // The script line has been rewritten to its last waiting state: block 3, and 768 bytes in
    // total, which is 3 times 256.
    EXPECT_EQ(engine.ChannelLines(0).first(), QStringLiteral("NIMBPOLLEDFLASHWRITE WAIT 3 768"));
    for (int node : {0, 1}) {
        EXPECT_EQ(sim.targetBytes(node, SimMemory::Flash, 0, data.size()), data);
        EXPECT_EQ(sim.framesReceived(node, kPolledFlashWrite), 3);
        // Three blocks with two busy answers each need at least six status requests. More are
        // allowed, since the exact number depends on how the steps fall.
        EXPECT_GE(sim.framesReceived(node, kSystemStatus), 3 * 2);
    }
}

TEST_F(PolledWriteTest, ASystemErrorFailsTheContinuation)
{
    // Node 0 now ends its polled write with error 0x31. The first step just sends a block and
    // stays, so the error can come to light no earlier than the second.
    sim.setPolledWrite(0, 1, 0x31);
    vextest::writeFile(path(QStringLiteral("two.bin")), randomBytes(512, 43));
    engine.LoadScript(0, {QStringLiteral("NIMBEEPROMWRITE 0 -1 FILE 0 #two.bin")});
    engine.SetChannelLineIndex(0, 0);
    bool stayed = false;
    ASSERT_TRUE(step(0, stayed));
    EXPECT_TRUE(stayed);
    // Block 1 of the 512 bytes is waiting. An EEPROM line is turned into the polled form with two
    // channels as well, and the failure message below names that memory.
    EXPECT_EQ(engine.ChannelLines(0).first(), QStringLiteral("NIMBPOLLEDEEPROMWRITE WAIT 1 512"));
    EXPECT_FALSE(step(0, stayed));
    EXPECT_EQ(messages[0], QStringLiteral("NIMB Polled EEPROM Write Fail"));
}

} // namespace

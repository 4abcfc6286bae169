// Vexconsole's memory, fuse and lock actions as a child process against the
// simulated programmer's target: data files made by objcopy and srec_cat,
// what the target holds afterwards, what is read back, and the cycle record
// as sqlite3 reads it.
#include "ConsoleProgramFixture.h"

#include "console/Consolemain.h"
#include "sim/SimDemo.h"
#include "support/ExternalTools.h"
#include "support/ProductionTestDatabase.h"

#include <QDir>

namespace consoletest {
namespace {

using vextest::SimMemory;
using vextest::randomBytes;

// Sizes are in bytes. SetUp gives the simulated target these memories, and the expected images
// below are padded to the same lengths.
constexpr int kFlashSize = 0x8000;
constexpr int kEepromSize = 1024;
constexpr quint32 kArmFlash = 0x08000000;
constexpr int kFlashPage = 128;
constexpr int kEepromPage = 4;
constexpr int kPageSizes = 84; // of the configuration: flash in words, EEPROM in bytes
constexpr int kAlignments = 222; // of the header: both in bytes, 16 bits each
// Fuse records as the compiler builds them: bytes 0-2 address the fuse,
// byte 3 is the value, 8 and 9 the verify mask and expected value.
const QByteArray kLowFuse("\xAC\xA0\x00\xE2\x00\x00\x00\x00\xFF\xE2", 10);
// The length is passed because the record holds zero bytes: without the 10, the constructor would
// stop at the first of them and keep only AC A8.
const QByteArray kHighFuse("\xAC\xA8\x00\xD9\x00\x00\x00\x00\xFF\xD9", 10);
// The 0x3C here gives way to the argument of /WRITESECURITY: the erase test passes 0xFC and finds
// 0xFC stored.
const QByteArray kLock("\xAC\xE0\x00\x3C\x00\x00\x00\x00\xFF\x3C\x00", 11);
// Byte offset of the post-erase fuses in the fuse data. The low and high records lie back to back
// from here, 10 bytes each, so they fill bytes 82 to 101.
constexpr int kPostEraseFuses = 82;

// Erased flash and EEPROM read as 0xFF, so an expected image is made of blank stretches joined
// around the data.
QByteArray blank(int size)
{
    return QByteArray(size, char(0xFF));
}

class ConsoleActions : public ConsoleProgram {
protected:
    void SetUp() override
    {
        ConsoleProgram::SetUp();
        ASSERT_TRUE(settings().WriteString("General", "Timeout", "300"));
        // The optional puts off making the database until the base class has been set up.
        db.emplace(vextest::DatabaseEngine::SQLite);
        SKIP_WITHOUT_DATABASE((*db));
        ASSERT_TRUE(settings().WriteString("DB", "Connection", db->connectionString()));
        // The part's pages, as its project gives them to the programmer.
        sim.setTargetMemory(0, SimMemory::Flash, kFlashSize, kFlashPage);
        sim.setTargetMemory(0, SimMemory::Second, kEepromSize, kEepromPage);
        // and as the programmer reports them in its diagnostics.
        vextest::SimDiagnostics diagnostics;
        // These must agree with the pages that writeProject puts in the project: byte 48 holds the
        // 4 bytes of an EEPROM page, byte 50 the flash page as 128 / 2 = 64 words.
        diagnostics.bytes = {{48, quint8(kEepromPage)}, {49, 0}, {50, quint8(kFlashPage / 2)}};
        sim.setDiagnostics(0, diagnostics);
        project = writeProject(vextest::simDemoSpec());
        startSim();
    }

    // The demo project with its page sizes, fuses and a lock byte to write.
    QString writeProject(vextest::ProjectSpec spec)
    {
        const char pages[2] = {char(kFlashPage / 2), char(kEepromPage)};
        spec.configPatches << vextest::BytePatch{kPageSizes, QByteArray(pages, 2)};
        // Low byte first: 128 becomes 0x80, 0x00 and 4 becomes 0x04, 0x00. The configuration above
        // holds the same flash page as 64 words, so both come from one constant and cannot drift
        // apart.
        const char alignments[4] = {char(kFlashPage), 0, char(kEepromPage), 0};
        spec.headerPatches << vextest::BytePatch{kAlignments, QByteArray(alignments, 4)};
        spec.fusePatches << vextest::BytePatch{kPostEraseFuses, kLowFuse + kHighFuse} << vextest::BytePatch{0, kLock};
        const QString path = file("Base.PRJ");
        vextest::writeFile(path, vextest::buildProject(spec));
        return path;
    }

    QString file(const QString &name) const { return workDir.filePath(name); }

    // A data file of the tool's making with bytes at address; false when the tool is missing.
    bool makeDataFile(const QString &tool, const QByteArray &bytes, quint32 address, const QString &name)
    {
        // The raw copy is named after the whole file name, app.hex.bin for app.hex, so that it
        // does not collide with the output.
        const QString raw = file(name + ".bin");
        vextest::writeFile(raw, bytes);
        const QString at = "0x" + QString::number(address, 16);
        // Both tools read the raw bytes as starting at 0 and shift them to the address. objcopy is
        // told to write Intel HEX; srec_cat, which any other tool name selects, writes S-records
        // by default.
        const QStringList arguments = tool == "objcopy"
                                          ? QStringList{"-I", "binary", "-O", "ihex", "--change-addresses", at, raw, file(name)}
                                          : QStringList{raw, "-binary", "-offset", at, "-o", file(name)};
        return vextest::runTool(tool, arguments).has_value();
    }

    // What objcopy makes of a HEX file, from the memory's first address and
    // padded to its size.
    std::optional<QByteArray> objcopyImage(const QString &hex, int below, int size)
    {
        const QString out = file("objcopy.bin");
        // Holes between the file's records are filled with 0xFF, as erased flash would read.
        if (!vextest::runTool("objcopy", {"-I", "ihex", "-O", "binary", "--gap-fill=0xff", hex, out}))
            return std::nullopt;
        // objcopy's binary begins at the lowest address in the file, so the stretch before it has
        // to be added. With 0x300 bytes at 0x100 that is 0x100 blank, 0x300 of data and 0x7C00
        // blank, 0x8000 in all.
        QByteArray image = blank(below) + vextest::readAll(out);
        return image + blank(size - int(image.size()));
    }

    // The project path goes first, where the console looks for its base project; the actions keep
    // the order they are given in.
    RunResult runActions(const QStringList &actions) { return run(QStringList{project} + actions); }

    // Reads the simulated memory directly and not through the programmer, so a wrong write cannot
    // be hidden by an equally wrong read.
    QByteArray flash(int address, int count) const { return sim.targetBytes(0, SimMemory::Flash, address, count); }
    QByteArray eeprom(int address, int count) const { return sim.targetBytes(0, SimMemory::Second, address, count); }

    // The rows as sqlite3 prints them.
    QString rows(const QString &statement) const
    {
        // A tool that cannot run yields text that matches no expected row, so the comparison fails
        // visibly. Trimming drops the newline sqlite3 prints after the last row.
        return QString::fromUtf8(vextest::runTool("sqlite3", {db->file(), statement}).value_or("no sqlite3")).trimmed();
    }

    static std::string text(const RunResult &result) { return result.lines.join('\n').toStdString(); }

    std::optional<vextest::ProductionTestDatabase> db;
    QString project;
};

// One child process does all six actions, so each verify and read finds what the write before it
// left. The data starts above address 0 in both memories, which shows a lost offset at once.
TEST_F(ConsoleActions, HexAndSRecordDataNotAtZeroIsWrittenVerifiedAndReadBack)
{
    const QByteArray code = randomBytes(0x300, 1);
    // This local hides the fixture's settings() for the rest of the test.
    const QByteArray settings = randomBytes(0x40, 2);
    if (!makeDataFile("objcopy", code, 0x100, "app.hex") || !makeDataFile("srec_cat", settings, 0x20, "ee.srec"))
        GTEST_SKIP() << "objcopy or srec_cat is not installed";
    const RunResult result =
        runActions({"/FLASHWRITE=" + file("app.hex"), "/FLASHVERIFY=" + file("app.hex"), "/FLASHREAD=" + file("back.bin"),
                    "/EEPROMWRITE=" + file("ee.srec"), "/EEPROMVERIFY=" + file("ee.srec"),
                    "/EEPROMREAD=" + file("eeback.bin")});
    EXPECT_EQ(result.exitCode, 0) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>CH0\t\tPASS\tNone")) << text(result);
    EXPECT_EQ(flash(0x100, code.size()), code);
    EXPECT_EQ(flash(0, 0x100), blank(0x100));
    // The data ends at 0x20 + 0x40 = 0x60, which leaves 1024 - 96 = 928 blank bytes after it.
    EXPECT_EQ(eeprom(0, kEepromSize), blank(0x20) + settings + blank(kEepromSize - 0x60)) << text(result);

    const std::optional<QByteArray> image = objcopyImage(file("app.hex"), 0x100, kFlashSize);
    ASSERT_TRUE(image);
    // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not two dumps of
    // 32 KB.
    EXPECT_TRUE(vextest::readAll(file("back.bin")) == *image) << "the read-back differs from objcopy's image";
    EXPECT_TRUE(vextest::readAll(file("flash.tmp")) == *image) << "the staged image differs from objcopy's";
    EXPECT_EQ(vextest::readAll(file("eeback.bin")), blank(0x20) + settings + blank(kEepromSize - 0x60));
}

TEST_F(ConsoleActions, FlashThatStartsHighIsProgrammedWhereTheFileSays)
{
    vextest::ProjectSpec spec = vextest::simDemoSpec();
    // The configuration counts the start address in units of 256 bytes: 0x08000000 / 256 =
    // 0x00080000, stored high byte first as 00 08 00 00.
    const quint32 units = kArmFlash / 256;
    const char start[4] = {char(units >> 24), char(units >> 16), char(units >> 8), char(units)};
    spec.configPatches << vextest::BytePatch{149, QByteArray(start, 4)};
    // Replaces the project that SetUp wrote, at the same path.
    project = writeProject(spec);
    const QByteArray code = randomBytes(0x200, 3);
    if (!makeDataFile("objcopy", code, kArmFlash + 0x100, "arm.hex"))
        GTEST_SKIP() << "objcopy is not installed";
    const RunResult result = runActions(
        {"/FLASHWRITE=" + file("arm.hex"), "/FLASHVERIFY=" + file("arm.hex"), "/FLASHREAD=" + file("back.bin")});
    EXPECT_EQ(result.exitCode, 0) << text(result);
    // The programmer counts from the flash's first address.
    EXPECT_EQ(flash(0x100, code.size()), code);
    EXPECT_EQ(flash(0, 0x100), blank(0x100));
    // The read-back also begins at the flash's first address: 0x100 blank bytes, 0x200 of code,
    // then blank from 0x300 on.
    EXPECT_EQ(vextest::readAll(file("back.bin")), blank(0x100) + code + blank(kFlashSize - 0x300));
}

TEST_F(ConsoleActions, EraseBlankCheckValuesAndCalibrationLeaveTheTargetAsAsked)
{
    // Both memories start full of random data, so the blank checks can pass only because /ERASE
    // comes before them.
    sim.setTargetBytes(0, SimMemory::Flash, 0, randomBytes(kFlashSize, 4));
    sim.setTargetBytes(0, SimMemory::Second, 0, randomBytes(kEepromSize, 5));
    sim.editTarget(0, [](vextest::SimTarget &target) { target.setOscCal(0x77); });
    // The order matters: the blank checks have to run after the erase and before the first write.
    // /READCAL then stores the calibration byte 0x77 in the last EEPROM byte, 0x3FF.
    const RunResult result =
        runActions({"/ERASE", "/BLANKCHECKFLASH", "/BLANKCHECKEEPROM", "/FLASHWRITEBYTE=0x5A,0x10",
                    "/FLASHWRITEWORD=0x1234,0x20", "/EEPROMWRITEBYTE=0xA5,3", "/EEPROMWRITEWORD=0xBEEF,8",
                    "/READCAL=0x3FF,eeprom"});
    EXPECT_EQ(result.exitCode, 0) << text(result);
    QByteArray expectedFlash = blank(kFlashSize);
    expectedFlash[0x10] = char(0x5A);
    // Words are stored low byte first: 0x1234 at 0x20 puts 0x34 at 0x20 and 0x12 at 0x21.
    expectedFlash.replace(0x20, 2, QByteArray("\x34\x12", 2));
    EXPECT_TRUE(flash(0, kFlashSize) == expectedFlash);
    QByteArray expectedEeprom = blank(kEepromSize);
    expectedEeprom[3] = char(0xA5);
    expectedEeprom.replace(8, 2, QByteArray("\xEF\xBE", 2));
    expectedEeprom[0x3FF] = char(0x77);
    // Hex text keeps a failure readable, which raw bytes would not be.
    EXPECT_EQ(eeprom(0, kEepromSize).toHex().toStdString(), expectedEeprom.toHex().toStdString());

    // Without the erase the target is not blank.
    sim.setTargetBytes(0, SimMemory::Flash, 0x40, QByteArray(1, '\0'));
    const RunResult notBlank = runActions({"/BLANKCHECKFLASH"});
    EXPECT_EQ(notBlank.exitCode, vextest::SimProgrammer::kNotBlankError) << text(notBlank);
    // Only the start of the line is compared; the message after FAIL is left open.
    EXPECT_TRUE(std::any_of(notBlank.lines.begin(), notBlank.lines.end(),
                            [](const QString &line) { return line.startsWith("Vexconsole>CH0\t\tFAIL\t"); }))
        << text(notBlank);
}

TEST_F(ConsoleActions, FusesAndLockAreWrittenAndVerified)
{
    // /FUSEWRITE names no file, so the values come from the post-erase records in the project, as
    // the printed line confirms.
    const RunResult result = runActions({"/FUSEWRITE", "/WRITESECURITY=0x3C"});
    EXPECT_EQ(result.exitCode, 0) << text(result);
    EXPECT_TRUE(result.has("Vexconsole>No Post-Erase Fuse file specified, using base project")) << text(result);
    const vextest::SimTarget target = sim.target(0);
    EXPECT_EQ(target.storedValue(kLowFuse), QByteArray("\xE2", 1));
    EXPECT_EQ(target.storedValue(kHighFuse), QByteArray("\xD9", 1));
    EXPECT_EQ(target.storedValue(kLock), QByteArray("\x3C", 1));
}

// A chip erase unlocks a locked part and leaves its fuses as they were.
TEST_F(ConsoleActions, AnEraseUnlocksALockedPart)
{
    // 0xFC differs both from the project's 0x3C and from the erased 0xFF, so the check below shows
    // that this very value arrived.
    const RunResult locked = runActions({"/FUSEWRITE", "/WRITESECURITY=0xFC"});
    ASSERT_EQ(locked.exitCode, 0) << text(locked);
    ASSERT_EQ(sim.target(0).storedValue(kLock), QByteArray("\xFC", 1));
    // The erase runs in a second child process, so the lock has to last in the target between two
    // runs.
    const RunResult erased = runActions({"/ERASE"});
    EXPECT_EQ(erased.exitCode, 0) << text(erased);
    const vextest::SimTarget target = sim.target(0);
    EXPECT_EQ(target.storedValue(kLock), QByteArray("\xFF", 1));
    EXPECT_EQ(target.storedValue(kLowFuse), QByteArray("\xE2", 1));
}

TEST_F(ConsoleActions, TheRecordSaysHowTheCycleEnded)
{
    const QByteArray code = randomBytes(0x100, 6);
    // The tools are checked first because rows() would otherwise report a missing sqlite3 as a
    // wrong status.
    if (!makeDataFile("objcopy", code, 0x100, "app.hex") || !vextest::hasTool("sqlite3"))
        GTEST_SKIP() << "objcopy or sqlite3 is not installed";
    const RunResult passed =
        runActions({"/CREATEDATABASERECORD", "/FLASHWRITE=" + file("app.hex"), "/FLASHVERIFY=" + file("app.hex")});
    EXPECT_EQ(passed.exitCode, 0) << text(passed);
    EXPECT_EQ(rows("SELECT Status FROM ProgStatus"), "PASS");

    // A target that no longer holds the file fails the verify with its code.
    sim.setTargetBytes(0, SimMemory::Flash, 0x180, QByteArray(1, '\0'));
    // There is no write this time, so the verify meets the zero byte at 0x180, inside the file's
    // range 0x100 to 0x1FF. The generated byte there must not itself be zero.
    const RunResult failed = runActions({"/CREATEDATABASERECORD", "/FLASHVERIFY=" + file("app.hex")});
    // A Unix exit status keeps only eight bits, so 4036 cannot come back whole; the database row
    // below holds the full code.
    EXPECT_EQ(failed.exitCode, ProcessExitStatus(4036)) << text(failed);
    EXPECT_TRUE(failed.has("Vexconsole>CH0\t\tFAIL\tFLASH Verify Failure")) << text(failed);
    // Each run adds its own row, and ordering by ID puts the passed cycle first.
    EXPECT_EQ(rows("SELECT Status || '|' || System_Error FROM ProgStatus ORDER BY ID"), "PASS|0\nFAIL|4036");
}

} // namespace
} // namespace consoletest

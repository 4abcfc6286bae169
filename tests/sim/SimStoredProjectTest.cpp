// The run of a stored project programs the part in the socket from the
// project's own image: erase, flash and EEPROM in its ranges, fuses and lock
// bits, read back at the end; the programmer's errors where the part does
// not take it, answers wrongly or leaves the socket.
#include "sim/SimProgrammer.h"
#include "sim/SimStoredProject.h"
#include "sim/SimZWavePart.h"

#include "Common/ZenoInfo.h"
#include "Common/files/PRJReader.h"
#include "Common/files/ZNCReader.h"
#include "Common/link/ZenoComs.h"
#include "platform/RegIniFile.h"
#include "support/PrjBuilder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <functional>

using namespace vextest;

namespace {

constexpr int kFlashSize = 0x8000;
constexpr int kFlashPage = 128;
constexpr int kEepromSize = 1024;
constexpr int kFlashStartPage = 2; // FlashProgStart: the image from 0x100
// Bit 3 is used twice but in different words: this flag belongs in programFlags0, the two after it
// in programFlags1.
constexpr quint16 kEraseDevice = 1 << 3;
constexpr quint16 kPostEraseProgram = 1 << 3;
constexpr quint16 kLockProgram = 1 << 7;
// Fuse and lock records are 10 bytes long; the fourth byte is the value the part is expected to
// hold afterwards, 0xE2 here.
const QByteArray kLowFuse = QByteArray::fromHex("ACA000E2000000000000");
const QByteArray kHighFuse = QByteArray::fromHex("ACA800D9000000000000");
const QByteArray kLock = QByteArray::fromHex("ACE000FC000000000000");

// High byte first, as the configuration's page numbers and the page of a start command are sent.
// Starting from an empty QByteArray makes + append bytes; two chars alone would be added as
// integers.
QByteArray be16(quint16 value)
{
    return QByteArray() + char(value >> 8) + char(value);
}

// An ATmega328P project: two flash pages from 0x100, one EEPROM page, erase,
// post-erase fuses and the lock byte.
ProjectSpec projectSpec(quint16 flags0 = kEraseDevice)
{
    ProjectSpec spec;
    spec.uniqueId = "BOARD";
    spec.programFlags0 = flags0;
    spec.programFlags1 = kPostEraseProgram | kLockProgram;
    // The header's numbers are little-endian, unlike the configuration's: 80 00 is the flash page
    // size 128 and 04 00 the EEPROM page size 4.
    spec.headerPatches << BytePatch{214, littleEndian32(kFlashSize)} << BytePatch{218, littleEndian32(kEepromSize)}
                       << BytePatch{222, QByteArray("\x80\x00\x04\x00", 4)};
    // Ranges are counted in the part's pages and leave the end page out: flash pages 2 to 5 of 128
    // bytes are 0x100 to 0x2FF, EEPROM pages 0 to 63 of 4 bytes are 0x000 to 0x0FF. The three
    // bytes at 96 are the signature the part has to answer with.
    spec.configPatches << BytePatch{84, QByteArray("\x40\x04", 2)} << BytePatch{96, QByteArray("\x1E\x95\x0F", 3)}
                       << BytePatch{114, be16(kFlashStartPage) + be16(kFlashStartPage + 4)}
                       << BytePatch{118, be16(0) + be16(64)};
    spec.fusePatches << BytePatch{0, kLock} << BytePatch{82, kLowFuse + kHighFuse};
    return spec;
}

// The project as a collection's upload leaves it in a store: its pages, and
// the page a start command sends.
std::map<int, QByteArray> storePages(const ProjectSpec &spec, int &startPage, QByteArray &image)
{
    // EXPECT is used here because GoogleTest's ASSERT macros need a function that returns void; a
    // failure is recorded and the function goes on.
    TZNCReader collection;
    auto *reader = new TPRJReader(&collection);
    EXPECT_TRUE(reader->LoadFromBuffer(buildProject(spec), true, false));
    EXPECT_GE(collection.AddProjectToList(reader, -1, QStringLiteral("BOARD.PRJ")), 0);
    image = collection.CreateUploadBuffer();
    // One more than the header's page, hence the page - 1 in the calls of fromStore; the start
    // command takes the number as it is.
    startPage = collection.GetProjectStartAddress(0) + 1;
    std::map<int, QByteArray> pages;
    int page = 0;
    for (qsizetype at = 0; at < image.size(); ++page) {
        // A block is one type byte and then 267 bytes for type 1 or 259 for another type, the last
        // three of which are left out of the page. Type 1 thus takes 268 bytes of the image and
        // gives a 264-byte page, another type 260 and 256.
        const int blockSize = image[at] == 1 ? 267 : 259;
        pages[page] = image.mid(at + 1, blockSize - 3);
        at += 1 + blockSize;
    }
    return pages;
}

// The bytes a run should leave in flash. left() caps them at the 512 bytes of the ATmega range and
// changes nothing for a shorter image, such as the one-page signature row.
QByteArray projectFlash(const ProjectSpec &spec)
{
    QByteArray flash;
    for (int page = 0; page < spec.flashPages; ++page)
        for (int i = 0; i < 256; ++i)
            flash += char(flashByte(page, i));
    return flash.left(4 * kFlashPage);
}

SimTarget atmega328p()
{
    SimTarget target;
    target.setMemory(SimMemory::Flash, kFlashSize, kFlashPage);
    target.setMemory(SimMemory::Second, kEepromSize, 4);
    return target;
}

// Checks what is written and also what must stay erased: 0x100 to 0x2FF holds the image, the bytes
// below it stay 0xFF, and the zero put at 0x7000 can return to 0xFF only through the erase.
TEST(SimStoredProject, ProgramsTheRangesFusesAndLockBitsItHolds)
{
    int page = 0;
    QByteArray image;
    const std::map<int, QByteArray> pages = storePages(projectSpec(), page, image);
    const std::optional<SimStoredProject> project = SimStoredProject::fromStore(pages, page - 1);
    ASSERT_TRUE(project);
    SimTarget target = atmega328p();
    target.setBytes(SimMemory::Flash, 0x7000, QByteArray(1, '\0')); // the erase clears it
    ASSERT_EQ(project->programInto(target), 0);
    EXPECT_EQ(project->verifyIn(target), 0);
    EXPECT_EQ(target.bytes(SimMemory::Flash, 0x100, 4 * kFlashPage), projectFlash(projectSpec()));
    EXPECT_EQ(target.bytes(SimMemory::Flash, 0, 0x100), QByteArray(0x100, char(0xFF)));
    EXPECT_EQ(target.bytes(SimMemory::Flash, 0x7000, 1), QByteArray(1, char(0xFF)));
    EXPECT_EQ(target.bytes(SimMemory::Second, 0, 256), QByteArray(256, char(0xE0)));
    EXPECT_EQ(target.storedValue(kLowFuse), QByteArray(1, char(0xE2)));
    EXPECT_EQ(target.storedValue(kHighFuse), QByteArray(1, char(0xD9)));
    EXPECT_EQ(target.storedValue(kLock), QByteArray(1, char(0xFC)));
}

// Each case takes a fresh part and names the error of the first step that fails. verifyError
// counts only where programming returns 0, as the read-back is skipped otherwise.
TEST(SimStoredProject, FailsWithTheProgrammersErrorWhereThePartDoesNotTakeIt)
{
    // The range ends at 0x300, so a flash of 0x200 bytes cannot take it. A zero at 0x104 stays
    // zero without an erase, as programming cannot set bits again, and only the read-back notices.
    // Bit 13 of programFlags0 makes the project verify-only, so a blank part passes programInto
    // and differs in verifyIn.
    const struct {
        const char *what;
        quint16 flags0;
        std::function<void(SimTarget &)> part;
        quint8 programError;
        quint8 verifyError;
    } cases[] = {
        {"a silent part", kEraseDevice, [](SimTarget &t) { t.setPartState(SimPartState::Silent); },
         SimStoredProject::kEnterFailed, 0},
        {"another part", kEraseDevice, [](SimTarget &t) { t.setPart(0x1E9514); }, SimStoredProject::kWrongSignature, 0},
        {"fuses that do not take", kEraseDevice, [](SimTarget &t) { t.setFuseWritesFail(true); },
         SimStoredProject::kPostEraseFuseFailed, 0},
        {"a part too small for the range", kEraseDevice,
         [](SimTarget &t) { t.setMemory(SimMemory::Flash, 0x200, kFlashPage); }, SimStoredProject::kFlashProgramFailed,
         0},
        // Without erase flash bits only clear: a programmed byte stays.
        {"a byte not erased", 0, [](SimTarget &t) { t.setBytes(SimMemory::Flash, 0x104, QByteArray(1, '\0')); }, 0,
         SimStoredProject::kFlashVerifyFailed},
        {"a verify-only project on a blank part", kEraseDevice | 1 << 13, [](SimTarget &) {}, 0,
         SimStoredProject::kFlashVerifyFailed},
    };
    for (const auto &c : cases) {
        int page = 0;
        QByteArray image;
        const std::map<int, QByteArray> pages = storePages(projectSpec(c.flags0), page, image);
        const std::optional<SimStoredProject> project = SimStoredProject::fromStore(pages, page - 1);
        ASSERT_TRUE(project) << c.what;
        SimTarget target = atmega328p();
        // Applied after atmega328p(), whose memory sizes would otherwise replace the small flash
        // of one case.
        c.part(target);
        const quint8 programmed = project->programInto(target);
        EXPECT_EQ(programmed, c.programError) << c.what;
        if (programmed == 0) {
            EXPECT_EQ(project->verifyIn(target), c.verifyError) << c.what;
        }
    }
}

// The part's oscillator calibration byte, read with the project's four read
// bytes, lands at the project's address in flash or (STORE_OSCAL_IN_EEPROM)
// EEPROM; inside the project's EEPROM range it is the programmer's byte,
// which the read-back leaves alone.
TEST(SimStoredProject, TheCalibrationByteIsWrittenWhereTheProjectSays)
{
    constexpr quint16 kStoreOscCalInEeprom = 1 << 12;
    const QByteArray readBytes = QByteArray::fromHex("38000000");
    // The addresses sit on the edges: 0x3FF is the last EEPROM byte and 0x400 the first past it,
    // 0x8000 the first past the flash. 0x10 is inside the EEPROM range, so the calibration byte
    // must replace the project's 0xE0 there without failing the read-back. With no calibration
    // asked for, 0x7FFE keeps the erased 0xFF.
    const struct {
        const char *what;
        QByteArray read;
        quint32 address;
        quint16 flags1;
        SimMemory memory;
        quint8 error;
        char expected;
    } cases[] = {
        {"flash, past the image", readBytes, 0x7FFE, 0, SimMemory::Flash, 0, 0x5A},
        {"EEPROM, past its range", readBytes, 0x3FF, kStoreOscCalInEeprom, SimMemory::Second, 0, 0x5A},
        {"EEPROM, inside its range", readBytes, 0x10, kStoreOscCalInEeprom, SimMemory::Second, 0, 0x5A},
        {"no calibration asked for", QByteArray(4, '\0'), 0x7FFE, 0, SimMemory::Flash, 0, char(0xFF)},
        {"flash past the part's end", readBytes, 0x8000, 0, SimMemory::Flash, SimStoredProject::kFlashProgramFailed,
         0},
        {"EEPROM past the part's end", readBytes, 0x400, kStoreOscCalInEeprom, SimMemory::Second,
         SimStoredProject::kEepromProgramFailed, 0},
    };
    for (const auto &c : cases) {
        ProjectSpec spec = projectSpec();
        spec.programFlags1 |= c.flags1;
        // The four read bytes come first, then the address as two big-endian words, the high one
        // first: 0x7FFE becomes 00 00 7F FE.
        spec.fusePatches << BytePatch{142, c.read + be16(quint16(c.address >> 16)) + be16(quint16(c.address))};
        int page = 0;
        QByteArray image;
        const std::map<int, QByteArray> pages = storePages(spec, page, image);
        const std::optional<SimStoredProject> project = SimStoredProject::fromStore(pages, page - 1);
        ASSERT_TRUE(project) << c.what;
        SimTarget target = atmega328p();
        target.setOscCal(0x5A);
        ASSERT_EQ(project->programInto(target), c.error) << c.what;
        if (c.error != 0)
            continue;
        EXPECT_EQ(project->verifyIn(target), 0) << c.what;
        EXPECT_EQ(target.bytes(c.memory, int(c.address), 1), QByteArray(1, c.expected)) << c.what;
    }
}

// An XMEGA project for the user signature row: one page in the flash
// numbering where the row sits.
ProjectSpec userSignatureSpec()
{
    // The flash range is counted in pages, so the row's address is divided by the page size; the
    // 256 must agree with the 00 01 (little-endian) in the header patch below.
    constexpr quint16 rowPage = kXmegaUserSignatureAt / 256;
    ProjectSpec spec;
    spec.uniqueId = "ROW";
    spec.microType = 20;
    spec.flashPages = 1;
    spec.eepromPages = 0;
    spec.headerPatches << BytePatch{214, littleEndian32(0x22000)} << BytePatch{218, littleEndian32(2048)}
                       << BytePatch{222, QByteArray("\x00\x01\x20\x00", 4)};
    spec.configPatches << BytePatch{114, be16(rowPage) + be16(rowPage + 1)};
    return spec;
}

// The row is a memory of its own: the image must land there while flash stays blank, and a chip
// erase must not touch it. Family 0 gets the same memory sizes but has no row, so the range has
// nowhere to go and programming ends with 47.
TEST(SimStoredProject, AProjectForTheUserSignatureRowWritesAndVerifiesTheRow)
{
    const QByteArray row = projectFlash(userSignatureSpec());
    ASSERT_EQ(row.size(), 256);
    const struct {
        const char *what;
        quint8 family;
        std::function<void(SimTarget &)> afterProgramming;
        quint8 programError;
        quint8 verifyError;
    } cases[] = {
        {"an XMEGA part", 20, [](SimTarget &) {}, 0, 0},
        {"a byte of the row changed", 20,
         [](SimTarget &t) { t.setBytes(SimMemory::UserSignature, 9, QByteArray(1, '\0')); }, 0,
         SimStoredProject::kFlashVerifyFailed},
        {"a part without a row", 0, [](SimTarget &) {}, SimStoredProject::kFlashProgramFailed, 0},
    };
    for (const auto &c : cases) {
        int page = 0;
        QByteArray image;
        const std::map<int, QByteArray> pages = storePages(userSignatureSpec(), page, image);
        const std::optional<SimStoredProject> project = SimStoredProject::fromStore(pages, page - 1);
        ASSERT_TRUE(project) << c.what;
        SimTarget target;
        followStoredPart(target, c.family, 0x22000, 2048, 256);
        const quint8 programmed = project->programInto(target);
        EXPECT_EQ(programmed, c.programError) << c.what;
        if (programmed != 0)
            continue;
        EXPECT_EQ(target.bytes(SimMemory::UserSignature, 0, 256), row) << c.what;
        EXPECT_TRUE(target.blank(SimMemory::Flash)) << c.what << ": the row is no flash";
        c.afterProgramming(target);
        EXPECT_EQ(project->verifyIn(target), c.verifyError) << c.what;
        // Taken after the row may have been altered, so the erase is checked against what the row
        // holds now, not against the project.
        const QByteArray before = target.bytes(SimMemory::UserSignature, 0, 256);
        target.erase();
        EXPECT_EQ(target.bytes(SimMemory::UserSignature, 0, 256), before) << c.what << ": a chip erase leaves the row";
    }
}

TEST(SimStoredProject, ASigmaProjectWritesTheNvrBytesItsMaskMarks)
{
    QByteArray data;
    for (int i = 0; i < 256; ++i)
        data += char(0xA0 ^ i);
    QByteArray mask(256, '\0');
    for (int at : {0x10, 0x11, 0x12, 0x80})
        mask[at] = 1;
    ProjectSpec spec;
    spec.uniqueId = "NVR";
    spec.microType = 25;
    spec.flashPages = 0;
    spec.eepromPages = 2;
    spec.eepromData = {data, mask};
    spec.headerPatches << BytePatch{214, littleEndian32(0x20000)} << BytePatch{218, littleEndian32(256)}
                       << BytePatch{222, QByteArray("\x00\x01\x00\x01", 4)};
    // Two 256-byte pages although the NVR has only 256 bytes: the first page is the data, the
    // second the mask.
    spec.configPatches << BytePatch{118, be16(0) + be16(2)};
    const struct {
        const char *what;
        int poked; // NVR offset changed after programming, -1 none
        quint8 verifyError;
    } cases[] = {
        {"the chip as programmed", -1, 0},
        {"a byte the mask marks changed", 0x11, SimStoredProject::kEepromVerifyFailed},
        {"a byte the mask leaves changed", 0x20, 0},
    };
    for (const auto &c : cases) {
        int page = 0;
        QByteArray image;
        const std::map<int, QByteArray> pages = storePages(spec, page, image);
        const std::optional<SimStoredProject> project = SimStoredProject::fromStore(pages, page - 1);
        ASSERT_TRUE(project) << c.what;
        SimTarget target;
        followStoredPart(target, 25, 0x20000, 256);
        ASSERT_EQ(project->programInto(target), 0) << c.what;
        // Starts from the chip's factory contents because unmarked offsets keep them: 0x11 becomes
        // 0xA0 ^ 0x11 = 0xB1, while 0x20 keeps its factory byte.
        QByteArray expected = simFactoryNvr();
        for (int at = 0; at < 256; ++at)
            if (mask[at])
                expected[at] = data[at];
        EXPECT_EQ(target.bytes(SimMemory::Second, 0, 256), expected) << c.what;
        if (c.poked >= 0)
            target.setBytes(SimMemory::Second, c.poked, QByteArray(1, char(~expected[c.poked])));
        EXPECT_EQ(project->verifyIn(target), c.verifyError) << c.what;
    }
}

TEST(SimStoredProject, PagesThatHoldNoWholeProjectAreNone)
{
    int page = 0;
    QByteArray image;
    std::map<int, QByteArray> pages = storePages(projectSpec(), page, image);
    EXPECT_FALSE(SimStoredProject::fromStore(pages, page)) << "a configuration page is no header";
    pages[page - 1].replace(4, 4, "VXTX"); // no project's mark
    EXPECT_FALSE(SimStoredProject::fromStore(pages, page - 1));
    EXPECT_FALSE(SimStoredProject::fromStore({}, 1));
}

// The run over the line, as the suite drives it: started, polled to its end.
class StoredProjectRun : public ::testing::Test {
protected:
    static constexpr int kCom = 7;

    // The simulated programmer gets its store image and part before it starts. The Ports entry
    // then ties COM7 to the simulator's port path, and the link is given that number. storeImage()
    // also sets the member page, which run() sends.
    void SetUp() override
    {
        sim.addNode(0);
        sim.setFlashImage(0, storeImage());
        // The states of a run in order: 5 is power-up, 13 erase, 23 flash and 24 EEPROM, as the
        // cases further down tell them apart.
        sim.setStoredProjectRun(0, SimAutoProgRun{{5, 13, 23, 24}, 0});
        sim.setTargetConnected(0, true);
        sim.start();
        ASSERT_TRUE(platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools"))
                        .WriteString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(kCom), sim.portPath()));
        link.SetComNumber(kCom);
        link.SetTimeout(2000);
        link.SetAttempts(3);
    }

    QByteArray storeImage()
    {
        QByteArray image;
        storePages(projectSpec(), page, image);
        return image;
    }

    // Starts the run and polls it to its end, calling atState for each state
    // it shows; the programmer's error it ends with.
    int run(const std::function<void(quint8)> &atState = {})
    {
        // The result is the programmer's error, 0 to 255, or a negative number no error can equal:
        // -1 when an exchange over the link fails, -2 when 20 polls pass without the run ending.
        quint8 error = 0;
        if (!link.WaitForAck(TARGET_AUTOPROG, '0', be16(quint16(page)), error))
            return -1;
        std::vector<quint8> status(16, 0);
        for (int poll = 0; poll < 20; ++poll) {
            if (!link.WaitForData(SYSTEM_STATUS, '0', {}, status, 4, error))
                return -1;
            // State 1 is waiting, which means the run has ended; only then is status[1] taken as
            // its result.
            if (status[2] == 1)
                return status[1];
            // Called between two polls, so a change made here is in place before the next poll is
            // sent. A state seen by several polls is reported each time.
            if (atState)
                atState(status[2]);
        }
        return -2;
    }

    SimProgrammer sim;
    TZenoComs link;
    int page = 0;
};

TEST_F(StoredProjectRun, PassesWithThePartProgrammed)
{
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(sim.targetBytes(0, SimMemory::Flash, 0x100, 4 * kFlashPage), projectFlash(projectSpec()));
    EXPECT_EQ(sim.target(0).storedValue(kHighFuse), QByteArray(1, char(0xD9)));
    // The socket holds the project's device: its memories' sizes.
    EXPECT_EQ(sim.target(0).size(SimMemory::Flash), kFlashSize);
    EXPECT_EQ(sim.target(0).size(SimMemory::Second), kEepromSize);
}

// The state at which the part changes decides the error. At 24 flash is already written, so the
// zero at 0x180 (inside 0x100 to 0x2FF) surfaces only in the read-back, as 56; removal at 23 gives
// 47. An atState of 0 marks a change made before the start, and entering fails with 40.
TEST_F(StoredProjectRun, APartChangedOrTakenOutDuringTheRunFailsIt)
{
    const struct {
        const char *what;
        quint8 atState;
        std::function<void(SimProgrammer &)> change;
        int error;
    } cases[] = {
        {"a byte changed after programming", 24,
         [](SimProgrammer &s) { s.setTargetBytes(0, SimMemory::Flash, 0x180, QByteArray(1, '\0')); },
         SimStoredProject::kFlashVerifyFailed},
        {"taken out while flash is programmed", 23, [](SimProgrammer &s) { s.setTargetConnected(0, false); },
         SimStoredProject::kFlashProgramFailed},
        {"taken out before the start", 0, [](SimProgrammer &s) { s.setTargetConnected(0, false); },
         SimStoredProject::kEnterFailed},
    };
    for (const auto &c : cases) {
        sim.setTargetConnected(0, true);
        if (c.atState == 0)
            c.change(sim);
        EXPECT_EQ(run([&](quint8 state) {
                      if (state == c.atState)
                          c.change(sim);
                  }),
                  c.error)
            << c.what;
        quint8 error = 0;
        ASSERT_TRUE(link.WaitForAck(RESET_ZENO, '0', {}, error));
    }
}

// The states a run shows follow what the programmer does with the project:
// no erase state for a project that does not erase, no EEPROM state for one
// without EEPROM data, and nothing after power-up for a part that is not the
// project's device, whose signature the diagnostics then carry.
TEST_F(StoredProjectRun, TheStatesShownFollowWhatTheRunDoes)
{
    ProjectSpec noEeprom = projectSpec();
    // Comes after projectSpec's own patch at 118 and overrides it. Equal start and end pages make
    // an empty range, so the run has no EEPROM data to write.
    noEeprom.configPatches << BytePatch{118, be16(0) + be16(0)};
    const struct {
        const char *what;
        ProjectSpec spec;
        quint64 part;
        QList<quint8> shown;
        int error;
    } cases[] = {
        {"the whole project", projectSpec(), 0x1E950F, {5, 13, 23, 24}, 0},
        {"a project that does not erase", projectSpec(0), 0x1E950F, {5, 23, 24}, 0},
        {"a project without EEPROM data", noEeprom, 0x1E950F, {5, 13, 23}, 0},
        {"another device in the socket", projectSpec(), 0x1E9514, {5}, SimStoredProject::kWrongSignature},
    };
    for (const auto &c : cases) {
        QByteArray image;
        // Also sets the member page to this image's start page, which run() sends.
        storePages(c.spec, page, image);
        sim.setFlashImage(0, image);
        sim.setTargetPart(0, c.part);
        QList<quint8> shown;
        EXPECT_EQ(run([&](quint8 state) {
                      // Records a state only when it changes, since more than one poll can see the
                      // same one.
                      if (shown.isEmpty() || shown.last() != state)
                          shown << state;
                  }),
                  c.error)
            << c.what;
        EXPECT_EQ(shown, c.shown) << c.what;
        if (c.error == SimStoredProject::kWrongSignature) {
            quint8 error = 0;
            std::vector<quint8> diagnostics(256, 0);
            ASSERT_TRUE(link.WaitForData(READ_DIAGNOSTICS, '0', {}, diagnostics, -1, error)) << c.what;
            // Seven bytes from offset 16: four zeros, then the three signature bytes at 20 to 22,
            // the highest first.
            EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(diagnostics.data()) + 16, 7).toHex(),
                      "000000001e9514")
                << c.what << ": the signature the part answered";
        }
        quint8 error = 0;
        ASSERT_TRUE(link.WaitForAck(RESET_ZENO, '0', {}, error)) << c.what;
    }
}

// The run is the programmer's own: a line that falls silent leaves it going
// to its end, whose result the host reads once the line answers again.
TEST_F(StoredProjectRun, ARunGoesOnToItsEndWhenTheLineFallsSilent)
{
    const struct {
        const char *what;
        SimPartState part;
        QByteArray flash; // what the part holds at the project's range
        int error;
    } cases[] = {
        {"a part that answers", SimPartState::Answers, projectFlash(projectSpec()), 0},
        {"a part that does not answer", SimPartState::Silent, QByteArray(4 * kFlashPage, char(0xFF)),
         SimStoredProject::kEnterFailed},
    };
    for (const auto &c : cases) {
        sim.setTargetPart(0, 0x1E950F, 0, c.part);
        quint8 error = 0;
        ASSERT_TRUE(link.WaitForAck(TARGET_AUTOPROG, '0', be16(quint16(page)), error)) << c.what;
        std::vector<quint8> status(16, 0);
        ASSERT_TRUE(link.WaitForData(SYSTEM_STATUS, '0', {}, status, 4, error)) << c.what;
        ASSERT_NE(status[2], 1) << c.what << ": the run has begun";
        sim.setSilentAfter(0, 0);
        EXPECT_EQ(sim.targetBytes(0, SimMemory::Flash, 0x100, 4 * kFlashPage), c.flash) << c.what;
        // -1 lets the line answer again; the first poll after it must already show waiting, with
        // the run's error.
        sim.setSilentAfter(0, -1);
        ASSERT_TRUE(link.WaitForData(SYSTEM_STATUS, '0', {}, status, 4, error)) << c.what;
        EXPECT_EQ(status[2], 1) << c.what;
        EXPECT_EQ(status[1], c.error) << c.what;
        ASSERT_TRUE(link.WaitForAck(RESET_ZENO, '0', {}, error)) << c.what;
        // Wipes the image the first case wrote. A silent part is not erased by its run, so the
        // 0xFF bytes the second case expects would otherwise be the old image.
        sim.setTargetBytes(0, SimMemory::Flash, 0, QByteArray(kFlashSize, char(0xFF)));
    }
}

} // namespace

// The translator and the line list: command lines against fixture base
// projects, compared line by line with what channel 0 is given.
#include "ConsoleFormFixture.h"

#include "Common/files/Hexfile.h"
#include "support/ExternalTools.h"
#include "support/PrjBuilder.h"

#include <QDir>

namespace {

// A 32 KB part with 1 KB of EEPROM, its flash at flashStart (a multiple of
// 256), built by a current compiler.
vextest::ProjectSpec baseSpec(quint32 flashStart = 0, quint32 eeprom = 1024)
{
    // The patches overwrite bytes at fixed offsets of the built project. Offsets 214 and 218 hold
    // the flash and EEPROM sizes, so an eeprom of 0 makes a part without EEPROM. Offset 239 holds
    // the compiler version that loadBaseProject checks; an older one is refused in the last test
    // of this file.
    vextest::ProjectSpec spec;
    spec.uniqueId = "Base";
    // With these flags cleared, buildLineList refuses a security action, which the line list test
    // uses.
    spec.programFlags1 = 1 << 7 | 1 << 8;
    spec.headerPatches << vextest::BytePatch{214, vextest::littleEndian32(0x8000)} << vextest::BytePatch{218, vextest::littleEndian32(eeprom)}
                       << vextest::BytePatch{222, QByteArray("\x02\x00\x01\x00", 4)}
                       << vextest::BytePatch{226, QByteArray(1, '\0')} << vextest::BytePatch{235, QByteArray(1, '\0')}
                       << vextest::BytePatch{239, QByteArray("2.10.0.712")};
    // The start is stored in units of 256 bytes, high byte first: 0x8000 becomes 128, the bytes 0,
    // 0, 0, 0x80. A start that is no multiple of 256 would lose its remainder here.
    const quint32 units = flashStart / 256;
    const char start[4] = {char(units >> 24), char(units >> 16), char(units >> 8), char(units)};
    spec.configPatches << vextest::BytePatch{149, QByteArray(start, 4)};
    // /READCAL hands these four bytes on as one number with the first byte lowest, $44332211.
    spec.fusePatches << vextest::BytePatch{142, QByteArray("\x11\x22\x33\x44", 4)};
    return spec;
}

// Intel HEX records of count bytes from address on (16 a record).
QByteArray hexRecords(quint32 address, int count, bool extended = false)
{
    QByteArray text;
    // Appends one record: length, address high byte first, type, data and checksum, written as
    // upper-case hex after a colon.
    auto record = [&text](int type, quint16 at, const QByteArray &data) {
        QByteArray bytes;
        bytes += char(data.size());
        bytes += char(at >> 8);
        bytes += char(at & 0xFF);
        bytes += char(type);
        bytes += data;
        quint8 sum = 0;
        for (char c : bytes)
            sum = quint8(sum + quint8(c));
        // The checksum makes all bytes of the record add up to zero modulo 256. The end record's
        // bytes add up to 1, so it gets 0xFF and reads ":00000001FF".
        bytes += char(quint8(-sum));
        text += ':' + bytes.toHex().toUpper() + "\r\n";
    };
    // The extended address record sets the upper 16 address bits to zero, so it moves no data; it
    // only makes the reader go through that record type.
    if (extended)
        record(4, 0, QByteArray("\x00\x00", 2));
    // The last record is shorter when count is no multiple of 16. Each data byte is the low byte
    // of its own address, so bytes that land in the wrong place within a 256-byte page show up
    // when images are compared.
    for (int done = 0; done < count; done += 16) {
        QByteArray data;
        for (int i = 0; i < std::min(16, count - done); ++i)
            data += char((address + done + i) & 0xFF);
        // Only the low 16 address bits are written, and no record here carries higher ones, so the
        // data has to lie below 0x10000.
        record(0, quint16(address + done), data);
    }
    record(1, 0, {});
    return text;
}

// Runs the form's steps one by one instead of through Execute, so that a test sees exactly what
// one action adds. loaded() writes a project, parses the command line and loads the project;
// translate() then runs the parsed commands alone, while tests of the whole list call
// buildLineList on the loaded form.
class ConsoleTranslator : public ConsoleFormFixture {
protected:
    void SetUp() override
    {
        ConsoleFormFixture::SetUp();
        ASSERT_TRUE(work.isValid());
        // Ends in a slash, so file names are simply appended, here and in the expected lines.
        folder = work.path() + u'/';
    }

    // With the default name every call overwrites the same file, so the project's path stays the
    // same from case to case while its content follows the spec.
    QString writeProject(const vextest::ProjectSpec &spec, const QString &name = QStringLiteral("Base.PRJ"))
    {
        const QString path = folder + name;
        vextest::writeFile(path, vextest::buildProject(spec));
        return path;
    }

    // The form after the command line, with the base project loaded.
    TfVexconsole &loaded(const QStringList &actions, const vextest::ProjectSpec &spec = baseSpec())
    {
        // The project's path is also kept in the member, since the expected lines name it. The
        // project goes first on the command line, before the actions.
        project = writeProject(spec);
        TfVexconsole &console = makeForm(QStringList{project} + actions);
        // These checks are EXPECT and not ASSERT because an ASSERT can only be used in a function
        // that returns nothing, and this one returns the form.
        EXPECT_TRUE(console.ParseCommandLine());
        console.NeedsBaseProject = true;
        EXPECT_TRUE(console.loadBaseProject()) << printed.join('\n').toStdString();
        // Whatever parsing and loading printed is dropped, so printed holds only what the actions
        // under test say.
        printed.clear();
        return console;
    }

    // Channel 0's lines of the actions alone; false when one failed.
    bool translate(const QStringList &actions, QStringList &lines, const vextest::ProjectSpec &spec = baseSpec())
    {
        TfVexconsole &console = loaded(actions, spec);
        // Anything already in the list is removed, so that only the lines of the actions are left
        // to compare.
        console.Engine().ChannelLines(0).clear();
        bool ok = true;
        // Stops at the first command that fails. The lines are copied out afterwards even then,
        // which lets a test check that a refused action left none behind.
        for (std::size_t i = 0; ok && i < console.Commands().size(); ++i)
            ok = console.ExecuteCommand(console.Commands()[i], int(i));
        lines = console.Engine().ChannelLines(0);
        return ok;
    }

    QTemporaryDir work;
    QString folder;
    QString project;
};

// One command line and its outcome. The failed flag decides both the expected return value and
// which list is compared: channel 0's lines or the printed messages.
struct Case {
    QStringList actions;
    QStringList expected; // the lines, or with failed the printed lines
    bool failed = false;
};

TEST_F(ConsoleTranslator, MemoryActionsBecomeTransferLinesOrTheirRangeMessages)
{
    // The test creates neither this folder nor the files in it: a read action only puts the
    // target's name into its line.
    const QString d = QDir::tempPath() + QStringLiteral("/d/");
    // Ranges are given as start and inclusive end, while the lines carry start and length: 0x100
    // to 0x1FF becomes 256 256. An end of 0x8000 is therefore one byte past the 32 KB flash, and
    // 0x400 one past the 1 KB EEPROM, while /READCAL=0x3FF still hits its last byte. The file's
    // extension, in either case, chooses HEXFILE over FILE. With /WORDADDRESS, 0 to 0xFF at offset
    // 0x100 starts at 2 * 0x100 = 512 and covers 2 * 256 = 512 bytes. An /OFFSET that is no number
    // counts as 0.
    const QList<Case> cases = {
        {{"/FLASHREAD=" + d + "all.bin"}, {"NIMBFlashRead 0 32768 FILE 0 #" + d + "all.bin", "ShowMessage #NIMB FLASH Read finished"}},
        {{"/FLASHREAD=" + d + "part.HEX,0x100,0x1FF", "/FLASHREADMASK=0xFF"},
         {"NIMBFlashRead 256 256 HEXFILE 256 #" + d + "part.HEX #0xFF", "ShowMessage #NIMB FLASH Read finished"}},
        // Word addresses: the offset, the start and the inclusive end are doubled.
        {{"/WORDADDRESS", "/OFFSET=0x100", "/FLASHREAD=" + d + "w.bin,0,0xFF"},
         {"NIMBFlashRead 512 512 FILE 0 #" + d + "w.bin", "ShowMessage #NIMB FLASH Read finished"}},
        {{"/OFFSET=many", "/FLASHREAD=" + d + "w.bin,0,0xFF"}, {"NIMBFlashRead 0 256 FILE 0 #" + d + "w.bin", "ShowMessage #NIMB FLASH Read finished"}},
        {{"/FLASHREAD=" + d + "big.bin,0,0x8000"}, {"Vexconsole>Invalid Flash Read address range specified."}, true},
        {{"/FLASHREAD="}, {"Vexconsole>No file location specified to read Flash data to."}, true},
        {{"/EEPROMREAD=" + d + "e.bin"}, {"NIMBEepromRead 0 1024 FILE 0 #" + d + "e.bin", "ShowMessage #NIMB EEPROM Read finished"}},
        {{"/EEPROMREAD=" + d + "e.hex,0x10,0x400"}, {"Vexconsole>Invalid EEPROM Read address range specified."}, true},
        {{"/FLASHWRITEBYTE=255,0x10"}, {"NIMBFlashWrite 16 1 BYTE 255 0"}},
        {{"/FLASHWRITEBYTE=256,0x10"}, {"Vexconsole>ERROR - FLASH Write BYTE parameter invalid 256"}, true},
        {{"/FLASHWRITEBYTE=-2,0x10"}, {"Vexconsole>ERROR - FLASH Write BYTE parameter invalid -2"}, true},
        {{"/EEPROMWRITEWORD=0x1234,$20"}, {"NIMBEepromWrite 32 2 WORD 4660 0"}},
        {{"/EEPROMWRITEWORD=-300,1"}, {"Vexconsole>ERROR - EEPROM Write WORD parameter invalid -300"}, true},
        {{"/EEPROMWRITEBYTE=1,x"}, {"Vexconsole>ERROR - EEPROM Write Location parameter invalid x"}, true},
        {{"/WORDADDRESS", "/FLASHREADBYTE=0x10"}, {"NIMBFlashRead 32 1 BYTE 32 #DISPLAY"}},
        {{"/EEPROMREADWORD=2000"}, {"Vexconsole>Invalid Eeprom Read address range specified."}, true},
        {{"/BLANKCHECKFLASH=0x10"},
         {"LoadConfig #PRJ#,EEPROMBLANKSTART=0,EEPROMBLANKEND=0,FLASHBLANKSTART=0,FLASHBLANKEND=32767", "PutInNIMBMode",
          "TargetBlankChk", "GetSystemStatus", "Wait State=NIMBO_MODE"}},
        {{"/BLANKCHECKEEPROM=0x10,0x2000"},
         {"LoadConfig #PRJ#,EEPROMBLANKSTART=16,EEPROMBLANKEND=8192,FLASHBLANKSTART=0,FLASHBLANKEND=0", "PutInNIMBMode",
          "TargetBlankChk", "GetSystemStatus", "Wait State=NIMBO_MODE"}},
        {{"/ERASEFLASHSECTOR=2,0x10"}, {"EraseFlashSector 2,16"}},
        {{"/ERASEFLASHSECTOR=2"}, {"Vexconsole>ERROR - EraseFlashSector invalid parameters"}, true},
        {{"/READCAL=0x3FF,eeprom"}, {"NIMBOSCALREAD $44332211", "WRITEOSCALBYTE EEPROM 1023"}},
        {{"/READCAL=0x400,Eeprom"}, {"Vexconsole>Invalid Eeprom Write address range specified."}, true},
        {{"/READCAL=,FLASH"}, {"Vexconsole>Invalid location to write Calibration Byte"}, true},
    };
    for (const Case &c : cases) {
        QStringList lines;
        const bool ok = translate(c.actions, lines);
        const QString label = c.actions.join(' ');
        EXPECT_EQ(ok, !c.failed) << label.toStdString();
        QStringList expected = c.expected;
        // The table is built before a project has been written, so it holds a placeholder; the
        // real path is known only after translate() has run.
        expected.replaceInStrings(QStringLiteral("#PRJ#"), u'#' + project + u'#');
        EXPECT_EQ(c.failed ? printed : lines, expected) << label.toStdString();
        if (c.failed) {
            // A refused action must not leave part of its lines in the channel's list.
            EXPECT_TRUE(lines.isEmpty()) << label.toStdString();
        }
        printed.clear();
    }
}

TEST_F(ConsoleTranslator, FlashBelowItsStartIsRefusedWithTheDeviceRange)
{
    QStringList lines;
    EXPECT_FALSE(translate({"/FLASHREAD=/tmp/a.bin,0x100,0x1FF"}, lines, baseSpec(0x8000)));
    // The range is shown with its end exclusive: the inclusive 0x1FF given above appears as
    // 0x000200.
    EXPECT_EQ(printed, (QStringList{"Vexconsole>Invalid Flash Read address range specified.",
                                    "Vexconsole>The device Flash Start Address is 0x008000",
                                    "Vexconsole>Start Address specified is 0x000100 to 0x000200"}));
    printed.clear();
    EXPECT_TRUE(translate({"/FLASHREAD=/tmp/a.bin"}, lines, baseSpec(0x8000)));
    // Without a range the whole device is read from its own start: 32768 is 0x8000, and the length
    // is the same number.
    EXPECT_EQ(lines.first(), "NIMBFlashRead 32768 32768 FILE 32768 #/tmp/a.bin");
}

TEST_F(ConsoleTranslator, FlashWriteStagesTheImageThatObjcopyMakes)
{
    const QString hex = folder + "app.hex";
    // Data fills 0x100 to 0x1FF, leaving a gap below it and the rest of the flash above it to be
    // filled. The extended address record is included here.
    vextest::writeFile(hex, hexRecords(0x100, 0x100, true));
    QStringList lines;
    ASSERT_TRUE(translate({"/FLASHWRITE=" + hex}, lines)) << printed.join('\n').toStdString();
    // The line names the HEX file itself: target address 256, length 256, and the data's place in
    // the image, also 256.
    EXPECT_EQ(lines, (QStringList{"NIMBFlashWrite 256 256 HEXFILE 256 #" + hex, "ShowMessage #NIMB FLASH Write finished"}));

    const QByteArray image = vextest::readAll(folder + "flash.tmp");
    // The staged image is as large as the device's flash, not as the file's data.
    ASSERT_EQ(image.size(), 0x8000);
    // Gaps are filled with 0xFF to match the staged image, in which each byte the file does not
    // cover is 0xFF.
    const auto objcopy = vextest::runTool("objcopy", {"-I", "ihex", "-O", "binary", "--gap-fill=0xff", hex, folder + "objcopy.bin"});
    // Without the tool only the comparison of bytes is skipped; the lines and the image's size
    // have been checked by then.
    if (!objcopy)
        GTEST_SKIP() << "objcopy is not installed";
    // objcopy starts at the lowest address: put back what lies below it.
    const QByteArray expected = QByteArray(0x100, char(0xFF)) + vextest::readAll(folder + "objcopy.bin");
    // 0x100 filler bytes and 0x100 data bytes make 0x200, so another 0x7E00 bytes of 0xFF complete
    // the 32 KB.
    EXPECT_EQ(image, expected + QByteArray(0x8000 - expected.size(), char(0xFF)));
}

TEST_F(ConsoleTranslator, RelativeNamesAreTakenFromTheCurrentFolder)
{
    vextest::writeFile(folder + "app.hex", hexRecords(0x100, 0x100));
    vextest::writeFile(folder + "data.bin", QByteArray(64, 'x'));
    writeProject(baseSpec());
    // The current folder belongs to the whole process, so it has to be put back for the tests that
    // follow.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    TfVexconsole &console = makeForm({"Base.PRJ", "/FLASHWRITE=app.hex", "/EEPROMWRITE=data.bin", "/FLASHREAD=read.hex"});
    // The results are only stored until the folder is restored. An ASSERT in between would leave
    // the function early, with the process still inside a folder that is about to be deleted.
    const bool parsed = console.ParseCommandLine();
    console.NeedsBaseProject = true;
    const bool loaded = console.loadBaseProject();
    bool ok = true;
    for (std::size_t i = 0; ok && i < console.Commands().size(); ++i)
        ok = console.ExecuteCommand(console.Commands()[i], int(i));
    QDir::setCurrent(before);
    ASSERT_TRUE(parsed && loaded && ok) << printed.join('\n').toStdString();
    // The relative project name has become a full path, so it still holds after the folder
    // changes.
    EXPECT_EQ(console.BaseProject, folder + "Base.PRJ");
    const QStringList lines = console.Engine().ChannelLines(0);
    // The lines are searched rather than compared as a whole, because the list is not cleared
    // before the commands run here.
    EXPECT_TRUE(lines.contains("NIMBFlashWrite 256 256 HEXFILE 256 #" + folder + "app.hex")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("NIMBEepromWrite 0 64 FILE 0 #" + folder + "data.bin")) << lines.join('\n').toStdString();
    // read.hex does not exist, yet its name is completed in the same way as those of the files
    // that are read.
    EXPECT_TRUE(lines.contains("NIMBFlashRead 0 32768 HEXFILE 0 #" + folder + "read.hex")) << lines.join('\n').toStdString();
    // The staged image lies beside the base project.
    EXPECT_TRUE(QFile::exists(folder + "flash.tmp"));
}

TEST_F(ConsoleTranslator, WriteActionsCheckTheFileAgainstTheRangeAndTheDevice)
{
    const QString hex = folder + "app.hex";
    vextest::writeFile(hex, hexRecords(0x100, 0x100));
    const QString big = folder + "big.hex";
    // 0x7F80 to 0x807F: the second half lies past the last flash address, 0x7FFF.
    vextest::writeFile(big, hexRecords(0x7F80, 0x100));
    const QString data = folder + "data.bin";
    vextest::writeFile(data, QByteArray(64, 'x'));
    const QString eepromHex = folder + "ee.hex";
    // Sixteen bytes at 0x20, which come back as the 32 16 of the EEPROM write line.
    vextest::writeFile(eepromHex, hexRecords(0x20, 0x10));
    const QString broken = folder + "broken.hex";
    vextest::writeFile(broken, ":02010000AABB98\r\n:02011000AA\r\n:00000001FF\r\n");
    // The file's data ends at 0x1FF. A range up to 0x2FF asks for more than that, and so does 128
    // bytes taken from 0x190, which would end at 0x20F. With /OFFSET=0x1000 the start 0x180 is
    // written to 0x1180 = 4480 but still read from 384 in the image. A third number changes the
    // place in the image instead: 0x20 gives 32 while the target stays 256. For a verify the two
    // add up: 0x10 and 0x10 make 32, and the target becomes 256 + 32 = 288.
    const QList<Case> cases = {
        {{"/FLASHWRITE=" + broken},
         {"Vexconsole>File Error - Illegal Intel HEX Format reading.", "Vexconsole>Line 2 of '" + broken + "'"}, true},
        {{"/FLASHWRITE=" + hex + ",0x100,0x2FF"}, {"Vexconsole>ERROR - FLASH Write exceeds file size"}, true},
        {{"/FLASHWRITE=" + hex + ",0x100,0x17F,0x190"}, {"Vexconsole>ERROR - FLASH Write with offset exceeds file size"}, true},
        {{"/FLASHWRITE=" + folder + "none.hex"}, {"Vexconsole>ERROR - failed to find flash file " + folder + "none.hex"}, true},
        // Data past the end of the device fails the write.
        {{"/FLASHWRITE=" + big}, {"Vexconsole>Warning the Flash file is too large to fit within the target device."}, true},
        {{"/EEPROMWRITE=" + data}, {"NIMBEepromWrite 0 64 FILE 0 #" + data, "ShowMessage #NIMB EEPROM Write finished"}},
        // A HEX file's data is taken from its image at the start address,
        // after an earlier flash write too; /OFFSET moves the target only.
        {{"/FLASHWRITE=" + hex, "/EEPROMWRITE=" + eepromHex},
         {"NIMBFlashWrite 256 256 HEXFILE 256 #" + hex, "ShowMessage #NIMB FLASH Write finished",
          "NIMBEepromWrite 32 16 HEXFILE 32 #" + eepromHex, "ShowMessage #NIMB EEPROM Write finished"}},
        {{"/OFFSET=0x1000", "/FLASHWRITE=" + hex + ",0x180,0x1FF"},
         {"NIMBFlashWrite 4480 128 HEXFILE 384 #" + hex, "ShowMessage #NIMB FLASH Write finished"}},
        {{"/FLASHWRITE=" + hex + ",0x100,0x17F,0x20"},
         {"NIMBFlashWrite 256 128 HEXFILE 32 #" + hex, "ShowMessage #NIMB FLASH Write finished"}},
        {{"/FLASHWRITE=" + data}, {"NIMBFlashWrite 0 64 FILE 0 #" + data, "ShowMessage #NIMB FLASH Write finished"}},
        {{"/EEPROMWRITE=" + data + ",0x100,-1"}, {"Vexconsole>ERROR - EEPROM Write exceeds file size"}, true},
        {{"/FLASHVERIFY=" + hex}, {"VDSFlashVerify 256 256 FILE #" + hex + " #0"}},
        {{"/OFFSET=0x10", "/FLASHVERIFYMASK=M", "/FLASHVERIFY=" + hex + ",0x100,0x1FF,0x10"},
         {"VDSFlashVerify 288 256 FILE #" + hex + " #32 #M"}},
        {{"/FLASHVERIFY=" + hex + ",0x200,0x100"}, {"Vexconsole>Invalid Flash Read address range specified."}, true},
        {{"/EEPROMVERIFY=" + data}, {"VDSEepromVerify 0 64 FILE #" + data + "#"}},
        {{"/EEPROMVERIFY=" + data + ",0x20,0x10"}, {"Vexconsole>Invalid EEPROM Read address range specified."}, true},
        {{"/FLASHVERIFY=" + folder + "none.bin"}, {"Vexconsole>Verify Flash file not found - " + folder + "none.bin"}, true},
    };
    for (const Case &c : cases) {
        QStringList lines;
        const bool ok = translate(c.actions, lines);
        const QString label = c.actions.join(' ');
        EXPECT_EQ(ok, !c.failed) << label.toStdString() << printed.join('\n').toStdString();
        EXPECT_EQ(c.failed ? printed : lines, c.expected) << label.toStdString();
        printed.clear();
    }
    QStringList lines;
    // The image of a flash that starts at 0x8000 starts there too.
    const QString high = folder + "high.hex";
    vextest::writeFile(high, hexRecords(0x8100, 0x100));
    EXPECT_TRUE(translate({"/FLASHWRITE=" + high}, lines, baseSpec(0x8000))) << printed.join('\n').toStdString();
    // The target address is 0x8100 = 33024, but the place in the image is counted from the flash
    // start: 0x8100 - 0x8000 = 256.
    EXPECT_EQ(lines.value(0), "NIMBFlashWrite 33024 256 HEXFILE 256 #" + high);
    // An EEPROM size of 0 means the part has none, so the action is refused before any range is
    // looked at.
    EXPECT_FALSE(translate({"/EEPROMREAD=" + data}, lines, baseSpec(0, 0)));
    EXPECT_EQ(printed, QStringList{"Vexconsole>ERROR: The chosen target device has no EEPROM"});
}

TEST_F(ConsoleTranslator, FuseAndLockActionsNameTheirSource)
{
    // This file lies beside the base project, not in the current folder, which the test leaves
    // alone. The expected lines find it there, so a relative fuse file name is completed with the
    // project's folder; an absolute one, as in the last case, is used as given.
    vextest::writeFile(folder + "post.vff", "fuses");
    // A fuse action without a file takes its fuses from the base project. A value such as 0x3F is
    // not looked up as a file but handed on as text at the end of the lines. With
    // /RESETAFTERFUSEWRITE a reset, the wait for it and a new entry into programming mode come
    // between the write and the read.
    const QList<Case> cases = {
        {{"/FUSEWRITE"}, {"NIMBFuseWrite #PRJ #ALL #POSTERASE ", "NIMBFuseRead #PRJ #ALL #POSTERASE ",
                          "NIMBPostEraseFuseVerify #PRJ", "Wait State=NIMBO_MODE"}},
        {{"/FUSEWRITE=0x3F"}, {"NIMBFuseWrite #PRJ #ALL #POSTERASE #0x3F", "NIMBFuseRead #PRJ #ALL #POSTERASE #0x3F",
                               "NIMBPostEraseFuseVerify #PRJ#0x3F", "Wait State=NIMBO_MODE"}},
        {{"/RESETAFTERFUSEWRITE", "/PREERASEFUSEWVR=post.vff"},
         {"NIMBFuseWrite #DIRpost.vff #ALL #PRE-ERASE ", "ResetZeno", "Wait STATE=WAITING", "PutInNIMBMode",
          "NIMBFuseRead #DIRpost.vff #ALL #PRE-ERASE ", "NIMBPreEraseFuseVerify #DIRpost.vff", "NIMBPreProgramingMode",
          "Wait State=NIMBO_MODE", "NIMBISPInit", "Wait State=NIMBO_MODE"}},
        {{"/POSTERASEFUSEVERIFY=0x3F"}, {"NIMBFuseRead #PRJ #ALL #POSTERASE", "NIMBPostEraseFuseVerify #PRJ#0x3F", "Wait State=NIMBO_MODE"}},
        {{"/PREERASEFUSEVERIFY"}, {"NIMBFuseRead #PRJ", "NIMBPreEraseFuseVerify #PRJ", "Wait State=NIMBO_MODE"}},
        {{"/PRELOCKFUSEWRITE=0x01"}, {"NIMBFuseWrite #PRJ #ALL #PRELOCK #0x01", "NIMBFuseRead #PRJ", "Wait State=NIMBO_MODE"}},
        {{"/WRITESECURITY=0x3C"}, {"NIMBLockWrite #PRJ#ALL #0x3C", "NIMBLockRead #PRJ", "NIMBLockVerify #0x3C", "Wait State=NIMBO_MODE"}},
        {{"/READSECURITY=x"}, {"NIMBLockRead #PRJ #x", "Wait State=NIMBO_MODE"}},
        {{"/VERIFYSECURITY=x"}, {"NIMBLockRead #PRJ #x", "Wait State=NIMBO_MODE"}},
        {{"/READFUSES"}, {"NIMBFuseRead #PRJ", "Wait State=NIMBO_MODE"}},
        {{"/READPLB"}, {"NIMBReadPageLockBits"}},
        {{"/ERASE"}, {"TargetErase", "GetSystemStatus", "Wait State=NIMBO_MODE", "NIMBPreProgramingMode",
                      "Wait State=NIMBO_MODE", "NIMBISPInit", "Wait State=NIMBO_MODE"}},
        {{"/FUSEWRITE=missing.vff"}, {"Vexconsole>Failed to find Post-Erase Fuse file DIRmissing.vff"}, true},
        {{"/PREERASEFUSEWRITE=/nowhere/pre.vff"}, {"Vexconsole>Failed to find Pre-Erase Fuse file /nowhere/pre.vff"}, true},
    };
    for (const Case &c : cases) {
        QStringList lines;
        const bool ok = translate(c.actions, lines);
        QStringList expected = c.expected;
        // PRJ and DIR stand for the project's path and its folder in the lines and in the messages
        // alike; both are filled in after translate() has set the path.
        expected.replaceInStrings(QStringLiteral("#PRJ"), u'#' + project).replaceInStrings(QStringLiteral("DIR"), folder);
        const QString label = c.actions.join(' ');
        EXPECT_EQ(ok, !c.failed) << label.toStdString();
        EXPECT_EQ(c.failed ? printed : lines, expected) << label.toStdString();
        printed.clear();
    }

    // Notices that do not fail the action.
    QStringList lines;
    // The action succeeds and still prints, so the return value and the message are checked
    // separately.
    ASSERT_TRUE(translate({"/PREERASEFUSEWRITE"}, lines));
    EXPECT_EQ(printed, QStringList{"Vexconsole>No  Pre-Erase Fuse file specified, using base project"});

    // This part's lock bytes are not read back.
    vextest::ProjectSpec stm = baseSpec();
    stm.microType = 18;
    stm.configPatches << vextest::BytePatch{105, QByteArray(1, '\x0C')};
    ASSERT_TRUE(translate({"/WRITESECURITY=0x3C"}, lines, stm));
    // The same action on the base part gives four lines; here the read and the verify drop out,
    // and only the write and the wait remain.
    EXPECT_EQ(lines, (QStringList{"NIMBLockWrite #" + project + "#ALL #0x3C", "Wait State=NIMBO_MODE"}));
}

TEST_F(ConsoleTranslator, XmegaFuseWritesRewriteTheOverrideAndEraseFirst)
{
    vextest::ProjectSpec xmega = baseSpec();
    xmega.microType = 20;
    xmega.configPatches << vextest::BytePatch{138, QByteArray(1, '\x02')};
    // Only the last command, the fuse write, is executed in both passes. In the second pass /ERASE
    // is merely present on the command line, and that alone keeps the fuse write from adding an
    // erase of its own.
    for (const bool erase : {false, true}) {
        TfVexconsole &console = loaded(erase ? QStringList{"/ERASE", "/FUSEWRITE=0x3F"} : QStringList{"/FUSEWRITE=0x3F"}, xmega);
        QStringList &lines = console.Engine().ChannelLines(0);
        // The reference is to the channel's own list, so this puts an override line in place for
        // the fuse write to find. Its settings are replaced, not added to: PsuVoltage is gone
        // afterwards.
        lines = QStringList{"SetConfigOverride #" + project + "#,PsuVoltage=3.3"};
        ASSERT_TRUE(console.ExecuteCommand(console.Commands().back(), -1));
        EXPECT_EQ(lines.first(), "SetConfigOverride #" + project + "#ERASEFLAG0=16");
        // One override line and four fuse lines make 5. Without /ERASE seven more come in, as many
        // as the /ERASE action gives on its own, which makes 12.
        EXPECT_EQ(lines.size(), erase ? 5 : 12) << lines.join('\n').toStdString();
        EXPECT_EQ(lines.contains("TargetErase"), !erase);
    }
}

TEST_F(ConsoleTranslator, OtherActions)
{
    vextest::writeFile(folder + "ams.bin", "a");
    // A project's extension is dropped: Line.prj becomes $Line. Multiplexer channels count from 1
    // on the command line and from 0 in the script, so 3 gives SET_MUX 2. After /ERASE the
    // selection is still the first line, while around an auto-program the selections keep their
    // order. The broadcast's list holds only its waiting lines and none of the erase before it.
    // 65535 is the largest /TARGETIOWRITE value. The last case shows actions that succeed and add
    // no line.
    const QList<Case> cases = {
        {{"/AUTOPROGRAM=Line.prj"}, {"TargetAutoProg $Line", "Wait STATE=AUTO_PROG_FINISH", "ShowMessage #TARGET AUTOPROG finished", "PutInNIMBMode"}},
        {{"/GOIMMEDIATEPROG=Line"}, {"GoImmediateProg $Line", "Wait STATE=AUTO_PROG_FINISH", "ShowMessage #TARGET AUTOPROG finished", "PutInNIMBMode"}},
        {{"/ERASE", "/AUTOPROGRAMBROADCAST=Line"}, {"Wait STATE=AUTO_PROG_FINISH", "ShowMessage #TARGET AUTOPROG finished", "PutInNIMBMode"}},
        {{"/RESET"}, {"ResetZeno", "Wait STATE=WAITING"}},
        {{"/FORCERESET"}, {"ForceReset", "Wait STATE=WAITING"}},
        {{"/INSERT=SETDB x=1"}, {"SETDB x=1"}},
        {{"/WRITEHOMEID=#INC1"}, {"SetHomeId #INC1"}},
        {{"/READDIAGNOSTICS", "/READHOMEID"}, {"ReadDiagnostics Display", "GetHomeId"}},
        {{"/MEASUREVOLTAGE=5,0.2"}, {"ResetZeno", "MeasureVoltage 5,0.2"}},
        {{"/CREATEDATABASERECORD"}, {"SetMainTable ProgStatus", "GetUniqueId"}},
        {{"/ERASE", "/MUXSELECT=3"}, {"SET_MUX 2", "TargetErase", "GetSystemStatus", "Wait State=NIMBO_MODE",
                                     "NIMBPreProgramingMode", "Wait State=NIMBO_MODE", "NIMBISPInit", "Wait State=NIMBO_MODE"}},
        {{"/MUXSELECT=1", "/MUXSELECT=2", "/AUTOPROGRAM=P", "/MUXSELECT=3"},
         {"SET_MUX 0", "SET_MUX 1", "TargetAutoProg $P", "Wait STATE=AUTO_PROG_FINISH", "ShowMessage #TARGET AUTOPROG finished",
          "PutInNIMBMode", "SET_MUX 2", "PutInNIMBMode"}},
        {{"/MUXSELECT=10"}, {"Vexconsole>Invalid MUX Channel entered"}, true},
        {{"/AMSREAD=0x00,0x01"}, {"NIMBAMSRead #0x00,0x01"}},
        {{"/AMSREAD=0x00"}, {"Vexconsole>Invalid AMSRead paramters", "Vexconsole>Format is /AMSRead=Address1, Address2, [Mask], [FileName]",
                            "Vexconsole>For Example /AMSRead=0x00,0x01", "Vexconsole>For Example /AMSRead=0x00,0x01, 0x80, C:\\temp\\amsread.bin"}, true},
        {{"/AMSWRITE=" + folder + "ams.bin"}, {"NIMBAMSWrite #" + folder + "ams.bin"}},
        {{"/AMSWRITE=1,2"}, {"Vexconsole>Invalid AMSWrite paramters", "Vexconsole>Format is /AMSWrite=Data, Address, Command",
                            "Vexconsole>For Example /AMSWrite=0x00,0x00,0x05"}, true},
        {{"/AMSCORDICREAD=" + folder + "c.bin,1,0x2"}, {"ReadAMSCordic #" + folder + "c.bin,1,2"}},
        {{"/SCANJIGSWITCH=abc"}, {"ScanJIGSWitch 0"}},
        {{"/TARGETIOWRITE=65535"}, {"TargetIOWrite 65535"}},
        {{"/TARGETIOWRITE=65536"}, {"Vexconsole>ERROR - TargetIOWrite invalid parameters"}, true},
        {{"/READSIG", "/POWERUP=1"}, {}},
    };
    for (const Case &c : cases) {
        QStringList lines;
        const bool ok = translate(c.actions, lines);
        const QString label = c.actions.join(' ');
        EXPECT_EQ(ok, !c.failed) << label.toStdString();
        // An empty expected list is compared as well, so an action meant to add nothing fails here
        // if it does.
        EXPECT_EQ(c.failed ? printed : lines, c.expected) << label.toStdString();
        printed.clear();
    }
}

TEST_F(ConsoleTranslator, LineListFramesTheActionsWithThePreambleAndTheEndMarker)
{
    // Unlike translate(), buildLineList makes the complete script: settings for the whole run, the
    // entry into programming mode, the actions, and the end marker.
    TfVexconsole &console = loaded({"/ERASE"});
    ASSERT_TRUE(console.buildLineList()) << printed.join('\n').toStdString();
    // These eight lines open the list whatever the actions are. The checks below skip them with
    // mid(8), so that number has to follow any change in their count.
    const QStringList preamble = {"SetFlashAlign 2", "SetEepromAlign 1", "SetBaseProject # " + project,
                                  "ManualConnect YES", "CanGoWaitDisconnect NO", "CanPowerTarget NO",
                                  "SwapFlashBytes NO", "SwapEepromBytes NO"};
    const QStringList erase = {"SetConfigOverride #" + project + "#", "PutInNIMBMode", "TargetErase", "GetSystemStatus",
                               "Wait State=NIMBO_MODE", "NIMBPreProgramingMode", "Wait State=NIMBO_MODE", "NIMBISPInit",
                               "Wait State=NIMBO_MODE", ";FinishedOK"};
    EXPECT_EQ(console.Engine().ChannelLines(0), preamble + erase);

    // An auto-program first enters no programming mode, and a list ending in
    // the programming-mode entry loses it.
    TfVexconsole &autoProgram = loaded({"/AUTOPROGRAM=Demo", "/ERASE"});
    ASSERT_TRUE(autoProgram.buildLineList());
    // Here the lines right after the preamble are the auto-program's own: neither the override nor
    // PutInNIMBMode comes first, as they do for /ERASE.
    EXPECT_EQ(autoProgram.Engine().ChannelLines(0).mid(8, 2), (QStringList{"TargetAutoProg $Demo", "Wait STATE=AUTO_PROG_FINISH"}));
    TfVexconsole &alone = loaded({"/AUTOPROGRAM=Demo"});
    ASSERT_TRUE(alone.buildLineList());
    // On its own the action ends in PutInNIMBMode; at the end of the list that line is left out,
    // since no action follows that needs the mode.
    EXPECT_EQ(alone.Engine().ChannelLines(0).mid(8),
              (QStringList{"TargetAutoProg $Demo", "Wait STATE=AUTO_PROG_FINISH", "ShowMessage #TARGET AUTOPROG finished", ";FinishedOK"}));
    // A run that creates a record marks it passed once every line before has run.
    TfVexconsole &recorded = loaded({"/CREATEDATABASERECORD", "/AUTOPROGRAM=Demo"});
    ASSERT_TRUE(recorded.buildLineList());
    // The record is created first, so this list does start with the programming mode. The PASS
    // line stands directly before the end marker, where a script that stops earlier does not reach
    // it.
    EXPECT_EQ(recorded.Engine().ChannelLines(0).mid(8),
              (QStringList{"SetConfigOverride #" + project + "#", "PutInNIMBMode", "SetMainTable ProgStatus",
                           "GetUniqueId", "TargetAutoProg $Demo", "Wait STATE=AUTO_PROG_FINISH",
                           "ShowMessage #TARGET AUTOPROG finished", "SetDB @Status=PASS", ";FinishedOK"}));

    // A security line needs its project option.
    vextest::ProjectSpec unlocked = baseSpec();
    // Clears the flags that baseSpec sets, while the rest of the project stays usable, so loading
    // succeeds and only buildLineList refuses.
    unlocked.programFlags1 = 0;
    TfVexconsole &security = loaded({"/WRITESECURITY"}, unlocked);
    EXPECT_FALSE(security.buildLineList());
    // The first printed line is not part of this check; the two after it are compared in full.
    EXPECT_EQ(printed.mid(1), (QStringList{"Vexconsole>Error - The Program Security Fuses option is not enabled.",
                                           "Vexconsole>Please enable this option and recompile the base project."}));
}

TEST_F(ConsoleTranslator, BaseProjectIsRefusedWhenOldOrMissing)
{
    vextest::ProjectSpec old = baseSpec();
    // This patch follows the one baseSpec put at the same offset and has the same length, so it
    // replaces the version completely, provided patches are applied in order.
    old.headerPatches << vextest::BytePatch{239, QByteArray("2.10.0.629")};
    project = writeProject(old);
    // The form is made directly, because loaded() expects the project to load.
    TfVexconsole &console = makeForm({project, "/ERASE"});
    ASSERT_TRUE(console.ParseCommandLine());
    EXPECT_FALSE(console.loadBaseProject());
    // Only the last three lines are compared, since the form may have printed others before them.
    EXPECT_EQ(printed.mid(printed.size() - 3),
              (QStringList{"Vexconsole>Invalid compiled base project '" + project + "'",
                           "Vexconsole>This project was compiled with an old version of Vextools.",
                           "Vexconsole>Please contact Vextron for the latest version and rebuild the base project."}));

    // Overwrites the same file with text that is no project at all, which has to end in another
    // message than the old version does.
    vextest::writeFile(project, "not a project");
    printed.clear();
    TfVexconsole &broken = makeForm({project, "/ERASE"});
    ASSERT_TRUE(broken.ParseCommandLine());
    EXPECT_FALSE(broken.loadBaseProject());
    EXPECT_EQ(printed.last(), "Vexconsole>Invalid compiled base project '" + project + "', please re-build project!");
}

} // namespace

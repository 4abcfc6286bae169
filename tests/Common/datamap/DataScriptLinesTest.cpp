// The script lines of a data-map task: the two worked examples and the edge
// cases of conditions, prompts, NEF checks, NVR decoding and display.
#include "DataMapFixture.h"

#include <gtest/gtest.h>

using datamaptest::FrameOnIni;
using datamaptest::row;

namespace {

const QStringList kOpening{";PutCheck in Nimbo Mode", "PutInNIMBMode"};

QStringList linesOf(const TDataFrame &frame, const QString &keyword, const QString &status, QStringList lines = {},
                    QString *collecting = nullptr)
{
    QString scratch;
    frame.AddScriptCommands(QStringLiteral("Task"), keyword, lines, status, collecting ? *collecting : scratch);
    return lines;
}

// The engine verifies against a file only: a serial's stored tick gives no verify line.
TEST(DataScriptLines, AWriteRowWithAStoredSerialAndNoVerifyLine)
{
    FrameOnIni write(false);
    write.frame.Rows = {row({"Serial", "0x000100", "DWORD", "4", "Incremental", "INC2", "Prog.Serial", "Verify",
                             "Serial failed", "Append"})};
    QString collecting = QStringLiteral("#INC1,");
    EXPECT_EQ(linesOf(write.frame, "NIMBFlashWrite", "WRITE_FLASH", {}, &collecting),
              QStringList({"SETDB @Status=WRITE_FLASH", kOpening[0], kOpening[1], ";Write Item 0",
                           "NIMBFlashWrite 0x000100 4 DWORD NoVerify #INC2|Serial|Prog.Serial|Serial failed||Append",
                           "SETDB @Status=WRITE_FLASH_END", ""}));
    EXPECT_EQ(collecting, QStringLiteral("#INC1,#INC2,"));
}

TEST(DataScriptLines, AReadRowWithDeferredVerification)
{
    FrameOnIni read(true, QStringLiteral("Flash Read"));
    read.frame.Rows = {
        row({"Temp", "0x000010", "WORD", "2", "Database", "Test.Temp", "(*0.5#Test.TempC)<40", "", "Too hot!"})};
    read.frame.VerifyAtEnd = true;
    EXPECT_EQ(linesOf(read.frame, "NIMBFlashRead", "READ_FLASH"),
              QStringList({"SETDB @Status=READ_FLASH", kOpening[0], kOpening[1], ";Read Item 0",
                           "NIMBFlashRead 0x000010 2 WORD (*0.5#Test.TempC)  @Test.Temp|Temp||Too hot!||",
                           "SETDB @Status=READ_FLASH_END", "VerifyReadDBValues Temp@Too hot!@Test.TempC <40|", ""}));
    read.frame.VerifyAtEnd = false;
    EXPECT_EQ(linesOf(read.frame, "NIMBFlashRead", "READ_FLASH").at(4),
              QStringLiteral("NIMBFlashRead 0x000010 2 WORD (*0.5#Test.TempC)<40  @Test.Temp|Temp||Too hot!||"));
}

TEST(DataScriptLines, ADateIsOneWordAfterNoVerify)
{
    FrameOnIni write(false);
    write.frame.Rows = {row({"Date", "0x000110", "STRING", "8", "DateTime", "yyyymmdd"})};
    EXPECT_EQ(linesOf(write.frame, "NIMBFlashWrite", "W").at(4),
              QStringLiteral("NIMBFlashWrite 0x000110 8 STRING NoVerify FORMATDATETIMEyyyymmdd|Date||||"));
}

TEST(DataScriptLines, UntickedRowsWriteOnlyTheStatusLines)
{
    FrameOnIni write(false);
    write.frame.Rows = {row({"A", "0x000000", "BYTE", "1", "Fixed", "1"}, false)};
    write.frame.SkipBlankWrite = true;
    EXPECT_EQ(linesOf(write.frame, "NIMBEepromWrite", "WRITE_EEPROM"),
              QStringList({"SETDB @Status=WRITE_EEPROM", "SkipBlankPageWrite YES", kOpening[0], kOpening[1],
                           "SETDB @Status=WRITE_EEPROM_END", ""}));
}

TEST(DataScriptLines, NewReadRowsVerifyNoneOrNoVerifyWhenDeferred)
{
    FrameOnIni read(true, QStringLiteral("Flash Read"));
    read.frame.Enabled = true;
    read.frame.Add();
    EXPECT_EQ(linesOf(read.frame, "NIMBFlashRead", "R").at(4),
              QStringLiteral("NIMBFlashRead 0x000000 65536 FILE 0x000000 None #Flash.bin|Item 0||||"));
    read.frame.VerifyAtEnd = true;
    EXPECT_EQ(linesOf(read.frame, "NIMBFlashRead", "R").at(4),
              QStringLiteral("NIMBFlashRead 0x000000 65536 FILE 0x000000 NoVerify #Flash.bin|Item 0||||"));
}

TEST(DataScriptLines, ConditionsWriteOneLinePerConditionWithClauses)
{
    FrameOnIni write(false);
    write.frame.Rows = {row({"A", "0x000000", "BYTE", "1", "Fixed", "1"})};
    const QString section = QStringLiteral("Flash Write Conditions");
    write.ini->WriteString(section, "Item0.Enabled", "1");
    write.ini->WriteString(section, "Item0.Count", "2");
    write.ini->WriteString(section, "Item0.ParamCount", "4");
    write.ini->WriteString(section, "Item0.Param 0.0", "Empty");
    write.ini->WriteString(section, "Item0.Param 0.1", "  ");
    write.ini->WriteString(section, "Item0.Param 1.0", "Second");
    write.ini->WriteString(section, "Item0.Param 1.1", " Test.A=1 ");
    write.ini->WriteString(section, "Item0.Param 1.2", "");
    write.ini->WriteString(section, "Item0.Param 1.3", "Test.B<2");
    EXPECT_EQ(linesOf(write.frame, "NIMBFlashWrite", "W").mid(3, 3),
              QStringList({";Write Item 0", "CommandCondition Test.A=1,Test.B<2",
                           "NIMBFlashWrite 0x000000 1 BYTE NoVerify 1|A||||"}));
    write.ini->WriteString(section, "Item0.Count", "1");
    write.ini->WriteString(section, "Item0.Param 0.1", "Test.C>3");
    EXPECT_EQ(linesOf(write.frame, "NIMBFlashWrite", "W").mid(4, 2),
              QStringList({";Only execute the following command when the following condition is TRUE",
                           "CommandCondition Test.C>3"}));
    write.ini->WriteString(section, "Item0.Enabled", "0");
    EXPECT_EQ(linesOf(write.frame, "NIMBFlashWrite", "W").at(4), QStringLiteral("NIMBFlashWrite 0x000000 1 BYTE NoVerify 1|A||||"));
}

TEST(DataScriptLines, PromptsGoAfterTheBaseProjectLineOrBeforeTheirRow)
{
    FrameOnIni write(false);
    write.frame.Rows = {row({"First", "0x000000", "BLOCK", "-1", "PROMPT_FILE", "a.hex"}),
                        row({"Second", "0x000100", "BLOCK", "-1", "PROMPT_FILE", "b.hex"})};
    const QStringList withBase = linesOf(write.frame, "NIMBFlashWrite", "W", {"SetBaseProject X.PRJ", "Reset"});
    EXPECT_EQ(withBase.mid(0, 4), QStringList({"SetBaseProject X.PRJ", "PromptForFile #b.hex", "PromptForFile #a.hex",
                                               "Reset"}));
    EXPECT_TRUE(withBase.contains("NIMBFlashWrite 0x000000 -1 PROMPT_FILE 0x000000 NoVerify #a.hex|First||||"));

    write.frame.Rows = {row({"Serial", "0x000000", "DWORD", "4", "Incremental", "INC_PROMPT"})};
    EXPECT_EQ(linesOf(write.frame, "NIMBFlashWrite", "W").mid(3, 3),
              QStringList({";Write Item 0", "PromptForRepository #Serial",
                           "NIMBFlashWrite 0x000000 4 DWORD NoVerify #INC_PROMPT|Serial||||"}));
}

TEST(DataScriptLines, NefFilesAreCheckedAfterTheConnectionLineOnly)
{
    FrameOnIni write(false);
    write.frame.Rows = {row({"Nvr", "0x000000", "NVR_FILE", "-1", "Database", "Test.Nef"})};
    const QStringList with = linesOf(write.frame, "NIMBFlashWrite", "W", {"ConnectionType 0", "Reset"});
    EXPECT_EQ(with.mid(0, 4), QStringList({"ConnectionType 0", ";Check that the NEF file specified in Test.Nef actually exists",
                                           "CheckFileExists @ Test.Nef", "Reset"}));
    const QStringList without = linesOf(write.frame, "NIMBFlashWrite", "W");
    EXPECT_FALSE(without.join(u'\n').contains(QStringLiteral("CheckFileExists")));
}

TEST(DataScriptLines, NvrReadRowsDecodeAndOnlyTheLastRowDecidesTheDisplay)
{
    FrameOnIni read(true, QStringLiteral("Eeprom Read"), 1);
    read.frame.Rows = {row({"Nvr", "0x000000", "BLOCK", "128", "FILE", "%NVR%", "(*1#Test.Nvr)", "", "", "YES"}),
                       row({"Temp", "0x000080", "BYTE", "1", "Database", "Test.Temp", "", "", "", "YES"})};
    QStringList lines = linesOf(read.frame, "NIMBEepromRead", "R");
    EXPECT_EQ(lines.mid(3, 6),
              QStringList({";Read Item 0", "NIMBEepromRead 0x000000 128 FILE 0x000000 NoVerify #%NVR%|Nvr||||",
                           "DecodeSigmaFile #%NVR% #Test.Nvr", ";Read Item 1",
                           "NIMBEepromRead 0x000080 1 BYTE NoVerify  @Test.Temp|Temp||||", "SETDB @Status=R_END"}));
    EXPECT_EQ(lines.mid(lines.size() - 2),
              QStringList({";Display on Screen read value", "DisplayParameter Temp=@Test.Temp"}));

    read.frame.Rows.swapItemsAt(0, 1);
    lines = linesOf(read.frame, "NIMBEepromRead", "R");
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("DisplayParameter")));
    EXPECT_EQ(lines.count(QStringLiteral("DecodeSigmaFile #%NVR% #Test.Nvr")), 1);
}

TEST(DataScriptLines, TheNvrChecksumLine)
{
    struct Case {
        int area;
        bool ignore, store;
        const char *line;
    };
    for (const Case &c : {Case{1, false, false, "CalcSigmaNVRChecksum @@VALIDATE@Bad CRC@STOP_ERROR"},
                          Case{1, true, true, "CalcSigmaNVRChecksum @@VALIDATE@Bad CRC@IGNORE_ERROR@Test.Crc"},
                          Case{4, false, true, "CalcSigmaNVRChecksum @nvr.bin@VALIDATEFROMFILE@Bad CRC@STOP_ERROR@Test.Crc"}}) {
        FrameOnIni read(true, QStringLiteral("Final File Read"), c.area);
        read.frame.SetShowValidateNVRCRC(true);
        read.frame.Loading = true;
        read.frame.SetNVRBoxes(true, c.ignore, c.store);
        read.frame.NVRErrorMessage = QStringLiteral("Bad CRC");
        read.frame.NVRFileName = QStringLiteral("nvr.bin");
        read.frame.NVRStoreLocation = QStringLiteral("Test.Crc");
        const QStringList lines = linesOf(read.frame, "ReadDataFromFile", "R");
        EXPECT_EQ(lines.mid(lines.size() - 4),
                  QStringList({";Calculate NVR Checksum?",
                               ";PutInNIMBMode - This command checks to see if the target device is in 'programming "
                               "mode' and if it is already then does nothing.",
                               "PutInNIMBMode", c.line}));
        read.frame.SetShowValidateNVRCRC(false);
        EXPECT_EQ(linesOf(read.frame, "ReadDataFromFile", "R").size(), 5) << "no checksum lines without the panel";
    }
}

TEST(DataScriptLines, AHostWritesItsOwnProgrammingModeLines)
{
    struct Builder : TProgrammingModeLines {
        void AddPutInNIMBMode(QStringList &lines, const QString &caption) override { lines << "Mode for " + caption; }
    } builder;
    FrameOnIni write(false);
    write.frame.ModeLines = &builder;
    EXPECT_EQ(linesOf(write.frame, "NIMBFlashWrite", "W"),
              QStringList({"SETDB @Status=W", "Mode for Task", "SETDB @Status=W_END", ""}));
}

} // namespace

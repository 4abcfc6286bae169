/*
 * Checks what the console prints while a channel works through its script. A script is placed
 * straight into channel 0 of a form and one step is described at a time, so no programmer is
 * needed. The first test takes each line on a fresh form and compares the printed text with a
 * table. The second moves one form through several steps, because the progress handler set by one
 * step lives on into later ones. Both read the output from the fixture's shared list of printed
 * lines.
 */
#include "ConsoleFormFixture.h"

#include "components/channel/KelvoFrame.h"

namespace {

class ConsoleProgress : public ConsoleFormFixture {
protected:
    // Returns all the lines printed for one script line, joined by newlines, or an empty string if
    // the step prints nothing. The list is cleared before the form is made, so output from
    // building the form would show up in the result too.
    std::string describe(const QString &line, bool wordAddress = false)
    {
        printed.clear();
        TfVexconsole &console = makeForm({"/ERASE"});
        console.WordAddress = wordAddress;
        console.Engine().ChannelLines(0) = QStringList{line};
        console.Engine().SetChannelLineIndex(0, 0);
        console.DescribeScriptStep(nullptr, 0);
        return printed.join('\n').toStdString();
    }
};

TEST_F(ConsoleProgress, TextsOfTheScriptSteps)
{
    struct Case {
        QString line;
        bool wordAddress;
        QStringList texts;
    };
    const QString p = "Vexconsole>";
    // Word addressing halves the address but not the count: 256 becomes 0x000080, while 512 is
    // only relabelled as WORDS. A value that is no number, such as abc, drops its line and keeps
    // the rest. The step is chosen by its first word and its exact case, so targeterase prints
    // nothing. A project name loses its version ending, and an apostrophe in a file name is
    // doubled.
    const QList<Case> cases = {
        {"NIMBFlashRead 256 512 HEXFILE #out.hex", false,
         {p + "Read Target Flash", p + "Reading from address 0x000100, 512 bytes", p + "Writing to hex file 'out.hex'"}},
        {"NIMBFlashRead 256 512 HEXFILE #out.hex", true,
         {p + "Read Target Flash", p + "Reading from WORD address 0x000080, 512 WORDS", p + "Writing to hex file 'out.hex'"}},
        {"NIMBFlashRead 0 16 FILE #DISPLAY", false, {p + "Read Target Flash", p + "Reading from address 0x000000, 16 bytes"}},
        {"NIMBEepromRead 0 4 FILE @Serial@", false,
         {p + "Read Target EEPROM", p + "Reading from address 0x000000, 4 bytes", p + "Writng to field Serial"}},
        {"NIMBEepromRead 0 4 FILE #it's.bin", false,
         {p + "Read Target EEPROM", p + "Reading from address 0x000000, 4 bytes", p + "Writing to binary file 'it''s.bin'"}},
        {"NIMBFlashWrite 16 1 BYTE 255", false,
         {p + "Writing data to Flash", p + "Writing BYTE Value of 0xFF", p + "Writing from address 0x000010, 1 bytes"}},
        {"NIMBEepromWrite 0 2 WORD 4660", false,
         {p + "Writing data to EEPROM", p + "Writing WORD Value of 0x1234", p + "Writing from address 0x000000, 2 bytes"}},
        {"NIMBEepromWrite 0 2 WORD abc", false, {p + "Writing data to EEPROM", p + "Writing from address 0x000000, 2 bytes"}},
        {"NIMBFlashWrite 0 8 HEXFILE #in.hex", false,
         {p + "Writing data to Flash", p + "Writing from hex file 'in.hex'", p + "Writing from address 0x000000, 8 bytes"}},
        {"VDSFlashVerify 0 8 FILE #in.bin", false,
         {p + "Reading data from Flash", p + "Verifying binary file 'in.bin'", p + "Verifying from address 0x000000, 8 bytes"}},
        {"CheckSignature 2031616", false, {p + "Checking signature is 0x1F0000"}},
        {"TargetAutoProg $Blinky_v2$", false, {p + "Autoprogram project : Blinky"}},
        {"TargetErase NIMBLockWrite", false, {p + "Erasing target"}},
        {"NIMBSignatureRead CheckSignature 1", false, {}},
        {"targeterase", false, {}},
        {"NIMBLockRead", false, {p + "Reading security fuses"}},
        // The generator's forms: hexadecimal words, the verify word before the value.
        {"CheckSignature 0x0000001E950F", false, {p + "Checking signature is 0x1E950F"}},
        {"CheckSignature 0x1E950F #NO_RETRY#Flash Writes", false, {p + "Checking signature is 0x1E950F"}},
        {"NIMBFlashWrite 0x7F00 2 WORD NoVerify 0x1234|Serial||||", false,
         {p + "Writing data to Flash", p + "Writing WORD Value of 0x1234", p + "Writing from address 0x007F00, 2 bytes"}},
        {"NIMBEepromWrite $10 0x1 BYTE NoVerify $7F|Trim||||", false,
         {p + "Writing data to EEPROM", p + "Writing BYTE Value of 0x7F", p + "Writing from address 0x000010, 1 bytes"}},
        {"NIMBFlashRead 0x7F00 0x10 FILE #out.bin|Block||||", false,
         {p + "Read Target Flash", p + "Reading from address 0x007F00, 16 bytes", p + "Writing to binary file 'out.bin'"}},
    };
    // The line is added to the message because the rows carry no names of their own.
    for (const Case &c : cases)
        EXPECT_EQ(describe(c.line, c.wordAddress), c.texts.join('\n').toStdString()) << c.line.toStdString();
}

TEST_F(ConsoleProgress, AutoProgrammingEchoLastsUntilItsWait)
{
    TfVexconsole &console = makeForm({"/ERASE"});
    TZenoScript &engine = console.Engine();
    TKelvo &channel = *engine.ChannelPanels(0);
    // The three lines are the step that attaches the echo, the wait that belongs to it and an
    // unrelated step that must end it.
    engine.ChannelLines(0) = QStringList{"TargetAutoProg $Blinky$", "Wait STATE=AUTO_PROG_FINISH", "ResetZeno"};
    engine.SetChannelLineIndex(0, 0);
    console.DescribeScriptStep(nullptr, 0);
    ASSERT_TRUE(channel.OnProgressMess);
    // Moving on to the wait must not remove the handler, because the programming goes on during
    // that step and its progress arrives then.
    engine.SetChannelLineIndex(0, 1);
    console.DescribeScriptStep(nullptr, 0);
    ASSERT_TRUE(channel.OnProgressMess);
    channel.OnProgressMess(nullptr, 0, "Flash");
    EXPECT_EQ(printed.last(), "Vexconsole>AutoProgram - Flash");
    // An empty caption prints no line.
    const qsizetype lines = printed.size();
    channel.OnProgressMess(nullptr, 0, "");
    EXPECT_EQ(printed.size(), lines) << printed.last().toStdString();
    // ResetZeno lies past the wait, so the handler has to be gone. Left in place, it would print
    // later progress as if it came from the autoprogram.
    engine.SetChannelLineIndex(0, 2);
    console.DescribeScriptStep(nullptr, 0);
    EXPECT_FALSE(channel.OnProgressMess);

    // In script mode the echo stays once attached.
    console.ScriptMode = true;
    // Going back to the first line attaches the handler again, as the step before had removed it.
    // The same last step that cleared it above must now leave it.
    engine.SetChannelLineIndex(0, 0);
    console.DescribeScriptStep(nullptr, 0);
    engine.SetChannelLineIndex(0, 2);
    console.DescribeScriptStep(nullptr, 0);
    EXPECT_TRUE(channel.OnProgressMess);
}

} // namespace

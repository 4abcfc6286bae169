// The Programmer menu's commands on a simulated programmer: the text
// protocol both ways, the retry message byte, the keypad lock and what a
// programmer search leaves in the settings.
#include "mainprogram/core/ProgrammerCommands.h"

#include "mainprogram/core/VextoolsOnSim.h"

namespace {

using TextModeOption = TProgrammerCommands::TextModeOption;
constexpr quint8 kPassThroughInit = 22, kEepromWrite = 7, kEepromRead = 8;

class VextoolsProgrammerCommandsTest : public vextoolstest::VextoolsOnSim {
protected:
    void SetUp() override
    {
        VextoolsOnSim::SetUp();
        commands.OnTextModeOptions = [this](const QString &text) {
            optionBoxes << text;
            return option;
        };
        commands.OnOpenTerminal = [this] { ++terminals; };
    }

    TProgrammerCommands commands{state};
    TextModeOption option = TextModeOption::StayInAscii;
    QStringList optionBoxes;
    int terminals = 0;
};

TEST_F(VextoolsProgrammerCommandsTest, TextModeIsFoundAndSwitchedBothWays)
{
    QStringList status;
    QObject::connect(&state, &TVextron::statusText, [&](int, const QString &text) { status << text; });
    notifier.queueAnswer(mrYes);
    commands.actAsciiTextExecute();
    EXPECT_TRUE(sim.inTextMode(0));
    EXPECT_EQ(optionBoxes, QStringList{"Successfully switched to ASCII Text Communications Mode."});
    EXPECT_EQ(status, (QStringList{"Now determining communication mode...", ""}));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].text.startsWith("Operation: Enable - ASCII Text Communications Mode\n\n"));

    // In text mode the version goes unanswered and "RESET" finds it.
    notifier.queueAnswer(mrYes);
    commands.actAsciiTextExecute();
    EXPECT_FALSE(sim.inTextMode(0));
    EXPECT_EQ(notifier.messages().last().text,
              "Operation: Disable - ASCII Text Communications Mode\nAre you sure you want to switch to the 'BINARY "
              "Communications' Mode?");
}

TEST_F(VextoolsProgrammerCommandsTest, AnsweringNoChangesNothing)
{
    notifier.queueAnswer(mrNo);
    commands.actAsciiTextExecute();
    EXPECT_EQ(framesOf(kPassThroughInit), 0);
    EXPECT_FALSE(sim.inTextMode(0));

    sim.setTextMode(0, true);
    notifier.queueAnswer(mrNo);
    commands.actAsciiTextExecute();
    EXPECT_TRUE(sim.inTextMode(0));
    EXPECT_TRUE(optionBoxes.isEmpty());
}

TEST_F(VextoolsProgrammerCommandsTest, TheOptionBoxReturnsToBinaryOrOpensTheTerminal)
{
    option = TextModeOption::ReturnToBinary;
    notifier.queueAnswer(mrYes);
    commands.actAsciiTextExecute();
    EXPECT_FALSE(sim.inTextMode(0));
    EXPECT_EQ(framesOf(kPassThroughInit), 1);

    option = TextModeOption::Terminal;
    notifier.queueAnswer(mrYes);
    commands.actAsciiTextExecute();
    EXPECT_TRUE(sim.inTextMode(0));
    EXPECT_EQ(terminals, 1);
}

TEST_F(VextoolsProgrammerCommandsTest, ASilentProgrammerIsNamedWithThePort)
{
    sim.setSilentAfter(0, 0);
    commands.actAsciiTextExecute();
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text,
              "Failed to communicate with attached programmer in binary and ASCII mode, using:\n\nCom Port:\tCOM29\n"
              "Baud Rate:\t38400\nAddress\t\t0\nTimeout:\t500ms.\n\n");
    EXPECT_EQ(notifier.messages()[0].type, mtError);
    EXPECT_EQ(notifier.messages()[0].buttons, (TMsgDlgButtons{mbOK, mbHelp}));
}

TEST_F(VextoolsProgrammerCommandsTest, RetryMessageByteTogglesAndNoWritesNothing)
{
    const struct {
        quint8 stored, written;
        const char *question, *result;
    } cases[] = {
        {0xFF, 0x00, "The Programmer Retry Message is currently Enabled, would you like to Disable it?",
         "Successfully Disabled the programmer Retry Message."},
        {0x00, 0xFF, "The Programmer Retry Message is currently Disabled, would you like to Enable it?",
         "Successfully Enabled the programmer Retry Message."},
        {0x12, 0xFF, "The Programmer Retry Message is currently Disabled, would you like to Enable it?",
         "Successfully Enabled the programmer Retry Message."},
    };
    for (const auto &c : cases) {
        notifier.clear();
        sim.setEeprom(0, 0x20, QByteArray(1, char(c.stored)));
        notifier.queueAnswer(mrYes);
        commands.actRetryMessageExecute();
        EXPECT_EQ(sim.eeprom(0, 0x20, 1), QByteArray(1, char(c.written))) << int(c.stored);
        EXPECT_EQ(messageTexts(), (QStringList{c.question, c.result}));
        EXPECT_EQ(notifier.messages()[0].buttons, (TMsgDlgButtons{mbYes, mbNo, mbHelp}));
    }
    const int writes = framesOf(kEepromWrite);
    notifier.queueAnswer(mrNo);
    commands.actRetryMessageExecute();
    EXPECT_EQ(framesOf(kEepromWrite), writes);
}

TEST_F(VextoolsProgrammerCommandsTest, RetryMessageIsRefusedOnTheZeno)
{
    sim.setVersion(0, vextest::SimProgrammer::versionOfModel(16));
    commands.actRetryMessageExecute();
    EXPECT_EQ(framesOf(kEepromRead), 0);
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_TRUE(notifier.messages().last().text.startsWith("Failed to communicate with attached programmer, using:\n\n"
                                                           "Com Port:\tCOM29\n"));
    EXPECT_EQ(notifier.messages().last().buttons, TMsgDlgButtons{mbOK}) << "this failure box has no Help";
}

TEST_F(VextoolsProgrammerCommandsTest, KeypadLockTogglesOnlyOnTypes4And7)
{
    for (int type : {9, 10, 11, 16}) {
        notifier.clear();
        sim.setVersion(0, vextest::SimProgrammer::versionOfModel(type));
        commands.actLockKeyPadExecute();
        EXPECT_EQ(framesOf(kEepromRead), 0) << type;
        EXPECT_EQ(messageTexts().value(0), "The 'Lock keypad (TTL Control mode)' feature is only available for the "
                                           "Zeno3-MK2 and Zeno-MK4 programmer.")
            << type;
    }
    const struct {
        int type;
        quint8 stored, written;
    } cases[] = {{4, 0xFF, 0xAA}, {7, 0xAA, 0xFF}, {7, 0x00, 0xFF}};
    for (const auto &c : cases) {
        notifier.clear();
        sim.setVersion(0, vextest::SimProgrammer::versionOfModel(c.type));
        sim.setEeprom(0, 0x0E, QByteArray(1, char(c.stored)));
        notifier.queueAnswer(mrYes);
        commands.actLockKeyPadExecute();
        EXPECT_EQ(sim.eeprom(0, 0x0E, 1), QByteArray(1, char(c.written))) << c.type << " " << int(c.stored);
        EXPECT_TRUE(messageTexts().last().startsWith(c.written == 0xFF ? "Action:\tEnable Lock keypad"
                                                                       : "Action:\tDisable Lock keypad"));
    }
}

TEST_F(VextoolsProgrammerCommandsTest, ASearchKeepsTheChosenProgrammerOnlyWhenItFoundOne)
{
    QList<int> addresses;
    QObject::connect(&state, &TVextron::nodeAddressChanged, [&](int address) { addresses << address; });
    ASSERT_TRUE(tools().WriteString("General", "Address", "3"));
    ASSERT_TRUE(tools().WriteString("Startup", "Default Programmer", "Kodo1A"));

    ASSERT_TRUE(commands.BeginDetect());
    EXPECT_EQ(engine().iNumZeno, 0);
    commands.StoreDetectedProgrammer(-1, TProgrammerCommands::kNoType);
    EXPECT_EQ(engine().iNumZeno, 1);
    EXPECT_EQ(tools().ReadString("General", "Address", ""), "3");
    EXPECT_EQ(tools().ReadString("Startup", "Default Programmer", ""), "Kodo1A");

    // Found, but no type readable: the address alone.
    engine().iNumZeno = 2;
    commands.StoreDetectedProgrammer(5, TProgrammerCommands::kNoType);
    EXPECT_EQ(tools().ReadString("General", "Address", ""), "5");
    EXPECT_EQ(tools().ReadString("Startup", "Default Programmer", ""), "Kodo1A");

    engine().iNumZeno = 2;
    commands.StoreDetectedProgrammer(6, 7);
    EXPECT_EQ(tools().ReadString("General", "Address", ""), "6");
    EXPECT_EQ(tools().ReadString("Startup", "Default Programmer", ""), engine().GetProgDescription(7));
    EXPECT_EQ(kelvo().AddressNode(), 6);
    EXPECT_EQ(engine().iNumZeno, 1);
    EXPECT_EQ(addresses, (QList<int>{5, 6}));
}

TEST_F(VextoolsProgrammerCommandsTest, InformationAndCreditsNeedAnAnsweringProgrammer)
{
    int type = -1;
    ASSERT_TRUE(commands.BeginCredits(type));
    EXPECT_EQ(type, 4);
    ASSERT_TRUE(commands.BeginProgInfo());
    commands.EndProgInfo(TProgrammerCommands::kNoType);
    EXPECT_FALSE(tools().ValueExists("Startup", "Default Programmer"));
    commands.EndProgInfo(4);
    EXPECT_EQ(tools().ReadString("Startup", "Default Programmer", ""), engine().GetProgDescription(4));

    sim.setVersion(0, vextest::SimProgrammer::versionOfModel(16));
    EXPECT_FALSE(commands.BeginCredits(type));
    EXPECT_EQ(messageTexts().last(), "This feature is not available with the Zeno programmer!");

    sim.setSilentAfter(0, 0);
    notifier.clear();
    engine().ComPortReady = true; // the port opened earlier; the programmer has gone quiet since
    EXPECT_FALSE(commands.BeginProgInfo());
    EXPECT_FALSE(notifier.messages().isEmpty());
}

} // namespace

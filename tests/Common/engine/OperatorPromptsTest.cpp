// The console prompts (a terminal's answers, and none at all) and the test
// prompt's value check.
#include "Common/engine/OperatorPrompts.h"
#include "Common/engine/ZenoScriptTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

struct ConsoleSession {
    explicit ConsoleSession(const QByteArray &typed, bool interactive = true)
        : input(typed), prompts(&inputDevice, &outputDevice, interactive)
    {
        inputDevice.setBuffer(&input);
        inputDevice.open(QIODevice::ReadOnly);
        outputDevice.setBuffer(&output);
        outputDevice.open(QIODevice::WriteOnly);
    }

    QByteArray input;
    QByteArray output;
    QBuffer inputDevice;
    QBuffer outputDevice;
    TConsoleOperatorPrompts prompts;
};

TTestPromptRequest voltageTest(double minimum, double maximum)
{
    TTestPromptRequest request;
    request.caption = QStringLiteral("Supply");
    request.text = QStringLiteral("Measure TP1");
    request.channelName = QStringLiteral("Station 1");
    request.parameterName = QStringLiteral("VCC");
    request.valueLabel = QStringLiteral("Volts:");
    request.minimum = minimum;
    request.maximum = maximum;
    return request;
}

TEST(OperatorPromptsTest, ValueCheckFollowsTheLimits)
{
    const struct {
        double minimum, maximum;
        const char *value;
        bool passes;
    } cases[] = {
        {4.5, 5.5, "5.0", true},  {4.5, 5.5, "5,5", true}, {4.5, 5.5, "6.0", false},
        {4.5, 5.5, "abc", false}, {0, 0, "0", true},       {0, 0, "0.1", false},
        {-1, 5.5, "99", true},    {4.5, -1, "99", true},
    };
    for (const auto &c : cases) {
        const QString error = TestPromptRangeError(voltageTest(c.minimum, c.maximum), QLatin1String(c.value));
        EXPECT_EQ(error.isEmpty(), c.passes) << c.minimum << ".." << c.maximum << " " << c.value;
    }
    EXPECT_EQ(TestPromptRangeError(voltageTest(4.5, 5.5), QStringLiteral("6.0")),
              QStringLiteral("ERROR - The entered value is outside of the specified range for this parameter.\n\n"
                             "Parameter:\tVCC\nValue entered:\t6.0\n\nParameter allowed limits:\n"
                             "Minimum value:\t4.5\nMaximum value:\t5.5"));
    EXPECT_TRUE(TestPromptRangeError(voltageTest(0, 0), QStringLiteral("1"))
                    .startsWith(QStringLiteral("ERROR - The entered value does not match the one expected")));
    TTestPromptRequest noValue = voltageTest(4.5, 5.5);
    noValue.parameterName.clear();
    EXPECT_FALSE(TestPromptChecksValue(noValue));
}

TEST(OperatorPromptsTest, ConsoleAsksAtTheTerminalAndChecksTheValue)
{
    ConsoleSession pass("5.1\np\nlooks fine\n");
    const TTestPromptAnswer passed = pass.prompts.AskTest(voltageTest(4.5, 5.5));
    EXPECT_EQ(passed.result, mrTestPass);
    EXPECT_EQ(passed.value, QStringLiteral("5.1"));
    EXPECT_EQ(passed.comments, QStringLiteral("looks fine"));
    EXPECT_TRUE(pass.output.contains("Measure TP1"));

    ConsoleSession outside("6.0\nPASS\n\n");
    EXPECT_EQ(outside.prompts.AskTest(voltageTest(4.5, 5.5)).result, mrTestFail);
    EXPECT_TRUE(outside.output.contains("outside of the specified range"));

    ConsoleSession skip("4.9\nmaybe\nskip\n\n");
    EXPECT_EQ(skip.prompts.AskTest(voltageTest(4.5, 5.5)).result, mrTestSkip) << "an unknown word asks again";

    ConsoleSession file("\n");
    TFileRequest request{QStringLiteral("Select a File to Program"), QStringLiteral("MAIN"), QStringLiteral("Firmware"),
                         QStringLiteral("Select File"), QStringLiteral("HEX"), QString(), QString(),
                         QStringLiteral("/data/last.hex")};
    EXPECT_EQ(file.prompts.ChooseFile(request), QStringLiteral("/data/last.hex")) << "Enter takes the proposal";

    ConsoleSession rtf("PASS\n");
    EXPECT_EQ(rtf.prompts.AskPassFail({QStringLiteral("Check"), true, QStringLiteral("PASS"), QStringLiteral("FAIL"),
                                       QStringLiteral("Station 1"), QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 LED \\'e9 on\\par}")}),
              mrTestPass);
    EXPECT_TRUE(rtf.output.contains(QStringLiteral("LED \u00e9 on\n").toLocal8Bit()));
    EXPECT_FALSE(rtf.output.contains("Arial"));
}

TEST(OperatorPromptsTest, ConsoleWithoutATerminalOrInputAnswersCancelAtOnce)
{
    for (bool interactive : {false, true}) {
        ConsoleSession closed(QByteArray(), interactive);
        EXPECT_EQ(closed.prompts.AskTest(voltageTest(4.5, 5.5)).result, mrTestFail);
        EXPECT_EQ(closed.prompts.AskPassFail({QStringLiteral("Check"), false, QStringLiteral("PASS"),
                                              QStringLiteral("FAIL"), QString(), QStringLiteral("LED?")}),
                  mrTestFail);
        EXPECT_TRUE(closed.prompts.ChooseFile({}).isEmpty());
    }
}

// The engine's prompts on the console with nobody there: each line fails
// with its message at once.
using ConsolePromptLinesTest = enginetest::EngineCommandsOnSim;

TEST_F(ConsolePromptLinesTest, PromptLinesFailAtOnceOnAClosedInput)
{
    ConsoleSession closed(QByteArray(), false);
    ScopedOperatorPrompts scoped(closed.prompts);
    EXPECT_FALSE(run(QStringLiteral("PROMPTFORFILE #Firmware")));
    EXPECT_EQ(message, QStringLiteral("Error no file was chosen."));
    EXPECT_FALSE(run(QStringLiteral("PROMPTFORNVRFILE #DEFAULT.NEF")));
    EXPECT_EQ(message, QStringLiteral("Error - An NVR parameter file has not been selected."));
    EXPECT_FALSE(run(QStringLiteral("SHOWMESSAGE #Check#LED on?")));
    EXPECT_EQ(message, QStringLiteral("Aborted"));
}

} // namespace

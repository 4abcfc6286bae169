// The console prompts (a terminal's answers, and none at all), the test
// prompt's value check and the barcode prompt's entry check.
#include "Common/engine/OperatorPrompts.h"
#include "Common/prompts/ConsoleOperatorPrompts.h"
#include "Common/engine/ZenoScriptTestSupport.h"

#include <gtest/gtest.h>

#include "Common/files/ZNCReader.h"
#include "platform/Notifier.h"
#include "support/PrjBuilder.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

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

// A collection of compiled projects with these unique ids, in dir.
QString writeCollection(const QTemporaryDir &dir, const QList<QByteArray> &ids)
{
    TZNCReader collection;
    const QString file = dir.filePath(QStringLiteral("Line.ZNC"));
    EXPECT_TRUE(collection.LoadFromFile(file, false));
    for (const QByteArray &id : ids) {
        vextest::ProjectSpec spec;
        spec.uniqueId = id;
        const QString prj = dir.filePath(QString::fromLatin1(id) + QStringLiteral(".PRJ"));
        QFile out(prj);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(vextest::buildProject(spec));
        out.close();
        int index = -1;
        EXPECT_TRUE(collection.AddProjectToCollection(prj, index, true));
    }
    EXPECT_TRUE(collection.SaveToFile(file));
    return file;
}

TEST(OperatorPromptsTest, ConsoleProjectPromptListsTheCollectionAndTakesANumberOrAName)
{
    QTemporaryDir dir;
    const QString file = writeCollection(dir, {"KEYPAD_1", "MOTOR_2"});
    const struct {
        const char *typed;
        const char *chosen;
    } cases[] = {
        {"2\n", "MOTOR_2"},
        {"KEYPAD_1\n", "KEYPAD_1"},
        {"3\nNOPE\n1\n", "KEYPAD_1"}, // asked again until a listed project is named
        {"\nCancel\n", ""},            // an empty line asks again; Cancel chooses none
        {"", ""},                      // nor does the end of the input
    };
    for (const auto &c : cases) {
        ConsoleSession session(c.typed);
        EXPECT_EQ(session.prompts.ChooseProject(QStringLiteral("Select the Radio"), file), QLatin1String(c.chosen))
            << c.typed;
        EXPECT_TRUE(session.output.contains("1. KEYPAD_1\n2. MOTOR_2\n")) << session.output.constData();
    }
    ConsoleSession wrong("3\n\n");
    wrong.prompts.ChooseProject(QStringLiteral("Select the Radio"), file);
    EXPECT_TRUE(wrong.output.contains("No project 3 in the collection")) << wrong.output.constData();

    ConsoleSession none("KEYPAD_1\n");
    EXPECT_TRUE(none.prompts.ChooseProject(QStringLiteral("Select"), dir.filePath(QStringLiteral("None.ZNC"))).isEmpty());
    EXPECT_TRUE(none.output.contains("The collection holds no projects"));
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

    // A value the window could not validate is asked again; a comment the
    // input never gives is an empty one.
    ConsoleSession notNumber("abc\n5.0\nPASS\n");
    const TTestPromptAnswer retyped = notNumber.prompts.AskTest(voltageTest(4.5, 5.5));
    EXPECT_EQ(retyped.result, mrTestPass);
    EXPECT_EQ(retyped.value, QStringLiteral("5.0"));
    EXPECT_TRUE(retyped.comments.isEmpty());
    EXPECT_TRUE(notNumber.output.contains("The value abc is no number\n")) << notNumber.output.constData();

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

// The file prompt takes what the window's open dialog takes: a file that is
// there, its name in any letter case; Cancel chooses none.
TEST(OperatorPromptsTest, ConsoleFilePromptTakesOnlyAFileThatIsThere)
{
    QTemporaryDir dir;
    QFile firmware(dir.filePath(QStringLiteral("firm.hex")));
    ASSERT_TRUE(firmware.open(QIODevice::WriteOnly));
    firmware.close();
    TFileRequest request{QStringLiteral("Select a File to Program"), QStringLiteral("MAIN"), QStringLiteral("Firmware"),
                         QStringLiteral("Select File"), QStringLiteral("HEX"), dir.path(), QString(), QString()};
    const struct {
        const char *typed;
        QString chosen;
    } cases[] = {
        {"missing.hex\n/nonexist/x.hex\nFIRM.HEX\n", firmware.fileName()},
        {"\nCancel\nfirm.hex\n", QString()},
        {"missing.hex\n", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        ConsoleSession session(c.typed);
        EXPECT_EQ(session.prompts.ChooseFile(request), c.chosen);
        EXPECT_TRUE(session.output.contains("Select File (or Cancel): ")) << session.output.constData();
    }
    ConsoleSession refused("missing.hex\n/nonexist/x.hex\n");
    refused.prompts.ChooseFile(request);
    EXPECT_TRUE(refused.output.contains("missing.hex File not found.\n")) << refused.output.constData();
    EXPECT_TRUE(refused.output.contains("/nonexist/x.hex File not found.\n"));
}

// Confirm and every Yes/No box at the console ask alike: No is the default
// of a question that lets something through, and a pipe is never asked.
TEST(OperatorPromptsTest, ConfirmAsksAsEveryYesNoBoxAtTheConsole)
{
    const struct {
        const char *typed;
        bool interactive;
        bool yes;
    } cases[] = {{"y\n", true, true}, {"\n", true, false}, {"maybe\nYES\n", true, true},
                 {"", true, false},    {"Yes\n", false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        ConsoleSession prompts(c.typed, c.interactive);
        EXPECT_EQ(prompts.prompts.Confirm(QStringLiteral("Ignore?")), c.yes);

        QByteArray typed(c.typed), output, errors;
        QBuffer input(&typed), out(&output), err(&errors);
        input.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        platform::ConsoleNotifier box(&input, &out, &err, c.interactive);
        EXPECT_EQ(box.showMessage(QStringLiteral("Ignore?"), mtConfirmation, {mbYes, mbNo}) == mrYes, c.yes);
        EXPECT_EQ(prompts.output, output) << "the same question on the screen";
    }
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

TBarcodeRequest barcodeRequest(const char *valueType, int length, int start, int partLength, qint64 minimum,
                               qint64 maximum)
{
    return {QStringLiteral("Scan the label"), QLatin1String(valueType), length, start, partLength, minimum, maximum};
}

// A line from a pipe answers as one typed at a terminal, its last line with
// or without a line break; only a question that lets something through
// waits for a terminal.
TEST(OperatorPromptsTest, ALineFromAPipeIsAnAnswerButNeverAConfirmation)
{
    for (const QByteArray &typed : {QByteArray("12345\n"), QByteArray("12345")}) {
        ConsoleSession piped(typed, false);
        const TBarcodeAnswer answer = piped.prompts.AskBarcode(barcodeRequest("INTEGER", 5, 0, 0, -1, -1));
        EXPECT_EQ(answer.result, mrOk) << typed.constData();
        EXPECT_EQ(answer.barcode, QStringLiteral("12345"));
    }
    ConsoleSession piped("Yes\n", false);
    EXPECT_FALSE(piped.prompts.Confirm(QStringLiteral("Ignore?")));
    EXPECT_EQ(piped.inputDevice.pos(), 0);
}

TEST(OperatorPromptsTest, BarcodeEntryCheckFollowsTheRules)
{
    const struct {
        TBarcodeRequest request;
        const char *entry;
        const char *kept; // nullptr: refused
    } cases[] = {
        {barcodeRequest("ALL", 4, 0, 0, -1, -1), "  1234  ", "1234"},
        {barcodeRequest("ALL", 5, 0, 0, -1, -1), "  1234  ", nullptr},
        {barcodeRequest("HEX", 0, 3, 4, 0x1000, 0x1FFF), "AB12345678", "1234"},
        {barcodeRequest("HEX", 0, 3, 4, 0x2000, 0x2FFF), "AB12345678", nullptr},
        {barcodeRequest("HEX", 0, 3, 0, -1, -1), "XYZ", nullptr}, // a part needs both numbers
        {barcodeRequest("HEX", 0, 0, 0, -1, -1), "0x12", nullptr},
        {barcodeRequest("HEX", 0, 0, 0, 0, -1), "1234567890ABCDEF0", nullptr}, // 17 digits do not convert
        {barcodeRequest("HEX", 0, 0, 0, -1, -1), "1234567890ABCDEF0", "1234567890ABCDEF0"},
        {barcodeRequest("INTEGER", 0, 0, 0, 10, 99), "42", "42"},
        {barcodeRequest("INTEGER", 0, 0, 0, -1, -1), "-42", nullptr},
        {barcodeRequest("ALL", 0, 0, 0, 0, -1), "42", nullptr}, // free text has no value for a range
        {barcodeRequest("hex", 0, 0, 0, -1, -1), "any text", "any text"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        QString kept = QStringLiteral("untouched");
        const QString error = BarcodeEntryError(c.request, QLatin1String(c.entry), &kept);
        EXPECT_EQ(error.isEmpty(), c.kept != nullptr) << error.toStdString();
        EXPECT_EQ(kept, c.kept ? QLatin1String(c.kept) : QLatin1String("untouched"));
    }
    EXPECT_EQ(BarcodeEntryError(barcodeRequest("ALL", 5, 0, 0, -1, -1), QStringLiteral(" 1234 "), nullptr),
              QStringLiteral("Error: Invalid barcode value entered.\nThe barcode length must be 5 characters.\n\n"
                             "Entered barcode value:\t1234\nPlease try again!"));
    EXPECT_EQ(BarcodeEntryError(barcodeRequest("HEX", 0, 0, 0, 0x100, 0x1FF), QStringLiteral("FF"), nullptr),
              QStringLiteral("Error: Invalid barcode value entered.\nThe barcode is out of range\n\nEntered value:\tFF"
                             "\nAllowed range:\t0x00000100 to 0x000001FF\nPlease try again!"));
    EXPECT_TRUE(BarcodeEntryError(barcodeRequest("HEX", 0, 0, 0, -1, -1), QStringLiteral("FG"), nullptr)
                    .contains(QStringLiteral("Only Hexadecimal characters are allowed.\n\nEntered barcode value:\tFG")));
    EXPECT_TRUE(BarcodeEntryError(barcodeRequest("INTEGER", 0, 0, 0, -1, -1), QStringLiteral("1A"), nullptr)
                    .contains(QStringLiteral("Only Integer values are allowed.")));
}

TEST(OperatorPromptsTest, ConsoleBarcodeAsksUntilTheEntryPassesOrTheOperatorGivesUp)
{
    ConsoleSession retyped("12\n1234\n");
    const TBarcodeAnswer accepted = retyped.prompts.AskBarcode(barcodeRequest("INTEGER", 4, 0, 0, -1, -1));
    EXPECT_EQ(accepted.result, mrOk);
    EXPECT_EQ(accepted.barcode, QStringLiteral("1234"));
    EXPECT_TRUE(retyped.output.contains("Scan the label"));
    EXPECT_TRUE(retyped.output.contains("The barcode length must be 4 characters."));

    const struct {
        const char *typed;
        TModalResult result;
    } endings[] = {{"\nabort\n", mrAbort}, {"\ncancel\n", mrCancel}, {"\n77\n", mrOk}, {"", mrCancel}};
    for (const auto &ending : endings) {
        SCOPED_TRACE(ending.typed);
        ConsoleSession session(ending.typed);
        EXPECT_EQ(session.prompts.AskBarcode(barcodeRequest("ALL", 0, 0, 0, -1, -1)).result, ending.result);
    }
}

TEST(OperatorPromptsTest, ConsoleRepositoryChoiceRefusesASlotAtItsMaximum)
{
    const TIncrementalItems rows{{QStringLiteral("INC1"), {QStringLiteral("Serial"), QStringLiteral("0x64"),
                                                           QStringLiteral("100"), QStringLiteral("NO")}},
                                 {QStringLiteral("INC2"), {QStringLiteral("MAC"), QStringLiteral("0xFF"),
                                                           QStringLiteral("255"), QStringLiteral("YES")}}};
    const struct {
        const char *typed;
        const char *proposed;
        const char *chosen;
    } cases[] = {
        {"inc2\nINC9\ninc1\n", "", "INC1"}, {"\n", "INC1", "INC1"}, {"\n\n", "INC2", ""},
        {"cancel\n", "INC1", ""},          {"", "INC1", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        ConsoleSession session(c.typed);
        EXPECT_EQ(session.prompts.ChooseRepository({QStringLiteral("Serial"), rows, QLatin1String(c.proposed)}),
                  QLatin1String(c.chosen));
        EXPECT_TRUE(session.output.contains("Select the required Incremental Source to use for the Serial parameter"));
    }
    ConsoleSession refused("inc2\n");
    refused.prompts.ChooseRepository({QStringLiteral("Serial"), rows, QString()});
    EXPECT_TRUE(refused.output.contains(kRepositoryAtMaximumText.toLatin1()));

    ConsoleSession yes("y\n");
    EXPECT_TRUE(yes.prompts.Confirm(QStringLiteral("Ignore?")));
    ConsoleSession nobody(QByteArray(), false);
    EXPECT_FALSE(nobody.prompts.Confirm(QStringLiteral("Ignore?")));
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
    EXPECT_FALSE(run(QStringLiteral("PROMPTBARCODE #Serial#Scan the label#ALL#-1#-1#-1#-1#-1#%s")));
    EXPECT_EQ(message, QStringLiteral("Error Barcode was entered"));
}

} // namespace

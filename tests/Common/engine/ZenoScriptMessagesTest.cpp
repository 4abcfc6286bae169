// Operator messages and manual tests through the test prompts; manual test
// results read back with the database engine's own tool.
#include "Common/engine/OperatorPrompts.h"
#include "Common/engine/ZenoScriptTestSupport.h"
#include "Common/files/RtfText.h"
#include "dbexplorer/EngineTool.h"
#include "support/ExternalTools.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using vextest::DatabaseEngine;

// Runs script lines on the simulated station while two scoped objects send operator prompts and
// notifications to test doubles. A test queues the answer, runs the line, then reads the recorded
// request. Serial number 4711 is what %SERIAL_NUM% must turn into.
class ZenoScriptMessagesTest : public enginetest::EngineCommandsOnSim {
protected:
    void SetUp() override
    {
        EngineCommandsOnSim::SetUp();
        kelvo.SerialNo = 4711;
    }
    QString inScripts(const QString &name) const { return scriptFolder() + u'/' + name; }

    TTestOperatorPrompts prompts;
    // Members are built in declaration order and destroyed in reverse, so prompts exists before
    // this object takes its reference and outlives it. The notifier pair below depends on the same
    // order.
    ScopedOperatorPrompts scopedPrompts{prompts};
    platform::TestNotifier notifier;
    platform::ScopedNotifier scopedNotifier{notifier};
};

TEST_F(ZenoScriptMessagesTest, ShowMessageBoxQuestionAndConsoleLine)
{
    // A single field has no question to ask, so it goes to the notifier as information, with
    // station and line put before the text, and needs no queued answer.
    EXPECT_TRUE(run(QStringLiteral("SHOWMESSAGE #Only a title")));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages().at(0).text, QStringLiteral("Station 1@line\r\nOnly a title"));
    EXPECT_EQ(notifier.messages().at(0).type, mtInformation);

    // The answer has to be queued before the line runs, because the prompt is answered inside
    // run(). A fail answer makes the line itself fail.
    prompts.queuePassFail(mrTestFail);
    // The script holds a backslash and an n, which must reach the prompt as CR LF. The trailing ##
    // leaves both button captions empty, so PASS and FAIL are filled in.
    EXPECT_FALSE(run(QStringLiteral("SHOWMESSAGE #Check#Is the LED on?\\nLook closely##")));
    EXPECT_EQ(message, QStringLiteral("Aborted"));
    ASSERT_EQ(prompts.passFails.size(), 1);
    const TPassFailRequest &asked = prompts.passFails.at(0);
    EXPECT_EQ(asked.caption, QStringLiteral("Check"));
    EXPECT_EQ(asked.text, QStringLiteral("Is the LED on?\r\nLook closely"));
    EXPECT_EQ(asked.passCaption, QStringLiteral("PASS"));
    EXPECT_EQ(asked.failCaption, QStringLiteral("FAIL"));
    EXPECT_FALSE(asked.rtf);

    vextest::writeFile(inScripts(QStringLiteral("led.rtf")), "{\\rtf1 Unit %SERIAL_NUM%\\par}");
    prompts.queuePassFail(mrTestPass);
    // A text field ending in .RTF is taken as a file in the script folder. The script says LED.RTF
    // and the file is led.rtf, so the lookup has to ignore case even where the file system does
    // not. The serial number is filled into the RTF source before the prompt gets it.
    EXPECT_TRUE(run(QStringLiteral("SHOWMESSAGE #Check#LED.RTF#Yes#No")));
    EXPECT_EQ(message, QStringLiteral("Passed!"));
    EXPECT_TRUE(prompts.passFails.at(1).rtf);
    EXPECT_EQ(prompts.passFails.at(1).text, QStringLiteral("{\\rtf1 Unit 4711\\par}"));
    EXPECT_EQ(prompts.passFails.at(1).passCaption, QStringLiteral("Yes"));

    // The missing file ends the line before any prompt, which is why no answer is queued and the
    // count checked at the end is still 2.
    EXPECT_FALSE(run(QStringLiteral("SHOWMESSAGE #Check#MISSING.RTF")));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Failed to open RTF file 'MISSING.RTF'\r\n")));

    QStringList console;
    engine.OnConsoleWrite = [&](const QString &text, int, bool, bool) { console << text; };
    // In a console run the question is written through OnConsoleWrite and the line passes without
    // an answer.
    engine.ConsoleRun = true;
    EXPECT_TRUE(run(QStringLiteral("SHOWMESSAGE #Check#Is the LED on?")));
    EXPECT_TRUE(console.join(u'\n').contains(QStringLiteral("Is the LED on?")));
    EXPECT_EQ(prompts.passFails.size(), 2) << "the console program shows no dialog";
}

TEST_F(ZenoScriptMessagesTest, ManualTestFromRtfMadeByLibreOffice)
{
    if (!vextest::hasTool(QStringLiteral("soffice")) || !vextest::hasTool(QStringLiteral("unrtf")))
        GTEST_SKIP() << "LibreOffice or unrtf not installed";
    QTemporaryDir work;
    const QString source = work.filePath(QStringLiteral("steps.txt"));
    // The placeholders go through the converter as plain text, so they are replaced in RTF written
    // by a real word processor and not in a hand-made sample.
    vextest::writeFile(source, "Test %TEST_NAME% on unit %SERIAL_NUM%\nPress the button, then wait.\n");
    ASSERT_TRUE(vextest::convertWithLibreOffice(source, QStringLiteral("rtf"), scriptFolder(), work.filePath(QStringLiteral("profile"))));
    const QString rtfFile = inScripts(QStringLiteral("steps.rtf"));
    ASSERT_TRUE(QFile::exists(rtfFile));

    prompts.queueTestAnswer({mrTestPass, QString(), QString()});
    run(QStringLiteral("SHOWINSTRUCTIONS Button#STEPS.RTF")); // no record here to take the result
    ASSERT_EQ(prompts.tests.size(), 1);
    const TTestPromptRequest &asked = prompts.tests.at(0);
    EXPECT_TRUE(asked.rtf);
    EXPECT_TRUE(asked.instructionsOnly);
    // %TEST_NAME% comes from the line's first field, Button, and %SERIAL_NUM% from the fixture.
    EXPECT_TRUE(asked.text.contains(QStringLiteral("Test Button on unit 4711")));

    // What the console shows is what unrtf makes of the same file.
    const QString filled = inScripts(QStringLiteral("filled.rtf"));
    // The filled text from the prompt is written out, not steps.rtf, so that both conversions
    // start from the same content.
    vextest::writeFile(filled, platform::stringToAnsi(asked.text));
    const auto unrtf = vextest::runTool(QStringLiteral("unrtf"), {QStringLiteral("--text"), filled});
    ASSERT_TRUE(unrtf);
    QStringList expected;
    // Lines starting with ### or ----- are unrtf's own additions to the text. With them and blank
    // lines dropped and spacing simplified, the comparison covers words and line order, not
    // layout.
    for (const QByteArray &line : unrtf->split('\n'))
        if (!line.startsWith("###") && !line.trimmed().isEmpty() && !line.startsWith("-----"))
            expected << QString::fromUtf8(line).simplified();
    QStringList shown;
    for (const QString &line : RtfToPlainText(asked.text).split(u'\n'))
        if (!line.trimmed().isEmpty())
            shown << line.simplified();
    EXPECT_EQ(shown, expected);
}

TEST_F(ZenoScriptMessagesTest, ManualTestWithoutItsFieldsIsInvalid)
{
    EXPECT_FALSE(run(QStringLiteral("MANUALTEST")));
    EXPECT_EQ(message, QStringLiteral("Invalid Parameters"));
    EXPECT_TRUE(prompts.tests.isEmpty());
    // No database to write the result to.
    EXPECT_FALSE(run(QStringLiteral("MANUALTEST Continuity#Check the cable")));
    // Two fields are enough to get past the parameter check, so the failure now comes from storing
    // the result.
    EXPECT_EQ(message, QStringLiteral("Failed to Transferred Manual test results to database: no database connection"));
}

// Repeats the manual test checks on a real record, once per database engine. SetUp connects the
// data module, hands it to the engine, creates a row and gives its id to kelvo, so that results
// are filed under that id.
class ManualTestRecordTest : public ZenoScriptMessagesTest, public ::testing::WithParamInterface<DatabaseEngine> {
protected:
    void SetUp() override
    {
        ZenoScriptMessagesTest::SetUp();
        // Returning here leaves SetUp but does not skip the test, so the test body has to check
        // skipReason again before it uses id, which is still -1.
        if (!database.skipReason().isEmpty())
            return;
        dm.ado.SetConnectionString(database.connectionString());
        engine.SetDataModule(&dm);
        id = TCycleRecordStore(dm.ado).Create(QStringLiteral("ProgStatus"), QStringLiteral("Station 1"), QString(),
                                              std::nullopt);
        kelvo.SetId(id);
    }

    // GoogleTest sets the parameter before it constructs the fixture, so GetParam() can be used in
    // a member initialiser.
    vextest::ProductionTestDatabase database{GetParam()};
    Tdm dm;
    int id = -1;
};

TEST_P(ManualTestRecordTest, EachAnswerIsRecordedAndAFailedTestRunAgainDropsItsNote)
{
    if (!database.skipReason().isEmpty())
        GTEST_SKIP() << database.skipReason().toStdString();
    const struct {
        const char *test;
        TTestPromptAnswer answer;
        const char *message;
    } answers[] = {
        {"A Supply", {mrTestPass, QStringLiteral("5.1"), QStringLiteral("steady")}, "Manual Test 'A Supply' has passed!"},
        {"B Supply", {mrTestFail, QStringLiteral("6.0"), QStringLiteral("too high")}, "Manual Test 'B Supply' has failed!"},
        {"C Supply", {mrTestSkip, QString(), QStringLiteral("no probe")}, ""},
        {"D Supply", {mrTestAbort, QStringLiteral("1"), QString()}, ""},
    };
    for (const auto &a : answers) {
        // Skip and abort are expected to leave the message empty, so the text of the round before
        // must be cleared first.
        message.clear();
        prompts.queueTestAnswer(a.answer);
        // The line returns true for all four answers, even fail and abort; those show up in
        // FailureDescription and the override error instead. arg() replaces %1 and leaves
        // %SERIAL_NUM% for the engine.
        EXPECT_TRUE(run(QStringLiteral("MANUALTEST %1#Measure TP%SERIAL_NUM%#Volts:#VCC#4.5#5.5").arg(QLatin1String(a.test))))
            << a.test;
        EXPECT_EQ(message, QLatin1String(a.message));
    }
    const TTestPromptRequest &asked = prompts.tests.at(0);
    EXPECT_EQ(asked.caption, QStringLiteral("A Supply"));
    EXPECT_EQ(asked.text, QStringLiteral("Measure TP4711"));
    EXPECT_EQ(asked.valueLabel, QStringLiteral("Volts:"));
    EXPECT_EQ(asked.parameterName, QStringLiteral("VCC"));
    EXPECT_DOUBLE_EQ(asked.minimum, 4.5);
    EXPECT_DOUBLE_EQ(asked.maximum, 5.5);
    EXPECT_FALSE(asked.instructionsOnly);
    // Of the four answers, just the failed one leaves a note here.
    EXPECT_EQ(kelvo.FailureDescription, QStringLiteral("Manual Test 'B Supply' has failed!\r\n"));
    EXPECT_EQ(kelvo.GetOverrideError(), oeScriptError) << "ABORT aborts the cycle";

    const QString query = QStringLiteral("SELECT TestName, Result, ValueDescription, ValueEntered, Comments "
                                         "FROM VXTestResults WHERE ID = %1 ORDER BY TestName")
                              .arg(id);
    // The options make PostgreSQL's tool print bare rows with | between the fields, so one
    // expected text serves both engines.
    const auto rows = vextest::engineTool(database, GetParam() == DatabaseEngine::PostgreSQL
                                                        ? QStringList{QStringLiteral("-At"), QStringLiteral("-c"), query}
                                                        : QStringList{query});
    ASSERT_TRUE(rows);
    // Empty fields stay visible: C has no value, giving ||, and D has no comment, so its row ends
    // in |. The value 6.0 keeps its zero, as typed.
    EXPECT_EQ(QString::fromUtf8(*rows).trimmed(),
              QStringLiteral("A Supply|PASS|VCC|5.1|steady\nB Supply|FAIL|VCC|6.0|too high\n"
                             "C Supply|SKIP|VCC||no probe\nD Supply|ABORT|VCC|1|"));

    // B Supply is the one test with a note, so passing it on a second run must leave the
    // description empty.
    prompts.queueTestAnswer({mrTestPass, QStringLiteral("5.0"), QString()});
    EXPECT_TRUE(run(QStringLiteral("MANUALTEST B Supply#Measure again#Volts:#VCC#4.5#5.5")));
    EXPECT_TRUE(kelvo.FailureDescription.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ManualTestRecordTest,
                         ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL), vextest::engineName);

} // namespace

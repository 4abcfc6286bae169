// Retry and test sections run tick by tick against the simulated programmer,
// with the operator's answers queued in a test notifier: repeats counted in
// the opening line, a section given up, a failure let stand, and the test
// results a test section leaves in the production database.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "platform/Notifier.h"

#include <gtest/gtest.h>

#include <QSqlQuery>


namespace {

class SectionsTest : public enginetest::EngineRecordOnSim {
protected:
    void SetUp() override
    {
        EngineRecordOnSim::SetUp();
        engine.Coms().SetAttempts(1);
        // TIMERESET stands for a step that fails while failuresLeft lasts.
        sim.setHandler(0, TIME_RESET, [this](const vextest::SimRequest &) -> std::optional<QByteArray> {
            if (failuresLeft > 0) {
                --failuresLeft;
                return QByteArray(1, '\x15');
            }
            return QByteArray(1, '\x06');
        });
        engine.OnScriptFail = [this](QObject *, int) { ++failEvents; };
    }

    // Result and retries of a test of the cycle; empty when there is no row.
    QStringList testRow(const QString &name)
    {
        QSqlQuery query = database.dm.ado.Execute(
            QStringLiteral("SELECT Result, Retries, Start_date, End_date FROM VXTestResults WHERE ID = ? AND TestName = ?"),
            {id, name});
        if (!query.next())
            return {};
        return {query.value(0).toString(), query.value(1).toString(), query.value(2).isNull() ? "" : "started",
                query.value(3).isNull() ? "" : "ended"};
    }

    void answer(std::initializer_list<TModalResult> answers)
    {
        for (TModalResult result : answers)
            notifier.queueAnswer(result);
    }
    QString question(int n) const { return notifier.messages().at(n).text; }

    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope{notifier};
    int failuresLeft = 0;
    int failEvents = 0;
};

const QStringList kRetryScript = {QStringLiteral(";VSFHeader"), QStringLiteral("STARTRETRYSECTION #3#Flash"),
                                  QStringLiteral("WAIT STATE=WAITING"), QStringLiteral("TIMERESET"),
                                  QStringLiteral("ENDRETRYSECTION"), QStringLiteral("WAIT STATE=WAITING")};

TEST_F(SectionsTest, OperatorRepeatsTheSectionTwiceAndItPasses)
{
    failuresLeft = 2;
    answer({mrYes, mrYes});
    load(kRetryScript);
    EXPECT_LE(runToEnd(), 3) << "each repetition ends its tick";
    EXPECT_TRUE(finished());
    EXPECT_EQ(notifier.messages().size(), 2);
    EXPECT_EQ(failEvents, 0);
    EXPECT_FALSE(kelvo.FailDisconnected);
    EXPECT_EQ(engine.ChannelLines(0)[1], QStringLiteral("StartRetrySection #3#Flash#3"));
    EXPECT_EQ(kelvo.StartRetrySection, -1);
    EXPECT_EQ(question(0), QStringLiteral("Error - Failed to Reset time!\nError executing Command 3027\n\n\nFlash\n\n"
                                          "Retry 1 out of 3"));
    EXPECT_EQ(notifier.messages()[0].type, mtError);
    EXPECT_EQ(notifier.messages()[0].buttons, TMsgDlgButtons({mbYes, mbNo, mbAbort}));
    EXPECT_TRUE(question(1).endsWith(QLatin1String("Retry 2 out of 3")));
}

TEST_F(SectionsTest, RepeatsEndAfterTheMaximumAndTheFailureStands)
{
    failuresLeft = 100;
    answer({mrYes, mrYes, mrYes});
    load(kRetryScript);
    runToEnd(6);
    // Asked after the first, second and third failure; the error handler's
    // lines do not repeat the section either.
    EXPECT_EQ(notifier.messages().size(), 3);
    EXPECT_TRUE(question(2).endsWith(QLatin1String("Retry 3 out of 3")));
    EXPECT_TRUE(kelvo.FailDisconnected);

    // Without a maximum the first failure takes the failure path.
    notifier.clear();
    QStringList script = kRetryScript;
    script[1] = QStringLiteral("StartRetrySection #x#Flash");
    load(script);
    runToEnd(3);
    EXPECT_TRUE(notifier.messages().isEmpty());
    EXPECT_TRUE(kelvo.FailDisconnected);
}

TEST_F(SectionsTest, NoLetsTheFailureStand)
{
    failuresLeft = 1;
    answer({mrNo});
    load(kRetryScript);
    runToEnd(2);
    EXPECT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(kelvo.FailDisconnected);
    EXPECT_EQ(kelvo.GetCurrentErrorMessage(), QStringLiteral("Failed to Reset time!\nError executing Command 3027\n"));
    EXPECT_EQ(failEvents, 1);
}

TEST_F(SectionsTest, AbortGoesOnAfterTheClosingLine)
{
    failuresLeft = 1;
    answer({mrAbort});
    load(kRetryScript);
    runToEnd(3);
    EXPECT_TRUE(finished());
    EXPECT_FALSE(kelvo.FailDisconnected);
    EXPECT_EQ(failEvents, 0);
    EXPECT_EQ(kelvo.StartRetrySection, -1);

    // Without a closing line the failed line stays current and the call says so.
    engine.ConsoleRun = true;
    QStringList console;
    engine.OnConsoleWrite = [&](const QString &text, int, bool, bool) { console << text; };
    failuresLeft = 1;
    answer({mrAbort});
    load({QStringLiteral(";VSFHeader"), QStringLiteral("StartRetrySection #1#Open"), QStringLiteral("TIMERESET")});
    EXPECT_FALSE(engine.ProcessScriptFile(0));
    EXPECT_EQ(engine.ChannelLineIndex(0), 2);
    EXPECT_TRUE(console.contains(QStringLiteral("No ENDRETRYSECTION after line 3: the failed line runs again")));
    EXPECT_TRUE(engine.ProcessScriptFile(0));
    EXPECT_TRUE(finished());
}

TEST_F(SectionsTest, OpeningLinesAreCheckedAndRewrittenInTheirOwnForm)
{
    QString message;
    bool stay = false;
    const struct {
        const char *line;
        bool passes;
        const char *rewritten; // or the failure message
    } cases[] = {
        {"STARTRETRYSECTION #2#Flash loader", true, "StartRetrySection #2#Flash loader#1"},
        {"StartRetrySection #2#Flash#1", false, "START_RETRY_SECTION Error"},
        {"STARTTESTSECTION  Radio check #2#Radio", true, "StartTestSection Radio check #2#Radio#1"},
        {"STARTTESTSECTION Radio #1#Radio#4", false, "START_TEST_SECTION Error"},
        {"STARTTESTSECTION #1#Radio", false, "Invalid StartTestSection command, no Test name specified."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        load({QStringLiteral(";VSFHeader"), QString::fromLatin1(c.line)});
        engine.SetChannelLineIndex(0, 1);
        EXPECT_EQ(engine.ProcessLine(0, QString::fromLatin1(c.line), message, stay), c.passes);
        EXPECT_EQ(c.passes ? engine.ChannelLines(0)[1] : message, QString::fromLatin1(c.rewritten));
    }
    EXPECT_EQ(kelvo.StartRetrySection, 1);
    EXPECT_EQ(kelvo.StartTestSection, 1);
    EXPECT_FALSE(stay);
}

TEST_F(SectionsTest, TestSectionRecordsItsOutcome)
{
    if (!useDatabase())
        GTEST_SKIP() << database.file.skipReason().toStdString();
    const QStringList script = {QStringLiteral(";VSFHeader"), QStringLiteral("StartTestSection Radio #1#Radio test"),
                                QStringLiteral("TIMERESET"), QStringLiteral("EndTestSection")};
    load(script);
    runToEnd();
    EXPECT_EQ(testRow(QStringLiteral("Radio")), (QStringList{"PASS", "0", "started", "ended"}));

    // Asked once; repeated, it fails again: the test fails with its attempts.
    id = database.create();
    kelvo.SetId(id);
    failuresLeft = 2;
    answer({mrYes});
    engine.SetChannelLineIndex(0, 0);
    runToEnd(4);
    EXPECT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(kelvo.FailDisconnected);
    EXPECT_EQ(testRow(QStringLiteral("Radio")).mid(0, 2), (QStringList{"FAIL", "2"}));
    // The question and the failure's detail lead with the cycle's test
    // summary, which counts the test whose line just failed.
    EXPECT_TRUE(notifier.messages().at(0).text.contains(QLatin1String("Test Summary:  Passed:0, Failed:1, Skipped:0\n")))
        << notifier.messages().at(0).text.toStdString();
    EXPECT_TRUE(kelvo.GetCurrentErrorMessage().contains(
        QLatin1String("Test Summary:  Passed:0, Failed:1, Skipped:0\nError executing Command 3027")));
}

TEST_F(SectionsTest, AbortedTestKeepsItsAbortWhenTheSectionCloses)
{
    if (!useDatabase())
        GTEST_SKIP() << database.file.skipReason().toStdString();
    failuresLeft = 1;
    answer({mrAbort});
    load({QStringLiteral(";VSFHeader"), QStringLiteral("StartTestSection Flash #2#Flash"), QStringLiteral("TIMERESET"),
          QStringLiteral("EndTestSection"), QStringLiteral("ENDTESTSECTION")});
    runToEnd();
    EXPECT_TRUE(finished());
    EXPECT_FALSE(kelvo.FailDisconnected);
    EXPECT_EQ(testRow(QStringLiteral("Flash")).mid(0, 2), (QStringList{"ABORT", "1"}));
    EXPECT_EQ(kelvo.StartTestSection, -1) << "a closing line without an open section only closes";
}

TEST_F(SectionsTest, RetryInsideATestSectionAsksOnlyTheRetryQuestion)
{
    if (!useDatabase())
        GTEST_SKIP() << database.file.skipReason().toStdString();
    failuresLeft = 1;
    answer({mrNo});
    load({QStringLiteral(";VSFHeader"), QStringLiteral("StartTestSection Flash #2#Flash"),
          QStringLiteral("StartRetrySection #2#Flash\\nretry"), QStringLiteral("TIMERESET"),
          QStringLiteral("EndRetrySection"), QStringLiteral("EndTestSection")});
    runToEnd(2);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(question(0).contains(QLatin1String("\n\nFlash\nretry\n\nRetry 1 out of 2")));
    EXPECT_TRUE(kelvo.FailDisconnected);
    // The failure left standing fails the test around the retry section too:
    // its row holds what the summary counts.
    EXPECT_EQ(testRow(QStringLiteral("Flash")).value(0), QStringLiteral("FAIL"));
}

// An inserted script that fails its check clears the channel's lines, the
// open section's opening line with them: there is nothing left to repeat.
TEST_F(SectionsTest, SectionWhoseLinesWereClearedTakesTheFailurePath)
{
    vextest::writeFile(scriptFolder() + QStringLiteral("/BROKEN.VSF"), ";no checksum line\r\nTIMERESET\r\n");
    for (const QString &opening : {QStringLiteral("STARTRETRYSECTION #3#Flash"), QStringLiteral("STARTTESTSECTION Flash #3#Flash")}) {
        SCOPED_TRACE(opening.toStdString());
        notifier.clear();
        answer({mrYes});
        load({QStringLiteral(";VSFHeader"), opening, QStringLiteral("INSERTSCRIPT BROKEN"),
              QStringLiteral("ENDRETRYSECTION"), QStringLiteral("ENDTESTSECTION")});
        runToEnd(6);
        EXPECT_TRUE(notifier.messages().isEmpty());
        EXPECT_TRUE(kelvo.FailDisconnected);
        EXPECT_TRUE(kelvo.GetCurrentErrorMessage().contains(QLatin1String("Invalid Script - ")))
            << kelvo.GetCurrentErrorMessage().toStdString();
    }
}

} // namespace

// Retry and test sections. A failing line inside an open section does not
// fail the cycle at once: the operator is asked whether to run the section
// again, to give it up and go on after it, or to let the failure stand. The
// section's opening line is its whole state ("#" fields: maximum, name,
// attempt), rewritten in the channel's line list on every repetition. A
// test section records its outcome as a test result of the cycle.
#include "Common/engine/ZenoScript.h"

#include "Common/database/DataModule.h"
#include "Common/database/TestResultsTable.h"
#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "platform/Notifier.h"

#include <algorithm>

namespace {

constexpr int kTestResultsVersion = 13;
// The test name starts after the keyword STARTTESTSECTION and a blank.
constexpr int kTestNameStart = 16;

// The "#" fields of an opening line, case kept.
struct TSectionLine {
    TSectionLine(const QString &line, int defaultMaximum)
        : maximum(number(line, 2, defaultMaximum)), name(gGetWord(line, 3, QStringLiteral("#"))),
          attempt(number(line, 4, 0))
    {
    }

    static int number(const QString &line, int field, int defaultValue)
    {
        bool isNumber = false;
        const int value = gGetWord(line, field, QStringLiteral("#")).trimmed().toInt(&isNumber);
        return isNumber ? value : defaultValue;
    }

    // The fields after the keyword part, with the attempt given.
    QString tail(int newAttempt) const
    {
        return u'#' + QString::number(maximum) + u'#' + name + u'#' + QString::number(newAttempt);
    }

    int maximum;
    QString name;
    int attempt;
};

QString testNameOf(const QString &line)
{
    return line.mid(kTestNameStart).section(u'#', 0, 0).trimmed();
}

QString retryLine(const TSectionLine &fields, int attempt)
{
    return QStringLiteral("StartRetrySection ") + fields.tail(attempt);
}

QString testLine(const QString &testName, const TSectionLine &fields, int attempt)
{
    return QStringLiteral("StartTestSection ") + testName + u' ' + fields.tail(attempt);
}

// The operator's answer: repeat (Yes), give the section up (Abort), or let
// the failure stand (No).
TModalResult askToRepeat(const QString &message, const QString &detail, const TSectionLine &fields)
{
    QString question = QStringLiteral("Error - ") + message + u'\n' + detail + QStringLiteral("\n\n") + fields.name
                       + QStringLiteral("\n\nRetry ") + QString::number(fields.attempt) + QStringLiteral(" out of ")
                       + QString::number(fields.maximum);
    question.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return platform::currentNotifier().showMessage(question, mtError, {mbYes, mbNo, mbAbort});
}

} // namespace

bool TZenoScript::sectionCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message)
{
    TKelvo &kelvo = panel(channel);
    const QString &text = line.unchanged();
    switch (code) {
    case scSTARTRETRYSECTION: {
        const TSectionLine fields(text, 0);
        if (fields.attempt != 0) {
            message = QStringLiteral("START_RETRY_SECTION Error");
            return false;
        }
        kelvo.StartRetrySection = FLineIndex[channel];
        replaceRunningLine(channel, retryLine(fields, 1));
        return true;
    }
    case scENDRETRYSECTION:
        kelvo.StartRetrySection = -1;
        return true;
    case scSTARTTESTSECTION: {
        const QString testName = testNameOf(text);
        if (testName.isEmpty()) {
            message = QStringLiteral("Invalid StartTestSection command, no Test name specified.");
            return false;
        }
        const TSectionLine fields(text, 1);
        if (fields.attempt != 0) {
            message = QStringLiteral("START_TEST_SECTION Error");
            return false;
        }
        kelvo.StartTestSection = FLineIndex[channel];
        replaceRunningLine(channel, testLine(testName, fields, 1));
        StartTestResults(channel, testName, 0, QString());
        return true;
    }
    case scENDTESTSECTION:
        if (kelvo.StartTestSection >= 0)
            StartTestResults(channel, testNameOf(GetLine(channel, kelvo.StartTestSection)), -1, QStringLiteral("PASS"));
        kelvo.StartTestSection = -1;
        return true;
    default:
        return true;
    }
}

bool TZenoScript::sectionTakesFailure(int channel, const QString &message, const QString &detail)
{
    const TKelvo &kelvo = panel(channel);
    // The error handler's lines are not the section's: its failures never repeat it.
    if (kelvo.FailDisconnected)
        return false;
    // A retry section comes first; an open test section is then not looked at.
    const bool retry = kelvo.StartRetrySection >= 0;
    const int start = retry ? kelvo.StartRetrySection : kelvo.StartTestSection;
    // Lines cleared under an open section (an inserted script that failed
    // its check) leave no opening line to repeat from.
    if (start < 0 || start >= FScriptLines[channel].size())
        return false;
    if (!retry)
        return testSectionTakesFailure(channel, message, detail);
    if (retrySectionTakesFailure(channel, message, detail))
        return true;
    failOpenTestSection(channel);
    return false;
}

// A failure that stands inside a retry section fails the test section
// around it too, so that its row holds the result the summary counts.
void TZenoScript::failOpenTestSection(int channel)
{
    const int start = panel(channel).StartTestSection;
    if (start < 0 || start >= FScriptLines[channel].size())
        return;
    const QString opening = GetLine(channel, start);
    StartTestResults(channel, testNameOf(opening), TSectionLine(opening, 1).attempt, QStringLiteral("FAIL"));
}

bool TZenoScript::retrySectionTakesFailure(int channel, const QString &message, const QString &detail)
{
    const int start = panel(channel).StartRetrySection;
    const TSectionLine fields(GetLine(channel, start), 0);
    if (fields.attempt > fields.maximum)
        return false;
    switch (askToRepeat(message, detail, fields)) {
    case mrYes:
        FScriptLines[channel][start] = retryLine(fields, fields.attempt + 1);
        FLineIndex[channel] = start + 1;
        m_sectionCallResult = true;
        return true;
    case mrAbort:
        return jumpToSectionEnd(channel, QStringLiteral("ENDRETRYSECTION"));
    default:
        return false;
    }
}

bool TZenoScript::testSectionTakesFailure(int channel, const QString &message, const QString &detail)
{
    const int start = panel(channel).StartTestSection;
    const QString opening = GetLine(channel, start);
    const QString testName = testNameOf(opening);
    const TSectionLine fields(opening, 1);
    if (fields.attempt > fields.maximum) {
        StartTestResults(channel, testName, fields.attempt, QStringLiteral("FAIL"));
        return false;
    }
    switch (askToRepeat(message, detail, fields)) {
    case mrYes:
        FScriptLines[channel][start] = testLine(testName, fields, fields.attempt + 1);
        FLineIndex[channel] = start + 1;
        StartTestResults(channel, testName, fields.attempt, QString());
        m_sectionCallResult = true;
        return true;
    case mrAbort:
        StartTestResults(channel, testName, fields.attempt, QStringLiteral("ABORT"));
        return jumpToSectionEnd(channel, QStringLiteral("ENDTESTSECTION"));
    default:
        StartTestResults(channel, testName, fields.attempt, QStringLiteral("FAIL"));
        return false;
    }
}

// The section given up: the script goes on at its closing line. Without
// one the failed line stays current and runs again on the next call.
bool TZenoScript::jumpToSectionEnd(int channel, const QString &closingKeyword)
{
    const int closing = FindCommandInList(FLineIndex[channel], FScriptLines[channel], closingKeyword);
    m_sectionCallResult = closing >= 0;
    if (closing >= 0) {
        FLineIndex[channel] = closing;
    } else {
        const QString note = QStringLiteral("No ") + closingKeyword + QStringLiteral(" after line ")
                             + QString::number(FLineIndex[channel] + 1) + QStringLiteral(": the failed line runs again");
        WriteLine(note, channel, false, true);
        if (LogDebug)
            LogDebugInfo(note);
    }
    return true;
}

bool TZenoScript::StartTestResults(int channel, const QString &testName, int retries, const QString &status)
{
    const TKelvo *kelvo = ChannelPanels(channel);
    if (!IsDatabaseOK() || !kelvo || kelvo->ID() < 0)
        return false;
    try {
        TTestResultsTable(m_dm->ado).Start(kelvo->ID(), testName, retries, status);
        return true;
    } catch (const TDatabaseError &) {
        return false;
    }
}

QString TZenoScript::GetTestResultsSummary(int recordId, bool openTestFailing)
{
    if (!IsDatabaseOK() || recordId <= 0 || m_dm->GetDatabaseVersion() < kTestResultsVersion)
        return {};
    try {
        const QList<TTestResultRow> rows = TTestResultsTable(m_dm->ado).Rows(recordId);
        TTestResultCounts counts = CountResults(rows);
        if (openTestFailing)
            counts.failed += int(std::count_if(rows.begin(), rows.end(),
                                               [](const TTestResultRow &row) { return row.result.isEmpty(); }));
        if (counts.rows == 0)
            return {};
        return QStringLiteral("Test Summary:  Passed:%1, Failed:%2, Skipped:%3\n")
            .arg(counts.passed)
            .arg(counts.failed)
            .arg(counts.skipped);
    } catch (const TDatabaseError &) {
        return {};
    }
}

// Lines that stop the run to show the operator a message or a manual test
// and take the answer. Manual tests are recorded in the cycle's test results;
// a failed one is noted but does not fail the line.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "Common/engine/OperatorPrompts.h"
#include "platform/Ansi.h"
#include "platform/FileResolver.h"
#include "platform/Notifier.h"
#include "platform/TextTrim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

QString withLineBreaks(QString text)
{
    return text.replace(QStringLiteral("\\n"), kLineBreak);
}

bool namesRtfFile(const QString &field)
{
    return QFileInfo(platform::trimBlanksAndControls(field)).suffix().toUpper() == QStringLiteral("RTF");
}

QString failedTestNote(const QString &testName)
{
    return QStringLiteral("Manual Test '") + testName + QStringLiteral("' has failed!");
}

QString resultText(TModalResult result)
{
    switch (result) {
    case mrTestPass:
        return QStringLiteral("PASS");
    case mrTestFail:
        return QStringLiteral("FAIL");
    case mrTestAbort:
        return QStringLiteral("ABORT");
    case mrTestSkip:
        return QStringLiteral("SKIP");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

} // namespace

bool TZenoScript::readRtfText(const QString &name, QString &text, QString &message) const
{
    QString path = platform::trimBlanksAndControls(name).replace(u'\\', u'/');
    if (!path.contains(u'/'))
        path = QDir(ScriptPath).filePath(path);
    QFile file(platform::resolveFileName(path));
    if (!file.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("Failed to open RTF file '") + QString(name).replace(u'\'', QStringLiteral("''"))
            + u'\'' + kLineBreak + file.errorString();
        return false;
    }
    text = platform::ansiToString(file.readAll());
    return true;
}

bool TZenoScript::showMessageCommand(int channel, const TScriptLine &line, QString &message)
{
    TKelvo &kelvo = panel(channel);
    QString title = line.unchangedField(2, u'#');
    QString text = withLineBreaks(line.unchangedField(3, u'#'));
    QString passCaption = line.unchangedField(4, u'#');
    QString failCaption = line.unchangedField(5, u'#');
    if (passCaption.isEmpty())
        passCaption = QStringLiteral("PASS");
    if (failCaption.isEmpty())
        failCaption = QStringLiteral("FAIL");
    if (text.isEmpty())
        std::swap(text, title);

    if (ConsoleRun) {
        WriteLine(text, channel, false, true);
        return true;
    }
    if (title.isEmpty()) {
        platform::currentNotifier().showMessage(kelvo.GetMachineName() + kLineBreak + text, mtInformation, {mbOK});
        return true;
    }
    const bool rtf = namesRtfFile(text);
    if (rtf) {
        QString content;
        if (!readRtfText(text, content, message))
            return false;
        text = fillPlaceholders(channel, content);
    }
    switch (currentOperatorPrompts().AskPassFail({title, rtf, passCaption, failCaption, kelvo.GetMachineName(), text})) {
    case mrTestPass:
        message = QStringLiteral("Passed!");
        return true;
    case mrTestFail:
        message = QStringLiteral("Aborted");
        return false;
    default:
        return true;
    }
}

bool TZenoScript::manualTestCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message)
{
    TKelvo &kelvo = panel(channel);
    const QString filled = fillPlaceholders(channel, line.unchanged());
    const qsizetype blank = line.unchanged().indexOf(u' ');
    if (blank < 0) {
        message = QStringLiteral("Invalid Parameters");
        return false;
    }
    const QString testName = platform::trimBlanksAndControls(gGetWord(line.unchanged().mid(blank + 1), 1, QStringLiteral("#")));
    if (!testName.isEmpty()) {
        const QString repeated = failedTestNote(testName) + kLineBreak;
        const qsizetype at = kelvo.FailureDescription.indexOf(repeated);
        if (at >= 0)
            kelvo.FailureDescription.remove(at, repeated.size());
    }

    TTestPromptRequest request;
    request.caption = testName;
    request.instructionsOnly = code == scSHOWINSTRUCTIONS;
    request.text = gGetWord(filled, 2, QStringLiteral("#"));
    request.rtf = namesRtfFile(request.text);
    if (request.rtf) {
        QString content;
        if (!readRtfText(request.text, content, message))
            return false;
        request.text = fillPlaceholders(channel, content).replace(QStringLiteral("%TEST_NAME%"), testName);
    } else {
        request.text = withLineBreaks(request.text);
    }
    request.valueLabel = gGetWord(filled, 3, QStringLiteral("#"));
    request.parameterName = gGetWord(filled, 4, QStringLiteral("#"));
    request.minimum = gStrToFloat(gGetWord(filled, 5, QStringLiteral("#")), -1);
    request.maximum = gStrToFloat(gGetWord(filled, 6, QStringLiteral("#")), -1);
    request.channelName = kelvo.GetMachineName();

    const int unanswered = currentOperatorPrompts().Unanswered();
    const TTestPromptAnswer answer = currentOperatorPrompts().AskTest(request);
    if (currentOperatorPrompts().Unanswered() != unanswered)
        return true; // no result is recorded; the line stays as ProcessLine decides
    QString why;
    if (!TransferTestResults(channel, testName, resultText(answer.result), answer.comments, request.parameterName,
                             answer.value, &why)) {
        message = QStringLiteral("Failed to Transferred Manual test results to database: ") + why;
        return false;
    }
    switch (answer.result) {
    case mrTestPass:
        message = QStringLiteral("Manual Test '") + testName + QStringLiteral("' has passed!");
        break;
    case mrTestFail:
        message = failedTestNote(testName);
        kelvo.FailureDescription += message + kLineBreak;
        break;
    case mrTestAbort:
        AbortChannel(channel);
        break;
    default:
        break;
    }
    return true;
}

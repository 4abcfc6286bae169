// Checks of values stored in the cycle's record: lists of comparisons whose
// outcomes go back into the record, a condition that fails the line, and
// condition lines that run or skip the section or lines they guard.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "platform/TextTrim.h"

namespace {

// Text from the 1-based character position on, as the keyword's length places it.
QString fromCharacter(const QString &text, int position)
{
    return text.mid(position - 1);
}

bool beginsWith(const QString &line, const QString &keyword)
{
    return platform::trimBlanksAndControls(line).toUpper().startsWith(keyword);
}

} // namespace

bool TZenoScript::verifyReadValuesCommand(int channel, const TScriptLine &line, QString &message, bool &stay)
{
    const QString items = platform::trimBlanksAndControls(fromCharacter(line.unchanged(), 19));
    QString failures;
    QString lastField;
    QString lastOutcome;
    for (int n = 1;; ++n) {
        const QString item = TScriptLine::trimmedWord(items, n, u'|');
        if (item.isEmpty())
            break;
        const QString label = TScriptLine::trimmedWord(item, 1, u'@');
        QString note = TScriptLine::trimmedWord(item, 2, u'@');
        QString comparison = TScriptLine::trimmedWord(item, 3, u'@');
        QString resultField;
        if (comparison.contains(u'&')) {
            resultField = gGetWord(comparison, 2, QStringLiteral("&"));
            comparison = gGetWord(comparison, 1, QStringLiteral("&"));
        }
        if (comparison.isEmpty()) {
            comparison = note;
            note.clear();
        }
        note.replace(QLatin1String("\\n"), QLatin1String("\n"));
        if (!note.isEmpty())
            note += u'\n';

        bool databaseError = false;
        QString verdict;
        QString outcome = QStringLiteral("PASS");
        if (!VerifyReadData(channel, comparison, label, databaseError, verdict)) {
            failures += note + verdict + u'\n';
            outcome = QStringLiteral("FAIL");
        }
        // Without a record there is nowhere to write: the failures say why.
        if (resultField.isEmpty() || (resultField == lastField && outcome == lastOutcome) || panel(channel).ID() < 0)
            continue;
        lastField = resultField;
        lastOutcome = outcome;
        if (!m_record->DBData(false, channel, TScriptLine::trimmedWord(resultField, 1, u'.'),
                              TScriptLine::trimmedWord(resultField, 2, u'.'), outcome, stay, message))
            return false;
    }
    if (failures.isEmpty())
        return true;
    message = failures;
    return false;
}

bool TZenoScript::checkUpdateDatabaseCommand(int channel, const TScriptLine &line, QString &message)
{
    const QString failureText = TScriptLine::trimmedWord(line.unchanged(), 2, u',');
    const QString mode = TScriptLine::trimmedWord(line.unchanged(), 3, u',');
    QString resultField = TScriptLine::trimmedWord(line.unchanged(), 4, u',');
    const QString valueIfTrue = TScriptLine::trimmedWord(line.unchanged(), 5, u',');
    const QString valueIfFalse = TScriptLine::trimmedWord(line.unchanged(), 6, u',');
    const QString groups = TScriptLine::trimmedWord(line.unchanged(), 2, u'#');

    bool holds = true;
    QString lastFailure;
    for (int n = 1;; ++n) {
        const QString group = TScriptLine::trimmedWord(groups, n, u'|');
        if (group.isEmpty())
            break;
        holds = true;
        for (int c = 2; holds; ++c) {
            const QString comparison = TScriptLine::trimmedWord(group, c, u',');
            if (comparison.isEmpty())
                break;
            bool databaseError = false;
            QString verdict;
            holds = VerifyReadData(channel, comparison, TScriptLine::trimmedWord(group, 1, u','), databaseError, verdict);
            if (databaseError) {
                message = failureText + verdict + u'\n';
                return false;
            }
            if (!holds)
                lastFailure = verdict;
        }
        if (holds)
            break;
    }

    const QString value = holds ? valueIfTrue : valueIfFalse;
    if (!resultField.isEmpty() && !value.isEmpty()) {
        if (!resultField.contains(u'.'))
            resultField = MainTable + u'.' + resultField;
        if (!TransferReadData(channel, -1, value, resultField, message))
            return false;
    }
    if ((mode == QLatin1String("FAIL_ON_TRUE") && holds) || (mode == QLatin1String("FAIL_ON_FALSE") && !holds)) {
        message = failureText + (lastFailure.isEmpty() ? QString() : u'\n' + lastFailure);
        return false;
    }
    return true;
}

bool TZenoScript::conditionCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message)
{
    const bool section = code == scSECTIONCONDITION;
    const QString keyword = section ? QStringLiteral("SECTIONCONDITION") : QStringLiteral("COMMANDCONDITION");
    const QString label = section ? QStringLiteral("Section Condition") : QStringLiteral("Command Condition");
    const QString conditions = fromCharacter(line.unchanged(), 17);

    bool holds = true;
    for (int n = 1; holds; ++n) {
        const QString comparison = TScriptLine::trimmedWord(conditions, n, u',');
        if (comparison.isEmpty())
            break;
        bool databaseError = false;
        QString verdict;
        holds = VerifyReadData(channel, comparison, label, databaseError, verdict);
        if (!holds && databaseError) {
            message = QStringLiteral("Error in Section Condition - ") + verdict + u'\n';
            return false;
        }
    }

    // The run loop steps past the line left current, so the index is set to
    // the line before the one that is to run next.
    int &index = FLineIndex[channel];
    const int lineCount = int(FScriptLines[channel].size());
    if (holds) {
        for (int next = index + 1;; ++next) {
            const QString text = platform::trimBlanksAndControls(GetLine(channel, next));
            if (text.isEmpty())
                return true; // on with the line after the condition
            if (!text.toUpper().startsWith(keyword)) {
                index = next - 1;
                return true;
            }
        }
    }
    if (beginsWith(GetLine(channel, index + 1), keyword))
        return true; // the next alternative decides
    if (!section) {
        if (index + 1 < lineCount)
            index += 2;
        return true;
    }
    for (int next = index + 1; next < lineCount; ++next) {
        if (beginsWith(GetLine(channel, next), QStringLiteral(":"))) {
            index = next - 1;
            return true;
        }
    }
    index = lineCount - 1;
    return true;
}

/*
 * Splits the text of a condition clause into location, rule and value fields and joins them again.
 * The operator table serves both directions: Read takes the first entry that occurs in the text,
 * and Compose gets the text of the rule back through OperatorOf. WithoutRefused drops the
 * characters that would make a later Read split the clause at the wrong place.
 */
#include "Common/datamap/ValidateParamEdit.h"

#include <QStringList>

#include <array>
#include <utility>

namespace {

// In the order a clause is searched for them.
constexpr std::array<std::pair<const char *, TValidateParamEdit::TRule>, 6> kOperators{{
    {"!<", TValidateParamEdit::TRule::AbsoluteLessThan},
    {"<>", TValidateParamEdit::TRule::NotEqual},
    {"><", TValidateParamEdit::TRule::Range},
    {"<", TValidateParamEdit::TRule::LessThan},
    {">", TValidateParamEdit::TRule::GreaterThan},
    {"=", TValidateParamEdit::TRule::Equals},
}};

} // namespace

bool TValidateParamEdit::IsSeparator(QChar c)
{
    return QStringView(u"!#,?|").contains(c);
}

bool TValidateParamEdit::IsRefusedInClause(QChar c)
{
    return IsSeparator(c) || QStringView(u"<>=").contains(c);
}

QString TValidateParamEdit::WithoutRefused(const QString &text, bool clause)
{
    QString kept;
    for (QChar c : text)
        if (!(clause ? IsRefusedInClause(c) : IsSeparator(c)))
            kept += c;
    return kept;
}

QString TValidateParamEdit::OperatorOf(TRule rule)
{
    for (const auto &[text, found] : kOperators)
        if (found == rule)
            return QLatin1String(text);
    return QStringLiteral("=");
}

void TValidateParamEdit::Read(const QString &clause)
{
    // Two-character operators have to be tried before their single characters: "Test.Temp<>5" also
    // contains "<", and splitting there would leave ">5" as the value.
    for (const auto &[text, rule] : kOperators) {
        const QString op = QLatin1String(text);
        const qsizetype at = clause.indexOf(op);
        if (at < 0)
            continue;
        Rule = rule;
        Location = clause.left(at);
        const QString value = clause.mid(at + op.size());
        if (rule == TRule::Range) {
            // "100?200?" splits into "100", "200" and an empty part; value() returns an empty
            // string for the missing fourth, so short lists need no check.
            const QStringList bounds = value.split(u'?');
            From1 = bounds.value(0);
            To1 = bounds.value(1);
            From2 = bounds.value(2);
            To2 = bounds.value(3);
        } else {
            Verify = value;
        }
        return;
    }
}

QString TValidateParamEdit::Compose() const
{
    QString value;
    if (Rule == TRule::Range) {
        // A pair is written only when both of its bounds are filled. The first keeps its closing
        // "?", so 100 and 200 alone give "100?200?".
        if (!From1.isEmpty() && !To1.isEmpty())
            value += From1 + u'?' + To1 + u'?';
        if (!From2.isEmpty() && !To2.isEmpty())
            value += From2 + u'?' + To2;
    } else {
        value = Verify;
    }
    return Location + OperatorOf(Rule) + value;
}

bool TValidateParamEdit::CanAccept() const
{
    if (Location.isEmpty())
        return false;
    if (Rule == TRule::Range)
        return !From1.isEmpty() && !To1.isEmpty();
    return !Verify.isEmpty();
}

/*
 * Turns the texts of one check into editable fields and back, and carries single conditions
 * through a text for copying. LoadValues keeps the condition list both as text and as parsed;
 * SaveValues hands back the loaded text for conditions that still read the same, so an untouched
 * check keeps its spelling. ReadConditionList and ConditionListText are the two directions of the
 * list format.
 */
#include "Common/datamap/CheckDBParams.h"

namespace {

const QString kMark = QStringLiteral("TfValidationFrame");

QString actionText(TCheckDBParams::TAction action)
{
    switch (action) {
    case TCheckDBParams::TAction::FailOnTrue:
        return QStringLiteral("FAIL_ON_TRUE");
    case TCheckDBParams::TAction::FailOnFalse:
        return QStringLiteral("FAIL_ON_FALSE");
    case TCheckDBParams::TAction::None:
        break;
    }
    return QStringLiteral("NO_ACTION");
}

} // namespace

QString TCheckDBParams::ConditionListText(const QList<TCheckCondition> &conditions)
{
    QString text;
    for (const TCheckCondition &condition : conditions) {
        for (const QString &item : condition.SubItems)
            text += item + u',';
        text += u'|';
    }
    return text;
}

// An empty part ends the list, which covers the text after the last "|". "Item 0,A=1,B<2,,|" gives
// one condition with the texts "Item 0", "A=1" and "B<2".
QList<TCheckCondition> TCheckDBParams::ReadConditionList(const QString &text)
{
    QList<TCheckCondition> conditions;
    for (const QString &part : text.split(u'|')) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty())
            break;
        TCheckCondition condition;
        condition.Caption = QString::number(conditions.size());
        const QStringList fields = trimmed.split(u',');
        condition.SubItems << fields.first().trimmed();
        // The first empty clause ends the condition: "X,A=1,,C=3" keeps "X" and "A=1".
        for (qsizetype k = 1; k < fields.size() && !fields.at(k).trimmed().isEmpty(); ++k)
            condition.SubItems << fields.at(k).trimmed();
        conditions << condition;
    }
    return conditions;
}

QString TCheckDBParams::WithoutRefused(const QString &text)
{
    QString kept = text;
    for (QChar refused : {u'!', u'#', u',', u'|'})
        kept.remove(refused);
    return kept;
}

// Reads by position and leaves a field alone when its text is missing. An action text that is not
// one of the two known ones counts as None.
void TCheckDBParams::LoadValues(const QString &caption, const QStringList &subItems)
{
    Number = caption;
    Name = subItems.value(0);
    if (subItems.size() > 1)
        ErrorMessage = subItems.at(1);
    if (subItems.size() > 2)
        Action = subItems.at(2) == QLatin1String("FAIL_ON_TRUE")    ? TAction::FailOnTrue
                 : subItems.at(2) == QLatin1String("FAIL_ON_FALSE") ? TAction::FailOnFalse
                                                                    : TAction::None;
    if (subItems.size() > 3) {
        m_loadedConditionText = subItems.at(3);
        Conditions = ReadConditionList(m_loadedConditionText);
        m_loadedConditions = Conditions;
    }
    if (subItems.size() > 4) {
        DB = subItems.at(4);
        StoreInDB = !DB.isEmpty();
    }
    if (subItems.size() > 5)
        TrueValue = subItems.at(5);
    if (subItems.size() > 6)
        FalseValue = subItems.at(6);
}

QString TCheckDBParams::conditionText() const
{
    if (Conditions == m_loadedConditions && !m_loadedConditionText.isEmpty())
        return m_loadedConditionText;
    // A condition that reads back as it was loaded keeps its loaded text.
    const QStringList loadedParts = m_loadedConditionText.split(u'|');
    QString text;
    for (qsizetype i = 0; i < Conditions.size(); ++i) {
        const QString written = ConditionListText({Conditions.at(i)});
        const QList<TCheckCondition> readBack = ReadConditionList(written);
        // Reading back drops empty texts as loading did, so both sides are compared in the same
        // form. The comparison goes by place: once the first of two conditions is removed, the
        // second is held against loaded place 0 and, being different, is written anew.
        const bool unchanged = i < m_loadedConditions.size() && readBack.size() == 1
                               && readBack.first().SubItems == m_loadedConditions.at(i).SubItems;
        // The index is valid: loading took the parts from the start without gaps, so loaded
        // condition i came from part i.
        text += unchanged ? loadedParts.at(i) + u'|' : written;
    }
    return text;
}

QStringList TCheckDBParams::SaveValues() const
{
    return {Name, ErrorMessage, actionText(Action), conditionText(), StoreInDB ? DB : QString(), TrueValue, FalseValue};
}

int TCheckDBParams::Add()
{
    const QString index = QString::number(Conditions.size());
    // The empty second text stands for the clause list; the first such condition is written as
    // "Item 0,,|".
    Conditions << TCheckCondition{index, {QStringLiteral("Item ") + index, QString()}};
    return int(Conditions.size()) - 1;
}

void TCheckDBParams::Remove(int index)
{
    if (index >= 0 && index < Conditions.size())
        Conditions.removeAt(index);
}

QString TCheckDBParams::CopyText(int index) const
{
    QString text = kMark + u',';
    // An index out of range adds nothing, since value then returns an empty condition.
    for (const QString &item : Conditions.value(index).SubItems)
        text += item + u',';
    return text;
}

bool TCheckDBParams::Paste(const QString &text)
{
    const QStringList fields = text.split(u',');
    if (fields.first() != kMark)
        return false;
    TCheckCondition condition{QString::number(Conditions.size()), {}};
    // Empty fields are passed over here, whereas ReadConditionList stops at one; fields after the
    // tenth are ignored.
    for (qsizetype k = 1; k < fields.size() && k <= 10; ++k)
        if (!fields.at(k).isEmpty())
            condition.SubItems << fields.at(k);
    Conditions << condition;
    return true;
}

bool TCheckDBParams::CanAccept() const
{
    return !Name.isEmpty() && !Conditions.isEmpty() && (!StoreInDB || !DB.isEmpty());
}

#pragma once
// TCheckDBParams: one database check of the script builder as its list row
// keeps it: seven texts (name, error message, action, the condition list,
// the result field, the values stored when the test is true or false). The
// condition list writes each condition's texts followed by "," and ends
// each condition with "|": "Item 0,A=1,B<2,,|".

#include <QList>
#include <QString>
#include <QStringList>

struct TCheckCondition {
    QString Caption;
    QStringList SubItems;
    bool operator==(const TCheckCondition &) const = default;
};

class TCheckDBParams {
public:
    enum class TAction { None, FailOnTrue, FailOnFalse };
    static constexpr int MaxLength = 40;

    static QString ConditionListText(const QList<TCheckCondition> &conditions);
    static QList<TCheckCondition> ReadConditionList(const QString &text);
    // The edits of a check refuse "!", "#", "," and "|".
    static QString WithoutRefused(const QString &text);

    QString Number;
    QString Name;
    QString ErrorMessage;
    TAction Action = TAction::None;
    QList<TCheckCondition> Conditions;
    bool StoreInDB = false;
    QString DB;
    QString TrueValue = QStringLiteral("PASS");
    QString FalseValue = QStringLiteral("FAIL");

    // caption: the row's number; subItems: its texts (missing ones keep the defaults).
    void LoadValues(const QString &caption, const QStringList &subItems);
    QStringList SaveValues() const;

    // A new condition "Item n" with an empty clause list; its index.
    int Add();
    void Remove(int index);
    // The clipboard text of a condition, and a paste: true when the text
    // held a condition, which was appended.
    QString CopyText(int index) const;
    bool Paste(const QString &text);

    bool CanAccept() const;

private:
    QString conditionText() const;

    // The condition list as loaded: stored again as it was when the
    // conditions were left alone.
    QString m_loadedConditionText;
    QList<TCheckCondition> m_loadedConditions;
};

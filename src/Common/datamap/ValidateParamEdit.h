#pragma once
// TValidateParamEdit: one clause of a database condition, a location (table,
// ".", field), an operator and its value part, as scripts test it:
// "Test.Temp<40", "Test.Serial><100?200?". Reading a clause finds the first
// operator of "!<", "<>", "><", "<", ">", "=" that occurs in it.

#include <QString>

class TValidateParamEdit {
public:
    enum class TRule { Equals, NotEqual, LessThan, GreaterThan, AbsoluteLessThan, Range };

    // Characters that the location, value and name edits refuse: the
    // separators of the condition texts and, in location and value, the
    // operators, so that a clause always reads back as it was written.
    static bool IsSeparator(QChar c);
    static bool IsRefusedInClause(QChar c);
    static QString WithoutRefused(const QString &text, bool clause);
    static constexpr int MaxLength = 40;

    static QString OperatorOf(TRule rule);

    // Fills the fields from clause; an empty clause or one without an
    // operator leaves Equals chosen and nothing filled.
    void Read(const QString &clause);
    // The clause of the fields.
    QString Compose() const;
    // Whether OK may be pressed.
    bool CanAccept() const;

    TRule Rule = TRule::Equals;
    QString Location;
    QString Verify;
    QString From1, To1, From2, To2;
};

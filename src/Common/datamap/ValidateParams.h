#pragma once
// TValidateDatabaseParam: one database condition, a name and its clauses.
// Its callers keep it as the columns of a list row: the name, one column per
// clause, and an empty last column that readers skip.

#include <QString>
#include <QStringList>

class TValidateDatabaseParam {
public:
    static constexpr int MaxNameLength = 40;

    // number: the row's caption; columns: its columns.
    void LoadValues(const QString &number, const QStringList &columns);
    // The columns of the condition as a row stores them.
    QStringList SaveValues() const;

    QString Number;
    QString Name;
    QStringList Clauses;
};

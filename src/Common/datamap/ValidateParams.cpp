/*
 * Moves a condition between row columns and fields; empty clause columns are dropped on loading,
 * and saving appends the empty last one.
 */
#include "Common/datamap/ValidateParams.h"

void TValidateDatabaseParam::LoadValues(const QString &number, const QStringList &columns)
{
    Number = number;
    Name = columns.value(0);
    Clauses.clear();
    for (qsizetype i = 1; i < columns.size(); ++i)
        if (!columns.at(i).isEmpty())
            Clauses << columns.at(i);
}

QStringList TValidateDatabaseParam::SaveValues() const
{
    return QStringList{Name} + Clauses + QStringList{QString()};
}

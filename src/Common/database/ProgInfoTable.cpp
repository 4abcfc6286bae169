#include "Common/database/ProgInfoTable.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

const QString kId = QStringLiteral("Id");
const QString kFirstSetMark = QStringLiteral("Auto_Prog_Retry_1");

} // namespace

TProgInfoTable::TProgInfoTable(TADOConnection &connection)
    : m_connection(connection), m_table(TDBTable::Read(connection, QStringLiteral("ProgInfo")))
{
}

bool TProgInfoTable::FirstSetTaken(int id)
{
    QSqlQuery query = m_connection.Execute(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                               .arg(m_connection.Quoted(m_table.requireColumn(kFirstSetMark).name),
                                                    m_connection.Quoted(m_table.name()),
                                                    m_connection.Quoted(m_table.requireColumn(kId).name)),
                                           {id});
    return query.next() && !query.value(0).isNull();
}

void TProgInfoTable::Write(int id, const QList<TProgInfoValue> &values)
{
    QStringList columns;
    QVariantList bound;
    for (const TProgInfoValue &value : values) {
        const TDBColumn *column = value.need == TProgInfoValue::Need::Required ? &m_table.requireColumn(value.column)
                                                                               : m_table.column(value.column);
        if (column == nullptr)
            continue;
        columns << m_connection.Quoted(column->name);
        if (column->isText() && column->size > 0 && value.value.typeId() == QMetaType::QString)
            bound << value.value.toString().left(column->size);
        else
            bound << value.value;
    }
    const QString table = m_connection.Quoted(m_table.name());
    const QString idColumn = m_connection.Quoted(m_table.requireColumn(kId).name);

    TDBTransaction transaction(m_connection);
    QSqlQuery existing = m_connection.Execute(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, idColumn), {id});
    const bool exists = existing.next() && existing.value(0).toInt() > 0;
    existing.finish();
    if (exists) {
        QStringList assignments;
        for (const QString &column : std::as_const(columns))
            assignments << column + QStringLiteral(" = ?");
        if (!assignments.isEmpty())
            m_connection.Execute(
                QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, assignments.join(QStringLiteral(", ")), idColumn),
                bound + QVariantList{id});
    } else {
        columns.prepend(idColumn);
        bound.prepend(id);
        const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "));
        m_connection.Execute(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QStringLiteral(", ")), marks),
            bound);
    }
    transaction.Commit();
}

/*
 * Looks for a row of another record that already holds a given value, with a statement built from
 * the tables' real column names. FindDuplicate turns the text into the column's kind, has
 * DuplicateStatement write the SQL, and runs it with the value and the record id bound. Both take
 * their table shapes from one cache, which is emptied when the connection string changes.
 */
#include "Common/database/SerialNumberCheck.h"

TDBTable TSerialNumberCheck::shape(const QString &table)
{
    if (m_shapesOf != m_connection.ConnectionString()) {
        m_shapes.clear();
        m_shapesOf = m_connection.ConnectionString();
    }
    // Lower case lets spellings such as "Units" and "units" share one entry; the read itself gets
    // the name as given.
    const QString key = table.toLower();
    auto found = m_shapes.find(key);
    if (found == m_shapes.end())
        found = m_shapes.insert(key, TDBTable::Read(m_connection, table));
    return *found;
}

QString TSerialNumberCheck::DuplicateStatement(const QString &mainTable, const QString &table, const QString &field)
{
    const TDBTable main = shape(mainTable); // copies: a later read may move the kept ones
    const TDBTable side = shape(table);
    const TDBColumn &column = side.requireColumn(field);
    const QString mainId = m_connection.Quoted(main.requireColumn(QStringLiteral("Id")).name);
    const QString updateDate = m_connection.Quoted(main.requireColumn(QStringLiteral("Update_date")).name);
    QString statement;
    // Within one table no join is needed, since its own Id tells the rows apart. A side table is
    // joined on its Id so that the main table's Id and date can be returned in both cases.
    if (side.name() == main.name()) {
        statement = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %1 <> ? LIMIT 1")
                        .arg(mainId, updateDate, m_connection.Quoted(main.name()), m_connection.Quoted(column.name));
    } else {
        statement = QStringLiteral("SELECT m.%1, m.%2 FROM %3 s JOIN %4 m ON s.%5 = m.%1 WHERE s.%6 = ? AND m.%1 <> ? LIMIT 1")
                        .arg(mainId, updateDate, m_connection.Quoted(side.name()), m_connection.Quoted(main.name()),
                             m_connection.Quoted(side.requireColumn(QStringLiteral("Id")).name),
                             m_connection.Quoted(column.name));
    }
    return statement;
}

std::optional<TSerialDuplicate> TSerialNumberCheck::FindDuplicate(const QString &mainTable, int recordId,
                                                                  const QString &table, const QString &field,
                                                                  const QString &value)
{
    const TDBTable main = shape(mainTable); // copies: a later read may move the kept ones
    const TDBTable side = shape(table);
    const TDBColumn &column = side.requireColumn(field);
    const std::optional<QVariant> bound = column.FromText(value);
    // A null must not reach the statement: "= NULL" matches no row, which would pass for "no
    // duplicate".
    if (!bound || bound->isNull())
        throw TDatabaseError(QStringLiteral("'%1' is not a valid value for field '%2' of table '%3'.")
                                 .arg(value, column.name, side.name()));
    const QString statement = DuplicateStatement(mainTable, table, field);
    QSqlQuery query = m_connection.Execute(statement, {*bound, recordId});
    if (!query.next())
        return std::nullopt;
    TSerialDuplicate duplicate;
    duplicate.id = query.value(0).toInt();
    duplicate.date = main.requireColumn(QStringLiteral("Update_date")).ToText(query.value(1));
    return duplicate;
}

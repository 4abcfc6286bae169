/*
 * Lists the tables and fields of a database for a picker and builds the text for the chosen one.
 * The mode set at construction decides both which nodes Acceptable admits and what Location
 * returns, so the two always agree.
 */
#include "Common/database/DatabaseSelect.h"

#include <algorithm>

namespace {

const QString kPostgresUserSchemas = QStringLiteral("table_schema NOT IN ('pg_catalog', 'information_schema')");

// Drops null and empty names, so the lists hold only names that can be shown.
QStringList firstColumn(QSqlQuery query)
{
    QStringList values;
    while (query.next()) {
        const QString value = query.value(0).toString();
        if (!value.isEmpty())
            values << value;
    }
    return values;
}

} // namespace

TDbSelect::TDbSelect(const QString &connectionString, bool tablesOnly) : m_tablesOnly(tablesOnly)
{
    m_connection.SetConnectionString(connectionString);
}

QStringList TDbSelect::TableNames()
{
    QStringList names;
    // The underscore is escaped because LIKE treats it as any single character; unescaped, the
    // pattern would also drop a user's table called "sqliteData".
    if (m_connection.Engine() == TDatabaseEngine::SQLite)
        names = firstColumn(m_connection.Execute(QStringLiteral(
            "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")));
    else
        names = firstColumn(m_connection.Execute(
            QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_type = 'BASE TABLE' AND ") +
            kPostgresUserSchemas));
    // Sorted here and not in SQL, so the order does not depend on the engine's collation.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

QStringList TDbSelect::FieldNames(const QString &table)
{
    if (m_connection.Engine() == TDatabaseEngine::SQLite)
        return firstColumn(m_connection.Execute(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"),
                                                {table}));
    return firstColumn(m_connection.Execute(
        QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_name = ? AND ") +
            kPostgresUserSchemas + QStringLiteral(" ORDER BY ordinal_position"),
        {table}));
}

bool TDbSelect::Acceptable(TNodeKind kind) const
{
    return kind == (m_tablesOnly ? TNodeKind::Table : TNodeKind::Field);
}

QString TDbSelect::Location(const QString &table, const QString &field) const
{
    // Table "Orders" with field "Id" gives "Orders.Id", or just "Orders" in tables-only mode.
    return m_tablesOnly ? table : table + u'.' + field;
}

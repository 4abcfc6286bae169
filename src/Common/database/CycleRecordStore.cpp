#include "Common/database/CycleRecordStore.h"

#include "Common/database/DBTable.h"

#include <QDateTime>

namespace {

const QString kId = QStringLiteral("Id");
const QString kZeno = QStringLiteral("ZENO");
const QString kStatus = QStringLiteral("Status");
const QString kScriptName = QStringLiteral("Script_Name");
const QString kUpdateDate = QStringLiteral("Update_date");
constexpr int kScriptNameLength = 50;

bool isStatusField(const QString &field)
{
    return field.compare(kStatus, Qt::CaseInsensitive) == 0;
}

bool isEmptyProjectSlot(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    return value.isNull() || text.isEmpty() || text == QLatin1String("(null)");
}

} // namespace

QString RecordScriptName(const QString &scriptName)
{
    const QString name = scriptName.left(kScriptNameLength);
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// The columns one UPDATE or INSERT writes. Columns the table lacks are left
// out; texts are converted to the column's kind and cut to its size.
class TCycleRecordStore::RowWrite {
public:
    RowWrite(TCycleRecordStore &store, const TDBTable &table) : m_store(store), m_table(table) {}

    void set(const QString &columnName, const QVariant &value)
    {
        const TDBColumn *column = m_table.column(columnName);
        if (column != nullptr)
            add(*column, QStringLiteral("?"), {m_store.columnValue(m_table, *column, value)});
    }

    // The stored text stays; an empty or null one gets value.
    void setWhenEmpty(const QString &columnName, const QString &value)
    {
        const TDBColumn *column = m_table.column(columnName);
        if (column == nullptr)
            return;
        const QString quoted = m_store.m_connection.Quoted(column->name);
        add(*column, QStringLiteral("CASE WHEN %1 IS NULL OR %1 = '' THEN ? ELSE %1 END").arg(quoted),
            {m_store.columnValue(m_table, *column, value)});
    }

    void setExpression(const QString &columnName, const QString &expression)
    {
        const TDBColumn *column = m_table.column(columnName);
        if (column != nullptr)
            add(*column, expression, {});
    }

    // Update_date := this station's time, when the table has the column.
    void stamp() { set(kUpdateDate, QDateTime::currentDateTime()); }

    bool isEmpty() const { return m_columns.isEmpty(); }

    // Rows changed by the update of the row with id that also meets condition.
    int update(int id, const QString &condition = {}, const QVariantList &conditionValues = {})
    {
        TADOConnection &connection = m_store.m_connection;
        QStringList assignments;
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            assignments.append(connection.Quoted(m_columns.at(i)) + QStringLiteral(" = ") + m_expressions.at(i));
        QString statement = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                .arg(connection.Quoted(m_table.name()), assignments.join(QStringLiteral(", ")),
                                     connection.Quoted(m_table.requireColumn(kId).name));
        if (!condition.isEmpty())
            statement += QStringLiteral(" AND ") + condition;
        QVariantList values = boundValues();
        values.append(id);
        values.append(conditionValues);
        return connection.Execute(statement, values).numRowsAffected();
    }

    // The id the new row got.
    int insert()
    {
        TADOConnection &connection = m_store.m_connection;
        QStringList columns;
        for (const QString &column : std::as_const(m_columns))
            columns.append(connection.Quoted(column));
        QSqlQuery query = connection.Execute(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                .arg(connection.Quoted(m_table.name()), columns.join(QStringLiteral(", ")),
                     m_expressions.join(QStringLiteral(", ")), connection.Quoted(m_table.requireColumn(kId).name)),
            boundValues());
        if (!query.next())
            throw TDatabaseError(QStringLiteral("The new row of table '%1' returned no id.").arg(m_table.name()));
        return query.value(0).toInt();
    }

private:
    // A column given twice takes the later value, as field assignments do:
    // a statement may name a column only once on PostgreSQL.
    void add(const TDBColumn &column, const QString &expression, const QVariantList &values)
    {
        const qsizetype at = m_columns.indexOf(column.name);
        if (at >= 0) {
            m_columns.removeAt(at);
            m_expressions.removeAt(at);
            m_values.removeAt(at);
        }
        m_columns.append(column.name);
        m_expressions.append(expression);
        m_values.append(values);
    }

    // The bound values of the columns, in their order.
    QVariantList boundValues() const
    {
        QVariantList bound;
        for (const QVariantList &values : m_values)
            bound.append(values);
        return bound;
    }

    TCycleRecordStore &m_store;
    const TDBTable &m_table;
    QStringList m_columns;
    QStringList m_expressions;
    QList<QVariantList> m_values; // per column: one value, or none for an expression
};

TCycleRecordStore::TCycleRecordStore(TADOConnection &connection, WarningLog warningLog)
    : m_connection(connection), m_warningLog(std::move(warningLog))
{
}

QVariant TCycleRecordStore::columnValue(const TDBTable &table, const TDBColumn &column, const QVariant &value)
{
    if (column.isText() && !value.isNull())
        return fitted(table, column, value.toString());
    if (value.metaType().id() != QMetaType::QString)
        return value;
    const std::optional<QVariant> converted = column.FromText(value.toString());
    if (!converted)
        throw TDatabaseError(QStringLiteral("'%1' is not a valid value for field '%2' of table '%3'.")
                                 .arg(value.toString(), column.name, table.name()));
    return *converted;
}

QString TCycleRecordStore::fitted(const TDBTable &table, const TDBColumn &column, const QString &text)
{
    if (column.kind != TColumnKind::Text || column.size <= 0 || text.size() <= column.size)
        return text;
    if (m_warningLog)
        m_warningLog(QStringLiteral("Text for field %1.%2 cut from %3 to %4 characters")
                         .arg(table.name(), column.name)
                         .arg(text.size())
                         .arg(column.size));
    return text.left(column.size);
}

int TCycleRecordStore::Create(const QString &mainTable, const QString &machineName, const QString &scriptName,
                              std::optional<int> muxChannel)
{
    const TDBTable table = TDBTable::Read(m_connection, mainTable);
    RowWrite row(*this, table);
    row.set(kZeno, machineName);
    row.set(kScriptName, scriptName.left(kScriptNameLength));
    row.set(kStatus, QStringLiteral("WAITING"));
    row.setExpression(kUpdateDate, m_connection.NowExpression());
    if (muxChannel)
        row.set(QStringLiteral("MUXChannel"), *muxChannel);
    return row.insert();
}

std::optional<TAdoptedRecord> TCycleRecordStore::Adopt(const QString &mainTable, const QString &field,
                                                       const QString &value, const QString &machineName,
                                                       const QStringList &copyMachineNames)
{
    const TDBTable table = TDBTable::Read(m_connection, mainTable);
    const TDBColumn &fieldColumn = table.requireColumn(field);
    const QVariant wanted = comparedValue(table, fieldColumn, value);
    const QString quotedZeno = m_connection.Quoted(table.requireColumn(kZeno).name);
    QString statement = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                            .arg(m_connection.Quoted(table.requireColumn(kId).name), quotedZeno,
                                 m_connection.Quoted(table.name()), m_connection.Quoted(fieldColumn.name));
    QVariantList values{wanted};
    if (isStatusField(field)) {
        statement += QStringLiteral(" AND (%1 IS NULL OR %1 = ?)").arg(quotedZeno);
        values.append(machineName);
    }
    QList<std::pair<int, QVariant>> candidates;
    {
        QSqlQuery query = m_connection.Execute(statement, values);
        while (query.next())
            candidates.append({query.value(0).toInt(), query.value(1)});
    }
    for (const auto &[id, oldZeno] : std::as_const(candidates)) {
        TDBTransaction transaction(m_connection);
        if (claim(table, id, oldZeno, fieldColumn.name, wanted, machineName) != 1)
            continue;
        TAdoptedRecord adopted;
        adopted.id = id;
        for (const QString &copyName : copyMachineNames)
            adopted.copyIds.append(appendCopy(table, id, fieldColumn.name, wanted, copyName));
        transaction.Commit();
        return adopted;
    }
    return std::nullopt;
}

int TCycleRecordStore::claim(const TDBTable &table, int id, const QVariant &oldZeno, const QString &field,
                             const QVariant &value, const QString &machineName)
{
    const QString quotedZeno = m_connection.Quoted(table.requireColumn(kZeno).name);
    QString condition = m_connection.Quoted(field) + QStringLiteral(" = ? AND ");
    QVariantList conditionValues{value};
    if (oldZeno.isNull()) {
        condition += quotedZeno + QStringLiteral(" IS NULL");
    } else {
        condition += quotedZeno + QStringLiteral(" = ?");
        conditionValues.append(oldZeno);
    }
    RowWrite row(*this, table);
    row.set(kZeno, machineName);
    return row.update(id, condition, conditionValues);
}

int TCycleRecordStore::appendCopy(const TDBTable &table, int adoptedId, const QString &field, const QVariant &value,
                                  const QString &machineName)
{
    const std::optional<QVariant> scriptName = currentValue(table, adoptedId, kScriptName);
    const std::optional<QVariant> status = currentValue(table, adoptedId, kStatus);
    RowWrite row(*this, table);
    row.set(kZeno, machineName);
    if (scriptName && !scriptName->toString().isEmpty())
        row.set(kScriptName, RecordScriptName(scriptName->toString()));
    if (status)
        row.set(kStatus, *status);
    // The copy is found again by its own machine name, so a wait on ZENO
    // never overwrites it.
    if (!isStatusField(field) && field.compare(kZeno, Qt::CaseInsensitive) != 0)
        row.set(field, value);
    row.stamp();
    return row.insert();
}

void TCycleRecordStore::UpdateStatus(const QString &mainTable, int id, const TCycleStatus &status)
{
    const TDBTable table = TDBTable::Read(m_connection, mainTable);
    RowWrite row(*this, table);
    if (status.withProgrammerState) {
        row.set(QStringLiteral("System_Status"), status.systemStatus);
        row.set(QStringLiteral("System_Error"), status.systemError);
        row.set(QStringLiteral("System_Message"), status.systemMessage);
    }
    if (!status.currentLine.isEmpty())
        row.set(QStringLiteral("Current_Line"), status.currentLine);
    if (!status.batchId.isEmpty())
        row.set(QStringLiteral("Batch_id"), status.batchId);
    row.setWhenEmpty(kScriptName, status.scriptName);
    row.stamp();
    row.update(id);
}

void TCycleRecordStore::WriteFailure(const QString &mainTable, int id, const TCycleFailureFields &failure)
{
    const TDBTable table = TDBTable::Read(m_connection, mainTable);
    RowWrite row(*this, table);
    row.set(QStringLiteral("Error_Message"), failure.errorMessage);
    row.set(kZeno, failure.machineName);
    row.set(kStatus, failure.status);
    if (!failure.batchId.isEmpty())
        row.set(QStringLiteral("Batch_id"), failure.batchId);
    row.set(QStringLiteral("Current_Line"), failure.currentLine);
    row.stamp();
    row.set(QStringLiteral("System_Status"), failure.systemStatus);
    row.set(QStringLiteral("System_Error"), failure.systemError);
    row.set(QStringLiteral("Error_Command"), failure.errorCommand);
    row.set(QStringLiteral("System_Message"), failure.systemMessage);
    row.setWhenEmpty(kScriptName, failure.scriptName);
    row.update(id);
}

void TCycleRecordStore::WriteErrorMessage(const QString &mainTable, int id, const QString &errorMessage)
{
    const TDBTable table = TDBTable::Read(m_connection, mainTable);
    RowWrite row(*this, table);
    row.set(QStringLiteral("Error_Message"), errorMessage);
    if (!row.isEmpty())
        row.update(id);
}

void TCycleRecordStore::WriteAutoProgProject(const QString &mainTable, int id, bool runTarget, const QString &project)
{
    const TDBTable table = TDBTable::Read(m_connection, mainTable);
    TDBTransaction transaction(m_connection);
    RowWrite row(*this, table);
    if (runTarget) {
        row.set(QStringLiteral("RunTarget"), project);
    } else {
        for (const char *slot : {"AutoProgram1", "AutoProgram2", "AutoProgram3"}) {
            const QString column = QLatin1String(slot);
            if (table.column(column) == nullptr)
                continue;
            const std::optional<QVariant> stored = currentValue(table, id, column);
            if (!stored)
                return;
            if (isEmptyProjectSlot(*stored)) {
                row.set(column, project);
                break;
            }
        }
    }
    row.stamp();
    row.update(id);
    transaction.Commit();
}

int TCycleRecordStore::MaxId(const QString &tableName)
{
    const TDBTable table = TDBTable::Read(m_connection, tableName);
    QSqlQuery query = m_connection.Execute(QStringLiteral("SELECT MAX(%1) FROM %2")
                                               .arg(m_connection.Quoted(table.requireColumn(kId).name),
                                                    m_connection.Quoted(table.name())));
    return query.next() ? query.value(0).toInt() : 0;
}

std::optional<QVariant> TCycleRecordStore::currentValue(const TDBTable &table, int id, const QString &field)
{
    QSqlQuery query = m_connection.Execute(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                               .arg(m_connection.Quoted(table.requireColumn(field).name),
                                                    m_connection.Quoted(table.name()),
                                                    m_connection.Quoted(table.requireColumn(kId).name)),
                                           {id});
    if (!query.next())
        return std::nullopt;
    return query.value(0);
}

const TDBTable &TCycleRecordStore::shapeWith(const QString &tableName, const QString &field)
{
    if (m_shapesOf != m_connection.ConnectionString()) {
        m_shapes.clear();
        m_shapesOf = m_connection.ConnectionString();
    }
    const QString key = tableName.toUpper();
    auto cached = m_shapes.find(key);
    if (cached == m_shapes.end() || cached->column(field) == nullptr)
        cached = m_shapes.insert(key, TDBTable::Read(m_connection, tableName));
    return *cached;
}

std::optional<QString> TCycleRecordStore::ReadField(const QString &tableName, int id, const QString &field)
{
    const TDBTable &table = shapeWith(tableName, field);
    const std::optional<QVariant> value = currentValue(table, id, field);
    if (!value)
        return std::nullopt;
    return table.requireColumn(field).ToText(*value);
}

void TCycleRecordStore::WriteField(const QString &tableName, int id, const QString &field, const QString &value)
{
    const TDBTable table = TDBTable::Read(m_connection, tableName);
    writeValue(table, id, field, value, true);
}

bool TCycleRecordStore::StoreValue(const QString &tableName, int id, const QString &field, const QVariant &value)
{
    const TDBTable table = TDBTable::Read(m_connection, tableName);
    return writeValue(table, id, field, value, false);
}

// One statement: the row's update, or the new row with the cycle's id.
bool TCycleRecordStore::writeValue(const TDBTable &table, int id, const QString &field, const QVariant &value,
                                   bool alwaysStamp)
{
    const TDBColumn &column = table.requireColumn(field);
    const std::optional<QVariant> stored = currentValue(table, id, column.name);
    RowWrite row(*this, table);
    if (!stored) {
        row.set(kId, id);
        row.set(column.name, value);
        row.stamp();
        row.insert();
        return true;
    }
    const QVariant newValue = columnValue(table, column, value);
    const bool differs = column.ToText(*stored) != column.ToText(newValue);
    if (differs)
        row.set(column.name, newValue);
    if (!differs && !alwaysStamp)
        return false;
    row.stamp();
    if (!row.isEmpty())
        row.update(id);
    return differs;
}

QVariant TCycleRecordStore::comparedValue(const TDBTable &table, const TDBColumn &column, const QString &value)
{
    // A text is not cut for a comparison.
    return column.isText() ? QVariant(value) : columnValue(table, column, value);
}

int TCycleRecordStore::Flush(const QString &mainTable, const QString &field, const QString &oldValue,
                             const QString &newValue, const std::optional<QString> &machineName)
{
    const TDBTable table = TDBTable::Read(m_connection, mainTable);
    const TDBColumn &column = table.requireColumn(field);
    const QString quoted = m_connection.Quoted(column.name);
    QString statement = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(m_connection.Quoted(table.name()), quoted);
    QVariantList values{columnValue(table, column, newValue), comparedValue(table, column, oldValue)};
    if (machineName) {
        statement += QStringLiteral(" AND (%1 IS NULL OR %1 = ?)").arg(m_connection.Quoted(table.requireColumn(kZeno).name));
        values.append(*machineName);
    }
    return m_connection.Execute(statement, values).numRowsAffected();
}

bool TCycleRecordStore::ClaimFreeRow(const QString &tableName, const QString &field, int id)
{
    constexpr int kCandidates = 16;
    const TDBTable table = TDBTable::Read(m_connection, tableName);
    const TDBColumn &target = table.requireColumn(field);
    const bool macPool = table.name().compare(QLatin1String("MACADDRESS"), Qt::CaseInsensitive) == 0;
    QStringList free{m_connection.Quoted(target.name) + QStringLiteral(" IS NULL")};
    QStringList order;
    if (macPool) {
        const TDBColumn &owner = table.requireColumn(QStringLiteral("ID"));
        if (owner.name != target.name)
            free.append(m_connection.Quoted(owner.name) + QStringLiteral(" IS NULL"));
        // Unused rows, without a date, first on both engines.
        for (const char *name : {"Update_Date", "MAC_Address"})
            order.append(m_connection.Quoted(table.requireColumn(QLatin1String(name)).name) + QStringLiteral(" NULLS FIRST"));
    }
    // The row's own address: a table need not have a key of its own.
    const bool sqlite = m_connection.Engine() == TDatabaseEngine::SQLite;
    const QString rowAddress = sqlite ? QStringLiteral("rowid") : QStringLiteral("ctid");
    const QString addressValue = sqlite ? QStringLiteral("?") : QStringLiteral("CAST(? AS tid)");
    const QString condition = free.join(QStringLiteral(" AND "));
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3%4 LIMIT %5")
                               .arg(sqlite ? rowAddress : rowAddress + QStringLiteral("::text"),
                                    m_connection.Quoted(table.name()), condition,
                                    order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order.join(u','))
                               .arg(kCandidates);

    QStringList assignments{m_connection.Quoted(target.name) + QStringLiteral(" = ?")};
    QVariantList values{columnValue(table, target, id)};
    if (const TDBColumn *stamp = table.column(kUpdateDate); stamp != nullptr && stamp->name != target.name) {
        assignments.append(m_connection.Quoted(stamp->name) + QStringLiteral(" = ?"));
        values.append(columnValue(table, *stamp, QDateTime::currentDateTime()));
    }
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4 AND %5")
                               .arg(m_connection.Quoted(table.name()), assignments.join(QStringLiteral(", ")),
                                    rowAddress, addressValue, condition);
    for (;;) {
        QVariantList candidates;
        {
            QSqlQuery query = m_connection.Execute(select);
            while (query.next())
                candidates.append(query.value(0));
        }
        if (candidates.isEmpty())
            return false;
        // The update claims the row only while it is still free, so of two
        // stations after the same row exactly one gets it.
        for (const QVariant &address : std::as_const(candidates)) {
            QVariantList bound = values;
            bound.append(address);
            if (m_connection.Execute(update, bound).numRowsAffected() == 1)
                return true;
        }
    }
}

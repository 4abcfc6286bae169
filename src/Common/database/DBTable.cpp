/*
 * Reads table layouts and single rows from SQLite or PostgreSQL and converts values between their
 * stored form and text. TDBTable::Read first resolves the real table name, then loads the columns
 * with the query that suits the engine, and ColumnKindOf reduces each declared type to a kind.
 * That kind steers the conversions in TDBColumn. TDBRow keeps its own table description beside the
 * values, and the two lists share one order, which is how a value is found by column name.
 */
#include "Common/database/DBTable.h"

#include "platform/IntegerText.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

const QString kDateTimeTextFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

// The formats run from the most to the least detailed, and each has to match the whole text: hours
// and minutes without seconds fail the first two and match the third. The ISO attempt at the end
// takes forms such as a "T" between date and time.
std::optional<QDateTime> dateTimeFromText(const QString &text)
{
    static const QString formats[] = {QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
                                      QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd")};
    for (const QString &format : formats) {
        const QDateTime value = QDateTime::fromString(text, format);
        if (value.isValid())
            return value;
    }
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (iso.isValid())
        return iso;
    return std::nullopt;
}

// Words are tried before numbers, and any number other than zero is true: "0" gives false, "2" and
// "-1" give true, and "maybe" gives nothing. Blanks around a word are not removed here; FromText
// trims before it calls.
std::optional<bool> boolFromText(const QString &text)
{
    static const QString yes[] = {QStringLiteral("true"), QStringLiteral("yes"), QStringLiteral("on")};
    static const QString no[] = {QStringLiteral("false"), QStringLiteral("no"), QStringLiteral("off")};
    for (const QString &word : yes) {
        if (text.compare(word, Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const QString &word : no) {
        if (text.compare(word, Qt::CaseInsensitive) == 0)
            return false;
    }
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (ok)
        return number != 0;
    return std::nullopt;
}

// The real name among candidates: the exact spelling first, else the only
// one that differs in case.
QString pickName(const QStringList &candidates, const QString &name)
{
    if (candidates.contains(name))
        return name;
    return candidates.isEmpty() ? QString() : candidates.first();
}

// Can return several names that differ only in case, since PostgreSQL allows such tables side by
// side; pickName then chooses.
QStringList tableNames(TADOConnection &connection, const QString &name)
{
    const QString statement =
        connection.Engine() == TDatabaseEngine::SQLite
            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND lower(name) = lower(?)")
            : QStringLiteral("SELECT table_name FROM information_schema.tables "
                             "WHERE table_schema = current_schema() AND lower(table_name) = lower(?)");
    QSqlQuery query = connection.Execute(statement, {name});
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

QList<TDBColumn> sqliteColumns(TADOConnection &connection, const QString &table)
{
    QSqlQuery query = connection.Execute(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
    QList<TDBColumn> columns;
    while (query.next()) {
        TDBColumn column;
        column.name = query.value(0).toString();
        column.kind = ColumnKindOf(query.value(1).toString(), column.size);
        columns.append(column);
    }
    return columns;
}

// The name is compared with case here, so it must be the real one that tableNames found.
QList<TDBColumn> postgresColumns(TADOConnection &connection, const QString &table)
{
    QSqlQuery query = connection.Execute(
        QStringLiteral("SELECT column_name, data_type, character_maximum_length "
                       "FROM information_schema.columns WHERE table_schema = current_schema() AND table_name = ? "
                       "ORDER BY ordinal_position"),
        {table});
    QList<TDBColumn> columns;
    while (query.next()) {
        TDBColumn column;
        column.name = query.value(0).toString();
        QString type = query.value(1).toString();
        // The schema gives the length apart from the type. Joining them makes "character
        // varying(50)", from which ColumnKindOf can read the size; a column without a length stays
        // as it is and, if it holds characters, becomes a Memo.
        if (!query.value(2).isNull())
            type += QStringLiteral("(%1)").arg(query.value(2).toInt());
        column.kind = ColumnKindOf(type, column.size);
        columns.append(column);
    }
    return columns;
}

} // namespace

// Looks for fragments in the upper-cased type, and the first match wins, so the order of the tests
// is part of the result. "VARCHAR(50)" gives Text with size 50, "TEXT" gives Memo with size 0, and
// "NUMERIC(10,2)" gives Float with size 0.
TColumnKind ColumnKindOf(const QString &declaredType, int &size)
{
    const QString type = declaredType.trimmed().toUpper();
    size = 0;
    if (type.contains(QLatin1String("INT")))
        return TColumnKind::Integer;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("CLOB"))
        || type.contains(QLatin1String("MEMO"))) {
        static const QRegularExpression declaredSize(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
        const QRegularExpressionMatch match = declaredSize.match(type);
        if (!match.hasMatch())
            return TColumnKind::Memo;
        size = match.captured(1).toInt();
        return TColumnKind::Text;
    }
    if (type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIME")))
        return TColumnKind::DateTime;
    if (type.contains(QLatin1String("BOOL")))
        return TColumnKind::Boolean;
    for (const char *name : {"REAL", "FLOA", "DOUB", "NUMERIC", "DECIMAL"}) {
        if (type.contains(QLatin1String(name)))
            return TColumnKind::Float;
    }
    if (type.contains(QLatin1String("BLOB")) || type.contains(QLatin1String("BYTEA")) || type.contains(QLatin1String("BINARY")))
        return TColumnKind::Binary;
    return TColumnKind::Other;
}

// There are two kinds of empty result: no optional means the text does not convert, while an
// optional holding a null QVariant means the value is null. Text columns return before the
// trimming, so their blanks are kept and an empty text stays an empty text.
std::optional<QVariant> TDBColumn::FromText(const QString &text) const
{
    if (isText() || kind == TColumnKind::Other || kind == TColumnKind::Binary)
        return QVariant(text);
    const QString value = text.trimmed();
    if (value.isEmpty())
        return QVariant();
    bool ok = false;
    switch (kind) {
    case TColumnKind::Integer: {
        const qlonglong number = value.toLongLong(&ok);
        return ok ? std::optional<QVariant>(number) : std::nullopt;
    }
    case TColumnKind::Float: {
        // A comma counts as the decimal mark and not as grouping: "1,5" becomes 1.5, while
        // "1,234.5" turns into "1.234.5" and is rejected.
        const double number = QString(value).replace(u',', u'.').toDouble(&ok);
        return ok ? std::optional<QVariant>(number) : std::nullopt;
    }
    case TColumnKind::Boolean: {
        const std::optional<bool> flag = boolFromText(value);
        return flag ? std::optional<QVariant>(*flag) : std::nullopt;
    }
    case TColumnKind::DateTime: {
        const std::optional<QDateTime> moment = dateTimeFromText(value);
        return moment ? std::optional<QVariant>(*moment) : std::nullopt;
    }
    default:
        return QVariant(text);
    }
}

// Brings both engines to one spelling, so that a stored 1 and a stored "true" both read "True" in
// a Boolean column. A Boolean or date that cannot be parsed is returned as stored instead of being
// lost.
QString TDBColumn::ToText(const QVariant &value) const
{
    if (value.isNull())
        return {};
    switch (kind) {
    case TColumnKind::Boolean: {
        const std::optional<bool> flag = boolFromText(value.toString());
        return flag ? (*flag ? QStringLiteral("True") : QStringLiteral("False")) : value.toString();
    }
    case TColumnKind::DateTime: {
        if (value.metaType().id() == QMetaType::QDateTime)
            return value.toDateTime().toString(kDateTimeTextFormat);
        // The value did not arrive as a QDateTime, so its text is parsed and written again in the
        // common format.
        const std::optional<QDateTime> moment = dateTimeFromText(value.toString());
        return moment ? moment->toString(kDateTimeTextFormat) : value.toString();
    }
    case TColumnKind::Float:
        // Fifteen significant digits hide binary rounding noise: 0.30000000000000004 reads "0.3".
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

TDBTable TDBTable::Read(TADOConnection &connection, const QString &name)
{
    TDBTable table;
    table.m_name = pickName(tableNames(connection, name), name);
    if (table.m_name.isEmpty())
        throw TDatabaseError(QStringLiteral("Table '%1' not found in the database.").arg(name));
    table.m_columns = connection.Engine() == TDatabaseEngine::SQLite ? sqliteColumns(connection, table.m_name)
                                                                     : postgresColumns(connection, table.m_name);
    return table;
}

// An exact match wins even when a variant in other case comes earlier: with columns "id" and "ID",
// asking for "ID" gives the second. The pointer leads into m_columns and is valid only as long as
// this table is.
const TDBColumn *TDBTable::column(const QString &name) const
{
    const TDBColumn *match = nullptr;
    for (const TDBColumn &column : m_columns) {
        if (column.name == name)
            return &column;
        if (match == nullptr && column.name.compare(name, Qt::CaseInsensitive) == 0)
            match = &column;
    }
    return match;
}

const TDBColumn &TDBTable::requireColumn(const QString &name) const
{
    const TDBColumn *found = column(name);
    if (found == nullptr)
        throw TDatabaseError(QStringLiteral("Field '%1' not found in table '%2'.").arg(name, m_name));
    return *found;
}

TDBRow TDBRow::Read(TADOConnection &connection, const TDBTable &table, const QString &keyColumn, const QVariant &key)
{
    TDBRow row(table);
    QStringList columns;
    // Columns are named one by one in table order, so that result position i belongs to column i.
    for (const TDBColumn &column : table.columns())
        columns.append(connection.Quoted(column.name));
    QSqlQuery query = connection.Execute(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                             .arg(columns.join(QStringLiteral(", ")), connection.Quoted(table.name()),
                                                  connection.Quoted(table.requireColumn(keyColumn).name)),
                                         {key});
    row.m_found = query.next();
    // A missing row is filled with one null per column, which keeps the lookup by position in
    // value() within range.
    for (qsizetype i = 0; i < table.columns().size(); ++i)
        row.m_values.append(row.m_found ? query.value(int(i)) : QVariant());
    return row;
}

QVariant TDBRow::value(const QString &column) const
{
    const TDBColumn &wanted = m_table.requireColumn(column);
    // The reference points into the table's own column array, so its distance from the start is
    // the column's index, and the same index applies to m_values.
    return m_values.at(&wanted - m_table.columns().constData());
}

QString TDBRow::text(const QString &column) const
{
    return m_table.requireColumn(column).ToText(value(column));
}

int TDBRow::integer(const QString &column) const
{
    const QVariant stored = value(column);
    if (stored.isNull())
        return 0;
    // Float columns are rounded to the nearest whole number, so 2.6 gives 3; other kinds go
    // through their text and must hold an integer.
    if (m_table.requireColumn(column).kind == TColumnKind::Float)
        return int(qRound64(stored.toDouble()));
    const QString text = stored.toString().trimmed();
    if (text.isEmpty())
        return 0;
    const std::optional<qint64> number = platform::textToInt64(text);
    if (!number)
        throw TDatabaseError(QStringLiteral("'%1' is not a valid integer value for field '%2'.").arg(text, column));
    return int(*number);
}

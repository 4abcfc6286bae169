/*
 * Reads tables, columns, indexes, constraints, triggers and procedures from the catalogs of SQLite
 * or PostgreSQL and turns them into names, types and display texts. FindTable makes a TTableRef
 * from a listed name; its name field serves the SQLite queries and its quoted field to_regclass on
 * PostgreSQL, so it comes before Columns, Indexes, Constraints and Triggers. Engine type names
 * pass through MapEngineType to a data type number and a field type, and GetDataTypeName words the
 * number. Parameters and FindProcedure look a procedure up by the same text that ProcedureNames
 * lists, as all three build on kPgProcedures.
 */
#include "dbexplorer/core/Schema.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <array>

namespace vexdbview {

namespace {

// One row of the type table: names an engine uses, the ADO data type number and the field type
// they become. MapEngineType compares whole names in lower case, so an entry with capitals or a
// size would never match.
struct TTypeRow {
    std::initializer_list<const char *> names; // lower case, without size
    int dataType;
    TFieldType fieldType;
};

// Both engines' type names; SQLite's declared types that match none fall
// back on its affinity rules below.
const std::array<TTypeRow, 19> kTypes{{
    {{"integer", "int", "int4", "mediumint", "serial"}, 3, TFieldType::ftInteger},
    {{"smallint", "int2", "smallserial"}, 2, TFieldType::ftSmallint},
    {{"tinyint"}, 16, TFieldType::ftSmallint},
    {{"bigint", "int8", "bigserial"}, 20, TFieldType::ftLargeint},
    {{"boolean", "bool", "bit", "yesno"}, 11, TFieldType::ftBoolean},
    {{"real", "float4", "single"}, 4, TFieldType::ftFloat},
    {{"double", "double precision", "float", "float8"}, 5, TFieldType::ftFloat},
    {{"numeric", "decimal"}, 131, TFieldType::ftBCD},
    {{"money", "currency"}, 6, TFieldType::ftCurrency},
    {{"date"}, 133, TFieldType::ftDate},
    {{"time", "time without time zone", "time with time zone", "timetz"}, 134, TFieldType::ftTime},
    {{"datetime", "timestamp", "timestamp without time zone", "timestamp with time zone", "timestamptz"}, 135,
     TFieldType::ftDateTime},
    {{"varchar", "character varying", "nvarchar", "varying character", "nvarchar2"}, 202, TFieldType::ftWideString},
    {{"char", "character", "nchar", "bpchar", "native character"}, 130, TFieldType::ftFixedChar},
    {{"text", "clob", "memo", "longtext", "json", "jsonb", "xml"}, 203, TFieldType::ftMemo},
    {{"blob", "bytea", "binary", "varbinary", "longbinary"}, 205, TFieldType::ftBlob},
    {{"uuid", "guid"}, 72, TFieldType::ftGuid},
    {{"variant", "sql_variant"}, 12, TFieldType::ftVariant},
    {{"oid", "regclass", "regproc", "xid", "cid", "tid"}, 3, TFieldType::ftInteger},
}};

struct TTypeName {
    QString base;
    int size = 0;
    int scale = 0;
};

TTypeName splitTypeName(const QString &typeName)
{
    // Text after the parentheses belongs to the name: timestamp(3) without time zone gives base
    // timestamp without time zone and size 3. Only digits count as a size, so varchar(max) does
    // not match and stays whole as its base.
    static const QRegularExpression sized(QStringLiteral("^\\s*([^(]*?)\\s*\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)\\s*(.*)$"));
    TTypeName result;
    const QRegularExpressionMatch match = sized.match(typeName);
    if (match.hasMatch()) {
        result.base = (match.captured(1) + u' ' + match.captured(4)).trimmed().toLower();
        result.size = match.captured(2).toInt();
        result.scale = match.captured(3).toInt();
    } else {
        result.base = typeName.trimmed().toLower();
    }
    return result;
}

// Chooses a type by a part of the name, for names kTypes does not list. The order follows SQLite's
// affinity rules and decides between matches: charint holds both char and int and becomes integer,
// as int is tested first. base must already be in lower case.
TTypeMapping affinity(const QString &base)
{
    if (base.contains(QLatin1String("int")))
        return {3, TFieldType::ftInteger};
    if (base.contains(QLatin1String("char")) || base.contains(QLatin1String("clob")) || base.contains(QLatin1String("text")))
        return {203, TFieldType::ftMemo};
    if (base.contains(QLatin1String("blob")))
        return {205, TFieldType::ftBlob};
    if (base.isEmpty())
        return {12, TFieldType::ftVariant};
    if (base.contains(QLatin1String("real")) || base.contains(QLatin1String("floa")) || base.contains(QLatin1String("doub")))
        return {5, TFieldType::ftFloat};
    return {131, TFieldType::ftBCD};
}

QString displayName(TFieldType type)
{
    switch (type) {
    case TFieldType::ftCursor: return QStringLiteral("Cursor");
    case TFieldType::ftADT: return QStringLiteral("ADT");
    case TFieldType::ftArray: return QStringLiteral("Array");
    case TFieldType::ftReference: return QStringLiteral("Reference");
    case TFieldType::ftDataSet: return QStringLiteral("DataSet");
    case TFieldType::ftOraBlob: return QStringLiteral("HugeBlob");
    case TFieldType::ftOraClob: return QStringLiteral("HugeClob");
    case TFieldType::ftTimeStamp: return QStringLiteral("SQLTimeStamp");
    case TFieldType::ftFMTBcd: return QStringLiteral("FMTBcdField");
    default: return QStringLiteral("Unknown");
    }
}

// Compares by character code, not by locale, so capitals come before small letters: Zeta before
// alpha.
bool byName(const QString &a, const QString &b)
{
    return a < b;
}

QStringList column0(QSqlQuery query)
{
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

const QString kSystemSchemas = QStringLiteral("('pg_catalog', 'information_schema')");

// The name a PostgreSQL object has in the tree: schema.name outside public.
const QString kPgText = QStringLiteral("CASE WHEN n.nspname = 'public' THEN %1 ELSE n.nspname || '.' || %1 END");

// Every function and procedure outside the system schemas with its tree text.
const QString kPgProcedures = QStringLiteral(
    "WITH procs AS (SELECT p.oid, n.nspname, p.proname, "
    "count(*) OVER (PARTITION BY p.pronamespace, p.proname) AS overloads "
    "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
    "WHERE p.prokind IN ('f', 'p') AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
    "AND n.nspname NOT LIKE 'pg\\_toast%%' AND n.nspname NOT LIKE 'pg\\_temp%%') "
    "SELECT oid, CASE WHEN nspname = 'public' THEN '' ELSE nspname || '.' END || proname || "
    "CASE WHEN overloads > 1 THEN '(' || pg_get_function_identity_arguments(oid) || ')' ELSE '' END AS text "
    "FROM procs");

} // namespace

QString ProcedureListName(const QString &name)
{
    // Cuts a semicolon and digits at the end only: orders;1 becomes orders, while a;1b stays.
    static const QRegularExpression groupNumber(QStringLiteral(";\\d+$"));
    return QString(name).remove(groupNumber);
}

TTypeMapping MapEngineType(const QString &typeName)
{
    // The size is dropped and the base looked up by its whole name, then as an array, then by
    // affinity. So VARCHAR(40) is found in the table as varchar, while varchar(max) is left to
    // affinity, where char makes it a memo.
    const QString base = splitTypeName(typeName).base;
    for (const TTypeRow &row : kTypes) {
        for (const char *name : row.names) {
            if (base == QLatin1String(name))
                return {row.dataType, row.fieldType};
        }
    }
    // Must come before affinity, which would find int in integer[] and call the array an integer.
    if (base.endsWith(QLatin1String("[]")) || base == QLatin1String("array"))
        return {203, TFieldType::ftMemo};
    return affinity(base);
}

// Gives the display text for a data type number. Sizes follow only the text types; the precision
// is not used.
QString GetDataTypeName(int dataType, int size, int /*precision*/, int scale)
{
    const QString sized = QStringLiteral("(%1)").arg(size);
    switch (dataType) {
    case 0: return QStringLiteral("empty");
    case 2: case 18: return QStringLiteral("smallint");
    case 3: case 19: case 20: case 21: return QStringLiteral("int");
    case 4: return QStringLiteral("single");
    case 5: return QStringLiteral("numeric");
    case 6: return QStringLiteral("currency");
    case 7: case 133: return QStringLiteral("date");
    case 8: case 129: case 200: return QStringLiteral("varchar") + sized;
    case 9: return QStringLiteral("Dispatch");
    case 10: return QStringLiteral("error");
    case 11: return QStringLiteral("Boolean");
    case 12: return QStringLiteral("variant");
    case 13: return QStringLiteral("IUnknown");
    case 14: return QStringLiteral("decimal");
    case 16: case 17: return QStringLiteral("tinyint");
    case 72: return QStringLiteral("GUID");
    case 128: case 204: case 205: return QStringLiteral("varbinary");
    case 130: case 201: case 202: case 203: return QStringLiteral("nvarchar") + sized;
    // Scale decides: numeric(10,2) reads numeric, numeric(10,0) reads int.
    case 131: case 139: return scale != 0 ? QStringLiteral("numeric") : QStringLiteral("int");
    case 132: return QStringLiteral("User Defined");
    case 134: return QStringLiteral("time");
    case 135: return QStringLiteral("timestamp");
    default: return QStringLiteral("OLEDataType %1").arg(dataType);
    }
}

// This is not the reverse of kTypes: varchar maps to 202 there, but its field type ftWideString
// gives 200 here. Columns keep the number from MapEngineType, while GetParameterText takes a
// parameter's number from here.
int FieldTypeToDataType(TFieldType fieldType)
{
    using F = TFieldType;
    switch (fieldType) {
    case F::ftUnknown: return 0;
    case F::ftString: case F::ftWideString: return 200;
    case F::ftSmallint: return 2;
    case F::ftInteger: case F::ftAutoInc: return 3;
    case F::ftWord: return 18;
    case F::ftBoolean: return 11;
    case F::ftFloat: return 5;
    case F::ftCurrency: case F::ftBCD: return 6;
    case F::ftDate: return 133;
    case F::ftTime: return 134;
    case F::ftDateTime: return 135;
    case F::ftBytes: return 128;
    case F::ftVarBytes: return 204;
    case F::ftBlob: case F::ftGraphic: case F::ftFmtMemo: case F::ftParadoxOle: case F::ftDBaseOle:
    case F::ftTypedBinary: return 205;
    case F::ftMemo: return 201;
    case F::ftFixedChar: return 129;
    case F::ftLargeint: return 20;
    case F::ftVariant: return 12;
    case F::ftInterface: return 13;
    case F::ftIDispatch: return 9;
    case F::ftGuid: return 72;
    default:
        // ftArray ends here too, and Parameters gives it to array arguments, so GetParameterText
        // throws for those.
        throw TDatabaseError(QStringLiteral("No matching ADO data type for %1").arg(displayName(fieldType)));
    }
}

// Memo counts as binary here, so unsized text gives true and sized text, ftWideString, gives
// false.
bool IsBinaryFieldType(TFieldType fieldType)
{
    using F = TFieldType;
    switch (fieldType) {
    case F::ftBytes: case F::ftVarBytes: case F::ftBlob: case F::ftMemo: case F::ftGraphic: case F::ftFmtMemo:
    case F::ftParadoxOle: case F::ftDBaseOle: case F::ftTypedBinary: case F::ftCursor: case F::ftADT:
    case F::ftArray: case F::ftReference: case F::ftDataSet:
        return true;
    default:
        return false;
    }
}

// The space before the comma is part of the text: a nullable varchar(40) column city reads city
// (nvarchar(40) , Null).
QString ColumnText(const TColumnInfo &column)
{
    return column.name + QStringLiteral(" (")
         + GetDataTypeName(column.dataType, column.size, column.precision, column.scale)
         + (column.nullable ? QStringLiteral(" , Null)") : QStringLiteral(" , Not Null)"));
}

QString IndexText(const TIndexInfo &index)
{
    return index.name + QStringLiteral(" (") + index.columns.join(QStringLiteral(", ")) + u')';
}

QString ConstraintText(const TConstraintInfo &constraint)
{
    if (constraint.type == QLatin1String("CHECK"))
        return constraint.name + QStringLiteral(" (check constraint)");
    if (constraint.type == QLatin1String("PRIMARY KEY"))
        return constraint.name + QStringLiteral(" (primary key constraint)");
    if (constraint.type == QLatin1String("FOREIGN KEY"))
        return constraint.name + QStringLiteral(" (foreign key constraint)");
    return constraint.name;
}

// The direction text closes the parenthesis that the name opens: an integer result reads
// RETURN_VALUE (int, Return Value). Throws TDatabaseError when the field type has no data type
// number.
QString GetParameterText(const TParameter &parameter)
{
    QString direction;
    switch (parameter.direction) {
    case TParamDirection::pdInput: direction = QStringLiteral(", Input)"); break;
    case TParamDirection::pdOutput: direction = QStringLiteral(", Output)"); break;
    case TParamDirection::pdInputOutput: direction = QStringLiteral(", Input/Output)"); break;
    case TParamDirection::pdReturnValue: direction = QStringLiteral(", Return Value)"); break;
    default: direction = QStringLiteral(", Unknown)"); break;
    }
    return parameter.name + QStringLiteral(" (")
         + GetDataTypeName(FieldTypeToDataType(parameter.fieldType), parameter.size, parameter.precision, 0) + direction;
}

bool TSchema::sqlite()
{
    return m_connection.Engine() == TDatabaseEngine::SQLite;
}

QStringList TSchema::TableNames(const QString &tableType)
{
    QStringList names;
    if (sqlite()) {
        const bool system = tableType == QLatin1String("SYSTEM TABLE");
        const QString type = tableType == QLatin1String("VIEW") ? QStringLiteral("view") : QStringLiteral("table");
        // The LIKE test yields 0 or 1 and is compared with the bound flag, so one statement lists
        // either system or user tables. The underscore is escaped because a bare one matches any
        // character.
        names = column0(m_connection.Execute(
            QStringLiteral("SELECT name FROM sqlite_schema WHERE type = ? AND (name LIKE 'sqlite\\_%' ESCAPE '\\') = ?"),
            {type, system ? 1 : 0}));
        // The schema table has no row about itself, so it is added by hand, and FindTable knows it
        // by name.
        if (system)
            names.append(QStringLiteral("sqlite_schema"));
    } else {
        // In pg_class r is a table, p a partitioned one, v a view and m a materialized view.
        // Foreign tables, f, are not listed here, though FindTable accepts them.
        const QString kinds = tableType == QLatin1String("VIEW") ? QStringLiteral("('v', 'm')") : QStringLiteral("('r', 'p')");
        const QString where = tableType == QLatin1String("SYSTEM TABLE") ? QStringLiteral("IN ") + kSystemSchemas
                                                                          : QStringLiteral("NOT IN ") + kSystemSchemas;
        // kPgText gives public tables their bare name and others schema.name, so a table outside
        // public reads sales.orders. The doubled percent signs are made single after the
        // placeholders are filled.
        names = column0(m_connection.Execute(
            QStringLiteral("SELECT %1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                           "WHERE c.relkind IN %2 AND n.nspname %3 AND n.nspname NOT LIKE 'pg\\_toast%%' "
                           "AND n.nspname NOT LIKE 'pg\\_temp%%'")
                .arg(kPgText.arg(QStringLiteral("c.relname")), kinds, where)
                .replace(QStringLiteral("%%"), QStringLiteral("%"))));
    }
    std::sort(names.begin(), names.end(), byName);
    return names;
}

QStringList TSchema::ProcedureNames()
{
    if (sqlite())
        return {};
    // Arguments join the name only when a schema holds it more than once: a lone f reads f, two
    // with unnamed arguments read f(integer) and f(text). A second overload therefore changes the
    // text of the first, and a text kept from before no longer finds it.
    QStringList names = column0(m_connection.Execute(
        QStringLiteral("SELECT text FROM (%1) t").arg(QString(kPgProcedures).replace(QStringLiteral("%%"), QStringLiteral("%")))));
    std::sort(names.begin(), names.end(), byName);
    return names;
}

TTableRef TSchema::FindTable(const QString &text)
{
    TTableRef table;
    table.text = text;
    if (sqlite()) {
        if (text == QLatin1String("sqlite_schema")) {
            table.name = text;
        } else {
            QSqlQuery query = m_connection.Execute(
                QStringLiteral("SELECT name, type FROM sqlite_schema WHERE type IN ('table', 'view') AND name = ?"), {text});
            if (!query.next())
                throw TDatabaseError(QStringLiteral("Table '%1' not found.").arg(text));
            table.name = query.value(0).toString();
            table.isView = query.value(1).toString() == QLatin1String("view");
        }
        table.quoted = m_connection.Quoted(table.name);
        return table;
    }
    // The text is matched as a bare name in public and as schema.name anywhere, since a name may
    // itself hold a dot: a.b can be table b of schema a or a table a.b in public. Public sorts
    // first and LIMIT 1 takes it. public.orders is found as well.
    QSqlQuery query = m_connection.Execute(
        QStringLiteral("SELECT n.nspname, c.relname, c.relkind FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') "
                       "AND ((n.nspname = 'public' AND c.relname = ?) OR n.nspname || '.' || c.relname = ?) "
                       "ORDER BY n.nspname = 'public' DESC LIMIT 1"),
        {text, text});
    if (!query.next())
        throw TDatabaseError(QStringLiteral("Table '%1' not found.").arg(text));
    table.schema = query.value(0).toString();
    table.name = query.value(1).toString();
    const QString kind = query.value(2).toString();
    table.isView = kind == QLatin1String("v") || kind == QLatin1String("m");
    // The schema is always written, so the lookups through to_regclass do not hang on the search
    // path.
    table.quoted = m_connection.Quoted(table.schema) + u'.' + m_connection.Quoted(table.name);
    return table;
}

QList<TColumnInfo> TSchema::Columns(const TTableRef &table)
{
    return sqlite() ? sqliteColumns(table) : postgresColumns(table);
}

QList<TColumnInfo> TSchema::sqliteColumns(const TTableRef &table)
{
    QList<TColumnInfo> columns;
    QSqlQuery query = m_connection.Execute(
        QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?) ORDER BY cid"), {table.name});
    while (query.next()) {
        TColumnInfo column;
        column.name = query.value(0).toString();
        const QString declared = query.value(1).toString();
        const TTypeMapping mapping = MapEngineType(declared);
        const TTypeName type = splitTypeName(declared);
        column.dataType = mapping.dataType;
        column.fieldType = mapping.fieldType;
        if (mapping.dataType == 203 && type.size > 0) {
            // SQLite's text affinity with a length: a sized text.
            column.dataType = 202;
            column.fieldType = TFieldType::ftWideString;
        }
        column.size = type.size;
        // The first number is a precision only for numeric types: DECIMAL(10,2) gets size 10,
        // precision 10 and scale 2.
        column.precision = column.dataType == 131 ? type.size : 0;
        column.scale = type.scale;
        column.keyPosition = query.value(3).toInt();
        // An INTEGER PRIMARY KEY is the rowid, which is never null.
        const bool rowid = column.keyPosition > 0 && type.base == QLatin1String("integer");
        // The declared type must be integer in full: INT PRIMARY KEY stays nullable unless
        // declared NOT NULL, as SQLite lets such a key hold nulls.
        column.nullable = query.value(2).toInt() == 0 && !rowid;
        columns.append(column);
    }
    return columns;
}

QList<TColumnInfo> TSchema::postgresColumns(const TTableRef &table)
{
    QList<TColumnInfo> columns;
    // System columns have numbers below 1 and dropped columns keep a row in pg_attribute, so both
    // are filtered out. format_type gets no modifier and so gives the bare type name; length,
    // precision and scale come from the information_schema functions. For a key on b and then a,
    // the ordinality gives b 1 and a 2. A table that is gone makes to_regclass null and the list
    // empty.
    QSqlQuery query = m_connection.Execute(
        QStringLiteral("SELECT a.attname, format_type(a.atttypid, NULL), "
                       "information_schema._pg_char_max_length(a.atttypid, a.atttypmod), "
                       "information_schema._pg_numeric_precision(a.atttypid, a.atttypmod), "
                       "information_schema._pg_numeric_scale(a.atttypid, a.atttypmod), a.attnotnull, "
                       "COALESCE((SELECT k.pos FROM pg_index i CROSS JOIN LATERAL unnest(i.indkey::int2[]) "
                       "WITH ORDINALITY AS k(attnum, pos) WHERE i.indrelid = a.attrelid AND i.indisprimary "
                       "AND k.attnum = a.attnum), 0) "
                       "FROM pg_attribute a WHERE a.attrelid = to_regclass(?) AND a.attnum > 0 "
                       "AND NOT a.attisdropped ORDER BY a.attnum"),
        {table.quoted});
    while (query.next()) {
        TColumnInfo column;
        column.name = query.value(0).toString();
        const TTypeMapping mapping = MapEngineType(query.value(1).toString());
        column.dataType = mapping.dataType;
        column.fieldType = mapping.fieldType;
        // A type without a length gives null, which toInt makes 0; precision and scale go the same
        // way.
        column.size = query.value(2).toInt();
        column.precision = query.value(3).toInt();
        column.scale = query.value(4).toInt();
        column.nullable = !query.value(5).toBool();
        column.keyPosition = query.value(6).toInt();
        columns.append(column);
    }
    return columns;
}

QList<TIndexInfo> TSchema::Indexes(const TTableRef &table)
{
    // One row comes for each column of an index. In PostgreSQL an expression has column number 0
    // in indkey and no match in pg_attribute, so it drops out, and an index of expressions alone
    // is not listed.
    QSqlQuery query =
        sqlite() ? m_connection.Execute(QStringLiteral("SELECT il.name, ii.name FROM pragma_index_list(?) il, "
                                                       "pragma_index_info(il.name) ii ORDER BY il.name, ii.seqno"),
                                        {table.name})
                 : m_connection.Execute(
                       QStringLiteral("SELECT ic.relname, a.attname FROM pg_index i "
                                      "JOIN pg_class ic ON ic.oid = i.indexrelid "
                                      "CROSS JOIN LATERAL unnest(i.indkey::int2[]) WITH ORDINALITY AS k(attnum, pos) "
                                      "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum "
                                      "WHERE i.indrelid = to_regclass(?) ORDER BY ic.relname, k.pos"),
                       {table.quoted});
    QList<TIndexInfo> indexes;
    while (query.next()) {
        const QString name = query.value(0).toString();
        if (name.isEmpty())
            continue;
        // Relies on the rows being sorted by index name: ix1 a, ix1 b, ix2 c make two entries, the
        // first with columns a and b.
        if (indexes.isEmpty() || indexes.last().name != name)
            indexes.append({name, {}});
        indexes.last().columns.append(query.value(1).toString());
    }
    return indexes;
}

QList<TConstraintInfo> TSchema::Constraints(const TTableRef &table)
{
    QList<TConstraintInfo> constraints;
    if (!sqlite()) {
        // The CASE spells the types as ConstraintText compares them, so the two change together.
        QSqlQuery query = m_connection.Execute(
            QStringLiteral("SELECT conname, CASE contype WHEN 'c' THEN 'CHECK' WHEN 'p' THEN 'PRIMARY KEY' "
                           "WHEN 'f' THEN 'FOREIGN KEY' WHEN 'u' THEN 'UNIQUE' WHEN 'x' THEN 'EXCLUDE' "
                           "ELSE 'OTHER' END FROM pg_constraint WHERE conrelid = to_regclass(?) "
                           "AND contype IN ('c', 'p', 'f', 'u', 'x') ORDER BY conname"),
            {table.quoted});
        while (query.next())
            constraints.append({query.value(0).toString(), query.value(1).toString()});
        return constraints;
    }
    // SQLite names none of its constraints: each is named by its columns.
    QStringList key;
    // The columns come in table order, so PRIMARY KEY (b, a) on a table with a before b is named
    // a, b.
    for (const TColumnInfo &column : sqliteColumns(table)) {
        if (column.keyPosition > 0)
            key.append(column.name);
    }
    if (!key.isEmpty())
        constraints.append({key.join(QStringLiteral(", ")), QStringLiteral("PRIMARY KEY")});
    QSqlQuery foreign = m_connection.Execute(
        QStringLiteral("SELECT id, \"from\", \"table\", \"to\" FROM pragma_foreign_key_list(?) ORDER BY id, seq"),
        {table.name});
    // SQLite numbers foreign keys from 0, so -1 makes the first row start a constraint, and last()
    // below has one to extend.
    int id = -1;
    while (foreign.next()) {
        const QString part = foreign.value(1).toString() + QStringLiteral(" -> ") + foreign.value(2).toString() + u'.'
                           + foreign.value(3).toString();
        // A key of several columns has a row for each under one id: two rows join to a -> t.x, b
        // -> t.y.
        if (foreign.value(0).toInt() != id) {
            id = foreign.value(0).toInt();
            constraints.append({part, QStringLiteral("FOREIGN KEY")});
        } else {
            constraints.last().name += QStringLiteral(", ") + part;
        }
    }
    // Origin u marks the index behind a UNIQUE clause; those of CREATE INDEX and of the primary
    // key are left out. The constraint goes by that index's name.
    QSqlQuery unique = m_connection.Execute(
        QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE origin = 'u' ORDER BY name"), {table.name});
    while (unique.next())
        constraints.append({unique.value(0).toString(), QStringLiteral("UNIQUE")});
    return constraints;
}

QStringList TSchema::Triggers(const TTableRef &table)
{
    if (sqlite())
        return column0(m_connection.Execute(
            QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = ? ORDER BY name"),
            {table.name}));
    // tgisinternal marks triggers the server makes itself, such as those that enforce foreign
    // keys.
    return column0(m_connection.Execute(
        QStringLiteral("SELECT tgname FROM pg_trigger WHERE tgrelid = to_regclass(?) AND NOT tgisinternal ORDER BY tgname"),
        {table.quoted}));
}

QList<TParameter> TSchema::Parameters(const QString &procedure)
{
    QList<TParameter> parameters;
    if (sqlite())
        return parameters;
    // The fourth column is true when no argument is an output, in-out or table one. proargmodes is
    // null when all arguments are plain inputs.
    QSqlQuery found = m_connection.Execute(
        QStringLiteral("SELECT p.oid, p.prokind, format_type(p.prorettype, NULL), p.proargmodes IS NULL "
                       "OR NOT ('o' = ANY(p.proargmodes) OR 'b' = ANY(p.proargmodes) OR 't' = ANY(p.proargmodes)) "
                       "FROM (%1) t JOIN pg_proc p ON p.oid = t.oid WHERE t.text = ?")
            .arg(QString(kPgProcedures).replace(QStringLiteral("%%"), QStringLiteral("%"))),
        {procedure});
    if (!found.next())
        throw TDatabaseError(QStringLiteral("Procedure '%1' not found.").arg(procedure));
    const qlonglong oid = found.value(0).toLongLong();
    const QString returnType = found.value(2).toString();
    // Output arguments already describe what the function returns, so RETURN_VALUE is added only
    // without them, and not for procedures or void. It comes first in the list: f(a integer)
    // returning text gives RETURN_VALUE, then a.
    if (found.value(1).toString() == QLatin1String("f") && found.value(3).toBool() && returnType != QLatin1String("void")) {
        TParameter result;
        result.name = QStringLiteral("RETURN_VALUE");
        result.fieldType = MapEngineType(returnType).fieldType;
        result.typeName = returnType;
        result.direction = TParamDirection::pdReturnValue;
        parameters.append(result);
    }
    // unnest runs through types, modes and names side by side and fills the shorter or missing
    // arrays with nulls, hence the defaults of an empty name and mode i. proallargtypes is null
    // when there are only inputs, and proargtypes then serves. The oid keeps this to the overload
    // found above.
    QSqlQuery query = m_connection.Execute(
        QStringLiteral("SELECT COALESCE(x.name, ''), format_type(x.type, NULL), COALESCE(x.mode, 'i') FROM pg_proc p "
                       "CROSS JOIN LATERAL unnest(COALESCE(p.proallargtypes, p.proargtypes::oid[]), "
                       "p.proargmodes::text[], p.proargnames) WITH ORDINALITY AS x(type, mode, name, pos) "
                       "WHERE p.oid = ? ORDER BY x.pos"),
        {oid});
    while (query.next()) {
        TParameter parameter;
        parameter.name = query.value(0).toString();
        parameter.typeName = query.value(1).toString();
        // An array has no parameter type of its own.
        parameter.fieldType = parameter.typeName.endsWith(QLatin1String("[]")) ? TFieldType::ftArray
                                                                               : MapEngineType(parameter.typeName).fieldType;
        const QString mode = query.value(2).toString();
        // Mode t, a column of a RETURNS TABLE function, counts as output; i and the variadic v
        // fall through to input.
        parameter.direction = mode == QLatin1String("o") || mode == QLatin1String("t") ? TParamDirection::pdOutput
                            : mode == QLatin1String("b")                               ? TParamDirection::pdInputOutput
                                                                                       : TParamDirection::pdInput;
        parameters.append(parameter);
    }
    return parameters;
}

TProcedureRef TSchema::FindProcedure(const QString &procedure)
{
    if (sqlite())
        throw TDatabaseError(QStringLiteral("Procedure '%1' not found.").arg(procedure));
    // The server quotes schema and name where they need it. The argument list of an overloaded
    // text is not in the result: f(integer) gives public.f, so overloads share one name here. The
    // second value tells a procedure from a function.
    QSqlQuery found = m_connection.Execute(
        QStringLiteral("SELECT quote_ident(n.nspname) || '.' || quote_ident(p.proname), p.prokind = 'p' "
                       "FROM (%1) t JOIN pg_proc p ON p.oid = t.oid JOIN pg_namespace n ON n.oid = p.pronamespace "
                       "WHERE t.text = ?")
            .arg(QString(kPgProcedures).replace(QStringLiteral("%%"), QStringLiteral("%"))),
        {procedure});
    if (!found.next())
        throw TDatabaseError(QStringLiteral("Procedure '%1' not found.").arg(procedure));
    return {found.value(0).toString(), found.value(1).toBool()};
}

} // namespace vexdbview

#pragma once
// What the schema tree shows of a connected database, read from the engine's
// own catalogue: SQLite's sqlite_schema and pragmas, PostgreSQL's pg_catalog.
// Engine types map to the ADO data type numbers and the field types of the
// data-access layer through one table, so every view names a type alike.

#include "Common/database/AdoConnection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vexdbview {

enum class TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate, ftTime,
    ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle,
    ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT, ftArray, ftReference, ftDataSet,
    ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd
};

enum class TParamDirection { pdUnknown, pdInput, pdOutput, pdInputOutput, pdReturnValue };

// An engine's type name as the table knows it.
struct TTypeMapping {
    int dataType; // ADO data type number
    TFieldType fieldType;
};
// The mapping of an engine's declared type ("VARCHAR(50)", "integer",
// "character varying"); unknown types read as text.
TTypeMapping MapEngineType(const QString &typeName);

QString GetDataTypeName(int dataType, int size, int precision, int scale);
// Throws TDatabaseError "No matching ADO data type for %s" for a field type without one.
int FieldTypeToDataType(TFieldType fieldType);
// The field types whose values are bytes or long texts, shown by the blob views.
bool IsBinaryFieldType(TFieldType fieldType);

struct TColumnInfo {
    QString name;
    int dataType = 0;
    TFieldType fieldType = TFieldType::ftUnknown;
    int size = 0;
    int precision = 0;
    int scale = 0;
    bool nullable = true;
    int keyPosition = 0; // 1-based position in the primary key, 0 when not part of it
};
// "ID (int , Not Null)"
QString ColumnText(const TColumnInfo &column);

struct TIndexInfo {
    QString name;
    QStringList columns;
};
QString IndexText(const TIndexInfo &index);

struct TConstraintInfo {
    QString name;
    QString type; // "PRIMARY KEY", "FOREIGN KEY", "CHECK", "UNIQUE"
};
QString ConstraintText(const TConstraintInfo &constraint);

struct TParameter {
    QString name;
    TFieldType fieldType = TFieldType::ftUnknown;
    int size = 0;
    int precision = 0;
    TParamDirection direction = TParamDirection::pdInput;
    QString typeName; // as the engine names it, for a call's casts
};

// A stored procedure or function as SQL calls it.
struct TProcedureRef {
    QString quoted;    // schema.name
    bool isProcedure;  // CALL, else a function run by SELECT
};
// "Id (int, Input)"
QString GetParameterText(const TParameter &parameter);

// A stored procedure's name as listed: without the ";N" of its group number.
// Only procedures carry one; every other name is shown whole, ";" and all.
QString ProcedureListName(const QString &name);

// A table or view the database holds, as the tree names it and as SQL names it.
struct TTableRef {
    QString text;    // SQLite: the name; PostgreSQL: the name in public, else schema.name
    QString schema;  // PostgreSQL only
    QString name;
    QString quoted;  // the name for SQL statements
    bool isView = false;
};

class TSchema {
public:
    explicit TSchema(TADOConnection &connection) : m_connection(connection) {}

    // Names of one table type ("TABLE", "SYSTEM TABLE", "VIEW") in name order.
    QStringList TableNames(const QString &tableType);
    // Functions and procedures; an overloaded name carries its argument types.
    QStringList ProcedureNames();

    // The table the tree's text names; throws TDatabaseError when there is none.
    TTableRef FindTable(const QString &text);

    QList<TColumnInfo> Columns(const TTableRef &table);
    QList<TIndexInfo> Indexes(const TTableRef &table);
    QList<TConstraintInfo> Constraints(const TTableRef &table);
    QStringList Triggers(const TTableRef &table);
    QList<TParameter> Parameters(const QString &procedure);
    // The procedure the tree's text names; throws TDatabaseError when there is none.
    TProcedureRef FindProcedure(const QString &procedure);

private:
    bool sqlite();
    QList<TColumnInfo> sqliteColumns(const TTableRef &table);
    QList<TColumnInfo> postgresColumns(const TTableRef &table);

    TADOConnection &m_connection;
};

} // namespace vexdbview

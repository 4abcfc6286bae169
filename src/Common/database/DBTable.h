#pragma once
// The shape of one table of the production database as the database itself
// declares it: the table's real name, its columns, their kinds and declared
// text sizes. Names that come from scripts, files or the user are looked up
// here without regard to case before they reach a statement, so a name that
// the schema does not hold never does; both engines are read the same way.

#include "Common/database/AdoConnection.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

enum class TColumnKind { Integer, Float, Text, Memo, DateTime, Boolean, Binary, Other };

struct TDBColumn {
    QString name;
    TColumnKind kind = TColumnKind::Other;
    int size = 0; // declared characters of a text column; 0 otherwise

    bool isText() const { return kind == TColumnKind::Text || kind == TColumnKind::Memo; }
    // The value a script's text stands for in this column: integers in
    // decimal, floats with "." or ",", booleans as true/false, yes/no or a
    // number, date and time in ISO form, an empty text as null. Nothing when
    // the text does not convert.
    std::optional<QVariant> FromText(const QString &text) const;
    // A stored value as the text a script compares.
    QString ToText(const QVariant &value) const;
};

class TDBTable {
public:
    // The table called name; raises TDatabaseError when there is none.
    static TDBTable Read(TADOConnection &connection, const QString &name);

    const QString &name() const { return m_name; }
    const QList<TDBColumn> &columns() const { return m_columns; }
    // The column called name (case ignored); null when there is none.
    const TDBColumn *column(const QString &name) const;
    // The column called name; raises TDatabaseError naming the table when there is none.
    const TDBColumn &requireColumn(const QString &name) const;

private:
    QString m_name;
    QList<TDBColumn> m_columns;
};

// One row of a table read whole, its values found by column name without
// regard to case. A row that is not there reads as all null.
class TDBRow {
public:
    // The row of table whose keyColumn holds key (the first, when several do).
    static TDBRow Read(TADOConnection &connection, const TDBTable &table, const QString &keyColumn, const QVariant &key);

    bool found() const { return m_found; }
    const TDBTable &table() const { return m_table; }
    bool has(const QString &column) const { return m_table.column(column) != nullptr; }
    // These raise TDatabaseError when the table lacks the column.
    QVariant value(const QString &column) const;
    bool isNull(const QString &column) const { return value(column).isNull(); }
    // The value as a script compares it; empty for null.
    QString text(const QString &column) const;
    // The value as a 32-bit integer (decimal, or hexadecimal after "$" or
    // "0x"); 0 for null. Raises TDatabaseError for a text that is no number.
    int integer(const QString &column) const;

private:
    explicit TDBRow(TDBTable table) : m_table(std::move(table)) {}

    TDBTable m_table;
    QList<QVariant> m_values; // in the order of the table's columns
    bool m_found = false;
};

// The kind a declared column type stands for ("VARCHAR(50)", "integer",
// "timestamp without time zone", ...); size gets a declared text size.
TColumnKind ColumnKindOf(const QString &declaredType, int &size);

#pragma once
// TDbSelect: what the table and field picker reads of a database, over a
// connection of its own so that browsing never disturbs the data module's.
// Names come back as the database holds them, unquoted: callers that put
// them into statements check and quote them.

#include "Common/database/AdoConnection.h"

#include <QStringList>

class TDbSelect {
public:
    // What a tree node of the picker stands for.
    enum class TNodeKind { Root, Table, Field };

    TDbSelect(const QString &connectionString, bool tablesOnly);

    bool TablesOnly() const { return m_tablesOnly; }

    // The tables without the database's own, in name order whatever the
    // case. Throws TDatabaseError when the database cannot be read.
    QStringList TableNames();
    // The table's fields in their order. Throws TDatabaseError.
    QStringList FieldNames(const QString &table);

    // Whether a node of that kind may be chosen with OK.
    bool Acceptable(TNodeKind kind) const;
    // The text handed back for a chosen table (and field, unless tables only).
    QString Location(const QString &table, const QString &field) const;

private:
    TADOConnection m_connection;
    bool m_tablesOnly;
};

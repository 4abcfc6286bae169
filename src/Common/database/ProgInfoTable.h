#pragma once
// The ProgInfo row of a production record: what the programmer reported
// about the cycle, keyed by the record's Id. Each write is one statement in
// one transaction, so a row is never left half-written. Failures raise
// TDatabaseError.

#include "Common/database/AdoConnection.h"
#include "Common/database/DBTable.h"

#include <QList>
#include <QString>
#include <QVariant>

// One column of a ProgInfo write.
struct TProgInfoValue {
    enum class Need {
        Required, // the table must have the column
        Optional  // written only when the table has it
    };

    QString column;
    QVariant value; // texts are cut to the column's size
    Need need = Need::Required;
};

class TProgInfoTable {
public:
    // Reads the table's shape; raises when there is no ProgInfo table.
    explicit TProgInfoTable(TADOConnection &connection);

    bool HasColumn(const QString &name) const { return m_table.column(name) != nullptr; }
    // The row of id has its first set of times (Auto_Prog_Retry_1 not null).
    bool FirstSetTaken(int id);
    // Updates the row of id, or appends it with that Id when missing.
    void Write(int id, const QList<TProgInfoValue> &values);

private:
    TADOConnection &m_connection;
    TDBTable m_table;
};

#pragma once
// Whether another cycle already recorded an identifying value (a serial
// number, MAC address, barcode): rows of the main table in force, or of a
// side table joined to it on the record id, other than this cycle's own,
// whose column holds the value. The value is bound in the column's own kind,
// so the column's index serves the search. Table shapes are read once per
// database and kept, since the check runs every cycle. Failures raise
// TDatabaseError.

#include "Common/database/DBTable.h"

#include <QHash>
#include <QString>

#include <optional>

// The row of another cycle that holds the value.
struct TSerialDuplicate {
    int id = 0;
    QString date; // its Update_date
};

class TSerialNumberCheck {
public:
    explicit TSerialNumberCheck(TADOConnection &connection) : m_connection(connection) {}

    std::optional<TSerialDuplicate> FindDuplicate(const QString &mainTable, int recordId, const QString &table,
                                                  const QString &field, const QString &value);

    // The statement FindDuplicate runs: the value, then the record id, bound
    // to its two "?"; it yields the other row's id and Update_date.
    QString DuplicateStatement(const QString &mainTable, const QString &table, const QString &field);

private:
    TDBTable shape(const QString &table);

    TADOConnection &m_connection;
    QString m_shapesOf; // the connection string the shapes were read from
    QHash<QString, TDBTable> m_shapes;
};

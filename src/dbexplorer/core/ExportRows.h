#pragma once
// The rows of one statement read straight through the driver's own handle,
// for exports of whole tables: sqlite3 statements on SQLite, the statement's
// COPY through libpq on PostgreSQL (single-row mode costs a result a row,
// twice the time of psql's \copy); each row is held only while it is read.
// The fields come as the exports write them, in UTF-8: the text the grid
// shows for the same value (ServerValue and FieldText): dates, times and
// decimals as the server's own text.

#include "Common/database/AdoConnection.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace vexdbview {

class TExportRows {
public:
    // Runs statement on the connection's open database. Throws TDatabaseError.
    static std::unique_ptr<TExportRows> Open(TADOConnection &connection, const QString &statement);
    virtual ~TExportRows() = default;

    // Moves to the next row; false after the last. Throws TDatabaseError.
    virtual bool Next() = 0;
    virtual int ColumnCount() const = 0;
    // The field's text into text; false for a null.
    virtual bool Field(int column, QByteArray &text) = 0;
};

} // namespace vexdbview

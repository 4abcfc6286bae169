#pragma once
// What a data window shows and the exports read: the rows of a table or of
// a query's result, read as the grid or an export asks for them. Editing is
// for data sets that can store a change; the others are read-only.

#include "dbexplorer/core/ExportRows.h"
#include "dbexplorer/core/Schema.h"

#include <QAbstractTableModel>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

namespace vexdbview {

class TDataSet : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    virtual bool IsOpen() const = 0;
    virtual const QList<TColumnInfo> &Fields() const = 0;
    // Rows known now; more may follow until AllRecordsRead.
    virtual int RecordCount() const = 0;
    virtual bool AllRecordsRead() const { return true; }
    // Reads on until row is there; false when the rows end before it.
    // Throws TDatabaseError when they cannot be read.
    virtual bool ReadTo(int row) { return row < RecordCount(); }
    // Reads on to the last row, telling going the rows read so far; a false
    // from going stops the reading there. True when every row is read.
    // Throws TDatabaseError when they cannot be read.
    virtual bool ReadToEnd(const std::function<bool(int rowsRead)> &going)
    {
        (void)going;
        return AllRecordsRead();
    }
    // The stored value, the whole bytes of a blob. Throws TDatabaseError.
    virtual QVariant FieldValue(int row, int column) = 0;
    // Every field's value of row, as FieldValue gives them.
    virtual QVariantList RowValues(int row);
    // Every row read again whole, fields and order as here, past Qt SQL for
    // an export; nullptr when the rows cannot be read again (a query's
    // result). Throws TDatabaseError.
    virtual std::unique_ptr<TExportRows> ReadAllRows() { return nullptr; }

    virtual bool ReadOnly() const { return true; }
    // Why the data cannot be edited; empty when it can.
    virtual QString ReadOnlyReason() const { return {}; }
    virtual bool HasPendingRow() const { return false; }
    virtual int PendingRow() const { return RecordCount(); }
    virtual int Append();
    virtual int PostPending() { return -1; }
    virtual void CancelPending() {}
    virtual void DeleteRecord(int row);

signals:
    void databaseError(const QString &message);
};

// Field column of the query's current row as the grid and the exports take
// it: on PostgreSQL dates and times as the server's own text, which Qt SQL's
// value would cut (infinity, BC, years past 9999, microseconds, the zone);
// else the driver's value, an empty text or blob never taken for a null.
QVariant ServerValue(const QSqlQuery &query, int column);

// A value in the text form the exports write: nothing for null, bytes as
// upper-case hex digits, a date and time to the millisecond when it has one.
QString FieldText(const QVariant &value);

// A double as the grid shows it: the shortest digits that read back the
// same, laid out as QString::number(value, 'g', QLocale::FloatingPointShortest)
// does, and NaN, Infinity and -Infinity as the database servers write them.
// Appended to text as UTF-8.
void AppendDoubleText(QByteArray &text, double value);
// The bytes of a blob or memo value (a text as UTF-8); none for other values.
QByteArray FieldBytes(const QVariant &value);

} // namespace vexdbview

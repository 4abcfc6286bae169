#pragma once
// The rows a query returned, read forward in blocks as the grid scrolls or
// an export goes on. Until the last row is read the count is not known; it
// is told once, when the rows end or when the data set is closed before
// that (the rest is then counted without being kept).
//
// Only a few blocks are held. Rows come either from the query itself,
// read forward once, and a block that leaves memory is set aside in a
// temporary file for the grid to go back to; or from a server cursor that
// holds the result, and a block is fetched by its position whenever it is
// wanted. Either way a result of millions of rows takes no more memory than
// a few screens of it.

#include "Common/database/AdoConnection.h"
#include "dbexplorer/core/DataSet.h"
#include "dbexplorer/core/RowBlockFile.h"

#include <QHash>
#include <QSqlQuery>

namespace vexdbview {

class TQueryDataSet : public TDataSet {
    Q_OBJECT
public:
    static constexpr int kBlockRows = 256;
    static constexpr int kBlocksKept = 8;

    using TDataSet::TDataSet;

    // Shows the rows of query, which has just run and returns rows.
    void Open(QSqlQuery query);
    // Shows the rows of the scrollable cursor of that name on the
    // connection, which the data set closes when it closes.
    void OpenCursor(TADOConnection &connection, const QString &cursor);
    void Close();

    bool IsOpen() const override { return m_open; }
    const QList<TColumnInfo> &Fields() const override { return m_fields; }
    int RecordCount() const override { return m_known; }
    bool AllRecordsRead() const override { return m_allRead; }
    bool ReadTo(int row) override;
    // A cursor's rows are counted on the server and fetched as they are
    // shown; a query's are read through, a block at a time, and shown once
    // the reading ends or stops.
    bool ReadToEnd(const std::function<bool(int rowsRead)> &going) override;
    QVariant FieldValue(int row, int column) override;
    QString ReadOnlyReason() const override { return QStringLiteral("The result of a query is read-only."); }

    // Blocks of rows held in memory now (at most kBlocksKept).
    int BlocksHeld() const { return int(m_blocks.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // The number of rows the query returned, once it is known.
    void RowsCounted(int count);

private:
    struct TBlock {
        QList<QVariantList> rows;
        quint64 used = 0;
    };

    // Reads the next block of rows; throws TDatabaseError.
    void readRows();
    // Shows rows read after the known ones; fewer than a block end them.
    void addRows(QList<QVariantList> rows);
    void endReached(int count);
    // The cursor's rows after the known ones, counted on the server. Throws TDatabaseError.
    int cursorRowsLeft() const;
    // Tells the views of the rows read since they were last told.
    void showReadRows();
    // The rows of block index from the cursor, and its fields when asked
    // for. Throws TDatabaseError.
    QList<QVariantList> fetchBlock(int index, QList<TColumnInfo> *fields = nullptr) const;
    // Holds block index, the least used one going. Throws TDatabaseError.
    const QList<QVariantList> &keepBlock(int index, QList<QVariantList> rows) const;
    // The row, read when it is not held; nullptr past the end. Throws TDatabaseError.
    const QVariantList *row(int index) const;

    QSqlQuery m_query;
    TADOConnection *m_connection = nullptr;
    QString m_cursor; // empty: the rows come from m_query
    QList<TColumnInfo> m_fields;
    mutable QHash<int, TBlock> m_blocks; // by block index
    mutable TRowBlockFile m_setAside; // of m_query, the blocks that left m_blocks
    mutable quint64 m_useCounter = 0;
    int m_known = 0;   // rows read
    int m_shown = 0;   // rows the views were told of
    bool m_quietRows = false; // rows read are not told to the views yet
    bool m_open = false;
    bool m_allRead = true;
};

} // namespace vexdbview

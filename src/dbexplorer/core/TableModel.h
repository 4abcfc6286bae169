#pragma once
// The grid's data set over one table or view: it never holds the whole
// table. It counts the rows, and reads them in blocks ordered by the table's
// key (SQLite's rowid or the primary key), keeping only a few blocks; a
// block after one already read is found by its key, not by its position.
// Blob columns come as their length, their bytes only when asked for. A
// table without a key, and every view, opens read-only and says so. Writes
// come only from the user: an edit, an added row, a deleted row, each one
// bound statement by key.

#include "Common/database/AdoConnection.h"
#include "dbexplorer/core/DataSet.h"

#include <QHash>
#include <QList>
#include <QVariant>

namespace vexdbview {

class TTableModel : public TDataSet {
    Q_OBJECT
public:
    static constexpr int kBlockRows = 256;
    static constexpr int kBlocksKept = 8;

    explicit TTableModel(TADOConnection &connection, QObject *parent = nullptr);

    // Opens the table that the tree's text names; throws TDatabaseError.
    void Open(const QString &tableText);
    // Counts again and forgets every block read.
    void Reopen();
    void Close();

    const TTableRef &Table() const { return m_table; }
    bool IsOpen() const override { return !m_fields.isEmpty(); }
    const QList<TColumnInfo> &Fields() const override { return m_fields; }
    bool ReadOnly() const override { return m_key.isEmpty(); }
    QString ReadOnlyReason() const override;
    // Rows of the table, without the row being added.
    int RecordCount() const override { return m_count; }

    // The key of a row, the bookmark kept across a refresh.
    QVariantList Bookmark(int row);
    // The row that holds the key now; -1 when it is gone.
    int RowOfBookmark(const QVariantList &bookmark);

    QVariant FieldValue(int row, int column) override;
    QVariantList RowValues(int row) override;
    std::unique_ptr<TExportRows> ReadAllRows() override;

    // A new empty row at the end, kept here until posted.
    int Append() override;
    bool HasPendingRow() const override { return m_pending.has_value(); }
    int PendingRow() const override { return m_count; }
    // Inserts the added row; its row afterwards. Throws TDatabaseError.
    int PostPending() override;
    void CancelPending() override;
    // Deletes the row by its key. Throws TDatabaseError.
    void DeleteRecord(int row) override;

    // Blocks held now (at most kBlocksKept).
    int BlocksHeld() const { return int(m_blocks.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // An edit of a stored row is posted at once; a refusal leaves the row as
    // stored and is reported through databaseError.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    struct Block {
        QList<QVariantList> keys;
        QList<QVariantList> values;
        quint64 used = 0;
    };

    // The block holding row; nullptr past the end. Throws TDatabaseError.
    const Block *readBlock(int row) const;
    // As readBlock, a failure reported through databaseError (the grid's path).
    const Block *block(int row) const;
    Block fetch(int index) const;
    QString selectList() const;
    QString keyList() const;
    QString keyPlaceholders() const;
    QString orderBy() const;
    QVariant boundValue(int column, const QVariant &value) const;
    QString displayText(int column, const QVariant &value) const;
    void forgetBlocks();

    TADOConnection &m_connection;
    TTableRef m_table;
    QList<TColumnInfo> m_fields;
    QStringList m_key; // quoted key columns, or "rowid"
    bool m_rowid = false;
    int m_count = 0;
    std::optional<QVariantList> m_pending;

    mutable QHash<int, Block> m_blocks;
    // The key of the last row of a block read, so the block after it is found by key.
    mutable QHash<int, QVariantList> m_lastKeys;
    mutable quint64 m_useCounter = 0;
};

} // namespace vexdbview

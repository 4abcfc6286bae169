#pragma once
// The rows a query returned, read forward in blocks as the grid scrolls or
// an export goes on; the rows read stay, so the grid can go back. Until the
// last row is read the count is not known; it is told once, when the rows
// end or when the data set is closed before that (the rest is then counted
// without being kept).

#include "dbexplorer/core/DataSet.h"

#include <QSqlQuery>

namespace vexdbview {

class TQueryDataSet : public TDataSet {
    Q_OBJECT
public:
    static constexpr int kBlockRows = 256;

    using TDataSet::TDataSet;

    // Shows the rows of query, which has just run and returns rows.
    void Open(QSqlQuery query);
    void Close();

    bool IsOpen() const override { return m_open; }
    const QList<TColumnInfo> &Fields() const override { return m_fields; }
    int RecordCount() const override { return int(m_rows.size()); }
    bool AllRecordsRead() const override { return m_allRead; }
    bool ReadTo(int row) override;
    QVariant FieldValue(int row, int column) override;
    QString ReadOnlyReason() const override { return QStringLiteral("The result of a query is read-only."); }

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
    // Reads up to count rows more; throws TDatabaseError.
    void readRows(int count);
    void endReached(int count);

    QSqlQuery m_query;
    QList<TColumnInfo> m_fields;
    QList<QVariantList> m_rows;
    bool m_open = false;
    bool m_allRead = true;
};

} // namespace vexdbview

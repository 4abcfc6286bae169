/*
 * Gives Qt views the rows of a query or a server cursor in blocks of 256. Open and OpenCursor
 * reset the model and take the first block; addRows then keeps each block read, raises m_known,
 * the count of rows read, and has showReadRows raise m_shown, the count the views see. row serves
 * a lookup from m_blocks, or brings the block back from m_setAside or the cursor. endReached marks
 * the end and tells the count. Opening again closes the current result first.
 */
#include "dbexplorer/core/QueryDataSet.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>

namespace vexdbview {

namespace {

TFieldType fieldTypeOf(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::Bool: return TFieldType::ftBoolean;
    case QMetaType::Short: case QMetaType::UShort: return TFieldType::ftSmallint;
    case QMetaType::Int: case QMetaType::UInt: return TFieldType::ftInteger;
    case QMetaType::LongLong: case QMetaType::ULongLong: return TFieldType::ftLargeint;
    case QMetaType::Double: case QMetaType::Float: return TFieldType::ftFloat;
    case QMetaType::QDate: return TFieldType::ftDate;
    case QMetaType::QTime: return TFieldType::ftTime;
    case QMetaType::QDateTime: return TFieldType::ftDateTime;
    case QMetaType::QByteArray: return TFieldType::ftBlob;
    default: return field.length() > 0 ? TFieldType::ftWideString : TFieldType::ftMemo;
    }
}

QList<TColumnInfo> fieldsOf(const QSqlQuery &query)
{
    QList<TColumnInfo> fields;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        TColumnInfo column;
        column.name = field.name();
        column.fieldType = fieldTypeOf(field);
        column.size = field.length() > 0 && column.fieldType == TFieldType::ftWideString ? field.length() : 0;
        fields.append(column);
    }
    return fields;
}

QVariantList rowOf(const QSqlQuery &query, int columns)
{
    QVariantList row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i)
        row.append(ServerValue(query, i));
    return row;
}

} // namespace

void TQueryDataSet::Open(QSqlQuery query)
{
    Close();
    beginResetModel();
    m_query = std::move(query);
    m_fields = fieldsOf(m_query);
    m_open = true;
    m_allRead = false;
    endResetModel();
    // The views know the columns before the first rows are inserted. A failed first block closes
    // the data set, so none stays half open.
    try {
        readRows();
    } catch (...) {
        Close();
        throw;
    }
}

void TQueryDataSet::OpenCursor(TADOConnection &connection, const QString &cursor)
{
    Close();
    beginResetModel();
    m_connection = &connection;
    m_cursor = cursor;
    m_open = true;
    m_allRead = false;
    QList<QVariantList> first;
    // The fields come with the first block, so it is fetched inside the reset. On failure that
    // reset must end before Close begins its own.
    try {
        first = fetchBlock(0, &m_fields);
    } catch (...) {
        endResetModel();
        Close();
        throw;
    }
    endResetModel();
    addRows(std::move(first));
}

void TQueryDataSet::Close()
{
    if (!m_open)
        return;
    int count = m_known;
    // A connection closed meanwhile took the cursor with it; it is not opened again for it.
    if (!m_cursor.isEmpty() && m_connection->Connected()) {
        // Counted on the server without being read: the count line must stand.
        try {
            if (!m_allRead) {
                count += cursorRowsLeft();
            }
            m_connection->Execute(QStringLiteral("CLOSE %1").arg(m_cursor));
        } catch (const TDatabaseError &) {
            // A lost connection took the cursor with it.
        }
    } else if (!m_allRead) {
        // A query's remaining rows are only counted: 512 known and 100 left tell 612. For a cursor
        // whose connection is gone m_query is empty, and the loop ends at once.
        while (m_query.next())
            ++count;
    }
    beginResetModel();
    m_query = QSqlQuery();
    m_connection = nullptr;
    m_cursor.clear();
    m_fields.clear();
    m_blocks.clear();
    m_setAside.Clear();
    m_known = 0;
    m_shown = 0;
    m_open = false;
    endResetModel();
    endReached(count);
    m_allRead = true;
}

void TQueryDataSet::endReached(int count)
{
    // Keeps RowsCounted to one emission per opened result, as Close calls this too.
    if (m_allRead)
        return;
    m_allRead = true;
    emit RowsCounted(count);
}

QList<QVariantList> TQueryDataSet::fetchBlock(int index, QList<TColumnInfo> *fields) const
{
    // MOVE ABSOLUTE stops on a row and FETCH goes on after it: block 2 moves to 512 and fetches
    // rows 513 to 768. The position is set each time, since other calls move the cursor.
    m_connection->Execute(QStringLiteral("MOVE ABSOLUTE %1 IN %2").arg(qint64(index) * kBlockRows).arg(m_cursor));
    QSqlQuery fetch = m_connection->Execute(QStringLiteral("FETCH FORWARD %1 FROM %2").arg(kBlockRows).arg(m_cursor));
    if (fields != nullptr)
        *fields = fieldsOf(fetch);
    QList<QVariantList> rows;
    const int columns = int(fields != nullptr ? fields->size() : m_fields.size());
    while (fetch.next())
        rows.append(rowOf(fetch, columns));
    // next gives false for an error as well as for the end; unchecked, a broken fetch would pass
    // for a short last block.
    if (fetch.lastError().isValid())
        throw TDatabaseError(DatabaseErrorText(fetch.lastError()));
    return rows;
}

const QList<QVariantList> &TQueryDataSet::keepBlock(int index, QList<QVariantList> rows) const
{
    // The block used longest ago goes. It is erased only after Put succeeded, so a failed write
    // loses no rows. The returned reference holds only until the next block is kept.
    if (m_blocks.size() >= kBlocksKept) {
        const auto oldest = std::min_element(m_blocks.begin(), m_blocks.end(),
                                             [](const TBlock &a, const TBlock &b) { return a.used < b.used; });
        // A cursor gives a block again; the query's rows were read once.
        if (m_cursor.isEmpty() && !m_setAside.Holds(oldest.key()))
            m_setAside.Put(oldest.key(), oldest->rows);
        m_blocks.erase(oldest);
    }
    TBlock &block = m_blocks[index];
    block.rows = std::move(rows);
    block.used = ++m_useCounter;
    return block.rows;
}

void TQueryDataSet::addRows(QList<QVariantList> rows)
{
    // A full block leaves the end open: 512 rows take a third, empty read before the count is
    // final.
    const bool ended = rows.size() < kBlockRows;
    const int count = int(rows.size());
    if (count > 0) {
        // Earlier blocks are full, so m_known / kBlockRows is the next index: 512 known gives 2.
        keepBlock(m_known / kBlockRows, std::move(rows));
        m_known += count;
    }
    if (ended) {
        if (m_cursor.isEmpty())
            m_query.finish();
        endReached(m_known);
    }
    // Told after the end is known, so a view told of the last rows finds the count final.
    if (!m_quietRows)
        showReadRows();
}

int TQueryDataSet::cursorRowsLeft() const
{
    // Stands on the last known row, then moves past the rest; the server reports how many rows the
    // move passed.
    m_connection->Execute(QStringLiteral("MOVE ABSOLUTE %1 IN %2").arg(m_known).arg(m_cursor));
    return m_connection->Execute(QStringLiteral("MOVE FORWARD ALL IN %1").arg(m_cursor)).numRowsAffected();
}

void TQueryDataSet::showReadRows()
{
    if (m_known <= m_shown)
        return;
    // Qt wants the row count to change between these two calls, and rowCount returns m_shown.
    beginInsertRows({}, m_shown, m_known - 1);
    m_shown = m_known;
    endInsertRows();
}

void TQueryDataSet::readRows()
{
    if (m_allRead)
        return;
    if (!m_cursor.isEmpty()) {
        addRows(fetchBlock(m_known / kBlockRows));
        return;
    }
    QList<QVariantList> read;
    const int columns = int(m_fields.size());
    while (read.size() < kBlockRows) {
        if (!m_query.next()) {
            if (m_query.lastError().isValid())
                throw TDatabaseError(DatabaseErrorText(m_query.lastError()));
            break;
        }
        read.append(rowOf(m_query, columns));
    }
    addRows(std::move(read));
}

const QVariantList *TQueryDataSet::row(int index) const
{
    if (index < 0 || index >= m_known)
        return nullptr;
    const int block = index / kBlockRows;
    const auto found = m_blocks.find(block);
    if (found != m_blocks.end())
        found->used = ++m_useCounter;
    // A block below m_known that is not held was either set aside by keepBlock or, with a cursor,
    // may never have been fetched yet.
    const QList<QVariantList> &rows = found != m_blocks.end() ? found->rows
                                      : keepBlock(block, m_cursor.isEmpty() ? m_setAside.Take(block) : fetchBlock(block));
    const int at = index % kBlockRows;
    return at < rows.size() ? &rows.at(at) : nullptr;
}

bool TQueryDataSet::ReadToEnd(const std::function<bool(int rowsRead)> &going)
{
    if (!m_open || m_allRead)
        return true;
    if (!m_cursor.isEmpty()) {
        // The rows count as known without being held; row fetches their blocks when they are
        // shown.
        m_known += cursorRowsLeft();
        showReadRows();
        endReached(m_known);
        return true;
    }
    // The views get one insertion for the whole read instead of one per block, also when going
    // stops it or a read fails.
    m_quietRows = true;
    try {
        while (!m_allRead && going(m_known))
            readRows();
    } catch (...) {
        m_quietRows = false;
        showReadRows();
        throw;
    }
    m_quietRows = false;
    showReadRows();
    return m_allRead;
}

bool TQueryDataSet::ReadTo(int row)
{
    // With 256 known, row 600 reads two more blocks. A negative row reads nothing.
    while (row >= m_known && !m_allRead)
        readRows();
    return row >= 0 && row < m_known;
}

QVariant TQueryDataSet::FieldValue(int row, int column)
{
    if (!ReadTo(row) || column < 0 || column >= m_fields.size())
        return {};
    const QVariantList *values = this->row(row);
    return values != nullptr ? values->at(column) : QVariant();
}

int TQueryDataSet::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

int TQueryDataSet::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant TQueryDataSet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariantList *values = nullptr;
    // An exception must not pass through the view that asks, so the error goes out as a signal and
    // the cell stays empty.
    try {
        values = row(index.row());
    } catch (const TDatabaseError &error) {
        emit const_cast<TQueryDataSet *>(this)->databaseError(error.message());
    }
    if (values == nullptr)
        return {};
    const QVariant &value = values->at(index.column());
    if (m_fields.at(index.column()).fieldType == TFieldType::ftBlob && !value.isNull())
        return QStringLiteral("(BLOB)");
    return FieldText(value);
}

QVariant TQueryDataSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_fields.size() ? m_fields.at(section).name : QString();
    return section + 1;
}

bool TQueryDataSet::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_open && !m_allRead;
}

void TQueryDataSet::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        readRows();
    } catch (const TDatabaseError &error) {
        // Marks the end so the views stop asking for more and repeating the error; RowsCounted is
        // not emitted here.
        m_allRead = true;
        emit databaseError(error.message());
    }
}

} // namespace vexdbview

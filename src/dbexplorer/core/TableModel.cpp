/*
 * Shows one table or view as an editable grid, reading rows in fixed-size blocks on demand instead
 * of loading the whole table. Opening it settles the field list, the row key and the row count;
 * the key then drives paging, updates, deletes and finding a row again. Blocks are cached with the
 * least recently used dropped first, and edits discard the cache because they can shift rows
 * between blocks. A new row is held in memory as one extra last row until it is posted or
 * cancelled. Reads made for the view report database errors by signal, while the value readers,
 * posting and deleting throw them.
 */
#include "dbexplorer/core/TableModel.h"

#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>

namespace vexdbview {

namespace {

// Raised when an update or delete by key touches no row, which means the key read earlier no
// longer matches one.
const QString kRowGone =
    QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read.");

// A count of 3 gives "?, ?, ?"; 0 gives an empty string.
QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QStringLiteral(", "));
}

} // namespace

TTableModel::TTableModel(TADOConnection &connection, QObject *parent)
    : TDataSet(parent), m_connection(connection)
{
}

// The count is assigned last, so an exception at any step leaves it at 0. The catch block drops
// half-loaded fields and keys and still ends the reset, since views must see every begun reset
// finished.
void TTableModel::Open(const QString &tableText)
{
    beginResetModel();
    m_pending.reset();
    forgetBlocks();
    m_count = 0;
    m_fields.clear();
    m_key.clear();
    try {
        TSchema schema(m_connection);
        m_table = schema.FindTable(tableText);
        m_fields = schema.Columns(m_table);
        QList<TColumnInfo> key;
        for (const TColumnInfo &field : std::as_const(m_fields)) {
            if (field.keyPosition > 0)
                key.append(field);
        }
        // Key columns go in key order, not table order: with a at position 2 and b at position 1,
        // the key is b, a. Comparisons and ORDER BY then follow the primary key itself.
        std::sort(key.begin(), key.end(),
                  [](const TColumnInfo &a, const TColumnInfo &b) { return a.keyPosition < b.keyPosition; });
        for (const TColumnInfo &field : std::as_const(key))
            m_key.append(m_connection.Quoted(field.name));
        // An SQLite table without a declared primary key is keyed by its rowid. Tables created
        // WITHOUT ROWID must declare a primary key, so they do not reach this case.
        m_rowid = m_key.isEmpty() && !m_table.isView && m_connection.Engine() == TDatabaseEngine::SQLite
               && m_table.name != QLatin1String("sqlite_schema");
        if (m_rowid)
            m_key.append(QStringLiteral("rowid"));
        QSqlQuery count = m_connection.Execute(QStringLiteral("SELECT COUNT(*) FROM ") + m_table.quoted);
        m_count = count.next() ? count.value(0).toInt() : 0;
    } catch (...) {
        m_fields.clear();
        m_key.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

// Recounts the rows and drops the blocks and any pending row, but keeps the fields and key found
// by Open. A changed table definition needs a new Open.
void TTableModel::Reopen()
{
    beginResetModel();
    m_pending.reset();
    forgetBlocks();
    try {
        QSqlQuery count = m_connection.Execute(QStringLiteral("SELECT COUNT(*) FROM ") + m_table.quoted);
        m_count = count.next() ? count.value(0).toInt() : 0;
    } catch (...) {
        m_count = 0;
        endResetModel();
        throw;
    }
    endResetModel();
}

void TTableModel::Close()
{
    beginResetModel();
    m_pending.reset();
    forgetBlocks();
    m_count = 0;
    m_fields.clear();
    m_key.clear();
    endResetModel();
}

// The last keys must go together with the blocks: a stale one would make fetch start the next
// block at the wrong row.
void TTableModel::forgetBlocks()
{
    m_blocks.clear();
    m_lastKeys.clear();
}

// Empty when the table can be written or when nothing is open, so the text can also serve as a
// test.
QString TTableModel::ReadOnlyReason() const
{
    if (!ReadOnly() || m_fields.isEmpty())
        return {};
    return m_table.isView ? QStringLiteral("View '%1' is read-only: it has no key.").arg(m_table.text)
                          : QStringLiteral("Table '%1' is read-only: it has no primary key.").arg(m_table.text);
}

// The parentheses make a row value, so a key of several columns compares as one unit, left to
// right: (1, 9) sorts before (2, 0).
QString TTableModel::keyList() const
{
    return u'(' + m_key.join(QStringLiteral(", ")) + u')';
}

QString TTableModel::keyPlaceholders() const
{
    return u'(' + placeholders(m_key.size()) + u')';
}

// Paging by key in fetch and position counting in RowOfBookmark both depend on rows being read in
// exactly this key order.
QString TTableModel::orderBy() const
{
    if (!m_key.isEmpty())
        return QStringLiteral(" ORDER BY ") + m_key.join(QStringLiteral(", "));
    // A server table without a key is read in the order its rows are stored:
    // a plain scan may start anywhere when other scans of the table run.
    if (!m_table.isView && m_connection.Engine() == TDatabaseEngine::PostgreSQL)
        return QStringLiteral(" ORDER BY ctid");
    return {};
}

// Key columns come first, then all fields, so field i sits at query position key count + i. A blob
// is replaced by its length, which keeps blocks small and still tells null from not null.
QString TTableModel::selectList() const
{
    QStringList columns = m_key;
    const QString length =
        m_connection.Engine() == TDatabaseEngine::SQLite ? QStringLiteral("length(%1)") : QStringLiteral("octet_length(%1)");
    for (const TColumnInfo &field : m_fields) {
        const QString name = m_connection.Quoted(field.name);
        columns.append(field.fieldType == TFieldType::ftBlob ? length.arg(name) : name);
    }
    return columns.join(QStringLiteral(", "));
}

// Reads block number index. If the last key of the block before is known, the query starts just
// past it, sparing the engine from stepping over all earlier rows; otherwise, as after a jump far
// down, it skips index * kBlockRows rows by OFFSET.
TTableModel::Block TTableModel::fetch(int index) const
{
    QString statement = QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + m_table.quoted;
    QVariantList values;
    const auto after = m_lastKeys.constFind(index - 1);
    const bool seek = !m_key.isEmpty() && index > 0 && after != m_lastKeys.constEnd();
    if (seek) {
        statement += QStringLiteral(" WHERE ") + keyList() + QStringLiteral(" > ") + keyPlaceholders();
        values = *after;
    }
    statement += orderBy() + QStringLiteral(" LIMIT %1").arg(kBlockRows);
    if (!seek && index > 0)
        statement += QStringLiteral(" OFFSET %1").arg(qint64(index) * kBlockRows);
    QSqlQuery query = m_connection.Execute(statement, values);
    Block result;
    const int keys = int(m_key.size());
    while (query.next()) {
        QVariantList key;
        QVariantList row;
        for (int i = 0; i < keys; ++i)
            key.append(query.value(i));
        for (int i = 0; i < m_fields.size(); ++i)
            row.append(ServerValue(query, keys + i));
        result.keys.append(key);
        result.values.append(row);
    }
    // This key outlives the block itself: readBlock may evict the block, yet the one after it can
    // still be reached by key.
    if (!result.keys.isEmpty() && keys > 0)
        m_lastKeys.insert(index, result.keys.last());
    return result;
}

// Used where an exception must not escape, such as painting through data. A null result means
// either a row outside the stored ones or a failed read already reported by signal.
const TTableModel::Block *TTableModel::block(int row) const
{
    try {
        return readBlock(row);
    } catch (const TDatabaseError &error) {
        emit const_cast<TTableModel *>(this)->databaseError(error.message());
        return nullptr;
    }
}

// Row 2 * kBlockRows + 5 lies in block 2 at position 5. The returned pointer refers into the
// cache, so use it before another read can evict the block.
const TTableModel::Block *TTableModel::readBlock(int row) const
{
    if (row < 0 || row >= m_count)
        return nullptr;
    const int index = row / kBlockRows;
    auto found = m_blocks.find(index);
    if (found == m_blocks.end()) {
        // Fetching before evicting leaves the cache as it was if the query throws.
        Block fetched = fetch(index);
        if (m_blocks.size() >= kBlocksKept) {
            const auto oldest = std::min_element(m_blocks.begin(), m_blocks.end(),
                                                 [](const Block &a, const Block &b) { return a.used < b.used; });
            m_blocks.erase(oldest);
        }
        found = m_blocks.insert(index, fetched);
    }
    // Each access takes a higher stamp, so the smallest one marks the block unused for longest.
    found->used = ++m_useCounter;
    return &*found;
}

int TTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count + (m_pending ? 1 : 0);
}

int TTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

// For a blob the value is only a length, so a fixed mark is shown instead; a null blob stays blank
// like any other null.
QString TTableModel::displayText(int column, const QVariant &value) const
{
    if (value.isNull())
        return {};
    if (m_fields.at(column).fieldType == TFieldType::ftBlob)
        return QStringLiteral("(BLOB)");
    return FieldText(value);
}

// Editing and display get the same text, which lets setData recognise an unchanged cell. A row
// missing from its block, for instance because others deleted rows since the count, shows blank.
QVariant TTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int row = index.row();
    const int column = index.column();
    QVariant value;
    if (m_pending && row == m_count) {
        value = m_pending->at(column);
    } else {
        const Block *held = block(row);
        const int inBlock = row % kBlockRows;
        if (held == nullptr || inBlock >= held->values.size())
            return {};
        value = held->values.at(inBlock).at(column);
    }
    return displayText(column, value);
}

QVariant TTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_fields.size() ? m_fields.at(section).name : QString();
    return section + 1;
}

// Blobs are not editable in the grid, as the block does not hold their bytes.
Qt::ItemFlags TTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && !ReadOnly() && m_fields.at(index.column()).fieldType != TFieldType::ftBlob)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Turns typed text into the value to bind. For a boolean field " Yes" becomes true, and text
// outside the four accepted words, such as "2", becomes false; SQLite gets 1 or 0. Other types are
// bound as the text itself.
QVariant TTableModel::boundValue(int column, const QVariant &value) const
{
    const QString text = value.toString();
    // An emptied cell holds no value.
    if (text.isEmpty())
        return {};
    if (m_fields.at(column).fieldType == TFieldType::ftBoolean) {
        const QString lower = text.trimmed().toLower();
        const bool truth = lower == QLatin1String("true") || lower == QLatin1String("t") || lower == QLatin1String("1")
                        || lower == QLatin1String("yes");
        return m_connection.Engine() == TDatabaseEngine::SQLite ? QVariant(truth ? 1 : 0) : QVariant(truth);
    }
    return text;
}

// On the pending row this changes memory only, until PostPending; on a stored row it runs an
// UPDATE at once. Database errors go out by signal and return false.
bool TTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = index.row();
    if (m_pending && row == m_count) {
        (*m_pending)[index.column()] = boundValue(index.column(), value);
        emit dataChanged(index, index);
        return true;
    }
    // An editor closed without a change counts as success and sends no statement.
    if (data(index, Qt::EditRole) == value.toString())
        return true;
    const QVariantList key = Bookmark(row);
    if (key.isEmpty())
        return false;
    try {
        // Placeholders bind by position: the new value for SET comes first, then the key values
        // for WHERE.
        QVariantList values{boundValue(index.column(), value)};
        values.append(key);
        QSqlQuery update = m_connection.Execute(QStringLiteral("UPDATE ") + m_table.quoted + QStringLiteral(" SET ")
                                                    + m_connection.Quoted(m_fields.at(index.column()).name)
                                                    + QStringLiteral(" = ? WHERE ") + keyList() + QStringLiteral(" = ")
                                                    + keyPlaceholders(),
                                                values);
        if (update.numRowsAffected() == 0)
            throw TDatabaseError(kRowGone);
    } catch (const TDatabaseError &error) {
        emit databaseError(error.message());
        return false;
    }
    // An edited key can move the row: read every block again.
    forgetBlocks();
    emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, columnCount() - 1));
    return true;
}

// The key values of a row, in m_key order. Empty for the pending row, for a table without a key
// and after a failed read, so callers must check before using it.
QVariantList TTableModel::Bookmark(int row)
{
    const Block *held = block(row);
    const int inBlock = row % kBlockRows;
    if (held == nullptr || inBlock >= held->keys.size())
        return {};
    return held->keys.at(inBlock);
}

// Finds the row by counting the keys before it: with keys 2, 5 and 9, bookmark 5 has one smaller
// key and is row 1. The existence check comes first because the count alone would give a deleted
// key the position of its successor.
int TTableModel::RowOfBookmark(const QVariantList &bookmark)
{
    if (bookmark.isEmpty() || bookmark.size() != m_key.size())
        return -1;
    const QString where = QStringLiteral(" FROM ") + m_table.quoted + QStringLiteral(" WHERE ") + keyList();
    QSqlQuery exists = m_connection.Execute(QStringLiteral("SELECT 1") + where + QStringLiteral(" = ") + keyPlaceholders(),
                                            bookmark);
    if (!exists.next())
        return -1;
    QSqlQuery before = m_connection.Execute(
        QStringLiteral("SELECT COUNT(*)") + where + QStringLiteral(" < ") + keyPlaceholders(), bookmark);
    return before.next() ? before.value(0).toInt() : -1;
}

// Returns the raw value rather than display text. Blob bytes are queried anew on each call and not
// cached.
QVariant TTableModel::FieldValue(int row, int column)
{
    if (m_fields.at(column).fieldType != TFieldType::ftBlob) {
        const Block *held = readBlock(row);
        const int inBlock = row % kBlockRows;
        return held != nullptr && inBlock < held->values.size() ? held->values.at(inBlock).at(column) : QVariant();
    }
    const QString name = m_connection.Quoted(m_fields.at(column).name);
    QSqlQuery query =
        m_key.isEmpty()
            ? m_connection.Execute(QStringLiteral("SELECT %1 FROM %2 LIMIT 1 OFFSET %3").arg(name, m_table.quoted).arg(row))
            : m_connection.Execute(QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(name, m_table.quoted) + keyList()
                                       + QStringLiteral(" = ") + keyPlaceholders(),
                                   Bookmark(row));
    return query.next() ? query.value(0) : QVariant();
}

// Selects blobs in full, unlike the blocks, and leaves out the key prefix, so columns match
// m_fields one to one. The pending row is not part of it.
std::unique_ptr<TExportRows> TTableModel::ReadAllRows()
{
    QStringList columns;
    for (const TColumnInfo &field : std::as_const(m_fields))
        columns.append(m_connection.Quoted(field.name));
    return TExportRows::Open(m_connection, QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
                                               + QStringLiteral(" FROM ") + m_table.quoted + orderBy());
}

// A row that cannot be found yields one null per field, so the result can be indexed by column
// either way.
QVariantList TTableModel::RowValues(int row)
{
    const Block *held = readBlock(row);
    const int inBlock = row % kBlockRows;
    if (held == nullptr || inBlock >= held->values.size())
        return QVariantList(m_fields.size());
    QVariantList values = held->values.at(inBlock);
    // The block holds a blob's length; its bytes are read on their own.
    for (int column = 0; column < m_fields.size(); ++column) {
        if (m_fields.at(column).fieldType == TFieldType::ftBlob)
            values[column] = FieldValue(row, column);
    }
    return values;
}

// Calling it again while a row is pending returns that same row with its typed values kept.
int TTableModel::Append()
{
    if (ReadOnly())
        throw TDatabaseError(ReadOnlyReason());
    if (!m_pending) {
        // rowCount depends on m_pending, so it may change only between the begin and end calls.
        beginInsertRows({}, m_count, m_count);
        m_pending = QVariantList(m_fields.size());
        endInsertRows();
    }
    return m_count;
}

void TTableModel::CancelPending()
{
    if (!m_pending)
        return;
    beginRemoveRows({}, m_count, m_count);
    m_pending.reset();
    endRemoveRows();
}

// Null cells are left out so that column defaults and generated keys apply: with only name filled
// in, the statement lists just name. If the insert throws, the pending row stays and can be
// corrected. Returns the new row's position in key order, or -1 when nothing was pending or the
// row is not found again.
int TTableModel::PostPending()
{
    if (!m_pending)
        return -1;
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!m_pending->at(i).isNull()) {
            columns.append(m_connection.Quoted(m_fields.at(i).name));
            values.append(m_pending->at(i));
        }
    }
    // The engine hands back the key it stored, including generated parts, which is how the row is
    // found after reopening.
    const QString returning = QStringLiteral(" RETURNING ") + m_key.join(QStringLiteral(", "));
    QSqlQuery insert =
        columns.isEmpty()
            ? m_connection.Execute(QStringLiteral("INSERT INTO ") + m_table.quoted + QStringLiteral(" DEFAULT VALUES") + returning)
            : m_connection.Execute(QStringLiteral("INSERT INTO ") + m_table.quoted + QStringLiteral(" (")
                                       + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                                       + placeholders(values.size()) + u')' + returning,
                                   values);
    QVariantList key;
    if (insert.next()) {
        for (int i = 0; i < m_key.size(); ++i)
            key.append(insert.value(i));
    }
    // Ends the insert statement before Reopen runs further queries on the same connection.
    insert.finish();
    Reopen();
    return RowOfBookmark(key);
}

// Deleting the pending row just discards it, without touching the database. After a stored row is
// deleted, Reopen recounts, which also drops a pending row.
void TTableModel::DeleteRecord(int row)
{
    if (m_pending && row == m_count) {
        CancelPending();
        return;
    }
    if (ReadOnly())
        throw TDatabaseError(ReadOnlyReason());
    const QVariantList key = Bookmark(row);
    // Without a key there is no row to name, and a failed read has already been reported by
    // Bookmark's block lookup.
    if (key.isEmpty())
        return;
    QSqlQuery remove = m_connection.Execute(QStringLiteral("DELETE FROM ") + m_table.quoted + QStringLiteral(" WHERE ")
                                                + keyList() + QStringLiteral(" = ") + keyPlaceholders(),
                                            key);
    if (remove.numRowsAffected() == 0)
        throw TDatabaseError(kRowGone);
    Reopen();
}

} // namespace vexdbview

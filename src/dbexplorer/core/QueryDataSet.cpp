#include "dbexplorer/core/QueryDataSet.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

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

} // namespace

void TQueryDataSet::Open(QSqlQuery query)
{
    Close();
    beginResetModel();
    m_query = std::move(query);
    const QSqlRecord record = m_query.record();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        TColumnInfo column;
        column.name = field.name();
        column.fieldType = fieldTypeOf(field);
        column.size = field.length() > 0 && column.fieldType == TFieldType::ftWideString ? field.length() : 0;
        m_fields.append(column);
    }
    m_open = true;
    m_allRead = false;
    endResetModel();
    try {
        readRows(kBlockRows);
    } catch (...) {
        Close();
        throw;
    }
}

void TQueryDataSet::Close()
{
    if (!m_open)
        return;
    int count = int(m_rows.size());
    if (!m_allRead) {
        // Counted without keeping the rows: the count line must stand.
        while (m_query.next())
            ++count;
    }
    beginResetModel();
    m_query = QSqlQuery();
    m_fields.clear();
    m_rows.clear();
    m_open = false;
    endResetModel();
    endReached(count);
    m_allRead = true;
}

void TQueryDataSet::endReached(int count)
{
    if (m_allRead)
        return;
    m_allRead = true;
    emit RowsCounted(count);
}

void TQueryDataSet::readRows(int count)
{
    if (m_allRead || count <= 0)
        return;
    QList<QVariantList> read;
    const int columns = int(m_fields.size());
    bool ended = false;
    while (read.size() < count) {
        if (!m_query.next()) {
            if (m_query.lastError().isValid())
                throw TDatabaseError(DatabaseErrorText(m_query.lastError()));
            ended = true;
            break;
        }
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(ServerValue(m_query, i));
        read.append(std::move(row));
    }
    if (!read.isEmpty()) {
        const int first = int(m_rows.size());
        beginInsertRows({}, first, first + int(read.size()) - 1);
        m_rows.append(std::move(read));
        endInsertRows();
    }
    if (ended) {
        m_query.finish();
        endReached(int(m_rows.size()));
    }
}

bool TQueryDataSet::ReadTo(int row)
{
    while (row >= m_rows.size() && !m_allRead)
        readRows(std::max(kBlockRows, row + 1 - int(m_rows.size())));
    return row >= 0 && row < m_rows.size();
}

QVariant TQueryDataSet::FieldValue(int row, int column)
{
    if (!ReadTo(row) || column < 0 || column >= m_fields.size())
        return {};
    return m_rows.at(row).at(column);
}

int TQueryDataSet::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TQueryDataSet::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant TQueryDataSet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || index.row() >= m_rows.size())
        return {};
    const QVariant &value = m_rows.at(index.row()).at(index.column());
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
        readRows(kBlockRows);
    } catch (const TDatabaseError &error) {
        m_allRead = true;
        emit databaseError(error.message());
    }
}

} // namespace vexdbview

/*
 * Appends blocks of rows to one temporary file and finds each again by the offset noted under its
 * index. Put makes the file on first use; Take needs an index that Holds confirms; Clear drops
 * offsets and file together.
 */
#include "dbexplorer/core/RowBlockFile.h"

#include "Common/database/AdoConnection.h"

#include <QDataStream>

namespace vexdbview {

void TRowBlockFile::fail()
{
    throw TDatabaseError(QStringLiteral("The rows read cannot be set aside in %1: %2")
                             .arg(m_file->fileName(), m_file->errorString()));
}

void TRowBlockFile::Put(int index, const QList<QVariantList> &rows)
{
    if (m_file == nullptr) {
        m_file = std::make_unique<QTemporaryFile>();
        if (!m_file->open())
            fail();
    }
    // A stream keeps each value's type and whether it is null.
    const qint64 offset = m_file->size();
    // Take moves the position, so each block starts from the end again.
    if (!m_file->seek(offset))
        fail();
    QDataStream stream(m_file.get());
    stream << rows;
    if (stream.status() != QDataStream::Ok)
        fail();
    // Noted last, so Holds knows no block whose write failed.
    m_offsets.insert(index, offset);
}

QList<QVariantList> TRowBlockFile::Take(int index)
{
    if (!m_file->seek(m_offsets.value(index)))
        fail();
    QDataStream stream(m_file.get());
    QList<QVariantList> rows;
    stream >> rows;
    if (stream.status() != QDataStream::Ok)
        fail();
    return rows;
}

void TRowBlockFile::Clear()
{
    m_offsets.clear();
    m_file.reset();
}

} // namespace vexdbview

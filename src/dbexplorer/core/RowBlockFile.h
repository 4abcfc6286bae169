#pragma once
// Blocks of rows set aside in a temporary file, to be read back by their
// index: the rows of a result read once, forward, that the grid may want
// again after they left memory.

#include <QHash>
#include <QTemporaryFile>
#include <QVariantList>

#include <memory>

namespace vexdbview {

class TRowBlockFile {
public:
    bool Holds(int index) const { return m_offsets.contains(index); }
    // Sets rows aside as block index. Throws TDatabaseError when the file
    // cannot be written.
    void Put(int index, const QList<QVariantList> &rows);
    // The rows put as block index. Throws TDatabaseError.
    QList<QVariantList> Take(int index);
    // Forgets every block; the file goes.
    void Clear();

private:
    [[noreturn]] void fail();

    std::unique_ptr<QTemporaryFile> m_file; // made with the first block
    QHash<int, qint64> m_offsets;
};

} // namespace vexdbview

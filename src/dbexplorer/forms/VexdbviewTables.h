#pragma once
// The table window: one table or view opened from the schema tree.

#include "dbexplorer/forms/VexdbviewBaseMDI.h"

#include <QString>

namespace vexdbview {

class TTableModel;

class TfMDITable : public TfBaseMDI {
    Q_OBJECT
public:
    explicit TfMDITable(TfVexdbview &owner, QWidget *parent = nullptr);

    // Opens the table the tree's text names; throws TDatabaseError.
    void SetTableName(const QString &name);
    const QString &TableName() const { return m_tableName; }

    // Reads the table again and goes back to the record it stood on; while
    // an edit is open or an added row is not posted, it waits.
    void Execute() override;
    void Activated() override;

private:
    TTableModel *m_table;
    QString m_tableName;
};

} // namespace vexdbview

#pragma once
// TfDbSelect: the modal table and field picker (TDbSelect) over a database
// given by its connection string. A tree of the tables; in field mode each
// table opens into its fields when expanded. It exists only during one
// Display call.

#include "Common/database/DatabaseSelect.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfDbSelect : public QDialog
{
    Q_OBJECT

public:
    // Shows the tables of the database, or their fields unless tablesOnly;
    // on OK location takes the table name, or the table name, "." and the
    // field name. True for OK; location is left alone otherwise.
    static bool Display(const QString &connectionString, const QString &caption, QString &location, bool tablesOnly,
                        QWidget *owner = nullptr);

    TfDbSelect(const QString &connectionString, bool tablesOnly, QWidget *owner = nullptr);

    // Fills the tree from the database; false when it could not be read, the
    // tree then holding what was read before the failure.
    bool GetTableList();
    // The text of the selected node as Display hands it back.
    QString SelectedLocation() const;

    static TDbSelect::TNodeKind KindOf(const QTreeWidgetItem *node);

    QTreeWidget *tvAliases;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &text, TDbSelect::TNodeKind kind);
    void tvAliasesExpanding(QTreeWidgetItem *node);
    void tvAliasesChange();

    TDbSelect m_state;
};

#pragma once
// The connection-string editor (Vexdbview's Build..., the settings'
// database Setup...): every item of a connection string in a
// box of its own, passwords masked, and a pair of boxes for a new item.

#include "Common/database/ConnectionItems.h"

#include <QDialog>
#include <QList>
#include <QString>

class QFormLayout;
class QLineEdit;

class TfDataLinkProperties : public QDialog {
    Q_OBJECT
public:
    explicit TfDataLinkProperties(const QString &connectionString, QWidget *parent = nullptr);

    // The string as the boxes hold it: the items in their order, each with
    // its ";", an emptied item left out, the new item last.
    QString ConnectionString() const;

    QLineEdit *ValueBox(const QString &name) const;
    QLineEdit *edNewName;
    QLineEdit *edNewValue;

private:
    struct ItemBox {
        TConnectionItem item; // as the string gave it
        QLineEdit *box;
    };
    QList<ItemBox> m_items;
};

// Shows the dialog; the edited string, or the starting one when cancelled.
QString EditDataLink(const QString &connectionString, QWidget *parent);


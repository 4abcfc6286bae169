#pragma once
// TfValidateDatabaseParam: the condition dialog (TValidateDatabaseParam): a
// condition's name and its list of clauses, each edited in the clause
// dialog. It exists only during one Display call.

#include "Common/datamap/ValidateParams.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TFieldChooser;

class TfValidateDatabaseParam : public QDialog
{
    Q_OBJECT

public:
    // Edits the condition of a row (its caption number, its columns); true
    // with columns rewritten when the user pressed OK.
    static bool Display(const QString &caption, const QString &number, QStringList &columns, TFieldChooser *chooser,
                        QWidget *owner = nullptr);

    TfValidateDatabaseParam(const QString &number, const QStringList &columns, TFieldChooser *chooser,
                            QWidget *owner = nullptr);

    // The row's columns from the controls.
    QStringList SaveValues();

    QLabel *labName;
    QLineEdit *edName;
    QWidget *panDisabled;
    QLineEdit *edNo;
    QTreeWidget *lv;
    QPushButton *btnAdd, *btnRemove, *btnEdit;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    void btnAddClick();
    void btnEditClick();
    void btnRemoveClick();
    void lvSelectItem();

    TValidateDatabaseParam m_state;
    TFieldChooser *m_chooser;
};

#pragma once
// TfCheckDBParams: the database check dialog (TCheckDBParams): the check's
// name, action, error message, its conditions (each edited in the condition
// dialog) and the field that takes its result. It exists only during one
// Display call.

#include "Common/datamap/CheckDBParams.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class TFieldChooser;

class TfCheckDBParams : public QDialog
{
    Q_OBJECT

public:
    // Edits the check row (its number, its texts); true with subItems
    // rewritten when the user pressed OK.
    static bool Display(const QString &caption, const QString &number, QStringList &subItems, TFieldChooser *chooser,
                        QWidget *owner = nullptr);

    TfCheckDBParams(const QString &number, const QStringList &subItems, TFieldChooser *chooser,
                    QWidget *owner = nullptr);

    TCheckDBParams &State() { return m_state; }
    QStringList SaveValues();

    QLineEdit *edName, *edNo, *edErrorMessage;
    QGroupBox *grDB;
    QLabel *labDB, *labTrue, *labFalse;
    QLineEdit *edDB, *edTrue, *edFalse;
    QToolButton *sbtnDB;
    QCheckBox *chStoreInDB;
    QGroupBox *grAction;
    QRadioButton *radNone, *radFailOnTrue, *radFailOnFalse;
    QTreeWidget *lv;
    QPushButton *btnAdd, *btnRemove, *btnEdit;
    QAction *actCopy, *actPaste;
    QMenu *pmMove;
    QPushButton *btnOK, *btnCancel;

private:
    void takeControls();
    void fillConditions(int selected);
    int selectedRow() const;
    void btnAddClick(QPushButton *sender);
    void editCondition(int index);
    void EnableStoreInDB();
    void EnableOKButton();
    void lvSelectItem();
    void actCopyExecute();
    void actPasteExecute();
    void sbtnDBClick();

    TCheckDBParams m_state;
    TFieldChooser *m_chooser;
};

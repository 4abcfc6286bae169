#pragma once
// TfValidateParamEdit: the "Edit Clause" dialog (TValidateParamEdit): a
// database location, a rule and its value or ranges. It exists only during
// one Display call.

#include "Common/datamap/ValidateParamEdit.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TFieldChooser;

class TfValidateParamEdit : public QDialog
{
    Q_OBJECT

public:
    // Edits clause; true with clause changed when the user pressed OK. The
    // field button asks chooser, when there is one.
    static bool Display(const QString &caption, QString &clause, TFieldChooser *chooser, QWidget *owner = nullptr);

    TfValidateParamEdit(const QString &clause, TFieldChooser *chooser, QWidget *owner = nullptr);

    // The clause of the controls.
    QString Clause();

    QLabel *labValue;
    QLineEdit *edValue;
    QToolButton *sbtnDB;
    QGroupBox *grVerify;
    QLineEdit *edVerify;
    QRadioButton *radEquals, *radNotEquals, *radLessThan, *radGreaterThan, *radModLessThan, *radRange;
    QWidget *panRange;
    QLineEdit *edFrom1, *edTo1, *edFrom2, *edTo2;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    void takeControls();
    void edVerifyChange();
    void radClick();
    void sbtnDBClick();
    QRadioButton *radioOf(TValidateParamEdit::TRule rule) const;

    TValidateParamEdit m_state;
    TFieldChooser *m_chooser;
};

// Takes the characters a condition's edits refuse out of what is typed or
// pasted: the separators, and in a clause's location and value the operators.
void RefuseConditionSeparators(QLineEdit *edit, bool clause);

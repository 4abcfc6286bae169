#pragma once
// TfEditFuseVal: the value dialog (TEditFuseVal) for a whole fuse byte in
// hex, or for a one-time-programmable bit or byte with its "Read Only"
// choice. It exists only during one Display call.

#include "Common/project/EditFuseVal.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;
class THexEdit;

class TfEditFuseVal : public QDialog
{
    Q_OBJECT

public:
    // True when closed with OK; value is then the new value text.
    static bool Display(const QString &title, const QString &zeroText, const QString &oneText, const TFuseData &row,
                        QString &value, QWidget *owner = nullptr);

    TfEditFuseVal(const QString &title, const QString &zeroText, const QString &oneText, const TFuseData &row,
                  const QString &value, QWidget *owner = nullptr);

    // The value text OK hands back.
    QString Value() const { return m_state.Result(); }

    QWidget *panNormal;
    THexEdit *heValue;
    QWidget *panSpecial;
    QRadioButton *radReadOnly;
    QRadioButton *radProgrammed;
    QRadioButton *radUnprogrammed;
    QLabel *labFuseVal;
    THexEdit *heFuseVal;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void accept() override;

private:
    void radReadOnlyClick();

    TEditFuseVal m_state;
};

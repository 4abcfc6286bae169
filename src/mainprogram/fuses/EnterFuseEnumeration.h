#pragma once
// TfEnterFuseEnumeration: the enumeration dialog (TEnterFuseEnumeration)
// for a bit field: a list of the named values of its enumeration, or a hex
// edit when it has none. It exists only during one Display call.

#include "Common/project/EnterFuseEnumeration.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class THexEdit;

class TfEnterFuseEnumeration : public QDialog
{
    Q_OBJECT

public:
    // True when closed with OK; value is then the new value text.
    static bool Display(bool fuseSet, TDevice &device, QString &value, int bitIndex, int byteIndex,
                        QWidget *owner = nullptr);

    TfEnterFuseEnumeration(bool fuseSet, TDevice &device, const QString &value, int bitIndex, int byteIndex,
                           QWidget *owner = nullptr);

    // The value text OK hands back.
    QString Value() const { return m_state.Result(); }

    QGroupBox *grDescription;
    QLabel *labFuse0;
    QComboBox *cbEnums;
    THexEdit *heFuse0;
    QLabel *labHexValue;
    THexEdit *edHexValue;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void accept() override;

private:
    void cbEnumsChange(int index);

    TEnterFuseEnumeration m_state;
};

#pragma once
// TfEditSigmaFuseVal: the bit-box dialog (TEditSigmaFuseVal) for one lock
// byte of a Sigma device: a box per entry of its enumeration, each with its
// state text, and the byte they make. It exists only during one Display call.

#include "Common/project/EditSigmaFuseVal.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;
class THexEdit;

class TfEditSigmaFuseVal : public QDialog
{
    Q_OBJECT

public:
    // True when closed with OK; result is then the calculated byte. A device
    // without the enumeration gets an error box and no dialog (false).
    static bool Display(const QString &title, quint8 currentValue, TDevice &device, quint8 baseValue,
                        const QString &enumName, quint8 &result, QWidget *owner = nullptr);

    // The state must have been set up.
    explicit TfEditSigmaFuseVal(const TEditSigmaFuseVal &state, QWidget *owner = nullptr);

    quint8 Value() const { return m_state.Value; }

    // The fuse's name inside too: a window manager may cut the title.
    QLabel *labFuse;
    QLabel *labInstrauctions;
    QList<QCheckBox *> FCheckBoxes;
    QList<QLabel *> FBitLabels;
    QLabel *labNotShown;
    QLabel *labChangedBits; // which bits outside the boxes a change alters
    QWidget *panNormal;
    THexEdit *heValue;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void CheckBoxClick(int index, bool checked);
    void showValue();

    TEditSigmaFuseVal m_state;
};

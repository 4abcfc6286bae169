#pragma once
// TfSetAddress: "Set Communications Node Address", the new node address to
// program into the attached programmer. It exists only during one Display.

#include "components/widgets/DialogButtons.h"

class QPushButton;
class QSpinBox;

class TfSetAddress : public TEnterOkDialog
{
    Q_OBJECT

public:
    static constexpr int kHighestAddress = 31;

    // Starts both boxes at current; on OK newAddress takes the answer. True for OK.
    static bool Display(int current, int &newAddress, QWidget *owner = nullptr);

    explicit TfSetAddress(int current, QWidget *owner = nullptr);

    QSpinBox *spCurrent;
    QSpinBox *spNew;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};

#pragma once
// TfSetMUXChannel: the "Set Tindle MUX Channel" dialog (TSetMUXChannel):
// the channel the multiplexer is on and the one to switch to. It exists only
// during one Display call.

#include "Common/devsuite/SetMUXChannel.h"

#include <QDialog>

class QPushButton;
class QSpinBox;

class TfSetMUXChannel : public QDialog
{
    Q_OBJECT

public:
    // Asks for a channel from 1 to maximum, starting at current; on OK
    // channel takes the answer. True for OK.
    static bool Display(int current, int maximum, quint8 &channel, QWidget *owner = nullptr);

    TfSetMUXChannel(const TSetMUXChannel &state, QWidget *owner = nullptr);

    quint8 ChosenChannel();

    QSpinBox *spCurrent;
    QSpinBox *spNew;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    TSetMUXChannel m_state;
};

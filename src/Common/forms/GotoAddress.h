#pragma once
// TfGotoAddress: the "Goto Address" dialog of every hex grid (TGotoAddress):
// an address typed in hex, kept inside the range the grid shows. It exists
// only during one Display call.

#include "Common/devsuite/GotoAddress.h"
#include "components/widgets/DialogButtons.h"

#include <functional>

class QAction;
class QLabel;
class QPushButton;
class THexEdit;
class THexEditor;

class TfGotoAddress : public TEnterOkDialog
{
    Q_OBJECT

public:
    // Asks for an address between minimum and maximum, starting at address
    // (clamped); on OK address takes the answer. True for OK.
    static bool Display(qint32 minimum, qint32 maximum, qint32 &address, QWidget *owner = nullptr);
    // The Goto Address command of grid, which shows viewLength bytes: on OK
    // the grid's cursor moves to the chosen address.
    static void GotoInGrid(THexEditor &grid, qint64 viewLength);
    // Gives grid the Goto Address command (its pop-up menu and Ctrl+G) under
    // caption, for a grid whose shown length viewLength tells.
    static QAction *AddGotoAction(THexEditor &grid, const QString &caption, std::function<qint64()> viewLength);

    TfGotoAddress(const TGotoAddress &state, QWidget *owner = nullptr);

    // The address as typed so far, clamped.
    qint32 ChosenAddress() const;

    QLabel *labStartAddress;
    THexEdit *heAddress;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    TGotoAddress m_state;
};

#pragma once
// TfBlockFill: the buffer range dialog (TBlockFill) that every operation on
// part of a memory opens first: start, count and end, and the options of
// its mode. It exists only during one Display call.

#include "Common/devsuite/BlockFill.h"
#include "components/widgets/DialogButtons.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class THexEdit;

class TfBlockFill : public TEnterOkDialog
{
    Q_OBJECT

public:
    // Asks for the range of request; on OK result takes the choice. True for OK.
    static bool Display(const TBlockFillRequest &request, TBlockFillResult &result, QWidget *owner = nullptr);

    explicit TfBlockFill(const TBlockFillRequest &request, QWidget *owner = nullptr);

    const TBlockFill &State() const { return m_state; }
    void accept() override;

    QLabel *labStartAddress, *labTo, *labEndAddress, *labOffset, *labFill;
    THexEdit *heFrom, *heNo, *heEndAddress, *heOffset;
    QLineEdit *edWith;
    QPushButton *btnPreceeding, *btnTrailing, *btnEntire;
    QWidget *panStartEnd, *panErase, *panSplit, *panSkipBlank;
    QCheckBox *chAutoRange, *chEraseFlash, *chSplit, *chSkipBlank, *chVerifyData, *chCheckCRC;
    QPushButton *btnOK, *btnCancel;

private:
    void buildLayout();
    void connectHandlers();
    void showState();
    void takeChecks();

    TBlockFill m_state;
};

#pragma once
// The OK and Cancel buttons at the foot of the suite's dialogs.

#include <QDialog>

class QBoxLayout;
class QKeyEvent;
class QPushButton;

struct TDialogButtons
{
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

// Adds "&OK" (the default button, accepting the dialog, named btnOK) and
// "&Cancel" (rejecting it, named btnCancel) as the last row of layout.
TDialogButtons AddOkCancelButtons(QDialog &dialog, QBoxLayout &layout);

// A dialog whose Enter key first moves the focus to OK, so that the number
// box being typed in takes its text as it does on leaving, then closes the
// dialog with OK.
class TEnterOkDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TEnterOkDialog(QWidget *owner = nullptr) : QDialog(owner) {}

protected:
    void SetOkOnEnter(QPushButton *ok) { m_okOnEnter = ok; }
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPushButton *m_okOnEnter = nullptr;
};

#pragma once
// The OK and Cancel buttons at the foot of the suite's dialogs.

class QBoxLayout;
class QDialog;
class QPushButton;

struct TDialogButtons
{
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

// Adds "&OK" (the default button, accepting the dialog) and "&Cancel"
// (rejecting it) as the last row of layout.
TDialogButtons AddOkCancelButtons(QDialog &dialog, QBoxLayout &layout);

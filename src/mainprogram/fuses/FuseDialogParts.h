#pragma once
// What the fuse value dialogs share: a fixed dialog border that fits its
// contents, named OK and Cancel buttons, and hex edits of two digits that
// hold one byte.

class QBoxLayout;
class QString;
class QDialog;
class QWidget;
class THexEdit;
struct TDialogButtons;

// Adds the OK and Cancel row to layout, the dialog's own layout.
TDialogButtons AddFuseDialogButtons(QDialog &dialog, QBoxLayout &layout);
// hex: "0x00" view, otherwise decimal.
THexEdit *NewFuseHexEdit(QWidget *parent, const QString &name, bool hex);

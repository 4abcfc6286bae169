/*
 * Gives the fuse dialogs their common window frame, buttons and byte-sized hex edits.
 */
#include "mainprogram/fuses/FuseDialogParts.h"

#include "Common/project/EditFuseVal.h"
#include "components/widgets/DialogButtons.h"
#include "components/widgets/HexEdit.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

TDialogButtons AddFuseDialogButtons(QDialog &dialog, QBoxLayout &layout)
{
    // Replaces the whole flag set, and Qt hides a window whose flags change, so call this before
    // showing the dialog.
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The dialog keeps to its size hint, so hidden rows take no space.
    layout.setSizeConstraint(QLayout::SetFixedSize);
    const TDialogButtons buttons = AddOkCancelButtons(dialog, layout);
    buttons.ok->setObjectName(QStringLiteral("btnOK"));
    buttons.cancel->setObjectName(QStringLiteral("btnCancel"));
    return buttons;
}

THexEdit *NewFuseHexEdit(QWidget *parent, const QString &name, bool hex)
{
    auto *edit = new THexEdit(parent);
    edit->setObjectName(name);
    edit->SetDigits(2);
    edit->SetMaxValue(TEditFuseVal::kMaxValue);
    edit->SetMinValue(TEditFuseVal::kMinValue);
    edit->SetViewAsHex(hex);
    return edit;
}

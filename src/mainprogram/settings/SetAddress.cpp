#include "mainprogram/settings/SetAddress.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox *addressBox(QWidget *owner, const QString &name, int value)
{
    auto *box = new QSpinBox(owner);
    box->setObjectName(name);
    box->setRange(0, TfSetAddress::kHighestAddress);
    box->setValue(value);
    return box;
}

} // namespace

TfSetAddress::TfSetAddress(int current, QWidget *owner)
    : TEnterOkDialog(owner), spCurrent(addressBox(this, QStringLiteral("spCurrent"), current)),
      spNew(addressBox(this, QStringLiteral("spNew"), current))
{
    setObjectName(QStringLiteral("fSetAddress"));
    setWindowTitle(QStringLiteral("Set Communications Node Address"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    spCurrent->setEnabled(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Current Address:"), spCurrent);
    form->addRow(QStringLiteral("New Address:"), spNew);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    const TDialogButtons buttons = AddOkCancelButtons(*this, *layout);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    SetOkOnEnter(btnOK);
    spNew->setFocus();
}

bool TfSetAddress::Display(int current, int &newAddress, QWidget *owner)
{
    TfSetAddress dialog(current, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.spNew->interpretText();
    newAddress = dialog.spNew->value();
    return true;
}

#include "mainprogram/fuses/EditFuseVal.h"

#include "components/widgets/DialogButtons.h"
#include "components/widgets/HexEdit.h"
#include "mainprogram/fuses/FuseDialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TfEditFuseVal::TfEditFuseVal(const QString &title, const QString &zeroText, const QString &oneText,
                             const TFuseData &row, const QString &value, QWidget *owner)
    : QDialog(owner), panNormal(new QWidget(this)), heValue(NewFuseHexEdit(this, QStringLiteral("heValue"), true)),
      panSpecial(new QWidget(this)), radReadOnly(new QRadioButton(QStringLiteral("Read Only"), this)),
      radProgrammed(new QRadioButton(QStringLiteral("0 - PROGRAMMED"), this)),
      radUnprogrammed(new QRadioButton(QStringLiteral("1 - UNPROGRAMMED"), this)),
      labFuseVal(new QLabel(QStringLiteral("&Fuse Value"), this)),
      heFuseVal(NewFuseHexEdit(this, QStringLiteral("heFuseVal"), false))
{
    setObjectName(QStringLiteral("fEditFuseVal"));
    m_state.Setup(title, zeroText, oneText, row, value);
    setWindowTitle(m_state.Caption);

    panNormal->setObjectName(QStringLiteral("panNormal"));
    auto *normal = new QHBoxLayout(panNormal);
    normal->setContentsMargins(0, 0, 0, 0);
    auto *valueLabel = new QLabel(QStringLiteral("&Fuse Value"), panNormal);
    valueLabel->setBuddy(heValue);
    normal->addWidget(valueLabel);
    normal->addWidget(heValue, 1);

    panSpecial->setObjectName(QStringLiteral("panSpecial"));
    radReadOnly->setObjectName(QStringLiteral("radReadOnly"));
    radProgrammed->setObjectName(QStringLiteral("radProgrammed"));
    radUnprogrammed->setObjectName(QStringLiteral("radUnprogrammed"));
    labFuseVal->setObjectName(QStringLiteral("labFuseVal"));
    labFuseVal->setBuddy(heFuseVal);
    auto *special = new QVBoxLayout(panSpecial);
    special->setContentsMargins(0, 0, 0, 0);
    special->addWidget(radReadOnly);
    special->addWidget(radProgrammed);
    special->addWidget(radUnprogrammed);
    auto *fuseValue = new QHBoxLayout;
    fuseValue->addWidget(labFuseVal);
    fuseValue->addWidget(heFuseVal, 1);
    special->addLayout(fuseValue);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panNormal);
    layout->addWidget(panSpecial);
    const TDialogButtons buttons = AddFuseDialogButtons(*this, *layout);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;

    panNormal->setVisible(!m_state.Special);
    panSpecial->setVisible(m_state.Special);
    radProgrammed->setText(m_state.ProgrammedCaption);
    radUnprogrammed->setText(m_state.UnprogrammedCaption);
    radUnprogrammed->setVisible(m_state.UnprogrammedShown);
    labFuseVal->setVisible(m_state.FuseValShown);
    heFuseVal->setVisible(m_state.FuseValShown);
    heValue->SetIntValue(m_state.Value);
    heFuseVal->SetIntValue(m_state.Value);
    switch (m_state.Choice) {
    case TEditFuseVal::TChoice::ReadOnly:
        radReadOnly->setChecked(true);
        break;
    case TEditFuseVal::TChoice::Programmed:
        radProgrammed->setChecked(true);
        break;
    case TEditFuseVal::TChoice::Unprogrammed:
        radUnprogrammed->setChecked(true);
        break;
    }
    radReadOnlyClick();
    for (QRadioButton *radio : {radReadOnly, radProgrammed, radUnprogrammed})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                radReadOnlyClick();
        });
}

void TfEditFuseVal::radReadOnlyClick()
{
    m_state.Choose(radReadOnly->isChecked()        ? TEditFuseVal::TChoice::ReadOnly
                   : radProgrammed->isChecked()    ? TEditFuseVal::TChoice::Programmed
                                                   : TEditFuseVal::TChoice::Unprogrammed);
    labFuseVal->setEnabled(m_state.FuseValEnabled);
    heFuseVal->setEnabled(m_state.FuseValEnabled);
}

void TfEditFuseVal::accept()
{
    THexEdit *shown = m_state.Special ? heFuseVal : heValue;
    shown->ValidateText();
    m_state.SetValue(shown->IntValue());
    QDialog::accept();
}

bool TfEditFuseVal::Display(const QString &title, const QString &zeroText, const QString &oneText,
                            const TFuseData &row, QString &value, QWidget *owner)
{
    TfEditFuseVal dialog(title, zeroText, oneText, row, value, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.Value();
    return true;
}

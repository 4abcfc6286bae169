#include "mainprogram/fuses/EditSigmaFuseVal.h"

#include "Common/forms/QorMessageDlg.h"
#include "components/widgets/DialogButtons.h"
#include "components/widgets/HexEdit.h"
#include "mainprogram/fuses/FuseDialogParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfEditSigmaFuseVal::TfEditSigmaFuseVal(const TEditSigmaFuseVal &state, QWidget *owner)
    : QDialog(owner), labFuse(new QLabel(state.Caption, this)), labInstrauctions(new QLabel(QStringLiteral("Check the box to Program the specific fuse"), this)),
      labNotShown(new QLabel(this)), labChangedBits(new QLabel(this)), panNormal(new QWidget(this)),
      heValue(NewFuseHexEdit(panNormal, QStringLiteral("heValue"), true)),
      m_state(state)
{
    setObjectName(QStringLiteral("fEditSigmaFuseVal"));
    setWindowTitle(m_state.Caption);
    labFuse->setObjectName(QStringLiteral("labFuse"));
    QFont bold = labFuse->font();
    bold.setBold(true);
    labFuse->setFont(bold);
    labInstrauctions->setObjectName(QStringLiteral("labInstrauctions"));

    auto *boxes = new QGridLayout;
    boxes->setColumnStretch(2, 1);
    for (int i = 0; i < m_state.Boxes.size(); ++i) {
        const TEditSigmaFuseVal::TBox &box = m_state.Boxes[i];
        auto *check = new QCheckBox(box.Caption, this);
        check->setObjectName(QStringLiteral("ch") + QString::number(i));
        check->setChecked(box.Checked);
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("lab") + QString::number(i));
        boxes->addWidget(check, i, 0);
        boxes->addWidget(label, i, 1);
        FCheckBoxes << check;
        FBitLabels << label;
        connect(check, &QCheckBox::toggled, this, [this, i](bool on) { CheckBoxClick(i, on); });
    }
    labNotShown->setObjectName(QStringLiteral("labNotShown"));
    labNotShown->setText(m_state.NotShownText());
    labNotShown->setVisible(m_state.NotShown > 0);
    labNotShown->setWordWrap(true);
    labChangedBits->setObjectName(QStringLiteral("labChangedBits"));
    labChangedBits->setText(m_state.ChangedBitsText());
    labChangedBits->setVisible(!labChangedBits->text().isEmpty());
    labChangedBits->setWordWrap(true);

    panNormal->setObjectName(QStringLiteral("panNormal"));
    panNormal->setEnabled(false);
    heValue->setBackgroundRole(QPalette::Button);
    heValue->setAutoFillBackground(true);
    auto *normal = new QHBoxLayout(panNormal);
    normal->setContentsMargins(0, 0, 0, 0);
    normal->addWidget(new QLabel(QStringLiteral("Calculated Hex Value"), panNormal));
    normal->addWidget(heValue, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labFuse);
    layout->addWidget(labInstrauctions);
    layout->addLayout(boxes);
    layout->addWidget(labNotShown);
    layout->addWidget(labChangedBits);
    layout->addWidget(panNormal);
    const TDialogButtons buttons = AddFuseDialogButtons(*this, *layout);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    showValue();
}

void TfEditSigmaFuseVal::CheckBoxClick(int index, bool checked)
{
    m_state.CheckBoxClick(index, checked);
    showValue();
}

void TfEditSigmaFuseVal::showValue()
{
    for (int i = 0; i < FBitLabels.size(); ++i)
        FBitLabels[i]->setText(m_state.Boxes[i].Label);
    heValue->SetIntValue(m_state.Value);
}

bool TfEditSigmaFuseVal::Display(const QString &title, quint8 currentValue, TDevice &device, quint8 baseValue,
                                 const QString &enumName, quint8 &result, QWidget *owner)
{
    TEditSigmaFuseVal state;
    if (!state.Setup(title, currentValue, device, baseValue, enumName)) {
        QorMessageDlg(state.Error, mtError, {mbOK});
        return false;
    }
    TfEditSigmaFuseVal dialog(state, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    result = dialog.Value();
    return true;
}

/*
 * Lets the user pick one fuse value from a list of named values or type it as hex; m_state decides
 * which of the two is visible. The constructor fills the widgets from m_state, and a choice in the
 * list goes through cbEnumsChange into the state, whose EnumValue then appears in the disabled hex
 * field. A typed value reaches the state only in accept. Display runs the dialog modally and
 * replaces the caller's text only after OK.
 */
#include "mainprogram/fuses/EnterFuseEnumeration.h"

#include "components/widgets/DialogButtons.h"
#include "components/widgets/HexEdit.h"
#include "mainprogram/fuses/FuseDialogParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

TfEnterFuseEnumeration::TfEnterFuseEnumeration(bool fuseSet, TDevice &device, const QString &value, int bitIndex,
                                               int byteIndex, QWidget *owner)
    : QDialog(owner), grDescription(new QGroupBox(QStringLiteral("Enter Value for Fuse "), this)),
      labFuse0(new QLabel(QStringLiteral("Fuse Value:"), grDescription)), cbEnums(new QComboBox(grDescription)),
      heFuse0(NewFuseHexEdit(grDescription, QStringLiteral("heFuse0"), true)),
      labHexValue(new QLabel(QStringLiteral("Hex Value:"), grDescription)),
      edHexValue(NewFuseHexEdit(grDescription, QStringLiteral("edHexValue"), true))
{
    setObjectName(QStringLiteral("fEnterFuseEnumeration"));
    setWindowTitle(QStringLiteral("Enter Fuse Value"));
    // Setup comes first because the title, the list, the start values and the visibility below are
    // all read from m_state.
    m_state.Setup(fuseSet, device, value, bitIndex, byteIndex);

    grDescription->setObjectName(QStringLiteral("grDescription"));
    grDescription->setTitle(m_state.Caption);
    cbEnums->setObjectName(QStringLiteral("cbEnums"));
    cbEnums->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    heFuse0->setToolTip(QStringLiteral("Enter Hex value for corresponding Fuse Byte e.g. 0xF9"));
    heFuse0->SetShowIntegerHint(false);
    edHexValue->setEnabled(false);
    edHexValue->setBackgroundRole(QPalette::Button);
    edHexValue->setAutoFillBackground(true);

    auto *grid = new QGridLayout(grDescription);
    grid->addWidget(labFuse0, 0, 0);
    grid->addWidget(cbEnums, 0, 1);
    // The list and the hex edit share cell (0, 1); ListShown makes one visible and hides the
    // other.
    grid->addWidget(heFuse0, 0, 1);
    grid->addWidget(labHexValue, 1, 0);
    grid->addWidget(edHexValue, 1, 1);
    grid->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grDescription);
    const TDialogButtons buttons = AddFuseDialogButtons(*this, *layout);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;

    cbEnums->setVisible(m_state.ListShown);
    labHexValue->setVisible(m_state.ListShown);
    edHexValue->setVisible(m_state.ListShown);
    heFuse0->setVisible(!m_state.ListShown);
    labFuse0->setBuddy(m_state.ListShown ? static_cast<QWidget *>(cbEnums) : heFuse0);
    for (const TEnterFuseEnumeration::TItem &item : m_state.Items)
        cbEnums->addItem(item.Text, item.Value);
    cbEnums->setCurrentIndex(m_state.Selected);
    heFuse0->SetIntValue(m_state.HexValue);
    cbEnumsChange(m_state.Selected);
    // Connected after the list is filled: adding the first item to an empty combo box makes it
    // current and emits currentIndexChanged, which would hand index 0 to the state before Selected
    // is applied. The direct call above sets the first hex value instead.
    connect(cbEnums, &QComboBox::currentIndexChanged, this, &TfEnterFuseEnumeration::cbEnumsChange);
}

void TfEnterFuseEnumeration::cbEnumsChange(int index)
{
    m_state.cbEnumsChange(index);
    edHexValue->SetIntValue(m_state.EnumValue);
}

void TfEnterFuseEnumeration::accept()
{
    // With the list shown the state already follows the selection. Otherwise the text is validated
    // before IntValue is read and stored, so Result can use it once the dialog has closed.
    if (!m_state.ListShown) {
        heFuse0->ValidateText();
        m_state.SetHexValue(heFuse0->IntValue());
    }
    QDialog::accept();
}

bool TfEnterFuseEnumeration::Display(bool fuseSet, TDevice &device, QString &value, int bitIndex, int byteIndex,
                                     QWidget *owner)
{
    TfEnterFuseEnumeration dialog(fuseSet, device, value, bitIndex, byteIndex, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.Value();
    return true;
}

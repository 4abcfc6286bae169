/*
 * Edits a set of fuse bytes as a column of captioned hex edits. The constructor has m_state split
 * the incoming text into Values, Labels and Shown and copies these to the widgets; Values() goes
 * the other way, from the edits through SetValue to the joined text. Display ties the two together
 * around one modal run.
 */
#include "mainprogram/fuses/EnterFuseValues.h"

#include "components/widgets/DialogButtons.h"
#include "components/widgets/HexEdit.h"
#include "mainprogram/fuses/FuseDialogParts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

TfEnterFuseValues::TfEnterFuseValues(bool security, TDevice &device, const QString &values, int count,
                                     QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("fEnterFuseValues"));
    setWindowTitle(QStringLiteral("Enter Fuse Values"));
    m_state.Setup(security, device, values, count);

    auto *group = new QGroupBox(QStringLiteral("Enter the value for each Fuse Byte"), this);
    auto *grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    // Row k holds label k and edit k, matching index k in the state. Pairs that are not shown are
    // still created and only hidden, because Values() goes through all kEditCount edits without a
    // null check.
    for (int k = 0; k < TEnterFuseValues::kEditCount; ++k) {
        const size_t i = size_t(k);
        heFuse[i] = NewFuseHexEdit(group, QStringLiteral("heFuse") + QString::number(k), true);
        heFuse[i]->SetShowIntegerHint(false);
        heFuse[i]->setToolTip(QStringLiteral("Enter Hex value for corresponding Fuse Byte e.g. 0xF9"));
        heFuse[i]->SetIntValue(m_state.Values[i]);
        labFuse[i] = new QLabel(m_state.Labels[i], group);
        labFuse[i]->setObjectName(QStringLiteral("labFuse") + QString::number(k));
        labFuse[i]->setBuddy(heFuse[i]);
        grid->addWidget(labFuse[i], k, 0);
        grid->addWidget(heFuse[i], k, 1);
        labFuse[i]->setVisible(m_state.Shown[i]);
        heFuse[i]->setVisible(m_state.Shown[i]);
    }

    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(QStringLiteral("Click <OK> to convert these Fuse Hex values"), this);
    hint->setTextFormat(Qt::PlainText);
    layout->addWidget(hint);
    layout->addWidget(group);
    const TDialogButtons buttons = AddFuseDialogButtons(*this, *layout);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
}

QString TfEnterFuseValues::Values()
{
    for (int k = 0; k < TEnterFuseValues::kEditCount; ++k) {
        // Validation comes before IntValue is read, and hidden edits are stored too.
        heFuse[size_t(k)]->ValidateText();
        m_state.SetValue(k, heFuse[size_t(k)]->IntValue());
    }
    return m_state.Result();
}

bool TfEnterFuseValues::Display(bool security, TDevice &device, QString &values, int count, QWidget *owner)
{
    TfEnterFuseValues dialog(security, device, values, count, owner);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    // exec only hides the dialog; it is a local object, so its edits can still be read here.
    values = dialog.Values();
    return confirmed;
}

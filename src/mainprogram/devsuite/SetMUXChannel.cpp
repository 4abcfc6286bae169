#include "mainprogram/devsuite/SetMUXChannel.h"

#include "components/widgets/DialogButtons.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfSetMUXChannel::TfSetMUXChannel(const TSetMUXChannel &state, QWidget *owner)
    : QDialog(owner), spCurrent(new QSpinBox(this)), spNew(new QSpinBox(this)), m_state(state)
{
    setObjectName(QStringLiteral("fSetMUXChannel"));
    setWindowTitle(QStringLiteral("Set Tindle MUX Channel"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    spCurrent->setObjectName(QStringLiteral("spCurrent"));
    spCurrent->setRange(TSetMUXChannel::FirstChannel, TSetMUXChannel::LastShownChannel);
    spCurrent->setValue(m_state.CurrentChannel);
    spCurrent->setEnabled(false);
    spNew->setObjectName(QStringLiteral("spNew"));
    spNew->setRange(TSetMUXChannel::FirstChannel, m_state.MaximumChannel);
    spNew->setValue(m_state.NewChannel);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Current Channel:"), spCurrent);
    form->addRow(QStringLiteral("New Channel:"), spNew);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    const TDialogButtons buttons = AddOkCancelButtons(*this, *layout);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    spNew->setFocus();
}

quint8 TfSetMUXChannel::ChosenChannel()
{
    spNew->interpretText();
    m_state.SetNewChannel(spNew->value());
    return m_state.Chosen();
}

bool TfSetMUXChannel::Display(int current, int maximum, quint8 &channel, QWidget *owner)
{
    TfSetMUXChannel dialog(TSetMUXChannel(current, maximum), owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    channel = dialog.ChosenChannel();
    return true;
}

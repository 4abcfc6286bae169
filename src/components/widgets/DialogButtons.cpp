#include "components/widgets/DialogButtons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>

TDialogButtons AddOkCancelButtons(QDialog &dialog, QBoxLayout &layout)
{
    auto *box = new QDialogButtonBox;
    TDialogButtons buttons;
    buttons.ok = box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons.cancel = box->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    buttons.ok->setDefault(true);
    buttons.ok->setObjectName(QStringLiteral("btnOK"));
    buttons.cancel->setObjectName(QStringLiteral("btnCancel"));
    layout.addWidget(box);
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

void TEnterOkDialog::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || !m_okOnEnter || !m_okOnEnter->isEnabled()) {
        QDialog::keyPressEvent(event);
        return;
    }
    m_okOnEnter->setFocus(Qt::OtherFocusReason);
    accept();
}

#include "Common/forms/Login.h"

#include "components/widgets/DialogButtons.h"
#include "Common/database/SupervisorPassword.h"
#include "Common/forms/QorMessageDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfLogin::TfLogin(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Supervisor Login.."));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please Enter the required Supervisor password to Logon to the System")));
    auto *row = new QHBoxLayout;
    edPassword = new QLineEdit;
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    auto *label = new QLabel(QStringLiteral("&Password"));
    label->setBuddy(edPassword);
    row->addWidget(label);
    row->addWidget(edPassword, 1);
    layout->addLayout(row);
    const TDialogButtons buttons = AddOkCancelButtons(*this, *layout);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    connect(edPassword, &QLineEdit::textChanged, this, &TfLogin::edPasswordChange);
    edPasswordChange();
}

QString TfLogin::GetPassword() const
{
    return edPassword->text();
}

void TfLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    edPassword->clear();
    edPassword->setFocus();
}

void TfLogin::edPasswordChange()
{
    btnOK->setEnabled(!edPassword->text().isEmpty());
}

bool CanDeleteRepository(QWidget *parent)
{
    TfLogin login(parent);
    if (login.exec() != QDialog::Accepted)
        return false;
    if (CheckSupervisorPassword(login.GetPassword()))
        return true;
    QorMessageDlg(QStringLiteral("Invalid Password!!\nPlease try again."), mtError, {mbOK});
    return false;
}

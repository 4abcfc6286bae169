#include "Common/forms/Login.h"

#include "Common/database/SupervisorPassword.h"
#include "Common/forms/QorMessageDlg.h"

#include <QDialogButtonBox>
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
    edPassword->setEchoMode(QLineEdit::Password);
    auto *label = new QLabel(QStringLiteral("&Password"));
    label->setBuddy(edPassword);
    row->addWidget(label);
    row->addWidget(edPassword, 1);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox;
    btnOK = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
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

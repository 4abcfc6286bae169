#pragma once
// TfLogin: asks for the supervisor password; OK only while something is typed.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfLogin(QWidget *parent = nullptr);

    QString GetPassword() const;

    QLineEdit *edPassword = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void edPasswordChange();
};

// The supervisor gate: the login, then the password check; a wrong password
// is shown. True when the right password was given.
bool CanDeleteRepository(QWidget *parent = nullptr);

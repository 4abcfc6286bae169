#pragma once
// The connection dialog "Login": provider, data source, catalog and the way
// of logging on, over its state TLogin. Made once by the main window and
// kept; its boxes keep their values between shows, also after Cancel.

#include "dbexplorer/core/Login.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vexdbview {

class TfLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfLogin(QWidget *parent = nullptr);

    void SetConnectionString(const QString &S);
    void ParseConnectionString(const QString &S);
    QString GetConnectionString();

    const TLogin &State() const { return m_state; }
    QString DataSource() const { return m_state.DataSource; }
    QString Catalog() const { return m_state.Catalog; }
    // The selected provider item, "name=description"; empty when none.
    QString ProviderText() const;

    // What Load from UDL... and Save to UDL... do with the file chosen.
    void LoadFromUDL(const QString &path);
    void SaveToUDL(const QString &path);

    void done(int result) override;

    QComboBox *cbProvider;
    QLineEdit *edSource;
    QLabel *labCatalog;
    QLineEdit *edCatalog;
    QRadioButton *radSSPI;
    QRadioButton *radUserName;
    QLabel *labUserName;
    QLineEdit *edUserName;
    QLabel *labPassword;
    QLineEdit *edPassword;
    QPushButton *btnBuild;
    QPushButton *btnLoad;
    QPushButton *btnSaveToUDL;
    QPushButton *btnOK;
    QPushButton *btnCancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void EnableUserControls(bool enabled);
    void readBoxes();
    void showState();
    void btnBuildClick();
    void btnLoadClick();
    void btnSaveToUDLClick();

    TLogin m_state;
};

} // namespace vexdbview

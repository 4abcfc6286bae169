#pragma once
// The Database page's own widgets: the production database's provider and
// data source as the settings show them, "Database..." that opens those
// settings, "Browse..." that picks the main table, checked before the
// builder stores it, and "Update" that reads the version details.

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class TMainWindowHost;
class TScriptBuilder;
class TScriptBuilderHost;

class TScriptBuilderDatabasePage : public QWidget {
    Q_OBJECT
public:
    // changed runs after every button that changed the builder.
    TScriptBuilderDatabasePage(TScriptBuilder &state, TScriptBuilderHost &builderHost, TMainWindowHost &host,
                               const std::function<void()> &changed);

    void Refresh();

    void btnBrowsedbClick();
    void btnAliasClick();
    // The provider and data source of the data module's connection.
    void UpdateDBInfo();

    QLineEdit *edProvider, *edSource;
    QPushButton *btnAlias, *btnBrowsedb, *btnSetVersion;

private:
    TScriptBuilder &m_state;
    TScriptBuilderHost &m_builderHost;
    TMainWindowHost &m_host;
};

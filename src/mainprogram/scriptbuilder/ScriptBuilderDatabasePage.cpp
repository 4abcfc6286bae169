#include "mainprogram/scriptbuilder/ScriptBuilderDatabasePage.h"

#include "Common/database/AdoConEd.h"
#include "Common/database/DataModule.h"
#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptBuilderChoices.h"
#include "Common/scriptbuilder/ScriptBuilderHost.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/core/Setup.h"
#include "mainprogram/scriptbuilder/ScriptBuilderPanels.h"
#include "mainprogram/tools/DatabaseSelect.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TScriptBuilderDatabasePage::TScriptBuilderDatabasePage(TScriptBuilder &state, TScriptBuilderHost &builderHost,
                                                       TMainWindowHost &host, const std::function<void()> &changed)
    : edProvider(ShownText(QStringLiteral("edProvider"))), edSource(ShownText(QStringLiteral("edSource"))),
      btnAlias(new QPushButton(QStringLiteral("Database..."))),
      btnBrowsedb(new QPushButton(QStringLiteral("Browse..."))),
      btnSetVersion(new QPushButton(QStringLiteral("Update"))), m_state(state), m_builderHost(builderHost), m_host(host)
{
    setObjectName(QStringLiteral("panDatabase"));
    auto *row = new QHBoxLayout;
    WirePanelButtons(this, m_state,
                     {{btnAlias, "btnAlias", "Select the production database", [this] { btnAliasClick(); }},
                      {btnBrowsedb, "btnBrowsedb", "Select the main table", [this] { btnBrowsedbClick(); }},
                      {btnSetVersion, "btnSetVersion", "Read the version details",
                       [this] { m_state.btnSetVersionClick(); }}},
                     changed, row);
    row->addStretch();
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("Provider"), edProvider);
    form->addRow(QStringLiteral("Data Source"), edSource);
    form->addRow(row);
    UpdateDBInfo();
}

void TScriptBuilderDatabasePage::Refresh()
{
    btnSetVersion->setEnabled(m_state.S(sbctl::btnSetVersion).Enabled);
}

void TScriptBuilderDatabasePage::btnBrowsedbClick()
{
    Tdm *dm = m_builderHost.DataModule();
    QString table;
    if (dm && TfDbSelect::Display(dm->ado.ConnectionString(), QStringLiteral("Select a table to use as main table"),
                                  table, true, this))
        TScriptBuilderChoices(m_state, m_builderHost).ChooseMainTable(table);
}

void TScriptBuilderDatabasePage::btnAliasClick()
{
    m_host.ShowSettings(TSetupPage::Database);
    UpdateDBInfo();
}

void TScriptBuilderDatabasePage::UpdateDBInfo()
{
    Tdm *dm = m_builderHost.DataModule();
    TDBInfo info;
    if (dm)
        GetDatabaseInfo(dm->ado.ConnectionString(), info);
    edProvider->setText(TSetup::ProviderText(info.ProviderDescription));
    edProvider->setCursorPosition(0);
    edSource->setText(info.DataSource);
    edSource->setCursorPosition(0);
}

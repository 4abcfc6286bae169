#include "mainprogram/scriptbuilder/ScriptBuilderDatabasePage.h"

#include "Common/database/AdoConEd.h"
#include "Common/database/DataModule.h"
#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptBuilderChoices.h"
#include "Common/scriptbuilder/ScriptBuilderHost.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/core/Setup.h"
#include "mainprogram/tools/DatabaseSelect.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit *shownText(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TScriptBuilderDatabasePage::TScriptBuilderDatabasePage(TScriptBuilder &state, TScriptBuilderHost &builderHost,
                                                       TMainWindowHost &host, std::function<void()> changed)
    : edProvider(shownText("edProvider")), edSource(shownText("edSource")),
      btnBrowsedb(new QPushButton(QStringLiteral("Browse..."))),
      btnAlias(new QPushButton(QStringLiteral("Database..."))), m_state(state), m_builderHost(builderHost),
      m_host(host), m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("panDatabase"));
    btnBrowsedb->setObjectName(QStringLiteral("btnBrowsedb"));
    btnBrowsedb->setToolTip(QStringLiteral("Select the main table"));
    btnAlias->setObjectName(QStringLiteral("btnAlias"));
    btnAlias->setToolTip(QStringLiteral("Select the production database"));
    for (const auto &[button, click] : {std::pair{btnBrowsedb, &TScriptBuilderDatabasePage::btnBrowsedbClick},
                                        std::pair{btnAlias, &TScriptBuilderDatabasePage::btnAliasClick}})
        connect(button, &QPushButton::clicked, this, [this, click = click] {
            if (m_state.FReadOnly)
                return;
            (this->*click)();
            m_changed();
        });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAlias);
    buttons->addWidget(btnBrowsedb);
    buttons->addStretch();
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("Provider"), edProvider);
    form->addRow(QStringLiteral("Data Source"), edSource);
    form->addRow(buttons);
    UpdateDBInfo();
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
    edSource->setText(info.DataSource);
    edSource->setCursorPosition(0);
}

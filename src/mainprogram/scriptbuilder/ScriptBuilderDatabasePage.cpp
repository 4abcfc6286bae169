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
      btnAlias(new QPushButton(QStringLiteral("Database..."))),
      btnBrowsedb(new QPushButton(QStringLiteral("Browse..."))), btnSetVersion(new QPushButton(QStringLiteral("Update"))),
      m_state(state), m_builderHost(builderHost), m_host(host), m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("panDatabase"));
    const struct {
        QPushButton *Button;
        const char *Name;
        const char *Hint;
        std::function<void()> Click;
    } buttons[] = {
        {btnAlias, "btnAlias", "Select the production database", [this] { btnAliasClick(); }},
        {btnBrowsedb, "btnBrowsedb", "Select the main table", [this] { btnBrowsedbClick(); }},
        {btnSetVersion, "btnSetVersion", "Read the version details", [this] { m_state.btnSetVersionClick(); }},
    };
    auto *row = new QHBoxLayout;
    for (const auto &b : buttons) {
        b.Button->setObjectName(QLatin1String(b.Name));
        b.Button->setToolTip(QLatin1String(b.Hint));
        connect(b.Button, &QPushButton::clicked, this, [this, click = b.Click] {
            if (m_state.FReadOnly)
                return;
            click();
            m_changed();
        });
        row->addWidget(b.Button);
    }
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
    btnSetVersion->setEnabled(m_state.S(QStringLiteral("btnSetVersion")).Enabled);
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

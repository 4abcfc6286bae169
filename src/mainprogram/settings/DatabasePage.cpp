#include "mainprogram/settings/DatabasePage.h"

#include "Common/database/DataModule.h"
#include "Common/forms/DataLinkProperties.h"
#include "Common/forms/QorMessageDlg.h"
#include "components/widgets/ElidedText.h"
#include "mainprogram/settings/PageControls.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace setuppages;

namespace {

QLineEdit *field(QWidget *owner, const char *name)
{
    auto *edit = new QLineEdit(owner);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}



} // namespace

TDatabasePage::TDatabasePage(TVextron &state, TSetup &values, Tdm *dm, QWidget *owner)
    : QWidget(owner), grDatabase(new QGroupBox(QStringLiteral("Database Interaction"), this)),
      btnTestConnection(button(this, "btnTestConnection", QStringLiteral("&Test Connection"))),
      btnDBExplorer(button(this, "btnDBExplorer", QStringLiteral("Run &Vexdbview"))),
      btnSetup(button(this, "btnSetup", QStringLiteral("&Setup..."))),
      btnLocate(button(this, "btnLocate", QStringLiteral("&Locate Database File"))),
      btnRefreshStats(button(this, "btnRefreshStats", QStringLiteral("&Refresh Stats"))),
      edProvider(field(this, "edProvider")), edSource(field(this, "edSource")),
      labCatalog(new QLabel(QStringLiteral("&Catalog (Database Name)"), this)), edCatalog(field(this, "edCatalog")),
      edUserName(field(this, "edUserName")), edPassword(field(this, "edPassword")),
      radSSPI(new QRadioButton(QStringLiteral("Use Windows NT Integrated Security"), this)),
      radUserName(new QRadioButton(QStringLiteral("Use a specific user name and password"), this)),
      grProgStatus(new QGroupBox(QStringLiteral("ProgStatus Table Statistics"), this)),
      edRecordCount(field(this, "edRecordCount")), edMaxID(field(this, "edMaxID")),
      edLastUpdateDate(field(this, "edLastUpdateDate")), edVersion(field(this, "edVersion")),
      labADOError(new QLabel(this)), m_state(state), m_values(values), m_dm(dm)
{
    setObjectName(QStringLiteral("tsDB"));
    edPassword->setEchoMode(QLineEdit::Password);
    radSSPI->setObjectName(QStringLiteral("radSSPI"));
    radUserName->setObjectName(QStringLiteral("radUserName"));
    radUserName->setChecked(true);
    labADOError->setObjectName(QStringLiteral("labADOError"));

    // The details are for reading: the connection changes only through Setup.
    auto *details = new QWidget(grDatabase);
    details->setEnabled(false);
    auto *form = new QFormLayout(details);
    form->setContentsMargins(0, 0, 0, 0);
    const auto addRow = [form](const QString &caption, QLineEdit *edit) {
        auto *label = new QLabel(caption);
        label->setBuddy(edit);
        form->addRow(label, edit);
        return label;
    };
    addRow(QStringLiteral("Database &Provider"), edProvider);
    addRow(QStringLiteral("&Data Source"), edSource);
    labCatalog->setBuddy(edCatalog);
    form->addRow(labCatalog, edCatalog);
    form->addRow(radSSPI);
    form->addRow(radUserName);
    addRow(QStringLiteral("&User Name"), edUserName);
    addRow(QStringLiteral("&Password"), edPassword);

    auto *stats = new QFormLayout(grProgStatus);
    stats->addRow(QStringLiteral("Record Count"), edRecordCount);
    stats->addRow(QStringLiteral("Max ID"), edMaxID);
    stats->addRow(QStringLiteral("Last Update Date"), edLastUpdateDate);
    stats->addRow(QStringLiteral("Database Version"), edVersion);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btnSetup, btnTestConnection, btnLocate, btnRefreshStats, btnDBExplorer})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(details);
    left->addWidget(grProgStatus);
    auto *inGroup = new QHBoxLayout(grDatabase);
    inGroup->addLayout(left, 1);
    inGroup->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grDatabase);
    layout->addWidget(labADOError);
    layout->addStretch();

    grDatabase->setVisible(m_dm != nullptr);
    labADOError->setVisible(m_dm == nullptr);
    if (!m_dm)
        labADOError->setText(QStringLiteral(
            "Error creating ADO database object,\nVextools needs the Qt SQL drivers of the production database to be "
            "installed.\nPlease install them with the program's packages (scripts/install-deps)."));

    if (m_dm)
        showDetails(m_values.DatabaseDetails);

    connect(btnSetup, &QPushButton::clicked, this, &TDatabasePage::btnSetupClick);
    connect(btnTestConnection, &QPushButton::clicked, this, &TDatabasePage::btnTestConnectionClick);
    connect(btnRefreshStats, &QPushButton::clicked, this, &TDatabasePage::btnRefreshStatsClick);
    connect(btnLocate, &QPushButton::clicked, this, &TDatabasePage::btnLocateClick);
    connect(btnDBExplorer, &QPushButton::clicked, this, [this] {
        if (OnRunDBExplorer)
            OnRunDBExplorer();
    });
}

void TDatabasePage::Load()
{
    if (!m_dm)
        return;
    m_dm->ado.Close();
    m_values.ConnectionString = m_dm->ado.ConnectionString();
    DecodeConnection();
}

void TDatabasePage::DecodeConnection()
{
    if (m_dm)
        showDetails(m_values.DecodeConnection(*m_dm));
}

void TDatabasePage::showDetails(const TDatabaseDetails &details)
{
    m_details = details;
    edProvider->setText(details.Provider);
    edSource->setToolTip(details.DataSource);
    elideSource();
    edCatalog->setText(details.Catalogue);
    edCatalog->setEnabled(!details.Catalogue.isEmpty());
    labCatalog->setEnabled(!details.Catalogue.isEmpty());
    radSSPI->setChecked(details.SSPI);
    radUserName->setChecked(!details.SSPI);
    edUserName->setText(details.UserName);
    edPassword->setText(details.Password);
}

void TDatabasePage::elideSource()
{
    SetElidedText(edSource, edSource->toolTip());
}

void TDatabasePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elideSource();
}

void TDatabasePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    elideSource(); // the layout has given the field its width by now
    btnRefreshStatsClick();
}

void TDatabasePage::btnRefreshStatsClick()
{
    if (!m_dm)
        return;
    WaitCursor wait;
    TSetup::RefreshStats(*m_dm, m_stats);
    showStats();
}

void TDatabasePage::showStats()
{
    edVersion->setText(m_stats.Version);
    edRecordCount->setText(m_stats.RecordCount);
    edMaxID->setText(m_stats.MaxID);
    edLastUpdateDate->setText(m_stats.LastUpdateDate);
}

void TDatabasePage::btnSetupClick()
{
    if (!m_dm)
        return;
    m_dm->ado.Close();
    showDetails({});
    m_values.ConnectionString = EditDataLink(m_values.ConnectionString, this);
    m_values.StoreConnection(m_state, *m_dm);
    DecodeConnection();
}

void TDatabasePage::btnTestConnectionClick()
{
    if (!m_dm)
        return;
    QString report;
    TSetup::TConnectionTest outcome = TSetup::TConnectionTest::NotOpened;
    {
        WaitCursor wait;
        outcome = TSetup::TestConnection(*m_dm, m_details, m_stats, report);
    }
    if (outcome == TSetup::TConnectionTest::NotOpened) {
        QorMessageDlg(QStringLiteral("Unable to open database connection.\n\n") + report, mtError, {mbOK});
        return;
    }
    if (outcome == TSetup::TConnectionTest::CannotServeCycle) {
        QorMessageDlg(report, mtError, {mbOK});
        return;
    }
    showStats();
    QorMessageDlg(report, mtInformation, {mbOK});
}

void TDatabasePage::btnLocateClick()
{
    const QString folder = QFileInfo(edSource->toolTip()).absolutePath();
    if (edSource->toolTip().isEmpty() || !QDir(folder).exists())
        return;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        QorMessageDlg(QStringLiteral("Failed to launch WInodws Explorere"), mtError, {mbOK});
}

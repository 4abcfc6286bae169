#include "mainprogram/settings/Setup.h"

#include "Common/engine/ZenoScript.h"
#include "mainprogram/core/MainSuite.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/mainwindow/ProgrammerMenu.h"
#include "mainprogram/settings/BarcodePage.h"
#include "mainprogram/settings/CalibrationPage.h"
#include "mainprogram/settings/CommsPage.h"
#include "mainprogram/settings/DatabasePage.h"
#include "mainprogram/settings/GlobalOptionsPage.h"
#include "mainprogram/settings/PrinterPage.h"
#include "mainprogram/settings/StartupPage.h"
#include "mainprogram/settings/VDSOptionsPage.h"
#include "platform/RegIniFile.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

TSetup TfSetup::ReadValues(TVextron &state, Tdm *dm)
{
    TSetup values;
    try {
        state.ReadISPSys(values, dm);
    } catch (const std::exception &) {
        // As for any creation handler during start-up: the rest of the set-up
        // is skipped and the program starts with what was set up so far.
    }
    return values;
}

TfSetup::TfSetup(TVextron &state, Tdm *dm, QWidget *parent) : TfSetup(state, dm, ReadValues(state, dm), parent)
{
}

TfSetup::TfSetup(TVextron &state, Tdm *dm, TSetup values, QWidget *parent)
    : QDialog(parent), Values(std::move(values)), m_state(state)
{
    setObjectName(QStringLiteral("fSetup"));
    setWindowTitle(QStringLiteral("Setup Options"));

    pc = new QTabWidget(this);
    tsComms = new TCommsPage(state, Values, [this, &state] { DetectProgrammers(state, this); }, [this] {
        if (m_host)
            m_host->ReleasePortWhenIdle();
    });
    pc->addTab(tsComms, QStringLiteral("Communications"));
    tsBarcode = new TBarcodePage(state, Values);
    pc->addTab(tsBarcode, QStringLiteral("Barcode Scanning"));
    tsDB = new TDatabasePage(state, Values, dm);
    pc->addTab(tsDB, QStringLiteral("Database"));
    tsStartup = new TStartupPage(state, Values);
    pc->addTab(tsStartup, QStringLiteral("Startup Options"));
    tsVDSOptions = new TVDSOptionsPage(state, Values);
    pc->addTab(tsVDSOptions, Values.VDSOptionsCaption);
    tsCalibration = new TCalibrationPage(state, [this](const QString &wizard, const QString &caption) {
        if (m_host)
            TToolWindows::Show(wizard, caption, *m_host, this);
    });
    pc->addTab(tsCalibration, QStringLiteral("Calibration"));
    tsGlobalConnection = new TGlobalOptionsPage(state, Values);
    pc->addTab(tsGlobalConnection, QStringLiteral("Global Options"));
    tsPrinter = new TPrinterPage(state, Values);
    pc->addTab(tsPrinter, QStringLiteral("Printer"));
    pc->setCurrentWidget(tsComms);
    // Every page's tab shows whole, also after the VDS page's caption grows
    // with the port's number: the dialog is kept as wide as the tabs.
    pc->tabBar()->setUsesScrollButtons(false);
    pc->tabBar()->setElideMode(Qt::ElideNone);
    pc->setMinimumHeight(360);

    sbtnExit = new QPushButton(QStringLiteral("&Close"));
    connect(sbtnExit, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbtnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pc);
    layout->addLayout(buttons);

    connect(tsComms, &TCommsPage::portChanged, this, &TfSetup::showVDSOptions);
    connect(tsComms, &TCommsPage::portListRefreshed, tsBarcode, &TBarcodePage::SetPorts);
}

void TfSetup::Display(TSetupPage page)
{
    pc->setCurrentIndex(int(page));
    exec();
}

void TfSetup::SetRunDBExplorer(std::function<void()> run)
{
    tsDB->OnRunDBExplorer = std::move(run);
}

void TfSetup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    tsDB->Load();
    Values.Loading = true;
    Values.LoadForShow(m_state);
    tsComms->Load();
    Values.ReadVDSOptions(*m_state.Settings, m_state.ScriptEngine->Coms().ComNumber());
    showVDSOptions();
    Values.LoadStartupAndPrinter(m_state);
    tsStartup->Load();
    tsPrinter->Load();
    Values.Loading = false;
}

void TfSetup::done(int result)
{
    m_state.ReloadWindows = Values.Reload;
    QDialog::done(result);
}

void TfSetup::showVDSOptions()
{
    tsVDSOptions->Load();
    pc->setTabText(pc->indexOf(tsVDSOptions), Values.VDSOptionsCaption);
}

TSetupOnDemand::TSetupOnDemand(TVextron &state, Tdm *dm, QWidget *parent)
    : m_state(state), m_dm(dm), m_parent(parent), m_values(TfSetup::ReadValues(state, dm))
{
}

TSetupOnDemand::~TSetupOnDemand()
{
    delete m_dialog.data();
}

void TSetupOnDemand::SetRunDBExplorer(std::function<void()> run)
{
    m_runDBExplorer = std::move(run);
    if (m_dialog)
        m_dialog->SetRunDBExplorer(m_runDBExplorer);
}

void TSetupOnDemand::SetHost(TMainWindowHost &host)
{
    m_host = &host;
    if (m_dialog)
        m_dialog->SetHost(host);
}

TfSetup &TSetupOnDemand::dialog()
{
    if (!m_dialog) {
        m_dialog = new TfSetup(m_state, m_dm, std::move(m_values), m_parent);
        if (m_runDBExplorer)
            m_dialog->SetRunDBExplorer(m_runDBExplorer);
        if (m_host)
            m_dialog->SetHost(*m_host);
    }
    return *m_dialog;
}

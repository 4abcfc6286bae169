#include "mainprogram/mainwindow/Setup.h"

#include "mainprogram/core/MainSuite.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

TfSetup::TfSetup(TVextron &state, Tdm *dm, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fSetup"));
    setWindowTitle(QStringLiteral("Setup Options"));
    try {
        state.ReadISPSys(Values, dm);
    } catch (const std::exception &) {
        // As for any creation handler during start-up: the rest of the set-up
        // is skipped and the program starts with what was set up so far.
    }

    pc = new QTabWidget(this);
    tsComms = addPage(QStringLiteral("Communications"));
    tsBarcode = addPage(QStringLiteral("Barcode Scanning"));
    tsDB = addPage(QStringLiteral("Database"));
    tsStartup = addPage(QStringLiteral("Startup Options"));
    tsVDSOptions = addPage(Values.VDSOptionsCaption);
    tsCalibration = addPage(QStringLiteral("Calibration"));
    tsGlobalConnection = addPage(QStringLiteral("Global Options"));
    tsPrinter = addPage(QStringLiteral("Printer"));
    pc->setCurrentWidget(tsComms);
    // Every page's tab shows whole.
    pc->setMinimumWidth(pc->tabBar()->sizeHint().width() + 8);
    pc->setMinimumHeight(360);

    sbtnExit = new QPushButton(QStringLiteral("&Close"));
    connect(sbtnExit, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbtnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pc);
    layout->addLayout(buttons);
}

QWidget *TfSetup::addPage(const QString &caption)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *text = new QLabel(caption + QStringLiteral(": not built yet"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    pc->addTab(page, caption);
    return page;
}

#include "mainprogram/tools/ConnectWiz.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QLineEdit *voltsBox()
{
    auto *box = new QLineEdit;
    box->setReadOnly(true);
    box->setMaximumWidth(90);
    return box;
}

QSpinBox *toleranceBox()
{
    auto *box = new QSpinBox;
    box->setRange(10, 50);
    box->setValue(TConnectWiz::kDefaultTolerance);
    return box;
}

QLabel *wrapped(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

TfConnectWiz::TfConnectWiz(TZenoScript &engine, const TConnectPower &power, QWidget *owner)
    : QDialog(owner)
    , panWelcome(new QWidget)
    , panBitmap(new QLabel)
    , labWelcomeTop(wrapped(QString()))
    , labWelcomeBody(wrapped(QString()))
    , labNext(wrapped(QString()))
    , panWizardTop(new QWidget)
    , labWizHeader(new QLabel)
    , labWizDetail(new QLabel)
    , pcWiz(new QStackedWidget)
    , tsFirst(nullptr)
    , tsDisconnect(nullptr)
    , tsLast(new QWidget)
    , edConnectVoltage(voltsBox())
    , edConnectNew(voltsBox())
    , edDisconnectVoltage(voltsBox())
    , edDisconnectNew(voltsBox())
    , spConnect(toleranceBox())
    , spDisconnect(toleranceBox())
    , btnCalcConnect(new QPushButton(QStringLiteral("&Calculate")))
    , btnCalcDisconnect(new QPushButton(QStringLiteral("&Calculate")))
    , btnBack(new QPushButton(QStringLiteral("< &Back")))
    , btnNext(new QPushButton(QStringLiteral("&Next >")))
    , btnClose(new QPushButton(QStringLiteral("&Close")))
    , m_state(engine, power)
{
    setObjectName(QStringLiteral("fConnectWiz"));
    setWindowTitle(QStringLiteral("Connection Wizard..."));
    tsFirst = measurePage(true);
    tsDisconnect = measurePage(false);
    pcWiz->addWidget(tsFirst);
    pcWiz->addWidget(tsDisconnect);
    pcWiz->addWidget(tsLast);

    QFont headerFont = labWelcomeTop->font();
    headerFont.setBold(true);
    headerFont.setPointSize(headerFont.pointSize() + 4);
    labWelcomeTop->setFont(headerFont);
    panBitmap->setFixedWidth(130);
    panBitmap->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(96));
    panBitmap->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto *welcomeTexts = new QVBoxLayout;
    welcomeTexts->addWidget(labWelcomeTop);
    welcomeTexts->addWidget(labWelcomeBody);
    welcomeTexts->addStretch();
    welcomeTexts->addWidget(labNext);
    auto *welcome = new QHBoxLayout(panWelcome);
    welcome->addWidget(panBitmap);
    welcome->addLayout(welcomeTexts, 1);

    QFont bold = labWizHeader->font();
    bold.setBold(true);
    labWizHeader->setFont(bold);
    auto *header = new QVBoxLayout(panWizardTop);
    header->addWidget(labWizHeader);
    header->addWidget(labWizDetail);

    btnBack->setEnabled(false);
    btnNext->setDefault(true);
    connect(btnNext, &QPushButton::clicked, this, &TfConnectWiz::btnNextClick);
    connect(btnBack, &QPushButton::clicked, this, &TfConnectWiz::btnBackClick);
    connect(btnClose, &QPushButton::clicked, this, [this] { done(btnClose->property("finish").toBool() ? Accepted : Rejected); });
    connect(btnCalcConnect, &QPushButton::clicked, this, [this] { btnCalcClick(true); });
    connect(btnCalcDisconnect, &QPushButton::clicked, this, [this] { btnCalcClick(false); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addSpacing(10);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panWelcome, 1);
    layout->addWidget(panWizardTop);
    layout->addWidget(pcWiz, 1);
    layout->addLayout(buttons);
    enter(Step::Welcome);
    resize(560, 340);
}

QWidget *TfConnectWiz::measurePage(bool connectPage)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Measured  Voltage")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Tolerance %")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Calculated Voltage")), 0, 4);
    grid->addWidget(connectPage ? edConnectVoltage : edDisconnectVoltage, 1, 0);
    grid->addWidget(new QLabel(connectPage ? QStringLiteral("+") : QStringLiteral("_")), 1, 1);
    grid->addWidget(connectPage ? spConnect : spDisconnect, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("=")), 1, 3);
    grid->addWidget(connectPage ? edConnectNew : edDisconnectNew, 1, 4);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(wrapped(connectPage ? QStringLiteral("Now connect the target to the Zeno")
                                          : QStringLiteral("Now remove the target from the Zeno ")));
    layout->addWidget(
        wrapped(QStringLiteral("Click 'Calculate' to automatically read back voltage OR measure with a DVM")));
    layout->addLayout(grid);
    layout->addWidget(connectPage ? btnCalcConnect : btnCalcDisconnect, 0, Qt::AlignLeft);
    layout->addStretch();
    return page;
}

bool TfConnectWiz::Display(TZenoScript &engine, const TConnectPower &power, double &connectThreshold,
                           double &disconnectThreshold, QWidget *owner)
{
    TfConnectWiz wizard(engine, power, owner);
    const bool finished = wizard.exec() == Accepted;
    if (finished) {
        connectThreshold = wizard.State().ConnectThreshold;
        disconnectThreshold = wizard.State().DisconnectThreshold;
    }
    wizard.State().Finish();
    return finished;
}

void TfConnectWiz::showWelcome(bool summary)
{
    if (!summary) {
        labWelcomeTop->setText(QStringLiteral("Welcome to the Target Connection and Disconnection Wizard"));
        labWelcomeBody->setText(QStringLiteral(
            "This wizard automates the calculation of threshold voltages required for the Zeno to automatically "
            "detect target connection and disconnection.\n\nPlease follow the instructions presented on screen...."));
        labNext->setText(QStringLiteral("To continue, click Next."));
    } else {
        labWelcomeTop->setText(QStringLiteral("Congratulations"));
        labWelcomeBody->setText(
            QStringLiteral("You have successfully completed the Zeno Connection Wizard.\n\nYou require a target Sense "
                           "On Voltage of ")
            + edConnectNew->text() + QStringLiteral(" V\nAnd a target Sense Off Voltage of ") + edDisconnectNew->text()
            + QStringLiteral("V."));
        labNext->setText(QStringLiteral("To copy these values into your project, click Finish."));
    }
}

void TfConnectWiz::enter(Step step)
{
    m_step = step;
    const bool panel = step == Step::Welcome || step == Step::Summary;
    pcWiz->setCurrentWidget(step == Step::Disconnect ? tsDisconnect : step == Step::Summary ? tsLast : tsFirst);
    if (panel)
        showWelcome(step == Step::Summary);
    panWelcome->setVisible(panel);
    panWizardTop->setVisible(!panel);
    pcWiz->setVisible(!panel);
    if (step == Step::Disconnect) {
        labWizHeader->setText(QStringLiteral("Disconnect Target Now"));
        labWizDetail->setText(QStringLiteral("Remove the target device from the Zeno."));
    } else {
        labWizHeader->setText(QStringLiteral("Connect Target Now"));
        labWizDetail->setText(QStringLiteral("Connect the target device to the Zeno"));
    }
    btnBack->setEnabled(step != Step::Welcome);
    // A measuring page takes Next only after its own measurement.
    btnNext->setEnabled(step == Step::Welcome);
    const bool finish = step == Step::Summary;
    btnClose->setText(finish ? QStringLiteral("&Finish") : QStringLiteral("&Close"));
    btnClose->setProperty("finish", finish);
}

void TfConnectWiz::btnNextClick()
{
    switch (m_step) {
    case Step::Welcome:
        if (m_state.GetTargetReady(true))
            enter(Step::Connect);
        break;
    case Step::Connect:
        if (m_state.GetTargetReady(false))
            enter(Step::Disconnect);
        break;
    case Step::Disconnect:
        enter(Step::Summary);
        break;
    case Step::Summary:
        break;
    }
}

void TfConnectWiz::btnBackClick()
{
    switch (m_step) {
    case Step::Connect:
        enter(Step::Welcome);
        break;
    case Step::Disconnect:
        if (m_state.GetTargetReady(true))
            enter(Step::Connect);
        break;
    case Step::Summary:
        if (m_state.GetTargetReady(false))
            enter(Step::Disconnect);
        break;
    case Step::Welcome:
        break;
    }
}

void TfConnectWiz::btnCalcClick(bool connectPage)
{
    btnCalcConnect->setEnabled(false);
    btnCalcDisconnect->setEnabled(false);
    const bool measured = connectPage ? m_state.MeasureConnect(spConnect->value())
                                      : m_state.MeasureDisconnect(spDisconnect->value());
    btnCalcConnect->setEnabled(true);
    btnCalcDisconnect->setEnabled(true);
    if (!measured)
        return;
    if (connectPage) {
        edConnectVoltage->setText(TConnectWiz::VoltsText(m_state.ConnectVoltage));
        edConnectNew->setText(TConnectWiz::VoltsText(m_state.ConnectThreshold));
    } else {
        edDisconnectVoltage->setText(TConnectWiz::VoltsText(m_state.DisconnectVoltage));
        edDisconnectNew->setText(TConnectWiz::VoltsText(m_state.DisconnectThreshold));
    }
    btnNext->setEnabled(true);
}

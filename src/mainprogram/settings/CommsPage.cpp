#include "mainprogram/settings/CommsPage.h"

#include "Common/engine/ZenoScript.h"
#include "Common/forms/QorMessageDlg.h"
#include "mainprogram/core/MainSuite.h"
#include "mainprogram/settings/PageControls.h"
#include "mainprogram/settings/SetAddress.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace setuppages;

namespace {

constexpr int kHelpContext = 24;




} // namespace

TCommsPage::TCommsPage(TVextron &state, TSetup &values, std::function<void()> detect,
                       std::function<void()> portDone, QWidget *owner)
    : QWidget(owner), coPort(new QComboBox(this)), coBaud(new QComboBox(this)),
      spTimeout(spin(this, "spTimeout", TSetup::kTimeoutSetting)), spRetry(spin(this, "spRetry", TSetup::kRetrySetting)),
      spInterval(spin(this, "spInterval", TSetup::kIntervalSetting)), spAdd(spin(this, "spAdd", TSetup::kAddressSetting)),
      spStopBits(spin(this, "spStopBits", TSetup::kStopBitsSetting)),
      labNoComPorts(new QLabel(QStringLiteral("ERROR - No valid COM ports were found!"), this)),
      btnTest(button(this, "btnTest", QStringLiteral("Test..."))),
      btnDetect(button(this, "btnDetect", QStringLiteral("&Detect Programmer(s)..."))),
      btnRefreshPorts(button(this, "btnRefreshPorts", QStringLiteral("Refresh Port List"))),
      btnSetAddress(button(this, "btnSetAddress", QStringLiteral("&Set Address..."))),
      chTrace(new QCheckBox(QStringLiteral("Trace Comms to disk"), this)),
      labLogFile(new QLabel(QStringLiteral("Log file:"), this)),
      edLogFile(new QLineEdit(QStringLiteral("Debug.txt"), this)), m_state(state), m_values(values)
{
    setObjectName(QStringLiteral("tsComms"));
    coPort->setObjectName(QStringLiteral("coPort"));
    coPort->setToolTip(QStringLiteral("Select Com Port"));
    coPort->setStatusTip(QStringLiteral("Select a PC COM Port for 485 Comms"));
    coBaud->setObjectName(QStringLiteral("coBaud"));
    coBaud->addItems(TSetup::FastBaudRates());
    coBaud->setEnabled(false);
    spInterval->setValue(333);
    labNoComPorts->setObjectName(QStringLiteral("labNoComPorts"));
    labNoComPorts->setStyleSheet(QStringLiteral("color: red"));
    labNoComPorts->hide();
    chTrace->setObjectName(QStringLiteral("chTrace"));
    edLogFile->setObjectName(QStringLiteral("edLogFile"));

    auto *group = new QGroupBox(QStringLiteral("Communication Options"), this);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Use Port"), coPort);
    fields->addRow(QStringLiteral("Baud Rate"), coBaud);
    fields->addRow(QStringLiteral("Timeout (ms)"), spTimeout);
    fields->addRow(QStringLiteral("Attempts"), spRetry);
    fields->addRow(QStringLiteral("Process Interval (ms)"), spInterval);
    fields->addRow(QStringLiteral("Address"), spAdd);
    fields->addRow(QStringLiteral("Stop Bits"), spStopBits);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btnTest, btnDetect, btnRefreshPorts, btnSetAddress})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *row = new QHBoxLayout;
    row->addLayout(fields, 1);
    row->addLayout(buttons);
    auto *trace = new QHBoxLayout;
    trace->addWidget(chTrace);
    trace->addWidget(labLogFile);
    trace->addWidget(edLogFile, 1);
    auto *inGroup = new QVBoxLayout(group);
    inGroup->addLayout(row);
    inGroup->addWidget(labNoComPorts);
    inGroup->addLayout(trace);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();

    using C = TSetup::TCommsControl;
    connect(coPort, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_values.PortIndex = index;
        change(C::Port);
    });
    const auto onSpin = [this](QSpinBox *box, int TSetup::*field, C sender) {
        connect(box, &QSpinBox::valueChanged, this, [this, field, sender](int value) {
            m_values.*field = value;
            change(sender);
        });
    };
    onSpin(spTimeout, &TSetup::Timeout, C::Timeout);
    onSpin(spRetry, &TSetup::Retry, C::Retry);
    onSpin(spInterval, &TSetup::Interval, C::Interval);
    onSpin(spAdd, &TSetup::Address, C::Address);
    onSpin(spStopBits, &TSetup::StopBits, C::StopBits);
    connect(btnTest, &QPushButton::clicked, this, &TCommsPage::btnTestClick);
    connect(btnDetect, &QPushButton::clicked, this, [this, detect] {
        detect();
        RefreshSelectedBaudRate();
    });
    connect(btnRefreshPorts, &QPushButton::clicked, this, [this] { RefreshPortList(true); });
    connect(btnSetAddress, &QPushButton::clicked, this, &TCommsPage::btnSetAddressClick);
    // Connected after the buttons' own handlers, so it runs when they are done.
    for (QPushButton *button : {btnTest, btnDetect, btnSetAddress})
        connect(button, &QPushButton::clicked, this, [portDone] {
            if (portDone)
                portDone();
        });
    connect(chTrace, &QCheckBox::clicked, this, [this](bool on) {
        m_values.TraceClick(m_state, on);
        enableDebug(on);
    });
    connect(edLogFile, &QLineEdit::editingFinished, this,
            [this] { m_values.LogFileChange(m_state, edLogFile->text(), showing()); });
    connect(&m_state, &TVextron::nodeAddressChanged, this, &TCommsPage::showAddress);
    // An adapter plugged in or pulled while the dialog is open.
    connect(&m_state, &TVextron::portListChanged, this, &TCommsPage::showPortList);
}

bool TCommsPage::showing() const
{
    return window()->isVisible();
}

void TCommsPage::change(TSetup::TCommsControl sender)
{
    if (m_values.Loading)
        return;
    m_values.PortChange(m_state, sender, showing());
    if (sender == TSetup::TCommsControl::Port)
        emit portChanged();
}

void TCommsPage::Load()
{
    const QSignalBlocker blocks[] = {QSignalBlocker(coPort), QSignalBlocker(spTimeout), QSignalBlocker(spRetry),
                                     QSignalBlocker(spInterval), QSignalBlocker(spAdd), QSignalBlocker(spStopBits),
                                     QSignalBlocker(chTrace), QSignalBlocker(edLogFile)};
    coPort->clear();
    coPort->addItems(m_values.PortList);
    coPort->setCurrentIndex(m_values.PortIndex);
    checkPortStatus();
    spTimeout->setValue(m_values.Timeout);
    spInterval->setValue(m_values.Interval);
    spRetry->setValue(m_values.Retry);
    spStopBits->setValue(m_values.StopBits);
    spAdd->setValue(m_values.Address);
    coBaud->setCurrentIndex(coBaud->findText(m_values.BaudText));
    chTrace->setChecked(m_values.Trace);
    edLogFile->setText(m_values.LogFile);
    enableDebug(m_values.Trace);
}

void TCommsPage::RefreshPortList(bool asChange)
{
    {
        WaitCursor wait;
        m_state.RefreshPortList(); // shown through portListChanged
    }
    if (asChange)
        change(TSetup::TCommsControl::Port);
}

void TCommsPage::showPortList()
{
    {
        const QSignalBlocker block(coPort);
        const QString chosen = coPort->currentText();
        coPort->clear();
        coPort->addItems(m_state.PortList);
        coPort->setCurrentIndex(coPort->findText(chosen));
    }
    m_values.PortList = m_state.PortList;
    m_values.PortIndex = coPort->currentIndex();
    emit portListRefreshed(m_state.PortList);
    checkPortStatus();
}

void TCommsPage::checkPortStatus()
{
    coPort->setEnabled(coPort->count() > 0);
    labNoComPorts->setVisible(!coPort->isEnabled());
}

void TCommsPage::RefreshSelectedBaudRate()
{
    m_values.BaudText = TSetup::OfferedRate(m_state.ScriptEngine->Coms().Baud());
    coBaud->setCurrentIndex(coBaud->findText(m_values.BaudText));
}

void TCommsPage::enableDebug(bool on)
{
    labLogFile->setEnabled(on);
    edLogFile->setEnabled(on);
}

void TCommsPage::btnTestClick()
{
    QString report;
    {
        WaitCursor wait;
        report = m_values.TestCommunications(m_state);
    }
    if (!report.isEmpty())
        QorMessageDlg(report, mtInformation, {mbOK}, kHelpContext);
    RefreshSelectedBaudRate();
}

void TCommsPage::btnSetAddressClick()
{
    const TSetup::TSetAddressCheck check = m_values.CheckSetAddress(m_state);
    if (check == TSetup::TSetAddressCheck::Stop)
        return;
    if (check == TSetup::TSetAddressCheck::Unsupported) {
        QorMessageDlg(QStringLiteral("Operation:\tSet Communications Node Address\nResult\tFailed\n\nThis feature is "
                                     "currently only supported by the Tindle programmer."),
                      mtError, {mbOK}, kHelpContext);
        return;
    }
    int address = spAdd->value();
    if (!TfSetAddress::Display(spAdd->value(), address, this))
        return;
    if (!m_values.StoreAddress(m_state, address)) {
        QorMessageDlg(QStringLiteral("Operation:\tSet Communications Node Address\nResult\t\tFailed."), mtError,
                      {mbOK}, kHelpContext);
        return;
    }
    showAddress(address);
    QorMessageDlg(QStringLiteral("Operation:\tSet Communications Node Address\nResult\t\tPass\n\n"
                                 "The 'Communications Node Address' of the attached programmer has now been set to "
                                 "'%1'.\nThe programmer will now only respond to Vextools if the new address is "
                                 "specified.")
                      .arg(address),
                  mtInformation, {mbOK}, kHelpContext);
}

void TCommsPage::showAddress(int address)
{
    const QSignalBlocker block(spAdd);
    spAdd->setValue(address);
    m_values.Address = address;
}

#include "mainprogram/devsuite/MonitorSupply.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfMonitorSupply *fMonitorSupply = nullptr;

namespace {

// How often the window asks whether the next reading is due.
constexpr int kPollMs = 50;

} // namespace

TfMonitorSupply::TfMonitorSupply(TZenoScript &engine, TProgTypes programmerType, bool powerUp, bool external,
                                 QWidget *owner)
    : QDialog(owner)
    , labTop(new QLabel)
    , labTargetVoltage(new QLabel)
    , labTargetVoltage2(new QLabel)
    , labTargetCurrent(new QLabel)
    , btnClose(new QPushButton(QStringLiteral("Close")))
    , timRefresh(new QTimer(this))
    , m_state(engine, programmerType, powerUp, external)
{
    setObjectName(QStringLiteral("fMonitorSupply"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(m_state.Caption());
    labTop->setObjectName(QStringLiteral("labTop"));
    labTop->setText(m_state.TopText());
    labTargetVoltage->setObjectName(QStringLiteral("labTargetVoltage"));
    labTargetVoltage2->setObjectName(QStringLiteral("labTargetVoltage2"));
    labTargetCurrent->setObjectName(QStringLiteral("labTargetCurrent"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    timRefresh->setObjectName(QStringLiteral("timRefresh"));
    timRefresh->setInterval(kPollMs);
    connect(timRefresh, &QTimer::timeout, this, &TfMonitorSupply::timRefreshTimer);
    connect(&m_state, &TMonitorSupply::Changed, this, &TfMonitorSupply::showValues);

    auto *values = new QVBoxLayout;
    values->addWidget(labTargetVoltage);
    values->addWidget(labTargetVoltage2);
    values->addWidget(labTargetCurrent);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labTop);
    layout->addSpacing(8);
    layout->addLayout(values);
    layout->addStretch();
    layout->addLayout(buttons);
    // Room for the longest value line, so the window keeps its size as values come.
    const QFontMetrics metrics(labTargetVoltage->font());
    setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("External Vcc Output Voltage:    00.00 V")) + 60);
}

void TfMonitorSupply::Display(TZenoScript &engine, TProgTypes programmerType, bool powerUp, bool external,
                              QWidget *owner)
{
    TfMonitorSupply form(engine, programmerType, powerUp, external, owner);
    fMonitorSupply = &form;
    struct Clear {
        ~Clear() { fMonitorSupply = nullptr; }
    } clear;
    form.timRefresh->start();
    form.m_state.Refresh();
    form.exec();
}

void TfMonitorSupply::timRefreshTimer()
{
    timRefresh->stop();
    struct Restart {
        QTimer *timer;
        ~Restart() { timer->start(); }
    } restart{timRefresh};
    m_state.Poll();
}

void TfMonitorSupply::showValues()
{
    labTop->setText(m_state.TopText());
    labTargetVoltage->setText(m_state.TargetVoltage);
    labTargetVoltage2->setText(m_state.TargetVoltage2);
    labTargetCurrent->setText(m_state.TargetCurrent);
}

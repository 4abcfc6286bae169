#pragma once
// TfMonitorSupply: the target supply monitor (TMonitorSupply). It shows the
// target's supply voltage (or an external supply's input and output) and
// current, read again a second after each reading, until it is closed. It
// exists only during one Display call.

#include "Common/devsuite/MonitorSupply.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

class TfMonitorSupply : public QDialog
{
    Q_OBJECT

public:
    // Reads once at once, then shows the monitor modally.
    static void Display(TZenoScript &engine, TProgTypes programmerType, bool powerUp, bool external,
                        QWidget *owner = nullptr);

    TfMonitorSupply(TZenoScript &engine, TProgTypes programmerType, bool powerUp, bool external,
                    QWidget *owner = nullptr);

    TMonitorSupply &State() { return m_state; }

    QLabel *labTop;
    QLabel *labTargetVoltage;
    QLabel *labTargetVoltage2;
    QLabel *labTargetCurrent;
    QPushButton *btnClose;
    // Asks the state for a due refresh; off while one runs.
    QTimer *timRefresh;

    void timRefreshTimer();

private:
    void showValues();

    TMonitorSupply m_state;
};

extern TfMonitorSupply *fMonitorSupply;

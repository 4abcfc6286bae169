#pragma once
// TMonitorSupply: the target supply monitor's state. It reads the target
// supply (or an external supply's input and output) and, where the
// programmer can, the target current through channel 0, and keeps the texts
// the monitor shows, each value line as soon as it is read, and the result
// line FAIL while a reading fails. A refresh is due RefreshInterval ms after
// the previous one ended, by the suite's clock, so refreshes never overlap
// and tests move time instead of waiting.

#include "Common/ZenoInfo.h"

#include <QObject>
#include <QString>

class TZenoScript;

class TMonitorSupply : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 RefreshInterval = 1000;

    TMonitorSupply(TZenoScript &engine, TProgTypes programmerType, bool powerUp, bool external,
                   QObject *owner = nullptr);

    const QString &Caption() const { return m_caption; }
    const QString &TopText() const { return m_top; }
    bool ReadCurrent() const { return m_readCurrent; }
    bool External() const { return m_external; }

    // The three value lines; empty until the first refresh.
    QString TargetVoltage;
    QString TargetVoltage2;
    QString TargetCurrent;

    // Reads every value once; Changed follows each line read.
    void Refresh();
    bool RefreshDue() const;
    // Refreshes when one is due; true when it did.
    bool Poll();

signals:
    void Changed();

private:
    QString voltageLine(quint8 adChannel, const char *format);
    void showLine();
    QString topText(bool failed) const;

    TZenoScript &m_engine;
    TProgTypes m_programmerType;
    bool m_readCurrent;
    bool m_external;
    QString m_caption;
    QString m_top;
    qint64 m_lastEnd = 0;
    bool m_refreshed = false;
    bool m_failed = false; // a reading of the refresh in progress failed
};

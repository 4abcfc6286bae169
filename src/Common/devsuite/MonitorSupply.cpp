#include "Common/devsuite/MonitorSupply.h"

#include "Common/engine/ZenoScript.h"
#include "platform/Clock.h"

namespace {

constexpr int kChannel = 0;
constexpr quint8 kTargetSupply = 2;
constexpr quint8 kExternalInput = 3;
constexpr quint8 kExternalOutput = 4;

QString operationOf(bool powerUp, bool external, bool readCurrent)
{
    const QString target = external ? QStringLiteral("External Target") : QStringLiteral("Target");
    if (powerUp)
        return QStringLiteral("Power Up ") + target;
    return QStringLiteral("Measure ") + target
           + (readCurrent ? QStringLiteral(" Voltage and Current") : QStringLiteral(" Voltage"));
}

} // namespace

TMonitorSupply::TMonitorSupply(TZenoScript &engine, TProgTypes programmerType, bool powerUp, bool external,
                               QObject *owner)
    : QObject(owner)
    , m_engine(engine)
    , m_programmerType(programmerType)
    , m_readCurrent(TZenoScript::CanReadCurrent(programmerType) && !external)
    , m_external(external)
    , m_caption(operationOf(powerUp, external, m_readCurrent))
{
    m_top = topText(false);
}

QString TMonitorSupply::voltageLine(quint8 adChannel, const char *format)
{
    const double volts = m_engine.MeasureVoltage(kChannel, m_programmerType, adChannel, false);
    m_failed = m_failed || volts == -1.0;
    if (volts == -1.0)
        return QStringLiteral("Error - failed to read target voltage");
    return QString::asprintf(format, volts);
}

void TMonitorSupply::Refresh()
{
    // One attempt a reading: the next refresh is the retry, so a programmer
    // that falls silent shows within one time-out, not after every retry.
    TZenoScript::LinkSettingsGuard restore(m_engine.Coms());
    m_engine.Coms().SetAttempts(1);
    m_failed = false;
    if (m_external) {
        TargetVoltage = voltageLine(kExternalInput, "External Vcc Input Voltage:\t%.2f V");
        showLine();
        TargetVoltage2 = voltageLine(kExternalOutput, "External Vcc Output Voltage:\t%.2f V");
    } else {
        TargetVoltage = voltageLine(kTargetSupply, "Target Voltage:\t%.2f V");
    }
    showLine();
    TargetCurrent.clear();
    if (m_readCurrent) {
        const double milliamps = m_engine.MeasureCurrent(kChannel, false);
        m_failed = m_failed || milliamps == -1.0;
        TargetCurrent = milliamps == -1.0 ? QStringLiteral("Error - failed to read target current")
                                          : QString::asprintf("Target Current:\t%.1f mA", milliamps);
    }
    // Counted from the end of this refresh.
    m_lastEnd = platform::currentClock().nowMs();
    m_refreshed = true;
    showLine();
}

void TMonitorSupply::showLine()
{
    m_top = topText(m_failed);
    emit Changed();
}

QString TMonitorSupply::topText(bool failed) const
{
    return QStringLiteral("Operation:\t") + m_caption
           + (failed ? QStringLiteral("\nResult:\t\tFAIL") : QStringLiteral("\nResult:\t\tPASS"));
}

bool TMonitorSupply::RefreshDue() const
{
    return !m_refreshed || platform::currentClock().elapsedSince(m_lastEnd) >= RefreshInterval;
}

bool TMonitorSupply::Poll()
{
    if (!RefreshDue())
        return false;
    Refresh();
    return true;
}

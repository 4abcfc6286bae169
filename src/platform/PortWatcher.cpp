/*
 * Polls the list of serial devices on a timer and emits portsChanged when it differs from the
 * remembered one; Start sets the list the first tick is measured against.
 */
#include "platform/PortWatcher.h"

#include "platform/ComPort.h"
#include "platform/RegIniFile.h"

#include <QFileInfo>

namespace platform {

PortWatcher::PortWatcher(QObject *owner) : QObject(owner)
{
    connect(&m_timer, &QTimer::timeout, this, &PortWatcher::compare);
}

void PortWatcher::Start(int intervalMs)
{
    // The program has just listed the ports: compare from that list.
    m_devices = presentDevices(ComPort::lastSystemSerialDevices());
    m_timer.start(intervalMs);
}

QStringList PortWatcher::PresentDevices()
{
    return presentDevices(ComPort::systemSerialDevices());
}

QStringList PortWatcher::presentDevices(QStringList devices)
{
    QStringList mapped;
    TRegIniFile(QStringLiteral("Software\\Vextron\\Tools")).ReadSectionValues(QStringLiteral("Ports"), mapped);
    for (const QString &entry : mapped) {
        const QString device = entry.section(u'=', 1).trimmed();
        if (!device.isEmpty() && QFileInfo::exists(device) && !devices.contains(device))
            devices << device;
    }
    // Sorted so that the same devices found in another order do not count as a change.
    devices.sort();
    return devices;
}

void PortWatcher::compare()
{
    QStringList now = PresentDevices();
    if (now == m_devices)
        return;
    // Stored before the signal, so a slot that runs an event loop does not get the same change
    // reported again.
    m_devices = std::move(now);
    emit portsChanged();
}

} // namespace platform

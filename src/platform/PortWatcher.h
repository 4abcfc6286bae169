#pragma once
// PortWatcher: tells when the computer's serial ports change (an adapter
// plugged in or pulled, a port mapped to a device that comes or goes), by
// comparing the devices the ports stand for on a timer.

#include <QObject>
#include <QStringList>
#include <QTimer>

namespace platform {

class PortWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 1000;

    explicit PortWatcher(QObject *owner = nullptr);

    // Starts comparing from the devices there are now.
    void Start(int intervalMs = kIntervalMs);
    void Stop() { m_timer.stop(); }
    // The system's serial devices and the devices the [Ports] mapping names
    // that exist, sorted.
    static QStringList PresentDevices();

signals:
    void portsChanged();

private:
    static QStringList presentDevices(QStringList systemDevices);
    void compare();

    QTimer m_timer;
    QStringList m_devices;
};

} // namespace platform

#pragma once
// The console's control events (Ctrl-C, Ctrl-Break, the window closed, log-off,
// shut-down) as Linux delivers them: SIGINT, SIGTERM and SIGHUP. The handler
// only records the signal and writes a byte into a pipe; the main thread sees
// the pipe through its event loop, which every wait for a programmer pumps,
// and emits received() there. So nothing but an atomic store and a write runs
// in signal context, and the shutdown work runs on the thread that owns the
// port and the engine.

#include <QObject>

class QSocketNotifier;

namespace platform {

class ControlSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one instance at a time. Throws std::runtime_error
    // when the pipe cannot be made.
    explicit ControlSignals(QObject *parent = nullptr);
    // Puts the default actions back: a signal after this ends the process.
    ~ControlSignals() override;
    ControlSignals(const ControlSignals &) = delete;
    ControlSignals &operator=(const ControlSignals &) = delete;

signals:
    // On the main thread, once per signal received.
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform

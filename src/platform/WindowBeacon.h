#pragma once
// Top-level windows of the suite's programs, found by window class. Stands
// in for FindWindow/ShowWindow across processes: a program that opens such a
// window keeps a WindowBeacon for its class, a local socket in the user's
// private temp folder; another program of the same user that finds the
// beacon asks it to show the window.

#include <QObject>
#include <QString>

class QLocalServer;

namespace platform {

class WindowBeacon : public QObject {
    Q_OBJECT
public:
    // Announces a window of windowClass while the beacon lives. A beacon
    // left behind by a program that ended is taken over.
    explicit WindowBeacon(const QString &windowClass, QObject *parent = nullptr);
    ~WindowBeacon() override;

    // False when the class could not be announced (another live beacon of
    // it, or the socket could not be made); errorString says why.
    bool isAnnounced() const;
    QString errorString() const;

signals:
    // Another program asked for the window to be shown in its normal state.
    void showRequested();

private:
    QLocalServer *m_server;
};

// Asks the program that announced windowClass to show its window; false when
// no live beacon of that class exists.
bool showWindowOfClass(const QString &windowClass);

} // namespace platform

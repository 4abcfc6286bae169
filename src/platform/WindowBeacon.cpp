#include "platform/WindowBeacon.h"

#include "platform/FileResolver.h"
#include "platform/ProgramFolders.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace platform {

namespace {

constexpr int connectTimeoutMs = 1000;
const QByteArray showRequest = QByteArrayLiteral("show\n");

// True when a beacon listens at path; the beacon is asked to show its
// window when request is not empty.
bool reachBeacon(const QString &path, const QByteArray &request)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    if (!request.isEmpty()) {
        socket.write(request);
        socket.waitForBytesWritten(connectTimeoutMs);
    }
    socket.disconnectFromServer();
    return true;
}

// The socket of a class; empty when the class cannot name a file.
QString beaconPath(const QString &windowClass)
{
    if (!isPlainFileName(windowClass))
        return {};
    try {
        return privateTempFolder() + QLatin1String("/window-") + windowClass;
    } catch (const FolderError &) {
        return {};
    }
}

} // namespace

WindowBeacon::WindowBeacon(const QString &windowClass, QObject *parent)
    : QObject(parent), m_server(new QLocalServer(this))
{
    const QString path = beaconPath(windowClass);
    if (path.isEmpty())
        return;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            const auto readRequest = [this, socket] {
                if (socket->readAll().contains(showRequest))
                    emit showRequested();
            };
            connect(socket, &QLocalSocket::readyRead, this, readRequest);
            readRequest();
        }
    });
    if (!m_server->listen(path) && !reachBeacon(path, {})) {
        // A socket file without a listener: its program has ended.
        QLocalServer::removeServer(path);
        m_server->listen(path);
    }
}

WindowBeacon::~WindowBeacon() = default;

bool WindowBeacon::isAnnounced() const
{
    return m_server->isListening();
}

QString WindowBeacon::errorString() const
{
    return m_server->errorString();
}

bool showWindowOfClass(const QString &windowClass)
{
    const QString path = beaconPath(windowClass);
    if (path.isEmpty())
        return false;
    return reachBeacon(path, showRequest);
}

} // namespace platform

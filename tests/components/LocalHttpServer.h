/*
 * Accepts and answers requests from Qt signal handlers, so a test's client has to let this
 * thread's event loop run while it waits. serve() fills the path table first and url() builds the
 * matching address. The bytes of each socket gather in a buffer of their own until the blank line
 * that ends the head; then the path picks an answer and reply() sends it.
 */
#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for download tests, served from the
// event loop of the thread that made it. Each path answers in one way: the
// whole body, a body cut short of its Content-Length, 404, or nothing at all.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace vextest {

class LocalHttpServer {
public:
    enum class Answer { Whole, CutShort, NotFound, Silence };

    LocalHttpServer()
    {
        // Port 0 lets the system choose a free port, so parallel test runs do not collide; url()
        // asks the server for the number chosen.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onRequest(socket); });
        });
    }

    bool isListening() const { return m_server.isListening(); }

    void serve(const QString &path, Answer answer, const QByteArray &body = {})
    {
        m_routes.insert(path.toUtf8(), {answer, body});
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    // The head of the last request received.
    const QByteArray &lastRequest() const { return m_lastRequest; }

private:
    struct Route {
        Answer answer;
        QByteArray body;
    };

    void onRequest(QTcpSocket *socket)
    {
        QByteArray &pending = m_pending[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        m_lastRequest = pending;
        // "GET /a.ini HTTP/1.1" splits at the spaces into "/a.ini" at index 1. A head without a
        // second word gives an empty path.
        const QByteArray path = pending.split(' ').value(1);
        // pending refers into this hash and dangles from here on, so it is used only above.
        m_pending.remove(socket);
        const Route route = m_routes.value(path, {Answer::NotFound, {}});
        switch (route.answer) {
        case Answer::Whole:
            reply(socket, "200 OK", route.body.size(), route.body);
            break;
        case Answer::CutShort:
            // A body of 8800 bytes is announced as 8800, but 4400 are sent before the connection
            // closes.
            reply(socket, "200 OK", route.body.size(), route.body.left(route.body.size() / 2));
            break;
        case Answer::NotFound:
            reply(socket, "404 Not Found", 9, "not found");
            break;
        // The socket stays open without a byte sent, so the client's own time limit has to end the
        // wait.
        case Answer::Silence:
            break;
        }
    }

    static void reply(QTcpSocket *socket, const QByteArray &status, qsizetype announced, const QByteArray &sent)
    {
        socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(announced)
                      + "\r\nConnection: close\r\n\r\n" + sent);
        // Closing this way still sends the bytes that write() has queued.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, Route> m_routes;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QByteArray m_lastRequest;
};

} // namespace vextest

#include "components/QorWinInet.h"

#include "platform/WebBrowser.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

namespace {

// The system's proxies, but straight to the loopback address.
class SystemProxyFactory final : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        const QString host = query.peerHostName();
        if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
            || QHostAddress(host).isLoopback())
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

// True when the reply succeeded and delivered every byte its header
// announced. A redirect that was not followed is no success.
bool completeReply(const QNetworkReply &reply, qint64 received)
{
    if (reply.error() != QNetworkReply::NoError)
        return false;
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return false;
    const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
    return !announced.isValid() || announced.toLongLong() == received;
}

} // namespace

bool GetInetFile(const QString &url, const QString &fileName, int transferTimeoutMs)
{
    if (!platform::isWebAddress(url))
        return false;

    QNetworkAccessManager manager;
    manager.setProxyFactory(new SystemProxyFactory);
    QNetworkRequest request(QUrl(url.trimmed(), QUrl::StrictMode));
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Vextools"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The body as sent, so that its length can be checked against the header.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(transferTimeoutMs);

    QSaveFile file(fileName);
    // Unbuffered, so a block the disk refuses shows in write()'s count.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    bool fileOk = true;
    qint64 received = 0;

    QNetworkReply *reply = manager.get(request);
    const auto takeReceived = [&] {
        const QByteArray block = reply->readAll();
        received += block.size();
        fileOk = fileOk && file.write(block) == block.size();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, takeReceived);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    takeReceived();
    if (fileOk && completeReply(*reply, received))
        return file.commit();
    file.cancelWriting();
    return false;
}

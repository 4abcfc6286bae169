/*
 * Accepts http and https addresses that parse strictly and name a host, and hands the fully
 * encoded URL to xdg-open as a single argument, without a shell in between.
 */
#include "platform/WebBrowser.h"

#include <QProcess>
#include <QUrl>

namespace platform {

bool isWebAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

bool openWebPage(const QString &address)
{
    if (!isWebAddress(address))
        return false;
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

} // namespace platform

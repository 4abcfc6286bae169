#include "support/XvfbServer.h"

#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace vextest {

XvfbServer::XvfbServer(const QString &screen, WindowManager manager)
{
    // Servers started side by side may race for one display; the loser ends.
    for (int attempt = 0; attempt < 3 && m_display.isEmpty(); ++attempt)
        start(screen);
    if (manager == WindowManager::Openbox && !m_display.isEmpty() && !startManager())
        stop();
}

bool XvfbServer::startManager()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    m_manager.setProcessEnvironment(environment);
    m_manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_manager.start(QStandardPaths::findExecutable(QStringLiteral("openbox")), {QStringLiteral("--sm-disable")});
    if (!m_manager.waitForStarted(10000))
        return false;
    // The manager has taken the screen once it names itself on the root window.
    return waitUntil([this] {
        QProcess probe;
        probe.start(QStandardPaths::findExecutable(QStringLiteral("xprop")),
                    {QStringLiteral("-display"), m_display, QStringLiteral("-root"),
                     QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        return (probe.waitForFinished(10000) && probe.readAllStandardOutput().contains("window id"))
               || m_manager.state() != QProcess::Running;
    }, 30000) && m_manager.state() == QProcess::Running;
}

XvfbServer::~XvfbServer()
{
    stop();
}

void XvfbServer::start(const QString &screen)
{
    stop();
    // -displayfd prints the display number once the server takes clients;
    // -noreset keeps it taking them: when its last client leaves (the probe
    // below, say) a server otherwise resets and refuses the next one a while.
    m_server.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    screen + QStringLiteral("x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-br"),
                    QStringLiteral("-noreset")});
    if (!m_server.waitForStarted(10000))
        return;
    waitUntil([this] { return m_server.canReadLine() || m_server.state() != QProcess::Running; });
    const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
    QProcess probe;
    probe.start(QStandardPaths::findExecutable(QStringLiteral("xwininfo")),
                {QStringLiteral("-display"), u':' + number, QStringLiteral("-root")});
    if (!number.isEmpty() && probe.waitForFinished(10000) && probe.exitCode() == 0 && m_server.state() == QProcess::Running)
        m_display = u':' + number;
}

QRect XvfbServer::viewableWindow(const QString &title) const
{
    QProcess info;
    info.start(QStandardPaths::findExecutable(QStringLiteral("xwininfo")),
               {QStringLiteral("-display"), m_display, QStringLiteral("-name"), title});
    if (!info.waitForFinished(10000))
        return {};
    const QString text = QString::fromLocal8Bit(info.readAllStandardOutput());
    if (!text.contains(QLatin1String("Map State: IsViewable")))
        return {};
    const auto number = [&text](const char *label) {
        const QRegularExpression pattern(QRegularExpression::escape(QLatin1String(label)) + QStringLiteral(":\\s+(-?\\d+)"));
        return pattern.match(text).captured(1).toInt();
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

void XvfbServer::stop()
{
    m_display.clear();
    if (m_manager.state() != QProcess::NotRunning) {
        m_manager.terminate();
        if (!m_manager.waitForFinished(10000))
            m_manager.kill();
        m_manager.waitForFinished(10000);
    }
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(10000))
        m_server.kill();
    m_server.waitForFinished(10000);
}

} // namespace vextest

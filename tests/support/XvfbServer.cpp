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
    const auto xwininfo = [this](const QStringList &arguments) {
        QProcess info;
        info.start(QStandardPaths::findExecutable(QStringLiteral("xwininfo")),
                   QStringList{QStringLiteral("-display"), m_display} + arguments);
        return info.waitForFinished(10000) ? QString::fromLocal8Bit(info.readAllStandardOutput()) : QString();
    };
    // Every window of that title, shown or not: a program also names hidden
    // windows of its own (the client leader) after itself. Qt adds the
    // program's name to a title that lacks it, after a dash.
    const QRegularExpression named(QStringLiteral("^\\s*(0x[0-9a-f]+) \"") + QRegularExpression::escape(title)
                                   + QStringLiteral("(?: [^\"]*)?\":"),
                                   QRegularExpression::MultilineOption);
    auto windows = named.globalMatch(xwininfo({QStringLiteral("-root"), QStringLiteral("-tree")}));
    while (windows.hasNext()) {
        const QString text = xwininfo({QStringLiteral("-id"), windows.next().captured(1)});
        if (!text.contains(QLatin1String("Map State: IsViewable")))
            continue;
        const auto number = [&text](const char *label) {
            const QRegularExpression pattern(QRegularExpression::escape(QLatin1String(label)) + QStringLiteral(":\\s+(-?\\d+)"));
            return pattern.match(text).captured(1).toInt();
        };
        return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
    }
    return {};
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

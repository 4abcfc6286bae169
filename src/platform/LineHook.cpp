#include "platform/LineHook.h"

#include "platform/RegIniFile.h"

#include <QLocalSocket>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>

#include <stdexcept>

namespace platform {

namespace {

constexpr int kSocketTimeoutMs = 2000;

QMutex &registryMutex()
{
    static QMutex mutex;
    return mutex;
}

QMap<QString, LineHook *> &registry()
{
    static QMap<QString, LineHook *> hooks;
    return hooks;
}

// A hook served by another process over a Unix socket.
class SocketLineHook final : public LineHook {
public:
    explicit SocketLineHook(const QString &path)
    {
        m_socket.connectToServer(path);
        if (!m_socket.waitForConnected(kSocketTimeoutMs))
            throw std::runtime_error(QStringLiteral("line hook %1: %2").arg(path, m_socket.errorString()).toStdString());
    }

    void setLine(ModemLine line, bool on, qint64 bytesWrittenBefore) override
    {
        send(QStringLiteral("%1 %2 %3\n").arg(modemLineName(line)).arg(on ? 1 : 0).arg(bytesWrittenBefore));
        m_unconfirmed = true;
    }

    void setFormat(int dataBits, bool evenParity) override
    {
        send(QStringLiteral("FORMAT %1 %2\n").arg(dataBits).arg(evenParity ? QLatin1Char('E') : QLatin1Char('N')));
        m_unconfirmed = true;
    }

    void confirmChanges() override
    {
        if (m_unconfirmed)
            status();
    }

    ModemStatus status() override
    {
        send(QStringLiteral("STATUS\n"));
        m_unconfirmed = false;
        while (!m_socket.canReadLine()) {
            if (!m_socket.waitForReadyRead(kSocketTimeoutMs))
                return {}; // a hook that went away shows no lines
        }
        static const QRegularExpression answer(QStringLiteral("^CTS ([01]) DSR ([01]) DCD ([01])$"));
        const QRegularExpressionMatch match = answer.match(QString::fromLatin1(m_socket.readLine()).trimmed());
        if (!match.hasMatch())
            return {};
        return {match.captured(1) == QLatin1String("1"), match.captured(2) == QLatin1String("1"),
                match.captured(3) == QLatin1String("1")};
    }

private:
    void send(const QString &line)
    {
        m_socket.write(line.toLatin1());
        m_socket.waitForBytesWritten(kSocketTimeoutMs);
    }

    QLocalSocket m_socket;
    bool m_unconfirmed = false;
};

} // namespace

QString modemLineName(ModemLine line)
{
    switch (line) {
    case ModemLine::Dtr:
        return QStringLiteral("DTR");
    case ModemLine::Rts:
        return QStringLiteral("RTS");
    case ModemLine::Break:
        return QStringLiteral("BREAK");
    }
    return {};
}

void registerLineHook(const QString &name, LineHook *hook)
{
    QMutexLocker lock(&registryMutex());
    if (hook)
        registry().insert(name, hook);
    else
        registry().remove(name);
}

std::shared_ptr<LineHook> lineHookFor(int comNumber)
{
    const TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));
    const QString mapped
        = settings.ReadString(QStringLiteral("PortLines"), QStringLiteral("COM%1").arg(comNumber), QString()).trimmed();
    if (mapped.isEmpty())
        return nullptr;
    if (mapped.startsWith(QLatin1String("unix:")))
        return std::make_shared<SocketLineHook>(mapped.mid(5));
    QMutexLocker lock(&registryMutex());
    LineHook *hook = registry().value(mapped);
    if (!hook)
        throw std::runtime_error(QStringLiteral("COM%1: no line hook \"%2\" in this process").arg(comNumber).arg(mapped).toStdString());
    return std::shared_ptr<LineHook>(hook, [](LineHook *) {});
}

} // namespace platform

#include "Common/engine/ContinuousRead.h"

#include "Common/ZenoInfo.h"
#include "Common/engine/ZenoScript.h"
#include "components/UtilsText.h"

namespace {

constexpr int kChannel = 0;

} // namespace

TContinuousRead::TContinuousRead(int kind, TZenoScript &engine, quint8 subFamily, int mask, int delay)
    : m_kind(kind), m_engine(engine), m_subFamily(subFamily), m_mask(mask), m_delay(delay)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDefaultInterval);
    connect(&m_timer, &QTimer::timeout, this, &TContinuousRead::Refresh);
    TopText = StartText();
}

QString TContinuousRead::Caption() const
{
    switch (m_kind) {
    case kCordic:
        return QStringLiteral("Cordic (Angular Position)");
    case kAgc:
        return QStringLiteral("AGC Read");
    default:
        return QStringLiteral("AMS Read");
    }
}

QString TContinuousRead::StartText() const
{
    const QString operation = m_kind == kCordic ? QStringLiteral("AMS Cordic Read")
                              : m_kind == kAgc  ? QStringLiteral("AGC Read")
                                                : QStringLiteral("AMS Read");
    return QStringLiteral("Operation:  ") + operation + QStringLiteral("\nResult:  PASS");
}

void TContinuousRead::Start()
{
    m_running = true;
    Refresh();
}

void TContinuousRead::Stop()
{
    m_running = false;
    m_timer.stop();
}

void TContinuousRead::SetInterval(int ms)
{
    m_timer.setInterval(ms);
}

void TContinuousRead::Refresh()
{
    m_timer.stop();
    switch (m_kind) {
    case kCordic:
        readCordic();
        break;
    case kAgc:
        readAgc();
        break;
    default:
        readStatus();
        break;
    }
    emit Changed();
    // Counted from the end of this read.
    if (m_running)
        m_timer.start();
}

int TContinuousRead::TemperatureOf(quint16 raw)
{
    return 64 - raw / 200;
}

QString TContinuousRead::cordicLine() const
{
    return QStringLiteral("ReadAMSCordic ") + GetAMSCordicParameters(m_subFamily, QString(), false, m_delay, m_mask);
}

QString TContinuousRead::replyHex() const
{
    QString text = QStringLiteral("0x");
    const auto reply = m_engine.TransferBuffer();
    for (int i = 1; i < m_engine.TransferLength(); ++i)
        text += QStringLiteral("%1").arg(reply[size_t(i)], 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

void TContinuousRead::readValue(const QString &line, const QString &operation,
                                const std::function<QString()> &valueText)
{
    QString message;
    bool stay = false;
    const bool passed = m_engine.ProcessLine(kChannel, line, message, stay);
    TopText = QStringLiteral("Operation:\t") + operation + QStringLiteral("\nResult:\t\t")
              + (passed ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
    ValueText = passed ? valueText() : message;
}

void TContinuousRead::readCordic()
{
    readValue(cordicLine(), QStringLiteral("AMS Cordic Read"),
              [this] { return QStringLiteral("Cordic Value:\t") + replyHex(); });
}

void TContinuousRead::readAgc()
{
    readValue(QStringLiteral("READAGC"), QStringLiteral("AGC Read"), [this] {
        const auto buffer = m_engine.ChannelReadBuffer(kChannel);
        return QStringLiteral("AGC Value:\t") + gIntToHex(QStringLiteral("0x"), 4, buffer[0] | buffer[1] << 8);
    });
}

void TContinuousRead::readStatus()
{
    QString message;
    bool stay = false;
    if (!m_engine.ProcessLine(kChannel, cordicLine(), message, stay)) {
        TopText = QStringLiteral("Operation:\tAMS Status Read\nResult:\tFAIL");
        ValueText = StatusText = message;
        return;
    }
    const auto reply = m_engine.TransferBuffer();
    const int n = m_engine.TransferLength();
    const auto highFirst = [&](int at) { return reply[size_t(at)] << 8 | reply[size_t(at + 1)]; };
    TopText = QStringLiteral("Operation:\tAMS Status Read\nResult:\t\tPASS");
    StatusText = replyHex();
    if (n >= 3)
        Bi = highFirst(1);
    if (n >= 5)
        Bj = highFirst(3);
    if (n >= 7)
        Bk = highFirst(5);
    Temperature.reset();
    if (n >= 9)
        Temperature = TemperatureOf(quint16(reply[7] | reply[8] << 8));
    ValueText = QStringLiteral("Read Value:\t\t") + StatusText;
}

/*
 * Runs one script line per read, turns the reply into display text and repeats after a pause while
 * running. Refresh is the centre: Start and the timer both call it, it picks the read by kind,
 * emits Changed and arms the timer again. The reads leave their results in the public text and
 * value fields, which a listener picks up on Changed. The free functions at the top decode replies
 * without needing an object.
 */
#include "Common/engine/ContinuousRead.h"

#include "Common/ZenoInfo.h"
#include "Common/engine/ZenoScript.h"
#include "components/UtilsText.h"

namespace {

constexpr int kChannel = 0;

// An index outside the bytes reads as 0, so the decoders can ask for a byte that a short reply
// does not have.
quint8 byteAt(QByteArrayView bytes, qint64 index)
{
    return index >= 0 && index < bytes.size() ? quint8(bytes[index]) : 0;
}

} // namespace

TAmsStatus AmsStatusOf(QByteArrayView reply)
{
    TAmsStatus status;
    const QByteArrayView bytes = reply.size() > 1 ? reply.sliced(1) : QByteArrayView();
    status.Hex = QStringLiteral("0x") + BufferToString(reinterpret_cast<const quint8 *>(bytes.data()), int(bytes.size()));
    // The words are high byte first: 0x12, 0x34 gives 0x1234. Each size test below makes sure both
    // bytes of its word are there; otherwise the field stays empty, which differs from a value of
    // 0.
    const auto highFirst = [&](int at) { return int(byteAt(reply, at)) << 8 | byteAt(reply, at + 1); };
    if (reply.size() >= 3)
        status.Bi = highFirst(1);
    if (reply.size() >= 5)
        status.Bj = highFirst(3);
    if (reply.size() >= 7)
        status.Bk = highFirst(5);
    // Unlike the words, the temperature count comes low byte first: 0x40, 0x1F is 0x1F40 = 8000,
    // which gives 64 - 40 = 24.
    if (reply.size() >= 9)
        status.Temperature = TContinuousRead::TemperatureOf(quint16(byteAt(reply, 7) | byteAt(reply, 8) << 8));
    return status;
}

QString AmsCordicText(QByteArrayView reply)
{
    return QStringLiteral("Cordic Value:\t") + AmsStatusOf(reply).Hex;
}

QString AmsGainText(QByteArrayView bytes)
{
    return QStringLiteral("AGC Value:\t") + gIntToHex(QStringLiteral("0x"), 4, byteAt(bytes, 0) | byteAt(bytes, 1) << 8);
}

TContinuousRead::TContinuousRead(int kind, TZenoScript &engine, quint8 subFamily, int mask, int delay)
    : m_kind(kind), m_engine(engine), m_subFamily(subFamily), m_mask(mask), m_delay(delay)
{
    // Single shot, because Refresh starts the pause itself once a read is over; a repeating timer
    // would count from the start of the read.
    m_timer.setSingleShot(true);
    // A coarse timer may fire up to 5% early; the pause between reads is
    // never shorter than the interval set.
    m_timer.setTimerType(Qt::PreciseTimer);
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
    // Set before the first read, since Refresh arms the timer only while this is true.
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
    // If a pause is under way, Qt restarts it with the new length.
    m_timer.setInterval(ms);
}

void TContinuousRead::Refresh()
{
    // A read asked for by hand during a pause cancels the pending one, so the full pause follows
    // this read.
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
    // Emitted before the running test, so a directly connected slot that calls Stop prevents the
    // next read.
    emit Changed();
    // Counted from the end of this read.
    if (m_running)
        m_timer.start();
}

int TContinuousRead::TemperatureOf(quint16 raw)
{
    // The division drops the remainder, so counts 0 to 199 all give 64; the largest count, 65535,
    // gives 64 - 327 = -263.
    return 64 - raw / 200;
}

QString TContinuousRead::cordicLine() const
{
    return QStringLiteral("ReadAMSCordic ") + GetAMSCordicParameters(m_subFamily, QString(), false, m_delay, m_mask);
}

QByteArrayView TContinuousRead::replyBytes() const
{
    // The reported length is held between 0 and the buffer's size. The view owns nothing, so it
    // must be decoded before another line changes the engine's buffer.
    const auto reply = m_engine.TransferBuffer();
    const int n = qBound(0, m_engine.TransferLength(), int(reply.size()));
    return QByteArrayView(reinterpret_cast<const char *>(reply.data()), n);
}

void TContinuousRead::readValue(const QString &line, const QString &operation,
                                const std::function<QString()> &valueText)
{
    QString message;
    bool stay = false;
    const bool passed = m_engine.ProcessLine(kChannel, line, message, stay);
    TopText = QStringLiteral("Operation:\t") + operation + QStringLiteral("\nResult:\t\t")
              + (passed ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
    // valueText runs only after a pass, when the buffers hold this line's data; a failure shows
    // the engine's message instead.
    ValueText = passed ? valueText() : message;
}

void TContinuousRead::readCordic()
{
    readValue(cordicLine(), QStringLiteral("AMS Cordic Read"),
              [this] { return AmsCordicText(replyBytes()); });
}

void TContinuousRead::readAgc()
{
    readValue(QStringLiteral("READAGC"), QStringLiteral("AGC Read"), [this] {
        const auto buffer = m_engine.ChannelReadBuffer(kChannel);
        return AmsGainText(QByteArrayView(reinterpret_cast<const char *>(buffer.data()), 2));
    });
}

void TContinuousRead::readStatus()
{
    QString message;
    bool stay = false;
    // Sends the same line as the CORDIC read; only the decoding differs. On failure the words and
    // temperature keep their last values.
    if (!m_engine.ProcessLine(kChannel, cordicLine(), message, stay)) {
        TopText = QStringLiteral("Operation:\tAMS Status Read\nResult:\tFAIL");
        ValueText = StatusText = message;
        return;
    }
    const TAmsStatus status = AmsStatusOf(replyBytes());
    TopText = QStringLiteral("Operation:\tAMS Status Read\nResult:\t\tPASS");
    StatusText = status.Hex;
    // A word the reply lacks keeps the last one read.
    for (auto [word, value] : {std::pair{&Bi, status.Bi}, std::pair{&Bj, status.Bj}, std::pair{&Bk, status.Bk}})
        if (value)
            *word = value;
    // Replaced even when empty, unlike the words: a reply under nine bytes clears the temperature.
    Temperature = status.Temperature;
    ValueText = QStringLiteral("Read Value:\t\t") + StatusText;
}

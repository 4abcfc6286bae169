#pragma once
// One AMS sensor read repeated until the window closes: the CORDIC angle,
// the gain (AGC) or the sensor's status words, each read one script line run
// at once on channel 0. The next read starts Interval ms after the previous
// one ended, so a slow programmer never gets two reads at once.

#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class TZenoScript;

// The AMS sensor's status words of a reply (byte 0 is the answer code): "0x"
// and bytes 1 on, three words high byte first, and the temperature of a
// reply of nine bytes or more; the suite's single read and this window show
// the same.
struct TAmsStatus {
    QString Hex;
    std::optional<int> Bi, Bj, Bk, Temperature;
    bool operator==(const TAmsStatus &) const = default;
};
TAmsStatus AmsStatusOf(QByteArrayView reply);
// "Cordic Value:\t" and the reply's bytes 1 on.
QString AmsCordicText(QByteArrayView reply);
// "AGC Value:\t" and the gain of the read-data bytes, low byte first.
QString AmsGainText(QByteArrayView bytes);

class TContinuousRead : public QObject {
    Q_OBJECT
public:
    enum Kind { kStatus = 0, kCordic = 1, kAgc = 2 };
    static constexpr int kDefaultInterval = 300;

    // mask, delay: -1 for none.
    TContinuousRead(int kind, TZenoScript &engine, quint8 subFamily, int mask, int delay);

    int Kind() const { return m_kind; }
    QString Caption() const;
    // The operation text before the first read.
    QString StartText() const;

    // Runs one read and shows its result; Changed follows.
    void Refresh();
    void Start();
    void Stop();
    void SetInterval(int ms);
    int Interval() const { return m_timer.interval(); }
    bool Running() const { return m_running; }

    // What the last read showed.
    QString TopText;
    QString ValueText;
    QString StatusText; // the status read's hex text or error
    std::optional<int> Bi, Bj, Bk, Temperature;

    // 64 less the sensor's raw temperature count / 200.
    static int TemperatureOf(quint16 raw);
    // The temperatures a status word can give: below zero too.
    static int LowestTemperature() { return TemperatureOf(0xFFFF); }
    static int HighestTemperature() { return TemperatureOf(0); }

signals:
    void Changed();

private:
    QString cordicLine() const;
    // The bytes of the last AMS reply.
    QByteArrayView replyBytes() const;
    // Runs line; PASS with valueText, or FAIL with the engine's message.
    void readValue(const QString &line, const QString &operation, const std::function<QString()> &valueText);
    void readCordic();
    void readAgc();
    void readStatus();

    int m_kind;
    TZenoScript &m_engine;
    quint8 m_subFamily;
    int m_mask;
    int m_delay;
    QTimer m_timer;
    bool m_running = false;
};

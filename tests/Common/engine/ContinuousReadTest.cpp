// The continuous sensor read against the simulated programmer's AMS sensor:
// the status words and temperature of each queued reply, the CORDIC and gain
// reads, a failed read and the next one, and the interval counted from the
// end of each read.
#include "Common/engine/ContinuousRead.h"

#include "Common/engine/ProgrammerOnSim.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <thread>

using namespace programmertest;

namespace {

constexpr quint8 kAms = 24;

class ContinuousReadTest : public ProgrammerOnSim {
protected:
    void SetUp() override
    {
        ProgrammerOnSim::SetUp();
        kelvo[0].MicroType = kAms;
        sim.setTargetFamily(0, kAms);
        sim.setTargetMemory(0, vextest::SimMemory::Second, 256, 1);
    }
    void queue(const QByteArray &reply)
    {
        sim.editTarget(0, [&](vextest::SimTarget &target) { target.queueCordicReply(reply); });
    }
};

} // namespace

TEST_F(ContinuousReadTest, StatusWordsAndTemperatureOfEachReply)
{
    struct Case {
        const char *reply;
        const char *top;
        const char *status;
        std::optional<int> bk, temperature;
    };
    const Case cases[] = {
        {"0611112222333344", "Operation:\tAMS Status Read\nResult:\t\tPASS", "0x11112222333344", 0x3333, {}},
        {"061111222233330000", "Operation:\tAMS Status Read\nResult:\t\tPASS", "0x1111222233330000", 0x3333, 64},
        {"06111122223333C800", "Operation:\tAMS Status Read\nResult:\t\tPASS", "0x111122223333C800", 0x3333, 63},
        {"0611112222333300320000", "Operation:\tAMS Status Read\nResult:\t\tPASS", "0x11112222333300320000", 0x3333, 0},
        {"06", "Operation:\tAMS Status Read\nResult:\t\tPASS", "0x", 0x3333, {}},
        {"15", "Operation:\tAMS Status Read\nResult:\tFAIL", "AMS Cordic Read failure!", 0x3333, {}},
        {"06444455556666", "Operation:\tAMS Status Read\nResult:\t\tPASS", "0x444455556666", 0x6666, {}},
    };
    TContinuousRead read(TContinuousRead::kStatus, engine, 0, -1, -1);
    EXPECT_EQ(read.Caption(), QStringLiteral("AMS Read"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        queue(QByteArray::fromHex(c.reply));
        read.Refresh();
        EXPECT_EQ(read.TopText, QLatin1String(c.top));
        EXPECT_EQ(read.StatusText, QLatin1String(c.status));
        EXPECT_EQ(read.Bk, c.bk);
        EXPECT_EQ(read.Temperature, c.temperature);
    }
    EXPECT_EQ(read.Bi, 0x4444);
    EXPECT_EQ(read.Bj, 0x5555);
    EXPECT_EQ(read.ValueText, QStringLiteral("Read Value:\t\t0x444455556666"));
    EXPECT_EQ(requestsOf(0, READ_AMS_CORDIC).constLast().data, QByteArray()) << "no mask, no delay";
}

TEST_F(ContinuousReadTest, CordicAndGainReads)
{
    TContinuousRead cordic(TContinuousRead::kCordic, engine, 129, 0x0FFF, 5);
    queue(QByteArray::fromHex("060ABC"));
    queue(QByteArray::fromHex("15"));
    cordic.Refresh();
    EXPECT_EQ(cordic.TopText, QStringLiteral("Operation:\tAMS Cordic Read\nResult:\t\tPASS"));
    EXPECT_EQ(cordic.ValueText, QStringLiteral("Cordic Value:\t0x0C0A")) << "turned and masked, as the engine keeps it";
    cordic.Refresh();
    EXPECT_EQ(cordic.TopText, QStringLiteral("Operation:\tAMS Cordic Read\nResult:\t\tFAIL"));
    EXPECT_EQ(cordic.ValueText, QStringLiteral("AMS Cordic Read failure!"));

    engine.SetAutoProgram(true); // as the development suite runs, so that the register writes go out
    TContinuousRead gain(TContinuousRead::kAgc, engine, 0, -1, -1);
    EXPECT_EQ(gain.Caption(), QStringLiteral("AGC Read"));
    EXPECT_EQ(gain.TopText, QStringLiteral("Operation:  AGC Read\nResult:  PASS"));
    sim.editTarget(0, [](vextest::SimTarget &target) { target.queueGain(0x01A2); });
    gain.Refresh();
    EXPECT_EQ(gain.ValueText, QStringLiteral("AGC Value:\t0x01A2"));
}

TEST_F(ContinuousReadTest, IntervalCountsFromTheEndOfEachRead)
{
    constexpr int kReadMs = 150;
    constexpr int kIntervalMs = 100;
    QElapsedTimer since;
    since.start();
    QList<qint64> starts;
    sim.setHandler(0, READ_AMS_CORDIC, [&](const vextest::SimRequest &) -> std::optional<QByteArray> {
        starts << since.elapsed();
        std::this_thread::sleep_for(std::chrono::milliseconds(kReadMs));
        return QByteArray::fromHex("060102");
    });
    engine.Coms().SetTimeout(1000);
    TContinuousRead read(TContinuousRead::kCordic, engine, 0, -1, -1);
    EXPECT_EQ(read.Interval(), TContinuousRead::kDefaultInterval) << "the shown interval from the start";
    read.SetInterval(kIntervalMs);
    QList<qint64> ends;
    QEventLoop loop;
    QObject::connect(&read, &TContinuousRead::Changed, &loop, [&] {
        ends << since.elapsed();
        if (ends.size() == 3) {
            read.Stop();
            loop.quit();
        }
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    read.Start();
    loop.exec();
    ASSERT_EQ(ends.size(), 3);
    ASSERT_EQ(starts.size(), 3);
    for (int i = 1; i < 3; ++i)
        EXPECT_GE(starts[i] - ends[i - 1], kIntervalMs - 5) << i;
    EXPECT_FALSE(read.Running());
}

// The programmer link end to end over a pseudo-terminal against the simulated
// programmer, with the frames checked against an encoder written here from
// the protocol's tables.
#include "Common/link/ZenoComs.h"
#include "platform/Clock.h"
#include "platform/RegIniFile.h"
#include "sim/SimProgrammer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <array>
#include <memory>
#include <sched.h>

using vextest::SimFault;
using vextest::SimProgrammer;

namespace {

constexpr int kCom = 9;
constexpr int kTimeoutMs = 150;
constexpr int kPatienceMs = 20000; // for what the simulator's thread does; a loaded machine is slow

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Encoder from the tables: 04 04 A A C+20 02 escaped-data 03 HL, the sum taken
// from the command byte to the 03.
QByteArray wireRequest(char address, int command, const QByteArray &data)
{
    QByteArray summed;
    summed.append(char(command + 0x20));
    summed.append('\x02');
    for (char c : data) {
        if (quint8(c) <= 5)
            summed.append('\x05');
        summed.append(c);
    }
    summed.append('\x03');
    int sum = 0;
    for (char c : summed)
        sum += quint8(c);
    return QByteArray("\x04\x04") + address + address + summed
           + QByteArray::number((256 - sum % 256) % 256, 16).toUpper().rightJustified(2, '0');
}

// A reply frame, summed from the address character to the 03.
QByteArray wireReply(char address, const QByteArray &data)
{
    QByteArray frame = wireRequest(address, 0, data).mid(5); // 02 data 03 and a sum without the address
    frame.chop(2);
    frame.prepend(address);
    int sum = 0;
    for (char c : frame)
        sum += quint8(c);
    return frame + QByteArray::number((256 - sum % 256) % 256, 16).toUpper().rightJustified(2, '0');
}

void mapComPort(int comNumber, const QString &device)
{
    platform::TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));
    ASSERT_TRUE(settings.WriteString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(comNumber), device));
}

// A clock whose sleeps last until the link has input waiting.
class UntilInputClock final : public platform::Clock {
public:
    explicit UntilInputClock(TZenoComs &link) : m_link(link) { m_real.start(); }
    qint64 nowMs() const override { return m_real.elapsed(); }
    void sleepMs(qint64 ms) override
    {
        if (ms > 0)
            vextest::waitUntil([this] { return m_link.CharReady(); }, kPatienceMs);
        QCoreApplication::processEvents();
    }

private:
    TZenoComs &m_link;
    QElapsedTimer m_real;
};

class ZenoComsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int node : {0, 1, 10})
            sim.addNode(node);
        sim.start();
        mapComPort(kCom, sim.portPath());
        link.SetComNumber(kCom);
        link.SetTimeout(kTimeoutMs);
        link.SetAttempts(3);
    }

    // One data request to node 0 with a buffer of the given size.
    bool request(quint8 command, int expected, int bufferSize = 256)
    {
        reply.assign(size_t(bufferSize), 0);
        return link.WaitForData(command, '0', {}, reply, expected, error);
    }
    QByteArray replyData() const
    {
        return QByteArray(reinterpret_cast<const char *>(reply.data()), link.BytesReturned());
    }

    SimProgrammer sim;
    TZenoComs link;
    quint8 error = 0;
    std::vector<quint8> reply;
};

} // namespace

// ---------------------------------------------------------------------------
// Framing

TEST_F(ZenoComsTest, RequestFramesMatchTheWorkedExamplesByteForByte)
{
    ASSERT_TRUE(request(SYSTEM_STATUS, 4));
    EXPECT_EQ(sim.received(), bytes({0x04, 0x04, 0x30, 0x30, 0x21, 0x02, 0x03, 0x44, 0x41}));

    sim.clearCounters();
    ASSERT_TRUE(link.WaitForAck(RESET_ERRORS, '0', bytes({0, 1, 2, 3, 4, 5, 6}), error));
    const QByteArray escaped = bytes({0x05, 0x00, 0x05, 0x01, 0x05, 0x02, 0x05, 0x03, 0x05, 0x04,
                                      0x05, 0x05, 0x06});
    EXPECT_EQ(sim.received(), QByteArray("\x04\x04" "00\x23\x02") + escaped + "\x03" "A5");
    EXPECT_EQ(sim.received(), wireRequest('0', RESET_ERRORS, bytes({0, 1, 2, 3, 4, 5, 6})));
    EXPECT_EQ(sim.requests(0).back().data, bytes({0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(ZenoComsTest, EveryByteValueRoundTripsToEveryNodeAddress)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const struct {
        int node;
        char address;
        quint8 command;
        QByteArray data;
    } cases[] = {
        {0, '0', NIMB_FLASH_WRITE, all},
        {1, '1', READ_TARGET_RAM, all.mid(250) + all.left(6)},
        {10, 'A', VERSION, QByteArray(1, '\x05')},
        {10, 'A', RESET_ZENO, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.command));
        sim.clearCounters();
        sim.setHandler(c.node, c.command, [](const vextest::SimRequest &r) { return std::optional(r.data + "!"); });
        reply.assign(300, 0);
        ASSERT_TRUE(link.WaitForData(c.command, c.address, c.data, reply, int(c.data.size()) + 1, error));
        EXPECT_EQ(sim.received(), wireRequest(c.address, c.command, c.data));
        EXPECT_EQ(replyData(), c.data + "!");
        EXPECT_EQ(sim.framesReceived(c.node), 1);
    }
}

TEST_F(ZenoComsTest, RepliesAreDecodedByTheReceiverRules)
{
    const struct {
        const char *what;
        QByteArray raw;
        quint8 error;
        QByteArray data;
    } cases[] = {
        {"plain ACK", bytes({0x30, 0x02, 0x06, 0x03, 0x43, 0x35}), 0, bytes({0x06})},
        {"escaped ACK", bytes({0x30, 0x02, 0x05, 0x06, 0x03, 0x43, 0x30}), 0, bytes({0x06})},
        {"escaped ETX is data", bytes({0x30, 0x02, 0x05, 0x03, 0x03}) + "C3", 0, bytes({0x03})},
        {"digits cC read as CC", bytes({0x30, 0x02, 0xFF, 0x03}) + "cC", 0, bytes({0xFF})},
        {"digits Cc read as EC", bytes({0x30, 0x02, 0xFF, 0x03}) + "Cc", 14, bytes({0xFF})},
        {"another node's frame, dropped", wireReply('1', "xy"), 25, {}},
        {"another node's frame, then its own", wireReply('1', "xy") + wireReply('0', "ok"), 0, "ok"},
        {"another node, no frame", bytes({0x31, 0x41}), 10, {}},
        {"another node's frames without end", wireReply('1', "xy").repeated(300), 10, {}},
        {"no STX", bytes({0x30, 0x01, 0x41, 0x03}) + "8B", 12, {}},
        {"bare control byte", bytes({0x30, 0x02, 0x41, 0x01, 0x03}) + "86", 13, bytes({0x41})},
        {"cut short", bytes({0x30, 0x02, 0x41}), 25, bytes({0x41})},
    };
    link.SetAttempts(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        sim.injectFault(0, SimFault::replace(c.raw));
        error = 99;
        EXPECT_EQ(request(SYSTEM_STATUS, -1), c.error == 0);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(replyData(), c.data);
    }
    EXPECT_EQ(link.ErrorCount(), 7);
}

TEST_F(ZenoComsTest, OversizeRepliesAreCorruptNotOverruns)
{
    sim.setReply(0, VERSION, QByteArray(150, 'v'));
    link.SetAttempts(1);
    // WaitForAck's own buffer holds 100 bytes.
    EXPECT_FALSE(link.WaitForAck(VERSION, '0', {}, error));
    EXPECT_EQ(error, 13);

    std::array<quint8, 8> guarded{};
    std::span<quint8> small(guarded.data(), 4);
    EXPECT_FALSE(link.WaitForData(VERSION, '0', {}, small, -1, error));
    EXPECT_EQ(error, 13);
    EXPECT_EQ(link.BytesReturned(), 4);
    EXPECT_EQ(guarded[4], 0); // nothing written past the buffer

    // A reply still open at its 2047th byte is corrupt, whatever the buffer.
    sim.injectFault(0, SimFault::replace(QByteArray("0\x02") + QByteArray(2100, 'z')));
    EXPECT_FALSE(request(VERSION, -1, 4096));
    EXPECT_EQ(error, 13);
    EXPECT_EQ(link.BytesReturned(), 2045);
}

// ---------------------------------------------------------------------------
// Faults, retries and stop bursts

TEST_F(ZenoComsTest, EachFaultEndsInItsErrorAndOnlyCorruptionStopsChatter)
{
    const struct {
        const char *what;
        SimFault fault;
        quint8 error;
        bool stopBurst;
    } cases[] = {
        {"lost reply", SimFault::drop(), 25, false},
        {"stalled mid-frame", SimFault::stall(), 25, false},
        {"late reply", SimFault::late(kTimeoutMs + 150), 25, false},
        // A whole frame of another address is dropped and the wait goes on.
        {"another address", SimFault::wrongAddress('1'), 25, false},
        {"another address, no frame", SimFault::replace(QByteArray("1\x15", 2)), 10, true},
        {"corrupt data byte", SimFault::corrupt(3), 14, true},
        {"corrupt checksum digit", SimFault::corrupt(), 14, true},
        {"corrupt start byte", SimFault::corrupt(1), 12, true},
    };
    link.SetAttempts(1);
    int commsErrors = 0;
    link.OnCommsError = [&](QObject *sender) {
        EXPECT_EQ(sender, &link);
        ++commsErrors;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        sim.clearCounters();
        sim.injectFault(0, c.fault);
        EXPECT_FALSE(request(SYSTEM_STATUS, 4));
        EXPECT_EQ(error, c.error);
        // The burst may still sit in the port's buffer when the call returns;
        // the event loop sends it.
        if (c.stopBurst) {
            EXPECT_TRUE(vextest::waitUntil([&] { return sim.stopBursts() > 0; }));
        } else {
            EXPECT_EQ(sim.stopBursts(), 0);
        }
        if (c.fault.kind == SimFault::Kind::Late) {
            // The next request drops it.
            ASSERT_TRUE(vextest::waitUntil([&] { return link.CharReady(); })) << "the late reply comes";
        }
    }
    EXPECT_EQ(commsErrors, 8);
    EXPECT_EQ(link.ErrorCount(), 8);

    // The line is clean again: late and left-over bytes were discarded.
    sim.clearCounters();
    EXPECT_TRUE(request(SYSTEM_STATUS, 4));
    EXPECT_EQ(error, 0);
}

TEST_F(ZenoComsTest, ALateReplyNeverPassesForTheNextRequests)
{
    // Two requests with replies of one length: nothing in a reply tells them apart.
    sim.setReply(0, VERSION, "402k");
    const QByteArray status = bytes({0x00, 0x00, 0x01, 0x04});
    sim.setStatus(0, 0, 0, 1, 4);
    link.SetDebug(true);
    link.SetLogFile(vextest::sandboxRoot() + "/late.log");

    link.SetAttempts(1);
    sim.injectFault(0, SimFault::late(kTimeoutMs + 100));
    EXPECT_FALSE(request(VERSION, 4));
    EXPECT_EQ(error, 25);
    ASSERT_TRUE(vextest::waitUntil([&] { return link.CharReady(); })) << "the late reply comes";
    ASSERT_TRUE(request(SYSTEM_STATUS, 4));
    EXPECT_EQ(replyData(), status);
    const QByteArray log = vextest::readAll(link.LogFileName());
    EXPECT_TRUE(log.contains("COM port input buffer is not empty, flushing...\n[30][STX][34][30][32][6B][ETX]"))
        << log.constData();

    // The retry waits the late reply out and takes its own.
    link.SetAttempts(3);
    sim.clearCounters();
    sim.injectFault(0, SimFault::late(kTimeoutMs + 50));
    ASSERT_TRUE(request(VERSION, 4));
    EXPECT_EQ(replyData(), "402k");
    ASSERT_TRUE(request(SYSTEM_STATUS, 4));
    EXPECT_EQ(replyData(), status);
    EXPECT_EQ(sim.framesReceived(0), 3);
}

TEST_F(ZenoComsTest, AReplyLaterThanItsTimeOutIsNeverTakenForAnotherRequest)
{
    // Replies of one length: nothing in a reply tells them apart.
    sim.setReply(0, VERSION, "402k");
    const QByteArray status = bytes({0x00, 0x00, 0x01, 0x04});
    sim.setStatus(0, 0, 0, 1, 4);
    link.SetDebug(true);
    link.SetLogFile(vextest::sandboxRoot() + "/guard.log");
    link.SetAttempts(1);
    // Late by at least 45 ms: a PC that wakes later than that from its
    // wait finds the reply there and rightly takes it as its own.
    for (const double late : {1.3, 1.6, 2.0}) {
        SCOPED_TRACE(late);
        sim.injectFault(0, SimFault::late(int(late * kTimeoutMs)));
        EXPECT_FALSE(request(VERSION, 4));
        EXPECT_EQ(error, 25);
        // At once: the late reply comes while the next request would wait.
        EXPECT_TRUE(request(SYSTEM_STATUS, 4));
        EXPECT_EQ(replyData(), status);
    }
    // What the guard dropped is in the debug log.
    EXPECT_EQ(vextest::readAll(link.LogFileName()).count("[30][STX][34][30][32][6B][ETX]"), 3);
}

// A search goes from address to address: a late reply of one comes while the
// next waits, and is known by its address. The guard is kept for the address
// that timed out only.
TEST_F(ZenoComsTest, ALateReplyFromAnotherAddressIsDroppedAndTheGuardStaysWithItsAddress)
{
    // Replies of one length, told apart by their addresses alone.
    sim.setReply(0, VERSION, "402k");
    sim.setReply(1, VERSION, "401j");
    link.SetDebug(true);
    link.SetLogFile(vextest::sandboxRoot() + "/other.log");
    link.SetAttempts(1);
    const auto version = [this](char address) {
        reply.assign(256, 0);
        return link.WaitForData(VERSION, address, {}, reply, 4, error) ? replyData() : QByteArray("failed");
    };
    const QByteArray lateFrame = "[31][STX][34][30][31][6A][ETX]";
    int dropped = 0;
    for (const double late : {1.1, 1.5, 2.0}) {
        SCOPED_TRACE(late);
        sim.injectFault(1, SimFault::late(int(late * kTimeoutMs)));
        EXPECT_EQ(version('1'), "failed");
        EXPECT_EQ(error, 25);
        // Its own reply comes behind the late one: at twice the time-out it
        // may come too late itself, but another's is never taken.
        const QByteArray second = version('0');
        EXPECT_NE(second, "401j");
        if (late < 2.0) {
            EXPECT_EQ(second, "402k");
        }
        // The late reply, answering the first request, is not the third's.
        EXPECT_EQ(version('1'), "401j");
        const QByteArray log = vextest::readAll(link.LogFileName());
        EXPECT_EQ(log.count(lateFrame), dropped + 1) << log.constData();
        dropped = int(log.count(lateFrame));
    }
    // Sent before the late reply came, the second request waited for it and
    // for its own behind it, not for a quiet line.
    EXPECT_GE(vextest::readAll(link.LogFileName()).count("Reply from address 1 dropped, waiting on for address 0"), 1);
}

TEST_F(ZenoComsTest, NoCorruptedReplyIsEverTakenForGoodData)
{
    const QByteArray data = bytes({0x10, 0x00, 0x7F, 0x03, 0xFE, 0x05, 0x41, 0x42});
    sim.setReply(0, READ_DIAGNOSTICS, data);
    const QByteArray frame = wireReply('0', data);
    link.SetAttempts(1);
    for (int index = 0; index < frame.size(); ++index) {
        SCOPED_TRACE(index);
        sim.injectFault(0, SimFault::corrupt(index));
        EXPECT_FALSE(request(READ_DIAGNOSTICS, int(data.size())));
        EXPECT_TRUE(error == 10 || error == 12 || error == 13 || error == 14 || error == 25) << int(error);
    }
    EXPECT_TRUE(request(READ_DIAGNOSTICS, int(data.size())));
    EXPECT_EQ(replyData(), data);
}

TEST_F(ZenoComsTest, RetriesUntilAGoodReplyAndKeepsTheLastError)
{
    sim.injectFault(0, SimFault::corrupt());
    sim.injectFault(0, SimFault::drop());
    EXPECT_TRUE(link.WaitForAck(TARGET_AUTOPROG, '0', bytes({0, 2}), error));
    EXPECT_EQ(sim.framesReceived(0), 3);
    EXPECT_EQ(sim.stopBursts(), 1); // after the corrupt reply, not after the time-out

    sim.clearCounters();
    for (int i = 0; i < 3; ++i)
        sim.injectFault(0, i < 2 ? SimFault::corrupt() : SimFault::drop());
    EXPECT_FALSE(link.WaitForAck(TARGET_AUTOPROG, '0', bytes({0, 2}), error));
    EXPECT_EQ(error, 25);
    EXPECT_EQ(sim.framesReceived(0), 3);

    // A good reply that is not an ACK fails the attempt with error 0.
    sim.clearCounters();
    sim.setReply(0, TARGET_AUTOPROG, "no");
    EXPECT_FALSE(link.WaitForAck(TARGET_AUTOPROG, '0', {}, error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(sim.framesReceived(0), 3);

    // No attempts, no frame, the error left as it was.
    sim.clearCounters();
    link.SetAttempts(0);
    error = 77;
    EXPECT_FALSE(link.WaitForAck(RESET_ZENO, '0', {}, error));
    EXPECT_FALSE(request(SYSTEM_STATUS, 4));
    EXPECT_EQ(error, 77);
    EXPECT_EQ(sim.framesReceived(), 0);
}

TEST_F(ZenoComsTest, ReplyLengthRules)
{
    // Three bytes where four are expected: every attempt fails with error 0.
    sim.setReply(0, SYSTEM_STATUS, "abc");
    EXPECT_FALSE(request(SYSTEM_STATUS, 4));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(link.BytesReturned(), 3);
    EXPECT_EQ(sim.framesReceived(0), 3);

    // Any length: a first attempt cut off after two data bytes fixes the
    // length at two for the rest of the call, so five-byte replies now fail.
    sim.clearCounters();
    sim.setReply(0, READ_DIAGNOSTICS, "12345");
    sim.injectFault(0, SimFault::stall(4));
    EXPECT_FALSE(request(READ_DIAGNOSTICS, -1));
    EXPECT_EQ(link.BytesReturned(), 5);
    EXPECT_EQ(sim.framesReceived(0), 3);
    EXPECT_TRUE(request(READ_DIAGNOSTICS, -1));
    EXPECT_EQ(replyData(), QByteArray("12345"));
}

TEST_F(ZenoComsTest, BroadcastsAreSentOnceAndNeverRead)
{
    error = 77;
    reply.assign(16, 0);
    EXPECT_TRUE(link.WaitForData(BROADCAST_CONTROL, ';', bytes({1}), reply, 4, error));
    EXPECT_TRUE(link.WaitForAck(RESET_ZENO, ':', {}, error));
    EXPECT_EQ(error, 77);
    EXPECT_EQ(link.BytesReturned(), 0);
    EXPECT_TRUE(sim.waitForFrames(2, kPatienceMs));
    EXPECT_EQ(sim.broadcastsReceived(), 2);
    EXPECT_EQ(sim.received(), wireRequest(';', BROADCAST_CONTROL, bytes({1})) + wireRequest(':', RESET_ZENO, {}));
}

TEST_F(ZenoComsTest, StopBurstOnlyOnAChangeOfNodeWhileStopChatterIsOn)
{
    const char sequence[] = {'0', '0', '1', '1', '0', ';', ';', 'A'};
    const int burstsExpected[] = {1, 0, 1, 0, 1, 1, 0, 1};
    link.SetStopChatter(true);
    for (size_t i = 0; i < std::size(sequence); ++i) {
        SCOPED_TRACE(i);
        sim.clearCounters();
        link.WaitForAck(RESET_ZENO, sequence[i], {}, error);
        if (sequence[i] == ';')
            sim.waitForFrames(1, kPatienceMs);
        EXPECT_EQ(sim.stopBursts(), burstsExpected[i]);
        EXPECT_EQ(link.LastAddress(), sequence[i]);
    }

    link.SetStopChatter(false);
    sim.clearCounters();
    EXPECT_TRUE(link.WaitForAck(RESET_ZENO, '1', {}, error));
    EXPECT_EQ(sim.stopBursts(), 0);
    EXPECT_EQ(link.LastAddress(), 'A');
}

TEST_F(ZenoComsTest, StopAllChatterGivesUpAfterFiveBurstsOnANoisyLine)
{
    // Bytes left over from an earlier reply take one more burst to clear.
    sim.sendChatter("left over");
    ASSERT_TRUE(vextest::waitUntil([&] { return link.CharReady(); }));
    link.StopAllChatter();
    EXPECT_TRUE(vextest::waitUntil([&] { return sim.stopBursts() >= 2; }));
    EXPECT_EQ(sim.stopBursts(), 2);

    sim.clearCounters();
    {
        // However slowly the simulator's thread runs, every flush delay ends
        // with noise waiting.
        UntilInputClock clock(link);
        platform::ScopedClock scope(clock);
        link.SetFlushDelay(5);
        sim.setJabber(true, 1);
        link.StopAllChatter();
        sim.setJabber(false);
    }
    EXPECT_TRUE(vextest::waitUntil([&] { return sim.stopBursts() >= 5; }));
    EXPECT_EQ(sim.stopBursts(), 5);
}

// ---------------------------------------------------------------------------
// Waits

TEST_F(ZenoComsTest, AbortEndsTheWaitAtOnce)
{
    link.SetTimeout(60000);
    sim.injectFault(0, SimFault::drop());
    QTimer::singleShot(50, [&] { link.SetAbort(true); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(request(SYSTEM_STATUS, 4));
    EXPECT_EQ(error, 25);
    EXPECT_LT(clock.elapsed(), 30000); // not the time-out
    EXPECT_EQ(sim.framesReceived(0), 1); // no further attempts

    // While set, nothing more is tried; broadcasts still go out.
    EXPECT_FALSE(link.WaitForAck(RESET_ZENO, '0', {}, error));
    EXPECT_TRUE(link.WaitForAck(RESET_ZENO, ';', {}, error));
    EXPECT_TRUE(sim.waitForFrames(2, kPatienceMs));
    EXPECT_EQ(sim.framesReceived(0), 1);
}

TEST_F(ZenoComsTest, SlowEventHandlersDoNotStretchTheTimeOutForever)
{
    // Every pass of the wait handles this timer, which takes 60 ms a time.
    QTimer slow;
    QObject::connect(&slow, &QTimer::timeout, [] { QThread::msleep(60); });
    slow.start(0);
    sim.injectFault(0, SimFault::drop());
    link.SetAttempts(1);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(request(SYSTEM_STATUS, 4));
    EXPECT_EQ(error, 25);
    EXPECT_LT(clock.elapsed(), kTimeoutMs + 5000); // not for ever

    // A reply that came while an event was handled is still read, though the
    // line had been silent for longer than the time-out when it returned.
    sim.clearCounters();
    sim.injectFault(0, SimFault::late(kTimeoutMs + 50));
    bool heldUntilTheReply = false;
    QObject::connect(&slow, &QTimer::timeout, [&] {
        if (heldUntilTheReply || sim.framesReceived(0) == 0)
            return;
        heldUntilTheReply = true;
        QElapsedTimer held;
        held.start();
        while (!link.CharReady() && held.elapsed() < kPatienceMs)
            QThread::msleep(1);
    });
    EXPECT_TRUE(request(SYSTEM_STATUS, 4));
    EXPECT_TRUE(heldUntilTheReply);
}

// The programs keep their process on the first processor; test programs
// leave that off (see the test entry), or side by side they share one.
TEST(ZenoComsProcessBinding, OnlyWhenAskedFor)
{
    const auto processors = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        sched_getaffinity(0, sizeof set, &set);
        return set;
    };
    const cpu_set_t before = processors();
    if (CPU_COUNT(&before) < 2)
        GTEST_SKIP() << "one processor only";
    {
        TZenoComs unbound;
        const cpu_set_t now = processors();
        EXPECT_TRUE(CPU_EQUAL(&now, &before));
    }

    struct Restore {
        const cpu_set_t &set;
        ~Restore()
        {
            TZenoComs::SetBindsProcess(false);
            sched_setaffinity(0, sizeof set, &set);
        }
    } restore{before};
    TZenoComs::SetBindsProcess(true);
    TZenoComs bound;
    const cpu_set_t now = processors();
    EXPECT_EQ(CPU_COUNT(&now), 1);
    EXPECT_TRUE(CPU_ISSET(0, &now));
}

TEST_F(ZenoComsTest, AMissingPortRaisesBadIdOnceThenReportsInvalidPort)
{
    mapComPort(kCom + 1, QStringLiteral("/dev/no-such-programmer-port"));
    link.SetComNumber(kCom + 1);
    EXPECT_THROW(request(SYSTEM_STATUS, 4), platform::EBadId);
    EXPECT_TRUE(link.PortClosedOnError());

    EXPECT_FALSE(request(SYSTEM_STATUS, 4));
    EXPECT_EQ(error, 99 + kCom + 1);
    EXPECT_EQ(link.GetCommsError(error), QStringLiteral("ERROR - Invalid COM port %1").arg(kCom + 1));
    EXPECT_TRUE(link.CommPortErrorMessage().contains(QLatin1String("/dev/no-such-programmer-port")));
    error = 0;
    EXPECT_FALSE(link.WaitForAck(RESET_ZENO, '0', {}, error));
    EXPECT_EQ(error, 0);

    // Back on a good port, the first good send clears the state.
    link.SetComNumber(kCom);
    EXPECT_TRUE(request(SYSTEM_STATUS, 4));
    EXPECT_FALSE(link.PortClosedOnError());
}

// ---------------------------------------------------------------------------
// Texts, text mode, page read, barcode

TEST(ZenoComsTexts, CodesAndTheirFallbacks)
{
    TZenoComs link;
    link.SetComNumber(3);
    EXPECT_EQ(TZenoComs::GetCommandName(21), "TARGET_AUTOPROG");
    EXPECT_EQ(TZenoComs::GetCommandName(84), "READ_TARGET_RAM");
    EXPECT_EQ(TZenoComs::GetCommandName(50), "Command 50 Not known");
    EXPECT_EQ(TZenoComs::GetCommandName(85), "Command 85 Not known");
    EXPECT_EQ(link.GetCommsError(14), "ERROR - Bad Check sum");
    EXPECT_EQ(link.GetCommsError(25), "ERROR - Communication Timeout");
    EXPECT_EQ(link.GetCommsError(150), "ERROR - Invalid COM port 3");
    EXPECT_EQ(link.GetCommsError(11), "Unknown");
    EXPECT_EQ(link.GetCommsError(200), "Unknown");
    EXPECT_EQ(TZenoComs::GetSystemError(0), "NONE");
    EXPECT_EQ(TZenoComs::GetSystemError(15), "Error code 15");
    EXPECT_EQ(TZenoComs::GetSystemError(64), "Target Voltage measured is outside of the range specified in the project");
    EXPECT_EQ(TZenoComs::GetSystemMessage(1), "Programmer is waiting");
    EXPECT_EQ(TZenoComs::GetSystemMessage(45), "Quick Entry Auto Program");
    EXPECT_EQ(TZenoComs::GetSystemMessage(48), "Vpp Calibration");
    for (int state : {28, 44, 49, 255})
        EXPECT_EQ(TZenoComs::GetSystemMessage(quint8(state)), "Unknown system state!");
}

TEST_F(ZenoComsTest, TextModeOnAndOff)
{
    QString message;
    EXPECT_TRUE(link.SimpleComms('0', true, message));
    EXPECT_EQ(message, "Switched to ASCII Text Communications Protocol successfully.");
    EXPECT_TRUE(sim.inTextMode(0));
    EXPECT_EQ(sim.requests(0).back().data, bytes({0xAA}));

    // Bytes outside 0x01..0x7F never reach the comparison.
    sim.setTextReply(0, "GO BINARY", bytes({0x00, 'O', 0x80, 0xFF, 'K', '\r', '\n'}));
    EXPECT_TRUE(link.SimpleComms('0', false, message));
    EXPECT_EQ(message, "Switched off ASCII Text Communications Protocol successfully.");
    EXPECT_FALSE(sim.inTextMode(0));
    EXPECT_EQ(sim.received().count("GO BINARY\r\n"), 1);

    // Nobody in text mode: two tries of a second each. A stale answer
    // waiting on the line is dropped (into the debug log) first.
    link.SetDebug(true);
    link.SetLogFile(vextest::sandboxRoot() + "/text.log");
    sim.sendChatter("OK\r\n");
    ASSERT_TRUE(vextest::waitUntil([&] { return link.CharReady(); }));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(link.SimpleComms('0', false, message));
    EXPECT_EQ(message, "Failed to switch off ASCII Text Communications Protocol.");
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_EQ(sim.received().count("GO BINARY\r\n"), 3);
    EXPECT_TRUE(vextest::readAll(link.LogFileName()).contains("flushing...\n[4F][4B][0D][0A]\n"));
    link.SetDebug(false);

    sim.injectFault(0, SimFault::drop());
    link.SetAttempts(1);
    EXPECT_FALSE(link.SimpleComms('0', true, message));
    EXPECT_EQ(message, "Failed to switch ASCII Text Communications Protocol on.");
}

TEST_F(ZenoComsTest, PageReadAddsNumberAndChecksumToPlainPages)
{
    QByteArray flash;
    for (int i = 0; i < 3 * 264; ++i)
        flash.append(char(i * 7));
    sim.setFlash(0, flash);

    std::array<quint8, 267> page;
    page.fill(0xEE);
    ASSERT_TRUE(link.ReadPage('0', page, 0x0102, 256));
    EXPECT_EQ(sim.requests(0).back().data, bytes({0x01, 0x02}));
    // Page 0x102 lies beyond the store: erased bytes.
    EXPECT_EQ(page[0], 0xFF);
    EXPECT_EQ(page[256], 0x01);
    EXPECT_EQ(page[257], 0x02);
    quint8 sum = 0;
    for (int i = 0; i < 259; ++i)
        sum += page[size_t(i)];
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(page[259], 0xEE);

    page.fill(0xEE);
    ASSERT_TRUE(link.ReadPage('0', page, 2, 264));
    EXPECT_EQ(sim.requests(0).back().command, PAGE_READ_264);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(page.data()), 264), flash.mid(2 * 264, 264));
    EXPECT_EQ(page[264], 0xEE);
    EXPECT_EQ(page[266], 0xEE);

    // A buffer without room for the page number and checksum is refused.
    std::array<quint8, 258> tooSmall{};
    EXPECT_FALSE(link.ReadPage('0', tooSmall, 0, 256));
}

TEST_F(ZenoComsTest, BarcodeReadThroughThePassThroughChannel)
{
    const int channel = 2;
    // The scanner is ready from the given status poll on (the first comes
    // before the trigger), and the channel then holds the scanned bytes.
    const auto scanner = [&](int readyFromPoll, const QByteArray &scanned) {
        auto polls = std::make_shared<int>(0);
        sim.setHandler(0, SYSTEM_STATUS, [=](const vextest::SimRequest &) {
            QByteArray status(6, '\0');
            if (++*polls >= readyFromPoll)
                status[channel + 1] = 0x04;
            return std::optional(status);
        });
        sim.setHandler(0, COMMS_PASSTHROUGH_READ, [=](const vextest::SimRequest &) { return std::optional(scanned); });
    };
    link.SetAttempts(3);

    QString barcode, errorText;
    scanner(3, QByteArray("1 0123456789\0junk", 17));
    ASSERT_TRUE(link.OldReadBarcode('0', channel, barcode, errorText)) << errorText.toStdString();
    EXPECT_EQ(barcode, "0123456789");
    EXPECT_EQ(sim.requests(0).at(2).data, QByteArray("\x02<1>"));

    scanner(3, "1 NR");
    EXPECT_FALSE(link.OldReadBarcode('0', channel, barcode, errorText));
    EXPECT_EQ(errorText, "Read No Data");

    scanner(100, "1 0123");
    link.SetAttempts(1);
    EXPECT_FALSE(link.OldReadBarcode('0', channel, barcode, errorText));
    EXPECT_EQ(errorText, "Barcode Read timeout...");

    sim.injectFault(0, SimFault::drop());
    EXPECT_FALSE(link.OldReadBarcode('0', channel, barcode, errorText));
    EXPECT_EQ(errorText, "ERROR - Communication Timeout");
}

// ---------------------------------------------------------------------------
// Debug log

TEST_F(ZenoComsTest, DebugLogDumpsFramesIntoOneFileADay)
{
    const QString folder = vextest::sandboxRoot() + "/comms%s";
    QDir().mkpath(folder);
    link.SetDebug(true);
    link.SetLogFile(folder + "/comms.log");
    EXPECT_EQ(link.LogFile(), folder + "/comms_%s.log");
    const QString file = link.LogFileName();
    EXPECT_EQ(file, folder + "/comms_" + QDate::currentDate().toString("yyyy_MM_dd") + ".log");

    sim.setReply(0, READ_DIAGNOSTICS, bytes({0x00, 0x01}));
    ASSERT_TRUE(request(SYSTEM_STATUS, 4));
    ASSERT_TRUE(request(READ_DIAGNOSTICS, 2));
    sim.injectFault(0, SimFault::drop());
    link.SetAttempts(1);
    EXPECT_FALSE(request(SYSTEM_STATUS, 4));

    const QString log = QString::fromLatin1(vextest::readAll(file));
    EXPECT_TRUE(log.contains("Com Port:COM9, Baud Rate:38400, Timeout:150ms, Stop Bits: 1, Flushing:OFF"));
    EXPECT_TRUE(log.contains(QRegularExpression(
        "\nTransmit: \\d\\d/\\d\\d/\\d{4}\t\\d\\d:\\d\\d:\\d\\d:\\d{3}\nAt address 0, Command = 1\\(SYSTEM_STATUS\\) "
        "Sent 0 Data Byte\\(s\\)\n\\[EOT\\]\\[EOT\\]\\[Addr:30\\]\\[Addr:30\\]\\[Command:01\\]\\[STX\\]\\[ETX\\]"
        "\\[44\\]\\[41\\]\n")))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Returned 2 Data Bytes\n[Addr:30][STX][D0:00][D1:01][ETX]"));
    EXPECT_TRUE(log.contains("SystemStatus = Programmer is waiting\n\nCommunications PASS - Received 4 bytes"));
    EXPECT_TRUE(log.contains("Returned 0 Data Bytes\nComms Error - TIMEOUT, Current Settings are COM Port:COM9"));
    EXPECT_TRUE(log.contains(QString(87, '-') + "\nSending command SYSTEM_STATUS to address 0, waiting for 4 bytes - Attempt 0\n"));
    EXPECT_TRUE(log.contains("\nCommunications ERROR - only received 0 byte(s), expected 4 byte(s)\n\n"));
}

TEST(ZenoComsLogFile, NamePatterns)
{
    TZenoComs link;
    EXPECT_EQ(link.LogFile(), "Debug_%s.txt");
    const QString today = QDate::currentDate().toString("yyyy_MM_dd");
    EXPECT_EQ(link.LogFileName(), "Debug_" + today + ".txt");
    link.SetLogFile("/var/x.y/trace");
    EXPECT_EQ(link.LogFile(), "/var/x.y/trace_%s.txt");
    link.SetLogFile("/logs/100%s/a%sb.txt");
    EXPECT_EQ(link.LogFileName(), "/logs/100%s/a%sb_" + today + ".txt");
    link.SetLogFile("");
    EXPECT_EQ(link.LogFile(), "Debug_%s.txt");
}

// Vexflash's serial link: frames byte for byte, and both protocols, the line
// formats and the modem lines against the simulated programmer on a
// pseudo-terminal.
#include "firmwareupdater/core/SerialLink.h"

#include "platform/Clock.h"
#include "platform/RegIniFile.h"
#include "sim/SimLineHook.h"
#include "sim/SimProgrammer.h"
#include "sim/SimProtocolA.h"

#include <gtest/gtest.h>

using vextest::SimFault;
using vextest::SimLineEvent;
using vextest::SimProgrammer;

namespace {

constexpr int kCom = 2;

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(char(v));
    return result;
}

void mapCom(int com, const QString &device)
{
    platform::TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));
    ASSERT_TRUE(settings.WriteString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(com), device));
}

// Time stands still while it lives: a wait for a reply then lasts until the
// reply is there, however loaded the machine, and a code other than the
// time-out's shows the wait ended on what arrived.
struct FrozenTime {
    FrozenTime() { clock.setAdvanceOnSleep(false); }
    platform::TestClock clock;
    platform::ScopedClock scoped{clock};
};

} // namespace

TEST(SerialLinkFrames, MatchTheWireExamples)
{
    EXPECT_EQ(ProtocolA::encodeRequest(4, {}), bytes({0x02, 0x24, 0x03, 0x44, 0x39, 0x04}));
    EXPECT_EQ(ProtocolA::encodeRequest(50, {}), bytes({0x02, 0x52, 0x03, 0x41, 0x42, 0x04}));
    EXPECT_EQ(ProtocolB::encodeRequest('0', 29, {}), bytes({0x04, 0x04, 0x30, 0x30, 0x3D, 0x02, 0x03, 0x42, 0x45}));
    EXPECT_EQ(ProtocolB::encodeRequest('0', 49, {}), bytes({0x04, 0x04, 0x30, 0x30, 0x51, 0x02, 0x03, 0x41, 0x41}));
    EXPECT_EQ(ProtocolB::wakeFrame(), bytes({0x04, 0x04, 0x46, 0x46, 0x20, 0x02, 0x55, 0xAA, 0x03, 0x44, 0x43}));
    // Bytes below 06 are escaped, and the escapes count in the checksum.
    const QByteArray escaped = ProtocolB::encodeRequest('3', 7, bytes({0x05, 0x06}));
    EXPECT_EQ(escaped.mid(4, 6), bytes({0x27, 0x02, 0x05, 0x05, 0x06, 0x03}));
}

TEST(SerialLinkFrames, ProtocolAAgreesWithAnIndependentEncoder)
{
    const QList<std::pair<quint8, QByteArray>> cases = {
        {0, {}}, {8, bytes({0x12, 0x34, 0xAB, 0xFF})}, {9, bytes({0x00, 0x10})}, {12, bytes({0x18})},
        {95, QByteArray(13, char(0xC3))}};
    for (const auto &[command, data] : cases)
        EXPECT_EQ(ProtocolA::encodeRequest(command, data), vextest::protocolAFrame(command, data)) << int(command);
    // The 32-byte frame holds no more than 13 data bytes.
    EXPECT_TRUE(ProtocolA::encodeRequest(1, QByteArray(14, 'x')).isEmpty());
}

TEST(SerialLinkDelay, StepsTheClockInMillisecondsWithoutWaiting)
{
    platform::TestClock clock;
    platform::ScopedClock scoped(clock);
    DelayMs(37);
    EXPECT_EQ(clock.nowMs(), 37);
    EXPECT_EQ(clock.sleepCount(), 37);
    DelayMs(0);
    EXPECT_EQ(clock.nowMs(), 37);
}

TEST(SerialLinkClosed, AMissingPortFailsAndLeavesEveryOperationSilent)
{
    mapCom(3, QStringLiteral("/nonexistent/ttyVEX3"));
    CSerialLink link;
    EXPECT_FALSE(link.Open(3));
    EXPECT_FALSE(link.isOpen());
    link.SetDtr();
    link.SendA(4);
    link.SendWakeFrame();
    EXPECT_FALSE(link.ReadByte());
    EXPECT_FALSE(link.SetLine8N1());
    EXPECT_FALSE(link.IsCableConnected());
    QByteArray data;
    EXPECT_EQ(link.ReceiveB('0', data, 32, 50), ProtocolB::kTimeout);
    EXPECT_FALSE(link.WaitReplyA(4));
}

class SerialLinkOnSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.addNode(0);
        sim.start();
        mapCom(kCom, sim.portPath());
        vextest::mapPortLines(kCom, lines.name());
        ASSERT_TRUE(link.Open(kCom));
    }

    SimProgrammer sim;
    vextest::SimLineHook lines{sim};
    CSerialLink link;
};

struct ReplyCaseA {
    const char *what;
    QByteArray reply;        // the reply table's entry
    std::optional<SimFault> fault;
    bool success;
    QByteArray data;         // on success
    int result;              // resultA() afterwards
};

TEST_F(SerialLinkOnSim, ProtocolARepliesAsATable)
{
    sim.setProtocolA(0, true);
    const QByteArray eight = bytes({0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB, 0xCC, 0xDD});
    const QList<ReplyCaseA> cases = {
        {"ACK alone", bytes({0x06}), {}, true, {}, ProtocolA::kAck},
        {"NAK", bytes({0x15}), {}, false, {}, ProtocolA::kNak},
        {"a frame of 8 bytes", eight, {}, true, eight, 4},
        {"lower-case digits", eight, SimFault::lowerCaseHex(), true, eight, 4},
        {"checksum off by one", eight, SimFault::checksumOffByOne(), false, {}, ProtocolA::kChecksum},
        {"no EOT", eight, SimFault::replace(vextest::protocolAFrame(4, eight).chopped(1) + "X"), false, {}, ProtocolA::kNoEot},
        {"13 data bytes overflow the reply buffer", QByteArray(13, char(0x5A)), {}, false, {}, ProtocolA::kFraming},
        {"12 data bytes fit", QByteArray(12, char(0x5A)), {}, true, QByteArray(12, char(0x5A)), 4},
        {"silence", eight, SimFault::drop(), false, {}, 4},
    };
    for (const ReplyCaseA &c : cases) {
        SCOPED_TRACE(c.what);
        sim.setReplyA(0, 4, c.reply);
        const bool silent = c.fault && c.fault->kind == SimFault::Kind::Drop;
        if (c.fault)
            sim.injectFault(0, *c.fault);
        std::optional<FrozenTime> frozen;
        if (!silent)
            frozen.emplace();
        link.ReceiveA(true);
        link.SendA(4);
        const std::optional<QByteArray> reply = link.WaitReplyA(4);
        frozen.reset();
        EXPECT_EQ(reply.has_value(), c.success);
        if (reply) {
            EXPECT_EQ(*reply, c.data);
        }
        EXPECT_EQ(link.resultA(), c.result);
        sim.settle();
        while (link.ReadByte()) {
        }
    }
    EXPECT_EQ(sim.requests(0).last().command, 4);
}

TEST_F(SerialLinkOnSim, ProtocolARequestsReachTheNodeDecoded)
{
    sim.setProtocolA(0, true);
    FrozenTime frozen;
    link.SendA(9, bytes({0x34, 0x12}));
    ASSERT_TRUE(link.WaitReplyA(9));
    ASSERT_EQ(sim.requests(0).size(), 1);
    EXPECT_EQ(sim.requests(0).first().command, 9);
    EXPECT_EQ(sim.requests(0).first().data, bytes({0x34, 0x12}));
}

struct ReplyCaseB {
    const char *what;
    std::optional<SimFault> fault;
    QByteArray reply;
    int maximum;
    int expected;
};

TEST_F(SerialLinkOnSim, ProtocolBRepliesAsATable)
{
    const QByteArray thirtyTwo(32, 'k');
    const QList<ReplyCaseB> cases = {
        {"four version characters", {}, "516n", 32, 4},
        {"05 03 is data, not the end", {}, bytes({0x41, 0x03, 0x42}), 32, 3},
        {"32 bytes for 32", {}, thirtyTwo, 32, 32},
        {"33 bytes for 32", {}, thirtyTwo + "k", 32, ProtocolB::kTooLong},
        {"silence", SimFault::drop(), "516n", 32, ProtocolB::kTimeout},
        {"another address", SimFault::wrongAddress('5'), "516n", 32, ProtocolB::kWrongAddress},
        {"checksum off by one", SimFault::checksumOffByOne(), "516n", 32, ProtocolB::kChecksum},
        {"lower-case checksum", SimFault::lowerCaseHex(), bytes({0x00, 0x3A}), 32, 2},
        {"no STX", SimFault::replace("0X\x03" "00"), "516n", 32, ProtocolB::kFraming},
    };
    for (const ReplyCaseB &c : cases) {
        SCOPED_TRACE(c.what);
        sim.setReply(0, 29, c.reply);
        if (c.fault)
            sim.injectFault(0, *c.fault);
        std::optional<FrozenTime> frozen;
        if (c.expected != ProtocolB::kTimeout)
            frozen.emplace();
        link.SendB('0', 29);
        QByteArray data;
        EXPECT_EQ(link.ReceiveB('0', data, c.maximum, 300), c.expected);
        if (c.expected >= 0) {
            EXPECT_EQ(data, c.reply);
        }
    }
}

TEST_F(SerialLinkOnSim, ANodeHearsOnlyItsOwnRateAndFormat)
{
    sim.setLineFormat(0, 38400, SimProgrammer::LineFormat::EightNoneOne);
    QByteArray data;
    const auto answers = [&] {
        FrozenTime frozen;
        link.SendB('0', 29);
        return link.ReceiveB('0', data, 32, 1000);
    };
    link.SendB('0', 29);
    EXPECT_EQ(link.ReceiveB('0', data, 32, 150), ProtocolB::kTimeout);
    ASSERT_TRUE(link.SetLine8N1());
    EXPECT_EQ(answers(), 4);

    sim.setLineFormat(0, 9600, SimProgrammer::LineFormat::SevenEvenOne);
    ASSERT_TRUE(link.SetLine7E1(9600));
    EXPECT_EQ(answers(), 4);
    sim.setLineFormat(0, 2400, SimProgrammer::LineFormat::SevenEvenOne);
    link.SendB('0', 29);
    EXPECT_EQ(link.ReceiveB('0', data, 32, 150), ProtocolB::kTimeout);
}

TEST_F(SerialLinkOnSim, LineChangesArriveInOrderWithTheBytes)
{
    using Line = SimLineEvent::Line;
    link.SendWakeFrame();
    link.SetBreak();
    link.ClearBreak();
    link.PulseDtr();
    sim.settle(); // closing discards what the line has not taken yet
    link.Close();
    const QList<SimLineEvent> expected = {
        {Line::Dtr, true, 0}, {Line::Rts, true, 0}, {Line::Dtr, true, 0},  // opening; Open raises DTR
        {Line::Break, true, 11}, {Line::Break, false, 11},                  // after the wake frame
        {Line::Dtr, false, 11}, {Line::Dtr, true, 11}, {Line::Dtr, false, 11}};
    EXPECT_EQ(sim.lineEvents(), expected);
    EXPECT_EQ(sim.received(), ProtocolB::wakeFrame());
}

TEST_F(SerialLinkOnSim, CableCheckAndDsrReadTheSimulatorsLines)
{
    EXPECT_FALSE(link.IsCableConnected()); // DCD never follows DTR
    sim.setCableConnected(0, true);
    EXPECT_TRUE(link.IsCableConnected());
    EXPECT_TRUE(sim.lineState(SimLineEvent::Line::Dtr)); // left raised
    EXPECT_FALSE(link.IsDsrOn());
    sim.setModemInputs(0, false, true);
    EXPECT_TRUE(link.IsDsrOn());
}

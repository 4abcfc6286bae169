// The simulated programmer, driven through the bare pseudo-terminal so that
// its side of the protocol is checked without the link's code.
#include "sim/SimProgrammer.h"

#include "Common/ZenoInfo.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace vextest;

namespace {

// Takes ints so that values above 0x7F, such as 0xAA, need no cast, and keeps zero bytes, at which
// a plain string literal would end.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// The PC end of the line, with nothing of the link's code.
class RawLine {
public:
    explicit RawLine(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY))
    {
        // Raw mode matters here: 0x03 and 0x04, which frame the requests, are by default a
        // terminal's interrupt and end-of-file characters, and carriage returns would be
        // translated.
        termios tio{};
        ::tcgetattr(m_fd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_fd, TCSANOW, &tio);
    }
    ~RawLine() { ::close(m_fd); }
    bool isOpen() const { return m_fd >= 0; }

    // The assertion needs a function that returns void. When it fails it leaves only this helper,
    // not the test that called it.
    void send(const QByteArray &data) { ASSERT_EQ(::write(m_fd, data.constData(), data.size()), data.size()); }

    // At least count bytes (waiting as long as a loaded machine may need),
    // then whatever follows before the line has been quiet for quietMs: with
    // a count of 0, what arrives before that quiet.
    QByteArray receive(qsizetype count = 0, int quietMs = 60)
    {
        QByteArray got;
        char buffer[512];
        pollfd pfd{m_fd, POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Polling in steps of 100 ms lets the deadline be checked while nothing arrives. A timeout
        // leaves revents at 0, so no blocking read is tried. After 20 seconds the loop gives up
        // and the caller gets what came so far.
        while (got.size() < count && std::chrono::steady_clock::now() < deadline
               && ::poll(&pfd, 1, 100) >= 0) {
            const ssize_t n = (pfd.revents & POLLIN) ? ::read(m_fd, buffer, sizeof buffer) : 0;
            if (n > 0)
                got.append(buffer, n);
        }
        // Runs even when count was reached, so surplus bytes end up in the result and an exact
        // comparison catches them. The quiet time starts anew after each read.
        while (::poll(&pfd, 1, quietMs) > 0) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, n);
        }
        return got;
    }

private:
    int m_fd;
};

// SYSTEM_STATUS and RESET_ZENO, framed by hand for nodes "0" and "1".
const QByteArray kStatusTo0 = bytes({0x04, 0x04, 0x30, 0x30, 0x21, 0x02, 0x03, 0x44, 0x41});
// A request's checksum covers the command, STX and ETX but not the address, so both resets end in
// DB: 0x20 + 0x02 + 0x03 = 0x25, and 0x100 - 0x25 = 0xDB.
const QByteArray kResetTo1 = bytes({0x04, 0x04, 0x31, 0x31, 0x20, 0x02, 0x03, 0x44, 0x42});
const QByteArray kResetTo0 = bytes({0x04, 0x04, 0x30, 0x30, 0x20, 0x02, 0x03, 0x44, 0x42});
// A reply's checksum does cover the address: 0x30 + 0x02 + 0x06 + 0x03 = 0x3B, which gives C5. The
// same reply from node 1 ends in C4.
const QByteArray kAckFrom0 = bytes({0x30, 0x02, 0x06, 0x03, 0x43, 0x35});
constexpr int kPatienceMs = 20000; // for the simulator's thread on a loaded machine

class SimProgrammerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.addNode(0);
        sim.addNode(1);
        sim.start();
        line = std::make_unique<RawLine>(sim.portPath());
        // A fatal failure here keeps the test body from running, so no test works on a line that
        // did not open.
        ASSERT_TRUE(line->isOpen());
    }

    // Declared before line and so destroyed after it: the PC end closes while the simulator still
    // exists.
    SimProgrammer sim;
    std::unique_ptr<RawLine> line;
};

} // namespace

TEST_F(SimProgrammerTest, AnswersOnlyFramesToItsOwnAddress)
{
    // The last four arguments come back as the reply's status bytes. The escape bytes count in the
    // checksum too: address through ETX add up to 0x4E, hence B2.
    sim.setStatus(0, 0, 0, 1, 4);
    line->send(kStatusTo0);
    // 00 00 01 04, each escaped; checksum 0xB2.
    EXPECT_EQ(line->receive(13), bytes({0x30, 0x02, 0x05, 0x00, 0x05, 0x00, 0x05, 0x01, 0x05, 0x04,
                                      0x03, 0x42, 0x32}));

    line->send(kResetTo1);
    EXPECT_EQ(line->receive(6), bytes({0x31, 0x02, 0x06, 0x03, 0x43, 0x34}));
    EXPECT_EQ(sim.framesReceived(0), 1);
    EXPECT_EQ(sim.framesReceived(1), 1);
    ASSERT_EQ(sim.requests(1).size(), 1);
    EXPECT_EQ(sim.requests(1).front().command, 0);

    // An unknown node and a broadcast stay unanswered.
    line->send(bytes({0x04, 0x04, 0x35, 0x35, 0x20, 0x02, 0x03}) + "DB");
    line->send(bytes({0x04, 0x04, 0x3B, 0x3B, 0x20, 0x02, 0x03}) + "DB");
    EXPECT_TRUE(line->receive().isEmpty());
    // The total includes frames that no node answers: the status request, the reset, the one to
    // node 5 and the broadcast make 4.
    EXPECT_TRUE(sim.waitForFrames(4, kPatienceMs));
    EXPECT_EQ(sim.framesReceived(), 4);
    EXPECT_EQ(sim.broadcastsReceived(), 1);
    EXPECT_TRUE(sim.received().endsWith(bytes({0x04, 0x04, 0x3B, 0x3B, 0x20, 0x02, 0x03}) + "DB"));
}

TEST_F(SimProgrammerTest, DamagedRequestsAreCountedAndLeftUnanswered)
{
    // A status request needs DA. With DB only the checksum is wrong; address and command stay
    // valid.
    QByteArray badSum = kStatusTo0;
    badSum[8] = 'B';
    line->send(badSum);
    EXPECT_TRUE(line->receive().isEmpty());
    EXPECT_TRUE(vextest::waitUntil([&] { return sim.badFrames() > 0; }));
    EXPECT_EQ(sim.badFrames(), 1);
    EXPECT_EQ(quint8(sim.status(0)[0]), 14);

    // The frame behind the burst must still be recognised although it starts with two more EOTs.
    // State 14 goes out without an escape, unlike the values 0, 1 and 4 in the status reply above.
    line->send(bytes({0x04, 0x04, 0x04, 0x04}) + kStatusTo0);
    EXPECT_EQ(line->receive(3).left(3), bytes({0x30, 0x02, 14}));
    EXPECT_EQ(sim.stopBursts(), 1);
    // The damaged request is not in this count.
    EXPECT_EQ(sim.framesReceived(0), 1);
}

TEST_F(SimProgrammerTest, FaultsShapeTheNextRepliesInOrder)
{
    // Each fault is used up by one reply, so of the six resets below the first five meet a fault
    // and the last gets the plain acknowledgement.
    sim.injectFault(0, SimFault::drop());
    sim.injectFault(0, SimFault::wrongAddress('7'));
    sim.injectFault(0, SimFault::stall(3));
    sim.injectFault(0, SimFault::corrupt(2));
    sim.injectFault(0, SimFault::trailingChatter("xyz"));

    // The wrong address comes with a checksum that fits it (0x37 + 0x02 + 0x06 + 0x03 = 0x42, so
    // BE). The corrupted reply has byte 2 changed from 06 to 07 but keeps C5, and the stalled one
    // ends after 3 bytes.
    const QList<QByteArray> expected = {
        {},
        bytes({0x37, 0x02, 0x06, 0x03, 0x42, 0x45}),
        kAckFrom0.left(3),
        bytes({0x30, 0x02, 0x07, 0x03, 0x43, 0x35}),
        kAckFrom0 + "xyz",
        kAckFrom0,
    };
    for (const QByteArray &reply : expected) {
        line->send(kResetTo0);
        // For the dropped reply the count is 0, so this only waits out the quiet time.
        EXPECT_EQ(line->receive(reply.size()), reply);
    }
}

TEST_F(SimProgrammerTest, LateRepliesKeepTheirOrderAndAStopBurstSilencesThem)
{
    // A reply due behind a late one waits for it.
    sim.injectFault(0, SimFault::late(100));
    line->send(kStatusTo0);
    line->send(kResetTo0);
    // The count is needed: the 100 ms delay is longer than the 60 ms of quiet that would end a
    // receive without one.
    const QByteArray status = line->receive(13 + kAckFrom0.size());
    EXPECT_EQ(status.size(), 13 + kAckFrom0.size());
    EXPECT_TRUE(status.endsWith(kAckFrom0));

    // The late reply is gone after a stop burst: the next reply comes alone.
    sim.injectFault(0, SimFault::late(1000));
    line->send(kStatusTo0);
    ASSERT_TRUE(sim.waitForFrames(3, kPatienceMs)); // the late reply is queued
    line->send(bytes({0x04, 0x04, 0x04, 0x04}));
    line->send(kResetTo0);
    EXPECT_EQ(line->receive(kAckFrom0.size()), kAckFrom0);
    EXPECT_EQ(sim.stopBursts(), 1);
}

TEST_F(SimProgrammerTest, TextModeAnswersGoBinaryAndLeaves)
{
    // COMMS_PASSTHROUGH_INIT (22) with 0xAA.
    line->send(bytes({0x04, 0x04, 0x30, 0x30, 0x36, 0x02, 0xAA, 0x03}) + "1B");
    EXPECT_EQ(line->receive(kAckFrom0.size()), kAckFrom0);
    EXPECT_TRUE(sim.inTextMode(0));

    line->send(kStatusTo0); // frames mean nothing in text mode
    EXPECT_TRUE(line->receive().isEmpty());
    line->send("RESET\r\n");
    EXPECT_EQ(line->receive(4), QByteArray("OK\r\n"));
    EXPECT_TRUE(sim.inTextMode(0));
    line->send("GO BINARY\r"); // as a terminal's Enter ends it
    EXPECT_EQ(line->receive(4), QByteArray("OK\r\n"));
    EXPECT_FALSE(sim.inTextMode(0));
    EXPECT_TRUE(sim.textHeard(0).endsWith("RESET\r\nGO BINARY\r"));
    // A binary node takes the text for noise.
    line->send("RESET\r\n");
    EXPECT_TRUE(line->receive().isEmpty());
}

TEST(SimModels, EachModelHasTheVersionLetterTheSuiteKnowsItBy)
{
    // The letter is the fourth character of the version. A type without a version, such as 3,
    // gives an empty array.
    for (int type : {4, 7, 9, 10, 11, 16}) {
        const QByteArray version = SimProgrammer::versionOfModel(type);
        ASSERT_EQ(version.size(), 4) << type;
        EXPECT_EQ(int(ModelOfVersionLetter(version[3])), type);
    }
    EXPECT_TRUE(SimProgrammer::versionOfModel(3).isEmpty());
}

TEST_F(SimProgrammerTest, PageReadServesTheFlashStore)
{
    // The two pages differ, so an answer from page 0 would show. The letter b needs no escape,
    // which keeps the reply at exactly 2 bytes before the data and 3 after it.
    QByteArray flash(512, 'a');
    flash.replace(256, 256, QByteArray(256, 'b'));
    sim.setFlash(0, flash);
    // PAGE_READ (6) of page 1.
    line->send(bytes({0x04, 0x04, 0x30, 0x30, 0x26, 0x02, 0x05, 0x00, 0x05, 0x01, 0x03}) + "CA");
    const QByteArray reply = line->receive(2 + 256 + 3);
    ASSERT_EQ(reply.size(), 2 + 256 + 3);
    EXPECT_EQ(reply.mid(2, 256), QByteArray(256, 'b'));
}

TEST_F(SimProgrammerTest, ASystemErrorAfterACommandStaysUntilReset)
{
    // Command 40 is to leave error 41 in the second status byte of node 0.
    sim.systemErrorOn(0, 40, 41);
    line->send(kStatusTo0);
    line->receive(6);
    EXPECT_EQ(quint8(sim.status(0)[1]), 0) << "no error before the signature read";
    // NIMB_SIGNATURE_READ (40) is still answered; the error shows after it.
    line->send(bytes({0x04, 0x04, 0x30, 0x30, 0x48, 0x02, 0x03}) + "B3");
    EXPECT_FALSE(line->receive(4).isEmpty());
    EXPECT_EQ(quint8(sim.status(0)[1]), 41);
    line->send(kStatusTo0);
    line->receive(6);
    EXPECT_EQ(quint8(sim.status(0)[1]), 41) << "a status poll keeps it";
    line->send(kResetTo0);
    EXPECT_EQ(line->receive(kAckFrom0.size()), kAckFrom0);
    EXPECT_EQ(quint8(sim.status(0)[1]), 0);
}

TEST(SimInfoBlock, SerialAndUpdateCountLittleEndianYearsBigEndian)
{
    // The bytes within each multi-byte value differ, so a swapped order cannot pass.
    SimInfoBlock block;
    block.hardware = 'm';
    block.serial = 0x11223344;
    block.updateYear = 2021; // 0x07E5
    block.testYear = 2019;   // 0x07E3
    block.updates = 0x0102;
    block.muxType = 2;
    const QByteArray bytes = block.bytes();
    ASSERT_EQ(bytes.size(), 32);
    EXPECT_EQ(bytes[0], 'm');
    EXPECT_EQ(bytes.mid(4, 4), QByteArray("\x44\x33\x22\x11", 4));
    EXPECT_EQ(bytes.mid(12, 2), QByteArray("\x07\xE5", 2));
    EXPECT_EQ(bytes.mid(18, 2), QByteArray("\x07\xE3", 2));
    EXPECT_EQ(bytes.mid(20, 2), QByteArray("\x02\x01", 2));
    EXPECT_EQ(bytes[23], 2);
    EXPECT_EQ(bytes.mid(25, 3), QByteArray("106"));
}

TEST_F(SimProgrammerTest, NodeWithARateOfItsOwnHearsOnlyThatRate)
{
    // The raw line runs at the pseudo-terminal's 38400.
    ASSERT_EQ(sim.lineBaudRate(), 38400);
    sim.setBaudRate(0, 115200);
    line->send(kStatusTo0);
    EXPECT_TRUE(line->receive().isEmpty());
    EXPECT_TRUE(sim.waitForFrames(1, kPatienceMs));
    // The frame counts in the total, but not for node 0, which listens at another rate.
    EXPECT_EQ(sim.framesReceived(), 1);
    EXPECT_EQ(sim.framesReceived(0), 0);

    // CHANGE_BAUD_RATE (61) with code 0: acknowledged, then the node listens at 38400.
    sim.setBaudRate(0, 38400);
    sim.setFollowsBaudChange(0, true);
    // Code 0 leaves the node at 38400, so it still hears the second request. Code 3 moves it to
    // 115200, and the status request after that gets no answer. Node 1 was not addressed and still
    // reports 0.
    line->send(bytes({0x04, 0x04, 0x30, 0x30, 0x5D, 0x02, 0x05, 0x00, 0x03}) + "99");
    EXPECT_EQ(line->receive(kAckFrom0.size()), kAckFrom0);
    line->send(bytes({0x04, 0x04, 0x30, 0x30, 0x5D, 0x02, 0x05, 0x03, 0x03}) + "96"); // code 3
    EXPECT_EQ(line->receive(kAckFrom0.size()), kAckFrom0);
    EXPECT_EQ(sim.baudRate(1), 0);
    EXPECT_EQ(sim.baudRate(0), 115200);
    line->send(kStatusTo0);
    EXPECT_TRUE(line->receive().isEmpty());
}

TEST_F(SimProgrammerTest, StoreHoldsAsManyPagesAsTheModelOfItsVersionLetter)
{
    // The last version ends in no letter at all and is expected to give 2048 pages, as B does.
    const struct {
        QByteArray version;
        int pages;
    } cases[] = {{"610K", 1024}, {"402B", 2048}, {"516n", 65536}, {"610i", 32768}, {"610?", 2048}};
    for (const auto &c : cases) {
        sim.setVersion(0, c.version);
        EXPECT_EQ(sim.storePages(0), c.pages) << c.version.toStdString();
    }
    // A page count set by hand takes over from the one the version gives.
    sim.setStorePages(0, 5);
    EXPECT_EQ(sim.storePages(0), 5);
}

// The serial port layer on a pseudo-terminal, with the simulated programmer
// on the other end.
#include "platform/ComPort.h"
#include "platform/Clock.h"
#include "platform/RegIniFile.h"
#include "sim/SimProgrammer.h"
#include "support/PtyPair.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace platform;
using vextest::SimProgrammer;

namespace {

constexpr int kCom = 7;

void mapComPort(int comNumber, const QString &device)
{
    TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));
    ASSERT_TRUE(settings.WriteString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(comNumber), device))
        << settings.errorString().toStdString();
}

// Reads what arrives until count bytes came or 20 seconds passed (a loaded
// machine may be slow).
QByteArray readBytes(ComPort &port, int count)
{
    QByteArray got;
    const qint64 start = currentClock().nowMs();
    while (got.size() < count && currentClock().elapsedSince(start) < 20000) {
        if (port.CharReady())
            got.append(port.GetChar());
        else
            port.WaitForInput(20);
    }
    return got;
}

const QByteArray kResetTo0("\x04\x04" "00" "\x20\x02\x03" "DB", 9);
const QByteArray kAckFrom0("0\x02\x06\x03" "C5", 6);

class ComPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.addNode(0);
        sim.start();
        mapComPort(kCom, sim.portPath());
        port.SetComNumber(kCom);
    }

    SimProgrammer sim;
    ComPort port;
};

} // namespace

TEST_F(ComPortTest, OpensByItselfAndExchangesBytes)
{
    EXPECT_EQ(ComPort::devicePathFor(kCom), sim.portPath());
    EXPECT_FALSE(port.Open());
    port.PutBlock(kResetTo0);
    EXPECT_TRUE(port.Open());
    EXPECT_EQ(readBytes(port, kAckFrom0.size()), kAckFrom0);
    EXPECT_EQ(port.OutBuffUsed(), 0);
    EXPECT_EQ(sim.framesReceived(0), 1);

    // Closed by hand, it opens again at the next operation.
    port.SetOpen(false);
    EXPECT_FALSE(port.Open());
    port.PutBlock(kResetTo0);
    EXPECT_EQ(readBytes(port, kAckFrom0.size()), kAckFrom0);
}

TEST_F(ComPortTest, FlushInBufferDiscardsWaitingBytes)
{
    sim.sendChatter("noise");
    EXPECT_EQ(readBytes(port, 1), QByteArray("n"));
    // The rest came with the first byte, in one write.
    port.FlushInBuffer();
    EXPECT_FALSE(port.CharReady());
}

TEST_F(ComPortTest, DiscardingUnsentOutputKeepsWhatWasSent)
{
    // On a pseudo-terminal sent bytes wait a moment in the other side's
    // buffer; a discard of unsent output must not reach them.
    constexpr int kFrames = 200;
    for (int i = 0; i < kFrames; ++i) {
        port.PutBlock(kResetTo0);
        port.FlushOutBuffer();
    }
    EXPECT_TRUE(sim.waitForFrames(kFrames, 20000));
    EXPECT_EQ(sim.framesReceived(), kFrames);
}

TEST_F(ComPortTest, LineSettingsIncludingTheOddBaudRate)
{
    port.SetOpen(true);
    port.SetBaud(76800);
    port.SetStopbits(2);
    EXPECT_EQ(port.Baud(), 76800);
    EXPECT_EQ(port.Stopbits(), 2);
    EXPECT_THROW(port.SetStopbits(3), EPortError);
    EXPECT_EQ(port.Stopbits(), 2);
    port.PutBlock(kResetTo0);
    EXPECT_EQ(readBytes(port, kAckFrom0.size()), kAckFrom0);

    // Another COM number closes the port; the next operation opens the new one.
    mapComPort(kCom + 1, sim.portPath());
    port.SetComNumber(kCom + 1);
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.CharReady());
    EXPECT_TRUE(port.Open());
}

TEST_F(ComPortTest, PortsThatNameNoDeviceRaiseBadId)
{
    mapComPort(kCom, QStringLiteral("/dev/no-such-serial-device"));
    EXPECT_THROW(port.CharReady(), EBadId);
    EXPECT_FALSE(port.Open());

    ComPort unmapped;
    unmapped.SetComNumber(250);
    try {
        unmapped.SetOpen(true);
        FAIL() << "COM250 opened";
    } catch (const EBadId &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("COM250"))) << e.message().toStdString();
    }
}

TEST_F(ComPortTest, ALostDeviceClosesThePort)
{
    port.SetOpen(true);
    const QString lostDevice = sim.portPath();
    sim.stop(); // the pseudo-terminal goes away, as an unplugged adapter would
    // A loaded machine may take a few polls to notice the hang-up.
    EXPECT_THROW(
        {
            for (int poll = 0; poll < 40; ++poll) {
                port.WaitForInput(50);
                port.CharReady();
            }
        },
        EPortError);
    EXPECT_FALSE(port.Open());
    // Another test program running beside this one may be given the freed
    // pseudo-terminal's number at once; only a vanished device is ours to test.
    if (!QFileInfo::exists(lostDevice)) {
        EXPECT_THROW(port.CharReady(), EBadId);
    }
}

TEST(ComPortOrder, UsbAdaptersFirstThenModemsThenTheRest)
{
    const QStringList found = {"/dev/ttyS1", "/dev/ttyACM0", "/dev/ttyUSB10", "/dev/ttyAMA0",
                               "/dev/ttyUSB2", "/dev/ttyS10", "/dev/ttyS2"};
    const QStringList expected = {"/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/ttyAMA0",
                                  "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS10"};
    EXPECT_EQ(ComPort::inFallbackOrder(found), expected);
}

// A tty class folder as sysfs lays it out: each tty a link to its folder,
// whose "device" leads to the device and its "driver".
TEST(ComPortSystemList, TtysWithADriverAndTheVirtualLinksAreSerialDevices)
{
    QTemporaryDir sys;
    QDir root(sys.path());
    const auto tty = [&](const QString &name, const QString &driver) {
        const QString folder = "devices/" + name;
        ASSERT_TRUE(root.mkpath(folder));
        if (!driver.isEmpty()) {
            ASSERT_TRUE(root.mkpath("devices/dev-" + name));
            ASSERT_TRUE(root.mkpath("drivers/" + driver));
            ASSERT_TRUE(QFile::link(root.filePath("devices/dev-" + name), root.filePath(folder + "/device")));
            ASSERT_TRUE(QFile::link(root.filePath("drivers/" + driver), root.filePath("devices/dev-" + name + "/driver")));
        }
        ASSERT_TRUE(root.mkpath("class"));
        ASSERT_TRUE(QFile::link(root.filePath(folder), root.filePath("class/" + name)));
    };
    tty("ttyUSB0", "ftdi_sio");
    tty("ttyACM1", "cdc_acm");
    tty("ttyS0", "port");
    tty("ttyS3", "serial8250"); // no UART answers at "/dev" of the fixture
    tty("tty0", "");
    tty("ptmx", "");
    tty("console", "");
    tty("rfcomm0", "");
    tty("tnt1", "");
    tty("ttyGS0", "");
    EXPECT_EQ(ComPort::serialDevicesIn(root.filePath("class"), "/fixture/dev"),
              QStringList({"/fixture/dev/ttyUSB0", "/fixture/dev/ttyACM1", "/fixture/dev/rfcomm0",
                           "/fixture/dev/tnt1", "/fixture/dev/ttyGS0", "/fixture/dev/ttyS0"}));
}

// The list read from sysfs is the one the serial port library gives.
TEST(ComPortSystemList, IsTheSerialPortLibrarysList)
{
    QStringList library;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        library << info.systemLocation();
    EXPECT_EQ(ComPort::systemSerialDevices(), ComPort::inFallbackOrder(library));
    EXPECT_EQ(ComPort::lastSystemSerialDevices(), ComPort::inFallbackOrder(library));
}

TEST_F(ComPortTest, LinesOfAnUnknownHookFailTheOpening)
{
    TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));
    ASSERT_TRUE(settings.WriteString(QStringLiteral("PortLines"), QStringLiteral("COM%1").arg(kCom), QStringLiteral("nobody")));
    try {
        port.SetOpen(true);
        FAIL() << "opened";
    } catch (const EPortError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ie_Open"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("nobody"))) << e.message().toStdString();
    }
    EXPECT_FALSE(port.Open());
    // A closed port changes no line and shows none.
    port.SetDtr(true);
    EXPECT_EQ(port.modemStatus(), ModemStatus{});
}

// A real port with a loopback plug (TXD-RXD, RTS-CTS, DTR-DSR-DCD), named by
// VEXTRON_TEST_SERIAL.
TEST(ComPortRealLines, FollowTheLoopbackPlug)
{
    const QString device = qEnvironmentVariable("VEXTRON_TEST_SERIAL");
    if (device.isEmpty())
        GTEST_SKIP() << "VEXTRON_TEST_SERIAL names no serial port with a loopback plug";
    TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));
    ASSERT_TRUE(settings.WriteString(QStringLiteral("Ports"), QStringLiteral("COM40"), device));
    ComPort port;
    port.SetComNumber(40);
    port.SetBaud(2400);
    port.SetDataBits(7);
    port.SetParity(ComPort::Parity::Even);
    port.SetOpen(true);
    for (bool on : {false, true, false}) {
        port.SetRts(on);
        port.SetDtr(on);
        const ModemStatus status = port.modemStatus();
        EXPECT_EQ(status.cts, on);
        EXPECT_EQ(status.dsr, on);
        EXPECT_EQ(status.dcd, on);
    }
    port.PutBlock(QByteArrayView("\x02\x24\x03" "D9\x04"));
    port.Drain();
    EXPECT_EQ(readBytes(port, 6), QByteArray("\x02\x24\x03" "D9\x04"));
}

// Lines served over a socket by a far end slow to read them: a byte written
// after a line change must not reach the device before the change does, as
// on a real port, else a programmer still held in reset misses it.
TEST(ComPortSocketLines, BytesWrittenAfterALineChangeFollowIt)
{
    vextest::PtyPair line;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray socketPath = QFile::encodeName(dir.filePath(QStringLiteral("lines.sock")));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));
    ASSERT_TRUE(settings.WriteString(QStringLiteral("Ports"), QStringLiteral("COM42"), line.slavePath()));
    ASSERT_TRUE(settings.WriteString(QStringLiteral("PortLines"), QStringLiteral("COM42"),
                                     QStringLiteral("unix:") + QFile::decodeName(socketPath)));

    std::atomic<bool> overtaken = false;
    QByteArray received;
    std::thread farEnd([&] {
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        overtaken = line.waitForBytes(300); // reads the lines only after this
        QByteArray pending;
        char buffer[256];
        ssize_t count = 0;
        while ((count = ::read(client, buffer, sizeof buffer)) > 0) {
            pending.append(buffer, count);
            for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
                received += pending.left(end + 1);
                if (pending.startsWith("STATUS\n")) {
                    EXPECT_EQ(::write(client, "CTS 0 DSR 0 DCD 0\n", 18), 18);
                }
            }
        }
        ::close(client);
    });

    ComPort port;
    port.SetComNumber(42);
    port.SetOpen(true);
    port.SetDtr(false);
    port.PutBlock(QByteArrayView("x"));
    port.SetOpen(false);
    farEnd.join();
    ::close(listener);

    EXPECT_FALSE(overtaken);
    EXPECT_TRUE(received.contains("DTR 0 0\nSTATUS\n")) << received.toStdString();
    EXPECT_EQ(line.readAvailable(), "x");
}

// The data trigger: the bytes before the terminator go to the data-available
// notification, the terminator is the port's, and what follows waits for
// the next notification.
TEST(ComPortTriggers, TerminatorEndsTheDeliveredBytes)
{
    vextest::PtyPair line;
    TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));
    ASSERT_TRUE(settings.WriteString(QStringLiteral("Ports"), QStringLiteral("COM41"), line.slavePath()));
    ComPort port;
    port.SetComNumber(41);
    port.SetDataBits(5);
    port.SetParity(ComPort::Parity::Mark);
    QByteArray delivered;
    QList<quint16> fired;
    port.OnTriggerAvail = [&](int count) {
        for (int i = 0; i < count; ++i)
            delivered.append(port.GetChar());
    };
    port.OnTriggerData = [&](quint16 handle) {
        fired << handle;
        delivered.append('|');
    };
    const quint16 handle = port.AddDataTrigger('\r');
    EXPECT_TRUE(port.Open());
    EXPECT_EQ(port.DataBits(), 5);

    line.write("AB12\rCD");
    ASSERT_TRUE(vextest::waitUntil([&] { return delivered.endsWith("CD"); }));
    EXPECT_EQ(delivered, "AB12|CD");
    EXPECT_EQ(fired, QList<quint16>{handle});

    port.RemoveTrigger(handle);
    line.write("E\r");
    ASSERT_TRUE(vextest::waitUntil([&] { return delivered.endsWith("E\r"); }));
    EXPECT_EQ(fired.size(), 1);
}

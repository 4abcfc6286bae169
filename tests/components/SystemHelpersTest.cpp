/*
 * Runs real programs through GetDosOutput and looks up USB ids by COM number with
 * CheckComPortPID_VID. The first group checks exit codes, captured text and the end of programs
 * that run too long, using /proc to see whether a child still lives. The second group maps COM
 * numbers to device paths in the settings store through PortMapping, which removes them when the
 * test ends.
 */
#include "components/SystemHelpers.h"

#include "platform/RegIniFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Maps a COM number to a device path in the settings store for one test.
class PortMapping {
public:
    PortMapping() : m_tools(QStringLiteral("Software\\Vextron\\Tools")) {}
    // Erases the whole Ports section, not just the entries made here, so two mappings must not be
    // alive at once.
    ~PortMapping() { m_tools.EraseSection(QStringLiteral("Ports")); }

    void map(int comNumber, const QString &path)
    {
        // A failed assertion leaves only map(); the test that called it goes on.
        ASSERT_TRUE(m_tools.WriteString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(comNumber), path));
    }

private:
    platform::TRegIniFile m_tools;
};

// True while pid runs; a zombie that nobody has reaped yet has ended.
bool processRuns(pid_t pid)
{
    const QByteArray stat = vextest::readAll(QStringLiteral("/proc/%1/stat").arg(pid));
    // The line reads like "812 (sleep) S 1", with the state two places after the bracket. The name
    // may hold brackets itself, so the last one is sought.
    const qsizetype state = stat.lastIndexOf(')') + 2;
    return !stat.isEmpty() && state < stat.size() && stat[state] != 'Z' && stat[state] != 'X';
}

} // namespace

TEST(GetDosOutput, CapturesOutputAndErrorsAndTheExitCode)
{
    struct Case {
        const char *command;
        const char *parameters;
        QString outputBefore;
        int exitCode;
        QString output;
    };
    // The parameters pass through a shell: runs of spaces shrink to one, quotes vanish and
    // $((1+2)) becomes 3. 127 is the shell's code for a command it cannot find.
    const Case cases[] = {
        {"/bin/echo", "hello   world", "", 0, "hello world"},
        {"/bin/echo", "more", "earlier ", 0, "earlier more"},
        {"/bin/sh", "-c 'echo to-stderr >&2; exit 3'", "", 3, "to-stderr"},
        {"cat", "", "", 0, ""}, // standard input is empty, so cat ends at once
        {"no-such-program-here", "x", "", 127, "not found"},
        {"/bin/echo", "'a b' \"c\" $((1+2))", "", 0, "a b c 3"},
    };
    for (const Case &c : cases) {
        // Output is added to what the variable holds, so "earlier " and "more" give "earlier
        // more".
        QString output = c.outputBefore;
        EXPECT_EQ(GetDosOutput(c.command, c.parameters, output, 10000), c.exitCode) << c.command;
        EXPECT_TRUE(output.contains(c.output)) << c.command << ": " << output.toStdString();
    }
}

TEST(GetDosOutput, TheCommandWordIsOneWordWhateverItHolds)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath("ran");
    QString output;
    // The quote in the command must not end the quoted word. If it did, touch would run and create
    // the marker; instead the whole text is one unknown program name.
    EXPECT_EQ(GetDosOutput("/bin/echo'; touch " + marker + "; '", "", output, 10000), 127);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(GetDosOutput, KeepsEveryLineOfALongOutput)
{
    QString output;
    // This prints about 1.3 MB, far more than a pipe usually holds, so the output must be read
    // while the program runs or it would block.
    ASSERT_EQ(GetDosOutput("seq", "1 200000", output, 30000), 0);
    const QStringList lines = output.split('\n');
    // Exactly 200000 parts means the final line break is gone; with it, split() would add an empty
    // one.
    ASSERT_EQ(lines.size(), 200000);
    EXPECT_EQ(lines.first(), "1");
    EXPECT_EQ(lines.last(), "200000");
}

TEST(GetDosOutput, EndsAProgramThatOutlivesItsTime)
{
    // The shell stores the pid of its background sleep in a file, so the test can follow that
    // grandchild after the shell has ended.
    QTemporaryDir dir;
    const QString pidFile = dir.filePath("pid");
    QString output = "partial";
    QElapsedTimer timer;
    timer.start();
    // The shell starts a child of its own, which must end with it.
    const int code = GetDosOutput("/bin/sh", "-c 'sleep 30 & echo $! > " + pidFile + "; wait'", output, 300);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(code, DosOutputStillActive);
    // The time-out text replaces "partial"; it is not added to it.
    EXPECT_EQ(output, "Error custom console timed out");

    const pid_t child = pid_t(vextest::readAll(pidFile).trimmed().toInt());
    ASSERT_GT(child, 0);
    // The end of a process takes a moment to show in /proc, so it is polled.
    EXPECT_TRUE(vextest::waitUntil([&] { return !processRuns(child); }));
}

TEST(GetDosOutput, ATimeOutOfZeroHasAlwaysPassed)
{
    QString output;
    // The exit code is left unchecked; only the text is fixed for a limit of zero.
    GetDosOutput("/bin/echo", "quick", output, 0);
    EXPECT_EQ(output, "Error custom console timed out");
}

TEST(CheckComPortPID_VID, MatchesTheIdsOfTheMappedDevice)
{
    PortMapping mapping;
    mapping.map(1, "/dev/ttyUSB0");
    mapping.map(10, "/dev/ttyUSB1");
    mapping.map(3, "/dev/ttyS0");
    // The order differs from the COM numbers, so a match by position instead of path would fail.
    const QList<SerialPortEntity> ports = {
        {"/dev/ttyUSB1", "CP2102 USB to UART Bridge Controller", "USB\\VID_10C4&PID_84D7\\0001"},
        {"/dev/ttyUSB0", "FT232R USB UART", "USB\\VID_0403&PID_6001\\A1"},
        {"/dev/ttyS0", "ttyS0", "/dev/ttyS0"},
    };
    struct Case {
        int port;
        int vendorId;
        int productId;
        bool matches;
        QString description;
    };
    // Ids are compared as numbers, so 0x403 matches VID_0403. The description names the device
    // found even when its ids do not match.
    const Case cases[] = {
        {10, 0x10C4, 0x84D7, true, "CP2102 USB to UART Bridge Controller(USB\\VID_10C4&PID_84D7\\0001)"},
        // COM1 is another device than COM10.
        {1, 0x10C4, 0x84D7, false, "FT232R USB UART(USB\\VID_0403&PID_6001\\A1)"},
        {1, 0x403, 0x6001, true, "FT232R USB UART(USB\\VID_0403&PID_6001\\A1)"},
        {3, 0x10C4, 0x84D7, false, "ttyS0(/dev/ttyS0)"},
        {4, 0x10C4, 0x84D7, false, "Invalid COM port"}, // mapped to no port of the list
    };
    mapping.map(4, "/dev/ttyUSB7");
    for (const Case &c : cases) {
        // The old text shows that every outcome overwrites the description.
        QString description = "stale";
        EXPECT_EQ(CheckComPortPID_VID(c.port, c.vendorId, c.productId, description, ports), c.matches) << c.port;
        EXPECT_EQ(description, c.description) << c.port;
    }
}

TEST(CheckComPortPID_VID, APseudoTerminalIsNoUsbDevice)
{
    // O_NOCTTY keeps the terminal from becoming the controlling one of the test process.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    PortMapping mapping;
    // ptsname() returns a buffer that later calls reuse, so its text is copied at once.
    mapping.map(7, QString::fromLocal8Bit(::ptsname(master)));
    QString description;
    // With no port list passed, the function uses its default; a pseudo terminal has a device path
    // but must not count as a port.
    EXPECT_FALSE(CheckComPortPID_VID(7, 0x10C4, 0x84D7, description));
    EXPECT_EQ(description, "Invalid COM port");
    ::close(master);
}

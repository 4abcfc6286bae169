// The terminal of standard input in raw mode for a wait: a pseudo-terminal in
// its default (echoing, line-by-line) settings stands in for the user's.
#include "platform/TextConsole.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// A pseudo-terminal that is standard input while it lives.
class TerminalAsInput {
public:
    TerminalAsInput()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        const int slave = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::fcntl(m_master, F_SETFL, O_NONBLOCK);
        m_savedInput = ::dup(STDIN_FILENO);
        ::dup2(slave, STDIN_FILENO);
        ::close(slave);
    }
    ~TerminalAsInput()
    {
        if (m_savedInput >= 0) {
            ::dup2(m_savedInput, STDIN_FILENO);
            ::close(m_savedInput);
        }
        if (m_master >= 0)
            ::close(m_master);
    }
    bool ok() const { return m_savedInput >= 0; }
    void type(const QByteArray &keys) { ASSERT_EQ(::write(m_master, keys.constData(), size_t(keys.size())), keys.size()); }
    // What the terminal wrote back (its echo) so far.
    QByteArray shown()
    {
        char buffer[64];
        const ssize_t got = ::read(m_master, buffer, sizeof buffer);
        return got > 0 ? QByteArray(buffer, int(got)) : QByteArray();
    }

private:
    int m_master = -1;
    int m_savedInput = -1;
};

TEST(RawKeyboard, KeysAreNotEchoedWhileItLivesAndTheTerminalIsPutBack)
{
    TerminalAsInput terminal;
    ASSERT_TRUE(terminal.ok());
    termios before{};
    ASSERT_EQ(::tcgetattr(STDIN_FILENO, &before), 0);
    ASSERT_TRUE(before.c_lflag & ECHO);
    {
        const platform::RawKeyboard keys;
        terminal.type("\x1b");
        // A key pressed between two polls: taken by the next, never shown.
        EXPECT_TRUE(vextest::waitUntil([] { return platform::escapePressed(); }, 10000));
        EXPECT_EQ(terminal.shown(), QByteArray());
    }
    termios after{};
    ASSERT_EQ(::tcgetattr(STDIN_FILENO, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    // Without it the terminal shows the key, as the user's would.
    terminal.type("\x1b");
    QByteArray shown;
    EXPECT_TRUE(vextest::waitUntil([&] { return (shown += terminal.shown()) == "^["; }, 10000)) << shown.toStdString();
}

} // namespace

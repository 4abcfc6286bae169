#include "platform/TextConsole.h"

#include <cerrno>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

void writeOut(const QString &text)
{
    write(stdout, text);
}

void writeOutLine(const QString &text)
{
    write(stdout, text + QLatin1Char('\n'));
}

void writeErrLine(const QString &text)
{
    write(stderr, text + QLatin1Char('\n'));
}

bool outputIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

void beep()
{
    if (outputIsTerminal())
        write(stdout, QStringLiteral("\a"));
}

namespace {

// Reads one key from the terminal without echo or Enter; blocking waits for
// it, otherwise an empty input gives nothing. False when stdin is no terminal.
bool readRawKey(bool blocking, char &key)
{
    if (!::isatty(STDIN_FILENO))
        return false;
    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0)
        return false;
    termios raw = saved;
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
    raw.c_cc[VMIN] = blocking ? 1 : 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    ssize_t got = 0;
    while ((got = ::read(STDIN_FILENO, &key, 1)) < 0 && errno == EINTR) {
    }
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return got == 1;
}

} // namespace

struct RawKeyboard::Saved {
    termios settings{};
};

RawKeyboard::RawKeyboard()
{
    termios settings{};
    if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &settings) != 0)
        return;
    m_saved = std::make_unique<Saved>(Saved{settings});
    settings.c_lflag &= ~tcflag_t(ICANON | ECHO);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &settings);
}

RawKeyboard::~RawKeyboard()
{
    if (!m_saved)
        return;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &m_saved->settings);
}

void waitForKey()
{
    char key = 0;
    readRawKey(true, key);
}

bool escapePressed()
{
    constexpr char kEscape = 27;
    char key = 0;
    return readRawKey(false, key) && key == kEscape;
}

} // namespace platform

#pragma once
// The console window of a character-mode program: text lines on standard
// output in UTF-8, flushed at once so a pipe or log sees each line as it is
// printed; the system beep, sounded only where a terminal can sound it; and
// the wait for one key press, read raw (no echo, no Enter) from the terminal.

#include <QString>

#include <memory>

namespace platform {

// Writes text (no line end) to standard output and flushes it.
void writeOut(const QString &text);
// Writes text and a line end to standard output and flushes it.
void writeOutLine(const QString &text);
// Writes text and a line end to standard error.
void writeErrLine(const QString &text);

// Whether standard output is a terminal (cursor codes are understood there).
bool outputIsTerminal();

// BEL on standard output when that is a terminal; nothing otherwise.
void beep();

// Waits for one key on the controlling terminal of standard input; returns at
// once when standard input is no terminal, so an unattended run never blocks.
void waitForKey();

// Whether a key is waiting on the terminal and it is ESC; the key is taken
// either way. False at once when standard input is no terminal.
bool escapePressed();

// While it lives, the terminal of standard input takes keys raw: not echoed,
// not held for Enter. A wait that polls for ESC holds one, so a key pressed
// between two polls is not shown as "^[". Does nothing without a terminal.
class RawKeyboard {
public:
    RawKeyboard();
    ~RawKeyboard();
    RawKeyboard(const RawKeyboard &) = delete;
    RawKeyboard &operator=(const RawKeyboard &) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

} // namespace platform

#pragma once
// The modem lines of a serial port when the device has none of its own (a
// pseudo-terminal): section "PortLines" of the key Software\Vextron\Tools maps
// a COM number to a line hook, either the name of one registered in this
// process (COM7=sim) or a Unix socket that serves lines (COM7=unix:/run/x.sock).
// ComPort then sends its DTR, RTS and break changes there and reads CTS, DSR
// and DCD from there. A pseudo-terminal carries only 8 data bits without
// parity, so the character format goes to the hook as well and the device
// stays at 8N1; nothing above ComPort can tell.
//
// Socket protocol, one text line each way: the port writes "DTR 1 <n>\n",
// "RTS 0 <n>\n" or "BREAK 1 <n>\n" (n: bytes written since the port opened,
// so the far end can order the change among the bytes), "FORMAT 7 E\n" or
// "FORMAT 8 N\n", and "STATUS\n", which is answered
// "CTS <0|1> DSR <0|1> DCD <0|1>\n". The far end answers STATUS after every
// change sent before it, so the port asks for one before writing bytes that
// follow a change: a real port's line is set before its next byte leaves.

#include <QString>
#include <QtGlobal>

#include <memory>

namespace platform {

enum class ModemLine { Dtr, Rts, Break };

struct ModemStatus {
    bool cts = false;
    bool dsr = false;
    bool dcd = false;
    bool operator==(const ModemStatus &) const = default;
};

class LineHook {
public:
    virtual ~LineHook() = default;
    // A line changed after bytesWrittenBefore bytes had been written.
    virtual void setLine(ModemLine line, bool on, qint64 bytesWrittenBefore) = 0;
    virtual ModemStatus status() = 0;
    // The character format the port was set to.
    virtual void setFormat(int dataBits, bool evenParity) = 0;
    // Returns once every change made so far has taken effect at the far end.
    virtual void confirmChanges() {}
};

// Makes hook known by name to the ports of this process (nullptr forgets the
// name). The caller keeps ownership and unregisters before destroying it.
void registerLineHook(const QString &name, LineHook *hook);

// The hook that [PortLines] names for the COM number; null when none is
// mapped. Throws std::runtime_error when the mapping names no registered hook
// or its socket cannot be reached.
std::shared_ptr<LineHook> lineHookFor(int comNumber);

// The text of a line on the socket protocol ("DTR", "RTS", "BREAK").
QString modemLineName(ModemLine line);

} // namespace platform

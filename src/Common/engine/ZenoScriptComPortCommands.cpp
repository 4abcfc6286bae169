// SETCOMPORT, which moves the engine's one link to another COM port and
// waits for a port that is not there yet, and CHECKCOMPORTISVEXTRONUSBDRIVER.
#include "Common/engine/ZenoScript.h"

#include "platform/Clock.h"

#include <exception>
#include <limits>
#include <optional>

namespace {

constexpr int kDefaultTimeoutMs = 10000;
constexpr int kCloseDelayMs = 100;
constexpr int kVextronVendorId = 0x10C4;
constexpr int kVextronProductId = 0x84D7;

std::optional<qint64> numberWord(const TScriptLine &line, int n)
{
    bool isNumber = false;
    const qint64 value = line.word(n).toLongLong(&isNumber);
    return isNumber ? std::optional<qint64>(value) : std::nullopt;
}

// Word 2: a COM port number.
std::optional<int> portWord(const TScriptLine &line)
{
    const std::optional<qint64> port = numberWord(line, 2);
    if (!port || *port < 0 || *port > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*port);
}

} // namespace

bool TZenoScript::setComPortCommand(int channel, const TScriptLine &line, QString &message, bool &stay)
{
    ComPortReady = false;
    const std::optional<int> port = portWord(line);
    if (!port) {
        message = QStringLiteral("Error - No COM Port specified.");
        return false;
    }
    const qint64 timeout = numberWord(line, 3).value_or(kDefaultTimeoutMs);
    // The deadline is a value of the 64-bit clock, which never wraps.
    const std::optional<qint64> deadline = numberWord(line, 4);

    // Said once: the line runs again on every tick until the port is there.
    if (!deadline)
        WriteLine(QStringLiteral("OPENING COM PORT"), -1, true, true);
    FComs->SetComNumber(*port);
    if (FComs->Open()) {
        try {
            FComs->SetOpen(false);
        } catch (const std::exception &) {
        }
        platform::currentClock().sleepMs(kCloseDelayMs);
    }
    if (!FComs->Open()) {
        try {
            FComs->SetOpen(true);
            ComPortReady = true;
            WriteLine(QStringLiteral("COM PORT OPEN"), -1, true, true);
            FComs->StopAllChatter();
        } catch (const std::exception &) {
            // Not there yet: the line runs again on the next tick.
        }
    }
    stay = !ComPortReady;

    const qint64 now = platform::currentClock().nowMs();
    if (!ComPortReady) {
        if (deadline) {
            if (now > *deadline) {
                message = QStringLiteral("ERROR - Timeout waiting for COM") + QString::number(*port);
                return false;
            }
        } else {
            replaceRunningLine(channel, QStringLiteral("SetComPort %1 %2 %3").arg(*port).arg(timeout).arg(now + timeout));
        }
    }
    const qint64 remainingMs = deadline ? *deadline - now : timeout;
    message = QStringLiteral("Waiting for COM%1 to be connected in %2 s").arg(FComs->ComNumber()).arg(remainingMs / 1000);
    panel(channel).SetCurrentStatusCaption(message);
    return true;
}

bool TZenoScript::checkUsbDriverCommand(const TScriptLine &line, QString &message)
{
    const std::optional<int> port = portWord(line);
    if (!port) {
        message = QStringLiteral("No valid COM port specified");
        return false;
    }
    QString description;
    if (CheckComPortPID_VID(*port, kVextronVendorId, kVextronProductId, description, SerialPorts())) {
        message = QStringLiteral("COM port is using the Vextron USB driver - ") + description;
        return true;
    }
    message = QStringLiteral("COM port is not using the Vextron USB driver.\n") + description;
    return false;
}

// Debouncing of the fixture's jig switch and of a momentary push button, both
// read through the programmer's target IO lines. Nothing blocks: the moment
// the wanted position was first seen is kept as word 3 of the running line,
// and the line goes back to its first two words when the position is lost.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "components/channel/MUXChannelList.h"
#include "platform/Clock.h"

namespace {

constexpr int kTargetIOReplyLength = 3;
constexpr int kSwitchByte = 2;
constexpr quint8 kSwitchBit = 0x20;
constexpr int kDefaultDebounceMs = 200;
const QString kLetGo = QStringLiteral("LETGO");

QString lineWord(const QString &line, int n)
{
    return gGetWord(line, n, QStringLiteral(" ")).trimmed();
}

} // namespace

bool TZenoScript::readTargetIO(int channel)
{
    return sendForData(channel, TARGET_IO_READ, {}, FReadBuffer[channel], kTargetIOReplyLength);
}

void TZenoScript::replaceRunningLine(int channel, const QString &text)
{
    QStringList &lines = FScriptLines[channel];
    const int index = FLineIndex[channel];
    if (index >= 0 && index < lines.size())
        lines[index] = text;
}

// Words 1 and 2 of the running line as written, without any stamp or marker.
QString TZenoScript::runningLineHead(int channel) const
{
    const QString line = GetLine(channel, FLineIndex[channel]);
    return lineWord(line, 1) + u' ' + lineWord(line, 2);
}

bool TZenoScript::settling(int channel, int debounce, qint64 &remaining)
{
    pumpEvents();
    const qint64 now = platform::currentClock().nowMs();
    bool isNumber = false;
    const qint64 stamp = lineWord(GetLine(channel, FLineIndex[channel]), 3).toLongLong(&isNumber);
    if (isNumber && stamp > 0) {
        const qint64 passed = now - stamp;
        if (passed > debounce)
            return false;
        remaining = debounce - passed;
        return true;
    }
    replaceRunningLine(channel, runningLineHead(channel) + u' ' + QString::number(now));
    remaining = debounce;
    return true;
}

bool TZenoScript::DebounceJIGSwitch(int channel, bool closing, bool &stay, bool &debouncing)
{
    TKelvo &kelvo = panel(channel);
    if (closing)
        kelvo.SetOverrideError(oeTargetSense);
    if (!readTargetIO(channel))
        return false;
    const bool closed = (FReadBuffer[channel][kSwitchByte] & kSwitchBit) != 0;
    stay = closing ? !closed : closed;

    // Only the first enabled sub-channel waits for the lid to settle.
    const bool laterSubChannel =
        kelvo.MUXCount > 0 && kelvo.CurrentMUXChannel != TMUXChannelList::Of(kelvo).GetFirstMUXChannel();
    const int debounce = laterSubChannel ? 0
                                         : ReadGlobalInteger(QStringLiteral("Global Connection"),
                                                             QStringLiteral("Jig Debounce"), kDefaultDebounceMs);
    debouncing = false;
    if (debounce <= 0)
        return true;
    if (stay) {
        replaceRunningLine(channel, runningLineHead(channel));
        return true;
    }
    qint64 remaining = 0;
    debouncing = settling(channel, debounce, remaining);
    if (debouncing) {
        kelvo.SetCurrentStatusCaption((closing ? QStringLiteral("Waiting for lid switch to close (debouncing) - ")
                                               : QStringLiteral("Waiting for lid switch to open (debouncing) - "))
                                      + QString::number(remaining) + QStringLiteral("ms"));
    }
    return true;
}

bool TZenoScript::DebouncePushButtonSwitch(int channel, bool closing, bool &stay, bool &debouncing)
{
    TKelvo &kelvo = panel(channel);
    if (closing)
        kelvo.SetOverrideError(oeTargetSense);
    if (!readTargetIO(channel))
        return false;
    const bool pressed = (FReadBuffer[channel][kSwitchByte] & kSwitchBit) != 0;
    debouncing = false;
    if (lineWord(GetLine(channel, FLineIndex[channel]), 3).toUpper() == kLetGo) {
        stay = pressed;
        return true;
    }

    const int debounce =
        ReadGlobalInteger(QStringLiteral("Global Connection"), QStringLiteral("Jig Debounce"), kDefaultDebounceMs);
    stay = !pressed;
    if (!pressed) {
        if (debounce > 0)
            replaceRunningLine(channel, runningLineHead(channel));
        return true;
    }
    if (debounce > 0) {
        qint64 remaining = 0;
        debouncing = settling(channel, debounce, remaining);
        if (debouncing) {
            kelvo.SetCurrentStatusCaption(QStringLiteral("Waiting the push button debounce period - ")
                                          + QString::number(remaining) + QStringLiteral("ms"));
            return true;
        }
    }
    // A settled press: the wait goes on until the button is let go.
    replaceRunningLine(channel, runningLineHead(channel) + u' ' + kLetGo);
    kelvo.SetCurrentStatusCaption(QStringLiteral("Waiting the push button to be released"));
    stay = true;
    return true;
}

bool TZenoScript::ScanJIGSwitch(int channel, int debounce, bool &stay, bool &switchBit, QString &message)
{
    if (!readTargetIO(channel))
        return false;
    switchBit = (FReadBuffer[channel][kSwitchByte] & kSwitchBit) != 0;
    if (debounce < 1) {
        stay = false;
        return true;
    }
    qint64 remaining = 0;
    stay = settling(channel, debounce, remaining);
    if (stay) {
        message = (switchBit ? QStringLiteral("Waiting for lid switch to open (debouncing) - ")
                             : QStringLiteral("Waiting for lid switch to close (debouncing) - "))
                  + QString::number(remaining) + QStringLiteral("ms");
    }
    return true;
}

// The cycle timer on the channel panel: started and stopped by script lines,
// and stopped by the failure path. A multiplexed channel times all its
// sub-channels as one cycle, from the first to the last.
#include "Common/engine/ZenoScript.h"

#include "components/channel/MUXChannelList.h"
#include "platform/DelphiFormat.h"

#include <QDateTime>

bool TZenoScript::scriptTimerCommand(int channel, TScriptCommand code)
{
    TKelvo &kelvo = panel(channel);
    const TMUXChannelList &rows = TMUXChannelList::Of(kelvo);
    if (code == scSTARTSCRIPTTIMER) {
        kelvo.TimerRunning = true;
        if (!IsMUXChannel(channel) || rows.GetFirstMUXChannel() == kelvo.CurrentMUXChannel)
            kelvo.StartTime = QDateTime::currentDateTime();
        return true;
    }
    if (kelvo.AutoMUX && IsMUXChannel(channel) && rows.GetNextMUXChannel() != -1)
        return true; // sub-channels still to come keep the timer running
    kelvo.TimerRunning = false;
    showCycleTime(kelvo);
    return true;
}

void TZenoScript::UpdateTimer(int channel)
{
    TKelvo &kelvo = panel(channel);
    if (kelvo.TimerRunning)
        showCycleTime(kelvo);
}

void TZenoScript::showCycleTime(TKelvo &kelvo)
{
    const qint64 elapsed = kelvo.StartTime.msecsTo(QDateTime::currentDateTime());
    kelvo.SetScriptTimeLabel(platform::FormatElapsed(QStringLiteral("nn:ss"), elapsed));
}

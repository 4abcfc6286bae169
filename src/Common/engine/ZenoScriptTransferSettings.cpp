// The channel's transfer settings: alignment, byte swapping and skipped blank
// pages, read by every later write, read and verify of the channel.
#include "Common/engine/ZenoScript.h"

#include "platform/IntegerText.h"

bool TZenoScript::transferSettingCommand(int channel, TScriptCommand code, const TScriptLine &line)
{
    TKelvo &kelvo = panel(channel);
    const QString value = line.word(2);
    switch (code) {
    case scSETFLASHALIGN:
        kelvo.DeviceFlashAlign = platform::textToInt(value).value_or(1);
        kelvo.FlashAlignKnown = true;
        break;
    case scSETEEPROMALIGN:
        kelvo.DeviceEepromAlign = platform::textToInt(value).value_or(1);
        kelvo.EepromAlignKnown = true;
        break;
    case scSWAPFLASHBYTES:
        kelvo.SwapFlashBytes = value != QLatin1String("NO");
        break;
    case scSWAPEEPROMBYTES:
        kelvo.SwapEepromBytes = value != QLatin1String("NO");
        break;
    default: // SKIPBLANKPAGEWRITE
        kelvo.SkipBlankPageWrite = value == QLatin1String("YES");
        break;
    }
    return true;
}

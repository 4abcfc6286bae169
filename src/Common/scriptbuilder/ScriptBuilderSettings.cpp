#include "Common/scriptbuilder/ScriptBuilderSettings.h"

#include <QStringList>

namespace {

using enum TStoreAs;
using namespace settingrow;

const TSettingDef kSettings[] = {
#define VEX_CONTROL(name, ...) (__VA_ARGS__).Named(#name),
#include "Common/scriptbuilder/ScriptBuilderControls.def"
#undef VEX_CONTROL
};

const TRadioGroupDef kRadioGroups[] = {
    {"Connection", "Prompt Barcode Check Type", 0, 0, {"radBarcodeAny", "radBarcodeIntegersOnly", "radBarcodeHexOnly"}},
    {"AutoProg 1", "Radio", 0, 0, {"radProgByName1", "radProgByDB1", "radProgByGlobal1"}},
    {"AutoProg 2", "Radio", 0, 0, {"radProgByName2", "radProgByDB2", "radProgByGlobal2"}},
    {"AutoProg 3", "Radio", 0, 0, {"radProgByName3", "radProgByDB3", "radProgByGlobal3"}},
    {"AutoProg 1", "Prompt For Collection", 0, 0, {"radGlobalCollection1", "radGlobalCollectionPrompt1"}, true},
    {"AutoProg 2", "Prompt For Collection", 0, 0, {"radGlobalCollection2", "radGlobalCollectionPrompt2"}, true},
    {"AutoProg 3", "Prompt For Collection", 0, 0, {"radGlobalCollection3", "radGlobalCollectionPrompt3"}, true},
    {"AutoProg 1", "Prompt For Project", 0, 0, {"radGlobalProject1", "radGlobalProjectPrompt1"}, true},
    {"AutoProg 2", "Prompt For Project", 0, 0, {"radGlobalProject2", "radGlobalProjectPrompt2"}, true},
    {"AutoProg 3", "Prompt For Project", 0, 0, {"radGlobalProject3", "radGlobalProjectPrompt3"}, true},
    {"AutoProg 1", "Base Proj Type", 0, 0, {"radFixedProject", "radProgBySig"}},
    {"Run Target", "From Collection", 0, 0,
     {"radRunTargetBaseCollection", "radProgByDBTargetRun", "radProgByGlobalTargetRun"}},
    {"Run Target", "Prompt For Collection", 0, 0,
     {"radGlobalCollectionTargetRun", "radGlobalCollectionPromptTargetRun"}, true},
    {"Run Target", "Prompt For Project", 0, 0, {"radGlobalProjectTargetRun", "radGlobalProjectPromptTargetRun"}, true},
    {"Run Target", "Ignore Error Verify Flash", 1, 1, {"radFlashRead", "radEEPROMVerify", "radSRAMRead"}, false, true},
    {"Calibration Byte", "Write To Flash", 0, 1, {"radCalibrationByteWriteEeprom", "radCalibrationByteWriteFlash"}, true},
    {"Calibration Byte", "Verify", 0, 0, {"radNone", "radEquals", "radNotEquals", "radLessThan", "radGreaterThan"},
     false, true},
    {"Lock Device", "Password Option", 0, 0,
     {"radLockPassword", "radLockPasswordViaDatabase", "radLockDeviceBinaryFile"}},
    {"Success Message", "Global", 0, 0, {"radScriptMessage", "radGlobalMessage"}, true},
};

} // namespace

std::span<const TSettingDef> ScriptBuilderSettings()
{
    return kSettings;
}

std::span<const TRadioGroupDef> ScriptRadioGroups()
{
    return kRadioGroups;
}

const TRadioGroupDef *RadioGroupOf(const QString &radio)
{
    for (const TRadioGroupDef &group : kRadioGroups)
        for (const char *name : group.Radios)
            if (name && radio == QLatin1String(name))
                return &group;
    return nullptr;
}

int RadioTag(const TRadioGroupDef &group, const QString &radio)
{
    for (int i = 0; i < int(group.Radios.size()); ++i)
        if (group.Radios[i] && radio == QLatin1String(group.Radios[i]))
            return group.FirstTag + i;
    return -1;
}

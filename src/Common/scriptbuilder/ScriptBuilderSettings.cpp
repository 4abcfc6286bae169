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
    {"Connection", "Prompt Barcode Check Type", 0, 0,
     {sbctl::radBarcodeAny, sbctl::radBarcodeIntegersOnly, sbctl::radBarcodeHexOnly}},
    {"AutoProg 1", "Radio", 0, 0, {sbctl::radProgByName1, sbctl::radProgByDB1, sbctl::radProgByGlobal1}},
    {"AutoProg 2", "Radio", 0, 0, {sbctl::radProgByName2, sbctl::radProgByDB2, sbctl::radProgByGlobal2}},
    {"AutoProg 3", "Radio", 0, 0, {sbctl::radProgByName3, sbctl::radProgByDB3, sbctl::radProgByGlobal3}},
    {"AutoProg 1", "Prompt For Collection", 0, 0,
     {sbctl::radGlobalCollection1, sbctl::radGlobalCollectionPrompt1}, true},
    {"AutoProg 2", "Prompt For Collection", 0, 0,
     {sbctl::radGlobalCollection2, sbctl::radGlobalCollectionPrompt2}, true},
    {"AutoProg 3", "Prompt For Collection", 0, 0,
     {sbctl::radGlobalCollection3, sbctl::radGlobalCollectionPrompt3}, true},
    {"AutoProg 1", "Prompt For Project", 0, 0, {sbctl::radGlobalProject1, sbctl::radGlobalProjectPrompt1}, true},
    {"AutoProg 2", "Prompt For Project", 0, 0, {sbctl::radGlobalProject2, sbctl::radGlobalProjectPrompt2}, true},
    {"AutoProg 3", "Prompt For Project", 0, 0, {sbctl::radGlobalProject3, sbctl::radGlobalProjectPrompt3}, true},
    {"AutoProg 1", "Base Proj Type", 0, 0, {sbctl::radFixedProject, sbctl::radProgBySig}},
    {"Run Target", "From Collection", 0, 0,
     {sbctl::radRunTargetBaseCollection, sbctl::radProgByDBTargetRun, sbctl::radProgByGlobalTargetRun}},
    {"Run Target", "Prompt For Collection", 0, 0,
     {sbctl::radGlobalCollectionTargetRun, sbctl::radGlobalCollectionPromptTargetRun}, true},
    {"Run Target", "Prompt For Project", 0, 0,
     {sbctl::radGlobalProjectTargetRun, sbctl::radGlobalProjectPromptTargetRun}, true},
    {"Run Target", "Ignore Error Verify Flash", 1, 1, {sbctl::radFlashRead, sbctl::radEEPROMVerify, sbctl::radSRAMRead},
     false, true},
    {"Calibration Byte", "Write To Flash", 0, 1,
     {sbctl::radCalibrationByteWriteEeprom, sbctl::radCalibrationByteWriteFlash}, true},
    {"Calibration Byte", "Verify", 0, 0,
     {sbctl::radNone, sbctl::radEquals, sbctl::radNotEquals, sbctl::radLessThan, sbctl::radGreaterThan}, false, true},
    {"Lock Device", "Password Option", 0, 0,
     {sbctl::radLockPassword, sbctl::radLockPasswordViaDatabase, sbctl::radLockDeviceBinaryFile}},
    {"Success Message", "Global", 0, 0, {sbctl::radScriptMessage, sbctl::radGlobalMessage}, true},
};

const TPageMemo kPageMemos[] = {
    {sbctl::tsConnection, "memConnectionNotes", "Connection Notes", "Connection", std::nullopt},
    {sbctl::tsConnection, "memDisconnectionNotes", "Disconnection Notes", "Disconnection", std::nullopt},
    {sbctl::tsChipErase, "memOnErrorRestoreScript", "On Error Restore Script", "OnRestoreScript",
     sbctl::panOnRestoreScript},
    {sbctl::tsChipErase, "memOnRestoreNotes", "Notes when the NVR Area is restored", "OnRestoreNotes",
     sbctl::panOnRestoreNotes},
    {sbctl::tsChipErase, "memOnRestoreFailureNotes", "Notes when restoring the NVR Area fails",
     "OnRestoreFailureNotes", sbctl::panOnRestoreFailureNotes},
};

} // namespace

std::span<const TPageMemo> PageMemos()
{
    return kPageMemos;
}

std::span<const TSettingDef> ScriptBuilderSettings()
{
    return kSettings;
}

std::span<const TRadioGroupDef> ScriptRadioGroups()
{
    return kRadioGroups;
}

const TRadioGroupDef *RadioGroupOf(TBuilderControl radio)
{
    for (const TRadioGroupDef &group : kRadioGroups)
        if (group.Radios.contains(radio))
            return &group;
    return nullptr;
}

int RadioTag(const TRadioGroupDef &group, TBuilderControl radio)
{
    const qsizetype index = group.Radios.indexOf(radio);
    return index < 0 ? -1 : group.FirstTag + int(index);
}

#include "Common/scriptbuilder/ScriptBuilderTasks.h"

namespace {

const TScriptTaskDef kTasks[] = {
    {"Base Project", "tsBase", "Base Project", true, false},
    {"Database Options", "tsDatabase", "Database", true, false},
    {"Map File - FLASH/EEPROM tasks", "tsMap", "Map file", false, false},
    {"Target Connection/Disconnection Options", "tsConnection", "Target Connect/Disconnect", true, false},
    {"MUX Options", "tsMUXOptions", "MUX Options", false, false},
    {"Scan Barcode", "tsBarcode", "Scan Barcode", false, false},
    {"Generate Serial Number", "tsGetSerialNumber", "Generate Serial Number", false, false},
    {"Read and Check Signature", "tsCheckSignature", "Read Signature", false, true},
    {"Pre-Erase Flash Read", "tsPreEraseFlashRead", "Pre-Erase Flash Read", false, false},
    {"Pre-Erase Eeprom Read", "tsPreEraseEepromRead", "Pre-Erase Eeprom Read", false, false},
    {"Pre-Erase Read From File", "tsPreEraseReadFromFile", "Pre-Erase Read From File", false, false},
    {"Check Database Values", "tsCheckDatabase", "Check Database Values", false, false},
    {"Chip Erase", "tsChipErase", "Chip Erase", false, false},
    {"Post-Erase Flash Write", "tsPostEraseFlashWrite", "Post Erase Flash Write", false, false},
    {"Post-Erase Eeprom Write", "tsPostEraseEepromWrite", "Post Erase Eeprom Write", false, false},
    {"Special Options", "tsSpecialOptions", "Special Options", false, false},
    {"Fuse Write", "tsPreFuseBytes", "Fuse Write", false, false},
    {"Power/Reset Cycle 1", "tsPowerCycle1", "Power Cycle 1", false, false},
    {"Fuse Verify", "tsFuseVerify", "Fuse Verify", false, false},
    {"Post Erase Flash Read", "tsPostEraseFlashRead", "Post-Erase Flash read", false, false},
    {"Post Erase Eeprom Read", "tsPostEraseEepromRead", "Post-Erase Eeprom read", false, false},
    {"Validate Read Data", "tsValidateReadData", "Validate Read", false, false},
    {"Insert Script", "tsInsertScript", "Insert Script", false, false},
    {"Target AutoProgram1", "tsAutoProg", "Target AutoProg1", false, true},
    {"Power/Reset Cycle 2", "tsPowerCycle2", "Power Cycle 2", false, false},
    {"Run Target", "tsRunTarget", "Run Target", false, false},
    {"Power/Reset Cycle 3", "tsPowerCycle3", "Power Cycle 3", false, false},
    {"Post-Program Flash Read", "tsPostFlashRead", "Post-Program Flash Read", false, false},
    {"Post-Program EEPROM Read", "tsPostEepromRead", "EEPROM Read after Run", false, false},
    {"Write Data to File", "tsWriteDataToFile", "Write Data to File", false, false},
    {"Chip Erase 2", "tsChipErase2", "Chip Erase 2", false, false},
    {"Target AutoProgram2", "tsAutoProg2", "Target AutoProg2", false, false},
    {"Power/Reset Cycle 4", "tsPowerCycle4", "Power Cycle 4", false, false},
    {"FLASH Area Programming", "tsFlashWrite", "&Flash Writes", false, false},
    {"EEPROM Area Programming", "tsEEPROMWrite", "&EEPROM Writes", false, false},
    {"Target AutoProgram3", "tsAutoProg3", "Target AutoProg3", false, false},
    {"Pre-Lock Fuse Write", "tsPreLock", "Pre-Lock Fuses", false, false},
    {"Power/Reset Cycle 5", "tsPowerCycle5", "Power Cycle 5", false, false},
    {"Pre-Lock Fuse Verify", "tsPreLockFuseVerify", "Pre-Lock Fuse Verify", false, false},
    {"Fuse Read to DB", "tsFuseRead", "Fuse Read to DB", false, false},
    {"Security Locks Write", "tsLockBytes", "Lock Write", false, false},
    {"Access Locked Device", "tsAccessLockedDevice", "Access Locked Device", false, false},
    {"Final Flash Read", "tsFinalFlashRead", "Final Flash Read", false, false},
    {"Final Eeprom Read", "tsFinalEepromRead", "Final Eeprom Read", false, false},
    {"Final Read From File", "tsFinalReadFromFile", "Final Read From File", false, false},
    {"Final Check Database Values", "tsFinalCheckDatabase", "Final Check Database Values", false, false},
    {"Calculate Flash Checksum", "tsFlashChecksum", "Flash Checksum", false, false},
    {"Calculate Eeprom Checksum", "tsEepromChecksum", "Eeprom Checksum", false, false},
    {"Run a Custom Console Application", "tsCustomExe", "Run a Custom Console Application", false, false},
    {"Zebra Printer", "tsZebra", "Zebra Printer", false, false},
    {"Custom Commands", "tsCustom", "Custom Commands", false, false},
    {"Success Message", "tsSuccessMessage", "Success Message", false, false},
};

} // namespace

std::span<const TScriptTaskDef> ScriptTasks()
{
    return kTasks;
}

/*
 * Holds the builder's task list as one constant table and hands it out as a read-only view,
 * together with the rule for naming a task. A caller takes the span, picks a row and passes it to
 * the caption function with the name of the device's second memory area. The rows are static data,
 * so the span and the references into it stay valid for the whole run. Nothing here reads settings
 * or keeps state; a row's two flags are plain data for whoever walks the list.
 */
#include "Common/scriptbuilder/ScriptBuilderTasks.h"

namespace {

// Row order is data: a task's position gives its page number, so a row moved or inserted here has
// to be matched in the page numbering. The first flag is set for the base project, database and
// connection rows, the second for the signature check and the first auto-program task. A fifth
// value is given just for rows whose caption names the second memory area; the others keep the
// null default.
const TScriptTaskDef kTasks[] = {
    {"Base Project", sbctl::tsBase, true, false},
    {"Database Options", sbctl::tsDatabase, true, false},
    {"Map File - FLASH/EEPROM tasks", sbctl::tsMap, false, false, "Map File - Flash/%1 tasks"},
    {"Target Connection/Disconnection Options", sbctl::tsConnection, true, false},
    {"MUX Options", sbctl::tsMUXOptions, false, false},
    {"Scan Barcode", sbctl::tsBarcode, false, false},
    {"Generate Serial Number", sbctl::tsGetSerialNumber, false, false},
    {"Read and Check Signature", sbctl::tsCheckSignature, false, true},
    {"Pre-Erase Flash Read", sbctl::tsPreEraseFlashRead, false, false},
    {"Pre-Erase Eeprom Read", sbctl::tsPreEraseEepromRead, false, false, "Pre-Erase %1 Read"},
    {"Pre-Erase Read From File", sbctl::tsPreEraseReadFromFile, false, false},
    {"Check Database Values", sbctl::tsCheckDatabase, false, false},
    {"Chip Erase", sbctl::tsChipErase, false, false},
    {"Post-Erase Flash Write", sbctl::tsPostEraseFlashWrite, false, false},
    {"Post-Erase Eeprom Write", sbctl::tsPostEraseEepromWrite, false, false, "Post-Erase %1 Write"},
    {"Special Options", sbctl::tsSpecialOptions, false, false},
    {"Fuse Write", sbctl::tsPreFuseBytes, false, false},
    {"Power/Reset Cycle 1", sbctl::tsPowerCycle1, false, false},
    {"Fuse Verify", sbctl::tsFuseVerify, false, false},
    {"Post Erase Flash Read", sbctl::tsPostEraseFlashRead, false, false},
    {"Post Erase Eeprom Read", sbctl::tsPostEraseEepromRead, false, false, "Post-Erase %1 Read"},
    {"Validate Read Data", sbctl::tsValidateReadData, false, false},
    {"Insert Script", sbctl::tsInsertScript, false, false},
    {"Target AutoProgram1", sbctl::tsAutoProg, false, true},
    {"Power/Reset Cycle 2", sbctl::tsPowerCycle2, false, false},
    {"Run Target", sbctl::tsRunTarget, false, false},
    {"Power/Reset Cycle 3", sbctl::tsPowerCycle3, false, false},
    {"Post-Program Flash Read", sbctl::tsPostFlashRead, false, false},
    {"Post-Program EEPROM Read", sbctl::tsPostEepromRead, false, false, "Post-Program %1 Read"},
    {"Write Data to File", sbctl::tsWriteDataToFile, false, false},
    {"Chip Erase 2", sbctl::tsChipErase2, false, false},
    {"Target AutoProgram2", sbctl::tsAutoProg2, false, false},
    {"Power/Reset Cycle 4", sbctl::tsPowerCycle4, false, false},
    {"FLASH Area Programming", sbctl::tsFlashWrite, false, false},
    {"EEPROM Area Programming", sbctl::tsEEPROMWrite, false, false, "%1 Area Programming"},
    {"Target AutoProgram3", sbctl::tsAutoProg3, false, false},
    {"Pre-Lock Fuse Write", sbctl::tsPreLock, false, false},
    {"Power/Reset Cycle 5", sbctl::tsPowerCycle5, false, false},
    {"Pre-Lock Fuse Verify", sbctl::tsPreLockFuseVerify, false, false},
    {"Fuse Read to DB", sbctl::tsFuseRead, false, false},
    {"Security Locks Write", sbctl::tsLockBytes, false, false},
    {"Access Locked Device", sbctl::tsAccessLockedDevice, false, false},
    {"Final Flash Read", sbctl::tsFinalFlashRead, false, false},
    {"Final Eeprom Read", sbctl::tsFinalEepromRead, false, false, "Final %1 Read"},
    {"Final Read From File", sbctl::tsFinalReadFromFile, false, false},
    {"Final Check Database Values", sbctl::tsFinalCheckDatabase, false, false},
    {"Calculate Flash Checksum", sbctl::tsFlashChecksum, false, false},
    {"Calculate Eeprom Checksum", sbctl::tsEepromChecksum, false, false, "Calculate %1 Checksum"},
    {"Run a Custom Console Application", sbctl::tsCustomExe, false, false},
    {"Zebra Printer", sbctl::tsZebra, false, false},
    {"Custom Commands", sbctl::tsCustom, false, false},
    {"Success Message", sbctl::tsSuccessMessage, false, false},
};

} // namespace

// The span takes its length from the array, so a new row needs no count changed here.
std::span<const TScriptTaskDef> ScriptTasks()
{
    return kTasks;
}

// A row with an area text ignores its plain text entirely, even where the two differ in more than
// the name: for an area called FRAM, "Post Erase Eeprom Read" is shown as "Post-Erase FRAM Read".
// Since conditions are keyed by this result, editing either text changes the key they are looked
// up by. An empty area name is not caught and leaves a gap of two spaces.
QString ScriptTaskCaption(const TScriptTaskDef &task, const QString &areaName)
{
    return task.AreaText ? QLatin1String(task.AreaText).arg(areaName) : QLatin1String(task.Text);
}

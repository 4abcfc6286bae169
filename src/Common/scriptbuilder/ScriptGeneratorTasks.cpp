#include "Common/scriptbuilder/ScriptGenerator.h"

// The task sections from the NVR backup before the erase to the success
// message are written here.
bool TScriptGenerator::AddTaskSections()
{
    return true;
}

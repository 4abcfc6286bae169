#pragma once
// The 52 script tasks of the builder's task list: list text and page, in
// list order; the pages' captions are their rows of the table of controls.
// Task i has page i + 1; its tick is the key "Enable" of the section named
// after the page.

#include "Common/scriptbuilder/ScriptBuilderSettings.h"

#include <span>

struct TScriptTaskDef
{
    const char *Text;
    TBuilderControl Page;
    bool Fixed;       // always on, its "Enable" never read
    bool DefaultOn;
};

std::span<const TScriptTaskDef> ScriptTasks();

#pragma once
// The 52 script tasks of the builder's task list: list text, page and page
// caption, in list order. Task i has page i + 1; its tick is the key "Enable"
// of the section named after the page.

#include <span>

struct TScriptTaskDef
{
    const char *Text;
    const char *Page;
    const char *PageCaption;
    bool Fixed;       // always on, its "Enable" never read
    bool DefaultOn;
};

std::span<const TScriptTaskDef> ScriptTasks();

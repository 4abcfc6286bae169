#pragma once
// The 52 script tasks of the builder's task list: list text and page, in
// list order; the pages' captions are their rows of the table of controls.
// Task i has page i + 1; its tick is the key "Enable" of the section named
// after the page, its tab conditions are keyed by its caption as the list
// shows it, which follows the device's second memory area for the tasks
// that name it.

#include "Common/scriptbuilder/ScriptBuilderSettings.h"

#include <span>

struct TScriptTaskDef
{
    const char *Text;
    TBuilderControl Page;
    bool Fixed;       // always on, its "Enable" never read
    bool DefaultOn;
    const char *AreaText = nullptr; // the caption with %1 for the second area's name
};

std::span<const TScriptTaskDef> ScriptTasks();

// The task's caption on a device whose second memory area is areaName.
QString ScriptTaskCaption(const TScriptTaskDef &task, const QString &areaName);

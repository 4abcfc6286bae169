#pragma once
// The script builder's table of controls and its radio groups: a group's
// buttons share one key, which holds the tag of the ticked button (the
// first button's tag is FirstTag, the next one more). A group in bool form
// reads its key as a boolean (any non-zero ticks the second button).

#include "Common/project/EditorSettings.h"

#include <QString>

#include <array>
#include <span>

struct TRadioGroupDef
{
    const char *Section;
    const char *Key;
    int FirstTag;
    int Default;
    std::array<const char *, 5> Radios;
    bool BoolForm = false;
    // A stored tag no button carries ticks the first button (else none).
    bool FallbackFirst = false;
};

std::span<const TSettingDef> ScriptBuilderSettings();
std::span<const TRadioGroupDef> ScriptRadioGroups();
// The group the radio button belongs to; null for none.
const TRadioGroupDef *RadioGroupOf(const QString &radio);
int RadioTag(const TRadioGroupDef &group, const QString &radio);

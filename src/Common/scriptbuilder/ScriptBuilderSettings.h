#pragma once
// The script builder's table of controls (ScriptBuilderControls.def, one
// name constant per row: sbctl::chCheckSignature) and its radio groups: a group's
// buttons share one key, which holds the tag of the ticked button (the
// first button's tag is FirstTag, the next one more). A group in bool form
// reads its key as a boolean (any non-zero ticks the second button).

#include "Common/project/EditorSettings.h"

#include <QString>

#include <array>
#include <span>

struct TBuilderTable;
using TBuilderControl = TControlName<TBuilderTable>;
using TBuilderControls = TControlTable<TBuilderControl>;

namespace sbctl {
#define VEX_CONTROL(name, ...) inline constexpr TBuilderControl name{#name};
#include "Common/scriptbuilder/ScriptBuilderControls.def"
#undef VEX_CONTROL
} // namespace sbctl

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

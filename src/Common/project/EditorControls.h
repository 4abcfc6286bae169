#pragma once
// The project editor's controls: one name constant per row of
// EditorControls.def (ectl::chEraseDevice), and the table they name.

#include "Common/project/EditorSettings.h"

#include <span>

struct TEditorTable;
using TEditorControl = TControlName<TEditorTable>;
using TEditorControls = TControlTable<TEditorControl>;

namespace ectl {
#define VEX_CONTROL(name, ...) inline constexpr TEditorControl name{#name};
#include "Common/project/EditorControls.def"
#undef VEX_CONTROL
} // namespace ectl

// The rows of EditorControls.def.
std::span<const TSettingDef> EditorControls();

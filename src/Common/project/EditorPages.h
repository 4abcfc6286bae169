#pragma once
// The pages of the project editor in their wizard order: the component name
// (which also names the page's notes section), the tab caption and the
// wizard header texts shown above the page.

#include "Common/project/EditorControls.h"

#include <QString>

#include <span>

struct TEditorPage
{
    TEditorControl Name;
    const char *Caption;
    // Empty: the page keeps the header texts of the page before it.
    const char *Header;
    const char *Detail;
};

std::span<const TEditorPage> EditorPages();

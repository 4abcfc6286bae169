#include "Common/project/EditorControls.h"

namespace {

using enum TStoreAs;
using namespace settingrow;

const TSettingDef kSettings[] = {
#define VEX_CONTROL(name, ...) (__VA_ARGS__).Named(#name),
#include "Common/project/EditorControls.def"
#undef VEX_CONTROL
};

} // namespace

std::span<const TSettingDef> EditorControls()
{
    return kSettings;
}

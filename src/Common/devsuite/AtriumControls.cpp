/*
 * Expands AtriumControls.def into a constexpr table of names and start states, fills the
 * name-keyed map from it at construction, and answers run-time name lookups.
 */
#include "Common/devsuite/AtriumControls.h"

namespace {

// One row of AtriumControls.def: the control's name and its start state.
struct TAtriumControlDef {
    const char *Name = "";
    bool Visible = true;

    constexpr TAtriumControlDef Named(const char *name) const { return {name, Visible}; }
};

constexpr TAtriumControlDef Shown() { return {}; }
constexpr TAtriumControlDef Hidden() { return {"", false}; }

// A .def entry supplies only its start state; the macro stringizes the control's name and attaches
// it through Named().
constexpr TAtriumControlDef kRows[] = {
#define VEX_CONTROL(name, ...) (__VA_ARGS__).Named(#name),
#include "Common/devsuite/AtriumControls.def"
#undef VEX_CONTROL
};

} // namespace

TAtriumControls::TAtriumControls()
{
    for (const TAtriumControlDef &row : kRows)
        m_controls[QLatin1String(row.Name)].Visible = row.Visible;
}

std::optional<TAtriumControlName> TAtriumControls::Find(const QString &name) const
{
    for (const TAtriumControlDef &row : kRows)
        if (name == QLatin1String(row.Name))
            return TAtriumControlName{row.Name};
    return std::nullopt;
}

const TAtriumControl &TAtriumControls::Of(const QString &objectName) const
{
    // Static, so the reference returned for an unknown name stays valid after the call.
    static const TAtriumControl kAsBuilt;
    const auto found = m_controls.constFind(objectName);
    return found == m_controls.constEnd() ? kAsBuilt : *found;
}

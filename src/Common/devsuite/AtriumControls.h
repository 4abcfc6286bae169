#pragma once
// The development suite's controls: what the view shows of each (TAtriumControl),
// one name constant per row of AtriumControls.def (dsctl::btnFlashRead), and
// the table they name. A row gives the control's start state: Shown() or
// Hidden().

#include "Common/project/EditorSettings.h"

#include <QHash>
#include <QString>

#include <optional>

// What the view shows of one control or page (tab): whether it is there, its
// enabled state, its caption and hint; an empty caption keeps the view's own.
struct TAtriumControl {
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;
    QString Caption;
    QString Hint;
};

struct TAtriumTable;
using TAtriumControlName = TControlName<TAtriumTable>;

namespace dsctl {
#define VEX_CONTROL(name, ...) inline constexpr TAtriumControlName name{#name};
#include "Common/devsuite/AtriumControls.def"
#undef VEX_CONTROL
} // namespace dsctl

// Every control of the suite's window in its current state.
class TAtriumControls {
public:
    TAtriumControls();

    TAtriumControl &operator[](TAtriumControlName name) { return m_controls[name]; }
    const TAtriumControl &operator[](TAtriumControlName name) const { return *m_controls.constFind(name); }
    // The control of a name known only at run time (a widget's object name).
    std::optional<TAtriumControlName> Find(const QString &name) const;
    // What the view shows of the widget of that object name; a widget the
    // table has no control for stays as the view built it.
    const TAtriumControl &Of(const QString &objectName) const;

private:
    QHash<QString, TAtriumControl> m_controls;
};

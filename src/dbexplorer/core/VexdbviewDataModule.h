#pragma once
// The explorer's data module: the one connection that every window of
// Vexdbview uses. It is not the production data module of the other programs.
// The program makes one before its main window; while it lives, dm() is it.

#include "Common/database/AdoConnection.h"
#include "dbexplorer/core/VexdbviewProcExec.h"

namespace vexdbview {

class Tdm {
public:
    Tdm();
    ~Tdm();
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    TADOConnection ado;
    TStoredProc sp{ado};
};

// The living data module.
Tdm &dm();

} // namespace vexdbview

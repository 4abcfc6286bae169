#include "dbexplorer/core/VexdbviewDataModule.h"

#include <cassert>

namespace vexdbview {

namespace {
Tdm *current = nullptr;
}

Tdm::Tdm()
{
    assert(current == nullptr);
    current = this;
    // The explorer shows and exports a decimal as the database holds it.
    ado.SetExactDecimals(true);
}

Tdm::~Tdm()
{
    current = nullptr;
}

Tdm &dm()
{
    assert(current != nullptr);
    return *current;
}

} // namespace vexdbview

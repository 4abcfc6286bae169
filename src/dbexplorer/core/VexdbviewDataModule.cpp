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

#pragma once
// An engine with all 32 channels on a simulated line, for the programmer
// search: programmers are added per node with their version and information
// block. Silent addresses take the fixture's time-out, which is short but
// leaves a loaded machine the time to answer at the others.

#include "Common/engine/ProgrammerOnSim.h"

#include <array>

namespace programmertest {

class ProgSearchOnSim : public ProgrammerOnSim {
protected:
    void SetUp() override
    {
        ProgrammerOnSim::SetUp();
        for (int i = 0; i < TZenoScript::kMaxChannels; ++i)
            engine.SetChannelPanels(i, &channels[size_t(i)]);
    }

    // A programmer at node answering VERSION with version (the last letter
    // names the model); a multiplexer programmer has a multiplexer type.
    void addProgrammer(int node, const char *version, quint32 serial, int muxType = -1)
    {
        if (node != 0)
            sim.addNode(node);
        sim.setVersion(node, version);
        vextest::SimInfoBlock block;
        block.serial = serial;
        if (muxType >= 0) {
            block.hardware = 'm';
            block.muxType = quint8(muxType);
        }
        sim.setInfoBlock(node, block);
    }

    std::array<TKelvo, TZenoScript::kMaxChannels> channels;
};

} // namespace programmertest

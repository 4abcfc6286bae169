// The port list of Vextools' main window follows the serial devices: a
// programmer's port that goes away is closed and leaves the list.
#include "mainprogram/core/VextoolsOnSim.h"

#include "support/TestSupport.h"

namespace {

class PortListTest : public vextoolstest::VextoolsOnSim {};

TEST_F(PortListTest, APortThatGoesAwayIsClosedAndLeavesTheList)
{
    state.RefreshPortList();
    ASSERT_TRUE(state.PortList.contains("COM29"));
    ASSERT_TRUE(engine().TestComPort());
    ASSERT_TRUE(engine().Coms().Open());
    int refreshed = 0;
    QObject::connect(&state, &TVextron::portListChanged, [&] { ++refreshed; });

    state.StartPortWatch();
    sim.stop();
    // The device may linger until the port is closed; the next look finds it gone.
    EXPECT_TRUE(vextest::waitUntil([&] { return refreshed > 0 && !state.PortList.contains("COM29"); }));
    EXPECT_FALSE(engine().Coms().Open());
    EXPECT_FALSE(engine().ComPortReady);
}

TEST_F(PortListTest, APortThatCannotBeOpenedReadsTheListAgain)
{
    int errors = 0;
    QObject::connect(&state, &TVextron::comPortError, [&] { ++errors; });
    ASSERT_TRUE(tools().WriteString("Ports", "COM29", "/dev/vextron-no-such-port"));
    engine().Coms().SetComNumber(28);
    engine().Coms().SetComNumber(29);
    engine().ComPortReady = false;
    EXPECT_FALSE(engine().TestComPort());
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(state.PortList.contains("COM29"));
}

} // namespace

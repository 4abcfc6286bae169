// The channel panel over a channel that the engine's status poll drives,
// against a simulated programmer on a pseudo-terminal.
#include "components/widgets/KelvoPanel.h"

#include "Common/engine/ProgrammerOnSim.h"
#include "components/widgets/KelvoPictures.h"
#include "components/channel/MUXChannelList.h"

#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <QLabel>
#include <QSignalSpy>

#include <memory>

using namespace programmertest;

namespace {

// One poll by engine.GetSystemStatus carries the simulated status into kelvo[0], and the tests
// then read the result from the panel's labels and pictures.
class KelvoPanelOnSimTest : public ProgrammerOnSim {
protected:
    void SetUp() override
    {
        // GoogleTest calls just the most derived SetUp, so the base's has to be called here,
        // before its channel and engine are used.
        ProgrammerOnSim::SetUp();
        // Set up as the main program sets up its first channel.
        kelvo[0].SetMachineName(QStringLiteral("Tindle Series III/IV @address:0"));
        // The port ends up in the communication error text, where the cycle test looks for COM31
        // together with address '0'.
        kelvo[0].ComNumber = kCom;
        TMUXChannelList::Of(kelvo[0]).SetMUXCount(0);
        panel = std::make_unique<TfKelvoPanel>(kelvo[0]);
        panel->resize(420, 480);
        // A child widget counts as visible only while its window is shown, so frontPicture would
        // find nothing on a panel that was never shown.
        vextest::showActive(panel.get());
    }

    // Gives the picture label now on view, Image1 first, or null when neither is visible.
    QLabel *frontPicture() const
    {
        if (panel->Image1->isVisible())
            return panel->Image1;
        return panel->Image2->isVisible() ? panel->Image2 : nullptr;
    }

    std::unique_ptr<TfKelvoPanel> panel;
};

} // namespace

TEST_F(KelvoPanelOnSimTest, ProgrammerCycleMovesThePanelThroughItsStates)
{
    struct Step {
        const char *name;
        int programmerError;
        int state;
        bool answers;
        TProgramState shown;
        const char *status; // part of the status line
        bool redError;
    };
    // The order matters, as the channel keeps its state from one step to the next. An error wins
    // over the state: state 23 alone shows psProgramming, but with error 45 it shows psPhoneError.
    const Step steps[] = {
        {"connected", 0, 1, true, psStopped, "Programmer is Waiting", false},
        {"programming", 0, 23, true, psProgramming, "Programming flash memory", false},
        {"target_failed", 45, 23, true, psPhoneError, "Error (45)", true},
        {"waiting_again", 0, 1, true, psStopped, "Programmer is Waiting", false},
        {"programming", 0, 31, true, psProgramming, "Enabling autoprogramming mode", false},
        {"passed", 0, 37, true, psSuccess, "Waiting to Disconnect", false},
        {"disconnected", 0, 1, false, psCommsError, "Programmer Reported Error (25) TIMEOUT", true},
        {"reconnected", 0, 1, true, psStopped, "Programmer is Waiting", false},
    };
    int index = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        sim.setStatus(0, 0, quint8(step.programmerError), quint8(step.state), 0);
        // A count of 0 silences the simulator at once and -1 lets it answer again.
        sim.setSilentAfter(0, step.answers ? -1 : 0);

        // The poll has to come before the checks below, because it is what brings the new status
        // to the channel.
        EXPECT_EQ(engine.GetSystemStatus(0, 1, false, true), step.answers);

        EXPECT_EQ(kelvo[0].GetProgramState(), step.shown);
        EXPECT_TRUE(panel->labCurrentStatus->text().contains(QLatin1String(step.status)))
            << panel->labCurrentStatus->text().toStdString();
        EXPECT_EQ(panel->labCurrentStatus->text(), kelvo[0].StatusLabelText());
        EXPECT_EQ(panel->labErrorMess->text().isEmpty(), !step.redError);
        if (!step.answers) {
            EXPECT_TRUE(panel->labErrorMess->text().contains(QStringLiteral("on port COM31 and addresss '0'")));
        }
        QLabel *picture = frontPicture();
        // An assertion, since the next check dereferences the picture.
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->pixmap().toImage(),
                  KelvoPicture(kelvo[0].PictureIndex(), TKelvoPictureSize::Small).toImage());
        // Pictures come in pairs, one per blink phase, and the integer division drops the phase:
        // indices 4 and 5 both give 2, which belongs to the state with value 3.
        EXPECT_EQ(kelvo[0].PictureIndex() / 2, int(step.shown) - 1) << "the state's picture pair";
        // The running index keeps the two steps named "programming" apart, as 1_programming and
        // 4_programming.
        vextest::saveSnapshot(panel.get(), QStringLiteral("KelvoPanelOnSim_%1_%2").arg(index++).arg(step.name));
    }
}

TEST_F(KelvoPanelOnSimTest, DisabledChannelIsNotPolledAndItsPanelIsGreyedOut)
{
    // This poll sends the first frame and brings up a picture, so that its absence after disabling
    // means something.
    ASSERT_TRUE(engine.GetSystemStatus(0, 1, false, true));
    ASSERT_NE(frontPicture(), nullptr);
    QSignalSpy changes(&kelvo[0], &TKelvo::enabledChanged);
    kelvo[0].SetEnabled(false);
    kelvo[0].SetEnabled(false);
    EXPECT_EQ(changes.size(), 1) << "an unchanged value signals nothing";
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_FALSE(frontPicture()) << "a disabled panel shows no picture";
    EXPECT_EQ(kelvo[0].property("Enabled"), QVariant(false));
    // A disabled channel still yields true, so the result alone does not show that a poll took
    // place. The frame count, still 1 from the first poll, does.
    EXPECT_TRUE(engine.GetSystemStatus(0, 1, false, true));
    EXPECT_EQ(sim.framesReceived(), 1);
    TfKelvoPanel later(kelvo[0]);
    EXPECT_FALSE(later.isEnabled()) << "a panel made later starts as the channel is";

    // Hosts that set the property by name reach the same state.
    ASSERT_TRUE(kelvo[0].setProperty("Enabled", true));
    // One signal came from disabling and one from enabling by property name.
    EXPECT_EQ(changes.size(), 2);
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_TRUE(engine.GetSystemStatus(0, 1, false, true));
    EXPECT_EQ(sim.framesReceived(), 2);
    EXPECT_EQ(kelvo[0].GetProgramState(), psStopped);
    EXPECT_NE(frontPicture(), nullptr);
}

// The global programmer settings word and the dialog's controls, both ways,
// and what a programmer that cannot be read leaves.
#include "Common/engine/EditGlobalOverrides.h"

#include "Common/engine/ProgrammerOnSim.h"

namespace {

struct Controls {
    int mode;
    bool skip, lock, leds, targetSense;
};

void expectControls(const TEditGlobalOverrides &state, const Controls &c, quint16 word)
{
    EXPECT_EQ(state.ModeIndex, c.mode) << std::hex << word;
    EXPECT_EQ(state.Skip, c.skip) << std::hex << word;
    EXPECT_EQ(state.Lock, c.lock) << std::hex << word;
    EXPECT_EQ(state.DisableAll, c.leds) << std::hex << word;
    EXPECT_EQ(state.DisableAllTargetSense, c.targetSense) << std::hex << word;
}

TEST(EditGlobalOverrides, StoredWordsShowAsTheirControls)
{
    const struct {
        quint16 word;
        Controls shown;
        bool note;
    } cases[] = {
        {0xFFFF, {0, false, false, false, false}, false},
        {0x00FF, {0, false, false, false, false}, false},
        {0x09F6, {1, false, true, false, false}, false},
        {0x05FA, {1, false, false, false, false}, false}, // both methods: the first in the list
        {0x04FB, {2, false, false, false, false}, false},
        {0x3AC5, {0, true, true, true, true}, false},
        {0x0900, {0, false, false, false, false}, true}, // no complement
        {0x0000, {0, false, false, false, false}, true},
    };
    for (const auto &c : cases) {
        TEditGlobalOverrides state;
        state.Lock = true; // left from an earlier word
        state.FromWord(c.word);
        expectControls(state, c.shown, c.word);
        EXPECT_EQ(state.Note.isEmpty(), !c.note) << std::hex << c.word;
    }
    TEditGlobalOverrides bad;
    bad.FromWord(0x0900);
    EXPECT_TRUE(bad.Note.contains("0x0900")) << bad.Note.toStdString();
}

TEST(EditGlobalOverrides, ControlsMakeAWordWithItsComplement)
{
    TEditGlobalOverrides state;
    EXPECT_EQ(state.ToWord(), 0x00FF);
    state.ModeIndex = 1;
    state.Lock = true;
    EXPECT_EQ(state.ToWord(), 0x09F6);
    state = TEditGlobalOverrides();
    state.ModeIndex = 2;
    state.Skip = state.DisableAll = state.DisableAllTargetSense = true;
    EXPECT_EQ(state.ToWord(), 0x36C9);
    TEditGlobalOverrides back;
    back.FromWord(state.ToWord());
    expectControls(back, {2, true, false, true, true}, state.ToWord());
}

class EditGlobalOverridesOnSim : public programmertest::ProgrammerOnSim {};

TEST_F(EditGlobalOverridesOnSim, LoadsTheProgrammersWordAndSavesTheControls)
{
    sim.setVersion(0, vextest::SimProgrammer::versionOfModel(4));
    sim.setEeprom(0, 0x0690, QByteArray("\x05\xFA", 2));
    TEditGlobalOverrides state;
    QString error;
    ASSERT_TRUE(state.Load(engine, 0, error)) << error.toStdString();
    EXPECT_EQ(state.ModeIndex, 1);
    EXPECT_EQ(state.Info, "Global Programmer Settings for attached " + engine.GetProgDescription(4)
                              + "\n\nCOM Port:\t31\nBaud Rate:\t38400\nAddress:\t 0");
    state.Lock = true;
    QString message;
    ASSERT_TRUE(state.Save(engine, 0, message));
    EXPECT_EQ(message, "Operation: Save 'Global programmer settings' to attached programmer\nResult: PASS");
    EXPECT_EQ(sim.eeprom(0, 0x0690, 2), QByteArray("\x09\xF6", 2));
}

TEST_F(EditGlobalOverridesOnSim, AWordThatCannotBeReadIsAnErrorNotTheDefaults)
{
    sim.setHandler(0, EEPROM_READ, [](const vextest::SimRequest &) { return std::optional<QByteArray>(); });
    TEditGlobalOverrides state;
    QString error;
    EXPECT_FALSE(state.Load(engine, 0, error));
    EXPECT_TRUE(error.startsWith("Operation: Read 'Global programmer settings' from attached programmer\nResult: FAIL"))
        << error.toStdString();
    EXPECT_TRUE(error.contains("Error could not detect attached programmer")) << error.toStdString();

    sim.setSilentAfter(0, 0);
    QString message;
    EXPECT_FALSE(state.Save(engine, 0, message));
    EXPECT_TRUE(message.contains("The selected settings have not been saved to the programmer.\n"));
}

} // namespace

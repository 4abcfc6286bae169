// What the compiler reads of the pre-programming state machine, the custom
// erase options and the target clock mode, and how they are stored.
#include "Common/devices/Device.h"
#include "Common/project/EraseFrame.h"
#include "Common/project/PreProgState.h"
#include "Common/project/TargetClockMode.h"
#include "platform/VXInifiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PreProgStateTest : public ::testing::Test
{
protected:
    // The work file must be set before Initialise, which reads the stored state from it.
    PreProgStateTest()
    {
        machine.FWorkFile = &work;
        machine.Initialise();
    }

    // Fills one grid row from the RESET column rightwards. State 0 sits in grid row 2, so state 1
    // is read back from row 3 and state 2 from row 4.
    void setRow(int state, const QStringList &codes)
    {
        for (int c = 0; c < codes.size(); ++c)
            machine.SetCell(TPreProgState::kResetCol + c, TPreProgState::kFirstStateRow + state, codes[c]);
    }

    // The order matters: work takes its path from dir, and machine, which is given a pointer to
    // work, is declared last and so destroyed first.
    QTemporaryDir dir;
    TVXIniFile work{dir.filePath("Project.ZEN~")};
    TDevice device;
    TPreProgState machine;
};

} // namespace

// All six codes are packed into one word. OCL adds no bits, so ODH on RESET with OCL elsewhere
// leaves 0x2000 alone; in the last case lower-case odh and an unknown code count for nothing and
// give 0x0000.
TEST_F(PreProgStateTest, StateWordsPackThePinCodes)
{
    struct Case {
        QStringList codes; // RESET, O/P1 .. O/P5
        const char *word;
    } cases[] = {
        {{"VPP_AH", "ODL", "TRI", "ODH", "SCK2_EN", "OCL"}, "0x678D"},
        {{"TRI", "TRI", "TRI", "TRI", "TRI", "TRI"}, "0x0DC0"},
        {{"TRI", "USART_PDI", "USART_PDI", "OCL", "OCL", "OCL"}, "0x0D23"},
        {{"ODH", "OCL", "OCL", "OCL", "OCL", "OCL"}, "0x2000"},
        {{"LAL", "UART_8N1", "UART_7E1", "ODL", "ODL", "ODH"}, "0x18FF"},
        {{"odh", "bogus", "OCL", "OCL", "OCL", "OCL"}, "0x0000"},
    };
    for (const Case &c : cases) {
        setRow(1, c.codes);
        // CalculateRow also puts its result into the value column, so it has to run before the
        // cell is read.
        EXPECT_EQ(machine.CalculateRow(1), c.word) << c.codes.join(",").toStdString();
        EXPECT_EQ(machine.Cell(TPreProgState::kValueCol, 3), c.word);
    }
    EXPECT_EQ(machine.Cell(0, 2), "0 (Initial)");
    EXPECT_EQ(machine.Cell(TPreProgState::kDelayCol, 0), "Cycle Delay (ms)");
    EXPECT_EQ(TPreProgState::GetResetDescription("VPP_AL"), "- Active Low Vpp Enabled");
    EXPECT_EQ(TPreProgState::GetResetDescription(""), "");
}

// Basic mode, entered here with programmer 0, hides O/P5 and shows the enable column; a state then
// counts only when it is enabled.
TEST_F(PreProgStateTest, BasicModeAndProgrammerChanges)
{
    device.MicroType = 0;
    machine.SetDevice(&device, true);
    EXPECT_EQ(machine.Cell(4, 1), "MOSI");
    setRow(0, {"LAH", "ODL", "ODH", "ODL", "ODH", "ODL"});
    // The first model after construction keeps the codes; O/P2 becomes TRI.
    machine.SetProgrammer(0);
    EXPECT_TRUE(machine.BasicMode());
    EXPECT_EQ(machine.Cell(3, 2), "LAH");
    EXPECT_EQ(machine.Cell(5, 2), "TRI");
    EXPECT_EQ(machine.ColWidth(TPreProgState::kEnableCol), 40);
    EXPECT_EQ(machine.ColWidth(8), 0);
    EXPECT_EQ(machine.CalculateRow(0), "0x0000"); // not enabled
    machine.SetCell(TPreProgState::kEnableCol, 2, "1");
    EXPECT_EQ(machine.CalculateRow(0), "0x249D");

    // Into a normal model: RESET ODH is no choice there.
    machine.SetCell(3, 2, "ODH");
    machine.SetProgrammer(4);
    EXPECT_EQ(machine.Cell(3, 2), "TRI");
    EXPECT_EQ(machine.ColWidth(TPreProgState::kEnableCol), 0);
    // And back into basic mode: every code becomes TRI.
    setRow(0, {"LAH", "ODL", "ODH", "ODL", "ODH", "ODL"});
    machine.SetProgrammer(0);
    for (int c = 3; c <= 8; ++c)
        EXPECT_EQ(machine.Cell(c, 2), "TRI");
}

// State 2 sits in grid row 4 but is stored under the name Pin 2: the keys count states, not grid
// rows.
TEST_F(PreProgStateTest, StoredInTheStateSection)
{
    device.MicroType = 17;
    machine.SetDevice(&device, true);
    EXPECT_EQ(machine.Cell(3, 1), "NK");
    machine.SetProgrammer(4);
    setRow(2, {"VPP_ON", "ODH", "ODL", "TRI", "SCK2_IN", "ODL"});
    machine.SetCell(TPreProgState::kDelayCol, 4, "250");
    machine.SaveValues();
    EXPECT_EQ(work.ReadString("State", "Pin 2 Reset", ""), "VPP_ON");
    EXPECT_EQ(work.ReadString("State", "Pin 2 OutputState4", ""), "SCK2_IN");
    EXPECT_EQ(work.ReadString("State", "Pin 5 Desc", ""), "NK");
    EXPECT_FALSE(work.ValueExists("State", "IsDefault"));
    EXPECT_TRUE(machine.DescriptionLocked()); // a project without the key is a library machine

    // Stores the key that SaveValues left out, which is why the reloaded machine is no longer
    // locked.
    machine.SetAsDefault(false);
    TPreProgState loaded;
    // A second ini object on the same file sees only what has reached the disk, so this also
    // checks that the values were written out.
    TVXIniFile reread(work.FileName());
    loaded.FWorkFile = &reread;
    loaded.Initialise();
    EXPECT_EQ(loaded.Cell(TPreProgState::kDelayCol, 4), "250");
    EXPECT_EQ(loaded.Cell(TPreProgState::kValueCol, 4), machine.CalculateRow(2));
    EXPECT_FALSE(loaded.DescriptionLocked());
    // Missing keys read as their defaults.
    EXPECT_EQ(loaded.Cell(TPreProgState::kEnableCol, 2), "0");

    // The in-place choices.
    device.MicroType = 7;
    machine.SetDevice(&device, false);
    EXPECT_EQ(machine.FillOutputOptions(1, 2),
              (QStringList{"TRI", "ODH", "ODL", "OCL", "UARTI", "UART_8N1", "UART_7E1"}));
    machine.SetCell(5, 2, "UART_8N1");
    EXPECT_EQ(machine.FillOutputOptions(4, 2), (QStringList{"TRI", "ODH", "ODL", "OCL"}));
    EXPECT_EQ(machine.FillResetOptions(), (QStringList{"TRI", "VPP_AL", "VPP_AH", "VPP_ON", "LAH", "LAL"}));
}

// The last two arguments of AddEraseFlag are enabled and ticked, so B starts ticked but disabled
// and C the other way round. The erase bytes count ticked boxes, 0x01 | 0x04 = 0x05 in byte 0,
// while GetEraseFlag also wants the box enabled.
TEST(EraseFrameTest, TicksMakeTheEraseBytesAndFlags)
{
    QTemporaryDir dir;
    TVXIniFile work(dir.filePath("Project.ZEN~"));
    TDevice device;
    TEraseFlags &flags = *device.GetEraseFlags();
    flags.AddEraseFlag(0x01, "A", "Erase application", 0, true, true);
    flags.AddEraseFlag(0x04, "B", "Erase boot", 0, false, true);
    flags.AddEraseFlag(0x02, "C", "Erase data", 1, true, false);
    TEraseFrame frame;
    frame.Initalise(&device, &work);
    ASSERT_EQ(frame.Boxes().size(), 3);
    EXPECT_EQ(frame.Boxes()[2].Name, "ch2");
    EXPECT_FALSE(work.SectionExists("Custom Erase")); // loading stores nothing

    // The tick is stored under the box's text, not under its name ch2.
    frame.CheckBoxClick(2, true);
    EXPECT_EQ(work.ReadString("Custom Erase", "Erase data", ""), "1");
    EXPECT_EQ(frame.GetEraseFuseByte(0), 0x05);
    EXPECT_EQ(frame.GetEraseFuseByte(1), 0x02);
    EXPECT_FALSE(frame.GetEraseFlag(0x04)); // ticked but disabled
    EXPECT_TRUE(frame.GetEraseFlag(0x01));

    // A now has a stored 0 that wins over its ticked default, so after reloading byte 0 keeps only
    // B, which is 0x04.
    frame.CheckBoxClick(0, false);
    TEraseFrame reloaded;
    reloaded.Initalise(&device, &work);
    EXPECT_EQ(reloaded.GetEraseFuseByte(0), 0x04);
    EXPECT_EQ(reloaded.GetEraseFuseByte(1), 0x02);

    // Without a work file nothing is ticked and clicks store nothing.
    TEraseFrame detached;
    detached.Initalise(&device, nullptr);
    EXPECT_EQ(detached.GetEraseFuseByte(0), 0);
    // A device without erase flags leaves no boxes behind from the one before.
    TDevice plain;
    detached.Initalise(&plain, &work);
    EXPECT_TRUE(detached.Boxes().isEmpty());
    EXPECT_FALSE(detached.GetEraseFlag(1));
}

// GetItemIndex and SetItemIndex deal in clock mode codes, whereas SelectedIndex and the change
// handler use the position in the list; the two differ once a family has its own short list.
TEST(TargetClockModeTest, FamilyListsAndCodes)
{
    TTargetClockMode mode;
    EXPECT_EQ(mode.Entries().size(), 7);
    EXPECT_EQ(mode.GetItemIndex(), -1);
    mode.SetItemIndex(3);
    EXPECT_EQ(mode.Text(), "External oscillator signal - specify frequency");

    struct Case {
        quint8 subFamily;
        const char *first;
        int entries;
    } cases[] = {{3, "Special0 - CC1100 frequency", 2},
                 {8, "Internal RC Oscillator", 1},
                 {6, "Internal 4 MHz Oscillator", 1},
                 {4, "Internal 8 MHz Oscillator", 1},
                 {1, "Autodetect oscillator", 7}};
    for (const Case &c : cases) {
        // Initialise replaces the list and clears the selection, including code 3 chosen above.
        mode.Initialise(18, c.subFamily);
        ASSERT_EQ(mode.Entries().size(), c.entries);
        EXPECT_EQ(mode.Entries()[0].Text, c.first);
        EXPECT_EQ(mode.GetItemIndex(), -1);
    }

    // This list holds codes 4 and 5 at positions 0 and 1. Code 2 is not among them and leaves
    // nothing selected, code 5 selects position 1, and a change to position 0 reads back as 4.
    mode.Initialise(18, 3);
    mode.SetItemIndex(2);
    EXPECT_EQ(mode.GetItemIndex(), -1);
    mode.SetItemIndex(5);
    EXPECT_EQ(mode.SelectedIndex(), 1);
    EXPECT_EQ(mode.GetItemIndex(), 5);
    int changes = 0;
    // Connected after the SetItemIndex calls, so the count of 1 covers only the change handler.
    QObject::connect(&mode, &TTargetClockMode::OnClockModeChange, [&changes] { ++changes; });
    mode.cbTargetClockModeChange(0);
    EXPECT_EQ(mode.GetItemIndex(), 4);
    EXPECT_EQ(changes, 1);
}

// Editing the pre-programming state machine as the grid's editors hand in
// their values, and choosing machines from a library file "default.rst".
#include "Common/devices/Device.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/PreProgState.h"
#include "Common/project/SelectSPISetup.h"
#include "platform/VXInifiles.h"
#include "platform/Notifier.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Grid row of state 0; state n is at kRow0 + n. The rows above it hold headings, with the pin
// names in row 1.
constexpr int kRow0 = TPreProgState::kFirstStateRow;

class MachineFixture : public ::testing::Test
{
protected:
    // The work file is set before Initialise, which loads the machine from it. Device and model
    // follow, so each test starts with micro type 7 on model 4. Reporting goes to the notifier of
    // the fixture through scoped, so the message boxes can be checked.
    MachineFixture() : scoped(notifier)
    {
        machine.FWorkFile = &work;
        machine.FProgramFolder = dir.path();
        machine.Initialise();
        device.MicroType = 7;
        machine.SetDevice(&device, true);
        machine.SetProgrammer(4);
    }

    // Lays codes down cell by cell with SetCell from the reset column on, whereas the edits under
    // test go through SetOutputCode, SetResetCode or ToggleEnable.
    void setRow(int state, const QStringList &codes)
    {
        for (int c = 0; c < codes.size(); ++c)
            machine.SetCell(TPreProgState::kResetCol + c, kRow0 + state, codes[c]);
    }

    // Gives the six codes from the reset column up to, but not including, the value column: RESET,
    // then O/P1 to O/P5.
    QStringList row(int state) const
    {
        QStringList codes;
        for (int c = TPreProgState::kResetCol; c < TPreProgState::kValueCol; ++c)
            codes << machine.Cell(c, kRow0 + state);
        return codes;
    }

    // Opens the work file by name again instead of asking work, so a value must have reached the
    // file to be seen. The "<missing>" default tells an absent key from an empty one.
    QString stored(const QString &section, const QString &key) const
    {
        return TVXIniFile(work.FileName()).ReadString(section, key, QStringLiteral("<missing>"));
    }

    // Declaration order matters here: work takes its path from dir, scoped refers to notifier, and
    // machine holds pointers to work and device. Destroyed in reverse, each user goes before what
    // it uses.
    QTemporaryDir dir;
    TVXIniFile work{dir.filePath("Project.ZEN~")};
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped;
    TDevice device;
    TPreProgState machine;
};

using PreProgEditingTest = MachineFixture;

TEST_F(PreProgEditingTest, PicksAndEditorsFollowTheMode)
{
    using E = TPreProgState::TCellEditor;
    struct Case {
        int col, row;
        bool pick;
        E editor;
    };
    // On model 4 the Enable column cannot be picked, and the value column can be picked from the
    // state rows but has no editor.
    const Case normal[] = {
        {0, 3, false, E::None},  {3, 0, false, E::None},    {1, 3, false, E::None},   {2, 1, false, E::None},
        {3, 1, true, E::PinName}, {8, 1, true, E::PinName}, {9, 1, false, E::None},   {2, 3, true, E::Delay},
        {3, 3, true, E::Reset},  {5, 3, true, E::Output},   {8, 6, true, E::Output},  {9, 4, true, E::None},
    };
    for (const Case &c : normal) {
        EXPECT_EQ(machine.CanSelectCell(c.col, c.row), c.pick) << c.col << "," << c.row;
        EXPECT_EQ(machine.EditorFor(c.col, c.row), c.editor) << c.col << "," << c.row;
    }

    machine.SetProgrammer(0);
    // Model 0 uses the Enable column. Switching state 0 on opens its row and the Enable cell of
    // state 1, but not that of state 2, so states are enabled in sequence.
    machine.SetCell(TPreProgState::kEnableCol, kRow0, "1");
    const Case basic[] = {
        {1, 2, true, E::None},   {1, 3, true, E::None},   {1, 4, false, E::None},   {2, 2, true, E::Delay},
        {5, 2, true, E::None},   {4, 2, true, E::Output}, {6, 2, true, E::Output},  {7, 2, false, E::None},
        {2, 3, false, E::None},  {7, 1, false, E::None},  {6, 1, true, E::PinName}, {9, 2, false, E::None},
    };
    for (const Case &c : basic) {
        EXPECT_EQ(machine.CanSelectCell(c.col, c.row), c.pick) << "basic " << c.col << "," << c.row;
        EXPECT_EQ(machine.EditorFor(c.col, c.row), c.editor) << "basic " << c.col << "," << c.row;
    }
}

TEST_F(PreProgEditingTest, Output1And2ShareTheirUartMode)
{
    struct Case {
        QStringList before; // RESET .. O/P5
        int col;
        const char *code;
        // Choosing UART_8N1 or UART_7E1 for one of O/P1 and O/P2 sets the other too. Leaving such
        // a mode on one puts the other back to TRI. UARTI and USART_PDI are not mirrored, and an
        // edit of O/P3 leaves the pair alone.
        QStringList after;
    } cases[] = {
        {{"TRI", "TRI", "TRI", "TRI", "TRI", "TRI"}, 4, "UART_8N1", {"TRI", "UART_8N1", "UART_8N1", "TRI", "TRI", "TRI"}},
        {{"TRI", "UART_8N1", "UART_8N1", "TRI", "TRI", "TRI"}, 5, "ODH", {"TRI", "TRI", "ODH", "TRI", "TRI", "TRI"}},
        {{"TRI", "UARTI", "ODH", "TRI", "TRI", "TRI"}, 4, "OCL", {"TRI", "OCL", "ODH", "TRI", "TRI", "TRI"}},
        {{"TRI", "TRI", "ODL", "TRI", "TRI", "TRI"}, 4, "USART_PDI", {"TRI", "USART_PDI", "ODL", "TRI", "TRI", "TRI"}},
        {{"TRI", "TRI", "TRI", "TRI", "TRI", "TRI"}, 5, "UART_7E1", {"TRI", "UART_7E1", "UART_7E1", "TRI", "TRI", "TRI"}},
        {{"TRI", "UART_8N1", "UART_8N1", "TRI", "TRI", "TRI"}, 6, "ODL", {"TRI", "UART_8N1", "UART_8N1", "ODL", "TRI", "TRI"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " in column " + std::to_string(c.col));
        setRow(1, c.before);
        // Set again for each case, so that the "0" checked below comes from this edit and not from
        // an earlier one.
        machine.SetAsDefault(true);
        machine.SetOutputCode(c.col, kRow0 + 1, c.code);
        EXPECT_EQ(row(1), c.after);
        EXPECT_EQ(stored("State", "Pin 1 OutputState1"), c.after[1]);
        // Both outputs are checked in the file, because an edit of one cell may have to store two
        // keys.
        EXPECT_EQ(stored("State", "Pin 1 OutputState2"), c.after[2]);
        EXPECT_EQ(machine.Cell(TPreProgState::kValueCol, kRow0 + 1), machine.CalculateRow(1));
        EXPECT_EQ(stored("State", "IsDefault"), "0");
        EXPECT_FALSE(machine.DescriptionLocked());
    }
}

TEST_F(PreProgEditingTest, DelaysAreClampedAndLeaveTheDefaultFlag)
{
    machine.SetAsDefault(true);
    // Numbers are clamped to 0 to 65535. Text that is no integer becomes 0, and so does a number
    // too long to convert: the twenty digits give 0 and not 65535.
    const std::pair<const char *, const char *> cases[] = {
        {"-5", "0"}, {"70000", "65535"}, {"x", "0"}, {"", "0"}, {" 250", "250"}, {"99999999999999999999", "0"},
    };
    for (const auto &[typed, kept] : cases) {
        machine.SetDelay(kRow0 + 2, QLatin1String(typed));
        EXPECT_EQ(machine.Cell(TPreProgState::kDelayCol, kRow0 + 2), kept) << typed;
        EXPECT_EQ(stored("State", "Pin 2 Delay"), kept) << typed;
    }
    // Delay edits leave the flag alone, unlike the pin name and reset code edits that follow.
    EXPECT_EQ(stored("State", "IsDefault"), "1");

    // The argument is a grid column. The reset column is 3 and belongs to pin 0, so column 4 is
    // stored as pin 1.
    machine.SetPinName(4, "DATA");
    EXPECT_EQ(stored("State", "Pin 1 Desc"), "DATA");
    EXPECT_EQ(stored("State", "IsDefault"), "0");
    // The pin name edit cleared the flag, so it is raised again before the reset code is tested.
    machine.SetAsDefault(true);
    machine.SetResetCode(kRow0, "VPP_AH");
    EXPECT_EQ(machine.Cell(TPreProgState::kValueCol, kRow0), "0x6DC0");
    EXPECT_EQ(stored("State", "IsDefault"), "0");
}

TEST_F(PreProgEditingTest, TheEnableToggleSetsThePins)
{
    machine.SetProgrammer(0);
    // O/P3 starts as ODH to show which cells the toggle touches.
    setRow(0, {"TRI", "TRI", "TRI", "ODH", "TRI", "TRI"});
    machine.SetAsDefault(true);
    machine.ToggleEnable(kRow0);
    EXPECT_EQ(machine.Cell(TPreProgState::kEnableCol, kRow0), "1");
    // Switching on sets RESET, O/P1 and O/P2 to ODL and leaves the other three, so ODH survives.
    EXPECT_EQ(row(0), (QStringList{"ODL", "ODL", "ODL", "ODH", "TRI", "TRI"}));
    EXPECT_EQ(machine.Cell(TPreProgState::kValueCol, kRow0), "0x1D07");
    EXPECT_TRUE(machine.CanSelectCell(TPreProgState::kEnableCol, kRow0 + 1));
    EXPECT_EQ(stored("State", "Pin 0 Reset"), "ODL");
    machine.ToggleEnable(kRow0);
    // Switching off sets all six to TRI. The codes from before the first toggle do not come back,
    // and the ODH is lost too.
    EXPECT_EQ(row(0), (QStringList{"TRI", "TRI", "TRI", "TRI", "TRI", "TRI"}));
    EXPECT_EQ(machine.Cell(TPreProgState::kValueCol, kRow0), "0x0000");
    EXPECT_FALSE(machine.CanSelectCell(TPreProgState::kEnableCol, kRow0 + 1));
    // The toggle stores its pins but does not clear the default flag.
    EXPECT_EQ(stored("State", "IsDefault"), "1");
    // An Enable cell that is no "0" switches the state off.
    machine.SetCell(TPreProgState::kEnableCol, kRow0 + 1, "yes");
    machine.ToggleEnable(kRow0 + 1);
    EXPECT_EQ(machine.Cell(TPreProgState::kEnableCol, kRow0 + 1), "0");
}

TEST_F(PreProgEditingTest, HintsNameTheCode)
{
    // State cells give the code and its description. The pin name row and the Enable column have
    // no hint.
    EXPECT_EQ(machine.CellHint(3, kRow0), "TRI  - Tri-stated Open circuit");
    EXPECT_EQ(machine.CellHint(3, 1), "");
    EXPECT_EQ(machine.CellHint(1, kRow0), "");
    EXPECT_EQ(TPreProgState::CodeText("USART_PDI"),
              "USART_PDI  - USART for 2-wire PDI / TPI programming on O/P1 and O/P2 pins");
}

// A library with entries for micro type 7 on model 4, JTAG entries and a
// default section; each test writes what it needs.
class PreProgLibraryTest : public MachineFixture
{
protected:
    // The list dialog: records what it was given and answers as told.
    struct Chooser : TSelectSPIChooser
    {
        bool Display(const QStringList &list, QString &selected, int defaultEntry) override
        {
            // Recorded before the answer, so a test can look at the list even when the dialog is
            // cancelled, which an empty pick stands for.
            entries = list;
            shownDefault = defaultEntry;
            if (pick.isEmpty())
                return false;
            selected = pick;
            return true;
        }
        QStringList entries;
        // Starts at -2, which differs from the -1 used elsewhere for no entry, so a Display that
        // did not run can be told apart.
        int shownDefault = -2;
        QString pick;
    };

    struct Opener : TFuseFileChooser
    {
        QString ChooseFileToOpen(const QString &title, const QString &filter, const QString &ext,
                                 const QString &) override
        {
            // Title, filter and extension are joined into one string so that a single comparison
            // covers all three.
            asked = title + "|" + filter + "|" + ext;
            return answer;
        }
        QString ChooseFileToSave(const QString &, const QString &, const QString &) override { return {}; }
        QString asked;
        QString answer;
    };

    PreProgLibraryTest()
    {
        machine.FSelectSPI = &chooser;
        machine.FOpenDialog = &opener;
    }

    // Writes one complete section. Keys can be passed in more or simply appended to the result,
    // because lines without a new heading still belong to the last section.
    static QByteArray entry(int n, const char *micro, const char *models, const QByteArray &more = {})
    {
        return "[State " + QByteArray::number(n) + "]\nName=Entry " + QByteArray::number(n) + "\nNotes=first|second\n"
            + "MicroTypes=" + micro + "\nProgrammerTypes=" + models + "\n" + more;
    }

    // The file goes into the folder the fixture gave the machine as its program folder, which is
    // where the buttons look for it.
    void writeLibrary(const QByteArray &content) { vextest::writeFile(dir.filePath("default.rst"), content); }

    QByteArray workBytes() const { return vextest::readAll(work.FileName()); }

    // The entry numbers of the list handed to the dialog.
    QList<int> listed() const
    {
        QList<int> numbers;
        for (const QString &line : chooser.entries)
            numbers << TSelectSPI::EntryNumber(line);
        return numbers;
    }

    Chooser chooser;
    Opener opener;
};

// Has no heading of its own, so it must directly follow the entry it belongs to. Desc names a pin;
// the other keys fill the row of state 0.
const QByteArray kEntry2State = "Pin 0 Reset=LAL\nPin 0 Delay=30\nPin 0 OutputState1=UARTI\nPin 3 Desc=CLK\n";

TEST_F(PreProgLibraryTest, TheDefaultEntryIsAppliedAndMarked)
{
    writeLibrary("[Details]\nNumber=3\n" + entry(1, "5,6", "4") + entry(2, "6, 7 ,8", "1,4") + kEntry2State
                 + entry(3, "7", "4"));
    // Lowered first, so that the "1" found in the file at the end is the work of the button.
    machine.SetAsDefault(false);
    machine.btnDefaultClick();
    EXPECT_TRUE(notifier.messages().isEmpty());
    // Entry 1 lists micro types 5 and 6 and does not fit. Entries 2 and 3 both fit, and the lower
    // number wins. The blanks in "6, 7 ,8" do not matter.
    EXPECT_EQ(machine.Description(), "2 - Entry 2");
    EXPECT_EQ(machine.Notes(), "first|second");
    EXPECT_EQ(machine.Cell(TPreProgState::kResetCol, kRow0), "LAL");
    EXPECT_EQ(machine.Cell(TPreProgState::kValueCol, kRow0), "0x1DA1");
    EXPECT_EQ(machine.Cell(TPreProgState::kDelayCol, kRow0), "30");
    // Keys the entry lacks read as their defaults.
    EXPECT_EQ(machine.Cell(TPreProgState::kResetCol, kRow0 + 1), "TRI");
    // Pin 3 is three columns after the reset column, which is column 3.
    EXPECT_EQ(machine.Cell(3 + 3, 1), "CLK");
    EXPECT_EQ(machine.Cell(3, 1), "");
    EXPECT_EQ(stored("State", "Description"), "2 - Entry 2");
    EXPECT_EQ(stored("State", "Notes"), "first|second");
    EXPECT_EQ(stored("State", "Pin 0 OutputState1"), "UARTI");
    EXPECT_EQ(stored("State", "IsDefault"), "1");
    EXPECT_TRUE(machine.DescriptionLocked());
}

TEST_F(PreProgLibraryTest, WhichEntriesFit)
{
    device.MicroType = 9; // JTAG
    device.SubSetAlgorithm = 2;
    writeLibrary("[Details]\nNumber=7\n" + entry(1, "", "4") + entry(2, "9", "") + entry(3, "9", "4", "SupportsSAM7=1\n")
                 + entry(4, "9", "4") + entry(5, "9", "4", "SupportsSAM7=1\nSWDOnly=1\n")
                 + entry(6, "9,20", "4", "SupportsSAM7=1\nProgInterface=3\n") + entry(7, "20", "2,4", "SWDOnly=1\n"));
    machine.btnSelectClick();
    // Entries 1 and 2 fail because an empty list matches nothing, 4 lacks SupportsSAM7, 5 is for
    // SWD, 6 asks for another interface and 7 is for another micro type. The pick is empty, so
    // these clicks list entries without applying one.
    EXPECT_EQ(listed(), (QList<int>{3})) << "JTAG with a sub-family, no SWD";

    device.ProgrammingInterface = 3;
    machine.btnSelectClick();
    // Interface 3 admits entry 6. Entry 3 names no interface and still fits, while the SWD entry 5
    // stays out.
    EXPECT_EQ(listed(), (QList<int>{3, 6}));

    device.SubSetAlgorithm = 0;
    machine.btnSelectClick();
    // Without a sub-family the SAM7 condition turns round: 3 and 6 drop out, and 4, which lacks
    // the key, fits.
    EXPECT_EQ(listed(), (QList<int>{4}));

    // Not a JTAG device: SWD and SAM7 do not matter.
    device.MicroType = 20;
    machine.btnSelectClick();
    EXPECT_EQ(listed(), (QList<int>{6, 7}));
    EXPECT_EQ(chooser.entries.first(), "6 - Entry 6=first|second");

    // The arguments are the entry's micro types, the micro type, the model and the entry's models.
    // Whole numbers are compared, so 1 does not match "12", and an empty list does not match 0.
    EXPECT_TRUE(TPreProgState::MicroSupported("1, 250", 250, 16, "16"));
    EXPECT_FALSE(TPreProgState::MicroSupported("12", 1, 4, "4"));
    EXPECT_FALSE(TPreProgState::MicroSupported("", 0, 4, "4"));
    EXPECT_FALSE(TPreProgState::MicroSupported("0", 0, 4, ""));
}

TEST_F(PreProgLibraryTest, TheProgrammerSectionNamesTheDefault)
{
    device.UniqueId = 1234;
    // Entries 2 and 3 fit, 1 and 7 do not, and 4, 5, 6 and 8 have no section although Number is 8.
    const QByteArray entries = entry(1, "8", "4") + entry(2, "7", "4") + entry(3, "7", "4") + entry(7, "8", "4")
        + "Pin 0 Reset=VPP_ON\n";
    struct Case {
        const char *what;
        // The value of the "Device 1234" key, or null for a library without that section. An entry
        // named there is applied even when it does not fit, as 7 shows; if the number is unusable,
        // the first entry that fits is taken, which is 2.
        const char *named;
        const char *description;
    } cases[] = {
        {"no section", nullptr, "2 - Entry 2"},
        {"an entry that fits", "3", "3 - Entry 3"},
        {"an entry that does not fit", " 7 ", "7 - Entry 7"},
        {"entry 0", "0", "2 - Entry 2"},
        {"beyond Number", "9", "2 - Entry 2"},
        {"a missing section", "5", "2 - Entry 2"},
        {"no number", "seven", "2 - Entry 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeLibrary("[Details]\nNumber=8\n" + entries
                     + (c.named ? "[Programmer 4]\nDevice 1234=" + QByteArray(c.named) + "\n" : QByteArray()));
        machine.btnDefaultClick();
        EXPECT_EQ(machine.Description(), c.description);
        EXPECT_TRUE(notifier.messages().isEmpty());
    }
    // Entry 2 has no reset key, so the cell is TRI again and the VPP_ON of entry 7 has not
    // lingered.
    EXPECT_EQ(machine.Cell(TPreProgState::kResetCol, kRow0), "TRI");

    // The list marks the default only when it lists it, and then applies the pick.
    writeLibrary("[Details]\nNumber=8\n" + entries + "[Programmer 4]\nDevice 1234=7\n");
    chooser.pick = "3 - Entry 3";
    machine.btnSelectClick();
    // The dialog is told of default 7 although the list holds just 2 and 3.
    EXPECT_EQ(chooser.shownDefault, 7);
    EXPECT_EQ(listed(), (QList<int>{2, 3}));
    EXPECT_EQ(machine.Description(), "3 - Entry 3");
    chooser.pick = "7 - Entry 7 (default)";
    machine.btnSelectClick();
    // The "(default)" mark is not carried into the description. The pick is applied by its number
    // even though it was not listed.
    EXPECT_EQ(machine.Description(), "7 - Entry 7");
    EXPECT_EQ(machine.Cell(TPreProgState::kResetCol, kRow0), "VPP_ON");
}

TEST_F(PreProgLibraryTest, AHugeNumberVisitsOnlyTheSectionsThere)
{
    writeLibrary("[Details]\nNumber=2000000000\n" + entry(1999999999, "7", "4") + entry(3, "7", "4")
                 + "[state 12]\nMicroTypes=7\nProgrammerTypes=4\n");
    QElapsedTimer clock;
    clock.start();
    machine.btnSelectClick();
    // The time limit is what catches a loop over every number up to Number instead of over the
    // sections present.
    EXPECT_LT(clock.elapsed(), 5000);
    // The list is sorted by entry number and not by place in the file, where 1999999999 comes
    // first. The heading "[state 12]" counts too, so its case does not matter.
    EXPECT_EQ(listed(), (QList<int>{3, 12, 1999999999}));
    EXPECT_EQ(chooser.shownDefault, 3);
}

// Every entry of the shipped library, picked for each micro type it lists,
// leaves the pin names the device gave: an entry never renames the pins of a
// device it claims to fit.
TEST_F(PreProgLibraryTest, TheShippedLibraryKeepsThePinNamesOfEveryMicroTypeItLists)
{
    const QString shipped = vextest::fixturePath(QStringLiteral("../../data"));
    const TVXIniFile library(shipped + QStringLiteral("/default.rst"));
    // Replaces the temporary folder, so the button reads the same file this test walks through.
    machine.FProgramFolder = shipped;
    const int count = library.ReadInteger("Details", "Number", 0);
    // With no entries the loop would check nothing and the test would pass for no reason.
    ASSERT_GT(count, 0);
    QStringList renamed;
    for (int entry = 1; entry <= count; ++entry) {
        const QString section = "State " + QString::number(entry);
        // Each entry is tried on the first model it lists; the micro types are all visited.
        const QString model = library.ReadString(section, "ProgrammerTypes", "").section(u',', 0, 0);
        for (const QString &micro : library.ReadString(section, "MicroTypes", "").split(u',', Qt::SkipEmptyParts)) {
            device.MicroType = micro.trimmed().toInt();
            // Setting the device again brings back its own pin names, so a name changed by the
            // entry before cannot end up in the reference list.
            machine.SetDevice(&device, true);
            machine.SetProgrammer(model.toInt());
            QStringList names;
            for (int c = TPreProgState::kResetCol; c < TPreProgState::kValueCol; ++c)
                names << machine.Cell(c, 1);
            chooser.pick = QString::number(entry) + " - " + library.ReadString(section, "Name", "");
            machine.btnSelectClick();
            // Shows that the entry was really applied; otherwise unchanged pin names would prove
            // nothing.
            ASSERT_EQ(machine.Description(), chooser.pick) << "micro type " << micro.toStdString();
            QStringList applied;
            for (int c = TPreProgState::kResetCol; c < TPreProgState::kValueCol; ++c)
                applied << machine.Cell(c, 1);
            // Differences are gathered and reported together at the end, so one run names every
            // entry concerned.
            if (applied != names)
                renamed << QStringLiteral("entry %1, micro type %2: %3 for %4")
                               .arg(QString::number(entry), micro, applied.join(u' '), names.join(u' '));
        }
    }
    EXPECT_TRUE(renamed.isEmpty()) << renamed.join(u'\n').toStdString();
}

TEST_F(PreProgLibraryTest, NothingChangesWhenNoEntryIsApplied)
{
    work.WriteString("State", "Notes", "kept");
    // Loads the note just written to the file; without this the machine would still hold its
    // earlier state.
    machine.Initialise();
    setRow(0, {"LAH", "ODH", "ODL", "TRI", "TRI", "TRI"});
    machine.SetDescription("mine");
    machine.SaveValues();
    machine.SetAsDefault(false);
    // Taken after SaveValues and the flag change, so the file already matches the machine and any
    // later difference comes from the click.
    const QByteArray before = workBytes();
    ASSERT_EQ(machine.Notes(), "kept");

    struct Case {
        const char *what;
        QByteArray library; // empty: no file
        // Not looked at when text is null, so mtCustom in the cancelled case is a filler.
        TMsgDlgType box;
        const char *text; // the box shown, none when null
    } cases[] = {
        {"no library", {}, mtError,
         "Error opening 'default.rst' file, this file is required to set default state machines.\nPlease re-install "
         "Vextools!"},
        {"nothing fits", "[Details]\nNumber=1\n" + entry(1, "5", "4"), mtWarning,
         "Warning!  No valid state machines have been found for the programmer and device.\nPlease enter manually!"},
        {"cancelled", "[Details]\nNumber=1\n" + entry(1, "7", "4"), mtCustom, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(dir.filePath("default.rst"));
        if (!c.library.isEmpty())
            writeLibrary(c.library);
        notifier.clear();
        machine.btnSelectClick();
        // Saving after the click brings out a change made in the grid alone, which the file
        // comparison would otherwise miss.
        machine.SaveValues();
        EXPECT_EQ(workBytes(), before);
        EXPECT_EQ(machine.Notes(), "kept");
        EXPECT_EQ(machine.Description(), "mine");
        EXPECT_FALSE(machine.DescriptionLocked());
        if (!c.text) {
            EXPECT_TRUE(notifier.messages().isEmpty());
            continue;
        }
        ASSERT_EQ(notifier.messages().size(), 1);
        EXPECT_EQ(notifier.messages()[0].text, c.text);
        EXPECT_EQ(notifier.messages()[0].type, c.box);
    }
}

TEST_F(PreProgLibraryTest, LoadCopiesAnotherProjectsMachine)
{
    const QString other = dir.filePath("Other.ZENO");
    vextest::writeFile(other, "[State]\nPin 1 Reset=VPP_AH\nPin 1 OutputState4=SCK2_EN\nPin 0 Desc=RST\n"
                              "Description=copied\nNotes=a|b\nIsDefault=1\n");
    // All six cells are filled so that keys absent from the other project visibly fall back to
    // TRI.
    setRow(1, {"LAL", "ODL", "ODL", "ODL", "ODL", "ODL"});
    machine.SaveValues();
    machine.SetAsDefault(false);
    const QByteArray before = workBytes();
    // An empty answer is a cancelled dialog, and the second names a file that does not exist.
    // Neither may touch the work file.
    for (const QString &answer : {QString(), dir.filePath("Missing.ZENO")}) {
        opener.answer = answer;
        machine.btnLoadClick();
        EXPECT_EQ(workBytes(), before) << answer.toStdString();
    }
    EXPECT_EQ(opener.asked, "Select an Vextron Project Source file to copy state machine from...|Project Source Files "
                            "(*.ZENO)|*.ZENO|ZENO");

    opener.answer = other;
    machine.btnLoadClick();
    // Just Reset and OutputState4 are given for pin 1, so the ODL codes set above become TRI
    // instead of being kept.
    EXPECT_EQ(row(1), (QStringList{"VPP_AH", "TRI", "TRI", "TRI", "SCK2_EN", "TRI"}));
    EXPECT_EQ(machine.Cell(TPreProgState::kValueCol, kRow0 + 1), "0x6FC8");
    EXPECT_EQ(machine.Description(), "copied");
    EXPECT_EQ(stored("State", "Pin 1 OutputState4"), "SCK2_EN");
    EXPECT_EQ(stored("State", "Pin 0 Desc"), "RST");
    EXPECT_EQ(stored("State", "Notes"), "a|b");
    // The flag is the project's own.
    EXPECT_EQ(stored("State", "IsDefault"), "0");

    machine.FOpenDialog = nullptr;
    // Without a dialog the click has to return quietly. Nothing is compared afterwards; reaching
    // the end is the test.
    machine.btnLoadClick();
}

TEST(SelectSPITest, CaptionsDefaultAndNotes)
{
    TSelectSPI list;
    // Each line is split at its first "=": caption before it, notes after it. "7 - Seven = s=t"
    // gives the notes " s=t", with the leading blank and the second "=" kept, while the caption is
    // trimmed before the default mark is added.
    list.Fill({"3 - Three=x|y", "7 - Seven = s=t", "12 - Twelve", "- none=n"}, 7);
    ASSERT_EQ(list.Items().size(), 4);
    EXPECT_EQ(list.Items()[0].Caption, "3 - Three");
    EXPECT_EQ(list.Items()[1].Caption, "7 - Seven  (default)");
    EXPECT_EQ(list.Items()[1].Notes, " s=t");
    EXPECT_EQ(list.Items()[2].Notes, "");
    // No number stands before the dash, so the entry is -1.
    EXPECT_EQ(list.Items()[3].Entry, -1);
    EXPECT_TRUE(list.IsDefault(1));
    EXPECT_EQ(list.Preselected(), 1);
    // Preselecting the default does not enable OK; that takes a SelectItem.
    EXPECT_FALSE(list.OkEnabled());

    list.SelectItem(0);
    EXPECT_TRUE(list.OkEnabled());
    EXPECT_EQ(list.NoteLines(), (QStringList{"x", "y"}));
    EXPECT_EQ(list.SelectedCaption(), "3 - Three");
    list.SelectItem(-1);
    EXPECT_TRUE(list.NoteLines().isEmpty());
    EXPECT_FALSE(list.OkEnabled());

    list.Fill({"3 - Three=x"}, 9);
    // Entry 9 is not in the list, so the first row is preselected; with an empty list the answer
    // is -1.
    EXPECT_EQ(list.Preselected(), 0);
    list.Fill({}, 9);
    EXPECT_EQ(list.Preselected(), -1);
    EXPECT_EQ(TSelectSPI::EntryNumber(" 42 - Name (default)"), 42);
    EXPECT_EQ(TSelectSPI::EntryNumber("x - y"), -1);
}

} // namespace

// The editor's side of the pre-programming pages: the library default on a
// device change and on a first-version project, the state machine's notes,
// the debug page's values and which of the two the compiler takes; and the
// shipped "default.rst", recomputed by an independent reader for every
// shipped device and programmer model and read back from the .PRJ.
#include "ProjectImageCheck.h"
#include "ZenoFrameFixture.h"

#include "Common/devices/DeviceList.h"
#include "Common/files/PRJReader.h"
#include "Common/project/PreProgState.h"
#include "Common/project/ProjectImageWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <array>

using editortest::EditorFixture;

namespace {

// State n of the machine sits in grid row kRow0 + n, so kRow0 + 1 is state 1.
constexpr int kRow0 = TPreProgState::kFirstStateRow;
// Model numbers for the sweep over the shipped library. The run has no 15, and model 0 is the one
// whose words are compared with the script's basic reading.
const int kModels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16};

// Fixture for tests that follow one state machine through several representations. The three
// readers below return it in the same shape, ten numbers with delay then word for states 0 to 4,
// so that grid, debug page and image can be compared with a plain list comparison. A reader that
// changes this order breaks the comparisons with the others.
class PreProgEditorTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        open(writeProject(QStringLiteral("Board")));
        // Opening the project may leave messages behind; clearing them lets a test claim that a
        // later step reported nothing.
        notifier.clear();
    }

    // A device and model as the device page chooses them: the machine reset.
    void useDevice(const QString &name, int model)
    {
        loadDevice(name);
        choose(model, TZenoFrame::ptKeypad);
        // With "none" chosen for flash, user signature and EEPROM, compile() can build an image
        // without a test having to supply data files.
        for (const TEditorControl none : {ectl::radFlashNone, ectl::radUserSigNone, ectl::radEepromNone})
            frame->S(none).Checked = true;
        // The second flag is what resets the machine to the library default. The refresh with four
        // false flags further down keeps an edited machine instead.
        frame->UpdateDevicePanel(false, true, false, false);
    }

    // Opens the work file afresh, so a test sees what has reached the disk and not what the frame
    // holds in memory. The fallback text tells an absent key from one stored empty.
    QString stored(const char *section, const char *key) const
    {
        return TVXIniFile(frame->FWorkFile->FileName()).ReadString(section, key, QStringLiteral("<missing>"));
    }

    // The stages of the compiler; the image read back and checked.
    void compile(TPRJReader &reader)
    {
        // The reader is an out-parameter because the ASSERT macros return without a value and so
        // need a void function.
        QString errors, warnings;
        TImageData data;
        // The chain stops at the first stage that returns false, so the text printed comes from
        // the stages up to and including that one.
        ASSERT_TRUE(frame->BuildConfigImage(errors, warnings) && frame->BuildFuseImage(errors)
                    && frame->LoadImageData(data, errors, warnings))
            << errors.toStdString();
        // The blocks are finished after the data is loaded and before the image is written; both
        // neighbours depend on this place in the order.
        frame->FinishImageBlocks();
        ASSERT_TRUE(frame->WriteImage(data, errors, QDateTime::currentDateTime())) << errors.toStdString();
        // From here the file on disk is the subject: the reader parses it, and imagecheck then
        // judges the same file separately.
        ASSERT_TRUE(reader.LoadFromFile(frame->ImageFileName(), true, true));
        EXPECT_EQ(imagecheck::check(frame->ImageFileName()), "OK");
    }

    // Delays and words of states 0 to 4 as the image holds them.
    static QList<int> imageStates(const TPRJReader &reader)
    {
        // The configuration is stored big-endian, so each field is converted before use: the bytes
        // 0D C0 give 0x0DC0 on any host.
        const NEW_CONFIG_IMAGE &c = *reader.GetConfigImage();
        // State 0 has its own pair of fields. States 1 to 4 follow in the arrays at index 0 to 3,
        // so OutputState[0] is the word of state 1.
        QList<int> values = {qFromBigEndian(c.SpiActivateDelay), qFromBigEndian(c.InitialSpiStatus)};
        for (int i = 0; i < 4; ++i)
            values << qFromBigEndian(c.CycleDelay[i]) << qFromBigEndian(c.OutputState[i]);
        return values;
    }

    // Reads the states from the text cells of the grid, in the order imageStates() uses.
    QList<int> gridStates() const
    {
        QList<int> values;
        for (int state = 0; state < 5; ++state) {
            const auto number = [this, state](int col) {
                // Base 0 lets the prefix decide, so "0x1C85" is read as hexadecimal and "100" as
                // decimal. Text that is no number gives 0 without any report.
                return frame->fPreProgFrame->Cell(col, kRow0 + state).toInt(nullptr, 0);
            };
            values << number(TPreProgState::kDelayCol) << number(TPreProgState::kValueCol);
        }
        return values;
    }

    // Reads the same ten numbers from the debug page, where state 0 is the SpiActivateDelay and
    // InitialSpiStatus pair and control number i belongs to state i + 1.
    QList<int> debugValues() const
    {
        QList<int> values = {int(frame->S(ectl::SpiActivateDelay).Value), int(frame->S(ectl::InitialSpiStatus).Value)};
        constexpr std::array delays{ectl::CycleDelay0, ectl::CycleDelay1, ectl::CycleDelay2, ectl::CycleDelay3};
        constexpr std::array states{ectl::OutputState0, ectl::OutputState1, ectl::OutputState2, ectl::OutputState3};
        for (int i = 0; i < 4; ++i)
            values << int(frame->S(ControlAt(delays, i)).Value) << int(frame->S(ControlAt(states, i)).Value);
        return values;
    }
};

} // namespace

// A pipe ends a line rather than separating two: "a|b|" gives two lines, not three, and "|" gives
// a single empty one. Empty lines in front or in the middle are kept, and an empty text still
// gives one empty line.
TEST(ReplacePipesTest, EveryCharacterIsRead)
{
    const std::pair<const char *, QStringList> cases[] = {
        {"", {""}},          {"a", {"a"}},        {"a|b", {"a", "b"}},       {"a|b|", {"a", "b"}},
        {"|", {""}},         {"a||b", {"a", "", "b"}}, {"|a", {"", "a"}},   {"one line|", {"one line"}},
    };
    for (const auto &[text, lines] : cases) {
        // The old entry proves that the call replaces the list and does not append to it.
        QStringList got = {"stale"};
        TZenoFrame::ReplacePipes(got, QString::fromUtf8(text));
        EXPECT_EQ(got, lines) << text;
    }
}

// Follows the default from the library into the grid, the work file and the notes, then checks
// which actions restore it and which leave an edit alone.
TEST_F(PreProgEditorTest, ANewDeviceTakesTheLibraryDefaultAndItsNotes)
{
    // Another page is active while the device is loaded, so the visible notes belong to the header
    // and must survive.
    frame->FActivePage = ectl::tsHeader;
    frame->S(ectl::memNotes).Text = QStringLiteral("header note");
    useDevice(QStringLiteral("ATmega328P"), ptZeno3MK2);
    EXPECT_TRUE(notifier.messages().isEmpty());
    EXPECT_EQ(stored("State", "Description"), "1 - AVR SPI: RESET low, high, low");
    EXPECT_EQ(stored("State", "IsDefault"), "1");
    // Row 1 holds the pin names, and column 3 is the RESET column that the edits below change.
    EXPECT_EQ(frame->fPreProgFrame->Cell(3, 1), "RESET");
    EXPECT_EQ(frame->fPreProgFrame->Cell(TPreProgState::kValueCol, kRow0 + 1), "0x1C85");
    // The notes go to the page's own notes, whichever page is shown.
    EXPECT_EQ(stored("tsPreProg Notes", "Count"), "2");
    EXPECT_EQ(stored("tsPreProg Notes", "1"), "All outputs tri-stated before and after.");
    EXPECT_EQ(frame->S(ectl::memNotes).Text, "header note");

    // With the pre-programming page active, the default's notes must also appear in the visible
    // memo, joined by a line break.
    frame->FActivePage = ectl::tsPreProg;
    // The edit comes first so that the button has something to undo: the cell must go from VPP_AL
    // back to TRI.
    frame->fPreProgFrame->SetResetCode(kRow0, QStringLiteral("VPP_AL"));
    frame->fPreProgFramebtnDefaultClick();
    EXPECT_EQ(frame->fPreProgFrame->Cell(3, kRow0), "TRI");
    EXPECT_EQ(frame->S(ectl::memNotes).Text,
              "RESET pulsed high between two low states while MOSI and SCK are held low.\nAll outputs tri-stated "
              "before and after.");

    // A refresh that keeps the machine keeps an edit.
    frame->fPreProgFrame->SetResetCode(kRow0, QStringLiteral("VPP_AL"));
    frame->UpdateDevicePanel(false, false, false, false);
    EXPECT_EQ(frame->fPreProgFrame->Cell(3, kRow0), "VPP_AL");
    // The edited cell alone has turned the flag off; the refresh neither restores the machine nor
    // marks it as default again.
    EXPECT_EQ(stored("State", "IsDefault"), "0");

    // Notes that are empty leave the page's notes.
    frame->FWorkFile->WriteString("State", "Notes", "");
    frame->S(ectl::memNotes).Text = QStringLiteral("typed");
    frame->GetNotes();
    EXPECT_EQ(frame->S(ectl::memNotes).Text, "typed");
    // The typed text stays in the memo only. The stored notes still have the two lines that came
    // with the default.
    EXPECT_EQ(stored("tsPreProg Notes", "Count"), "2");
}

TEST_F(PreProgEditorTest, AFirstVersionProjectTakesTheDefault)
{
    // These projects name their device by id, so the frame needs a list that can resolve it. It is
    // read from the folder that holds the shipped ATmega328P.
    TDeviceList library(nullptr, QFileInfo(editortest::shippedDevice(QStringLiteral("ATmega328P"))).path(), true);
    library.LoadDevices(true);
    // Both rounds use the same hand-made machine with IsDefault=0. Only the version put in place
    // of %1 differs, so a different outcome can come from nothing else.
    const QByteArray project = "[Project Header]\r\nUnique Id=OLD\r\nTarget Prog=Zeno3 MK2\r\n[History]\r\n"
                               "Vextools Version=%1\r\n[Target]\r\nUniqueId=101\r\nDevice Name=ATmega328P\r\n"
                               "[State]\r\nPin 0 Reset=VPP_ON\r\nDescription=hand made\r\nIsDefault=0\r\n";
    for (const char *version : {"1.5", "2.0.0.0"}) {
        SCOPED_TRACE(version);
        // The replacement works in place, so it is made on a copy; the template keeps its %1 for
        // the second round.
        const QString source = writeProject(QStringLiteral("Old"), QByteArray(project).replace("%1", version));
        frame = std::make_unique<TZenoFrame>();
        // The list and the program version are set before Init(), which loads the project and may
        // already look for the device.
        frame->FDeviceList = &library;
        frame->FProgramVersion = QStringLiteral("2.5.0.0");
        frame->Init(source, false);
        frame->FormShow();
        // Without the device there is no default to take, and the checks below would say nothing
        // about the version rule.
        ASSERT_EQ(frame->FDevice->UniqueId, 101);
        const bool old = QByteArray(version).startsWith('1');
        EXPECT_EQ(stored("State", "Pin 0 Reset"), old ? "TRI" : "VPP_ON");
        EXPECT_EQ(stored("State", "Description"), old ? "1 - AVR SPI: RESET low, high, low" : "hand made");
        EXPECT_EQ(stored("State", "IsDefault"), old ? "1" : "0");
    }
}

TEST_F(PreProgEditorTest, SetDefaultFillsTheDebugPageByFamily)
{
    useDevice(QStringLiteral("ATmega328P"), ptZeno3MK2);
    // The family number is overwritten on the loaded device, so one part can stand in for several
    // families without further library entries.
    frame->FDevice->MicroType = 7;
    frame->btnDefaultPreProgClick();
    EXPECT_EQ(debugValues(), (QList<int>{50, 0x0DC0, 50, 0x1D21, 50, 0x2D21, 50, 0x1D21, 20, 0x1D61}));
    // The words are stored in decimal: 0x1D61, the word of state 4, becomes 7521, and 0x0DC0
    // becomes 3520.
    EXPECT_EQ(stored("Pre-Program", "OutputState3"), "7521");
    EXPECT_EQ(stored("Pre-Program", "SpiActivateDelay"), "50");
    EXPECT_EQ(stored("Pre-Program", "InitialSpiStatus"), "3520");

    // A family without defaults changes nothing.
    const QByteArray before = vextest::readAll(frame->FWorkFile->FileName());
    frame->FDevice->MicroType = 9;
    frame->btnDefaultPreProgClick();
    EXPECT_EQ(debugValues(), (QList<int>{50, 0x0DC0, 50, 0x1D21, 50, 0x2D21, 50, 0x1D21, 20, 0x1D61}));
    EXPECT_EQ(vextest::readAll(frame->FWorkFile->FileName()), before);

    // Nothing is stored while the editor loads.
    frame->FDevice->MicroType = 13;
    frame->FLoading = true;
    frame->btnDefaultPreProgClick();
    frame->FLoading = false;
    // Positions 2 and 3 of the list are the delay and word of state 1.
    EXPECT_EQ(debugValues().mid(2, 2), (QList<int>{1, 0x0C85}));
    EXPECT_EQ(vextest::readAll(frame->FWorkFile->FileName()), before);
}

// Compiles the same project twice, with the debug box as the only difference, to show which source
// the image takes.
TEST_F(PreProgEditorTest, TheDebugValuesAreBuiltOnlyWhenTicked)
{
    useDevice(QStringLiteral("ATmega328P"), ptZeno3MK2);
    // Family 5 serves only to fill the debug page with words unlike those of the grid. The family
    // is then set to 0 before either compile.
    frame->FDevice->MicroType = 5;
    frame->btnDefaultPreProgClick();
    frame->FDevice->MicroType = 0;
    TPRJReader grid;
    compile(grid);
    EXPECT_EQ(imageStates(grid), (QList<int>{20, 0x0DC0, 100, 0x1C85, 100, 0x2C85, 100, 0x1C85, 0, 0}));
    frame->S(ectl::chDebug).Checked = true;
    TPRJReader debug;
    compile(debug);
    // State 0 is equal in both sources, so the proof lies in the later ones: state 1 holds 0x4C85
    // here and 0x1C85 in the image above.
    EXPECT_EQ(imageStates(debug), (QList<int>{20, 0x0DC0, 100, 0x4C85, 100, 0x6C85, 0, 0, 0, 0}));
}

// Every shipped device on every programmer model: the default the library
// names fits, and its words are what the contribution table gives, what the
// debug page's family defaults say and what the compiled image holds.
TEST_F(PreProgEditorTest, TheShippedLibraryFitsEveryShippedDevice)
{
    // What one device and model produced. The results are collected first and compared later, so
    // that the script runs once for a group of files instead of once for a file.
    struct Result
    {
        QString what;
        // The script gets this path as an argument and returns it as the key of its answer, so it
        // must stay unchanged, and the file must still exist after the later projects are opened.
        QString workCopy;
        bool basic;
        QList<int> grid, image, debug;
    };
    QList<Result> results;
    for (const QString &device : editortest::shippedDeviceNames())
        for (int model : kModels) {
            const QString what = device + QStringLiteral(" on model ") + QString::number(model);
            SCOPED_TRACE(what.toStdString());
            const QString name = device + QString::number(model);
            // Each combination gets its own file name and replaces TEST by that name in the
            // project text, so the work copies do not overwrite one another before the script
            // reads them.
            open(writeProject(name, QByteArray(editortest::kCurrentProject).replace("TEST", name.toLatin1())));
            notifier.clear();
            useDevice(device, model);
            EXPECT_TRUE(notifier.messages().isEmpty())
                << (notifier.messages().isEmpty() ? "" : notifier.messages()[0].text.toStdString());
            EXPECT_TRUE(stored("State", "IsDefault") == "1");
            TPRJReader reader;
            compile(reader);
            // Grid and image are taken here, before the debug page is filled below, so the family
            // defaults cannot influence them. The debug list starts empty, which means "not
            // compared".
            Result result{what, frame->FWorkFile->FileName(), model == 0, gridStates(), imageStates(reader), {}};
            const QString section = frame->fPreProgFrame->Cell(3, 1);
            EXPECT_FALSE(section.isEmpty()) << "the entry names its pins";
            frame->btnDefaultPreProgClick();
            // Model 0 and family 26 are left out of the debug comparison; their list stays empty
            // and is skipped at the end.
            if (model != 0 && frame->FDevice->MicroType != 26)
                result.debug = debugValues();
            results << result;
        }

    // One reading by the independent script for the normal and the basic models.
    for (bool basic : {false, true}) {
        QStringList files;
        for (const Result &r : results)
            if (r.basic == basic)
                files << r.workCopy;
        QStringList arguments = {vextest::fixturePath(QStringLiteral("../Common/project/state_words.py"))};
        if (basic)
            arguments << QStringLiteral("--basic");
        const auto output = vextest::runTool(QStringLiteral("python3"), arguments + files);
        // No value means that the tool gave no output to use; without it there is nothing to
        // compare with.
        ASSERT_TRUE(output.has_value());
        const QJsonObject read = QJsonDocument::fromJson(*output).object();
        for (const Result &r : results) {
            if (r.basic != basic)
                continue;
            SCOPED_TRACE(r.what.toStdString());
            // An unknown path gives an empty object, and its missing entries then read as 0, so a
            // file the script left out shows up as differing words.
            const QJsonObject states = read.value(r.workCopy).toObject();
            QList<int> expected;
            // Puts the two arrays of the script into the alternating order of the fixture's
            // readers.
            for (int i = 0; i < 5; ++i)
                expected << states["delays"].toArray()[i].toInt() << states["words"].toArray()[i].toInt();
            EXPECT_EQ(r.grid, expected);
            EXPECT_EQ(r.image, expected);
            if (!r.debug.isEmpty()) {
                EXPECT_EQ(r.debug, expected) << "the family's debug defaults";
            }
        }
    }
}

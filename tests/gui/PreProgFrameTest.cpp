// The pre-programming pages of the project editor, driven as a user would:
// picks in the grid in both programmer modes, the code lists, the Enable
// toggle, the library dialog on a test library, Load..., the state machine
// dialog and the debug page with its Set Default and build switch.
#include "Common/project/ZenoFrameFixture.h"
#include "Common/files/PRJReader.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrame.h"
#include "platform/VXInifiles.h"
#include "components/widgets/CBPageControlEx.h"
#include "components/widgets/HexEdit.h"
#include "mainprogram/fuses/PreProgFrrame.h"
#include "mainprogram/projecteditor/PreProgPages.h"
#include "mainprogram/projecteditor/PreProgramDialog.h"
#include "mainprogram/fuses/SelectSPISetup.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"
#include "platform/Notifier.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtEndian>

namespace {

// Drives the pre-programming page through real mouse and key events and checks each result in up
// to three places: the grid or editor on screen, the state machine behind it, and the project's
// work file. Each test starts with open(), which builds the project state first and the view on
// top of it, because the view works on that state by reference. Dialogs are modal, so their
// answers are queued before the click that opens them. Messages go to a test notifier, where tests
// count them.
constexpr int kRow0 = TPreProgState::kFirstStateRow;

// A host's open dialog that answers with a set file.
struct Opener : TFuseFileChooser
{
    // The arguments are ignored. The answer is read at the moment of the call, so a test sets it
    // just before it clicks Load.
    QString ChooseFileToOpen(const QString &, const QString &, const QString &, const QString &) override
    {
        return answer;
    }
    QString ChooseFileToSave(const QString &, const QString &, const QString &) override { return {}; }
    QString answer;
};

// The pointers state, host, view and frame are empty until open() has run, so it has to be the
// first call of a test. Helpers such as machine() and stored() go through state and need it too.
class PreProgFrameTest : public ::testing::Test
{
protected:
    // The editor on a project with the device, the programmer model and the
    // machine reset as the device page leaves them, the page shown.
    void open(const char *device, int model, int microType = -1)
    {
        // open() hands its result over in members instead of returning it, because the ASSERT_
        // macros work only in functions that return void.
        const QString source = folder.filePath("Board.ZENO");
        vextest::writeFile(source, "[Project Header]\r\nUnique Id=BOARD\r\n[History]\r\nVextools Version=2.0.0.0\r\n");
        state = std::make_unique<TZenoFrame>();
        state->Init(source, false);
        state->FormShow();
        state->FOpenDialog = &opener;
        TDeviceXmlDocument document;
        ASSERT_EQ(LoadDeviceFile(document, editortest::shippedDevice(QLatin1String(device)), false, false, *state->FDevice),
                  DeviceLoadOutcome::Read);
        // The default of -1 keeps the micro type read from the device file. A test passes 7 or 9
        // to get another family's rules on the same device.
        if (microType >= 0)
            state->FDevice->MicroType = microType;
        // The programmer list gets a single entry whose value is the model, so selecting index 0
        // picks it. FProgrammer is set to the same number to keep the two in step before the
        // device panel is updated.
        TSettingEntry &programmer = state->S(ectl::cbTargetProgrammer);
        programmer.SetItems({QStringLiteral("model")}, {model});
        programmer.Select(0);
        state->FProgrammer = model;
        state->UpdateDevicePanel(false, true, false, false);
        // The active page and the visibility of the debug page are set before the view is built.
        // The debug test later switches to that page.
        state->FActivePage = ectl::tsPreProg;
        state->S(ectl::tsDebug).Shown = true;
        host = std::make_unique<QWidget>();
        host->resize(900, 600);
        // The view is a child of host, which owns and deletes it. The raw pointer is good only as
        // long as host lives.
        view = new TfZenoFrame(*state, host.get());
        (new QVBoxLayout(host.get()))->addWidget(view);
        // The window must be shown before a test clicks, since cell rectangles and visibility
        // checks depend on a laid-out, visible grid.
        vextest::showActive(host.get());
        view->Refresh();
        frame = qobject_cast<TPreProgFrame *>(view->Page(ectl::tsPreProg));
        ASSERT_NE(frame, nullptr);
        // Drops whatever was reported while the project was opened, so that a test's message count
        // starts at zero.
        messages.clear();
    }

    TPreProgState &machine() const { return *state->fPreProgFrame; }

    // Reads through a new ini object on the work file's path, not through the editor's own. The
    // default text makes an absent key stand out in a failed comparison.
    QString stored(const char *section, const char *key) const
    {
        return TVXIniFile(state->FWorkFile->FileName()).ReadString(section, key, QStringLiteral("<missing>"));
    }

    // Comparing the whole file before and after an action catches a change to any key, not just to
    // the ones a test thinks of.
    QByteArray workBytes() const { return vextest::readAll(state->FWorkFile->FileName()); }

    // Takes the column first, like Cell(), while QTableWidget::item() takes the row first. The
    // point is in viewport coordinates, so mouse events made with it must be sent to the viewport
    // and not to the table itself.
    QPoint cellCentre(int col, int row) const
    {
        return frame->sgSPI->visualItemRect(frame->sgSPI->item(row, col)).center();
    }

    void clickCell(int col, int row)
    {
        QTest::mouseClick(frame->sgSPI->viewport(), Qt::LeftButton, {}, cellCentre(col, row));
    }

    // Keeps the order of the list, so comparisons with an expected list check the sequence as well
    // as the contents.
    QStringList listed(const QComboBox *list) const
    {
        QStringList codes;
        for (int i = 0; i < list->count(); ++i)
            codes << list->itemText(i);
        return codes;
    }

    // Picks a code from the open list's drop-down, as a user would.
    void pick(QComboBox *list, const QString &code)
    {
        ASSERT_TRUE(list->isVisible());
        const int target = list->findText(code);
        ASSERT_GE(target, 0) << code.toStdString();
        list->showPopup();
        // The popup is a separate view that opens and closes through the event loop, hence the
        // waits on both sides of the click. The item's rectangle is taken only once the view is
        // visible, because its layout is not settled before that.
        QAbstractItemView *drop = list->view();
        ASSERT_TRUE(vextest::waitUntil([drop] { return drop->isVisible(); }, 5000));
        // The drop-down has a minimum width of its own, so that it is not cut to the width of a
        // narrow grid column.
        EXPECT_GE(drop->width(), 200);
        const QPoint at = drop->visualRect(drop->model()->index(target, 0)).center();
        QTest::mouseClick(drop->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(vextest::waitUntil([drop] { return !drop->isVisible(); }, 5000));
        EXPECT_EQ(list->currentText(), code);
    }

    // Points the machine at a folder inside the temporary directory. It needs open() first, and it
    // does not change the machine already loaded; that takes Select, Default or SetAsDefault
    // afterwards.
    void writeLibrary(const QByteArray &content)
    {
        vextest::writeFile(folder.filePath("lib/default.rst"), content);
        machine().FProgramFolder = folder.filePath("lib");
    }

    // The order of these members matters, as they are destroyed from the bottom up. The host and
    // its view go before the state they refer to, the state goes before the opener whose address
    // it keeps, and the scoped notifier goes before the messages object it was given.
    QTemporaryDir folder;
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
    Opener opener;
    std::unique_ptr<TZenoFrame> state;
    std::unique_ptr<QWidget> host;
    TfZenoFrame *view = nullptr;
    TPreProgFrame *frame = nullptr;
};

// One long session in which later steps rely on earlier ones: the first edit of the library
// machine unlocks the description, which is typed over at the end.
TEST_F(PreProgFrameTest, NormalModePicksOpenTheirEditors)
{
    open("ATmega328P", ptZeno3MK2, 7);
    // The library's default for the device, though it was made for another family.
    EXPECT_EQ(machine().Description(), "1 - AVR SPI: RESET low, high, low");
    EXPECT_FALSE(frame->edDescription->isEnabled()) << "a library machine keeps its description";
    EXPECT_TRUE(frame->sgSPI->isColumnHidden(TPreProgState::kEnableCol));
    EXPECT_FALSE(frame->sgSPI->isColumnHidden(8));
    EXPECT_EQ(frame->sgSPI->item(kRow0 + 1, TPreProgState::kValueCol)->text(), "0x1C85");
    vextest::saveSnapshot(host.get(), QStringLiteral("PreProgFrame_Normal"));

    // O/P1 of state 1: the list of its codes, UART coupled to O/P2.
    clickCell(4, kRow0 + 1);
    // State n sits in grid row kRow0 + n and output n in column n + 3, so column 4 of this row is
    // O/P1 of state 1. Cell() takes the grid row, while CalculateRow() takes the bare state
    // number.
    ASSERT_TRUE(frame->cbOutput->isVisible());
    EXPECT_EQ(listed(frame->cbOutput), machine().FillOutputOptions(1, kRow0 + 1));
    EXPECT_EQ(frame->cbOutput->currentText(), "ODL");
    EXPECT_EQ(frame->cbOutput->toolTip(), "ODL  - Output Driven Low");
    pick(frame->cbOutput, QStringLiteral("UART_8N1"));
    // The pick was made in column 4, yet column 5 is checked: choosing the UART code for O/P1 must
    // set O/P2 as well, both in the machine and in the file.
    EXPECT_EQ(machine().Cell(5, kRow0 + 1), "UART_8N1");
    EXPECT_EQ(stored("State", "Pin 1 OutputState2"), "UART_8N1");
    EXPECT_EQ(frame->sgSPI->item(kRow0 + 1, TPreProgState::kValueCol)->text(), machine().CalculateRow(1));
    EXPECT_EQ(frame->cbOutput->toolTip(), "UART_8N1  - Enables UART");
    EXPECT_TRUE(frame->edDescription->isEnabled());
    // O/P4 of that row offers no clock while O/P2 is a UART.
    clickCell(7, kRow0 + 1);
    EXPECT_EQ(listed(frame->cbOutput), (QStringList{"TRI", "ODH", "ODL", "OCL"}));

    clickCell(3, kRow0 + 2);
    EXPECT_FALSE(frame->cbOutput->isVisible()) << "the list hides when it is left";
    ASSERT_TRUE(frame->cbResetStates->isVisible());
    EXPECT_EQ(listed(frame->cbResetStates), (QStringList{"TRI", "VPP_AL", "VPP_AH", "VPP_ON", "LAH", "LAL"}));
    pick(frame->cbResetStates, QStringLiteral("VPP_AL"));
    EXPECT_EQ(stored("State", "Pin 2 Reset"), "VPP_AL");

    clickCell(TPreProgState::kDelayCol, kRow0 + 3);
    ASSERT_TRUE(frame->heCycleDelay->isVisible());
    EXPECT_EQ(frame->heCycleDelay->text(), "100");
    // 70000 does not fit the largest delay of 65535, so the stored value is held at that limit.
    // Return both commits the number and hides the editor.
    vextest::typeInto(frame->heCycleDelay, "70000");
    QTest::keyClick(frame->heCycleDelay, Qt::Key_Return);
    EXPECT_FALSE(frame->heCycleDelay->isVisible());
    EXPECT_EQ(stored("State", "Pin 3 Delay"), "65535");

    // Row 1 lies in the heading part of the grid and holds the output's own text. Here the number
    // in the key is the output: column 8 gives 8 - 3 = 5, hence "Pin 5 Desc". In keys such as "Pin
    // 2 Reset" it is the state.
    clickCell(8, 1);
    ASSERT_TRUE(frame->edDesc->isVisible());
    vextest::typeInto(frame->edDesc, "EN");
    // Clicking elsewhere is what commits the text. A Value cell is used because it opens no editor
    // of its own, so the loop below can demand that all four are hidden.
    clickCell(TPreProgState::kValueCol, kRow0);
    EXPECT_EQ(stored("State", "Pin 5 Desc"), "EN");
    for (QWidget *editor : {static_cast<QWidget *>(frame->edDesc), static_cast<QWidget *>(frame->heCycleDelay),
                            static_cast<QWidget *>(frame->cbResetStates), static_cast<QWidget *>(frame->cbOutput)})
        EXPECT_FALSE(editor->isVisible()) << "a Value cell opens no editor";
    EXPECT_EQ(frame->sgSPI->currentColumn(), TPreProgState::kValueCol);

    // A letter typed on the grid changes nothing.
    const QByteArray before = workBytes();
    QTest::keyClicks(frame->sgSPI, "tri");
    EXPECT_EQ(workBytes(), before);

    // The description, unlocked by the edits, is stored when left.
    vextest::typeInto(frame->edDescription, "own machine");
    vextest::tabOut(frame->edDescription);
    EXPECT_EQ(stored("State", "Description"), "own machine");
}

// Model 0 brings up basic mode, where the Enable column appears and the columns from O/P4 on are
// hidden. States form a chain: one can be picked only while the state above it is on.
TEST_F(PreProgFrameTest, BasicModeTogglesStatesWithTheSpaceBar)
{
    open("ATmega328P", 0);
    EXPECT_EQ(machine().Description(), "7 - Basic mode: RESET high, low, high, low");
    EXPECT_FALSE(frame->sgSPI->isColumnHidden(TPreProgState::kEnableCol));
    EXPECT_TRUE(frame->sgSPI->isColumnHidden(7));
    EXPECT_TRUE(frame->sgSPI->isColumnHidden(8));
    vextest::saveSnapshot(host.get(), QStringLiteral("PreProgFrame_Basic"));

    // State 3 is enabled: switching it off disables state 4's pick.
    clickCell(TPreProgState::kEnableCol, kRow0 + 3);
    QTest::keyClick(frame->sgSPI, Qt::Key_Space);
    // Switching a state off also resets its contents: the reset code falls back to TRI and the
    // value becomes 0x0000.
    EXPECT_EQ(machine().Cell(TPreProgState::kEnableCol, kRow0 + 3), "0");
    EXPECT_EQ(stored("State", "Pin 3 Reset"), "TRI");
    EXPECT_EQ(frame->sgSPI->item(kRow0 + 3, TPreProgState::kValueCol)->text(), "0x0000");
    clickCell(TPreProgState::kEnableCol, kRow0 + 4);
    // The click is refused by clearing the current cell altogether, so the row reads -1 instead of
    // staying at the previous one.
    EXPECT_EQ(frame->sgSPI->currentRow(), -1) << "the state above is off";
    clickCell(TPreProgState::kResetCol, kRow0 + 3);
    EXPECT_FALSE(frame->cbResetStates->isVisible()) << "a state that is off has no picks";

    clickCell(TPreProgState::kEnableCol, kRow0 + 3);
    // A double click has to count as one toggle, taking the cell from "0" to "1". If both of its
    // presses toggled, the state would end up off again. Switching on also gives O/P1 a driven
    // code, ODL, in place of an empty setting.
    QTest::mouseDClick(frame->sgSPI->viewport(), Qt::LeftButton, {}, cellCentre(1, kRow0 + 3));
    EXPECT_EQ(machine().Cell(TPreProgState::kEnableCol, kRow0 + 3), "1");
    EXPECT_EQ(stored("State", "Pin 3 OutputState1"), "ODL");

    clickCell(5, kRow0);
    EXPECT_FALSE(frame->cbOutput->isVisible()) << "O/P2 opens no list";
    clickCell(4, kRow0);
    ASSERT_TRUE(frame->cbOutput->isVisible());
    // Basic mode offers just the two driven levels for O/P1, far fewer than the list in normal
    // mode.
    EXPECT_EQ(listed(frame->cbOutput), (QStringList{"ODH", "ODL"}));
    pick(frame->cbOutput, QStringLiteral("ODH"));
    EXPECT_EQ(stored("State", "Pin 0 OutputState1"), "ODH");
}

TEST_F(PreProgFrameTest, TheHintNamesTheCodeUnderTheMouse)
{
    open("ATmega328P", ptZeno3MK2);
    QTest::mouseMove(frame->sgSPI->viewport(), cellCentre(3, kRow0 + 1));
    // The move only starts the timer; the hint follows when it fires. That is why the timer is
    // checked at once and the tooltip is waited for.
    EXPECT_TRUE(frame->Timer1->isActive());
    ASSERT_TRUE(vextest::waitUntil([] { return QToolTip::isVisible(); }, 5000));
    EXPECT_EQ(QToolTip::text(), "LAL  - Logic Active Low");
}

// Each entry tests one filter. With micro type 0 and programmer 4, entries 1 and 2 fit, entry 3
// wants type 5 and entry 4 wants type 9. The last section makes entry 2 the default. The bar in
// "a|b" separates lines of the notes.
const QByteArray kTestLibrary = "[Details]\nNumber=4\n"
                                "[State 1]\nName=First\nNotes=a|b\nMicroTypes=0\nProgrammerTypes=4\n"
                                "Pin 0 Reset=VPP_ON\n"
                                "[State 2]\nName=Second\nNotes=only line\nMicroTypes=0,1\nProgrammerTypes=1,4\n"
                                "Pin 0 Reset=LAH\n"
                                "[State 3]\nName=Elsewhere\nMicroTypes=5\nProgrammerTypes=4\n"
                                "[State 4]\nName=JTAG SAM7\nMicroTypes=9\nProgrammerTypes=4\nSupportsSAM7=1\n"
                                "[Programmer 4]\nDevice 101=2\n";

TEST_F(PreProgFrameTest, TheLibraryListsWhatFitsWithTheDefaultBoldAndChosen)
{
    open("ATmega328P", ptZeno3MK2);
    writeLibrary(kTestLibrary);
    const QByteArray before = workBytes();

    QStringList captions;
    bool boldDefault = false;
    QString notesShown;
    // The click on Select does not return until the dialog closes, so the answer is queued first.
    // Capturing locals by reference works for the same reason: they are still alive and already
    // filled in when the click returns.
    vextest::whenModalOpens([&](QWidget *opened) {
        auto *dialog = qobject_cast<TfSelectSPI *>(opened);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Select pre-defined programmer I/O state-machine");
        for (int i = 0; i < dialog->lv->topLevelItemCount(); ++i)
            captions << dialog->lv->topLevelItem(i)->text(0);
        boldDefault = dialog->lv->topLevelItem(1)->font(0).bold() && !dialog->lv->topLevelItem(0)->font(0).bold();
        // The default is preselected, so OK is enabled from the start. The test then moves to the
        // first entry to see its notes, and leaves with Cancel to show that browsing alone stores
        // nothing.
        EXPECT_EQ(dialog->lv->currentItem(), dialog->lv->topLevelItem(1));
        EXPECT_TRUE(dialog->btnOK->isEnabled());
        dialog->lv->setCurrentItem(dialog->lv->topLevelItem(0));
        notesShown = dialog->memNotes->toPlainText();
        vextest::saveSnapshot(dialog, QStringLiteral("SelectSPI"));
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    });
    QTest::mouseClick(frame->btnSelect, Qt::LeftButton);
    EXPECT_EQ(captions, (QStringList{"1 - First", "2 - Second (default)"}));
    EXPECT_TRUE(boldDefault);
    EXPECT_EQ(notesShown, "a\nb");
    EXPECT_EQ(workBytes(), before) << "Cancel changes nothing";
    EXPECT_TRUE(messages.messages().isEmpty());

    vextest::whenModalOpens([](QWidget *opened) {
        auto *dialog = static_cast<TfSelectSPI *>(opened);
        dialog->lv->setCurrentItem(dialog->lv->topLevelItem(0));
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(frame->btnSelect, Qt::LeftButton);
    EXPECT_EQ(stored("State", "Description"), "1 - First");
    EXPECT_EQ(frame->edDescription->text(), "1 - First");
    EXPECT_EQ(frame->sgSPI->item(kRow0, TPreProgState::kResetCol)->text(), "VPP_ON");
    // The notes box belongs to the editor's view and not to the frame, so taking an entry must
    // reach beyond the page. "a|b" arrives as two lines and is stored with a count of 2.
    EXPECT_EQ(view->memNotes->toPlainText(), "a\nb");
    EXPECT_EQ(stored("tsPreProg Notes", "Count"), "2");

    // Default takes the library's default at once.
    QTest::mouseClick(frame->btnDefault, Qt::LeftButton);
    EXPECT_EQ(frame->edDescription->text(), "2 - Second");
    EXPECT_EQ(view->memNotes->toPlainText(), "only line");
}

TEST_F(PreProgFrameTest, TheLibraryFollowsTheJtagRulesAndWarnsWhenNothingFits)
{
    open("ATmega328P", ptZeno3MK2, 9);
    writeLibrary(kTestLibrary);
    machine().SetAsDefault(false);
    int shown = 0;
    vextest::whenModalOpens([&shown](QWidget *opened) {
        auto *dialog = static_cast<TfSelectSPI *>(opened);
        shown = dialog->lv->topLevelItemCount();
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    // Micro type 9 alone is not enough for entry 4. Its SupportsSAM7 flag is matched against this
    // sub-algorithm: with 1 the entry is listed, with 0 nothing is left to list.
    state->FDevice->SubSetAlgorithm = 1;
    QTest::mouseClick(frame->btnSelect, Qt::LeftButton);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(frame->edDescription->text(), "4 - JTAG SAM7");

    state->FDevice->SubSetAlgorithm = 0;
    const QByteArray before = workBytes();
    // No dialog answer is queued here, because with an empty list a warning is expected in place
    // of the dialog.
    QTest::mouseClick(frame->btnSelect, Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].type, mtWarning);
    EXPECT_EQ(workBytes(), before);

    // Without the library file: its error, and nothing changes.
    messages.clear();
    machine().FProgramFolder = folder.filePath("nowhere");
    QTest::mouseClick(frame->btnDefault, Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].type, mtError);
    EXPECT_TRUE(messages.messages()[0].text.startsWith("Error opening 'default.rst' file"));
    EXPECT_EQ(workBytes(), before);
}

TEST_F(PreProgFrameTest, LoadCopiesTheMachineOfAnotherProject)
{
    open("ATmega328P", ptZeno3MK2);
    const QString other = folder.filePath("Other.ZENO");
    // The other project has only the [State] keys the test looks at. Its notes sit in that section
    // as one line with a bar, and come out as two lines in the editor.
    vextest::writeFile(other, "[State]\nPin 4 Reset=LAH\nPin 4 Delay=7\nPin 4 OutputState1=ODH\n"
                              "Description=other board\nNotes=copied|notes\n");
    opener.answer = other;
    QTest::mouseClick(frame->btnLoad, Qt::LeftButton);
    EXPECT_EQ(frame->sgSPI->item(kRow0 + 4, TPreProgState::kResetCol)->text(), "LAH");
    // The value is worked out again from the loaded codes and delay; the other file contains no
    // such number.
    EXPECT_EQ(frame->sgSPI->item(kRow0 + 4, TPreProgState::kValueCol)->text(), "0x2DC1");
    EXPECT_EQ(frame->edDescription->text(), "other board");
    EXPECT_EQ(stored("State", "Pin 4 Delay"), "7");
    EXPECT_EQ(view->memNotes->toPlainText(), "copied\nnotes");
}

// The dialog does not build a second page but takes the real one out of the editor's tabs and puts
// it back on closing. The three rounds share one view, so a page lost in one round would also
// break the next.
TEST_F(PreProgFrameTest, TheStateMachineDialogLendsThePage)
{
    open("ATmega328P", ptZeno3MK2);
    QWidget *page = view->Page(ectl::tsPreProg);
    const int index = view->pcWiz->indexOf(page);
    struct Case {
        // Escape and the Close button both return true, while closing the window by its frame
        // returns false. The page must come back in all three cases.
        const char *how;
        bool result;
    } cases[] = {{"Escape", true}, {"close box", false}, {"Close", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        bool lent = false;
        vextest::whenModalOpens([&](QWidget *opened) {
            auto *dialog = qobject_cast<TfStateMachine *>(opened);
            ASSERT_NE(dialog, nullptr);
            lent = dialog->pc->widget(0) == page && page->isVisible();
            // One side is made a std::string so that the text is compared; two char pointers would
            // compare addresses.
            if (c.how == std::string("Escape")) {
                vextest::saveSnapshot(dialog, QStringLiteral("StateMachineDialog"));
                QTest::keyClick(dialog, Qt::Key_Escape);
            } else if (c.how == std::string("close box")) {
                dialog->close();
            } else {
                QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
            }
        });
        EXPECT_EQ(TfStateMachine::Display(*view), c.result);
        EXPECT_TRUE(lent);
        // The page must return to its old position with its caption, since removing a tab drops
        // both.
        EXPECT_EQ(view->pcWiz->indexOf(page), index);
        EXPECT_EQ(view->pcWiz->tabText(index), "Pre-Program State Machine");
    }
}

TEST_F(PreProgFrameTest, TheDebugPageSetsDefaultsAndFeedsTheBuild)
{
    open("ATmega328P", ptZeno3MK2, 7);
    auto *debug = qobject_cast<TPreProgDebugPage *>(view->Page(ectl::tsDebug));
    ASSERT_NE(debug, nullptr);
    view->pcWiz->setCurrentWidget(debug);
    QTest::mouseClick(debug->btnDefaultPreProg, Qt::LeftButton);
    // The box shows hexadecimal but the file holds decimal: 0x1D61 is 7521, and 0x1234 below
    // becomes 4660.
    EXPECT_EQ(debug->OutputState[3]->text(), "0x1D61");
    EXPECT_EQ(debug->SpiActivateDelay->value(), 50);
    EXPECT_EQ(stored("Pre-Program", "OutputState3"), "7521");
    vextest::saveSnapshot(host.get(), QStringLiteral("PreProgDebug"));

    // Going on to the second box leaves the first, which stores 77. The last box has no successor,
    // so it is left with an explicit tab.
    vextest::typeInto(debug->CycleDelay[1], "77");
    vextest::typeInto(debug->OutputState[0], "0x1234");
    vextest::tabOut(debug->OutputState[0]);
    EXPECT_EQ(stored("Pre-Program", "CycleDelay1"), "77");
    EXPECT_EQ(stored("Pre-Program", "OutputState0"), "4660");

    // For micro type 9 the button must leave the file as it is. The type is set to 0 afterwards
    // for the build.
    state->FDevice->MicroType = 9;
    const QByteArray before = workBytes();
    QTest::mouseClick(debug->btnDefaultPreProg, Qt::LeftButton);
    EXPECT_EQ(workBytes(), before);

    state->FDevice->MicroType = 0;
    QTest::mouseClick(debug->chDebug, Qt::LeftButton);
    ASSERT_TRUE(state->S(ectl::chDebug).Checked);
    // Flash, user signature and EEPROM are set to none, so that the build needs no data files.
    for (const TEditorControl none : {ectl::radFlashNone, ectl::radUserSigNone, ectl::radEepromNone})
        state->S(none).Checked = true;
    state->S(ectl::spPsuVoltage).Value = 5;
    QString errors, warnings;
    ASSERT_TRUE(state->BuildImage(errors, warnings)) << errors.toStdString();
    TPRJReader reader;
    ASSERT_TRUE(reader.LoadFromFile(state->ImageFileName(), true, true));
    const NEW_CONFIG_IMAGE &config = *reader.GetConfigImage();
    // The image holds these fields in big-endian order, so they are converted before comparing.
    // Output 0 and delay 1 carry the typed values, while output 3 and the activate delay still
    // carry the defaults set earlier.
    EXPECT_EQ(qFromBigEndian(config.OutputState[0]), 0x1234);
    EXPECT_EQ(qFromBigEndian(config.CycleDelay[1]), 77);
    EXPECT_EQ(qFromBigEndian(config.OutputState[3]), 0x1D61);
    EXPECT_EQ(qFromBigEndian(config.SpiActivateDelay), 50);
}

} // namespace

// The development suite's window on a .VDS as the Project Builder's "test
// in the suite" hands it over: a byte typed into the flash grid, Goto
// Address, a byte swap, a fill and a save, offscreen.
#include "mainprogram/devsuite/Atrium.h"

#include "Common/devices/DeviceList.h"
#include "Common/forms/GotoAddress.h"
#include "components/widgets/HexEdit.h"
#include "components/widgets/HexEditor.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/devsuite/AtriumBufferPage.h"
#include "mainprogram/devsuite/BlockFill.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/tools/ZenoConfig.h"
#include "platform/Notifier.h"
#include "platform/VXInifiles.h"
#include "support/ExternalTools.h"
#include "support/StandInMainWindowHost.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives the suite window through its own widgets and checks the outcome in its buffer, in the
// files on disk and in the shared host state. SetUp writes a base project and a .VDS pointing at
// it into a temporary folder, and a test then builds the window from that .VDS inside the MDI
// area. A test that needs other contents overwrites those files before it makes the window. Modal
// dialogs are answered by handlers armed before the action that opens them, and the save name is
// preset on the host.
class AtriumFormTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order whatever this list says, so dir must stay
    // declared before host, and notifier before scoped.
    AtriumFormTest() : scoped(notifier), host(dir.filePath("data")) {}

    void SetUp() override
    {
        // The library has to be loaded before a window is made: the project names its part only as
        // ATmega328P, and the tests rely on that part's flash size.
        host.state.DeviceLibrary =
            std::make_unique<TDeviceList>(nullptr, QDir::cleanPath(vextest::fixturePath("../../data/Lib")), true);
        host.state.DeviceLibrary->LoadDevices(false);
        // Registration goes through static calls and not a fixture member, so it is cleared here
        // before registering and again in TearDown to keep one test from affecting the next.
        TDocumentWindows::Clear();
        RegisterAtriumWindows();
        vextest::writeFile(dir.filePath("Board.ZENO"),
                           "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nTarget Prog=Zeno3 MK2\r\n"
                           "[History]\r\nVextools Version=2.0.0.0\r\n[Target]\r\nDevice Name=ATmega328P\r\n");
        // What the editor's "test in the suite" writes before it hands over.
        vextest::writeFile(dir.filePath("Board.VDS"), "[Base Project]\r\nName=" + dir.filePath("Board.ZENO").toUtf8()
                                                          + "\r\nRelative Name=Board.ZENO\r\n");
        area.resize(1024, 700);
        // The tests send keys and set the focus, which needs a shown, active window.
        vextest::showActive(&area);
    }
    void TearDown() override { TDocumentWindows::Clear(); }

    // Repeats the editor's hand-over: the window is made from the .VDS first, then given the base
    // project, which leaves it modified. The cast gives null for any other window type, so callers
    // assert the result before using it.
    TfAtrium *handOver()
    {
        TfVxMDI *window = TDocumentWindows::Make(DocumentKinds::Development, host, &area, dir.filePath("Board.VDS"));
        TfZenoConfig::SetBaseProject(window, dir.filePath("Board.ZENO"));
        return qobject_cast<TfAtrium *>(window);
    }

    // Destruction runs upwards from area, so the windows' parent goes before the host they were
    // given, and the folder is removed last.
    QTemporaryDir dir;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped;
    vextest::StandInMainWindowHost host;
    QMdiArea area;
};

TEST_F(AtriumFormTest, TheFlashPageEditsGoesToSwapsFillsAndSavesItsBuffer)
{
    TfAtrium *suite = handOver();
    ASSERT_TRUE(suite);
    EXPECT_TRUE(suite->State().Modified) << "the base project was handed over";
    EXPECT_EQ(suite->edBaseProject->Path(), dir.filePath("Board.ZENO"));
    EXPECT_TRUE(suite->tsSpecial->findChild<QWidget *>("panZensys")) << "the Z-Wave settings sit on Special Options";
    EXPECT_FALSE(suite->pcWiz->isTabVisible(suite->pcWiz->indexOf(suite->tsSpecial))) << "only for Z-Wave parts";
    EXPECT_FALSE(suite->pcWiz->isTabVisible(suite->pcWiz->indexOf(suite->tsAutoProgram))) << "never shown";
    TfAtriumBufferPage *flash = suite->BufferPages[0];
    suite->pcWiz->setCurrentWidget(flash);
    ASSERT_EQ(suite->State().ActivePage, dsctl::tsFlash);
    // The ATmega328P has 32 KB of flash, 32 * 1024 = 32768 bytes.
    ASSERT_EQ(flash->grid->DataSize(), 32768);

    // Without a data file the buffer is editable.
    ASSERT_TRUE(flash->chEdit->isChecked());
    flash->grid->setFocus();
    // Each key is one hex digit, so the two together make the single byte 0x12 at offset 0.
    QTest::keyClicks(flash->grid, "12");
    EXPECT_EQ(suite->State().Buffer(TAtriumArea::Flash).Data.at(0), char(0x12));

    // Armed before the trigger because the modal dialog blocks it; Return has to close the dialog
    // or the trigger would not come back. An ASSERT in here leaves only the lambda, not the test.
    vextest::whenModalOpens([](QWidget *dialog) {
        auto *goTo = qobject_cast<TfGotoAddress *>(dialog);
        ASSERT_TRUE(goTo);
        vextest::typeInto(goTo->heAddress, "0x0010");
        QTest::keyClick(goTo->heAddress, Qt::Key_Return);
    });
    suite->actGotoAddress->trigger();
    EXPECT_EQ(flash->grid->GetPosAtCursor(), 0x10);

    // Byte 0 is still 0x12 from the typing, so the buffer starts 12 34 and the swap must give 34
    // 12.
    suite->State().SetByte(TAtriumArea::Flash, 1, 0x34);
    suite->findChild<QAction *>("miSwapByte")->trigger();
    EXPECT_EQ(suite->State().Buffer(TAtriumArea::Flash).Data.left(2), QByteArray("\x34\x12", 2));

    // Only the fill value is typed. The range stays as the dialog proposes it, and the check below
    // expects that to be the whole flash.
    vextest::whenModalOpens([](QWidget *dialog) {
        auto *fill = qobject_cast<TfBlockFill *>(dialog);
        ASSERT_TRUE(fill);
        vextest::typeInto(fill->edWith, "0x5A");
        QTest::keyClick(fill->edWith, Qt::Key_Return);
    });
    flash->btnFill->click();
    EXPECT_EQ(suite->State().Buffer(TAtriumArea::Flash).Data, QByteArray(32768, 0x5A));
    EXPECT_EQ(flash->grid->ByteAt(100), 0x5A);
    vextest::saveSnapshot(suite->window(), "Vextools_Atrium_Flash");

    // The name must be set before the click that asks for it. Saving also opens the range dialog,
    // accepted unchanged, so the file holds all 32768 bytes.
    host.saveAnswer = dir.filePath("flash.bin");
    vextest::whenModalOpens([](QWidget *dialog) { qobject_cast<TfBlockFill *>(dialog)->btnOK->click(); });
    flash->btnSave->click();
    EXPECT_EQ(vextest::readAll(dir.filePath("flash.bin")), QByteArray(32768, 0x5A));

    suite->pcWiz->setCurrentWidget(suite->tsFirst);
    vextest::saveSnapshot(suite->window(), "Vextools_Atrium_Overview");
    bool machineShown = false;
    // Capturing a local by reference works because the handler runs while the click below is still
    // blocked in the dialog; reject() then releases it.
    vextest::whenModalOpens([&machineShown](QWidget *dialog) {
        machineShown = qobject_cast<QDialog *>(dialog) != nullptr;
        qobject_cast<QDialog *>(dialog)->reject();
    });
    suite->btnAdvanced->click();
    EXPECT_TRUE(machineShown) << "State Machine... opens the project's state machine";
    EXPECT_FALSE(suite->actGotoAddress->isEnabled()) << "Goto Address works on the buffer pages only";
}

TEST_F(AtriumFormTest, TheOverviewShowsTheVersionTheEditorShows)
{
    // Version numbers alone, no version text: as the project editor saves a new project.
    vextest::writeFile(dir.filePath("Board.ZENO"),
                       "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nTarget Prog=Zeno3 MK2\r\n"
                       "Major Version=1\r\nMinor Version=2\r\nRelease Version=0\r\nBuild Version=7\r\n"
                       "[History]\r\nVextools Version=2.0.0.0\r\n[Target]\r\nDevice Name=ATmega328P\r\n");
    // The project written by SetUp has been replaced by now, so the window shows 1, 2, 0 and 7
    // joined with dots.
    TfAtrium *suite = handOver();
    ASSERT_TRUE(suite);
    EXPECT_EQ(suite->edProjVersion->text().toStdString(), "1.2.0.7");
}

TEST_F(AtriumFormTest, TickingReloadTakesATouchedDataFileOnce)
{
    if (!vextest::hasTool("srec_cat"))
        GTEST_SKIP() << "srec_cat is not installed";
    const QString data = dir.filePath("fw.hex");
    // Fills addresses 0 to 15 with the value 7 as Intel HEX; the later rewrite uses 8, so the
    // first byte tells which version was loaded.
    ASSERT_TRUE(vextest::runTool("srec_cat", {"-generate", "0", "16", "-constant", "7", "-o", data, "-intel"}));
    // A Last Reload of 1 is far below any current file time, so the data file counts as newer than
    // its last load.
    vextest::writeFile(dir.filePath("Board.VDS"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n[Flash]\r\nFile="
                                                      + data.toUtf8() + "\r\nLast Reload=1\r\n");
    // Made directly and not through handOver, so the base project comes from the .VDS alone.
    auto *suite = qobject_cast<TfAtrium *>(
        TDocumentWindows::Make(DocumentKinds::Development, host, &area, dir.filePath("Board.VDS")));
    ASSERT_TRUE(suite);
    // The window opens its document when it is first shown.
    ASSERT_TRUE(vextest::waitUntil([suite] { return !suite->State().Loading; }));
    TfAtriumBufferPage *flash = suite->BufferPages[0];
    suite->pcWiz->setCurrentWidget(flash);
    EXPECT_FALSE(flash->chEdit->isChecked()) << "a buffer with a data file starts read-only";
    EXPECT_TRUE(flash->grid->ReadOnlyView());
    EXPECT_FALSE(flash->btnFill->isEnabled());
    EXPECT_EQ(flash->edFile->Path(), data);

    ASSERT_TRUE(vextest::runTool("srec_cat", {"-generate", "0", "16", "-constant", "8", "-o", data, "-intel"}));
    ASSERT_TRUE(flash->chReload->isEnabled());
    // Clicks near the left edge, on the box itself: the default centre of a wide check box can
    // miss its clickable part.
    QTest::mouseClick(flash->chReload, Qt::LeftButton, {}, QPoint(4, flash->chReload->height() / 2));
    EXPECT_EQ(flash->grid->ByteAt(0), 8) << "the file written after its last load was taken";
    EXPECT_TRUE(flash->chAutoUpload->isEnabled());
    // Read afresh from disk, so it proves that the project was saved and not merely changed in
    // memory.
    const double recorded = TVXIniFile(dir.filePath("Board.VDS")).ReadFloat("Flash", "Last Reload", 0);
    EXPECT_GT(recorded, 1) << "the reload is recorded and the project saved";

    flash->grid->SetSelStart(3);
    suite->State().SetTargetDetails(false, true);
    // Both numbers are parsed from the same file entry, so exact comparison holds unless a second
    // reload rewrote it.
    EXPECT_EQ(TVXIniFile(dir.filePath("Board.VDS")).ReadFloat("Flash", "Last Reload", 0), recorded)
        << "an unchanged file is not taken again";
    vextest::saveSnapshot(suite->window(), "Vextools_Atrium_Reload");
}

TEST_F(AtriumFormTest, ClosingGivesTheEngineBackAndTheSetupClearsTheProgrammerLine)
{
    TfAtrium *suite = handOver();
    ASSERT_TRUE(suite);
    // The text is set by hand, so no programmer is needed to see the signal clear it.
    suite->labProg->setText("Connected to \"Zeno3 MK2\" programmer at address A");
    emit host.state.setupClosed();
    EXPECT_TRUE(suite->labProg->text().isEmpty());

    // Both flags are set by hand as if a run were under way; closing must reset them.
    host.state.SuiteActive = true;
    host.state.TimerRunning = true;
    // The path is taken while the window still exists, since suite may not be used after the
    // close.
    const QString temp = suite->State().TempFile("flash.tmp");
    vextest::writeFile(temp, "x");
    QPointer<TfAtrium> window = suite;
    // The parent is the MDI subwindow, which is what a user closes. Deletion may wait for the
    // event loop, hence the wait on the QPointer, which turns null once the window is destroyed.
    suite->parentWidget()->close();
    EXPECT_TRUE(vextest::waitUntil([&window] { return window.isNull(); }));
    EXPECT_FALSE(host.state.SuiteActive);
    EXPECT_FALSE(host.state.TimerRunning);
    EXPECT_FALSE(QFile::exists(temp));
}

} // namespace

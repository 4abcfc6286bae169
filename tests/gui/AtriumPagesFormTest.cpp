// The development suite's fuse, security and radio-chip pages offscreen: the
// "PC Fuses:" buttons and a selection reach the fuse editor, the enable
// rules of both pages as a table, the Tx power and NVR views on a ZM5101
// project, and a picture of each page; the borrowed pages of the project
// editor: "Select Device..." answers there; the AMS
// and Tx power options kept in the .VDS.
#include "mainprogram/devsuite/Atrium.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceList.h"
#include "Common/forms/NVRParametersFrame.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrame.h"
#include "components/widgets/HexEdit.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/devsuite/AtriumBufferPage.h"
#include "mainprogram/devsuite/AtriumFusePage.h"
#include "mainprogram/devsuite/AtriumMuxPages.h"
#include "mainprogram/fuses/FuseFrame.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/projecteditor/TargetDevicePage.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"
#include "Common/forms/SelectDevice.h"
#include "platform/VXInifiles.h"
#include "mainprogram/tools/ZenoConfig.h"
#include "platform/Notifier.h"
#include "support/AmsSensor.h"
#include "support/StandInMainWindowHost.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <functional>

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

class AtriumPagesFormTest : public ::testing::Test {
protected:
    // The notifier and the directory are used while scoped and host are being built, so they have
    // to be declared ahead of them; members are built in declaration order, whatever this list
    // says.
    AtriumPagesFormTest() : scoped(notifier), host(dir.filePath("data")) {}

    void SetUp() override
    {
        // The library is loaded before a test opens a project, because the projects name their
        // device and leave its data to the library.
        host.LoadShippedLibrary();
        // TDocumentWindows is reached through static calls and so outlives a fixture. It is
        // cleared before the suite's windows are registered and again in TearDown, which keeps one
        // test's state from the next.
        TDocumentWindows::Clear();
        RegisterAtriumWindows();
        area.resize(1024, 700);
        vextest::showActive(&area);
    }
    void TearDown() override { TDocumentWindows::Clear(); }

    // A development project on a base project for device, as the project builder hands it over.
    TfAtrium *suiteFor(const QByteArray &device, const QByteArray &sections = {})
    {
        // The extra sections follow the Device Name line directly, so they must open with a
        // section header of their own; a bare key would fall into [Target]. A second call in the
        // same test writes the same two file names again and so starts from a fresh project.
        vextest::writeFile(dir.filePath("Board.ZENO"),
                           "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nTarget Prog=Zeno3 MK2\r\n"
                           "[History]\r\nVextools Version=2.0.0.0\r\n[Target]\r\nDevice Name=" + device + "\r\n"
                               + sections);
        vextest::writeFile(dir.filePath("Board.VDS"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
        TfVxMDI *window = TDocumentWindows::Make(DocumentKinds::Development, host, &area, dir.filePath("Board.VDS"));
        // The base project is handed to the finished window, so this has to follow Make.
        TfZenoConfig::SetBaseProject(window, dir.filePath("Board.ZENO"));
        // Null when the window made is of another type, which is why the tests assert the result
        // before using it.
        return qobject_cast<TfAtrium *>(window);
    }

    // Searches the descendants of tab and returns null if there is none. The fuse and the security
    // tab both hold a TfAtriumFusePage, so the tab passed in decides which of the two is found.
    template <typename Page>
    Page *pageOf(QWidget *tab) const
    {
        return tab->findChild<Page *>();
    }

    QTemporaryDir dir;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped;
    vextest::StandInMainWindowHost host;
    QMdiArea area;
};

TEST_F(AtriumPagesFormTest, PcFuseButtonsAndASelectionReachTheFuseEditor)
{
    TfAtrium *suite = suiteFor("ATmega328P");
    ASSERT_TRUE(suite);
    TAtrium &state = suite->State();
    auto *page = pageOf<TfAtriumFusePage>(suite->tsFuseBytes);
    ASSERT_TRUE(page && page->Editor());
    TFuseFrame &fuses = *state.HostedFuseFrame;
    suite->pcWiz->setCurrentWidget(suite->tsFuseBytes);
    EXPECT_FALSE(page->btnDefault->isEnabled()) << "the fuses are not programmed yet";
    // A check box reacts to clicks on its indicator and text only. The default click position is
    // the middle of the widget, which can lie beyond the text of a wide box, hence the point 8
    // pixels from the left edge.
    QTest::mouseClick(page->Editor()->chProgram, Qt::LeftButton, {}, QPoint(8, page->Editor()->chProgram->height() / 2));
    ASSERT_TRUE(fuses.ProgramChecked());
    EXPECT_TRUE(page->btnDefault->isEnabled());

    host.openAnswer = vextest::fixturePath("devsuite/ATmega328P.VFF");
    // Reset before each action, here and below, so that a true afterwards comes from that action
    // and not from an earlier one.
    state.Modified = false;
    QTest::mouseClick(page->btnImport, Qt::LeftButton);
    EXPECT_TRUE(state.Modified);
    // The editor read the file: it compares the file's hex bytes with the fuses it holds.
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_TRUE(notifier.messages().last().text.contains("The Hex fuses set in the file are: 0x42,0xD1,0xFD"));

    state.Modified = false;
    QTest::mouseClick(page->btnDefault, Qt::LeftButton);
    EXPECT_TRUE(state.Modified);
    EXPECT_FALSE(state.SettingUp);
    // These differ from the imported file's 0x42,0xD1,0xFD in all three bytes, so the values
    // cannot be left over from the import.
    EXPECT_EQ(fuses.GetFuseStringValue(), "0x62,0xD9,0xFF") << "the library's defaults";

    // Copy takes the target column (nothing read yet: the editor's own rule) into the PC column.
    bool copied = false;
    // Connected only after the Default click, so that its changes do not count as a copy. The
    // signal is watched because no fuses have been read that could give a telling value.
    QObject::connect(&fuses, &TFuseFrame::changed, [&] { copied = true; });
    QTest::mouseClick(page->btnCopy, Qt::LeftButton);
    EXPECT_TRUE(copied);

    state.Modified = false;
    QTreeWidget *list = page->Editor()->lv;
    // Row 2 is selected next; with fewer than three rows topLevelItem would return null.
    ASSERT_GT(list->topLevelItemCount(), 2);
    list->setCurrentItem(list->topLevelItem(2));
    EXPECT_TRUE(state.Modified) << "selecting a fuse marks the project modified";
    EXPECT_EQ(fuses.SelectedRow(), 2);
    vextest::saveSnapshot(suite->window(), "Vextools_Atrium_Fuses");

    auto *security = pageOf<TfAtriumFusePage>(suite->tsLockBytes);
    ASSERT_TRUE(security && security->Editor());
    // The lock bits have an editor of their own in the project frame, with its own program box, so
    // the steps done for the fuses are repeated here.
    TFuseFrame &locks = *state.ProjectFrame->fFuseLockBytes;
    suite->pcWiz->setCurrentWidget(suite->tsLockBytes);
    QTest::mouseClick(security->Editor()->chProgram, Qt::LeftButton, {}, QPoint(8, security->Editor()->chProgram->height() / 2));
    ASSERT_TRUE(locks.ProgramChecked());
    EXPECT_TRUE(security->btnDefault->isEnabled());
    state.Modified = false;
    QTest::mouseClick(security->btnDefault, Qt::LeftButton);
    EXPECT_TRUE(state.Modified);
    vextest::saveSnapshot(suite->window(), "Vextools_Atrium_Security");
}

TEST_F(AtriumPagesFormTest, EnableRulesOfBothPages)
{
    TfAtrium *suite = suiteFor("ATmega328P");
    ASSERT_TRUE(suite);
    TAtrium &state = suite->State();
    TFuseFrame &fuses = *state.HostedFuseFrame;
    TFuseFrame &locks = *state.ProjectFrame->fFuseLockBytes;
    auto *page = pageOf<TfAtriumFusePage>(suite->tsFuseBytes);
    auto *security = pageOf<TfAtriumFusePage>(suite->tsLockBytes);

    // The position in enabled is the link to the buttons: both button lists below use the same
    // order, so a button added or moved has to change in all three places.
    struct Case {
        const char *name;
        bool program, programOnly, verifyOnly, fromFile, flashErase;
        // Read, Write, Verify, Erase, Copy, Default, Import, Enter Hex, Export
        std::array<bool, 9> enabled;
    };
    // In "verify only" just index 1, Write, is off. In "from a fuse file" indexes 5 to 7, Default,
    // Import and Enter Hex, are off, while Export at 8 stays on.
    const Case cases[] = {
        {"programmed", true, false, false, false, true, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"not programmed", false, false, false, false, true, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"program only", true, true, false, false, true, {0, 1, 0, 1, 1, 1, 1, 1, 1}},
        {"verify only", true, false, true, false, true, {1, 0, 1, 1, 1, 1, 1, 1, 1}},
        {"from a fuse file", true, false, false, true, true, {1, 1, 1, 1, 1, 0, 0, 0, 1}},
        {"no chip erase", true, false, false, false, false, {1, 1, 1, 0, 1, 1, 1, 1, 1}},
    };
    // Each round sets every input again, so a case does not depend on the one before it and the
    // rows can be reordered.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (TFuseFrame *editor : {&fuses, &locks}) {
            // Action 2 stands for verify only and 0 for the other cases. The program-only state
            // does not come from this selection but from the second argument of EnableFuseActions.
            editor->SetSelectedProgramAction(c.verifyOnly ? 2 : 0);
            editor->SetReadFromFileChecked(c.fromFile);
        }
        state.C(dsctl::btnTargetFlashErase).Enabled = c.flashErase;
        state.EnableFuseActions(c.program, c.programOnly);
        state.EnableLockRead(c.program);
        // The state was changed directly from here; the signal makes the pages take over the new
        // enable flags before the buttons are read.
        emit state.changed();
        const QList<QPushButton *> fuseButtons = {page->btnRead, page->btnWrite, page->btnVerify, page->btnErase, page->btnCopy,
                                                  page->btnDefault, page->btnImport, page->btnEditHex, page->btnExport};
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(fuseButtons[i]->isEnabled(), c.enabled[size_t(i)]) << fuseButtons[i]->objectName().toStdString();
        // The Security page has no program-only state and its Erase follows the box alone.
        std::array<bool, 9> lock = c.enabled;
        // For "program only" the fuse row starts 0, 1, 0, 1, and the lock row becomes 1, 1, 1, 1:
        // Read and Verify stay usable on the Security page.
        if (c.programOnly)
            lock[0] = lock[2] = true;
        // Needed for "no chip erase", where the fuse page's Erase is off but the lock page's is
        // on. In "not programmed" the flag is true, so Erase keeps the row's 0.
        if (!c.flashErase)
            lock[3] = true;
        const QList<QPushButton *> lockButtons = {security->btnRead, security->btnWrite, security->btnVerify,
                                                  security->btnErase, security->btnCopy, security->btnDefault,
                                                  security->btnImport, security->btnEditHex, security->btnExport};
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(lockButtons[i]->isEnabled(), lock[size_t(i)]) << lockButtons[i]->objectName().toStdString();
        // When Verify is switched off this way, the tooltip of Write has to tell the user so.
        if (c.programOnly) {
            EXPECT_TRUE(page->btnWrite->toolTip().endsWith("\nVerify is not possible!"));
        }
    }
}

TEST_F(AtriumPagesFormTest, TxPowerAndNvrViewsOfARadioChip)
{
    TfAtrium *suite = suiteFor("ZM5101");
    ASSERT_TRUE(suite);
    TAtrium &state = suite->State();
    auto *tx = pageOf<TfAtriumTxPowerPage>(suite->tsSigmaPowerOptions);
    ASSERT_TRUE(tx);
    suite->pcWiz->setCurrentWidget(suite->tsSigmaPowerOptions);
    // The fourth edit is the first low power value, so 0x07 is expected in LowPower[0]. The value
    // is looked at after the focus has left the field.
    vextest::typeInto(tx->Edits[3], "0x07");
    vextest::tabOut(tx->Edits[3]);
    EXPECT_EQ(state.LowPower[0], 7);
    QTest::mouseClick(tx->btnTransferTo, Qt::LeftButton);
    // The transfer puts the value typed above into the flash buffer itself. The cast to quint8
    // matters for bytes of 0x80 and up, which a signed char would turn negative.
    EXPECT_EQ(quint8(state.Buffer(TAtriumArea::Flash).Data[0x7FB5]), 7);
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_TRUE(notifier.messages().last().text.contains("Result:\tPASS"));
    // Default replaces the edits' contents; the first and the last of the six are checked as
    // samples.
    QTest::mouseClick(tx->btnDefault, Qt::LeftButton);
    EXPECT_EQ(tx->Edits[0]->text(), "0x3F");
    EXPECT_EQ(tx->Edits[5]->text(), "0x04");
    vextest::saveSnapshot(suite->window(), "Vextools_Atrium_TxPower");

    auto *nvr = suite->BufferPages[size_t(TAtriumArea::Eeprom)]->findChild<TfAtriumNVRPanel *>();
    ASSERT_TRUE(nvr);
    suite->pcWiz->setCurrentWidget(suite->BufferPages[size_t(TAtriumArea::Eeprom)]);
    EXPECT_TRUE(nvr->isVisible());
    EXPECT_TRUE(nvr->panNVR->isVisible());
    // The word is stored high byte first: 0x1234 gives 0x12 at 0x19 and 0x34 at 0x1A.
    vextest::typeInto(nvr->NVRFrame->Edit(TNVRParameters::Nvms), "0x1234");
    vextest::tabOut(nvr->NVRFrame->Edit(TNVRParameters::Nvms));
    const QByteArray &eeprom = state.Buffer(TAtriumArea::Eeprom).Data;
    EXPECT_EQ(quint8(eeprom[0x19]), 0x12);
    EXPECT_EQ(quint8(eeprom[0x1A]), 0x34);
    // The buffer page's second panel shows the same checksum behind a six-character lead, which
    // mid(6) cuts off. Both views have to agree after the edit.
    EXPECT_EQ(nvr->NVRFrame->Edit(TNVRParameters::CalculatedCrc)->text(),
              state.Buffer(TAtriumArea::Eeprom).Panels[1].mid(6));
    vextest::saveSnapshot(suite->window(), "Vextools_Atrium_NVR");
    QTest::mouseClick(nvr->chShowNVRDetails, Qt::LeftButton, {}, QPoint(8, nvr->chShowNVRDetails->height() / 2));
    EXPECT_FALSE(nvr->chShowNVRDetails->isChecked());
    EXPECT_FALSE(state.ShowNVRDetails);
    EXPECT_FALSE(nvr->panNVR->isVisible());

    // Pages of parts this project lacks, shown on their own for a picture.
    for (TAtriumControlName group : {dsctl::grAMSStatus, dsctl::grAMSCordic, dsctl::grReadAGC, dsctl::spAMSCordicDelay})
        state.C(group).Visible = true;
    // Setting Visible changes only the state; the signal makes the pages show the groups before
    // the pictures are taken.
    emit state.changed();
    suite->tsAMSSettings->resize(900, 400);
    vextest::saveSnapshot(suite->tsAMSSettings, "Vextools_Atrium_AMS");
    vextest::saveSnapshot(suite->tsSpecial, "Vextools_Atrium_Special");
}

} // namespace

namespace {

// The suite borrows the editor's Target Device page: its Check ID sits beside
// Select Device, the state machine panel on top, and the signature boxes keep
// the device's lock.
TEST_F(AtriumPagesFormTest, TheTargetDevicePageChecksTheIdAndKeepsTheSignatureLock)
{
    // Signature1 is enabled in the project, so its box is expected to be checked below even though
    // it cannot be edited.
    TfAtrium *suite = suiteFor("ATmega328P", "[Signature1]\r\nEnabled=1\r\nValue=0x1E950F\r\n");
    ASSERT_TRUE(suite);
    auto *target = suite->findChild<TTargetDevicePage *>();
    ASSERT_TRUE(target);
    // The borrowed page may be the tab's widget itself or lie deeper inside it, so both are
    // tested.
    for (int i = 0; i < suite->pcWiz->count(); ++i)
        if (suite->pcWiz->widget(i) == target || suite->pcWiz->widget(i)->isAncestorOf(target))
            suite->pcWiz->setCurrentIndex(i);
    ASSERT_TRUE(QTest::qWaitFor([target] { return target->isVisible(); }));

    QWidget *deviceGroup = target->btnSelectDevice->parentWidget();
    // Searched from the whole suite, not from the target page, because the place where the button
    // ended up is what the next lines check.
    auto *checkId = suite->findChild<QPushButton *>("btnCheckSig", Qt::FindChildrenRecursively);
    ASSERT_TRUE(checkId);
    EXPECT_EQ(checkId->parentWidget(), deviceGroup);
    EXPECT_TRUE(checkId->isVisible());
    // Geometry is relative to the parent, so the two positions can be compared only because both
    // buttons share deviceGroup.
    EXPECT_LT(checkId->geometry().right(), target->btnSelectDevice->geometry().left());
    auto *machine = suite->findChild<QWidget *>("panStateMachine");
    ASSERT_TRUE(machine);
    EXPECT_TRUE(target->isAncestorOf(machine));
    // Index 0 is the top of the page. indexOf gives -1 for a widget that is not directly in this
    // layout, so a panel nested deeper would fail here too.
    EXPECT_EQ(static_cast<QBoxLayout *>(target->layout())->indexOf(machine), 0);
    EXPECT_FALSE(suite->tsFirst->isAncestorOf(checkId));

    // The disabled boxes checked below depend on this device flag; with a device that allows
    // signature edits they would say nothing about the lock.
    ASSERT_FALSE(suite->State().ProjectFrame->FDevice->bAllowSignatureEdit);
    EXPECT_TRUE(target->findChild<QCheckBox *>("chSignature1")->isChecked());
    for (const char *box : {"chSignature1", "chSignature2", "chSignature3"})
        EXPECT_FALSE(target->findChild<QCheckBox *>(box)->isEnabled()) << box;
    vextest::saveSnapshot(suite, "Atrium_TargetDevice");
}

} // namespace

namespace {

// The page of pcWiz that holds widget, shown.
void showPageOf(TfAtrium &suite, QWidget *widget)
{
    // If no page holds widget, the current page stays as it is, so callers still check what is
    // visible. The events are processed so that the switch has taken effect on return.
    for (int i = 0; i < suite.pcWiz->count(); ++i)
        if (suite.pcWiz->widget(i) == widget || suite.pcWiz->widget(i)->isAncestorOf(widget))
            suite.pcWiz->setCurrentIndex(i);
    QApplication::processEvents();
}

} // namespace

// "Select Device..." of the borrowed Target Device page opens the device
// chooser over the suite; the device chosen there becomes the project's, and
// Check ID, off while the project checks no signature, can be used.
TEST_F(AtriumPagesFormTest, SelectDeviceOnTheTargetDevicePageChoosesTheDeviceAndCheckIdFollows)
{
    // The library entry is fetched for its UniqueId, which finds the device's row in the chooser's
    // tree.
    TDevice wanted;
    ASSERT_TRUE(host.state.DeviceLibrary->FindDeviceByName(QStringLiteral("ATtiny85"), &wanted));
    // The editor asks whether to take the new device's defaults: either answer.
    for (const TModalResult answer : {mrYes, mrNo}) {
        SCOPED_TRACE(answer == mrYes ? "defaults taken" : "settings kept");
        // The pass before this one saved ATtiny85 into Board.ZENO, so the project is written anew
        // with ATmega328P. Enabled=0 gives the state in which Check ID is off.
        TfAtrium *suite = suiteFor("ATmega328P", "[Signature1]\r\nEnabled=0\r\n");
        ASSERT_TRUE(suite);
        auto *target = suite->findChild<TTargetDevicePage *>();
        ASSERT_TRUE(target);
        showPageOf(*suite, target);
        ASSERT_TRUE(QTest::qWaitFor([target] { return target->isVisible(); }));
        EXPECT_FALSE(suite->btnCheckSig->isEnabled()) << "no signature is checked yet";

        bool chosen = false;
        // Set up before the click on Select Device, which does not return until the chooser has
        // closed. The first function lets the steps run for the chooser only, not for some other
        // modal window.
        vextest::whenModalOpens([](QWidget *shown) { return shown == TfSelectDevice::Current(); }, [&](QWidget *) {
            TfSelectDevice &chooser = *TfSelectDevice::Current();
            EXPECT_EQ(chooser.parentWidget() ? chooser.parentWidget()->window() : nullptr, suite->window());
            vextest::typeInto(chooser.edFilter, QStringLiteral("ATtiny85"));
            QTest::mouseClick(chooser.btnSearch, Qt::LeftButton);
            QTreeWidgetItem *item = chooser.ItemOf(wanted.UniqueId);
            ASSERT_NE(item, nullptr);
            // The click below goes to a point in the viewport, so the row has to be scrolled into
            // view or the click would miss it.
            chooser.tvDevices->scrollToItem(item);
            QTest::mouseClick(chooser.tvDevices->viewport(), Qt::LeftButton, {},
                              chooser.tvDevices->visualItemRect(item).center());
            // A failed ASSERT inside the lambda leaves only the lambda, so the flag tells the test
            // body whether the steps got as far as OK.
            chosen = true;
            QTest::mouseClick(chooser.btnOK, Qt::LeftButton);
        });
        notifier.clear();
        // The question about the defaults comes up while the click is still running, so its answer
        // is queued beforehand. No pending answer afterwards proves that the question was asked.
        notifier.queueAnswer(answer);
        QTest::mouseClick(target->btnSelectDevice, Qt::LeftButton);
        ASSERT_TRUE(chosen) << "Select Device opened no device chooser in the suite";
        EXPECT_EQ(notifier.pendingAnswers(), 0) << "the editor asked about the defaults";
        EXPECT_EQ(suite->State().ProjectFrame->FDevice->DeviceName, "ATtiny85");
        // The suite follows the change once the editor's handler has returned.
        EXPECT_TRUE(vextest::waitUntil([suite] {
            return suite->lvInfo->topLevelItemCount() > 0 && suite->lvInfo->topLevelItem(0)->text(1) == "ATtiny85";
        })) << "the Overview names the new device";
        // The project started with Enabled=0, and this is expected for both answers, so keeping
        // the old settings does not keep the signature check off.
        EXPECT_TRUE(target->findChild<QCheckBox *>("chSignature1")->isChecked());
        EXPECT_TRUE(suite->btnCheckSig->isEnabled()) << "the chosen device's signature is to be checked";
        // Read from the disk while the window is still open, so the save comes from the device
        // change and not from closing.
        EXPECT_EQ(TVXIniFile(dir.filePath("Board.ZENO")).ReadString("Target", "Device Name", {}), "ATtiny85")
            << "the suite saves the base project with its new device";
        // Both passes would write a picture of the same name, so only one takes it.
        if (answer == mrYes)
            vextest::saveSnapshot(suite, "Atrium_TargetDevice-chosen");
        // The parent is the window around the suite in the MDI area; closing it ends this pass
        // before the next one opens the same file names.
        suite->parentWidget()->close();
        QApplication::processEvents();
    }
}

// The options of the AMS and Tx power pages are the development project's
// settings: once changed they are in the .VDS, also when the window then
// closes without a save, and the next window shows them.
TEST_F(AtriumPagesFormTest, TheSpecialPagesOptionsAreInTheVdsWhenTheWindowCloses)
{
    // This test needs a radio chip and an AMS device, so it builds a small library with a copy of
    // ZM5101 and a generated AmsCordic. It replaces the one from SetUp before a project is opened.
    QTemporaryDir library;
    const QString shipped = QDir::cleanPath(vextest::fixturePath("../../data/Lib"));
    ASSERT_TRUE(QFile::copy(shipped + "/ZM5101.xml", library.filePath("ZM5101.xml")));
    vextest::writeAmsDevice(QDir(library.path()), "AmsCordic", 904, 0);
    host.state.DeviceLibrary = std::make_unique<TDeviceList>(nullptr, library.path(), true);
    host.state.DeviceLibrary->LoadDevices(false);

    // One option per row: change operates the control as a user would, shown reads it back as
    // text, and kept is the text expected both right after the change and in the next window.
    struct Row {
        const char *device, *section, *key;
        std::function<void(TfAtrium &)> change;
        std::function<QString(TfAtrium &)> shown;
        QString kept;
    };
    // Leaving the field is part of the input, so the value is entered before shown reads it.
    const auto typed = [](THexEdit *edit, const char *text) {
        vextest::typeInto(edit, QLatin1String(text));
        vextest::tabOut(edit);
    };
    // Looked up anew on each call, because a row works on two windows in turn: the one changed and
    // the one reopened.
    const auto ams = [](TfAtrium &suite) { return suite.findChild<TfAtriumAMSPage *>(); };
    const auto power = [](TfAtrium &suite) { return suite.findChild<TfAtriumTxPowerPage *>(); };
    // The last row's click toggles the box and expects "0", so Update Buffer has to be checked in
    // a new project.
    const Row rows[] = {
        {"AmsCordic", "AMS Settings", "Cordic Mask",
         [&](TfAtrium &suite) { typed(ams(suite)->heAMSCordicMask, "0x0FFF"); },
         [&](TfAtrium &suite) { return ams(suite)->heAMSCordicMask->text(); }, "0x0FFF"},
        {"ZM5101", "Sigma", "heLowlPower2", [&](TfAtrium &suite) { typed(power(suite)->Edits[5], "0x21"); },
         [&](TfAtrium &suite) { return power(suite)->Edits[5]->text(); }, "0x21"},
        {"ZM5101", "Flash", "Update Buffer",
         [&](TfAtrium &suite) { QTest::mouseClick(power(suite)->chUpdateBuffer, Qt::LeftButton); },
         [&](TfAtrium &suite) { return QString::number(int(power(suite)->chUpdateBuffer->isChecked())); }, "0"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key);
        TfAtrium *suite = suiteFor(row.device, "[Config Structure]\r\nSPI Version=1\r\n");
        ASSERT_TRUE(suite);
        // QByteArrayView compares the text; == on two char pointers would compare addresses. The
        // cast gives both branches of the conditional a common type.
        showPageOf(*suite, row.device == QByteArrayView("AmsCordic") ? static_cast<QWidget *>(ams(*suite))
                                                                    : power(*suite));
        row.change(*suite);
        ASSERT_EQ(row.shown(*suite), row.kept);
        suite->parentWidget()->close();
        QApplication::processEvents();
        // Closing must not ask or report anything. The text after << is evaluated only on failure,
        // so first() is not called on an empty list.
        EXPECT_TRUE(notifier.messages().isEmpty()) << notifier.messages().first().text.toStdString();
        const QString stored = TVXIniFile(dir.filePath("Board.VDS")).ReadString(row.section, row.key, {});
        // Checked apart from the value, because an empty string also converts to 0 and would pass
        // for the row that expects "0".
        EXPECT_FALSE(stored.isEmpty()) << "the .VDS holds no " << row.key;
        // Base 0 takes the notation from the prefix, so 0x0FFF and 4095 count as equal and the
        // .VDS may hold either form.
        EXPECT_EQ(stored.toInt(nullptr, 0), row.kept.toInt(nullptr, 0)) << stored.toStdString();

        // Opened directly and not through suiteFor, which would write Board.VDS anew and wipe the
        // options just stored.
        TfVxMDI *again = TDocumentWindows::Make(DocumentKinds::Development, host, &area, dir.filePath("Board.VDS"));
        auto *reopened = qobject_cast<TfAtrium *>(again);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(row.shown(*reopened), row.kept) << "the next window shows the kept value";
        reopened->parentWidget()->close();
        QApplication::processEvents();
    }
}

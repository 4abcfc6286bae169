// The editor's four fuse pages offscreen, on a project of the shipped
// ATmega328P and of the XMEGA and Sigma test devices: rows double-clicked,
// values typed into the dialogs that open, OK and Cancel; the work copy read
// back by python's configparser and the compiled fuse block by the project
// reader.
#include "Common/devices/DeviceList.h"
#include "Common/files/PRJReader.h"
#include "Common/project/FuseFile.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/FuseFrameFixture.h"
#include "Common/project/ProjectCompiler.h"
#include "Common/project/ZenoFrame.h"
#include "platform/VXInifiles.h"
#include "components/widgets/CBPageControlEx.h"
#include "components/widgets/HexEdit.h"
#include "mainprogram/fuses/EditFuseVal.h"
#include "mainprogram/fuses/EditSigmaFuseVal.h"
#include "mainprogram/fuses/EnterFuseEnumeration.h"
#include "mainprogram/fuses/EnterFuseValues.h"
#include "mainprogram/fuses/FuseFrame.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"
#include "support/ExternalTools.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Same order as the sets in EveryFusePageIsTheFuseFrameOfItsSet, which pairs page i with set i;
// reordering one list means reordering the other.
const TEditorControl kPages[] = {ectl::tsPreErase, ectl::tsPostErase, ectl::tsPreLock, ectl::tsLockBytes};

// Each test calls open() first, as the other helpers use the state, host and view it sets. page()
// then brings a fuse page to the front, doubleClick() and withDialog() work it as a user would,
// and the result is read at three depths: the row's text, the work copy on disk through stored(),
// and the compiled image through compiled(). The device library is loaded once and shared by the
// tests, while the project folder and the editor are new for each.
class FusePagesTest : public ::testing::Test
{
protected:
    // A library of the three devices in a folder of its own.
    static void SetUpTestSuite()
    {
        libraryDir = new QTemporaryDir;
        // The copies keep their file names and lie alone in the folder, so the library is built
        // from these three devices only.
        for (const QString &file : {fusetest::shippedDevice("ATmega328P"), fusetest::testDevice("SigmaTest"),
                                    fusetest::testDevice("XmegaTest")})
            QFile::copy(file, libraryDir->filePath(QFileInfo(file).fileName()));
        library = new TDeviceList(nullptr, libraryDir->path(), true);
        library->LoadDevices(false);
    }
    static void TearDownTestSuite()
    {
        // The library goes before its folder, because deleting the QTemporaryDir also removes the
        // device files the library was loaded from.
        delete library;
        delete libraryDir;
    }

    // The project builder's editor on a project of the device with its fuse
    // tasks ticked and every set programmed.
    // The host's file dialogs: Export and Import use this file.
    struct TFuseFilePick final : TFuseFileChooser
    {
        // The path both choosers hand back. A test sets it before it clicks Export or Import,
        // since the click asks for it at once.
        QString File;
        QString ChooseFileToOpen(const QString &, const QString &, const QString &, const QString &) override
        {
            return File;
        }
        QString ChooseFileToSave(const QString &, const QString &, const QString &) override { return File; }
    } fuseFiles;

    // Writes a minimal project file, loads it into a TZenoFrame and shows the editor on it, ready
    // for input.
    void open(const QString &device)
    {
        // compiled() later reads Fuses.PRJ from this same folder, so the base name here and the
        // one there belong together.
        source = folder.filePath("Fuses.ZENO");
        // The device name is spliced in as Latin-1 and has to name a device of the library; the
        // check of DeviceName at the end of open() catches one that was not found.
        QByteArray text = "[Project Header]\r\nUnique Id=FUSES\r\nFile Name=Fuses\r\n"
                          "Project Type=Standalone - Keypad Control\r\nEmbedBuildDate=0\r\nCreation Date=46000.5\r\n"
                          "[History]\r\nVextools Version=2.0.0.0\r\n[Target]\r\nDevice Name="
                          + device.toLatin1()
                          + "\r\n[Config Structure]\r\nSPI Version=1\r\n"
                            "[Options]\r\nPre-Erase Fuse Settings=1\r\nPost-Erase Fuse Settings=1\r\n"
                            "Pre-Lock Fuse Settings=1\r\nSecurity Settings=1\r\n";
        // These are the section names stored() is called with, and they follow no common pattern.
        // Enabled=1 is what makes the program box of each page start ticked.
        for (const char *section : {"Pre Erase Fuses", "Post Erase Fuse Bytes", "Pre Lock Fuse Bytes", "Lock Bytes"})
            text += QByteArray("[") + section + "]\r\nEnabled=1\r\n";
        vextest::writeFile(source, text);
        state = std::make_unique<TZenoFrame>();
        // The library and the file chooser are handed over before Init, so they are in place when
        // the project is loaded.
        state->FDeviceList = library;
        state->FOpenDialog = &fuseFiles;
        state->Init(source, false);
        host = std::make_unique<QWidget>();
        host->resize(900, 640);
        // The view is a child of host, which deletes it; the member is only a plain pointer to it.
        view = new TfZenoFrame(*state, host.get());
        (new QVBoxLayout(host.get()))->addWidget(view);
        // The window has to be active before any test types, or key presses and focus changes
        // would not reach its controls.
        vextest::showActive(host.get());
        view->FormShow();
        ASSERT_TRUE(state->FWorkFile);
        ASSERT_EQ(state->FDevice->DeviceName, device);
        // Drops what loading may have reported, so that tests can count messages and read the
        // first one as their own.
        messages.clear();
    }

    TfFuseFrame *page(TEditorControl name)
    {
        auto *fuses = qobject_cast<TfFuseFrame *>(view->Page(name));
        // The function returns a value, so gtest's ASSERT macros cannot be used in it. It records
        // the failure and returns null, which the callers assert on.
        EXPECT_TRUE(fuses) << name.Name;
        if (fuses) {
            // Only the current page of the control is visible, and the mouse events need a visible
            // list with a real layout.
            view->pcWiz->setCurrentWidget(fuses);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        }
        return fuses;
    }

    // Finds the first row with the caption. The index serves three purposes: the row in the fuse
    // set, the top-level item in the list and the number in the stored "Item N Value" key. An
    // unknown caption fails the test but still returns 0, so the caller goes on with the first
    // row.
    int rowOf(TfFuseFrame *fuses, const QString &caption)
    {
        const QList<TFuseRow> &rows = fuses->Fuses().Rows();
        for (int r = 0; r < rows.size(); ++r)
            if (rows[r].Caption == caption)
                return r;
        ADD_FAILURE() << "no row " << caption.toStdString();
        return 0;
    }

    // Double-clicks the row as a user does: a press on it, then the second click.
    void doubleClick(TfFuseFrame *fuses, const QString &caption)
    {
        QTreeWidgetItem *item = fuses->lv->topLevelItem(rowOf(fuses, caption));
        // Scrolling comes before the rectangle is taken: visualItemRect is relative to the
        // viewport, and a row scrolled out of it could not be hit.
        fuses->lv->scrollToItem(item);
        const QRect cell = fuses->lv->visualItemRect(item);
        // The events go to the viewport, as that is the widget of a scroll area that receives
        // mouse input and whose coordinates the rectangle uses.
        QTest::mouseClick(fuses->lv->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(fuses->lv->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // The section of the work copy as python's configparser reads it.
    QJsonObject stored(const QString &section) const
    {
        // A parser independent of the editor reads the file on disk, so a test sees what was
        // really written and not the editor's own view of it. If it fails, the empty object makes
        // each lookup come out as missing.
        const auto out = vextest::iniSectionByConfigParser(state->FWorkFile->FileName(), section);
        EXPECT_TRUE(out) << "python3 could not read the work copy";
        return out ? QJsonDocument::fromJson(*out).object() : QJsonObject();
    }

    // Row 4, for example, is looked up as "Item 4 Value". A key that is absent gives "<missing>",
    // which keeps it apart from a key stored with an empty value.
    QString storedItem(const QString &section, int row) const
    {
        return stored(section).value(QStringLiteral("Item %1 Value").arg(row)).toString(QStringLiteral("<missing>"));
    }

    // The raw bytes, so a comparison before and after a Cancel also notices changed order, spacing
    // or an extra key.
    QByteArray workCopy() const { return vextest::readAll(state->FWorkFile->FileName()); }

    // Opens the dialog the action brings up and lets answer work it.
    template <typename Dialog>
    void withDialog(const std::function<void()> &action, const std::function<void(Dialog &)> &answer)
    {
        // Set by the callback and read by the wait at the end, which is how a dialog that never
        // opened is told from one already closed.
        bool opened = false;
        // The callback is armed before the action runs, because a modal dialog may keep action()
        // from returning until it is closed; arming it afterwards would leave nobody to answer.
        vextest::whenModalOpens([&](QWidget *shown) {
            auto *dialog = qobject_cast<Dialog *>(shown);
            opened = true;
            EXPECT_TRUE(dialog) << shown->metaObject()->className();
            if (dialog)
                answer(*dialog);
            else
                static_cast<QDialog *>(shown)->reject();
        });
        action();
        // Waits until the dialog was seen and no modal widget is left, so the caller's next checks
        // run after OK or Cancel has taken effect, even if the action returned early.
        EXPECT_TRUE(QTest::qWaitFor([&] { return opened && !QApplication::activeModalWidget(); }));
    }

    // Saves the project and compiles it as the console does; the image's fuse block.
    NEW_FUSE_IMAGE compiled()
    {
        // The compile reads the project file, while the edits so far are in the work copy; without
        // the save it would compile the old fuses.
        EXPECT_TRUE(state->Save());
        // Collects the compiler's output, which is printed only if compiling or loading the result
        // fails.
        QByteArray report;
        QBuffer out(&report);
        out.open(QIODevice::WriteOnly);
        EXPECT_TRUE(CompileProjectQuietly(source, *library, nullptr, &out)) << report.toStdString();
        TPRJReader reader;
        EXPECT_TRUE(reader.LoadFromFile(folder.filePath("Fuses.PRJ"), true, false)) << report.toStdString();
        // Returned by value, because the image belongs to the local reader and would be gone with
        // it.
        return *reader.GetFuseImage();
    }

    static QTemporaryDir *libraryDir;
    static TDeviceList *library;
    // A new folder per test, removed with its files at the end, so no test finds another's project
    // or export.
    QTemporaryDir folder;
    QString source;
    platform::TestNotifier messages;
    // Declared after messages because it refers to it: members are destroyed in reverse order, so
    // the notifier is unhooked while it still exists.
    platform::ScopedNotifier scoped{messages};
    // Declared before host on purpose. The view inside host keeps a reference to this state, and
    // the reverse order of destruction takes the widgets down first.
    std::unique_ptr<TZenoFrame> state;
    std::unique_ptr<QWidget> host;
    TfZenoFrame *view = nullptr;
};

QTemporaryDir *FusePagesTest::libraryDir = nullptr;
TDeviceList *FusePagesTest::library = nullptr;

} // namespace

// Checks that the pages are wired to the right sets, so the later tests can work one page and
// trust its set.
TEST_F(FusePagesTest, EveryFusePageIsTheFuseFrameOfItsSet)
{
    open("ATmega328P");
    const TFuseFrame *sets[] = {state->fFusePreErase, state->fFusePostErase, state->fFusePreLock,
                                state->fFuseLockBytes};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kPages[i].Name);
        TfFuseFrame *fuses = page(kPages[i]);
        ASSERT_TRUE(fuses);
        // Compares addresses, not contents: the page must edit the project's own set, as a copy
        // would show the same rows yet lose the edits.
        EXPECT_EQ(&fuses->Fuses(), sets[i]);
        // findChild returns null when no label of that name exists, so this expects a page without
        // the placeholder.
        EXPECT_FALSE(fuses->findChild<QLabel *>("labNotBuiltYet"));
        EXPECT_EQ(fuses->chProgram->text(), sets[i]->FProgramCaption);
        EXPECT_TRUE(fuses->chProgram->isChecked());
        EXPECT_GT(fuses->lv->topLevelItemCount(), 0);
    }
    // The loop compares the caption with the set's own text, which would pass even if both were
    // wrong; this pins the wording. The & marks the shortcut letter.
    EXPECT_EQ(page(ectl::tsLockBytes)->chProgram->text(), "&Program Device Security Fuses / Security Level");
    vextest::saveSnapshot(host.get(), "FusePages-LockBytes");
}

// Goes from one bit to whole bytes: a double-click flips CKDIV8, Cancel and OK of the hex entry
// follow, and last a byte that tries to change a read-only bit. A programmed fuse bit reads 0, an
// unprogrammed one 1.
TEST_F(FusePagesTest, Atmega328PBitsToggleAndTheHexEntrySetsTheWholeSet)
{
    open("ATmega328P");
    TfFuseFrame *fuses = page(ectl::tsPreErase);
    ASSERT_TRUE(fuses);
    const QString section = "Pre Erase Fuses";
    const int ckdiv8 = rowOf(fuses, "CKDIV8");
    doubleClick(fuses, "CKDIV8");
    // The later byte values build on this flip, so the test stops here if it does not come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fuses->Fuses().PCText(ckdiv8) == "1 - UNPROGRAMMED"; }));
    EXPECT_EQ(storedItem(section, ckdiv8), "1 - UNPROGRAMMED");
    // CKDIV8 is bit 7 of the low byte. Unprogrammed it is 1, so the low byte reads 0xE2, binary
    // 1110 0010.
    EXPECT_EQ(fuses->labLocalFuses->text(), "LOW:0xE2, HIGH:0xD9, Extended:0xFF");

    // Cancel in the hex entry changes no byte of the work copy.
    const QByteArray before = workCopy();
    withDialog<TfEnterFuseValues>([&] { QTest::mouseClick(fuses->btnEditValue, Qt::LeftButton); },
                                  [](TfEnterFuseValues &dialog) {
                                      EXPECT_EQ(dialog.labFuse[0]->text(), "Fuse Byte LOW:");
                                      // The device has three fuse bytes, LOW, HIGH and Extended,
                                      // so the boxes 0 to 2 are shown and the fourth stays hidden.
                                      EXPECT_TRUE(dialog.heFuse[2]->isVisible());
                                      EXPECT_FALSE(dialog.heFuse[3]->isVisible());
                                      vextest::typeInto(dialog.heFuse[0], "0x00");
                                      QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
                                  });
    EXPECT_EQ(workCopy(), before);
    EXPECT_TRUE(messages.messages().isEmpty());

    withDialog<TfEnterFuseValues>([&] { QTest::mouseClick(fuses->btnEditValue, Qt::LeftButton); },
                                  [](TfEnterFuseValues &dialog) {
                                      // The box starts from the set again: 0xE2, not the 0x00
                                      // typed before the Cancel.
                                      EXPECT_EQ(dialog.heFuse[0]->text(), "0xE2");
                                      // 0x7F is 0111 1111: only bit 7 is 0, so CKDIV8 becomes
                                      // programmed while the other bits of the byte, CKOUT among
                                      // them, read unprogrammed.
                                      vextest::typeInto(dialog.heFuse[0], "0x7F");
                                      vextest::saveSnapshot(&dialog, "EnterFuseValues-ATmega328P");
                                      QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
                                  });
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.contains("Result:\tPASS")) << messages.messages()[0].text.toStdString();
    EXPECT_EQ(storedItem(section, ckdiv8), "0 - PROGRAMMED");
    EXPECT_EQ(storedItem(section, rowOf(fuses, "CKOUT")), "1 - UNPROGRAMMED");
    EXPECT_EQ(fuses->labLocalFuses->text(), "LOW:0x7F, HIGH:0xD9, Extended:0xFF");

    const NEW_FUSE_IMAGE block = compiled();
    // The low byte's entry carries the value in its WriteOrByte (3) and the mask of its bits.
    EXPECT_EQ(block.PreEraseFuseBytes[0][3], 0x7F);
    EXPECT_EQ(block.PreEraseFuseBytes[0][9], 0x7F);
    // The second entry is the high byte, which the hex entry left at the 0xD9 its label shows.
    EXPECT_EQ(block.PreEraseFuseBytes[1][3], 0xD9);

    // A read-only bit keeps its value: the entry shows the byte the compile writes.
    messages.clear();
    // SPIEN is bit 5 of the high byte and is 0 in 0xD9. Typing 0xFF sets the other bits, but this
    // one stays 0: 0xFF without 0x20 is 0xDF.
    withDialog<TfEnterFuseValues>([&] { QTest::mouseClick(fuses->btnEditValue, Qt::LeftButton); },
                                  [](TfEnterFuseValues &dialog) {
                                      vextest::typeInto(dialog.heFuse[1], "0xFF");
                                      QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
                                  });
    ASSERT_EQ(messages.messages().size(), 1);
    const QString told = messages.messages()[0].text;
    EXPECT_EQ(messages.messages()[0].type, mtWarning);
    // The line gives the typed value first and then the value that resulted.
    EXPECT_TRUE(told.contains("0xFF\t\t0xDF\n")) << told.toStdString();
    EXPECT_TRUE(told.contains("Read-only fuse bits keep their value: SPIEN")) << told.toStdString();
    EXPECT_EQ(fuses->labLocalFuses->text(), "LOW:0x7F, HIGH:0xDF, Extended:0xFF");
    EXPECT_EQ(compiled().PreEraseFuseBytes[1][3], 0xDF);
}

// A fuse field with an enumeration offers a list, one without takes a hex value. Both kinds use
// the same dialog class, which shows the one control and hides the other.
TEST_F(FusePagesTest, XmegaFieldsTakeAnEntryOrAHexValue)
{
    open("XmegaTest");
    TfFuseFrame *fuses = page(ectl::tsPreErase);
    ASSERT_TRUE(fuses);
    const QString section = "Pre Erase Fuses";
    const int wdp = rowOf(fuses, "WDP");
    const QString wdpBefore = fuses->Fuses().PCText(wdp);

    // Cancel keeps the row and the work copy.
    const QByteArray before = workCopy();
    withDialog<TfEnterFuseEnumeration>([&] { doubleClick(fuses, "WDP"); }, [](TfEnterFuseEnumeration &dialog) {
        EXPECT_TRUE(dialog.cbEnums->isVisible());
        EXPECT_FALSE(dialog.heFuse0->isVisible());
        // A selection is made before Cancel, so the unchanged row proves that the choice was
        // discarded and not merely never made.
        dialog.cbEnums->setCurrentIndex(2);
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(workCopy(), before);
    EXPECT_EQ(fuses->Fuses().PCText(wdp), wdpBefore);

    withDialog<TfEnterFuseEnumeration>([&] { doubleClick(fuses, "WDP"); }, [](TfEnterFuseEnumeration &dialog) {
        EXPECT_EQ(dialog.cbEnums->count(), 3);
        dialog.cbEnums->setFocus();
        // End moves to the last of the three entries by the keyboard; the hex field has to follow
        // to that entry's value, 0x0A.
        QTest::keyClick(dialog.cbEnums, Qt::Key_End);
        EXPECT_EQ(dialog.edHexValue->text(), "0x0A");
        vextest::saveSnapshot(&dialog, "EnterFuseEnumeration-list");
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(fuses->Fuses().PCText(wdp), "8K cycles");
    // The work copy stores the entry's text and not its number; the number 0x0A appears only in
    // the compiled block.
    EXPECT_EQ(storedItem(section, wdp), "8K cycles");

    const int user = rowOf(fuses, "JTAGUSERID");
    withDialog<TfEnterFuseEnumeration>([&] { doubleClick(fuses, "JTAGUSERID"); },
                                       [](TfEnterFuseEnumeration &dialog) {
                                           EXPECT_FALSE(dialog.cbEnums->isVisible());
                                           ASSERT_TRUE(dialog.heFuse0->isVisible());
                                           vextest::typeInto(dialog.heFuse0, "0x5C");
                                           vextest::saveSnapshot(&dialog, "EnterFuseEnumeration-hex");
                                           // Return in the hex box closes the dialog as OK does,
                                           // which the stored value below confirms.
                                           QTest::keyClick(dialog.heFuse0, Qt::Key_Return);
                                       });
    EXPECT_EQ(storedItem(section, user), "0x5C");

    const NEW_FUSE_IMAGE block = compiled();
    // XMEGA fuse bytes 0 and 1 share the first entry: byte 0's value, then byte 1's at 5.
    EXPECT_EQ(block.PreEraseFuseBytes[0][1], 0x5C);
    // Each byte's part is five long with the value at offset 1, so byte 0 is at 1 and byte 1 at 5
    // + 1 = 6. Only the low four bits are compared, where WDP's 0x0A lies.
    EXPECT_EQ(block.PreEraseFuseBytes[0][6] & 0x0F, 0x0A);
}

// Each of the four lock bytes takes a different path on double-click: bit boxes, more entries than
// boxes, an unknown enumeration and none at all.
TEST_F(FusePagesTest, SigmaLockBytesAsBitBoxesOrHexValues)
{
    open("SigmaTest");
    TfFuseFrame *fuses = page(ectl::tsLockBytes);
    ASSERT_TRUE(fuses);
    const QString section = "Lock Bytes";

    // EP0: three boxes over the base value 0xC0. OK without an edit keeps 0xFF.
    const int ep0 = rowOf(fuses, "EP0");
    ASSERT_EQ(fuses->Fuses().PCText(ep0), "0xFF");
    // Opening and confirming alone must not rebuild the value from the boxes, or bits 3 to 5 would
    // drop to those of the base value.
    withDialog<TfEditSigmaFuseVal>([&] { doubleClick(fuses, "EP0"); }, [](TfEditSigmaFuseVal &dialog) {
        EXPECT_EQ(dialog.heValue->text(), "0xFF");
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(fuses->Fuses().PCText(ep0), "0xFF");
    withDialog<TfEditSigmaFuseVal>([&] { doubleClick(fuses, "EP0"); }, [](TfEditSigmaFuseVal &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Edit Fuse EP0");
        EXPECT_EQ(dialog.labFuse->text(), "Edit Fuse EP0") << "named inside, where no window manager cuts it";
        EXPECT_TRUE(dialog.labFuse->isVisible());
        ASSERT_EQ(dialog.FCheckBoxes.size(), 3);
        EXPECT_FALSE(dialog.labNotShown->isVisible());
        // 0xFF: every bit unprogrammed; an edit takes bits 3 to 5 from the base value.
        EXPECT_FALSE(dialog.FCheckBoxes[0]->isChecked());
        EXPECT_TRUE(dialog.labChangedBits->isVisible());
        // The boxes cover bits 0 to 2. Outside them 0xFF and 0xC0 differ in 0x3F without 0x07,
        // which is the 0x38 named here.
        EXPECT_EQ(dialog.labChangedBits->text(), "A change of a box takes the bits outside the boxes from the base "
                                                 "value 0xC0: bits 0x38 of 0xFF change with it.");
        // Ticking a box programs its bit to 0. Bits 0 and 2 stay 1, giving binary 101, and the
        // base adds 0xC0, so the value becomes 0xC5.
        dialog.FCheckBoxes[1]->click();
        EXPECT_EQ(dialog.FBitLabels[1]->text(), "0 - PROGRAMMED");
        EXPECT_EQ(dialog.heValue->text(), "0xC5");
        vextest::saveSnapshot(&dialog, "EditSigmaFuseVal");
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(storedItem(section, rowOf(fuses, "EP0")), "0xC5");

    // EP2's enumeration has ten entries: the first eight, and a note.
    withDialog<TfEditSigmaFuseVal>([&] { doubleClick(fuses, "EP2"); }, [](TfEditSigmaFuseVal &dialog) {
        // Ten entries less the eight boxes leave the two that the note counts.
        EXPECT_EQ(dialog.FCheckBoxes.size(), 8);
        EXPECT_TRUE(dialog.labNotShown->isVisible());
        EXPECT_EQ(dialog.labNotShown->text(),
                  "2 further entries are not shown: only the first eight can be set here.");
        vextest::saveSnapshot(&dialog, "EditSigmaFuseVal-wide");
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    });

    // EP1 names an enumeration the device lacks: an error, no dialog, the value kept.
    const QByteArray before = workCopy();
    const int ep1 = rowOf(fuses, "EP1");
    const QString ep1Value = fuses->Fuses().PCText(ep1);
    // Called without withDialog, which would fail the test for want of a dialog.
    doubleClick(fuses, "EP1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.messages().isEmpty(); }));
    // Nothing was cleared since open(), so reading the first message also requires that the EP0
    // and EP2 dialogs reported nothing.
    EXPECT_EQ(messages.messages()[0].type, mtError);
    EXPECT_TRUE(messages.messages()[0].text.contains("'NOSUCH'")) << messages.messages()[0].text.toStdString();
    EXPECT_EQ(fuses->Fuses().PCText(ep1), ep1Value);
    EXPECT_EQ(workCopy(), before);

    // EP3 has no enumeration: the value dialog in hex.
    withDialog<TfEditFuseVal>([&] { doubleClick(fuses, "EP3"); }, [](TfEditFuseVal &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Edit Value EP3");
        EXPECT_TRUE(dialog.panNormal->isVisible());
        EXPECT_FALSE(dialog.panSpecial->isVisible());
        vextest::typeInto(dialog.heValue, "0x3C");
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(storedItem(section, rowOf(fuses, "EP3")), "0x3C");

    const NEW_FUSE_IMAGE block = compiled();
    // The lock bytes are indexed by row number here: EP0 is at 0 and EP3 at 3.
    EXPECT_EQ(block.LockBytes1[0], 0xC5);
    EXPECT_EQ(block.LockBytes1[3], 0x3C);
}

// Exports a consistent file, changes only its hex values and imports it again, so the mismatch
// message can come from that one difference.
TEST_F(FusePagesTest, AnImportedFileWhoseHexValuesDisagreeNamesHowTheProjectProgramsTheDevice)
{
    open("ATmega328P");
    TfFuseFrame *fuses = page(ectl::tsPreErase);
    ASSERT_TRUE(fuses);
    fuseFiles.File = folder.filePath("Board.VFF");
    QTest::mouseClick(fuses->btnExport, Qt::LeftButton);
    ASSERT_TRUE(QFileInfo::exists(fuseFiles.File));
    TVXIniFile file(fuseFiles.File);
    file.WriteString(FuseFile::kHexFuses, FuseFile::kValues, "0x00,0x00,0x00");
    // Writes the change to disk; Import reads the file and would otherwise still find the exported
    // values.
    ASSERT_TRUE(file.UpdateFile());

    // Leaves out whatever Export reported, so that the texts gathered below come from the import.
    messages.clear();
    QTest::mouseClick(fuses->btnImport, Qt::LeftButton);
    QStringList texts;
    for (const auto &message : messages.messages())
        texts << message.text;
    // value(0) gives an empty string when no text matches, where indexing would be out of range;
    // the assertion below then prints all the messages.
    const QString mismatch = texts.filter("Fuse Setting Mismatch in fuse file").value(0);
    ASSERT_FALSE(mismatch.isEmpty()) << texts.join("\n---\n").toStdString();
    // The version is taken from the loaded device, so a new device file does not break the test.
    EXPECT_TRUE(mismatch.contains("Device:\t\t\tATmega328P\nProgramming mode:\tSPI\nLibrary version:\t\t"
                                  + state->FDevice->Version + "\n"))
        << mismatch.toStdString();
}

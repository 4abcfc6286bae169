// The fuse-set view offscreen: rows with their icons, colours and tips, the
// controls following the set, and the user's clicks reaching it.
#include "mainprogram/fuses/FuseFrame.h"

#include "Common/project/FuseFrameFixture.h"

#include "WidgetSnapshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace fusetest;

namespace {

// Adds the widget to the shared fixture. As a member of the derived class, view is destroyed
// before the members of the fixture, and with them the frame it was built on.
class FuseFrameViewTest : public FuseFrameFixture
{
protected:
    // open() has to come first, because it prepares the frame that the view is built on. Waiting
    // until the window is exposed lets the rows be laid out, which the item rectangles and clicks
    // in the tests need.
    void show(const QString &devicePath, int fuseSet)
    {
        open(devicePath, fuseSet);
        view = std::make_unique<TfFuseFrame>(*frame);
        view->resize(560, 520);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // Finds a row by the exact text of its first column and gives null when there is none. Tests
    // look a row up again after a change instead of keeping the old pointer.
    QTreeWidgetItem *item(const QString &caption) const
    {
        const QList<QTreeWidgetItem *> found = view->lv->findItems(caption, Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.first();
    }

    std::unique_ptr<TfFuseFrame> view;
};

} // namespace

// Starts from the default bytes of the part, ticks Program, and follows one programmed bit, one
// unprogrammed bit and one read-only bit through their looks and an edit.
TEST_F(FuseFrameViewTest, ShowsTheRowsWithIconsColoursAndTips)
{
    // The set opens with Program unticked, and the list and the Default button stay disabled until
    // it is ticked.
    show(shippedDevice("ATmega328P"), 0);
    EXPECT_FALSE(view->lv->isEnabled());
    EXPECT_FALSE(view->btnDefault->isEnabled());
    QTest::mouseClick(view->chProgram, Qt::LeftButton, {}, QPoint(8, view->chProgram->height() / 2));
    ASSERT_TRUE(frame->ProgramChecked());
    EXPECT_TRUE(view->lv->isEnabled());
    EXPECT_TRUE(view->btnDefault->isEnabled());
    EXPECT_FALSE(view->btnBrowse->isEnabled());
    EXPECT_EQ(view->labLocalFuses->text(), "LOW:0x62, HIGH:0xD9, Extended:0xFF");
    EXPECT_EQ(view->cbProgramOptions->count(), 4);

    // One row for each named bit: eight in the low byte, eight in the high byte and three in the
    // extended byte.
    ASSERT_EQ(view->lv->topLevelItemCount(), 19);
    EXPECT_EQ(view->lv->headerItem()->text(1), "Value");
    QTreeWidgetItem *ckdiv8 = item("CKDIV8");
    QTreeWidgetItem *ckout = item("CKOUT");
    QTreeWidgetItem *spien = item("SPIEN");
    ASSERT_TRUE(ckdiv8 && ckout && spien);
    // The low byte 0x62 is 0110 0010. CKDIV8 is bit 7 and reads 0, programmed, so it is red; CKOUT
    // is bit 6 and reads 1, so it is blue.
    EXPECT_EQ(ckdiv8->foreground(1).color(), QColor(Qt::red));
    EXPECT_EQ(ckout->foreground(1).color(), QColor(Qt::blue));
    EXPECT_EQ(ckout->foreground(0).color(), QColor(Qt::blue)); // the caption too, in the editor
    // SPIEN belongs to the high byte, number 1, whose rows are shaded. CKOUT is in byte 0 and has
    // no background brush.
    EXPECT_EQ(spien->background(1).color(), QColor(240, 240, 240)); // odd byte
    EXPECT_EQ(ckout->background(1).style(), Qt::NoBrush);
    EXPECT_FALSE(spien->icon(0).isNull());
    EXPECT_TRUE(ckout->icon(0).isNull());
    EXPECT_EQ(spien->toolTip(0), "Read only fuse");
    EXPECT_EQ(ckout->toolTip(2), "Double-click to change value");
    EXPECT_GE(view->lv->columnWidth(0), 90);

    // A read-only row cannot be edited; a double-click on a bit toggles it.
    view->lv->setCurrentItem(spien);
    // The Edit button and the list's own tip follow the current row, so they have to change when
    // the selection moves to CKDIV8.
    EXPECT_FALSE(view->btnEditValue->isEnabled());
    EXPECT_EQ(view->lv->toolTip(), "Read only fuse");
    ckdiv8 = item("CKDIV8");
    view->lv->setCurrentItem(ckdiv8);
    EXPECT_TRUE(view->btnEditValue->isEnabled());
    const QRect cell = view->lv->visualItemRect(ckdiv8);
    // A double-click is a press on the item followed by the second click.
    QTest::mouseClick(view->lv->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->lv->viewport(), Qt::LeftButton, {}, cell.center());
    // Polls while events are processed, since the edit need not be finished when the simulated
    // click returns. The row is looked up anew inside the second wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->PCText(rowOf("CKDIV8")) == "1 - UNPROGRAMMED"; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return item("CKDIV8")->foreground(1).color() == QColor(Qt::blue); }));
    // Setting bit 7 turns 0x62 into 0x62 + 0x80 = 0xE2, and the other two bytes stay as they were.
    EXPECT_EQ(view->labLocalFuses->text(), "LOW:0xE2, HIGH:0xD9, Extended:0xFF");

    vextest::saveSnapshot(view.get(), "FuseFrame-editor");
}

// Switches the view to the five-column layout and gives it a target value for the low byte only,
// so that a mismatch and an unknown state can be seen side by side.
TEST_F(FuseFrameViewTest, SuiteLayoutShowsTargetStateAndMatch)
{
    show(shippedDevice("ATmega328P"), 0);
    // The layout is switched before the rows are added again, so that they are filled for the new
    // columns.
    frame->SetAtrium(true);
    frame->AddFuseItems(false, QString());
    frame->SetProgramChecked(true);
    frame->ClearTargetFuses();
    // Target 0xE2 against local 0x62 differs in bit 7 alone, so CKDIV8 is the mismatch. The target
    // was cleared just before and the high byte is not supplied, which leaves BOOTRST unknown.
    frame->ExtractFuseBytes(0, device->FuseBytes[0], 0xE2);
    EXPECT_FALSE(view->panBottom->isVisible());
    EXPECT_TRUE(view->labTargetFusesDesc->isVisible());
    EXPECT_EQ(view->labLocalFusesDesc->text(), "Local Fuses (Hex Values):");
    ASSERT_EQ(view->lv->columnCount(), 5);
    EXPECT_EQ(view->lv->headerItem()->text(3), "Match");
    QTreeWidgetItem *ckdiv8 = item("CKDIV8");
    QTreeWidgetItem *boot = item("BOOTRST");
    ASSERT_TRUE(ckdiv8 && boot);
    EXPECT_EQ(ckdiv8->text(2), "1 - UNPROGRAMMED");
    EXPECT_FALSE(ckdiv8->icon(3).isNull());
    // Icons sharing the same contents have the same cache key, so different keys show that the two
    // rows carry different icons.
    EXPECT_EQ(ckdiv8->icon(3).cacheKey() == boot->icon(3).cacheKey(), false); // cross against question
    // SPIEN lies in the same unsupplied byte as BOOTRST, yet as a read-only fuse it gets no match
    // icon at all.
    EXPECT_TRUE(item("SPIEN")->icon(3).isNull());
    EXPECT_EQ(ckdiv8->foreground(0).style(), Qt::NoBrush); // captions stay black in the suite
    vextest::saveSnapshot(view.get(), "FuseFrame-suite");
}

// A device with whole-byte fuses shows the hex value in the row itself. The colours are checked
// before and after Program is ticked.
TEST_F(FuseFrameViewTest, WholeByteRowsAndDisabledList)
{
    show(testDevice("UartTest"), 0);
    EXPECT_EQ(view->lv->headerItem()->text(0), "Fuses (Hex Values)");
    QTreeWidgetItem *config = item("CONFIG0");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->text(1), "0xA5");
    // The list draws its colours only while it is enabled.
    EXPECT_EQ(config->foreground(1).style(), Qt::NoBrush);
    frame->SetProgramChecked(true);
    EXPECT_EQ(item("BOOTPROT")->foreground(1).color(), QColor(Qt::blue));
    EXPECT_FALSE(item("BOOTPROT")->icon(0).isNull()); // dangerous
    EXPECT_TRUE(item("BOOTPROT")->toolTip(0).startsWith("Warning this is a 'dangerous' fuse."));
}

// Takes the buttons through a round trip: the file written by Export is the one picked later with
// Browse.
TEST_F(FuseFrameViewTest, ButtonsAndTheActionListReachTheSet)
{
    show(shippedDevice("ATmega328P"), 0);
    view->chProgram->click();
    // The file name has to be queued before the click, because the chooser is asked for it while
    // the click is handled.
    choosers.filesToSave.push_back(folder.filePath("Board.VFF"));
    QTest::mouseClick(view->btnExport, Qt::LeftButton);
    // The values stand in the order low, high, extended, the same as in the label.
    EXPECT_EQ(TVXIniFile(folder.filePath("Board.VFF")).ReadString("Hex Fuses", "Values", ""), "0x62,0xD9,0xFF");

    // The user's choice of action is stored; code setting the list stores nothing.
    view->cbProgramOptions->setCurrentIndex(1);
    // The read returns its own default, "none", which proves that no key was written by
    // setCurrentIndex.
    EXPECT_EQ(work->ReadString("Pre Erase Fuses", "Prog Options", "none"), "none");
    // Down moves from row 1 to row 2 as a user's choice, so "2" is stored and the frame reports
    // the same action.
    QTest::keyClick(view->cbProgramOptions, Qt::Key_Down);
    EXPECT_EQ(work->ReadString("Pre Erase Fuses", "Prog Options", ""), "2");
    EXPECT_EQ(frame->GetSelectedProgramAction(), 2);

    // Reading from a file swaps the controls: Browse becomes available and Import is disabled.
    view->chReadFromFile->click();
    EXPECT_TRUE(view->btnBrowse->isEnabled());
    EXPECT_FALSE(view->btnImport->isEnabled());
    choosers.filesToOpen.push_back(folder.filePath("Board.VFF"));
    QTest::mouseClick(view->btnBrowse, Qt::LeftButton);
    EXPECT_EQ(frame->FuseFile(), folder.filePath("Board.VFF"));
    EXPECT_EQ(view->stFuseFile->toolTip(), folder.filePath("Board.VFF"));
    EXPECT_TRUE(notifier.messages().isEmpty());
}

// The bits that cut the programmer off the part are flagged in the shipped
// device files: their row shows the warning icon and tip, and a double-click
// asks first; No keeps the value, Yes changes it.
TEST_F(FuseFrameViewTest, DangerousBitsOfTheShippedPartsAskBeforeTheyChange)
{
    // The fuses belong to two parts, so the device is opened again for each pair.
    const std::pair<const char *, const char *> bits[] = {
        {"ATmega328P", "RSTDISBL"}, {"ATmega328P", "DWEN"}, {"ATmega2560", "JTAGEN"}, {"ATmega2560", "OCDEN"}};
    for (const auto &[part, bit] : bits) {
        SCOPED_TRACE(bit);
        show(shippedDevice(part), 0);
        frame->SetProgramChecked(true);
        const QString caption = QLatin1String(bit);
        QTreeWidgetItem *row = item(caption);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->icon(0).isNull());
        EXPECT_TRUE(row->toolTip(2).startsWith("Warning this is a 'dangerous' fuse."));
        const QString before = frame->PCText(rowOf(caption));
        // Looks the row up on each call, as an earlier change may have replaced it, and selects it
        // before sending the press and the double-click.
        const auto doubleClick = [&] {
            QTreeWidgetItem *shown = item(caption);
            view->lv->setCurrentItem(shown);
            const QRect cell = view->lv->visualItemRect(shown);
            QTest::mouseClick(view->lv->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(view->lv->viewport(), Qt::LeftButton, {}, cell.center());
        };
        // Clearing the messages lets the count start at zero for this bit. The answer is queued
        // ahead of the click because the question is asked while the click is handled.
        notifier.clear();
        notifier.queueAnswer(mrNo);
        doubleClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier.messages().isEmpty(); }));
        EXPECT_TRUE(notifier.messages().first().text.startsWith(QStringLiteral("The Fuse \u2018") + caption
                                                                + QStringLiteral("\u2019 is a dangerous fuse.")));
        // Checked once the question has appeared, so an unchanged value means that No was obeyed
        // and not that the click is still pending.
        EXPECT_EQ(frame->PCText(rowOf(caption)), before);
        notifier.queueAnswer(mrYes);
        doubleClick();
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame->PCText(rowOf(caption)) != before; }));
        // One question for No and one for Yes: the first answer is not remembered.
        EXPECT_EQ(notifier.messages().size(), 2);
        // Only the bit just changed is listed, as its caption and new value; the refused attempt
        // leaves no entry.
        EXPECT_EQ(frame->DangerousChanges(), QStringList{caption + " = " + frame->PCText(rowOf(caption))});
    }
}

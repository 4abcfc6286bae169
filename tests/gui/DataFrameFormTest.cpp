// The data map frame clicked through in a plain host widget: add, edit,
// remove by button and Delete key, moves, copy from one frame into another,
// the enable rules, the condition panel with its dialogs, and the clause
// editor's rules and character filters.
#include "mainprogram/datamap/DataFrame.h"
#include "mainprogram/datamap/ValidateParamEdit.h"
#include "mainprogram/datamap/ValidateParams.h"

#include "Common/devices/Device.h"
#include "platform/Notifier.h"
#include "platform/VXInifiles.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The row dialogs of the frame: renames the row it is given, or cancels.
struct ScriptedRowEditor : TDataRowEditor {
    // Notes the caption before it looks at accept, so a cancelled edit is recorded too, and leaves
    // the row untouched when it returns false.
    bool EditRow(TDataFrame &, const TDataRowEdit &edit, TDataRow &row) override
    {
        captions << edit.Caption;
        if (!accept)
            return false;
        // Column 0 of a row is its name, which the tree shows in its own column 1.
        row.Columns[0] = newName;
        return true;
    }
    // Cancels until a test sets it, so the first Add of a test can show what a cancelled dialog
    // leaves behind.
    bool accept = false;
    QString newName;
    QStringList captions;
};

// Despite its name it always picks a field. The < in the location it gives shows whether the
// receiving edit filters it: the frame's CRC result edit keeps it, the clause editor's value edit
// drops it.
struct NoField : TFieldChooser {
    bool ChooseField(const QString &caption, QString &location) override
    {
        asked << caption;
        location = QStringLiteral("Test.Field<1");
        return true;
    }
    QStringList asked;
};

// A frame of a write list on a flash of 64 KiB, hosted in a plain widget.
struct HostedFrame {
    // Fills the frame's state first, calls ReadOptions once section, device and ini file are in
    // place, and shows the host last, so a test starts with an active window. The ini file lies in
    // a new folder, so nothing is stored before the test acts.
    explicit HostedFrame(const QString &section = QStringLiteral("Flash Write"))
    {
        device.FlashSize = 0x10000;
        TDataFrame &state = frame->State();
        state.ListSection = section;
        state.Device = &device;
        state.Ini = &ini;
        state.RowEditor = &editor;
        // A plain write list is the starting point; the enable rules test later turns the same
        // frame into a file read list.
        state.SetAreaType(0);
        state.SetRead(false);
        state.SetReadOnly(false);
        state.ReadOptions();
        frame->SetFieldChooser(&chooser);
        auto *layout = new QVBoxLayout(&host);
        layout->addWidget(frame);
        host.resize(900, 560);
        vextest::showActive(&host);
    }
    QStringList names() const
    {
        QStringList found;
        for (int i = 0; i < frame->lv->topLevelItemCount(); ++i)
            found << frame->lv->topLevelItem(i)->text(1);
        return found;
    }
    // The row must exist, as topLevelItem gives null past the end. The item's rectangle is in
    // viewport coordinates, so the click goes to the viewport and not to the tree.
    void clickRow(int row)
    {
        QTreeWidgetItem *item = frame->lv->topLevelItem(row);
        QTest::mouseClick(frame->lv->viewport(), Qt::LeftButton, {}, frame->lv->visualItemRect(item).center());
    }
    QString stored(const QString &section, const QString &key) const
    {
        return TVXIniFile(ini.FileName()).ReadString(section, key, QStringLiteral("<none>"));
    }

    // The order of these members matters. The folder comes before the ini file that takes its path
    // from it. Members are destroyed in reverse, so the host goes, and the frame with it, while
    // the ini file, device, editor and chooser that the frame's state points to still exist.
    QTemporaryDir folder;
    TVXIniFile ini{folder.filePath(QStringLiteral("Builder.VS~"))};
    TDevice device;
    ScriptedRowEditor editor;
    NoField chooser;
    QWidget host;
    // A child of host, which deletes it; host must therefore be declared above it.
    TfDataFrame *frame = new TfDataFrame(&host);
};

TEST(DataFrameForm, AddEditRemoveAndMove)
{
    HostedFrame hosted;
    TfDataFrame &f = *hosted.frame;
    EXPECT_FALSE(f.btnAdd->isEnabled()) << "the list is not enabled yet";
    QTest::mouseClick(f.chEnabled, Qt::LeftButton);
    EXPECT_EQ(hosted.stored("Flash", "Write Data"), "1");
    EXPECT_TRUE(f.btnAdd->isEnabled());
    EXPECT_FALSE(f.btnCheck->isEnabled());

    QTest::mouseClick(f.btnAdd, Qt::LeftButton); // cancelled: the row stays as added
    hosted.editor.accept = true;
    hosted.editor.newName = QStringLiteral("Serial");
    QTest::mouseClick(f.btnAdd, Qt::LeftButton);
    hosted.editor.newName = QStringLiteral("Mac");
    QTest::mouseClick(f.btnAdd, Qt::LeftButton);
    // The cancelled first Add kept its default name Item 0, while the two accepted ones took
    // newName.
    EXPECT_EQ(hosted.names(), QStringList({"Item 0", "Serial", "Mac"}));
    EXPECT_EQ(hosted.editor.captions.first(), "Flash Write Parameter");
    // The cancelled row counts as well, so three are stored.
    EXPECT_EQ(hosted.stored("Flash Write", "Write Count"), "3");
    EXPECT_TRUE(f.btnCheck->isEnabled());

    hosted.clickRow(0);
    hosted.editor.newName = QStringLiteral("Cal");
    // A double click opens the row editor, which still accepts and so renames Item 0 to Cal.
    QTest::mouseDClick(f.lv->viewport(), Qt::LeftButton, {}, f.lv->visualItemRect(f.lv->topLevelItem(0)).center());
    EXPECT_EQ(hosted.names(), QStringList({"Cal", "Serial", "Mac"}));
    EXPECT_FALSE(f.actMoveUp->isEnabled());

    hosted.clickRow(2);
    // Triggering a disabled action does nothing, so the move below would fail without showing why.
    ASSERT_TRUE(f.actMoveUp->isEnabled());
    f.actMoveUp->trigger();
    EXPECT_EQ(hosted.names(), QStringList({"Cal", "Mac", "Serial"}));
    EXPECT_EQ(f.lv->topLevelItem(1)->isSelected(), true) << "the selection moves with the row";

    // No new click is needed: the selection followed Mac to row 1, so Mac is the row that goes.
    QTest::mouseClick(f.btnRemove, Qt::LeftButton);
    EXPECT_EQ(hosted.names(), QStringList({"Cal", "Serial"}));
    hosted.clickRow(0);
    QTest::keyClick(f.lv, Qt::Key_Delete);
    EXPECT_EQ(hosted.names(), QStringList{"Serial"});
    EXPECT_EQ(hosted.stored("Flash Write", "Write Count"), "1");

    // Unticking a row's box is stored at once.
    QTreeWidgetItem *item = f.lv->topLevelItem(0);
    const QRect box = f.lv->visualItemRect(item);
    QTest::mouseClick(f.lv->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 10, box.center().y()));
    // Setting the state on the item raises the same change signal as a click on the box, so the
    // store below is tested either way.
    if (item->checkState(0) == Qt::Checked) // the box sits elsewhere in this style
        item->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(hosted.stored("Flash Write Param 0", "Enabled"), "0");
    vextest::saveSnapshot(&hosted.host, QStringLiteral("DataFrame"));
}

TEST(DataFrameForm, TheEnableRules)
{
    HostedFrame hosted;
    TfDataFrame &f = *hosted.frame;
    TDataFrame &s = f.State();
    // Enabled through the state here, so the later click on chEnabled switches the list off.
    s.SetEnabled(true);
    hosted.editor.accept = true;
    hosted.editor.newName = QStringLiteral("A");
    QTest::mouseClick(f.btnAdd, Qt::LeftButton);
    EXPECT_TRUE(f.btnRemove->isEnabled());
    EXPECT_TRUE(f.chSkipBlankWrite->isVisible()) << "a flash write list";
    EXPECT_FALSE(f.chVerifyAtEnd->isVisible());

    s.SetReadOnly(true);
    EXPECT_FALSE(f.btnAdd->isEnabled());
    EXPECT_FALSE(f.btnRemove->isEnabled());
    EXPECT_TRUE(f.btnEdit->isEnabled()) << "a map's rows can still be edited";
    EXPECT_FALSE(f.actCopy->isEnabled());
    // The key is tried besides the button, since a disabled button alone would not stop Delete
    // from removing the row.
    QTest::keyClick(f.lv, Qt::Key_Delete);
    EXPECT_EQ(hosted.names(), QStringList{"A"});

    s.SetReadOnly(false);
    QTest::mouseClick(f.chEnabled, Qt::LeftButton);
    EXPECT_FALSE(f.lv->isEnabled());
    EXPECT_FALSE(f.btnEdit->isEnabled());
    EXPECT_FALSE(f.btnAdd->isEnabled());

    s.SetRead(true);
    s.SetAreaType(TDataFrame::atFileRead);
    s.SetShowValidateNVRCRC(true);
    // The click on chEnabled above switched the list off, so it has to be enabled again before the
    // read list's rules can show.
    s.SetEnabled(true);
    EXPECT_TRUE(f.chVerifyAtEnd->isVisible());
    EXPECT_FALSE(f.chSkipBlankWrite->isVisible());
    EXPECT_TRUE(f.edFileName->isVisible());
    EXPECT_FALSE(f.edErrorMessage->isEnabled());
    // The controls open in steps: validating enables the message edit, and only storing the result
    // enables the button that picks a field.
    QTest::mouseClick(f.chValidateNVRCRC, Qt::LeftButton);
    EXPECT_TRUE(f.edErrorMessage->isEnabled());
    EXPECT_FALSE(f.edStoreNVRCRCResult->isEnabled());
    QTest::mouseClick(f.chStoreNVRCRCResult, Qt::LeftButton);
    EXPECT_TRUE(f.sbtnDB->isEnabled());
    // The section keeps its write name because ListSection was not changed when the list became a
    // read list.
    EXPECT_EQ(hosted.stored("Flash Write", "NVR CRC DB"), "1");
    QTest::mouseClick(f.sbtnDB, Qt::LeftButton);
    EXPECT_EQ(hosted.chooser.asked, QStringList{"Select a field to store CRC result"});
    // The location arrives as the chooser gave it, with its < kept.
    EXPECT_EQ(f.edStoreNVRCRCResult->text(), "Test.Field<1");
    vextest::typeInto(f.edErrorMessage, QStringLiteral("Bad NVR"));
    EXPECT_EQ(hosted.stored("Flash Write", "NVR CRC Message"), "Bad NVR");
    EXPECT_EQ(f.lv->headerItem()->text(5), "Destination");
    EXPECT_EQ(f.lv->headerItem()->text(8), "Read File");
}

TEST(DataFrameForm, RowsCopiedFromOneFramePasteIntoAnother)
{
    HostedFrame from;
    from.frame->State().SetEnabled(true);
    from.editor.accept = true;
    // The comma in the second name would split it into two columns on pasting if the copied text
    // did not protect it.
    for (const char *name : {"One", "Two, with comma"}) {
        from.editor.newName = QLatin1String(name);
        QTest::mouseClick(from.frame->btnAdd, Qt::LeftButton);
    }
    from.clickRow(0);
    // Held Ctrl adds the second row to the selection, so both are copied.
    QTest::mouseClick(from.frame->lv->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      from.frame->lv->visualItemRect(from.frame->lv->topLevelItem(1)).center());
    from.frame->lv->setFocus();
    QTest::keyClick(from.frame->lv, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("TfDataFrame\nOne,"));

    // This frame has its own folder and ini file, so the rows can only have come through the
    // clipboard.
    HostedFrame to(QStringLiteral("Eeprom Write"));
    to.frame->State().SetEnabled(true);
    to.frame->lv->setFocus();
    QTest::keyClick(to.frame->lv, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(to.names(), QStringList({"One", "Two, with comma"}));
    // The tick of a row travels with the copy.
    EXPECT_EQ(to.frame->lv->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(to.stored("Eeprom Write", "Write Count"), "2");

    // A text whose first line is not TfDataFrame is ignored, so the two pasted rows stay alone.
    QApplication::clipboard()->setText(QStringLiteral("Something else\nA,B,\n"));
    QTest::keyClick(to.frame->lv, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(to.names().size(), 2);
}

TEST(DataFrameForm, TheConditionPanelAndItsDialogs)
{
    HostedFrame hosted;
    TfDataFrame &f = *hosted.frame;
    f.State().SetEnabled(true);
    // The editor cancels by default, so this leaves one row named Item 0 whose conditions are
    // tested below.
    QTest::mouseClick(f.btnAdd, Qt::LeftButton);
    hosted.clickRow(0);
    EXPECT_TRUE(f.chOnlyExecute->isEnabled());
    // A condition can be added only after the row's own box has been ticked.
    EXPECT_FALSE(f.btnAddCondition->isEnabled());
    // On its box: the row of the check box is wider than its text.
    QTest::mouseClick(f.chOnlyExecute, Qt::LeftButton, {}, QPoint(8, f.chOnlyExecute->height() / 2));
    EXPECT_EQ(hosted.stored("Flash Write Conditions", "Item0.Enabled"), "1");
    ASSERT_TRUE(f.btnAddCondition->isEnabled());

    // Added and cancelled: the condition keeps its name and is stored.
    vextest::whenModalOpens([](QWidget *shown) {
        auto *dialog = qobject_cast<TfValidateDatabaseParam *>(shown);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "Database Validation Parameters");
        EXPECT_EQ(dialog->edName->text(), "Item 0");
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    });
    // The dialog is modal and the click returns only when it has closed, so the handler must be
    // set up before it.
    QTest::mouseClick(f.btnAddCondition, Qt::LeftButton);
    // The key reads row 0, then condition 0 and its column 0, which is the name.
    EXPECT_EQ(hosted.stored("Flash Write Conditions", "Item0.Param 0.0"), "Item 0");
    EXPECT_EQ(hosted.stored("Flash Write Conditions", "Item0.Count"), "1");

    // Pasted, then edited: one clause changed in the clause editor.
    QApplication::clipboard()->setText(QStringLiteral("TfCondition,Item 0,A=1,B<2,,"));
    vextest::showActive(&hosted.host); // back from the dialog
    f.lvConditions->setFocus();
    QTest::keyClick(f.lvConditions, Qt::Key_V, Qt::ControlModifier);
    // The condition kept from the cancelled dialog, followed by the pasted one.
    ASSERT_EQ(f.lvConditions->topLevelItemCount(), 2);
    // The tree is one column ahead of the stored ones: B<2 is stored as column 2 and shown in
    // column 3.
    EXPECT_EQ(f.lvConditions->topLevelItem(1)->text(3), "B<2");
    EXPECT_TRUE(f.lvConditions->topLevelItem(1)->isSelected()) << "the pasted condition";
    vextest::whenModalOpens([](QWidget *shown) {
        auto *dialog = qobject_cast<TfValidateDatabaseParam *>(shown);
        ASSERT_TRUE(dialog);
        // Only A=1 and B<2 are listed; the name has its own edit and the empty column at the end
        // makes no clause.
        ASSERT_EQ(dialog->lv->topLevelItemCount(), 2);
        dialog->lv->setCurrentItem(dialog->lv->topLevelItem(1));
        // The outer dialog is itself an open modal window, so this handler needs a test for the
        // clause editor's class to wait for the right one.
        vextest::whenModalOpens([](QWidget *w) { return qobject_cast<TfValidateParamEdit *>(w) != nullptr; },
                                [](QWidget *shown) {
                                    auto *clause = qobject_cast<TfValidateParamEdit *>(shown);
                                    // B<2 is taken apart into the value B, the comparison and the
                                    // verify value 2.
                                    EXPECT_TRUE(clause->radLessThan->isChecked());
                                    EXPECT_EQ(clause->edValue->text(), "B");
                                    EXPECT_EQ(clause->edVerify->text(), "2");
                                    vextest::saveSnapshot(clause, QStringLiteral("ValidateParamEdit"));
                                    QTest::mouseClick(clause->btnOK, Qt::LeftButton);
                                });
        vextest::saveSnapshot(dialog, QStringLiteral("ValidateDatabaseParam"));
        // This returns once the nested handler has pressed OK in the clause editor, so the outer
        // OK below comes after it.
        QTest::mouseClick(dialog->btnEdit, Qt::LeftButton);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(f.btnEditCondition, Qt::LeftButton);
    f.lvConditions->clearSelection();
    f.lvConditions->topLevelItem(1)->setSelected(true);
    f.actCopyCondition->trigger();
    // The clause passed through the editor with its values untouched, so the copied text equals
    // the one pasted before.
    EXPECT_EQ(QApplication::clipboard()->text(), "TfCondition,Item 0,A=1,B<2,,");
    EXPECT_EQ(hosted.stored("Flash Write Conditions", "Item0.Param 1.2"), "B<2");
    // Four columns: the name, two clauses and the empty one at the end.
    EXPECT_EQ(hosted.stored("Flash Write Conditions", "Item0.ParamCount"), "4");

    f.lvConditions->clearSelection();
    // Two conditions were stored, so removing the first brings the count down to one.
    f.lvConditions->topLevelItem(0)->setSelected(true);
    QTest::mouseClick(f.btnRemoveCondition, Qt::LeftButton);
    EXPECT_EQ(f.lvConditions->topLevelItemCount(), 1);
    EXPECT_EQ(hosted.stored("Flash Write Conditions", "Item0.Count"), "1");
}

TEST(ValidateParamEditForm, TheRulesAndTheCharactersTheEditsRefuse)
{
    NoField chooser;
    TfValidateParamEdit dialog(QString(), &chooser);
    vextest::showActive(&dialog);
    EXPECT_TRUE(dialog.radEquals->isChecked());
    EXPECT_FALSE(dialog.btnOK->isEnabled());
    EXPECT_FALSE(dialog.panRange->isVisible());
    // Of T.A=<!#,?|>x only T.A and x pass. A clause joins its parts without quotes, as in
    // T.Ax><1?9?, so an operator or separator inside a value could not be told from the clause's
    // own.
    vextest::typeInto(dialog.edValue, QStringLiteral("T.A=<!#,?|>x"));
    EXPECT_EQ(dialog.edValue->text(), "T.Ax");
    dialog.edVerify->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("<5=,"));
    QTest::keyClick(dialog.edVerify, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dialog.edVerify->text(), "5") << "pasting is filtered too";
    EXPECT_TRUE(dialog.btnOK->isEnabled());
    // A range is checked against its bounds, so the 5 in edVerify no longer suffices for OK.
    QTest::mouseClick(dialog.radRange, Qt::LeftButton);
    EXPECT_TRUE(dialog.panRange->isVisible());
    EXPECT_FALSE(dialog.btnOK->isEnabled()) << "a range needs its first bounds";
    vextest::typeInto(dialog.edFrom1, QStringLiteral("1"));
    vextest::typeInto(dialog.edTo1, QStringLiteral("9"));
    EXPECT_TRUE(dialog.btnOK->isEnabled());
    // The value, then >< for a range, then the bounds with ? between them; the second pair was
    // left empty, and the 5 in edVerify does not appear.
    EXPECT_EQ(dialog.Clause(), "T.Ax><1?9?");
    QTest::mouseClick(dialog.sbtnDB, Qt::LeftButton);
    EXPECT_EQ(chooser.asked, QStringList{"Select a field to read data from"});
    // The chooser gave Test.Field<1, so the filter holds for text set by the program as well as
    // for typing and pasting.
    EXPECT_EQ(dialog.edValue->text(), "Test.Field1");
}

TEST(ValidateDatabaseParamForm, TheNameRefusesSeparatorsAndOkGivesNameClausesAndAnEmptyColumn)
{
    // A condition as the dialog takes it: the name first, then the clauses, then an empty column.
    QStringList columns{"Batch", "A=1", ""};
    vextest::whenModalOpens([](QWidget *shown) {
        auto *dialog = qobject_cast<TfValidateDatabaseParam *>(shown);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->edNo->text(), "4");
        EXPECT_FALSE(dialog->btnRemove->isEnabled());
        vextest::typeInto(dialog->edName, QStringLiteral("Lot|7, new"));
        // The | and the comma are dropped, while the space is kept.
        EXPECT_EQ(dialog->edName->text(), "Lot7 new");
        vextest::whenModalOpens([](QWidget *w) { return qobject_cast<TfValidateParamEdit *>(w) != nullptr; },
                                [](QWidget *shown) {
                                    auto *clause = qobject_cast<TfValidateParamEdit *>(shown);
                                    vextest::typeInto(clause->edValue, QStringLiteral("T.B"));
                                    vextest::typeInto(clause->edVerify, QStringLiteral("3"));
                                    QTest::mouseClick(clause->radModLessThan, Qt::LeftButton);
                                    QTest::mouseClick(clause->btnOK, Qt::LeftButton);
                                });
        QTest::mouseClick(dialog->btnAdd, Qt::LeftButton);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    // No chooser is passed, as no step of this test asks for a field.
    EXPECT_TRUE(TfValidateDatabaseParam::Display("Database Validation Parameters", "4", columns, nullptr));
    // The new clause goes after the existing one and before the empty column, and radModLessThan
    // is written as !<.
    EXPECT_EQ(columns, QStringList({"Lot7 new", "A=1", "T.B!<3", ""}));
}

} // namespace

namespace {

// On a frame of a 1280 pixel screen the last header shows whole without
// scrolling: the other columns give up the room their texts do not need.
TEST(DataFrameForm, TheLastHeaderShowsWholeWhereTheColumnsWouldRunPastTheList)
{
    HostedFrame hosted;
    hosted.host.resize(1280, 600);
    // Added through the state, so no row dialog is involved.
    hosted.frame->State().Add();
    QTreeWidget *lv = hosted.frame->lv;
    const int last = lv->columnCount() - 1;
    ASSERT_EQ(lv->headerItem()->text(last), "Append Success Message");
    // The column widths may settle only once events have run, so the check is repeated until it
    // holds or times out. It compares the room the last header needs, not the width it was given,
    // with the right edge of the view.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return lv->header()->sectionViewportPosition(last) + lv->header()->sectionSizeHint(last)
               <= lv->viewport()->width();
    })) << lv->header()->sectionViewportPosition(last) << " + " << lv->header()->sectionSizeHint(last) << " > "
        << lv->viewport()->width();
    // Giving up room must not cut the other headers: each column from 1 on keeps at least the
    // width its header asks for.
    for (int column = 1; column < last; ++column)
        EXPECT_GE(lv->columnWidth(column), lv->header()->sectionSizeHint(column)) << column;
    vextest::saveSnapshot(&hosted.host, QStringLiteral("DataFrame-1280"));
}

} // namespace

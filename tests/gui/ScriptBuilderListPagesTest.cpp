// The lists of the script builder's pages clicked through in the window: a
// task's conditions and the database checks through their dialogs, a
// data-map row of a task page through its row dialog, each read back from
// the work copy with python's configparser, and a compile that carries them
// into the script.
#include "Common/UtilsVCL.h"
#include "Common/devices/DeviceList.h"
#include "Common/scriptbuilder/GeneratorFixture.h"
#include "mainprogram/datamap/CheckDBParams.h"
#include "mainprogram/datamap/DataFrame.h"
#include "mainprogram/datamap/ReadParams.h"
#include "mainprogram/datamap/ValidateParamEdit.h"
#include "mainprogram/datamap/ValidateParams.h"
#include "mainprogram/scriptbuilder/ScriptBuilderForm.h"
#include "mainprogram/scriptbuilder/ScriptBuilderListPages.h"
#include "platform/Notifier.h"
#include "support/ExternalTools.h"
#include "support/StandInMainWindowHost.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "ScriptBuilderWindowFixture.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// Failures show the section as JSON.
inline void PrintTo(const QJsonObject &section, std::ostream *out)
{
    *out << QJsonDocument(section).toJson(QJsonDocument::Compact).toStdString();
}

namespace {

// Each test follows one path: open() writes Line.VSW and shows a builder on it, a page or task is
// selected, list buttons are clicked, and workCopy() reads the result from disk. A dialog's
// handler is registered before the click that opens it, because the click returns only once the
// dialog is closed; the assertions after it rely on that.
class ScriptBuilderListPagesTest : public ScriptBuilderWindowFixture {
protected:
    ScriptBuilderListPagesTest() : ScriptBuilderWindowFixture({"ATmega328P", "ZM5101"}, {1100, 800})
    {
        writeBase("ATmega328P");
        vextest::ProjectSpec spec;
        // The id matches "Unique Id Hint=Board_1" in the base project written by writeBase(), so
        // project and collection refer to the same board.
        spec.uniqueId = "Board_1";
        vextest::writeFile(path("Board.ZNC"), vextest::buildCollection({{1, 1}}, {vextest::buildProject(spec)}));
    }

    // Overwrites the base project, so a test can call it again to change the device. Call it
    // before open(), or with a builder open follow it with SetTargetDetails(false) and Refresh()
    // as the area name test does.
    void writeBase(const QByteArray &device) const
    {
        vextest::writeFile(path("Board.ZENO"), "[Project Header]\r\nFile Name=Board\r\nUnique Id Hint=Board_1\r\n"
                                               "Target Prog=Zeno\r\nProject Type=Zeno\r\n[Target]\r\n"
                                               "Device Name=" + device + "\r\n[Config Structure]\r\n"
                                               "Detect Traget Connect=1\r\nDetect Traget Disconnect=1\r\n");
    }

    // Line.VSW on the base project with the given tasks ticked.
    TfScriptBuilder *open(const QList<QByteArray> &tasks, const QByteArray &more = {})
    {
        // `more` goes in front of the task sections and must end with a line break, since the next
        // "[" is appended directly to it. It can carry whole sections, such as a stored "[Check
        // DB]".
        QByteArray project = "[Base Project]\r\nRelative Name=Board.ZENO\r\n[DB]\r\nDB Version Id=12\r\n"
                             "[Project Collection]\r\nRelative Name=Board.ZNC\r\n" + more;
        // The page's control name doubles as its section name: "tsRunTarget" becomes
        // "[tsRunTarget]" with Enable=1.
        for (const QByteArray &task : tasks)
            project += "[" + task + "]\r\nEnable=1\r\n";
        vextest::writeFile(path("Line.VSW"), project);
        // `builder` points to the newest window only. A test that calls open() twice closes the
        // earlier subwindow first, as both would work on the same Line.VSW.
        builder = new TfScriptBuilder(&area, host, path("Line.VSW"));
        // The parent is the QMdiSubWindow around the builder, so this sizes the window together
        // with its frame.
        builder->parentWidget()->resize(1050, 760);
        // Lets pending events run, so that the layout is settled before a test works out click
        // positions from item rectangles.
        QTest::qWait(0);
        return builder;
    }
    void showPage(const QString &page)
    {
        builder->ShowPage(page);
        vextest::showActive(&area); // back from a dialog
    }

    // One section of a builder file as python's configparser reads it.
    QJsonObject section(const QString &file, const QString &name) const
    {
        // Only "=" separates key and value, "%" stays literal, keys keep their case and repeated
        // sections or keys are accepted. A missing section gives an empty object, and so does a
        // missing file, because read() skips files it can't open. configparser strips blanks
        // around a value, so comparisons cover the text between them.
        const auto json = vextest::python(
            QStringLiteral("import configparser,json,sys\n"
                           "c=configparser.ConfigParser(delimiters=('=',),interpolation=None,strict=False)\n"
                           "c.optionxform=str\nc.read(sys.argv[1],encoding='cp1252')\n"
                           "print(json.dumps(dict(c[sys.argv[2]]) if c.has_section(sys.argv[2]) else {}))\n"),
            {file, name});
        // A failed python run gives an object that equals no expected section, so it can't pass
        // for a missing one.
        return json ? QJsonDocument::fromJson(*json).object() : QJsonObject{{"unreadable", true}};
    }
    // Line.VS~ holds the edits made in the window before a save; section() on Line.VSW shows what
    // was saved.
    QJsonObject workCopy(const QString &name) const { return section(path("Line.VS~"), name); }

    // The row must exist and be scrolled into view, otherwise there is no rectangle to click in.
    static void clickItem(QTreeWidget *list, int row, bool twice = false)
    {
        // visualItemRect() is in viewport coordinates, which is why the clicks go to the viewport
        // and not to the tree itself.
        const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        // The single click above has already selected the row when the double click asks to edit
        // it.
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // The texts of all columns of one row; callers cut out the columns they compare with mid().
    static QStringList row(QTreeWidget *list, int index)
    {
        QStringList texts;
        for (int c = 0; c < list->columnCount(); ++c)
            texts << list->topLevelItem(index)->text(c);
        return texts;
    }
    static void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // The condition dialog: the name typed, one clause "location = value" added.
    static void enterCondition(const QString &name, const QString &location, const QString &value)
    {
        // Captures by value, because the handler runs after enterCondition() has returned and its
        // reference arguments may be gone. The same call serves adding and editing: the caller's
        // next click decides which.
        vextest::whenModalOpens([=](QWidget *shown) {
            auto *dialog = qobject_cast<TfValidateDatabaseParam *>(shown);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->windowTitle(), "Database Validation Parameters");
            // typeInto() replaces what the field holds: the edit of "Erased" below types "Erased
            // twice" and gets exactly that.
            vextest::typeInto(dialog->edName, name);
            // Registered before btnAdd is clicked. The predicate picks the clause dialog by its
            // class, since the condition dialog is still open beneath it.
            vextest::whenModalOpens([](QWidget *w) { return qobject_cast<TfValidateParamEdit *>(w) != nullptr; },
                                    [=](QWidget *w) {
                                        auto *clause = qobject_cast<TfValidateParamEdit *>(w);
                                        vextest::typeInto(clause->edValue, location);
                                        // The radio button supplies the operator: location
                                        // "Test.Serial" and value "5" become the clause
                                        // "Test.Serial=5".
                                        QTest::mouseClick(clause->radEquals, Qt::LeftButton);
                                        vextest::typeInto(clause->edVerify, value);
                                        QTest::mouseClick(clause->btnOK, Qt::LeftButton);
                                    });
            QTest::mouseClick(dialog->btnAdd, Qt::LeftButton);
            QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        });
    }

};

// Takes one condition through its whole life and checks after the steps both the visible list and
// the stored keys. The keys start with the task's name, so the conditions of all tasks share the
// section "Tab Conditions".
TEST_F(ScriptBuilderListPagesTest, ATasksConditionsAreAddedEditedAndRemovedThroughTheDialogs)
{
    open({});
    TfBuilderList &list = *builder->Lists().Conditions();
    // The row of the task in lbOptions; the row after it serves below as the other task.
    const int chipErase = 12;
    selectTask(chipErase);
    ASSERT_EQ(builder->lbOptions->currentRow(), chipErase);
    EXPECT_TRUE(list.chBox->isEnabled());
    EXPECT_FALSE(list.btnAdd->isEnabled()) << "the box is not ticked yet";
    tick(list.chBox);
    // Ticking the box stores at once, before there is a row. The whole section is compared, so an
    // unexpected key fails the test too.
    EXPECT_EQ(workCopy("Tab Conditions"), QJsonObject({{"Chip Erase.Enabled", "1"}, {"Chip Erase.Count", "0"}}));

    enterCondition("Erased", "Test.Serial", "5");
    click(list.btnAdd);
    ASSERT_EQ(list.lv->topLevelItemCount(), 1);
    EXPECT_EQ(row(list.lv, 0).mid(0, 3), QStringList({"0", "Erased", "Test.Serial=5"}));
    vextest::saveSnapshot(builder, "ScriptBuilder-lists-conditions");

    // Edited by a double click: a second clause; the dialog ends the values with an empty one.
    showPage(sbctl::tsFirst);
    // Adds a clause to the one already there. The cells are then the name, "Test.Serial=5",
    // "Test.Count=2" and the closing empty value, which makes ParamCount 4; "Param 0.2" means row
    // 0, cell 2.
    enterCondition("Erased twice", "Test.Count", "2");
    clickItem(list.lv, 0, true);
    EXPECT_EQ(workCopy("Tab Conditions"),
              QJsonObject({{"Chip Erase.Enabled", "1"},
                           {"Chip Erase.Count", "1"},
                           {"Chip Erase.ParamCount", "4"},
                           {"Chip Erase.Param 0.0", "Erased twice"},
                           {"Chip Erase.Param 0.1", "Test.Serial=5"},
                           {"Chip Erase.Param 0.2", "Test.Count=2"},
                           {"Chip Erase.Param 0.3", ""}}));

    // Another task shows its own, empty list; coming back shows the condition again.
    showPage(sbctl::tsFirst);
    // The list and its box are the same widgets for every task and are refilled when the selection
    // changes, so the reference `list` stays usable.
    selectTask(chipErase + 1);
    EXPECT_EQ(list.lv->topLevelItemCount(), 0);
    EXPECT_FALSE(list.chBox->isChecked());
    selectTask(chipErase);
    ASSERT_EQ(list.lv->topLevelItemCount(), 1);
    EXPECT_TRUE(list.chBox->isChecked());

    // Removing acts on the selected row, so the row is clicked first and the button must then be
    // enabled.
    clickItem(list.lv, 0);
    ASSERT_TRUE(list.btnRemove->isEnabled());
    click(list.btnRemove);
    EXPECT_EQ(list.lv->topLevelItemCount(), 0);
    EXPECT_EQ(workCopy("Tab Conditions").value("Chip Erase.Count").toString(), "0");
}

// One check is entered by dialog, copied to the final list and followed by a paste that is
// refused. Both tasks are enabled at the start because both pages are used.
TEST_F(ScriptBuilderListPagesTest, AChecksDialogFillsItsRowAndARefusedPasteStoresNothing)
{
    open({"tsCheckDatabase", "tsFinalCheckDatabase"});
    showPage(sbctl::tsCheckDatabase);
    TfBuilderList &checks = *builder->Lists().CheckDB();
    EXPECT_FALSE(checks.btnAdd->isEnabled());
    tick(checks.chBox);
    // Three levels deep: the click on the list's add button opens the check dialog, and its own
    // add button opens the condition dialog. Each handler is in place before the click that needs
    // it.
    vextest::whenModalOpens([](QWidget *shown) {
        auto *dialog = qobject_cast<TfCheckDBParams *>(shown);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "Database Validation Parameters");
        vextest::typeInto(dialog->edName, QStringLiteral("Serial"));
        vextest::typeInto(dialog->edErrorMessage, QStringLiteral("Serial used"));
        QTest::mouseClick(dialog->radFailOnTrue, Qt::LeftButton);
        // Its condition keeps the name it was added with.
        vextest::whenModalOpens([](QWidget *w) { return qobject_cast<TfValidateDatabaseParam *>(w) != nullptr; },
                                [](QWidget *w) { QTest::mouseClick(qobject_cast<TfValidateDatabaseParam *>(w)->btnCancel,
                                                                   Qt::LeftButton); });
        // Cancelling the condition dialog does not take the condition back: it stays as "Item 0"
        // with no clauses and is stored as "Item 0,,|".
        QTest::mouseClick(dialog->btnAdd, Qt::LeftButton);
        ASSERT_TRUE(dialog->btnOK->isEnabled());
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    click(checks.btnAdd);
    // A check has seven cells, 0 to 6: name, error message, fail mode, conditions, an empty one,
    // then PASS and FAIL. Here the row number is part of the count's key, "ParamCount0", unlike
    // the conditions' "ParamCount".
    const QJsonObject entered{{"Enabled", "1"},           {"Count", "1"},          {"ParamCount0", "7"},
                              {"Param 0.0", "Serial"},    {"Param 0.1", "Serial used"},
                              {"Param 0.2", "FAIL_ON_TRUE"}, {"Param 0.3", "Item 0,,|"},
                              {"Param 0.4", ""},          {"Param 0.5", "PASS"},   {"Param 0.6", "FAIL"}};
    EXPECT_EQ(workCopy("Check DB"), entered);
    EXPECT_FALSE(checks.labError->isVisible());
    vextest::saveSnapshot(builder, "ScriptBuilder-lists-checkdb");

    // Copied from this list, pasted into the final one: the same check.
    clickItem(checks.lv, 0);
    // Copy needs a selected row, and a disabled action would ignore trigger().
    ASSERT_TRUE(checks.actCopy->isEnabled());
    checks.actCopy->trigger();
    showPage(sbctl::tsFinalCheckDatabase);
    TfBuilderList &final = *builder->Lists().FinalCheckDB();
    tick(final.chBox);
    final.actPaste->trigger();
    ASSERT_EQ(final.lv->topLevelItemCount(), 1);
    // mid(1, 4) skips the first column and takes the cells from name to conditions.
    EXPECT_EQ(row(final.lv, 0).mid(1, 4), QStringList({"Serial", "Serial used", "FAIL_ON_TRUE", "Item 0,,|"}));
    EXPECT_EQ(workCopy("Final Check DB").value("Param 0.0").toString(), "Serial");

    // A value that would split the script line is refused where it enters.
    QApplication::clipboard()->setText(QStringLiteral("TfCheckDB!Ser#ial!Bad!NONE!Item 0,,|!!!!"));
    // The clipboard form is the type name followed by the cells, split at "!". The name "Ser#ial"
    // holds a "#", the character that stands before the conditions in a compiled
    // CheckUpdateDatabase line.
    final.actPaste->trigger();
    // A refusal leaves the earlier row alone in the list and in the work copy, and the message
    // quotes the offending value.
    EXPECT_EQ(final.lv->topLevelItemCount(), 1);
    EXPECT_TRUE(final.labError->isVisible());
    EXPECT_TRUE(final.labError->text().contains("\"Ser#ial\"")) << final.labError->text().toStdString();
    EXPECT_EQ(workCopy("Final Check DB").value("Count").toString(), "1");
    vextest::saveSnapshot(builder, "ScriptBuilder-lists-finalcheckdb");
}

// An edit that leaves the conditions alone stores them as they were.
TEST_F(ScriptBuilderListPagesTest, EditingACheckKeepsTheConditionsItDidNotTouch)
{
    // The check is loaded from the project file instead of being entered, so its condition cell
    // has a form that the dialogs of this test never produced.
    open({"tsCheckDatabase"}, "[Check DB]\r\nEnabled=1\r\nCount=1\r\nParamCount0=7\r\nParam 0.0=Serial\r\n"
                              "Param 0.1=Used\r\nParam 0.2=FAIL_ON_TRUE\r\nParam 0.3=Used,Test.Serial<>0,,|\r\n"
                              "Param 0.4=\r\nParam 0.5=PASS\r\nParam 0.6=FAIL\r\n");
    showPage(sbctl::tsCheckDatabase);
    TfBuilderList &checks = *builder->Lists().CheckDB();
    clickItem(checks.lv, 0);
    ASSERT_TRUE(checks.btnEdit->isEnabled());
    vextest::whenModalOpens([](QWidget *shown) {
        auto *dialog = qobject_cast<TfCheckDBParams *>(shown);
        ASSERT_TRUE(dialog);
        // Only the message is touched. The condition cell must come back unchanged, including the
        // "<>" in its clause.
        vextest::typeInto(dialog->edErrorMessage, QStringLiteral("Serial used"));
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    click(checks.btnEdit);
    EXPECT_EQ(workCopy("Check DB").value("Param 0.1").toString(), "Serial used");
    EXPECT_EQ(workCopy("Check DB").value("Param 0.3").toString(), "Used,Test.Serial<>0,,|");
}

// A check left as it was, or changed in other cells, keeps the cells it did
// not change exactly as they were loaded, on both check lists.
TEST_F(ScriptBuilderListPagesTest, ACheckIsStoredAsLoadedUnlessItsCellsChange)
{
    // One stored condition cell and what the user does in the check's dialog before leaving it
    // with OK.
    struct Case {
        const char *condition;
        const char *typed;    // into the error message; empty: OK as shown
        bool conditionEditor; // the first condition opened in its editor and left with OK
    };
    // The cells cover an empty condition, one with a clause, one with blanks around its clause and
    // fewer commas, and two conditions in a row, each closed by "|". In the last case the first
    // condition "A" goes through its editor and the message changes, yet "A,X=1,,|B,,|" must be
    // stored again character for character.
    const Case cases[] = {{",,|", "", false},
                          {",,|", "Serial used", false},
                          {"Used,Test.Serial=1,,|", "", false},
                          {"Used,Test.Serial=1,,|", "", true},
                          {"Used, Test.Serial=1 ,|", "", false},
                          {"A,X=1,,|B,,|", "Serial used", true}};
    const struct {
        // The list is kept as a pointer to member function, because every case opens a new builder
        // and the list has to be fetched from that one.
        TBuilderControl page;
        const char *section;
        TfBuilderList *(TScriptBuilderListPages::*list)() const;
    } lists[] = {{sbctl::tsCheckDatabase, "Check DB", &TScriptBuilderListPages::CheckDB},
                 {sbctl::tsFinalCheckDatabase, "Final Check DB", &TScriptBuilderListPages::FinalCheckDB}};
    // Two lists times six cases, each with a project file and a window of its own.
    for (const auto &list : lists)
        for (const Case &c : cases) {
            // The same expectations run for every combination, so a failure has to name the list,
            // the condition and the user's steps.
            SCOPED_TRACE(std::string(list.section) + " " + c.condition + " " + c.typed
                         + (c.conditionEditor ? " condition editor" : ""));
            const QString row = QStringLiteral("Enabled=1\r\nCount=1\r\nParamCount0=7\r\nParam 0.0=Serial\r\n"
                                               "Param 0.1=Used\r\nParam 0.2=FAIL_ON_TRUE\r\nParam 0.3=%1\r\n"
                                               "Param 0.4=\r\nParam 0.5=PASS\r\nParam 0.6=FAIL\r\n")
                                    .arg(QLatin1String(c.condition));
            // The page's name is used both as the task section to enable and as the page to show.
            open({QString(list.page).toLatin1()}, QByteArray("[") + list.section + "]\r\n" + row.toUtf8());
            showPage(list.page);
            TfBuilderList &checks = *(builder->Lists().*list.list)();
            clickItem(checks.lv, 0);
            const QString typed = QLatin1String(c.typed);
            const bool conditionEditor = c.conditionEditor;
            vextest::whenModalOpens([typed, conditionEditor](QWidget *shown) {
                auto *dialog = qobject_cast<TfCheckDBParams *>(shown);
                ASSERT_TRUE(dialog);
                if (!typed.isEmpty())
                    vextest::typeInto(dialog->edErrorMessage, typed);
                if (conditionEditor) {
                    // The first condition is selected before its edit button is clicked; the inner
                    // handler is registered in between.
                    clickItem(dialog->lv, 0);
                    vextest::whenModalOpens([](QWidget *inner) {
                        auto *editor = qobject_cast<TfValidateDatabaseParam *>(inner);
                        ASSERT_TRUE(editor);
                        QTest::mouseClick(editor->btnOK, Qt::LeftButton);
                    });
                    QTest::mouseClick(dialog->btnEdit, Qt::LeftButton);
                }
                QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
            });
            click(checks.btnEdit);
            const QJsonObject stored = workCopy(QLatin1String(list.section));
            // An empty `typed` means that the loaded message "Used" must have survived.
            EXPECT_EQ(stored.value("Param 0.1").toString(), typed.isEmpty() ? QStringLiteral("Used") : typed);
            EXPECT_EQ(stored.value("Param 0.3").toString(), QLatin1String(c.condition));
            EXPECT_EQ(stored.value("Param 0.5").toString(), "PASS");
            EXPECT_EQ(stored.value("ParamCount0").toString(), "7");
            // Closes this case's window before the next open() rewrites Line.VSW.
            qobject_cast<QMdiSubWindow *>(builder->parentWidget())->close();
        }
}

TEST_F(ScriptBuilderListPagesTest, ADataMapRowOfATaskPageAndTheListsReachTheScript)
{
    open({"tsPostEraseFlashRead", "tsCheckDatabase"});
    showPage(sbctl::tsPostEraseFlashRead);
    TfDataFrame &frame = *builder->Lists().Frame("dfFlashRead");
    EXPECT_EQ(frame.chEnabled->text(), "Read data from Flash");
    tick(frame.chEnabled);
    // Only prepares the answer to the next TfReadParam dialog. It has to be called before each
    // click that opens one, for adding as well as for editing.
    auto readRow = [](const QString &name) {
        vextest::whenModalOpens([=](QWidget *shown) {
            auto *dialog = qobject_cast<TfReadParam *>(shown);
            ASSERT_TRUE(dialog);
            vextest::typeInto(dialog->edName, name);
            // findText() gives -1 if there is no such entry, which would leave nothing selected;
            // the check of cell 4 below would then fail.
            dialog->cbSource->setCurrentIndex(dialog->cbSource->findText("BUFFER"));
            ASSERT_TRUE(dialog->btnOK->isEnabled());
            QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        });
    };
    readRow("Serial");
    click(frame.btnAdd);
    readRow("Calibration");
    click(frame.btnAdd);
    ASSERT_EQ(frame.lv->topLevelItemCount(), 2);
    // Removing "Serial" moves "Calibration" up to row 0. The double click then renames it to
    // "Cal", so the remaining row is stored in "Flash Read Param 0" with a count of 1.
    clickItem(frame.lv, 0);
    click(frame.btnRemove);
    ASSERT_EQ(frame.lv->topLevelItemCount(), 1);
    showPage(sbctl::tsPostEraseFlashRead);
    readRow("Cal");
    clickItem(frame.lv, 0, true);
    EXPECT_EQ(frame.lv->topLevelItem(0)->text(1), "Cal");
    EXPECT_EQ(workCopy("Flash").value("Read Data").toString(), "1");
    EXPECT_EQ(workCopy("Flash Read").value("Read Count").toString(), "1");
    const QJsonObject stored = workCopy("Flash Read Param 0");
    EXPECT_EQ(stored.value("0").toString(), "Cal");
    EXPECT_EQ(stored.value("4").toString(), "BUFFER");
    vextest::saveSnapshot(builder, "ScriptBuilder-lists-flashread");

    // The task runs on a condition, and a check runs before the erase.
    showPage(sbctl::tsFirst);
    // Row 19 is the task "Post Erase Flash Read", the name that starts its condition's key in the
    // saved project below.
    selectTask(19);
    TfBuilderList &conditions = *builder->Lists().Conditions();
    tick(conditions.chBox);
    // A condition's clipboard cells are split at commas: name "Board", then the clause. The check
    // pasted below uses "!" instead, which leaves the commas inside its condition cell intact.
    QApplication::clipboard()->setText(QStringLiteral("TfCondition,Board,Test.Stage=2,,"));
    conditions.actPaste->trigger();
    showPage(sbctl::tsCheckDatabase);
    TfBuilderList &checks = *builder->Lists().CheckDB();
    tick(checks.chBox);
    QApplication::clipboard()->setText(QStringLiteral("TfCheckDB!Serial!Used!FAIL_ON_TRUE!Used,Test.Serial=1,|!!!!"));
    checks.actPaste->trigger();

    // The predicate lets the handler close a modal window only once the build panel is visible. It
    // is registered first, as the build opens the report itself.
    vextest::whenModalOpens([this](QWidget *) { return builder->panBuild->isVisible(); },
                            [](QWidget *report) { report->close(); });
    builder->actBuild->trigger();
    // Waits up to 5000 ms for the script file; without it there is nothing to read, so the test
    // stops here.
    ASSERT_TRUE(vextest::waitUntil([this] { return QFile::exists(path("Line.VSF")); }, 5000));
    QStringList lines = ScriptFileLines(vextest::readAll(path("Line.VSF")));
    // Converts the lines in place; the plain command names are looked for only after this.
    EncodeDecode(lines);
    EXPECT_TRUE(lines.contains("SectionCondition Test.Stage=2")) << lines.join("\n").toStdString();
    // The pasted cells in script order: name, message and fail mode, then the empty cells, and
    // last the conditions after "#".
    EXPECT_TRUE(lines.contains("CheckUpdateDatabase Serial,Used, FAIL_ON_TRUE, , , , #Used,Test.Serial=1,|"))
        << lines.join("\n").toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression("^NIMBFlashRead .*Cal")).size(), 1) << lines.join("\n").toStdString();
    // Compile saved the project: the lists are in it as entered.
    EXPECT_EQ(section(path("Line.VSW"), "Flash Read Param 0").value("0").toString(), "Cal");
    // Cell 0 of a condition is its name, "Board", so its clause is found in cell 1.
    EXPECT_EQ(section(path("Line.VSW"), "Tab Conditions").value("Post Erase Flash Read.Param 0.1").toString(),
              "Test.Stage=2");
}

// Restoring the NVR area when the script fails shows its script, with the
// default one until the user writes another, and the two notes on the Chip
// Erase page of a Sigma device; a device without the area shows none.
TEST_F(ScriptBuilderListPagesTest, TheChipErasePageShowsTheNVRRestoreScriptAndNotes)
{
    // Both devices get these same settings, so the device alone decides what the page shows. There
    // is no restore script and no failure note among them: the first has to appear as the default,
    // the second is typed in.
    const QByteArray erase = "[Chip Erase]\r\nEnable=1\r\nBackup NVR=1\r\nRestore NVR On Error=1\r\n"
                             "[OnRestoreNotes Notes]\r\nCount=1\r\n0=Restored\r\n";
    // The device has to be in the base project before open() builds the window.
    writeBase("ZM5101");
    open({"tsChipErase"}, erase);
    showPage(sbctl::tsChipErase);
    // Captures `this` and looks in the current `builder`, so after the second open() it finds the
    // memos of the new window.
    auto memo = [this](const char *name) { return builder->findChild<QPlainTextEdit *>(name); };
    for (const char *name : {"memOnErrorRestoreScript", "memOnRestoreNotes", "memOnRestoreFailureNotes"}) {
        ASSERT_NE(memo(name), nullptr) << name;
        EXPECT_TRUE(memo(name)->isVisible()) << name;
    }
    EXPECT_TRUE(memo("memOnErrorRestoreScript")->toPlainText().startsWith("ResetZeno\nPutInNIMBMode\n"));
    EXPECT_EQ(memo("memOnRestoreNotes")->toPlainText(), "Restored");
    memo("memOnRestoreFailureNotes")->setFocus();
    // The typed text is expected in the work copy straight away, without the field losing focus.
    QTest::keyClicks(memo("memOnRestoreFailureNotes"), "Call the line lead");
    EXPECT_EQ(workCopy("OnRestoreFailureNotes Notes").value("0").toString(), "Call the line lead");
    // The first window is closed before its base project and Line.VSW are rewritten for the other
    // device.
    qobject_cast<QMdiSubWindow *>(builder->parentWidget())->close();

    writeBase("ATmega328P");
    open({"tsChipErase"}, erase);
    showPage(sbctl::tsChipErase);
    EXPECT_FALSE(memo("memOnErrorRestoreScript")->isVisible());
}

// The second area's tasks are named after the device's area, and so are the
// keys of their conditions: another device shows the other set.
TEST_F(ScriptBuilderListPagesTest, AnotherDeviceShowsTheConditionsOfItsAreaName)
{
    writeBase("ZM5101");
    // The two sets differ in size so that the row count tells which is shown: one row for NVR, two
    // for Eeprom. The Eeprom set has a count but no Param keys, and its two rows are listed all
    // the same.
    open({"tsPreEraseEepromRead"}, "[Tab Conditions]\r\n"
                                   "Pre-Erase NVR Read.Enabled=1\r\nPre-Erase NVR Read.Count=1\r\n"
                                   "Pre-Erase NVR Read.Param 0.0=Sigma\r\nPre-Erase NVR Read.Param 0.1=Test.A=1\r\n"
                                   "Pre-Erase Eeprom Read.Enabled=1\r\nPre-Erase Eeprom Read.Count=2\r\n");
    const int preEraseRead = 9;
    selectTask(preEraseRead);
    TfBuilderList &list = *builder->Lists().Conditions();
    TfDataFrame &frame = *builder->Lists().Frame("dfPreEraseEepromRead");
    EXPECT_EQ(builder->lbOptions->item(preEraseRead)->text(), "Pre-Erase NVR Read");
    ASSERT_EQ(list.lv->topLevelItemCount(), 1);
    EXPECT_EQ(row(list.lv, 0).mid(1, 2), QStringList({"Sigma", "Test.A=1"}));
    EXPECT_EQ(frame.chEnabled->text(), "Read data from NVR");

    // The base project moves to another device, seen when the window is next activated.
    writeBase("ATmega328P");
    // Done by hand in place of activating the window, and only after the base project is
    // rewritten. The task stays selected, so its text, its conditions and the frame's caption must
    // all change without another selectTask().
    builder->State().SetTargetDetails(false);
    builder->Refresh();
    EXPECT_EQ(builder->lbOptions->item(preEraseRead)->text(), "Pre-Erase Eeprom Read");
    EXPECT_EQ(list.lv->topLevelItemCount(), 2);
    EXPECT_TRUE(list.chBox->isChecked());
    EXPECT_EQ(frame.chEnabled->text(), "Read data from Eeprom");
}

// The read after running serves only to validate from it.
TEST_F(ScriptBuilderListPagesTest, TheRunTargetReadListWaitsForIgnoringErrors)
{
    // The frame starts disabled and is enabled once both boxes, running the target and ignoring
    // errors, are ticked.
    open({"tsRunTarget"});
    showPage(sbctl::tsRunTarget);
    TfDataFrame &frame = *builder->Lists().Frame("dfTargetRun");
    EXPECT_FALSE(frame.isEnabled());
    for (TBuilderControl box : {sbctl::chRunTarget, sbctl::chIgnoreError}) {
        // The control's name is also the widget's object name, which is how findChild() gets at
        // it.
        auto *check = builder->findChild<QCheckBox *>(box);
        ASSERT_NE(check, nullptr) << box.Name;
        tick(check);
    }
    EXPECT_TRUE(frame.isEnabled());
    EXPECT_TRUE(frame.btnAdd->isEnabled());
    // Scrolls the page to the frame so that the snapshot shows it.
    builder->findChild<QScrollArea *>("tsRunTarget")->ensureWidgetVisible(&frame);
    vextest::saveSnapshot(builder, "ScriptBuilder-lists-runtarget");
}

} // namespace

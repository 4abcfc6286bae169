// The database check dialog clicked through: defaults of a new check, Add
// with the condition dialog cancelled, copy and paste of a condition,
// Remove, the result field, the refused characters, OK and Cancel.
#include "mainprogram/datamap/CheckDBParams.h"
#include "mainprogram/datamap/ValidateParams.h"

#include "Common/datamap/DataFrame.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Answers every request with the same field and records its caption, so the test can tell how
// often and with what caption a field was asked for.
struct OneField : TFieldChooser {
    bool ChooseField(const QString &caption, QString &location) override
    {
        asked << caption;
        location = QStringLiteral("Test.LotOk");
        return true;
    }
    QStringList asked;
};

// The texts of one column from top to bottom. Comparing the whole list checks the number of rows
// as well.
QStringList column(QTreeWidget *lv, int column)
{
    QStringList texts;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        texts << lv->topLevelItem(i)->text(column);
    return texts;
}

// Clears the selection first, so that Copy and Remove have this row alone to act on.
void selectRow(QTreeWidget *lv, int row)
{
    lv->clearSelection();
    lv->topLevelItem(row)->setSelected(true);
}

TEST(CheckDBParamsForm, ANewCheckGetsConditionsAndItsResultField)
{
    OneField chooser;
    // A new check is a row with just a name, here with characters the name field refuses. Display
    // fills it up to seven cells.
    QStringList row{"Lo|t, che#ck!"};
    // Set before Display is called, because Display returns only once its dialog has closed. The
    // handler runs while the dialog is open and ends with the click that closes it.
    vextest::whenModalOpens([&](QWidget *widget) {
        auto *d = qobject_cast<TfCheckDBParams *>(widget);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Database Validation Parameters");
        EXPECT_EQ(d->edTrue->text(), "PASS");
        EXPECT_EQ(d->edFalse->text(), "FAIL");
        EXPECT_TRUE(d->radNone->isChecked());
        EXPECT_FALSE(d->edDB->isEnabled());
        EXPECT_FALSE(d->btnOK->isEnabled());
        EXPECT_FALSE(d->btnEdit->isEnabled());
        // The characters | , # and ! are dropped while letters and the space stay, which leaves
        // "Lot check".
        vextest::typeInto(d->edName, QStringLiteral("Lot| ch,e#ck!"));
        EXPECT_EQ(d->edName->text(), "Lot check");

        // Add opens the condition dialog; cancelled, the new condition stays.
        vextest::whenModalOpens([](QWidget *w) { return qobject_cast<TfValidateDatabaseParam *>(w) != nullptr; },
                                [](QWidget *w) { qobject_cast<TfValidateDatabaseParam *>(w)->reject(); });
        QTest::mouseClick(d->btnAdd, Qt::LeftButton);
        EXPECT_EQ(column(d->lv, 1), QStringList{"Item 0"});
        EXPECT_TRUE(d->btnOK->isEnabled());
        // Fills the condition in the dialog's state directly, since its own dialog was cancelled.
        // The list shows the new text after Paste, in the old row as well as the pasted one.
        d->State().Conditions[0].SubItems = QStringList{"Item 0", "Test.Lot=7", ""};

        selectRow(d->lv, 0);
        d->actCopy->trigger();
        d->actPaste->trigger();
        EXPECT_EQ(column(d->lv, 0), QStringList({"0", "1"}));
        EXPECT_EQ(column(d->lv, 2), QStringList({"Test.Lot=7", "Test.Lot=7"}));
        selectRow(d->lv, 0);
        QTest::mouseClick(d->btnRemove, Qt::LeftButton);
        EXPECT_EQ(column(d->lv, 0), QStringList{"1"}) << "numbers are kept";

        // Storing the result makes OK depend on a result field, so it stays disabled until the
        // chooser has delivered one.
        QTest::mouseClick(d->chStoreInDB, Qt::LeftButton);
        EXPECT_FALSE(d->btnOK->isEnabled()) << "no result field yet";
        QTest::mouseClick(d->sbtnDB, Qt::LeftButton);
        EXPECT_EQ(d->edDB->text(), "Test.LotOk");
        QTest::mouseClick(d->radFailOnFalse, Qt::LeftButton);
        vextest::typeInto(d->edErrorMessage, QStringLiteral("Wrong lot"));
        vextest::saveSnapshot(d, QStringLiteral("CheckDBParams"));
        ASSERT_TRUE(d->btnOK->isEnabled());
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(TfCheckDBParams::Display(QStringLiteral("Database Validation Parameters"), "0", row, &chooser));
    // The fourth cell is the pasted condition, which outlived the removed original: its three
    // sub-items are joined by commas, the empty last one leaving a trailing comma, and closed by a
    // bar.
    EXPECT_EQ(row, QStringList({"Lot check", "Wrong lot", "FAIL_ON_FALSE", "Item 0,Test.Lot=7,|", "Test.LotOk", "PASS",
                                "FAIL"}));
    EXPECT_EQ(chooser.asked, QStringList{"Select a field to read data from"});

    // The second dialog opens on the row just written, which shows that the choices are read back.
    // Its changed name must not reach the row after Cancel.
    vextest::whenModalOpens([&](QWidget *widget) {
        auto *d = qobject_cast<TfCheckDBParams *>(widget);
        EXPECT_TRUE(d->radFailOnFalse->isChecked());
        EXPECT_TRUE(d->chStoreInDB->isChecked());
        EXPECT_EQ(column(d->lv, 2), QStringList{"Test.Lot=7"});
        vextest::typeInto(d->edName, QStringLiteral("Other"));
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    const QStringList before = row;
    EXPECT_FALSE(TfCheckDBParams::Display(QStringLiteral("Database Validation Parameters"), "0", row, &chooser));
    EXPECT_EQ(row, before);
}

} // namespace

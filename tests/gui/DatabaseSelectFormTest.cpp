// The table and field picker clicked through on both databases: which nodes
// OK takes, fields listed once however often a table is expanded, and the
// text Display hands back (or leaves alone on Cancel).
#include "mainprogram/tools/DatabaseSelect.h"

#include "support/ProductionTestDatabase.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using vextest::DatabaseEngine;

namespace {

// Runs the picker against a real table on SQLite and on PostgreSQL, once per engine for each
// parameterised test. SetUp creates the table, and the tests then open the dialog, fill it with
// GetTableList or through Display, and find the table's node with the helpers. Fields are not
// there until a table is expanded, so a test that needs one expands the node first. A last test
// outside the fixture tries a database that cannot be opened.
class DatabaseSelectFormTest : public ::testing::TestWithParam<DatabaseEngine> {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so an engine that is not
        // available does not count as a failure.
        SKIP_WITHOUT_DATABASE(database);
        TADOConnection connection;
        connection.SetConnectionString(database.connectionString());
        // The table name holds a space and a dot and the first field name a dot, so the names must
        // go through Quoted, and the tests see whether the picker copes with them.
        connection.Execute(QStringLiteral("CREATE TABLE %1 (%2 INTEGER, %3 TEXT)")
                               .arg(connection.Quoted(QStringLiteral("Line 2.Tests")),
                                    connection.Quoted(QStringLiteral("Serial.No")), connection.Quoted(QStringLiteral("Result"))));
    }

    // Gives null when there is no such table, so callers assert on the result before they use it.
    static QTreeWidgetItem *table(TfDbSelect &dialog, const QString &name)
    {
        QTreeWidgetItem *root = dialog.tvAliases->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == name)
                return root->child(i);
        return nullptr;
    }
    static QStringList children(QTreeWidgetItem *node)
    {
        QStringList texts;
        for (int i = 0; i < node->childCount(); ++i)
            texts << node->child(i)->text(0);
        return texts;
    }
    static void select(TfDbSelect &dialog, QTreeWidgetItem *node)
    {
        // An item outside the view has no spot to click, so it is scrolled in before its rectangle
        // is taken.
        dialog.tvAliases->scrollToItem(node);
        QTest::mouseClick(dialog.tvAliases->viewport(), Qt::LeftButton, {},
                          dialog.tvAliases->visualItemRect(node).center());
    }

    // Built from the test's engine before SetUp runs, and new for each test, so the CREATE TABLE
    // never meets an earlier table.
    vextest::ProductionTestDatabase database{GetParam()};
};

TEST_P(DatabaseSelectFormTest, TablesOnlyTakesATableAndNothingElse)
{
    TfDbSelect dialog(database.connectionString(), true);
    vextest::showActive(&dialog);
    ASSERT_TRUE(dialog.GetTableList());
    QTreeWidgetItem *root = dialog.tvAliases->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Tables"));
    EXPECT_TRUE(root->isExpanded());
    QTreeWidgetItem *tests = table(dialog, QStringLiteral("Line 2.Tests"));
    ASSERT_TRUE(tests);
    EXPECT_EQ(tests->childCount(), 0) << "no table opens in tables-only mode";
    // The root is a heading and not a table, so OK stays disabled.
    select(dialog, root);
    EXPECT_FALSE(dialog.btnOK->isEnabled());
    select(dialog, tests);
    EXPECT_TRUE(dialog.btnOK->isEnabled());
    EXPECT_EQ(dialog.SelectedLocation(), QStringLiteral("Line 2.Tests"));
}

TEST_P(DatabaseSelectFormTest, FieldModeListsFieldsOnceAndTakesOnlyAField)
{
    TfDbSelect dialog(database.connectionString(), false);
    dialog.setWindowTitle(QStringLiteral("Select a field to store CRC result"));
    vextest::showActive(&dialog);
    ASSERT_TRUE(dialog.GetTableList());
    QTreeWidgetItem *tests = table(dialog, QStringLiteral("Line 2.Tests"));
    ASSERT_TRUE(tests);
    EXPECT_EQ(tests->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator) << "an expand button before its fields";
    EXPECT_EQ(tests->childCount(), 0);
    // Two rounds here and one more below make three expansions; were the fields added on each,
    // there would be six children instead of two.
    for (int expansion = 0; expansion < 2; ++expansion) {
        tests->setExpanded(true);
        tests->setExpanded(false);
    }
    tests->setExpanded(true);
    EXPECT_EQ(children(tests), QStringList({"Serial.No", "Result"}));
    select(dialog, tests);
    EXPECT_FALSE(dialog.btnOK->isEnabled()) << "a table";
    select(dialog, tests->child(0));
    EXPECT_TRUE(dialog.btnOK->isEnabled());
    // Table and field are joined by a dot, with the dots inside both names left as they are.
    EXPECT_EQ(dialog.SelectedLocation(), QStringLiteral("Line 2.Tests.Serial.No"));
    // Saved for one engine only, as both would use the same name.
    if (GetParam() == DatabaseEngine::SQLite)
        vextest::saveSnapshot(&dialog, QStringLiteral("DatabaseSelect"));
}

TEST_P(DatabaseSelectFormTest, DisplayHandsBackTheChoiceOnOkOnly)
{
    QString location = QStringLiteral("kept");
    vextest::whenModalOpens([this](QWidget *shown) {
        auto *dialog = qobject_cast<TfDbSelect *>(shown);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select a field to read data from"));
        QTreeWidgetItem *tests = table(*dialog, QStringLiteral("Line 2.Tests"));
        ASSERT_TRUE(tests);
        tests->setExpanded(true);
        // Child 1 is Result. A valid field is chosen before Cancel, so the kept text below is due
        // to Cancel and not to a missing choice.
        select(*dialog, tests->child(1));
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(TfDbSelect::Display(database.connectionString(), QStringLiteral("Select a field to read data from"),
                                     location, false));
    EXPECT_EQ(location, QStringLiteral("kept"));

    // The second dialog gets a handler of its own, set before Display because that call returns
    // only when the dialog has closed.
    vextest::whenModalOpens([this](QWidget *shown) {
        auto *dialog = qobject_cast<TfDbSelect *>(shown);
        ASSERT_TRUE(dialog);
        QTreeWidgetItem *tests = table(*dialog, QStringLiteral("Line 2.Tests"));
        ASSERT_TRUE(tests);
        tests->setExpanded(true);
        select(*dialog, tests->child(1));
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(TfDbSelect::Display(database.connectionString(), QStringLiteral("Select a field to read data from"),
                                    location, false));
    EXPECT_EQ(location, QStringLiteral("Line 2.Tests.Result"));
}

TEST(DatabaseSelectForm, ADatabaseThatCannotBeOpenedLeavesOnlyTheRoot)
{
    // The folder in this path does not exist, so opening fails without any database server.
    TfDbSelect dialog(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nonexistent/none.mdb;"), false);
    EXPECT_FALSE(dialog.GetTableList());
    // The root stays even after the failure, but without children, so there is nothing that OK
    // could take.
    ASSERT_EQ(dialog.tvAliases->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.tvAliases->topLevelItem(0)->childCount(), 0);
    EXPECT_FALSE(dialog.btnOK->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseSelectFormTest,
                         ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL), vextest::engineName);

} // namespace

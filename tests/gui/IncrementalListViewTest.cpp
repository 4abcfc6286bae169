// The incremental-value repository's list as its dialog and prompt show it,
// loaded from and saved to the registry key and a production database of
// the test's own.
#include "Common/forms/IncrementalListView.h"

#include "Common/database/AdoConnection.h"
#include "support/ProductionTestDatabase.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"

#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QTest>

namespace {

const QString kIncrementalKey = QStringLiteral("Software\\Vextron\\Incremental");

TIncrementalItem fullItem(const QString &caption, const QString &description, const QString &current,
                          const QString &maximum, const QString &format, const QString &onSuccess)
{
    return {caption,
            {description, current, QString(), QStringLiteral("1"), QStringLiteral("0"), maximum, format, onSuccess,
             QStringLiteral("NO")}};
}

QStringList rowTexts(const QTreeWidget &list, int row)
{
    QStringList texts;
    for (int column = 0; column < list.columnCount(); ++column)
        texts << list.topLevelItem(row)->text(column);
    return texts;
}

QStringList visibleHeadings(const QTreeWidget &list)
{
    QStringList headings;
    for (int column = 0; column < list.columnCount(); ++column)
        if (!list.isColumnHidden(column))
            headings << list.headerItem()->text(column);
    return headings;
}

class IncrementalListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(registry.path());
        TIncrementalItems items{fullItem(QStringLiteral("INC7"), QStringLiteral("Board serial"),
                                         QStringLiteral("255"), QStringLiteral("100000"), QStringLiteral("SN%06u"),
                                         QStringLiteral("YES")),
                                fullItem(QStringLiteral("INC9"), QStringLiteral("Spent batch"),
                                         QStringLiteral("101"), QStringLiteral("100"), QStringLiteral("%u"),
                                         QStringLiteral("NO"))};
        ASSERT_TRUE(SaveToRegistry(registry, items));
    }

    platform::TRegIniFile registry{kIncrementalKey};
};

} // namespace

TEST_F(IncrementalListViewTest, DialogListShowsEveryColumnButTheLimitFlag)
{
    TIncrementalListView list(true);
    list.ReadFromRegistry(registry, true);

    EXPECT_EQ(visibleHeadings(list),
              QStringList({"No.", "Description", "Current Value", "Preview", "Increment", "Min", "Max", "Format",
                           "Increment at End"}));
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(rowTexts(list, 0), QStringList({"INC1", "Board serial", "0x00FF", "SN000255", "1", "0x00", "0x0186A0",
                                              "SN%06u", "YES", "NO"}));
    EXPECT_FALSE(list.LimitReached(0));
    EXPECT_TRUE(list.LimitReached(1));
    EXPECT_FALSE(list.LimitReached(2)) << "no such row";
    EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);

    list.resize(800, 140);
    vextest::showActive(&list);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.currentIndex().row(), 1) << "the keyboard moves through the rows";
    vextest::saveSnapshot(&list, QStringLiteral("IncrementalList_full"));
}

TEST_F(IncrementalListViewTest, PromptListShowsTheShortRows)
{
    TIncrementalListView list(false);
    list.ReadFromRegistry(registry, true);

    EXPECT_EQ(visibleHeadings(list), QStringList({"No.", "Description", "Current Value", "Preview"}));
    EXPECT_EQ(rowTexts(list, 1), QStringList({"INC2", "Spent batch", "0x65", "101", "YES"}));
    EXPECT_TRUE(list.LimitReached(1));

    // Its rows lack the stored fields, so it never writes them.
    TIncrementalItems before;
    ReadFromRegistry(registry, before, false, true);
    EXPECT_FALSE(list.SaveToRegistry(registry));
    TIncrementalItems after;
    ReadFromRegistry(registry, after, false, true);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0].SubItems, before[0].SubItems);

    list.resize(420, 120);
    vextest::saveSnapshot(&list, QStringLiteral("IncrementalList_prompt"));
}

TEST_F(IncrementalListViewTest, SavedRowsAreRenumberedInTheList)
{
    TIncrementalListView list(true);
    list.SetItems({fullItem(QStringLiteral("INC4"), QStringLiteral("Only"), QStringLiteral("7"),
                            QStringLiteral("9"), QStringLiteral("%u"), QStringLiteral("NO"))});
    ASSERT_TRUE(list.SaveToRegistry(registry));
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("INC1"));

    TIncrementalListView reread(true);
    reread.ReadFromRegistry(registry, false);
    ASSERT_EQ(reread.topLevelItemCount(), 1);
    EXPECT_EQ(rowTexts(reread, 0), QStringList({"INC1", "Only", "7", "7", "1", "0", "9", "%u", "NO", "NO"}));
}

TEST(IncrementalListViewDatabaseTest, RowsGoThroughTheTableAndAFailureEmptiesTheList)
{
    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope{notifier};
    vextest::ProductionTestDatabase database{vextest::DatabaseEngine::SQLite};
    ASSERT_TRUE(database.skipReason().isEmpty());
    TADOConnection connection;
    connection.SetConnectionString(database.connectionString());

    TIncrementalListView list(true);
    list.SetItems({fullItem(QStringLiteral("INC3"), QStringLiteral("Lot"), QStringLiteral("0x10"),
                            QStringLiteral("0xFFFF"), QStringLiteral("L%04u"), QStringLiteral("YES"))});
    ASSERT_TRUE(list.SaveToDatabase(connection));
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("INC1"));

    TIncrementalListView read(true);
    ASSERT_TRUE(read.ReadFromDatabase(connection, false));
    ASSERT_EQ(read.topLevelItemCount(), 1);
    EXPECT_EQ(rowTexts(read, 0),
              QStringList({"INC1", "Lot", "16", "L0016", "1", "0", "65535", "L%04u", "YES", "NO"}));

    connection.Execute(QStringLiteral("DROP TABLE Repository"));
    EXPECT_FALSE(read.ReadFromDatabase(connection, false));
    EXPECT_EQ(read.topLevelItemCount(), 0);
    EXPECT_EQ(notifier.messages().size(), 1);
}

// A database check's row texts: the condition list both ways, defaults of
// a short row, the result field only when stored, copy and paste.
#include "Common/datamap/CheckDBParams.h"

#include <gtest/gtest.h>

using Action = TCheckDBParams::TAction;

namespace {

TCheckCondition condition(const QString &caption, const QStringList &subItems)
{
    return TCheckCondition{caption, subItems};
}

TEST(CheckDBParams, TheConditionListComposesAndReadsBack)
{
    const QList<TCheckCondition> conditions{condition("0", {"Item 0", "A=1", "B<2", ""}),
                                            condition("1", {"Item 0", "A=1", "B<2", ""})};
    const QString text = TCheckDBParams::ConditionListText(conditions);
    EXPECT_EQ(text, QStringLiteral("Item 0,A=1,B<2,,|Item 0,A=1,B<2,,|"));
    const QList<TCheckCondition> read = TCheckDBParams::ReadConditionList(text);
    ASSERT_EQ(read.size(), 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(read.at(k).Caption, QString::number(k));
        EXPECT_EQ(read.at(k).SubItems, QStringList({"Item 0", "A=1", "B<2"}));
    }
    struct Case {
        const char *text;
        int conditions;
        const char *firstItems;
    };
    for (const Case &c : {Case{" Lot , T.A=1 ,, T.B=2,|", 1, "Lot|T.A=1"},
                          Case{"A,x=1,|B,y=2,|", 2, "A|x=1"},
                          Case{"A,x=1,||B,y=2,|", 1, "A|x=1"},
                          Case{"", 0, ""}}) {
        const QList<TCheckCondition> list = TCheckDBParams::ReadConditionList(QLatin1String(c.text));
        EXPECT_EQ(list.size(), c.conditions) << c.text;
        if (!list.isEmpty()) {
            EXPECT_EQ(list.first().SubItems.join(u'|'), QLatin1String(c.firstItems)) << c.text;
        }
    }
}

TEST(CheckDBParams, ARowWithOnlyItsNameTakesTheDefaults)
{
    TCheckDBParams check;
    check.LoadValues("3", {"Lot check"});
    EXPECT_EQ(check.Number, "3");
    EXPECT_EQ(check.Action, Action::None);
    EXPECT_FALSE(check.StoreInDB);
    EXPECT_FALSE(check.CanAccept()) << "no condition";
    check.Add();
    EXPECT_TRUE(check.CanAccept());
    EXPECT_EQ(check.SaveValues(), QStringList({"Lot check", "", "NO_ACTION", "Item 0,,|", "", "PASS", "FAIL"}));
}

TEST(CheckDBParams, SevenTextsBothWays)
{
    const QStringList row{"Temp", "Too hot", "FAIL_ON_FALSE", "Item 0,Test.Temp<40,,|", "Test.TempOk", "OK", "HOT"};
    TCheckDBParams check;
    check.LoadValues("0", row);
    EXPECT_EQ(check.Action, Action::FailOnFalse);
    EXPECT_TRUE(check.StoreInDB);
    // Conditions left alone are stored as they came.
    EXPECT_EQ(check.SaveValues(), row);
    check.Conditions.first().SubItems << "Test.Temp>0";
    EXPECT_EQ(check.SaveValues().at(3), "Item 0,Test.Temp<40,Test.Temp>0,|");
    check.StoreInDB = false;
    EXPECT_EQ(check.SaveValues().mid(4), QStringList({"", "OK", "HOT"}));
    check.StoreInDB = true;
    check.DB.clear();
    EXPECT_FALSE(check.CanAccept());
}

TEST(CheckDBParams, ConditionsCopyPasteAddAndRemove)
{
    TCheckDBParams from;
    from.LoadValues("0", {"A", "", "NO_ACTION", "Item 0,T.A=1,T.B<2,,|"});
    const QString copied = from.CopyText(0);
    EXPECT_EQ(copied, "TfValidationFrame,Item 0,T.A=1,T.B<2,");
    TCheckDBParams into;
    into.Add();
    into.Add();
    into.Remove(0);
    EXPECT_EQ(into.Conditions.first().Caption, "1") << "captions are kept";
    EXPECT_FALSE(into.Paste(QStringLiteral("TfCondition,Item 0,T.A=1,")));
    ASSERT_TRUE(into.Paste(copied));
    EXPECT_EQ(into.Conditions.last().SubItems, QStringList({"Item 0", "T.A=1", "T.B<2"}));
    EXPECT_EQ(TCheckDBParams::WithoutRefused(QStringLiteral("a!b#c,d|e")), "abcde");
}

} // namespace

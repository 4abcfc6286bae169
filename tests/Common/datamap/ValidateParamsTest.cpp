// Conditions and clauses as their editors read and write them: each rule
// round trip, ranges with one or two bounds, operators found in their
// order, the characters the edits refuse, and a condition's columns.
#include "Common/datamap/ValidateParamEdit.h"
#include "Common/datamap/ValidateParams.h"

#include <gtest/gtest.h>

using Rule = TValidateParamEdit::TRule;

namespace {

TEST(ValidateParamEdit, EachRuleReadsBackAsItWasWritten)
{
    struct Case {
        const char *clause;
        Rule rule;
        const char *location, *verify, *from1, *to1, *from2, *to2;
    };
    for (const Case &c : {Case{"Test.A=1", Rule::Equals, "Test.A", "1", "", "", "", ""},
                          Case{"Test.A<>x y", Rule::NotEqual, "Test.A", "x y", "", "", "", ""},
                          Case{"T.B<2", Rule::LessThan, "T.B", "2", "", "", "", ""},
                          Case{"T.B>2.5", Rule::GreaterThan, "T.B", "2.5", "", "", "", ""},
                          Case{"T.B!<3", Rule::AbsoluteLessThan, "T.B", "3", "", "", "", ""},
                          Case{"T.R><1?5?10?20", Rule::Range, "T.R", "", "1", "5", "10", "20"},
                          Case{"T.R><1?5?", Rule::Range, "T.R", "", "1", "5", "", ""}}) {
        TValidateParamEdit edit;
        edit.Read(QLatin1String(c.clause));
        EXPECT_EQ(edit.Rule, c.rule) << c.clause;
        EXPECT_EQ(edit.Location, QLatin1String(c.location)) << c.clause;
        EXPECT_EQ(edit.Verify, QLatin1String(c.verify)) << c.clause;
        EXPECT_EQ(QStringList({edit.From1, edit.To1, edit.From2, edit.To2}),
                  QStringList({c.from1, c.to1, c.from2, c.to2}))
            << c.clause;
        EXPECT_EQ(edit.Compose(), QLatin1String(c.clause));
        EXPECT_TRUE(edit.CanAccept()) << c.clause;
    }
}

TEST(ValidateParamEdit, ARangeWithOnlyItsSecondPartReadsBackAsTheFirst)
{
    TValidateParamEdit edit;
    edit.Rule = Rule::Range;
    edit.Location = QStringLiteral("T.R");
    edit.From2 = QStringLiteral("10");
    edit.To2 = QStringLiteral("20");
    EXPECT_FALSE(edit.CanAccept()) << "Range 1 is needed";
    EXPECT_EQ(edit.Compose(), QStringLiteral("T.R><10?20"));
    TValidateParamEdit back;
    back.Read(edit.Compose());
    EXPECT_EQ(QStringList({back.From1, back.To1, back.From2}), QStringList({"10", "20", ""}));
}

TEST(ValidateParamEdit, ANewClauseWaitsForALocationAndAValue)
{
    TValidateParamEdit edit;
    edit.Read(QString());
    EXPECT_EQ(edit.Rule, Rule::Equals);
    EXPECT_FALSE(edit.CanAccept());
    edit.Location = QStringLiteral("T.A");
    EXPECT_FALSE(edit.CanAccept());
    edit.Verify = QStringLiteral("1");
    EXPECT_TRUE(edit.CanAccept());
    edit.Read(QStringLiteral("A=<5"));
    EXPECT_EQ(edit.Rule, Rule::LessThan) << "the first operator of the order decides";
    EXPECT_EQ(edit.Location, QStringLiteral("A="));
}

TEST(ValidateParamEdit, TheEditsRefuseSeparatorsAndInClausesOperators)
{
    EXPECT_EQ(TValidateParamEdit::WithoutRefused(QStringLiteral("a!b#c,d?e|f<g>h=i"), false), "abcd" "ef<g>h=i");
    EXPECT_EQ(TValidateParamEdit::WithoutRefused(QStringLiteral("a!b#c,d?e|f<g>h=i"), true), "abcdefghi");
}

TEST(ValidateDatabaseParam, AConditionIsItsNameItsClausesAndAnEmptyColumn)
{
    TValidateDatabaseParam condition;
    condition.LoadValues(QStringLiteral("3"), {"Item 0", "A=1", "", "B<2", ""});
    EXPECT_EQ(condition.Number, "3");
    EXPECT_EQ(condition.Name, "Item 0");
    EXPECT_EQ(condition.Clauses, QStringList({"A=1", "B<2"}));
    EXPECT_EQ(condition.SaveValues(), QStringList({"Item 0", "A=1", "B<2", ""}));
}

} // namespace

// The colour memo's rules: colour texts, list parsing and the four scans.
#include "components/ColorRules.h"
#include "components/ScriptColouring.h"

#include <gtest/gtest.h>

#include <QList>
#include <tuple>

namespace {

using Range = std::tuple<int, int, TColor>; // Left, Right, colour

constexpr TColor kGreen = 0x008000;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kPurple = 0x800080;

// The ranges a rule finds in text, which starts at character fromPos.
QList<Range> scan(TColorRule &rule, const QString &text, int fromPos = 0, int firstIndex = 0)
{
    rule.UpdateKeyParams();
    TKeyDescrList list;
    TColorPass pass;
    const int end = rule.CalcColors(firstIndex, text, fromPos, list, pass);
    QList<Range> ranges;
    for (int i = firstIndex; i < end; ++i) {
        if (list[i].InUse())
            ranges.append({list[i].Left, list[i].Right, list[i].KeyColor});
    }
    return ranges;
}

TColorRule keywordRule(const QStringList &lines, bool partWord = false)
{
    TColorRule rule;
    rule.KeyDrawingType = dtKeyShow;
    rule.PartWord = partWord;
    rule.SetKeywords(lines);
    return rule;
}

TEST(ColorRules, ColorTexts)
{
    const struct {
        const char *text;
        TColor color;
    } cases[] = {
        {"PURPLE", kPurple},
        {"  purple  ", kPurple},
        {"#800080", kPurple},
        {"800080", kPurple},
        {"$800080", kPurple},
        {"Green", kGreen},
        {"#FF0000", kRed},
        {"forest", clWhite}, // letters beyond F
        {"12$34", clWhite},
        {"", clWhite},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColorValue(QString::fromLatin1(c.text)), c.color);
    }
}

TEST(ColorRules, KeywordsMatchWholeWordsInAnyCase)
{
    TColorRule rule = keywordRule({"WAIT; Blue"});
    const struct {
        const char *text;
        QList<Range> ranges;
    } cases[] = {
        {"wait Wait", {{0, 3, kBlue}, {5, 8, kBlue}}},
        {"WAITDB", {}},
        {"WAIT1 WAIT_", {{0, 3, kBlue}, {6, 9, kBlue}}}, // digits and "_" are not letters
        {"[WAIT", {{1, 4, kBlue}}},
        {"@WAIT", {}}, // code 64 counts as a letter
        {"", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(scan(rule, QString::fromLatin1(c.text)), c.ranges);
    }
    EXPECT_EQ(scan(rule, QStringLiteral("x wait"), 100), (QList<Range>{{102, 105, kBlue}}));

    TColorRule partWord = keywordRule({"WAIT; Blue"}, true);
    EXPECT_EQ(scan(partWord, QStringLiteral("WAITDB")), (QList<Range>{{0, 3, kBlue}}));

    TColorRule caseSensitive = keywordRule({"WAIT; Blue"});
    caseSensitive.SetKeyCase(true);
    EXPECT_EQ(scan(caseSensitive, QStringLiteral("wait WAIT")), (QList<Range>{{5, 8, kBlue}}));
}

TEST(ColorRules, KeywordsSharingCharactersAreFoundKeywordByKeyword)
{
    // Part words: every keyword's places in list order, a keyword listed
    // twice twice, and each place of a keyword after the end of its last one.
    TColorRule rule = keywordRule({"WAITDB;Red", "WAIT;Blue", "AIT;Green", "WAIT;Purple", "AA;Green"}, true);
    EXPECT_EQ(scan(rule, QStringLiteral("waitdb wait")), (QList<Range>{{0, 5, kRed},
                                                                       {0, 3, kBlue},
                                                                       {7, 10, kBlue},
                                                                       {1, 3, kGreen},
                                                                       {8, 10, kGreen},
                                                                       {0, 3, kPurple},
                                                                       {7, 10, kPurple}}));
    EXPECT_EQ(scan(rule, QStringLiteral("aaaaa")), (QList<Range>{{0, 1, kGreen}, {2, 3, kGreen}}));

    // Whole words: of the same keywords only those standing alone.
    TColorRule whole = keywordRule({"WAITDB;Red", "WAIT;Blue", "AIT;Green"});
    EXPECT_EQ(scan(whole, QStringLiteral("waitdb wait ait")),
              (QList<Range>{{0, 5, kRed}, {7, 10, kBlue}, {12, 14, kGreen}}));

    // A rebuilt list is searched as it now stands.
    rule.SetKeywords({"DB;Red"});
    EXPECT_EQ(scan(rule, QStringLiteral("waitdb")), (QList<Range>{{4, 5, kRed}}));
}

TEST(ColorRules, KeywordListParsing)
{
    // A line without ";" takes DefKeyColor; blank keywords are skipped.
    TColorRule rule = keywordRule({"GO", "", " ;Blue", "STOP;purple"});
    EXPECT_EQ(scan(rule, QStringLiteral("GO STOP")), (QList<Range>{{0, 1, clRed}, {3, 6, kPurple}}));
    EXPECT_EQ(rule.KeywordLookup(), QStringLiteral("*GO*+\x01*STOP*+\x02*"));

    // An empty list finds nothing and leaves the index as it was.
    TColorRule empty = keywordRule({});
    TKeyDescrList list;
    TColorPass pass;
    EXPECT_EQ(empty.CalcColors(7, QStringLiteral("GO"), 0, list, pass), 7);

    // The 42nd distinct colour is not stored: that keyword takes the one before it.
    QStringList lines;
    for (int i = 0; i < 42; ++i)
        lines << QStringLiteral("K%1;#%2").arg(QChar(u'A' + i % 26) + QString::number(i)).arg(i + 1, 6, 16, QChar(u'0'));
    TColorRule many = keywordRule(lines);
    const QList<Range> ranges = scan(many, QStringLiteral("KP41 KO40"));
    ASSERT_EQ(ranges.size(), 2);
    EXPECT_EQ(std::get<2>(ranges[0]), std::get<2>(ranges[1]));
}

TEST(ColorRules, LineEndBlocks)
{
    TColorRule rule;
    rule.KeyDrawingType = dtBeginLineEnd;
    rule.SetKeyLineEnd({";;Green", ":;Red"});
    const struct {
        const char *text;
        QList<Range> ranges;
    } cases[] = {
        {"WAIT 1 ;note\nX", {{7, 11, kGreen}}},
        {":label", {{0, 5, kRed}}},
        {"a:b;c\n;d", {{1, 4, kRed}, {6, 7, kGreen}}}, // the earlier key holds the rest of its line
        {";x;y", {{0, 3, kGreen}}},
        {"none", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(scan(rule, QString::fromLatin1(c.text)), c.ranges);
    }

    // Table parsing: keys cut to 6, a single leading ";" keeps the whole line
    // as key with DefKeyColor, lines beyond the table are ignored.
    TColorRule parsed;
    parsed.KeyDrawingType = dtBeginLineEnd;
    parsed.SetMaxDescr(3);
    parsed.SetKeyLineEnd({"REMARKS;Blue", ";x", "#", "//;Green"});
    const auto &table = parsed.BeginEndTable();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].CBegin, QStringLiteral("REMARK"));
    EXPECT_EQ(table[0].KeyColor, kBlue);
    EXPECT_EQ(table[1].CBegin, QStringLiteral(";x"));
    EXPECT_EQ(table[1].KeyColor, clRed);
    EXPECT_EQ(table[2].CBegin, QStringLiteral("#"));
}

TEST(ColorRules, BeginEndBlocks)
{
    TColorRule rule;
    rule.KeyDrawingType = dtBeginEnd;
    rule.SetKeyBegEnd({"/*;*/;Green", "{;};Red"});
    const struct {
        const char *text;
        QList<Range> ranges;
    } cases[] = {
        {"/*/", {{0, 2, kGreen}}}, // the end key is looked for after the begin key's first character
        {"a /* b */ {c}", {{2, 8, kGreen}, {10, 12, kRed}}},
        {"/* a\nb */", {{0, 8, kGreen}}},
        {"{ok} /* open", {{0, 3, kRed}}}, // an unterminated block ends the scan
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(scan(rule, QString::fromLatin1(c.text)), c.ranges);
    }

    // A malformed line leaves an empty entry, which ends the usable table.
    TColorRule gap;
    gap.KeyDrawingType = dtBeginEnd;
    gap.SetKeyBegEnd({"<;>;Blue", "nokey", "{;};Red"});
    EXPECT_EQ(scan(gap, QStringLiteral("<a> {b}")), (QList<Range>{{0, 2, kBlue}}));
}

TEST(ColorRules, EventRuleTakesTheHandlersRangesFromItsStart)
{
    TColorRule rule;
    rule.KeyDrawingType = dtEventDraw;
    rule.ZOrder = 5;
    std::vector<TKeyDescr> buffer(2);
    TColorPass pass;
    pass.DrawBuffer = &buffer;
    pass.OnDraw = [](const void *, int fromPos, std::vector<TKeyDescr> &a, int &count) {
        EXPECT_EQ(fromPos, 10);
        a[0].Left = 1;
        a[0].Right = 2;
        a[0].KeyColor = kGreen;
        a[1].Left = 4;
        a[1].Right = 4;
        a[1].ZOrder = 9;
        count = 5; // more than the buffer holds
    };
    TKeyDescrList list;
    ASSERT_EQ(rule.CalcColors(0, QStringLiteral("abcdef"), 10, list, pass), 2);
    EXPECT_EQ(list[0].Left, 11);
    EXPECT_EQ(list[0].Right, 12);
    EXPECT_EQ(list[0].ZOrder, 5);
    EXPECT_EQ(list[1].ZOrder, 9);
    EXPECT_EQ(pass.MinLeft, 11);
    EXPECT_EQ(pass.MaxRight, 14);
}

TEST(ColorRules, RulesRebuildOnEveryOtherPassOnceTheyHaveKeys)
{
    TDrawRules rules;
    TColorRule &rule = rules.Add();
    rule.KeyDrawingType = dtKeyShow;
    rule.KeywordLines() << QStringLiteral("GO;Blue");
    rules.UpdRules();
    EXPECT_FALSE(rules.UpdateRules);
    EXPECT_EQ(rule.KeywordLookup(), QStringLiteral("*GO*+\x01*"));

    rule.KeywordLines() << QStringLiteral("STOP;Blue");
    rules.UpdRules(); // only arms the next rebuild
    EXPECT_TRUE(rules.UpdateRules);
    EXPECT_EQ(rule.KeywordLookup(), QStringLiteral("*GO*+\x01*"));
    rules.UpdRules();
    EXPECT_EQ(rule.KeywordLookup(), QStringLiteral("*GO*+\x01*STOP*+\x01*"));
}

TEST(ColorRules, ARebuildFollowsSettingsAsWellAsLists)
{
    TColorRule rule = keywordRule({"GO"});
    EXPECT_EQ(scan(rule, QStringLiteral("go")), (QList<Range>{{0, 1, clRed}}));
    rule.DefKeyColor = kGreen;
    EXPECT_EQ(scan(rule, QStringLiteral("go")), (QList<Range>{{0, 1, kGreen}}));
    rule.SetKeyCase(true);
    EXPECT_EQ(scan(rule, QStringLiteral("go GO")), (QList<Range>{{3, 4, kGreen}}));
    rule.KeyDrawingType = dtBeginLineEnd;
    rule.KeyLineEndLines() << QStringLiteral("G;Purple");
    EXPECT_EQ(scan(rule, QStringLiteral("a go")), (QList<Range>{}));
    EXPECT_EQ(scan(rule, QStringLiteral("a GO")), (QList<Range>{{2, 3, kPurple}}));
}

TEST(ScriptColouring, TwoRulesReplaceAnyOthers)
{
    TDrawRules rules;
    rules.Add().SetKeywords({"OTHER"});
    SetScriptColorRules(rules);
    SetScriptColorRules(rules);
    ASSERT_EQ(rules.Count(), 2);
    TColorRule &marks = rules.GetRule(0);
    TColorRule &keywords = rules.GetRule(1);
    EXPECT_EQ(marks.KeyDrawingType, dtBeginLineEnd);
    EXPECT_EQ(marks.ZOrder, 2);
    EXPECT_EQ(keywords.KeyDrawingType, dtKeyShow);
    EXPECT_EQ(keywords.ZOrder, 1);
    EXPECT_EQ(keywords.Keywords().size(), 166);
    EXPECT_EQ(keywords.Keywords().first(), QStringLiteral("WAIT; Blue"));

    EXPECT_EQ(scan(keywords, QStringLiteral("wait 100")), (QList<Range>{{0, 3, kBlue}}));
    EXPECT_EQ(scan(keywords, QStringLiteral("WAITDB 1")), (QList<Range>{{0, 5, kBlue}}));
    EXPECT_EQ(scan(keywords, QStringLiteral("CRC 12")), (QList<Range>{{0, 2, kBlue}}));
    EXPECT_EQ(scan(marks, QStringLiteral("WAIT 100 ;x")), (QList<Range>{{9, 10, kGreen}}));
}

} // namespace

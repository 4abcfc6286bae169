/*
 * Checks the console's keyword table from both ends. One test walks the table for repeated
 * keywords and gaps in the codes; the other turns sample spellings into codes and asks the
 * classifying functions about each code.
 */
#include "console/ConsoleKeywords.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace ConsoleKeywords;

TEST(ConsoleKeywords, TableHas123DistinctKeywordsCoveringEveryCodeBut26)
{
    QSet<QString> keywords;
    QSet<int> codes;
    for (const TConsoleKeyword &entry : table()) {
        keywords.insert(QLatin1String(entry.keyword));
        codes.insert(entry.code);
    }
    EXPECT_EQ(table().size(), 123u);
    EXPECT_EQ(keywords.size(), 123);
    // The set folds repeats, so 123 keywords over the 118 codes checked here still pass.
    for (int code = 0; code <= 118; ++code)
        EXPECT_EQ(codes.contains(code), code != 26) << code;
}

TEST(ConsoleKeywords, CodesKindsAndBaseProjectMarks)
{
    struct Case {
        const char *keyword;
        int code;
        bool option;
        bool baseProject;
    };
    // Letter case is ignored, but a cut-off keyword or a trailing space gives kNotRecognised,
    // which counts neither as an option nor as needing a base project.
    const Case cases[] = {
        {"/flashwrite", 13, false, true},   {"/FlashWrite", 13, false, true},
        {"/ERASE", 8, false, true},         {"/write_post_erase_fuses", 9, false, true},
        {"/AUTOPROGRAM", 12, false, false}, {"/SCRIPT", 19, true, true},
        {"/CMDFILE", 25, true, true},       {"/NODB", 36, true, false},
        {"/BAUDRATE", 52, false, false},    {"/V", 69, false, false},
        {"/WORDADDRESS", 102, true, false}, {"/TARGETBAUDRATE", 104, false, false},
        {"/WAITDBSTATUS", 118, false, false}, {"/FLASHWRIT", kNotRecognised, false, false},
        {"/COMPILE", kNotRecognised, false, false}, {"/FLASHWRITE ", kNotRecognised, false, false},
    };
    for (const Case &c : cases) {
        const int code = codeOf(QLatin1String(c.keyword));
        EXPECT_EQ(code, c.code) << c.keyword;
        EXPECT_EQ(isOption(code), c.option) << c.keyword;
        EXPECT_EQ(needsBaseProject(code), c.baseProject) << c.keyword;
    }
    // /write_post_erase_fuses shares code 9, yet the way back gives /FUSEWRITE.
    EXPECT_EQ(keywordOf(9), QStringLiteral("/FUSEWRITE"));
    EXPECT_TRUE(keywordOf(26).isEmpty());
}

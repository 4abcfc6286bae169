/*
 * Converts between code page 1252 bytes and Unicode text in both directions, including characters
 * the code page lacks.
 */
#include "platform/Ansi.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Ansi, EveryByteRoundTrips)
{
    // This includes the five bytes that code page 1252 leaves undefined, such as 0x81; they must
    // survive too.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(stringToAnsi(ansiToString(all)), all);
}

TEST(Ansi, HighRangeUsesCodePage1252)
{
    EXPECT_EQ(ansiToString(QByteArray("\x80\x99\xE9", 3)), QString::fromUtf8("€™é"));
    EXPECT_EQ(stringToAnsi(QString::fromUtf8("€ Ÿ")), QByteArray("\x80 \x9F"));
}

TEST(Ansi, UnmappableCharactersBecomeQuestionMarks)
{
    const QString text = QString::fromUtf8("a\u4E2Db");
    EXPECT_EQ(stringToAnsi(text), QByteArray("a?b"));
    EXPECT_FALSE(isAnsiRepresentable(text));
    EXPECT_TRUE(isAnsiRepresentable(QString::fromUtf8("Straße €")));
}

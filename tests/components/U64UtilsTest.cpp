/*
 * Runs one table of texts through both converters: StrToUInt64, which raises EConvertError, and
 * StrToUInt64Def, which returns the given default. Each row therefore fixes the accepted syntax
 * for the two at once. Two more tests cover the error text and the code page.
 */
#include "components/U64Utils.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Case
{
    const char *text;
    std::optional<uint64_t> value; // nullopt: not a number
};

// The two decimal overflows differ: 18446744073709551616 passes the limit when its last digit is
// added, 18446744073709551620 already when 1844674407370955162 is multiplied by ten.
const Case cases[] = {
    {"  +123", 123},
    {"0x1F", 31},
    {"0X1f", 31},
    {"$1f", 31},
    {"0", 0},
    {"007", 7},
    {"18446744073709551615", UINT64_MAX},
    {"0xFFFFFFFFFFFFFFFF", UINT64_MAX},
    {"0x000000000000000001", 1}, // leading zeros do not overflow
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"+", std::nullopt},
    {"0X", std::nullopt},
    {"$", std::nullopt},
    {"18446744073709551616", std::nullopt}, // 2^64
    {"18446744073709551620", std::nullopt}, // 2^64 + 4
    {"0x10000000000000000", std::nullopt},  // 17 significant hex digits
    {"-1", std::nullopt},
    {"12 ", std::nullopt},
    {"12a", std::nullopt},
    {"0x1G", std::nullopt},
    {"++1", std::nullopt},
    {"+ 1", std::nullopt},
    {"\t1", std::nullopt}, // only the space counts as a blank
    {"1.0", std::nullopt},
};

} // namespace

TEST(U64Utils, StrToUInt64ConvertsOrRaises)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        if (c.value) {
            EXPECT_EQ(StrToUInt64(c.text), *c.value);
            // No valid row has the value 99, so a default returned by mistake cannot pass for a
            // result.
            EXPECT_EQ(StrToUInt64Def(QString::fromLatin1(c.text), 99), *c.value);
        } else {
            EXPECT_THROW(StrToUInt64(c.text), platform::EConvertError);
            EXPECT_EQ(StrToUInt64Def(QString::fromLatin1(c.text), 99), 99u);
        }
    }
}

TEST(U64Utils, ErrorNamesTheWholeText)
{
    try {
        StrToUInt64(" 12x");
        FAIL() << "no exception";
    } catch (const platform::EConvertError &e) {
        // The message quotes the text as given, with its leading space.
        EXPECT_EQ(e.message(), QStringLiteral("' 12x' is not a valid UInt64 value"));
        EXPECT_STREQ(e.what(), "' 12x' is not a valid UInt64 value");
    }
}

TEST(U64Utils, DefaultVariantReadsWindows1252)
{
    // Characters outside the code page cannot become digits.
    EXPECT_EQ(StrToUInt64Def(QString::fromUtf8("１２"), 5), 5u);
    // $ is the hexadecimal prefix, so $ff is 255.
    EXPECT_EQ(StrToUInt64Def(QStringLiteral("$ff"), 5), 255u);
}

#include "platform/IntegerText.h"

#include <gtest/gtest.h>

#include <QString>

#include <climits>
#include <optional>

using namespace platform;

namespace {

constexpr std::nullopt_t none = std::nullopt;

} // namespace

TEST(IntegerText, WidthsBoundDecimalAndWrapHexadecimal)
{
    struct Case {
        const char *text;
        std::optional<qint64> wide;
        std::optional<int> narrow;
    };
    const Case cases[] = {
        {"31", 31, 31},
        {"  -12", -12, -12},
        {"+5", 5, 5},
        {"-$10", -16, -16},
        {"$FFFFFFFF", 0xFFFFFFFF, -1},
        {"$100000000", 0x100000000, none},
        {"2147483647", INT_MAX, INT_MAX},
        {"2147483648", 2147483648, none},
        {"-2147483648", -2147483648LL, INT_MIN},
        {"$FFFFFFFFFFFFFFFF", -1, none},
        {"$10000000000000000", none, none},
        {"9223372036854775807", LLONG_MAX, none},
        {"9223372036854775808", none, none},
        {"-9223372036854775808", LLONG_MIN, none},
        {"", none, none},
        {"-", none, none},
        {"$", none, none},
        {"12 ", none, none},
        {"- 5", none, none},
        {"--1", none, none},
        {"1F", none, none},
        {"$1G", none, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(textToInt64(QString::fromLatin1(c.text)), c.wide);
        EXPECT_EQ(textToInt(QString::fromLatin1(c.text)), c.narrow);
    }
}

TEST(IntegerText, XAnd0xMarkHexadecimalOnlyWhenAllowed)
{
    struct Case {
        const char *text;
        std::optional<int> all;
        std::optional<int> dollarOnly;
    };
    const Case cases[] = {
        {"$1f", 31, 31},   {"0x1F", 31, none}, {"0X1f", 31, none}, {"x1F", 31, none},
        {"-X10", -16, none}, {"0x", none, none}, {"$0x10", none, none}, {"0", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(textToInt(QString::fromLatin1(c.text)), c.all);
        EXPECT_EQ(textToInt(QString::fromLatin1(c.text), HexMarkers::Dollar), c.dollarOnly);
        EXPECT_EQ(textToInt64(QString::fromLatin1(c.text), HexMarkers::Dollar), c.dollarOnly);
    }
}

TEST(IntegerText, NumberReaderTrimsAndTakes0xAndDollarWhereAllowed)
{
    struct Case {
        const char *text;
        std::optional<qint64> withDollar;
        std::optional<qint64> without;
        std::optional<int> narrow; // dollar allowed
    };
    const Case cases[] = {
        {"31", 31, 31, 31},
        {" \t0x1f\r\n", 31, 31, 31},
        {"0X1F", 31, 31, 31},
        {"$1F", 31, none, 31},
        {"-0x10", -16, -16, -16},
        {"+$10", 16, none, 16},
        {"0xFFFFFFFF", 0xFFFFFFFF, 0xFFFFFFFF, -1},
        {"0x100000000", 0x100000000, 0x100000000, none},
        {"0xFFFFFFFFFFFFFFFF", -1, -1, none},
        {"0x10000000000000000", none, none, none},
        {"9223372036854775807", LLONG_MAX, LLONG_MAX, none},
        {"9223372036854775808", none, none, none},
        {"-9223372036854775808", LLONG_MIN, LLONG_MIN, none},
        {"x1F", none, none, none},
        {"1F", none, none, none},
        {"0x", none, none, none},
        {"$", none, none, none},
        {"", none, none, none},
        {" \t", none, none, none},
        {"1 2", none, none, none},
        {"0x 12", none, none, none},
        {"- 5", none, none, none},
        {"$0x10", none, none, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(readNumber64(text, DollarHex::Allowed), c.withDollar);
        EXPECT_EQ(readNumber64(text, DollarHex::Refused), c.without);
        EXPECT_EQ(readNumber(text, DollarHex::Allowed), c.narrow);
    }
}

TEST(IntegerText, UnsignedReaderRefusesASignAndTakesTheWholeDecimalRange)
{
    const std::optional<quint64> none;
    const std::pair<const char *, std::optional<quint64>> cases[] = {
        {" 0x1E950F ", 0x1E950F},
        {"$FF", 255},
        {"0xFFFFFFFFFFFFFFFF", ~quint64(0)},
        {"18446744073709551615", ~quint64(0)},
        {"18446744073709551616", none},
        {"-1", none},
        {"+5", none},
        {"-0x10", none},
        {" 12", 12},
        {"1F", none},
        {"", none},
    };
    for (const auto &[text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readUnsigned64(QString::fromLatin1(text), DollarHex::Allowed), value);
    }
    EXPECT_EQ(readUnsigned64(QStringLiteral("$FF"), DollarHex::Refused), none);
}

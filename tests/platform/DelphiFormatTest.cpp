/*
 * Pins down number, text and date formatting in Delphi's manner, next to a printf dialect whose
 * results differ in rounding, letter case and integer width. Most cases are tables of pattern,
 * arguments and expected text, run through one parameterised test per function. The throwing
 * formatters are checked for the wording of their errors, and the checked variants for returning
 * no value instead of throwing. Dates use one fixed afternoon, so that day, month, hour and minute
 * can be told apart in the output.
 */
#include "platform/DelphiFormat.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <limits>

using namespace platform;

namespace {

struct FormatCase
{
    const char *pattern;
    FormatArgs args;
    const char *expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in FormatCase's namespace.
// Failures then show the pattern instead of the raw bytes of the struct.
void PrintTo(const FormatCase &c, std::ostream *os) { *os << '"' << c.pattern << '"'; }

// 2024-03-05 is a Tuesday.
const QDateTime kAfternoon(QDate(2024, 3, 5), QTime(14, 7, 9, 45));

} // namespace

class DelphiFormatCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DelphiFormatCases, Formats)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(Format(QString::fromUtf8(c.pattern), c.args), QString::fromUtf8(c.expected));
}

// Width counts the sign and precision counts digits alone: -42 in "%05d" gives "-0042", while -12
// in "%.5d" gives "-00012". The type of the argument sets the range of "%u": an int of -1 becomes
// 4294967295, a qint64 of -1 the 64-bit maximum. A "*" takes its width from the arguments first,
// so {4, 7} prints 7 in four columns.
INSTANTIATE_TEST_SUITE_P(Integers, DelphiFormatCases, ::testing::Values(
    FormatCase{"Max Current:\t\t%d mA", {500}, "Max Current:\t\t500 mA"},
    FormatCase{"[%5d|%-5d]", {42, -42}, "[   42|-42  ]"},
    FormatCase{"%05d", {-42}, "-0042"},
    FormatCase{"%.5d", {-12}, "-00012"},
    FormatCase{"%8.3d", {7}, "     007"},
    FormatCase{"%x %X", {255, 48879}, "FF BEEF"},
    FormatCase{"Program Flags 0 - 0x%04X", {0x1F}, "Program Flags 0 - 0x001F"},
    FormatCase{"%4X|%.4x", {0x1F, 0x1F}, "  1F|001F"},
    FormatCase{"%u", {-1}, "4294967295"},
    FormatCase{"%u", {qint64(-1)}, "18446744073709551615"},
    FormatCase{"%d", {qint64(5000000000)}, "5000000000"},
    FormatCase{"%d", {quint64(0xFFFFFFFFFFFFFFFFull)}, "18446744073709551615"},
    FormatCase{"%d", {std::numeric_limits<qint64>::min()}, "-9223372036854775808"},
    FormatCase{"%i %D", {3, 4}, "3 4"},
    FormatCase{"%p", {0xABCD}, "0000ABCD"},
    FormatCase{"%c.%c", {QChar(u'3'), int('1')}, "3.1"},
    FormatCase{"%*d|%-*d|", {4, 7, 3, 8}, "   7|8  |"},
    FormatCase{"100%%", {}, "100%"}));

// An explicit index also moves the place where plain conversions go on: after "%0:s" the next "%s"
// takes argument 1, giving "b a b". Inserted text is not scanned again, so an argument "%d" comes
// out as it is.
INSTANTIATE_TEST_SUITE_P(Texts, DelphiFormatCases, ::testing::Values(
    FormatCase{"Pin %d Enable\t\t\t%s", {2, "On"}, "Pin 2 Enable\t\t\tOn"},
    FormatCase{"[%-6s][%6s]", {"ab", "cd"}, "[ab    ][    cd]"},
    FormatCase{"%.2s", {"abcdef"}, "ab"},
    FormatCase{"%s", {QChar(u'x')}, "x"},
    FormatCase{"%s", {QString::fromUtf8("Straße €")}, "Straße €"},
    FormatCase{"%1:s %0:s %s", {"a", "b"}, "b a b"},
    FormatCase{"%s %%1 %s", {"%d", "x"}, "%d %1 x"}));

// Halves round away from zero: 2.25 gives 2.3 and -0.25 gives -0.3. 2.675 gives 2.67 because the
// stored double lies just below the half. A result that rounds to zero loses its minus sign. For
// "%e" the precision counts all digits, not decimals, so "%.3e" shows 1.23 with a three-digit
// exponent.
INSTANTIATE_TEST_SUITE_P(Reals, DelphiFormatCases, ::testing::Values(
    FormatCase{"Data Delay:\t%3.1f us", {2.25}, "Data Delay:\t2.3 us"},
    FormatCase{"%3.1f|%3.1f", {0.25, -0.25}, "0.3|-0.3"},
    FormatCase{"%.2f", {2.675}, "2.67"},
    FormatCase{"%f", {6.1}, "6.10"},
    FormatCase{"%8.2f|%-8.2f|", {-3.14159, 1.0}, "   -3.14|1.00    |"},
    FormatCase{"%08.2f", {-3.14159}, "-0003.14"},
    FormatCase{"%.0f %.0f", {0.5, 9.5}, "1 10"},
    FormatCase{"%.2f", {-0.001}, "0.00"},
    FormatCase{"PASS RATE=%3.0f %%", {99.6}, "PASS RATE=100 %"},
    FormatCase{"%.*f", {3, 1.0 / 3}, "0.333"},
    FormatCase{"%n", {1234567.891}, "1,234,567.89"},
    FormatCase{"%.0n", {999.5}, "1,000"},
    FormatCase{"%m|%m", {1234.5, -2.0}, "$1,234.50|-$2.00"},
    FormatCase{"%e", {1234.5}, "1.23450000000000E+003"},
    FormatCase{"%.3e|%.3e", {-0.000123456, 0.0}, "-1.23E-004|0.00E+000"},
    FormatCase{"%g|%g|%g", {1234.5, 0.0001, 1e20}, "1234.5|0.0001|1E020"},
    FormatCase{"%.3g", {2.0 / 3}, "0.667"},
    FormatCase{"%f|%f", {std::numeric_limits<double>::infinity(), std::nan("")}, "INF|NAN"}));

TEST(DelphiFormat, SettingsChooseSeparatorsAndCurrency)
{
    // Decimal and thousand separators swap their usual roles, so a formatter that mixed them up
    // would show it in 1.234,50. The currency string brings its own blank.
    FormatSettings settings;
    settings.decimalSeparator = u',';
    settings.thousandSeparator = u'.';
    settings.currencyString = QStringLiteral("EUR ");
    EXPECT_EQ(Format("%.1f %n %m", {2.5, 1234.5, 3.0}, settings), "2,5 1.234,50 EUR 3,00");
}

TEST(DelphiFormat, FaultsRaiseConvertErrorNamingPatternAndPlace)
{
    struct Fault
    {
        const char *pattern;
        FormatArgs args;
        const char *reason;
    };
    // Places count from 1 and name the percent sign, so "x %q" fails at character 3. Indexes in a
    // pattern count from 0 but arguments in messages from 1: "%2:d" asks for argument 3. Widths
    // above 4096 are refused whether written out or passed for "*", even with twenty digits, which
    // no 64-bit integer holds.
    const Fault faults[] = {
        {"abc%", {}, "at character 4: the conversion is incomplete"},
        {"%5.2", {1.0}, "the conversion is incomplete"},
        {"x %q", {1}, "at character 3: unknown conversion \"q\""},
        {"%ld", {1}, "unknown conversion \"l\""},
        {"%d", {"text"}, "argument 1 is a text, which does not suit \"%d\""},
        {"%s", {5}, "argument 1 is an integer, which does not suit \"%s\""},
        {"%f", {1}, "argument 1 is an integer"},
        {"%d", {2.5}, "argument 1 is a real number"},
        {"%d %d", {1}, "at character 4: it needs argument 2 but 1 given"},
        {"%2:d", {1, 2}, "it needs argument 3 but 2 given"},
        {"%*d", {"x", 1}, "for \"*\" is a text"},
        {"%5000d", {1}, "above 4096"},
        {"%*d", {100000, 1}, "above 4096"},
        {"%99999999999999999999d", {1}, "above 4096"},
    };
    for (const Fault &f : faults) {
        SCOPED_TRACE(f.pattern);
        try {
            Format(QString::fromUtf8(f.pattern), f.args);
            // Reached when Format returns without throwing; the loop still goes on to the
            // remaining patterns.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Invalid format \"%1\"").arg(f.pattern))) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(f.reason))) << e.what();
        }
    }
}

class SprintfCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(SprintfCases, FormatsLikeTheCRuntime)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(Sprintf(QString::fromUtf8(c.pattern), c.args), QString::fromUtf8(c.expected));
}

// Integers are cut to the size the conversion names: 0x100000005 prints as 5 with "%u" but whole
// with "%Lu", and "%hX" keeps 16 bits, so 0x12345 gives 2345. Here 0.25 rounds to the even 0.2,
// where Format gives 0.3. "%x" stays in small letters, "%f" has six decimals, and a zero with
// precision 0 prints nothing.
INSTANTIATE_TEST_SUITE_P(All, SprintfCases, ::testing::Values(
    FormatCase{"%x|%X|%02X", {255, 255, 10}, "ff|FF|0A"},
    FormatCase{"%u", {qint64(0x100000005)}, "5"},
    FormatCase{"%Lu|%llu", {qint64(0x100000005), quint64(0x100000005)}, "4294967301|4294967301"},
    FormatCase{"%d", {qint64(0xFFFFFFFF)}, "-1"},
    FormatCase{"%Ld", {-5}, "-5"},
    FormatCase{"0x%014LX", {quint64(0x123456789AB)}, "0x000123456789AB"},
    FormatCase{"0x%4LX|0x%2LX", {quint64(0x1F), quint64(0xABCDE)}, "0x  1F|0xABCDE"},
    FormatCase{"0x%08X", {quint64(0x1122334455667788)}, "0x55667788"},
    FormatCase{"%02hX%04hX", {0x12345, 0x1FFFF}, "2345FFFF"},
    FormatCase{"%2i |%8u|%05u", {3, 12u, 42u}, " 3 |      12|00042"},
    FormatCase{"%.0d|%.0d", {0, 7}, "|7"},
    FormatCase{"%c.%c%c", {int('4'), int('0'), int('7')}, "4.07"},
    FormatCase{"%s - %s\n", {"a", "b"}, "a - b\n"},
    FormatCase{"%f|%.1f|%.1f", {1.5, 0.25, 0.35}, "1.500000|0.2|0.3"},
    FormatCase{"%e|%g|%g", {1234.5, 0.0001, 1e20}, "1.234500e+03|0.0001|1e+20"},
    FormatCase{"%08.3f|%-8.1f|", {-3.14159, 2.0}, "-003.142|2.0     |"},
    FormatCase{"%3.0f%% transfer completed", {42.0}, " 42% transfer completed"}));

TEST(Sprintf, RefusesWhatTheCRuntimeWouldMisread)
{
    // Case matters, %n would write memory, and argument indexes are Delphi's.
    for (const char *pattern : {"%D", "%n", "%m", "%p", "%0:d", "%E"}) {
        SCOPED_TRACE(pattern);
        EXPECT_THROW(Sprintf(QString::fromUtf8(pattern), {1}), EConvertError);
    }
}

TEST(FormatChecked, AcceptsOnlyAllowedConversionsWithTheirArguments)
{
    QString error;
    EXPECT_EQ(FormatChecked("SN%08d", u"diux", {1234}, &error), "SN00001234");
    EXPECT_EQ(FormatChecked("100%% %s", u"s", {"ok"}, &error), "100% ok");
    EXPECT_EQ(FormatChecked("%X", u"x", {255}, &error), "FF"); // letters ignore case in Delphi
    EXPECT_EQ(FormatChecked("%Lu", u"u", {qint64(0x100000005)}, &error, FormatDialect::Printf),
              "4294967301");

    struct Refusal
    {
        const char *pattern;
        const char16_t *allowed;
        FormatArgs args;
        FormatDialect dialect;
        const char *reason;
    };
    // "%X" is refused although "x" is allowed, because the printf dialect tells case apart. In
    // "%*d" the single 8 is used up as the width, so the value itself is the absent argument 2.
    // "%n" stays unknown to printf even when the caller lists it. The width 2147483648 is one more
    // than a signed 32-bit integer holds, and still gets the ordinary range message.
    const Refusal refusals[] = {
        {"%s", u"du", {1}, FormatDialect::Delphi, "the conversion \"s\" is not allowed here"},
        {"%X", u"x", {1}, FormatDialect::Printf, "the conversion \"X\" is not allowed here"},
        {"%d %d %d", u"d", {1}, FormatDialect::Delphi, "at character 4: it needs argument 2 but 1 given"},
        {"%*d", u"d", {8}, FormatDialect::Delphi, "it needs argument 2 but 1 given"},
        {"%.*s", u"s", {"a"}, FormatDialect::Delphi, "for \"*\" is a text"},
        {"%7:d", u"d", {1}, FormatDialect::Delphi, "it needs argument 8 but 1 given"},
        {"%d", u"d", {"abc"}, FormatDialect::Delphi, "argument 1 is a text"},
        {"%n", u"n", {1.0}, FormatDialect::Printf, "unknown conversion \"n\""},
        {"tail %", u"d", {1}, FormatDialect::Delphi, "the conversion is incomplete"},
        {"%2147483648d", u"d", {1}, FormatDialect::Delphi, "above 4096"},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.pattern);
        // Cleared for each case, so that a reason left by the previous one can't satisfy the check
        // below.
        error.clear();
        EXPECT_EQ(FormatChecked(QString::fromUtf8(r.pattern), r.allowed, r.args, &error, r.dialect),
                  std::nullopt);
        EXPECT_TRUE(error.contains(QString::fromUtf8(r.reason))) << error.toStdString();
    }
    EXPECT_EQ(FormatChecked("%s", u"d", {1}, nullptr), std::nullopt); // no error text wanted
}

TEST(FormatChecked, SurvivesRandomPatterns)
{
    // The fixed seed repeats the same patterns on each run, so a failing one can be found again.
    QRandomGenerator random(20240305);
    // Five percent signs make conversions frequent enough for short patterns to reach the parser's
    // branches.
    const QString alphabet = QStringLiteral("%%%%%-0*.:123456789hlLdiuxXcsfegnmpq s");
    for (int round = 0; round < 5000; ++round) {
        QString pattern;
        // The upper bound is exclusive, so patterns have 1 to 11 characters.
        const int length = random.bounded(1, 12);
        for (int i = 0; i < length; ++i)
            pattern += alphabet[random.bounded(alphabet.size())];
        for (FormatDialect dialect : {FormatDialect::Delphi, FormatDialect::Printf}) {
            QString error;
            const auto text = FormatChecked(pattern, u"diuxXcsfegnmp", {7, 2.5, "t"}, &error, dialect);
            // Text or a reason must come back; a refusal with an empty error would leave the
            // caller nothing to show.
            EXPECT_TRUE(text.has_value() || !error.isEmpty()) << pattern.toStdString();
        }
    }
}

class FormatDateTimeCases : public ::testing::TestWithParam<std::pair<const char *, const char *>> {};

TEST_P(FormatDateTimeCases, Formats)
{
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(GetParam().first), kAfternoon),
              QString::fromUtf8(GetParam().second));
}

// "m" means minutes when it follows an hour token, and months otherwise: "YYYY-MM-DD-HH-MM-SS"
// gives 03 first and 07 later. Letters outside quotes are tokens even within a word, so the "d" of
// "Build" turns into the day 5. An unclosed quote at the end adds nothing, and an empty pattern
// works like "c".
INSTANTIATE_TEST_SUITE_P(Tokens, FormatDateTimeCases, ::testing::Values(
    std::pair{"yyyy-mm-dd hh:nn:ss.zzz", "2024-03-05 14:07:09.045"},
    std::pair{"d/m/yy h:n:s z", "5/3/24 14:7:9 45"},
    std::pair{"yyy yyyyy", "2024 2024"},
    std::pair{"ddd dddd mmm mmmm aaa aaaa", "Tue Tuesday Mar March Tue Tuesday"},
    std::pair{"ddddd|dddddd|ddddddd", "05/03/2024|Tuesday, 5 March 2024|Tuesday, 5 March 2024"},
    std::pair{"c", "05/03/2024 14:07:09"},
    std::pair{"", "05/03/2024 14:07:09"},
    std::pair{"t|tt", "14:07|14:07:09"},
    std::pair{"hh:mm", "14:07"},
    std::pair{"YYYY-MM-DD-HH-MM-SS", "2024-03-05-14-07-09"},
    std::pair{"mmddyy", "030524"},
    std::pair{"yyyy_mm_dd", "2024_03_05"},
    std::pair{"yyyymmdd", "20240305"},
    std::pair{"ddddd\thh:nn:ss:zzz", "05/03/2024\t14:07:09:045"},
    std::pair{"hh am/pm|h AM/PM|h a/p|h ampm", "02 pm|2 PM|2 p|2 PM"},
    std::pair{"ddddd' at 't", "05/03/2024 at 14:07"},
    std::pair{"ddddd'", "05/03/2024"},
    std::pair{"\"yyyy\" yyyy 'h' \"it's\"", "yyyy 2024 h it's"},
    std::pair{"mm'/'dd'/'yyyy", "03/05/2024"},
    std::pair{"ddddd t", "05/03/2024 14:07"},
    std::pair{"Build yyyy", "Buil5 2024"}));

TEST(FormatDateTimeChecked, TakesOnlyDateAndTimeTokens)
{
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9));
    for (const auto &[pattern, text] : {std::pair{"yyyymmdd", "20240305"}, {"yy-mm-dd hh:nn:ss", "24-03-05 14:07:09"},
                                        {"d 'of' mmm, h am/pm", "5 of Mar, 2 pm"}, {"ddd\"x\"zzz", "Tuex000"},
                                        {"", "05/03/2024 14:07:09"}})
        EXPECT_EQ(FormatDateTimeChecked(pattern, at), QString::fromUtf8(text)) << pattern;
    // Stray letters, digits and percent signs are refused, and so are an unclosed quote and a
    // pattern without any date or time token. The empty pattern above is accepted, as it means the
    // default format.
    for (const char *pattern : {"yyyy%x", "Q1 yyyy", "dd 'open", "aa", "week ww", "%%%", "'date' - "})
        EXPECT_EQ(FormatDateTimeChecked(pattern, at), std::nullopt) << pattern;
}

TEST(FormatDateTime, MidnightNoonAndTheTwelveHourClock)
{
    const QDate day(2024, 3, 5);
    // "c" drops the time at midnight. Half a second past it still counts as midnight, since the
    // time part shows whole seconds.
    EXPECT_EQ(FormatDateTime("c", QDateTime(day, QTime(0, 0))), "05/03/2024");
    EXPECT_EQ(FormatDateTime("c", QDateTime(day, QTime(0, 0, 0, 500))), "05/03/2024");
    // On the twelve-hour clock hour 0 is shown as 12 am, and hour 12 stays 12 with pm.
    EXPECT_EQ(FormatDateTime("h:nn am/pm", QDateTime(day, QTime(0, 30))), "12:30 am");
    EXPECT_EQ(FormatDateTime("h:nn am/pm", QDateTime(day, QTime(12, 5))), "12:05 pm");
    // A quoted "a" does not end the search for the am/pm token.
    EXPECT_EQ(FormatDateTime("h 'a' ampm", QDateTime(day, QTime(23, 0))), "11 a PM");
    EXPECT_EQ(FormatDateTime("h 'x' hh", QDateTime(day, QTime(23, 0))), "23 x 23");
    EXPECT_EQ(FormatDateTime("c", QDateTime()), QString());
}

TEST(FormatDateTime, SettingsAreUsedAndNestingStops)
{
    FormatSettings settings;
    settings.dateSeparator = u'-';
    settings.timeSeparator = u'.';
    settings.shortDateFormat = QStringLiteral("yyyy/mm/dd");
    settings.timeAMString = QStringLiteral("vorm.");
    settings.timePMString = QStringLiteral("nachm.");
    // "/" and ":" stand for the configured separators, also inside the short date format that
    // "ddddd" brings in, so yyyy/mm/dd comes out with hyphens.
    EXPECT_EQ(FormatDateTime("ddddd hh:nn ampm", kAfternoon, settings), "2024-03-05 02.07 nachm.");

    // A date format that names itself must not recurse without end.
    settings.shortDateFormat = QStringLiteral("ddddd|yy");
    // The inner "ddddd" yields nothing, and the rest of the format is still carried out, leaving
    // "|24".
    EXPECT_EQ(FormatDateTime("ddddd", kAfternoon, settings), "|24");
}

TEST(FormatElapsed, ShowsMinutesSecondsAndMilliseconds)
{
    EXPECT_EQ(FormatElapsed("nn:ss.zzz", 3 * 60000 + 25045), "03:25.045");
    // Minutes stay within the hour: 2 h 5 min 1 s shows 05:01, and the two hours are lost unless
    // the pattern asks for them.
    EXPECT_EQ(FormatElapsed("nn:ss", 2 * 3600000 + 5 * 60000 + 1000), "05:01");
    // A negative duration is shown as zero.
    EXPECT_EQ(FormatElapsed("hh:nn:ss", -5), "00:00:00");
    // The duration is formatted as a date counted from Delphi's day zero, 30 December 1899. One
    // day and one hour therefore give day 31, not 1.
    EXPECT_EQ(FormatElapsed("d hh", 86400000 + 3600000), "31 01");
}

TEST(FloatToStr, ShortestGeneralForm)
{
    // At most 15 significant digits are kept, so 123456789012345678 becomes 1.23456789012346E17,
    // while the 15-digit number is written out. Small values change to an exponent between 0.0001
    // and 0.00001, and that exponent has neither padding nor a plus sign, unlike the 1E020 of
    // "%g".
    const std::pair<double, const char *> cases[] = {
        {1.5, "1.5"}, {0.1, "0.1"}, {3.0, "3"}, {-2.25, "-2.25"}, {0.0, "0"},
        {0.0001, "0.0001"}, {0.00001, "1E-5"}, {1e20, "1E20"}, {123456789012345.0, "123456789012345"},
        {123456789012345678.0, "1.23456789012346E17"}, {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"}, {-1e-300, "-1E-300"}, {5.33, "5.33"},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(FloatToStr(value), QString::fromUtf8(expected)) << value;
}

#pragma once
// Text formatting of the class library: Format, FormatDateTime, FloatToStr and
// the format settings they read. Stands in for the SysUtils routines and for
// the C runtime's sprintf that the programs use, so that no pattern is ever
// handed to a printf-style function of the C library.
//
// Two dialects share one engine:
// - Delphi (Format): %d %i %u %x %X %c %s %f %e %g %n %m %p, an argument index
//   "%1:s", "-" and "0" flags, width, precision, "*" for either, "%%". Hex
//   digits are upper case for %x too; %f, %n and %m default to two decimals,
//   %e and %g to 15 significant digits; real numbers round half away from zero
//   from their 18-digit decimal form. Conversion letters ignore case.
// - Printf (Sprintf): the C runtime's rules for %d %i %u %x %X %c %s %f %e %g
//   with the size modifiers h (16 bits), L and ll (64 bits): without one an
//   integer conversion sees only the low 32 bits of its argument. %x is lower
//   case, reals default to six decimals and round to the nearest binary value.
// In the Delphi dialect an integer conversion without a size modifier takes
// the argument at its own width (qint64 stays 64-bit); "h", "L" and "ll" act
// as in printf. "%04X" pads with zeros, "%4X" with blanks, in both dialects.
//
// Arguments must suit their conversions: integers for d i u x X p, reals for
// f e g n m, texts or characters for s, characters or integers for c. A wrong
// pattern or argument raises EConvertError with a message naming the pattern
// and the character where the fault lies. Patterns that come from a file, a
// script, the database or the operator go through FormatChecked, which also
// limits the conversions to those the caller allows and never throws.

#include "platform/Errors.h"

#include <QChar>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <concepts>
#include <optional>
#include <type_traits>

namespace platform {

// The formatting settings of the class library. The defaults are fixed and
// independent of the system locale, so files and logs read the same on every
// station: day/month/year dates, a 24-hour clock, "." for decimals, "," for
// thousands and English month and day names.
struct FormatSettings
{
    QChar decimalSeparator = u'.';
    QChar thousandSeparator = u',';
    QString currencyString = QStringLiteral("$"); // %m writes it before the number
    int currencyDecimals = 2;
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString timeAMString = QStringLiteral("AM");
    QString timePMString = QStringLiteral("PM");
    std::array<QString, 12> shortMonthNames = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
        QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    std::array<QString, 12> longMonthNames = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"), QStringLiteral("May"), QStringLiteral("June"),
        QStringLiteral("July"), QStringLiteral("August"), QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    // Sunday first, as the class library counts days of the week.
    std::array<QString, 7> shortDayNames = {
        QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
        QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")};
    std::array<QString, 7> longDayNames = {
        QStringLiteral("Sunday"), QStringLiteral("Monday"), QStringLiteral("Tuesday"),
        QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
        QStringLiteral("Saturday")};
};

const FormatSettings &defaultFormatSettings();
// The running system's separators and short date and long time formats, for
// texts meant for the user of this station (the build log).
FormatSettings systemFormatSettings();

enum class FormatDialect { Delphi, Printf };

// One argument of a format; built implicitly, so a list reads {count, name, 2.5}.
class FormatArg
{
public:
    enum class Kind { Integer, Real, Text, Character };

    template <std::integral T>
        requires(!std::same_as<T, bool>)
    FormatArg(T value)
        : m_kind(Kind::Integer),
          m_signed(std::is_signed_v<T>),
          m_bits(sizeof(T) > 4 ? 64 : 32),
          m_integer(static_cast<quint64>(
              static_cast<std::conditional_t<std::is_signed_v<T>, qint64, quint64>>(value)))
    {
    }
    FormatArg(double value);
    FormatArg(const QString &text);
    FormatArg(const char *utf8Text);
    FormatArg(QChar character);

    Kind kind() const { return m_kind; }
    bool isSigned() const { return m_signed; }
    // 32 or 64: the width of the integer type the argument was built from.
    int bits() const { return m_bits; }
    // The integer widened to 64 bits (sign-extended when signed).
    quint64 integerBits() const { return m_integer; }
    double real() const { return m_real; }
    const QString &text() const { return m_text; }
    QChar character() const { return m_character; }

private:
    Kind m_kind;
    bool m_signed = false;
    int m_bits = 0;
    quint64 m_integer = 0;
    double m_real = 0.0;
    QString m_text;
    QChar m_character;
};

using FormatArgs = QList<FormatArg>;

// Delphi Format; raises EConvertError on a faulty pattern or argument.
QString Format(const QString &pattern, const FormatArgs &args,
               const FormatSettings &settings = defaultFormatSettings());

// The C runtime's sprintf rules; raises EConvertError like Format.
QString Sprintf(const QString &pattern, const FormatArgs &args);

// For patterns from outside: refuses any conversion whose letter is not in
// allowedConversions (for example u"dux"; "%%" is always allowed), any
// reference to an argument beyond args, and everything Format refuses.
// Returns the text, or nothing with the reason in *error (when given).
std::optional<QString> FormatChecked(const QString &pattern, QStringView allowedConversions,
                                     const FormatArgs &args, QString *error,
                                     FormatDialect dialect = FormatDialect::Delphi);

// Delphi FormatDateTime: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy
// h hh n nn s ss z zzz t tt am/pm a/p ampm aaa aaaa, "/" and ":" as the
// settings' separators, '...' and "..." literals; m right after an hour token
// means minutes; an hour followed by an am/pm token counts 12 hours. An empty
// pattern means "c". Any pattern is accepted. An invalid value gives "".
QString FormatDateTime(const QString &pattern, const QDateTime &value,
                       const FormatSettings &settings = defaultFormatSettings());

// FormatDateTime for patterns from outside: every letter outside quotes
// must belong to one of the tokens above, every quote must close and one
// token at least must be there; nothing otherwise.
std::optional<QString> FormatDateTimeChecked(const QString &pattern, const QDateTime &value,
                                             const FormatSettings &settings = defaultFormatSettings());

// FormatDateTime of a span of time, as the class library formats the
// difference of two date-times: the span counts from 30 Dec 1899 00:00, so
// "nn:ss.zzz" shows minutes, seconds and milliseconds. Negative spans count as 0.
QString FormatElapsed(const QString &pattern, qint64 msecs,
                      const FormatSettings &settings = defaultFormatSettings());

// Delphi FloatToStr: up to 15 significant digits, no trailing zeros, the
// exponent form ("1.5E20", "1E-5") outside 0.0001 .. 10^15.
QString FloatToStr(double value, const FormatSettings &settings = defaultFormatSettings());

} // namespace platform

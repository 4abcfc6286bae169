/*
 * Formats numbers, texts and moments by patterns in the manner of Delphi's class library, with a
 * printf dialect beside it. Formatter copies literal text, parses one conversion at a time into a
 * Conversion and renders it with the next argument; parsing and rendering share one argument
 * position, and a mismatch throws EConvertError. Finite reals in the Delphi dialect pass through
 * DecimalDigits, so they are rounded as decimal digits, while the printf dialect leaves them to
 * std::to_chars. DateTimeWriter walks a date pattern token by token and re-enters itself for
 * nested formats. The public functions choose dialect, settings and error handling.
 */
#include "platform/DelphiFormat.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// Widths and precisions beyond this come from broken or hostile patterns.
constexpr int kMaxFieldSize = 4096;
// The class library works from 18 significant decimal digits of a real.
constexpr int kRealDigits = 18;

// The arguments go into one arg() call, which substitutes in a single pass; chained calls would
// also replace a "%2" that is part of the quoted pattern. The position is shown counted from one.
QString invalidFormat(const QString &pattern, qsizetype position, const QString &reason)
{
    return QStringLiteral("Invalid format \"%1\" at character %2: %3")
        .arg(pattern, QString::number(position + 1), reason);
}

QString kindName(FormatArg::Kind kind)
{
    switch (kind) {
    case FormatArg::Kind::Integer: return QStringLiteral("an integer");
    case FormatArg::Kind::Real: return QStringLiteral("a real number");
    case FormatArg::Kind::Text: return QStringLiteral("a text");
    case FormatArg::Kind::Character: return QStringLiteral("a character");
    }
    return {};
}

// A real as 0.digits x 10^exponent; no trailing zeros, empty for zero.
struct DecimalDigits
{
    // 1234.5 is held as "12345" with exponent 4, and 0.0625 as "625" with exponent -1. The
    // exponent is thus the number of digits before the decimal separator when it is positive.
    QByteArray digits;
    int exponent = 0;
};

// Takes the digits from the scientific form d.ddde±xx: the first character, then what stands
// between the point and the 'e'. The caller passes a finite value without its sign; the parsing
// relies on finding an 'e'.
DecimalDigits toDecimal(double magnitude)
{
    DecimalDigits d;
    if (magnitude == 0.0)
        return d;
    char buffer[64];
    // The precision counts the digits after the point, hence one less than the significant digits
    // wanted.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, kRealDigits - 1);
    const std::string_view text(buffer, result.ptr);
    const auto e = text.find('e');
    d.digits.append(text[0]);
    d.digits.append(text.substr(2, e - 2).data(), qsizetype(e - 2));
    int exponent = 0;
    // std::from_chars does not accept a leading plus sign, so it is skipped; a minus sign is left
    // for it to read.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    // Moving the point from behind the first digit to in front of it raises the exponent by one.
    d.exponent = exponent + 1;
    while (d.digits.endsWith('0'))
        d.digits.chop(1);
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
void roundDigits(DecimalDigits &d, qsizetype keep)
{
    // Nothing to cut off. Places beyond the stored digits are not filled in here, since digitAt()
    // reads them as zeros.
    if (keep >= d.digits.size())
        return;
    // The first digit then lies at least two places below the last one kept, so the value rounds
    // to zero. With two decimals 0.0009 has exponent -3 and keep is -1.
    if (keep < 0) {
        d = {};
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.truncate(keep);
    if (up) {
        // A carry runs through trailing nines, which become zeros and are therefore dropped. If
        // only nines were kept, the value grows by one place: 999.6 kept to three digits becomes
        // "1" with exponent 4, which is 1000.
        while (!d.digits.isEmpty() && d.digits.back() == '9')
            d.digits.chop(1);
        if (d.digits.isEmpty()) {
            d.digits = "1";
            ++d.exponent;
        } else {
            d.digits.back() = char(d.digits.back() + 1);
        }
    }
    // Cutting can expose zeros, as when "1002" is kept to three digits. They must go, because
    // generalText() takes the number of stored digits as the number to print and callers test for
    // zero by an empty string.
    while (d.digits.endsWith('0'))
        d.digits.chop(1);
    if (d.digits.isEmpty())
        d.exponent = 0;
}

// Positions outside the stored digits read as zero on both sides: behind them for trailing zeros,
// and before them (negative) for zeros that follow the decimal separator.
QChar digitAt(const DecimalDigits &d, qsizetype position)
{
    return position >= 0 && position < d.digits.size() ? QChar(d.digits[position]) : QChar(u'0');
}

QString integerPart(const DecimalDigits &d, QChar thousandSeparator)
{
    if (d.exponent <= 0)
        return QStringLiteral("0");
    QString text;
    for (int i = 0; i < d.exponent; ++i) {
        // A separator goes in where the number of digits still to come is a multiple of three.
        // With exponent 7 that is before i = 1 and i = 4, giving 1,234,567.
        if (!thousandSeparator.isNull() && i > 0 && (d.exponent - i) % 3 == 0)
            text += thousandSeparator;
        text += digitAt(d, i);
    }
    return text;
}

// Fixed form with exactly `decimals` digits after the separator.
QString fixedText(const DecimalDigits &d, int decimals, QChar decimalSeparator,
                  QChar thousandSeparator = QChar())
{
    QString text = integerPart(d, thousandSeparator);
    if (decimals > 0) {
        text += decimalSeparator;
        // With a negative exponent the first positions are negative and yield the leading zeros:
        // "63" with exponent -1 and three decimals reads positions -1, 0 and 1, giving 0.063.
        for (int i = 0; i < decimals; ++i)
            text += digitAt(d, d.exponent + i);
    }
    return text;
}

// minDigits pads the number itself, not counting the sign: 3 with a plus sign and three digits
// gives E+003, and -5 with no minimum gives E-5.
QString exponentText(int exponent, bool plusSign, int minDigits)
{
    QString text = QStringLiteral("E");
    if (exponent < 0)
        text += u'-';
    else if (plusSign)
        text += u'+';
    return text + QString::number(std::abs(exponent)).rightJustified(minDigits, u'0');
}

// Delphi's general form of a magnitude with at most `precision` significant digits.
QString generalText(double magnitude, int precision, int minExponentDigits, QChar decimalSeparator)
{
    DecimalDigits d = toDecimal(magnitude);
    // Rounding has to come before the choice of form, because a carry can raise the exponent:
    // 999.9 at three digits becomes "1" with exponent 4, which exceeds the precision and so takes
    // the exponent form.
    roundDigits(d, precision);
    if (d.digits.isEmpty())
        return QStringLiteral("0");
    // The fixed form reaches down to 0.0001 (exponent -3); 0.00001 is written as 1E-5. At the
    // upper end the integer part may have as many digits as the precision allows.
    if (d.exponent >= -3 && d.exponent <= precision) {
        QString text = integerPart(d, QChar());
        // Whole numbers have no digits left behind the integer part and get no decimal separator.
        if (d.digits.size() > d.exponent) {
            text += decimalSeparator;
            for (qsizetype i = 0; i < d.digits.size() - d.exponent; ++i)
                text += digitAt(d, d.exponent + i);
        }
        return text;
    }
    QString text(QChar(d.digits[0]));
    if (d.digits.size() > 1)
        text += decimalSeparator + QString::fromLatin1(d.digits.mid(1));
    return text + exponentText(d.exponent - 1, false, minExponentDigits);
}

struct Conversion
{
    qsizetype start = 0; // index of the '%'
    bool leftJustify = false;
    bool zeroPad = false;
    // In width and precision -1 means not given, which differs from 0: a precision of 0 cuts a
    // text to nothing or drops the decimals.
    int width = -1;
    int precision = -1;
    int sizeBits = 0; // 0: no size modifier, else 16 or 64
    QChar letter;     // as written
    char kind = 0;    // lower-case conversion
};

class Formatter
{
public:
    Formatter(const QString &pattern, const FormatArgs &args, FormatDialect dialect,
              const FormatSettings &settings, const QStringView *allowed)
        : m_pattern(pattern), m_args(args), m_dialect(dialect), m_settings(settings), m_allowed(allowed)
    {
    }

    // parse() and render() work on m_pos and m_argIndex. The loop hands m_pos the place behind the
    // '%' and goes on from wherever parse() left it.
    QString run()
    {
        QString out;
        qsizetype i = 0;
        while (i < m_pattern.size()) {
            const qsizetype percent = m_pattern.indexOf(u'%', i);
            if (percent < 0) {
                out += QStringView(m_pattern).mid(i);
                break;
            }
            out += QStringView(m_pattern).mid(i, percent - i);
            // Handled before parsing, so a doubled percent sign consumes no argument. A single one
            // at the end of the pattern goes on to parse(), which reports it as incomplete.
            if (percent + 1 < m_pattern.size() && m_pattern[percent + 1] == u'%') {
                out += u'%';
                i = percent + 2;
                continue;
            }
            m_pos = percent + 1;
            const Conversion c = parse(percent);
            out += render(c);
            i = m_pos;
        }
        return out;
    }

private:
    [[noreturn]] void fail(qsizetype position, const QString &reason) const
    {
        throw EConvertError(invalidFormat(m_pattern, position, reason));
    }

    bool atEnd() const { return m_pos >= m_pattern.size(); }
    // The null character at the end equals none of the characters parse() looks for, so its tests
    // need no bounds check of their own.
    QChar peek() const { return atEnd() ? QChar() : m_pattern[m_pos]; }

    // Gives out arguments in order and moves the shared index on. An explicit index in the pattern
    // changes where this continues, and the bounds check here also covers an index beyond the
    // list.
    const FormatArg &nextArgument(const Conversion &c)
    {
        if (m_argIndex >= m_args.size()) {
            fail(c.start, QStringLiteral("it needs argument %1 but %2 given")
                              .arg(QString::number(m_argIndex + 1), QString::number(m_args.size())));
        }
        return m_args[m_argIndex++];
    }

    int readNumber(const Conversion &c)
    {
        qint64 value = 0;
        while (isDigitAt(m_pos)) {
            value = value * 10 + (peek().unicode() - u'0');
            // Checked after each digit, so a long run of digits stops here well before the value
            // could overflow.
            if (value > kMaxFieldSize)
                fail(c.start, QStringLiteral("a width, precision or index above %1").arg(kMaxFieldSize));
            ++m_pos;
        }
        return int(value);
    }

    // A width or precision given as "*" comes from the next argument.
    int readStarNumber(const Conversion &c)
    {
        const FormatArg &arg = nextArgument(c);
        if (arg.kind() != FormatArg::Kind::Integer)
            fail(c.start, QStringLiteral("argument %1 for \"*\" is %2, not an integer")
                              .arg(QString::number(m_argIndex), kindName(arg.kind())));
        // A large unsigned value is capped just above the limit before the conversion to a signed
        // type, where it could turn negative; the range check below then refuses it.
        const qint64 value = arg.isSigned() ? qint64(arg.integerBits())
                                            : qint64(std::min<quint64>(arg.integerBits(), kMaxFieldSize + 1));
        if (value > kMaxFieldSize || value < -kMaxFieldSize)
            fail(c.start, QStringLiteral("a width or precision above %1").arg(kMaxFieldSize));
        return int(value);
    }

    bool isDigitAt(qsizetype p) const
    {
        return p < m_pattern.size() && m_pattern[p] >= u'0' && m_pattern[p] <= u'9';
    }

    // Looks ahead without moving m_pos, since digits after the '%' are an index only if a colon
    // follows. "%5d" is left for the width, while "%1:s" selects the second argument, as indexes
    // count from zero. Later conversions without an index carry on from there.
    void parseIndex(const Conversion &c)
    {
        qsizetype p = m_pos;
        while (isDigitAt(p))
            ++p;
        if (p == m_pos || p >= m_pattern.size() || m_pattern[p] != u':')
            return;
        if (m_dialect == FormatDialect::Printf)
            fail(c.start, QStringLiteral("argument indexes are not supported here"));
        m_argIndex = readNumber(c);
        ++m_pos; // ':'
    }

    // Reads the parts in their fixed order: index, flags, width, precision, size, letter.
    // Arguments for "*" are taken here, before render() takes the value, so "%*.*f" uses up width,
    // precision and number in that order.
    Conversion parse(qsizetype start)
    {
        Conversion c;
        c.start = start;
        parseIndex(c);
        for (;; ++m_pos) {
            if (peek() == u'-')
                c.leftJustify = true;
            else if (peek() == u'0')
                c.zeroPad = true;
            else
                break;
        }
        if (peek() == u'*') {
            ++m_pos;
            c.width = readStarNumber(c);
            // A negative width from an argument means left-justified in its absolute value: -8
            // acts like "%-8".
            if (c.width < 0) {
                c.leftJustify = true;
                c.width = -c.width;
            }
        } else if (isDigitAt(m_pos)) {
            c.width = readNumber(c);
        }
        if (peek() == u'.') {
            ++m_pos;
            if (peek() == u'*') {
                ++m_pos;
                // Any negative precision from an argument counts as not given.
                c.precision = std::max(readStarNumber(c), -1);
            } else {
                // With no digits after the point readNumber() returns 0, so "%.f" asks for no
                // decimals.
                c.precision = readNumber(c);
            }
        }
        if (peek() == u'h') {
            c.sizeBits = 16;
            ++m_pos;
        } else if (peek() == u'L') {
            c.sizeBits = 64;
            ++m_pos;
        } else if (peek() == u'l' && m_pos + 1 < m_pattern.size() && m_pattern[m_pos + 1] == u'l') {
            c.sizeBits = 64;
            m_pos += 2;
        }
        if (atEnd())
            fail(start, QStringLiteral("the conversion is incomplete"));
        c.letter = m_pattern[m_pos++];
        c.kind = conversionKind(c);
        // The letter as written is tested, not its lower-case kind, because in the printf dialect
        // x and X are allowed separately. Without a list every known conversion passes.
        if (m_allowed && !isAllowed(c.letter))
            fail(start, QStringLiteral("the conversion \"%1\" is not allowed here").arg(c.letter));
        return c;
    }

    char conversionKind(const Conversion &c) const
    {
        const QChar letter = c.letter;
        const char16_t code = letter.unicode();
        if (m_dialect == FormatDialect::Delphi) {
            // Only ASCII letters are folded, so that no other character can be lowered into a
            // valid conversion.
            const char16_t lower = code < 128 ? QChar::toLower(code) : code;
            if (QStringView(u"diuxcsfegnmp").contains(QChar(lower)))
                return char(lower);
        } else if (QStringView(u"diuxXcsfeg").contains(letter)) {
            // X is folded to the kind x here; integerText() looks at the letter as written to
            // choose upper-case digits.
            return char(QChar::toLower(code));
        }
        fail(c.start, QStringLiteral("unknown conversion \"%1\"").arg(letter));
    }

    bool isAllowed(QChar letter) const
    {
        const Qt::CaseSensitivity cs = m_dialect == FormatDialect::Delphi ? Qt::CaseInsensitive
                                                                           : Qt::CaseSensitive;
        return m_allowed->contains(letter, cs);
    }

    const FormatArg &argumentOf(const Conversion &c, std::initializer_list<FormatArg::Kind> kinds)
    {
        const FormatArg &arg = nextArgument(c);
        if (std::find(kinds.begin(), kinds.end(), arg.kind()) == kinds.end()) {
            // nextArgument() has already moved on, so m_argIndex is now this argument's number
            // counted from one.
            fail(c.start, QStringLiteral("argument %1 is %2, which does not suit \"%%3\"")
                              .arg(QString::number(m_argIndex), kindName(arg.kind()), QString(c.letter)));
        }
        return arg;
    }

    // Sign and body come separately so that zeros can go between them: -42 in "%06d" becomes
    // -00042. Left justification takes precedence over zero padding. Without a width the fill is
    // negative and the text is returned unpadded, and a text longer than the width is not cut.
    static QString padded(const Conversion &c, const QString &sign, const QString &body, bool zeroAllowed)
    {
        const qsizetype fill = c.width - sign.size() - body.size();
        if (fill <= 0)
            return sign + body;
        if (c.leftJustify)
            return sign + body + QString(fill, u' ');
        if (c.zeroPad && zeroAllowed)
            return sign + QString(fill, u'0') + body;
        return QString(fill, u' ') + sign + body;
    }

    QString render(const Conversion &c)
    {
        switch (c.kind) {
        case 'd': case 'i': case 'u': case 'x':
            return integerText(c);
        case 'p':
            return pointerText(c);
        case 'c': {
            const FormatArg &arg = argumentOf(c, {FormatArg::Kind::Character, FormatArg::Kind::Integer});
            // An integer argument stands for a UTF-16 code unit; bits above the lowest 16 are
            // dropped.
            const QChar ch = arg.kind() == FormatArg::Kind::Character ? arg.character()
                                                                       : QChar(char16_t(arg.integerBits()));
            return padded(c, {}, QString(ch), false);
        }
        case 's': {
            const FormatArg &arg = argumentOf(c, {FormatArg::Kind::Text, FormatArg::Kind::Character});
            QString text = arg.kind() == FormatArg::Kind::Text ? arg.text() : QString(arg.character());
            // For texts the precision is a maximum length, applied before padding.
            if (c.precision >= 0)
                text.truncate(c.precision);
            return padded(c, {}, text, false);
        }
        default:
            return realText(c);
        }
    }

    QString integerText(const Conversion &c)
    {
        const FormatArg &arg = argumentOf(c, {FormatArg::Kind::Integer});
        const bool signedConversion = c.kind == 'd' || c.kind == 'i';
        int bits = c.sizeBits;
        bool asSigned = signedConversion;
        // Without a size modifier the Delphi dialect follows the argument's own width and
        // signedness, so an unsigned argument prints without a minus sign even under %d. The
        // printf dialect assumes 32 bits and lets the conversion decide about the sign.
        if (bits == 0 && m_dialect == FormatDialect::Delphi) {
            bits = arg.bits();
            asSigned = signedConversion && arg.isSigned();
        } else if (bits == 0) {
            bits = 32;
        }
        // Shifting a 64-bit value by 64 is undefined, so the full mask is written out separately.
        const quint64 mask = bits == 64 ? ~quint64(0) : (quint64(1) << bits) - 1;
        quint64 value = arg.integerBits() & mask;
        const bool negative = asSigned && ((value >> (bits - 1)) & 1);
        // Two's complement within the chosen width gives the magnitude. 40000 under "%hd" has bit
        // 15 set, so it becomes 65536 - 40000 = 25536 and prints as -25536.
        if (negative)
            value = (~value + 1) & mask;

        QString digits;
        // In C, a zero printed with precision 0 has no digits; the Delphi dialect still prints
        // "0".
        if (!(value == 0 && c.precision == 0 && m_dialect == FormatDialect::Printf))
            digits = QString::number(value, c.kind == 'x' ? 16 : 10);
        if (c.kind == 'x' && (m_dialect == FormatDialect::Delphi || c.letter == u'X'))
            digits = digits.toUpper();
        if (c.precision > digits.size())
            digits = digits.rightJustified(c.precision, u'0');
        // A given precision switches zero padding off, as the digits are already filled to their
        // minimum: 5 under "%8.3d" or "%08.3d" is 005 after five spaces.
        return padded(c, negative ? QStringLiteral("-") : QString(), digits, c.precision < 0);
    }

    QString pointerText(const Conversion &c)
    {
        const FormatArg &arg = argumentOf(c, {FormatArg::Kind::Integer});
        // One hexadecimal digit stands for four bits, so a 32-bit argument fills 8 places and a
        // 64-bit one 16.
        const QString digits = QString::number(arg.integerBits() & (arg.bits() == 64 ? ~quint64(0) : 0xFFFFFFFFu), 16)
                                   .toUpper()
                                   .rightJustified(arg.bits() / 4, u'0');
        return padded(c, {}, digits, false);
    }

    QString realText(const Conversion &c)
    {
        const double value = argumentOf(c, {FormatArg::Kind::Real}).real();
        const double magnitude = std::fabs(value);
        // Leaves before any digits are taken, because toDecimal() needs a finite value. Zero
        // padding is refused, since zeros before "inf" or "nan" make no number.
        if (!std::isfinite(value)) {
            const bool delphi = m_dialect == FormatDialect::Delphi;
            QString text = std::isnan(value) ? QStringLiteral("nan") : QStringLiteral("inf");
            return padded(c, std::signbit(value) ? QStringLiteral("-") : QString(),
                          delphi ? text.toUpper() : text, false);
        }
        // The sign comes from the sign bit here, so a negative zero keeps its minus as in C. The
        // rounding differs as well: 0.125 with two decimals gives 0.12 here, by an exact tie going
        // to the even digit, and 0.13 in the Delphi branch below.
        if (m_dialect == FormatDialect::Printf)
            return padded(c, std::signbit(value) ? QStringLiteral("-") : QString(), printfReal(c, magnitude), true);

        const QChar point = m_settings.decimalSeparator;
        QString body;
        bool isZero = false;
        switch (c.kind) {
        case 'e': {
            // The precision of e counts all significant digits, including the one before the
            // separator, and is held between 1 and 18.
            const int digits = c.precision < 0 ? 15 : std::clamp(c.precision, 1, kRealDigits);
            DecimalDigits d = toDecimal(magnitude);
            roundDigits(d, digits);
            isZero = d.digits.isEmpty();
            body = QString(digitAt(d, 0));
            if (digits > 1) {
                body += point;
                for (int i = 1; i < digits; ++i)
                    body += digitAt(d, i);
            }
            // Zero is stored with exponent 0, and subtracting one would print it as E-001.
            body += exponentText(isZero ? 0 : d.exponent - 1, true, 3);
            break;
        }
        case 'g': {
            const int digits = c.precision < 0 ? 15 : std::clamp(c.precision, 1, kRealDigits);
            body = generalText(magnitude, digits, 3, point);
            isZero = body == u"0";
            break;
        }
        default: { // f n m
            const int decimals = c.precision >= 0 ? c.precision
                                 : c.kind == 'm' ? m_settings.currencyDecimals
                                                 : 2;
            DecimalDigits d = toDecimal(magnitude);
            // The digits to keep are those before the separator plus the decimals. 999.996 with
            // two decimals keeps 3 + 2 digits, carries to "1" with exponent 4 and prints as
            // 1000.00; fixedText() must therefore see the exponent after rounding.
            roundDigits(d, d.exponent + decimals);
            isZero = d.digits.isEmpty();
            body = fixedText(d, decimals, point, c.kind == 'f' ? QChar() : m_settings.thousandSeparator);
            // The currency string is part of the body, so the minus sign goes in front of it. Zero
            // padding is off for m below, as the zeros would land before the currency string.
            if (c.kind == 'm')
                body.prepend(m_settings.currencyString);
            break;
        }
        }
        // A value that rounds to zero loses its sign: -0.001 with two decimals is 0.00.
        const bool negative = value < 0 && !isZero;
        return padded(c, negative ? QStringLiteral("-") : QString(), body, c.kind != 'm');
    }

    static QString printfReal(const Conversion &c, double magnitude)
    {
        const int precision = c.precision < 0 ? 6 : c.precision;
        const std::chars_format format = c.kind == 'f'   ? std::chars_format::fixed
                                         : c.kind == 'e' ? std::chars_format::scientific
                                                         : std::chars_format::general;
        // The longest fixed form of a double has 309 digits before the point, and the precision is
        // at most kMaxFieldSize, so the 400 extra bytes cover integer part and point.
        std::vector<char> buffer(kMaxFieldSize + 400);
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, format, precision);
        return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    }

    // Pattern, arguments and settings are held by reference and the allowed list by pointer, so a
    // Formatter must not outlive them. The callers build it and run it within one expression.
    const QString &m_pattern;
    const FormatArgs &m_args;
    FormatDialect m_dialect;
    const FormatSettings &m_settings;
    const QStringView *m_allowed;
    qsizetype m_pos = 0;
    // Zero-based index of the next argument, shared by values, "*" fields and explicit indexes.
    qsizetype m_argIndex = 0;
};

// Writes a date and time by a pattern; patterns nest (ddddd, c, t) two levels deep.
class DateTimeWriter
{
public:
    DateTimeWriter(QDate date, QTime time, const FormatSettings &settings)
        : m_date(date), m_time(time), m_settings(settings)
    {
    }

    // Output, nesting level and clock mode build up in members, so an object serves for one run.
    QString run(const QString &pattern)
    {
        append(pattern.isEmpty() ? QStringView(u"c") : QStringView(pattern));
        return m_out;
    }

private:
    void number(int value, qsizetype minDigits)
    {
        m_out += QString::number(value).rightJustified(minDigits, u'0');
    }

    const QString &dayName(const std::array<QString, 7> &names) const
    {
        // Qt numbers the days from Monday = 1 to Sunday = 7; the remainder puts Sunday at 0, where
        // the name arrays begin.
        return names[m_date.dayOfWeek() % 7];
    }

    // An hour is on the 12-hour clock when an am/pm token follows before the next hour.
    void checkTwelveHour(QStringView format, qsizetype from)
    {
        bool quoted = false;
        for (qsizetype p = from; p < format.size(); ++p) {
            const QChar ch = format[p];
            if ((ch == u'a' || ch == u'A') && !quoted) {
                const QStringView rest = format.mid(p);
                if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)
                    || rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)
                    || rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive))
                    m_twelveHour = true;
                // The first unquoted 'a' settles the matter, whether or not it starts an am/pm
                // token.
                return;
            }
            if (ch == u'h' || ch == u'H')
                return;
            if (ch == u'\'' || ch == u'"')
                quoted = !quoted;
        }
    }

    // Handles a token starting with 'a'; returns how many more characters it used.
    qsizetype appendAmPm(QStringView rest)
    {
        const bool pm = m_time.hour() >= 12;
        if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
            // The letters are copied from the pattern itself, offset 3 being the "pm" half, so
            // their case is kept: "AM/PM" gives PM. The caller has already passed the first of the
            // five characters, hence the 4 returned.
            m_out += rest.mid(pm ? 3 : 0, 2);
            m_twelveHour = true;
            return 4;
        }
        if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
            m_out += rest[pm ? 2 : 0];
            m_twelveHour = true;
            return 2;
        }
        if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
            m_out += pm ? m_settings.timePMString : m_settings.timeAMString;
            m_twelveHour = true;
            return 3;
        }
        if (rest.startsWith(QLatin1String("aaaa"), Qt::CaseInsensitive)) {
            m_out += dayName(m_settings.longDayNames);
            return 3;
        }
        if (rest.startsWith(QLatin1String("aaa"), Qt::CaseInsensitive)) {
            m_out += dayName(m_settings.shortDayNames);
            return 2;
        }
        // An 'a' that starts no known token is copied as a literal.
        m_out += rest[0];
        return 0;
    }

    void append(QStringView format)
    {
        // Ends the nesting: run() enters at level 0 and a nested format at level 1, so a date
        // format that itself contains ddddd adds nothing there instead of recursing without end.
        if (m_level >= 2)
            return;
        ++m_level;
        m_lastToken = u' ';
        qsizetype i = 0;
        while (i < format.size()) {
            const QChar starter = format[i++];
            // Counts the starter and its repeats and moves i past them. The comparison is exact,
            // so a change of case begins a new token although tokens are matched without regard to
            // case.
            const auto runLength = [&] {
                qsizetype count = 1;
                while (i < format.size() && format[i] == starter) {
                    ++i;
                    ++count;
                }
                return count;
            };
            char16_t token = starter.unicode();
            if (token >= u'a' && token <= u'z')
                token = char16_t(token - 32);
            if (token >= u'A' && token <= u'Z') {
                // An m straight after an hour token means minutes. Only letters update
                // m_lastToken, so the colon in "hh:mm" does not come between them. It is recorded
                // as N, so a further m after it is a month again.
                if (token == u'M' && m_lastToken == u'H')
                    token = u'N';
                m_lastToken = token;
            }
            switch (token) {
            case u'Y': {
                const qsizetype count = runLength();
                // One or two letters give the year within the century (2024 becomes 24); three or
                // more give four digits.
                if (count <= 2)
                    number(m_date.year() % 100, 2);
                else
                    number(m_date.year(), 4);
                break;
            }
            case u'M': {
                const qsizetype count = runLength();
                // The count doubles as the minimum number of digits: March is 3 for "m" and 03 for
                // "mm".
                if (count <= 2)
                    number(m_date.month(), count);
                else
                    m_out += (count == 3 ? m_settings.shortMonthNames : m_settings.longMonthNames)[m_date.month() - 1];
                break;
            }
            case u'D': {
                const qsizetype count = runLength();
                if (count <= 2)
                    number(m_date.day(), count);
                else if (count == 3)
                    m_out += dayName(m_settings.shortDayNames);
                else if (count == 4)
                    m_out += dayName(m_settings.longDayNames);
                else
                    append(count == 5 ? m_settings.shortDateFormat : m_settings.longDateFormat);
                break;
            }
            case u'H': {
                const qsizetype count = runLength();
                // The am/pm token usually stands behind the hour, so the rest of the pattern is
                // searched before the hour is written.
                checkTwelveHour(format, i);
                int hour = m_time.hour();
                if (m_twelveHour)
                    hour = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
                number(hour, std::min<qsizetype>(count, 2));
                break;
            }
            case u'N':
                // Longer runs are consumed whole but pad to two digits at most.
                number(m_time.minute(), std::min<qsizetype>(runLength(), 2));
                break;
            case u'S':
                number(m_time.second(), std::min<qsizetype>(runLength(), 2));
                break;
            case u'Z':
                number(m_time.msec(), std::min<qsizetype>(runLength(), 3));
                break;
            case u'T':
                // A single t takes the short time format, a longer run the long one.
                append(runLength() == 1 ? m_settings.shortTimeFormat : m_settings.longTimeFormat);
                break;
            case u'A':
                i += appendAmPm(format.mid(i - 1));
                break;
            case u'C':
                runLength();
                append(m_settings.shortDateFormat);
                // A time of exactly midnight is left out, so a plain date prints without 00:00:00.
                // Milliseconds do not count: with only those set, the date still stands alone.
                if (m_time.hour() != 0 || m_time.minute() != 0 || m_time.second() != 0) {
                    m_out += u' ';
                    append(m_settings.longTimeFormat);
                }
                break;
            case u'/':
                // A null separator in the settings leaves the character out entirely.
                if (!m_settings.dateSeparator.isNull())
                    m_out += m_settings.dateSeparator;
                break;
            case u':':
                if (!m_settings.timeSeparator.isNull())
                    m_out += m_settings.timeSeparator;
                break;
            case u'\'':
            case u'"': {
                // An unclosed quote runs to the end of the pattern.
                qsizetype end = format.indexOf(starter, i);
                // The position behind the closing quote would then lie past the end, which the
                // std::min below prevents.
                if (end < 0)
                    end = format.size();
                m_out += format.mid(i, end - i);
                i = std::min(end + 1, format.size());
                break;
            }
            default:
                m_out += starter;
            }
        }
        --m_level;
    }

    QDate m_date;
    QTime m_time;
    const FormatSettings &m_settings;
    QString m_out;
    int m_level = 0;
    char16_t m_lastToken = u' ';
    // Stays set once an am/pm token was found, so later hours, also those in nested formats, use
    // the 12-hour clock too.
    bool m_twelveHour = false;
};

} // namespace

const FormatSettings &defaultFormatSettings()
{
    // Built at the first call and kept for the rest of the program, so the returned reference
    // stays valid and can serve several callers.
    static const FormatSettings settings;
    return settings;
}

namespace {

// A Qt date or time pattern in the class library's tokens: M is the month
// there, m the minute; ap is ampm. Quoted literals pass as they are.
QString delphiPattern(const QString &qtPattern)
{
    QString out;
    bool quoted = false;
    for (int i = 0; i < qtPattern.size(); ++i) {
        const QChar c = qtPattern[i];
        if (c == u'\'') {
            quoted = !quoted;
            out += c;
        } else if (quoted) {
            out += c;
        } else if (c == u'M') {
            out += u'm';
        } else if (c == u'm') {
            // Written as n, minutes no longer depend on following an hour token, which
            // DateTimeWriter requires of an m.
            out += u'n';
        } else if (c == u'H') {
            out += u'h';
        } else if ((c == u'a' || c == u'A') && i + 1 < qtPattern.size()
                   && (qtPattern[i + 1] == u'p' || qtPattern[i + 1] == u'P')) {
            out += QStringLiteral("ampm");
            // Skips the 'p', as both letters were replaced together.
            ++i;
        } else if (c == u't') {
            // time zone: the class library has none
        } else {
            out += c;
        }
    }
    // Dropping the time zone can leave its space behind: "HH:mm:ss t" becomes "hh:nn:ss" only
    // after trimming.
    return out.trimmed();
}

} // namespace

// Takes separators, formats and am/pm texts from the system locale; the settings not assigned here
// keep the defaults of FormatSettings.
FormatSettings systemFormatSettings()
{
    const QLocale locale = QLocale::system();
    FormatSettings settings;
    // The settings hold a single character, while Qt returns a string; only its first character is
    // used.
    settings.decimalSeparator = locale.decimalPoint().at(0);
    // A locale without a group separator falls back to a comma, because at(0) needs a non-empty
    // string.
    settings.thousandSeparator = locale.groupSeparator().isEmpty() ? u',' : locale.groupSeparator().at(0);
    settings.shortDateFormat = delphiPattern(locale.dateFormat(QLocale::ShortFormat));
    settings.longTimeFormat = delphiPattern(locale.timeFormat(QLocale::LongFormat));
    settings.shortTimeFormat = delphiPattern(locale.timeFormat(QLocale::ShortFormat));
    settings.timeAMString = locale.amText();
    settings.timePMString = locale.pmText();
    return settings;
}

FormatArg::FormatArg(double value) : m_kind(Kind::Real), m_real(value) {}

FormatArg::FormatArg(const QString &text) : m_kind(Kind::Text), m_text(text) {}

FormatArg::FormatArg(const char *utf8Text) : m_kind(Kind::Text), m_text(QString::fromUtf8(utf8Text)) {}

FormatArg::FormatArg(QChar character) : m_kind(Kind::Character), m_character(character) {}

// Throws EConvertError when the pattern is malformed or an argument is missing or of the wrong
// kind. Arguments left over are ignored.
QString Format(const QString &pattern, const FormatArgs &args, const FormatSettings &settings)
{
    return Formatter(pattern, args, FormatDialect::Delphi, settings, nullptr).run();
}

QString Sprintf(const QString &pattern, const FormatArgs &args)
{
    return Formatter(pattern, args, FormatDialect::Printf, defaultFormatSettings(), nullptr).run();
}

std::optional<QString> FormatChecked(const QString &pattern, QStringView allowedConversions,
                                     const FormatArgs &args, QString *error, FormatDialect dialect)
{
    try {
        // The pointer to the allowed letters refers to this function's parameter, which outlives
        // the temporary Formatter. Just EConvertError is turned into an empty result; other
        // exceptions pass through.
        return Formatter(pattern, args, dialect, defaultFormatSettings(), &allowedConversions).run();
    } catch (const EConvertError &e) {
        if (error)
            *error = e.message();
        return std::nullopt;
    }
}

QString FormatDateTime(const QString &pattern, const QDateTime &value, const FormatSettings &settings)
{
    // An invalid moment formats as an empty string, whatever the pattern.
    if (!value.isValid())
        return {};
    return DateTimeWriter(value.date(), value.time(), settings).run(pattern);
}

namespace {

// Whether every letter outside quotes belongs to a token, every quote
// closes and at least one token is there: a pattern of literals alone
// formats no part of the moment.
bool isDateTimePattern(const QString &pattern)
{
    // The first match is taken, so "aaaa" has to stand before "aaa"; otherwise the fourth letter
    // would be left over and refused.
    static const QStringList amPm{"am/pm", "a/p", "ampm", "aaaa", "aaa"};
    static const QString tokens = QStringLiteral("ymdhnsztc");
    bool token = false;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            // Stricter than DateTimeWriter, which lets an unclosed quote run to the end of the
            // pattern.
            if (end < 0)
                return false;
            i = end + 1;
        } else if (c.toLower() == u'a') {
            const QStringView rest = QStringView(pattern).mid(i);
            const auto match = std::find_if(amPm.begin(), amPm.end(), [&](const QString &am) {
                return rest.startsWith(am, Qt::CaseInsensitive);
            });
            // A lone 'a' is refused here, although DateTimeWriter would copy it as a literal.
            if (match == amPm.end())
                return false;
            i += match->size();
            token = true;
        } else if (c.isLetter()) {
            if (!tokens.contains(c.toLower()))
                return false;
            token = true;
            ++i;
        } else {
            ++i;
        }
    }
    return token || pattern.isEmpty(); // an empty pattern formats as "c"
}

} // namespace

std::optional<QString> FormatDateTimeChecked(const QString &pattern, const QDateTime &value,
                                             const FormatSettings &settings)
{
    // The empty result speaks of the pattern alone. An invalid moment with a good pattern still
    // returns a value, namely an empty string.
    if (!isDateTimePattern(pattern))
        return std::nullopt;
    return FormatDateTime(pattern, value, settings);
}

QString FormatElapsed(const QString &pattern, qint64 msecs, const FormatSettings &settings)
{
    constexpr qint64 msecsPerDay = 24 * 60 * 60 * 1000;
    msecs = std::max<qint64>(msecs, 0);
    // Day zero of Delphi's date type is 30 December 1899, and the elapsed time is laid out from
    // there as a moment. 26 hours become 31 December 1899, 02:00, so an hour token shows 2 and
    // whole days appear only in the date tokens. Negative durations count as zero.
    const QDate date = QDate(1899, 12, 30).addDays(msecs / msecsPerDay);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(msecs % msecsPerDay));
    return DateTimeWriter(date, time, settings).run(pattern);
}

QString FloatToStr(double value, const FormatSettings &settings)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    if (std::isinf(value))
        return sign + QStringLiteral("INF");
    // Fifteen digits hide the binary remainder of a double, so 0.1 prints as 0.1 although its
    // 18-digit form ends in a 6. With no minimum for the exponent digits, 1e15 prints as 1E15,
    // where Format() with %g writes 1E015.
    const QString body = generalText(std::fabs(value), 15, 0, settings.decimalSeparator);
    return (body == u"0" ? QString() : sign) + body;
}

} // namespace platform

#include "platform/IntegerText.h"

#include "platform/TextTrim.h"

#include <QtNumeric>

namespace platform {

namespace {

bool isX(QChar c)
{
    return c == u'x' || c == u'X';
}

// The markers that may open hexadecimal digits.
struct MarkerSet {
    bool dollar; // "$"
    bool x;      // "x" alone
    bool zeroX;  // "0x"
};

constexpr MarkerSet markerSet(HexMarkers markers)
{
    return markers == HexMarkers::Dollar ? MarkerSet{true, false, false} : MarkerSet{true, true, true};
}

constexpr MarkerSet markerSet(DollarHex dollar)
{
    return {dollar == DollarHex::Allowed, false, true};
}

// Adds the digits to magnitude; false at a character that is no digit of
// base or when the value passes limit.
template <quint64 Base>
bool accumulate(QStringView digits, quint64 limit, quint64 &magnitude)
{
    for (const QChar c : digits) {
        const auto digit = quint64(unsigned(hexDigitValue(c))); // no digit: far above any base
        if (digit >= Base || qMulOverflow(magnitude, Base, &magnitude) || qAddOverflow(magnitude, digit, &magnitude) ||
            magnitude > limit)
            return false;
    }
    return true;
}

// The two's complement of the number in text, in its low Bits bits; false
// when the text is no number of that width.
template <int Bits>
bool integerBits(QStringView text, MarkerSet markers, quint64 &value)
{
    qsizetype at = 0;
    while (at < text.size() && text[at] == u' ')
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    QStringView digits = text.mid(at);
    bool hex = true;
    if (!digits.isEmpty() && ((markers.dollar && digits.front() == u'$') || (markers.x && isX(digits.front()))))
        digits = digits.mid(1);
    else if (markers.zeroX && digits.size() >= 2 && digits.front() == u'0' && isX(digits[1]))
        digits = digits.mid(2);
    else
        hex = false;
    if (digits.isEmpty())
        return false;

    constexpr quint64 allOnes = ~quint64(0) >> (64 - Bits);
    quint64 magnitude = 0;
    const bool read = hex ? accumulate<16>(digits, allOnes, magnitude)
                          : accumulate<10>(digits, (allOnes >> 1) + (negative ? 1 : 0), magnitude);
    value = negative ? 0 - magnitude : magnitude;
    return read;
}

std::optional<qint64> toInt64(QStringView text, MarkerSet markers)
{
    quint64 bits = 0;
    if (integerBits<64>(text, markers, bits))
        return qint64(bits);
    return std::nullopt;
}

std::optional<int> toInt(QStringView text, MarkerSet markers)
{
    quint64 bits = 0;
    if (integerBits<32>(text, markers, bits))
        return int(quint32(bits));
    return std::nullopt;
}

} // namespace

std::optional<qint64> textToInt64(QStringView text, HexMarkers markers)
{
    return toInt64(text, markerSet(markers));
}

std::optional<int> textToInt(QStringView text, HexMarkers markers)
{
    return toInt(text, markerSet(markers));
}

std::optional<qint64> readNumber64(QStringView text, DollarHex dollar)
{
    return toInt64(trimBlanksAndControls(text.toString()), markerSet(dollar));
}

std::optional<int> readNumber(QStringView text, DollarHex dollar)
{
    return toInt(trimBlanksAndControls(text.toString()), markerSet(dollar));
}

std::optional<quint64> readUnsigned64(QStringView text, DollarHex dollar)
{
    const QString number = trimBlanksAndControls(text.toString());
    if (number.startsWith(u'-') || number.startsWith(u'+'))
        return std::nullopt;
    if (const std::optional<qint64> value = toInt64(number, markerSet(dollar)))
        return quint64(*value);
    // Decimal beyond the signed range.
    bool ok = false;
    const quint64 value = number.toULongLong(&ok, 10);
    return ok && !number.isEmpty() && number.front().isDigit() ? std::optional<quint64>(value) : std::nullopt;
}

} // namespace platform

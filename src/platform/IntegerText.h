#pragma once
// Integer texts: the class library's conversion (StrToInt, StrToInt64) and
// the suite's number reader built on it. Both take a sign, then decimal
// digits, or hexadecimal digits after a marker. Hexadecimal may use every bit
// of the width and so wrap into the negative range; decimal must fit the
// signed range.

#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace platform {

enum class HexMarkers {
    Dollar,      // "$" only
    DollarXOr0x, // "$", "x" or "0x", in either case
};

// 0 to 15 for a hexadecimal digit in either case, -1 for any other character.
// Inline: number reading calls it for every character.
inline int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// Empty when the text is no number or does not fit 64 bits.
std::optional<qint64> textToInt64(QStringView text, HexMarkers markers = HexMarkers::DollarXOr0x);

// Empty when the text is no number or does not fit 32 bits.
std::optional<int> textToInt(QStringView text, HexMarkers markers = HexMarkers::DollarXOr0x);

// Whether a number text may mark hexadecimal with "$" as well as "0x".
enum class DollarHex { Allowed, Refused };

// A number text as the suite's number boxes read it: blanks and control
// characters around it allowed, then the conversion above with "0x" (either
// case) and, where allowed, "$" as the hexadecimal markers. Empty when the
// text is no number of the width.
std::optional<qint64> readNumber64(QStringView text, DollarHex dollar);
std::optional<int> readNumber(QStringView text, DollarHex dollar);

// The same for an unsigned value (signatures, passwords, ranges): no sign,
// decimal up to 2^64 - 1.
std::optional<quint64> readUnsigned64(QStringView text, DollarHex dollar);

} // namespace platform

#include "platform/IntegerText.h"

#include <QtNumeric>

namespace platform {

namespace {

bool isX(QChar c)
{
    return c == u'x' || c == u'X';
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
bool integerBits(QStringView text, HexMarkers markers, quint64 &value)
{
    qsizetype at = 0;
    while (at < text.size() && text[at] == u' ')
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    QStringView digits = text.mid(at);
    const bool allMarkers = markers == HexMarkers::DollarXOr0x;
    bool hex = true;
    if (!digits.isEmpty() && (digits.front() == u'$' || (allMarkers && isX(digits.front()))))
        digits = digits.mid(1);
    else if (allMarkers && digits.size() >= 2 && digits.front() == u'0' && isX(digits[1]))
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

} // namespace

std::optional<qint64> textToInt64(QStringView text, HexMarkers markers)
{
    quint64 bits = 0;
    if (integerBits<64>(text, markers, bits))
        return qint64(bits);
    return std::nullopt;
}

std::optional<int> textToInt(QStringView text, HexMarkers markers)
{
    quint64 bits = 0;
    if (integerBits<32>(text, markers, bits))
        return int(quint32(bits));
    return std::nullopt;
}

} // namespace platform

#include "platform/IntegerText.h"

#include <QtNumeric>

namespace platform {

int hexDigitValue(QChar c)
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

namespace {

// The two's complement of the number in text, in its low bits bits.
std::optional<quint64> integerBits(QStringView text, int bits, HexMarkers markers)
{
    qsizetype at = 0;
    while (at < text.size() && text[at] == u' ')
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    QStringView digits = text.mid(at);
    const bool allMarkers = markers == HexMarkers::DollarXOr0x;
    int base = 16;
    if (digits.startsWith(u'$') || (allMarkers && digits.startsWith(u'x', Qt::CaseInsensitive)))
        digits = digits.mid(1);
    else if (allMarkers && digits.startsWith(u"0x", Qt::CaseInsensitive))
        digits = digits.mid(2);
    else
        base = 10;
    if (digits.isEmpty())
        return std::nullopt;

    const quint64 allOnes = ~quint64(0) >> (64 - bits);
    const quint64 limit = base == 16 ? allOnes : (allOnes >> 1) + (negative ? 1 : 0);
    quint64 magnitude = 0;
    for (const QChar c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0 || digit >= base || qMulOverflow(magnitude, quint64(base), &magnitude) ||
            qAddOverflow(magnitude, quint64(digit), &magnitude) || magnitude > limit)
            return std::nullopt;
    }
    return negative ? 0 - magnitude : magnitude;
}

} // namespace

std::optional<qint64> textToInt64(QStringView text, HexMarkers markers)
{
    if (const std::optional<quint64> bits = integerBits(text, 64, markers))
        return qint64(*bits);
    return std::nullopt;
}

std::optional<int> textToInt(QStringView text, HexMarkers markers)
{
    if (const std::optional<quint64> bits = integerBits(text, 32, markers))
        return int(quint32(*bits));
    return std::nullopt;
}

} // namespace platform

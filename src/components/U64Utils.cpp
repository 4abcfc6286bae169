#include "components/U64Utils.h"

#include "platform/Ansi.h"
#include "platform/Errors.h"
#include "platform/IntegerText.h"

#include <limits>
#include <optional>

namespace {

constexpr uint64_t maxValue = std::numeric_limits<uint64_t>::max();

// Digits in the given base up to the end of text; nullopt when there are
// none, a character is no digit or the value does not fit 64 bits.
std::optional<uint64_t> parseDigits(const QByteArray &text, qsizetype from, unsigned base)
{
    if (from >= text.size())
        return std::nullopt;
    uint64_t value = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const int digit = platform::hexDigitValue(QLatin1Char(text[i]));
        if (digit < 0 || unsigned(digit) >= base)
            return std::nullopt;
        if (value > (maxValue - uint64_t(digit)) / base)
            return std::nullopt;
        value = value * base + uint64_t(digit);
    }
    return value;
}

std::optional<uint64_t> parseUInt64(const QByteArray &text)
{
    qsizetype pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos < text.size() && text[pos] == '+')
        ++pos;
    if (pos < text.size() && text[pos] == '$')
        return parseDigits(text, pos + 1, 16);
    if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X'))
        return parseDigits(text, pos + 2, 16);
    return parseDigits(text, pos, 10);
}

} // namespace

void RaiseEConvertError(const QByteArray &text)
{
    throw platform::EConvertError(
        QStringLiteral("'%1' is not a valid UInt64 value").arg(platform::ansiToString(text)));
}

uint64_t StrToUInt64(const QByteArray &text)
{
    const std::optional<uint64_t> value = parseUInt64(text);
    if (!value)
        RaiseEConvertError(text);
    return *value;
}

std::optional<uint64_t> TextToUInt64(const QString &text)
{
    return parseUInt64(platform::stringToAnsi(text));
}

uint64_t StrToUInt64Def(const QString &text, uint64_t defaultValue)
{
    return TextToUInt64(text).value_or(defaultValue);
}

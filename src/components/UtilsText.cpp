#include "components/UtilsText.h"

#include "platform/DelphiFormat.h"
#include "platform/Errors.h"
#include "platform/IntegerText.h"

#include <QDateTime>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

// The scaled value and the unit in "%2.<decimals>f <prefix>%s", with the
// process's decimal separator.
QString formatScaled(double value, int decimals, const QString &prefix, const QString &unit)
{
    platform::FormatSettings settings = platform::defaultFormatSettings();
    settings.decimalSeparator = GetDecimalSeparator();
    const QString pattern = QStringLiteral("%2.") + QString::number(decimals) + QStringLiteral("f ")
                            + prefix + QStringLiteral("%s");
    return platform::Format(pattern, {value, unit}, settings);
}

quint16 exchangeBytes(quint16 value)
{
    return quint16(value << 8 | value >> 8);
}

} // namespace

// ---------------------------------------------------------------------------
// Texts

QString gGetWord(const QString &text, int index, const QString &separator)
{
    if (index < 1)
        return {};
    qsizetype start = 0;
    for (int field = 1;; ++field) {
        const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator, start);
        if (at < 0)
            return field == index ? text.mid(start) : QString();
        if (field == index)
            return text.mid(start, at - start);
        start = at + separator.size();
    }
}

QString gPad(const QString &text, int width)
{
    return text.leftJustified(width, u' ');
}


void SplitCondition(const QString &condition, QString &left, int &op, QString &right)
{
    struct Operator {
        const char16_t *text;
        int code;
    };
    static constexpr Operator operators[] = {
        {u"!<", 4}, {u"<>", 1}, {u"><", 5}, {u"<", 0}, {u">", 3}, {u"=", 2},
    };
    for (const Operator &candidate : operators) {
        const QString text = QString::fromUtf16(candidate.text);
        const qsizetype at = condition.indexOf(text);
        if (at < 0)
            continue;
        left = condition.left(at);
        op = candidate.code;
        right = condition.mid(at + text.size());
        if (candidate.code == 2)
            right = right.trimmed();
        return;
    }
}

// ---------------------------------------------------------------------------
// Numbers
namespace {
std::atomic<char16_t> decimalSeparator{u'.'};
} // namespace

QChar GetDecimalSeparator()
{
    return QChar(decimalSeparator.load());
}

void SetDecimalSeparator(QChar separator)
{
    decimalSeparator.store(separator.unicode());
}


QString FloatToSI(float value, int decimals, const QString &unit)
{
    const double v = value;
    if (v >= 1000000.0)
        return formatScaled(v * 0.000001, decimals, QStringLiteral("M"), unit);
    if (v >= 1000.0)
        return formatScaled(v * 0.001, decimals, QStringLiteral("k"), unit);
    return formatScaled(v, decimals, QString(), unit);
}

QString BytesToSI(float value, int decimals, const QString &unit)
{
    const double v = value;
    if (v >= 1048576.0)
        return formatScaled(v / 1048576.0, decimals, QStringLiteral("M"), unit);
    if (v >= 1024.0)
        return formatScaled(v / 1024.0, decimals, QStringLiteral("K"), unit);
    return formatScaled(v, decimals, QString(), unit);
}

float SIToFloat(const QString &text)
{
    const QString trimmed = text.trimmed();
    const auto isNumberCharacter = [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'.' || c == u',';
    };
    qsizetype end = 0;
    while (end < trimmed.size() && isNumberCharacter(trimmed[end]))
        ++end;
    const float number = float(textToFloat(trimmed.left(end).trimmed(), GetDecimalSeparator()).value_or(0.0));
    const QString unit = trimmed.mid(end);
    if (unit.contains(u'k'))
        return float(double(number) * 1000.0);
    if (unit.contains(u'M'))
        return float(double(number) * 1000000.0);
    if (unit.contains(u'm'))
        return float(double(number) * 0.001);
    return number;
}

double gStrToFloat(const QString &text, double def)
{
    if (text.isEmpty())
        return def;
    // The retry passes the other mark to the conversion instead of switching
    // the process-wide separator, so nothing else can see it change.
    const QChar separator = GetDecimalSeparator();
    if (const auto value = textToFloat(text, separator))
        return *value;
    if (separator == u'.')
        return textToFloat(text, u',').value_or(0.0);
    if (separator == u',')
        return textToFloat(text, u'.').value_or(0.0);
    return def;
}

std::optional<double> textToFloat(const QString &text, QChar separator)
{
    QString normal = text;
    if (separator != u'.') {
        if (normal.contains(u'.'))
            return std::nullopt;
        normal.replace(separator, u'.');
    }
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(normal, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString HexToIntText(const QString &text)
{
    QString upper = text.toUpper();
    const qsizetype marker = upper.indexOf(QStringLiteral("0X"));
    if (marker >= 0)
        upper.replace(0, marker + 2, QStringLiteral("$"));
    return upper;
}

int HexToInt(const QString &text, int def)
{
    return platform::textToInt(HexToIntText(text), platform::HexMarkers::Dollar).value_or(def);
}

QString gIntToHex(const QString &prefix, int digits, qint64 value)
{
    if (digits == -1)
        digits = value < 256 ? 2 : value < 65536 ? 4 : 6;
    return prefix + platform::Format(QStringLiteral("%0") + QString::number(digits) + QStringLiteral("LX"), {value});
}

QString FormatSignature(qint64 signature)
{
    const int digits = signature < 0xFF ? 2
                       : signature <= 0xFFFFFF ? 6
                       : signature <= 0xFFFFFFFFLL ? 8
                                                 : 12;
    return gIntToHex(QStringLiteral("0x"), digits, signature);
}

// ---------------------------------------------------------------------------
// Byte buffers

QString BufferToString(const quint8 *bytes, int count)
{
    QString text;
    text.reserve(qMax(count, 0) * 2);
    for (int i = 0; i < count; ++i)
        text += QString::number(bytes[i], 16).toUpper().rightJustified(2, u'0');
    return text;
}

int StringToBuffer(const QString &text, std::span<quint8> destination, bool inOrder, bool *cut)
{
    const qsizetype marker = text.indexOf(QStringLiteral("0x"), 0, Qt::CaseInsensitive);
    const qsizetype offset = marker < 0 ? 0 : marker + 2;
    const qsizetype pairs = (text.size() - offset) / 2;
    const qsizetype count = qMin(pairs, qsizetype(destination.size()));
    if (cut)
        *cut = count < pairs;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype at = offset + 2 * (inOrder ? i : pairs - 1 - i);
        const int high = platform::hexDigitValue(text[at]);
        const int low = platform::hexDigitValue(text[at + 1]);
        if (high < 0 || low < 0)
            throw platform::EConvertError(
                QStringLiteral("'%1' at character %2 is not a hexadecimal byte")
                    .arg(text.mid(at, 2), QString::number(at + 1)));
        destination[size_t(i)] = quint8(high << 4 | low);
    }
    return int(count);
}

int AlignStartAddress(int address, int alignment)
{
    if (alignment > 255)
        return address - address % alignment;
    return int(quint32(address) & ~(quint32(alignment) - 1u));
}

int AlignEndAddress(int address, int alignment)
{
    // Unsigned arithmetic, so an address near the top wraps instead of
    // overflowing.
    if (alignment > 255)
        return int(quint32(address) + quint32(alignment) - quint32(address % alignment));
    return int((quint32(address) + quint32(alignment)) & ~(quint32(alignment) - 1u));
}

quint8 chckSum(const quint8 *bytes, int count)
{
    quint8 sum = 0;
    for (int i = 0; i < count; ++i)
        sum = quint8(sum + bytes[i]);
    return sum;
}

quint16 w_chckSum(const quint8 *bytes, int count)
{
    // Eight bytes at a time, as four 16-bit lanes of byte pairs; images of
    // many MiB are summed on every load.
    constexpr quint64 kLowBytes = 0x00FF00FF00FF00FFull;
    constexpr int kWordsPerFold = 128; // 128 * 2 * 255 still fits a lane
    quint16 sum = 0;
    int i = 0;
    while (count - i >= 8) {
        const int words = std::min((count - i) / 8, kWordsPerFold);
        quint64 lanes = 0;
        for (int w = 0; w < words; ++w, i += 8) {
            quint64 word;
            std::memcpy(&word, bytes + i, sizeof word);
            lanes += (word & kLowBytes) + ((word >> 8) & kLowBytes);
        }
        sum = quint16(sum + lanes + (lanes >> 16) + (lanes >> 32) + (lanes >> 48));
    }
    for (; i < count; ++i)
        sum = quint16(sum + bytes[i]);
    return sum;
}

// ---------------------------------------------------------------------------
// Byte order

void swapWord(quint16 *word)
{
    *word = exchangeBytes(*word);
}

quint16 swapWord(quint16 value)
{
    return exchangeBytes(value);
}

quint16 SwapBytes(quint16 value)
{
    return exchangeBytes(value);
}

void swapByte(quint8 *byte)
{
    *byte = quint8(*byte << 4 | *byte >> 4);
}

// ---------------------------------------------------------------------------
// Counter values

namespace {

constexpr int kPreviewLength = 255;
const QString kDateMark = QStringLiteral("FORMATDATETIME");

// The pattern comes from the operator: one integer conversion at most.
std::optional<QString> formatIncremental(const QString &format, quint64 value, QString *error)
{
    return platform::FormatChecked(format, u"diuxXc", {value}, error, platform::FormatDialect::Printf);
}

} // namespace

QString Preview(const QString &format, quint64 value)
{
    if (format.startsWith(kDateMark))
        return platform::FormatDateTime(format.mid(kDateMark.size()), QDateTime::currentDateTime());
    const std::optional<QString> text = formatIncremental(format, value, nullptr);
    if (!text || text->isEmpty())
        return QString::number(qint64(value));
    return text->left(kPreviewLength);
}

bool IsIncrementalFormat(const QString &format, quint64 value, QString *error)
{
    return format.startsWith(kDateMark) || formatIncremental(format, value, error).has_value();
}

QString ConvertIntToString(bool viewAsHex, quint64 value)
{
    return viewAsHex ? AutoSizeIntToHexString(value) : QString::number(value);
}

QString AutoSizeIntToHexString(quint64 value)
{
    const int digits = value < 0xFF ? 2 : value < 0xFFFF ? 4 : value < 0xFFFFFF ? 6 : value < 0xFFFFFFFF ? 8 : 16;
    return gIntToHex(QStringLiteral("0x"), digits, qint64(value));
}

QString StripQuotes(const QString &text)
{
    const QString trimmed = text.trimmed();
    const bool quoted = trimmed.size() >= 3
                        && ((trimmed.front() == u'"' && trimmed.back() == u'"')
                            || (trimmed.front() == u'\'' && trimmed.back() == u'\''));
    return quoted ? trimmed.mid(1, trimmed.size() - 2) : trimmed;
}

#include "Common/UtilsVCL.h"

#include "Common/ZenoInfo.h"
#include "platform/DelphiFormat.h"
#include "platform/Errors.h"
#include "platform/VersionInfo.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>
#include <optional>

namespace {

// The number in text with separator as its decimal mark; a "." or ","
// that is not the separator makes the text no number.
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

// The class library's integer conversion: optional leading blanks and sign,
// then decimal digits or "$" and hexadecimal digits. Hexadecimal takes up to
// 32 bits and wraps into the signed range; decimal must fit it.
std::optional<int> textToInt(const QString &text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at] == u' ')
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    const bool hex = at < text.size() && text[at] == u'$';
    if (hex)
        ++at;
    if (at == text.size())
        return std::nullopt;
    const int base = hex ? 16 : 10;
    const quint64 limit = hex ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    quint64 magnitude = 0;
    for (; at < text.size(); ++at) {
        const int digit = hexDigitValue(text[at]);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        magnitude = magnitude * base + quint64(digit);
        if (magnitude > limit)
            return std::nullopt;
    }
    const quint32 bits = quint32(magnitude);
    return int(negative ? 0u - bits : bits);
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

bool FindSwitch(const QString &name, QString &value)
{
    return FindSwitch(name, value, QCoreApplication::arguments().mid(1));
}

bool FindSwitch(const QString &name, QString &value, const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (gGetWord(argument.toUpper(), 1, QStringLiteral("=")) != name)
            continue;
        const qsizetype equals = argument.indexOf(u'=');
        value = equals < 0 ? QString() : argument.mid(equals + 1);
        return true;
    }
    return false;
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

int HexToInt(const QString &text, int def)
{
    QString upper = text.toUpper();
    const qsizetype marker = upper.indexOf(QStringLiteral("0X"));
    if (marker >= 0)
        upper.replace(0, marker + 2, QStringLiteral("$"));
    return textToInt(upper).value_or(def);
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

int StringToBuffer(const QString &text, std::span<quint8> destination, bool inOrder)
{
    const qsizetype marker = text.indexOf(QStringLiteral("0x"), 0, Qt::CaseInsensitive);
    const qsizetype offset = marker < 0 ? 0 : marker + 2;
    const qsizetype pairs = (text.size() - offset) / 2;
    const qsizetype count = qMin(pairs, qsizetype(destination.size()));
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype at = offset + 2 * (inOrder ? i : pairs - 1 - i);
        const int high = hexDigitValue(text[at]);
        const int low = hexDigitValue(text[at + 1]);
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
    quint16 sum = 0;
    for (int i = 0; i < count; ++i)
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
// Version texts of executables

QString qelGetVersion(const QString &executablePath)
{
    const auto version = platform::readFileVersion(executablePath);
    if (!version)
        return QStringLiteral("Unable to determine version");
    const QString beta = version->isPreRelease() ? QStringLiteral("beta ") : QString();
    const QString build = version->release != 0
                              ? QStringLiteral("%1.%2").arg(version->release).arg(version->build)
                              : QString::number(version->build);
    return QStringLiteral("Version %1.%2 (%3Build %4)")
        .arg(QString::number(version->major), QString::number(version->minor), beta, build);
}

QString qelGetShortVersion(const QString &executablePath)
{
    const auto version = platform::readFileVersion(executablePath);
    if (!version)
        return QStringLiteral("None");
    return QStringLiteral("%1.%2.%3.%4")
        .arg(QString::number(version->major), QString::number(version->minor),
             QString::number(version->release), QString::number(version->build));
}

quint16 qelGetBuildNumber(const QString &executablePath)
{
    const auto version = platform::readFileVersion(executablePath);
    return version ? version->build : 0;
}

#include "Common/DeviceValueTexts.h"

#include "Common/UtilsVCL.h"
#include "platform/Ansi.h"
#include "platform/DelphiFormat.h"

#include <limits>

namespace DeviceValueTexts {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

std::optional<quint64> digitsToValue(QStringView digits, int base)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : digits) {
        const int d = hexDigit(c);
        if (d < 0 || d >= base)
            return std::nullopt;
        if (value > (std::numeric_limits<quint64>::max() - quint64(d)) / quint64(base))
            return std::nullopt;
        value = value * quint64(base) + quint64(d);
    }
    return value;
}

} // namespace

std::optional<qint64> toInteger(QStringView text)
{
    qsizetype pos = 0;
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    QStringView rest = text.mid(pos);
    int base = 10;
    if (rest.startsWith(u'$') || rest.startsWith(u'x', Qt::CaseInsensitive)) {
        base = 16;
        rest = rest.mid(1);
    } else if (rest.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        rest = rest.mid(2);
    }
    const std::optional<quint64> magnitude = digitsToValue(rest, base);
    if (!magnitude)
        return std::nullopt;
    // Decimal numbers must fit the signed range; hexadecimal ones may use all
    // 64 bits, as a signature does.
    if (base == 10 && *magnitude > quint64(std::numeric_limits<qint64>::max()) + (negative ? 1u : 0u))
        return std::nullopt;
    const quint64 bits = negative ? quint64(0) - *magnitude : *magnitude;
    return qint64(bits);
}

qint64 readInt(QStringView text)
{
    return toInteger(text.trimmed()).value_or(0);
}

bool readBool(QStringView text, bool fallback)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<qint64> number = toInteger(trimmed);
    return number ? *number != 0 : fallback;
}

double readFloat(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    bool ok = false;
    double value = trimmed.toDouble(&ok);
    if (!ok)
        value = QString(trimmed).replace(u',', u'.').toDouble(&ok);
    return ok ? value : 0.0;
}

char readLetter(QStringView text)
{
    if (text.isEmpty())
        return 0;
    return platform::stringToAnsi(text.first(1).toString()).at(0);
}

QDateTime readDate(QStringView text)
{
    // Positions counted from 0: yyyy at 0, mm at 5, dd at 8, hh at 11, nn at 14.
    const auto field = [text](qsizetype from, qsizetype length) -> int {
        if (text.size() < from + length)
            return -1;
        const std::optional<quint64> value = digitsToValue(text.mid(from, length), 10);
        return value ? int(*value) : -1;
    };
    const int year = field(0, 4), month = field(5, 2), day = field(8, 2);
    const int hour = field(11, 2), minute = field(14, 2);
    const QDate date(year, month, day);
    const QTime time(hour, minute);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || !date.isValid() || !time.isValid())
        return QDateTime::currentDateTime();
    return QDateTime(date, time);
}

QString hex(quint64 value, int minDigits)
{
    return gIntToHex(QStringLiteral("0x"), minDigits, qint64(value));
}

QString bytes(const quint8 *data, int count)
{
    return QStringLiteral("0x") + BufferToString(data, count);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString floatText(double value)
{
    return platform::FloatToStr(value);
}

QString letter(char value)
{
    if (value == 0)
        return {};
    return platform::ansiToString(&value, 1);
}

QString dateText(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace DeviceValueTexts

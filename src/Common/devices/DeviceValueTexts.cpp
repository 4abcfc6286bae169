#include "Common/devices/DeviceValueTexts.h"

#include "components/UtilsText.h"
#include "platform/Ansi.h"
#include "platform/DelphiFormat.h"
#include "platform/IntegerText.h"

#include <algorithm>
#include <cmath>

namespace DeviceValueTexts {

namespace {

// A field of decimal digits only; -1 when it holds anything else.
int decimalField(QStringView digits)
{
    int value = 0;
    for (const QChar c : digits) {
        const int digit = platform::hexDigitValue(c);
        if (digit < 0 || digit > 9)
            return -1;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

std::optional<qint64> toInteger(QStringView text)
{
    return platform::textToInt64(text);
}

bool isIntegerText(QStringView text, platform::HexMarkers markers)
{
    const bool allMarkers = markers == platform::HexMarkers::DollarXOr0x;
    QStringView rest = text.trimmed();
    if (rest.startsWith(u'+') || rest.startsWith(u'-'))
        rest = rest.mid(1);
    bool hex = true;
    if (rest.startsWith(u'$') || (allMarkers && rest.startsWith(u'x', Qt::CaseInsensitive)))
        rest = rest.mid(1);
    else if (allMarkers && rest.startsWith(u"0x", Qt::CaseInsensitive))
        rest = rest.mid(2);
    else
        hex = false;
    return !rest.isEmpty() && std::all_of(rest.begin(), rest.end(), [hex](QChar c) {
        const int digit = platform::hexDigitValue(c);
        return digit >= 0 && (hex || digit < 10);
    });
}

std::optional<qint64> toHexFormInteger(QStringView text)
{
    return platform::textToInt64(HexToIntText(text.trimmed().toString()), platform::HexMarkers::Dollar);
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

std::optional<double> toFloat(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    for (const QString &form : {trimmed, QString(trimmed).replace(u',', u'.')}) {
        bool ok = false;
        const double value = form.toDouble(&ok);
        // An overflow fails with an infinity; any other failure gives 0.
        if (ok || std::isinf(value))
            return value;
    }
    return std::nullopt;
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
        return decimalField(text.mid(from, length));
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

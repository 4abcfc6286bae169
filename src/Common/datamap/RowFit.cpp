#include "Common/datamap/RowFit.h"

#include "platform/IntegerText.h"
#include "platform/TextTrim.h"

#include <limits>

namespace {

QString hex6(qint64 value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(6, u'0');
}

} // namespace

int TRowFit::NumberWidth(const QString &dataType, qint64 size)
{
    if (dataType == QLatin1String("BYTE") || dataType == QLatin1String("FILL"))
        return 1;
    if (dataType == QLatin1String("WORD"))
        return 2;
    // The engine writes a DWORD of size 3 as three bytes.
    if (dataType == QLatin1String("DWORD") || dataType == QLatin1String("DWORD_LITTLE_ENDIAN"))
        return size == 3 ? 3 : 4;
    return dataType == QLatin1String("DWORD64") ? 8 : 0;
}

QString TRowFit::ValueProblem(const QString &dataType, qint64 size, const QString &value)
{
    const int width = NumberWidth(dataType, size);
    if (width == 0)
        return {};
    // Two's complement of the width, or the plain value: both are written as the same bytes.
    const qint64 lowest = width == 8 ? std::numeric_limits<qint64>::min() : -(qint64(1) << (8 * width - 1));
    const qint64 highest = width == 8 ? std::numeric_limits<qint64>::max() : (qint64(1) << (8 * width)) - 1;
    // The engine reads a fixed value so: decimal, "0x" or "$" hex, blanks around it.
    const std::optional<qint64> number = platform::textToInt64(platform::trimBlanksAndControls(value));
    if (number && *number >= lowest && *number <= highest)
        return {};
    const QString type = dataType == QLatin1String("FILL") ? QStringLiteral("FILL byte") : dataType;
    return QStringLiteral("The value '%1' is not a number that fits a %2 (%3 to %4).")
        .arg(value, type, QString::number(lowest), QString::number(highest));
}

QString TRowFit::EndProblem(qint64 start, qint64 size, qint64 first, qint64 areaSize)
{
    if (areaSize <= 0 || start < 0 || size <= 0)
        return {};
    const qint64 last = first + areaSize - 1;
    if (start >= first && start + size - 1 <= last)
        return {};
    return QStringLiteral("%1 bytes from %2 end at %3, outside the memory (%4 to %5).")
        .arg(QString::number(size), hex6(start), hex6(start + size - 1), hex6(first), hex6(last));
}

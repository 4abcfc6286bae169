#include "Common/database/ReadValueCheck.h"

#include "components/UtilsText.h"
#include "Common/database/DBTable.h"
#include "Common/database/DataModule.h"
#include "platform/DelphiFormat.h"
#include "platform/IntegerText.h"

#include <cstdlib>
#include <optional>

namespace {

enum Operator { opLess = 0, opNotEqual = 1, opEqual = 2, opGreater = 3, opAbsLess = 4, opRange = 5 };

const QString kInvalidValue = QStringLiteral("Verify Error - invalid value to verify");

// The text between the read and the expected value of a failure.
QString failureText(int op)
{
    switch (op) {
    case opLess:
        return QStringLiteral(" expected < ");
    case opNotEqual:
        return QStringLiteral(" expected <> ");
    case opGreater:
        return QStringLiteral(" expected > ");
    case opAbsLess:
        return QStringLiteral(" expected !> ");
    default:
        return QStringLiteral(" expected = ");
    }
}

template <typename T>
bool holds(int op, T read, T expected)
{
    switch (op) {
    case opLess:
        return read < expected;
    case opNotEqual:
        return read != expected;
    case opGreater:
        return read > expected;
    default:
        return read == expected;
    }
}

std::optional<double> floatFromText(const QString &text)
{
    bool ok = false;
    const double value = QString(text.trimmed()).replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Decimal or hexadecimal ("$", "0x"), signed or up to 2^64 - 1.
std::optional<quint64> numberFromText(const QString &text)
{
    if (const std::optional<qint64> value = platform::textToInt64(text.trimmed()))
        return quint64(*value);
    bool ok = false;
    const quint64 value = text.trimmed().toULongLong(&ok);
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

bool fits32(quint64 value)
{
    return value <= 0xFFFFFFFFULL || value >= 0xFFFFFFFF80000000ULL;
}

// The pair as compared: their low 32 bits when both fit 32 bits.
std::pair<quint64, quint64> compared(quint64 read, quint64 expected)
{
    if (fits32(read) && fits32(expected))
        return {read & 0xFFFFFFFFULL, expected & 0xFFFFFFFFULL};
    return {read, expected};
}

bool inRange(quint64 value, quint64 low, quint64 high)
{
    const auto [fromLow, lowBound] = compared(value, low);
    const auto [fromHigh, highBound] = compared(value, high);
    return lowBound <= fromLow && fromHigh <= highBound;
}

QString rangeText(int range, const QString &low, const QString &high)
{
    return QStringLiteral("expected Range %1 (>= %2 and <= %3)\n").arg(range).arg(low, high);
}

struct Bounds {
    QString low1, high1, low2, high2;

    explicit Bounds(const QString &expected)
        : low1(gGetWord(expected, 1, QStringLiteral("?"))), high1(gGetWord(expected, 2, QStringLiteral("?"))),
          low2(gGetWord(expected, 3, QStringLiteral("?"))), high2(gGetWord(expected, 4, QStringLiteral("?")))
    {
    }
};

// A range check of value against the bounds, converted by convert.
template <typename T, typename Convert, typename InRange>
TReadValueVerdict rangeCheck(const QString &expected, T value, const QString &prefix, Convert convert,
                             InRange within)
{
    const Bounds bounds(expected);
    const auto low1 = convert(bounds.low1);
    const auto high1 = convert(bounds.high1);
    if (!low1 || !high1)
        return {false, false, kInvalidValue};
    if (within(value, *low1, *high1))
        return {true, false, {}};
    QString message = prefix + u' ' + rangeText(1, bounds.low1, bounds.high1);
    const auto low2 = convert(bounds.low2);
    const auto high2 = convert(bounds.high2);
    if (low2 && high2) {
        if (within(value, *low2, *high2))
            return {true, false, {}};
        message += QStringLiteral("and ") + rangeText(2, bounds.low2, bounds.high2);
    }
    return {false, false, message};
}

TReadValueVerdict floatCheck(double read, int op, const QString &expected, const QString &label)
{
    const QString prefix = QStringLiteral("Verify Error - read ") + label + QStringLiteral(" = ") + platform::FloatToStr(read);
    if (op == opRange)
        return rangeCheck(expected, read, prefix, floatFromText,
                          [](double value, double low, double high) { return low <= value && value <= high; });
    const std::optional<double> wanted = floatFromText(expected);
    if (!wanted)
        return {false, false, kInvalidValue};
    const bool passed = op == opAbsLess ? std::abs(read) < *wanted : holds(op, read, *wanted);
    if (passed)
        return {true, false, {}};
    return {false, false, prefix + failureText(op) + platform::FloatToStr(*wanted)};
}

TReadValueVerdict numberCheck(const QString &fieldText, int op, const QString &expected, const QString &label,
                              const QString &table, const QString &field)
{
    const std::optional<quint64> read = numberFromText(fieldText);
    if (!read)
        throw TDatabaseError(QStringLiteral("'%1' of %2.%3 is not a number").arg(fieldText, table, field));
    const QString prefix = QStringLiteral("Verify Error - read ") + label + QStringLiteral(" = ");
    if (op == opRange)
        return rangeCheck(expected, *read, prefix + QString::number(*read), numberFromText, inRange);
    const std::optional<quint64> wanted = numberFromText(expected);
    if (!wanted)
        return {false, false, kInvalidValue};
    if (op == opAbsLess) {
        if (std::llabs(qint64(*read)) < qint64(*wanted))
            return {true, false, {}};
        return {false, false,
                prefix + QString::number(*read) + failureText(op) + QString::number(qint64(*wanted))};
    }
    const auto [readValue, expectedValue] = compared(*read, *wanted);
    if (holds(op, readValue, expectedValue))
        return {true, false, {}};
    return {false, false,
            prefix + gIntToHex(QStringLiteral("0x"), -1, qint64(readValue)) + failureText(op)
                + gIntToHex(QStringLiteral("0x"), -1, qint64(expectedValue))};
}

TReadValueVerdict check(Tdm &dm, int recordId, const QString &condition, const QString &label)
{
    QString left;
    int op = -1;
    QString expected;
    SplitCondition(condition, left, op, expected);
    const QString tableName = gGetWord(left, 1, QStringLiteral(".")).trimmed();
    const QString fieldName = gGetWord(left, 2, QStringLiteral(".")).trimmed();

    const TDBTable table = TDBTable::Read(dm.ado, tableName);
    const TDBRow row = TDBRow::Read(dm.ado, table, QStringLiteral("Id"), recordId);
    if (expected.isEmpty() || !row.found())
        return {false, true, QStringLiteral("Verify Error - Database Record not found")};
    const TDBColumn *column = table.column(fieldName);
    if (column == nullptr)
        return {false, true,
                QStringLiteral("Verify Error - field %1 not found in %2").arg(fieldName, table.name())};

    const QVariant value = row.value(column->name);
    if (column->kind == TColumnKind::Float)
        return floatCheck(value.toDouble(), op, expected, label);
    const QString fieldText = row.text(column->name);
    if (op != opRange && column->isText() && !numberFromText(expected)) {
        const QString wanted = expected == QLatin1String("\"\"") ? QString() : expected;
        if (fieldText == wanted)
            return {true, false, {}};
        return {false, false,
                QStringLiteral("Verify Error - read ") + label + QStringLiteral(" = ") + fieldText
                    + QStringLiteral(" expected = ") + wanted};
    }
    return numberCheck(fieldText, op, expected, label, table.name(), column->name);
}

} // namespace

TReadValueVerdict CheckReadValue(Tdm &dm, int recordId, const QString &condition, const QString &label)
{
    try {
        return check(dm, recordId, condition, label);
    } catch (const TDatabaseError &) {
        return {false, true, QStringLiteral("Database Error") + dm.GetDatabaseVersonString()};
    }
}

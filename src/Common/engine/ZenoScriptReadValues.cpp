// The value destinations of the read commands: the range goes into the
// channel's read buffer, and a text (BCD, STRING, HEXSTRING) or a number of
// one to eight bytes is made of it, stored in a record field and checked
// against the expected value of the line's check word, as read or scaled.

#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "platform/Ansi.h"
#include "platform/DelphiFormat.h"

#include <cmath>
#include <cstdlib>

namespace {

enum class ValueOrder { LowFirst, HighFirst };

// One of the typed destination words.
struct TypedValue {
    const char *word;
    int bytes;
    ValueOrder order;
    int echoDigits;    // 0: no console echo
    int messageDigits;
    const char *messageWord;
};

// 3BYTES reads low byte first although the write commands put its high byte
// first: scripts and targets rely on both, so a value does not round-trip.
constexpr TypedValue kTypedValues[] = {
    {"BYTE", 1, ValueOrder::LowFirst, 2, 2, "Verify Error - read BYTE "},
    {"WORD", 2, ValueOrder::LowFirst, 4, 4, "Verify Error - read WORD "},
    {"3BYTES", 3, ValueOrder::LowFirst, 0, 8, "Verify Error - read DWORD "},
    {"DWORD", 4, ValueOrder::HighFirst, 0, 8, "Verify Error - read DWORD "},
    {"DWORD_LITTLE_ENDIAN", 4, ValueOrder::LowFirst, 0, 8, "Verify Error - read DWORD "},
    {"DWORD64", 8, ValueOrder::HighFirst, 0, 16, "Verify Error - read DWORD64 "},
};

const TypedValue *typedValueOf(const QString &word)
{
    for (const TypedValue &type : kTypedValues)
        if (word == QLatin1String(type.word))
            return &type;
    return nullptr;
}

bool isDword64(const TypedValue &type)
{
    return type.bytes == 8;
}

quint64 widthMask(const TypedValue &type)
{
    return isDword64(type) ? ~quint64(0) : (quint64(1) << (8 * type.bytes)) - 1;
}

quint64 assemble(const TypedValue &type, std::span<const quint8> bytes)
{
    quint64 value = 0;
    for (int i = 0; i < type.bytes; ++i) {
        const int index = type.order == ValueOrder::LowFirst ? type.bytes - 1 - i : i;
        value = value << 8 | bytes[size_t(index)];
    }
    return value;
}

// DWORD and DWORD_LITTLE_ENDIAN store signed text, DWORD64 too.
QString valueText(const TypedValue &type, quint64 value)
{
    if (isDword64(type))
        return QString::number(qint64(value));
    if (type.bytes == 4)
        return QString::number(qint32(quint32(value)));
    return QString::number(value);
}

QString hex(quint64 value, int digits)
{
    return gIntToHex(QStringLiteral("0x"), digits, qint64(value));
}

QString bcdText(std::span<const quint8> bytes)
{
    QString text;
    for (quint8 byte : bytes) {
        for (int nibble : {byte >> 4, byte & 0x0F}) {
            if (nibble > 9)
                return text;
            text += QChar(u'0' + nibble);
        }
    }
    return text;
}

QString stringText(std::span<const quint8> bytes)
{
    const auto end = std::find(bytes.begin(), bytes.end(), quint8(0));
    return platform::ansiToString(reinterpret_cast<const char *>(bytes.data()), end - bytes.begin());
}

QString hexStringText(std::span<const quint8> bytes)
{
    return BufferToString(bytes.data(), int(bytes.size()));
}

// The check word taken apart: "(" skip-character factor "#" field ")", then
// the operator and the expected text.
struct CheckWord {
    QString scaleFactor;
    QString scaledField;
    QString op;
    QString expected;

    static CheckWord Parse(const QString &check)
    {
        CheckWord parts;
        QString operatorPart = check;
        const qsizetype close = check.indexOf(u')');
        if (check.startsWith(u'(') && close >= 0) {
            const QString scale = check.mid(2, close - 2);
            parts.scaleFactor = gGetWord(scale, 1, QStringLiteral("#"));
            parts.scaledField = gGetWord(scale, 2, QStringLiteral("#"));
            operatorPart = check.mid(close + 1);
        }
        if (operatorPart.size() <= 1 || operatorPart == QLatin1String("NOVERIFY"))
            return parts;
        const QString two = operatorPart.left(2);
        parts.op = two == QLatin1String("<>") || two == QLatin1String("!<") || two == QLatin1String("><")
                       ? two : operatorPart.left(1);
        parts.expected = operatorPart.mid(parts.op.size());
        return parts;
    }
};

QString operatorText(const QString &op)
{
    if (op == QLatin1String("!<"))
        return QStringLiteral(" expected !< ");
    return QStringLiteral(" expected ") + op + u' ';
}

// The check of a number against the line's expected value: empty when it
// passes, else the failure text (without the note).
class PlainCheck {
public:
    PlainCheck(const TypedValue &type, quint64 value, const QString &description)
        : m_type(type), m_value(value), m_description(description)
    {
    }

    // Whether op is one of the plain operators; the others check nothing.
    static bool IsOperator(const QString &op)
    {
        return op == QLatin1String("=") || op == QLatin1String("<") || op == QLatin1String(">")
               || op == QLatin1String("<>") || op == QLatin1String("!<") || op == QLatin1String("><");
    }

    std::optional<QString> Failure(const QString &op, const QString &expectedText) const
    {
        if (op == QLatin1String("><"))
            return rangeFailure(expectedText);
        const quint64 expected = quint64(TZenoScript::HexStringToInt(expectedText)) & widthMask(m_type);
        if (passes(op, expected))
            return std::nullopt;
        QString word = QLatin1String(m_type.messageWord);
        if (m_type.bytes == 4 && op == QLatin1String(">"))
            word += u' ';
        return word + m_description + QStringLiteral(" = ") + hex(m_value, m_type.messageDigits) + operatorText(op)
               + hex(expected, m_type.messageDigits);
    }

    // The two messages that go without the note.
    bool KeepsNoteOut(const QString &op) const
    {
        if (m_type.bytes == 2 && op == QLatin1String("="))
            return true;
        return (m_type.bytes == 3 || m_type.bytes == 4) && op == QLatin1String("!<");
    }

private:
    bool passes(const QString &op, quint64 expected) const
    {
        if (op == QLatin1String("="))
            return m_value == expected;
        if (op == QLatin1String("<"))
            return m_value < expected;
        if (op == QLatin1String(">"))
            return m_value > expected;
        if (op == QLatin1String("<>"))
            return m_value != expected;
        const quint64 magnitude = isDword64(m_type) ? quint64(std::llabs(qint64(m_value))) : m_value;
        return magnitude < expected;
    }

    bool within(quint64 low, quint64 high) const
    {
        if (isDword64(m_type))
            return qint64(low) <= qint64(m_value) && qint64(m_value) <= qint64(high);
        return low <= m_value && m_value <= high;
    }

    std::optional<QString> rangeFailure(const QString &expectedText) const
    {
        qint64 bounds[4];
        for (int i = 0; i < 4; ++i)
            bounds[i] = TZenoScript::HexStringToInt(gGetWord(expectedText, i + 1, QStringLiteral("?")));
        const auto bound = [&](int i) { return quint64(bounds[i]) & widthMask(m_type); };
        if (within(bound(0), bound(1)))
            return std::nullopt;
        const int digits = m_type.messageDigits;
        QString text = QLatin1String(m_type.messageWord) + m_description + QStringLiteral(" = ") + hex(m_value, digits)
                       + QStringLiteral(" expected Range 1 (>= ") + hex(bound(0), digits) + QStringLiteral(" and <= ")
                       + hex(bound(1), digits) + QStringLiteral(")\n");
        if (bounds[2] != -1 && bounds[3] != -1) {
            if (within(bound(2), bound(3)))
                return std::nullopt;
            text += QStringLiteral("and expected Range 2 (>= ") + hex(bound(2), digits) + QStringLiteral(" and <= ")
                    + hex(bound(3), digits) + u')';
        }
        return text;
    }

    const TypedValue &m_type;
    quint64 m_value;
    QString m_description;
};

} // namespace

bool TZenoScript::deliverValue(int channel, const ReadLineParts &parts, const QString &check,
                               std::span<const quint8> bytes, bool &checkFailed, QString &message)
{
    const std::span<quint8, kBufferSize> buffer = ChannelReadBuffer(channel);
    if (bytes.size() > buffer.size()) {
        message = QStringLiteral("Failed to transfer data from buffer");
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), buffer.begin());

    const QString &destination = parts.destination;
    if (typedValueOf(destination))
        return typedValue(channel, parts, check, checkFailed, message);
    QString text;
    if (destination == QLatin1String("BCD"))
        text = bcdText(bytes);
    else if (destination == QLatin1String("STRING"))
        text = stringText(bytes);
    else if (destination == QLatin1String("HEXSTRING"))
        text = hexStringText(bytes);
    else
        return true; // BUFFER and any other word: the bytes stay for later commands
    message = text;
    return parts.recordField.isEmpty() || TransferReadData(channel, -1, text, parts.recordField, message);
}

bool TZenoScript::typedValue(int channel, const ReadLineParts &parts, const QString &check, bool &checkFailed,
                             QString &message)
{
    const TypedValue &type = *typedValueOf(parts.destination);
    // A range shorter than the type takes the rest from what earlier commands left.
    const quint64 value = assemble(type, ChannelReadBuffer(channel));
    message = valueText(type, value);
    if (!parts.recordField.isEmpty() && !TransferReadData(channel, -1, message, parts.recordField, message))
        return false;
    if (type.echoDigits > 0)
        WriteLine(QStringLiteral("Read back ") + hex(value, type.echoDigits), channel, false, true);

    const CheckWord checkWord = CheckWord::Parse(check);
    if (!checkWord.scaleFactor.isEmpty()) {
        double scale = 1;
        if (type.bytes == 1) {
            const std::optional<double> factor = textToFloat(checkWord.scaleFactor, GetDecimalSeparator());
            if (!factor) {
                message = QStringLiteral("Invalid Scale value passed in");
                return false;
            }
            scale = *factor;
        } else {
            scale = gStrToFloat(checkWord.scaleFactor, 1);
        }
        const double number = isDword64(type) ? double(qint64(value)) : double(value);
        if (!ScaleValueAndVerify(channel, number, scale, checkWord.scaledField, checkWord.expected, checkWord.op,
                                 parts.description, message)) {
            message = parts.note + message;
            checkFailed = true;
        }
        return true;
    }
    if (checkWord.expected.isEmpty() || !PlainCheck::IsOperator(checkWord.op))
        return true;
    const PlainCheck plain(type, value, parts.description);
    if (const std::optional<QString> failure = plain.Failure(checkWord.op, checkWord.expected)) {
        message = (plain.KeepsNoteOut(checkWord.op) ? QString() : parts.note) + *failure;
        checkFailed = true;
    }
    return true;
}

bool TZenoScript::ScaleValueAndVerify(int channel, double value, double scale, const QString &scaledField,
                                      const QString &expected, const QString &op, const QString &description,
                                      QString &message)
{
    const double scaled = value * scale;
    const QString scaledText = platform::FloatToStr(scaled);
    message = scaledText;
    if (!scaledField.isEmpty() && !TransferReadData(channel, -1, scaledText, scaledField, message))
        return false;
    if (expected.isEmpty())
        return true;
    std::optional<double> expectedValue = textToFloat(expected, u'.');
    if (!expectedValue)
        expectedValue = textToFloat(expected, u',');
    if (!expectedValue)
        expectedValue = double(qint32(quint32(HexStringToInt(expected))));

    bool passes = true;
    QString text;
    if (op == QLatin1String("=")) {
        passes = scaled == *expectedValue;
    } else if (op == QLatin1String("<")) {
        passes = scaled < *expectedValue;
    } else if (op == QLatin1String(">")) {
        passes = scaled > *expectedValue;
    } else if (op == QLatin1String("<>")) {
        passes = scaled != *expectedValue;
    } else if (op == QLatin1String("!<")) {
        passes = std::fabs(scaled) < *expectedValue;
        text = QStringLiteral(" expected +- ");
    }
    if (passes)
        return true;
    if (text.isEmpty())
        text = operatorText(op);
    message = QStringLiteral("Verify Error - scaled read BYTE ") + description + QStringLiteral(" = ") + scaledText
              + text + expected;
    return false;
}

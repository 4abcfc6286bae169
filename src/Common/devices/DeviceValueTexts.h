#pragma once
// The text forms of the values in device description files, and the integer
// conversion the device library applies to typed-in numbers.

#include "platform/IntegerText.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace DeviceValueTexts {

// Leading blanks and a sign, then decimal digits, or hexadecimal digits after
// "$", "x", "X", "0x" or "0X". Empty when the text is no number or does not
// fit 64 bits.
std::optional<qint64> toInteger(QStringView text);

// True when text has the shape of a number of textToInt64 with these markers
// (blanks aside): the way to tell a number too large for 64 bits from none.
bool isIntegerText(QStringView text, platform::HexMarkers markers = platform::HexMarkers::DollarXOr0x);

// The hex form (HexToInt) in 64 bits, blanks aside: empty when the text is
// no number or too large; isIntegerText(HexToIntText(text), Dollar) tells
// which.
std::optional<qint64> toHexFormInteger(QStringView text);

// Reader forms. Each says what a text that is no number gives. The hex and
// byte-list forms are HexToInt and StringToBuffer.
bool readBool(QStringView text, bool fallback);      // "True"/"False" or a number
// "." or ","; empty when the text is no number. A number too large for a
// double gives an infinity, as do "inf" and "-inf"; "nan" gives NaN.
std::optional<double> toFloat(QStringView text);
char readLetter(QStringView text);                   // first character, 8-bit

// "yyyy-mm-dd hh:nn" by fixed positions; the current date and time for a text
// that is too short, not numeric where digits belong, or no real date or time.
QDateTime readDate(QStringView text);

// Writer forms.
QString hex(quint64 value, int minDigits);           // "0x" + upper-case digits
QString bytes(const quint8 *data, int count);        // "0x" + two digits a byte
QString boolText(bool value);                        // "True" / "False"
QString floatText(double value);                     // 15 significant digits, "."
QString letter(char value);                          // empty for code 0
QString dateText(const QDateTime &value);            // empty for a null date

} // namespace DeviceValueTexts

#pragma once
// The class library's conversion of integer text (StrToInt, StrToInt64):
// leading blanks and a sign, then decimal digits, or hexadecimal digits after
// a marker. Hexadecimal may use every bit of the width and so wrap into the
// negative range; decimal must fit the signed range.

#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace platform {

enum class HexMarkers {
    Dollar,      // "$" only
    DollarXOr0x, // "$", "x" or "0x", in either case
};

// 0 to 15 for a hexadecimal digit in either case, -1 for any other character.
int hexDigitValue(QChar c);

// Empty when the text is no number or does not fit 64 bits.
std::optional<qint64> textToInt64(QStringView text, HexMarkers markers = HexMarkers::DollarXOr0x);

// Empty when the text is no number or does not fit 32 bits.
std::optional<int> textToInt(QStringView text, HexMarkers markers = HexMarkers::DollarXOr0x);

} // namespace platform

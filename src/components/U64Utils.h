#pragma once
// Unsigned 64-bit values from text: decimal, or hexadecimal after "$", "0x"
// or "0X". Used by the 64-bit number edit, the incremental-value store and
// the script engine's numeric arguments.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// Converts an 8-bit text; raises platform::EConvertError when it is no
// unsigned 64-bit number (leading spaces and one "+" are allowed, nothing
// may follow the digits).
uint64_t StrToUInt64(const QByteArray &text);

// The value of text in Windows-1252; empty when it does not convert.
std::optional<uint64_t> TextToUInt64(const QString &text);
// The same, or defaultValue when it does not convert.
uint64_t StrToUInt64Def(const QString &text, uint64_t defaultValue);

// Raises platform::EConvertError with "'<text>' is not a valid UInt64 value".
[[noreturn]] void RaiseEConvertError(const QByteArray &text);

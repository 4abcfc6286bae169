#pragma once
// Windows-1252 ("ANSI") text, the 8-bit encoding of the suite's files and of
// the programmer wire protocol. Stands in for the implicit ANSI conversions of
// the Windows string classes. Bytes that code page 1252 leaves undefined map to
// the C1 control of the same value, as Windows does, so every byte round-trips.

#include <QByteArray>
#include <QString>

namespace platform {

QString ansiToString(const QByteArray &bytes);
QString ansiToString(const char *data, qsizetype size);

// Characters without a Windows-1252 form become '?'.
QByteArray stringToAnsi(const QString &text);

// True when every character of text has a Windows-1252 form.
bool isAnsiRepresentable(const QString &text);

} // namespace platform

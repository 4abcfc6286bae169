#pragma once
// Plain text files as the suite's reports and labels are written: 8-bit
// Windows-1252, every line ended by CR LF, the whole file written to a
// temporary beside it and renamed over the old one, so a failed write keeps
// the old file. And text files read as the class library reads them: a
// byte-order mark selects UTF-8 or UTF-16, otherwise the bytes are ANSI.

#include <QString>
#include <QStringList>

#include <optional>

namespace AnsiTextFile {

// The bytes Write and WriteLines put in the file.
QByteArray Encode(const QString &text);
QByteArray EncodeLines(const QStringList &lines);

// text with "\n" line ends, each written as CR LF. False with the reason in
// error when the file could not be written whole.
bool Write(const QString &path, const QString &text, QString &error);
// Each line followed by CR LF, the last one too.
bool WriteLines(const QString &path, const QStringList &lines, QString &error);

// The file's lines (CR LF, LF or CR end a line; a line break at the end adds
// no empty line); nothing, with the reason in error, when it cannot be read.
std::optional<QStringList> ReadLines(const QString &path, QString &error);

} // namespace AnsiTextFile

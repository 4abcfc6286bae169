#pragma once
// How the console reads an action's parameter: fields split at "," and
// trimmed, and the two number readings of the translator.

#include <QString>

#include <optional>

namespace ConsoleParameters {

// Field n (from 1) of text split at ",", blanks and control characters
// trimmed; empty when absent.
QString field(const QString &text, int n);

// A command-line number as script lines write it: blanks around it allowed,
// decimal, or hexadecimal after "0x" or "$". Empty when the text is none.
std::optional<int> number(const QString &text);
std::optional<qint64> number64(const QString &text);
// number, or fallback when the text is none.
int numberOr(const QString &text, int fallback);

// A value field: number, -1 when the text is none.
int valueReading(const QString &text);

// The engine's reading of an address (hexadecimal after "0X" or "$", else
// decimal); fallback when the text is no number.
int addressReading(const QString &text, int fallback);

// A field that holds an address: not empty and not read as -1.
bool given(const QString &text);

// A file named on the command line: a relative name is taken from the
// current folder, as a shell user means it.
QString fromCurrentFolder(const QString &name);

} // namespace ConsoleParameters

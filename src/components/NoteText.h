#pragma once
// Multi-line texts kept in one settings string (the connection and
// disconnection notes): each line is followed by the two characters "\n"
// and the whole is trimmed. A backslash of the text itself that would read
// as part of such a pair (before "n", before another backslash, or at a
// line's end, where the pair follows) is written twice, so a note may hold a
// literal "\n". Reading takes "\\" as one backslash and "\n" as a line
// break; any other backslash stays as it is.

#include <QString>
#include <QStringList>

QString EncodeNoteText(const QStringList &lines);
// The lines joined with "\n" line breaks, trimmed of blanks and control
// characters at both ends.
QString DecodeNoteText(const QString &stored);

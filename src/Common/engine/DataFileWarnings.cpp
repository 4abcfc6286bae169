/*
 * Turns the loader's flags into warning texts, the missing end record first and the skipped lines
 * second; both can appear for one file.
 */
#include "Common/engine/DataFileWarnings.h"

QStringList DataFileWarnings(const HexFileBuffer &buffer)
{
    QStringList warnings;
    if (buffer.flags & hffNoEndRecord)
        warnings << QStringLiteral("Warning - the input file has no end record: it may be incomplete.");
    if (buffer.flags & hffSkippedLines) {
        warnings << (buffer.skippedLines == 1
                         ? QStringLiteral("Warning - line %1 of the input file is not a record and was skipped.")
                               .arg(buffer.firstSkippedLine)
                         : QStringLiteral("Warning - %1 lines of the input file are not records and were skipped "
                                          "(the first is line %2).")
                               .arg(buffer.skippedLines)
                               .arg(buffer.firstSkippedLine));
    }
    return warnings;
}

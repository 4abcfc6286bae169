#pragma once
// Checks a value a script read into the cycle record against an expected
// value: "table.field", an operator and the expected side, as the script
// builder writes conditions. Numbers are read as 64-bit values (a "-" text
// as its two's complement) and compared as unsigned 32-bit values when both
// fit 32 bits, so a DWORD stored as -1 equals 0xFFFFFFFF, else as unsigned
// 64-bit values; floating-point columns compare as doubles. A table that the
// database does not hold is refused before any statement names it.

#include <QString>

class Tdm;

// The outcome of one condition.
struct TReadValueVerdict {
    bool passed = false;
    // The record, the field or the database failed, as opposed to a value
    // that failed its check.
    bool databaseError = false;
    QString message; // empty when passed
};

TReadValueVerdict CheckReadValue(Tdm &dm, int recordId, const QString &condition, const QString &label);

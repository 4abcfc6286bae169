#pragma once
// TRowFit: whether a data-map row fits what it names. A fixed value of a
// number type must be a number the engine reads that fits the type's width
// (the engine writes 0 for anything else); a row's bytes must end inside
// its memory area. The row dialogs refuse OK and the script compile refuses
// the row with the same texts.

#include <QString>
#include <QtGlobal>

class TRowFit {
public:
    // Why value cannot be written as dataType of size bytes from the source
    // "Fixed"; empty when it can, or when the type takes no number.
    static QString ValueProblem(const QString &dataType, qint64 size, const QString &value);
    // Why size bytes from start leave the area of areaSize bytes from first;
    // empty when they fit, or when the area is unknown (size 0).
    static QString EndProblem(qint64 start, qint64 size, qint64 first, qint64 areaSize);
    // The bytes a fixed value of dataType fills; 0 for types that take no number.
    static int NumberWidth(const QString &dataType, qint64 size);
};

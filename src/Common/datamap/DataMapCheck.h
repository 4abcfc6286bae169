#pragma once
// TDataMapCheck: the overlap and duplicate check of a data-map list. Rows
// are placed in list order as address intervals of the area; a row that
// meets bytes an earlier row holds is reported at the first such byte and
// keeps only the bytes before it. Rows with an automatic start ("-1") are
// not placed; rows reaching outside the area are reported and placed with
// their bytes inside it. The memory needed grows with the rows, not the area.

#include "Common/datamap/PlacedIntervals.h"
#include "Common/datamap/UpperNames.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

class TDataMapCheck {
public:
    // The area's addresses: first to first + size - 1.
    TDataMapCheck(qint64 first, qint64 size) : m_first(first), m_end(first + size) {}

    // Places row index's bytes. False when start or size is no whole number;
    // Error() then names the text and the check stops.
    bool Place(int index, const QString &name, const QString &start, const QString &size);
    // Adds a name to the duplicate check.
    void AddName(const QString &name);

    const QString &Error() const { return m_error; }
    // Empty when nothing was found; otherwise the report, overlaps first.
    QString Report() const;

private:
    // False, with Error() naming the text, when it is no whole number.
    bool number(const QString &text, qint64 &value);

    qint64 m_first;
    qint64 m_end;
    TPlacedIntervals m_placed;
    QStringList m_names; // of the rows, by index
    TUpperNames m_seenNames;
    QString m_overlaps;
    QString m_outside;
    QString m_duplicates;
    QString m_error;
};

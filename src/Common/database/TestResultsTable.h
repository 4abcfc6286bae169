#pragma once
// The production database's test results: table `VXTestResults`, one row per
// cycle record and test name, written as a test section runs. The first
// result a row receives stays, so a section the operator gave up keeps its
// ABORT when its closing line reports PASS. A new row's TestNumber is its
// place in the cycle, so the tests list in the order they ran. Failures
// raise TDatabaseError.

#include "Common/database/AdoConnection.h"

#include <QList>
#include <QString>

struct TTestResultCounts {
    int rows = 0;
    int passed = 0;
    int failed = 0;
    int skipped = 0;
};

// One row as the cycle report lists it.
struct TTestResultRow {
    QString testNumber, result, valueDescription, valueEntered, comments;
};

// The results counted: "PASS", "FAIL" and "SKIP" exactly, as written.
TTestResultCounts CountResults(const QList<TTestResultRow> &rows);

class TTestResultsTable {
public:
    explicit TTestResultsTable(TADOConnection &connection);

    // Opens or appends the test's row: Retries unless retries is -1,
    // Start_date when it has none, End_date now, and Result when result is
    // not empty and the row has none yet. One transaction.
    void Start(int id, const QString &testName, int retries, const QString &result);
    // A manual test's outcome: Result (always replaced), the operator's
    // entries and End_date; Start_date when the row is new. One transaction.
    void Record(int id, const QString &testName, const QString &result, const QString &comments,
                const QString &valueDescription, const QString &valueEntered);
    // The record's rows, in the order of their TestNumber.
    QList<TTestResultRow> Rows(int id);

private:
    TADOConnection &m_connection;
};

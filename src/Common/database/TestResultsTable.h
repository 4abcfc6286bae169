#pragma once
// The production database's test results: table `VXTestResults`, one row per
// cycle record and test name, written as a test section runs. The first
// result a row receives stays, so a section the operator gave up keeps its
// ABORT when its closing line reports PASS. Failures raise TDatabaseError.

#include "Common/database/AdoConnection.h"

#include <QString>

struct TTestResultCounts {
    int rows = 0;
    int passed = 0;
    int failed = 0;
    int skipped = 0;
};

class TTestResultsTable {
public:
    explicit TTestResultsTable(TADOConnection &connection);

    // Opens or appends the test's row: Retries unless retries is -1,
    // Start_date when it has none, End_date now, and Result when result is
    // not empty and the row has none yet. One transaction.
    void Start(int id, const QString &testName, int retries, const QString &result);
    // The record's rows, counted by result.
    TTestResultCounts Count(int id);

private:
    TADOConnection &m_connection;
};

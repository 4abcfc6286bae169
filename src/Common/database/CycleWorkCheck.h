#pragma once
// Proves that a login can do on the production database what a programming
// cycle does: the very writers of the cycle record, its ProgInfo row, a test
// result and a serial advance run in one transaction that is rolled back,
// so the check can never drift from the work it vouches for and leaves no
// row behind.

#include <QString>

class TADOConnection;

// Throws TDatabaseError when a step of the cycle's work is refused. Where a
// server refuses a right, the message names the right and the table and
// says that the table exists.
void CheckCycleWork(TADOConnection &connection, const QString &mainTable);

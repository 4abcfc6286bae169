#pragma once
// The supervisor password that guards deleting from the incremental
// repository: the value Password under Software\Vextron\KelvoMon, "bristle"
// when absent or empty. It is kept as a salted hash; a value still stored in
// plain text is taken once and replaced by its hash.

#include <QString>

// Whether typed is the supervisor password (exact, case-sensitive).
bool CheckSupervisorPassword(const QString &typed);

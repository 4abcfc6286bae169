/*
 * Compares a typed password with the stored registry value, by hash or as plain text, or with a
 * built-in default when none is stored.
 */
#include "Common/database/SupervisorPassword.h"

#include "platform/PasswordHash.h"
#include "platform/RegIniFile.h"

namespace {

const QString kDefaultPassword = QStringLiteral("bristle");

} // namespace

bool CheckSupervisorPassword(const QString &typed)
{
    platform::TRegIniFile settings(QStringLiteral("Software\\Vextron\\KelvoMon"));
    const QString section; // the key's own values
    QString stored = settings.ReadString(section, QStringLiteral("Password"), QString());
    if (stored.isEmpty())
        return typed == kDefaultPassword;
    if (platform::IsPasswordHash(stored))
        return platform::VerifyPassword(typed, stored);
    const bool matches = typed == stored;
    // The stored text is hashed, not the typed one, so the replacement happens on a mismatch too;
    // an empty hash leaves the old value.
    const QString hash = platform::HashPassword(stored);
    if (!hash.isEmpty())
        settings.WriteString(section, QStringLiteral("Password"), hash);
    return matches;
}

#pragma once
// Stored passwords as salted PBKDF2-HMAC-SHA256 hashes (OpenSSL), in the
// text form "pbkdf2-sha256$iterations$salt$hash" (salt and hash in hex).

#include <QString>

namespace platform {

// A new hash of the password with a fresh random salt; empty when the
// system's random source fails.
QString HashPassword(const QString &password);
// Whether stored is in the hash form.
bool IsPasswordHash(const QString &stored);
// Whether the password matches a stored hash; false for a text of another form.
bool VerifyPassword(const QString &password, const QString &storedHash);

} // namespace platform

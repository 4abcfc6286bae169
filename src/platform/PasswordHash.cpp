/*
 * Turns a password into a self-describing text and later checks a password against it.
 * HashPassword draws a salt, runs derive and joins scheme, iteration count, salt and hash;
 * VerifyPassword splits that text and runs derive again with the stored salt and count.
 */
#include "platform/PasswordHash.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace platform {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kIterations = 200000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray hash(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), int(hash.size()),
                          reinterpret_cast<unsigned char *>(hash.data()))
        != 1)
        return {};
    return hash;
}

} // namespace

QString HashPassword(const QString &password)
{
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), int(salt.size())) != 1)
        return {};
    const QByteArray hash = derive(password, salt, kIterations);
    if (hash.isEmpty())
        return {};
    return QStringList{kScheme, QString::number(kIterations), QString::fromLatin1(salt.toHex()),
                       QString::fromLatin1(hash.toHex())}
        .join(u'$');
}

bool IsPasswordHash(const QString &stored)
{
    const QStringList parts = stored.split(u'$');
    return parts.size() == 4 && parts.at(0) == kScheme;
}

bool VerifyPassword(const QString &password, const QString &storedHash)
{
    if (!IsPasswordHash(storedHash))
        return false;
    const QStringList parts = storedHash.split(u'$');
    bool ok = false;
    // The count comes from the text rather than from kIterations, so hashes stored under another
    // count still verify after the constant changes.
    const int iterations = parts.at(1).toInt(&ok);
    const QByteArray salt = QByteArray::fromHex(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts.at(3).toLatin1());
    // An accepted hash field decodes to 32 bytes, that is 64 hex digits.
    if (!ok || iterations <= 0 || salt.isEmpty() || expected.size() != kHashBytes)
        return false;
    const QByteArray hash = derive(password, salt, iterations);
    // derive returns an empty array on failure, so the size test turns that into a mismatch before
    // the comparison, whose time does not depend on where the bytes differ.
    return hash.size() == expected.size() && CRYPTO_memcmp(hash.constData(), expected.constData(), size_t(hash.size())) == 0;
}

} // namespace platform

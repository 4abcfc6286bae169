#include "components/S2KeyPairGeneration.h"

#include <QRandomGenerator>
#include <QStringList>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

constexpr unsigned kStrengthBits = 128;

struct RandDeleter {
    void operator()(EVP_RAND *rand) const { EVP_RAND_free(rand); }
    void operator()(EVP_RAND_CTX *context) const { EVP_RAND_CTX_free(context); }
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};

// The step that failed and OpenSSL's own text for it.
QString openSslFailure(const char *step)
{
    QString text = QString::fromLatin1(step);
    const unsigned long code = ERR_get_error();
    if (code != 0) {
        char buffer[256] = {};
        ERR_error_string_n(code, buffer, sizeof buffer);
        text += QStringLiteral(": ") + QString::fromLatin1(buffer);
    }
    ERR_clear_error();
    return text;
}

bool fail(QString *error, const char *step)
{
    const QString text = openSslFailure(step);
    if (error)
        *error = text;
    return false;
}

// Removes key material from a buffer on every way out.
template <typename Buffer>
struct Cleansed {
    Buffer &buffer;
    ~Cleansed() { OPENSSL_cleanse(buffer.data(), buffer.size() * sizeof(buffer[0])); }
};

} // namespace

void FillWithRandomBytes(std::span<quint8> buffer)
{
    QRandomGenerator *system = QRandomGenerator::system();
    for (quint8 &byte : buffer)
        byte = quint8(system->bounded(256));
}

bool GenerateKeys(TS2Key &privateKey, TS2Key &publicKey, QString *error)
{
    privateKey.fill(0);
    publicKey.fill(0);
    std::unique_ptr<EVP_RAND, RandDeleter> rand(EVP_RAND_fetch(nullptr, "CTR-DRBG", nullptr));
    if (!rand)
        return fail(error, "CTR-DRBG not available");
    // Parented by OpenSSL's primary generator, which the system seeds.
    std::unique_ptr<EVP_RAND_CTX, RandDeleter> drbg(EVP_RAND_CTX_new(rand.get(), RAND_get0_primary(nullptr)));
    if (!drbg)
        return fail(error, "CTR-DRBG context not created");
    char cipher[] = "AES-128-CTR";
    const OSSL_PARAM settings[] = {OSSL_PARAM_construct_utf8_string(OSSL_DRBG_PARAM_CIPHER, cipher, 0),
                                   OSSL_PARAM_construct_end()};
    // The system's entropy goes in as the personalisation string as well.
    std::array<quint8, 32> entropy{};
    const Cleansed<std::array<quint8, 32>> cleanEntropy{entropy};
    FillWithRandomBytes(entropy);
    if (EVP_RAND_instantiate(drbg.get(), kStrengthBits, 0, entropy.data(), entropy.size(), settings) != 1)
        return fail(error, "CTR-DRBG not instantiated");
    std::array<quint8, 16> block{};
    const Cleansed<std::array<quint8, 16>> cleanBlock{block};
    for (size_t half = 0; half < 2; ++half) {
        block.fill(0);
        if (EVP_RAND_generate(drbg.get(), block.data(), block.size(), kStrengthBits, 0, nullptr, 0) != 1) {
            privateKey.fill(0);
            return fail(error, "CTR-DRBG generation failed");
        }
        std::copy(block.begin(), block.end(), privateKey.begin() + half * block.size());
    }
    std::unique_ptr<EVP_PKEY, RandDeleter> key(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, privateKey.data(), privateKey.size()));
    size_t length = publicKey.size();
    if (!key || EVP_PKEY_get_raw_public_key(key.get(), publicKey.data(), &length) != 1 || length != publicKey.size()) {
        privateKey.fill(0);
        publicKey.fill(0);
        return fail(error, "X25519 public key not derived");
    }
    return true;
}

bool GenerateSigmaKeys(TS2Key &privateKey, TS2Key &publicKey, TS2Dsk &dsk, QString *error)
{
    if (!GenerateKeys(privateKey, publicKey, error))
        return false;
    dsk.fill(0);
    for (size_t i = 0; i < dsk.size(); ++i)
        dsk[i] = quint16(publicKey[2 * i] << 8 | publicKey[2 * i + 1]);
    return true;
}

QString PrintKey(std::span<const quint8> bytes)
{
    QString text;
    text.reserve(qsizetype(bytes.size() * 2));
    for (quint8 byte : bytes)
        text += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

QString PrintDsk(std::span<const quint16> numbers)
{
    QStringList groups;
    for (quint16 number : numbers)
        groups << QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
    return groups.join(u'-');
}

#pragma once
// Z-Wave S2 key pairs: a Curve25519 (X25519) pair whose private key comes
// from an AES-128 CTR-DRBG seeded from the operating system, and the DSK,
// the first 16 bytes of the public key as eight big-endian numbers.

#include <QString>
#include <QtGlobal>

#include <array>
#include <span>

using TS2Key = std::array<quint8, 32>;
using TS2Dsk = std::array<quint16, 8>;

// Fills the buffer from the operating system's secure random generator.
void FillWithRandomBytes(std::span<quint8> buffer);

// False when a step fails; error then names the failing step and OpenSSL's
// error text. The keys stay zeroed on failure.
bool GenerateKeys(TS2Key &privateKey, TS2Key &publicKey, QString *error = nullptr);
bool GenerateSigmaKeys(TS2Key &privateKey, TS2Key &publicKey, TS2Dsk &dsk, QString *error = nullptr);

// Two upper-case hexadecimal digits per byte, no separators.
QString PrintKey(std::span<const quint8> bytes);
// Five decimal digits per number, joined by "-".
QString PrintDsk(std::span<const quint16> numbers);

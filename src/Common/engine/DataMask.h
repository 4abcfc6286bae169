#pragma once
// The data mask of the read and verify lines: hexadecimal text read as one
// number whose lowest byte masks the first byte of the range (counted from
// its aligned start); at most 1024 bytes.

#include <QString>

#include <array>
#include <span>

struct TDataMask {
    static constexpr int kSize = 1024;

    std::array<quint8, kSize> bytes{};
    int count = 0; // bytes given; 0: no mask

    // False with the reason in message for digits that are no hexadecimal
    // pairs, or a mask longer than kSize bytes.
    bool Parse(const QString &text, QString &message);
    // The mask byte for the byte at index of the range (0xFF past the mask).
    quint8 At(int index) const { return index >= 0 && index < count ? bytes[size_t(index)] : quint8(0xFF); }
    // Masks a block that starts at offset of the range.
    void ApplyTo(std::span<quint8> block, int offset) const;
};

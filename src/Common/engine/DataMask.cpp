/*
 * Parses a hexadecimal mask and ANDs it over blocks of data, where bytes beyond the mask stay
 * unchanged.
 */
#include "Common/engine/DataMask.h"

#include "Common/UtilsVCL.h"
#include "platform/Errors.h"

bool TDataMask::Parse(const QString &text, QString &message)
{
    // Clears an earlier mask first, so empty or unreadable text leaves count at 0 and masks
    // nothing.
    bytes.fill(0xFF);
    count = 0;
    if (text.isEmpty())
        return true;
    bool tooLong = false;
    try {
        count = StringToBuffer(text, bytes, false, &tooLong);
    } catch (const platform::EConvertError &error) {
        message = QStringLiteral("Invalid data mask '%1': %2").arg(text, error.message());
        return false;
    }
    if (tooLong) {
        message = QStringLiteral("Invalid data mask: a mask holds at most %1 bytes.").arg(kSize);
        return false;
    }
    return true;
}

void TDataMask::ApplyTo(std::span<quint8> block, int offset) const
{
    // With a two-byte mask and offset 1, only the block's first byte is masked, by mask byte 1.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] &= At(offset + int(i));
}

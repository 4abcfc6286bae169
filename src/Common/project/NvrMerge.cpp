/*
 * Turns the imported parameters of a file into an image of data bytes and write marks. Each
 * parameter is checked for its location and value, converted to bytes by its type, and checked
 * again for its length before a byte is written. The first failure ends the merge without undoing
 * the earlier parameters, so the image is usable just when the result is true.
 */
#include "Common/project/NvrMerge.h"

#include "Common/UtilsVCL.h"
#include "Common/files/NvrParameterFile.h"
#include "platform/Errors.h"
#include "platform/IntegerText.h"

#include <algorithm>

namespace {

const QString kBadLocation = QStringLiteral("Invalid location specified in NEF file");
const QString kBadValue = QStringLiteral("Invalid Value specified in NEF file");

// The bytes of a parameter, most significant first; empty for a type that
// is not merged. False when a hexadecimal string holds other characters.
bool parameterBytes(const QString &type, const QString &value, QByteArray &bytes)
{
    // Text that is no number counts as 0, and bytes above the width are dropped: "300" is 0x012C,
    // which gives 01 2C as a WORD but 2C as a BYTE.
    const auto integer = [&value](int width) {
        const quint32 x = quint32(platform::textToInt(QStringView(value).trimmed()).value_or(0));
        QByteArray out;
        for (int i = width - 1; i >= 0; --i)
            out.append(char(quint8(x >> (8 * i))));
        return out;
    };
    if (type == QLatin1String("BYTE"))
        bytes = integer(1);
    else if (type == QLatin1String("WORD"))
        bytes = integer(2);
    else if (type == QLatin1String("3BYTES"))
        bytes = integer(3);
    else if (type == QLatin1String("HEXSTRING")) {
        // One byte more room than any location leaves tells a string that
        // runs past the last location from one that ends on it.
        std::array<quint8, kNvrDataSize + 1> room{};
        try {
            const int count = StringToBuffer(value, room, true);
            bytes = QByteArray(reinterpret_cast<const char *>(room.data()), count);
        } catch (const platform::EConvertError &) {
            return false;
        }
    } else
        bytes.clear();
    return true;
}

} // namespace

bool MergeNvrParameters(const QString &fileName, std::span<quint8, kNvrImageSize> image, QString &error)
{
    std::fill(image.begin(), image.begin() + kNvrDataSize, quint8(0xFF));
    std::fill(image.begin() + kNvrDataSize, image.end(), quint8(0));
    for (const TNvrParameter &parameter : ImportedParameters(LoadParameters(fileName, 0))) {
        const int location = parameter.location;
        const QString &value = parameter.value;
        if (location < 0 || location >= kNvrDataSize) {
            error = kBadLocation;
            return false;
        }
        if (value.isEmpty()) {
            error = kBadValue;
            return false;
        }
        QByteArray bytes;
        if (!parameterBytes(parameter.type, value, bytes)) {
            error = kBadValue;
            return false;
        }
        // Checked before writing, so no parameter is merged in part. At location 254 two bytes
        // just fit, while three give 257 and are refused.
        if (location + bytes.size() > kNvrDataSize) {
            error = kBadLocation;
            return false;
        }
        // A later parameter overwrites an earlier one at the same location. A type that is not
        // merged has no bytes and leaves both halves alone.
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            image[size_t(location + i)] = quint8(bytes[i]);
            image[size_t(kNvrDataSize + location + i)] = 1;
        }
    }
    return true;
}

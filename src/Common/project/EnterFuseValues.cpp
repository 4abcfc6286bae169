/*
 * Splits a comma list of hex bytes over a fixed row of edits and joins them again. Setup resets
 * everything before filling it, so values typed earlier are lost; SetValue changes one edit and
 * Result rebuilds the list.
 */
#include "Common/project/EnterFuseValues.h"

#include "Common/UtilsVCL.h"
#include "Common/devices/Device.h"
#include "Common/project/EditFuseVal.h"
#include "Common/project/FuseFrame.h"
#include "platform/TextTrim.h"

#include <algorithm>

namespace {
// The device names the first six bytes; the others keep their numbers.
constexpr int kDeviceLabels = 6;
} // namespace

void TEnterFuseValues::Setup(bool security, const TDevice &device, const QString &values, int count)
{
    *this = TEnterFuseValues();
    for (int k = 0; k < kEditCount; ++k) {
        Shown[size_t(k)] = k == 0 || count > k;
        const int given = HexToInt(
            platform::trimBlanksAndControls(gGetWord(values, k + 1, QStringLiteral(","))), -1);
        // A word that yields the fallback -1 leaves the edit at 0.
        if (given != -1)
            SetValue(k, given);
        if (k < kDeviceLabels)
            Labels[size_t(k)] = security ? device.GetFuseDescription(k, true)
                                         : device.GetFuseDescription(k, false) + QStringLiteral(":");
        else
            Labels[size_t(k)] = QStringLiteral("Fuse Byte &") + QString::number(k);
    }
}

void TEnterFuseValues::SetValue(int index, qint64 value)
{
    if (index >= 0 && index < kEditCount)
        Values[size_t(index)] = int(std::clamp<qint64>(value, TEditFuseVal::kMinValue, TEditFuseVal::kMaxValue));
}

QString TEnterFuseValues::Result() const
{
    QString values = TFuseFrame::ByteToHex(Values[0]);
    // Setup shows edits without gaps, so leaving out the hidden ones keeps each value at its
    // byte's position: count 3 gives three values.
    for (int k = 1; k < kEditCount; ++k)
        if (Shown[size_t(k)])
            values += u',' + TFuseFrame::ByteToHex(Values[size_t(k)]);
    return values;
}

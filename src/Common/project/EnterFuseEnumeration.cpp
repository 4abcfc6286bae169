/*
 * Turns one bit field of a device into a choice list or a hex edit and gives back the text for the
 * value picked. Setup must run first: it finds the bit's record, decides between the two forms and
 * preselects the entry whose text equals the incoming value. cbEnumsChange and SetHexValue then
 * change that state, and Result reads it.
 */
#include "Common/project/EnterFuseEnumeration.h"

#include "Common/devices/Device.h"
#include "Common/project/EditFuseVal.h"
#include "Common/project/FuseFrame.h"

#include <algorithm>

namespace {

const TDeviceBit *bitOf(bool fuseSet, const TDevice &device, int bitIndex, int byteIndex)
{
    if (bitIndex < 0 || bitIndex >= TDeviceFuseBytes::kBitCount)
        return nullptr;
    if (fuseSet)
        return byteIndex >= 0 && byteIndex < TDeviceData::kFuseByteCount
                   ? &device.FuseBytes[size_t(byteIndex)].Bits[size_t(bitIndex)]
                   : nullptr;
    return byteIndex >= 0 && byteIndex < TDeviceData::kLockByteCount
               ? &device.LockBytes[size_t(byteIndex)].Bits[size_t(bitIndex)]
               : nullptr;
}

} // namespace

void TEnterFuseEnumeration::Setup(bool fuseSet, const TDevice &device, const QString &value, int bitIndex,
                                  int byteIndex)
{
    *this = TEnterFuseEnumeration();
    m_incoming = value;
    // Used when the indexes match no bit of the device; as a local of Setup it keeps the reference
    // below valid until the end.
    const TDeviceBit none;
    const TDeviceBit *found = bitOf(fuseSet, device, bitIndex, byteIndex);
    const TDeviceBit &bit = found ? *found : none;
    FMask = bit.OrokMask;
    Caption = bit.Description + QStringLiteral(" (") + bit.Name + QStringLiteral(")");

    const TDeviceEnumList *enums = device.ExistingEnumsList();
    TDeviceEnum *values = bit.Enum.isEmpty() || !enums ? nullptr : enums->GetEnum(bit.Enum);
    if (!values) {
        SetHexValue(FuseValueNumber(value));
        return;
    }
    ListShown = true;
    const TEnumBits *entries = values->GetEnumBits();
    for (int i = 0; i < entries->GetCount(); ++i) {
        const TEnumBit *entry = entries->GetEnumBit(i);
        Items.append({entry->Text, entry->Value});
        if (Selected < 0 && entry->Text == value)
            Selected = int(Items.size()) - 1;
    }
    if (Selected < 0) {
        // A text that matches no entry gets one of its own so the list can show it; UndefinedIndex
        // marks it for Result.
        Items.append({QStringLiteral("Undefined (") + value + QStringLiteral(")"), FuseValueNumber(value)});
        UndefinedIndex = Selected = int(Items.size()) - 1;
    }
    cbEnumsChange(Selected);
}

void TEnterFuseEnumeration::cbEnumsChange(int index)
{
    if (index < 0 || index >= Items.size())
        return;
    Selected = index;
    EnumValue = Items[index].Value;
}

void TEnterFuseEnumeration::SetHexValue(qint64 value)
{
    HexValue = int(std::clamp<qint64>(value, TEditFuseVal::kMinValue, TEditFuseVal::kMaxValue));
}

QString TEnterFuseEnumeration::Result() const
{
    // Bits outside the field are cut off: a HexValue of 0x1F with mask 0x0C gives "0x0C".
    if (!ListShown)
        return TFuseFrame::ByteToHex(HexValue & FMask);
    if (Selected < 0 || Selected == UndefinedIndex)
        return m_incoming;
    return Items[Selected].Text;
}

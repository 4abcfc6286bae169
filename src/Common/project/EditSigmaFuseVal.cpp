#include "Common/project/EditSigmaFuseVal.h"

#include "Common/devices/Device.h"
#include "components/UtilsText.h"

bool TEditSigmaFuseVal::Setup(const QString &title, quint8 currentValue, const TDevice &device, quint8 baseValue,
                              const QString &enumName)
{
    *this = TEditSigmaFuseVal();
    Caption = title;
    const TDeviceEnumList *enums = device.ExistingEnumsList();
    TDeviceEnum *values = enums ? enums->GetEnum(enumName) : nullptr;
    if (!values) {
        Error = title + QStringLiteral(": the device '") + device.DeviceName + QStringLiteral("' has no enumeration '")
                + enumName + QStringLiteral("', so its bits cannot be shown. The value is kept.");
        return false;
    }
    FBaseValue = baseValue;
    m_currentValue = currentValue;
    const TEnumBits *entries = values->GetEnumBits();
    for (int i = 0; i < entries->GetCount(); ++i) {
        const TEnumBit *entry = entries->GetEnumBit(i);
        if (Boxes.size() == kBoxCount) {
            ++NotShown;
            continue;
        }
        const quint8 tag = quint8(entry->Value);
        Boxes.append({entry->Name, tag, (tag & currentValue) == 0, QString()});
    }
    CalculateHexValue();
    quint8 boxBits = 0;
    for (const TBox &box : Boxes)
        boxBits |= box.Tag;
    m_changedBits = quint8((currentValue ^ baseValue) & ~boxBits);
    Value = currentValue;
    return true;
}

void TEditSigmaFuseVal::CheckBoxClick(int index, bool checked)
{
    if (index < 0 || index >= Boxes.size())
        return;
    Boxes[index].Checked = checked;
    CalculateHexValue();
}

void TEditSigmaFuseVal::CalculateHexValue()
{
    quint8 value = FBaseValue;
    for (TBox &box : Boxes) {
        if (box.Checked) {
            box.Label = QStringLiteral("0 - PROGRAMMED");
        } else {
            box.Label = QStringLiteral("1 - UNPROGRAMMED");
            value |= box.Tag;
        }
    }
    Value = value;
}

QString TEditSigmaFuseVal::ChangedBitsText() const
{
    if (m_changedBits == 0)
        return {};
    const auto hex = [](quint8 value) { return gIntToHex(QStringLiteral("0x"), 2, value); };
    return QStringLiteral("A change of a box takes the bits outside the boxes from the base value %1: bits %2 of %3 "
                          "change with it.")
        .arg(hex(FBaseValue), hex(m_changedBits), hex(m_currentValue));
}

QString TEditSigmaFuseVal::NotShownText() const
{
    if (NotShown == 0)
        return {};
    const QString entries = NotShown == 1 ? QStringLiteral(" further entry is") : QStringLiteral(" further entries are");
    return QString::number(NotShown) + entries + QStringLiteral(" not shown: only the first eight can be set here.");
}

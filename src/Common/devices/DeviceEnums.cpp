#include "Common/devices/DeviceEnums.h"

#include "Common/devices/DeviceValueTexts.h"

#include <cstdlib>

namespace {

// An entry this far away or further is never "nearest".
constexpr int kNoNearEntry = 255;

QString hexFallback(quint16 value)
{
    return DeviceValueTexts::hex(value, 2);
}

} // namespace

int TEnumBits::GetCount() const
{
    return m_entries.count();
}

TEnumBit *TEnumBits::GetEnumBit(int index) const
{
    return m_entries.at(index);
}

int TEnumBits::FindEnumBit(quint16 value) const
{
    return m_entries.indexWhere([value](const TEnumBit &e) { return e.Value == value; });
}

int TEnumBits::FindEnumBit(const QString &name) const
{
    return m_entries.indexWhere([&name](const TEnumBit &e) { return e.Name == name; });
}

int TEnumBits::FindEnumTextBit(const QString &text) const
{
    return m_entries.indexWhere([&text](const TEnumBit &e) { return e.Text == text; });
}

int TEnumBits::FindNerestEnumBit(quint16 value) const
{
    int bestDistance = kNoNearEntry;
    int bestIndex = -1;
    for (int i = 0; i < GetCount(); ++i) {
        const int distance = std::abs(int(m_entries.at(i)->Value) - int(value));
        if (distance < bestDistance) {
            bestDistance = distance;
            bestIndex = i;
        }
    }
    return bestIndex;
}

void TEnumBits::AddEnumBit(const QString &name, const QString &text, quint16 value, quint8 size)
{
    if (TEnumBit *existing = GetEnumBit(FindEnumBit(value))) {
        existing->Name = name;
        existing->Text = text;
        existing->Size = size;
        return;
    }
    m_entries.append(std::make_unique<TEnumBit>(TEnumBit{name, text, value, size}));
}

void TEnumBits::DeleteEnumBit(int index)
{
    m_entries.removeAt(index);
}

void TEnumBits::Clear()
{
    m_entries.clear();
}

bool TEnumBits::operator==(const TEnumBits &other) const
{
    return m_entries == other.m_entries;
}

TDeviceEnum::TDeviceEnum(const QString &name, const QString &text)
    : Name(name), Text(text)
{
}

TEnumBits *TDeviceEnum::GetEnumBits()
{
    if (!m_enumBits)
        m_enumBits = std::make_unique<TEnumBits>();
    return m_enumBits.get();
}

const TEnumBits &TDeviceEnum::entries() const
{
    static const TEnumBits none;
    return m_enumBits ? *m_enumBits : none;
}

quint16 TDeviceEnum::GetEnumValue(const QString &name) const
{
    const TEnumBit *entry = entries().GetEnumBit(entries().FindEnumBit(name));
    return entry ? entry->Value : 0;
}

QString TDeviceEnum::GetEnumName(quint16 value) const
{
    const TEnumBit *entry = entries().GetEnumBit(entries().FindEnumBit(value));
    return entry ? entry->Name : hexFallback(value);
}

QString TDeviceEnum::GetEnumText(quint16 value) const
{
    const TEnumBit *entry = entries().GetEnumBit(entries().FindEnumBit(value));
    return entry ? entry->Text : hexFallback(value);
}

QString TDeviceEnum::GetNearestEnumText(quint16 value) const
{
    const TEnumBit *entry = entries().GetEnumBit(entries().FindNerestEnumBit(value));
    return entry ? entry->Text : hexFallback(value);
}

int TDeviceEnum::GetEnumTextValue(const QString &text) const
{
    const TEnumBit *entry = entries().GetEnumBit(entries().FindEnumTextBit(text));
    if (entry)
        return entry->Value;
    return int(DeviceValueTexts::toInteger(text).value_or(0));
}

bool TDeviceEnum::operator==(const TDeviceEnum &other) const
{
    return Name == other.Name && Text == other.Text && entries() == other.entries();
}

int TDeviceEnumList::GetCount() const
{
    return m_enums.count();
}

int TDeviceEnumList::FindEnum(const QString &name) const
{
    return m_enums.indexWhere([&name](const TDeviceEnum &e) { return e.Name == name; });
}

TDeviceEnum *TDeviceEnumList::GetEnum(const QString &name) const
{
    return GetEnum(FindEnum(name));
}

TDeviceEnum *TDeviceEnumList::GetEnum(int index) const
{
    return m_enums.at(index);
}

TDeviceEnum *TDeviceEnumList::AddEnum(const QString &name, const QString &text)
{
    if (TDeviceEnum *existing = GetEnum(name)) {
        existing->Name = name;
        existing->Text = text;
        return existing;
    }
    return m_enums.append(std::make_unique<TDeviceEnum>(name, text));
}

void TDeviceEnumList::DeleteEnum(const QString &name)
{
    m_enums.removeAt(FindEnum(name));
}

void TDeviceEnumList::Clear()
{
    m_enums.clear();
}

bool TDeviceEnumList::operator==(const TDeviceEnumList &other) const
{
    return m_enums == other.m_enums;
}

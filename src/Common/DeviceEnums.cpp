/*
 * Keeps lists of named enumerations, each with entries that pair a 16-bit value with a name and a
 * text, and translates between the three. Finders give an index or -1, and the getters turn that
 * index into a pointer or nullptr, so a translation is one find nested in one get, followed by a
 * fallback when nothing matched. Lists own their entries through unique_ptr, so a pointer handed
 * out survives later additions but not the entry's deletion or a Clear.
 */
#include "Common/DeviceEnums.h"

#include "Common/DeviceValueTexts.h"

#include <algorithm>
#include <cstdlib>

namespace {

// An entry this far away or further is never "nearest".
constexpr int kNoNearEntry = 255;

QString hexFallback(quint16 value)
{
    return DeviceValueTexts::hex(value, 2);
}

// Gives the first match in list order, so duplicates further back are not found. Each element is
// dereferenced, so the lists must hold no null pointers.
template <typename List, typename Predicate>
int indexWhere(const List &list, Predicate predicate)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto &entry) { return predicate(*entry); });
    return it == list.end() ? -1 : int(it - list.begin());
}

template <typename List>
bool sameEntries(const List &a, const List &b)
{
    // Compares the pointed-to entries, not the pointers, and takes both ends so that lists of
    // different length are unequal. Order counts too.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto &x, const auto &y) { return *x == *y; });
}

} // namespace

int TEnumBits::GetCount() const
{
    return int(m_entries.size());
}

TEnumBit *TEnumBits::GetEnumBit(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_entries[size_t(index)].get();
}

int TEnumBits::FindEnumBit(quint16 value) const
{
    return indexWhere(m_entries, [value](const TEnumBit &e) { return e.Value == value; });
}

int TEnumBits::FindEnumBit(const QString &name) const
{
    return indexWhere(m_entries, [&name](const TEnumBit &e) { return e.Name == name; });
}

int TEnumBits::FindEnumTextBit(const QString &text) const
{
    return indexWhere(m_entries, [&text](const TEnumBit &e) { return e.Text == text; });
}

int TEnumBits::FindNerestEnumBit(quint16 value) const
{
    // Only a distance below 255 is accepted: with a lone entry of 0, value 254 finds it and 255
    // gives -1.
    int bestDistance = kNoNearEntry;
    int bestIndex = -1;
    for (int i = 0; i < GetCount(); ++i) {
        const int distance = std::abs(int(m_entries[size_t(i)]->Value) - int(value));
        // Strictly less, so a tie keeps the earlier entry: for value 15 and entries 10 and 20, the
        // one listed first is returned.
        if (distance < bestDistance) {
            bestDistance = distance;
            bestIndex = i;
        }
    }
    return bestIndex;
}

void TEnumBits::AddEnumBit(const QString &name, const QString &text, quint16 value, quint8 size)
{
    // The value is the key: adding a known value rewrites that entry in place, keeping its index.
    // Names and texts are not checked for duplicates.
    if (TEnumBit *existing = GetEnumBit(FindEnumBit(value))) {
        existing->Name = name;
        existing->Text = text;
        existing->Size = size;
        return;
    }
    m_entries.push_back(std::make_unique<TEnumBit>(TEnumBit{name, text, value, size}));
}

void TEnumBits::DeleteEnumBit(int index)
{
    // Entries behind the deleted one move down an index; an index out of range is ignored.
    if (index >= 0 && index < GetCount())
        m_entries.erase(m_entries.begin() + index);
}

void TEnumBits::Clear()
{
    m_entries.clear();
}

bool TEnumBits::operator==(const TEnumBits &other) const
{
    return sameEntries(m_entries, other.m_entries);
}

TDeviceEnum::TDeviceEnum(const QString &name, const QString &text)
    : Name(name), Text(text)
{
}

TEnumBits *TDeviceEnum::GetEnumBits()
{
    // Created on first request; const readers go through entries() instead, which creates nothing.
    if (!m_enumBits)
        m_enumBits = std::make_unique<TEnumBits>();
    return m_enumBits.get();
}

const TEnumBits &TDeviceEnum::entries() const
{
    // One shared empty set stands in for a missing one, so an enumeration without a set equals one
    // whose set is empty.
    static const TEnumBits none;
    return m_enumBits ? *m_enumBits : none;
}

quint16 TDeviceEnum::GetEnumValue(const QString &name) const
{
    const TEnumBit *entry = entries().GetEnumBit(entries().FindEnumBit(name));
    // An unknown name gives 0, the same as an entry whose value is 0.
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
    // Text that matches no entry is read as a number, or 0 if it yields none.
    return int(DeviceValueTexts::toInteger(text).value_or(0));
}

bool TDeviceEnum::operator==(const TDeviceEnum &other) const
{
    return Name == other.Name && Text == other.Text && entries() == other.entries();
}

int TDeviceEnumList::GetCount() const
{
    return int(m_enums.size());
}

int TDeviceEnumList::FindEnum(const QString &name) const
{
    return indexWhere(m_enums, [&name](const TDeviceEnum &e) { return e.Name == name; });
}

TDeviceEnum *TDeviceEnumList::GetEnum(const QString &name) const
{
    return GetEnum(FindEnum(name));
}

TDeviceEnum *TDeviceEnumList::GetEnum(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_enums[size_t(index)].get();
}

TDeviceEnum *TDeviceEnumList::AddEnum(const QString &name, const QString &text)
{
    // A known name keeps its entries and its place; only the text changes.
    if (TDeviceEnum *existing = GetEnum(name)) {
        existing->Name = name;
        existing->Text = text;
        return existing;
    }
    m_enums.push_back(std::make_unique<TDeviceEnum>(name, text));
    return m_enums.back().get();
}

void TDeviceEnumList::DeleteEnum(const QString &name)
{
    const int index = FindEnum(name);
    if (index >= 0)
        m_enums.erase(m_enums.begin() + index);
}

void TDeviceEnumList::Clear()
{
    m_enums.clear();
}

bool TDeviceEnumList::operator==(const TDeviceEnumList &other) const
{
    return sameEntries(m_enums, other.m_enums);
}

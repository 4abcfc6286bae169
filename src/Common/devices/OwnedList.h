#pragma once
// The storage of the device's entry lists: entries owned by the list, kept in
// the order they were added, reached by index (nullptr outside the list) or
// found by a predicate, and compared entry by entry.

#include <algorithm>
#include <memory>
#include <vector>

template <typename Entry>
class OwnedList
{
public:
    int count() const { return int(m_entries.size()); }

    Entry *at(int index) const
    {
        if (index < 0 || index >= count())
            return nullptr;
        return m_entries[size_t(index)].get();
    }

    // The index of the first entry that predicate accepts; -1 when none does.
    template <typename Predicate>
    int indexWhere(Predicate predicate) const
    {
        const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                     [&](const std::unique_ptr<Entry> &entry) { return predicate(*entry); });
        return it == m_entries.end() ? -1 : int(it - m_entries.begin());
    }

    Entry *append(std::unique_ptr<Entry> entry)
    {
        m_entries.push_back(std::move(entry));
        return m_entries.back().get();
    }

    // An index outside the list removes nothing.
    void removeAt(int index)
    {
        if (index >= 0 && index < count())
            m_entries.erase(m_entries.begin() + index);
    }

    void clear() { m_entries.clear(); }

    bool operator==(const OwnedList &other) const
    {
        return std::equal(m_entries.begin(), m_entries.end(), other.m_entries.begin(), other.m_entries.end(),
                          [](const std::unique_ptr<Entry> &a, const std::unique_ptr<Entry> &b) { return *a == *b; });
    }

private:
    std::vector<std::unique_ptr<Entry>> m_entries;
};

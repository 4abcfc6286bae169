#include "Common/datamap/UpperNames.h"

#include <algorithm>
#include <bit>

namespace {

char16_t foldAscii(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u;
}

bool isAscii(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

bool sameFolded(QStringView a, QStringView b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](QChar x, QChar y) { return foldAscii(x) == foldAscii(y); });
}

// FNV-1a over the folded characters, its bits mixed so that the low ones
// serve as the slot.
quint32 foldedHash(QStringView text)
{
    quint64 hash = 0xcbf29ce484222325u;
    for (const QChar c : text)
        hash = (hash ^ foldAscii(c)) * 0x100000001b3u;
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdu;
    hash ^= hash >> 33;
    return quint32(hash);
}

} // namespace

void TUpperNames::Reserve(qsizetype count)
{
    if (count <= 0)
        return;
    m_keys.reserve(size_t(count));
    const size_t slotCount = std::bit_ceil(size_t(count) * 2);
    if (slotCount > m_slots.size())
        rehash(slotCount);
}

void TUpperNames::rehash(size_t slotCount)
{
    std::vector<TSlot> old(slotCount, TSlot{0, -1});
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const TSlot &slot : old) {
        if (slot.key < 0)
            continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].key >= 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

bool TUpperNames::Add(const QString &name)
{
    const QString key = isAscii(name) ? name : name.toUpper();
    const quint32 hash = foldedHash(key);
    if ((m_keys.size() + 1) * 2 > m_slots.size())
        rehash(std::max<size_t>(16, m_slots.size() * 2));
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        TSlot &slot = m_slots[i];
        if (slot.key < 0) {
            slot = {hash, qint32(m_keys.size())};
            m_keys.push_back(key);
            return true;
        }
        if (slot.hash == hash && sameFolded(m_keys[size_t(slot.key)], key))
            return false;
    }
}

#include "Common/datamap/PlacedIntervals.h"

#include <algorithm>

namespace {

// A full block is split in halves; short enough that an insertion's move is
// cheap, long enough that the block index stays small.
constexpr std::size_t kBlockLength = 32;

// How many of the count sorted items have a key at or before address; a
// search without branches on the keys, which are in no predictable order.
template <typename T, typename Key>
std::size_t countNotAfter(const T *items, std::size_t count, qint64 address, Key key)
{
    if (count == 0)
        return 0;
    const T *low = items;
    while (count > 1) {
        const std::size_t half = count / 2;
        low = key(low[half]) <= address ? low + half : low;
        count -= half;
    }
    return std::size_t(low - items) + (key(*low) <= address ? 1 : 0);
}

} // namespace

bool TPlacedIntervals::Place(qint64 from, qint64 end, int index, TMet &met)
{
    if (m_blocks.empty()) {
        m_blocks.emplace_back().reserve(kBlockLength + 1);
        m_firsts.push_back(from);
        m_blocks.front().push_back({from, end, index});
        return false;
    }
    // The last block starting at or before from, else the first one.
    const std::size_t blocksBefore = countNotAfter(m_firsts.data(), m_firsts.size(), from, [](qint64 first) { return first; });
    const std::size_t b = blocksBefore == 0 ? 0 : blocksBefore - 1;
    const TBlock &block = m_blocks[b];
    const auto after = block.cbegin() + std::ptrdiff_t(countNotAfter(block.data(), block.size(), from,
                                                                     [](const TInterval &interval) { return interval.first; }));
    if (after != block.cbegin() && std::prev(after)->end > from) {
        met = {from, std::prev(after)->index};
        return true;
    }
    const TInterval *next = after != block.cend() ? &*after
                            : b + 1 < m_blocks.size() ? &m_blocks[b + 1].front()
                                                      : nullptr;
    const bool cut = next && next->first < end;
    if (cut) {
        met = {next->first, next->index};
        end = next->first;
    }
    insert(b, after, {from, end, index});
    return cut;
}

void TPlacedIntervals::insert(std::size_t b, TBlock::const_iterator at, const TInterval &interval)
{
    TBlock &block = m_blocks[b];
    block.insert(at, interval);
    m_firsts[b] = block.front().first;
    if (block.size() <= kBlockLength)
        return;
    TBlock upper;
    upper.reserve(kBlockLength + 1);
    upper.assign(block.cbegin() + kBlockLength / 2, block.cend());
    block.resize(kBlockLength / 2);
    m_firsts.insert(m_firsts.cbegin() + std::ptrdiff_t(b) + 1, upper.front().first);
    m_blocks.insert(m_blocks.cbegin() + std::ptrdiff_t(b) + 1, std::move(upper));
}

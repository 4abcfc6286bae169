#include "Common/datamap/PlacedIntervals.h"

#include <algorithm>

namespace {

// A full block is split in halves; short enough that an insertion's move is
// cheap, long enough that the block index stays small.
constexpr std::size_t kBlockLength = 128;

} // namespace

std::optional<TPlacedIntervals::TMet> TPlacedIntervals::Place(qint64 from, qint64 end, int index)
{
    if (m_blocks.empty()) {
        m_blocks.emplace_back().reserve(kBlockLength + 1);
        m_firsts.push_back(from);
        m_blocks.front().push_back({from, end, index});
        return std::nullopt;
    }
    // The last block starting at or before from, else the first one.
    const auto nextFirst = std::upper_bound(m_firsts.cbegin(), m_firsts.cend(), from);
    const std::size_t b = nextFirst == m_firsts.cbegin() ? 0 : std::size_t(nextFirst - m_firsts.cbegin()) - 1;
    const TBlock &block = m_blocks[b];
    const auto after = std::upper_bound(block.cbegin(), block.cend(), from,
                                        [](qint64 address, const TInterval &interval) { return address < interval.first; });
    if (after != block.cbegin() && std::prev(after)->end > from)
        return TMet{from, std::prev(after)->index};
    const TInterval *next = after != block.cend() ? &*after
                            : b + 1 < m_blocks.size() ? &m_blocks[b + 1].front()
                                                      : nullptr;
    std::optional<TMet> met;
    if (next && next->first < end) {
        met = TMet{next->first, next->index};
        end = next->first;
    }
    insert(b, after, {from, end, index});
    return met;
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

#include "Common/datamap/PlacedIntervals.h"

#include <algorithm>

namespace {

// How many of the count sorted addresses are at or before address; a search
// without branches on the addresses, which come in no predictable order.
std::size_t countNotAfter(const qint64 *addresses, std::size_t count, qint64 address)
{
    if (count == 0)
        return 0;
    const qint64 *low = addresses;
    while (count > 1) {
        const std::size_t half = count / 2;
        low = low[half] <= address ? low + half : low;
        count -= half;
    }
    return std::size_t(low - addresses) + (*low <= address ? 1 : 0);
}

// Moves count entries of each array from index from to index to.
template <typename... Arrays>
void moveEntries(std::size_t from, std::size_t to, std::size_t count, Arrays *...arrays)
{
    (std::copy_backward(arrays + from, arrays + from + count, arrays + to + count), ...);
}

} // namespace

bool TPlacedIntervals::Place(qint64 from, qint64 end, int index, TMet &met)
{
    if (m_blocks.empty()) {
        m_blocks.push_back(std::make_unique_for_overwrite<TBlock>());
        m_blocks.front()->count = 0;
        m_firsts.push_back(from);
        insert(0, 0, from, end, index);
        return false;
    }
    // The last block starting at or before from, else the first one.
    const std::size_t blocksBefore = countNotAfter(m_firsts.data(), m_firsts.size(), from);
    const std::size_t b = blocksBefore == 0 ? 0 : blocksBefore - 1;
    const TBlock &block = *m_blocks[b];
    const std::size_t at = countNotAfter(block.firsts, block.count, from);
    if (at > 0 && block.ends[at - 1] > from) {
        met = {from, block.indices[at - 1]};
        return true;
    }
    const TBlock *next = at < block.count ? &block : b + 1 < m_blocks.size() ? m_blocks[b + 1].get() : nullptr;
    const std::size_t nextAt = at < block.count ? at : 0;
    const bool cut = next && next->firsts[nextAt] < end;
    if (cut) {
        met = {next->firsts[nextAt], next->indices[nextAt]};
        end = met.at;
    }
    insert(b, at, from, end, index);
    return cut;
}

void TPlacedIntervals::insert(std::size_t b, std::size_t at, qint64 from, qint64 end, int index)
{
    TBlock &block = *m_blocks[b];
    moveEntries(at, at + 1, block.count - at, block.firsts, block.ends, block.indices);
    block.firsts[at] = from;
    block.ends[at] = end;
    block.indices[at] = index;
    ++block.count;
    m_firsts[b] = block.firsts[0];
    if (block.count <= kBlockLength)
        return;
    auto upper = std::make_unique_for_overwrite<TBlock>();
    constexpr std::size_t kept = kBlockLength / 2;
    upper->count = block.count - kept;
    std::copy_n(block.firsts + kept, upper->count, upper->firsts);
    std::copy_n(block.ends + kept, upper->count, upper->ends);
    std::copy_n(block.indices + kept, upper->count, upper->indices);
    block.count = kept;
    m_firsts.insert(m_firsts.cbegin() + std::ptrdiff_t(b) + 1, upper->firsts[0]);
    m_blocks.insert(m_blocks.cbegin() + std::ptrdiff_t(b) + 1, std::move(upper));
}

#pragma once
// TPlacedIntervals: the disjoint address intervals of the rows placed so far,
// in address order. They are kept in sorted blocks of a bounded length, so a
// placement moves a few entries, never the whole list, and a search stays
// within two short arrays of addresses.

#include <QtGlobal>

#include <memory>
#include <vector>

class TPlacedIntervals {
public:
    struct TMet {
        qint64 at;
        int index;
    };
    // Places row index's [from, end) up to the first byte an earlier row
    // holds; true when there is one, met then names that byte and its row.
    bool Place(qint64 from, qint64 end, int index, TMet &met);

private:
    // A full block is split in halves; short enough that an insertion's move
    // is cheap, long enough that the block index stays small.
    static constexpr std::size_t kBlockLength = 32;
    struct TBlock {
        std::size_t count;
        qint64 firsts[kBlockLength + 1];
        qint64 ends[kBlockLength + 1];
        int indices[kBlockLength + 1];
    };

    void insert(std::size_t block, std::size_t at, qint64 from, qint64 end, int index);

    std::vector<std::unique_ptr<TBlock>> m_blocks; // in address order, none empty
    std::vector<qint64> m_firsts;                  // each block's first address
};

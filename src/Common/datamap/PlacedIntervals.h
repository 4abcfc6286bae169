#pragma once
// TPlacedIntervals: the disjoint address intervals of the rows placed so far,
// in address order. They are kept in sorted blocks of a bounded length, so a
// placement moves a few entries, never the whole list, and a search stays
// within two short arrays.

#include <QtGlobal>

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
    struct TInterval {
        qint64 first;
        qint64 end;
        int index;
    };
    using TBlock = std::vector<TInterval>;

    void insert(std::size_t block, TBlock::const_iterator at, const TInterval &interval);

    std::vector<TBlock> m_blocks; // in address order, none empty
    std::vector<qint64> m_firsts; // each block's first address
};

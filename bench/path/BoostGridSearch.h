#pragma once
// The benchmark peer: Boost Graph's A* over the same wall grid, as an implicit graph
// whose out-edges are the cell search's legal moves with its step costs, and with the
// same heuristic. Per-vertex state is stamped per query, as in the path finder, so that
// neither side pays for clearing a whole map between queries.
#include "map/QnWallGrid.h"

#include <cstdint>
#include <vector>

class BoostGridSearch {
public:
    explicit BoostGridSearch(const QnWallGrid& grid, int mask);
    // Cells from start to end; false when the end cannot be reached.
    bool search(QnGridCell start, QnGridCell end, std::vector<QnGridCell>& path);

    struct Record {
        uint32_t stamp;
        int color;
        long long distance, cost;
        long predecessor;
        long heapIndex;
    };
    struct State {
        std::vector<Record> records;
        uint32_t generation = 0;
        long nextHeapIndex = 0;
        Record& at(long v);
    };

private:
    const QnWallGrid& m_grid;
    int m_mask;
    State m_state;
};

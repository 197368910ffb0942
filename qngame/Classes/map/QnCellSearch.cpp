#include "map/QnCellSearch.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

void QnCellSearch::prepare(const QnWallGrid& grid, int mask) {
    const long stride = grid.columns() + 2 * kFrame, rows = grid.rows() + 2 * kFrame;
    if (m_flags.size() == static_cast<size_t>(stride * rows) && m_stride == stride &&
        m_flags_revision == grid.revision() && m_flags_mask == mask)
        return;
    m_stride = stride;
    m_flags_revision = grid.revision();
    m_flags_mask = mask;
    m_flags.assign(static_cast<size_t>(stride * rows), kBlocks);
    for (int row = 0; row < grid.rows(); ++row) {
        for (int col = 0; col < grid.columns(); ++col) {
            m_flags[framed(col, row)] = (grid.isPathLegle(col, row, mask) ? kLegal : 0) |
                                        (grid.isCellBlocked(col, row, mask) ? kBlocks : 0);
        }
    }
}

bool QnCellSearch::search(const QnWallGrid& grid, QnGridCell start, QnGridCell end, int mask,
                          std::vector<QnGridCell>& chain) {
    prepare(grid, mask);
    // A parent chain passes each cell at most once, so no g exceeds the cell count
    // times the dearest step, and no h the grid's width and height in straight steps.
    int dearest = 0;
    for (int n = 0; n < QnWallGrid::kDirections; ++n)
        dearest = std::max(dearest, grid.stepCost(n));
    const double bound = static_cast<double>(m_flags.size()) * dearest +
                         static_cast<double>(m_stride + m_flags.size() / m_stride) * dearest;
    if (bound < std::numeric_limits<int32_t>::max())
        return m_narrow.run(*this, grid, start, end, chain);
    return m_wide.run(*this, grid, start, end, chain);
}

template <typename Cost> void QnCellSearch::Core<Cost>::rise(int pos, const Entry& e) {
    while (pos > 0) {
        const int parent = (pos - 1) / 4;
        if (!e.before(m_heap[parent]))
            break;
        m_heap[pos] = m_heap[parent];
        pos = parent;
    }
    m_heap[pos] = e;
}

template <typename Cost> void QnCellSearch::Core<Cost>::push(const Entry& e) {
    m_heap.push_back(e);
    rise(static_cast<int>(m_heap.size()) - 1, e);
}

template <typename Cost> typename QnCellSearch::Core<Cost>::Entry QnCellSearch::Core<Cost>::pop() {
    // The hole left at the top sinks to a leaf along the least children; the last entry
    // then fills it and rises as far as it must (rarely far: it came from the bottom).
    const Entry top = m_heap.front();
    const Entry e = m_heap.back();
    m_heap.pop_back();
    const int size = static_cast<int>(m_heap.size());
    if (size == 0)
        return top;
    int pos = 0;
    for (;;) {
        const int first = 4 * pos + 1;
        if (first >= size)
            break;
        int best = first;
        const int last = std::min(first + 4, size);
        for (int c = first + 1; c < last; ++c)
            best = m_heap[c].before(m_heap[best]) ? c : best;
        m_heap[pos] = m_heap[best];
        pos = best;
    }
    rise(pos, e);
    return top;
}

template <typename Cost>
bool QnCellSearch::Core<Cost>::run(const QnCellSearch& frame, const QnWallGrid& grid,
                                   QnGridCell start, QnGridCell end,
                                   std::vector<QnGridCell>& chain) {
    chain.clear();
    if (m_cells.size() != frame.m_flags.size()) {
        m_cells.assign(frame.m_flags.size(), Slot{0, 0});
        m_generation = 0;
    }
    if (++m_generation == 0) {
        for (Slot& s : m_cells)
            s.stamp = 0;
        m_generation = 1;
    }
    m_nodes.clear();
    m_heap.clear();

    Cost costs[QnWallGrid::kDirections];
    long offsets[QnWallGrid::kDirections];
    for (int n = 0; n < QnWallGrid::kDirections; ++n) {
        costs[n] = grid.stepCost(n);
        offsets[n] = QnWallGrid::kNeighbourDy[n] * frame.m_stride + QnWallGrid::kNeighbourDx[n];
    }
    const Cost colCost = costs[2], rowCost = costs[1];
    const unsigned char* flags = frame.m_flags.data();

    // A start beyond the inner ring of outside cells has no neighbour in the grid; only
    // a start can lie out there.
    const bool startNear = start.col >= 1 - kFrame && start.row >= 1 - kFrame &&
                           start.col <= grid.columns() + kFrame - 2 &&
                           start.row <= grid.rows() + kFrame - 2;
    m_nodes.push_back({start.col, start.row, -1, 0});
    if (startNear)
        m_cells[frame.framed(start.col, start.row)] = {m_generation, 0};

    // The nodes of the latest expansion wait in a small buffer beside the heap: the
    // next node is the least of both, and a move that heads straight on is popped
    // again without ever entering the heap. The rest join the heap before the next
    // expansion.
    Entry fresh[QnWallGrid::kDirections];
    int freshCount = 1;
    fresh[0] = Entry(0, 0);

    while (freshCount > 0 || !m_heap.empty()) {
        int least = -1;
        for (int i = 0; i < freshCount; ++i)
            if (least < 0 || fresh[i].before(fresh[least]))
                least = i;
        int current;
        if (least >= 0 && (m_heap.empty() || fresh[least].before(m_heap.front()))) {
            current = fresh[least].node();
            fresh[least] = fresh[--freshCount];
        } else {
            current = pop().node();
        }
        for (int i = 0; i < freshCount; ++i)
            push(fresh[i]);
        freshCount = 0;

        const Node cur = m_nodes[current];
        const long here = startNear ? frame.framed(cur.col, cur.row) : 0;
        // A cheaper node has taken the cell since: this one left the open set then.
        if (startNear && m_cells[here].g != cur.g)
            continue;
        if (cur.col == end.col && cur.row == end.row) {
            for (int n = current; n >= 0; n = m_nodes[n].parent)
                chain.push_back({m_nodes[n].col, m_nodes[n].row});
            std::reverse(chain.begin(), chain.end());
            return true;
        }
        if (!startNear)
            continue;
        for (int n = 0; n < QnWallGrid::kDirections; ++n) {
            const long there = here + offsets[n];
            if (!(flags[there] & kLegal))
                continue;
            // No squeezing between two blocking cells; a straight move has none beside it.
            if (n >= 4 && (flags[here + offsets[n] - QnWallGrid::kNeighbourDx[n]] & kBlocks) &&
                (flags[here + QnWallGrid::kNeighbourDx[n]] & kBlocks))
                continue;
            const Cost g = cur.g + costs[n];
            Slot& slot = m_cells[there];
            if (slot.stamp == m_generation && slot.g <= g)
                continue;
            const int nc = cur.col + QnWallGrid::kNeighbourDx[n];
            const int nr = cur.row + QnWallGrid::kNeighbourDy[n];
            const Cost h = static_cast<Cost>(std::abs(nc - end.col)) * colCost +
                           static_cast<Cost>(std::abs(nr - end.row)) * rowCost;
            const int node = static_cast<int>(m_nodes.size());
            m_nodes.push_back({nc, nr, current, g});
            slot = {m_generation, g};
            fresh[freshCount++] = Entry(g + h, node);
        }
        // The current node now counts as closed: it holds its cell and is out of the heap.
    }
    return false;
}

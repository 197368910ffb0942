#include "map/QnCellSearch.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <numeric>

void QnCellSearch::prepare(const QnWallGrid& grid, int mask) {
    const long stride = grid.columns() + 2 * kFrame, rows = grid.rows() + 2 * kFrame;
    if (m_words.size() == static_cast<size_t>(stride * rows) && m_stride == stride &&
        m_words_revision == grid.revision() && m_words_mask == mask)
        return;
    m_stride = stride;
    m_words_revision = grid.revision();
    m_words_mask = mask;
    m_words.assign(static_cast<size_t>(stride * rows), kNoCost << 2 | kBlocks);
    m_words_base = kNoCost;
    m_legal_cells = 0;
    for (int row = 0; row < grid.rows(); ++row) {
        for (int col = 0; col < grid.columns(); ++col) {
            const bool legal = grid.isPathLegle(col, row, mask);
            m_legal_cells += legal;
            m_words[framed(col, row)] = kNoCost << 2 | (legal ? kLegal : 0) |
                                        (grid.isCellBlocked(col, row, mask) ? kBlocks : 0);
        }
    }
}

bool QnCellSearch::search(const QnWallGrid& grid, QnGridCell start, QnGridCell end, int mask,
                          std::vector<QnGridCell>& chain) {
    prepare(grid, mask);
    // A parent chain passes each cell at most once and every step enters a legal cell,
    // so no g exceeds the legal cells times the dearest step, and no h the grid's width
    // and height in straight steps.
    int dearest = 0;
    for (int n = 0; n < QnWallGrid::kDirections; ++n)
        dearest = std::max(dearest, grid.stepCost(n));
    const double g = static_cast<double>(m_legal_cells) * dearest;
    const double h = static_cast<double>(m_stride + m_words.size() / m_stride) * dearest;
    if (!(g + h < std::numeric_limits<int32_t>::max()))
        return m_wide.run(*this, grid, start, end, chain);
    if (!(g < kNoCost))
        return m_narrow.run(*this, grid, start, end, chain, true);
    return m_narrow.run(*this, grid, start, end, chain, false,
                        nextWordsBase(static_cast<uint32_t>(g) + 1));
}

uint32_t QnCellSearch::nextWordsBase(uint32_t span) {
    if (m_words_base < span) {
        for (uint32_t& word : m_words)
            word |= ~kFlagBits;
        m_words_base = kNoCost;
    }
    m_words_base -= span;
    return m_words_base;
}

template <typename Cost>
Cost QnCellSearch::Core<Cost>::costAt(const uint32_t* words, long cell) const {
    if (kInWords)
        return m_use_apart ? m_apart[cell] : static_cast<Cost>((words[cell] >> 2) - m_base);
    const Slot& slot = m_cells[cell];
    return slot.stamp == m_generation ? slot.g : std::numeric_limits<Cost>::max();
}

template <typename Cost>
void QnCellSearch::Core<Cost>::setCost(uint32_t* words, long cell, Cost g) {
    if (kInWords && m_use_apart)
        m_apart[cell] = g;
    else if (kInWords)
        words[cell] = (m_base + static_cast<uint32_t>(g)) << 2 | (words[cell] & kFlagBits);
    else
        m_cells[cell] = {m_generation, g};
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

template <typename Cost> void QnCellSearch::Core<Cost>::openPush(const Entry& e) {
    if (kInWords && m_buckets.holds(e.cost()))
        m_buckets.insert(e.cost(), e.node());
    else
        push(e);
}

template <typename Cost> void QnCellSearch::Core<Cost>::slideWindow() {
    // Room below the least f: a diagonal step towards the end lowers f.
    m_buckets.reset(m_heap.front().cost() - m_buckets.span() / 8, m_buckets.width(),
                    m_buckets.grain());
    std::vector<Entry> rest;
    rest.reserve(m_heap.size());
    for (const Entry& e : m_heap) {
        if (m_buckets.holds(e.cost()))
            m_buckets.insert(e.cost(), e.node());
        else
            rest.push_back(e);
    }
    m_heap.clear();
    for (const Entry& e : rest)
        push(e);
}

template <typename Cost>
typename QnCellSearch::Core<Cost>::Entry QnCellSearch::Core<Cost>::openLeast() {
    m_least_in_buckets = false;
    if (kInWords) {
        if (m_buckets.empty() && !m_heap.empty() && !m_buckets.holds(m_heap.front().cost()))
            slideWindow();
        if (!m_buckets.empty()) {
            int64_t f;
            int node;
            m_buckets.least(f, node);
            const Entry inBuckets(static_cast<Cost>(f), node);
            if (m_heap.empty() || inBuckets.before(m_heap.front())) {
                m_least_in_buckets = true;
                return inBuckets;
            }
        }
    }
    return m_heap.front();
}

template <typename Cost>
typename QnCellSearch::Core<Cost>::Entry QnCellSearch::Core<Cost>::openTake() {
    if (!m_least_in_buckets)
        return pop();
    int64_t f;
    int node;
    m_buckets.least(f, node);
    m_buckets.popLeast();
    return Entry(static_cast<Cost>(f), node);
}

template <typename Cost>
bool QnCellSearch::Core<Cost>::run(QnCellSearch& frame, const QnWallGrid& grid, QnGridCell start,
                                   QnGridCell end, std::vector<QnGridCell>& chain, bool apart,
                                   uint32_t base) {
    m_use_apart = apart;
    m_base = base;
    if (apart && m_apart.size() != frame.m_words.size())
        m_apart.assign(frame.m_words.size(), kNoNode);
    const bool found = search(frame, grid, start, end, chain);
    // The cost array carries no cost into the next search: every cell with a node gets
    // its "none" back (the cells without one never lost it).
    if (apart) {
        for (const Node& n : m_nodes) {
            // Only a start far off the grid lies outside the array; it set no cost.
            if (n.col >= -kFrame && n.row >= -kFrame && n.col < grid.columns() + kFrame &&
                n.row < grid.rows() + kFrame)
                m_apart[frame.framed(n.col, n.row)] = kNoNode;
        }
    }
    return found;
}

template <typename Cost>
bool QnCellSearch::Core<Cost>::search(QnCellSearch& frame, const QnWallGrid& grid, QnGridCell start,
                                      QnGridCell end, std::vector<QnGridCell>& chain) {
    chain.clear();
    if (!kInWords) {
        if (m_cells.size() != frame.m_words.size()) {
            m_cells.assign(frame.m_words.size(), Slot{0, 0});
            m_generation = 0;
        }
        if (++m_generation == 0) {
            for (Slot& s : m_cells)
                s.stamp = 0;
            m_generation = 1;
        }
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
    uint32_t* words = frame.m_words.data();

    // A start beyond the inner ring of outside cells has no neighbour in the grid; only
    // a start can lie out there.
    const bool startNear = start.col >= 1 - kFrame && start.row >= 1 - kFrame &&
                           start.col <= grid.columns() + kFrame - 2 &&
                           start.row <= grid.rows() + kFrame - 2;
    m_nodes.push_back({start.col, start.row, -1, 0});
    if (startNear)
        setCost(words, frame.framed(start.col, start.row), 0);

    // The nodes of the latest expansion wait in a small buffer beside the heap: the
    // next node is the least of both, and a move that heads straight on is popped
    // again without ever entering the heap. The rest join the heap before the next
    // expansion.
    Entry fresh[QnWallGrid::kDirections];
    int freshCount = 1;
    fresh[0] = Entry(0, 0);

    if (kInWords) {
        // The window spans the grid's width and height in the dearest steps, centred on
        // the start's estimate: f stays above seven tenths of it (a diagonal step costs
        // more than seven tenths of two straight ones) and detours rarely go further.
        // Every g and h, and so every f, is a multiple of the step costs' common divisor.
        int64_t span = 0;
        int grain = 0;
        for (int n = 0; n < QnWallGrid::kDirections; ++n) {
            span = std::max<int64_t>(span, costs[n]);
            grain = std::gcd(grain, std::abs(static_cast<int>(costs[n])));
        }
        if (grain < 1 || grain >= QnCellBuckets::kMostGrain)
            grain = 1;
        span *= grid.columns() + grid.rows() + 2 * kFrame;
        int width = QnCellBuckets::kLeastWidth;
        while (static_cast<int64_t>(width) * grain < span && width < QnCellBuckets::kMostWidth)
            width *= 2;
        m_buckets.reset(static_cast<int64_t>(std::abs(start.col - end.col)) * colCost +
                            static_cast<int64_t>(std::abs(start.row - end.row)) * rowCost -
                            static_cast<int64_t>(width) * grain / 2,
                        width, grain);
    }
    while (freshCount > 0 || !openEmpty()) {
        int least = -1;
        for (int i = 0; i < freshCount; ++i)
            if (least < 0 || fresh[i].before(fresh[least]))
                least = i;
        int current;
        if (least >= 0 && (openEmpty() || fresh[least].before(openLeast()))) {
            current = fresh[least].node();
            fresh[least] = fresh[--freshCount];
        } else {
            if (least < 0)
                openLeast();
            current = openTake().node();
        }
        for (int i = 0; i < freshCount; ++i)
            openPush(fresh[i]);
        freshCount = 0;

        const Node cur = m_nodes[current];
        const long here = startNear ? frame.framed(cur.col, cur.row) : 0;
        // A cheaper node has taken the cell since: this one left the open set then.
        if (startNear && costAt(words, here) != cur.g)
            continue;
        if (cur.col == end.col && cur.row == end.row) {
            for (int n = current; n >= 0; n = m_nodes[n].parent)
                chain.push_back({m_nodes[n].col, m_nodes[n].row});
            std::reverse(chain.begin(), chain.end());
            return true;
        }
        if (!startNear)
            continue;
        // Which moves open a cell more cheaply, worked out for all eight at once and
        // without a branch each (on a broken grid which way each goes is a guess); then
        // those moves in direction order, as one pass over the directions would.
        uint32_t near[QnWallGrid::kDirections];
        for (int n = 0; n < QnWallGrid::kDirections; ++n)
            near[n] = words[here + offsets[n]];
        // No squeezing between two blocking cells: a diagonal move passes the straight
        // neighbours beside it (up or down, and left or right).
        const uint32_t up = near[0] & kBlocks, down = near[1] & kBlocks;
        const uint32_t left = near[2] & kBlocks, right = near[3] & kBlocks;
        const bool squeezed[QnWallGrid::kDirections] = {false,
                                                        false,
                                                        false,
                                                        false,
                                                        (up & left) != 0,
                                                        (up & right) != 0,
                                                        (down & right) != 0,
                                                        (down & left) != 0};
        unsigned moves = 0;
        for (int n = 0; n < QnWallGrid::kDirections; ++n) {
            const bool open = (near[n] & kLegal) != 0;
            const bool cheaper = costAt(words, here + offsets[n]) > cur.g + costs[n];
            moves |= static_cast<unsigned>(open & !squeezed[n] & cheaper) << n;
        }
        for (; moves; moves &= moves - 1) {
            const int n = __builtin_ctz(moves);
            const Cost g = cur.g + costs[n];
            const int nc = cur.col + QnWallGrid::kNeighbourDx[n];
            const int nr = cur.row + QnWallGrid::kNeighbourDy[n];
            const Cost h = static_cast<Cost>(std::abs(nc - end.col)) * colCost +
                           static_cast<Cost>(std::abs(nr - end.row)) * rowCost;
            const int node = static_cast<int>(m_nodes.size());
            m_nodes.push_back({nc, nr, current, g});
            setCost(words, here + offsets[n], g);
            fresh[freshCount++] = Entry(g + h, node);
        }
        // The current node now counts as closed: it holds its cell and is out of the heap.
    }
    return false;
}

#include "map/QnCellSearch.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <numeric>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
// The search reads a cell's neighbours from the rows above, level with and below it, in
// the order of the directions.
constexpr int kReadDx[QnWallGrid::kDirections] = {0, 0, -1, 1, -1, 1, 1, -1};
constexpr int kReadDy[QnWallGrid::kDirections] = {-1, 1, 0, 0, -1, -1, 1, 1};
constexpr bool readsInDirectionOrder() {
    for (int n = 0; n < QnWallGrid::kDirections; ++n)
        if (kReadDx[n] != QnWallGrid::kNeighbourDx[n] || kReadDy[n] != QnWallGrid::kNeighbourDy[n])
            return false;
    return true;
}
static_assert(readsInDirectionOrder(), "the neighbour reads follow the directions");
} // namespace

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
    // Every g, h and f is a multiple of the step costs' greatest common divisor, and
    // the search counts in that unit: the costs keep their order and their ties, and
    // are smaller, which keeps them in the cell words on larger grids.
    int unit = 0;
    for (int n = 0; n < QnWallGrid::kDirections; ++n)
        unit = std::gcd(unit, grid.stepCost(n));
    unit = std::max(unit, 1);
    // A parent chain passes each cell at most once and every step enters a legal cell,
    // so no g exceeds the legal cells times the dearest step, no g a move is weighed at
    // exceeds that by more than one step, and no h exceeds the grid's width and height
    // in straight steps.
    int dearest = 0;
    for (int n = 0; n < QnWallGrid::kDirections; ++n) {
        m_steps[n] = grid.stepCost(n) / unit;
        dearest = std::max(dearest, m_steps[n]);
    }
    const double g = static_cast<double>(m_legal_cells) * dearest;
    const double h = static_cast<double>(m_stride + m_words.size() / m_stride) * dearest;
    if (!(g + h < std::numeric_limits<int32_t>::max()))
        return m_wide.run(*this, grid, start, end, chain);
    if (!(g + dearest < kNoCost))
        return m_narrow.run(*this, grid, start, end, chain, true);
    const uint32_t span = static_cast<uint32_t>(g) + dearest + 1;
    const bool found = m_narrow.run(*this, grid, start, end, chain, false, nextWordsBase(span));
    // A search that made few nodes gives its span of the base back by setting its cells'
    // costs back to none, where that costs less than its share of setting all the words
    // back when the base runs out (one pass over them every kNoCost / span searches).
    if (4.0 * m_narrow.nodeCount() * kNoCost < static_cast<double>(m_words.size()) * span) {
        m_narrow.forgetCosts(m_words.data());
        m_words_base += span;
    }
    return found;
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

// The cost of each cell's current node lives in one of three places. at() reads it,
// given the cell and its word; set() gives it a new one; opens() says which moves from a
// node of cost g enter a legal neighbour more cheaply than its current node, bit n for
// direction n, given the neighbours' words.
template <typename Cost>
template <typename Costs>
unsigned QnCellSearch::Core<Cost>::opensEach(const Costs& costs, const uint32_t* near,
                                             uint32_t here, const uint32_t* offsets,
                                             const Cost* steps, Cost g) {
    unsigned moves = 0;
    for (int n = 0; n < QnWallGrid::kDirections; ++n) {
        const bool open = (near[n] & kLegal) != 0;
        const bool cheaper = costs.at(here + offsets[n], near[n]) > g + steps[n];
        moves |= static_cast<unsigned>(open & cheaper) << n;
    }
    return moves;
}
// - Above the search's base in the upper bits of the cell's word (32-bit costs that fit).
//   A move of step s is cheaper where the word exceeds (base + g + s) << 2 | 3, which
//   the search's cost bound keeps below 2^32: with SSE2 all eight at once, as signed
//   comparisons of the words and limits with their top bits flipped.
template <typename Cost> struct QnCellSearch::Core<Cost>::InWords {
    uint32_t* words;
    uint32_t base;
#ifdef __SSE2__
    __m128i limits[2]; // (s << 2 | 3) + 2^31 for each direction's step s
#endif
    InWords(uint32_t* words_, uint32_t base_, const int* steps) : words(words_), base(base_) {
#ifdef __SSE2__
        uint32_t limit[QnWallGrid::kDirections];
        for (int n = 0; n < QnWallGrid::kDirections; ++n)
            limit[n] = (static_cast<uint32_t>(steps[n]) << 2 | kFlagBits) + (1u << 31);
        limits[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(limit));
        limits[1] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(limit + 4));
#else
        (void)steps;
#endif
    }
    Cost at(uint32_t, uint32_t word) const {
        return static_cast<Cost>((word >> 2) - base);
    }
    void set(uint32_t cell, uint32_t word, Cost g) const {
        words[cell] = (base + static_cast<uint32_t>(g)) << 2 | (word & kFlagBits);
    }
    unsigned opens(const uint32_t* near, uint32_t here, const uint32_t* offsets, const Cost* steps,
                   Cost g) const {
#ifdef __SSE2__
        (void)here;
        (void)offsets;
        (void)steps;
        const __m128i flip = _mm_set1_epi32(static_cast<int>(1u << 31));
        const __m128i cost =
            _mm_set1_epi32(static_cast<int>((base + static_cast<uint32_t>(g)) << 2));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(near));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(near + 4));
        // The legal bit moved to the top, where the masks are read from.
        const __m128i openA =
            _mm_and_si128(_mm_cmpgt_epi32(_mm_xor_si128(a, flip), _mm_add_epi32(cost, limits[0])),
                          _mm_slli_epi32(a, 31));
        const __m128i openB =
            _mm_and_si128(_mm_cmpgt_epi32(_mm_xor_si128(b, flip), _mm_add_epi32(cost, limits[1])),
                          _mm_slli_epi32(b, 31));
        return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(openA)) |
                                     _mm_movemask_ps(_mm_castsi128_ps(openB)) << 4);
#else
        return opensEach(*this, near, here, offsets, steps, g);
#endif
    }
};
// - In an array beside the words, which holds kNoNode for a cell without a node.
template <typename Cost> struct QnCellSearch::Core<Cost>::Apart {
    Cost* costs;
    Cost at(uint32_t cell, uint32_t) const { return costs[cell]; }
    void set(uint32_t cell, uint32_t, Cost g) const { costs[cell] = g; }
    unsigned opens(const uint32_t* near, uint32_t here, const uint32_t* offsets, const Cost* steps,
                   Cost g) const {
        return opensEach(*this, near, here, offsets, steps, g);
    }
};
// - In slots stamped with the search that wrote them (64-bit costs).
template <typename Cost> struct QnCellSearch::Core<Cost>::Stamped {
    Slot* slots;
    uint32_t generation;
    Cost at(uint32_t cell, uint32_t) const {
        return slots[cell].stamp == generation ? slots[cell].g : kNoNode;
    }
    void set(uint32_t cell, uint32_t, Cost g) const { slots[cell] = {generation, g}; }
    unsigned opens(const uint32_t* near, uint32_t here, const uint32_t* offsets, const Cost* steps,
                   Cost g) const {
        return opensEach(*this, near, here, offsets, steps, g);
    }
};

template <typename Cost> void QnCellSearch::Core<Cost>::forgetCosts(uint32_t* words) const {
    for (int n = 0; n < m_node_count; ++n)
        words[m_nodes[n].cell] |= ~kFlagBits;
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
    if (kNarrow && m_buckets.holds(e.f))
        m_buckets.push(e.f, {e.cell, static_cast<int32_t>(e.g), e.node});
    else
        push(e);
}

template <typename Cost> void QnCellSearch::Core<Cost>::slideWindow() {
    // Room below the least f: a diagonal step towards the end lowers f.
    m_buckets.reset(m_heap.front().f - m_buckets.width() / 8, m_buckets.width());
    std::vector<Entry> moved, rest;
    rest.reserve(m_heap.size());
    for (const Entry& e : m_heap)
        (m_buckets.holds(e.f) ? moved : rest).push_back(e);
    // The oldest first, so that each bucket's top is its newest node.
    std::sort(moved.begin(), moved.end(),
              [](const Entry& a, const Entry& b) { return a.node < b.node; });
    for (const Entry& e : moved)
        m_buckets.push(e.f, {e.cell, static_cast<int32_t>(e.g), e.node});
    m_heap.clear();
    for (const Entry& e : rest)
        push(e);
}

template <typename Cost>
bool QnCellSearch::Core<Cost>::run(QnCellSearch& frame, const QnWallGrid& grid, QnGridCell start,
                                   QnGridCell end, std::vector<QnGridCell>& chain, bool apart,
                                   uint32_t base) {
    if (!kNarrow) {
        if (m_cells.size() != frame.m_words.size()) {
            m_cells.assign(frame.m_words.size(), Slot{0, 0});
            m_generation = 0;
        }
        if (++m_generation == 0) {
            for (Slot& s : m_cells)
                s.stamp = 0;
            m_generation = 1;
        }
        return search(frame, grid, start, end, Stamped{m_cells.data(), m_generation}, chain);
    }
    if (!apart)
        return search(frame, grid, start, end, InWords(frame.m_words.data(), base, frame.m_steps),
                      chain);
    if (m_apart.size() != frame.m_words.size())
        m_apart.assign(frame.m_words.size(), kNoNode);
    const bool found = search(frame, grid, start, end, Apart{m_apart.data()}, chain);
    // The cost array carries no cost into the next search: every cell with a node gets
    // its "none" back (the cells without one never lost it).
    for (int n = 0; n < m_node_count; ++n)
        m_apart[m_nodes[n].cell] = kNoNode;
    return found;
}

template <typename Cost>
template <typename Costs>
bool QnCellSearch::Core<Cost>::search(QnCellSearch& frame, const QnWallGrid& grid, QnGridCell start,
                                      QnGridCell end, Costs costs, std::vector<QnGridCell>& chain) {
    chain.clear();
    m_node_count = 0;
    m_heap.clear();
    // A start beyond the inner ring of outside cells has no neighbour in the grid (only
    // a start can lie out there): the search ends with it.
    if (start.col < 1 - kFrame || start.row < 1 - kFrame ||
        start.col > grid.columns() + kFrame - 2 || start.row > grid.rows() + kFrame - 2) {
        if (!(start == end))
            return false;
        chain.push_back(start);
        return true;
    }

    Cost steps[QnWallGrid::kDirections];
    uint32_t offsets[QnWallGrid::kDirections];
    const long stride = frame.m_stride;
    for (int n = 0; n < QnWallGrid::kDirections; ++n) {
        steps[n] = frame.m_steps[n];
        offsets[n] = static_cast<uint32_t>(QnWallGrid::kNeighbourDy[n] * stride +
                                           QnWallGrid::kNeighbourDx[n]);
    }
    const Cost colCost = steps[2], rowCost = steps[1];
    const uint32_t* words = frame.m_words.data();
    // A framed cell's row is cell / stride, worked out as (cell * rowMultiplier) >>
    // rowShift: with shift = 27 + ceil(log2 stride) and the multiplier 2^shift / stride
    // rounded up, that is exact for every cell below 2^27, which covers every grid of
    // at most kMaxCells cells with its frame.
    static_assert((QnWallGrid::kMaxCells + 4) * (1 + 2 * kFrame) < (1L << 27),
                  "framed cells fit 27 bits");
    int rowShift = 27;
    while ((1L << (rowShift - 27)) < stride)
        ++rowShift;
    const uint64_t rowMultiplier = ((uint64_t(1) << rowShift) + stride - 1) / stride;
    const uint32_t endCell = frame.framed(end.col, end.row);

    const uint32_t startCell = frame.framed(start.col, start.row);
    if (m_nodes.empty())
        m_nodes.resize(1024);
    Node* nodes = m_nodes.data();
    nodes[0] = {startCell, -1};
    int nodeCount = 1;
    costs.set(startCell, words[startCell], 0);

    // The nodes of the latest expansion wait in a small buffer beside the open set, in
    // the order they were made: the next node is the least of both, and a move that
    // heads straight on is taken again without ever entering the open set. The rest
    // join it before the next expansion. They are newer than any node in the open set,
    // so among equal f they come first.
    Entry fresh[QnWallGrid::kDirections];
    int freshCount = 1;
    fresh[0] = {0, 0, startCell, 0};
    int least = 0; // the buffer's least: the newest of those with the least f

    if (kNarrow) {
        // The window spans the grid's width and height in the dearest steps, centred on
        // the start's estimate: f stays above seven tenths of it (a diagonal step costs
        // more than seven tenths of two straight ones) and detours rarely go further.
        int64_t span = 0;
        for (int n = 0; n < QnWallGrid::kDirections; ++n)
            span = std::max<int64_t>(span, steps[n]);
        span *= grid.columns() + grid.rows() + 2 * kFrame;
        int width = QnCellBuckets::kLeastWidth;
        while (width < span && width < QnCellBuckets::kMostWidth)
            width *= 2;
        m_buckets.reset(static_cast<int64_t>(std::abs(start.col - end.col)) * colCost +
                            static_cast<int64_t>(std::abs(start.row - end.row)) * rowCost -
                            width / 2,
                        width);
    }
    for (;;) {
        // The least of the open set, which lies in the buckets or the heap.
        bool inBuckets = false, inHeap = false;
        Cost openF = 0;
        if (kNarrow && m_buckets.empty() && !m_heap.empty() && !m_buckets.holds(m_heap.front().f))
            slideWindow();
        if (kNarrow && !m_buckets.empty()) {
            openF = static_cast<Cost>(m_buckets.least());
            inBuckets = true;
        }
        if (!m_heap.empty() && (!inBuckets || m_heap.front().f < openF)) {
            openF = m_heap.front().f;
            inBuckets = false;
            inHeap = true;
        }
        Entry cur;
        int taken = -1;
        if (freshCount > 0 && ((!inBuckets && !inHeap) || fresh[least].f <= openF)) {
            cur = fresh[least];
            taken = least;
        } else if (inBuckets) {
            const QnCellBuckets::Entry e = m_buckets.take();
            cur = {openF, e.g, e.cell, e.node};
        } else if (inHeap) {
            cur = pop();
        } else {
            m_node_count = nodeCount;
            return false;
        }
        for (int i = 0; i < freshCount; ++i)
            if (i != taken)
                openPush(fresh[i]);
        freshCount = 0;

        const uint32_t here = cur.cell;
        // A cheaper node has taken the cell since: this one left the open set then.
        if (costs.at(here, words[here]) != cur.g)
            continue;
        if (here == endCell) {
            m_node_count = nodeCount;
            for (int n = cur.node; n >= 0; n = nodes[n].parent) {
                const long cell = nodes[n].cell;
                chain.push_back({static_cast<int>(cell % stride) - kFrame,
                                 static_cast<int>(cell / stride) - kFrame});
            }
            std::reverse(chain.begin(), chain.end());
            return true;
        }
        // Which moves open a cell more cheaply, worked out for all eight at once and
        // without a branch each (on a broken grid which way each goes is a guess); then
        // those moves in direction order, as one pass over the directions would.
        const uint32_t* above = words + here - stride;
        const uint32_t* level = words + here;
        const uint32_t* below = words + here + stride;
        const uint32_t near[QnWallGrid::kDirections] = {above[0],  below[0], level[-1], level[1],
                                                        above[-1], above[1], below[1],  below[-1]};
        // No squeezing between two blocking cells: a diagonal move passes the straight
        // neighbours beside it (up or down, and left or right).
        const unsigned up = (near[0] & kBlocks) / kBlocks, down = (near[1] & kBlocks) / kBlocks;
        const unsigned left = (near[2] & kBlocks) / kBlocks, right = (near[3] & kBlocks) / kBlocks;
        const unsigned squeezed =
            (up & left) << 4 | (up & right) << 5 | (down & right) << 6 | (down & left) << 7;
        unsigned moves = costs.opens(near, here, offsets, steps, cur.g) & ~squeezed;
        if (!moves)
            continue;
        const long row = static_cast<long>((here * rowMultiplier) >> rowShift);
        const long col = here - row * stride;
        const long endCol = end.col + kFrame, endRow = end.row + kFrame;
        if (static_cast<size_t>(nodeCount) + QnWallGrid::kDirections > m_nodes.size()) {
            m_nodes.resize(2 * m_nodes.size());
            nodes = m_nodes.data();
        }
        for (; moves; moves &= moves - 1) {
            const int n = __builtin_ctz(moves);
            const Cost g = cur.g + steps[n];
            const uint32_t cell = here + offsets[n];
            const Cost h =
                static_cast<Cost>(std::abs(col + QnWallGrid::kNeighbourDx[n] - endCol)) * colCost +
                static_cast<Cost>(std::abs(row + QnWallGrid::kNeighbourDy[n] - endRow)) * rowCost;
            nodes[nodeCount].cell = cell;
            nodes[nodeCount].parent = cur.node;
            costs.set(cell, near[n], g);
            least = freshCount > 0 && fresh[least].f < g + h ? least : freshCount;
            fresh[freshCount++] = {g + h, g, cell, nodeCount++};
        }
        // The current node now counts as closed: it holds its cell and is out of the open set.
    }
}

/*
 * Runs Boost's A* over a wall grid without building a graph: a vertex is a cell number, row *
 * columns + column, and its out-edges are worked out from the grid while the iterator steps
 * through the directions. The property maps read and write one record per cell through State::at,
 * which resets a record left by an earlier query on first touch. search opens a new generation,
 * seeds the start cell and calls Boost; GoalVisitor ends the run by throwing, and search then
 * follows the predecessors back from the goal.
 */
#include "BoostGridSearch.h"

#include <boost/graph/astar_search.hpp>
#include <boost/graph/graph_traits.hpp>
#include <boost/iterator/iterator_facade.hpp>
#include <boost/property_map/function_property_map.hpp>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

struct ImplicitGrid {
    const QnWallGrid* grid;
    int mask;
    bool mayMove(long v, int dir, long& target) const {
        const int cols = grid->columns();
        const int col = v % cols, row = v / cols;
        const int nc = col + QnWallGrid::kNeighbourDx[dir],
                  nr = row + QnWallGrid::kNeighbourDy[dir];
        if (!grid->isPathLegle(nc, nr, mask))
            return false;
        // A diagonal step is refused only when both cells beside it are blocked; one open side is
        // enough. From (4, 3) to (5, 4) those cells are (4, 4) and (5, 3).
        if (grid->isCellBlocked(col, nr, mask) && grid->isCellBlocked(nc, row, mask))
            return false;
        target = static_cast<long>(nr) * cols + nc;
        return true;
    }
};

struct GridEdge {
    long source = 0, target = 0;
    int dir = 0;
    bool operator==(const GridEdge& o) const { return source == o.source && dir == o.dir; }
    bool operator!=(const GridEdge& o) const { return !(*this == o); }
};

class GridOutEdgeIterator : public boost::iterator_facade<GridOutEdgeIterator, GridEdge,
                                                          boost::forward_traversal_tag, GridEdge> {
public:
    GridOutEdgeIterator() = default;
    GridOutEdgeIterator(const ImplicitGrid* g, long v, int dir) : m_g(g), m_v(v), m_dir(dir) {
        settle();
    }

private:
    friend class boost::iterator_core_access;
    // Stops at the first legal direction from the current one on, and leaves m_target filled in
    // for it. At kDirections it returns without asking the grid, which is how the end iterator is
    // made.
    void settle() {
        while (m_dir < QnWallGrid::kDirections && !m_g->mayMove(m_v, m_dir, m_target))
            ++m_dir;
    }
    void increment() {
        ++m_dir;
        settle();
    }
    // Comparing directions alone is enough for iterators over the same vertex, the only ones that
    // out_edges pairs up.
    bool equal(const GridOutEdgeIterator& o) const { return m_dir == o.m_dir; }
    GridEdge dereference() const { return {m_v, m_target, m_dir}; }

    const ImplicitGrid* m_g = nullptr;
    long m_v = 0, m_target = 0;
    int m_dir = QnWallGrid::kDirections;
};

} // namespace

namespace boost {
template <> struct graph_traits<ImplicitGrid> {
    typedef long vertex_descriptor;
    typedef GridEdge edge_descriptor;
    typedef GridOutEdgeIterator out_edge_iterator;
    typedef directed_tag directed_category;
    typedef disallow_parallel_edge_tag edge_parallel_category;
    typedef incidence_graph_tag traversal_category;
    typedef long vertices_size_type;
    typedef long edges_size_type;
    typedef int degree_size_type;
    static vertex_descriptor null_vertex() { return -1; }
};
} // namespace boost

namespace {

std::pair<GridOutEdgeIterator, GridOutEdgeIterator> out_edges(long v, const ImplicitGrid& g) {
    return {GridOutEdgeIterator(&g, v, 0), GridOutEdgeIterator(&g, v, QnWallGrid::kDirections)};
}
long source(const GridEdge& e, const ImplicitGrid&) {
    return e.source;
}
long target(const GridEdge& e, const ImplicitGrid&) {
    return e.target;
}
int out_degree(long v, const ImplicitGrid& g) {
    auto range = out_edges(v, g);
    return static_cast<int>(std::distance(range.first, range.second));
}

// Views of one field of the stamped per-vertex records.
template <typename T, T BoostGridSearch::Record::*Field> struct RecordMap {
    typedef long key_type;
    typedef T value_type;
    typedef T reference;
    typedef boost::read_write_property_map_tag category;
    BoostGridSearch::State* state;
};
template <typename T, T BoostGridSearch::Record::*Field>
T get(const RecordMap<T, Field>& m, long v) {
    return m.state->at(v).*Field;
}
template <typename T, T BoostGridSearch::Record::*Field>
void put(const RecordMap<T, Field>& m, long v, typename RecordMap<T, Field>::value_type value) {
    m.state->at(v).*Field = value;
}

// Compact vertex numbers in touch order, for the index-in-heap map Boost grows.
struct TouchIndexMap {
    typedef long key_type;
    typedef long value_type;
    typedef long reference;
    typedef boost::readable_property_map_tag category;
    BoostGridSearch::State* state;
};
long get(const TouchIndexMap& m, long v) {
    BoostGridSearch::Record& r = m.state->at(v);
    // -1 marks a cell not yet numbered in this query. Numbering on first request keeps the numbers
    // dense, so the heap's index map grows with the cells touched, not with the grid.
    if (r.heapIndex < 0)
        r.heapIndex = m.state->nextHeapIndex++;
    return r.heapIndex;
}

struct FoundGoal {};

class GoalVisitor : public boost::default_astar_visitor {
public:
    explicit GoalVisitor(long goal) : m_goal(goal) {}
    // Called when a vertex leaves the queue, not when it is first discovered, so the goal's
    // predecessor chain is already there. Throwing is the way out, as Boost's loop has no stop
    // flag.
    void examine_vertex(long v, const ImplicitGrid&) const {
        if (v == m_goal)
            throw FoundGoal();
    }

private:
    long m_goal;
};

class GridHeuristic : public boost::astar_heuristic<ImplicitGrid, long long> {
public:
    GridHeuristic(const QnWallGrid& grid, QnGridCell end) : m_grid(&grid), m_end(end) {}
    // Column and row differences are priced separately: 3 columns and 2 rows away gives 3 *
    // stepCost(2) + 2 * stepCost(1).
    long long operator()(long v) const {
        const int cols = m_grid->columns();
        return std::llabs(v % cols - m_end.col) * m_grid->stepCost(2) +
               std::llabs(v / cols - m_end.row) * m_grid->stepCost(1);
    }

private:
    const QnWallGrid* m_grid;
    QnGridCell m_end;
};

} // namespace

BoostGridSearch::Record& BoostGridSearch::State::at(long v) {
    Record& r = records[v];
    // Another stamp means this query has not touched the cell yet: it becomes unvisited,
    // infinitely far and its own predecessor.
    if (r.stamp != generation) {
        r = {generation,
             boost::color_traits<boost::default_color_type>::white(),
             std::numeric_limits<long long>::max(),
             std::numeric_limits<long long>::max(),
             v,
             -1};
    }
    return r;
}

BoostGridSearch::BoostGridSearch(const QnWallGrid& grid, int mask) : m_grid(grid), m_mask(mask) {
    // Stamp 0 is not current in the first query, as search raises the generation to 1 before
    // touching a record. The size is fixed here, so the grid must keep its dimensions.
    m_state.records.assign(static_cast<size_t>(grid.columns()) * grid.rows(),
                           Record{0, 0, 0, 0, 0, -1});
}

bool BoostGridSearch::search(QnGridCell start, QnGridCell end, std::vector<QnGridCell>& path) {
    path.clear();
    ++m_state.generation;
    m_state.nextHeapIndex = 0;
    const ImplicitGrid g = {&m_grid, m_mask};
    const int cols = m_grid.columns();
    const long s = static_cast<long>(start.row) * cols + start.col;
    const long goal = static_cast<long>(end.row) * cols + end.col;
    const QnWallGrid* grid = &m_grid;
    auto weight = boost::make_function_property_map<GridEdge, long long>(
        [grid](const GridEdge& e) { return static_cast<long long>(grid->stepCost(e.dir)); });
    RecordMap<long, &Record::predecessor> predecessor{&m_state};
    RecordMap<long long, &Record::cost> cost{&m_state};
    RecordMap<long long, &Record::distance> distance{&m_state};
    RecordMap<int, &Record::color> color{&m_state};
    const GridHeuristic heuristic(m_grid, end);
    // The no_init form leaves the seeding to the caller, which avoids a pass over all cells. The
    // other cells read as infinitely far through at.
    put(distance, s, 0LL);
    put(cost, s, heuristic(s));
    try {
        boost::astar_search_no_init(g, s, heuristic, GoalVisitor(goal), predecessor, cost, distance,
                                    weight, color, TouchIndexMap{&m_state}, std::less<long long>(),
                                    std::plus<long long>(), std::numeric_limits<long long>::max(),
                                    0LL);
    } catch (const FoundGoal&) {
        // Each cell is pushed before the test for the start, so a query whose start is also its
        // goal gives a path of one cell.
        for (long v = goal;; v = get(predecessor, v)) {
            path.push_back({static_cast<int>(v % cols), static_cast<int>(v / cols)});
            if (v == s)
                break;
        }
        std::reverse(path.begin(), path.end());
        return true;
    }
    return false;
}

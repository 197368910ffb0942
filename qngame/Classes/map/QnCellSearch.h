#pragma once
// A* over the wall grid with eight neighbours. The open set is a window of buckets over
// f with a 4-ary heap for the f values outside it, both dropping replaced nodes lazily,
// and each cell knows the cost of its current node, but the order of work is that of the
// sorted open list the game was tuned with: lowest f first and, among equal f, the most
// recently inserted node first; a neighbour is skipped when the open or the closed set
// holds it with g <= the new g, otherwise a new node replaces the old one. Replaced nodes
// stay alive until the search ends, so parent chains through them resolve as they did
// when they were built.
#include "map/QnCellBuckets.h"
#include "map/QnWallGrid.h"

#include <cstdint>
#include <limits>
#include <vector>

class QnCellSearch {
public:
    // Fills `chain` with the cells from the start cell to the end cell. False when the
    // open set runs dry. The end cell must lie in the grid; the start cell may lie
    // anywhere.
    bool search(const QnWallGrid& grid, QnGridCell start, QnGridCell end, int mask,
                std::vector<QnGridCell>& chain);

private:
    // The grid is read through a copy framed by two rings of outside cells, one word a
    // cell, so that a move needs neither bounds checks nor index arithmetic. The word's
    // two low bits say whether a move may enter the cell and whether it blocks a
    // squeeze; with 32-bit costs, its upper bits hold the cost of the cell's current
    // node, so that one read answers both questions. That cost is kept above a base
    // that drops with each search by more than any path can cost: whatever an earlier
    // search left there reads as dearer than any path now, as all ones (none) does, and
    // no search has to clear its costs. Only when the base would drop below 0 are all
    // the costs set back to none.
    static constexpr int kFrame = 2;
    static constexpr uint32_t kLegal = 1, kBlocks = 2, kFlagBits = 3;
    static constexpr uint32_t kNoCost = ~0u >> 2;

    // The search proper, for one width of costs: 32 bits whenever no path on the grid
    // can cost more, which keeps the per-cell and per-node records small. With 32 bits
    // the cost sits in the cell's word when it fits there, else (`apart`) in an array of
    // its own.
    template <typename Cost> class Core {
    public:
        // base: what the words hold for cost 0 in this search (32-bit costs in the words).
        bool run(QnCellSearch& frame, const QnWallGrid& grid, QnGridCell start, QnGridCell end,
                 std::vector<QnGridCell>& chain, bool apart = false, uint32_t base = 0);
        // The nodes the last search made.
        int nodeCount() const { return m_node_count; }
        // Sets the cost in the words of every cell that the last search gave a node back
        // to none (32-bit costs in the words).
        void forgetCosts(uint32_t* words) const;

    private:
        // A node only says where it is and where it came from: its cost lives with its
        // cell and its open-set entry.
        struct Node {
            uint32_t cell; // framed
            int parent;    // node index, -1 for the start
        };
        // An open-set entry, with what expanding it needs.
        struct Entry {
            Cost f, g;
            uint32_t cell;
            int node;
            // The open set's order: lowest f first, the newest node first among equal f.
            bool before(const Entry& o) const { return f < o.f || (f == o.f && node > o.node); }
        };
        struct Slot {
            uint32_t stamp; // the search that last gave the cell a node
            Cost g;         // that node's cost; an older node of the cell costs more
        };
        static constexpr bool kNarrow = sizeof(Cost) == 4;
        static constexpr Cost kNoNode = std::numeric_limits<Cost>::max();
        // Where the search keeps the cost of each cell's current node (see the .cpp).
        struct InWords;
        struct Apart;
        struct Stamped;
        template <typename Costs>
        static unsigned opensEach(const Costs& costs, const uint32_t* near, uint32_t here,
                                  const uint32_t* offsets, const Cost* steps, Cost g);
        template <typename Costs>
        bool search(QnCellSearch& frame, const QnWallGrid& grid, QnGridCell start, QnGridCell end,
                    Costs costs, std::vector<QnGridCell>& chain);
        // Moves e up from pos to where it belongs and stores it there.
        void rise(int pos, const Entry& e);
        void push(const Entry& e);
        Entry pop();
        // The open set: with 32-bit costs, the buckets for the f values in their window
        // and the heap for the rest; otherwise the heap alone. The buckets and the heap
        // never hold the same f.
        void openPush(const Entry& e);
        // Moves the window to the heap's least f and the heap's entries that fall in it
        // to the buckets.
        void slideWindow();

        std::vector<Node> m_nodes; // room for the nodes, grown by doubling
        int m_node_count = 0;      // how many the last search made
        std::vector<Entry> m_heap;
        std::vector<Slot> m_cells; // 64-bit costs only
        std::vector<Cost> m_apart; // 32-bit costs beside the words; kNoNode for none
        QnCellBuckets m_buckets;   // 32-bit costs only
        uint32_t m_generation = 0;
    };

    void prepare(const QnWallGrid& grid, int mask);
    // The base for the next search whose costs stay below base + span.
    uint32_t nextWordsBase(uint32_t span);
    uint32_t framed(int col, int row) const {
        return static_cast<uint32_t>((row + kFrame) * m_stride + col + kFrame);
    }

    Core<int32_t> m_narrow;
    Core<int64_t> m_wide;
    // The framed cell words, for the grid revision and mask they were made from.
    std::vector<uint32_t> m_words;
    uint64_t m_words_revision = 0;
    int m_words_mask = 0;
    uint32_t m_words_base = kNoCost; // the last search's
    long m_legal_cells = 0;
    int m_steps[QnWallGrid::kDirections] = {}; // the grid's step costs in the search's unit
    long m_stride = 0;
};

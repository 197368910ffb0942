#pragma once
// A* over the wall grid with eight neighbours. The open set is an indexed binary heap
// and each cell knows its current node through a per-cell array, but the order of work
// is that of the sorted open list the game was tuned with: lowest f first and, among
// equal f, the most recently inserted node first; a neighbour is skipped when the open
// or the closed set holds it with g <= the new g, otherwise a new node replaces the old
// one. Replaced nodes stay alive until the search ends, so parent chains through them
// resolve as they did when they were built.
#include "map/QnWallGrid.h"

#include <cstdint>
#include <vector>

class QnCellSearch {
public:
    // Fills `chain` with the cells from the start cell to the end cell. False when the
    // open set runs dry. The end cell must lie in the grid; the start cell may lie
    // anywhere.
    bool search(const QnWallGrid& grid, QnGridCell start, QnGridCell end, int mask,
                std::vector<QnGridCell>& chain);

private:
    struct Node {
        int col, row;
        long long g, f;
        int parent; // node index, -1 for the start
        int heap;   // position in the open heap, -1 when not open
    };

    void prepareCells(long cells);
    bool before(int a, int b) const {
        const Node& na = m_nodes[a];
        const Node& nb = m_nodes[b];
        // Node indices grow with insertion, so the larger one is the newer one.
        return na.f < nb.f || (na.f == nb.f && a > b);
    }
    void place(int pos, int node) {
        m_heap[pos] = node;
        m_nodes[node].heap = pos;
    }
    void siftUp(int pos);
    void siftDown(int pos);
    void push(int node);
    int pop();
    void erase(int node);

    std::vector<Node> m_nodes;
    std::vector<int> m_heap;
    // Per cell: the generation that last touched it and its current node.
    std::vector<uint32_t> m_cell_stamp;
    std::vector<int> m_cell_node;
    uint32_t m_generation = 0;
};

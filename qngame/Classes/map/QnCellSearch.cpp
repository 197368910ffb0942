#include "map/QnCellSearch.h"

#include <algorithm>
#include <cstdlib>

void QnCellSearch::prepareCells(long cells) {
    if (static_cast<long>(m_cell_stamp.size()) != cells) {
        m_cell_stamp.assign(static_cast<size_t>(cells), 0);
        m_cell_node.assign(static_cast<size_t>(cells), -1);
        m_generation = 0;
    }
    if (++m_generation == 0) {
        std::fill(m_cell_stamp.begin(), m_cell_stamp.end(), 0);
        m_generation = 1;
    }
}

void QnCellSearch::siftUp(int pos) {
    const int node = m_heap[pos];
    while (pos > 0) {
        const int parent = (pos - 1) / 2;
        if (!before(node, m_heap[parent]))
            break;
        place(pos, m_heap[parent]);
        pos = parent;
    }
    place(pos, node);
}

void QnCellSearch::siftDown(int pos) {
    const int size = static_cast<int>(m_heap.size());
    const int node = m_heap[pos];
    for (;;) {
        int child = 2 * pos + 1;
        if (child >= size)
            break;
        if (child + 1 < size && before(m_heap[child + 1], m_heap[child]))
            ++child;
        if (!before(m_heap[child], node))
            break;
        place(pos, m_heap[child]);
        pos = child;
    }
    place(pos, node);
}

void QnCellSearch::push(int node) {
    m_heap.push_back(node);
    siftUp(static_cast<int>(m_heap.size()) - 1);
}

int QnCellSearch::pop() {
    const int top = m_heap.front();
    erase(top);
    return top;
}

void QnCellSearch::erase(int node) {
    const int pos = m_nodes[node].heap;
    const int last = m_heap.back();
    m_heap.pop_back();
    m_nodes[node].heap = -1;
    if (last == node)
        return;
    place(pos, last);
    if (pos > 0 && before(last, m_heap[(pos - 1) / 2]))
        siftUp(pos);
    else
        siftDown(pos);
}

bool QnCellSearch::search(const QnWallGrid& grid, QnGridCell start, QnGridCell end, int mask,
                          std::vector<QnGridCell>& chain) {
    chain.clear();
    const int columns = grid.columns();
    prepareCells(static_cast<long>(columns) * grid.rows());
    m_nodes.clear();
    m_heap.clear();

    int costs[QnWallGrid::kDirections];
    for (int n = 0; n < QnWallGrid::kDirections; ++n)
        costs[n] = grid.stepCost(n);
    const long long colCost = costs[2], rowCost = costs[1];

    m_nodes.push_back({start.col, start.row, 0, 0, -1, -1});
    if (grid.isInside(start.col, start.row)) {
        const long cell = static_cast<long>(start.row) * columns + start.col;
        m_cell_stamp[cell] = m_generation;
        m_cell_node[cell] = 0;
    }
    push(0);

    while (!m_heap.empty()) {
        const int current = pop();
        const int col = m_nodes[current].col;
        const int row = m_nodes[current].row;
        const long long g = m_nodes[current].g;
        if (col == end.col && row == end.row) {
            for (int n = current; n >= 0; n = m_nodes[n].parent)
                chain.push_back({m_nodes[n].col, m_nodes[n].row});
            std::reverse(chain.begin(), chain.end());
            return true;
        }
        for (int n = 0; n < QnWallGrid::kDirections; ++n) {
            const int nc = col + QnWallGrid::kNeighbourDx[n];
            const int nr = row + QnWallGrid::kNeighbourDy[n];
            if (!grid.isPathLegle(nc, nr, mask))
                continue;
            if (grid.isCellBlocked(col, nr, mask) && grid.isCellBlocked(nc, row, mask))
                continue;
            const long long g2 = g + costs[n];
            const long cell = static_cast<long>(nr) * columns + nc;
            if (m_cell_stamp[cell] == m_generation) {
                const int old = m_cell_node[cell];
                if (m_nodes[old].g <= g2)
                    continue;
                if (m_nodes[old].heap >= 0)
                    erase(old);
            }
            const long long h =
                std::llabs(nc - end.col) * colCost + std::llabs(nr - end.row) * rowCost;
            const int node = static_cast<int>(m_nodes.size());
            m_nodes.push_back({nc, nr, g2, g2 + h, current, -1});
            m_cell_stamp[cell] = m_generation;
            m_cell_node[cell] = node;
            push(node);
        }
        // The current node now counts as closed: it is registered for its cell and not open.
    }
    return false;
}

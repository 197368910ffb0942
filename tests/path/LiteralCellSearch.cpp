/*
 * Runs A* over the wall grid, moving nodes from the open list to the closed one as they are
 * expanded. The links sit in the nodes themselves, so a node can be in one list at a time and must
 * be unlinked before it enters another. Replaced nodes stay allocated until the search ends,
 * because the parent pointers of other nodes may still lead through them.
 */
#include "LiteralCellSearch.h"

#include <algorithm>
#include <cstdlib>

void LiteralCellSearch::insertSorted(_PATH_NODE*& head, _PATH_NODE* node) {
    _PATH_NODE* at = head;
    _PATH_NODE* last = nullptr;
    // The strict comparison puts a new node ahead of those with equal f, so the newest of them is
    // expanded first. This decides which of several equally good paths is returned.
    while (at && at->f < node->f) {
        last = at;
        at = at->next;
    }
    node->previous = last;
    node->next = at;
    if (at)
        at->previous = node;
    if (last)
        last->next = node;
    else
        head = node;
}

// The node must be in the list that head belongs to: one without a predecessor is taken for the
// first, and head is overwritten.
void LiteralCellSearch::unlink(_PATH_NODE*& head, _PATH_NODE* node) {
    if (node->previous)
        node->previous->next = node->next;
    else
        head = node->next;
    if (node->next)
        node->next->previous = node->previous;
    node->previous = node->next = nullptr;
}

LiteralCellSearch::_PATH_NODE* LiteralCellSearch::find(_PATH_NODE* head, int col, int row) {
    for (_PATH_NODE* n = head; n; n = n->next)
        if (n->col == col && n->row == row)
            return n;
    return nullptr;
}

LiteralCellSearch::_PATH_NODE* LiteralCellSearch::newNode(int col, int row, long long g,
                                                          long long h, _PATH_NODE* parent) {
    _PATH_NODE* node = new _PATH_NODE{col, row, g, h, g + h, parent, nullptr, nullptr};
    m_allocated.push_back(node);
    return node;
}

void LiteralCellSearch::freeNodes() {
    for (_PATH_NODE* n : m_allocated)
        delete n;
    // The destructor frees nodes too, so pointers left here would be deleted twice.
    m_allocated.clear();
}

bool LiteralCellSearch::search(const QnWallGrid& grid, QnGridCell start, QnGridCell end, int mask,
                               std::vector<QnGridCell>& chain) {
    chain.clear();
    _PATH_NODE* open = nullptr;
    _PATH_NODE* closed = nullptr;
    insertSorted(open, newNode(start.col, start.row, 0, 0, nullptr));
    bool found = false;
    while (open) {
        _PATH_NODE* current = open;
        unlink(open, current);
        // The end is tested when it is taken off the list, not when first reached, so a cheaper
        // way to it can still replace its node. Equal start and end give a chain of one cell.
        if (current->col == end.col && current->row == end.row) {
            for (_PATH_NODE* n = current; n; n = n->parent)
                chain.push_back({n->col, n->row});
            std::reverse(chain.begin(), chain.end());
            found = true;
            break;
        }
        for (int n = 0; n < QnWallGrid::kDirections; ++n) {
            const int nc = current->col + QnWallGrid::kNeighbourDx[n];
            const int nr = current->row + QnWallGrid::kNeighbourDy[n];
            if (!grid.isPathLegle(nc, nr, mask))
                continue;
            // A diagonal step is refused only when both cells beside it are blocked: from (3,3) to
            // (4,4) these are (3,4) and (4,3). One free cell is enough to pass.
            if (grid.isCellBlocked(current->col, nr, mask) &&
                grid.isCellBlocked(nc, current->row, mask))
                continue;
            const long long g = current->g + grid.stepCost(n);
            _PATH_NODE* inOpen = find(open, nc, nr);
            _PATH_NODE* inClosed = find(closed, nc, nr);
            // An equal g does not count as better, so the node found earlier keeps its parent.
            if ((inOpen && inOpen->g <= g) || (inClosed && inClosed->g <= g))
                continue;
            // Column and row distances are charged in full, with no allowance for diagonal steps.
            // The estimate can thus exceed the real cost, and a closed cell may later be reached
            // with a smaller g. llabs keeps the products in 64 bits.
            const long long h = std::llabs(nc - end.col) * grid.stepCost(2) +
                                std::llabs(nr - end.row) * grid.stepCost(1);
            _PATH_NODE* node = newNode(nc, nr, g, h, current);
            if (inClosed) {
                unlink(closed, inClosed);
                ++closedReplacements;
            }
            if (inOpen) {
                unlink(open, inOpen);
                ++openReplacements;
            }
            insertSorted(open, node);
        }
        insertSorted(closed, current);
    }
    freeNodes();
    return found;
}

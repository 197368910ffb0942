#pragma once
// The cell search written the way the game first had it: open and closed lists as
// doubly linked lists sorted by ascending f, a new node going before the first node
// whose f is greater or equal, lookups by walking the lists, one allocation per node,
// all freed when the search ends. Kept as the reference the fast search must match
// step for step.
#include "map/QnWallGrid.h"

#include <vector>

class LiteralCellSearch {
public:
    ~LiteralCellSearch() { freeNodes(); }
    bool search(const QnWallGrid& grid, QnGridCell start, QnGridCell end, int mask,
                std::vector<QnGridCell>& chain);

    // How often a better g replaced a node still open, and one already closed.
    long openReplacements = 0;
    long closedReplacements = 0;

private:
    struct _PATH_NODE {
        int col, row;
        long long g, h, f;
        _PATH_NODE* parent;
        _PATH_NODE* previous;
        _PATH_NODE* next;
    };

    static void insertSorted(_PATH_NODE*& head, _PATH_NODE* node);
    static void unlink(_PATH_NODE*& head, _PATH_NODE* node);
    static _PATH_NODE* find(_PATH_NODE* head, int col, int row);
    _PATH_NODE* newNode(int col, int row, long long g, long long h, _PATH_NODE* parent);
    void freeNodes();

    std::vector<_PATH_NODE*> m_allocated;
};

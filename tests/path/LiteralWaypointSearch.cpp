#include "LiteralWaypointSearch.h"

#include <algorithm>
#include <vector>

namespace {
struct Node {
    int index = 0;
    float g = 0, h = 0, f = 0;
    Node* parent = nullptr;
    bool open = false, closed = false;
};
} // namespace

bool literalWaypointRoute(const QnWaypointGraph& graph, int a, int b, QnWaypointRoute& route) {
    route.clear();
    std::vector<Node> nodes(static_cast<size_t>(graph.count()));
    for (int i = 0; i < graph.count(); ++i)
        nodes[i].index = i;
    std::vector<Node*> table;
    auto push = [&](Node* n) {
        int low = 0, high = static_cast<int>(table.size()) - 1, pos = -1;
        while (low <= high) {
            const int mid = (low + high) / 2;
            if (table[mid]->f > n->f) {
                low = mid + 1;
            } else if (table[mid]->f < n->f) {
                high = mid - 1;
            } else {
                pos = mid;
                break;
            }
        }
        table.insert(table.begin() + (pos < 0 ? low : pos), n);
        n->open = true;
    };
    push(&nodes[a]);
    while (!table.empty()) {
        Node* current = table.back();
        table.pop_back();
        current->open = false;
        if (current->index == b) {
            for (Node* n = current; n; n = n->parent)
                route.indices.push_back(n->index);
            std::reverse(route.indices.begin(), route.indices.end());
            route.count = static_cast<int>(route.indices.size());
            route.length = current->g;
            return true;
        }
        const _QN_MAP_WAYPOINT_CONNECT_STRUCT& conn = graph.connections(current->index);
        for (int k = 0; k < conn.connect_waypoint_num; ++k) {
            Node* next = &nodes[conn.connect_waypoint[k]];
            const float g = current->g + graph.distance(current->index, next->index);
            if ((next->open || next->closed) && next->g <= g)
                continue;
            next->closed = false;
            if (next->open) {
                table.erase(std::find(table.begin(), table.end(), next));
                next->open = false;
            }
            next->g = g;
            next->h = graph.distance(next->index, b);
            next->f = next->g + next->h;
            next->parent = current;
            push(next);
        }
        current->closed = true;
    }
    return false;
}

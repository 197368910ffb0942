/*
 * Runs A* over the waypoint graph with one node per waypoint and a separate open table. The table
 * holds its own copy of f, so a waypoint whose cost improves is removed and pushed again, never
 * changed in place. The route is filled only when b is taken from the table; otherwise it stays
 * cleared.
 */
#include "LiteralWaypointSearch.h"

#include <algorithm>

void LiteralOpenTable::push(int waypoint, float f) {
    // With f descending, a larger probe sends the search right. Pushing 4 into 9, 5, 3 ends with
    // low at 2 and gives 9, 5, 4, 3. Pushing 7 into 9, 7, 7, 7, 3 hits index 2 at once and lands
    // between the equal ones, which settles their pop order.
    int low = 0, high = static_cast<int>(m_table.size()) - 1, pos = -1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        if (m_table[mid].second > f) {
            low = mid + 1;
        } else if (m_table[mid].second < f) {
            high = mid - 1;
        } else {
            pos = mid;
            break;
        }
    }
    m_table.insert(m_table.begin() + (pos < 0 ? low : pos), {waypoint, f});
}

int LiteralOpenTable::pop() {
    if (m_table.empty())
        return -1;
    const int waypoint = m_table.back().first;
    m_table.pop_back();
    return waypoint;
}

void LiteralOpenTable::remove(int waypoint) {
    // The waypoint must be in the table, since erasing the end iterator is undefined; the route
    // search checks the open flag first.
    m_table.erase(std::find_if(m_table.begin(), m_table.end(), [&](const std::pair<int, float>& e) {
        return e.first == waypoint;
    }));
}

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
    // Sized once and never grown, so the parent pointers into it stay valid.
    std::vector<Node> nodes(static_cast<size_t>(graph.count()));
    for (int i = 0; i < graph.count(); ++i)
        nodes[i].index = i;
    LiteralOpenTable table;
    table.push(a, nodes[a].f);
    nodes[a].open = true;
    for (int at; (at = table.pop()) >= 0;) {
        Node* current = &nodes[at];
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
            // The flags must be tested before g: a waypoint not yet reached still has g = 0 and
            // would look cheaper than any new way to it.
            if ((next->open || next->closed) && next->g <= g)
                continue;
            // A closed waypoint reached by a shorter way is opened again, so that its neighbours
            // get the better distance too.
            next->closed = false;
            // Without this the old entry would stay in the table and the waypoint would be popped
            // twice.
            if (next->open)
                table.remove(next->index);
            next->g = g;
            next->h = graph.distance(next->index, b);
            next->f = next->g + next->h;
            next->parent = current;
            table.push(next->index, next->f);
            next->open = true;
        }
        current->closed = true;
    }
    return false;
}

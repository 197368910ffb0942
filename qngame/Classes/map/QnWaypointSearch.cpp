#include "map/QnWaypointSearch.h"

#include "map/QnWaypointGraph.h"

#include "stage/base/Assert.h"

#include <algorithm>

void QnWaypointSearch::reset(int count) {
    if (count != m_map_waypoints_num) {
        m_map_waypoints_num = count;
        m_nodes.assign(static_cast<size_t>(count), Node());
        m_costs.assign(static_cast<size_t>(count), Cost());
        for (int i = 0; i < count; ++i)
            m_nodes[i].index = static_cast<unsigned short>(i);
        m_generation = 0;
    }
    // Generations live in 30 bits beside the set.
    if (++m_generation == (1u << 30)) {
        for (Cost& c : m_costs)
            c.mark = 0;
        m_generation = 1;
    }
    m_open.reset(count);
}

bool QnWaypointSearch::search(const QnWaypointGraph& graph, int a, int b, QnWaypointRoute& route) {
    route.clear();
    reset(graph.count());
    const uint32_t none = mark(kNone), open = mark(kOpen), closed = mark(kClosed);
    auto pushOpen = [&](int index) {
        m_open.push(index, m_nodes[index].f);
        m_costs[index].mark = open;
        STAGE_ASSERT(m_open.size() < m_map_waypoints_num,
                     "m_scene_order_opentable_num < m_map_waypoints_num");
    };
    m_nodes[a].h = m_nodes[a].f = 0;
    m_nodes[a].parent = nullptr;
    m_costs[a] = {0, none};
    pushOpen(a);
    const unsigned short* targets = graph.rowTargets();
    const float* lengths = graph.rowLengths();
    for (int at; (at = m_open.pop()) >= 0;) {
        Node* current = &m_nodes[at];
        m_costs[at].mark = none;
        if (at == b) {
            for (Node* n = current; n; n = n->parent)
                route.indices.push_back(n->index);
            std::reverse(route.indices.begin(), route.indices.end());
            route.count = static_cast<int>(route.indices.size());
            route.length = m_costs[at].g;
            return true;
        }
        const float g = m_costs[at].g;
        const int first = graph.rowStart(at), end = graph.rowStart(at + 1);
        // First the neighbours that this way reaches more cheaply than the open or the
        // closed set knows, without a branch per neighbour (which way it goes cannot be
        // guessed); then those in list order, as one pass over the list would.
        int better[QN_SCENE_WAYPOINT_CONNECT_WAYPOINT_MAX_NUM];
        int count = 0;
        for (int k = first; k < end; ++k) {
            const Cost& next = m_costs[targets[k]];
            const bool known = next.mark == open || next.mark == closed;
            better[count] = k;
            count += !(known && next.g <= g + lengths[k]);
        }
        for (int i = 0; i < count; ++i) {
            const int k = better[i];
            const int index = targets[k];
            Node* next = &m_nodes[index];
            Cost& cost = m_costs[index];
            if (cost.mark >> 2 != m_generation) {
                // The goal is fixed for the search, so the estimate is worked out once.
                next->h = graph.distance(index, b);
            } else if (cost.mark == open) {
                // Out of the open set, then back in with the cheaper way.
                m_open.remove(index);
            }
            cost.g = g + lengths[k];
            next->f = cost.g + next->h;
            next->parent = current;
            pushOpen(index);
        }
        m_costs[at].mark = closed;
    }
    return false;
}

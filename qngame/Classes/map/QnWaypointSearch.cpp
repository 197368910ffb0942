#include "map/QnWaypointSearch.h"

#include "map/QnWaypointGraph.h"

#include "stage/base/Assert.h"

#include <algorithm>

void QnWaypointSearch::reset(int count) {
    if (count != m_map_waypoints_num) {
        m_map_waypoints_num = count;
        m_nodes.assign(static_cast<size_t>(count), Node());
        m_g.assign(static_cast<size_t>(count), kUnknown);
        // One more than the waypoints: the list's end takes a write that does not count.
        m_touched.assign(static_cast<size_t>(count) + 1, 0);
        for (int i = 0; i < count; ++i)
            m_nodes[i].index = static_cast<unsigned short>(i);
        m_touched_count = 0;
    }
    for (int i = 0; i < m_touched_count; ++i)
        m_g[m_touched[i]] = kUnknown;
    m_touched_count = 0;
    m_open.reset(count);
}

bool QnWaypointSearch::search(const QnWaypointGraph& graph, int a, int b, QnWaypointRoute& route) {
    route.clear();
    reset(graph.count());
    float* gs = m_g.data();
    auto pushOpen = [&](int index, float f) {
        m_open.push(index, f);
        STAGE_ASSERT(m_open.size() < m_map_waypoints_num,
                     "m_scene_order_opentable_num < m_map_waypoints_num");
    };
    m_nodes[a].h = 0;
    m_nodes[a].parent = nullptr;
    gs[a] = 0;
    unsigned short* touched = m_touched.data();
    touched[0] = static_cast<unsigned short>(a);
    int fresh = 1;
    pushOpen(a, 0);
    const unsigned short* targets = graph.rowTargets();
    const float* lengths = graph.rowLengths();
    for (int at; (at = m_open.pop()) >= 0;) {
        Node* current = &m_nodes[at];
        if (at == b) {
            m_touched_count = fresh;
            for (Node* n = current; n; n = n->parent)
                route.indices.push_back(n->index);
            std::reverse(route.indices.begin(), route.indices.end());
            route.count = static_cast<int>(route.indices.size());
            route.length = gs[at];
            return true;
        }
        const float g = gs[at];
        const int first = graph.rowStart(at), end = graph.rowStart(at + 1);
        // First the neighbours that this way reaches more cheaply than the open or the
        // closed set knows, without a branch per neighbour (which way it goes cannot be
        // guessed); then those in list order, as one pass over the list would.
        int better[QN_SCENE_WAYPOINT_CONNECT_WAYPOINT_MAX_NUM];
        int count = 0;
        for (int k = first; k < end; ++k) {
            better[count] = k;
            count += !(gs[targets[k]] <= g + lengths[k]);
        }
        for (int i = 0; i < count; ++i) {
            const int k = better[i];
            const int index = targets[k];
            Node* next = &m_nodes[index];
            // The estimate is the same each time, so working it out again costs less
            // than a branch on whether the search has seen the waypoint.
            next->h = graph.distance(index, b);
            touched[fresh] = static_cast<unsigned short>(index);
            fresh += gs[index] == kUnknown;
            // Into the open set; from there already, or back from the closed set, with
            // the cheaper way.
            gs[index] = g + lengths[k];
            next->parent = current;
            pushOpen(index, gs[index] + next->h);
        }
        // The current node now counts as closed: it has its cost and is out of the table.
    }
    m_touched_count = fresh;
    return false;
}

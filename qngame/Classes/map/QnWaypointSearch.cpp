#include "map/QnWaypointSearch.h"

#include "map/QnWaypointGraph.h"

#include "stage/base/Assert.h"

#include <algorithm>

void QnWaypointSearch::reset(int count) {
    if (count != m_map_waypoints_num) {
        m_map_waypoints_num = count;
        m_nodes.assign(static_cast<size_t>(count), Node());
        for (int i = 0; i < count; ++i)
            m_nodes[i].index = static_cast<unsigned short>(i);
        m_generation = 0;
    }
    if (++m_generation == 0) {
        for (Node& n : m_nodes)
            n.stamp = 0;
        m_generation = 1;
    }
    m_open.reset(count);
}

void QnWaypointSearch::pushOpen(Node* node) {
    m_open.push(node->index, node->f);
    node->set = kOpen;
    STAGE_ASSERT(m_open.size() < m_map_waypoints_num,
                 "m_scene_order_opentable_num < m_map_waypoints_num");
}

QnWaypointSearch::Node* QnWaypointSearch::popOpen() {
    const int index = m_open.pop();
    if (index < 0)
        return nullptr;
    Node* node = &m_nodes[index];
    node->set = kNone;
    return node;
}

bool QnWaypointSearch::search(const QnWaypointGraph& graph, int a, int b, QnWaypointRoute& route) {
    route.clear();
    reset(graph.count());
    Node* first = &m_nodes[a];
    first->stamp = m_generation;
    first->g = first->h = first->f = 0;
    first->parent = nullptr;
    pushOpen(first);
    const uint32_t generation = m_generation;
    while (Node* current = popOpen()) {
        if (current->index == b) {
            for (Node* n = current; n; n = n->parent)
                route.indices.push_back(n->index);
            std::reverse(route.indices.begin(), route.indices.end());
            route.count = static_cast<int>(route.indices.size());
            route.length = current->g;
            return true;
        }
        const _QN_MAP_WAYPOINT_CONNECT_STRUCT& conn = graph.connections(current->index);
        const float* lengths = graph.connectionLengths(current->index);
        const int degree = conn.connect_waypoint_num;
        // First the neighbours that this way reaches more cheaply than the open or the
        // closed set knows, without a branch per neighbour (which way it goes cannot be
        // guessed); then those in list order, as one pass over the list would.
        int better[QN_SCENE_WAYPOINT_CONNECT_WAYPOINT_MAX_NUM];
        int count = 0;
        for (int k = 0; k < degree; ++k) {
            const Node& next = m_nodes[conn.connect_waypoint[k]];
            const bool known = next.stamp == generation && next.set != kNone;
            better[count] = k;
            count += !(known && next.g <= current->g + lengths[k]);
        }
        for (int i = 0; i < count; ++i) {
            const int k = better[i];
            Node* next = &m_nodes[conn.connect_waypoint[k]];
            if (next->stamp != generation) {
                // The goal is fixed for the search, so the estimate is worked out once.
                next->stamp = generation;
                next->set = kNone;
                next->h = graph.distance(next->index, b);
            } else if (next->set == kOpen) {
                // Out of the open set, then back in with the cheaper way.
                m_open.remove(next->index);
            }
            next->g = current->g + lengths[k];
            next->f = next->g + next->h;
            next->parent = current;
            pushOpen(next);
        }
        current->set = kClosed;
    }
    return false;
}

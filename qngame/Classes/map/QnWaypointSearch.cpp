#include "map/QnWaypointSearch.h"

#include "map/QnWaypointGraph.h"

#include "stage/base/Assert.h"

#include <algorithm>

void QnWaypointSearch::reset(int count) {
    m_map_waypoints_num = count;
    m_nodes.assign(static_cast<size_t>(count), Node());
    for (int i = 0; i < count; ++i)
        m_nodes[i].index = static_cast<unsigned short>(i);
    m_open_table.assign(static_cast<size_t>(count), nullptr);
    m_scene_order_opentable_num = 0;
    m_open_lookup.assign(static_cast<size_t>(count), nullptr);
    m_closed_lookup.assign(static_cast<size_t>(count), nullptr);
}

void QnWaypointSearch::pushOpen(Node* node) {
    // Bisection over the descending table: stop at a node of equal f (it moves one up
    // and leaves first), otherwise insert before the first node whose f is smaller.
    int low = 0, high = m_scene_order_opentable_num - 1, pos = -1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const float f = m_open_table[mid]->f;
        if (node->f > f) {
            high = mid - 1;
        } else if (node->f < f) {
            low = mid + 1;
        } else {
            pos = mid;
            break;
        }
    }
    if (pos < 0)
        pos = low;
    for (int i = m_scene_order_opentable_num; i > pos; --i) {
        m_open_table[i] = m_open_table[i - 1];
        m_open_table[i]->open_pos = static_cast<unsigned short>(i);
    }
    m_open_table[pos] = node;
    node->open_pos = static_cast<unsigned short>(pos);
    ++m_scene_order_opentable_num;
    m_open_lookup[node->index] = node;
    STAGE_ASSERT(m_scene_order_opentable_num < m_map_waypoints_num,
                 "m_scene_order_opentable_num < m_map_waypoints_num");
}

QnWaypointSearch::Node* QnWaypointSearch::popOpen() {
    if (m_scene_order_opentable_num == 0)
        return nullptr;
    Node* node = m_open_table[--m_scene_order_opentable_num];
    m_open_lookup[node->index] = nullptr;
    return node;
}

void QnWaypointSearch::removeOpen(Node* node) {
    for (int i = node->open_pos; i + 1 < m_scene_order_opentable_num; ++i) {
        m_open_table[i] = m_open_table[i + 1];
        m_open_table[i]->open_pos = static_cast<unsigned short>(i);
    }
    --m_scene_order_opentable_num;
    m_open_lookup[node->index] = nullptr;
}

bool QnWaypointSearch::search(const QnWaypointGraph& graph, int a, int b, QnWaypointRoute& route) {
    route.clear();
    reset(graph.count());
    Node* first = &m_nodes[a];
    pushOpen(first);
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
        for (int k = 0; k < conn.connect_waypoint_num; ++k) {
            const int d = conn.connect_waypoint[k];
            const float g = current->g + graph.distance(current->index, d);
            const Node* open = m_open_lookup[d];
            const Node* closed = m_closed_lookup[d];
            if ((open && open->g <= g) || (closed && closed->g <= g))
                continue;
            Node* node = &m_nodes[d];
            node->g = g;
            node->h = graph.distance(d, b);
            node->f = node->g + node->h;
            node->parent = current;
            m_closed_lookup[d] = nullptr;
            if (open)
                removeOpen(node);
            pushOpen(node);
        }
        m_closed_lookup[current->index] = current;
    }
    return false;
}

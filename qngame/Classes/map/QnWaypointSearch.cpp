#include "map/QnWaypointSearch.h"

#include "map/QnWaypointGraph.h"

#include "stage/base/Assert.h"

#include <algorithm>
#include <cstring>

void QnWaypointSearch::reset(int count) {
    if (count != m_map_waypoints_num) {
        m_map_waypoints_num = count;
        m_nodes.assign(static_cast<size_t>(count), Node());
        for (int i = 0; i < count; ++i)
            m_nodes[i].index = static_cast<unsigned short>(i);
        m_open_f.assign(static_cast<size_t>(count), 0);
        m_open_table.assign(static_cast<size_t>(count), 0);
        m_generation = 0;
    }
    if (++m_generation == 0) {
        for (Node& n : m_nodes)
            n.stamp = 0;
        m_generation = 1;
    }
    m_scene_order_opentable_num = 0;
}

QnWaypointSearch::Node* QnWaypointSearch::node(int index) {
    Node* n = &m_nodes[index];
    if (n->stamp != m_generation) {
        n->stamp = m_generation;
        n->set = kNone;
        n->g = n->h = n->f = 0;
        n->parent = nullptr;
    }
    return n;
}

namespace {

// How many leading entries of the descending array satisfy f > x (or f >= x), found
// without data-dependent branches.
template <typename Above> int countAbove(const float* fs, int count, Above above) {
    if (count == 0)
        return 0;
    const float* base = fs;
    for (int n = count; n > 1;) {
        const int half = n / 2;
        base = above(base[half]) ? base + half : base;
        n -= half;
    }
    return static_cast<int>(base - fs) + (above(*base) ? 1 : 0);
}

} // namespace

void QnWaypointSearch::pushOpen(Node* node) {
    // The table's bisection: probe the middle, go up for a larger f and down for a
    // smaller one, and stop at the first probe of equal f (that node moves one up and
    // leaves first); without one, the new node goes before the first smaller f. The
    // probes depend only on where the run of equal f lies, so it is found first and
    // the probes are replayed on positions alone.
    const float f = node->f;
    const int count = m_scene_order_opentable_num;
    const int runStart = countAbove(m_open_f.data(), count, [f](float v) { return v > f; });
    const int runEnd = countAbove(m_open_f.data(), count, [f](float v) { return v >= f; });
    int pos = runStart;
    for (int low = 0, high = count - 1; runStart < runEnd && low <= high;) {
        const int mid = (low + high) / 2;
        if (mid < runStart) {
            low = mid + 1;
        } else if (mid >= runEnd) {
            high = mid - 1;
        } else {
            pos = mid;
            break;
        }
    }
    const size_t above = static_cast<size_t>(count - pos);
    std::memmove(&m_open_f[pos + 1], &m_open_f[pos], sizeof(float) * above);
    std::memmove(&m_open_table[pos + 1], &m_open_table[pos], sizeof(unsigned short) * above);
    m_open_f[pos] = f;
    m_open_table[pos] = node->index;
    ++m_scene_order_opentable_num;
    node->set = kOpen;
    STAGE_ASSERT(m_scene_order_opentable_num < m_map_waypoints_num,
                 "m_scene_order_opentable_num < m_map_waypoints_num");
}

QnWaypointSearch::Node* QnWaypointSearch::popOpen() {
    if (m_scene_order_opentable_num == 0)
        return nullptr;
    Node* node = &m_nodes[m_open_table[--m_scene_order_opentable_num]];
    node->set = kNone;
    return node;
}

void QnWaypointSearch::removeOpen(Node* node) {
    // Nodes of one f sit together: find that run by bisection, then the node in it.
    const float* fs = m_open_f.data();
    const int count = m_scene_order_opentable_num;
    int at =
        static_cast<int>(std::lower_bound(fs, fs + count, node->f, std::greater<float>()) - fs);
    while (at < count && m_open_table[at] != node->index)
        ++at;
    STAGE_ASSERT(at < count, "open node in the open table");
    const size_t above = static_cast<size_t>(count - at - 1);
    std::memmove(&m_open_f[at], &m_open_f[at + 1], sizeof(float) * above);
    std::memmove(&m_open_table[at], &m_open_table[at + 1], sizeof(unsigned short) * above);
    --m_scene_order_opentable_num;
    node->set = kNone;
}

bool QnWaypointSearch::search(const QnWaypointGraph& graph, int a, int b, QnWaypointRoute& route) {
    route.clear();
    reset(graph.count());
    pushOpen(node(a));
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
        for (int k = 0; k < conn.connect_waypoint_num; ++k) {
            Node* next = node(conn.connect_waypoint[k]);
            const float g = current->g + lengths[k];
            if (next->set != kNone && next->g <= g)
                continue;
            // Out of the closed or the open set, then back in with the cheaper way.
            if (next->set == kOpen)
                removeOpen(next);
            next->g = g;
            next->h = graph.distance(next->index, b);
            next->f = next->g + next->h;
            next->parent = current;
            pushOpen(next);
        }
        current->set = kClosed;
    }
    return false;
}

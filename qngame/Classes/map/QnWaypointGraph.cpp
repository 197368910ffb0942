/*
 * Waypoints are collected one at a time, then connect() tests them in pairs against the walls and
 * keeps the result twice: as fixed-size lists, which isConnectedPair() bisects, and as flat rows
 * with lengths for the route search. A waypoint added later has an empty list and an empty row, so
 * connect() has to run after the last add().
 */
#include "map/QnWaypointGraph.h"

#include "map/QnPolygonWall.h"

#include "stage/platform/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
const char* kTag = "QnPath";
}

bool QnWaypointGraph::add(float x, float y) {
    const int m_map_waypoints_num = count();
    if (!(m_map_waypoints_num < QN_SCENE_WAYPOINT_MAX_NUM)) {
        stage::logPrint(stage::LOG_WARN, kTag,
                        "waypoint (%g, %g) refused, cause:m_map_waypoints_num < "
                        "QN_SCENE_WAYPOINT_MAX_NUM",
                        x, y);
        return false;
    }
    // One counter serves all graphs and is raised before use, so no two adds share a number and 0
    // is left for a graph without waypoints.
    static std::atomic<uint64_t> s_revisions(0);
    m_revision = ++s_revisions;
    m_x.push_back(x);
    m_y.push_back(y);
    m_scene_waypoint_conn.emplace_back();
    // The new row starts and ends at the same target: the first add turns {0} into {0, 0}, which
    // keeps rowStart(i + 1) valid before connect().
    m_row_start.push_back(m_row_start.back());
    return true;
}

void QnWaypointGraph::append(int index, int other) {
    _QN_MAP_WAYPOINT_CONNECT_STRUCT& conn = m_scene_waypoint_conn[index];
    if (!(conn.connect_waypoint_num < QN_SCENE_WAYPOINT_CONNECT_WAYPOINT_MAX_NUM)) {
        // The flag holds until the next connect(). Among 1000 waypoints that all see each other,
        // each would otherwise log 939 refusals.
        if (!m_overflow_logged[index]) {
            m_overflow_logged[index] = true;
            stage::logPrint(stage::LOG_WARN, kTag,
                            "waypoint %d: connection to %d and later ones refused, "
                            "cause:m_scene_waypoint_conn[index].connect_waypoint_num < "
                            "QN_SCENE_WAYPOINT_CONNECT_WAYPOINT_MAX_NUM",
                            index, other);
        }
        return;
    }
    conn.connect_waypoint[conn.connect_waypoint_num++] = static_cast<unsigned short>(other);
}

void QnWaypointGraph::connect(const QnPolygonWallTable& walls) {
    const int n = count();
    m_scene_waypoint_conn.assign(static_cast<size_t>(n), _QN_MAP_WAYPOINT_CONNECT_STRUCT());
    m_overflow_logged.assign(static_cast<size_t>(n), false);
    // The wall test is symmetric, so each unordered pair is tested once. Visiting i in
    // ascending order and j above i appends every list in ascending order.
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (walls.segmentTouches(m_x[i], m_y[i], m_x[j], m_y[j]))
                continue;
            // Each side has its own limit, so a connection can end up one-way: with 100 waypoints
            // in open view, 70 lists 0, but 0 stops at 60.
            append(i, j);
            append(j, i);
        }
    }
    // The rows are copied from the finished lists, so they too hold at most 60 targets per
    // waypoint, which the search's fixed buffer of candidates relies on.
    m_row_start.assign(1, 0);
    m_row_targets.clear();
    m_row_lengths.clear();
    for (int i = 0; i < n; ++i) {
        const _QN_MAP_WAYPOINT_CONNECT_STRUCT& conn = m_scene_waypoint_conn[i];
        for (int k = 0; k < conn.connect_waypoint_num; ++k) {
            m_row_targets.push_back(conn.connect_waypoint[k]);
            m_row_lengths.push_back(distance(i, conn.connect_waypoint[k]));
        }
        m_row_start.push_back(static_cast<int>(m_row_targets.size()));
    }
}

bool QnWaypointGraph::isConnectedPair(int a, int b) const {
    const _QN_MAP_WAYPOINT_CONNECT_STRUCT& conn = m_scene_waypoint_conn[a];
    const unsigned short* end = conn.connect_waypoint + conn.connect_waypoint_num;
    return std::binary_search(conn.connect_waypoint, end, static_cast<unsigned short>(b));
}

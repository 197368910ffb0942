#pragma once
// The waypoints of a map and their connection table: waypoint j is in i's list when the
// straight segment between them touches no polygon wall.
#include <cmath>
#include <cstdint>
#include <vector>

class QnPolygonWallTable;

constexpr int QN_SCENE_WAYPOINT_MAX_NUM = 1000;
constexpr int QN_SCENE_WAYPOINT_CONNECT_WAYPOINT_MAX_NUM = 60;

// One waypoint's connections, indices ascending.
struct _QN_MAP_WAYPOINT_CONNECT_STRUCT {
    unsigned short connect_waypoint_num = 0;
    unsigned short connect_waypoint[QN_SCENE_WAYPOINT_CONNECT_WAYPOINT_MAX_NUM] = {};
};

// Waypoints a point sees, indices ascending.
struct _QN_MAP_WAYPOINT_CONN_STRUCT {
    unsigned short count = 0;
    unsigned short index[QN_SCENE_WAYPOINT_MAX_NUM] = {};
};

class QnWaypointGraph {
public:
    // Appends a waypoint without connections. Refuses the 1001st (log line).
    bool add(float x, float y);
    int count() const { return static_cast<int>(m_x.size()); }
    // Changes whenever a waypoint is added; unique across all graphs.
    uint64_t revision() const { return m_revision; }
    float x(int i) const { return m_x[i]; }
    float y(int i) const { return m_y[i]; }
    float distance(int a, int b) const {
        const float dx = m_x[a] - m_x[b];
        const float dy = m_y[a] - m_y[b];
        return std::sqrt(dx * dx + dy * dy);
    }

    // Rebuilds every waypoint's list against the walls. A waypoint that sees more than
    // 60 others keeps the 60 lowest indices (log line).
    void connect(const QnPolygonWallTable& walls);
    const _QN_MAP_WAYPOINT_CONNECT_STRUCT& connections(int i) const {
        return m_scene_waypoint_conn[i];
    }
    // The lists again in compressed rows, for the route search: i's neighbours are
    // entries rowStart(i) .. rowStart(i + 1) - 1, each with distance(i, j).
    int rowStart(int i) const { return m_row_start[i]; }
    const unsigned short* rowTargets() const { return m_row_targets.data(); }
    const float* rowLengths() const { return m_row_lengths.data(); }
    bool isConnectedPair(int a, int b) const;

private:
    void append(int index, int other);

    uint64_t m_revision = 0;
    std::vector<float> m_x, m_y;
    std::vector<_QN_MAP_WAYPOINT_CONNECT_STRUCT> m_scene_waypoint_conn;
    std::vector<int> m_row_start = {0};
    std::vector<unsigned short> m_row_targets;
    std::vector<float> m_row_lengths;
    std::vector<bool> m_overflow_logged;
};

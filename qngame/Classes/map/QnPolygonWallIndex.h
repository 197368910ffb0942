#pragma once
// A uniform grid over the boxes of a polygon table's walls, so that a segment or point
// test looks only at the walls whose boxes lie near it. It only narrows the candidates:
// every wall whose box the segment or point meets is among them, in slot order.
#include <cmath>
#include <cstdint>
#include <vector>

struct _QN_MAP_POLYGON_WALL_STRUCT;

class QnPolygonWallIndex {
public:
    // Indexes the walls in use among the first `count` slots.
    void build(const _QN_MAP_POLYGON_WALL_STRUCT* slots, int count);

    // Calls visit(slot) once for each wall whose box may meet segment ab, until visit
    // returns true. Returns whether one did.
    template <typename Visit>
    bool anyAlongSegment(double ax, double ay, double bx, double by, Visit visit) const;
    // The walls whose boxes may hold the point, in ascending slot order.
    const unsigned short* atPoint(double x, double y, int& count) const;

private:
    // Farther coordinates (or ones that are not numbers) are tested against every wall:
    // the grid's margins would no longer cover their rounding.
    static constexpr double kNear = 1e7;

    int column(double x) const;
    int row(double y) const;
    // The cell range [c0, c1] that segment ab crosses within row r.
    void rowSpan(double ax, double ay, double bx, double by, int r, int& c0, int& c1) const;

    int m_walls = 0;
    std::vector<unsigned short> m_used; // the slots in use, ascending
    int m_columns = 0, m_rows = 0;
    double m_min_x = 0, m_min_y = 0, m_cell_w = 1, m_cell_h = 1;
    std::vector<int> m_start; // per cell, into m_slots; one more at the end
    std::vector<unsigned short> m_slots;
    // Walls already visited by the current segment query.
    mutable std::vector<uint32_t> m_seen;
    mutable uint32_t m_query = 0;
};

template <typename Visit>
bool QnPolygonWallIndex::anyAlongSegment(double ax, double ay, double bx, double by,
                                         Visit visit) const {
    if (m_walls == 0)
        return false;
    if (!(std::fabs(ax) < kNear && std::fabs(ay) < kNear && std::fabs(bx) < kNear &&
          std::fabs(by) < kNear)) {
        for (int s : m_used)
            if (visit(s))
                return true;
        return false;
    }
    if (++m_query == 0) {
        for (uint32_t& s : m_seen)
            s = 0;
        m_query = 1;
    }
    const int r0 = row(std::fmin(ay, by)), r1 = row(std::fmax(ay, by));
    for (int r = r0; r <= r1; ++r) {
        int c0, c1;
        rowSpan(ax, ay, bx, by, r, c0, c1);
        for (int c = c0; c <= c1; ++c) {
            const int cell = r * m_columns + c;
            for (int k = m_start[cell]; k < m_start[cell + 1]; ++k) {
                const int s = m_slots[k];
                if (m_seen[s] == m_query)
                    continue;
                m_seen[s] = m_query;
                if (visit(s))
                    return true;
            }
        }
    }
    return false;
}

#pragma once
// Polygon walls: the slot record and the fixed table of 300 slots the path finder keeps
// twice (walls that block, and "virtual" walls that only answer queries). A new wall
// takes the first free slot; a removed wall leaves a hole, and every scan runs over the
// slots up to the highest in use, stepping over the free ones.
#include "map/QnPolygonWallIndex.h"

#include <array>
#include <vector>

constexpr int QN_MAP_POLYGON_WALL_MAX_NUM = 300;
constexpr int QN_MAP_POLYGON_POINTS_MAX_NUM = 240;

struct _QN_MAP_POLYGON_WALL_STRUCT {
    unsigned char in_use = 0;
    int type = 0;
    // Bounding box as the caller gave it (not computed from the vertices).
    int sx = 0, sy = 0, ex = 0, ey = 0;
    int point_count = 0;
    int id = -1;
    // Vertices in order; the polygon closes from the last back to the first.
    std::vector<float> x_list, y_list;
};

class QnPolygonWallTable {
public:
    // The first free slot, or null when all 300 are in use.
    _QN_MAP_POLYGON_WALL_STRUCT* freeSlot();
    // Parses `points` and fills the first free slot. Refuses (log line, nothing stored)
    // when the table is full, the text has a bad pair or more than 240 vertices.
    bool add(int type, int sx, int sy, int ex, int ey, const char* points, int id);
    // Frees the first slot, in slot order, carrying `id`. False when none does.
    bool remove(int id);

    // 0 outside every polygon whose type has a bit outside `mask`, 1 inside one, 2 on
    // its boundary. `hitSlot` receives the slot of the polygon that answered 1 or 2.
    int pointInPolygon(float x, float y, int mask, int& hitSlot) const;
    // Whether segment ab touches any polygon of the table (any type).
    bool segmentTouches(float ax, float ay, float bx, float by) const;

    const _QN_MAP_POLYGON_WALL_STRUCT& slot(int index) const { return m_slots[index]; }

private:
    // The index of the walls in use, rebuilt after a change.
    const QnPolygonWallIndex& index() const;

    std::array<_QN_MAP_POLYGON_WALL_STRUCT, QN_MAP_POLYGON_WALL_MAX_NUM> m_slots;
    mutable QnPolygonWallIndex m_index;
    mutable bool m_index_stale = true;
};

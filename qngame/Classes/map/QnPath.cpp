// The geometric half of the path finder: frame, walls and the tests built on them.
#include "map/QnPath.h"

#include "map/QnSegment.h"
#include "map/QnTruncate.h"

#include "stage/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace {
const char* kTag = "QnPath";
// Longest segment isConnectedByLinePoint walks; only absurd coordinates exceed it.
constexpr double kLongestLineWalk = 1 << 22;
} // namespace

// The grid alone decides whether the setup is usable, and its verdict is kept in m_ready. The real
// size is stored even when the grid refuses, and the tile counts are ignored.
bool QnPath::setBaseInfo(int type, int mapWidth, int mapHeight, int /*tileColumns*/,
                         int /*tileRows*/, int wallCellWidth, int wallCellHeight, int edgeUp,
                         int edgeDown, int edgeLeft, int edgeRight, int realWidth, int realHeight) {
    m_real_width = realWidth;
    m_real_height = realHeight;
    m_ready = m_grid.reset(type, mapWidth, mapHeight, wallCellWidth, wallCellHeight, edgeUp,
                           edgeDown, edgeLeft, edgeRight);
    return m_ready;
}

void QnPath::getWallGridIndexByCoor(const stage::Point& point, int& col, int& row) const {
    m_grid.indexByCoor(point.x, point.y, col, row);
}

void QnPath::getWallstartPos(int col, int row, stage::Point& point) const {
    m_grid.startPos(col, row, point.x, point.y);
}

bool QnPath::isPointOutEdge(const stage::Point& point) const {
    return m_grid.isPointOutEdge(point.x, point.y);
}

bool QnPath::isPointAcross(const stage::Point& point, int mask) const {
    return m_grid.isPointAcross(point.x, point.y, mask);
}

void QnPath::setWallInfo(int type, int sx, int sy, int ex, int ey) {
    m_grid.setWallInfo(type, sx, sy, ex, ey);
}

void QnPath::setPolygonWall(int type, int sx, int sy, int ex, int ey, const char* points, int id) {
    if (!points)
        return;
    m_polygon_walls.add(type, sx, sy, ex, ey, points, id);
}

void QnPath::setVirtualPolygonWall(int type, int sx, int sy, int ex, int ey, const char* points) {
    if (!points)
        return;
    // Virtual walls all get id -1 and live in their own table, so deletePolygonWall, which
    // searches only the polygon walls, can't remove them.
    m_virtual_walls.add(type, sx, sy, ex, ey, points, -1);
}

void QnPath::deletePolygonWall(int id) {
    // The waypoint connections depend on the walls, so they are recomputed, but only when a wall
    // with this id was removed.
    if (m_polygon_walls.remove(id))
        calWayPointConnectInfo();
}

// Not const because a hit is remembered for getWallBorderPoints. A miss leaves the remembered slot
// as it was.
int QnPath::pointInPolygon(const stage::Point& point, const QnPolygonWallTable& table, int mask) {
    int slot = -1;
    const int where = table.pointInPolygon(point.x, point.y, mask, slot);
    // Only a polygon wall's slot means anything to getWallBorderPoints, which reads the
    // polygon wall table.
    if (where != 0 && &table == &m_polygon_walls)
        m_last_polygon_index = slot;
    return where;
}

bool QnPath::isConnected(const stage::Point& a, const stage::Point& b,
                         const QnPolygonWallTable& table) const {
    return !table.segmentTouches(a.x, a.y, b.x, b.y);
}

bool QnPath::MalSceneIsLinesegIntersect(const stage::Point& a, const stage::Point& b,
                                        const stage::Point& c, const stage::Point& d) {
    return QnSegmentsIntersectCoarse(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y);
}

// True means blocked. The edge test comes first for both kinds of map; after it, cell-search maps
// ask the grid and others the polygon walls. Only the polygon branch can change the remembered
// slot.
bool QnPath::pointCollisionDetection(const stage::Point& point, int mask) {
    if (isPointOutEdge(point))
        return true;
    if (isCellSearchPath())
        return !isPointAcross(point, mask);
    return pointInPolygon(point, m_polygon_walls, mask) != 0;
}

// Tests the polygon walls on both kinds of map and ignores the mask, so walls held only in the
// grid don't count here.
bool QnPath::lineCollisionDetection(const stage::Point& a, const stage::Point& b, int) const {
    return !isConnected(a, b, m_polygon_walls);
}

bool QnPath::virtualLinesegJudge(const stage::Point& a, const stage::Point& b) const {
    return !isConnected(a, b, m_virtual_walls);
}

// Querying the virtual table leaves the remembered polygon slot alone, so this can be called
// between a collision test and a border lookup.
bool QnPath::virtualPointJudge(const stage::Point& point) {
    return pointInPolygon(point, m_virtual_walls, 0) != 0;
}

// Finds the border that stops a move between the two points. Equal start and end, both (0, 0),
// mean none was found; before and after are written only for a polygon edge.
void QnPath::getWallBorderPoints(const stage::Point& from, const stage::Point& to,
                                 stage::Point& before, stage::Point& start, stage::Point& end,
                                 stage::Point& after, int) const {
    start = stage::Point(0, 0);
    end = stage::Point(0, 0);
    // Strictly less than one unit either side: for edge 0, 0.9 is near and 1 is not.
    auto near = [](float v, int edge) { return v - edge > -1 && v - edge < 1; };
    if (near(from.x, m_grid.edgeLeft()) || near(from.x, m_grid.edgeRight())) {
        // For a map edge the two points give only a direction, not a position. Their distance of 1
        // bounds the loop in slide, which thus tries a single unit along it. In a corner the
        // vertical edge wins, being tested first.
        end = stage::Point(0, 1);
        return;
    }
    if (near(from.y, m_grid.edgeDown()) || near(from.y, m_grid.edgeUp())) {
        end = stage::Point(1, 0);
        return;
    }
    if (m_last_polygon_index < 0 || m_last_polygon_index >= QN_MAP_POLYGON_WALL_MAX_NUM)
        return;
    const _QN_MAP_POLYGON_WALL_STRUCT& poly = m_polygon_walls.slot(m_last_polygon_index);
    const int n = poly.point_count;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const stage::Point a(poly.x_list[i], poly.y_list[i]);
        const stage::Point b(poly.x_list[j], poly.y_list[j]);
        // The first edge in list order that meets the segment is taken, even if another lies
        // closer to the start.
        if (!MalSceneIsLinesegIntersect(from, to, a, b))
            continue;
        // Indices wrap around the closed polygon: with 4 points and i = 3, j is 0, prev is 2 and
        // next is 1.
        const int prev = (i + n - 1) % n, next = (j + 1) % n;
        start = a;
        end = b;
        before = stage::Point(poly.x_list[prev], poly.y_list[prev]);
        after = stage::Point(poly.x_list[next], poly.y_list[next]);
        return;
    }
}

bool QnPath::isConnectedByLinePoint(const stage::Point& a, const stage::Point& b, int) {
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    const double major = std::max(std::fabs(dx), std::fabs(dy));
    // Negated so that a NaN length is refused too, before the cast to int below.
    if (!(major <= kLongestLineWalk)) {
        stage::logPrint(stage::LOG_WARN, kTag, "line walk of %g units refused", major);
        return false;
    }
    const int steps = static_cast<int>(major);
    // From (0, 0) to (2.5, 1), major is 2.5 and steps is 2: t runs 0, 0.4, 0.8 and then 1 for the
    // end point. For equal points the test on major avoids 0 / 0.
    for (int i = 0; i <= steps + 1; ++i) {
        // Unit steps along the major axis, then the end point itself.
        const double t = (i > steps || major == 0) ? 1.0 : i / major;
        const stage::Point p(static_cast<float>(a.x + dx * t), static_cast<float>(a.y + dy * t));
        // Each nonzero answer ends the walk, and the polygon hit becomes the remembered one, as in
        // a point collision test.
        if (pointInPolygon(p, m_polygon_walls, 0) != 0)
            return false;
    }
    return true;
}

int QnPath::getLinePoints(const stage::Point& from, const stage::Point& to, int* xs, int* ys,
                          int limit, int mask) const {
    return m_grid.getLinePoints(from.x, from.y, to.x, to.y, xs, ys, limit, mask);
}

bool QnPath::getClosestAcrossPoint(const stage::Point& centre, stage::Point& result, int step,
                                   int maxRadius, int mask) const {
    return m_grid.getClosestAcrossPoint(centre.x, centre.y, result.x, result.y, step, maxRadius,
                                        mask);
}

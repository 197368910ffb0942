/*
 * Keeps polygon walls in a fixed set of slots and answers whether a point lies in one or a segment
 * touches one. Queries go from coarse to fine: an index over the slots names the candidates, the
 * wall's box rules out most work, and only then are the polygon's edges examined. Adding or
 * removing a wall marks the index stale, and the next query rebuilds it.
 */
#include "map/QnPolygonWall.h"

#include "map/QnPointsText.h"
#include "map/QnSegment.h"

#include "stage/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace {

const char* kTag = "QnPath";
constexpr double kEqual = 1e-8;

bool equal(double a, double b) {
    return std::fabs(a - b) <= kEqual;
}

// For the horizontal edge i: whether the boundary leaves the edge's line to the same
// side at both ends, so that a ray running along it touches and turns back. A line
// split into collinear pieces counts once: a piece followed by another on the line
// answers no (its product is zero), and the last piece looks back past the others.
bool horizontalRunTurns(const _QN_MAP_POLYGON_WALL_STRUCT& poly, int i, double prevY,
                        double nextY) {
    const int n = poly.point_count;
    const double y = poly.y_list[i];
    // Steps back over vertices on the same line to the first one off it; k < n stops the walk when
    // all vertices are on the line. With y = 0, neighbours at 5 and 5 give 25 and the boundary
    // turns back; 5 and -5 give -25 and it passes through.
    for (int k = 1; k < n && equal(prevY, y); ++k)
        prevY = poly.y_list[(i + n - 1 - k) % n];
    return (y - nextY) * (y - prevY) > 0;
}

// Crossing count of a ray from P towards -x, with vertices on the ray counted once
// unless the boundary turns back there. 0 outside, 1 inside, 2 on the boundary.
int pointInOnePolygon(const _QN_MAP_POLYGON_WALL_STRUCT& poly, double px, double py) {
    const int n = poly.point_count;
    const float* xs = poly.x_list.data();
    const float* ys = poly.y_list.data();
    int crossings = 0;
    for (int i = 0; i < n; ++i) {
        const int ib = (i + 1) % n;
        const double ax = xs[i], ay = ys[i], bx = xs[ib], by = ys[ib];
        // Skips edges wholly to the right of P, above it or below it. Edges that merely touch its
        // level stay in, as they may hold P or a vertex on the ray.
        if ((ax > px && bx > px) || (ay > py && by > py) || (ay < py && by < py))
            continue;
        const double prevY = ys[(i + n - 1) % n];
        const double nextY = ys[(i + 2) % n];
        if (!equal(ay, by)) {
            if (px < std::min(ax, bx) || py < std::min(ay, by) || py > std::max(ay, by))
                continue;
            // Where the edge meets P's level: for the edge (0, 0) to (4, 8) and py = 2 it is 0 + 2
            // * 4 / 8 = 1.
            const double cx = ax + (py - ay) * (bx - ax) / (by - ay);
            // The tolerance keeps a point that lies on the edge from rounding past it.
            if (cx > px + kEqual)
                continue;
            // A vertex on the ray belongs to the edge that starts there. If the boundary passes
            // through, only that edge counts it; if it turns back, both do, and two crossings
            // leave the parity unchanged. This comes before the boundary test, so a P on the
            // vertex is reported by the next edge.
            const bool atVertexB = equal(cx, bx) && equal(py, by);
            if (atVertexB && (by - nextY) * (by - ay) <= 0)
                continue; // the next edge counts it
            if (equal(cx, px))
                return 2;
            ++crossings;
        } else {
            if (!equal(py, ay))
                continue;
            if (px >= std::min(ax, bx) && px <= std::max(ax, bx))
                return 2;
            // The edge lies on the ray, left of P. Its predecessor did not count the shared vertex
            // and its successor counts one crossing, so a turning run needs one more here to come
            // out even.
            if (px > std::max(ax, bx) && horizontalRunTurns(poly, i, prevY, nextY))
                ++crossings;
        }
    }
    return (crossings % 2) ? 1 : 0;
}

// Expects sx <= ex and sy <= ey; the border belongs to the box.
bool inBox(const _QN_MAP_POLYGON_WALL_STRUCT& poly, float x, float y) {
    return x >= poly.sx && x <= poly.ex && y >= poly.sy && y <= poly.ey;
}

bool segmentReachesBox(const _QN_MAP_POLYGON_WALL_STRUCT& poly, float ax, float ay, float bx,
                       float by) {
    // Cheap necessary condition first: the segment's extent must meet the box's.
    const float boxMinX = static_cast<float>(std::min(poly.sx, poly.ex));
    const float boxMaxX = static_cast<float>(std::max(poly.sx, poly.ex));
    const float boxMinY = static_cast<float>(std::min(poly.sy, poly.ey));
    const float boxMaxY = static_cast<float>(std::max(poly.sy, poly.ey));
    if (std::max(ax, bx) < boxMinX || std::min(ax, bx) > boxMaxX || std::max(ay, by) < boxMinY ||
        std::min(ay, by) > boxMaxY)
        return false;
    const float sx = poly.sx, sy = poly.sy, ex = poly.ex, ey = poly.ey;
    // A segment with both ends outside that passes through the box must cross one of its
    // diagonals, so two segment tests replace four against the sides.
    return inBox(poly, ax, ay) || inBox(poly, bx, by) ||
           QnSegmentsTouch(ax, ay, bx, by, sx, sy, ex, ey) ||
           QnSegmentsTouch(ax, ay, bx, by, ex, sy, sx, ey);
}

// The last vertex connects back to the first. A segment lying wholly inside the polygon touches no
// edge and gives false.
bool segmentTouchesEdges(const _QN_MAP_POLYGON_WALL_STRUCT& poly, float ax, float ay, float bx,
                         float by) {
    const int n = poly.point_count;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        if (QnSegmentsTouch(ax, ay, bx, by, poly.x_list[i], poly.y_list[i], poly.x_list[j],
                            poly.y_list[j]))
            return true;
    }
    return false;
}

} // namespace

// The slot is not reserved: until in_use is set, the next call returns the same one. Null means
// the table is full.
_QN_MAP_POLYGON_WALL_STRUCT* QnPolygonWallTable::freeSlot() {
    for (auto& s : m_slots)
        if (!s.in_use)
            return &s;
    return nullptr;
}

bool QnPolygonWallTable::add(int type, int sx, int sy, int ex, int ey, const char* points, int id) {
    _QN_MAP_POLYGON_WALL_STRUCT* polygon = freeSlot();
    if (!polygon) {
        stage::logPrint(stage::LOG_WARN, kTag,
                        "polygon wall refused, all %d slots in use, cause:NULL != polygon",
                        QN_MAP_POLYGON_WALL_MAX_NUM);
        return false;
    }
    std::vector<QnPointsPair> pairs =
        QnParsePointsText(points, QnPointsNumbers::Integer, "polygon wall");
    if (pairs.size() > static_cast<size_t>(QN_MAP_POLYGON_POINTS_MAX_NUM)) {
        stage::logPrint(stage::LOG_WARN, kTag,
                        "polygon wall refused, %zu vertices, "
                        "cause:polygon->point_count < QN_MAP_POLYGON_POINTS_MAX_NUM",
                        pairs.size());
        return false;
    }
    // One bad pair refuses the whole wall, since leaving out a vertex would change its shape. All
    // checks come before the first write to the slot, so a refusal leaves the table untouched.
    for (const QnPointsPair& p : pairs) {
        if (!p.valid) {
            stage::logPrint(stage::LOG_WARN, kTag, "polygon wall refused, bad points text");
            return false;
        }
    }
    m_index_stale = true;
    polygon->in_use = 1;
    polygon->type = type;
    polygon->sx = sx;
    polygon->sy = sy;
    polygon->ex = ex;
    polygon->ey = ey;
    polygon->id = id;
    polygon->point_count = static_cast<int>(pairs.size());
    polygon->x_list.resize(pairs.size());
    polygon->y_list.resize(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        polygon->x_list[i] = pairs[i].x;
        polygon->y_list[i] = pairs[i].y;
    }
    return true;
}

// Frees the first slot with this id; a second wall under the same id needs another call.
bool QnPolygonWallTable::remove(int id) {
    for (auto& s : m_slots) {
        if (!s.in_use || s.id != id)
            continue;
        m_index_stale = true;
        s.in_use = 0;
        s.point_count = 0;
        s.id = -1;
        s.x_list.clear();
        // clear alone would keep the capacity, and the emptied slot may stay unused for long.
        s.x_list.shrink_to_fit();
        s.y_list.clear();
        s.y_list.shrink_to_fit();
        return true;
    }
    return false;
}

const QnPolygonWallIndex& QnPolygonWallTable::index() const {
    if (m_index_stale) {
        int count = QN_MAP_POLYGON_WALL_MAX_NUM;
        // Trims free slots at the end only. Gaps stay, so the positions in the index remain slot
        // numbers: with slots 0 and 2 in use the count is 3.
        while (count > 0 && !m_slots[count - 1].in_use)
            --count;
        m_index.build(m_slots.data(), count);
        m_index_stale = false;
    }
    return m_index;
}

int QnPolygonWallTable::pointInPolygon(float x, float y, int mask, int& hitSlot) const {
    int count = 0;
    const unsigned short* near = index().atPoint(x, y, count);
    for (int k = 0; k < count; ++k) {
        const _QN_MAP_POLYGON_WALL_STRUCT& poly = m_slots[near[k]];
        // Skips a wall when the mask covers all its type bits. Type 3 is tested under mask 1,
        // because bit 2 remains, but skipped under mask 3; type 0 is skipped under any mask.
        if ((poly.type & ~mask) == 0)
            continue;
        if (!inBox(poly, x, y))
            continue;
        int where = pointInOnePolygon(poly, x, y);
        if (where != 0) {
            // Written only on a hit, so the caller's value survives a miss. The first candidate
            // that holds the point decides, even if others overlap it.
            hitSlot = near[k];
            return where;
        }
    }
    return 0;
}

// Takes no mask, so walls of every type count. The box test runs first to spare the walk over all
// edges.
bool QnPolygonWallTable::segmentTouches(float ax, float ay, float bx, float by) const {
    return index().anyAlongSegment(ax, ay, bx, by, [&](int s) {
        const _QN_MAP_POLYGON_WALL_STRUCT& poly = m_slots[s];
        return segmentReachesBox(poly, ax, ay, bx, by) && segmentTouchesEdges(poly, ax, ay, bx, by);
    });
}

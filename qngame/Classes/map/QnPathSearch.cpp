// The search half of the path finder: cell search with string pulling, waypoint routes,
// and the path they leave behind.
#include "map/QnPath.h"

#include "map/QnPointsText.h"
#include "map/QnTruncate.h"

#include "stage/base/Assert.h"
#include "stage/platform/Log.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace {
const char* kTag = "QnPath";
// Largest path table file read; real tables are a few megabytes.
constexpr long kPathTableMaxBytes = 1L << 28;
// Routes over waypoints sum at most a thousand rounded distances; a lower bound shrunk
// by this factor never exceeds the route's computed length.
constexpr double kRouteBoundSlack = 1e-3;

float pointDistance(float ax, float ay, float bx, float by) {
    const float dx = ax - bx, dy = ay - by;
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

// A step count of -1 means there is no path, which is what getPathSteps reports after a failed
// search.
void QnPath::freePath() {
    m_path_steps = -1;
    m_path_x.clear();
    m_path_y.clear();
}

// Replaces the stored path. Coordinates go from float to whole numbers here, so pathOptimization
// works on the rounded-off points, not on the exact ones.
void QnPath::setPath(const std::vector<FloatPoint>& points) {
    m_path_steps = static_cast<int>(points.size());
    m_path_x.resize(points.size());
    m_path_y.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        m_path_x[i] = QnTruncate(points[i].x);
        m_path_y[i] = QnTruncate(points[i].y);
    }
}

// The pointers lead into the member vectors, so the next search or freePath makes them stale.
// Either argument may be null. Without a path both outputs are null and the return value is -1.
int QnPath::getPathInfo(const int** xs, const int** ys) const {
    const bool any = m_path_steps > 0;
    if (xs)
        *xs = any ? m_path_x.data() : nullptr;
    if (ys)
        *ys = any ? m_path_y.data() : nullptr;
    return m_path_steps;
}

// A finder that is not ready returns before freePath and so keeps its earlier path; any later
// failure leaves -1 steps. The mask only reaches the cell search, since waypoint routes are tested
// against the polygon walls without one.
bool QnPath::searchPath(const stage::Point& start, const stage::Point& end, int mask) {
    if (!m_ready)
        return false;
    freePath();
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) ||
        !std::isfinite(end.y)) {
        stage::logPrint(stage::LOG_WARN, kTag, "path search refused, point not finite");
        return false;
    }
    return isCellSearchPath() ? cellSearchPath(start, end, mask) : waypointsSearchPath(start, end);
}

// Cell search.

bool QnPath::cellSearchPath(const stage::Point& start, const stage::Point& end, int mask) {
    // A copy of the end, because the target may have to move to a reachable spot nearby.
    FloatPoint to = {end.x, end.y};
    if (m_grid.columns() == 0 || m_grid.rows() == 0)
        return false; // a map without geometry: no cell is legal
    QnGridCell from, target;
    m_grid.indexByCoor(start.x, start.y, from.col, from.row);
    m_grid.indexByCoor(to.x, to.y, target.col, target.row);
    // An illegal or out-of-edge target is replaced by a nearby legal point. The search radius is
    // the distance from start to end: from (0, 0) to (30, 40) it is 50, in steps of 2. The target
    // cell must then be worked out again from the new point.
    if (!m_grid.isPathLegle(target.col, target.row, mask) || m_grid.isPointOutEdge(to.x, to.y)) {
        const int radius = QnTruncate(pointDistance(start.x, start.y, to.x, to.y));
        if (!m_grid.getClosestAcrossPoint(end.x, end.y, to.x, to.y, 2, radius, mask))
            return false;
        m_grid.indexByCoor(to.x, to.y, target.col, target.row);
    }
    const FloatPoint first = {start.x, start.y};
    // With null buffers and a limit of 0 only the return value counts. A result of 1 or more ends
    // the search with a two-point path, while 0 or less goes on to the cell search.
    if (m_grid.getLinePoints(first.x, first.y, to.x, to.y, nullptr, nullptr, 0, mask) >= 1) {
        setPath({first, to});
        return true;
    }
    if (!m_cell_search.search(m_grid, from, target, mask, m_chain))
        return false;
    generatePath(m_chain, first, to);
    pathOptimization(mask);
    return true;
}

// The exact start and end frame the cell centres, so a chain of 5 cells becomes 7 points. These
// still follow the grid until pathOptimization straightens them.
void QnPath::generatePath(const std::vector<QnGridCell>& chain, FloatPoint start, FloatPoint end) {
    std::vector<FloatPoint> points;
    points.reserve(chain.size() + 2);
    points.push_back(start);
    for (const QnGridCell& cell : chain) {
        int x, y;
        m_grid.cellCentre(cell.col, cell.row, x, y);
        points.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
    points.push_back(end);
    setPath(points);
}

// String pulling: from the last point kept, the anchor, it looks ahead as far as the line stays
// clear and keeps the last point seen before a block. If point 0 sees 3 but not 4, point 3 is kept
// and becomes the anchor; if 3 then sees 4 and 5, the path ends up as 0, 3, 5. Paths of up to
// three points stay as they are.
void QnPath::pathOptimization(int mask) {
    const int n = m_path_steps;
    if (n <= 3)
        return;
    std::vector<int> xs, ys;
    xs.push_back(m_path_x[0]);
    ys.push_back(m_path_y[0]);
    int anchor = 0;
    auto output = [&](int i) {
        xs.push_back(m_path_x[i]);
        ys.push_back(m_path_y[i]);
    };
    for (int j = 2; j < n; ++j) {
        const float ax = static_cast<float>(m_path_x[anchor]),
                    ay = static_cast<float>(m_path_y[anchor]);
        if (m_grid.getLinePoints(ax, ay, static_cast<float>(m_path_x[j]),
                                 static_cast<float>(m_path_y[j]), nullptr, nullptr, 0, mask) >= 0)
            continue;
        // Even the direct neighbour is blocked from the anchor. The point is kept anyway, as the
        // chain leads through it, and moving the anchor on guarantees progress: a retried j always
        // has the anchor just before it, so it cannot be retried twice.
        if (anchor == j - 1) {
            output(j);
            anchor = j;
        } else {
            anchor = j - 1;
            output(anchor);
            --j; // try point j again from the new anchor
        }
    }
    // The end may already have been written as an anchor; once is enough.
    if (anchor != n - 1)
        output(n - 1);
    // The results were collected apart because the loop reads the old points by index up to its
    // end.
    m_path_x.swap(xs);
    m_path_y.swap(ys);
    m_path_steps = static_cast<int>(m_path_x.size());
}

// Waypoints.

void QnPath::setSearchPathWay(int way) {
    // Connections are not computed in cell mode, so a switch to waypoints has to build them now.
    // Any value other than 0 selects waypoints.
    m_search_way = way;
    calWayPointConnectInfo();
}

bool QnPath::usesPathTable() const {
    return m_search_by_table && m_path_table.matches(m_waypoints);
}

// Adds the point without computing its connections. After the last point of a series,
// calWayPointConnectInfo has to be called; setWayPoint does so itself.
void QnPath::addWayPoint(const stage::Point& point) {
    m_waypoints.add(point.x, point.y);
}

// Adds to the waypoints already present. A bad pair is dropped alone and the rest still count, so
// later waypoints get lower indices than their position in the text.
void QnPath::setWayPoint(const char* points) {
    if (!points)
        return;
    for (const QnPointsPair& pair : QnParsePointsText(points, QnPointsNumbers::Decimal, "waypoint"))
        if (pair.valid)
            m_waypoints.add(pair.x, pair.y);
    calWayPointConnectInfo();
}

void QnPath::calWayPointConnectInfo() {
    if (isCellSearchPath())
        return;
    const int count = m_waypoints.count();
    STAGE_ASSERT(count <= QN_SCENE_WAYPOINT_MAX_NUM, "count <= QN_SCENE_WAYPOINT_MAX_NUM");
    // Connections reflect the polygon walls as they are at this moment; virtual walls take no
    // part.
    m_waypoints.connect(m_polygon_walls);
}

// Returns -1 when walls cut the point off from every waypoint. Squared distances are compared as
// whole numbers, so waypoints 1.5 and 1.7 away (2.25 and 2.89) both count as 2, and the lower
// index wins.
int QnPath::findNearestWayPoint(const stage::Point& point) const {
    int nearest = -1, nearestDistance = 0;
    for (int i = 0; i < m_waypoints.count(); ++i) {
        const stage::Point w(m_waypoints.x(i), m_waypoints.y(i));
        if (!isConnected(point, w, m_polygon_walls))
            continue;
        const float dx = point.x - w.x, dy = point.y - w.y;
        const int d = QnTruncate(dx * dx + dy * dy);
        if (nearest < 0 || d < nearestDistance) {
            nearest = i;
            nearestDistance = d;
        }
    }
    return nearest;
}

void QnPath::findWayPointsConnectPoint(const stage::Point& point,
                                       _QN_MAP_WAYPOINT_CONN_STRUCT& record) const {
    record.count = 0;
    for (int i = 0; i < m_waypoints.count(); ++i) {
        const stage::Point w(m_waypoints.x(i), m_waypoints.y(i));
        if (isConnected(point, w, m_polygon_walls))
            record.index[record.count++] = static_cast<unsigned short>(i);
    }
}

float QnPath::calPointWayPointDistance(const stage::Point& point, int a) const {
    return pointDistance(point.x, point.y, m_waypoints.x(a), m_waypoints.y(a));
}

// Leaves its result in m_route, which is cleared first so that a failure keeps nothing of an
// earlier route. A direct link needs no search, since no detour is shorter than the straight line.
bool QnPath::searchWayPointPath(int a, int b) {
    m_route.clear();
    const int n = m_waypoints.count();
    if (a < 0 || b < 0 || a >= n || b >= n)
        return false;
    if (a == b) {
        m_route.indices = {a};
    } else if (m_waypoints.isConnectedPair(a, b)) {
        m_route.indices = {a, b};
        m_route.length = m_waypoints.distance(a, b);
    } else {
        return m_waypoint_search.search(m_waypoints, a, b, m_route);
    }
    m_route.count = static_cast<int>(m_route.indices.size());
    return true;
}

// Checks the match itself because it can also be called directly, without usesPathTable.
bool QnPath::searchWayPointPathTable(int a, int b) {
    m_route.clear();
    return m_path_table.matches(m_waypoints) && m_path_table.route(a, b, m_route);
}

bool QnPath::loadWayPointPathTableData(const char* path) {
    m_path_table.clear();
    if (!path || !*path)
        return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    // Stays -1 when the file cannot be opened or measured. The size test below then fails first,
    // so the second seek never sees a null file.
    long size = -1;
    if (file && std::fseek(file.get(), 0, SEEK_END) == 0)
        size = std::ftell(file.get());
    if (size < 0 || size > kPathTableMaxBytes || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        stage::logPrint(stage::LOG_ERROR, kTag, "path table %s cannot be read", path);
        return false;
    }
    std::vector<unsigned char> data(static_cast<size_t>(size));
    // An empty file passes this check with zero bytes read and is refused by the table's own
    // header check.
    if (std::fread(data.data(), 1, data.size(), file.get()) != data.size()) {
        stage::logPrint(stage::LOG_ERROR, kTag, "path table %s cannot be read", path);
        return false;
    }
    return loadWayPointPathTableBuffer(data.data(), data.size());
}

bool QnPath::loadWayPointPathTableBuffer(const unsigned char* data, size_t size) {
    if (!m_path_table.load(data, size))
        return false;
    // A table for other waypoints stays loaded and counts as success: the match is tested again
    // whenever the waypoints change, so it can come into use later.
    if (!m_path_table.matches(m_waypoints))
        stage::logPrint(stage::LOG_WARN, kTag,
                        "path table built for other waypoints; routes are searched instead");
    return true;
}

// There is no fallback for a single pair: while the table is in use, a pair it has no route for
// counts as unreachable.
bool QnPath::searchRoute(int a, int b) {
    return usesPathTable() ? searchWayPointPathTable(a, b) : searchWayPointPath(a, b);
}

void QnPath::setFinalList(const stage::Point& start, const QnWaypointRoute& route,
                          const stage::Point& end) {
    m_final_points.clear();
    m_final_points.push_back({start.x, start.y});
    for (int i : route.indices)
        m_final_points.push_back({m_waypoints.x(i), m_waypoints.y(i)});
    m_final_points.push_back({end.x, end.y});
}

// Tries the straight line first and only then the waypoints, so a route is built only when a wall
// lies between start and end.
bool QnPath::waypointsSearchPath(const stage::Point& start, const stage::Point& end) {
    m_final_points.clear();
    if (isConnected(start, end, m_polygon_walls)) {
        m_final_points.push_back({start.x, start.y});
        m_final_points.push_back({end.x, end.y});
    } else if (!(m_search_optimal ? searchPathByOptimalWayPointPath(start, end)
                                  : searchPathByNearestWayPoint(start, end))) {
        return false;
    }
    waypointsGeneratePath();
    return true;
}

// Drops the first waypoint if the start already sees the point after it, which avoids a step aside
// at the beginning. With three points this repeats the start-to-end test that has already failed,
// so it matters from four points on.
void QnPath::waypointsGeneratePath() {
    if (m_final_points.size() > 2) {
        const stage::Point p0(m_final_points[0].x, m_final_points[0].y);
        const stage::Point p2(m_final_points[2].x, m_final_points[2].y);
        if (isConnected(p0, p2, m_polygon_walls))
            m_final_points.erase(m_final_points.begin() + 1);
    }
    setPath(m_final_points);
}

// Quick choice: one waypoint per end, picked without regard to the route between them. Both ends
// may share a waypoint, which gives a path of three points.
bool QnPath::searchPathByNearestWayPoint(const stage::Point& start, const stage::Point& end) {
    const int a = findNearestWayPoint(start);
    const int b = findNearestWayPoint(end);
    if (a < 0 || b < 0 || !searchRoute(a, b))
        return false;
    setFinalList(start, m_route, end);
    return true;
}

// Tries each waypoint visible from the start with each one visible from the end and keeps the
// smallest sum of both approaches and the route between.
bool QnPath::searchPathByOptimalWayPointPath(const stage::Point& start, const stage::Point& end) {
    findWayPointsConnectPoint(start, m_start_conn);
    findWayPointsConnectPoint(end, m_end_conn);
    if (m_start_conn.count == 0 || m_end_conn.count == 0)
        return false;
    // A searched route is never shorter than the straight line between its ends, so a
    // pair whose straight-line total cannot beat the best is skipped unsearched. Table
    // lengths are whatever the file says, so every table pair is looked up.
    const bool prune = !usesPathTable();
    float best = std::numeric_limits<float>::infinity();
    bool found = false;
    QnWaypointRoute bestRoute;
    for (int i = 0; i < m_start_conn.count; ++i) {
        const int a = m_start_conn.index[i];
        const float da = calPointWayPointDistance(start, a);
        for (int k = 0; k < m_end_conn.count; ++k) {
            const int b = m_end_conn.index[k];
            const float db = calPointWayPointDistance(end, b);
            if (prune && found) {
                // With approaches of 10 and 20 and a straight line of 70 the bound is 99.9. A best
                // of 99.8 skips the pair, while a best of 99.95 still has it searched.
                const double bound = (static_cast<double>(da) + db + calWayPointDistance(a, b)) *
                                     (1 - kRouteBoundSlack);
                if (bound >= best)
                    continue;
            }
            if (!searchRoute(a, b))
                continue;
            const float total = da + db + m_route.length;
            if (!found || total < best) {
                found = true;
                best = total;
                // A copy is needed because the next searchRoute overwrites m_route. The strict
                // comparison keeps the earlier pair on a tie.
                bestRoute = m_route;
            }
        }
    }
    // Written as a negation so that a total that is not a number fails as well as a total of zero.
    if (!found || !(best > 0))
        return false;
    setFinalList(start, bestRoute, end);
    return true;
}

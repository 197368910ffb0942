// Waypoint search: direct lines, routes over the connection graph with the open table's
// order for equal f, the nearest-waypoint and the optimal entry/exit choices.
#include "LiteralWaypointSearch.h"
#include "PathTestSupport.h"

#include "map/QnPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Corners in drawing order, matching the bounds 100..200 that the tests pass beside this string.
const char* kSquare = "100,100 200,100 200,200 100,200";

// Copies the path out of the QnPath, so the result does not depend on its arrays after another
// search. A count of zero or less gives an empty vector.
std::vector<stage::Point> pathPoints(const QnPath& path) {
    const int* xs = nullptr;
    const int* ys = nullptr;
    const int n = path.getPathInfo(&xs, &ys);
    std::vector<stage::Point> out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(static_cast<float>(xs[i]), static_cast<float>(ys[i]));
    return out;
}

class Waypoints : public ::testing::Test {
protected:
    // The map measures 40 * 24 = 960 in each direction, which is why a wall from y 0 to 960 can
    // divide it completely.
    void SetUp() override {
        squareMap(*path, 40, 40, 24);
        path->setSearchPathWay(1);
    }
    // Suits searches that must succeed. The expectation is not fatal, so after a failure the
    // points are still returned and compared.
    std::vector<stage::Point> search(stage::Point start, stage::Point end) {
        EXPECT_TRUE(path->searchPath(start, end, 0));
        return pathPoints(*path);
    }
    std::unique_ptr<QnPath> path{new QnPath()};
};

} // namespace

TEST_F(Waypoints, WithoutPolygonWallsEverySearchIsAStraightLine) {
    path->setWayPoint("10,10 500,500");
    // The start's 300.5 comes back as 300 because path points are ints. The waypoints are set, yet
    // play no part.
    EXPECT_EQ(search({300.5f, 20}, {20, 700}), (std::vector<stage::Point>{{300, 20}, {20, 700}}));
}

TEST_F(Waypoints, RoutesBetweenWaypoints) {
    path->setPolygonWall(1, 100, 100, 200, 200, kSquare, 1);
    // One waypoint lies 10 outside each corner of the square, so neighbours are 120 apart and see
    // each other along a side. Both diagonals cross the wall, which forces a search for 0 to 2 and
    // 1 to 3.
    path->setWayPoint("90,90 210,90 210,210 90,210");
    struct {
        int a, b;
        std::vector<int> route;
        float length;
    } cases[] = {
        {2, 2, {2}, 0},
        {0, 1, {0, 1}, 120}, // they see each other: no A*
        // Both ways round are 240 long. Of two open nodes with equal f, the one pushed
        // first moves up when the second arrives and is popped first.
        {0, 2, {0, 1, 2}, 240},
        {1, 3, {1, 0, 3}, 240},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(path->searchWayPointPath(c.a, c.b)) << c.a << "->" << c.b;
        const QnWaypointRoute& route = path->getWayPointRoute();
        EXPECT_EQ(route.indices, c.route) << c.a << "->" << c.b;
        EXPECT_EQ(route.count, static_cast<int>(c.route.size()));
        EXPECT_FLOAT_EQ(route.length, c.length);
    }
    // Index 4 is one past the last of the four waypoints and must be refused.
    EXPECT_FALSE(path->searchWayPointPath(0, 4));
}

TEST_F(Waypoints, UnreachableExitFails) {
    // The wall covers the map's full height at x 100..110. Waypoints 0 and 1 stay on its left, 2
    // and 3 on its right, with no connection between the pairs.
    path->setPolygonWall(1, 100, 0, 110, 960, "100,0 110,0 110,960 100,960", 1);
    path->setWayPoint("50,100 50,300 300,100 300,300");
    EXPECT_FALSE(path->searchWayPointPath(0, 2));
    EXPECT_EQ(path->getWayPointRoute().count, 0);
    // Start and end each have waypoints on their own side, so both ways of choosing entry and exit
    // get as far as a route and must report that there is none.
    path->setWayPointSearchOptimal(false);
    EXPECT_FALSE(path->searchPath(stage::Point(40, 40), stage::Point(320, 40), 0));
    EXPECT_EQ(path->getPathSteps(), -1);
    path->setWayPointSearchOptimal(true);
    EXPECT_FALSE(path->searchPath(stage::Point(40, 40), stage::Point(320, 40), 0));
}

TEST_F(Waypoints, OptimalSearchThroughOneSharedWaypoint) {
    // A small triangle hides the end from the start; both see waypoint (103,100), at
    // distances 3 and 4.
    path->setPolygonWall(1, 101, 101, 102, 103, "101,101 102,101 101,103", 1);
    // Entry and exit are the same waypoint, so the route between them has length 0 and the total
    // is 3 + 4 = 7. The waypoint must appear once in the path. The far one could only lengthen it.
    path->setWayPoint("103,100 400,400");
    EXPECT_EQ(search({100, 100}, {103, 104}),
              (std::vector<stage::Point>{{100, 100}, {103, 100}, {103, 104}}));
    // This line stays at y 100 or less, above the triangle, so the path has no waypoint.
    EXPECT_EQ(search({100, 100}, {103, 99}), (std::vector<stage::Point>{{100, 100}, {103, 99}}));
}

TEST_F(Waypoints, FirstWaypointIsSkippedWhenTheStartSeesTheSecond) {
    path->setPolygonWall(1, 100, 100, 200, 200, kSquare, 1);
    // Waypoint 0 is 10 from the start and waypoint 3 is 10 from the end. The end also sees
    // waypoint 2, but the expected path keeps 3: only the entry side is shortened.
    path->setWayPoint("150,40 90,90 90,210 150,260");
    path->setWayPointSearchOptimal(false);
    // Nearest waypoints: 0 for the start, 3 for the end; the route is 0 1 2 3, and the
    // start sees waypoint 1 directly.
    EXPECT_EQ(search({150, 50}, {150, 250}),
              (std::vector<stage::Point>{{150, 50}, {90, 90}, {90, 210}, {150, 260}, {150, 250}}));
}

TEST(WaypointRoutes, MatchTheSortedTableOnEveryPair) {
    // A lattice of waypoints around a few walls gives many equal f values, whose order
    // in the table decides between routes of equal length; random waypoints give few.
    struct Scene {
        const char* name;
        bool lattice;
    } scenes[] = {{"lattice", true}, {"random", false}};
    std::mt19937 rng(11);
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        std::unique_ptr<QnPath> path(new QnPath());
        squareMap(*path, 40, 40, 24);
        path->setSearchPathWay(1);
        path->setPolygonWall(1, 200, 200, 300, 600, "200,200 300,200 300,600 200,600", 1);
        path->setPolygonWall(1, 500, 100, 600, 500, "500,100 600,100 600,500 500,500", 2);
        path->setPolygonWall(1, 350, 650, 750, 700, "350,650 750,650 750,700 350,700", 3);
        std::string wps;
        // The lattice has 12 columns 75 apart and 10 rows 85 apart, so i = 13 gives (125,135).
        for (int i = 0; i < 120; ++i) {
            const int x = scene.lattice ? 50 + (i % 12) * 75 : static_cast<int>(rng() % 900);
            const int y = scene.lattice ? 50 + (i / 12) * 85 : static_cast<int>(rng() % 900);
            wps += std::to_string(x) + "," + std::to_string(y) + " ";
        }
        path->setWayPoint(wps.c_str());
        const QnWaypointGraph& graph = path->wayPoints();
        int routed = 0;
        for (int a = 0; a < graph.count(); ++a) {
            for (int b = 0; b < graph.count(); ++b) {
                // Connected pairs are answered without a search, so the table's order has no say
                // in them.
                if (a == b || graph.isConnectedPair(a, b))
                    continue;
                QnWaypointRoute expected;
                const bool found = literalWaypointRoute(graph, a, b, expected);
                ASSERT_EQ(path->searchWayPointPath(a, b), found) << a << " -> " << b;
                ASSERT_EQ(path->getWayPointRoute().indices, expected.indices) << a << " -> " << b;
                // Exact float equality: both searches must add the same distances in the same
                // order.
                ASSERT_EQ(path->getWayPointRoute().length, expected.length) << a << " -> " << b;
                routed += found;
            }
        }
        // Guards against a scene where hardly any pair needs a search, which would pass without
        // testing much.
        EXPECT_GT(routed, 1000);
    }
}

TEST(OptimalWaypointSearch, PicksTheSamePairAsTryingEveryPair) {
    // Random rooms of rectangular walls and waypoints; the optimal search skips pairs
    // that cannot win, and must still end where trying every pair in order ends.
    std::mt19937 rng(7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    int compared = 0;
    for (int map = 0; map < 25; ++map) {
        std::unique_ptr<QnPath> path(new QnPath());
        squareMap(*path, 40, 40, 24);
        path->setSearchPathWay(1);
        for (int w = 0; w < 12; ++w) {
            // A left edge of at most 799 plus a width of at most 139 keeps walls within the 960
            // map. They may overlap.
            const int x = pick(800), y = pick(800), wx = 20 + pick(120), wy = 20 + pick(120);
            const std::string pts = std::to_string(x) + "," + std::to_string(y) + " " +
                                    std::to_string(x + wx) + "," + std::to_string(y) + " " +
                                    std::to_string(x + wx) + "," + std::to_string(y + wy) + " " +
                                    std::to_string(x) + "," + std::to_string(y + wy);
            path->setPolygonWall(1, x, y, x + wx, y + wy, pts.c_str(), w);
        }
        std::string wps;
        for (int i = 0; i < 50; ++i)
            wps += std::to_string(pick(940)) + "," + std::to_string(pick(940)) + " ";
        path->setWayPoint(wps.c_str());

        for (int q = 0; q < 20; ++q) {
            const stage::Point s(static_cast<float>(pick(940)), static_cast<float>(pick(940)));
            const stage::Point e(static_cast<float>(pick(940)), static_cast<float>(pick(940)));
            // A visible end gives a straight line and skips the choice of waypoints.
            if (path->isConnected(s, e, path->polygonWalls()))
                continue;
            _QN_MAP_WAYPOINT_CONN_STRUCT from, to;
            path->findWayPointsConnectPoint(s, from);
            path->findWayPointsConnectPoint(e, to);
            bool found = false;
            float best = 0;
            std::vector<int> bestRoute;
            for (int i = 0; i < from.count; ++i) {
                for (int k = 0; k < to.count; ++k) {
                    // Each call replaces the path's one stored route, so its length and indices
                    // must be read before the next call.
                    if (!path->searchWayPointPath(from.index[i], to.index[k]))
                        continue;
                    const float total = path->calPointWayPointDistance(s, from.index[i]) +
                                        path->calPointWayPointDistance(e, to.index[k]) +
                                        path->getWayPointRoute().length;
                    // The strict comparison keeps the first of several pairs with equal totals.
                    // Loop order therefore decides ties, and the search must settle them the same
                    // way.
                    if (!found || total < best) {
                        found = true;
                        best = total;
                        bestRoute = path->getWayPointRoute().indices;
                    }
                }
            }
            const bool ok = path->searchPath(s, e, 0);
            // A best total of zero counts as no path.
            ASSERT_EQ(ok, found && best > 0) << "map " << map << " query " << q;
            if (!ok)
                continue;
            std::vector<stage::Point> expected = {s};
            for (int i : bestRoute)
                expected.emplace_back(path->wayPoints().x(i), path->wayPoints().y(i));
            expected.push_back(e);
            // Index 2 exists because a found route has at least one waypoint. With exactly one,
            // index 2 is the end, already known to be hidden, so nothing is erased.
            if (path->isConnected(expected[0], expected[2], path->polygonWalls()))
                expected.erase(expected.begin() + 1);
            for (stage::Point& p : expected)
                p = stage::Point(static_cast<int>(p.x), static_cast<int>(p.y));
            ASSERT_EQ(pathPoints(*path), expected) << "map " << map << " query " << q;
            ++compared;
        }
    }
    // At most 25 * 20 = 500 queries are possible, and visible or unreachable ones drop out.
    EXPECT_GT(compared, 100);
}

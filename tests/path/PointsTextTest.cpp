// Points texts come from scene files and scripts: bad pairs must be refused with a log
// line, and the limits of the wall and waypoint tables must hold.
#include "PathTestSupport.h"

#include "map/QnPath.h"
#include "map/QnPointsText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct ParseCase {
    const char* text;
    QnPointsNumbers numbers;
    std::vector<QnPointsPair> expected;
};

std::string pairs(int count, const char* pair) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(i ? " " : "") + pair;
    return text;
}

} // namespace

TEST(PointsText, PairsAreReadOrRefusedOneByOne) {
    const QnPointsNumbers I = QnPointsNumbers::Integer, D = QnPointsNumbers::Decimal;
    // A refused pair keeps its place in the result, so the pair after it is still found at its own
    // index. Integer reading drops the fraction, 10.7 to 10, and holds a 19-character number at
    // the int maximum, while a number of 20 characters refuses its pair. As a float, 2147483647
    // rounds to 2147483648.
    const ParseCase cases[] = {
        {"10,20 30,40", I, {{10, 20, true}, {30, 40, true}}},
        {"10.7,20 -5,3", I, {{10, 20, true}, {-5, 3, true}}},
        {"1.5,2.25", D, {{1.5f, 2.25f, true}}},
        {"  1,2   3,4 ", I, {{1, 2, true}, {3, 4, true}}},
        {"1234567890123456789,1", I, {{2147483647.0f, 1, true}}}, // 19 characters
        {"12345678901234567890,1 2,3", I, {{0, 0, false}, {2, 3, true}}},
        {"1,2,3 4", I, {{0, 0, false}, {0, 0, false}}},
        {",5 6,", I, {{0, 0, false}, {0, 0, false}}},
        {"inf,1 nan,2 3,4", D, {{0, 0, false}, {0, 0, false}, {3, 4, true}}},
        {"", I, {}},
    };
    for (const ParseCase& c : cases) {
        std::vector<QnPointsPair> got = QnParsePointsText(c.text, c.numbers, "test");
        // Stops the test on a mismatch, because the loop uses the indices of `got` on `expected`
        // too.
        ASSERT_EQ(got.size(), c.expected.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].valid, c.expected[i].valid) << c.text << " pair " << i;
            if (!c.expected[i].valid)
                continue;
            EXPECT_EQ(got[i].x, c.expected[i].x) << c.text << " pair " << i;
            EXPECT_EQ(got[i].y, c.expected[i].y) << c.text << " pair " << i;
        }
    }
    EXPECT_TRUE(QnParsePointsText(nullptr, QnPointsNumbers::Integer, "test").empty());
}

TEST(PointsText, PolygonWallsOverTheLimitsAreRefused) {
    std::unique_ptr<QnPath> path(new QnPath());
    LogCapture log;
    path->setPolygonWall(1, 0, 0, 10, 10, pairs(241, "1,2").c_str(), 1);
    EXPECT_TRUE(log.contains("polygon->point_count < QN_MAP_POLYGON_POINTS_MAX_NUM"));
    // One overlong number refuses the whole wall, though the parser alone would give up just that
    // pair: a polygon with a corner missing would be another shape.
    path->setPolygonWall(1, 0, 0, 10, 10, "0,0 10,0 100000000000000000000,10", 2);
    EXPECT_TRUE(log.contains("index < 20"));
    EXPECT_EQ(path->getPolygonWallNode(), &path->polygonWalls().slot(0))
        << "a refused wall took a slot";

    path->setPolygonWall(1, 0, 0, 10, 10, pairs(240, "1,2").c_str(), 3);
    EXPECT_EQ(path->polygonWalls().slot(0).point_count, 240);

    // Fills the table until no free node is left. The loop ends only because each of these
    // triangles is accepted and takes a slot.
    for (int id = 4; path->getPolygonWallNode(); ++id)
        path->setPolygonWall(1, 0, 0, 10, 10, "0,0 10,0 10,10", id);
    // A valid triangle, so the full table is the only ground for refusing it. The loop below
    // checks that it did not overwrite a slot either.
    path->setPolygonWall(1, 0, 0, 10, 10, "5,5 6,6 7,5", 999);
    EXPECT_TRUE(log.contains("NULL != polygon"));
    for (int i = 0; i < QN_MAP_POLYGON_WALL_MAX_NUM; ++i)
        EXPECT_NE(path->polygonWalls().slot(i).id, 999);

    // Virtual walls have slots of their own: the first one is still free here although the polygon
    // wall table is full.
    path->setVirtualPolygonWall(1, 0, 0, 10, 10, pairs(241, "1,2").c_str());
    EXPECT_EQ(path->getVirtualPolygonWallNode(), &path->virtualPolygonWalls().slot(0));
}

TEST(PointsText, WaypointsOverTheLimitsAreRefused) {
    std::unique_ptr<QnPath> path(new QnPath());
    path->setSearchPathWay(1);
    LogCapture log;
    // Unlike a polygon corner, a bad waypoint is dropped alone, so (3,3) moves up to index 1.
    path->setWayPoint("1,1 12345678901234567890.5,2 3,3");
    ASSERT_EQ(path->wayPoints().count(), 2);
    EXPECT_EQ(path->wayPoints().x(1), 3);

    std::string many;
    for (int i = 0; i < 1000; ++i)
        many += std::to_string(i) + "," + std::to_string(i % 7) + " ";
    // These follow the two waypoints already held: 2 + 998 make 1000, so the x values 0 to 997 fit
    // and the last two pairs are refused.
    path->setWayPoint(many.c_str());
    EXPECT_EQ(path->wayPoints().count(), QN_SCENE_WAYPOINT_MAX_NUM);
    EXPECT_EQ(path->wayPoints().x(QN_SCENE_WAYPOINT_MAX_NUM - 1), 997) << "the first ones are kept";
    EXPECT_TRUE(log.contains("m_map_waypoints_num < QN_SCENE_WAYPOINT_MAX_NUM"));
    path->addWayPoint(stage::Point(5, 5));
    EXPECT_EQ(path->wayPoints().count(), QN_SCENE_WAYPOINT_MAX_NUM);
}

TEST(PointsText, ConnectionsBeyondSixtyAreRefused) {
    // 62 waypoints that all see each other: every list keeps its 60 lowest indices.
    std::unique_ptr<QnPath> path(new QnPath());
    path->setSearchPathWay(1);
    LogCapture log;
    path->setWayPoint(pairs(62, "0,0").c_str());
    const QnWaypointGraph& graph = path->wayPoints();
    for (int i : {0, 30, 61}) {
        const _QN_MAP_WAYPOINT_CONNECT_STRUCT& conn = graph.connections(i);
        ASSERT_EQ(conn.connect_waypoint_num, QN_SCENE_WAYPOINT_CONNECT_WAYPOINT_MAX_NUM);
        int expected = 0;
        for (int k = 0; k < conn.connect_waypoint_num; ++k, ++expected) {
            // A waypoint is not in its own list. For waypoint 30, k = 30 skips to 31, so the list
            // reads 0 to 29 and then 31 to 60.
            if (expected == i)
                ++expected;
            EXPECT_EQ(conn.connect_waypoint[k], expected) << "waypoint " << i;
        }
    }
    EXPECT_TRUE(log.contains("connect_waypoint_num < QN_SCENE_WAYPOINT_CONNECT_WAYPOINT_MAX_NUM"));
}

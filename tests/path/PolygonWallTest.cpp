// Polygon walls: the point test with its vertex rules, the segment tests, slot order,
// removal, and the border that a blocked move slides along.
#include "PathTestSupport.h"

#include "map/QnPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The closing edge, from (100,200) back to (100,100), is implied by the order of the corners.
const char* kSquare = "100,100 200,100 200,200 100,200";

class PolygonWalls : public ::testing::Test {
protected:
    void SetUp() override {
        squareMap(*path, 40, 40, 24);
        path->setSearchPathWay(1);
    }
    // Returns 0 outside, 1 inside and 2 on the boundary. The default mask skips no wall type.
    int where(float x, float y, int mask = 0) {
        return path->pointInPolygon(stage::Point(x, y), path->polygonWalls(), mask);
    }
    bool blocked(float ax, float ay, float bx, float by) {
        return path->lineCollisionDetection(stage::Point(ax, ay), stage::Point(bx, by), 0);
    }
    std::unique_ptr<QnPath> path{new QnPath()};
};

struct WhereCase {
    float x, y;
    int expected;
};

} // namespace

TEST_F(PolygonWalls, PointTestTellsInsideOutsideAndBoundary) {
    path->setPolygonWall(1, 100, 100, 200, 200, kSquare, 1);
    // A notch whose bottom vertex (150,150) turns back: a ray through it crosses twice.
    path->setPolygonWall(1, 100, 300, 300, 400, "100,300 300,300 300,400 150,350 100,400", 2);
    // A diamond: rays through its left and right vertices pass through once.
    path->setPolygonWall(1, 400, 100, 500, 200, "450,100 500,150 450,200 400,150", 3);
    // A notch with a flat floor at y = 550: a ray along the floor touches and returns.
    path->setPolygonWall(1, 100, 500, 300, 600,
                         "100,500 300,500 300,600 250,600 250,550 150,550 150,600 100,600", 4);
    // The same with the floor at y = 800 split in two collinear pieces.
    path->setPolygonWall(1, 100, 700, 400, 900,
                         "100,700 400,700 400,900 300,900 300,800 250,800 150,800 150,900 100,900",
                         5);
    // Level with the notch vertex (150,350), both (120,350) and (250,350) are inside: the vertex
    // must count twice or not at all beside the one crossing of an outer side, which keeps the
    // count odd. At (420,150) in the diamond the vertex ahead must count once. Lying in the box is
    // not enough: (401,110) is outside.
    const WhereCase cases[] = {
        {150, 150, 1}, {150, 100, 2}, {100, 150, 2}, {100, 100, 2}, {200, 200, 2}, {250, 150, 0},
        {50, 150, 0},  {250, 350, 1}, {120, 350, 1}, {150, 350, 2}, {200, 380, 0}, {480, 150, 1},
        {420, 150, 1}, {400, 150, 2}, {401, 110, 0}, {280, 550, 1}, {200, 550, 2}, {200, 575, 0},
        {120, 550, 1}, {350, 800, 1}, {275, 800, 2}, {200, 850, 0}, {120, 800, 1},
    };
    for (const WhereCase& c : cases)
        EXPECT_EQ(where(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(PolygonWalls, PolygonsOfCrossableTypesAreSkipped) {
    path->setPolygonWall(2, 100, 100, 200, 200, kSquare, 1);
    // The type is matched as a bit: masks 0x02 and 0x06 carry it and skip the wall, 0x01 does not.
    EXPECT_EQ(where(150, 150, 0x02), 0);
    EXPECT_EQ(where(150, 150, 0x01), 1);
    EXPECT_EQ(where(150, 150, 0x06), 0);
    EXPECT_FALSE(path->pointCollisionDetection(stage::Point(150, 150), 0x02));
    EXPECT_TRUE(path->pointCollisionDetection(stage::Point(150, 150), 0x01));
}

TEST_F(PolygonWalls, SegmentThatTouchesOnlyAVertexIsBlocked) {
    path->setPolygonWall(1, 100, 100, 200, 200, kSquare, 1);
    EXPECT_TRUE(blocked(0, 200, 200, 0));   // through vertex (100,100) only
    EXPECT_TRUE(blocked(50, 50, 100, 100)); // ends on the vertex
    EXPECT_TRUE(blocked(150, 50, 150, 250));
    // Along this line x + y is 199, against 200 at the corner (100,100). A miss that small stays
    // open, so a touch is judged without tolerance.
    EXPECT_FALSE(blocked(0, 199, 99, 100));
    EXPECT_FALSE(blocked(50, 90, 250, 90));
}

TEST_F(PolygonWalls, CollinearSegmentInAGapBetweenEdgesIsNotBlocked) {
    // The top runs along y = 200 on both sides of a notch (200 < x < 250 is open).
    path->setPolygonWall(1, 100, 100, 300, 200,
                         "100,100 300,100 300,200 250,200 250,150 200,150 200,200 100,200", 1);
    // This lies on the line of the top edges but shares no x with them, as 205 to 245 is between
    // 200 and 250. Reaching 255 or starting at 195 overlaps an edge and blocks.
    EXPECT_FALSE(blocked(205, 200, 245, 200));
    EXPECT_TRUE(blocked(205, 200, 255, 200));
    EXPECT_TRUE(blocked(195, 200, 245, 200));
}

TEST_F(PolygonWalls, ScansStepOverTheHoleOfARemovedWall) {
    path->setPolygonWall(1, 100, 100, 200, 200, kSquare, 5);
    path->setPolygonWall(1, 300, 100, 400, 200, "300,100 400,100 400,200 300,200", 6);
    path->setWayPoint("350,50 350,250");
    ASSERT_EQ(where(350, 150), 1);
    // The slot is freed in place and wall 6 stays in slot 1, so a scan that stopped at the first
    // free slot would miss it.
    path->deletePolygonWall(5);
    EXPECT_EQ(path->polygonWalls().slot(0).id, -1);
    EXPECT_EQ(where(150, 150), 0);
    EXPECT_EQ(where(350, 150), 1) << "slot 1 still blocks behind the free slot 0";
    EXPECT_TRUE(path->pointCollisionDetection(stage::Point(350, 150), 0));
    EXPECT_TRUE(blocked(350, 50, 350, 250));
    EXPECT_FALSE(path->wayPoints().isConnectedPair(0, 1));
    EXPECT_EQ(path->getPolygonWallNode(), &path->polygonWalls().slot(0)) << "the hole is reused";

    path->deletePolygonWall(6);
    EXPECT_EQ(path->polygonWalls().slot(1).id, -1) << "a wall behind a hole can be removed";
    EXPECT_EQ(where(350, 150), 0);
    EXPECT_FALSE(blocked(350, 50, 350, 250));
    // No waypoint call comes in between: the removal itself has recomputed the connections.
    EXPECT_TRUE(path->wayPoints().isConnectedPair(0, 1));

    path->setPolygonWall(1, 300, 100, 400, 200, "300,100 400,100 400,200 300,200", 7);
    EXPECT_EQ(path->polygonWalls().slot(0).id, 7);
    EXPECT_EQ(where(350, 150), 1);
}

TEST_F(PolygonWalls, RemovingAWallRecomputesConnectionsOnlyWhenOneWasRemoved) {
    path->setPolygonWall(1, 100, 100, 200, 200, kSquare, 9);
    path->setWayPoint("150,50 150,250");
    ASSERT_EQ(path->wayPoints().connections(0).connect_waypoint_num, 0);
    path->addWayPoint(stage::Point(50, 50)); // sees waypoint 0, not connected yet
    // No wall has id 8, so nothing is recomputed. Waypoint 2 has a clear line to waypoint 0 along
    // y = 50, and its list staying empty is what shows this.
    path->deletePolygonWall(8);
    EXPECT_EQ(path->wayPoints().connections(2).connect_waypoint_num, 0);
    EXPECT_FALSE(path->wayPoints().isConnectedPair(0, 1));
    path->deletePolygonWall(9);
    EXPECT_TRUE(path->wayPoints().isConnectedPair(0, 1));
    // These are waypoint 0, in clear sight all along, and waypoint 1, whose line ran into the wall
    // at (100,150).
    EXPECT_EQ(path->wayPoints().connections(2).connect_waypoint_num, 2);
}

TEST_F(PolygonWalls, VirtualWallsAnswerOnlyTheVirtualQueries) {
    path->setVirtualPolygonWall(1, 100, 100, 200, 200, kSquare);
    const stage::Point inside(150, 150);
    EXPECT_TRUE(path->virtualPointJudge(inside));
    EXPECT_TRUE(path->virtualLinesegJudge(stage::Point(50, 150), stage::Point(250, 150)));
    EXPECT_FALSE(path->virtualLinesegJudge(stage::Point(50, 50), stage::Point(250, 50)));
    EXPECT_FALSE(path->pointCollisionDetection(inside, 0));
    EXPECT_FALSE(blocked(50, 150, 250, 150));
    EXPECT_EQ(path->lastPolygonIndex(), -1) << "a virtual slot is no polygon wall slot";
}

TEST_F(PolygonWalls, WalkAlongALineStopsInsideAWall) {
    path->setPolygonWall(1, 100, 100, 200, 200, kSquare, 1);
    // Both ends are free and the wall lies between them, so checking the ends alone would not do.
    EXPECT_FALSE(path->isConnectedByLinePoint(stage::Point(50, 150), stage::Point(250, 150), 0));
    EXPECT_TRUE(path->isConnectedByLinePoint(stage::Point(50, 50), stage::Point(250, 50), 0));
    EXPECT_FALSE(path->isConnectedByLinePoint(stage::Point(50, 50), stage::Point(150, 150), 0));
}

TEST(SegmentIntersect, CoarseTestCountsNearMissesBelowOneUnit) {
    // Cross products tell the side of a line and are cut to whole numbers: a point 0.05 off a line
    // of length 10 gives 0.5 and counts as touching, while 2 off gives 20 and does not. In the
    // last case all products are 0, so only the separate x ranges, 0 to 10 and 20 to 30, keep the
    // segments apart.
    struct {
        stage::Point a, b, c, d;
        bool expected;
    } cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {{0, 0}, {10, 0}, {0, 5}, {10, 5}, false},
        {{0, 0}, {10, 0}, {5, 0}, {5, 10}, true},
        {{0, 0}, {10, 0}, {5, 0.05f}, {5, 10}, true}, // cross product -0.5 truncates to 0
        {{0, 0}, {10, 0}, {5, 2}, {5, 10}, false},
        {{0, 0}, {10, 0}, {20, 0}, {30, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QnPath::MalSceneIsLinesegIntersect(c.a, c.b, c.c, c.d), c.expected)
            << c.c.x << "," << c.c.y;
}

TEST_F(PolygonWalls, BorderIsTheFirstCrossedEdgeOfTheLastPolygonHit) {
    path->setPolygonWall(1, 100, 100, 200, 200, kSquare, 1);
    stage::Point before, start, end, after;
    path->getWallBorderPoints(stage::Point(90, 150), stage::Point(110, 160), before, start, end,
                              after, 0);
    EXPECT_EQ(start, stage::Point(0, 0)) << "no polygon hit yet";
    EXPECT_EQ(end, stage::Point(0, 0));

    // The border lookup is not told which polygon to use. This hit selects wall 1, so it has to
    // come first.
    ASSERT_TRUE(path->pointCollisionDetection(stage::Point(110, 160), 0));
    // The move meets x = 100 at y = 155, on the edge from vertex 3 to vertex 0, so the neighbours
    // are vertices 2 and 1.
    path->getWallBorderPoints(stage::Point(90, 150), stage::Point(110, 160), before, start, end,
                              after, 0);
    EXPECT_EQ(start, stage::Point(100, 200)); // the closing edge, last vertex to the first
    EXPECT_EQ(end, stage::Point(100, 100));
    EXPECT_EQ(before, stage::Point(200, 200));
    EXPECT_EQ(after, stage::Point(200, 100));

    // No new hit test is needed, as wall 1 is still the last polygon hit. The move meets the top
    // at (150,100), on the edge from vertex 0 to 1, and the vertex before it wraps round to the
    // last one.
    path->getWallBorderPoints(stage::Point(150, 90), stage::Point(150, 110), before, start, end,
                              after, 0);
    EXPECT_EQ(start, stage::Point(100, 100));
    EXPECT_EQ(end, stage::Point(200, 100));
    EXPECT_EQ(before, stage::Point(100, 200));
    EXPECT_EQ(after, stage::Point(200, 200));
}

TEST_F(PolygonWalls, BorderNearTheMapEdgesRunsAlongThem) {
    stage::Point before, start, end, after;
    // Near a map edge the result is a direction rather than two wall corners: (0,0) to (0,1) at
    // the left and right edges, (0,0) to (1,0) at the other two. No polygon has to be hit first.
    struct {
        stage::Point from;
        stage::Point end;
    } cases[] = {{{0.5f, 300}, {0, 1}},
                 {{959.5f, 300}, {0, 1}},
                 {{300, 0.5f}, {1, 0}},
                 {{300, 960}, {1, 0}}};
    for (const auto& c : cases) {
        path->getWallBorderPoints(c.from, stage::Point(c.from.x + 5, c.from.y + 5), before, start,
                                  end, after, 0);
        EXPECT_EQ(start, stage::Point(0, 0));
        EXPECT_EQ(end, c.end) << c.from.x << "," << c.from.y;
    }
}

TEST(PolygonWallIndex, TestsOverManyWallsMatchTheWallsOneByOne) {
    // The table narrows its tests through a grid over the walls' boxes. A table of one
    // wall cannot narrow anything, so tables of one wall each are the reference.
    std::mt19937 rng(99);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::unique_ptr<QnPolygonWallTable> all(new QnPolygonWallTable());
    std::vector<std::unique_ptr<QnPolygonWallTable>> single;
    for (int w = 0; w < 200; ++w) {
        // The corners are drawn within the box handed to add(). A wall reaching out of its box
        // could be passed over by a grid built on the boxes.
        const int x = pick(0, 4000), y = pick(0, 4000), sx = pick(1, 400), sy = pick(1, 400);
        std::string points;
        const int corners = pick(3, 6);
        for (int k = 0; k < corners; ++k)
            points += std::to_string(x + pick(0, sx)) + "," + std::to_string(y + pick(0, sy)) + " ";
        const int type = 1 << pick(0, 2);
        // Walls are added in order to an empty table, so wall w sits in slot w, which is also its
        // index in `single`.
        all->add(type, x, y, x + sx, y + sy, points.c_str(), w);
        single.emplace_back(new QnPolygonWallTable());
        single.back()->add(type, x, y, x + sx, y + sy, points.c_str(), w);
    }
    // Eight in ten draws fall on or around the walls, which end at 4400 at most, in quarter steps.
    // The rest reach far off, up to 3e7, which is past 2^24, where a float no longer holds every
    // whole number.
    auto coordinate = [&]() -> float {
        switch (pick(0, 9)) {
        case 0:
            return static_cast<float>(pick(-100000, 100000));
        case 1:
            return 3e7f * (pick(0, 1) ? 1 : -1);
        default:
            return pick(-200, 4600) + pick(0, 3) * 0.25f;
        }
    };
    for (int q = 0; q < 20000; ++q) {
        const float ax = coordinate(), ay = coordinate();
        float bx = coordinate(), by = coordinate();
        switch (pick(0, 3)) {
        case 0:
            bx = ax;
            break; // vertical
        case 1:
            by = ay;
            break; // horizontal
        case 2:    // short
            bx = ax + pick(-50, 50);
            by = ay + pick(-50, 50);
            break;
        default:
            break;
        }
        bool touched = false;
        for (const auto& t : single)
            touched = touched || t->segmentTouches(ax, ay, bx, by);
        ASSERT_EQ(all->segmentTouches(ax, ay, bx, by), touched)
            << ax << "," << ay << " " << bx << "," << by;

        // The types are 1, 2 and 4, so masks 0 to 7 cover every choice of skipped types, from none
        // to all three.
        const int mask = pick(0, 7);
        int expectedSlot = -1, expected = 0;
        // Where walls overlap the lowest slot answers, so the reference stops at its first hit. A
        // grid that visits walls in another order must still report that slot.
        for (size_t i = 0; i < single.size() && expected == 0; ++i) {
            int slot = -1;
            expected = single[i]->pointInPolygon(ax, ay, mask, slot);
            if (expected != 0)
                expectedSlot = static_cast<int>(i);
        }
        int slot = -1;
        ASSERT_EQ(all->pointInPolygon(ax, ay, mask, slot), expected) << ax << "," << ay;
        if (expected != 0) {
            ASSERT_EQ(slot, expectedSlot);
        }
    }
}

// Cell search through the path finder: the straight-line shortcut, ends moved out of
// walls, string pulling, failures, and refusals of unusable points.
#include "PathTestSupport.h"

#include "map/QnPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

class CellSearch : public ::testing::Test {
protected:
    // 20 x 20 cells of 24 units, map 480 x 480.
    void SetUp() override { squareMap(*path, 20, 20, 24); }

    std::vector<stage::Point> points() const {
        const int* xs = nullptr;
        const int* ys = nullptr;
        const int n = path->getPathInfo(&xs, &ys);
        std::vector<stage::Point> out;
        for (int i = 0; i < n; ++i)
            out.emplace_back(static_cast<float>(xs[i]), static_cast<float>(ys[i]));
        return out;
    }
    // Every leg of the path must be walkable by the same pixel walk the search uses.
    void expectWalkable(int mask) const {
        const std::vector<stage::Point> p = points();
        for (size_t i = 1; i < p.size(); ++i)
            EXPECT_GE(path->getLinePoints(p[i - 1], p[i], nullptr, nullptr, 0, mask), 0)
                << "leg " << i;
    }
    std::unique_ptr<QnPath> path{new QnPath()};
};

} // namespace

TEST_F(CellSearch, OpenLineGivesStartAndEnd) {
    ASSERT_TRUE(path->searchPath(stage::Point(10.7f, 470.2f), stage::Point(15.9f, 466), 0));
    EXPECT_EQ(points(), (std::vector<stage::Point>{{10, 470}, {15, 466}}));
    ASSERT_TRUE(path->searchPath(stage::Point(10, 10), stage::Point(400, 300), 0));
    EXPECT_EQ(path->getPathSteps(), 2);
}

TEST_F(CellSearch, EndInsideAWallMovesToTheNearestFreePoint) {
    path->setWallInfo(1, 0, 480, 120, 360); // columns 0-4, rows 0-5
    ASSERT_TRUE(path->searchPath(stage::Point(300, 300), stage::Point(116, 420), 0));
    EXPECT_EQ(points(), (std::vector<stage::Point>{{300, 300}, {120, 420}}));
}

TEST_F(CellSearch, EndSlightlyOutsideTheEdgesMovesInside) {
    ASSERT_TRUE(path->searchPath(stage::Point(100, 100), stage::Point(100, 483), 0));
    const std::vector<stage::Point> p = points();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_LE(p[1].y, 480);
    EXPECT_GE(p[1].y, 479);
}

TEST_F(CellSearch, StringPullingKeepsTheCornerAndDropsTheCellsBetween) {
    // A wall hangs from the top in column 10 down to row 14; start and end lie on
    // either side near the top, so the path must turn under the wall's foot.
    path->setWallInfo(1, 240, 480, 264, 480 - 15 * 24 + 1);
    const stage::Point start(60, 450), end(420, 450);
    ASSERT_TRUE(path->searchPath(start, end, 0));
    const std::vector<stage::Point> p = points();
    ASSERT_GE(p.size(), 3u);
    EXPECT_LE(p.size(), 5u) << "the cells along the straight stretches are dropped";
    EXPECT_EQ(p.front(), stage::Point(60, 450));
    EXPECT_EQ(p.back(), stage::Point(420, 450));
    bool turnsUnderTheWall = false;
    for (const stage::Point& q : p)
        turnsUnderTheWall |= q.y < 480 - 15 * 24 && q.x > 200 && q.x < 300;
    EXPECT_TRUE(turnsUnderTheWall);
    expectWalkable(0);
}

TEST_F(CellSearch, EndWhoseTruncationLeavesItsCellIsWrittenOnce) {
    // The end lies in row 0 but its truncated y falls into the walled row 1 below, so
    // the last leg is refused by the walk; the end must still appear only once.
    wallCell(*path, 5, 1, 1);
    wallCell(*path, 3, 0, 1);
    ASSERT_TRUE(path->searchPath(stage::Point(12, 468), stage::Point(130, 456.5f), 0));
    const std::vector<stage::Point> p = points();
    ASSERT_GE(p.size(), 3u);
    EXPECT_EQ(p.back(), stage::Point(130, 456));
    for (size_t i = 1; i < p.size(); ++i)
        EXPECT_NE(p[i], p[i - 1]) << "point " << i;
}

TEST_F(CellSearch, MaskOpensWallsOfItsTypes) {
    for (int row = 0; row < 20; ++row)
        wallCell(*path, 10, row, 2);
    EXPECT_FALSE(path->searchPath(stage::Point(60, 240), stage::Point(420, 240), 0x01));
    EXPECT_EQ(path->getPathSteps(), -1);
    const int* xs = reinterpret_cast<const int*>(1);
    path->getPathInfo(&xs, nullptr);
    EXPECT_EQ(xs, nullptr);
    ASSERT_TRUE(path->searchPath(stage::Point(60, 240), stage::Point(420, 240), 0x02));
    EXPECT_EQ(path->getPathSteps(), 2);
}

TEST_F(CellSearch, SealedEndFails) {
    // A free cell ringed by walls: the end stays legal, A* runs dry.
    for (int c = 8; c <= 12; ++c)
        for (int r = 8; r <= 12; ++r)
            if (c == 8 || c == 12 || r == 8 || r == 12)
                wallCell(*path, c, r, 1);
    EXPECT_FALSE(
        path->searchPath(stage::Point(20, 20), stage::Point(10 * 24 + 12, 480 - 10 * 24 - 12), 0));
    EXPECT_EQ(path->getPathSteps(), -1);
}

TEST_F(CellSearch, UnusablePointsAreRefused) {
    LogCapture log;
    EXPECT_FALSE(path->searchPath(stage::Point(NAN, 10), stage::Point(20, 10), 0));
    EXPECT_EQ(log.lines().size(), 1u);
    // A start off the map is no error: the search simply finds no way in.
    EXPECT_FALSE(path->searchPath(stage::Point(-500, -500), stage::Point(20, 10), 0));
}

TEST_F(CellSearch, EndFarOutsideTheMapMovesToTheNearestFreePoint) {
    // Ends many map extents away: the circles around them reach the map only at the
    // far end of the start-end distance, and the end comes to rest on the map's rim.
    // The start sits inside, in the corner nearest to the end, when the end's nearest
    // map point is that corner; a wall in the way makes a real search of it.
    struct Case {
        stage::Point start, end;
    } cases[] = {
        {{10, 240}, {-4800, 240}},
        {{470, 240}, {1e6f, 240}},
        {{240, 470}, {240, 2e5f}},
        {{470, 470}, {9000, 9000}},
    };
    for (int row = 5; row < 15; ++row)
        wallCell(*path, 10, row, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.end.x << "," << c.end.y);
        ASSERT_TRUE(path->searchPath(c.start, c.end, 0));
        const std::vector<stage::Point> p = points();
        ASSERT_GE(p.size(), 2u);
        const stage::Point last = p.back();
        EXPECT_TRUE(path->isPointAcross(last, 0));
        // Nothing nearer than the rim: the point lies on the map's boundary band.
        const float rim = std::min({last.x, 480 - last.x, last.y, 480 - last.y});
        EXPECT_LE(rim, 2.f);
        EXPECT_LE(std::hypot(last.x - c.end.x, last.y - c.end.y),
                  std::hypot(c.start.x - c.end.x, c.start.y - c.end.y) + 1);
    }
    // Out of reach within the start-end distance: no free point, the search fails.
    EXPECT_FALSE(path->searchPath(stage::Point(-1e5f, 240), stage::Point(-2e5f, 240), 0));
}

TEST(DiamondCellSearch, PathsRunThroughDiamondCells) {
    std::unique_ptr<QnPath> path(new QnPath());
    // 20 x 20 diamonds of 48 x 24; the left part of the grid lies left of x = 0.
    ASSERT_TRUE(path->setBaseInfo(1, 960, 480, 1, 1, 48, 24, 480, 0, 0, 960, 960, 480));
    for (int row = 2; row < 20; ++row) {
        int x, y;
        path->wallGrid().cellCentre(12, row, x, y);
        path->setWallInfo(1, x, y, x + 24, y - 12); // cell (12, row) to (13, row)
    }
    // Centres of cells (10, 4) and (16, 4): the way between them runs round row 1.
    const stage::Point start(144, 300), end(288, 228);
    ASSERT_TRUE(path->searchPath(start, end, 0));
    const int* xs = nullptr;
    const int* ys = nullptr;
    const int n = path->getPathInfo(&xs, &ys);
    ASSERT_GE(n, 3);
    EXPECT_EQ(xs[0], 144);
    EXPECT_EQ(xs[n - 1], 288);
    // The turning points are cell centres, none of them walled, and one lies in the
    // open rows 0 or 1 of column 12's neighbourhood.
    int minRow = 20;
    for (int i = 1; i + 1 < n; ++i) {
        int col, row;
        path->getWallGridIndexByCoor(stage::Point(xs[i], ys[i]), col, row);
        EXPECT_TRUE(path->isPathLegle(col, row, 0)) << col << "," << row;
        minRow = std::min(minRow, row);
    }
    EXPECT_LE(minRow, 1);
}

// The wall grid's frame, rectangular walls, masks, the pixel walk and the search for
// the nearest free point.
#include "PathTestSupport.h"

#include "map/QnPath.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SquareGrid : public ::testing::Test {
protected:
    // 20 x 20 cells of 24 x 24 units, map height 480.
    void SetUp() override { squareMap(*path, 20, 20, 24); }
    std::unique_ptr<QnPath> path{new QnPath()};
};

struct IndexCase {
    float x, y;
    int col, row;
};

} // namespace

TEST_F(SquareGrid, PointsMapToCellsCountedFromTheTop) {
    const IndexCase cases[] = {
        {30, 470, 1, 0}, {-1, 470, -1, 0}, {0, 480, 0, 0},
        {24, 456, 1, 1}, {479, 1, 19, 19}, {10, 481, 0, -1},
    };
    for (const IndexCase& c : cases) {
        int col, row;
        path->getWallGridIndexByCoor(stage::Point(c.x, c.y), col, row);
        EXPECT_EQ(col, c.col) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
    stage::Point start;
    path->getWallstartPos(2, 3, start);
    EXPECT_EQ(start, stage::Point(48, 408));
}

TEST(DiamondGrid, StartPositionIsTheTopVertexOfItsCell) {
    std::unique_ptr<QnPath> path(new QnPath());
    ASSERT_TRUE(path->setBaseInfo(1, 960, 480, 1, 1, 48, 24, 480, 0, 0, 960, 960, 480));
    EXPECT_TRUE(path->is25Mode());
    for (int col = 0; col < 8; ++col) {
        for (int row = 0; row < 8; ++row) {
            stage::Point top;
            path->getWallstartPos(col, row, top);
            EXPECT_EQ(top, stage::Point((col - row) * 24.0f, 480 - (col + row) * 12.0f));
            int c, r;
            // Just below the top vertex lies inside the diamond.
            path->getWallGridIndexByCoor(stage::Point(top.x, top.y - 1), c, r);
            EXPECT_EQ(c, col);
            EXPECT_EQ(r, row);
        }
    }
    const QnWallGrid& grid = path->wallGrid();
    const int side = 268; // sqrt((48^2 + 24^2) / 4) x 10, truncated
    const int expected[8] = {side, side, side, side, 240, 480, 240, 480};
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(grid.stepCost(n), expected[n]) << "direction " << n;
}

TEST_F(SquareGrid, StepCostsFollowTheCellSides) {
    const int expected[8] = {240, 240, 240, 240, 339, 339, 339, 339};
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(path->wallGrid().stepCost(n), expected[n]);
}

TEST_F(SquareGrid, RectangularWallLeavesOutItsEndColumn) {
    path->setWallInfo(1, 0, 480, 48, 432);
    const QnWallGrid& grid = path->wallGrid();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(grid.cellBits(col, row), (col < 2 && row < 3) ? 1 : 0) << col << "," << row;
    // Corners given the other way round, and walls off the grid.
    path->setWallInfo(2, 48, 432, 0, 480);
    path->setWallInfo(4, -100, 600, -50, 500);
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 20; ++col)
            EXPECT_EQ(grid.cellBits(col, row) & 6, 0);
}

TEST_F(SquareGrid, MaskDecidesWhichWallBitsBlock) {
    wallCell(*path, 3, 3, 0x03);
    const stage::Point inside(3 * 24 + 5, 480 - 3 * 24 - 5);
    struct {
        int mask;
        bool crossable;
    } cases[] = {{0, false}, {0x01, false}, {0x02, false}, {0x03, true}, {0xFF, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(path->isPathLegle(3, 3, c.mask), c.crossable) << c.mask;
        EXPECT_EQ(path->isPointAcross(inside, c.mask), c.crossable) << c.mask;
        EXPECT_EQ(path->pointCollisionDetection(inside, c.mask), !c.crossable) << c.mask;
    }
    EXPECT_FALSE(path->isPathLegle(20, 0, 0xFF));
    EXPECT_FALSE(path->isPathLegle(0, -1, 0xFF));
}

TEST(EdgeLines, PointOnTheRightEdgeIsNotOutsideOneUnitFurtherIs) {
    std::unique_ptr<QnPath> path(new QnPath());
    ASSERT_TRUE(path->setBaseInfo(0, 480, 480, 1, 1, 24, 24, 400, 20, 30, 300, 480, 480));
    EXPECT_FALSE(path->pointCollisionDetection(stage::Point(300, 200), 0));
    EXPECT_TRUE(path->pointCollisionDetection(stage::Point(301, 200), 0));
    EXPECT_TRUE(path->isPointOutEdge(stage::Point(29.5f, 200)));
    // A cell whose top-left corner lies outside the edges is not legal.
    EXPECT_FALSE(path->isPathLegle(0, 5, 0));
    EXPECT_TRUE(path->isPathLegle(2, 5, 0));
}

TEST(BaseInfo, NegativeEdgeIsRefusedAndSearchesStayOff) {
    std::unique_ptr<QnPath> path(new QnPath());
    LogCapture log;
    EXPECT_FALSE(path->setBaseInfo(0, 480, 480, 1, 1, 24, 24, 480, -1, 0, 480, 480, 480));
    EXPECT_TRUE(log.contains("m_map_edge_up >= 0 && m_map_edge_down >= 0"));
    EXPECT_FALSE(path->isReady());
    EXPECT_FALSE(path->searchPath(stage::Point(10, 10), stage::Point(50, 50), 0));
    EXPECT_EQ(path->getPathSteps(), -1);
    // A map without geometry has an empty grid: nothing is legal, nothing is found.
    EXPECT_TRUE(path->setBaseInfo(0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(path->searchPath(stage::Point(0, 0), stage::Point(0, 0), 0));
    EXPECT_FALSE(path->setBaseInfo(0, 1 << 30, 1 << 30, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0));
}

TEST_F(SquareGrid, LineWalkRefusesWallsAndDiagonalSqueezes) {
    const stage::Point a(12, 468), b(36, 444); // centres of cells (0,0) and (1,1)
    EXPECT_EQ(
        path->getLinePoints(stage::Point(10, 470), stage::Point(100, 470), nullptr, nullptr, 0, 0),
        91);
    EXPECT_EQ(path->getLinePoints(a, b, nullptr, nullptr, 0, 0), 25);
    wallCell(*path, 1, 0, 1);
    EXPECT_EQ(path->getLinePoints(a, b, nullptr, nullptr, 0, 0), 25) << "one side cell is open";
    wallCell(*path, 0, 1, 1);
    EXPECT_EQ(path->getLinePoints(a, b, nullptr, nullptr, 0, 0), -1) << "squeeze between two walls";
    EXPECT_EQ(path->getLinePoints(a, b, nullptr, nullptr, 0, 1), 25) << "walls the mask crosses";
    EXPECT_EQ(
        path->getLinePoints(stage::Point(12, 470), stage::Point(60, 470), nullptr, nullptr, 0, 0),
        -1);

    int xs[5], ys[5];
    EXPECT_EQ(path->getLinePoints(stage::Point(100, 300), stage::Point(200, 350), xs, ys, 5, 0), 5);
    EXPECT_EQ(xs[0], 100);
    EXPECT_EQ(ys[0], 300);
    EXPECT_EQ(xs[4], 104);
    EXPECT_EQ(ys[4], 302);
}

TEST_F(SquareGrid, NearestFreePointIsTheFirstProbeOfTheFirstCircleThatHasOne) {
    path->setWallInfo(1, 0, 480, 120, 360); // columns 0-4, rows 0-5
    stage::Point found;
    // Free ground starts 4 units to the right: radius 2 finds nothing, radius 4 does,
    // and on it the probe (+4, 0) comes before (-4, 0) and (0, +-4).
    ASSERT_TRUE(path->getClosestAcrossPoint(stage::Point(116, 420), found, 2, 100, 0));
    EXPECT_EQ(found, stage::Point(120, 420));
    EXPECT_FALSE(path->getClosestAcrossPoint(stage::Point(116, 420), found, 2, 3, 0));
    path->setWallInfo(1, 0, 480, 479, 0); // everything but the last column
    ASSERT_TRUE(path->getClosestAcrossPoint(stage::Point(10, 470), found, 2, 100000, 0));
    EXPECT_GE(found.x, 456);
}

TEST(NearestFreePoint, SearchEndsWhenNoCircleCanReachTheMap) {
    // The last column lies outside the edges, so no point anywhere is across; a huge
    // largest radius must not make the search run on.
    std::unique_ptr<QnPath> path(new QnPath());
    ASSERT_TRUE(path->setBaseInfo(0, 480, 480, 1, 1, 24, 24, 480, 0, 0, 455, 480, 480));
    path->setWallInfo(1, 0, 480, 479, 0);
    stage::Point found;
    EXPECT_FALSE(path->getClosestAcrossPoint(stage::Point(10, 470), found, 2, 1 << 30, 0));
}

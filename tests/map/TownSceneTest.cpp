// The sample town's scene description, as the build writes it from the town's layout and
// the game loads it from the package: the path finder it builds has the layout's blocks
// as walls and polygon walls, a waypoint off every open block corner, and finds its way
// from the start to the goal past them.
#include "map/QuarnScene.h"

#include "stage/io/FileUtils.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <utility>

namespace {

// The layout (sample/assets/lua/demo/TownLayout.lua): 40 x 24 cells of 32, blocks in
// cells from the top left; map coordinates have y upwards.
constexpr int kCell = 32, kColumns = 40, kRows = 24, kHeight = kRows * kCell;
struct Block {
    int col, row, cols, rows;
    bool pond;
};
constexpr Block kBlocks[] = {
    {6, 3, 5, 4, false},   {15, 9, 8, 6, true},  {27, 0, 4, 12, false},
    {4, 16, 14, 2, false}, {30, 15, 7, 5, true}, {21, 19, 3, 3, false},
};

stage::Point cellCentre(int col, int row) {
    return stage::Point(static_cast<float>(col * kCell + kCell / 2),
                        static_cast<float>(kHeight - row * kCell - kCell / 2));
}

bool inBlock(int col, int row) {
    for (const Block& b : kBlocks)
        if (col >= b.col && col < b.col + b.cols && row >= b.row && row < b.row + b.rows)
            return true;
    return false;
}

struct SceneDeleter {
    void operator()(QuarnScene* scene) const { delete scene; }
};

class TownScene : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            stage::FileUtils::sharedFileUtils()->setPackagePath(QN_BINARY_DIR "/sample/package"));
        qn_is_server_version = true; // as the script's loading call sets it
        m_scene.reset(QuarnScene::create("map/town.xml"));
        ASSERT_NE(m_scene, nullptr);
        ASSERT_NE(m_scene->getMap(), nullptr);
    }
    QnPath& path() { return m_scene->getMap()->pathFinder(); }

    std::unique_ptr<QuarnScene, SceneDeleter> m_scene;
};

} // namespace

TEST_F(TownScene, GeometryAndRegionsAreTheLayouts) {
    int width, height, up, down, left, right;
    m_scene->getEdgeInfo(width, height, up, down, left, right);
    EXPECT_EQ(width, kColumns * kCell);
    EXPECT_EQ(height, kHeight);
    EXPECT_EQ(up, kHeight);
    EXPECT_EQ(down, 0);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, kColumns * kCell);
    EXPECT_FALSE(path().isCellSearchPath());
    ASSERT_EQ(m_scene->getRgCount(), 2);
    const struct {
        const char* name;
        int col, row;
    } regions[] = {{"start", 2, 21}, {"goal", 37, 2}};
    for (const auto& r : regions) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(m_scene->getRgMapX(r.name), cellCentre(r.col, r.row).x);
        EXPECT_EQ(m_scene->getRgMapY(r.name), cellCentre(r.col, r.row).y);
    }
}

TEST_F(TownScene, EveryBlockIsAWallAndAPolygonWallPondsWithTheirCornersCut) {
    // In the layout's order, each in its block's box: octagons for ponds, else rectangles.
    const QnPolygonWallTable& walls = path().polygonWalls();
    for (size_t i = 0; i < std::size(kBlocks); ++i) {
        const Block& b = kBlocks[i];
        SCOPED_TRACE(testing::Message() << "block at " << b.col << ", " << b.row);
        const _QN_MAP_POLYGON_WALL_STRUCT& wall = walls.slot(static_cast<int>(i));
        ASSERT_TRUE(wall.in_use);
        EXPECT_EQ(wall.type, 1);
        EXPECT_EQ(wall.point_count, b.pond ? 8 : 4);
        EXPECT_EQ(wall.sx, b.col * kCell);
        EXPECT_EQ(wall.ey, kHeight - b.row * kCell);
        EXPECT_EQ(wall.ex, (b.col + b.cols) * kCell);
        EXPECT_EQ(wall.sy, kHeight - (b.row + b.rows) * kCell);
        // The middle and the four corner cells of the block, and the cells just outside.
        const stage::Point middle(static_cast<float>((b.col * 2 + b.cols) * kCell / 2),
                                  static_cast<float>(kHeight - (b.row * 2 + b.rows) * kCell / 2));
        EXPECT_FALSE(path().isPointAcross(middle, 0));
        EXPECT_EQ(path().pointInPolygon(middle, path().polygonWalls(), 0), 1);
        const int lastCol = b.col + b.cols - 1, lastRow = b.row + b.rows - 1;
        for (const auto& [col, row] : {std::pair{b.col, b.row}, std::pair{lastCol, b.row},
                                       std::pair{b.col, lastRow}, std::pair{lastCol, lastRow}}) {
            const stage::Point corner = cellCentre(col, row);
            EXPECT_FALSE(path().isPointAcross(corner, 0)) << col << ", " << row;
            EXPECT_EQ(path().pointInPolygon(corner, path().polygonWalls(), 0), b.pond ? 0 : 1)
                << col << ", " << row;
        }
        // A mover allowed across type 1 crosses them all.
        EXPECT_EQ(path().pointInPolygon(middle, path().polygonWalls(), 1), 0);
    }
    EXPECT_FALSE(walls.slot(static_cast<int>(std::size(kBlocks))).in_use);
}

TEST_F(TownScene, AWaypointStandsOffEveryOpenBlockCornerAndTheSearchRoutesOverThem) {
    const QnWaypointGraph& waypoints = path().wayPoints();
    int expected = 0;
    for (int col = 0; col < kColumns; ++col)
        for (int row = 0; row < kRows; ++row) {
            bool offCorner = false;
            for (const Block& b : kBlocks)
                offCorner |= (col == b.col - 1 || col == b.col + b.cols) &&
                             (row == b.row - 1 || row == b.row + b.rows);
            expected += offCorner && !inBlock(col, row);
        }
    ASSERT_EQ(waypoints.count(), expected);
    for (int i = 0; i < waypoints.count(); ++i) {
        const stage::Point p(waypoints.x(i), waypoints.y(i));
        SCOPED_TRACE(testing::Message() << "waypoint " << p.x << ", " << p.y);
        const int col = static_cast<int>(p.x) / kCell,
                  row = (kHeight - static_cast<int>(p.y)) / kCell;
        EXPECT_EQ(cellCentre(col, row).x, p.x);
        EXPECT_EQ(cellCentre(col, row).y, p.y);
        EXPECT_FALSE(inBlock(col, row));
        EXPECT_TRUE(path().isPointAcross(p, 0));
    }

    const stage::Point start = cellCentre(2, 21), goal = cellCentre(37, 2);
    ASSERT_TRUE(path().lineCollisionDetection(start, goal, 0)) << "the straight line is blocked";
    ASSERT_TRUE(path().searchPath(start, goal, 0));
    const int *xs, *ys;
    const int n = path().getPathInfo(&xs, &ys);
    ASSERT_GT(n, 2);
    EXPECT_EQ(xs[0], start.x);
    EXPECT_EQ(ys[0], start.y);
    EXPECT_EQ(xs[n - 1], goal.x);
    EXPECT_EQ(ys[n - 1], goal.y);
    for (int i = 1; i < n; ++i)
        EXPECT_FALSE(path().lineCollisionDetection(
            stage::Point(static_cast<float>(xs[i - 1]), static_cast<float>(ys[i - 1])),
            stage::Point(static_cast<float>(xs[i]), static_cast<float>(ys[i])), 0))
            << "leg " << i;
}

// Paths through the map script API on the real grid maps of the shared data: each map
// becomes a grid map file with its obstacles as walls, is loaded by the script, and its
// paths are checked against the cell search run on the same wall grid.
#include "MapTestFiles.h"
#include "MapWriter.h"
#include "ScriptTestEngine.h"
#include "SharedData.h"

#include "lua_normal/LuaNormalMap.h"
#include "map/QnCellSearch.h"
#include "map/QuarnMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

namespace {

// Side of a cell in map units, used for both the picture grid and the wall grid, so that one
// character of the data file is one cell in each.
constexpr int kCell = 8;

struct MovingAiGrid {
    int width = 0, height = 0;
    std::vector<unsigned char> walls; // row by row from the top, 1 = obstacle
};

// "height H", "width W", two more header lines, then the rows; '.' is free.
bool readMovingAiGrid(const std::string& path, MovingAiGrid& grid) {
    std::ifstream in(path);
    std::string key, line;
    in >> key >> grid.height >> key >> grid.width >> key >> key >> key >> key;
    if (!in || grid.height <= 0 || grid.width <= 0)
        return false;
    // Reading words leaves the end of the last header line unread. Without this call the first row
    // would come out empty and all the rows would move down by one.
    std::getline(in, line);
    // Cells start as obstacles, so a row that is short or missing counts as blocked instead of
    // opening a way through the edge.
    grid.walls.assign(static_cast<size_t>(grid.width) * grid.height, 1);
    for (int r = 0; r < grid.height && std::getline(in, line); ++r)
        for (int c = 0; c < grid.width && c < static_cast<int>(line.size()); ++c)
            grid.walls[static_cast<size_t>(r) * grid.width + c] = line[c] != '.';
    return true;
}

std::string gridMapFile(const std::string& name, const MovingAiGrid& grid) {
    QuarnMapContent content;
    QuarnMapInfo& h = content.info;
    // Both grids get the same size, so a cell has the same column and row in the file, in the map
    // and in the cell search.
    h.gridColumns = h.wallColumns = grid.width;
    h.gridRows = h.wallRows = grid.height;
    h.cellWidth = h.cellHeight = h.wallCellWidth = h.wallCellHeight = kCell;
    h.edgeRight = h.realWidth = grid.width * kCell;
    h.edgeUp = h.realHeight = grid.height * kCell;
    content.walls = grid.walls;
    return writeTestFile(name + ".qmap", mapbuild::writeMapFile(content));
}

// The obstacles as the scripts give walls: one rectangle a run of a row.
std::string wallCalls(const MovingAiGrid& grid) {
    std::ostringstream lua;
    const int top = grid.height * kCell;
    for (int r = 0; r < grid.height; ++r) {
        // One unit below the upper edge of the row, so the point lies inside it. With two rows the
        // top is 16, row 0 gets y = 15 and row 1 gets y = 7.
        const int y = top - r * kCell - 1;
        // The loop header does not advance the column. A free cell moves it by one and a run moves
        // it past its end: a run over columns 2 to 4 stops at 5 and is written from x = 17 to x =
        // 41.
        for (int c = 0; c < grid.width;) {
            if (!grid.walls[static_cast<size_t>(r) * grid.width + c]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < grid.width && grid.walls[static_cast<size_t>(r) * grid.width + c])
                ++c;
            // The end column is the first one after the run.
            lua << "w(" << start * kCell + 1 << "," << y << "," << c * kCell + 1 << "," << y
                << ")\n";
        }
    }
    return lua.str();
}

// Sums the lengths of the segments between neighbouring points. With no point or just one the
// result is 0.
float polylineLength(const std::vector<std::pair<float, float>>& points) {
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += std::hypot(points[i].first - points[i - 1].first,
                             points[i].second - points[i - 1].second);
    return length;
}

class RealGridPaths : public ::testing::TestWithParam<const char*> {
protected:
    // This runs before the fixture's members are destroyed, so the map is given up while the
    // script engine still exists, and the next grid starts without a map.
    void TearDown() override { QnMapApiReset(); }
    ScriptTestEngine script;
};

} // namespace

TEST_P(RealGridPaths, AgreeWithTheCellSearch) {
    const std::string file = std::string("grid-maps/") + GetParam() + ".map";
    QN_SKIP_WITHOUT_SHARED_DATA(file);
    MovingAiGrid grid;
    ASSERT_TRUE(readMovingAiGrid(sharedDataPath(file), grid));
    // An empty string means that the script ran without an error. The loop drives the stepwise
    // loading to its end, and its assert turns a failed step into a script error.
    ASSERT_EQ(script.run("QnMapLoad(Layer:create(), '" + gridMapFile(GetParam(), grid) +
                         "')\n"
                         "while not QnMapLoadComplete() do assert(QnMapLoadContinue()) end"),
              "");
    QuarnMap* map = QnGetQuarnMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(
        script.run("local w = function(sx, sy, ex, ey) QnMapSetWall(1, sx, sy, ex, ey) end\n" +
                   wallCalls(grid)),
        "");
    // This is the grid the map's own path finder uses, so the direct search and the script search
    // below see the same walls.
    const QnWallGrid& walls = map->pathFinder().wallGrid();
    ASSERT_EQ(walls.columns(), grid.width);
    ASSERT_EQ(walls.rows(), grid.height);

    // The fixed seed makes a run repeatable. The standard does not fix how the distribution turns
    // the numbers into cells, so another library may pick other pairs.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> col(0, grid.width - 1), row(0, grid.height - 1);
    // Draws cells until one is free, so the grid needs at least one free cell for this to end.
    auto freeCell = [&] {
        QnGridCell cell;
        do {
            cell.col = col(rng);
            cell.row = row(rng);
        } while (!walls.isPathLegle(cell.col, cell.row, 0));
        return cell;
    };
    int found = 0;
    for (int pair = 0; pair < 12; ++pair) {
        const QnGridCell from = freeCell(), to = freeCell();
        std::vector<QnGridCell> chain;
        // The direct search gives the expected answer: whether the pair is connected, and the full
        // chain of cells that the script's path is compared with.
        const bool reachable = QnCellSearch().search(walls, from, to, 0, chain);
        int sx, sy, ex, ey;
        walls.cellCentre(from.col, from.row, sx, sy);
        walls.cellCentre(to.col, to.row, ex, ey);
        // The test puts the start in itself and the script's points follow. An empty table
        // therefore leaves a single point, which the check below takes as no path.
        std::vector<std::pair<float, float>> path{{float(sx), float(sy)}}, cells;
        script.withState([&](lua_State* L) {
            lua_getglobal(L, "QnMapFindPath");
            for (int v : {sx, sy, ex, ey, 0})
                lua_pushnumber(L, v);
            // A failed ASSERT leaves only this lambda, not the test, and the path then keeps just
            // its start.
            ASSERT_EQ(lua_pcall(L, 5, 1, 0), 0) << lua_tostring(L, -1);
            const int n = static_cast<int>(lua_objlen(L, -1));
            for (int i = 1; i <= n; ++i) {
                lua_rawgeti(L, -1, i);
                lua_getfield(L, -1, "x");
                lua_getfield(L, -2, "y");
                path.emplace_back(static_cast<float>(lua_tonumber(L, -2)),
                                  static_cast<float>(lua_tonumber(L, -1)));
                // Takes off x, y and the point's table, which leaves the result on top again,
                // where the next round expects it at index -1.
                lua_pop(L, 3);
            }
            lua_pop(L, 1);
        });
        const std::string what = std::string(GetParam()) + " pair " + std::to_string(pair);
        ASSERT_EQ(path.size() > 1, reachable) << what;
        if (!reachable)
            continue;
        ++found;
        EXPECT_EQ(path.back(), std::make_pair(float(ex), float(ey))) << what;
        // The path keeps cell centres of the chain, in its order, and the end; it only
        // ever shortens the chain.
        for (const QnGridCell& c : chain) {
            int x, y;
            walls.cellCentre(c.col, c.row, x, y);
            cells.emplace_back(float(x), float(y));
        }
        // The position in the chain is kept from one path point to the next. It never goes back,
        // so points that lie on the chain but in the wrong order run off its end and fail.
        size_t next = 0;
        for (size_t i = 1; i + 1 < path.size(); ++i) {
            while (next < cells.size() && cells[next] != path[i])
                ++next;
            EXPECT_LT(next, cells.size()) << what << ": point " << i << " is not on the chain";
        }
        // The extra unit allows for rounding in the two sums of floats.
        EXPECT_LE(polylineLength(path), polylineLength(cells) + 1) << what;
    }
    // Unreachable pairs skip the path checks, so without at least one path found the test would
    // pass without having compared anything.
    EXPECT_GT(found, 0);
}

INSTANTIATE_TEST_SUITE_P(SharedData, RealGridPaths,
                         ::testing::Values("brc202d", "den012d", "orz800d", "maze512-1-0",
                                           "random512-10-0"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "maze512-1-0" becomes "maze512_1_0". The file name still comes from
                             // the unchanged parameter.
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

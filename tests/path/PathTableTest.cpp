// Route tables: built by the precompute tool, read back by the path finder, refused
// when damaged, and used only for the waypoints they were built for.
#include "PathTableBuilder.h"
#include "PathTestSupport.h"
#include "SceneWalls.h"

#include "map/QnPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two rooms joined by a door, waypoints in both and in the doorway.
const char* kScene = R"(<?xml version="1.0" encoding="UTF-8"?>
<scene>
  <map type="0" cell_width="960" cell_height="960" edge_u="960" edge_d="0" edge_l="0" edge_r="960" realwidth="960" realheight="960"/>
  <searchway value="1"/>
  <tablesearch value="1"/>
  <polywallmember type="1" sx="400" sy="0" ex="420" ey="400" points="400,0 420,0 420,400 400,400"/>
  <polywallmember type="1" sx="400" sy="480" ex="420" ey="960" points="400,480 420,480 420,960 400,960"/>
  <polywallmember type="1" sx="150" sy="150" ex="250" ey="250" points="150,150 250,150 250,250 150,250"/>
  <polywallmember type="1" sx="600" sy="600" ex="700" ey="800" points="600,600 700,600 650,800"/>
  <waypoint points="100,100 310,95 300,300 95,310 200,400 380,440 440,440 600,200 800,200 800,500 560,700 740,700 650,850 200,200 900,900"/>
</scene>
)";

std::string writeFile(const std::string& name, const std::string& text) {
    const std::string file = ::testing::TempDir() + name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

// Gives a fresh finder of 40 x 40 cells of 24 units with the scene loaded. A failed load is
// reported with EXPECT because ASSERT needs a function that returns void, so the caller still gets
// a finder.
std::unique_ptr<QnPath> sceneWalls(const std::string& file) {
    std::unique_ptr<QnPath> path(new QnPath());
    path->setBaseInfo(0, 960, 960, 1, 1, 24, 24, 960, 0, 0, 960, 960, 960);
    std::string error;
    EXPECT_TRUE(QnLoadSceneWalls(file, *path, error)) << error;
    return path;
}

std::vector<int> reversed(std::vector<int> v) {
    std::reverse(v.begin(), v.end());
    return v;
}

// Copies the values out, so they outlive the finder's next search. The clamp turns a negative
// count into an empty vector rather than a range that ends before it begins.
std::vector<int> pathXs(const QnPath& path) {
    const int* xs = nullptr;
    const int n = path.getPathInfo(&xs, nullptr);
    return std::vector<int>(xs, xs + std::max(n, 0));
}

} // namespace

TEST(PathTable, TableRoutesAreTheSearchedRoutes) {
    const std::string scene = writeFile("rooms.xml", kScene);
    std::unique_ptr<QnPath> builder = sceneWalls(scene);
    const std::vector<unsigned char> table = QnBuildPathTable(*builder);
    ASSERT_FALSE(table.empty());

    std::unique_ptr<QnPath> path = sceneWalls(scene);
    ASSERT_TRUE(path->loadWayPointPathTableBuffer(table.data(), table.size()));
    const int n = path->wayPoints().count();
    int routed = 0, unrouted = 0;
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            // Searched from the lower index to the higher, since the table keeps each pair once:
            // three waypoints make 6 entries, not 9. The way back is expected as the same route
            // reversed.
            const bool searched = path->searchWayPointPath(std::min(a, b), std::max(a, b));
            // A copy, because the table lookup below leaves its result in the same place; a
            // reference would compare the route with itself.
            const QnWaypointRoute expected = path->getWayPointRoute();
            ASSERT_EQ(path->searchWayPointPathTable(a, b), searched) << a << "->" << b;
            if (!searched) {
                ++unrouted;
                continue;
            }
            ++routed;
            const QnWaypointRoute& got = path->getWayPointRoute();
            EXPECT_EQ(got.indices, a <= b ? expected.indices : reversed(expected.indices))
                << a << "->" << b;
            // The table's length is the searched one cut to a whole number, so 210.9 would be
            // expected as 210.
            EXPECT_EQ(got.length, static_cast<int>(expected.length));
        }
    }
    EXPECT_GT(routed, n * n / 2);
    EXPECT_GT(unrouted, 0) << "waypoint 13 sits inside a wall and sees nothing";
}

TEST(PathTable, ToolWritesATableTheSceneSearchesBy) {
    const std::string scene = writeFile("rooms_tool.xml", kScene);
    const std::string table = ::testing::TempDir() + "rooms.tbl";
    // A table left by an earlier run would let the load below succeed even if the tool wrote
    // nothing.
    std::remove(table.c_str());
    const std::string command =
        std::string(QN_PATHTABLE_TOOL) + " " + scene + " " + table + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::unique_ptr<QnPath> byTable = sceneWalls(scene);
    std::unique_ptr<QnPath> bySearch = sceneWalls(scene);
    ASSERT_TRUE(byTable->loadWayPointPathTableData(table.c_str()));
    byTable->setWayPointSearchByTable(1);
    // Without this check both finders could be searching, and the comparison would prove nothing.
    ASSERT_TRUE(byTable->usesPathTable());
    for (QnPath* p : {byTable.get(), bySearch.get()})
        p->setWayPointSearchOptimal(false);
    // Three points lie on each side of the wall at x 400 to 420, so 18 of the 36 ordered pairs
    // cross it. Some need no waypoint: the line from (350,350) to (560,650) passes the door, y 400
    // to 480, at about y 421 to 450. The bound of 12 leaves room for these.
    const stage::Point points[] = {{120, 80},  {350, 350}, {50, 900},
                                   {850, 250}, {700, 880}, {560, 650}};
    int routed = 0;
    for (const stage::Point& s : points) {
        for (const stage::Point& e : points) {
            ASSERT_TRUE(bySearch->searchPath(s, e, 0));
            ASSERT_TRUE(byTable->searchPath(s, e, 0));
            EXPECT_EQ(pathXs(*byTable), pathXs(*bySearch));
            if (byTable->getPathSteps() > 2)
                ++routed;
        }
    }
    EXPECT_GE(routed, 12) << "most pairs lie in different rooms";
    // Another waypoint makes the table stale: routes are searched again.
    byTable->addWayPoint(stage::Point(10, 10));
    EXPECT_FALSE(byTable->usesPathTable());
    // Waypoints 0 and 1 were both in the old table, so the refusal covers the whole table and not
    // just the new waypoint.
    EXPECT_FALSE(byTable->searchWayPointPathTable(0, 1));
    EXPECT_TRUE(byTable->searchPath(points[0], points[3], 0));
}

TEST(PathTable, DamagedTablesAreRefused) {
    // Three waypoints round a wall: the pair (0, 2) has waypoint 1 between.
    std::unique_ptr<QnPath> path(new QnPath());
    path->setSearchPathWay(1);
    path->setPolygonWall(1, 100, 100, 200, 200, "100,100 200,100 200,200 100,200", 1);
    path->setWayPoint("90,90 210,90 210,210");
    const std::vector<unsigned char> good = QnBuildPathTable(*path);
    // A header of 24 bytes, 6 entries of 12 for the pairs with a <= b, and a two-byte index for
    // the one waypoint between: 98 bytes. The offsets in the damage list rest on this layout.
    ASSERT_EQ(good.size(), 24u + 6 * 12 + 2);
    ASSERT_TRUE(path->loadWayPointPathTableBuffer(good.data(), good.size()));

    // Writes the low byte first: 1001 is 0x3E9 and becomes E9 03 00 00. The four bytes from `at`
    // must lie inside the vector.
    auto put32 = [](std::vector<unsigned char>& d, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    struct Damage {
        const char* why;
        // A plain function pointer takes only lambdas without captures, so put32 is handed in as
        // an argument.
        void (*apply)(std::vector<unsigned char>&, decltype(put32)&);
    } damages[] = {
        {"length field differs",
         [](std::vector<unsigned char>& d, decltype(put32)& p) { p(d, 0, d.size() + 1); }},
        {"not a path table", [](std::vector<unsigned char>& d, decltype(put32)&) { d[4] = 'X'; }},
        {"unknown layout version",
         [](std::vector<unsigned char>& d, decltype(put32)& p) { p(d, 8, 2); }},
        {"waypoint count out of range",
         [](std::vector<unsigned char>& d, decltype(put32)& p) { p(d, 12, 0); }},
        {"waypoint count out of range",
         [](std::vector<unsigned char>& d, decltype(put32)& p) { p(d, 12, 1001); }},
        {"sizes do not add up",
         [](std::vector<unsigned char>& d, decltype(put32)& p) { p(d, 20, 7); }},
        {"entry outside the index list",
         [](std::vector<unsigned char>& d, decltype(put32)& p) { p(d, 24 + 2 * 12 + 8, 1); }},
        {"waypoint index out of range",
         [](std::vector<unsigned char>& d, decltype(put32)&) { d[d.size() - 2] = 3; }},
        {"shorter than its header",
         [](std::vector<unsigned char>& d, decltype(put32)& p) {
             d.resize(20);
             // The length field must match the cut size. Left at 98 it would be wrong as well, and
             // the short header might not be the reason logged.
             p(d, 0, 20);
         }},
    };
    // With tables switched on, a false usesPathTable() means that no table is held. The first case
    // also shows that a refused load drops the good table loaded above.
    path->setWayPointSearchByTable(1);
    for (const Damage& damage : damages) {
        std::vector<unsigned char> bad = good;
        damage.apply(bad, put32);
        LogCapture log;
        EXPECT_FALSE(path->loadWayPointPathTableBuffer(bad.data(), bad.size())) << damage.why;
        EXPECT_TRUE(log.contains(damage.why)) << damage.why;
        EXPECT_FALSE(path->usesPathTable()) << damage.why;
    }

    LogCapture log;
    EXPECT_FALSE(path->loadWayPointPathTableData((::testing::TempDir() + "missing.tbl").c_str()));
    EXPECT_TRUE(log.contains("cannot be read"));
    // Counted after the missing file has been logged, so a line added for the empty name would
    // show.
    const size_t lines = log.lines().size();
    EXPECT_FALSE(path->loadWayPointPathTableData(""));
    EXPECT_EQ(log.lines().size(), lines) << "no table named is no error";
}

// The map node: stepwise loading of built files, the camera, coordinates and the path
// finder it embeds.
#include "MapDescription.h"
#include "MapTestFiles.h"
#include "MapWriter.h"

#include "map/QnMapBatchNode.h"
#include "map/QuarnMap.h"
#include "map/QuarnMapStack.h"
#include "map/QuarnRoleSprite.h"

#include "stage/scene/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A map node with a fixed window, as the director would give it.
QuarnMap* mapWithWindow(const char* path, int width, int height) {
    // A null path gives a map without a file, which the tests then fill through setBaseInfo. The
    // retain keeps the map alive for the whole test, and each caller pairs it with a release.
    QuarnMap* map = path ? QuarnMap::create(path) : QuarnMap::create();
    map->retain();
    map->init(width, height);
    return map;
}

// Walls are stored row by row from the top in 20 columns, so column 4 of row 3 is index 64. The
// value 7 differs from the free 0 and the outside -1, so a lookup that hits the wrong place shows.
QuarnMapContent gridMap(int resources) {
    QuarnMapContent content = testGridMap(resources);
    content.walls[3 * 20 + 4] = 7; // column 4, row 3
    return content;
}

} // namespace

TEST(MapNode, LoadingStepsShowTheirPercentages) {
    const std::string path = writeTestFile("ten.map", mapbuild::writeMapFile(gridMap(10)));
    QuarnMap* map = mapWithWindow(path.c_str(), 480, 320);
    // The first value is taken before any step has run, so the list ends up one longer than the
    // number of steps.
    std::vector<int> shown{map->loadPercent()};
    while (!map->isLoadComplete()) {
        ASSERT_TRUE(map->parseContinue());
        shown.push_back(map->loadPercent());
    }
    // Each of the 25 steps is worth 100 / 25 = 4 percent. The map shows 5 before the first call, 8
    // after it and 96 after the 23rd; the last two calls show 98 and 100.
    EXPECT_EQ(map->totalSteps(), 25);
    std::vector<int> expected{5};
    for (int step = 2; step <= 24; ++step)
        expected.push_back(step * 4);
    expected.push_back(98);
    expected.push_back(100);
    EXPECT_EQ(shown, expected);
    // Read this result the other way round from its name: it is 1 as long as nothing has failed
    // and 0 after an error.
    EXPECT_EQ(map->isLoadError(), 1);
    // The point is (133, 219). Column 133 / 32 = 4, and rows count down from the top edge, (320 -
    // 219) / 32 = 3, which is the marked wall cell.
    EXPECT_EQ(map->getCollisionType(stage::Point(4 * 32 + 5, 320 - 3 * 32 - 5)), 7);
    EXPECT_EQ(map->getCollisionType(stage::Point(5, 5)), 0);
    EXPECT_EQ(map->getCollisionType(stage::Point(-1, 5)), -1);
    map->release();
}

TEST(MapNode, AFileWhoseLengthFieldIsNotItsSizeFailsAtTheFirstStep) {
    std::vector<unsigned char> bytes = mapbuild::writeMapFile(gridMap(1));
    // One byte too many at the end makes the length field one short of the real size.
    bytes.push_back(0);
    QuarnMap* map = mapWithWindow(writeTestFile("long.map", bytes).c_str(), 480, 320);
    // Creating and initialising the map does not look at the length, so the state is still good
    // here. The first step finds the mismatch, and later steps keep failing.
    EXPECT_EQ(map->isLoadError(), 1);
    EXPECT_FALSE(map->parseContinue());
    EXPECT_EQ(map->isLoadError(), 0);
    EXPECT_FALSE(map->parseContinue());
    EXPECT_FALSE(map->baseInfoReady());
    map->release();

    QuarnMap* missing = mapWithWindow("no/such/file.map", 480, 320);
    // A second init on a map whose file does not exist must do no harm.
    missing->init(480, 320);
    // A missing file is already known after create, before init or any step. This map is not
    // retained, so it is not released either.
    QuarnMap* gone = QuarnMap::create("no/such/file.map");
    EXPECT_EQ(gone->isLoadError(), 0);
    missing->release();
}

// The path finder of a loaded grid map spans the whole map, not one tile.
TEST(MapNode, PathsAreFoundAcrossALoadedGridMap) {
    const std::string path = writeTestFile("walk.map", mapbuild::writeMapFile(gridMap(0)));
    QuarnMap* map = mapWithWindow(path.c_str(), 480, 320);
    while (!map->isLoadComplete())
        ASSERT_TRUE(map->parseContinue());
    // The points lie in columns 0 and 18 of the 32-unit cells, far beyond the reach of a finder
    // sized to one cell. A path has at least its start and its end, hence two or more steps.
    EXPECT_TRUE(map->searchPath(stage::Point(20, 20), stage::Point(600, 300), 0));
    EXPECT_GE(map->getPathSteps(), 2);
    map->release();
}

TEST(MapNode, OneTileTiledMapIsNeverRefreshed) {
    QuarnMapContent content;
    content.info.tiled = true;
    content.info.tileColumns = content.info.tileRows = 1;
    content.info.tileWidth = content.info.tileHeight = 256;
    content.info.edgeUp = content.info.edgeRight = 256;
    content.tilePaths = {"back\\only.png"};
    const std::string path = writeTestFile("one.map", mapbuild::writeMapFile(content));
    QuarnMap* map = mapWithWindow(path.c_str(), 480, 320);
    EXPECT_TRUE(map->parseContinue());
    // The step total is not the number of calls: these 258 steps are finished by two calls to
    // parseContinue.
    EXPECT_EQ(map->totalSteps(), 1 + 1 + 256);
    EXPECT_TRUE(map->parseContinue());
    EXPECT_TRUE(map->isLoadComplete());
    // Moving the camera is what could bring tiles into layer 0. With a single tile the layer has
    // to stay empty.
    map->setLensCentre(stage::Point(128, 128));
    EXPECT_EQ(map->getMapLayer(0)->getChildrenCount(), 0u);
    map->release();
}

TEST(MapNode, TheCameraStaysInsideTheEdgesAndCentresNarrowMaps) {
    QuarnMap* map = mapWithWindow(nullptr, 480, 320);
    // In the 480 x 320 window the map moves to minus the centre less half a window: 1000 - 240 =
    // 760 and 500 - 160 = 340. The limits are 0 and 2000 - 480 = 1520 across, 1000 - 320 = 680
    // upwards.
    map->setBaseInfo(0, 2000, 1000, 24, 24, 1000, 0, 0, 2000, 2000, 1000);
    struct Case {
        float x, y;
        float lensX, lensY; // the map's position
    } cases[] = {
        {1000, 500, -760, -340}, {10, 500, 0, -340},      {1990, 500, -1520, -340},
        {1000, 5, -760, 0},      {1000, 995, -760, -680},
    };
    for (const Case& c : cases) {
        map->setLensCentre(stage::Point(c.x, c.y));
        EXPECT_EQ(map->getPosition().x, c.lensX) << c.x;
        EXPECT_EQ(map->getPosition().y, c.lensY) << c.y;
    }
    // The last case was clamped in height only, so the centre across is still the one asked for.
    EXPECT_EQ(map->getLensCentre().x, 1000);
    map->release();

    QuarnMap* narrow = mapWithWindow(nullptr, 480, 320);
    // The map is 300 wide in a window of 480, so there is nothing to scroll across: the spare 180
    // is split evenly and the position stays at 90 whatever centre is asked for.
    narrow->setBaseInfo(0, 300, 1000, 24, 24, 1000, 0, 0, 300, 300, 1000);
    for (float x : {0.0f, 150.0f, 5000.0f}) {
        narrow->setLensCentre(stage::Point(x, 500));
        EXPECT_EQ(narrow->getPosition().x, 90) << x; // -((300 - 480) / 2)
    }
    narrow->release();
}

TEST(MapNode, CoordinatesAndDirections) {
    QuarnMap* map = mapWithWindow(nullptr, 480, 320);
    map->setBaseInfo(0, 2000, 1000, 24, 24, 1000, 0, 0, 2000, 2000, 1000);
    // The order is the map's height less y, 1000 - 100, so a node lower on the map is drawn over
    // one higher up.
    EXPECT_EQ(map->getZOrder(100), 900);
    map->release();

    // The larger difference decides: 3 is right, 2 left, 1 up and 0 down. On the tie of -10 and 10
    // the horizontal direction wins, and two equal points give -1.
    struct Dir {
        stage::Point a, b;
        int direction;
    } dirs[] = {
        {{0, 0}, {10, 3}, 3},   {{0, 0}, {3, 10}, 1}, {{0, 0}, {0, -5}, 0},
        {{0, 0}, {-10, 10}, 2}, {{4, 4}, {4, 4}, -1},
    };
    for (const Dir& d : dirs)
        EXPECT_EQ(QuarnMap::getLineDirection(d.a, d.b), d.direction) << d.b.x << "," << d.b.y;

    // A walk of 3 points from x 0 ends 2 units on; the last step of a 10-unit segment is
    // shorter and reports it.
    struct Walk {
        float from;
        int walked;
        float at;
    } walks[] = {{0, 3, 2}, {8, 3, 10}, {9, 2, 10}, {10, 1, 10}};
    // The count includes the start point. From 8 the walk gets its full 3 points and still lands
    // on the end, so a full count alone does not mean that the leg goes on; from 10 only the start
    // itself is left.
    for (const Walk& w : walks) {
        stage::Point out;
        EXPECT_EQ(
            QuarnMap::getLineIntervalPoint(stage::Point(w.from, 5), stage::Point(10, 5), out, 3),
            w.walked);
        EXPECT_EQ(out.x, w.at);
        EXPECT_EQ(out.y, 5);
    }
}

TEST(MapNode, NodesAttachByKind) {
    QuarnMap* map = mapWithWindow(nullptr, 480, 320);
    QuarnAddLayerStack(map, QuarnCreateTopLayer(), true);
    stage::Node* top = map->getTopLayer();
    EXPECT_EQ(top->getChildrenCount(), 17u);
    // Kinds 0 to 5 are the map layers of the same number and 6 is the top layer, which shifts the
    // rest by one: 7 to 12 reach layers 6 to 11. The named kinds reach children of the top layer,
    // and numbers outside are refused.
    struct Case {
        int kind;
        stage::Node* expected;
    } cases[] = {
        {0, map->getMapLayer(0)},
        {5, map->getMapLayer(5)},
        {6, top},
        {7, map->getMapLayer(6)},
        {12, map->getMapLayer(11)},
        {13, nullptr},
        {-1, nullptr},
        {QN_MAP_SELECTION, top->getChildByTag(-16)},
        {QN_MAP_TERRAIN, top->getChildByTag(-12)},
        {QN_MAP_GUIDE, top->getChildByTag(200)},
    };
    for (const Case& c : cases) {
        stage::Node* node = stage::Node::create();
        EXPECT_EQ(QuarnAttachToMap(map, node, c.kind), c.expected != nullptr) << c.kind;
        EXPECT_EQ(node->getParent(), c.expected) << c.kind;
    }
    EXPECT_TRUE(dynamic_cast<QnMapBatchNode*>(top->getChildByTag(QN_MAP_GOODS)));
    // The selection layer takes the plain node attached above, which a batch node would refuse.
    EXPECT_FALSE(dynamic_cast<QnMapBatchNode*>(top->getChildByTag(QN_MAP_SELECTION)));
    // Layer 0 lies below the top layer at 7 and layer 6 just above it, which is why the top
    // layer's kind sits between those of layers 5 and 6.
    EXPECT_EQ(map->getMapLayer(0)->getZOrder(), -20);
    EXPECT_EQ(map->getMapLayer(6)->getZOrder(), 8);
    EXPECT_EQ(top->getZOrder(), 7);
    map->release();
}

TEST(MapNode, ARoleWalksItsPathAtItsSpeedWithTheCamera) {
    QuarnMap* map = mapWithWindow(nullptr, 480, 320);
    map->setBaseInfo(0, 960, 640, 24, 24, 640, 0, 0, 960, 960, 640);
    QuarnRoleSprite* role = QuarnRoleSprite::create();
    role->setMap(map);
    role->setPosition(stage::Point(100, 100));
    role->setDestinationPoint(stage::Point(400, 100));
    ASSERT_TRUE(role->isMoving());
    EXPECT_EQ(role->getMoveDirection(), 3);
    const int *xs, *ys;
    // The walk is checked against the path that was found, not against the requested point. The
    // arrays are read again after the walk, so no new search may run before then.
    const int points = map->getPathInfo(&xs, &ys);
    ASSERT_GE(points, 2);
    const float firstLeg = static_cast<float>(xs[1] - xs[0]);
    int frames = 0;
    // The limit turns a role that never stops into a failure instead of a hang. About 300 units at
    // 2 a frame need some 150 frames.
    while (role->isMoving() && frames < 1000) {
        role->roleTick();
        ++frames;
        if (frames == 1) { // the walk counts its start point: 3 points are 2 units
            EXPECT_EQ(role->getPosition().x, xs[0] + std::min(2.0f, firstLeg));
        }
    }
    EXPECT_FALSE(role->isMoving());
    EXPECT_EQ(role->getPosition().x, xs[points - 1]);
    EXPECT_EQ(role->getPosition().y, ys[points - 1]);
    EXPECT_EQ(map->getLensCentre().x, xs[points - 1]);

    // The rectangle runs from the top left corner to the bottom right one. The role has already
    // finished its walk, so the next destination tests a failed search alone.
    map->setWallInfo(1, 0, 640, 960, 0); // every cell blocked: no path
    role->setDestinationPoint(stage::Point(100, 100));
    EXPECT_FALSE(role->isMoving());
    map->release();
}

TEST(MapNode, ARoleReachesTheEndOfATenUnitLegInTheFifthFrame) {
    QuarnMap* map = mapWithWindow(nullptr, 480, 320);
    map->setBaseInfo(0, 960, 640, 24, 24, 640, 0, 0, 960, 960, 640);
    map->setSearchPathWay(1); // waypoint search: a free straight line is one leg
    QuarnRoleSprite* role = QuarnRoleSprite::create();
    role->setMap(map);
    role->setPosition(stage::Point(100, 100));
    role->setDestinationPoint(stage::Point(110, 100));
    ASSERT_TRUE(role->isMoving());
    ASSERT_EQ(map->getPathSteps(), 2);
    std::vector<float> xs;
    while (role->isMoving()) {
        role->roleTick();
        xs.push_back(role->getPosition().x);
    }
    // Ten units at 2 a frame take five frames, and the frame that reaches the end also stops the
    // walk. A sixth entry would mean a frame spent standing still.
    EXPECT_EQ(xs, (std::vector<float>{102, 104, 106, 108, 110}));
    map->release();
}

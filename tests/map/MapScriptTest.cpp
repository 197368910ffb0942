// The map script API through the real script engine.
#include "MapTestFiles.h"
#include "MapWriter.h"
#include "ScriptTestEngine.h"

#include "lua_normal/LuaNormalMap.h"
#include "map/QnMapDebugState.h"
#include "map/QuarnMap.h"

#include "stage/base/StateStore.h"
#include "stage/io/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// The content has no resources, so no picture is needed to load it. Each call in a process writes
// the same scratch path again.
std::string builtMap() {
    return writeTestFile("script.map", mapbuild::writeMapFile(testGridMap(0)));
}

class MapScript : public ::testing::Test {
protected:
    // The current map is reached through a global function, so what one test loads could reach the
    // next. The script member is still alive here, because a fixture's members are destroyed only
    // after TearDown.
    void TearDown() override { QnMapApiReset(); }
    ScriptTestEngine script;
};

} // namespace

TEST_F(MapScript, ConstantsAndTheDefaultsWithoutAMap) {
    // eval gives the results as one text joined by a comma and a space. run gives an empty text on
    // success and the error otherwise.
    EXPECT_EQ(script.eval("QN_MAP_SELECTION, QN_MAP_LABELS, QN_MAP_GUIDE, QN_MAP_RIGHT"),
              "-16, 21, 200, 4");
    EXPECT_EQ(script.eval("QnMapLoadContinue(), QnMapLoadComplete(), QnMapLoadPercent(), "
                          "QnMapBaseInfoReady(), QnMapResourceSize()"),
              "true, true, 0, false, 0");
    // select('#') counts the values returned, so this tells no value at all from a nil. The path
    // search still returns a table, only an empty one.
    EXPECT_EQ(script.eval("select('#', QnGetMapBorder()), #QnMapFindPath(1, 1, 5, 5, 0)"), "0, 0");
    EXPECT_EQ(script.eval("QnMapScreenToMap(3, 4)"), "3, 4");
    // A load that fails raises no script error; it shows only in that no map becomes current.
    EXPECT_EQ(script.run("QnMapLoad(Layer:create(), 'no/such.map')"), "");
    EXPECT_EQ(QnGetQuarnMap(), nullptr);
}

TEST_F(MapScript, ALoadedMapIsCurrentAndAnswersPathsFromABlockedStart) {
    // Loading goes in steps. The assert on each step turns a failed one into an error text, where
    // the bare loop would run on forever.
    ASSERT_EQ(script.run("parent = Layer:create()\n"
                         "QnMapLoad(parent, '" +
                         builtMap() +
                         "')\n"
                         "while not QnMapLoadComplete() do assert(QnMapLoadContinue()) end"),
              "");
    ASSERT_NE(QnGetQuarnMap(), nullptr);
    // Lua cuts a call to one value unless it stands last in the list, so the border call comes
    // last to give both its numbers.
    EXPECT_EQ(script.eval("QnMapLoadPercent(), QnGetMapBorder()"), "100, 640, 320");
    // Row 3 of the wall grid blocked; y 224 lies in it, y 225 in the row above.
    ASSERT_EQ(script.run("QnMapSetWall(1, 0, 224, 640, 193)"), "");
    // Wall rows count down from the top of the 320 high map: (320 - 224) / 32 is 3, while (320 -
    // 225) / 32 rounds down to 2.
    ASSERT_EQ(script.eval("QnMapCheckColli(100, 224, 0), QnMapCheckColli(100, 225, 0)"),
              "true, false");
    // The start was just shown to be blocked, so a search that refused such starts would return an
    // empty table here.
    EXPECT_EQ(script.eval("#QnMapFindPath(100, 224, 300, 290, 0) > 0"), "true");

    EXPECT_EQ(script.run("n = Node:create()\nn:QnAttachToMap(QN_MAP_SELECTION)\n"
                         "m = Node:create()\nm:QnAttachToMap(7)\nm:QnSetMapOrder(100)"),
              "");
    // The layer carries its constant as its tag, so the parent's tag shows where the node went.
    // The z order 220 is the map height less the order given, 320 - 100.
    EXPECT_EQ(script.eval("n:getParent():getTag(), m:getZOrder()"), "-16, 220");
    // This call has to fail, so the error text must not be empty.
    EXPECT_NE(script.run("QnMapMakeCenterExt(Node:create(), 1, 1)"), "");
    EXPECT_EQ(script.run("QnMapRelease()"), "");
    EXPECT_EQ(QnGetQuarnMap(), nullptr);
}

namespace {

// A script expression and the text of its results.
struct Case {
    const char* call;
    const char* result;
};

// The array is taken by reference so that N is deduced from the table. EXPECT lets the remaining
// rows run after a failure, and the call is printed to tell which row it was.
template <size_t N> void expectEach(ScriptTestEngine& script, const Case (&cases)[N]) {
    for (const Case& c : cases)
        EXPECT_EQ(script.eval(c.call), c.result) << c.call;
}

// A fixture with the test map loaded and current.
class LoadedMapScript : public MapScript {
protected:
    // A fatal failure in SetUp makes the framework skip the test body, so the tests below can rely
    // on a current map. The inherited TearDown resets it.
    void SetUp() override {
        ASSERT_EQ(script.run("QnMapLoad(Layer:create(), '" + builtMap() +
                             "')\n"
                             "while not QnMapLoadComplete() do assert(QnMapLoadContinue()) end"),
                  "");
        ASSERT_NE(QnGetQuarnMap(), nullptr);
    }
};

} // namespace

TEST_F(MapScript, BitMaskReadsOneBitOfTheTruncatedValue) {
    // Bits count from 1: 5 is binary 101, so bits 1 and 3 are set and bit 2 is not. Positions 0
    // and 40 lie outside the 32 bits and give false. 2147483648 is 2^31, which is bit 32;
    // 4294967296 is 2^32, so its low 32 bits are all clear.
    const Case cases[] = {
        {"QnBitMask(5, 1)", "true"},           {"QnBitMask(5, 2)", "false"},
        {"QnBitMask(5, 3)", "true"},           {"QnBitMask(5, 40)", "false"},
        {"QnBitMask(5, 0)", "false"},          {"QnBitMask(5.9, 1)", "true"},
        {"QnBitMask(-1, 32)", "true"},         {"QnBitMask(2147483648, 32)", "true"},
        {"QnBitMask(4294967296, 1)", "false"},
    };
    expectEach(script, cases);
}

TEST_F(MapScript, TipsNeverRepeatTheLastOne) {
    // Each of the 45 tip strings is replaced by its own number, so that a returned tip can be told
    // from the others.
    ASSERT_EQ(
        script.run("for i = 1, 45 do _G[string.format('QN_RES_STRING_TALVEN_TIP%02d', i)] = i "
                   "end"),
        "");
    // On a repeat or a missing tip the function returns the number of the draw, which then shows
    // in the failure message. Otherwise it tells whether more than 40 of the 45 tips came up; 2000
    // draws leave ample room for that.
    EXPECT_EQ(script.eval("(function()\n"
                          "  local last, seen = nil, {}\n"
                          "  for n = 1, 2000 do\n"
                          "    local tip = QnGetTipsInfo()\n"
                          "    if tip == last or type(tip) ~= 'number' then return n end\n"
                          "    last = tip; seen[tip] = true\n"
                          "  end\n"
                          "  local kinds = 0\n"
                          "  for _ in pairs(seen) do kinds = kinds + 1 end\n"
                          "  return kinds > 40\n"
                          "end)()"),
              "true");
}

TEST_F(MapScript, ColoursAreTheBindingsValuesTruncatedToBytes) {
    // The fraction is dropped and the low byte kept: 300 - 256 is 44, 2.7 becomes 2 and -1 wraps
    // to 255.
    EXPECT_EQ(script.eval("(function() local c = Color3B(300, 2.7, -1) "
                          "return c.r, c.g, c.b end)()"),
              "44, 2, 255");
    EXPECT_EQ(script.eval("(function() local c = Color4B(1, 2, 3, 256) "
                          "return c.r, c.g, c.b, c.a end)()"),
              "1, 2, 3, 0");
    EXPECT_EQ(script.eval("(function() local s = Sprite:create() s:setColor(Color3B(9, 8, 7)) "
                          "return s:getColor().g end)()"),
              "8");
}

TEST_F(MapScript, DirectorFlagsAndTheLogSwitch) {
    EXPECT_EQ(script.eval("QnIsForeground()"), "true");
    EXPECT_EQ(script.eval("(function() QnSetNetDelay(123.9) return QnGetNetDelay() end)()"), "123");
    ASSERT_EQ(script.run("QnOpenLog()"), "");
    // The switch is read back from the shared state store, where the script call leaves it.
    EXPECT_TRUE(stage::StateStore::shared()->getBool("_STAGE_STATE_LOG_PRINT_"));
}

TEST_F(MapScript, DirectLoadSwitchTogglesAndOverlayKeysAreReadAtEachLoad) {
    // The debug state is shared by the whole process, so the test compares with the value it
    // finds. The second toggle puts that value back.
    const bool before = qnMapDebugState().directLoadRes;
    ASSERT_EQ(script.run("QnSetDirectLoadRes()"), "");
    EXPECT_NE(qnMapDebugState().directLoadRes, before);
    ASSERT_EQ(script.run("QnSetDirectLoadRes()"), "");
    EXPECT_EQ(qnMapDebugState().directLoadRes, before);

    // A failed load still reads the keys; a later load without them restores the defaults.
    ASSERT_EQ(script.run("QN_MAP_DRAW_WALK_PATH = true QN_MAP_DRAW_RECT_WIDTH = 40\n"
                         "QnMapLoad(Layer:create(), 'no/such.map')"),
              "");
    EXPECT_TRUE(qnMapDebugState().drawWalkPath);
    EXPECT_EQ(qnMapDebugState().rectWidth, 40);
    // No height key was set, so the height stays at its default while the width changes.
    EXPECT_EQ(qnMapDebugState().rectHeight, 100);
    // Assigning nil removes a global in Lua, so this load finds neither key.
    ASSERT_EQ(script.run("QN_MAP_DRAW_WALK_PATH = nil QN_MAP_DRAW_RECT_WIDTH = nil\n"
                         "QnMapLoad(Layer:create(), 'no/such.map')"),
              "");
    EXPECT_FALSE(qnMapDebugState().drawWalkPath);
    EXPECT_EQ(qnMapDebugState().rectWidth, 100);

    ASSERT_EQ(script.run("QnSetDrawRectWidthHeight(30, 0) QnSetDrawRectWidthHeight(30, 20)"), "");
    EXPECT_EQ(qnMapDebugState().rectWidth, 30);
    EXPECT_EQ(qnMapDebugState().rectHeight, 20);
}

TEST_F(MapScript, PathPointsAreRecordedOnlyWithTheWalkPathOverlay) {
    QnMapDebugState& debug = qnMapDebugState();
    // Points left by an earlier test in this process would spoil the counts below.
    debug.clearPaths();
    debug.drawWalkPath = false;
    ASSERT_EQ(script.run("QnSetPathPoint(Point(1, 1), 1) QnSetServerPathPoint(Point(1, 1), 1)"),
              "");
    EXPECT_TRUE(debug.clientLines.empty());
    EXPECT_TRUE(debug.serverLine.empty());

    debug.drawWalkPath = true;
    // A point before any line has nowhere to go; the server line starts anew on the flag.
    ASSERT_EQ(
        script.run("QnSetPathPoint(Point(0, 0), 0)\n"
                   "QnSetPathPoint(Point(1, 2), 1) QnSetPathPoint(Point(3, 4), 0)\n"
                   "QnSetPathPoint(Point(5, 6), true)\n"
                   "QnSetServerPathPoint(Point(7, 7), 0) QnSetServerPathPoint(Point(8, 8), 1)\n"
                   "QnSetServerPathPoint(Point(9, 9), 0)"),
        "");
    // The point (0, 0) is dropped. (1, 2) starts the first line, (3, 4) joins it, and (5, 6)
    // starts the second; the flag may be a number or a boolean.
    ASSERT_EQ(debug.clientLines.size(), 2u);
    EXPECT_EQ(debug.clientLines[0].size(), 2u);
    EXPECT_EQ(debug.clientLines[0][1].y, 4);
    EXPECT_EQ(debug.clientLines[1].size(), 1u);
    // Only (8, 8) and (9, 9) remain, since the flag on (8, 8) begins the server line afresh.
    ASSERT_EQ(debug.serverLine.size(), 2u);
    EXPECT_EQ(debug.serverLine[0].x, 8);

    // No more than the line limit between two drawings: the rest joins the last line.
    ASSERT_EQ(script.run("for i = 1, 300 do QnSetPathPoint(Point(i, i), 1) end"), "");
    EXPECT_EQ(debug.clientLines.size(), static_cast<size_t>(QnMapDebugState::kMaxPathLines));
    // Two lines exist before the loop. With a limit of 250, the first 248 points each start a
    // line, and the other 52 join the last one, which then holds 53. The count therefore depends
    // on the two lines recorded above.
    EXPECT_EQ(debug.clientLines.back().size(), 53u);
    // Leaves the shared state without paths and with the overlay off for later tests.
    debug.clearPaths();
    debug.drawWalkPath = false;

    // The skill rectangle is recorded even though the walk path overlay is off by now.
    ASSERT_EQ(script.run("QnSkillRectTest(1, 2, 3, 4)"), "");
    EXPECT_EQ(debug.skillRect[1].x, 3);
    EXPECT_EQ(debug.skillRect[1].y, 4);
}

TEST_F(MapScript, ErrorBufferCarriesTheHeadOfEachLogFile) {
    stage::FileUtils* files = stage::FileUtils::sharedFileUtils();
    // The file utilities are shared by the process, so the writable path is put back at the end.
    const std::string saved = files->getWritablePath();
    const std::string root = testFilePath("logs");
    ASSERT_EQ(system(("mkdir -p " + root).c_str()), 0);
    files->setWritablePath(root);

    ASSERT_EQ(script.run("QnCleanErrorBuffer()"), "");
    // With no log files there is no header either: the length is 0 and the text nil.
    EXPECT_EQ(script.eval("QnGetErrorBuffer()"), "0, nil");

    // The unnamed stream is closed at the end of its statement, so the file is complete before the
    // script reads it.
    std::ofstream(root + "/qn_log.txt") << "first";
    // At most 102400 bytes are taken from a file, so the three letters after them must not appear.
    std::ofstream(root + "/qn_native_log.txt") << std::string(102400, 'x') << "cut";
    const std::string header =
        "\n[qngame log]\nversion:1.0.0\nprovider:Version\nscript:Lua\nUnid:NOT_ANDROID\n";
    // The header comes once, then the two files in this order with nothing between them.
    const std::string expected = header + "first" + std::string(102400, 'x');
    // Only the header and the first five characters are compared as text. The rest is checked by
    // length, which keeps a failure message from printing some 100 KB.
    EXPECT_EQ(script.eval("(function() local n, t = QnGetErrorBuffer() "
                          "return n == #t, t:sub(1, " +
                          std::to_string(header.size() + 5) + "), #t end)()"),
              "true, " + header + "first, " + std::to_string(expected.size()));

    ASSERT_EQ(script.run("QnCleanErrorBuffer()"), "");
    EXPECT_EQ(script.eval("QnGetErrorBuffer()"), "0, nil");
    files->setWritablePath(saved);
}

TEST_F(MapScript, MiscellaneousFunctionsWithoutAMap) {
    EXPECT_EQ(script.eval("QnGetGuideLayer()"), "nil");
    // With no map to walk on, a step returns the point it was given and a longer move returns an
    // empty table.
    EXPECT_EQ(script.eval("QnMapDirPos(Point(5, 6), 1, 10, 0)"), "5, 6");
    EXPECT_EQ(script.eval("#QnMapNextPos(1, 1, 1, 0, 10, 0)"), "0");
    EXPECT_EQ(script.eval("QnVirtualLinesegJudge(0, 0, 9, 9), QnVirtualRectJudge(0, 0, 6, 4)"),
              "false, false");
    // Deleting a child needs a current map; without one the child keeps its parent.
    EXPECT_EQ(script.eval("(function() local n = Node:create() local c = Node:create()\n"
                          "n:addChild(c) QnDeleteChild(c) return c:getParent() ~= nil end)()"),
              "true");
    // A nil rectangle adds no sprite, so just the first call counts.
    EXPECT_EQ(script.eval("(function() local n = Node:create()\n"
                          "QnAddBackSprite(n, Rect(0, 0, 10, 10)) QnAddBackSprite(n, nil)\n"
                          "return n:getChildrenCount() end)()"),
              "1");
    const std::string present = writeTestFile("present.txt", {'x'});
    // Calling without a path gives false and not a script error.
    EXPECT_EQ(script.eval("QnIsFileExist('" + present + "'), QnIsFileExist('" + present +
                          ".no'), QnIsFileExist()"),
              "true, false, false");
}

TEST_F(LoadedMapScript, StepsAndSlidesThroughTheMap) {
    // Row 3 of the wall grid (y 193 .. 224) blocked.
    ASSERT_EQ(script.run("QnMapSetWall(1, 0, 224, 640, 193)"), "");
    // Down lowers y. The step from 229 would cross the wall, so it ends at 225, the last free y
    // above it. A distance of 0 or the direction 9 leaves the point where it is.
    const Case cases[] = {
        {"QnMapDirPos(Point(100, 300), QN_MAP_DOWN, 10, 0)", "100, 291"},
        {"QnGetDirectionNextPos(Point(100, 229), QN_MAP_DOWN, 10, 0)", "100, 225"},
        {"QnMapDirPos(Point(100, 300), QN_MAP_RIGHT, 0, 0)", "100, 300"},
        // A free move asks for the distance plus 10 in one step.
        {"(function() local t = QnMapNextPos(100, 300, 1, 0, 20, 0) "
         "return #t, t[1].x, t[1].y end)()",
         "1, 130, 300"},
        // Straight into the wall row: no progress, no points.
        {"#QnMapNextPos(100, 225, 0, -1, 20, 0)", "0"},
        {"QnMapDirPos(Point(100, 300), 9, 10, 0)", "100, 300"},
    };
    expectEach(script, cases);
}

TEST_F(LoadedMapScript, VirtualWallJudgesTestEndsCrossingsAndTheBodyRectangle) {
    // A virtual square 100..200 x 100..200; it never blocks.
    ASSERT_EQ(script.run("QnSetMapVirtualPolygonWall(1, 100, 100, 200, 200, "
                         "'100,100 200,100 200,200 100,200')"),
              "");
    // The first line has no length and tests a point inside; the second has both ends outside and
    // still crosses. The body rectangle drops a sixth of the width on each side and keeps three
    // quarters of the height from y: (70, 80, 60, 40) gives x 70 + 10 to 130 - 10 and y 80 to 80 +
    // 30.
    const Case cases[] = {
        {"QnVirtualLinesegJudge(150, 150, 150, 150)", "true"},
        {"QnVirtualLinesegJudge(50, 150, 250, 150)", "true"},
        {"QnVirtualLinesegJudge(50, 50, 60, 250)", "false"},
        {"QnMapCheckColli(150, 150, 0)", "false"},
        // The body rectangle of (40, 40, 60, 60) reaches 90 .. 85: short of the square.
        {"QnVirtualRectJudge(40, 40, 60, 60)", "false"},
        // (70, 80, 60, 40): 80 .. 120 by 80 .. 110, its top right corner inside.
        {"QnVirtualRectJudge(70, 80, 60, 40)", "true"},
        // Wider than the square on every side: only the diagonals cross it.
        {"QnVirtualRectJudge(20, 80, 300, 200)", "true"},
    };
    expectEach(script, cases);
    // The last rectangle judged stays recorded, so these values belong to the final case: 20 + 300
    // / 6 is 70 and 80 + 200 * 3 / 4 is 230. Adding a rectangle case after it changes them.
    EXPECT_EQ(qnMapDebugState().virtualRect[0].x, 70);
    EXPECT_EQ(qnMapDebugState().virtualRect[1].y, 230);
}

TEST_F(LoadedMapScript, GuideLayerAndChildDeletionWithAMap) {
    EXPECT_EQ(script.eval("QnGetGuideLayer():getTag()"), "200");
    // The same calls as in the test without a map, but now the child is really taken from its
    // parent.
    EXPECT_EQ(script.eval("(function() local n = Node:create() local c = Node:create()\n"
                          "n:addChild(c) QnDeleteChild(c) return c:getParent() end)()"),
              "nil");
}

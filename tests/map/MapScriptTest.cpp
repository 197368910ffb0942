// The map script API through the real script engine.
#include "MapTestFiles.h"
#include "MapWriter.h"
#include "ScriptTestEngine.h"

#include "lua_normal/LuaNormalMap.h"
#include "map/QuarnMap.h"

#include <gtest/gtest.h>

namespace {

std::string builtMap() {
    return writeTestFile("script.map", mapbuild::writeMapFile(testGridMap(0)));
}

class MapScript : public ::testing::Test {
protected:
    void TearDown() override { QnMapApiReset(); }
    ScriptTestEngine script;
};

} // namespace

TEST_F(MapScript, ConstantsAndTheDefaultsWithoutAMap) {
    EXPECT_EQ(script.eval("QN_MAP_SELECTION, QN_MAP_LABELS, QN_MAP_GUIDE, QN_MAP_RIGHT"),
              "-16, 21, 200, 4");
    EXPECT_EQ(script.eval("QnMapLoadContinue(), QnMapLoadComplete(), QnMapLoadPercent(), "
                          "QnMapBaseInfoReady(), QnMapResourceSize()"),
              "true, true, 0, false, 0");
    EXPECT_EQ(script.eval("select('#', QnGetMapBorder()), #QnMapFindPath(1, 1, 5, 5, 0)"), "0, 0");
    EXPECT_EQ(script.eval("QnMapScreenToMap(3, 4)"), "3, 4");
    EXPECT_EQ(script.run("QnMapLoad(Layer:create(), 'no/such.map')"), "");
    EXPECT_EQ(QnGetQuarnMap(), nullptr);
}

TEST_F(MapScript, ALoadedMapIsCurrentAndAnswersPathsFromABlockedStart) {
    ASSERT_EQ(script.run("parent = Layer:create()\n"
                         "QnMapLoad(parent, '" +
                         builtMap() +
                         "')\n"
                         "while not QnMapLoadComplete() do assert(QnMapLoadContinue()) end"),
              "");
    ASSERT_NE(QnGetQuarnMap(), nullptr);
    EXPECT_EQ(script.eval("QnMapLoadPercent(), QnGetMapBorder()"), "100, 640, 320");
    // Row 3 of the wall grid blocked; y 224 lies in it, y 225 in the row above.
    ASSERT_EQ(script.run("QnMapSetWall(1, 0, 224, 640, 193)"), "");
    ASSERT_EQ(script.eval("QnMapCheckColli(100, 224, 0), QnMapCheckColli(100, 225, 0)"),
              "true, false");
    EXPECT_EQ(script.eval("#QnMapFindPath(100, 224, 300, 290, 0) > 0"), "true");

    EXPECT_EQ(script.run("n = Node:create()\nn:QnAttachToMap(QN_MAP_SELECTION)\n"
                         "m = Node:create()\nm:QnAttachToMap(7)\nm:QnSetMapOrder(100)"),
              "");
    EXPECT_EQ(script.eval("n:getParent():getTag(), m:getZOrder()"), "-16, 220");
    EXPECT_NE(script.run("QnMapMakeCenterExt(Node:create(), 1, 1)"), "");
    EXPECT_EQ(script.run("QnMapRelease()"), "");
    EXPECT_EQ(QnGetQuarnMap(), nullptr);
}

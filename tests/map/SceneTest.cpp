// Scene descriptions: members in document order, queries by position and by region name,
// and the map they build for movement.
#include "MapTestFiles.h"

#include "map/QuarnScene.h"
#include "map/QuarnTool.h"

#include "stage/base/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// ctest runs the cases side by side, so each process writes its own files.
std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = testFilePath(name);
    // The stream is closed as the statement ends, so the text is on disk before a scene opens it.
    std::ofstream(path) << text;
    return path;
}

// Some members are here to be passed over, such as "teleport_member" and the upper-case
// "NPC_MEMBER". Two regions share the name "gate" to show which one a query by name finds.
const char* kScene = R"(<?xml version="1.0" encoding="UTF-8"?>
<scene>
 <map type="0" cell_width="960" cell_height="640" edge_u="640" edge_d="0" edge_l="0"
      edge_r="960" realwidth="960" realheight="640"/>
 <back_map path="maps/town.map"/>
 <searchway value="1"/>
 <npc_member layer="6" map_x="100" map_y="200" id="11"/>
 <npc_member layer="6" map_x="300" map_y="400" id="12"/>
 <teleport_menber layer="1" map_x="50" map_y="60" id="70"/>
 <teleport_member layer="1" map_x="1" map_y="1" id="1"/>
 <obj_member layer="2" map_x="7" map_y="8.9" id="5"/>
 <ani_member layer="3" map_x="9" map_y="10" id="6"/>
 <area_member map_x="15" map_y="16"/>
 <rg_member map_x="20" map_y="21" id="1" name="gate"/>
 <rg_member map_x="30" map_y="31" id="2" name="gate"/>
 <rg_member map_x="40" map_y="41" id="3" name="well"/>
 <wall_member type="1" sx="0" sy="336" ex="984" ey="288"/>
 <polywallmember type="1" sx="600" sy="100" ex="700" ey="200" points="600,100 700,100 700,200 600,200"/>
 <polywallmember type="1" sx="100" sy="500" ex="150" ey="550" points="100,500 150,500 150,550"/>
 <NPC_MEMBER layer="6" map_x="1" map_y="1" id="99"/>
</scene>
)";

// The tests own each scene outright and end it with delete.
struct SceneDeleter {
    void operator()(QuarnScene* scene) const { delete scene; }
};
using ScenePtr = std::unique_ptr<QuarnScene, SceneDeleter>;

ScenePtr load(const std::string& path, bool serverVersion = true) {
    // The flag is global and keeps its value between tests, so each load sets it, and does so
    // before the scene is created.
    qn_is_server_version = serverVersion;
    return ScenePtr(QuarnScene::create(path.c_str()));
}

} // namespace

TEST(Scene, MembersAreKeptInDocumentOrderAndQueriedByPosition) {
    ScenePtr scene = load(writeFile("scene.xml", kScene));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getNpcCount(), 2); // element names are case-sensitive
    EXPECT_EQ(scene->getNpcId(0), 11);
    EXPECT_EQ(scene->getNpcMapY(1), 400);
    // Outside the range an NPC's id reads as 0 but its coordinates as -1. An object's id reads as
    // -1 there, so callers can't use one test for both kinds.
    EXPECT_EQ(scene->getNpcId(2), 0);
    EXPECT_EQ(scene->getNpcMapX(2), -1);
    EXPECT_EQ(scene->getNpcId(-1), 0);

    EXPECT_EQ(scene->getTeleportCount(), 1); // only the "menber" spelling counts
    EXPECT_EQ(scene->getTeleportMapX(0), 50);
    EXPECT_EQ(scene->getTeleportMapY(0), 60);

    EXPECT_EQ(scene->getObjCount(), 1);
    EXPECT_EQ(scene->getAniCount(), 1);
    EXPECT_EQ(scene->getObjMapX(0), 7);
    EXPECT_EQ(scene->getObjMapY(0), 8); // "8.9" reads as 8 in decimal
    EXPECT_EQ(scene->getObjId(1), -1);
    EXPECT_EQ(scene->getAniId(0), 6);
    EXPECT_EQ(scene->getAreaId(0), 0); // a missing attribute reads as 0

    EXPECT_EQ(scene->getRgCount(), 3);
    // Of two regions with the same name the first in the document answers: 20, not 30.
    EXPECT_EQ(scene->getRgMapX("gate"), 20);
    EXPECT_EQ(scene->getRgMapY("well"), 41);
    EXPECT_EQ(scene->getRgMapX("nowhere"), -1);
    // The cast gives the null a pointer type. A null name is treated like an unknown one.
    EXPECT_EQ(scene->getRgMapX(static_cast<const char*>(nullptr)), -1);
    EXPECT_STREQ(scene->getRgName(2), "well");
    EXPECT_EQ(scene->getRgName(3), nullptr);

    int w, h, up, down, left, right;
    // Fills its six arguments in the order width, height, up, down, left, right.
    scene->getEdgeInfo(w, h, up, down, left, right);
    EXPECT_EQ((std::vector<int>{w, h, up, down, left, right}),
              (std::vector<int>{960, 640, 640, 0, 0, 960}));
    EXPECT_EQ(scene->getBackMapPath(), "maps/town.map");
}

TEST(Scene, TheServerMapCarriesTheWallsAndPolygonWalls) {
    ScenePtr scene = load(writeFile("scene.xml", kScene));
    QuarnMap* map = scene->getMap();
    ASSERT_TRUE(map);
    // Unlike a map loaded from script, this one is complete at once and needs no loading steps.
    EXPECT_TRUE(map->isLoadComplete());
    EXPECT_EQ(map->getMapHeight(), 640); // the "cell" size is the map's size
    // Both polygon walls carry id 0: removing id 0 removes the first one only.
    EXPECT_TRUE(map->pointCollisionDetection(stage::Point(650, 150), 0));
    // Both ends lie outside the square from 600 to 700, so only the crossing can be what is found.
    EXPECT_TRUE(map->lineCollisionDetection(stage::Point(550, 150), stage::Point(750, 150), 0));
    map->deletePolygonWall(0);
    EXPECT_FALSE(map->pointCollisionDetection(stage::Point(650, 150), 0));
    EXPECT_FALSE(map->lineCollisionDetection(stage::Point(550, 150), stage::Point(750, 150), 0));
    // The second polygon is a triangle under the diagonal from (100, 500) to (150, 550). The point
    // is 40 across and 10 up from its corner, hence inside.
    EXPECT_TRUE(map->pointCollisionDetection(stage::Point(140, 510), 0));
}

TEST(Scene, RectangularWallsBlockTheCellSearch) {
    std::string text = kScene;
    // The tag is 22 characters long, and the new one differs only in its value. It makes the map
    // use the wall cells, not the polygons.
    text.replace(text.find("<searchway value=\"1\"/>"), 22, "<searchway value=\"0\"/>");
    ScenePtr scene = load(writeFile("cells.xml", text));
    QuarnMap* map = scene->getMap();
    // The wall covers y 288 to 336 over the map's whole width, so 310 is blocked and 100 is free.
    EXPECT_TRUE(map->pointCollisionDetection(stage::Point(480, 310), 0));
    EXPECT_FALSE(map->pointCollisionDetection(stage::Point(480, 100), 0));
    // Both ends lie below the wall, so a path exists without crossing it.
    EXPECT_TRUE(map->searchPath(stage::Point(100, 100), stage::Point(800, 250), 0));
}

TEST(Scene, WithoutTheServerFlagTheMapHasNoFile) {
    ScenePtr scene = load(writeFile("scene.xml", kScene), false);
    ASSERT_TRUE(scene && scene->getMap());
    // A map without a file is still no load error, and the members are read as before.
    EXPECT_EQ(scene->getMap()->isLoadError(), 0);
    EXPECT_EQ(scene->getNpcCount(), 2);
}

TEST(Scene, NullMissingBrokenAndEntityFilledFiles) {
    qn_is_server_version = true;
    // A null path gives no scene at all, whereas a missing file gives a scene without members.
    EXPECT_EQ(QuarnScene::create(nullptr), nullptr);

    ScenePtr missing = load(testFilePath("no_such_scene.xml"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->getNpcCount(), 0);

    // Members before the error stay.
    ScenePtr broken = load(writeFile("broken.xml", "<scene><npc_member id=\"4\"/><npc_member "
                                                   "id=\"5\"/><oops></scene>"));
    // The error is the unclosed "oops" element, which the parser meets only after both members.
    EXPECT_EQ(broken->getNpcCount(), 2);
    EXPECT_EQ(broken->getNpcId(1), 5);

    // Nested entities are neither expanded nor passed on.
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\">";
    // Nine levels, each naming the one before it ten times: "j" would expand from 10 characters to
    // 10^10.
    for (char c = 'b'; c <= 'j'; ++c) {
        std::string refs;
        for (int i = 0; i < 10; ++i)
            refs += std::string("&") + static_cast<char>(c - 1) + ";";
        laughs += std::string("<!ENTITY ") + c + " \"" + refs + "\">";
    }
    laughs += "]><s><rg_member name=\"&j;\" map_x=\"3\"/><npc_member id=\"8\"/></s>";
    ScenePtr entities = load(writeFile("entities.xml", laughs));
    ASSERT_TRUE(entities);
    // The region may be kept or dropped; if it is kept, its name must be short.
    EXPECT_LE(entities->getRgCount(), 1);
    if (entities->getRgCount() == 1) {
        EXPECT_LT(strlen(entities->getRgName(0)), 16u);
    }
}

TEST(Scene, BackslashedPathsOpenTheSameFile) {
    const std::string path = writeFile("slashes.xml", kScene);
    std::string backslashed = path;
    QuarnTool::QuarnPathSwitch(backslashed); // nothing to switch yet
    for (char& c : backslashed)
        if (c == '/')
            c = '\\';
    // The first slash is put back so that the path stays absolute.
    backslashed[0] = '/';
    ScenePtr scene = load(backslashed);
    EXPECT_EQ(scene->getNpcCount(), 2);

    char buffer[] = "a\\b\\c.png";
    // The buffer is changed in place and the result is the text's length, 9 characters.
    EXPECT_EQ(QuarnTool::QuarnPathSwitch(buffer), 9);
    EXPECT_STREQ(buffer, "a/b/c.png");
    EXPECT_EQ(QuarnTool::QuarnPathSwitch(static_cast<char*>(nullptr)), 0);
    char key[QuarnTool::kResKeySize];
    // The lowest int is written as a difference because 2147483648 does not fit an int. It gives
    // the longest key, 15 characters and the closing zero, which the buffer must hold.
    QuarnTool::QuarnGenerateResKey(key, -2147483647 - 1);
    EXPECT_STREQ(key, "RES_-2147483648");
}
